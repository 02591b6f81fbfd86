#pragma once
// A main window with every seam scripted: dialogs that return the next
// file name, boxes that are recorded, links that are recorded, settings in
// a temporary folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <memory>

#include "BoxReporter.h"
#include "RegistryFile.h"
#include "ScriptedReporter.h"
#include "Seams.h"
#include "TempDir.h"
#include "formMain.h"

namespace tarnix::test {

class TFormFixture : public testing::Test {
protected:
    TFormFixture()
        : boxes("Tarnix"), settings(dir / "registry.reg"),
          form(std::make_unique<TMainForm>(TMainFormServices{boxes, dialogs, urls, settings, title},
                                           Hooks())) {}

    // Runs the creation sequence with the given arguments (program path not included).
    void Create(const std::vector<std::string>& arguments = {}) {
        form->FormCreate(ParseCommandLine(arguments));
    }
    void SelectTab(TMainTab tab) { form->PageControl->setCurrentIndex(static_cast<int>(tab)); }

    TMainFormHooks Hooks() {
        TMainFormHooks hooks;
        hooks.SystemCommand = [this](int command) { commands.push_back(command); };
        hooks.ShowUpdateWindow = [this] { ++updateWindowShown; };
        return hooks;
    }

    TTempDir dir;
    TScriptedReporter boxes;
    TScriptedFileDialogs dialogs;
    TRecordingUrlOpener urls;
    TRegistryFile settings;
    TApplicationTitle title{"Tarnix"};
    std::vector<int> commands;
    int updateWindowShown = 0;
    std::unique_ptr<TMainForm> form;
};

} // namespace tarnix::test
