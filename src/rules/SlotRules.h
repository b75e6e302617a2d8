#pragma once

#include "program/ProgramState.h"

#include <QList>
#include <QString>
#include <QStringList>

// How the saves of the game folder become the slot tabs of the main window.
namespace SlotRules {

// The caption of the tab for a save whose name begins with `first`.
QString tabcap(const QString& first);

// The slots for the folder's saves as the file list gives them (ascending order). With six or more
// names the first is passed over; at most five slots are made, and each gets a key of its own even
// when two names begin with the same character.
QList<Slot> slotsFrom(const QStringList& files);

// The tooltip of a slot's tab, telling the saves apart: the file name, when it last changed, and what its
// header holds (the save counter and the party size), from a read of the header's bytes alone. A save that
// cannot be read says so, and why.
QString tabTip(const QString& path);

} // namespace SlotRules
