// Play sequencing. Rules kept here:
// - Every reply is compared with the handle it may concern (openingHandle_,
//   playHandle_, join_.handle) before it changes anything; a reply of an
//   instance we left is only cleaned up: an unwanted open is closed unfaded,
//   a closed instance is stopped.
// - The open context is the engine's: it frees it; we only keep the handle.
// - A walk over files that do not open stops after a whole pass without an
//   open: playing is no longer wanted and the last selection is deferred,
//   so a list of unplayable files never spins.
// - A gapless join opens the next file early into the second status block
//   and lets the output library start it right after the last frame of the
//   playing one; any selection, stop, seek, change of the lines or of the
//   sequence settings drops it, and the end of the file then opens the next
//   one the ordinary way.
#include "app/core/sequencer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/core/information_queries.h"
#include "app/core/localize.h"
#include "app/core/sequencer_view.h"
#include "app/core/stored_settings.h"
#include "app/core/switches.h"
#include "platform/text.h"

namespace sv::app {

namespace {

constexpr int32_t kRootFlags = flS3U | flBranch | flPlaylist;
// The early open of a gapless join starts this long before the end.
constexpr int32_t kJoinLeadMs = 3000;
constexpr size_t kSongInfoSize = 544;
constexpr size_t kSongTitleOffset = 260;

bool setting(const char* key) {
    return configBool(key, 0) != 0;
}

int32_t crossfadeMs() {
    return configInt("cfduration", 3000);
}

int32_t fadeMode() {
    return configInt("fademode", 0);
}

// The fade of a stream that is left: the cross-fade's length when it is on.
int32_t leavingFadeMs() {
    return setting("crossfade") ? crossfadeMs() : 0;
}

uint32_t instanceNamed(const char* name) {
    const pluginRec* plugin = instanceInfoByName(name);
    return plugin ? plugin->instanceId : 0;
}

void sendTo(const char* instance, uint32_t message, const void* data = nullptr,
            int32_t length = 0) {
    if (const uint32_t id = instanceNamed(instance)) pluginMsg(id, message, data, length);
}

// Both files are played by a decoder library (through the output library),
// which is what fades, cross-fades and joins need.
bool decodedThroughOutput(const std::string& file) {
    checkFileRec record{};
    record.fileName = file.c_str();
    record.request = SV_CHECK_OPEN;
    return checkFile(&record) == 0 && (record.result & SV_CHECKED_DECODER);
}

// What the title lines show for a line: its description, else its bare name.
std::string titleOf(Playlist pl, int32_t line) {
    if (line < 0 || line >= plGetCount(pl)) return {};
    if (const char* desc = plGetDesc(pl, line); desc && *desc) return desc;
    char text[SV_DESC_SIZE] = {};
    fastDesc(plGetName(pl, line), text);
    return text;
}

}  // namespace

Sequencer::Sequencer(uint32_t host, SequencerView& view)
    : host_(host),
      view_(view),
      playlist_(createPlaylist(0)),
      status_(std::make_unique<playStatus>()),
      joinStatus_(std::make_unique<playStatus>()) {}

Sequencer::~Sequencer() {
    closeAll();
}

void Sequencer::addListener(SequencerListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void Sequencer::removeListener(SequencerListener* listener) {
    std::erase(listeners_, listener);
}

template <typename Call>
void Sequencer::tell(Call call) {
    // A copy: a listener may unregister itself (a window closing) meanwhile.
    const std::vector<SequencerListener*> listeners = listeners_;
    for (SequencerListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            call(*listener);
}

// ---- The current playlist -------------------------------------------------

int32_t Sequencer::lineCount() const {
    return plGetCount(playlist_.get());
}

void Sequencer::newEmptyPlaylist() {
    plClear(playlist_.get());
    PlLine root{};
    root.flags = kRootFlags;
    const std::string description = localize("NewPl###<New playlist>");
    plAddLine(playlist_.get(), &root, "", description.c_str(), "");
}

void Sequencer::ensureNotEmpty() {
    if (lineCount() == 0) newEmptyPlaylist();
}

void Sequencer::refreshPlaylist() {
    dropJoin();
    queryPlaylistInfo(playlist_.get(), host_, kCurrentPlaylistQueryTag);
    order_.rebuild(playlist_.get());
    tell([](SequencerListener& l) { l.playlistRefreshed(); });
}

int32_t Sequencer::groupOf(int32_t line) const {
    if (line < 0 || line >= lineCount()) return -1;
    const int32_t level = plGetRec(playlist_.get(), line)->level;
    for (int32_t above = line - 1; above >= 0; --above)
        if (plGetRec(playlist_.get(), above)->level < level) return above;
    return -1;
}

bool Sequencer::isFileLine(int32_t line) const {
    return line >= 0 && line < lineCount() && !(plGetRec(playlist_.get(), line)->flags & flBranch);
}

// ---- Opening paths ----------------------------------------------------------

void Sequencer::openBegin(int32_t flags) {
    if (!(flags & openEnqueue)) {
        // Windows showing the old list keep it, unless it is replaced.
        if (!(flags & openReplace)) tell([](SequencerListener& l) { l.beforeNewPlaylist(); });
        newEmptyPlaylist();
    }
    ensureNotEmpty();
    firstAdded_ = -1;
}

void Sequencer::openAdd(std::string_view path, int32_t flags) {
    // One trailing separator goes ("D:\" is the drive "D:"); the root "/"
    // stays a path.
    if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
    const std::string name(path);
    if (flags & openFind) {
        for (int32_t line = 0; line < lineCount(); ++line) {
            if (!sv::equalsNoCase(plGetName(playlist_.get(), line), name)) continue;
            if (firstAdded_ < 0) firstAdded_ = line;
            return;
        }
    }
    const int32_t before = lineCount();
    plInsFile(playlist_.get(), before, name.c_str(), 0, 1);
    if (firstAdded_ < 0) firstAdded_ = before;
}

void Sequencer::openEnd(int32_t flags) {
    refreshPlaylist();
    if ((flags & openEnqueue) && (flags & openStart)) {
        // "Add and play": the first added file plays at once, also when the
        // player stood still.
        playWanted_ = true;
        selectFile(firstAdded_, kForward);
    } else if (!(flags & openEnqueue)) {
        selectFile(-1, kForward);
        nextFile(kForward);
    }
    if (lineCount() == 1)
        view_.showInformation(
            localize("NoPlayableFiles###Items you selected contain no playable files"));
}

void Sequencer::openPath(std::string_view path, int32_t flags) {
    openBegin(flags);
    openAdd(path, flags);
    openEnd(flags);
}

void Sequencer::openList(const std::vector<std::string>& paths, int32_t flags) {
    openBegin(flags);
    for (const std::string& path : paths) openAdd(path, flags);
    openEnd(flags);
}

// ---- Selection ------------------------------------------------------------------

int32_t Sequencer::nextIndex(int direction) const {
    return order_.nextIndex(playlist_.get(), curFileN_, direction == kForward, setting("shuffle"),
                            setting("loop1") && curFileN_ >= 0);
}

void Sequencer::selectFile(int32_t index, int direction) {
    dropJoin();
    const int32_t count = lineCount();
    if (index < 0 || index >= count) index = -1;
    if (index >= 0 && !isFileLine(index)) {
        const int32_t start = index;
        do {
            index = direction == kBackward ? (index + count - 1) % count : (index + 1) % count;
        } while (index != start && !isFileLine(index));
        if (index == start) index = -1;
    }
    if (index >= 0) {
        curFile_ = plGetName(playlist_.get(), index);
        curFileN_ = index;
        curGroupN_ = groupOf(index);
    } else {
        curFile_.clear();
        curFileN_ = curGroupN_ = -1;
    }
    showTitlesOfSelection();
    if (index >= 0) scanDir_ = direction;
    if (index >= 0 && playWanted_) {
        openCurrent();
    } else {
        if (index >= 0) openDeferred_ = true;
        // A pending open is not wanted any more: its late answer must not be
        // taken for the new selection.
        if (openingHandle_ != 0) inClose(openingHandle_, 0, 0);
        openingHandle_ = 0;
        seekMaximum_ = 0;
        view_.setSeekMaximum(0);
        if (playHandle_ != 0) closeStream(playHandle_);
        view_.closeVideoWindow();
    }
    tell([this](SequencerListener& l) { l.currentLineChanged(curFileN_, curGroupN_); });
}

void Sequencer::showTitlesOfSelection() {
    fileTitle_ = titleOf(playlist_.get(), curFileN_);
    groupTitle_ = titleOf(playlist_.get(), curGroupN_);
    view_.showTitles(groupTitle_, fileTitle_);
}

void Sequencer::nextFile(int direction) {
    const int32_t next = nextIndex(direction);
    if (next != -1) selectFile(next, direction);
}

void Sequencer::nextGroup(int direction) {
    const int32_t count = lineCount();
    if (curFileN_ < 0 || count == 0) return;
    int32_t line = curFileN_;
    do {
        line = direction == kBackward ? (line + count - 1) % count : (line + 1) % count;
    } while (line != curFileN_ && !(plGetRec(playlist_.get(), line)->flags & flBranch));
    selectFile(line, direction);
}

void Sequencer::followCurrentLine(int32_t line) {
    if (!isFileLine(line)) return;
    if (playFileN_ == curFileN_) playFileN_ = line;
    curFileN_ = line;
    curGroupN_ = groupOf(line);
    tell([this](SequencerListener& l) { l.currentLineChanged(curFileN_, curGroupN_); });
}

void Sequencer::forgetCurrentLine() {
    if (curFileN_ < 0) return;
    if (playFileN_ == curFileN_) playFileN_ = -1;
    curFileN_ = curGroupN_ = -1;
    // A join was prepared for the line after the removed one.
    dropJoin();
    tell([](SequencerListener& l) { l.currentLineChanged(-1, -1); });
}

// ---- Opening and starting ------------------------------------------------------------

void Sequencer::openCurrent() {
    openDeferred_ = false;
    closeAfterOpen_ = playHandle_;
    openingHandle_ = inOpen(curFile_.c_str(), host_, status_.get(), &openContext_);
    if (openingHandle_ == 0) postScan(scanDir_);
}

void Sequencer::postScan(int direction) {
    if (walkedAWholePass()) return;
    pluginMsgFromX(static_cast<uintptr_t>(direction), host_, CMD_Scan);
}

bool Sequencer::walkedAWholePass() {
    if (++failedOpensInRow_ < std::max(order_.playableCount(), 1)) return false;
    failedOpensInRow_ = 0;
    playWanted_ = false;
    openDeferred_ = true;
    return true;
}

void Sequencer::closeStream(uint32_t handle) {
    inClose(handle, leavingFadeMs(), fadeMode());
}

void Sequencer::startOpened(uint32_t instance, int32_t flags) {
    if ((flags & SV_OPENED_OUTPUT) && setting("crossfade")) {
        const int32_t skip = configInt("skipStartL", 0);
        if (setting("skipStart") && skip != 0) inSeek(instance, skip);
        inPlay(instance, crossfadeMs(), fadeMode());
    } else {
        inPlay(instance, 0, 0);
    }
}

void Sequencer::announceStream(const inOpenOkRec& opened) {
    const bool ownOutput = (opened.flags & SV_OPENED_OWN_OUTPUT) && !setting("noSampler");
    sendTo("insampler", ownOutput ? SMP_CMD_Start : SMP_CMD_Stop);
    if (!(opened.flags & SV_OPENED_VIDEO)) view_.closeVideoWindow();
    const std::string title = fileTitle_.empty() ? titleOf(playlist_.get(), curFileN_) : fileTitle_;
    view_.showStreamTitle(title);
    std::array<char, kSongInfoSize> song{};
    std::memcpy(song.data() + kSongTitleOffset, title.data(),
                std::min(title.size(), kSongInfoSize - kSongTitleOffset - 1));
    sendTo("winampvis", VIS_CMD_SongInfo, song.data(), static_cast<int32_t>(song.size()));
    crossfadeArmed_ = false;
    joinTried_ = false;
    failedOpensInRow_ = 0;
    playFlags_ = opened.flags;
    ++streamsOpened_;
    tell([&](SequencerListener& l) {
        l.streamOpened(opened.flags, opened.videoWidth, opened.videoHeight, curFile_);
    });
}

void Sequencer::openOk(uint32_t instance, const inOpenOkRec& opened) {
    if (instance != 0 && instance == join_.handle) {
        // The next file is ready: it starts right after the last frame of the
        // playing one.
        join_.opened = true;
        inPlayAfter(instance, playHandle_);
        return;
    }
    if (instance == 0 || instance != openingHandle_) {
        inClose(instance, 0, 0);
        return;
    }
    openContext_ = nullptr;  // freed by the engine once it opened
    announceStream(opened);
    if (closeAfterOpen_ != 0) closeStream(closeAfterOpen_);
    closeAfterOpen_ = 0;
    playHandle_ = instance;
    playFile_ = curFile_;
    playFileN_ = curFileN_;
    if (playWanted_) startOpened(instance, opened.flags);
    openingHandle_ = 0;
    seekEnabled_ = !(opened.flags & SV_OPENED_NOT_SEEKABLE);
    view_.setSeekEnabled(seekEnabled_);
}

void Sequencer::openFailed(uint32_t instance) {
    stopPlugin(instance);
    if (instance != 0 && instance == join_.handle) {
        join_ = {};  // a failed early open drops the join
        return;
    }
    if (instance == 0 || instance != openingHandle_) return;
    seekMaximum_ = 0;
    view_.setSeekMaximum(0);
    openingHandle_ = inOpenNext(&openContext_);
    if (openingHandle_ == 0 && !walkedAWholePass()) nextFile(scanDir_);
    sendTo("insampler", SMP_CMD_Stop);
}

void Sequencer::statusChanged(uint32_t instance, int32_t code) {
    if (instance == playHandle_ && code != SV_STATUS_SEEKING) seeking_ = false;
}

void Sequencer::endOfFile(uint32_t instance) {
    if (instance == 0 || instance != playHandle_) return;  // an old stream fading out
    if (promoteJoin()) return;
    if (setting("loop2"))
        selectFile(curFileN_, kForward);
    else
        nextFile(kForward);
}

void Sequencer::closed(uint32_t instance) {
    stopPlugin(instance);
    if (instance == 0) return;
    if (instance == join_.handle) {
        join_ = {};
    } else if (instance == playHandle_) {
        playHandle_ = 0;
        playFile_.clear();
        playFileN_ = -1;
        seekMaximum_ = 0;
        view_.setSeekMaximum(0);
    } else if (instance == openingHandle_) {
        openingHandle_ = 0;
    }
}

void Sequencer::scan(int direction) {
    nextFile(direction == kBackward ? kBackward : kForward);
}

// ---- Play commands ------------------------------------------------------------------

bool Sequencer::wantPlaying() {
    playWanted_ = true;
    failedOpensInRow_ = 0;  // another pass on request
    if (openDeferred_) {
        openCurrent();
        return false;
    }
    return playHandle_ != 0;
}

bool Sequencer::wantStopped() {
    playWanted_ = false;
    dropJoin();
    return playHandle_ != 0;
}

void Sequencer::play() {
    if (wantPlaying()) inPlay(playHandle_, 0, 0);
}

void Sequencer::stop() {
    if (wantStopped()) inStop(playHandle_, 0, 0);
}

void Sequencer::play2() {
    if (!wantPlaying()) return;
    dropJoin();
    inSeek(playHandle_, 0);
    inPlay(playHandle_, 0, 0);
}

void Sequencer::stop2() {
    if (!wantStopped()) return;
    inStop(playHandle_, 0, 0);
    inSeek(playHandle_, 0);
}

void Sequencer::fadePlay() {
    if (wantPlaying()) inPlay(playHandle_, crossfadeMs(), fadeMode());
}

void Sequencer::fadeStop() {
    if (wantStopped()) inStop(playHandle_, crossfadeMs(), fadeMode());
}

void Sequencer::togglePlay() {
    if (playWanted_)
        stop();
    else
        play();
}

void Sequencer::fadeTogglePlay() {
    if (playWanted_)
        fadeStop();
    else
        fadePlay();
}

// ---- Seeking ------------------------------------------------------------------------

void Sequencer::seekBy(int64_t deltaMs) {
    if (playHandle_ == 0 || !seekEnabled_ || seekMaximum_ <= 0) return;
    const int64_t target = std::clamp<int64_t>(int64_t{sliderPosition_} + deltaMs, 0, seekMaximum_);
    sliderPosition_ = static_cast<int32_t>(target);
    view_.setSeekPosition(sliderPosition_);
    seekTo(sliderPosition_);
}

void Sequencer::seekTo(int32_t ms) {
    if (playHandle_ == 0) return;
    // A seek ends the output's wait for the end of this stream: the join is
    // dropped and made again by the next tick.
    dropJoin();
    joinTried_ = false;
    sliderPosition_ = std::max(ms, 0);
    inSeek(playHandle_, sliderPosition_);
    seeking_ = true;
}

// ---- The timer -------------------------------------------------------------------------

void Sequencer::tick() {
    if (!seeking_) {
        seekMaximum_ = lengthMs();
        sliderPosition_ = positionMs();
        view_.setSeekMaximum(seekMaximum_);
        view_.setSeekPosition(sliderPosition_);
    }
    if (join_.handle != 0 && join_.settings != sequenceSettings()) dropJoin();
    crossfadeTrigger();
    gaplessTrigger();
}

void Sequencer::crossfadeTrigger() {
    if (playHandle_ == 0 || lengthMs() <= 0 || curFileN_ < 0 || crossfadeArmed_ ||
        !setting("crossfade"))
        return;
    const int32_t threshold = crossfadeMs() + (setting("skipEnd") ? configInt("skipEndL", 0) : 0);
    if (threshold <= 0 || lengthMs() - positionMs() >= threshold) return;
    crossfadeArmed_ = true;
    const int32_t next = nextIndex(kForward);
    if (next == -1) return;
    if (decodedThroughOutput(curFile_) && decodedThroughOutput(plGetName(playlist_.get(), next)))
        selectFile(next, kForward);
}

Sequencer::SequenceSettings Sequencer::sequenceSettings() {
    return {setting("loop1"), setting("loop2"), setting("shuffle"), setting("crossfade")};
}

void Sequencer::gaplessTrigger() {
    if (playHandle_ == 0 || !playWanted_ || join_.handle != 0 || joinTried_ ||
        openingHandle_ != 0 || seeking_ || !(playFlags_ & SV_OPENED_OUTPUT) ||
        status_->status != SV_STATUS_PLAYING)
        return;
    const SequenceSettings settings = sequenceSettings();
    if (settings.crossfade || lengthMs() <= 0 || lengthMs() - positionMs() >= kJoinLeadMs) return;
    joinTried_ = true;  // once per stream: a refusal is not asked again every tick
    const int32_t next = settings.loop2 ? curFileN_ : nextIndex(kForward);
    if (!isFileLine(next)) return;
    const std::string file = plGetName(playlist_.get(), next);
    if (!decodedThroughOutput(curFile_) || !decodedThroughOutput(file)) return;
    *joinStatus_ = {};
    // The context of an earlier join still unanswered is freed by this open.
    const uint32_t handle = inOpen(file.c_str(), host_, joinStatus_.get(), &joinContext_);
    if (handle == 0) return;
    join_ = {handle, next, false, settings};
}

void Sequencer::dropJoin() {
    if (join_.handle != 0) inClose(join_.handle, 0, 0);
    join_ = {};
}

bool Sequencer::promoteJoin() {
    if (join_.handle == 0 || !join_.opened || !isFileLine(join_.line)) {
        dropJoin();
        return false;
    }
    const Join join = join_;
    join_ = {};
    // The waiting stream plays already: it becomes the current one as a
    // selection would make it, without being opened again.
    curFile_ = plGetName(playlist_.get(), join.line);
    curFileN_ = join.line;
    curGroupN_ = groupOf(join.line);
    scanDir_ = kForward;
    showTitlesOfSelection();
    std::swap(status_, joinStatus_);
    const inOpenOkRec opened{SV_OPENED_OUTPUT | (playFlags_ & SV_OPENED_NOT_SEEKABLE), 0, 0, 0};
    announceStream(opened);
    playHandle_ = join.handle;
    playFile_ = curFile_;
    playFileN_ = curFileN_;
    seekEnabled_ = !(opened.flags & SV_OPENED_NOT_SEEKABLE);
    view_.setSeekEnabled(seekEnabled_);
    tell([this](SequencerListener& l) { l.currentLineChanged(curFileN_, curGroupN_); });
    return true;
}

// ---- Titles and state -------------------------------------------------------------------

void Sequencer::setGroupTitle(std::string title) {
    groupTitle_ = std::move(title);
    view_.showTitles(groupTitle_, fileTitle_);
}

void Sequencer::setFileTitle(std::string title) {
    fileTitle_ = std::move(title);
    view_.showTitles(groupTitle_, fileTitle_);
}

int32_t Sequencer::positionMs() const {
    return playHandle_ != 0 ? status_->positionMs : 0;
}

int32_t Sequencer::lengthMs() const {
    return playHandle_ != 0 ? status_->lengthMs : 0;
}

void Sequencer::notifyLineChanged(int32_t line) {
    tell([line](SequencerListener& l) { l.lineChanged(line); });
}

void Sequencer::notifyTotalsChanged() {
    tell([](SequencerListener& l) { l.totalsChanged(); });
}

void Sequencer::notifyDescription(const std::string& path, const std::string& description,
                                  int32_t timeMs) {
    tell([&](SequencerListener& l) { l.descriptionArrived(path, description, timeMs); });
}

void Sequencer::notifyMixerChanged(std::span<const uint8_t, 16> block) {
    tell([block](SequencerListener& l) { l.mixerChanged(block); });
}

void Sequencer::notifyMasterVolume(int32_t volume, bool mute) {
    tell([=](SequencerListener& l) { l.masterVolumeChanged(volume, mute); });
}

void Sequencer::closeAll() {
    for (uint32_t* handle : {&playHandle_, &openingHandle_, &join_.handle}) {
        if (*handle != 0) inClose(*handle, 0, 0);
        *handle = 0;
    }
    join_ = {};
    closeAfterOpen_ = 0;
}

}  // namespace sv::app
