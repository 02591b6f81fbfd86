/*
 * Runs the window program. It builds the application and message boxes and shows the usage box
 * when asked. Otherwise it wires settings, dialogs and the URL opener into the main window and
 * runs its creation sequence. It then either returns a command-line operation's status or shows
 * the window and enters the message loop.
 */
#include "WindowProgram.h"

#include <QApplication>
#include <filesystem>
#include <vector>

#include "BoxReporter.h"
#include "DesktopAssociation.h"
#include "Files.h"
#include "FormSettings.h"
#include "Seams.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "formMain.h"

namespace tarnix {

int RunWindowProgram(int argc, char** argv, TWindowRequest request,
                     const TCompanionFactory& companion) {
    QApplication application(argc, argv);
    TApplicationTitle title{
        DefaultApplicationTitle(std::filesystem::path(argv[0]).filename().string())};
    TBoxReporter boxes(title);
    if (request == kShowUsageBox) {
        boxes.Usage(kUsageText, kUsageCaption);
        return 0;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto settings = OpenUserSettings();
    TQtFileDialogs dialogs;
    TDesktopUrlOpener urls;
    // Outlives the window, whose destruction saves the settings through it.
    TFormSettings settingsPart({*settings, boxes, OwnExecutablePath(),
                                [] { QCoreApplication::quit(); },
                                [](const std::filesystem::path& program) {
                                    AssociatePatchFiles(program, UserDesktopFolders());
                                }});
    std::unique_ptr<TCompanionWindow> companionWindow;
    TMainFormHooks hooks = settingsPart.Hooks();
    // Reads companionWindow when the hook fires; it stays null until after FormCreate, so an
    // earlier call does nothing.
    hooks.ShowUpdateWindow = [&companionWindow] {
        if (companionWindow)
            companionWindow->ShowWithMainWindow();
    };
    TMainForm form({boxes, dialogs, urls, *settings, title}, hooks);
    settingsPart.Attach(&form);
    boxes.SetQuestionOwner(&form);
    form.FormCreate(ParseCommandLine(arguments));
    // A "-a" or "-c" run ends here, before the companion is made or the window shown.
    if (form.TerminationRequested())
        return form.ExitStatus();
    if (companion)
        companionWindow = companion(*settings, boxes);
    form.show();
    return QApplication::exec();
}

} // namespace tarnix
