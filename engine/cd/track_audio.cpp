// The digital audio of a track range. Both readers hand out whole sectors
// (588 sample frames) into one buffer and serve sample frames from it, so a
// seek to any sample frame costs at most one sector read.
//
// Drives are read through libcdio-paranoia: it verifies overlapping reads
// and retries, which real drives need (jitter, scratches). Images are read
// with cdio_read_audio_sectors straight from the file: paranoia works on an
// image too (libcdio's cdda layer accepts one), but there is nothing for it
// to correct, and it reads every sector at least twice. The tests run both
// readers on images.
//
// Sample order: an image holds its audio as stored on the disc, 16-bit
// little-endian, and is handed out as it is; paranoia gives host order,
// which is turned into little-endian.
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/cd/cdio_source.h"
#include "engine/cd/internal.h"

namespace sv::engine::cd {

namespace {

constexpr int kChannels = 2;
// Sectors per read from an image: about a fifth of a second.
constexpr int32_t kImageSectorsPerRead = 16;
// Attempts at a sector before the reader gives up on the track.
constexpr int kImageReadAttempts = 3;
constexpr int kParanoiaRetries = 20;

// The sector buffer and the position; a subclass fills the buffer.
class SectorReader : public TrackAudio {
  public:
    SectorReader(int32_t firstFrame, int32_t endFrame)
        : firstSector_(firstFrame - kLeadInFrames), endSector_(endFrame - kLeadInFrames) {}

    size_t read(int16_t* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && position_ < lengthSamples() && !failed_) {
            const int32_t sector =
                firstSector_ + static_cast<int32_t>(position_ / kSamplesPerFrame);
            if (sector < bufferFirst_ || sector >= bufferFirst_ + bufferSectors_) {
                if (!fill(sector)) {
                    failed_ = true;
                    break;
                }
            }
            const int64_t offset =
                int64_t{sector - bufferFirst_} * kSamplesPerFrame + position_ % kSamplesPerFrame;
            const int64_t buffered = int64_t{bufferSectors_} * kSamplesPerFrame - offset;
            const size_t take = static_cast<size_t>(std::min<int64_t>(
                {buffered, lengthSamples() - position_, static_cast<int64_t>(frames - done)}));
            std::memcpy(out + done * kChannels, buffer_.data() + offset * kChannels,
                        take * kChannels * sizeof(int16_t));
            done += take;
            position_ += static_cast<int64_t>(take);
        }
        return done;
    }

    void seek(int64_t sampleFrame) override {
        position_ = std::clamp<int64_t>(sampleFrame, 0, lengthSamples());
        failed_ = false;
        afterSeek();
    }

    int64_t lengthSamples() const override {
        return int64_t{endSector_ - firstSector_} * kSamplesPerFrame;
    }

  protected:
    // Reads whole sectors from `sector` on into buffer_; false when it failed for good.
    virtual bool fill(int32_t sector) = 0;
    virtual void afterSeek() {}

    void setBuffered(int32_t first, int32_t sectors) {
        bufferFirst_ = first;
        bufferSectors_ = sectors;
    }

    const int32_t firstSector_;  // logical sector numbers, end exclusive
    const int32_t endSector_;
    std::vector<int16_t> buffer_;

  private:
    int64_t position_ = 0;  // sample frames from the track's start
    int32_t bufferFirst_ = 0;
    int32_t bufferSectors_ = 0;
    bool failed_ = false;
};

class ImageReader final : public SectorReader {
  public:
    ImageReader(CdioHandle cdio, int32_t firstFrame, int32_t endFrame)
        : SectorReader(firstFrame, endFrame), cdio_(std::move(cdio)) {
        buffer_.resize(size_t{kImageSectorsPerRead} * kSamplesPerFrame * kChannels);
    }

  private:
    bool fill(int32_t sector) override {
        const int32_t count = std::min(kImageSectorsPerRead, endSector_ - sector);
        for (int attempt = 0; attempt < kImageReadAttempts; ++attempt) {
            if (cdio_read_audio_sectors(cdio_.get(), buffer_.data(), sector,
                                        static_cast<uint32_t>(count)) == DRIVER_OP_SUCCESS) {
                setBuffered(sector, count);
                return true;
            }
        }
        return false;
    }

    CdioHandle cdio_;
};

struct CddaClose {
    // The drive is closed without its libcdio handle, which ParanoiaReader owns.
    void operator()(cdrom_drive_t* drive) const noexcept { cdio_cddap_close_no_free_cdio(drive); }
};
struct ParanoiaFree {
    void operator()(cdrom_paranoia_t* paranoia) const noexcept { cdio_paranoia_free(paranoia); }
};

class ParanoiaReader final : public SectorReader {
  public:
    ParanoiaReader(CdioHandle cdio, int32_t firstFrame, int32_t endFrame)
        : SectorReader(firstFrame, endFrame), cdio_(std::move(cdio)) {
        buffer_.resize(size_t{kSamplesPerFrame} * kChannels);
    }

    // Opens the drive for paranoia; false when libcdio's cdda layer refuses it.
    bool start() {
        drive_.reset(cdio_cddap_identify_cdio(cdio_.get(), CDDA_MESSAGE_FORGETIT, nullptr));
        if (!drive_ || cdio_cddap_open(drive_.get()) != 0) return false;
        paranoia_.reset(cdio_paranoia_init(drive_.get()));
        if (!paranoia_) return false;
        // Full checking, but a sector that stays unreadable after the retries
        // is skipped rather than retried for ever.
        paranoia_modeset(paranoia_.get(), PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        return true;
    }

  private:
    bool fill(int32_t sector) override {
        // Paranoia reads on from where it stands; it is moved only when the
        // wanted sector is not the next one.
        if (sector != next_) paranoia_seek(paranoia_.get(), sector, SEEK_SET);
        const int16_t* samples = paranoia_read_limited(paranoia_.get(), nullptr, kParanoiaRetries);
        if (!samples) return false;
        next_ = sector + 1;
        const size_t count = buffer_.size();
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(buffer_.data(), samples, count * sizeof(int16_t));
        } else {
            for (size_t i = 0; i < count; ++i) {
                const auto sample = static_cast<uint16_t>(samples[i]);
                buffer_[i] = static_cast<int16_t>(static_cast<uint16_t>(sample << 8 | sample >> 8));
            }
        }
        setBuffered(sector, 1);
        return true;
    }

    void afterSeek() override { next_ = -1; }

    // Declared so that they end in reverse order: paranoia, the drive, the handle.
    CdioHandle cdio_;
    std::unique_ptr<cdrom_drive_t, CddaClose> drive_;
    std::unique_ptr<cdrom_paranoia_t, ParanoiaFree> paranoia_;
    int32_t next_ = -1;  // the sector paranoia reads next; -1 when unknown
};

// The range lies on the disc, is not empty and covers audio tracks only.
bool isAudioRange(const TableOfContents& toc, int32_t firstFrame, int32_t endFrame) {
    if (toc.trackStarts.empty() || firstFrame >= endFrame || firstFrame < toc.trackStarts.front() ||
        endFrame > toc.leadOut)
        return false;
    for (int32_t track = 0; track < toc.trackCount(); ++track) {
        const int32_t start = toc.trackStarts[track];
        const int32_t end = start + toc.trackFrames(track);
        if (start < endFrame && firstFrame < end && !toc.audioTracks[track]) return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<TrackAudio> openTrackAudio(const std::string& source, int32_t firstFrame,
                                           int32_t endFrame, TrackReader reader) {
    CdioHandle cdio = openCdSource(source);
    if (!cdio) return nullptr;
    const std::optional<TableOfContents> toc = tableOfContentsOf(cdio.get());
    if (!toc || !isAudioRange(*toc, firstFrame, endFrame)) return nullptr;
    if (reader == TrackReader::Direct)
        return std::make_unique<ImageReader>(std::move(cdio), firstFrame, endFrame);
    auto paranoia = std::make_unique<ParanoiaReader>(std::move(cdio), firstFrame, endFrame);
    if (!paranoia->start()) return nullptr;
    return paranoia;
}

std::unique_ptr<TrackAudio> TrackAudio::open(const std::string& source, int32_t firstFrame,
                                             int32_t endFrame) {
    const TrackReader reader =
        sourceKind(source) == SourceKind::Image ? TrackReader::Direct : TrackReader::Paranoia;
    return openTrackAudio(source, firstFrame, endFrame, reader);
}

}  // namespace sv::engine::cd
