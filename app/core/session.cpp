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

void Session::createPlaylists(const Switches& switches) {
    current_ = std::make_unique<CurrentPlaylist>();
    favorites_ = makePlaylist();
    recent_ = makePlaylist();
    player_ = std::make_unique<SimplePlayer>(*current_, host_);
    player_->setPlayWanted(switches.playWanted(configBool("autoStart", -1) != 0));
}

void Session::listenToEngineNotifications() {
    // Handled as the engine notifications of the front end land.
    for (uint32_t message : {RE_File_Info, BC_Mixer_Change, BC_Pl_Change, BC_CD_Loaded})
        addBroadcastFilter(host_, message);
    debugAddThread("Main thread", sv::currentThreadId(), nullptr);
}

void Session::loadCurrentPlaylist() {
    files_.removeStaleTemporaries();
    loadBinaryPlaylist(current_->get(), files_.playlist());
    std::vector<char> drives;
    for (const sv::CdDrive& drive : sv::cdDrives()) drives.push_back(drive.letter);
    dropStaleCdLines(current_->get(), drives, driveTableIdentity);
    current_->ensureNotEmpty();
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
    plCalcTimes(current_->get());
    if (selectedByBatch_ >= 0) return;
    const int32_t saved = configInt("curFileN", 0);
    if (saved >= 0 && saved < current_->count() && current_->isPlayable(saved))
        player_->select(saved);
    else
        player_->select(current_->nextPlayable(0));
}

void Session::loadFavoritesAndRecent() {
    // The favourites file exists from now on. Its description and the
    // information queries come with the engine notifications of the front end.
    std::string why;
    if (!ensureFileExists(files_.favorites(), &why)) logLine("favorite.m3u: " + why);
    loadTextPlaylist(favorites_.get(), files_.favorites());
    loadBinaryPlaylist(recent_.get(), files_.recent());
}

int32_t Session::currentGroup() const {
    const int32_t line = currentLine();
    Playlist playlist = currentPlaylist();
    if (line < 0 || !playlist) return -1;
    const int32_t level = plGetRec(playlist, line)->level;
    for (int32_t above = line - 1; above >= 0; --above)
        if (plGetRec(playlist, above)->level < level) return above;
    return -1;
}

void Session::selectLine(int32_t line) {
    if (!player_ || !current_ || line < 0 || line >= current_->count()) return;
    if (!current_->isPlayable(line)) line = current_->nextPlayable(line);
    if (line >= 0) player_->select(line);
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

void Session::stepFile(int direction) {
    if (!player_ || !current_) return;
    const int32_t line = currentLine();
    const int32_t next =
        direction >= 0 ? current_->nextPlayable(line + 1) : current_->previousPlayable(line - 1);
    if (next >= 0) player_->select(next);
}

void Session::stepGroup(int direction) {
    const int32_t line = currentLine();
    const int32_t count = current_ ? current_->count() : 0;
    if (!player_ || line < 0 || count == 0) return;
    const int32_t step = direction >= 0 ? 1 : -1;
    int32_t group = line;
    do {
        group = (group + step + count) % count;
    } while (group != line && !(plGetRec(current_->get(), group)->flags & flBranch));
    if (group == line) return;
    const int32_t target =
        step > 0 ? current_->nextPlayable(group + 1) : current_->previousPlayable(group - 1);
    if (target >= 0) player_->select(target);
}

void Session::playFromStart() {
    if (player_) player_->play(0, 0, true);
}

void Session::stopAndRewind() {
    if (player_) player_->stop(0, 0, true);
}

void Session::fadePlay() {
    if (player_) player_->play(configInt("cfduration", 3000), configInt("fademode", 0));
}

void Session::fadeStop() {
    if (player_) player_->stop(configInt("cfduration", 3000), configInt("fademode", 0));
}

void Session::seekBy(int32_t seconds) {
    if (player_)
        player_->seekBy(
            int32_t(std::clamp<int64_t>(int64_t(seconds) * 1000, INT32_MIN, INT32_MAX)));
}

void Session::restoreEditors() {
    // Until the playlist editor lands, each restored state is kept as it was
    // read and written back at shutdown, so no editor is lost meanwhile.
    editors_ = readEditorFiles(files_.editors());
    for (const EditorFile& editor : editors_) restoredEditors_.push_back(editor.name);
}

void Session::openBegin(int32_t flags) {
    selectedByBatch_ = -1;
    current_->openBegin(flags);
}

void Session::openAdd(std::string_view path, int32_t flags) {
    // Checked again once a relative path was made absolute.
    if (path.size() > wire::kMaxPathBytes) {
        logLine("Not opened, a path of 260 bytes or more: " + std::string(sv::cutUtf8(path, 80)) +
                "...");
        return;
    }
    current_->openAdd(path, flags);
}

void Session::openEnd(int32_t flags) {
    const int32_t line = current_->openEnd(flags);
    if (line < 0) return;
    if ((flags & openEnqueue) && (flags & openStart)) player_->setPlayWanted(true);
    selectedByBatch_ = line;
    player_->select(line);
}

void Session::handleEngineMessage(const EngineMessage& message) {
    if (player_ && player_->handle(message)) return;
    if (message.number == RE_Error && message.block.size() >= 4 + 256 + 256) {
        const char* text = reinterpret_cast<const char*>(message.block.data()) + 4;
        logLine(std::string(text, strnlen(text, 256)) + ":\n" +
                std::string(text + 256, strnlen(text + 256, 256)));
    }
    if (message.number == BC_CD_Loaded) rememberLoadedDisc(message.block);
    // RE_File_Info, BC_Mixer_Change, BC_Pl_Change and the rest of
    // BC_CD_Loaded: with the engine notifications of the front end.
}

void Session::savePlaylistAndLine() {
    std::string why;
    if (!saveBinaryPlaylist(current_->get(), files_.playlist(), &why))
        logLine("playlist.dat not saved: " + why);
    storeInt("curFileN", player_->currentLine());
}

void Session::saveOutputSettings() {
    // Before start-up applied the saved records the library holds its
    // defaults, which must not overwrite the user's settings.
    if (engineStarted_) sv::app::saveOutputSettings();
}

void Session::saveEditors() {
    std::string why;
    if (!saveEditorFiles(files_.editors(), editors_, restoredEditors_, &why))
        logLine("Playlist editors not all saved: " + why);
}

void Session::release() {
    if (released_) return;
    released_ = true;
    ready_ = false;
    if (player_) player_->close();
    player_.reset();
    current_.reset();
    favorites_.reset();
    recent_.reset();
    if (engineStarted_) {
        freePlugins();
        id3v2DoBatch(nullptr);
    }
}

std::string Session::lineName(int32_t line) const {
    if (!current_ || line < 0 || line >= current_->count()) return {};
    return plGetName(current_->get(), line);
}

int64_t Session::playlistTimeMs() const {
    if (!current_) return 0;
    Playlist playlist = current_->get();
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
    const int32_t count = current_ ? current_->count() : 0;
    text += "lines=" + std::to_string(count) + "\n";
    text += "curFileN=" + std::to_string(currentLine()) + "\n";
    text += "playWanted=" + std::to_string(player_ && player_->playWanted() ? 1 : 0) + "\n";
    text += "playing=" + std::to_string(player_ && player_->playing() ? 1 : 0) + "\n";
    for (int32_t line = 0; line < count && line < kMaxDescribedLines; ++line)
        text += "line=" + std::to_string(plGetRec(current_->get(), line)->level) + " " +
                plGetName(current_->get(), line) + "\n";
    return text;
}

}  // namespace sv::app
