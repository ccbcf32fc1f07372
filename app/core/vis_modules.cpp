// Listing the visualisation modules of base/vis, and the rule for a module
// name that comes from a command. Every library is outside code: it is
// loaded, asked and unloaded under the fault guard, its answers are copied
// with bounded lengths, and a library that faults is left out (and left
// loaded, since its code was abandoned mid-way).
#include "app/core/vis_modules.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/winamp_vis.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/fault_guard.h"
#include "platform/library.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::app {

namespace {

// A getter that never answers null still ends the listing.
constexpr int kMaxModulesPerLibrary = 256;
// The longest description taken, in bytes, before its terminator is found.
constexpr size_t kMaxDescription = 255;
// The library path's buffer in the module selection record.
constexpr size_t kPathBuffer = 260;

std::vector<std::string> moduleLibraries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        std::string name = entry.path().filename().string();
        if (equalsNoCase(path::extension(name), ".dll")) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A module's own text as a menu caption: at most kMaxDescription bytes, in
// UTF-8 (other bytes read as the Windows code page such modules were written
// for), control characters shown as blanks.
std::string captionOf(const char* description) {
    if (!description) return {};
    std::string text = legacyToUtf8(
        std::string_view(description, strnlen(description, kMaxDescription)), "WINDOWS-1252");
    text = std::string(cutUtf8(text, kMaxDescription));
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return text;
}

// The modules of one library; nothing when it is no module library or faults.
std::vector<VisModule> modulesOf(const std::string& folder, const std::string& file) {
    std::optional<Library> library;
    std::vector<VisModule> modules;
    SvExceptionRecord fault{};
    bool normal = runGuarded(
        [&] {
            library = Library::open(path::join(folder, file));
            if (!library) return;
            auto getHeader = library->function<winampVisHeader*()>(SV_VIS_GET_HEADER);
            winampVisHeader* header = getHeader ? getHeader() : nullptr;
            if (!header || !header->getModule) return;
            for (int index = 0; index < kMaxModulesPerLibrary; ++index) {
                winampVisModule* module = header->getModule(index);
                if (!module) break;
                modules.push_back({file, index, captionOf(module->description)});
            }
        },
        fault);
    if (normal) return modules;
    debugLinef("%s left out of the visualisation modules: %s", file.c_str(),
               describeException(fault).c_str());
    if (library) library->release();
    return {};
}

}  // namespace

std::string visModuleFolder(std::string_view baseDirectory) {
    return path::join(baseDirectory, "vis");
}

std::vector<VisModule> listVisModules(const std::string& folder) {
    std::vector<VisModule> modules;
    for (const auto& file : moduleLibraries(folder)) {
        auto found = modulesOf(folder, file);
        modules.insert(modules.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
    }
    return modules;
}

bool isVisModuleName(const std::string& folder, std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (std::any_of(name.begin(), name.end(),
                    [](char c) { return c == 0 || path::isSeparator(c); }))
        return false;
    const std::string full = path::join(folder, name);
    if (full.size() >= kPathBuffer) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(full, error);
}

visModuleSelect moduleSelection(const std::string& folder, std::string_view name, int32_t module,
                                int32_t hostWindow) {
    visModuleSelect select{};
    if (!name.empty()) {
        const std::string path = path::join(folder, name);
        // The name rule keeps the path under 260 bytes; cut anyway rather than overflow.
        std::memcpy(select.path, path.data(), std::min(path.size(), sizeof select.path - 1));
    }
    select.module = module;
    select.hostWindow = hostWindow;
    return select;
}

}  // namespace sv::app
