#include "Startup.h"

#include "Files.h"
#include "Locale.h"
#include "Process.h"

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

std::string Argument(const std::vector<std::string>& arguments, std::size_t index) {
    return index < arguments.size() ? arguments[index] : std::string();
}

} // namespace

TStartupServices TStartupServices::System() {
    std::error_code ec;
    return {OwnExecutablePath(), fs::current_path(ec), CopyFileTo,
            StartProgram,        DeleteFileAt,         SleepMilliseconds};
}

bool IsLeftoverUpdate(const fs::path& name, const fs::path& currentFolder) {
    if (!name.filename().string().starts_with(kUpdatePrefix))
        return false;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(name, ec).parent_path(), ec);
    return !ec && folder == fs::weakly_canonical(currentFolder, ec) && !ec;
}

bool StartupCheck(const std::vector<std::string>& arguments, TReporter& reporter,
                  const TStartupServices& services) {
    const std::string ownName = services.OwnPath.filename().string();
    if (CompareTextLocale(ownName, kCanonicalName) > 0) {
        const fs::path canonical = services.CurrentFolder / kCanonicalName;
        services.Copy(services.OwnPath, canonical, true);
        std::error_code ec;
        fs::permissions(canonical,
                        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add, ec);
        services.Start(canonical.string(), {"-delete", services.OwnPath.string()});
        return false;
    }
    const std::string first = Argument(arguments, 0);
    if (first == "-delete") {
        services.Sleep(kDeleteWait);
        const std::string leftover = Argument(arguments, 1);
        if (!leftover.empty() && IsLeftoverUpdate(leftover, services.CurrentFolder))
            services.Delete(leftover);
        return true;
    }
    if (first == "/?" || first == "-?" || first == "--help") {
        reporter.Usage(kUsageText, kUsageCaption);
        return false;
    }
    return true;
}

} // namespace tarnix
