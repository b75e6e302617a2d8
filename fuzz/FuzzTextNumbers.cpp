// Arbitrary text into the number reading of the editor windows. Besides crashes and undefined
// behaviour, each run checks what must hold for any text; a broken rule aborts with the text.
#include "rules/TextNumbers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void broken(const char* rule, const QString& text) {
    std::fprintf(stderr, "broken: %s for \"%s\"\n", rule, text.toUtf8().constData());
    std::abort();
}

// The bytes as UTF-8 and, pairwise, as UTF-16, so that blanks and digits beyond ASCII come up too.
std::vector<QString> textsOf(const uint8_t* data, size_t size) {
    std::vector<QString> texts{QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))};
    std::vector<char16_t> units(size / 2);
    if (!units.empty())
        std::memcpy(units.data(), data, units.size() * 2);
    texts.push_back(QString::fromUtf16(units.data(), qsizetype(units.size())));
    return texts;
}

#ifdef FUZZ_LEADING_NUMBER
void check(const QString& text) {
    const double value = TextNumbers::leadingNumber(text);
    if (!std::isfinite(value))
        broken("the leading number is finite", text);
    // What follows the number, and blanks before it, do not change it.
    if (TextNumbers::leadingNumber(text + QLatin1Char('x')) != value)
        broken("a letter after the text changes nothing", text);
    if (TextNumbers::leadingNumber(QLatin1Char(' ') + text) != value)
        broken("a blank before the text changes nothing", text);
    if (TextNumbers::leadingNumber(QLatin1String("x") + text) != 0)
        broken("a text beginning with a letter is 0", text);
}
#endif

#ifdef FUZZ_TEXT_INTEGERS
void check(const QString& text) {
    const std::optional<qint16> word = TextNumbers::toWord(text);
    const std::optional<qint32> longValue = TextNumbers::toLong(text);
    // Whatever fits a word fits a long, with the same value.
    if (word && (!longValue || *longValue != *word))
        broken("a word is also a long", text);
    if (longValue) {
        // A whole text that converts is its own leading number, rounded half to even.
        const double leading = TextNumbers::leadingNumber(text);
        if (std::nearbyint(leading) != double(*longValue))
            broken("the long is the rounded leading number", text);
        if (std::fabs(leading - double(*longValue)) > 0.5)
            broken("rounding moves by at most a half", text);
        if (TextNumbers::toLong(QString::number(*longValue)) != longValue)
            broken("a written long reads back", text);
        const bool fitsWord = *longValue >= -32768 && *longValue <= 32767;
        if (fitsWord != word.has_value())
            broken("a long in the word range is a word", text);
    }
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const QString& text : textsOf(data, size))
        check(text);
    return 0;
}
