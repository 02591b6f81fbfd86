#pragma once
// What runs before anything else: the start-up check that keeps the program
// under its canonical name (and so installs a downloaded new executable), and
// the usage text.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Reporter.h"

namespace tarnix {

// The program's own file name; updates arrive as "upd-" + name and sort after it.
inline constexpr const char* kCanonicalName = "tarnix";
inline constexpr const char* kUsageCaption = "Tarnix Command-Line Interface";
extern const char* const kUsageText;

// What the check needs of the system, replaceable in tests.
struct TStartupServices {
    std::filesystem::path OwnPath;
    std::filesystem::path CurrentFolder;
    std::function<bool(const std::filesystem::path&, const std::filesystem::path&, bool)> Copy;
    std::function<bool(const std::string&, const std::vector<std::string>&)> Start;
    std::function<bool(const std::filesystem::path&)> Delete;
    std::function<void(unsigned)> Sleep;
    // Whether a window module belongs to this program (it is loaded to ask).
    std::function<bool(const std::filesystem::path&)> ModuleFits;

    static TStartupServices System();
};

// Whether a program of this file name is a downloaded update ("upd-...").
bool IsUpdateName(const std::string& ownName);

// True when the program goes on starting, false when it ends at once: after
// installing itself (InstallUpdate), or after showing the usage text.
bool StartupCheck(const std::vector<std::string>& arguments, TReporter& reporter,
                  const TStartupServices& services = TStartupServices::System());

// What a downloaded update ("upd-...") does instead of starting. A
// "upd-tarnix_window.so" beside it that carries the release signature and
// belongs to this program comes with it; without one, a module in the current
// folder of another release keeps the update out (this program could not
// show its window with it). Otherwise the program copies itself, every byte,
// to a staging name, and only when that copy is whole renames the module and
// then itself into place (a program still running keeps its mapped copy).
// Either way the canonical program is started with "-delete" and this
// program's path, so that it removes the downloads.
void InstallUpdate(const TStartupServices& services);

// Whether "-delete" may remove `name`: only a "upd-" file in the current folder.
bool IsLeftoverUpdate(const std::filesystem::path& name,
                      const std::filesystem::path& currentFolder);

} // namespace tarnix
