// Opening a file: inOpen and inOpenNext, and the open contexts they walk.
//
// Rules kept here:
//  - a context is a memory-manager block tagged "openContext", named to the
//    caller by a serial handle that is never reused, so a handle the engine
//    has freed can never reach a context: inOpenNext answers 0 for it;
//  - the engine frees a context when its candidates run out, when the
//    decoder host it started has opened the file, and when inOpen is handed
//    it again (the caller replaces it) - nothing stays behind per file;
//  - the next candidate's index and the instance are stored before the open
//    command is posted, since the instance may finish with the context at once.
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playback/decoder_matching.h"
#include "engine/playback/playback.h"
#include "platform/boundary_guard.h"
#include "platform/immortal.h"
#include "platform/text.h"

namespace sv::engine {

namespace {

struct OpenContext {
    std::string fileName;
    uint32_t notifyTarget = 0;
    playStatus* status = nullptr;
    size_t nextCandidate = 0;
    std::vector<Candidate> candidates;
    uint32_t instance = 0;  // the instance started last
};

struct ContextBlockDeleter {
    void operator()(OpenContext* context) const {
        std::destroy_at(context);
        _mfree(context);
    }
};
using ContextBlock = std::unique_ptr<OpenContext, ContextBlockDeleter>;

ContextBlock newContextBlock() {
    void* block = mallocex(static_cast<int32_t>(sizeof(OpenContext)), "openContext");
    return ContextBlock(std::construct_at(static_cast<OpenContext*>(block)));
}

// The live contexts by handle. Changed by the host's thread (inOpen,
// inOpenNext) and by decoder hosts that have opened their file.
class ContextTable {
  public:
    static ContextTable& instance() {
        static Immortal<ContextTable> table;  // decoder threads may close contexts at exit
        return *table;
    }

    std::mutex mutex;

    openContext* add(ContextBlock context) {
        const auto handle = reinterpret_cast<openContext*>(++lastHandle_);
        contexts_.emplace(handle, std::move(context));
        return handle;
    }
    OpenContext* find(openContext* handle) {
        const auto entry = contexts_.find(handle);
        return entry == contexts_.end() ? nullptr : entry->second.get();
    }
    void erase(openContext* handle) { contexts_.erase(handle); }
    void eraseStartedBy(uint32_t instance) {
        std::erase_if(contexts_,
                      [&](const auto& entry) { return entry.second->instance == instance; });
    }
    size_t size() const { return contexts_.size(); }

  private:
    uintptr_t lastHandle_ = 0;
    std::unordered_map<openContext*, ContextBlock> contexts_;
};

uint32_t startPlayer(OpenContext& context, const Candidate& candidate) {
    const char* player = candidate.decoder ? "decode" : candidate.record->name;
    const uint32_t instance = startPlugin(player, context.notifyTarget);
    if (instance == 0) return 0;
    context.instance = instance;
    auto command = std::make_unique<inOpenCmd>();
    copyToBuffer(command->fileName, sizeof command->fileName, context.fileName);
    command->status = context.status;
    command->decoder = candidate.decoder ? candidate.record : nullptr;
    pluginMsgFrom(context.notifyTarget, instance, IN_CMD_Open, command.get(),
                  static_cast<int32_t>(sizeof *command));
    return instance;
}

// Tries the candidates from the saved index; the table's lock is held.
uint32_t openNextLocked(ContextTable& table, openContext** handle) {
    OpenContext* context = table.find(*handle);
    while (context) {
        const std::optional<size_t> chosen =
            choosePlayer(context->candidates, context->fileName.c_str(), context->nextCandidate);
        if (!chosen) break;
        context->nextCandidate = *chosen + 1;
        if (const uint32_t instance = startPlayer(*context, context->candidates[*chosen]))
            return instance;
    }
    table.erase(*handle);
    *handle = nullptr;
    return 0;
}

}  // namespace

void releaseOpenContextOf(uint32_t instance) {
    ContextTable& table = ContextTable::instance();
    std::lock_guard lock(table.mutex);
    table.eraseStartedBy(instance);
}

size_t liveOpenContextCount() {
    ContextTable& table = ContextTable::instance();
    std::lock_guard lock(table.mutex);
    return table.size();
}

}  // namespace sv::engine

using namespace sv::engine;

extern "C" SV_EXPORT uint32_t inOpen(const char* fileName, uint32_t notifyTarget,
                                     playStatus* status, openContext** context) {
    if (!context) return 0;
    return sv::boundaryGuard("inOpen", uint32_t{0}, [&]() -> uint32_t {
        ContextTable& table = ContextTable::instance();
        std::lock_guard lock(table.mutex);
        if (*context) table.erase(*context);  // the caller replaces it
        *context = nullptr;
        if (!fileName) return 0;
        ContextBlock block = newContextBlock();
        block->fileName = fileName;
        block->notifyTarget = notifyTarget;
        block->status = status;
        block->candidates = candidatesFor(fileName);
        *context = table.add(std::move(block));
        return openNextLocked(table, context);
    });
}

extern "C" SV_EXPORT uint32_t inOpenNext(openContext** context) {
    if (!context || !*context) return 0;
    return sv::boundaryGuard("inOpenNext", uint32_t{0}, [&] {
        ContextTable& table = ContextTable::instance();
        std::lock_guard lock(table.mutex);
        return openNextLocked(table, context);
    });
}
