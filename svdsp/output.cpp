// The exported table of svdsp: each function hands over to the output, the
// equaliser settings or the spectrum, and nothing is thrown across the
// boundary: a failure is written to the debug output and answered with the
// function's failure value.

#include "platform/boundary_guard.h"
#include "platform/text.h"
#include "svdsp/internal.h"
#include "svdsp/sink.h"

namespace {

using sv::dsp::Output;

}  // namespace

// Returns 0 when the output is open, including when it was already open, and -1 when no sink could
// be opened or the call threw.
extern "C" SV_EXPORT int32_t outInit(void) {
    return sv::boundaryGuard("outInit", -1, [] { return Output::instance().init(); });
}

extern "C" SV_EXPORT void outGetParams(outParamsRec* params) {
    sv::boundaryGuard("outGetParams", [&] {
        // A null pointer leaves nothing written and raises nothing.
        if (params) *params = Output::instance().params();
    });
}

extern "C" SV_EXPORT void outSetParams(const outParamsRec* params) {
    sv::boundaryGuard("outSetParams", [&] {
        // Only the valid fields are taken, and a change of format, device or sink closes and
        // reopens an open output.
        if (params) Output::instance().setParams(*params);
    });
}

extern "C" SV_EXPORT int32_t outNewStream(outStreamRec** record) {
    // Opens the output first if needed. Returns the lowest free slot, or -1 when `record` is null,
    // opening fails or every slot is taken. `*record` is nulled before any check.
    return sv::boundaryGuard("outNewStream", -1,
                             [&] { return Output::instance().newStream(record); });
}

extern "C" SV_EXPORT void outClear(int32_t stream) {
    // An out-of-range or empty id is ignored, here and in the fade, close and start-after calls
    // below.
    sv::boundaryGuard("outClear", [&] { Output::instance().clear(stream); });
}

extern "C" SV_EXPORT void outFadeIn(int32_t stream, int32_t milliseconds, int32_t mode) {
    sv::boundaryGuard("outFadeIn", [&] { Output::instance().fadeIn(stream, milliseconds, mode); });
}

extern "C" SV_EXPORT void outFadeOut(int32_t stream, int32_t milliseconds, int32_t mode) {
    sv::boundaryGuard("outFadeOut",
                      [&] { Output::instance().fadeOut(stream, milliseconds, mode); });
}

extern "C" SV_EXPORT void outCloseStream(int32_t stream) {
    sv::boundaryGuard("outCloseStream", [&] { Output::instance().closeStream(stream); });
}

extern "C" SV_EXPORT void outStartAfter(int32_t stream, int32_t previous) {
    // If `previous` is no stream, is this same stream, or has already played out, the stream
    // starts at once instead of waiting.
    sv::boundaryGuard("outStartAfter", [&] { Output::instance().startAfter(stream, previous); });
}

extern "C" SV_EXPORT void outFree(void) {
    // Joins the output thread and closes the sink. Calling it while closed does nothing.
    sv::boundaryGuard("outFree", [] { Output::instance().free(); });
}

extern "C" SV_EXPORT void outSetEqualizer(const dspDataRec* data) {
    sv::boundaryGuard("outSetEqualizer", [&] {
        if (data) sv::dsp::equalizerSettings().set(*data);
    });
}

extern "C" SV_EXPORT void outGetEqualizer(dspDataRec* data) {
    sv::boundaryGuard("outGetEqualizer", [&] {
        if (data) *data = sv::dsp::equalizerSettings().get();
    });
}

extern "C" SV_EXPORT int32_t outGetFilter(float* gains, int32_t count) {
    return sv::boundaryGuard("outGetFilter", 0, [&] {
        // Returns how many gains were written: 0 for a null array or a non-positive count.
        if (!gains || count <= 0) return 0;
        const outParamsRec params = Output::instance().params();
        const int32_t half = params.filterSize / 2;
        // With filterSize 4096, half is 2048, so a count of 5000 gives 2048 gains.
        const int32_t bins = std::min(count, half);
        const sv::dsp::EqDesign design =
            sv::dsp::designEqualizer(sv::dsp::equalizerSettings().get(), params.sampleRate);
        for (int32_t k = 0; k < bins; ++k)
            gains[k] = static_cast<float>(
                sv::dsp::eqResponse(design, k * 22050.0 / half, params.sampleRate));
        return bins;
    });
}

extern "C" SV_EXPORT void IntFFTEnergy(int32_t n, int32_t* pairs) {
    sv::boundaryGuard("IntFFTEnergy", [&] { sv::dsp::spectrumEnergy(n, pairs); });
}

extern "C" SV_EXPORT int32_t outGetDeviceCount(void) {
    return sv::boundaryGuard("outGetDeviceCount", 0,
                             [] { return static_cast<int32_t>(sv::dsp::sdlDeviceNames().size()); });
}

extern "C" SV_EXPORT int32_t outGetDeviceName(int32_t index, char* buffer, int32_t size) {
    return sv::boundaryGuard("outGetDeviceName", -1, [&] {
        const std::vector<std::string> names = sv::dsp::sdlDeviceNames();
        // Rejects a null buffer, a size of zero or less, and an index outside the current device
        // list, all with -1.
        if (!buffer || size <= 0 || index < 0 || static_cast<size_t>(index) >= names.size())
            return -1;
        sv::copyToBuffer(buffer, static_cast<size_t>(size), names[static_cast<size_t>(index)]);
        return 0;
    });
}

extern "C" SV_EXPORT void outSetVisProc(outVisProc proc, void* visData) {
    sv::boundaryGuard("outSetVisProc", [&] { sv::dsp::setVisProc(proc, visData); });
}
