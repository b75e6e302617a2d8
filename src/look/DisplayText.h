#pragma once

#include <QString>

// The program's texts join lines with a lone carriage return; Qt's widgets break lines only at a line
// feed, so texts meant for a person are converted on the way to the screen.
inline QString displayText(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
