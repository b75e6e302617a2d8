/*
 * Finds a decimal number at the start of a text with a hand-written scan and gives only the
 * matched part to Qt for conversion. The lenient readers ignore what follows the number, the
 * strict ones accept only blanks there. Both use the same scan, so they agree on what a number
 * looks like.
 */
#include "TextNumbers.h"

#include <cmath>
#include <limits>

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the number at `from`, 0 when there is none there.
qsizetype numberLength(const QString& text, qsizetype from) {
    qsizetype i = from;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" are numbers while "."
    // and "-" are not.
    qsizetype digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // The exponent is taken only if it has a digit: "12e+" gives length 2 and leaves "e+" as
        // trailing text.
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

qsizetype skipBlanks(const QString& text, qsizetype from) {
    while (from < text.size() && text[from].isSpace())
        ++from;
    return from;
}

template <typename Int> std::optional<Int> toInteger(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0 || skipBlanks(text, start + length) != text.size())
        return std::nullopt;
    bool ok = false;
    const double value = text.mid(start, length).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default rounding mode sends halves to even
    // Tested before the cast, since casting an out-of-range double is undefined. For a word,
    // 32767.5 rounds to 32768 and is refused.
    if (rounded < std::numeric_limits<Int>::min() || rounded > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

double TextNumbers::leadingNumber(const QString& text) {
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0;
    const double value = text.mid(start, length).toDouble();
    // A number too large for a double, such as 1e999, becomes the largest finite value of its
    // sign.
    return std::isfinite(value)
               ? value
               : (value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest());
}

bool TextNumbers::beginsWithNumber(const QString& text) {
    return numberLength(text, skipBlanks(text, 0)) > 0;
}

std::optional<qint16> TextNumbers::toWord(const QString& text) {
    return toInteger<qint16>(text);
}

std::optional<qint32> TextNumbers::toLong(const QString& text) {
    return toInteger<qint32>(text);
}
