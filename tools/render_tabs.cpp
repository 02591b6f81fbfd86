// Renders the main window's three tabs to PNG files, offscreen, for the
// README: apply.png, create.png and about.png in the folder given.
//
//   tarnix_render_tabs <folder>

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "BoxReporter.h"
#include "RegistryFile.h"
#include "ScriptedReporter.h"
#include "Seams.h"
#include "formMain.h"

namespace {

void ProcessEvents() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool Render(tarnix::TMainForm& form, tarnix::TMainTab tab, const QString& file) {
    form.PageControl->setCurrentIndex(static_cast<int>(tab));
    ProcessEvents();
    // The credits a second after the tab opens, as a user sees them.
    if (tab == tarnix::TMainTab::About)
        for (int tick = 0; tick < 40; ++tick)
            form.AboutTimerTimer();
    return form.grab().save(file, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarnix_render_tabs <folder>\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const std::filesystem::path folder = argv[1];
    tarnix::TScriptedReporter boxes;
    tarnix::TScriptedFileDialogs dialogs;
    tarnix::TRecordingUrlOpener urls;
    // Settings of its own: the pictures show the window as on a first start.
    const std::filesystem::path settingsFile =
        std::filesystem::temp_directory_path() / "tarnix-render-tabs.reg";
    std::filesystem::remove(settingsFile);
    tarnix::TRegistryFile settings(settingsFile);
    tarnix::TApplicationTitle title{"Tarnix"};
    tarnix::TMainForm form({boxes, dialogs, urls, settings, title});
    form.FormCreate(tarnix::ParseCommandLine({}));
    form.show();
    ProcessEvents();
    bool saved = true;
    saved &= Render(form, tarnix::TMainTab::Apply,
                    QString::fromStdString((folder / "apply.png").string()));
    saved &= Render(form, tarnix::TMainTab::Create,
                    QString::fromStdString((folder / "create.png").string()));
    saved &= Render(form, tarnix::TMainTab::About,
                    QString::fromStdString((folder / "about.png").string()));
    std::filesystem::remove(settingsFile);
    if (!saved)
        std::fprintf(stderr, "tarnix_render_tabs: could not write the pictures to %s\n", argv[1]);
    return saved ? 0 : 1;
}
