// The mixer behind the engine's mixer exports: seven elements a sound card
// may have, each with a volume and perhaps a mute switch. Two backends: ALSA's
// simple mixer and an in-memory fake. Volumes are 0 ... 65535 on this side
// of the interface whatever the card's own range.
//
// Changes made elsewhere (the system's volume control) are noticed by
// polling the backend's descriptors and then asking takeChanges(), so a
// thread that broadcasts them can be built on any backend. The fake reports
// its own changes too, as a real mixer does.
#pragma once

#include <poll.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sv::engine {

enum class MixerElement : uint8_t { Master, Pcm, Synth, Cd, Line, Bass, Treble };
constexpr int kMixerElementCount = 7;

// Which elements changed since a backend last answered takeChanges().
using MixerElementSet = std::bitset<kMixerElementCount>;

// The elements of `changed`, in table order; `changed` is cleared.
inline std::vector<MixerElement> takeElements(MixerElementSet& changed) {
    std::vector<MixerElement> elements;
    for (int i = 0; i < kMixerElementCount; ++i)
        if (changed.test(static_cast<size_t>(i))) elements.push_back(static_cast<MixerElement>(i));
    changed.reset();
    return elements;
}

constexpr int32_t kMixerVolumeMax = 65535;

class MixerBackend {
  public:
    virtual ~MixerBackend() = default;

    virtual bool hasVolume(MixerElement element) const = 0;
    virtual bool hasMute(MixerElement element) const = 0;
    // The loudest channel, 0 ... 65535; nothing when the element has no
    // volume or the card does not answer.
    virtual std::optional<int32_t> volume(MixerElement element) = 0;
    // Every channel to `value` (0 ... 65535); 0 or an errno value.
    virtual int setVolume(MixerElement element, int32_t value) = 0;
    virtual std::optional<bool> muted(MixerElement element) = 0;
    virtual int setMuted(MixerElement element, bool mute) = 0;

    // Descriptors that become readable when a control changed.
    virtual std::vector<pollfd> pollDescriptors() = 0;
    // The elements changed since the last call, each once, in element order.
    virtual std::vector<MixerElement> takeChanges() = 0;
};

// The in-memory mixer: any subset of the seven elements, each with a volume
// and (but Bass and Treble) a mute switch. Every change, its own included,
// makes its descriptor readable until takeChanges().
std::shared_ptr<MixerBackend> makeFakeMixer(std::vector<MixerElement> elements,
                                            int32_t startVolume);

// ALSA's simple mixer of `device` ("default", "hw:1"); null and an errno
// value in *error when it cannot be opened.
std::shared_ptr<MixerBackend> openAlsaMixer(const std::string& device, int* error);

// The sound cards ALSA knows: their numbers and short names.
std::vector<std::pair<int, std::string>> alsaCards();

// The ALSA device of the output device: "default" for the default device
// (number < 0), else "hw:N" of the first card whose name the output device's
// name holds, else "default". `cards` pairs card numbers with names.
std::string alsaMixerDevice(int32_t outputDevice, const std::string& outputDeviceName,
                            const std::vector<std::pair<int, std::string>>& cards);

// A card's raw range scaled to 0 ... 65535 and back, rounded to nearest, so
// that every raw value survives the round trip. A raw value outside the
// range is taken at its end; an empty range reads 0 and writes its minimum.
int32_t scaleToMixerVolume(long raw, long minimum, long maximum);
long scaleFromMixerVolume(int32_t volume, long minimum, long maximum);

// Makes `backend` the process's open mixer (null closes it), in place of what
// openMixer would open. For tests that bring their own fake.
void useMixerBackend(std::shared_ptr<MixerBackend> backend);

}  // namespace sv::engine
