#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One saved game offered as a tab of the main window.
struct Slot {
    QString file;    // bare file name, as the folder lists it
    QString key;     // the tab's key
    QString caption; // the tab's caption
};

// How the saves of the game folder become the slot tabs of the main window.
namespace SlotRules {

inline constexpr int maxSlots = 5;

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
