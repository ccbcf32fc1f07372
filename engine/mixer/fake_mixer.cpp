// The in-memory mixer of tests and of program runs with SONVEL_MIXER=fake.
// It behaves as a card does where the engine can see it: the elements it was
// made with, a volume each, a mute switch on all but Bass and Treble, and a
// change notification for every value written, its own writes included.
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <mutex>

#include "engine/mixer/mixer_backend.h"
#include "platform/unique_fd.h"

namespace sv::engine {

namespace {

bool hasSwitch(MixerElement element) {
    return element != MixerElement::Bass && element != MixerElement::Treble;
}

size_t slot(MixerElement element) {
    return static_cast<size_t>(element);
}

class FakeMixer final : public MixerBackend {
  public:
    FakeMixer(const std::vector<MixerElement>& elements, int32_t startVolume)
        : changeSignal_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        for (MixerElement element : elements) present_.set(slot(element));
        volumes_.fill(std::clamp(startVolume, 0, kMixerVolumeMax));
    }

    bool hasVolume(MixerElement element) const override { return present_.test(slot(element)); }
    bool hasMute(MixerElement element) const override {
        return present_.test(slot(element)) && hasSwitch(element);
    }

    std::optional<int32_t> volume(MixerElement element) override {
        if (!hasVolume(element)) return std::nullopt;
        std::lock_guard lock(mutex_);
        return volumes_[slot(element)];
    }

    int setVolume(MixerElement element, int32_t value) override {
        if (!hasVolume(element)) return ENOENT;
        std::lock_guard lock(mutex_);
        volumes_[slot(element)] = std::clamp(value, 0, kMixerVolumeMax);
        noteChange(element);
        return 0;
    }

    std::optional<bool> muted(MixerElement element) override {
        if (!hasMute(element)) return std::nullopt;
        std::lock_guard lock(mutex_);
        return muted_.test(slot(element));
    }

    int setMuted(MixerElement element, bool mute) override {
        if (!hasMute(element)) return ENOENT;
        std::lock_guard lock(mutex_);
        muted_.set(slot(element), mute);
        noteChange(element);
        return 0;
    }

    std::vector<pollfd> pollDescriptors() override {
        if (!changeSignal_) return {};
        return {pollfd{changeSignal_.get(), POLLIN, 0}};
    }

    std::vector<MixerElement> takeChanges() override {
        std::lock_guard lock(mutex_);
        uint64_t drained = 0;
        if (changeSignal_ && read(changeSignal_.get(), &drained, sizeof drained) < 0) drained = 0;
        return takeElements(changed_);
    }

  private:
    // Caller holds mutex_.
    void noteChange(MixerElement element) {
        changed_.set(slot(element));
        uint64_t one = 1;
        if (changeSignal_ && write(changeSignal_.get(), &one, sizeof one) < 0) {
            // The counter is saturated: readers are woken already.
        }
    }

    std::bitset<kMixerElementCount> present_;  // fixed at construction
    UniqueFd changeSignal_;                    // eventfd, readable while changes wait
    std::mutex mutex_;                         // guards the three fields below
    std::array<int32_t, kMixerElementCount> volumes_{};
    std::bitset<kMixerElementCount> muted_;
    MixerElementSet changed_;
};

}  // namespace

std::shared_ptr<MixerBackend> makeFakeMixer(std::vector<MixerElement> elements,
                                            int32_t startVolume) {
    return std::make_shared<FakeMixer>(elements, startVolume);
}

}  // namespace sv::engine
