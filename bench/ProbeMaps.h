#pragma once

#include <QFile>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

// Where a probe's resident memory is, by what is mapped, largest first: "maps KB NAME" lines, printed
// when the probe is started with --maps, so that a peak is told apart into code, fonts and heap.
inline void printMaps() {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QMap<QString, qint64> kb;
    QString name;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-'))
            name = parts.size() >= 6 ? QString::fromLocal8Bit(parts[5]) : QStringLiteral("[anonymous]");
        else if (parts.size() >= 2 && parts[0] == "Rss:")
            kb[name] += parts[1].toLongLong();
    }
    QList<std::pair<qint64, QString>> sorted;
    for (auto it = kb.cbegin(); it != kb.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    for (const auto& [size, what] : sorted)
        std::printf("maps %lld %s\n", static_cast<long long>(size), qPrintable(what));
}
