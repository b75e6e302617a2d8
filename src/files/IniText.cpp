#include "IniText.h"

#include <QStringList>

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The value of a hexadecimal or octal digit, or -1.
int digitOf(QChar c, int base) {
    const int value = c.isDigit() ? c.digitValue() : int(QStringLiteral("abcdef").indexOf(c.toLower())) + 10;
    return value >= 0 && value < base && (c.isDigit() || value >= 10) ? value : -1;
}

// "%41" is 'A', "%U4E2D" is 中, a backslash is a slash.
QString unescapedName(const QString& name) {
    QString result;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        if (name[i] == u'\\') {
            result += u'/';
        } else if (name[i] == u'%' && name.mid(i + 1, 1) == u"U" && name.mid(i + 2, 4).size() == 4 &&
                   (name.mid(i + 2, 4).toUShort(&ok, 16), ok)) {
            result += QChar(name.mid(i + 2, 4).toUShort(nullptr, 16));
            i += 5;
        } else if (name[i] == u'%' && name.mid(i + 1, 2).size() == 2 &&
                   (name.mid(i + 1, 2).toUShort(&ok, 16), ok)) {
            result += QChar(name.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            result += name[i];
        }
    }
    return result;
}

void chopBlanks(QString& text, qsizetype limit) {
    while (text.size() > limit && isBlank(text.back()))
        text.chop(1);
}

// A value as QSettings unescapes it: the list of its parts, more than one when a ',' stands outside quotes.
QStringList unescapedValue(const QString& raw) {
    static const QString from = QStringLiteral("abfnrtv\"?'\\");
    static const QString to = QStringLiteral("\a\b\f\n\r\t\v\"?'\\");
    QStringList parts;
    QString current;
    bool quoted = false;    // inside quotes now
    bool wasQuoted = false; // the current part had quotes
    qsizetype keep = 0;     // blanks before this came from escapes or quotes and stay
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < raw.size() && isBlank(raw[i]))
            ++i;
        keep = current.size();
    };
    skipBlanks();
    while (i < raw.size()) {
        const QChar c = raw[i];
        if (c == u'\\') {
            if (++i >= raw.size())
                break;
            const QChar e = raw[i++];
            if (const qsizetype at = from.indexOf(e); at >= 0) {
                current += to[at];
            } else if (e == u'x' || (e >= u'0' && e <= u'7')) {
                const int base = e == u'x' ? 16 : 8;
                uint code = e == u'x' ? 0 : uint(e.unicode() - u'0');
                for (int digit; i < raw.size() && (digit = digitOf(raw[i], base)) >= 0; ++i)
                    code = code * uint(base) + uint(digit);
                current += QChar(char16_t(code));
            }
            // Any other escaped character is dropped, as QSettings drops it.
            keep = current.size();
        } else if (c == u'"') {
            ++i;
            wasQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks();
            else
                keep = current.size();
        } else if (c == u',' && !quoted) {
            if (!wasQuoted)
                chopBlanks(current, keep);
            parts.append(current);
            current.clear();
            wasQuoted = false;
            ++i;
            skipBlanks();
        } else {
            current += c;
            ++i;
        }
    }
    if (!wasQuoted)
        chopBlanks(current, keep);
    parts.append(current);
    return parts;
}

// What QSettings makes of one text: "@@x" is "@x", "@String(x)" and "@ByteArray(x)" are x, and any other
// "@Type(...)" is a value that is no text.
QString asText(const QString& value) {
    if (!value.startsWith(u'@'))
        return value;
    if (value.startsWith(QStringLiteral("@@")))
        return value.mid(1);
    if (value.endsWith(u')')) {
        for (const QString& kind : {QStringLiteral("@String("), QStringLiteral("@ByteArray(")})
            if (value.startsWith(kind))
                return value.mid(kind.size(), value.size() - kind.size() - 1);
        return {};
    }
    return value;
}

} // namespace

namespace IniText {

std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key) {
    std::optional<QString> found;
    QString current;
    const QString decoded = QString::fromUtf8(text);
    for (const QString& rawLine : decoded.split(u'\n')) {
        const QString line = rawLine.endsWith(u'\r') ? rawLine.chopped(1) : rawLine;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const qsizetype end = trimmed.indexOf(u']');
            current = unescapedName(trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || current != section || unescapedName(line.left(equals).trimmed()) != key)
            continue;
        const QStringList parts = unescapedValue(line.mid(equals + 1));
        found = parts.size() == 1 ? asText(parts.first()) : QString();
    }
    return found;
}

} // namespace IniText
