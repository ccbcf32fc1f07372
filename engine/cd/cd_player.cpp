// The CD player instance: a stream host whose source is a track of the
// audio disc in a drive, read digitally and played through the output
// library like any decoded file (so fades, cross-fades and the
// visualisation work for CDs too).
//
// Rules kept here:
//  - only "D:\trackNN.cda" names of a drive whose disc has that audio track
//    open;
//  - the instance that opened a track of a drive last owns the drive; the
//    others ignore play, stop and seek until they open again;
//  - a track ends 15 ms before its length, stopped and still open, with
//    IN_RE_Eof; the status block carries the CD's audio format.
#include <array>
#include <atomic>
#include <memory>

#include "engine/cd/cd_plugin.h"
#include "engine/cd/internal.h"
#include "engine/playback/playback.h"
#include "engine/playback/stream_host.h"
#include "platform/thread.h"

namespace sv::engine::cd {

namespace {

constexpr int32_t kCdRate = 44100;
constexpr int32_t kCdChannels = 2;
constexpr int32_t kCdBits = 16;
constexpr int32_t kCdBitRate = kCdRate * kCdChannels * kCdBits;
constexpr int32_t kEndMarginMs = 15;

// The owner of each drive letter A .. Z. Written by player threads for
// their own drive; read by any of them. A stale read is harmless: the
// latest opener wins.
std::array<std::atomic<uint32_t>, 26>& owners() {
    static std::array<std::atomic<uint32_t>, 26> table{};
    return table;
}

std::atomic<uint32_t>* ownerSlot(char drive) {
    if (drive < 'A' || drive > 'Z') return nullptr;
    return &owners()[static_cast<size_t>(drive - 'A')];
}

class TrackSource final : public PcmSource {
  public:
    explicit TrackSource(std::unique_ptr<TrackAudio> audio) : audio_(std::move(audio)) {}

    int32_t lengthMs() const override {
        return static_cast<int32_t>(audio_->lengthSamples() * 1000 / kCdRate);
    }
    bool seekable() const override { return true; }
    const PcmFormat& format() const override { return format_; }

    ReadResult read(void* buffer, int32_t frames) override {
        const size_t read =
            audio_->read(static_cast<int16_t*>(buffer), static_cast<size_t>(frames));
        return {static_cast<int32_t>(read), read > 0};
    }
    void seek(int32_t positionMs) override { audio_->seek(int64_t{positionMs} * kCdRate / 1000); }

  private:
    std::unique_ptr<TrackAudio> audio_;
    PcmFormat format_{kCdRate, kCdChannels, kCdBits};
};

class CdPlayer final : public StreamPlayer {
  public:
    CdPlayer() : self_(sv::currentThreadId()) {}

    const char* reportText() const override { return "CDPlayer###CD player"; }

    std::unique_ptr<PcmSource> open(const inOpenCmd& command, const PcmFormat&) override {
        const std::optional<CdPath> path = parseCdPath(command.fileName);
        if (!path || path->kind != kDriveTrack) return nullptr;
        const std::optional<std::string> source = driveSource(path->drive);
        const std::optional<TableOfContents> toc = driveTableOfContents(path->drive);
        if (!source || !toc || path->track >= toc->trackCount() || !toc->audioTracks[path->track])
            return nullptr;
        const int32_t first = toc->trackStarts[path->track];
        auto audio = TrackAudio::open(*source, first, first + toc->trackFrames(path->track));
        if (!audio) return nullptr;
        drive_ = path->drive;
        ownerSlot(drive_)->store(self_);
        return std::make_unique<TrackSource>(std::move(audio));
    }

    bool acts() const override {
        const std::atomic<uint32_t>* slot = ownerSlot(drive_);
        return slot && slot->load() == self_;
    }
    bool staysOpenAtEnd() const override { return true; }
    int32_t endMarginMs() const override { return kEndMarginMs; }

    void opened(StatusBlockWriter& status) override {
        status.write(&playStatus::sampleRate, kCdRate);
        status.write(&playStatus::bitsPerSample, kCdBits);
        status.write(&playStatus::channels, kCdChannels);
        status.write(&playStatus::bitRate, kCdBitRate);
    }

    void closed() override {
        if (std::atomic<uint32_t>* slot = ownerSlot(drive_)) {
            uint32_t mine = self_;
            slot->compare_exchange_strong(mine, 0);
        }
        drive_ = 0;
    }

  private:
    const uint32_t self_;
    char drive_ = 0;
};

}  // namespace

uint32_t driveOwner(char drive) {
    const std::atomic<uint32_t>* slot = ownerSlot(drive);
    return slot ? slot->load() : 0;
}

void runCdPlayer(uint32_t notifyTarget) {
    sv::setThreadPriority(sv::kPriorityAboveNormal);
    CdPlayer player;
    runStreamHost(notifyTarget, player);
}

}  // namespace sv::engine::cd
