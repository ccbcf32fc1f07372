// The stream host thread: one per open file. It takes the IN_CMD_* commands
// from its queue, pulls PCM from the source whenever the output asks for
// data, writes the status block and answers the notify target.
//
// Rules kept here:
//  - commands that do not fit the state, and play, stop and seek while the
//    player says it does not act, are ignored without a reply;
//  - every wake drains the whole queue, so a stream that keeps asking for
//    data never starves the commands, and a source that delivers "0 frames,
//    carry on" is asked at most kMaxEmptyReads times before that counts as
//    the end of its data;
//  - a file that is closed (by a command, at its end, or because no output
//    stream could be had) is closed exactly once: the source (a decoder and
//    the file's lock) goes before IN_RE_Closed, so the host may write tags
//    at once;
//  - a player that keeps its file open at the end gets IN_RE_Eof once per
//    run to the end, with the status "stopped";
//  - a join (IN_CMD_PlayAfter) names the stream of another instance only
//    while that instance has it registered (output_streams.cpp);
//  - the status block is written only while this instance owns it
//    (StatusBlockWriter): a stream fading out after a cross-fade leaves the
//    new stream's status alone;
//  - anything thrown in a handler is reported by the boundary guard as
//    "<player>: class [message]" and the loop goes on.
#include "engine/playback/stream_host.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/playback/playback.h"
#include "engine/plugins/plugins.h"
#include "platform/boundary_guard.h"
#include "platform/debug_output.h"
#include "platform/event.h"
#include "platform/shared_field.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "svdsp/svdsp.h"

namespace sv::engine {

namespace {

constexpr int kMaxEmptyReads = 64;
constexpr uint32_t kPositionTickMs = 100;

PcmFormat currentOutputFormat() {
    outParamsRec params{};
    outGetParams(&params);
    return {params.sampleRate, params.channels, params.bits};
}

template <class Block>
Block blockOf(const sv::Message& message) {
    Block block{};
    getMsgPrmN(asSvMessage(message), &block, static_cast<int32_t>(sizeof block));
    return block;
}

class StreamHost {
  public:
    StreamHost(uint32_t notifyTarget, StreamPlayer& player)
        : self_(sv::currentThreadId()),
          notify_(notifyTarget),
          player_(player),
          status_(self_),
          reportName_(localize(player.reportText())) {}
    ~StreamHost() { shutDown(); }
    StreamHost(const StreamHost&) = delete;
    StreamHost& operator=(const StreamHost&) = delete;

    void run() {
        for (;;) {
            const int woke = sv::waitForEvents(dataRequest_, sv::kWaitForever, true);
            if (woke >= 0 && static_cast<size_t>(woke) < dataRequest_.size())
                sv::boundaryGuard(reportName_, [&] { feed(); });
            if (!drainMessages()) return;
        }
    }

  private:
    // Handles every queued message; false when the thread is to end.
    bool drainMessages() {
        sv::Message message;
        while (sv::peekMessage(message)) {
            bool goOn = true;
            sv::boundaryGuard(reportName_, [&] { goOn = handle(message); });
            finishMsg(asSvMessage(message));
            if (!goOn) return false;
        }
        return true;
    }

    bool handle(const sv::Message& message) {
        switch (message.message) {
            case IN_CMD_Open:
                open(blockOf<inOpenCmd>(message), static_cast<uint32_t>(message.wParam));
                break;
            case IN_CMD_Play:
                play(blockOf<inFadeCmd>(message));
                break;
            case IN_CMD_PlayAfter:
                playAfter(blockOf<inPlayAfterCmd>(message).previous);
                break;
            case IN_CMD_Stop:
                stop(blockOf<inFadeCmd>(message));
                break;
            case IN_CMD_Close:
                close(blockOf<inFadeCmd>(message));
                break;
            case IN_CMD_Seek:
                seek(blockOf<int32_t>(message));
                break;
            case sv::WM_TIMER:
                if (timer_ != 0 && message.wParam == timer_) tick();
                break;
            case BC_Priority:
                player_.priorityChanged();
                break;
            case IN_CMD_Detach:
                forgetStream();
                return false;
            case WM_QUIT:
            case CMD_Quit:
                return false;
            default:
                break;  // video commands: a stream host shows no video
        }
        return true;
    }

    // ---- Commands -------------------------------------------------------

    void open(inOpenCmd command, uint32_t sender) {
        command.fileName[sizeof command.fileName - 1] = '\0';
        notify_ = sender;
        fileName_ = command.fileName;
        if (playing_) outClear(streamId_);
        playing_ = false;
        open_ = false;
        if (source_) {
            source_.reset();
            player_.closed();
        }
        status_.attach(command.status);
        setStatus(SV_STATUS_OPENING);
        source_ = player_.open(command, currentOutputFormat());
        if (!source_) {
            setStatus(SV_STATUS_CLOSED);
            status_.release();
            reply(IN_RE_Open_Err);
            return;
        }
        format_ = source_->format();
        open_ = true;
        endReached_ = false;
        endAnnounced_ = false;
        closeAfterFade_ = false;
        positionBase_ = 0;
        status_.takeOver();
        status_.write(&playStatus::lengthMs, source_->lengthMs());
        status_.write(&playStatus::positionMs, 0);
        player_.opened(status_);
        setStatus(SV_STATUS_STOPPED);
        releaseOpenContextOf(self_);
        const inOpenOkRec opened{
            SV_OPENED_OUTPUT | (source_->seekable() ? 0 : SV_OPENED_NOT_SEEKABLE), 0, 0, 0};
        reply(IN_RE_Open_Ok, &opened, sizeof opened);
    }

    void play(const inFadeCmd& fade) {
        if (!beginPlay()) return;
        outFadeIn(streamId_, fade.fadeMs, fade.fadeMode);
        endPlay();
    }

    // A gapless join: played like `play` without a fade, but the output
    // holds the stream back, decoded ahead, until `previous`'s stream has
    // played its last frame. The position stays at the base meanwhile (no
    // frame counts until one is heard).
    void playAfter(uint32_t previous) {
        if (!beginPlay()) return;
        startOutputAfter(streamId_, previous);
        endPlay();
    }

    // The start of a play: false when the command does not fit or no
    // output stream can be had.
    bool beginPlay() {
        if (!open_ || playing_ || !player_.acts()) return false;
        if (streamId_ < 0 && !openOutput()) return false;
        playing_ = true;
        if (timer_ == 0) timer_ = sv::setTimer(self_, 0, kPositionTickMs);
        endReached_ = false;
        endAnnounced_ = false;
        setStatus(SV_STATUS_SEEKING);
        if (source_->seekable()) source_->seek(positionBase_);
        outClear(streamId_);
        return true;
    }

    void endPlay() {
        storeShared(stream_->framesPlayed, 0);
        setStatus(SV_STATUS_PLAYING);
    }

    void stop(const inFadeCmd& fade) {
        if (!open_ || !playing_ || !player_.acts()) return;
        if (fade.fadeMs > 0) {
            setStatus(SV_STATUS_FADING);
            closeAfterFade_ = false;
            outFadeOut(streamId_, fade.fadeMs, fade.fadeMode);
            return;  // completed in feed() once the output has played out
        }
        playing_ = false;
        // Silenced first, so that no frame is played between the count and
        // the clear (which zeroes the count): the position is what was heard.
        outFadeOut(streamId_, 0, 0);
        settlePosition();
        outClear(streamId_);
        setStatus(SV_STATUS_STOPPED);
    }

    void close(const inFadeCmd& fade) {
        open_ = false;
        if (streamId_ >= 0 && fade.fadeMs > 0 && playing_) {
            closeAfterFade_ = true;
            setStatus(SV_STATUS_FADING);
            outFadeOut(streamId_, fade.fadeMs, fade.fadeMode);
            return;  // completed in feed()
        }
        if (streamId_ < 0) {  // never played: nothing to say but that it closed
            closeSource();
            status_.release();
            reply(IN_RE_Closed);
            return;
        }
        if (playing_) outFadeOut(streamId_, 0, 0);  // silent at once
        playing_ = false;
        finishFile();
    }

    void seek(int32_t positionMs) {
        if (!open_ || !source_ || !source_->seekable() || !player_.acts()) return;
        const int32_t previous = statusCode_;
        positionBase_ = std::max(positionMs, 0);
        status_.write(&playStatus::positionMs, positionBase_);
        setStatus(SV_STATUS_SEEKING);
        source_->seek(positionBase_);
        endReached_ = false;
        endAnnounced_ = false;
        if (streamId_ >= 0) {
            outClear(streamId_);
            storeShared(stream_->framesPlayed, 0);
        }
        setStatus(previous);
    }

    void tick() {
        if (!playing_) {  // a stopped stream wakes nobody
            stopTicking();
            return;
        }
        if (!status_.attached() || streamId_ < 0 || !open_) return;
        const int32_t position = positionBase_ + playedMs();
        status_.write(&playStatus::positionMs, position);
        const int32_t margin = player_.endMarginMs();
        if (margin > 0 && player_.staysOpenAtEnd() && source_ &&
            position >= source_->lengthMs() - margin)
            stopAtEnd();
    }

    // The end of a file that stays open: silent at once, stopped, IN_RE_Eof.
    void stopAtEnd() {
        playing_ = false;
        outFadeOut(streamId_, 0, 0);
        settlePosition();
        outClear(streamId_);
        setStatus(SV_STATUS_STOPPED);
        if (!endAnnounced_) reply(IN_RE_Eof);
        endAnnounced_ = true;
    }

    // ---- The output -----------------------------------------------------

    bool openOutput() {
        outStreamRec* record = nullptr;
        const int32_t stream = outNewStream(&record);
        if (stream < 0 || !record) {
            debugLinef("%s: no output stream for %s; the file is closed", reportName_.c_str(),
                       fileName_.c_str());
            open_ = false;
            finishFile();
            return false;
        }
        streamId_ = stream;
        stream_ = record;
        registerOutputStream(self_, stream);
        dataRequest_.assign(1, *static_cast<const sv::Event*>(record->dataRequest));
        return true;
    }

    // Leaves the stream (open) to whoever holds it; no join names it any more.
    void forgetStream() {
        if (streamId_ >= 0) unregisterOutputStream(self_);
        streamId_ = -1;
        stream_ = nullptr;
        dataRequest_.clear();
    }

    // A data request: first the end of a fade or of the data, then the answer.
    void feed() {
        outStreamRec& record = *stream_;
        if (playing_ && loadShared(record.playedOut) != 0) playedOut();
        int32_t bytes = 0;
        if (playing_ && !endReached_ && source_) {
            // A throw ends the data, and the request is still answered:
            // the output waits for it.
            const std::optional<int32_t> read =
                sv::boundaryGuard(reportName_, std::optional<int32_t>{},
                                  [&] { return std::optional<int32_t>(readInto(record)); });
            endReached_ = endReached_ || !read;
            bytes = read.value_or(0);
        }
        record.bytes = bytes;
        record.sampleRate = format_.rate;
        record.channels = format_.channels;
        record.bits = format_.bits;
        static_cast<const sv::Event*>(record.dataReady)->set();
    }

    void playedOut() {
        if (endReached_ && player_.staysOpenAtEnd()) {
            stopAtEnd();
            return;
        }
        playing_ = false;
        if (endReached_) reply(IN_RE_Eof);
        if (endReached_ || closeAfterFade_) {
            open_ = false;
            finishFile();
            return;
        }
        settlePosition();  // a stop with a fade has ended
        setStatus(SV_STATUS_STOPPED);
    }

    // The played time joins the position base; written before the status
    // that announces the stop, so that a reader of the status sees it.
    void settlePosition() {
        positionBase_ += playedMs();
        status_.write(&playStatus::positionMs, positionBase_);
    }

    int32_t readInto(outStreamRec& record) {
        const int32_t frameBytes = format_.frameBytes();
        const int32_t wanted = frameBytes > 0 ? record.bytes / frameBytes : 0;
        if (wanted <= 0) return 0;
        for (int attempt = 1;; ++attempt) {
            const PcmSource::ReadResult read = source_->read(record.buffer, wanted);
            if (!read.more) break;
            if (read.frames > 0) return read.frames * frameBytes;
            if (attempt == kMaxEmptyReads) {
                debugLinef("%s: %s delivers no data; taken as its end", reportName_.c_str(),
                           fileName_.c_str());
                break;
            }
        }
        endReached_ = true;
        return 0;
    }

    int32_t playedMs() const {
        if (!stream_ || format_.rate <= 0) return 0;
        const double frames = loadShared(stream_->framesPlayed);
        return static_cast<int32_t>(std::lround(frames * 1000.0 / format_.rate));
    }

    // ---- Status and replies ---------------------------------------------

    // Status 0, the source (a decoder and the file's lock) gone, then
    // IN_RE_Closed.
    void finishFile() {
        setStatus(SV_STATUS_CLOSED);
        closeSource();
        status_.release();
        reply(IN_RE_Closed);
    }

    void closeSource() {
        if (!source_) return;
        source_.reset();
        player_.closed();
    }

    void setStatus(int32_t code) {
        statusCode_ = code;
        status_.write(&playStatus::status, code);
        reply(IN_RE_Status, &code, sizeof code);
    }

    void reply(uint32_t message, const void* data = nullptr, size_t length = 0) {
        if (notify_ != 0) pluginMsg(notify_, message, data, static_cast<int32_t>(length));
    }

    void stopTicking() {
        if (timer_ != 0) sv::killTimer(self_, timer_);
        timer_ = 0;
    }

    void shutDown() {
        stopTicking();
        const int32_t stream = streamId_;
        forgetStream();  // unregistered before it closes
        if (stream >= 0) outCloseStream(stream);
        closeSource();
        status_.release();
    }

    const uint32_t self_;
    uint32_t notify_;
    StreamPlayer& player_;
    StatusBlockWriter status_;
    const std::string reportName_;  // what the boundary guard reports under
    int32_t statusCode_ = SV_STATUS_STOPPED;
    std::string fileName_;
    PcmFormat format_;
    std::unique_ptr<PcmSource> source_;
    bool open_ = false;
    bool playing_ = false;
    bool endReached_ = false;    // the source has delivered its last frame
    bool endAnnounced_ = false;  // IN_RE_Eof sent for this run to the end
    bool closeAfterFade_ = false;
    int32_t positionBase_ = 0;
    int32_t streamId_ = -1;
    outStreamRec* stream_ = nullptr;
    std::vector<sv::Event> dataRequest_;  // the stream's, once there is one
    uintptr_t timer_ = 0;                 // the position tick, while playing
};

}  // namespace

void runStreamHost(uint32_t notifyTarget, StreamPlayer& player) {
    StreamHost host(notifyTarget, player);
    host.run();
}

}  // namespace sv::engine
