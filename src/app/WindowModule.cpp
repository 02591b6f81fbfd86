/*
 * Loads the window module as a shared library, checks that its version text and interface number
 * match this program's, and runs either the window program or the usage box through the module's
 * exported main function. RunWindowFrontEnd first runs the start-up check with a reporter that
 * only records a usage request. It loads the module only when the run goes on or the usage box is
 * wanted. TWindowModule keeps the library open for as long as it lives, so Run must follow a Load
 * that returned "" on the same object.
 */
#include "WindowModule.h"

#include <memory>
#include <ostream>
#include <vector>

#include "Files.h"
#include "Reporter.h"
#include "SharedLibrary.h"
#include "Startup.h"
#include "Version.h"
#include "WindowEntry.h"

namespace tarnix {

namespace {

// Names a release in a mismatch message: version "1.2" and interface 1 give "Tarnix v1.2 (window
// interface 1)".
std::string ReleaseText(const std::string& version, std::uint32_t interfaceNumber) {
    return "Tarnix v" + version + " (window interface " + std::to_string(interfaceNumber) + ")";
}

class TWindowModule {
public:
    explicit TWindowModule(std::filesystem::path file) : file_(std::move(file)) {}

    // "" when the module is loaded and belongs to this program.
    std::string Load() {
        library_ = std::make_unique<TSharedLibrary>(file_);
        if (!library_->IsLoaded())
            return Problem("can't be loaded: " + library_->Error());
        auto version =
            reinterpret_cast<TWindowVersionFunction>(library_->Symbol(kWindowVersionSymbol));
        // main_ is kept for Run. Both symbols must be found before the version function is called
        // at all.
        main_ = reinterpret_cast<TWindowMainFunction>(library_->Symbol(kWindowMainSymbol));
        if (version == nullptr || main_ == nullptr)
            return Problem("is not a Tarnix window module: " + library_->Error());
        std::uint32_t interfaceNumber = 0;
        // The module writes its interface number through the pointer; the returned text becomes a
        // std::string before it is compared.
        const std::string moduleVersion = version(&interfaceNumber);
        // The version text and the interface number must both match exactly; a difference in
        // either one refuses the module.
        if (moduleVersion != kProgramVersionText || interfaceNumber != kWindowInterface)
            return Problem("belongs to " + ReleaseText(moduleVersion, interfaceNumber) +
                           ", not to this program, " +
                           ReleaseText(kProgramVersionText, kWindowInterface) +
                           "; put the module of the same release beside the program");
        return {};
    }

    int Run(TWindowRequest request, int argc, char** argv) {
        const TWindowStart start{kWindowInterface, kProgramVersionText, request, argc, argv};
        // The start block lives on this frame only for the call, and its Version points at the
        // program's own text.
        return main_(&start);
    }

private:
    std::string Problem(const std::string& what) const {
        return "The window module \"" + file_.string() + "\" " + what +
               ". The window can't be shown; commands typed in a terminal (-a, -c, --help) "
               "work without it.";
    }

    std::filesystem::path file_;
    std::unique_ptr<TSharedLibrary> library_;
    TWindowMainFunction main_ = nullptr;
};

// The start-up check's reports before the window toolkit is loaded: the
// usage request is kept for the module to show as a box.
class TStartupReporter : public TReporter {
public:
    explicit TStartupReporter(std::ostream& err) : err_(err) {}
    bool UsageAsked() const { return usageAsked_; }

    void Information(const std::string& text, const std::string&) override { err_ << text << '\n'; }
    void Error(const std::string& text) override { err_ << WithFullStop(text) << '\n'; }
    // Only records the request; RunWindowFrontEnd then asks the module for kShowUsageBox instead
    // of printing anything.
    void Usage(const std::string&, const std::string&) override { usageAsked_ = true; }
    // No window toolkit is loaded yet to ask with, so every question is answered no.
    bool Question(const std::string&, const std::string&) override { return false; }

private:
    std::ostream& err_;
    bool usageAsked_ = false;
};

} // namespace

std::filesystem::path WindowModulePath() {
    return OwnExecutablePath().parent_path() / kWindowModuleName;
}

std::string CheckWindowModule(const std::filesystem::path& module) {
    return TWindowModule(module).Load();
}

int RunWindowFrontEnd(int argc, char** argv, std::ostream& err,
                      const std::filesystem::path& module) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    TStartupReporter startup(err);
    // The check comes before the module: a downloaded update must install
    // itself even when the module beside it belongs to the old release.
    const bool goOn = StartupCheck(arguments, startup);
    // A check that ended without asking for usage, such as an installed update, exits with status
    // 0 and never loads the module.
    if (!goOn && !startup.UsageAsked())
        return 0;
    TWindowModule window(module);
    const std::string problem = window.Load();
    if (!problem.empty()) {
        err << problem << '\n' << std::flush;
        return 1;
    }
    // When goOn is false here, the usage was asked for, so the module shows only the usage box.
    return window.Run(goOn ? kRunWindowProgram : kShowUsageBox, argc, argv);
}

} // namespace tarnix
