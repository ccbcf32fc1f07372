// The deferred-write list: tags that could not be written because their file
// was in use, kept as complete unsynchronised bodies until id3v2DoBatch writes
// them. Loads of a listed path read the deferred body as if it were the file's.
//
// Rules kept here:
// - Keyed by the exact path (Linux names are case-sensitive); a new entry for a
//   path replaces the old one in its place.
// - One mutex guards the list: the information thread loads while the main
//   thread saves and runs batches. Bodies are shared and never changed, so a
//   batch writes without holding the lock, and removes an entry only when it
//   still holds the body that was written (a save meanwhile stays listed).
// - An empty body (a tag without frames) stays meaningful: it loads as no
//   frames and the batch removes the file's tags.
#include <algorithm>
#include <mutex>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

struct Entry {
    std::string path;
    std::shared_ptr<const Bytes> body;
};

struct DeferredList {
    std::mutex mutex;
    std::vector<Entry> entries;
};

DeferredList& deferredList() {
    static DeferredList list;
    return list;
}

auto findEntry(std::vector<Entry>& entries, const std::string& path) {
    return std::find_if(entries.begin(), entries.end(),
                        [&](const Entry& entry) { return entry.path == path; });
}

void removeIfUnchanged(const Entry& written) {
    DeferredList& list = deferredList();
    std::lock_guard lock(list.mutex);
    const auto found = findEntry(list.entries, written.path);
    if (found != list.entries.end() && found->body == written.body) list.entries.erase(found);
}

}  // namespace

void deferWrite(const std::string& path, Bytes body) {
    auto shared = std::make_shared<const Bytes>(std::move(body));
    DeferredList& list = deferredList();
    std::lock_guard lock(list.mutex);
    const auto found = findEntry(list.entries, path);
    if (found != list.entries.end()) {
        found->body = std::move(shared);
    } else {
        list.entries.push_back(Entry{path, std::move(shared)});
    }
}

std::shared_ptr<const Bytes> deferredBody(const std::string& path) {
    DeferredList& list = deferredList();
    std::lock_guard lock(list.mutex);
    const auto found = findEntry(list.entries, path);
    return found == list.entries.end() ? nullptr : found->body;
}

void forgetDeferredWrite(const std::string& path) {
    DeferredList& list = deferredList();
    std::lock_guard lock(list.mutex);
    const auto found = findEntry(list.entries, path);
    if (found != list.entries.end()) list.entries.erase(found);
}

int32_t runDeferredBatch(id3v2ProgressProc progress) {
    std::vector<Entry> snapshot;
    {
        DeferredList& list = deferredList();
        std::lock_guard lock(list.mutex);
        snapshot = list.entries;
    }
    for (auto entry = snapshot.rbegin(); entry != snapshot.rend(); ++entry) {
        if (writeBodyToFile(entry->path, *entry->body, progress) == 0) removeIfUnchanged(*entry);
    }
    return static_cast<int32_t>(deferredCount());
}

size_t deferredCount() {
    DeferredList& list = deferredList();
    std::lock_guard lock(list.mutex);
    return list.entries.size();
}

void clearDeferredWritesForTesting() {
    DeferredList& list = deferredList();
    std::lock_guard lock(list.mutex);
    list.entries.clear();
}

}  // namespace sv::id3

extern "C" SV_EXPORT int32_t id3v2DoBatch(id3v2ProgressProc progress) {
    using namespace sv::id3;
    return guarded("id3v2DoBatch", static_cast<int32_t>(deferredCount()),
                   [&] { return runDeferredBatch(progress); });
}
