// What the files of svdsp share: the output format, PCM conversion (by the
// rule of pcm.h), rate conversion, fades, streams and their handshake, the
// equaliser, the limiter, the visualisation feed, the spectrum and the output
// object that ties them to a sink and the output thread.
// Nothing here is exported; tests reach it through the object library.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.h"
#include "platform/mutex.h"
#include "platform/thread.h"
#include "svdsp/pcm.h"
#include "svdsp/svdsp.h"

namespace sv::dsp {

class Sink;

using Clock = std::chrono::steady_clock;

constexpr int kMaxStreams = 8;

// ---- Format and PCM (sample_format.cpp) --------------------------------------

struct Format {
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    int frameBytes() const { return channels * bits / 8; }
    bool operator==(const Format&) const = default;
};

bool isValidRate(int rate);
bool isValidChannels(int channels);
bool isValidBits(int bits);

// Appends whole frames of `bytes` (PCM in `from`) to `out` as samples in
// -1 ... 1 with `outChannels` channels (mapped as svdsp/pcm.h says); a
// partial last frame is ignored.
void decodePcm(std::span<const std::byte> bytes, Format from, int outChannels,
               std::vector<double>& out);
// Samples as `bits`-bit PCM by the rule of svdsp/pcm.h (rounded to nearest,
// ties to even, clamped; 8 bits unsigned, others signed little-endian);
// appended to `out`.
void encodePcm(std::span<const double> samples, int bits, std::vector<std::byte>& out);

inline int16_t toInt16(double sample) {
    return static_cast<int16_t>(pcm::quantise<16>(sample));
}

// ---- Rate conversion (resampler.cpp) -----------------------------------------

// Linear interpolation for the rare stream whose data is not at the output
// rate (decoders convert properly; this keeps a mismatch audible at the right
// pitch rather than wrong).
class RateConverter {
  public:
    void reset();
    // Converts frames of `in` at `fromRate` to `toRate`, appending to `out`.
    void convert(std::span<const double> in, int channels, int fromRate, int toRate,
                 std::vector<double>& out);

  private:
    std::vector<double> last_;  // the previous input frame
    double position_ = 0;       // next output position, in input frames after last_
};

// ---- Fades (fade.cpp) -----------------------------------------------------------

// The four fade modes: 0 linear, 1 exponential, 2 linear without fade-in,
// 3 exponential without fade-in.
bool isExponentialFade(int mode);
bool fadesIn(int mode);
// Gain 0 ... 1 at position x in 0 ... 1 of a fade-in of the given kind.
double fadeShape(bool exponential, double x);
int64_t fadeFrames(int milliseconds, int rate);

class Envelope {
  public:
    void fadeIn(int64_t frames, int mode);
    void fadeOut(int64_t frames, int mode);
    // The gain for the next frame; advances by one frame.
    double next();
    // The gains next() would give for the following frames, up to the end of
    // a fade-out; returns how many were written.
    size_t next(std::span<double> gains);
    // At full level for good, until the next fade: every gain is 1.0.
    bool steady() const { return phase_ == Phase::Steady; }
    bool finished() const { return phase_ == Phase::Done; }

  private:
    enum class Phase { Steady, In, Out, Done };
    double current() const;
    Phase phase_ = Phase::Steady;
    bool exponential_ = false;
    int64_t length_ = 0;
    int64_t position_ = 0;
    double start_ = 1.0;  // the level a fade-out starts from
};

// ---- The output's lock (output_core.cpp) ---------------------------------------

// Guards the output's state and every stream's: the output thread services
// and mixes all streams in one pass under it. Constant-initialised, so any
// thread may take it at any time of the process's life.
extern Mutex outputMutex;

// ---- Streams (stream.cpp) -------------------------------------------------------

// One stream: its record, its two events, its buffered audio (output format,
// as samples) and its fade. The record and the buffer are shared with the
// decoder thread through the handshake; everything else is used under
// outputMutex.
class Stream {
  public:
    Stream(Format output, int periodFrames);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    outStreamRec* record() { return &record_; }
    const Event& readyEvent() const { return ready_; }

    // Decoder side.
    void clear() REQUIRES(outputMutex);
    void fadeIn(int milliseconds, int mode) REQUIRES(outputMutex);
    void fadeOut(int milliseconds, int mode) REQUIRES(outputMutex);
    // Joins: the stream fills its queue but stays silent until `previous`
    // has played to the end of its data (null: until fadeIn or clear).
    void waitFor(const Stream* previous) REQUIRES(outputMutex);
    // Starts a waiting stream at full level, as if it had always played.
    void join() REQUIRES(outputMutex);
    // The stream it waits for stopped otherwise: it stays silent.
    void abandonWait() REQUIRES(outputMutex) { follows_ = nullptr; }

    // Output side.
    void setFormat(Format output, int periodFrames) REQUIRES(outputMutex);
    // Takes a waiting answer and asks for more when there is room.
    void service() REQUIRES(outputMutex);
    bool started() const REQUIRES(outputMutex) { return started_; }
    bool waiting() const REQUIRES(outputMutex) { return waiting_; }
    const Stream* follows() const REQUIRES(outputMutex) { return follows_; }
    // Stopped because its data ended and all of it was played (not by a
    // fade-out): what a stream waiting for it joins on.
    bool playedToEnd() const REQUIRES(outputMutex) { return playedToEnd_; }
    // Plays now and its data runs out within the next `frames` frames.
    bool endsWithin(size_t frames) const REQUIRES(outputMutex);
    // Holds `frames` frames, or all it will ever have.
    bool holds(size_t frames) const REQUIRES(outputMutex);
    bool requestOutstanding() const REQUIRES(outputMutex) { return outstanding_; }
    // Started, still delivering, and holding fewer than `frames` frames.
    bool starved(size_t frames) const REQUIRES(outputMutex);
    size_t bufferedFrames() const REQUIRES(outputMutex);
    // Adds up to `frames` frames, faded, to `bus`; returns the frames added.
    size_t mixInto(std::span<double> bus, size_t frames) REQUIRES(outputMutex);

  private:
    void takeAnswer() REQUIRES(outputMutex);
    // Drops an answer the decoder thread has given but the output thread not
    // taken; an answer still to come is kept (it comes after this call).
    void dropAnswerGiven() REQUIRES(outputMutex);
    void request(int32_t bytes) REQUIRES(outputMutex);
    void finish(bool byEndOfData) REQUIRES(outputMutex);
    void countPlayed(size_t frames) REQUIRES(outputMutex);

    Format output_ GUARDED_BY(outputMutex);
    int periodFrames_ GUARDED_BY(outputMutex);
    size_t targetFrames_ GUARDED_BY(outputMutex);
    std::vector<std::byte> buffer_;
    outStreamRec record_{};
    Event request_{Event::Reset::Auto};
    Event ready_{Event::Reset::Manual};
    // Interleaved samples at the output format.
    std::vector<double> queued_ GUARDED_BY(outputMutex);
    size_t readPos_ GUARDED_BY(outputMutex) = 0;  // first unread sample of queued_
    std::vector<double> scratch_ GUARDED_BY(outputMutex);
    RateConverter converter_ GUARDED_BY(outputMutex);
    int sourceRate_ GUARDED_BY(outputMutex) = 0;
    // Source frames played, not yet counted.
    double playedFraction_ GUARDED_BY(outputMutex) = 0;
    Envelope envelope_ GUARDED_BY(outputMutex);
    int32_t asked_ GUARDED_BY(outputMutex) = 0;
    // Faded in and not yet played out.
    bool started_ GUARDED_BY(outputMutex) = false;
    // A 0-byte answer came: ask for nothing more.
    bool ended_ GUARDED_BY(outputMutex) = false;
    // A request waits for its answer.
    bool outstanding_ GUARDED_BY(outputMutex) = false;
    // Played out: one more request is owed.
    bool notifyPending_ GUARDED_BY(outputMutex) = false;
    // The last stop came from the end of the data, not from a fade-out.
    bool playedToEnd_ GUARDED_BY(outputMutex) = false;
    // Filling but silent until follows_ plays out (outStartAfter).
    bool waiting_ GUARDED_BY(outputMutex) = false;
    // The stream this one starts after; null once it stopped otherwise. Always
    // a stream of the output's table: closing, clearing or fading one out
    // abandons the waits on it.
    const Stream* follows_ GUARDED_BY(outputMutex) = nullptr;
};

// ---- Equaliser (equalizer.cpp) ---------------------------------------------------

extern const std::array<double, SV_EQ_BANDS> kBandCentres;

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

struct EqDesign {
    bool bypass = true;  // nothing to apply: the samples pass unchanged
    double preamp = 1.0;
    std::vector<Biquad> sections;  // only the bands that change anything
};

// Scales interleaved `samples` by `inputGain` and runs them through the
// cascade of `sections` in place, with the state of section s and channel c
// at state[s * channels + c] ({z1, z2} of transposed direct form II), kept
// for the next block (biquad_kernel.cpp).
void runBiquads(std::span<const Biquad> sections, std::span<std::array<double, 2>> state,
                std::span<double> samples, size_t channels, double inputGain = 1.0);

dspDataRec defaultEqualizer(int filterSize);
EqDesign designEqualizer(const dspDataRec& data, int rate);
// Linear magnitude of the design at `frequency` Hz.
double eqResponse(const EqDesign& design, double frequency, int rate);

// The filter state of the output thread.
class EqProcessor {
  public:
    void setDesign(EqDesign design, int channels);
    void process(std::span<double> samples);

  private:
    EqDesign design_;
    int channels_ = 0;
    std::vector<std::array<double, 2>> state_;  // per section and channel
};

// The settings the front end hands over, with a generation the output thread
// compares to notice changes.
class EqSettings {
  public:
    void set(const dspDataRec& data) EXCLUDES(mutex_);
    dspDataRec get() const EXCLUDES(mutex_);
    uint64_t generation() const EXCLUDES(mutex_);

  private:
    mutable Mutex mutex_;
    std::optional<dspDataRec> data_ GUARDED_BY(mutex_);
    uint64_t generation_ GUARDED_BY(mutex_) = 1;
};

EqSettings& equalizerSettings();

// ---- Limiter (limiter.cpp) ---------------------------------------------------------

// Keeps the mix within full scale: the gain drops at once to what a peak
// needs and recovers over 50 ms; below full scale samples pass bit-exact.
class Limiter {
  public:
    void setRate(int rate);
    void process(std::span<double> samples, int channels);

  private:
    void limitFrames(std::span<double> samples, size_t width);
    double gain_ = 1.0;
    double recovery_ = 0.0;
};

// ---- Visualisation feed (vis_feed.cpp) ------------------------------------------------

// Keeps the last frames played and hands them to the hook of outSetVisProc.
class VisFeed {
  public:
    void configure(Format format, int frameSamples);
    void push(std::span<const double> samples);
    void pushSilence();

  private:
    void deliver();
    Format format_;
    size_t frameSamples_ = 512;
    std::vector<int16_t> history_;
};

void setVisProc(outVisProc proc, void* visData);
// Makes the hook's storage exist, so that it outlives the output at exit.
void prepareVisHook();

// ---- Spectrum (fft_energy.cpp) --------------------------------------------------------

void spectrumEnergy(int32_t n, int32_t* pairs);

// ---- The output (output_core.cpp, output_thread.cpp) ----------------------------------

outParamsRec defaultParams();
// Frames mixed at a time: 1024 for every 48 kHz of rate or part of it
// (23 ms at 44.1 kHz, 21 ms at 48 kHz).
size_t periodFrames(int rate);

class Output {
  public:
    static Output& instance();
    ~Output();

    int32_t init() EXCLUDES(lifecycle_, outputMutex);
    void free() EXCLUDES(lifecycle_, outputMutex);
    outParamsRec params() EXCLUDES(outputMutex);
    void setParams(const outParamsRec& params) EXCLUDES(lifecycle_, outputMutex);

    int32_t newStream(outStreamRec** record) EXCLUDES(lifecycle_, outputMutex);
    void clear(int32_t id) EXCLUDES(outputMutex);
    void fadeIn(int32_t id, int32_t milliseconds, int32_t mode) EXCLUDES(outputMutex);
    void fadeOut(int32_t id, int32_t milliseconds, int32_t mode) EXCLUDES(outputMutex);
    void closeStream(int32_t id) EXCLUDES(outputMutex);
    void startAfter(int32_t id, int32_t previous) EXCLUDES(outputMutex);

    // Tests: a sink named like SVDSP_SINK ("null", "wav:PATH,fast", ...)
    // instead of the environment's; nullopt returns to it. Takes effect at
    // the next opening.
    void setSinkOverride(std::optional<std::string> sinkName) EXCLUDES(outputMutex);
    // Tests: while held the output thread mixes nothing, so that several
    // calls take effect at the same frame.
    void holdMixing(bool hold) EXCLUDES(outputMutex);

  private:
    Output() = default;
    bool openLocked() REQUIRES(lifecycle_, outputMutex);
    void shutdown() REQUIRES(lifecycle_) EXCLUDES(outputMutex);
    Stream* findLocked(int32_t id) REQUIRES(outputMutex);
    void run(Sink& sink, Format format) EXCLUDES(outputMutex);

    struct Decision;
    Decision decideLocked(Sink& sink, size_t period, int rate) REQUIRES(outputMutex);
    size_t mixLocked(std::span<double> bus, size_t period, bool paced) REQUIRES(outputMutex);
    // Joins (output_joins.cpp).
    void abandonWaitsOnLocked(const Stream* previous) REQUIRES(outputMutex);
    // Starts the streams waiting for one that has played to its end.
    void startJoinsLocked() REQUIRES(outputMutex);
    // A waiting stream that must start within the next period has too little data.
    bool joinStarvedLocked(size_t period) REQUIRES(outputMutex);
    // Mixes the streams that start this period where the ones they wait for
    // ended; `endedAt` holds those ends and receives the joined streams'.
    size_t mixJoinsLocked(std::span<double> bus, size_t period,
                          std::array<std::optional<size_t>, kMaxStreams>& endedAt)
        REQUIRES(outputMutex);

    // Init, free and reopening, one at a time; taken before outputMutex.
    Mutex lifecycle_;
    outParamsRec params_ GUARDED_BY(outputMutex) = defaultParams();
    std::array<std::shared_ptr<Stream>, kMaxStreams> streams_ GUARDED_BY(outputMutex);
    std::unique_ptr<Sink> sink_ GUARDED_BY(outputMutex);
    // The output thread while the output is open: started by openLocked(),
    // joined by shutdown() without outputMutex held.
    std::optional<Thread> thread_ GUARDED_BY(lifecycle_);
    bool open_ GUARDED_BY(outputMutex) = false;
    bool stopping_ GUARDED_BY(outputMutex) = false;
    bool held_ GUARDED_BY(outputMutex) = false;
    bool idle_ GUARDED_BY(outputMutex) = true;
    std::optional<Clock::time_point> starvedSince_ GUARDED_BY(outputMutex);
    std::optional<std::string> sinkOverride_ GUARDED_BY(outputMutex);
    Event wake_{Event::Reset::Auto};
};

}  // namespace sv::dsp
