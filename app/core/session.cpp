// The session. Rules kept here:
// - Start-up phases run in the order the header lists, because later phases
//   use what earlier ones set up; steps that belong to parts still to come
//   (CD drives, the equaliser, information queries) are named where they go.
// - Every state file is replaced atomically, so a kill during shutdown leaves
//   old or new files; release runs once, and frees the plug-ins only when they
//   were started.
#include "app/core/session.h"

#include <algorithm>
#include <cstdint>

#include "app/core/cd_lines.h"
#include "app/core/error_report.h"
#include "app/core/favorites.h"
#include "app/core/output_settings.h"
#include "app/core/playlist_state.h"
#include "app/core/request_wire.h"
#include "app/core/stored_settings.h"
#include "engine/engine.h"
#include "id3/id3.h"
#include "platform/debug_output.h"
#include "platform/drive_table.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/thread.h"

namespace sv::app {

namespace {

constexpr const char* kProductName = "Sonvel";
constexpr const char* kRegistryKey = "Software\\Dranto\\Sonvel";
constexpr int32_t kMaxDescribedLines = 64;

}  // namespace

Session::Session(std::string perUserFolder) : files_(std::move(perUserFolder)) {}

Session::~Session() {
    release();
}

void Session::useProgramSettings() {
    setConfigMode(kProductName, 1);
}

void Session::startEngine(uint32_t host) {
    host_ = host;
    sv::setThreadPriority(sv::kPriorityAboveNormal);
    engineStarted_ = true;
    initPlugins();
    for (const char* name : {"vis", "winampvis", "insampler"}) startPlugin(name, host_);
    applySavedOutputSettings();
    // remTime, l2Group, loops, shuffle, fades, skips and visData are read
    // where they are used, as that work lands.
}

void Session::recordExecutablePath(const std::string& path) {
    auto& registry = sv::RegistryStore::user();
    if (registry.readString(kRegistryKey, "ExePath") != path)
        registry.writeString(kRegistryKey, "ExePath", path);
}

void Session::createPlaylists(const Switches& switches, SequencerView& view) {
    favorites_ = PlaylistPtr(createPlaylist(0));
    recent_ = PlaylistPtr(createPlaylist(0));
    sequencer_ = std::make_unique<Sequencer>(host_, view);
    sequencer_->setPlayWanted(switches.playWanted(configBool("autoStart", -1) != 0));
    events_ =
        std::make_unique<EngineEvents>(*sequencer_, view, favorites_.get(), files_.favorites());
}

void Session::listenToEngineNotifications() {
    // Handled as the engine notifications of the front end land.
    for (uint32_t message : {RE_File_Info, BC_Mixer_Change, BC_Pl_Change, BC_CD_Loaded})
        addBroadcastFilter(host_, message);
    debugAddThread("Main thread", sv::currentThreadId(), nullptr);
}

void Session::loadCurrentPlaylist() {
    files_.removeStaleTemporaries();
    Playlist current = sequencer_->playlist();
    loadBinaryPlaylist(current, files_.playlist());
    std::vector<char> drives;
    for (const sv::CdDrive& drive : sv::cdDrives()) drives.push_back(drive.letter);
    dropStaleCdLines(current, drives, driveTableIdentity);
    sequencer_->ensureNotEmpty();
    sequencer_->refreshPlaylist();
}

void Session::openCommandLinePaths(const Switches& switches, std::string_view workingFolder) {
    const auto& paths = switches.paths();
    if (paths.empty()) return;
    const int32_t flags = switches.openFlags();
    openBegin(flags);
    for (const std::string& path : paths) openAdd(absolutePath(path, workingFolder), flags);
    openEnd(flags);
}

void Session::selectStartLine() {
    plCalcTimes(sequencer_->playlist());
    if (selectedByBatch_ >= 0) return;
    const int32_t saved = configInt("curFileN", 0);
    if (sequencer_->isFileLine(saved))
        sequencer_->selectFile(saved, kForward);
    else
        sequencer_->selectFile(0, kForward);
}

void Session::loadFavoritesAndRecent() {
    // The favourites file exists from now on. Its description and the
    // information queries come with the engine notifications of the front end.
    std::string why;
    if (!ensureFileExists(files_.favorites(), &why)) logLine("favorite.m3u: " + why);
    loadTextPlaylist(favorites_.get(), files_.favorites());
    queryPlaylistInfo(favorites_.get(), host_, kFavoritesQueryTag);
    loadBinaryPlaylist(recent_.get(), files_.recent());
}

void Session::selectLine(int32_t line) {
    if (sequencer_ && line >= 0 && line < sequencer_->lineCount())
        sequencer_->selectFile(line, kForward);
}

void Session::addFavorite(std::string_view path) {
    const int32_t line = sv::app::addFavorite(favorites_.get(), files_.favorites(), path);
    if (line < 0) return;
    queryInfo(plGetName(favorites_.get(), line), host_, kFavoritesQueryTag, line);
    finishQueryInfo(host_, kFavoritesQueryTag);
}

void Session::deleteFavorites(std::string_view path) {
    sv::app::deleteFavorites(favorites_.get(), files_.favorites(), path);
}

void Session::addRecent(std::string_view path) {
    sv::app::addRecent(recent_.get(), files_.recent(), path);
}

void Session::openBegin(int32_t flags) {
    selectedByBatch_ = -1;
    sequencer_->openBegin(flags);
}

void Session::openAdd(std::string_view path, int32_t flags) {
    // Checked again once a relative path was made absolute.
    if (path.size() > wire::kMaxPathBytes) {
        logLine("Not opened, a path of 260 bytes or more: " + std::string(sv::cutUtf8(path, 80)) +
                "...");
        return;
    }
    sequencer_->openAdd(path, flags);
}

void Session::openEnd(int32_t flags) {
    sequencer_->openEnd(flags);
    // The batch chose the line: the saved one does not apply at start-up.
    if (!(flags & openEnqueue) || (flags & openStart)) selectedByBatch_ = sequencer_->curFileN();
}

void Session::handleEngineMessage(const EngineMessage& message) {
    if (events_) events_->handle(message);
}

void Session::savePlaylistAndLine() {
    std::string why;
    if (!saveBinaryPlaylist(sequencer_->playlist(), files_.playlist(), &why))
        logLine("playlist.dat not saved: " + why);
    storeInt("curFileN", sequencer_->curFileN());
}

void Session::saveOutputSettings() {
    // Before start-up applied the saved records the library holds its
    // defaults, which must not overwrite the user's settings.
    if (engineStarted_) sv::app::saveOutputSettings();
}

void Session::release() {
    if (released_) return;
    released_ = true;
    ready_ = false;
    // The streams close first; the plug-ins' threads end before the status
    // blocks they write into (the sequencer's) go.
    events_.reset();
    if (sequencer_) sequencer_->closeAll();
    if (engineStarted_) {
        freePlugins();
        id3v2DoBatch(nullptr);
    }
    sequencer_.reset();
    favorites_.reset();
    recent_.reset();
}

std::string Session::lineName(int32_t line) const {
    if (!sequencer_ || line < 0 || line >= sequencer_->lineCount()) return {};
    return plGetName(sequencer_->playlist(), line);
}

int64_t Session::playlistTimeMs() const {
    if (!sequencer_) return 0;
    Playlist playlist = sequencer_->playlist();
    plCalcTimes(playlist);
    int64_t total = 0;
    const int32_t count = plGetCount(playlist);
    for (int32_t line = 0; line < count; ++line) {
        const PlLine* record = plGetRec(playlist, line);
        if (record && record->level == 0) total += record->time;
    }
    return total;
}

std::string Session::describe() const {
    std::string text = "ready=" + std::to_string(ready_ ? 1 : 0) + "\n";
    const int32_t count = sequencer_ ? sequencer_->lineCount() : 0;
    text += "lines=" + std::to_string(count) + "\n";
    text += "curFileN=" + std::to_string(currentLine()) + "\n";
    const bool wanted = sequencer_ && sequencer_->playWanted();
    text += "playWanted=" + std::to_string(wanted ? 1 : 0) + "\n";
    const bool playing = sequencer_ && (sequencer_->playHandle() || sequencer_->openingHandle());
    text += "playing=" + std::to_string(playing ? 1 : 0) + "\n";
    if (sequencer_) {
        text += "playFileN=" + std::to_string(sequencer_->playFileN()) + "\n";
        text += "opened=" + std::to_string(sequencer_->streamsOpened()) + "\n";
        text += "position=" + std::to_string(sequencer_->positionMs()) + "\n";
        text += "length=" + std::to_string(sequencer_->lengthMs()) + "\n";
        text += "group=" + sequencer_->groupTitle() + "\n";
        text += "title=" + sequencer_->fileTitle() + "\n";
    }
    for (int32_t line = 0; line < count && line < kMaxDescribedLines; ++line)
        text += "line=" + std::to_string(plGetRec(sequencer_->playlist(), line)->level) + " " +
                plGetName(sequencer_->playlist(), line) + "\n";
    return text;
}

}  // namespace sv::app
