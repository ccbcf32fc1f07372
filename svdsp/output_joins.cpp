// Gapless joins: a stream started with outStartAfter fills its queue while
// the one it follows plays, and is mixed from the frame after that one's
// last, in the same period, at full level; so two files join with no frame
// lost, added or repeated wherever the first one's data ends. A stream whose
// predecessor stops any other way (a fade-out, a clear, a close) is not
// joined: it stays silent until its own outFadeIn or outClear.
#include <algorithm>

#include "svdsp/internal.h"

namespace sv::dsp {

namespace {

template <class Table>
std::optional<size_t> indexOf(const Table& streams, const Stream* stream) {
    for (size_t i = 0; i < streams.size(); ++i)
        if (streams[i].get() == stream) return i;
    return std::nullopt;
}

}  // namespace

void Output::abandonWaitsOnLocked(const Stream* previous) {
    for (auto& stream : streams_)
        if (stream && stream->waiting() && stream->follows() == previous) stream->abandonWait();
}

void Output::startJoinsLocked() {
    for (auto& stream : streams_) {
        if (!stream || !stream->waiting() || !stream->follows()) continue;
        const Stream& previous = *stream->follows();
        if (!previous.started() && previous.playedToEnd()) stream->join();
    }
}

bool Output::joinStarvedLocked(size_t period) {
    return std::any_of(streams_.begin(), streams_.end(),
                       [period](const auto& s) REQUIRES(outputMutex) {
                           return s && s->waiting() && s->follows() &&
                                  s->follows()->endsWithin(period) && !s->holds(period);
                       });
}

size_t Output::mixJoinsLocked(std::span<double> bus, size_t period,
                              std::array<std::optional<size_t>, kMaxStreams>& endedAt) {
    const size_t channels = bus.size() / period;
    size_t longest = 0;
    // A joined stream may end in the same period and be followed in turn.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < streams_.size(); ++i) {
            Stream* stream = streams_[i].get();
            if (!stream || !stream->waiting() || !stream->follows()) continue;
            const std::optional<size_t> previous = indexOf(streams_, stream->follows());
            if (!previous || !endedAt[*previous]) continue;
            const size_t at = *endedAt[*previous];
            stream->join();
            const size_t done = stream->mixInto(bus.subspan(at * channels), period - at);
            longest = std::max(longest, at + done);
            if (!stream->started() && stream->playedToEnd()) endedAt[i] = at + done;
            joined = true;
        }
    }
    return longest;
}

}  // namespace sv::dsp
