#pragma once

#include "savefile/SavePasses.h"

#include <QList>
#include <QString>

// The same nine passes done the plain way, as a yardstick: the save opened unbuffered for reading and
// writing, one seek to the field, then one read or write call per word (per long for the money), in
// place, with no copy in memory and no temporary file. Each returns false when a call fails.
namespace PlainPasses {

bool readHeader(const QString& path, Header& header);
bool writeHeader(const QString& path, const Header& header);
bool readFunds(const QString& path, qint32& funds);
bool writeFunds(const QString& path, qint32 funds);
bool readAttrs(const QString& path, AttrTable& attrs);
bool writeAttrRows(const QString& path, const AttrRowValues& rows);
bool readSpells(const QString& path, SpellTable& spells);
bool writeSpells(const QString& path, const SpellTable& spells);
bool writeItems(const QString& path, const QList<ItemEntry>& items);

} // namespace PlainPasses
