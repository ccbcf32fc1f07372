// Discovery of plug-ins at start-up: decoder libraries ("*.dec"), then the
// built-ins, then plug-in libraries ("*.s", "*.ss", "*.sss") from the
// installation's plugins folder. Files are taken in name order, so the same
// folder always gives the same lists. Libraries stay loaded for the run, even
// those that are not valid plug-ins, as code of theirs may already run.
#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/cd/internal.h"
#include "engine/describe/internal.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/plugins/registry.h"
#include "engine/runtime/config.h"
#include "engine/runtime/diagnostics.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/library.h"
#include "platform/path.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

// Returns bare file names, without the folder, sorted byte-wise so the load order is the same on
// every run; with the error_code overloads, a folder that cannot be opened gives an empty list
// instead of an exception.
std::vector<std::string> filesWithExtension(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Folders are skipped even when their names end in the extension.
        if (entry.is_directory(error)) continue;
        std::string name = entry.path().filename().string();
        if (equalsNoCase(path::extension(name), extension)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Casts the symbol's address to the entry point's type; callers test optional entries for null
// before calling them.
template <class Proc>
Proc lookup(const Library& library, const char* name) {
    return reinterpret_cast<Proc>(library.symbol(name));
}

// Looks up the six entry points that decoders and plug-ins share; fsControl is looked up only for
// plug-ins, in loadPlugin.
void fillCommonEntries(pluginRec& record, const Library& library) {
    record.comInit = lookup<comInitProc>(library, "comInit");
    record.comPluginInfo = lookup<comPluginInfoProc>(library, "comPluginInfo");
    record.comConfig = lookup<comConfigProc>(library, "comConfig");
    record.comErrorString = lookup<comErrorStringProc>(library, "comErrorString");
    record.inPluginInfo = lookup<inPluginInfoProc>(library, "inPluginInfo");
    record.inCheckFile = lookup<inCheckFileProc>(library, "inCheckFile");
}

// Releasing ownership keeps the library loaded after the Library object goes, so record->module
// stays valid for the run.
std::optional<Library> loadKept(const std::string& file) {
    auto library = Library::open(file);
    if (library) library->release();
    return library;
}

void loadDecoder(const std::string& folder, const std::string& fileName) {
    auto library = loadKept(path::join(folder, fileName));
    if (!library) return;  // not loadable: passed over without a word
    PluginRecord record = newPluginRecord("decRec");
    copyToBuffer(record->fileName, sizeof record->fileName, fileName);
    record->module = library->handle();
    fillCommonEntries(*record, *library);
    // Without comPluginInfo the decoder is dropped, but its library stays loaded.
    if (!record->comPluginInfo) {
        debugLinef("%s is not a valid plugin", fileName.c_str());
        return;
    }
    comInfoRec info{};
    // The two 4096-byte lists make inInfoRec about 8 KiB, so it is allocated and zeroed on the
    // heap instead of the stack.
    auto input = std::make_unique<inInfoRec>();
    SvExceptionRecord fault{};
    // A fault inside the library while it describes itself is caught here; the decoder is then
    // dropped and the fault is logged.
    bool described = runGuarded(
        [&] {
            record->comPluginInfo(&info);
            if (record->inPluginInfo) record->inPluginInfo(input.get());
        },
        fault);
    if (!described) {
        debugLinef("%s: %s while describing the decoder", fileName.c_str(),
                   describeException(fault).c_str());
        return;
    }
    // strnlen stops at the field's size, so a text the library left unterminated is still cut at
    // 256 bytes.
    copyToBuffer(
        record->description, sizeof record->description,
        std::string_view(info.description, strnlen(info.description, sizeof info.description)));
    copyToBuffer(
        record->extensions, sizeof record->extensions,
        std::string_view(input->extensions, strnlen(input->extensions, sizeof input->extensions)));
    // The engine sets the kind itself and ignores the kindFlags the library reported.
    record->kindFlags = SV_PLUGIN_DECODER;
    addDecoder(std::move(record));
}

// A plug-in is registered without calling any of its entry points, even when comPluginInfo is
// missing.
void loadPlugin(const std::string& folder, const std::string& fileName) {
    auto library = loadKept(path::join(folder, fileName));
    if (!library) return;
    pluginRec record{};
    // For example, "Foo.SS" becomes the name "foo".
    copyToBuffer(record.name, sizeof record.name, lowerCase(path::removeExtension(fileName)));
    copyToBuffer(record.fileName, sizeof record.fileName, fileName);
    record.module = library->handle();
    fillCommonEntries(record, *library);
    record.fsControl = lookup<fsControlProc>(*library, "fsControl");
    registerPlugin(record);
}

}  // namespace

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT void initPlugins(void) {
    sv::boundaryGuard("initPlugins", [] {
        std::string folder = sv::path::join(directories().base, "plugins");
        // Decoders are loaded first, then the built-ins, then the plug-ins of each extension in
        // turn.
        for (const auto& file : filesWithExtension(folder, ".dec")) loadDecoder(folder, file);
        registerBuiltins();
        for (const char* extension : {".s", ".ss", ".sss"})
            for (const auto& file : filesWithExtension(folder, extension)) loadPlugin(folder, file);
        reloadSuppExt();
        // The scanner asks the decoders just found, so it starts after them.
        startFileScanner();
        // The drive table is complete when initPlugins returns.
        cd::startCdMonitor();
    });
}
