// Small plug-in libraries for the registry and bus tests, built from this one
// file in several variants (TEST_PLUGIN_VARIANT):
//   1 input    - an input plug-in: extensions, inCheckFile, fsControl, and an
//                instance that forwards every message it gets to its host;
//   2 hidden   - a hidden plug-in whose instance never ends (a stuck thread);
//   3 crash    - comPluginInfo faults;
//   4 broken   - no comInit;
//   5 decoder  - a decoder library with its extensions;
//   6 nameless - a decoder library without comPluginInfo.
#include <cstring>

#include "engine/engine.h"
#include "engine/plugin_api.h"
#include "platform/event.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace {

[[maybe_unused]] int32_t describe(comInfoRec* info, const char* description, int32_t kind) {
    sv::copyToBuffer(info->description, sizeof info->description, description);
    info->kindFlags = kind;
    return 0;
}

// Forwards each message to the host with the same number and block.
[[maybe_unused]] void forwardingLoop(uint32_t host) {
    sv::Message message;
    while (sv::getMessage(message)) {
        const SvMessage* received = reinterpret_cast<const SvMessage*>(&message);
        char block[512];
        int32_t length = getMsgPrmN(received, block, sizeof block);
        pluginMsg(host, message.message, length ? block : nullptr, length);
        finishMsg(received);
    }
}

template <class Body>
int32_t startThread(comInitRec* init, Body body) {
    init->threadHandle = sv::startPluginThread(std::move(body), &init->threadId);
    return 0;
}

}  // namespace

#if TEST_PLUGIN_VARIANT == 1
extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    return describe(info, "Test input", SV_PLUGIN_INPUT);
}
extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    sv::copyToBuffer(info->extensions, sizeof info->extensions, ".tst,.TS2");
    sv::copyToBuffer(info->secondList, sizeof info->secondList, "second");
    std::memset(info->inputTail, 0xAB, sizeof info->inputTail);
    return 0;
}
extern "C" SV_EXPORT int32_t inCheckFile(struct checkFileRec*) {
    return SV_NOT_MINE;
}
extern "C" SV_EXPORT int32_t fsControl(fsControlRec* record) {
    if (std::strncmp(record->name, "test:", 5) != 0) return SV_NOT_MINE;
    sv::copyToBuffer(record->description, sizeof record->description, "from the test plug-in");
    return SV_OK;
}
extern "C" SV_EXPORT int32_t comInit(comInitRec* init) {
    uint32_t host = init->hostParam;
    return startThread(init, [host] { forwardingLoop(host); });
}
#elif TEST_PLUGIN_VARIANT == 2
extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    return describe(info, "Test hidden", SV_PLUGIN_HIDDEN);
}
extern "C" SV_EXPORT int32_t comInit(comInitRec* init) {
    return startThread(init, [] { sv::Event().wait(); });  // never ends
}
#elif TEST_PLUGIN_VARIANT == 3
volatile uintptr_t nowhere = 16;
extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec*) {
    *reinterpret_cast<volatile int*>(nowhere) = 1;
    return 0;
}
extern "C" SV_EXPORT int32_t comInit(comInitRec*) {
    return 0;
}
#elif TEST_PLUGIN_VARIANT == 4
extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    return describe(info, "Broken", 0);
}
#elif TEST_PLUGIN_VARIANT == 5
extern "C" SV_EXPORT int32_t comPluginInfo(comInfoRec* info) {
    return describe(info, "Test decoder", 0);
}
extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    sv::copyToBuffer(info->extensions, sizeof info->extensions, ".tdc,.td2");
    return 0;
}
#elif TEST_PLUGIN_VARIANT == 6
extern "C" SV_EXPORT int32_t inPluginInfo(inInfoRec* info) {
    sv::copyToBuffer(info->extensions, sizeof info->extensions, ".nope");
    return 0;
}
#endif
