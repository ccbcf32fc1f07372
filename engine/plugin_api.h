/* The interface between the engine and its plug-ins: the entry points a
   plug-in library exports, the records they fill, the kind flags and the
   message numbers of the message bus. A plug-in built outside the engine
   needs only this header (and links svengine for the bus and svplatform for
   threads).

   Plug-in libraries live in <base>/plugins: decoders as "*.dec", other
   plug-ins as "*.s", "*.ss" or "*.sss" (shared objects under these names).

   Threads. comInit starts one instance: it creates a thread whose message
   queue exists before comInit returns (an sv::Thread does this), and fills
   comInitRec.threadId with its identifier and comInitRec.threadHandle with
   the thread, created with `new sv::Thread(...)`; the engine owns the handle
   from then on (it waits on it at shutdown and deletes it). */
#pragma once

#include <stdint.h>

#include "platform/export.h"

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
    void* engineModule;  /* the engine library's handle */
    uint32_t hostParam;  /* the window or thread that receives the instance's notifications */
    void* pluginModule;  /* the plug-in library's handle; null for built-ins */
    int32_t version;     /* SV_PLUGIN_INTERFACE_VERSION */
    uint32_t threadId;   /* out: the instance thread's identifier */
    void* threadHandle;  /* out: the instance thread (an sv::Thread* made with new) */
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

struct checkFileRec; /* offered to inCheckFile; defined with file matching */

typedef int32_t (*comInitProc)(comInitRec* init);
typedef int32_t (*comPluginInfoProc)(comInfoRec* info);
typedef int32_t (*comConfigProc)(void* parameters);
typedef int32_t (*comErrorStringProc)(int32_t code, char* buffer);
typedef int32_t (*inPluginInfoProc)(inInfoRec* info);
typedef int32_t (*inCheckFileProc)(struct checkFileRec* file);
typedef int32_t (*fsControlProc)(fsControlRec* record);

/* One record per plug-in, decoder and running instance. Pointers and handles
   have their natural size. */
typedef struct pluginRec {
    char name[64];      /* library plug-ins: file name without extension, lower case */
    char fileName[260]; /* no folder; empty for built-ins */
    char description[256];
    int32_t kindFlags;
    uint32_t instanceId; /* instances: the thread's identifier */
    void* module;        /* the loaded library; null for built-ins */
    void* threadHandle;  /* instances */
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

#ifdef __cplusplus
}
#endif
