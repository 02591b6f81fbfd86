#pragma once
// A main window with its settings part: the settings store and the language
// file in a temporary folder that stands for the executable's folder.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <fstream>
#include <memory>

#include "BoxReporter.h"
#include "FormSettings.h"
#include "Options.h"
#include "RegistryFile.h"
#include "ScriptedReporter.h"
#include "Seams.h"
#include "TempDir.h"
#include "formMain.h"

namespace tarnix::test {

class TSettingsFixture : public testing::Test {
protected:
    // `storeName`: the settings file, relative to the test's folder.
    explicit TSettingsFixture(const char* storeName = "registry.reg") : store(dir / storeName) {}

    // Builds the window and runs its creation sequence.
    void Start(const std::vector<std::string>& arguments = {}) {
        part = std::make_unique<TFormSettings>(
            TFormSettingsServices{store, boxes, dir / "tarnix", [this] { ++endRequests; }, {}});
        form = std::make_unique<TMainForm>(TMainFormServices{boxes, dialogs, urls, store, title},
                                           part->Hooks());
        part->Attach(form.get());
        form->FormCreate(ParseCommandLine(arguments));
    }
    // Ends the program normally: the window's destruction saves.
    void End() {
        form.reset();
        part.reset();
    }
    void WriteLanguageFile(const std::string& text) {
        std::ofstream(dir / kLanguageFileName, std::ios::binary) << text;
    }

    static constexpr TRootKey kMachine = TRootKey::LocalMachine;
    TTempDir dir;
    TRegistryFile store;
    TScriptedReporter boxes;
    TScriptedFileDialogs dialogs;
    TRecordingUrlOpener urls;
    TApplicationTitle title{"Tarnix"};
    int endRequests = 0;
    std::unique_ptr<TFormSettings> part;
    std::unique_ptr<TMainForm> form;
};

} // namespace tarnix::test
