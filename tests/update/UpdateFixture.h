#pragma once
// An update window against the test's own web server, working in a temporary
// folder (the downloads' current folder) with the settings there too, files
// signed with a key of the test's own, and the program's start and end
// recorded.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "Options.h"
#include "RegistryFile.h"
#include "ScriptedReporter.h"
#include "SigningSupport.h"
#include "TempDir.h"
#include "formUpdate.h"

namespace tarnix::test {

class TUpdateFixture : public testing::Test {
protected:
    TUpdateFixture()
        : store(dir / "registry.reg"), scope(key.Public),
          previousFolder(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.Path());
    }
    ~TUpdateFixture() override { std::filesystem::current_path(previousFolder); }

    std::unique_ptr<TUpdateForm> MakeForm() {
        return std::make_unique<TUpdateForm>(TUpdateFormServices{
            boxes, store, server.BaseAddress(), [this] { ++endRequests; },
            [](const std::filesystem::path& file) { return IsSignedRelease(file); },
            [this](const std::string& program) { startProgram(program); }});
    }
    // The list the server gives, and a window that has checked it.
    void CheckList(const std::string& list) {
        server.Answer(kVersionRequest, {.Body = list});
        form = MakeForm();
        form->CloseTimer->stop();
        form->CheckForUpdates();
    }
    void ServeFile(const std::string& section, const std::string& bytes) {
        server.Answer(kFileRequest + section, {.Body = bytes});
    }
    // A file signed with the test's key, as bytes to serve.
    std::string Signed(const std::string& bytes) {
        const auto file = dir.Write(".to-sign", bytes);
        key.SignFileInPlace(file);
        std::string result = ReadFile(file);
        std::filesystem::remove(file);
        return result;
    }
    void Install(const std::string& section, double version) {
        store.WriteFloat(TRootKey::LocalMachine, kVersionKey, section, version);
    }
    std::optional<double> Recorded(const std::string& section) {
        if (!store.ValueExists(TRootKey::LocalMachine, kVersionKey, section))
            return std::nullopt;
        return store.ReadFloat(TRootKey::LocalMachine, kVersionKey, section);
    }
    std::vector<std::string> ItemTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < form->ListBox->count(); ++i)
            texts.push_back(form->ListBox->item(i)->text().toStdString());
        return texts;
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

    TTempDir dir;
    TRegistryFile store;
    TScriptedReporter boxes;
    TLoopbackServer server;
    TSigningKey key;
    TReleaseKeyScope scope;
    std::filesystem::path previousFolder;
    std::vector<std::string> started;
    // What starting a downloaded program does: recorded, unless a test says otherwise.
    std::function<void(const std::string&)> startProgram = [this](const std::string& program) {
        started.push_back(program);
    };
    int endRequests = 0;
    std::unique_ptr<TUpdateForm> form;
};

} // namespace tarnix::test
