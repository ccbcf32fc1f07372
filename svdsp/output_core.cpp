// The output: parameters, the stream table, the sink and the output thread's
// life. One process-wide object. Locks: `lifecycle_` serialises opening and
// closing (taken first, held while the thread is joined); `outputMutex` guards the
// state and is never held across a wait, a join or a sink write, so a decoder
// thread calling in is never kept waiting on the device or on another stream.
// Streams are shared pointers: the output thread keeps the one it works on
// alive even when outCloseStream drops it from the table meanwhile.
#include <utility>

#include "svdsp/sink.h"

namespace sv::dsp {

namespace {

constexpr size_t kLatencyPeriods = 4;

Format formatOf(const outParamsRec& p) {
    return {p.sampleRate, p.channels, p.bits};
}

bool isValidVisFrame(int n) {
    return n == 512 || n == 1024 || n == 2048;
}
bool isValidFilterSize(int p) {
    return p >= 64 && p <= 65536 && p % 2 == 0;
}
bool isValidPriority(int p) {
    return p >= -15 && p <= 15;
}

// Takes the valid fields of `wanted` into `current`; field 4 is never taken.
outParamsRec merged(outParamsRec current, const outParamsRec& wanted) {
    if (isValidRate(wanted.sampleRate)) current.sampleRate = wanted.sampleRate;
    if (isValidChannels(wanted.channels)) current.channels = wanted.channels;
    if (isValidBits(wanted.bits)) current.bits = wanted.bits;
    if (wanted.device >= -1) current.device = wanted.device;
    if (isValidFilterSize(wanted.filterSize)) current.filterSize = wanted.filterSize;
    if (isValidVisFrame(wanted.visFrame)) current.visFrame = wanted.visFrame;
    if (wanted.sink == 0 || wanted.sink == 1) current.sink = wanted.sink;
    if (isValidPriority(wanted.priority)) current.priority = wanted.priority;
    return current;
}

}  // namespace

constinit Mutex outputMutex;

size_t periodFrames(int rate) {
    return 1024 * static_cast<size_t>((rate + 47999) / 48000);
}

outParamsRec defaultParams() {
    return {44100, 2, 16, -1, 0, 4096, 512, 0, kPriorityHighest};
}

Output& Output::instance() {
    // What the output thread uses is made first, so that it is destroyed
    // after the output (whose destructor stops the thread) at exit.
    equalizerSettings();
    prepareVisHook();
    static Output output;
    return output;
}

Output::~Output() {
    shutdown();
}

int32_t Output::init() {
    MutexLock life(lifecycle_);
    MutexLock lock(outputMutex);
    return openLocked() ? 0 : -1;
}

void Output::free() {
    MutexLock life(lifecycle_);
    shutdown();
}

outParamsRec Output::params() {
    MutexLock lock(outputMutex);
    return params_;
}

void Output::setParams(const outParamsRec& wanted) {
    MutexLock life(lifecycle_);
    {
        MutexLock lock(outputMutex);
        const outParamsRec next = merged(params_, wanted);
        const bool reopen = open_ && (formatOf(next) != formatOf(params_) ||
                                      next.device != params_.device || next.sink != params_.sink);
        params_ = next;  // the output thread picks up priority and frame size itself
        wake_.set();
        if (!reopen) return;
    }
    shutdown();
    MutexLock lock(outputMutex);
    openLocked();
}

bool Output::openLocked() {
    if (open_) return true;
    const Format format = formatOf(params_);
    const size_t period = periodFrames(format.rate);
    std::unique_ptr<Sink> sink = openSink(params_, sinkOverride_, kLatencyPeriods * period);
    if (!sink) return false;
    for (auto& stream : streams_)
        if (stream) stream->setFormat(format, static_cast<int>(period));
    stopping_ = false;
    idle_ = true;
    starvedSince_.reset();
    Sink& target = *sink;
    thread_.emplace([this, &target, format] { run(target, format); });
    sink_ = std::move(sink);
    params_.deviceHandle = sink_->handle();
    open_ = true;
    return true;
}

void Output::shutdown() {
    {
        MutexLock lock(outputMutex);
        if (!open_) return;
        stopping_ = true;
        wake_.set();
    }
    thread_->join();
    std::unique_ptr<Sink> closing;
    {
        MutexLock lock(outputMutex);
        closing = std::move(sink_);
        thread_.reset();
        open_ = false;
        params_.deviceHandle = 0;
    }
    // The sink closes (a WAV file is completed) outside the lock.
}

Stream* Output::findLocked(int32_t id) {
    if (id < 0 || id >= kMaxStreams) return nullptr;
    return streams_[static_cast<size_t>(id)].get();
}

int32_t Output::newStream(outStreamRec** record) {
    if (record) *record = nullptr;
    MutexLock life(lifecycle_);
    MutexLock lock(outputMutex);
    if (!record || !openLocked()) return -1;
    for (size_t id = 0; id < streams_.size(); ++id) {
        if (streams_[id]) continue;
        const Format format = formatOf(params_);
        streams_[id] =
            std::make_shared<Stream>(format, static_cast<int>(periodFrames(format.rate)));
        *record = streams_[id]->record();
        return static_cast<int32_t>(id);
    }
    return -1;
}

void Output::clear(int32_t id) {
    MutexLock lock(outputMutex);
    if (Stream* stream = findLocked(id)) {
        stream->clear();
        abandonWaitsOnLocked(stream);
    }
    wake_.set();
}

void Output::fadeIn(int32_t id, int32_t milliseconds, int32_t mode) {
    MutexLock lock(outputMutex);
    if (Stream* stream = findLocked(id)) stream->fadeIn(milliseconds, mode);
    wake_.set();
}

void Output::fadeOut(int32_t id, int32_t milliseconds, int32_t mode) {
    MutexLock lock(outputMutex);
    if (Stream* stream = findLocked(id)) {
        stream->fadeOut(milliseconds, mode);
        abandonWaitsOnLocked(stream);
    }
    wake_.set();
}

void Output::closeStream(int32_t id) {
    MutexLock lock(outputMutex);
    if (Stream* stream = findLocked(id)) {
        abandonWaitsOnLocked(stream);  // before it goes: no wait names a closed stream
        streams_[static_cast<size_t>(id)].reset();
    }
    wake_.set();
}

void Output::startAfter(int32_t id, int32_t previousId) {
    MutexLock lock(outputMutex);
    Stream* stream = findLocked(id);
    if (!stream) return;
    Stream* previous = findLocked(previousId);
    // Nothing to wait for, or it has played out already (the join came too
    // late): the stream starts at once.
    if (!previous || previous == stream || (!previous->started() && previous->playedToEnd())) {
        stream->waitFor(nullptr);
        stream->join();
    } else {
        stream->waitFor(previous);
    }
    wake_.set();
}

void Output::setSinkOverride(std::optional<std::string> sinkName) {
    MutexLock lock(outputMutex);
    sinkOverride_ = std::move(sinkName);
}

void Output::holdMixing(bool hold) {
    MutexLock lock(outputMutex);
    held_ = hold;
    wake_.set();
}

}  // namespace sv::dsp
