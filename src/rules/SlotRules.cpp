#include "SlotRules.h"

#include "files/WholeFile.h"
#include "savefile/SaveFile.h"
#include "savefile/SaveLayout.h"

#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>

namespace SlotRules {

QString tabcap(const QString& first) {
    static const QStringList digits{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4"), QStringLiteral("5")};
    static const QStringList numerals{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                      QStringLiteral("四"), QStringLiteral("五")};
    const qsizetype k = digits.indexOf(first);
    if (k < 0)
        return QStringLiteral(" 进度");
    return QStringLiteral(" 进度") + numerals[k] + QLatin1Char(' ');
}

QList<Slot> slotsFrom(const QStringList& files) {
    // Six saves fill the five slots without the first one in the list; more than six are cut at five.
    const QStringList names = files.size() < 6 ? files : files.mid(1, maxSlots);
    QList<Slot> slots;
    QStringList keys;
    for (const QString& name : names) {
        const QString first = name.left(1);
        QString key = QStringLiteral("JD") + first;
        // Tabs are told apart by their keys: a second save with the same first character gets a numbered one.
        for (int n = 2; keys.contains(key); ++n)
            key = QStringLiteral("JD%1(%2)").arg(first).arg(n);
        keys.append(key);
        slots.append(Slot{name, key, tabcap(first)});
    }
    return slots;
}

QString tabTip(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    const auto unreadable = [&](const QString& reason) {
        return QStringLiteral("%1\n读不出这个进度文件：%2").arg(name, reason);
    };
    // The program's own reader: it never opens a pipe or a device, and says why in the player's words.
    QByteArray header;
    const FileResult read = WholeFile::read(path, header, FileResult::Role::Save);
    switch (read.what()) {
    case FileResult::Failure::None:
        break;
    case FileResult::Failure::Missing:
        return unreadable(QStringLiteral("文件不存在"));
    case FileResult::Failure::Folder:
    case FileResult::Failure::NotRegular:
        return unreadable(QStringLiteral("不是普通文件"));
    default:
        return unreadable(read.systemError() != 0 ? FileResult::reasonText(read.systemError())
                                                  : read.message());
    }
    if (header.size() < SaveLayout::header.end())
        return unreadable(QStringLiteral("文件只有 %1 个字节，不是存档").arg(header.size()));
    const auto word = [&](const SaveLayout::Field& field) {
        return qFromLittleEndian<qint16>(header.constData() + field.offset);
    };
    const QString changed = info.lastModified().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QStringLiteral("%1\n最后修改：%2\n存盘次数：%3　队伍人数：%4")
        .arg(name, changed)
        .arg(word(SaveLayout::save_count))
        .arg(word(SaveLayout::party_less_one) + 1);
}

} // namespace SlotRules
