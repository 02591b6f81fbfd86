#pragma once
// The window's fonts: Tahoma where installed, the desktop's sans-serif
// otherwise; the credits in Lucida Console or a monospace font; 11 pixels.

#include <QFont>

namespace tarnix {

inline constexpr int kFontPixels = 11;

QFont WindowFont();
QFont CreditsFont();

} // namespace tarnix
