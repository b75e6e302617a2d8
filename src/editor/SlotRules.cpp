#include "SlotRules.h"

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
    const QStringList names = files.size() < 6 ? files : files.mid(1, ProgramState::maxSlots);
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

} // namespace SlotRules
