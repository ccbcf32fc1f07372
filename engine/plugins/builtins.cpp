// The built-in plug-ins and the way every built-in starts an instance.
//
// Each built-in is a set of entry points like a library's. Their instance
// threads follow one pattern: the thread's queue exists before comInit
// returns, the thread sets its priority from its configuration key before
// comInit goes on, it is registered with the diagnostics under its
// description and as a broadcast filter for BC_Priority, on which it reads its
// key again. "decode" runs the decoder host (playback/decoder_host.cpp) and
// "cdaudio" the CD player (cd/cd_player.cpp); the threads of the visualisers
// and the sampler come with their own work, and until then such an instance
// runs a message loop that answers nothing.
#include <cstring>
#include <string>
#include <string_view>

#include "engine/cd/cd_plugin.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playback/decoder_host.h"
#include "engine/plugins/plugins.h"
#include "engine/plugins/registry.h"
#include "platform/event.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace sv::engine {

namespace {

struct Builtin {
    const char* name;
    const char* description;  // "Key###Default"
    int32_t kindFlags;
    const char* priorityKey;  // null: normal priority
    int32_t defaultPriority;
};

constexpr Builtin kBuiltins[] = {
    {"vis", "Visualizer###Visualizer", SV_PLUGIN_VISUAL, "vis_priority", 2},
    {"winampvis", "WinampVis###Winamp vis", SV_PLUGIN_VISUAL | SV_PLUGIN_HIDDEN,
     "winampvis_priority", 1},
    {"cdaudio", "CDPlayer###CD player", SV_PLUGIN_INPUT, nullptr, 0},
    {"decode", "Decoder###Decoder", SV_PLUGIN_INPUT | SV_PLUGIN_HIDDEN, "decoder_priority", 2},
    {"insampler", "Sampler###Sampler", 0, "sampler_priority", 2},
};

void applyPriority(const Builtin& builtin) {
    if (builtin.priorityKey)
        setThreadPriority(configInt(builtin.priorityKey, builtin.defaultPriority));
}

// The message loop of an instance whose own work is not built yet.
void standInLoop(const Builtin& builtin) {
    sv::Message message;
    while (sv::getMessage(message)) {
        if (message.message == BC_Priority) applyPriority(builtin);
        bool quit = message.message == CMD_Quit;
        finishMsg(asSvMessage(message));
        if (quit) return;
    }
    finishMsg(asSvMessage(message));
}

// The instance's work once its thread has signalled comInit.
void runInstance(const Builtin& builtin, uint32_t hostParam) {
    if (std::string_view(builtin.name) == "decode")
        runDecoderHost(hostParam);
    else if (std::string_view(builtin.name) == "cdaudio")
        cd::runCdPlayer(hostParam);
    else
        standInLoop(builtin);
}

template <size_t Index>
struct BuiltinEntries {
    static const Builtin& builtin() { return kBuiltins[Index]; }

    static int32_t comInit(comInitRec* init) {
        sv::Event ready;
        const uint32_t hostParam = init->hostParam;
        uint32_t threadId = 0;
        SvPluginThread* thread = sv::startPluginThread(
            [ready, hostParam] {
                applyPriority(builtin());
                ready.set();
                runInstance(builtin(), hostParam);
            },
            &threadId);
        if (!thread) return SV_CANNOT_OPEN;
        ready.wait();
        init->threadId = threadId;
        init->threadHandle = thread;
        debugAddThread(localize(builtin().description).c_str(), threadId, thread);
        addBroadcastFilter(threadId, BC_Priority);
        return 0;
    }

    static int32_t comPluginInfo(comInfoRec* info) {
        copyToBuffer(info->description, sizeof info->description, localize(builtin().description));
        info->kindFlags = builtin().kindFlags;
        return 0;
    }

    static int32_t comConfig(void*) { return 0; }
    static int32_t comErrorString(int32_t, char*) { return 0; }
};

int32_t cdaudioPluginInfo(inInfoRec* info) {
    copyToBuffer(info->extensions, sizeof info->extensions, ".cda");
    return 0;
}

int32_t decodePluginInfo(inInfoRec* info) {
    copyToBuffer(info->extensions, sizeof info->extensions, decoderExtensions());
    return 0;
}

// The decoder libraries claim files themselves; the host claims none.
int32_t claimsNothing(struct checkFileRec*) {
    return SV_NOT_MINE;
}

template <size_t Index>
void registerBuiltin() {
    using Entries = BuiltinEntries<Index>;
    pluginRec record{};
    copyToBuffer(record.name, sizeof record.name, kBuiltins[Index].name);
    record.comInit = Entries::comInit;
    record.comPluginInfo = Entries::comPluginInfo;
    record.comConfig = Entries::comConfig;
    record.comErrorString = Entries::comErrorString;
    const std::string name = kBuiltins[Index].name;
    if (name == "cdaudio") {
        record.inPluginInfo = cdaudioPluginInfo;
        record.inCheckFile = cd::cdCheckFile;
        record.fsControl = cd::cdFileSystemControl;
    } else if (name == "decode") {
        record.inPluginInfo = decodePluginInfo;
        record.inCheckFile = claimsNothing;
    }
    registerPlugin(record);
}

}  // namespace

void registerBuiltins() {
    registerBuiltin<0>();
    registerBuiltin<1>();
    registerBuiltin<2>();
    registerBuiltin<3>();
    registerBuiltin<4>();
}

}  // namespace sv::engine
