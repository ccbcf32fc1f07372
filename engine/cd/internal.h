// What the files of engine/cd share: the CD stack (drives and images through
// libcdio), the drive table's upkeep and its monitor, the CD database files
// and the CD paths. Nothing here crosses the library's boundary; the exports
// are in engine/engine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cd/table_of_contents.h"

struct cddbInfo;  // engine/engine.h

namespace sv::engine::cd {

// ---- The CD stack (libcdio) ---------------------------------------------------------------
// A source is a device node (/dev/sr0) or a CD image file (.cue with its .bin,
// or .toc). Every call opens the source for itself, so any thread may call.

// The CD devices the system has: the kernel's "srN" block devices in their
// order, or what libcdio's probe finds where /sys/block cannot be read.
std::vector<std::string> systemCdDevices();
// The CD images named by the setting "cdImages": full paths separated by '|'.
std::vector<std::string> configuredCdImages();

// The table of contents of the disc in the source; nothing when there is no
// disc, the source cannot be opened or it holds no tracks.
std::optional<TableOfContents> readTableOfContents(const std::string& source);

// The digital audio of one track: 16-bit little-endian stereo at 44100 Hz,
// read through libcdio's paranoia reader (with retries) for drives and
// straight from the image for images.
class TrackAudio {
  public:
    // Nothing when the source cannot be opened or the range is not audio.
    // firstFrame and endFrame are absolute frames (lead-in included), end
    // exclusive.
    static std::unique_ptr<TrackAudio> open(const std::string& source, int32_t firstFrame,
                                            int32_t endFrame);
    virtual ~TrackAudio() = default;

    // Up to `frames` sample frames (4 bytes each) into out; 0 only at the end
    // of the track or after a read that failed for good.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // To a sample frame counted from the track's start (clamped to the track).
    virtual void seek(int64_t sampleFrame) = 0;
    virtual int64_t lengthSamples() const = 0;
};

// The reader TrackAudio::open picks by the source: paranoia for drives,
// straight reads for images. libcdio lets paranoia read an image as well,
// which is how the tests cover the drive's reader.
enum class TrackReader { Paranoia, Direct };
std::unique_ptr<TrackAudio> openTrackAudio(const std::string& source, int32_t firstFrame,
                                           int32_t endFrame, TrackReader reader);

// ---- The drive table and its monitor ------------------------------------------------------

// Builds the drive table (platform/drive_table.h): the system's devices,
// then the configured images, with letters from "D" upward; each entry says
// what its disc is now.
void buildDriveTable();
// Reads every drive of the table again; for each whose disc changed it
// updates the table, then broadcasts BC_Pl_Change with "X:", queues an
// information query for "X:" and broadcasts BC_CD_Loaded, in this order.
void pollCdDrives();
// The monitor: a thread that calls pollCdDrives every "cdPollMs"
// milliseconds (default 1000) from initPlugins to freePlugins.
void startCdMonitor();
void stopCdMonitor();
// The table of contents of the disc in a drive of the table.
std::optional<TableOfContents> driveTableOfContents(char letter);
std::optional<std::string> driveSource(char letter);

// ---- The CD database --------------------------------------------------------------------------
// One xmcd file per disc, "<cddbDir>/<id as %8.8x>.cdb". Texts are UTF-8.

inline constexpr size_t kDiscTitleMax = 79;  // bytes of a disc title
inline constexpr size_t kTitleMax = 255;     // bytes of a track title

struct DiscRecord {
    uint32_t discId = 0;
    int32_t trackCount = 0;             // at most kMaxTracks
    std::vector<int32_t> trackOffsets;  // trackCount entries; absolute frames
    int32_t leadOut = 0;                // absolute frames
    int32_t discLengthSeconds = 0;
    int32_t revision = 0;
    std::string submittedVia;
    std::string discTitle;  // at most kDiscTitleMax bytes
    std::string extendedDiscText;
    std::vector<int32_t> playOrder;               // at most kMaxTracks entries
    std::vector<std::string> trackTitles;         // trackCount entries
    std::vector<std::string> extendedTrackTexts;  // trackCount entries
    std::string mediaIdentity;                    // at most 15 characters

    // Grows the three per-track lists to `count` (never shrinks) and raises
    // trackCount with them; counts above kMaxTracks stop there.
    void ensureTracks(int32_t count);
    // Length of track t in milliseconds (0 outside the record).
    int32_t trackLengthMs(int32_t index) const;
    // The lead-out's position in milliseconds (0 for one below 0).
    int32_t leadOutMs() const;

    bool operator==(const DiscRecord&) const = default;
};

// What every record this engine writes names as its submitter.
inline constexpr const char* kSubmittedVia = "Sonvel_CDDB_Engine 1.0alpha";

// The folder is engine/runtime/config.h's cdDatabaseFolder().
std::string discRecordPath(uint32_t discId);

// The xmcd text of a record (revision written as revision + 1) and a record
// read back from any xmcd text.
std::string xmcdText(const DiscRecord& record);
DiscRecord parseXmcd(std::string_view text, uint32_t discId);

// The disc's file; nothing when it cannot be read.
std::optional<DiscRecord> readDiscRecord(uint32_t discId);
// Writes the disc's file atomically; false (and the old file kept) on failure.
bool writeDiscRecord(const DiscRecord& record);
// A new record from the table of contents of the disc in a drive, with
// titles imported; nothing when the disc cannot be read.
std::optional<DiscRecord> createDiscRecord(char letter);
// The record of a disc from its table of contents alone, without titles.
DiscRecord recordFromTableOfContents(const TableOfContents& toc);
// Titles from "cdplayer.ini" (the setting "cdPlayerIni", by default the
// user's configuration folder's cdplayer.ini), section = media identity.
void importTitles(DiscRecord& record);

// The exported record and ours. recordFromInfo trusts nothing in the
// caller's record: counts are clamped to 0..kMaxTracks, fixed text fields are
// read only within their size and texts that are not UTF-8 are taken as
// Windows-1252. fillInfo writes over a cleared record (it frees nothing);
// its texts come from the engine's string allocator, empty ones as null.
DiscRecord recordFromInfo(const ::cddbInfo& info);
void fillInfo(::cddbInfo& info, const DiscRecord& record);

// Tells everyone that the disc's data changed: BC_Pl_Change and an
// information query for "CD:\%8.8x.m3u" and for the drive "X:" that holds it.
void announceDiscChange(uint32_t discId);

}  // namespace sv::engine::cd
