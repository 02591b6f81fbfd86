#pragma once
// The window's pictures: the desktop icon theme's where it has them, our own
// small drawings otherwise.

#include <QIcon>

#include "MainFormRules.h"

namespace tarnix {

QIcon TabIcon(TMainTab tab);
QIcon ActionIcon(TMainTab tab); // the Apply and Create buttons
QIcon BrowseIcon();
QIcon SaveIcon();

} // namespace tarnix
