// The engine's mixer exports over one process-wide backend. The backend is
// chosen when the mixer opens: the fake when SONVEL_MIXER is "fake" (one
// fake per process, so its values outlive a close and reopen as a card's
// do), else ALSA's simple mixer of the output device's card.
//
// All calls come from the host's main thread, but a thread that waits for
// changes made elsewhere will share the backend, so every use of it holds
// mixerLock.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/mixer/mixer_backend.h"
#include "engine/mixer/mixer_controls.h"
#include "platform/boundary_guard.h"
#include "svdsp/svdsp.h"

namespace sv::engine {

namespace {

std::mutex mixerLock;
std::shared_ptr<MixerBackend> openBackend;  // guarded by mixerLock; null while closed

constexpr std::array kAllElements{MixerElement::Master, MixerElement::Pcm,  MixerElement::Synth,
                                  MixerElement::Cd,     MixerElement::Line, MixerElement::Bass,
                                  MixerElement::Treble};

// The fake's volume before anything sets it: three quarters, a value a test
// can step both ways.
constexpr int32_t kFakeStartVolume = 49152;

std::shared_ptr<MixerBackend> processFakeMixer() {
    static const std::shared_ptr<MixerBackend> fake =
        makeFakeMixer({kAllElements.begin(), kAllElements.end()}, kFakeStartVolume);
    return fake;
}

bool fakeMixerChosen() {
    const char* choice = std::getenv("SONVEL_MIXER");
    return choice && std::string_view(choice) == "fake";
}

std::string outputMixerDevice() {
    outParamsRec params{};
    outGetParams(&params);
    if (params.device < 0) return alsaMixerDevice(params.device, {}, {});
    char name[256] = {};
    if (outGetDeviceName(params.device, name, sizeof name) != 0) name[0] = 0;
    return alsaMixerDevice(params.device, name, alsaCards());
}

// The backend and the table entry of a control identifier, with mixerLock held.
struct ControlAccess {
    MixerBackend* backend = nullptr;
    const MixerControl* control = nullptr;
    explicit operator bool() const { return backend && control; }
};

ControlAccess accessControl(int32_t id, bool wantMute) {
    const MixerControl* control = mixerControlById(id);
    if (!openBackend || !control || control->isMute != wantMute ||
        !mixerControlPresent(*control, *openBackend))
        return {};
    return {openBackend.get(), control};
}

}  // namespace

void useMixerBackend(std::shared_ptr<MixerBackend> backend) {
    std::lock_guard lock(mixerLock);
    openBackend = std::move(backend);
}

}  // namespace sv::engine

using namespace sv::engine;

// On Linux a card's mixer is reached by its name, not through an open output
// stream, so opening the mixer does not start the output.
extern "C" SV_EXPORT int32_t openMixer(void) {
    return sv::boundaryGuard("openMixer", int32_t{ENODEV}, [] {
        {
            std::lock_guard lock(mixerLock);
            openBackend.reset();
        }
        if (fakeMixerChosen()) {
            useMixerBackend(processFakeMixer());
            return int32_t{0};
        }
        int error = 0;
        auto backend = openAlsaMixer(outputMixerDevice(), &error);
        if (!backend) return static_cast<int32_t>(error ? error : ENODEV);
        useMixerBackend(std::move(backend));
        return int32_t{0};
    });
}

extern "C" SV_EXPORT void closeMixer(void) {
    sv::boundaryGuard("closeMixer", [] { useMixerBackend(nullptr); });
}

extern "C" SV_EXPORT int32_t findLine(uint32_t componentType) {
    return sv::boundaryGuard("findLine", int32_t{-1}, [&] {
        std::lock_guard lock(mixerLock);
        auto line = mixerLineId(componentType);
        if (!openBackend || !line || !mixerLinePresent(*line, *openBackend)) return int32_t{-1};
        return *line;
    });
}

extern "C" SV_EXPORT int32_t findCtl(int32_t line, uint32_t controlType) {
    return sv::boundaryGuard("findCtl", int32_t{-1}, [&] {
        std::lock_guard lock(mixerLock);
        const MixerControl* control = mixerControlOn(line, controlType);
        if (!openBackend || !control || !mixerControlPresent(*control, *openBackend))
            return int32_t{-1};
        return control->id;
    });
}

extern "C" SV_EXPORT void getVolume(int32_t control, int32_t* volume, int32_t* balance) {
    int32_t value = sv::boundaryGuard("getVolume", kMixerVolumeMax, [&] {
        std::lock_guard lock(mixerLock);
        ControlAccess access = accessControl(control, false);
        if (!access) return kMixerVolumeMax;
        return access.backend->volume(access.control->element).value_or(kMixerVolumeMax);
    });
    if (volume) *volume = value;
    if (balance) *balance = 0;
}

extern "C" SV_EXPORT int32_t setVolume(int32_t control, int32_t volume,
                                       [[maybe_unused]] int32_t balance) {
    return sv::boundaryGuard("setVolume", int32_t{EIO}, [&] {
        // The balance (-100 ... 100) is taken and never applied: cards keep
        // their channels level.
        volume = std::clamp(volume, 0, kMixerVolumeMax);
        std::lock_guard lock(mixerLock);
        if (!openBackend) return int32_t{ENODEV};
        ControlAccess access = accessControl(control, false);
        if (!access) return int32_t{EINVAL};
        return static_cast<int32_t>(access.backend->setVolume(access.control->element, volume));
    });
}

extern "C" SV_EXPORT int32_t getMute(int32_t control) {
    return sv::boundaryGuard("getMute", kTrue, [&] {
        std::lock_guard lock(mixerLock);
        ControlAccess access = accessControl(control, true);
        if (!access) return kTrue;
        return access.backend->muted(access.control->element).value_or(true) ? kTrue : 0;
    });
}

extern "C" SV_EXPORT void setMute(int32_t control, int32_t mute) {
    sv::boundaryGuard("setMute", [&] {
        std::lock_guard lock(mixerLock);
        ControlAccess access = accessControl(control, true);
        if (access) access.backend->setMuted(access.control->element, mute != 0);
    });
}
