#pragma once

#include <QString>

// What the three editor windows share that needs no widgets.
namespace EditorRules {

// What a box's check made of a text. A substitute stands in for a text that holds no number (the user
// types over it); a limit stands for a number beyond it (digits typed on after it keep the limit).
struct BoxCheck {
    enum class Change { None, Substituted, Limited };
    QString text;
    Change change = Change::None;

    bool operator==(const BoxCheck&) const = default;
};

// The caption of an editor window on a slot: `title`, the slot's caption, one blank, the game folder
// with its trailing separator and the slot's file name.
QString caption(const QString& title, const QString& slotCaption, const QString& folderPart,
                const QString& file);

} // namespace EditorRules
