// Rules kept here:
// - One table names every message the main window handles, the size of its
//   block and the name its failures are reported under. A handler sees only
//   its own copy of exactly that size: a longer block is cut, a shorter one
//   zero-filled, so no block any plug-in posts under these numbers is read
//   past its end, and every text is read within its field.
// - Each handler runs under a guard: an exception is reported under the
//   handler's name and the next message is handled as usual.
// - The instance a reply concerns is the message's sender; the sequencer
//   compares it with its own handles, so replies of replaced instances
//   change nothing there.
#include "app/core/engine_events.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/core/cd_lines.h"
#include "app/core/error_report.h"
#include "app/core/file_info_answer.h"
#include "app/core/information_queries.h"
#include "app/core/master_volume.h"
#include "app/core/playlist_state.h"
#include "app/core/sequencer.h"
#include "app/core/sequencer_view.h"
#include "id3/id3.h"
#include "platform/text.h"

namespace sv::app {

namespace {

// RE_Error: an int32 nobody reads, then the title and the message.
struct ErrorRecord {
    int32_t unused;
    char title[256];
    char message[256];
};
static_assert(sizeof(ErrorRecord) == 516, "RE_Error carries 516 bytes");

// BC_Mixer_Change: four int32.
struct MixerRecord {
    int32_t control;
    int32_t volume;   // 0 … 65535
    int32_t balance;  // always 0
    int32_t mute;     // 0 or all bits set
};
static_assert(sizeof(MixerRecord) == 16, "BC_Mixer_Change carries 16 bytes");

constexpr size_t kPathSize = SV_PL_NAME_SIZE;

// The record in a handler's block; the block has the record's size.
template <typename Record>
Record recordOf(std::span<const uint8_t> block) {
    Record record{};
    std::memcpy(&record, block.data(), std::min(sizeof record, block.size()));
    return record;
}

template <size_t Size>
std::string fieldText(const char (&field)[Size]) {
    return std::string(field, strnlen(field, Size));
}

}  // namespace

struct EngineEvents::Route {
    uint32_t number;
    size_t blockSize;
    std::string_view name;
    void (EngineEvents::*handler)(uint32_t, Block);
};

const EngineEvents::Route* EngineEvents::routeOf(uint32_t number) {
    static const Route kRoutes[] = {
        {RE_Error, sizeof(ErrorRecord), "RE_Error", &EngineEvents::error},
        {IN_RE_Open_Err, 0, "IN_RE_Open_Err", &EngineEvents::openFailed},
        {IN_RE_Open_Ok, sizeof(inOpenOkRec), "IN_RE_Open_Ok", &EngineEvents::openOk},
        {IN_RE_Status, sizeof(int32_t), "IN_RE_Status", &EngineEvents::statusChanged},
        {IN_RE_Eof, 0, "IN_RE_Eof", &EngineEvents::endOfFile},
        {IN_RE_Closed, 0, "IN_RE_Closed", &EngineEvents::closed},
        {VIS_RE_Plugin_Closed, 0, "VIS_RE_Plugin_Closed", &EngineEvents::visualisationClosed},
        {RE_File_Info, sizeof(fileInfoRec), "RE_File_Info", &EngineEvents::fileInfo},
        {BC_Mixer_Change, sizeof(MixerRecord), "BC_Mixer_Change", &EngineEvents::mixerChanged},
        {BC_Pl_Change, kPathSize, "BC_Pl_Change", &EngineEvents::playlistChanged},
        {BC_CD_Loaded, sizeof(cdLoadedRec), "BC_CD_Loaded", &EngineEvents::discChanged},
        {CMD_Scan, 0, "CMD_Scan", &EngineEvents::scan},
    };
    for (const Route& route : kRoutes)
        if (route.number == number) return &route;
    return nullptr;
}

EngineEvents::EngineEvents(Sequencer& sequencer, SequencerView& view, Playlist favorites,
                           std::string favoritesFile)
    : sequencer_(sequencer),
      view_(view),
      favorites_(favorites),
      favoritesFile_(std::move(favoritesFile)) {}

bool EngineEvents::handle(const EngineMessage& message) {
    const Route* route = routeOf(message.number);
    if (!route) return false;
    std::vector<uint8_t> block(route->blockSize, 0);
    std::copy_n(message.block.begin(), std::min(block.size(), message.block.size()), block.begin());
    // Instances and directions are 32-bit values carried in the sender.
    const auto instance = static_cast<uint32_t>(message.sender);
    guarded(route->name, [&] { (this->*route->handler)(instance, block); });
    return true;
}

void EngineEvents::setKnownMasterVolume(int32_t volume, bool mute) {
    masterVolume_ = volume;
    masterMute_ = mute;
}

void EngineEvents::openOk(uint32_t instance, Block block) {
    sequencer_.openOk(instance, recordOf<inOpenOkRec>(block));
}

void EngineEvents::openFailed(uint32_t instance, Block) {
    sequencer_.openFailed(instance);
}

void EngineEvents::statusChanged(uint32_t instance, Block block) {
    sequencer_.statusChanged(instance, recordOf<int32_t>(block));
}

void EngineEvents::endOfFile(uint32_t instance, Block) {
    sequencer_.endOfFile(instance);
}

void EngineEvents::closed(uint32_t instance, Block) {
    sequencer_.closed(instance);
    // Tags that waited for the file to be free may be written now.
    id3v2DoBatch(nullptr);
}

void EngineEvents::visualisationClosed(uint32_t, Block) {
    view_.visualisationClosed();
}

void EngineEvents::fileInfo(uint32_t, Block block) {
    // The record is large: it lives in the block, which already has its size.
    fileInfoRec answer;
    std::memcpy(&answer, block.data(), sizeof answer);
    applyFileInfo(sequencer_, favorites_, answer);
}

void EngineEvents::mixerChanged(uint32_t, Block block) {
    sequencer_.notifyMixerChanged(block.first<16>());
    const auto changed = recordOf<MixerRecord>(block);
    if (changed.control < 0) return;
    int32_t volume = masterVolume_;
    bool mute = masterMute_;
    if (changed.control == masterVolumeControl())
        volume = changed.volume;
    else if (changed.control == masterMuteControl())
        mute = changed.mute != 0;
    else
        return;
    if (volume == masterVolume_ && mute == masterMute_) return;
    setKnownMasterVolume(volume, mute);
    sequencer_.notifyMasterVolume(volume, mute);
}

void EngineEvents::playlistChanged(uint32_t, Block block) {
    const auto path = recordOf<std::array<char, kPathSize>>(block);
    const std::string_view name(path.data(), strnlen(path.data(), path.size()));
    if (favoritesFile_.empty() || !favorites_ || !equalsNoCase(name, favoritesFile_)) return;
    loadTextPlaylist(favorites_, favoritesFile_);
    queryPlaylistInfo(favorites_, sequencer_.host(), kFavoritesQueryTag);
}

void EngineEvents::discChanged(uint32_t, Block block) {
    const std::vector<uint8_t> copy(block.begin(), block.end());
    rememberLoadedDisc(copy);
    const auto disc = recordOf<cdLoadedRec>(block);
    if (!std::isalpha(static_cast<unsigned char>(disc.letter))) return;
    if (disc.holdsDisc != 0)
        offerArrivedDisc(sequencer_, view_, disc.letter, discFolderOf_);
    else
        dropLinesOfDrive(sequencer_, disc.letter);
}

void EngineEvents::error(uint32_t, Block block) {
    const auto report = recordOf<ErrorRecord>(block);
    view_.showError(fieldText(report.title) + ":\n" + fieldText(report.message));
}

void EngineEvents::scan(uint32_t direction, Block) {
    sequencer_.scan(direction == kBackward ? kBackward : kForward);
}

}  // namespace sv::app
