#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Values found in the text of an INI file as QSettings writes it, and as a user edits it by hand: UTF-8,
// "[section]" lines, "key=value" lines, lines starting with ';' or '#' are comments; names %-escaped,
// values with backslash escapes, quoted where they need it, and a ',' outside quotes separating a list.
// Read in memory, so the settings file is read once and the way the program's files are.
namespace IniText {

// The text of `key` in `section` (names as they read once unescaped); nothing when it is not there. The
// last of several lines for one key counts. A list of several values reads as an empty text, as
// QSettings gives a list as text.
std::optional<QString> value(const QByteArray& text, const QString& section, const QString& key);

} // namespace IniText
