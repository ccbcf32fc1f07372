// The mixer backend on ALSA's simple mixer. Elements are found by their
// usual simple-mixer names; a card without one simply lacks that element.
// Change notification: ALSA's poll descriptors, and element callbacks that
// snd_mixer_handle_events runs inside takeChanges().
#include <alsa/asoundlib.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdlib>

#include "engine/mixer/mixer_backend.h"

namespace sv::engine {

namespace {

// Deleter for MixerHandle, so the mixer is closed on every early return in openAlsaMixer as well
// as when the backend is destroyed; a handle left null (the open failed) never calls it.
struct MixerCloser {
    void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};
using MixerHandle = std::unique_ptr<snd_mixer_t, MixerCloser>;

struct SelemIdFree {
    void operator()(snd_mixer_selem_id_t* id) const { snd_mixer_selem_id_free(id); }
};

// The simple-mixer names of each element, the usual one first. Tone controls
// appear under either name depending on the driver.
const std::array<std::vector<const char*>, kMixerElementCount> kElementNames{{
    {"Master"},
    {"PCM"},
    {"Synth"},
    {"CD"},
    {"Line"},
    {"Bass", "Tone Control - Bass"},
    {"Treble", "Tone Control - Treble"},
}};

// Tries each name in order at index 0 and returns the first element the loaded mixer has, so a
// driver-specific alias is only used when the usual name is absent. It returns null when no name
// matches or the id cannot be allocated, and the unique_ptr frees the id on every path.
snd_mixer_elem_t* findElement(snd_mixer_t* mixer, const std::vector<const char*>& names) {
    snd_mixer_selem_id_t* raw = nullptr;
    if (snd_mixer_selem_id_malloc(&raw) < 0) return nullptr;
    std::unique_ptr<snd_mixer_selem_id_t, SelemIdFree> id(raw);
    for (const char* name : names) {
        snd_mixer_selem_id_set_index(id.get(), 0);
        snd_mixer_selem_id_set_name(id.get(), name);
        if (snd_mixer_elem_t* element = snd_mixer_find_selem(mixer, id.get())) return element;
    }
    return nullptr;
}

// Every method runs with the engine's mixer lock held (mixer_exports.cpp),
// so the fields need no lock of their own; ALSA's callbacks run inside
// snd_mixer_handle_events, under the same lock.
class AlsaMixer final : public MixerBackend {
  public:
    // Elements missing from the card stay null in elements_. Each found element gets elementEvent
    // as its callback with this as its private pointer, so the callback can find which slot
    // changed.
    explicit AlsaMixer(MixerHandle mixer) : mixer_(std::move(mixer)) {
        for (int i = 0; i < kMixerElementCount; ++i) {
            snd_mixer_elem_t* element =
                findElement(mixer_.get(), kElementNames[static_cast<size_t>(i)]);
            elements_[static_cast<size_t>(i)] = element;
            if (!element) continue;
            snd_mixer_elem_set_callback(element, &AlsaMixer::elementEvent);
            snd_mixer_elem_set_callback_private(element, this);
        }
    }

    bool hasVolume(MixerElement which) const override {
        snd_mixer_elem_t* element = at(which);
        return element && snd_mixer_selem_has_playback_volume(element);
    }
    bool hasMute(MixerElement which) const override {
        snd_mixer_elem_t* element = at(which);
        return element && snd_mixer_selem_has_playback_switch(element);
    }

    // Reports the loudest readable playback channel, scaled from the element's own range. For
    // example, left at 40 and right at 60 in a 0..100 range scales 60. Channels whose read fails
    // are skipped, and if none can be read the result is empty.
    std::optional<int32_t> volume(MixerElement which) override {
        if (!hasVolume(which)) return std::nullopt;
        snd_mixer_elem_t* element = at(which);
        long minimum = 0, maximum = 0;
        if (snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum) < 0)
            return std::nullopt;
        std::optional<long> loudest;
        for (int channel = 0; channel <= SND_MIXER_SCHN_LAST; ++channel) {
            auto id = static_cast<snd_mixer_selem_channel_id_t>(channel);
            long value = 0;
            if (!snd_mixer_selem_has_playback_channel(element, id)) continue;
            if (snd_mixer_selem_get_playback_volume(element, id, &value) < 0) continue;
            if (!loudest || value > *loudest) loudest = value;
        }
        if (!loudest) return std::nullopt;
        return scaleToMixerVolume(*loudest, minimum, maximum);
    }

    // ALSA reports failures as negative errno values; they are negated here so callers get a
    // positive errno or 0. The scaled value is written to every channel alike.
    int setVolume(MixerElement which, int32_t value) override {
        if (!hasVolume(which)) return ENOENT;
        snd_mixer_elem_t* element = at(which);
        long minimum = 0, maximum = 0;
        int result = snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum);
        if (result >= 0)
            result = snd_mixer_selem_set_playback_volume_all(
                element, scaleFromMixerVolume(value, minimum, maximum));
        return result < 0 ? -result : 0;
    }

    // Muted when no channel's playback switch is on.
    std::optional<bool> muted(MixerElement which) override {
        // Any readable channel that is switched on answers false at once. Unreadable channels are
        // skipped, and only when no channel could be read is the answer empty.
        if (!hasMute(which)) return std::nullopt;
        snd_mixer_elem_t* element = at(which);
        bool answered = false;
        for (int channel = 0; channel <= SND_MIXER_SCHN_LAST; ++channel) {
            auto id = static_cast<snd_mixer_selem_channel_id_t>(channel);
            int on = 0;
            if (!snd_mixer_selem_has_playback_channel(element, id)) continue;
            if (snd_mixer_selem_get_playback_switch(element, id, &on) < 0) continue;
            if (on) return false;
            answered = true;
        }
        if (!answered) return std::nullopt;
        return true;
    }

    int setMuted(MixerElement which, bool mute) override {
        if (!hasMute(which)) return ENOENT;
        // ALSA's playback switch means "sound on", so muting writes 0 to every channel.
        int result = snd_mixer_selem_set_playback_switch_all(at(which), mute ? 0 : 1);
        return result < 0 ? -result : 0;
    }

    // The count is asked twice: the second call may fill fewer descriptors than the first
    // reported. A negative result there leaves an empty list instead of a bad resize.
    std::vector<pollfd> pollDescriptors() override {
        int count = snd_mixer_poll_descriptors_count(mixer_.get());
        if (count <= 0) return {};
        std::vector<pollfd> descriptors(static_cast<size_t>(count));
        count = snd_mixer_poll_descriptors(mixer_.get(), descriptors.data(),
                                           static_cast<unsigned>(count));
        descriptors.resize(static_cast<size_t>(std::max(count, 0)));
        return descriptors;
    }

    // handle_events runs first so the element callbacks record this round's changes in changed_
    // before those marks are handed over.
    std::vector<MixerElement> takeChanges() override {
        snd_mixer_handle_events(mixer_.get());
        return takeElements(changed_);
    }

  private:
    snd_mixer_elem_t* at(MixerElement which) const { return elements_[static_cast<size_t>(which)]; }

    // A mask equal to exactly REMOVE clears the slot, so at() then yields null and
    // hasVolume/hasMute report false. The slot is still marked changed so listeners notice the
    // element vanished. Value changes only mark the slot; other event kinds are ignored.
    static int elementEvent(snd_mixer_elem_t* element, unsigned int mask) {
        auto* self = static_cast<AlsaMixer*>(snd_mixer_elem_get_callback_private(element));
        if (!self) return 0;
        for (size_t i = 0; i < self->elements_.size(); ++i) {
            if (self->elements_[i] != element) continue;
            if (mask == SND_CTL_EVENT_MASK_REMOVE) {
                self->elements_[i] = nullptr;  // the card went away
                self->changed_.set(i);
            } else if (mask & SND_CTL_EVENT_MASK_VALUE) {
                self->changed_.set(i);
            }
        }
        return 0;
    }

    MixerHandle mixer_;
    std::array<snd_mixer_elem_t*, kMixerElementCount> elements_{};  // null: not on this card
    MixerElementSet changed_;
};

}  // namespace

// The steps run in order (open, attach the device, register the simple-element layer, load), and
// the first failure skips the rest. error receives the positive errno of that failure and the
// result is null; on success error is 0.
std::shared_ptr<MixerBackend> openAlsaMixer(const std::string& device, int* error) {
    snd_mixer_t* raw = nullptr;
    int result = snd_mixer_open(&raw, 0);
    MixerHandle mixer(result < 0 ? nullptr : raw);
    if (result >= 0) result = snd_mixer_attach(mixer.get(), device.c_str());
    if (result >= 0) result = snd_mixer_selem_register(mixer.get(), nullptr, nullptr);
    if (result >= 0) result = snd_mixer_load(mixer.get());
    if (result < 0) {
        if (error) *error = -result;
        return nullptr;
    }
    if (error) *error = 0;
    return std::make_shared<AlsaMixer>(std::move(mixer));
}

// snd_card_next walks from -1 and sets card to -1 after the last card, which ends the loop. A card
// whose name cannot be read is left out. ALSA allocates the name, which is why it is released with
// free after being copied into the string.
std::vector<std::pair<int, std::string>> alsaCards() {
    std::vector<std::pair<int, std::string>> cards;
    int card = -1;
    while (snd_card_next(&card) >= 0 && card >= 0) {
        char* name = nullptr;
        if (snd_card_get_name(card, &name) < 0 || !name) continue;
        cards.emplace_back(card, name);
        std::free(name);
    }
    return cards;
}

}  // namespace sv::engine
