#pragma once
// A shared library loaded at run time, for the parts of the program that
// only some runs need.

#include <filesystem>
#include <string>

namespace tarnix {

class TSharedLibrary {
public:
    // Loads `file` with all its symbols resolved at once; a failure is kept
    // in Error(), never raised. A loaded library stays until the process ends.
    explicit TSharedLibrary(const std::filesystem::path& file);
    ~TSharedLibrary();
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    // The loader's reason when loading or the last Symbol failed.
    const std::string& Error() const { return error_; }
    // The address of the exported symbol `name`, or null.
    void* Symbol(const char* name);

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace tarnix
