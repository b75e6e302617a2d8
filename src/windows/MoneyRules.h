#pragma once

#include <QString>

// The rules of the money window that need no widgets.
namespace MoneyRules {

inline constexpr qint32 maxAmount = 16000000;
inline constexpr int sliderMinimum = 0;
inline constexpr int sliderMaximum = 20;

// The amount box's text as its check leaves it: empty becomes "0", a leading number above the
// maximum becomes "16000000", one below 0 becomes "0"; anything else, numbers or not, stays.
QString checkedAmount(const QString& text);

// The amount a slider position stands for: 2000 x p^2.
qint32 sliderAmount(int position);

// "修改金钱 - ", the slot's caption, one blank, the game folder with its trailing separator and the
// slot's file name.
QString caption(const QString& slotCaption, const QString& folderPart, const QString& file);

} // namespace MoneyRules
