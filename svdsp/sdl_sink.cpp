// The device sink on SDL2 audio (PipeWire, PulseAudio or ALSA, whichever SDL
// finds). The output thread pushes each mixed block with SDL_QueueAudio: the
// mixing, the equaliser and the handshake then run on our own thread at the
// priority of parameter 8, with the same pacing as the other sinks, and SDL's
// callback thread never waits on our lock. The device takes 32-bit floats at
// the output rate and channel count; SDL converts to what the hardware wants.
// Device numbers index the device names sorted, so that they stay the same
// from run to run whatever order the backend lists them in.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/debug_output.h"
#include "svdsp/sdl_library.h"
#include "svdsp/sink.h"

namespace sv::dsp {

namespace {

// SDL's audio subsystem, held while a device is open or listed (SDL counts
// the holders, so the sampler can share it).
class SdlAudio {
  public:
    SdlAudio() : sdl_(sdlLibrary(&error_)) {
        ok_ = sdl_ && sdl_->InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (sdl_ && !ok_) error_ = sdl_->GetError();
    }
    ~SdlAudio() {
        if (ok_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Only while ok().
    const SdlLibrary& sdl() const { return *sdl_; }

  private:
    const SdlLibrary* sdl_;
    bool ok_ = false;
    std::string error_;
};

std::vector<std::string> listedNames(const SdlLibrary& sdl) {
    std::vector<std::string> names;
    const int count = sdl.GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i)
        if (const char* name = sdl.GetAudioDeviceName(i, 0)) names.emplace_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The device asked for: its name (none for the default) and format.
struct DeviceRequest {
    std::optional<std::string> name;
    SDL_AudioSpec wanted{};
};

SDL_AudioDeviceID openDevice(const SdlLibrary& sdl, const DeviceRequest& request) {
    SDL_AudioSpec asked = request.wanted;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        sdl.OpenAudioDevice(request.name ? request.name->c_str() : nullptr, 0, &asked, &have, 0);
    if (id != 0) sdl.PauseAudioDevice(id, 0);
    return id;
}

// Closed while resting (device_ 0): it then takes everything and holds
// nothing, and the next write opens the same device again.
class SdlSink final : public Sink {
  public:
    SdlSink(std::unique_ptr<SdlAudio> audio, DeviceRequest request, SDL_AudioDeviceID device,
            size_t latencyFrames)
        : audio_(std::move(audio)),
          sdl_(audio_->sdl()),
          request_(std::move(request)),
          device_(device),
          frameBytes_(static_cast<size_t>(request_.wanted.channels) * sizeof(float)),
          latency_(latencyFrames) {}
    ~SdlSink() override { rest(); }

    size_t bufferedFrames() override {
        return device_ == 0 ? 0 : sdl_.GetQueuedAudioSize(device_) / frameBytes_;
    }
    size_t writableFrames() override {
        // A device that went away drains nothing: play on into the void, so
        // that streams still end and decoders hear of it.
        if (device_ == 0 || lost()) return latency_;
        const size_t queued = bufferedFrames();
        return queued >= latency_ ? 0 : latency_ - queued;
    }
    void write(std::span<const double> samples) override {
        if (device_ == 0 && !lost_) reopen();
        if (device_ == 0 || lost()) return;
        floats_.assign(samples.begin(), samples.end());
        sdl_.QueueAudio(device_, floats_.data(),
                        static_cast<Uint32>(floats_.size() * sizeof(float)));
    }
    void rest() override {
        if (device_ != 0) sdl_.CloseAudioDevice(device_);
        device_ = 0;
    }
    int32_t handle() const override { return static_cast<int32_t>(device_); }

  private:
    void reopen() {
        device_ = openDevice(sdl_, request_);
        if (device_ == 0) {
            lost_ = true;
            sv::debugLinef(
                "svdsp: the sound device could not be opened again (%s); the output "
                "goes on silently",
                sdl_.GetError());
        }
    }
    bool lost() {
        if (!lost_ && sdl_.GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
            lost_ = true;
            sv::debugLine("svdsp: the sound device was lost; the output goes on silently");
        }
        return lost_;
    }

    std::unique_ptr<SdlAudio> audio_;
    const SdlLibrary& sdl_;
    DeviceRequest request_;
    SDL_AudioDeviceID device_;
    size_t frameBytes_;
    size_t latency_;
    std::vector<float> floats_;
    bool lost_ = false;
};

}  // namespace

std::vector<std::string> sdlDeviceNames() {
    SdlAudio audio;
    if (!audio.ok()) return {};
    return listedNames(audio.sdl());
}

std::unique_ptr<Sink> makeSdlSink(Format format, int device, size_t latencyFrames,
                                  std::string* error) {
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->ok()) {
        *error = audio->error();
        return nullptr;
    }
    const SdlLibrary& sdl = audio->sdl();
    const std::vector<std::string> names = listedNames(sdl);
    DeviceRequest request;
    if (device >= 0 && static_cast<size_t>(device) < names.size())
        request.name = names[static_cast<size_t>(device)];  // else the default device,
                                                            // also for a number gone stale
    request.wanted.freq = format.rate;
    request.wanted.format = AUDIO_F32SYS;
    request.wanted.channels = static_cast<Uint8>(format.channels);
    request.wanted.samples = 1024;
    const SDL_AudioDeviceID id = openDevice(sdl, request);
    if (id == 0) {
        *error = sdl.GetError();
        return nullptr;
    }
    return std::make_unique<SdlSink>(std::move(audio), std::move(request), id, latencyFrames);
}

}  // namespace sv::dsp
