// dlopen/dlsym/dlclose behind one owner per handle. Modules are opened with
// RTLD_NOW so a missing dependency fails at load time rather than on first call,
// and RTLD_LOCAL so two modules exporting the same names never bind to each other.
#include "platform/library.h"

#include <dlfcn.h>

#include <utility>

namespace sv {

namespace {

std::string lastLoaderError(const char* fallback) {
    const char* text = dlerror();
    return text ? std::string(text) : std::string(fallback);
}

}  // namespace

std::optional<Library> Library::open(const std::string& path, std::string* error) {
    dlerror();  // drop a stale message so the one read below is ours
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = lastLoaderError("cannot load module");
        return std::nullopt;
    }
    return Library(handle, path);
}

Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      owned_(std::exchange(other.owned_, true)),
      path_(std::move(other.path_)) {}

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        owned_ = std::exchange(other.owned_, true);
        path_ = std::move(other.path_);
    }
    return *this;
}

Library::~Library() {
    close();
}

void Library::close() {
    if (handle_ && owned_) dlclose(handle_);
    handle_ = nullptr;
}

void* Library::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

}  // namespace sv
