// The plug-in, decoder and instance lists, their lookups, the supported
// extensions and the file-system control dispatch.
//
// The lists change on the host's main thread (initPlugins, startPlugin,
// stopPlugin, freePlugins); other threads look things up and broadcast. One
// mutex guards the lists. Lookups hand out pointers to records, which stay
// where they are until the record is removed: a caller on another thread
// must not keep one across a change it does not control.
#include "engine/plugins/registry.h"

#include <algorithm>
#include <cstring>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/plugins/plugins.h"
#include "engine/runtime/config.h"
#include "engine/runtime/diagnostics.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/fault_guard.h"
#include "platform/immortal.h"
#include "platform/mutex.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

// One mutex guards all four lists. Each list holds owning pointers, so when a vector grows it
// moves the pointers and not the records, and the addresses handed out stay valid until a record
// is removed or the lists are cleared.
struct Lists {
    Mutex mutex;
    std::vector<PluginRecord> plugins GUARDED_BY(mutex);
    std::vector<PluginRecord> decoders GUARDED_BY(mutex);
    std::vector<PluginRecord> instances GUARDED_BY(mutex);
    std::vector<std::string> extensions GUARDED_BY(mutex);
};

// Never destroyed, so a thread that runs after main has returned still finds a live mutex.
Lists& lists() {
    static Immortal<Lists> instance;  // instance threads may outlive main
    return *instance;
}

// Index -1 fails the first test before the cast, so it can't wrap to a large size_t. The range in
// the debug line is size minus 1: 8 plug-ins give "0..7", and an empty list gives "0..-1".
pluginRec* byNumber(std::vector<PluginRecord>& list, int32_t index, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        return list[static_cast<size_t>(index)].get();
    debugLinef("%s argument %d not in valid range 0..%d", what, index,
               static_cast<int>(list.size()) - 1);
    return nullptr;
}

// Case-insensitive and in list order, so when two records share a name the earlier one is
// returned. A null name gives null.
pluginRec* byName(std::vector<PluginRecord>& list, const char* name) {
    if (!name) return nullptr;
    for (auto& record : list)
        if (equalsNoCase(record->name, name)) return record.get();
    return nullptr;
}

// Calls a plug-in's entry point under the fault guard; a fault is reported
// with the library's name and the call counts as failed.
template <class Call>
bool guardedCall(const pluginRec& record, const char* entry, Call call) {
    // runGuarded fills fault only when the call faults; it starts zeroed.
    SvExceptionRecord fault{};
    if (runGuarded(call, fault)) return true;
    // Names the file when fileName is non-empty, and otherwise the plug-in's name.
    debugLinef("%s: %s in %s", record.fileName[0] ? record.fileName : record.name,
               describeException(fault).c_str(), entry);
    return false;
}

// Empty pieces are left out: an empty extension would make every file
// without one look playable to the folder lister.
void splitExtensions(std::string_view list, std::vector<std::string>& out) {
    std::string lower = lowerCase(list);
    size_t start = 0;
    while (start <= lower.size()) {
        size_t comma = std::min(lower.find(',', start), lower.size());
        if (comma > start) out.push_back(lower.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

// Frees with _mfree, matching the mallocex in newPluginRecord.
void RecordDeleter::operator()(pluginRec* record) const {
    _mfree(record);
}

PluginRecord newPluginRecord(const char* tag) {
    return PluginRecord(static_cast<pluginRec*>(mallocex(sizeof(pluginRec), tag)));
}

// Fills the caller's record in place and then appends a bitwise copy in a block of its own. The
// caller keeps its record. The lock is taken only for the append, so no plug-in code runs while it
// is held.
bool registerPlugin(pluginRec& record) {
    const char* shown = record.fileName[0] ? record.fileName : record.name;
    if (!record.comInit || !record.comPluginInfo) {
        debugLinef("%s is not a valid plugin", shown);
        return false;
    }
    comInfoRec info{};
    if (!guardedCall(record, "comPluginInfo", [&] { record.comPluginInfo(&info); })) return false;
    // Terminates the last byte before copying, so a plug-in that fills the whole array still
    // leaves a terminated string.
    info.description[sizeof info.description - 1] = '\0';
    std::memcpy(record.description, info.description, sizeof record.description);
    record.kindFlags = info.kindFlags;
    // A registered plug-in is not an instance; these fields are set only on instance copies.
    record.instanceId = 0;
    record.threadHandle = nullptr;
    if (record.inPluginInfo) {
        // Value-initialised, so any field the plug-in leaves unset reads as zero.
        auto input = std::make_unique<inInfoRec>();
        if (!guardedCall(record, "inPluginInfo", [&] { record.inPluginInfo(input.get()); }))
            return false;
        input->extensions[sizeof input->extensions - 1] = '\0';
        input->secondList[sizeof input->secondList - 1] = '\0';
        std::memcpy(record.extensions, input->extensions, sizeof record.extensions);
        std::memcpy(record.secondList, input->secondList, sizeof record.secondList);
        std::memcpy(record.inputTail, input->inputTail, sizeof record.inputTail);
    }
    PluginRecord copy = newPluginRecord("pluginRec");
    // A raw byte copy, so pluginRec has to stay a plain structure without owning members.
    std::memcpy(copy.get(), &record, sizeof record);
    Lists& all = lists();
    MutexLock lock(all.mutex);
    all.plugins.push_back(std::move(copy));
    return true;
}

void addDecoder(PluginRecord record) {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    all.decoders.push_back(std::move(record));
}

// Commas go only between decoders; with no decoders the result is empty.
std::string decoderExtensions() {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    std::string joined;
    for (const auto& decoder : all.decoders) {
        if (!joined.empty()) joined += ',';
        joined += decoder->extensions;
    }
    return joined;
}

// Each record's block is freed by RecordDeleter as its list is cleared.
void clearRegistry() {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    all.plugins.clear();
    all.decoders.clear();
    all.instances.clear();
    all.extensions.clear();
}

void addInstance(PluginRecord record) {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    all.instances.push_back(std::move(record));
}

// Moves ownership to the caller and erases the emptied slot. An unknown id gives null, and
// duplicate ids give the oldest.
PluginRecord takeInstance(uint32_t instanceId) {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    for (auto it = all.instances.begin(); it != all.instances.end(); ++it)
        if ((*it)->instanceId == instanceId) {
            PluginRecord record = std::move(*it);
            all.instances.erase(it);
            return record;
        }
    return nullptr;
}

// The whole list is moved out under the lock, and the caller then owns and frees the records.
std::vector<PluginRecord> takeAllInstances() {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    return std::move(all.instances);
}

// The order is oldest first, because addInstance appends.
std::vector<uint32_t> instanceThreadIds() {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    std::vector<uint32_t> ids;
    ids.reserve(all.instances.size());
    for (const auto& instance : all.instances) ids.push_back(instance->instanceId);
    return ids;
}

// Returns a copy, so callers can read it after the lock is released.
std::vector<std::string> supportedExtensions() {
    Lists& all = lists();
    MutexLock lock(all.mutex);
    return all.extensions;
}

}  // namespace sv::engine

using namespace sv::engine;

// The count holds only while the lock is held; the main thread may change it right after.
extern "C" SV_EXPORT int32_t pluginCount(void) {
    sv::MutexLock lock(lists().mutex);
    return static_cast<int32_t>(lists().plugins.size());
}

extern "C" SV_EXPORT int32_t instanceCount(void) {
    sv::MutexLock lock(lists().mutex);
    return static_cast<int32_t>(lists().instances.size());
}

extern "C" SV_EXPORT int32_t decoderCount(void) {
    sv::MutexLock lock(lists().mutex);
    return static_cast<int32_t>(lists().decoders.size());
}

// The lock covers the lookup only; the pointer is used after it is released.
extern "C" SV_EXPORT pluginRec* pluginInfoByNum(int32_t index) {
    sv::MutexLock lock(lists().mutex);
    return byNumber(lists().plugins, index, "pluginInfo");
}

extern "C" SV_EXPORT pluginRec* instanceInfoByNum(int32_t index) {
    sv::MutexLock lock(lists().mutex);
    return byNumber(lists().instances, index, "instanceInfo");
}

extern "C" SV_EXPORT pluginRec* decoderInfoByNum(int32_t index) {
    sv::MutexLock lock(lists().mutex);
    return byNumber(lists().decoders, index, "decoderInfo");
}

extern "C" SV_EXPORT pluginRec* pluginInfoByName(const char* name) {
    sv::MutexLock lock(lists().mutex);
    return byName(lists().plugins, name);
}

extern "C" SV_EXPORT pluginRec* instanceInfoByName(const char* name) {
    sv::MutexLock lock(lists().mutex);
    return byName(lists().instances, name);
}

extern "C" SV_EXPORT pluginRec* instanceInfoById(uint32_t instanceId) {
    sv::MutexLock lock(lists().mutex);
    for (auto& instance : lists().instances)
        if (instance->instanceId == instanceId) return instance.get();
    return nullptr;
}

// Builds the new list mostly outside the lock: plug-in extensions in registration order, then the
// user's "userExt" setting, then the three playlist types. Duplicates are kept. The final move
// under the lock lets readers see either the old list or the new one, whole.
extern "C" SV_EXPORT void reloadSuppExt(void) {
    std::vector<std::string> extensions;
    {
        sv::MutexLock lock(lists().mutex);
        for (const auto& plugin : lists().plugins) splitExtensions(plugin->extensions, extensions);
    }
    char userExt[261];
    configStringN("userExt", userExt, sizeof userExt, "");
    splitExtensions(userExt, extensions);
    for (const char* playlist : {".m3u", ".pls", ".aap"}) extensions.push_back(playlist);
    sv::MutexLock lock(lists().mutex);
    lists().extensions = std::move(extensions);
}

// Copies each name and hook under the lock, then calls them without it, in registration order. A
// hook that faults is logged and skipped, and the first result other than SV_NOT_MINE is returned.
// A null record, no hooks, or a refusal from every hook gives SV_NOT_MINE.
extern "C" SV_EXPORT int32_t fsControl(fsControlRec* record) {
    if (!record) return SV_NOT_MINE;
    std::vector<std::pair<std::string, fsControlProc>> hooks;
    {
        sv::MutexLock lock(lists().mutex);
        for (const auto& plugin : lists().plugins)
            if (plugin->fsControl) hooks.emplace_back(plugin->name, plugin->fsControl);
    }
    for (const auto& entry : hooks) {
        // Cleared before each hook, so text left by a hook that declined does not reach the next
        // one; operation 2 keeps the caller's text.
        if (record->operation != 2) std::memset(record->description, 0, sizeof record->description);
        int32_t result = SV_NOT_MINE;
        SvExceptionRecord fault{};
        fsControlProc hook = entry.second;
        if (!sv::runGuarded([&] { result = hook(record); }, fault)) {
            sv::debugLinef("%s: %s in fsControl", entry.first.c_str(),
                           sv::describeException(fault).c_str());
            continue;
        }
        if (result != SV_NOT_MINE) return result;
    }
    return SV_NOT_MINE;
}
