#include "Startup.h"

#include "CommandLine.h"
#include "Files.h"
#include "Process.h"
#include "ReleaseSignature.h"
#include "WindowModule.h"

namespace tarnix {

namespace fs = std::filesystem;

const char* const kUsageText =
    "Usage\t: tarnix [-ac] <files>\r\n\r\n"
    "Applying\t: tarnix  -a <file_to_patch> <patch_file>\r\n"
    "Creating\t: tarnix  -c <original_file> <patched_file> <patch_output>\r\n\r\n"
    "Tip: when creating patches the format used is the one selected in the create tab.";

namespace {

constexpr unsigned kDeleteWait = 1500;
constexpr std::string_view kUpdatePrefix = "upd-";
// Where the self-copy is made before it is renamed over the canonical name.
constexpr const char* kStagingName = ".tarnix-update";

} // namespace

TStartupServices TStartupServices::System() {
    std::error_code ec;
    return {OwnExecutablePath(),
            fs::current_path(ec),
            CopyFileTo,
            StartProgram,
            DeleteFileAt,
            SleepMilliseconds,
            [](const fs::path& module) { return CheckWindowModule(module).empty(); }};
}

bool IsLeftoverUpdate(const fs::path& name, const fs::path& currentFolder) {
    if (!name.filename().string().starts_with(kUpdatePrefix))
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(name, ec)))
        return false;
    const fs::path folder = fs::weakly_canonical(fs::absolute(name, ec).parent_path(), ec);
    return !ec && folder == fs::weakly_canonical(currentFolder, ec) && !ec;
}

bool IsUpdateName(const std::string& ownName) {
    return ownName.starts_with(kUpdatePrefix);
}

namespace {

fs::path DownloadedModuleBeside(const fs::path& program) {
    return program.parent_path() / (std::string(kUpdatePrefix) + kWindowModuleName);
}

// The download that started this program, and a module that came with it
// and was not installed.
void DeleteLeftovers(const fs::path& program, const TStartupServices& services) {
    for (const fs::path& leftover : {program, DownloadedModuleBeside(program)})
        if (IsLeftoverUpdate(leftover, services.CurrentFolder))
            services.Delete(leftover);
}

bool IsReleaseModule(const TStartupServices& services, const fs::path& module) {
    return FileExists(module) && IsSignedRelease(module) && services.ModuleFits(module);
}

// The program is copied under a staging name first: the copy is the step
// that can fail (a full disk), and until it has succeeded nothing in place
// changes. Then the module and the program are renamed into place, each
// whole; a running program keeps the file it has mapped.
void PutInPlace(const TStartupServices& services, const fs::path& newModule) {
    const fs::path canonical = services.CurrentFolder / kCanonicalName;
    const fs::path staged = services.CurrentFolder / kStagingName;
    if (!services.Copy(services.OwnPath, staged, true))
        return;
    std::error_code ec;
    fs::permissions(staged, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, ec);
    if (!ec && !newModule.empty())
        fs::rename(newModule, services.CurrentFolder / kWindowModuleName, ec);
    if (!ec)
        fs::rename(staged, canonical, ec);
    if (ec)
        fs::remove(staged, ec);
}

} // namespace

void InstallUpdate(const TStartupServices& services) {
    const fs::path downloaded = DownloadedModuleBeside(services.OwnPath);
    const fs::path module = services.CurrentFolder / kWindowModuleName;
    const bool withModule = IsReleaseModule(services, downloaded);
    if (withModule || !FileExists(module) || services.ModuleFits(module))
        PutInPlace(services, withModule ? downloaded : fs::path());
    services.Start((services.CurrentFolder / kCanonicalName).string(),
                   {"-delete", services.OwnPath.string()});
}

bool StartupCheck(const std::vector<std::string>& arguments, TReporter& reporter,
                  const TStartupServices& services) {
    // Only a program that the update service saved copies itself over the
    // canonical name; a release saved under any other name runs where it is.
    if (IsUpdateName(services.OwnPath.filename().string())) {
        InstallUpdate(services);
        return false;
    }
    const TCommand command = ParseCommandLine(arguments);
    if (command.Kind == TCommandKind::Delete) {
        services.Sleep(kDeleteWait);
        if (!command.Argument1.empty())
            DeleteLeftovers(command.Argument1, services);
        return true;
    }
    if (command.Kind == TCommandKind::Help) {
        reporter.Usage(kUsageText, kUsageCaption);
        return false;
    }
    return true;
}

} // namespace tarnix
