/* The interface between the engine and its plug-ins: the entry points a
   plug-in library exports, the records they fill, the kind flags and the
   message numbers of the message bus. A plug-in built outside the engine
   needs only this header (and links svengine for the bus and svplatform for
   threads).

   Plug-in libraries live in <base>/plugins: decoders as "*.dec", other
   plug-ins as "*.s", "*.ss" or "*.sss" (shared objects under these names).

   Threads. comInit starts one instance: it creates a thread whose message
   queue exists before comInit returns with svCreatePluginThread (or, from
   C++, sv::startPluginThread) of the platform library, and fills
   comInitRec.threadId with its identifier and comInitRec.threadHandle with
   the handle; the engine owns the handle from then on (it waits on it at
   shutdown and gives it back with svReleasePluginThread). The platform
   library makes and frees the thread object, so no allocation crosses
   between the plug-in and the engine. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/export.h"
#include "platform/plugin_thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SV_PLUGIN_INTERFACE_VERSION 2050

/* Kind flags */
#define SV_PLUGIN_INPUT 0x01   /* opens and plays files itself; takes part in file matching */
#define SV_PLUGIN_VISUAL 0x04  /* a visualiser */
#define SV_PLUGIN_HIDDEN 0x10  /* never offered files, never listed in the file types */
#define SV_PLUGIN_DECODER 0x40 /* a decoder library, played through an instance of "decode" */

/* Result codes */
#define SV_OK 0
#define SV_NOT_FOUND 1
#define SV_CANNOT_OPEN 3
#define SV_IN_USE 4
#define SV_NOT_MINE 9

typedef struct comInfoRec {
    char description[256];
    int32_t kindFlags;
} comInfoRec;

typedef struct inInfoRec {
    char extensions[4096]; /* ".mp3,.mp2": lower case, leading dots, commas between */
    char secondList[4096];
    uint8_t inputTail[16];
} inInfoRec;

typedef struct comInitRec {
    void* engineModule; /* the engine library's handle */
    uint32_t hostParam; /* the window or thread that receives the instance's notifications */
    void* pluginModule; /* the plug-in library's handle; null for built-ins */
    int32_t version;    /* SV_PLUGIN_INTERFACE_VERSION */
    uint32_t threadId;  /* out: the instance thread's identifier */
    SvPluginThread* threadHandle; /* out: the instance thread, from svCreatePluginThread */
} comInitRec;

/* The file-system control record the engine's fsControl offers to plug-ins. */
typedef struct fsControlRec {
    const char* name;
    int32_t operation; /* 1 get description, 2 set description, 3 load playlist,
                          4 save playlist, 5 get cache folder */
    void* playlist;
    char description[256];
    char cacheFolder[260];
    int32_t options;
} fsControlRec;

/* ---- File matching -------------------------------------------------------
   A file is offered to the decoders and input plug-ins in a checkFileRec
   (inCheckFile: 0 = mine, SV_NOT_MINE = not mine, anything else = mine but the
   check failed). The engine keeps fileName and request and clears every other
   field before each claimant is asked; a claimant fills only what request
   asks for. Texts are zero-terminated UTF-8 cut to their field on a character
   boundary: they come from outside files. */

/* Request flags */
#define SV_CHECK_OPEN 0x01      /* about to be opened: claim the file only if it plays */
#define SV_CHECK_TYPE 0x04      /* typeDescription */
#define SV_CHECK_INFO 0x08      /* information and informationFlags */
#define SV_CHECK_TAG_LIST 0x40  /* tagList */
#define SV_CHECK_LENGTH 0x80    /* lengthMs */
#define SV_CHECK_FORMAT 0x100   /* format */
#define SV_CHECK_TAG_INFO 0x200 /* tagInformation */

/* Result flags (result) */
#define SV_CHECKED_ID3V1 0x01   /* the file can carry an ID3v1 tag */
#define SV_CHECKED_ID3V2 0x02   /* the file can carry an ID3v2 tag */
#define SV_CHECKED_DECODER 0x04 /* set by the engine: a decoder library claimed it */

/* Further result flags (furtherResult) */
#define SV_CHECKED_NO_CACHE 0x01 /* the answers for this file are not to be cached */

/* tagInformation holds at most this many bytes of text (and the terminator). */
#define SV_TAG_INFORMATION_MAX 4096

typedef struct checkFileRec {
    const char* fileName;
    int32_t request; /* SV_CHECK_* */
    int32_t result;  /* SV_CHECKED_* */
    char typeDescription[256];
    char information[4096];    /* lines separated by LF; a line beginning with 0x01 is a heading */
    char tagInformation[4100]; /* key=value lines: title, artist, album, year, track, ... */
    char tagList[252];         /* name=value lines */
    char format[256];          /* a short description of the audio format */
    int32_t informationFlags;  /* 0 = none */
    int32_t lengthMs;          /* 0 = unknown */
    int32_t furtherResult;     /* SV_CHECKED_NO_CACHE */
} checkFileRec;

/* ---- Decoding ------------------------------------------------------------
   A decoder library ("*.dec") exports comPluginInfo, inPluginInfo and
   inCheckFile (it needs no comInit: it runs no thread of its own) and the
   four decoding entry points below, which the decoder host looks up by name
   each time it opens a file. The handle is the decoder's own.

   decOpen returns 0 and a handle on success, anything else on failure.
   decRead delivers interleaved PCM in exactly the record's rate, channels
   and bits, starting at buffer: 8 bits unsigned (silence 128); 16, 24 (three
   bytes) and 32 bits signed little-endian. It returns 0 with at least one
   frame while data continues, and non-zero with 0 frames at the end of the
   data, on an error, and for a format it cannot deliver. Delivering 0 frames
   with 0 makes the host ask again at once, so our decoders never do.

   SV_DEC_PREFER_FP ("PreferFP", on by default) chooses the sample type our
   decoders work in between the codec and the final conversion: on, 32-bit
   floating point (the codecs' own float output; resampling in float); off,
   32-bit integers, so that integer sources reach an output at least as wide
   as themselves unchanged when no rate conversion is needed. Both round to
   the nearest value of the output width, without dither. */

#define SV_DEC_PREFER_FP 0x01    /* decOpenRec.flags in */
#define SV_DEC_NOT_SEEKABLE 0x02 /* decOpenRec.flags out: seek requests are ignored */
#define SV_DEC_READ_UNIT 1024    /* decReadRec.unit: always this value, reserved */

typedef struct decOpenRec {
    const char* fileName;
    int32_t lengthMs; /* out */
    void* handle;     /* out */
    int32_t flags;    /* SV_DEC_PREFER_FP in, SV_DEC_NOT_SEEKABLE out */
    int32_t rate;     /* the output sample rate */
} decOpenRec;

typedef struct decReadRec {
    void* handle;
    void* buffer;     /* the output's buffer, at least frames * channels * bits / 8 bytes */
    int32_t unit;     /* SV_DEC_READ_UNIT */
    int32_t frames;   /* in: sample frames wanted; out: sample frames delivered */
    int32_t rate;     /* the output sample rate */
    int32_t channels; /* the output's channel count */
    int32_t bits;     /* the output's bits per sample: 8, 16, 24 or 32 */
} decReadRec;

typedef struct decSeekRec {
    void* handle;
    int32_t positionMs; /* from the start */
} decSeekRec;

typedef struct decCloseRec {
    void* handle;
} decCloseRec;

#ifdef __cplusplus
#define SV_API_ASSERT static_assert
#else
#define SV_API_ASSERT _Static_assert
#endif
SV_API_ASSERT(sizeof(((checkFileRec*)0)->typeDescription) == 256, "checkFileRec text fields");
SV_API_ASSERT(sizeof(((checkFileRec*)0)->information) == 4096, "checkFileRec text fields");
SV_API_ASSERT(sizeof(((checkFileRec*)0)->tagInformation) == 4100, "checkFileRec text fields");
SV_API_ASSERT(sizeof(((checkFileRec*)0)->tagList) == 252, "checkFileRec text fields");
SV_API_ASSERT(sizeof(((checkFileRec*)0)->format) == 256, "checkFileRec text fields");
SV_API_ASSERT(offsetof(checkFileRec, informationFlags) == sizeof(void*) + 8968,
              "checkFileRec keeps the field order of the 32-bit record");
#undef SV_API_ASSERT

typedef int32_t (*comInitProc)(comInitRec* init);
typedef int32_t (*comPluginInfoProc)(comInfoRec* info);
typedef int32_t (*comConfigProc)(void* parameters);
typedef int32_t (*comErrorStringProc)(int32_t code, char* buffer);
typedef int32_t (*inPluginInfoProc)(inInfoRec* info);
typedef int32_t (*inCheckFileProc)(struct checkFileRec* file);
typedef int32_t (*fsControlProc)(fsControlRec* record);
typedef int32_t (*decOpenProc)(decOpenRec* open);
typedef int32_t (*decReadProc)(decReadRec* read);
typedef int32_t (*decSeekProc)(decSeekRec* seek);
typedef int32_t (*decCloseProc)(decCloseRec* close);

/* One record per plug-in, decoder and running instance. Pointers and handles
   have their natural size. */
typedef struct pluginRec {
    char name[64];      /* library plug-ins: file name without extension, lower case */
    char fileName[260]; /* no folder; empty for built-ins */
    char description[256];
    int32_t kindFlags;
    uint32_t instanceId;          /* instances: the thread's identifier */
    void* module;                 /* the loaded library; null for built-ins */
    SvPluginThread* threadHandle; /* instances: from svCreatePluginThread */
    char extensions[4096];
    char secondList[4096];
    comInitProc comInit;
    comPluginInfoProc comPluginInfo;
    comConfigProc comConfig;
    comErrorStringProc comErrorString;
    inPluginInfoProc inPluginInfo;
    inCheckFileProc inCheckFile;
    fsControlProc fsControl;
    uint8_t inputTail[16];
} pluginRec;

/* A message as its receiver takes it from its queue. */
typedef struct SvMessage {
    uint32_t message;
    uintptr_t wParam; /* the sender's identity */
    intptr_t lParam;  /* the parameter block, or 0 */
    uint32_t target;
    uint64_t time;
} SvMessage;

/* Message numbers (an enumeration, so that they sit beside the platform
   layer's constants of the same names without clashing). */
enum {
    WM_QUIT = 18,
    CMD_Quit = 6023,
    RE_Error = 6024,
    IN_CMD_Open = 6124,
    IN_CMD_Close = 6125,
    IN_CMD_Seek = 6126,
    IN_CMD_Play = 6127,
    IN_CMD_Stop = 6128,
    IN_CMD_PlayAfter = 6129,
    IN_CMD_SetVideo = 6130,
    IN_CMD_SetVideoRect = 6131,
    IN_CMD_VideoAdjust = 6132,
    IN_RE_Open_Err = 6224,
    IN_RE_Open_Ok = 6225,
    IN_RE_Status = 6226,
    IN_RE_Eof = 6228,
    IN_RE_Closed = 6229,
    VIS_CMD_Follow = 1367,
    VIS_CMD_Attach = 6425,
    VIS_CMD_Select = 6454,
    VIS_RE_Plugin_Closed = 6455,
    VIS_CMD_SongInfo = 6456,
    RE_File_Info = 7024,
    BC_Mixer_Change = 7025,
    BC_Pl_Change = 7027,
    BC_CD_Loaded = 7028,
    BC_Priority = 7029,
    SMP_CMD_Start = 7074,
    SMP_CMD_Stop = 7075,
    IN_CMD_Detach = 7124,
};

/* Messages numbered SV_MSG_BLOCK_FIRST ... SV_MSG_BLOCK_LAST may carry a block. */
#define SV_MSG_BLOCK_FIRST 6024
#define SV_MSG_BLOCK_LAST 8024

/* ---- Playback instances ----------------------------------------------------
   The host drives an instance (the decoder host "decode" or an input
   plug-in) with the IN_CMD_* messages and learns what happens from the
   IN_RE_* replies (wParam = the instance) and from a status block it owns.
   The instance writes the block without a lock, one 32-bit store per field;
   readers take each field with an atomic load. */

/* Status codes: playStatus.status and the block of IN_RE_Status. */
#define SV_STATUS_CLOSED 0 /* closed or failed */
#define SV_STATUS_PLAYING 1
#define SV_STATUS_STOPPED 2 /* open and stopped */
#define SV_STATUS_OPENING 4
#define SV_STATUS_SEEKING 5 /* seeking or starting */
#define SV_STATUS_FADING 6  /* fading out */

typedef struct playStatus {
    int32_t positionMs;
    int32_t lengthMs;
    int32_t status;     /* SV_STATUS_* */
    int32_t sampleRate; /* the audio format, written by players that know it */
    int32_t bitsPerSample;
    int32_t channels;
    int32_t bitRate;  /* bit/s */
    int32_t video[5]; /* video statistics of players that show video */
} playStatus;

/* IN_CMD_Open. decoder: a decoder library's record for the decoder host,
   null to let it choose; other players get null. */
typedef struct inOpenCmd {
    char fileName[260];
    playStatus* status;
    pluginRec* decoder;
} inOpenCmd;

/* IN_CMD_Play, IN_CMD_Stop, IN_CMD_Close: fade length and fade mode (0
   linear, 1 exponential, 2 linear without fade-in, 3 exponential without). */
typedef struct inFadeCmd {
    int32_t fadeMs;
    int32_t fadeMode;
} inFadeCmd;

/* IN_CMD_PlayAfter: the instance whose end the play starts at (4 bytes). */
typedef struct inPlayAfterCmd {
    uint32_t previous;
} inPlayAfterCmd;

/* IN_CMD_SetVideoRect: source then destination rectangle. */
typedef struct inVideoRectCmd {
    int32_t sourceLeft, sourceTop, sourceRight, sourceBottom;
    int32_t destLeft, destTop, destRight, destBottom;
} inVideoRectCmd;

/* IN_RE_Open_Ok flags */
#define SV_OPENED_VIDEO 0x20         /* the file has video: width and height are valid */
#define SV_OPENED_OWN_OUTPUT 0x40    /* the sound bypasses the output library */
#define SV_OPENED_OUTPUT 0x80        /* the sound passes through the output library */
#define SV_OPENED_NOT_SEEKABLE 0x100 /* seek requests are ignored */

typedef struct inOpenOkRec {
    int32_t flags; /* SV_OPENED_* */
    int32_t videoWidth;
    int32_t videoHeight;
    int32_t reserved; /* 0 */
} inOpenOkRec;

/* ---- Disc changes ----------------------------------------------------------
   The block of BC_CD_Loaded, broadcast when the disc in a CD drive changed:
   21 bytes, packed. */

#pragma pack(push, 1)
typedef struct cdLoadedRec {
    char letter;            /* the drive, upper case */
    int32_t holdsDisc;      /* -1: the drive now holds a disc with a media identity; else 0 */
    char mediaIdentity[16]; /* zero-terminated; empty without a disc */
} cdLoadedRec;
#pragma pack(pop)

/* ---- Information answers ---------------------------------------------------
   The block of RE_File_Info: the file scanner's answer to one information
   query (queryInfo, engine.h), a stored layout of exactly
   SV_FILE_INFO_SIZE bytes. Every text is zero-terminated inside its own
   field; the scanner cuts longer texts on a character boundary. An answer
   with an empty fileName ends a batch (finishQueryInfo): its index is 0. */

#define SV_FILE_INFO_SIZE 4628

typedef struct fileInfoRec {
    char fileName[260];
    char desc[256];   /* empty when no source described the file */
    int32_t playlist; /* the caller's playlist tag, echoed */
    int32_t index;    /* the caller's line index, echoed; -1 none */
    int32_t time;     /* play time in milliseconds; 0 unknown */
    int32_t sizeKB;   /* KiB; -1 when the file was not found */
    char info[4096];  /* tag information: key=value lines */
} fileInfoRec;

#ifdef __cplusplus
#define SV_API_ASSERT static_assert
#else
#define SV_API_ASSERT _Static_assert
#endif
SV_API_ASSERT(sizeof(fileInfoRec) == SV_FILE_INFO_SIZE, "fileInfoRec is the 4628-byte answer");
SV_API_ASSERT(sizeof(cdLoadedRec) == 21, "cdLoadedRec is the 21-byte block of BC_CD_Loaded");
SV_API_ASSERT(offsetof(fileInfoRec, desc) == 260, "fileInfoRec layout");
SV_API_ASSERT(offsetof(fileInfoRec, playlist) == 516, "fileInfoRec layout");
SV_API_ASSERT(offsetof(fileInfoRec, index) == 520, "fileInfoRec layout");
SV_API_ASSERT(offsetof(fileInfoRec, time) == 524, "fileInfoRec layout");
SV_API_ASSERT(offsetof(fileInfoRec, sizeKB) == 528, "fileInfoRec layout");
SV_API_ASSERT(offsetof(fileInfoRec, info) == 532, "fileInfoRec layout");
#undef SV_API_ASSERT

#ifdef __cplusplus
}
#endif
