// Which sink the output opens: a test's override, else parameter 7 (1 = the
// null sink), else the environment variable SVDSP_SINK ("device", "null",
// "wav:PATH", "wav:PATH,fast", "wav:PATH,fast=N"), else the device. When the chosen sink cannot
// open, the output goes to the null sink and says so on the debug output
// once, not again until a device has opened in between.
#include <atomic>
#include <charconv>
#include <cstdlib>

#include "platform/debug_output.h"
#include "svdsp/sink.h"

namespace sv::dsp {

namespace {

std::atomic<bool> fallbackSaid{false};

std::unique_ptr<Sink> fallBack(Format format, size_t latencyFrames, const std::string& why) {
    if (!fallbackSaid.exchange(true))
        sv::debugLinef("svdsp: no sound output (%s); playing to the null sink", why.c_str());
    return makeNullSink(format, latencyFrames);
}

}  // namespace

std::optional<SinkChoice> parseSinkChoice(std::string_view text) {
    SinkChoice choice;
    if (text == "device") return choice;
    if (text == "null") {
        choice.kind = SinkChoice::Kind::Null;
        return choice;
    }
    if (!text.starts_with("wav:")) return std::nullopt;
    text.remove_prefix(4);
    if (text.ends_with(",fast")) {
        choice.fast = true;
        text.remove_suffix(5);
    } else if (const size_t mark = text.rfind(",fast="); mark != std::string_view::npos) {
        const std::string_view number = text.substr(mark + 6);
        int speed = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), speed);
        if (error != std::errc() || end != number.data() + number.size() || speed < 1 ||
            speed > 1000)
            return std::nullopt;
        choice.fast = true;
        choice.speedLimit = speed;
        text.remove_suffix(text.size() - mark);
    }
    if (text.empty()) return std::nullopt;
    choice.kind = SinkChoice::Kind::Wav;
    choice.path = std::string(text);
    return choice;
}

std::unique_ptr<Sink> openSink(const outParamsRec& params,
                               const std::optional<std::string>& override, size_t latencyFrames) {
    const Format format{params.sampleRate, params.channels, params.bits};
    std::optional<SinkChoice> choice;
    if (override) {
        choice = parseSinkChoice(*override);
    } else if (params.sink == 1) {
        choice = SinkChoice{SinkChoice::Kind::Null, {}, false};
    } else if (const char* env = std::getenv("SVDSP_SINK"); env && *env) {
        choice = parseSinkChoice(env);
        if (!choice)
            sv::debugLinef("svdsp: SVDSP_SINK=\"%s\" is not a sink; using the device", env);
    }
    if (!choice) choice = SinkChoice{};
    std::string error;
    switch (choice->kind) {
        case SinkChoice::Kind::Null:
            return makeNullSink(format, latencyFrames);
        case SinkChoice::Kind::Wav:
            if (auto sink = makeWavSink(choice->path, format, choice->fast, latencyFrames, &error,
                                        choice->speedLimit))
                return sink;
            // Asked for by name: said every time it fails.
            sv::debugLinef("svdsp: cannot write the WAV file %s (%s); playing to the null sink",
                           choice->path.c_str(), error.c_str());
            return makeNullSink(format, latencyFrames);
        case SinkChoice::Kind::Device:
            break;
    }
    if (auto sink = makeSdlSink(format, params.device, latencyFrames, &error)) {
        fallbackSaid = false;
        return sink;
    }
    return fallBack(format, latencyFrames, "SDL: " + error);
}

}  // namespace sv::dsp
