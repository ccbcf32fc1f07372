// Where the mix goes: the SDL device, the null sink or a WAV file. The output
// thread is the only user of an open sink. A paced sink plays in real time
// and keeps at most its latency target queued; an unpaced one (the fast WAV
// sink) takes everything at once, so the mix runs as fast as the streams
// deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "svdsp/internal.h"

namespace sv::dsp {

class Sink {
  public:
    virtual ~Sink() = default;
    virtual bool paced() const { return true; }
    // Frames the sink takes now without going past its latency target.
    virtual size_t writableFrames() = 0;
    // Frames written but not played yet.
    virtual size_t bufferedFrames() = 0;
    virtual void write(std::span<const double> samples) = 0;
    // Nothing comes for a while: a paced sink starts its clock again at the next write.
    virtual void pause() {}
    // Nothing has come for longer: let go of whatever keeps waking up while
    // idle (SDL's device thread plays a period of silence at a time even when
    // paused). The next write takes it back.
    virtual void rest() {}
    // Output parameter 4.
    virtual int32_t handle() const { return 0; }
};

// Real-time pacing by the clock, for the sinks without a device behind them.
class PaceClock {
  public:
    PaceClock(int rate, size_t latencyFrames) : rate_(rate), latency_(latencyFrames) {}
    size_t writable();
    size_t buffered();
    void wrote(size_t frames);
    void pause() { start_.reset(); }

  private:
    int64_t playedFrames();
    int rate_;
    size_t latency_;
    std::optional<Clock::time_point> start_;
    int64_t written_ = 0;
};

struct SinkChoice {
    enum class Kind { Device, Null, Wav } kind = Kind::Device;
    std::string path;
    bool fast = false;
    // With fast: at most this many times real time (0: no limit). Tests that
    // must act while a stream still plays use it, so that a test thread held
    // up by a busy machine does not find the stream already ended.
    int speedLimit = 0;
};

// "device", "null", "wav:PATH", "wav:PATH,fast" or "wav:PATH,fast=N" (N from 1
// to 1000); nullopt for anything else.
std::optional<SinkChoice> parseSinkChoice(std::string_view text);

std::unique_ptr<Sink> makeNullSink(Format format, size_t latencyFrames);
// Null and *error set when the file cannot be created.
std::unique_ptr<Sink> makeWavSink(const std::string& path, Format format, bool fast,
                                  size_t latencyFrames, std::string* error, int speedLimit = 0);
std::unique_ptr<Sink> makeSdlSink(Format format, int device, size_t latencyFrames,
                                  std::string* error);
std::vector<std::string> sdlDeviceNames();

// The sink the parameters and the environment ask for; the null sink (said
// once on the debug output) when that cannot open.
std::unique_ptr<Sink> openSink(const outParamsRec& params,
                               const std::optional<std::string>& override, size_t latencyFrames);

}  // namespace sv::dsp
