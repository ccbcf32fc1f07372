// The playback commands: each posts one IN_CMD_* message to an instance and
// returns at once. The instance checks whether a command fits its state;
// here nothing is checked but that there is an instance to post to.
#include "engine/engine.h"

namespace {

template <class Block>
void post(uint32_t instance, uint32_t message, const Block& block) {
    if (instance != 0) pluginMsg(instance, message, &block, static_cast<int32_t>(sizeof block));
}

}  // namespace

extern "C" SV_EXPORT void inPlay(uint32_t instance, int32_t fadeMs, int32_t fadeMode) {
    post(instance, IN_CMD_Play, inFadeCmd{fadeMs, fadeMode});
}

extern "C" SV_EXPORT void inPlayAfter(uint32_t instance, uint32_t previous) {
    post(instance, IN_CMD_PlayAfter, inPlayAfterCmd{previous});
}

extern "C" SV_EXPORT void inStop(uint32_t instance, int32_t fadeMs, int32_t fadeMode) {
    post(instance, IN_CMD_Stop, inFadeCmd{fadeMs, fadeMode});
}

extern "C" SV_EXPORT void inClose(uint32_t instance, int32_t fadeMs, int32_t fadeMode) {
    post(instance, IN_CMD_Close, inFadeCmd{fadeMs, fadeMode});
}

extern "C" SV_EXPORT void inSeek(uint32_t instance, int32_t positionMs) {
    post(instance, IN_CMD_Seek, positionMs);
}

extern "C" SV_EXPORT void inSetVideo(uint32_t instance, uint32_t window) {
    post(instance, IN_CMD_SetVideo, window);
}

extern "C" SV_EXPORT void inSetVideoRect(uint32_t instance, int32_t sourceLeft, int32_t sourceTop,
                                         int32_t sourceRight, int32_t sourceBottom,
                                         int32_t destLeft, int32_t destTop, int32_t destRight,
                                         int32_t destBottom) {
    post(instance, IN_CMD_SetVideoRect,
         inVideoRectCmd{sourceLeft, sourceTop, sourceRight, sourceBottom, destLeft, destTop,
                        destRight, destBottom});
}
