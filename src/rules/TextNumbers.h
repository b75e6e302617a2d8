#pragma once

#include <QString>

#include <optional>

// How the editor windows read numbers out of their text boxes.
namespace TextNumbers {

// The number the text begins with: leading blanks skipped, an optional sign, digits with an optional
// decimal fraction and exponent; 0 when the text does not begin with a number.
double leadingNumber(const QString& text);
// Whether the text begins with a number in that sense (so that its leading number is not merely 0 for want of
// one).
bool beginsWithNumber(const QString& text);

// The whole text read as a decimal number (blanks around it allowed), a fraction rounded to the
// nearest whole number with a half going to the even neighbour; nothing when the text is not a number
// or the result does not fit.
std::optional<qint16> toWord(const QString& text);
std::optional<qint32> toLong(const QString& text);

} // namespace TextNumbers
