#pragma once

#include "EditorRules.h"
#include "savefile/SavePasses.h"

#include <QString>

#include <optional>

// The rules of the special edits window that need no window: the limits its boxes hold their texts to,
// the ranges of its spin buttons, and how the five texts become the header words of a save.
namespace HeaderRules {

struct Limits {
    int low;
    int high;
};
inline constexpr Limits positionLimits{1, 2000}; // Text1 and Text2, the map position
inline constexpr Limits saveCountLimits{1, 400}; // Text3, the save counter

// The text a box's limit check leaves: above `high` it becomes the high limit, then below `low` the low
// one, judged by the number the text begins with. A text that begins with no number at all (empty, say)
// also becomes the low limit, as a substitute for it; a sign or a point alone is a number begun, and its
// low limit is a limit. A text within the limits comes back as it was.
EditorRules::BoxCheck limitChecked(const QString& text, Limits limits);

struct SpinRange {
    int minimum;
    int maximum;
    int step;
};
inline constexpr SpinRange saveCountSpin{1, 400, 1}; // UpDown3
inline constexpr SpinRange partySizeSpin{0, 10, 1};  // UpDown4
inline constexpr SpinRange sceneSpin{1, 300, 1};     // UpDown5
inline constexpr SpinRange xSpin{0, 2000, 10};       // UpDown1
inline constexpr SpinRange ySpin{0, 2000, 10};       // UpDown2

// A stored value as its spin button can hold it: the nearest end of the range when it lies outside.
int intoRange(int value, SpinRange range);

// The five values as the window shows them; the party size is the stored word plus one.
struct Shown {
    int saveCount;
    int partySize;
    int scene;
    int x;
    int y;
};
Shown shownValues(const Header& header);

// The texts of the five boxes.
struct Texts {
    QString text1; // x position
    QString text2; // y position
    QString text3; // save counter
    QString text4; // party size
    QString text5; // scene
};

// The header made of the texts, or the box whose text cannot be stored and that text.
struct Converted {
    std::optional<Header> header;
    QString refusedBox;  // the box's label, for the message
    QString refusedText; // the text as it stands in the box
};
Converted toHeader(const Texts& texts);

// What the user is told when a text was refused.
QString refusalMessage(const Converted& converted);

} // namespace HeaderRules
