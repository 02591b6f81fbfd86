#include "SharedLibrary.h"

#include <dlfcn.h>

namespace tarnix {

namespace {

std::string LastLoaderError() {
    const char* text = ::dlerror();
    return text != nullptr ? text : "unknown reason";
}

} // namespace

TSharedLibrary::TSharedLibrary(const std::filesystem::path& file) {
    // RTLD_LOCAL keeps the library's symbols to itself: its copies of the
    // lower layers never replace the program's. RTLD_NODELETE keeps it in
    // memory until the process ends: libraries it pulls in (the window
    // toolkit) keep global state that must not vanish before the exit.
    handle_ = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle_ == nullptr)
        error_ = LastLoaderError();
}

TSharedLibrary::~TSharedLibrary() {
    if (handle_ != nullptr)
        ::dlclose(handle_);
}

void* TSharedLibrary::Symbol(const char* name) {
    if (handle_ == nullptr)
        return nullptr;
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (address == nullptr)
        error_ = LastLoaderError();
    return address;
}

} // namespace tarnix
