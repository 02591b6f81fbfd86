#pragma once
// The window program: the application object, the boxes, the main window
// with the command line inside it, and the message loop.

#include <functional>
#include <memory>

#include "WindowEntry.h"

namespace tarnix {

class TReporter;
class TSettingsStore;

// A window that a part of the program above this one sets beside the main
// window (the update window): made hidden right after the main window's
// creation sequence, kept until the message loop ends.
class TCompanionWindow {
public:
    virtual ~TCompanionWindow() = default;
    // The main window's first show asks for it (the first argument does not
    // begin with "-").
    virtual void ShowWithMainWindow() = 0;
};

// Makes the companion with the window's settings and error boxes; null for none.
using TCompanionFactory =
    std::function<std::unique_ptr<TCompanionWindow>(TSettingsStore&, TReporter&)>;

// Runs `request` with the program's arguments (`argv[0]` the program path)
// and returns the exit status.
int RunWindowProgram(int argc, char** argv, TWindowRequest request,
                     const TCompanionFactory& companion = {});

} // namespace tarnix
