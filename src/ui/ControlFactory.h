#pragma once
// Makes the window's controls from the rows of the control tree, and reads
// back what the tests compare with the rows.

#include <QString>

#include "ControlTree.h"

class QWidget;

namespace tarnix {

// Creates the control of `row` inside `parent` (a tab sheet is added to its
// page control) with its name, caption and place.
QWidget* CreateControl(const TControlRow& row, QWidget* parent);

bool IsOfKind(const QWidget* control, TControlKind kind);

// The caption a control shows: a label's, button's, check box's or group
// box's text, a tab's text; "" for the others.
QString CaptionOf(const QWidget* control);

// The control's parent in the tree (a tab sheet's is its page control).
QWidget* TreeParentOf(const QWidget* control);

} // namespace tarnix
