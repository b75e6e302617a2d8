#pragma once

#include "EditorRules.h"

#include <QString>

// The rules of the money window that need no widgets.
namespace MoneyRules {

inline constexpr qint32 minAmount = 0;
inline constexpr qint32 maxAmount = 16000000;
inline constexpr int sliderMinimum = 0;
inline constexpr int sliderMaximum = 20;

// The amount box's text as its check leaves it: empty becomes "0" (a substitute), a leading number above
// the maximum becomes "16000000" and one below 0 becomes "0" (limits); anything else, numbers or not,
// stays.
EditorRules::BoxCheck checkedAmount(const QString& text);

// The amount a slider position stands for: 2000 x p^2.
qint32 sliderAmount(int position);

// What the user is told when the amount's text is no number that can be written.
QString notANumberMessage(const QString& text);

} // namespace MoneyRules
