#pragma once

#include "savefile/SavePasses.h"

#include <QString>

// The status panel's text for one party member.
namespace StatusText {

// A value as the panel writes it: a blank before a value of 0 or more, the minus sign alone otherwise.
QString N(int v);

// The nine lines of `member`'s status, each ending in a carriage return.
QString build(const QString& name, const AttrTable& attrs, int member);

} // namespace StatusText
