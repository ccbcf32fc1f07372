/* The exported interface of the output library svdsp: sound output, two or
   more streams mixed at once, fades, the 12-band equaliser, its response and
   spectrum energy, gapless joins. Flat C functions; nothing is thrown across
   this boundary.

   Threads. The library mixes on one thread of its own (the output thread).
   A stream belongs to the decoder thread that created it: that thread answers
   its data requests and calls outClear, outFadeIn, outFadeOut, outStartAfter
   and outCloseStream for it. Every other call may come from any thread. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Output parameters ("outParams", 36 bytes, saved by the front end) ---- */

typedef struct outParamsRec {
    int32_t sampleRate;   /* 0: output sample rate in Hz (8000 ... 384000) */
    int32_t channels;     /* 1: channel count (1 ... 8); decoders deliver this many */
    int32_t bits;         /* 2: bits per sample: 8 (unsigned), 16, 24 or 32 (signed) */
    int32_t device;       /* 3: number in the outGetDeviceName list; -1 = default device */
    int32_t deviceHandle; /* 4: read only: the open SDL device; 0 for the null, WAV sinks */
    int32_t filterSize;   /* 5: P: outGetFilter gives P / 2 gains (even, 64 ... 65536) */
    int32_t visFrame;     /* 6: samples per visualisation frame: 512, 1024 or 2048 */
    int32_t sink;         /* 7: 0 = as SVDSP_SINK says (default the device), 1 = null sink */
    int32_t priority;     /* 8: output thread priority: 0, 1, 2 or 15 */
} outParamsRec;

/* ---- Stream record (shared with the decoder thread) ------------------------
   The pull handshake: the library writes the bytes it wants into `bytes` and
   sets `dataRequest`; the decoder thread fills `buffer` with at most that many
   bytes, writes the count it supplied into `bytes` (0 = no more data) and the
   format of that data into the last three fields, then sets `dataReady`.
   `playedOut` becomes non-zero once everything supplied before a 0-byte
   answer has been played, or once a fade-out has ended; the library then
   raises one more data request, so a thread that only looks at the flag when
   asked for data always sees it. outClear and outFadeIn clear it.
   `playedOut` and `framesPlayed` are written by both sides: access them with
   atomic operations (std::atomic_ref<int32_t>, __atomic_load_n). */

typedef struct outStreamRec {
    void* dataRequest;    /* sv::Event* (platform/event.h), auto-reset: wait on it */
    void* dataReady;      /* sv::Event*, manual-reset: set it after answering */
    void* buffer;         /* the buffer to fill; holds at least the bytes asked for */
    int32_t bytes;        /* in: bytes wanted; out: bytes supplied (0 = none) */
    int32_t playedOut;    /* non-zero once all is played out */
    int32_t framesPlayed; /* sample frames played; the decoder thread zeroes it after outClear */
    int32_t sampleRate;   /* out: format of the supplied data */
    int32_t channels;
    int32_t bits;
} outStreamRec;

/* ---- Equaliser record ("dspData", 108 bytes, owned by the front end) -------
   Twelve RBJ peaking biquads at 40, 100, 200, 500, 1000, 2000, 3000, 4000,
   6000, 8000, 12000 and 16000 Hz, each an octave-wide-or-so bell whose width
   follows the distance to its neighbours; their gains are solved so that the
   response at each used band's centre is that band's gain. A band at or above
   45 % of the sample rate is left out. */

#define SV_EQ_BANDS 12

typedef struct dspDataRec {
    /*   0: -1 on, 0 off (off: nothing is applied, not even the preamp) */
    int32_t enabled;
    /*   4: linear gain (1.0 = 0 dB), applied before the bands */
    float preamp;
    /*   8: linear band gains (1.0 = 0 dB); taken within +-30 dB */
    float gains[SV_EQ_BANDS];
    /*  56: 0 = band in use, -1 = band left out */
    int32_t bandSwitch[SV_EQ_BANDS];
    /* 104: filter core length in samples: kept for the filter window; the
       biquads have no core to size */
    int32_t coreLength;
} dspDataRec;

/* The visualisation hook: called on the output thread with the most recent
   visFrame frames of what is played (16-bit samples, output channels), like
   the engine's prepareVis, whose `visData` is passed through. */
typedef void (*outVisProc)(int32_t sampleRate, int32_t bits, int32_t channels, const void* pcm,
                           int32_t frames, void* visData);

/* ---- Operations ------------------------------------------------------------ */

/* Opens the output (sink and output thread) when it is not open, so that
   parameter 4 is valid. 0 on success, -1 when the library cannot run. */
SV_EXPORT int32_t outInit(void);
SV_EXPORT void outGetParams(outParamsRec* params);
/* Takes every field but 4; an invalid field keeps its current value. A change
   of format, device or sink reopens an open output (buffered audio is
   dropped, streams go on). */
SV_EXPORT void outSetParams(const outParamsRec* params);

/* Opens the output when needed and creates a stream; *record receives its
   record. Returns the stream id, or -1 (and a null record) when every stream
   slot is taken or the output cannot run. A new stream is silent until
   outFadeIn. */
SV_EXPORT int32_t outNewStream(outStreamRec** record);
/* Drops the stream's buffered audio (and an answer given before the call),
   clears its played-out flag and zeroes its frame counter. A stream that
   plays goes on asking for data. */
SV_EXPORT void outClear(int32_t stream);
/* Starts the stream with a fade of `milliseconds` (mode 0 linear, 1
   exponential, 2 linear without fade-in, 3 exponential without fade-in).
   Clears the played-out flag. */
SV_EXPORT void outFadeIn(int32_t stream, int32_t milliseconds, int32_t mode);
/* Fades the stream out from its current level (0 ms: at once); then it stops
   and sets its played-out flag. A stream that is not playing sets it at once. */
SV_EXPORT void outFadeOut(int32_t stream, int32_t milliseconds, int32_t mode);
/* Releases the stream; its record is invalid afterwards. Never blocks on the
   output thread. */
SV_EXPORT void outCloseStream(int32_t stream);
/* A gapless join: `stream` (new, or cleared) starts right after `previous`.
   From the call on it asks for data and fills its queue like a playing
   stream, but is silent; once `previous` has played the last frame of its
   data, `stream` is mixed from the next frame on, in the same period, at
   full level without a fade, so that no frame is lost, added or repeated
   between the two. If `previous` stops any other way first (outFadeOut of
   any length, outClear, outCloseStream), `stream` stays silent. If
   `previous` is not a stream, is `stream` itself, or has already played to
   the end of its data, `stream` starts at once. outClear, outFadeIn,
   outFadeOut and outCloseStream on `stream` end the waiting as they end
   playing. framesPlayed counts only the frames mixed. A stream that plays
   when this is called stops where it is and waits with what it holds. */
SV_EXPORT void outStartAfter(int32_t stream, int32_t previous);
/* Shuts the output down (output thread, sink, SDL). Open streams stay valid
   until outCloseStream; a later outInit or outNewStream opens it again. */
SV_EXPORT void outFree(void);

SV_EXPORT void outSetEqualizer(const dspDataRec* data);
SV_EXPORT void outGetEqualizer(dspDataRec* data);
/* The magnitude response of what is heard (preamp and bands; 1.0 while the
   equaliser is off) as linear gains: bin k at k * 22050 / (P / 2) Hz, the scale
   the filter window draws. Writes min(count, P / 2) gains and returns that
   number. */
SV_EXPORT int32_t outGetFilter(float* gains, int32_t count);

/* n (left, right) int32 sample pairs (16-bit full scale) are replaced by n
   (left, right) energies 0 ... 255, pair k for FFT bin k of a Hann-windowed
   n-point transform (bins above n / 2 mirror those below). A full-scale sine
   reads 64 at its bin, each 15 dB less reads 16 lower, -60 dB and below 0. */
SV_EXPORT void IntFFTEnergy(int32_t n, int32_t* pairs);

/* Output devices as SDL reports them, sorted by name so that a device number
   stays the same from run to run. */
SV_EXPORT int32_t outGetDeviceCount(void);
/* Copies the name (cut on a character boundary to size - 1 bytes); 0 on
   success, -1 for an index outside the list. */
SV_EXPORT int32_t outGetDeviceName(int32_t index, char* buffer, int32_t size);
/* Sets (or, with a null proc, removes) the visualisation hook. When it
   returns, no call of the previous hook is running. */
SV_EXPORT void outSetVisProc(outVisProc proc, void* visData);

#ifdef __cplusplus
}
#define SV_DSP_STATIC_ASSERT static_assert
#else
#define SV_DSP_STATIC_ASSERT _Static_assert
#endif

SV_DSP_STATIC_ASSERT(sizeof(outParamsRec) == 36, "outParams is 36 bytes");
SV_DSP_STATIC_ASSERT(sizeof(dspDataRec) == 108, "dspData is 108 bytes");
SV_DSP_STATIC_ASSERT(offsetof(dspDataRec, bandSwitch) == 56 &&
                         offsetof(dspDataRec, coreLength) == 104,
                     "dspData field offsets");
SV_DSP_STATIC_ASSERT(offsetof(outStreamRec, bytes) == 3 * sizeof(void*) &&
                         offsetof(outStreamRec, bits) == 3 * sizeof(void*) + 20,
                     "stream record field order");
