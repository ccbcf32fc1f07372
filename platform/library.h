// Loading of shared modules (decoders, plug-ins, visualisations). A Library owns
// one dlopen handle and closes it when it goes, unless released to stay loaded
// for the rest of the run.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/export.h"

namespace sv {

class SV_EXPORT Library {
  public:
    // Loads the module with every symbol bound now and none shared with later
    // modules. On failure returns nothing and, when asked, the loader's reason.
    static std::optional<Library> open(const std::string& path, std::string* error = nullptr);

    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    // The address of an exported name; null when it is missing or the object was
    // moved from.
    void* symbol(const char* name) const;

    template <class F>
    F* function(const char* name) const {
        return reinterpret_cast<F*>(symbol(name));
    }

    const std::string& path() const { return path_; }
    bool isLoaded() const { return handle_ != nullptr; }
    // The loader's handle, which identifies the module to its host.
    void* handle() const { return handle_; }

    // Keeps the module loaded after this object goes (code of a module may still
    // run on other threads at exit). Its symbols stay reachable through this object.
    void release() { owned_ = false; }

  private:
    Library(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void close();

    void* handle_ = nullptr;
    bool owned_ = true;
    std::string path_;
};

}  // namespace sv
