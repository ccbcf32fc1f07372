/* The exported interface of the engine library svengine: flat C functions with
   the system's names, argument order and result codes. Nothing is thrown
   across this boundary. Texts are zero-terminated UTF-8. */
#pragma once

#include <stdint.h>

#include "engine/plugin_api.h"
#include "platform/exception_record.h"
#include "platform/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Memory manager ------------------------------------------------------
   Every block is zero-filled and carries a name tag of at most 15 characters.
   A failed allocation ends the process; no caller sees null for a size > 0. */

#define SV_MEM_STAT_COUNT 14

SV_EXPORT void* mallocex(int32_t size, const char* tag);
SV_EXPORT void* _malloc(int32_t size);
SV_EXPORT void* mreallocex(void* block, int32_t size, const char* tag);
SV_EXPORT void* _mrealloc(void* block, int32_t size);
SV_EXPORT void _mfree(void* block);
SV_EXPORT int32_t _mgetsize(const void* block);
SV_EXPORT int32_t _mdidalloc(void);
SV_EXPORT char* strallocex(const char* text, const char* tag);
SV_EXPORT char* _stralloc(const char* text);
SV_EXPORT void* varallocex(const void* source, int32_t length, const char* tag);
SV_EXPORT void* _varalloc(const void* source, int32_t length);
SV_EXPORT void _memcpy(void* destination, const void* source, int32_t length);
/* A snapshot of the fourteen counters, valid until the calling thread's next call. */
SV_EXPORT const int32_t* debugGetMallocStat(void);
SV_EXPORT void debugPrintMemMap(void);

/* ---- Diagnostics --------------------------------------------------------- */

/* "thread name: description at address", at most 255 characters and the terminator. */
SV_EXPORT void exceptionString(const SvExceptionRecord* record, char* buffer);
SV_EXPORT void debugAddThread(const char* name, uint32_t threadId, void* threadHandle);
SV_EXPORT void debugDelThread(uint32_t threadId);
/* Both write at most size - 1 bytes and a terminator, cut on a character boundary. */
SV_EXPORT void debugGetThreadName(uint32_t threadId, char* buffer, int32_t size);
SV_EXPORT void debugGetThreadList(char* buffer, int32_t size);

/* ---- Configuration store -------------------------------------------------
   Named values of the current section and binary records. Getters fall back
   to the default; setters never report failure and never lose the old value.
   Booleans are returned as -1 (true) and 0. */

#define SV_CONFIG_STRING_SIZE 1024 /* the buffer configString fills */

SV_EXPORT int32_t setConfigMode(const char* section, int32_t fileMode);
/* Writes at most SV_CONFIG_STRING_SIZE bytes (1023 and the terminator). */
SV_EXPORT void configString(const char* key, char* buffer, const char* defaultText);
/* The same into a buffer of `size` bytes, cut on a character boundary. */
SV_EXPORT void configStringN(const char* key, char* buffer, int32_t size, const char* defaultText);
SV_EXPORT int32_t configInt(const char* key, int32_t defaultValue);
SV_EXPORT int32_t configBool(const char* key, int32_t defaultValue);
SV_EXPORT int32_t configRec(const char* key, void* buffer, int32_t size);
SV_EXPORT void setConfigString(const char* key, const char* text);
SV_EXPORT void setConfigInt(const char* key, int32_t value);
SV_EXPORT void setConfigBool(const char* key, int32_t value);
SV_EXPORT void setConfigRec(const char* key, const void* buffer, int32_t size);

/* ---- Shell helpers --------------------------------------------------------
   Version queries answer for a modern shell: every version is 600 (6.0), the
   system is of the NT family at version 5.1 or later, not the consumer family. */

SV_EXPORT int32_t shellVer(void);
SV_EXPORT int32_t comctlVer(void);
SV_EXPORT int32_t comdlgVer(void);
SV_EXPORT int32_t shlwapiVer(void);
SV_EXPORT int32_t isWin2K(void);
SV_EXPORT int32_t isWinXP(void);
SV_EXPORT int32_t isWin98(void);
/* Creates the directory and every missing parent; '/' and '\' both separate.
   Failures are ignored. */
SV_EXPORT void createPath(const char* path);

/* ---- Language ------------------------------------------------------------
   The engine's own lookup of "Key###Default" texts. Writes back what the
   engine's lookups added to its current file, then reads
   folder/language/fileName ("engine.dat"); a missing file makes every engine
   text its default. Safe while engine threads look texts up. Null texts count
   as empty. */
SV_EXPORT void setEngineLang(const char* folder, const char* language, const char* fileName);

/* ---- Containers ----------------------------------------------------------
   hArray: a growable block of fixed-size items. hStrList: a growable list of
   byte strings (text items keep their terminating zero; a null text or buffer
   is a nil item). Blocks grow and shrink in fixed steps; pointers returned by
   aGet, slGet and slGetBuf stay valid until the next operation that changes
   the container. An index < 0 or > count - 1 given to an insert appends.
   aDelete and aDelGroup report an index outside the array on the debug output
   and change nothing; the other indexed operations expect valid indexes and
   ignore invalid ones (aGet is plain address arithmetic).
   The file handle of the read and write calls is a file descriptor, used at
   its current position; they return 0 on success and non-zero on failure. A
   failed read leaves the container empty: an array as after aClear (its item
   size kept), a list as after slClear. */

typedef struct SvArray* hArray;
typedef struct SvStrList* hStrList;

SV_EXPORT hArray aAlloc(int32_t itemSize);
SV_EXPORT void aFree(hArray array);
SV_EXPORT void aRealloc(hArray array, int32_t count);
SV_EXPORT void* aGet(hArray array, int32_t index);
SV_EXPORT int32_t aCount(hArray array);
/* A null item adds a zero-filled item. Returns the new item's index. */
SV_EXPORT int32_t aAdd(hArray array, const void* item);
SV_EXPORT void aInsert(hArray array, int32_t index, const void* item);
SV_EXPORT void aDelete(hArray array, int32_t index);
SV_EXPORT void aDelGroup(hArray array, int32_t first, int32_t n);
SV_EXPORT int32_t aRead(hArray array, int fd);
SV_EXPORT int32_t aWrite(hArray array, int fd);
SV_EXPORT void aClear(hArray array);
SV_EXPORT void aCopy(hArray destination, hArray source);
/* Position first + k receives the item that stood at order[k], k = 0 .. last - first. */
SV_EXPORT void aReorder(hArray array, const int32_t* order, int32_t first, int32_t last);

SV_EXPORT hStrList slAlloc(void);
SV_EXPORT void slFree(hStrList list);
SV_EXPORT int32_t slAddBuf(hStrList list, const void* buffer, int32_t length);
SV_EXPORT int32_t slAdd(hStrList list, const char* text);
SV_EXPORT void slInsertBuf(hStrList list, int32_t index, const void* buffer, int32_t length);
SV_EXPORT void slInsert(hStrList list, int32_t index, const char* text);
/* Null and *length 0 for a nil item; length may be null. */
SV_EXPORT const void* slGetBuf(hStrList list, int32_t index, int32_t* length);
SV_EXPORT const char* slGet(hStrList list, int32_t index);
SV_EXPORT void slSetBuf(hStrList list, int32_t index, const void* buffer, int32_t length);
SV_EXPORT void slSet(hStrList list, int32_t index, const char* text);
SV_EXPORT int32_t slCount(hStrList list);
SV_EXPORT void slDelete(hStrList list, int32_t index);
SV_EXPORT void slDelGroup(hStrList list, int32_t first, int32_t n);
SV_EXPORT void slExchange(hStrList list, int32_t i, int32_t j);
SV_EXPORT void slReorder(hStrList list, const int32_t* order, int32_t first, int32_t last);
/* Reclaims dead storage when force is non-zero or more than 20480 bytes are dead. */
SV_EXPORT void slCompact(hStrList list, int32_t force);
SV_EXPORT void slClear(hStrList list);
SV_EXPORT void slCopy(hStrList destination, hStrList source);
SV_EXPORT int32_t slRead(hStrList list, int fd);
/* Compacts first, so the stored offsets rise with the item order. */
SV_EXPORT int32_t slWrite(hStrList list, int fd);

/* ---- Plug-ins and instances ------------------------------------------------
   Lists are changed on the host's main thread; a record pointer stays valid
   until its record is removed (stopPlugin, freePlugins). */

SV_EXPORT void initPlugins(void);
SV_EXPORT void freePlugins(void);
SV_EXPORT int32_t pluginCount(void);
SV_EXPORT int32_t instanceCount(void);
SV_EXPORT int32_t decoderCount(void);
SV_EXPORT pluginRec* pluginInfoByNum(int32_t index);
SV_EXPORT pluginRec* instanceInfoByNum(int32_t index);
SV_EXPORT pluginRec* decoderInfoByNum(int32_t index);
SV_EXPORT pluginRec* pluginInfoByName(const char* name);
SV_EXPORT pluginRec* instanceInfoByName(const char* name);
SV_EXPORT pluginRec* instanceInfoById(uint32_t instanceId);
/* The new instance's thread identifier; 0 when no plug-in has that name. */
SV_EXPORT uint32_t startPlugin(const char* name, uint32_t hostParam);
SV_EXPORT void stopPlugin(uint32_t instanceId);
SV_EXPORT void reloadSuppExt(void);
SV_EXPORT int32_t fsControl(fsControlRec* record);

/* ---- Message bus ------------------------------------------------------------
   A target of 0 broadcasts to every instance and to every filter of the
   message number. Each recipient gets its own copy of the data and frees it:
   threads with finishMsg, windows with _mfree after copying. */

SV_EXPORT void pluginMsg(uint32_t target, uint32_t message, const void* data, int32_t length);
SV_EXPORT void pluginMsgFrom(uintptr_t sender, uint32_t target, uint32_t message, const void* data,
                             int32_t length);
SV_EXPORT void pluginMsgX(uint32_t target, uint32_t message);
SV_EXPORT void pluginMsgFromX(uintptr_t sender, uint32_t target, uint32_t message);
/* Copies the whole block; the destination must hold it. Prefer getMsgPrmN. */
SV_EXPORT void getMsgPrm(const SvMessage* message, void* destination);
/* Copies at most `size` bytes of the block and zero-fills the rest of the
   destination; returns the bytes copied. */
SV_EXPORT int32_t getMsgPrmN(const SvMessage* message, void* destination, int32_t size);
SV_EXPORT void finishMsg(const SvMessage* message);
SV_EXPORT void addBroadcastFilter(uint32_t target, uint32_t message);
SV_EXPORT void delBroadcastFilter(uint32_t target, uint32_t message);

/* ---- Playlists -------------------------------------------------------------
   A playlist is a flat sequence of lines that encodes a tree in pre-order by a
   nesting level per line: the branch of line i is line i and every following
   line whose level is greater. Each line has a 28-byte record and three texts
   (name, description, information text); a null text stores a nil item, which
   reads back as "". Indexes are 0-based and are the caller's to keep valid; an
   index outside the playlist is ignored (a getter returns null or ""). Texts
   passed in are copied. Pointers returned by plGetRec, plGetLine and the text
   getters stay valid until the next operation that changes the set or order of
   lines or sets a text of that line. A playlist is used by one thread at a time. */

typedef struct SvPlaylist* Playlist;

/* The line record. Its layout is also the layout of the binary playlist stream:
   seven little-endian int32, in this order. */
typedef struct PlLine {
    int32_t flags;     /* fl* bits below */
    int32_t level;     /* nesting depth, 0 = top */
    int32_t time;      /* milliseconds, 0 = unknown; a branch: sum over its children */
    int32_t fileCount; /* set by plCalcTimes */
    int32_t sizeKB;    /* KiB; a branch: sum over its children */
    int32_t userData;  /* the caller's; copied with the line */
    int32_t mark;      /* plMarkLine / plFindMark; 0 = unmarked */
} PlLine;
#ifdef __cplusplus
static_assert(sizeof(PlLine) == 28, "PlLine is the 28-byte record of the playlist stream");
#else
_Static_assert(sizeof(PlLine) == 28, "PlLine is the 28-byte record of the playlist stream");
#endif

enum {
    flPlaylist = 0x4,
    flFolder = 0x8,
    flGroup = 0x10,
    flGroupB = 0x20,
    flGroupC = 0x40,
    flCD = 0x80,
    flCDTrack = 0x100,
    flCDList = 0x200,
    flBranch = 0x400,
    flMissing = 0x800,
    flHidden = 0x1000,
    flCDDisc = 0x2000,
    flFromList = 0x4000,
    flFixedLevel = 0x8000,
    flS3U = 0x10000
};

SV_EXPORT Playlist createPlaylist(int32_t reserved);
SV_EXPORT void freePlaylist(Playlist pl);
SV_EXPORT void plClear(Playlist pl);
SV_EXPORT void plCopy(Playlist destination, Playlist source);
SV_EXPORT int32_t plGetCount(Playlist pl);

/* Returns the new line's index. A null record adds a zeroed one. */
SV_EXPORT int32_t plAddLine(Playlist pl, const PlLine* line, const char* name, const char* desc,
                            const char* info);
/* Inserts before index; an index past the end appends. */
SV_EXPORT void plInsLine(Playlist pl, int32_t index, const PlLine* line, const char* name,
                         const char* desc, const char* info);
SV_EXPORT void plDelLine(Playlist pl, int32_t index);
SV_EXPORT void plDelRange(Playlist pl, int32_t first, int32_t n);
/* Any output may be null. */
SV_EXPORT void plGetLine(Playlist pl, int32_t index, PlLine** line, const char** name,
                         const char** desc, const char** info);
SV_EXPORT void plSetLine(Playlist pl, int32_t index, const PlLine* line, const char* name,
                         const char* desc, const char* info);
/* The stored record; callers may change its fields in place. */
SV_EXPORT PlLine* plGetRec(Playlist pl, int32_t index);
SV_EXPORT void plSetRec(Playlist pl, int32_t index, const PlLine* line);
SV_EXPORT const char* plGetName(Playlist pl, int32_t index);
SV_EXPORT const char* plGetDesc(Playlist pl, int32_t index);
SV_EXPORT const char* plGetInfo(Playlist pl, int32_t index);
SV_EXPORT void plSetName(Playlist pl, int32_t index, const char* name);
SV_EXPORT void plSetDesc(Playlist pl, int32_t index, const char* desc);
SV_EXPORT void plSetInfo(Playlist pl, int32_t index, const char* info);

/* Copies of lines between playlists (source and destination may be the same). */
SV_EXPORT int32_t plAddFrom(Playlist destination, Playlist source, int32_t index);
SV_EXPORT void plInsFrom(Playlist destination, int32_t position, Playlist source, int32_t index);
SV_EXPORT void plSetFrom(Playlist destination, int32_t position, Playlist source, int32_t index);
/* Lines first .. first + n - 1, each level plus levelDelta. */
SV_EXPORT void plAddRange(Playlist destination, Playlist source, int32_t first, int32_t n,
                          int32_t levelDelta);
SV_EXPORT void plInsRange(Playlist destination, int32_t position, Playlist source, int32_t first,
                          int32_t n, int32_t levelDelta);
SV_EXPORT void plAdd(Playlist destination, Playlist source, int32_t levelDelta);
SV_EXPORT void plInsert(Playlist destination, int32_t position, Playlist source,
                        int32_t levelDelta);

/* The number of lines in the branch of line index, the line included. */
SV_EXPORT int32_t plGetBranch(Playlist pl, int32_t index);
/* The branch of source line index, its first line at the given level. */
SV_EXPORT void plAddBranch(Playlist destination, Playlist source, int32_t index, int32_t level);
SV_EXPORT void plInsBranch(Playlist destination, int32_t position, Playlist source, int32_t index,
                           int32_t level);

/* The flags of a name: folder, drive, playlist, CD forms, missing. */
SV_EXPORT int32_t plGetFlags(const char* name);

/* Appends the item and, for a folder or playlist, its expanded contents.
   Option 0x1: only the contents, one level up. */
SV_EXPORT void plAddFile(Playlist pl, const char* name, int32_t options);
SV_EXPORT void plInsFile(Playlist pl, int32_t position, const char* name, int32_t options,
                         int32_t levelDelta);
/* Replaces every branch whose line has this name (any case) by a fresh expansion. */
SV_EXPORT void plReloadFile(Playlist pl, const char* name);
SV_EXPORT void plReloadBranch(Playlist pl, int32_t index);
/* Deletes every branch whose line has this name (any case). */
SV_EXPORT void plDelFile(Playlist pl, const char* name);
SV_EXPORT void plDelBranch(Playlist pl, int32_t index);

/* Recomputes time, fileCount and sizeKB of the branches (sums saturate). */
SV_EXPORT void plCalcTimes(Playlist pl);

/* Sort types: the low 16 bits select the key (0 file name, 1 path, 2 title,
   3 reverse, 4 shuffle, 10 artist, 11 title, 12 album, 13 year and 16 track of
   the ID3v1 tag); modifiers 0x10000 folders, playlists, then the rest; 0x40000
   the rest, folders, then playlists; 0x80000 ignore a leading number.
   plSort: first or last -1 sorts the whole playlist. plSortIndex sorts count
   line indexes (-1: plGetCount) without moving the lines. */
SV_EXPORT void plSort(Playlist pl, int32_t sortType, int32_t first, int32_t last);
SV_EXPORT void plSortIndex(Playlist pl, int32_t sortType, int32_t* indexList, int32_t count);
/* The run of lines named `name` (any case) in an index list of every line
   sorted by path (plSortIndex key 1): positions in the list, -1 and -1 when
   there is none. */
SV_EXPORT void plFind(Playlist pl, const char* name, const int32_t* indexList, int32_t* first,
                      int32_t* last);

SV_EXPORT void plMarkLine(Playlist pl, int32_t index, int32_t value);
/* The first line whose mark is value, or -1. */
SV_EXPORT int32_t plFindMark(Playlist pl, int32_t value);
SV_EXPORT void plDelMarks(Playlist pl);

/* ---- Playlist files ---------------------------------------------------------
   plLoad clears the playlist, then reads the name: option 0x2 the binary
   stream; otherwise the plug-ins' file-system hook, the directory cache of
   removable media, the folder lister (a folder's autorun.inf or cdAutoOpen
   playlist, else its visible supported entries) or the text reader of the
   extension (.pls, .aap, .s3u, anything else M3U). Option 0x800: do not store
   the result in the directory cache. Results: 0 loaded, 4 no such file, 9 the
   binary stream could not be read.
   plSave writes option 0x1 the binary stream, otherwise through the hook or
   as text, always through a temporary file renamed over the old one, and
   then broadcasts BC_Pl_Change with the name (not for the binary stream, nor
   with option 0x400). Results: 0 saved, 9 not written (the old file stays).
   Names read from playlists accept '\' as a separator; drive, CD and network
   forms and URLs keep their text. Name buffers hold 260 bytes: at most 259
   and a terminator, cut on a character boundary. */

#define SV_PL_NAME_SIZE 260

SV_EXPORT int32_t plLoad(Playlist pl, const char* name, int32_t options);
SV_EXPORT int32_t plSave(Playlist pl, const char* name, int32_t options);
/* The binary playlist stream "SVPL0010" at the descriptor's position, which is
   left just after it. 1 done, 0 failed (an invalid descriptor, a write error,
   a wrong magic: the playlist unchanged; a damaged stream: the playlist empty). */
SV_EXPORT int32_t plSaveToHandle(Playlist pl, int fd);
SV_EXPORT int32_t plLoadFromHandle(Playlist pl, int fd);

/* Booleans: -1 true, 0 false. Extensions compare without case. */
SV_EXPORT int32_t isPlaylist(const char* name);
SV_EXPORT int32_t isPlaylistExt(const char* extension); /* ".m3u", ".pls", ".aap", ".s3u" */
SV_EXPORT int32_t isS3U(const char* name);
SV_EXPORT int32_t hasExt(const char* name, const char* extension);
SV_EXPORT int32_t isLink(const char* name); /* a ".lnk" name */
/* A bare drive "X:", or a folder (links followed). */
SV_EXPORT int32_t isDir(const char* name);
SV_EXPORT int32_t isURL(const char* name);
SV_EXPORT int32_t isLocalFile(const char* name);
/* The target of a symbolic link, "" when there is none; Windows shortcut files
   are not read. */
SV_EXPORT void resolveLink(const char* name, char* target);
/* The entry as a playlist file stores it (relative to the playlist's folder
   when both share their first component), and a stored entry as a full name. */
SV_EXPORT void makeRel(const char* playlistFile, const char* entry, char* buffer);
SV_EXPORT void decodeRel(const char* playlistFile, const char* stored, char* buffer);
/* The desktop's icons for a file name: 32 and 16 pixels square, each null
   when the icon theme has none; the caller gives them back with destroyIcon.
   An icon is the image file the theme gives, and its size. */
typedef struct svIconRec* svIcon;
SV_EXPORT void extractAssociatedIcon(const char* name, svIcon* largeIcon, svIcon* smallIcon);
SV_EXPORT void destroyIcon(svIcon icon);
SV_EXPORT const char* iconFileName(svIcon icon);
SV_EXPORT int32_t iconPixels(svIcon icon);

/* ---- Decoding --------------------------------------------------------------
   checkFile asks about a file: it offers the record to the decoders and input
   plug-ins in the candidate order (decoders listing the file's extension,
   plug-ins listing it, the other decoders, the other plug-ins; hidden
   plug-ins never) and returns the first answer other than SV_NOT_MINE, with
   SV_CHECKED_DECODER set when a decoder library gave it; SV_NOT_MINE when
   nobody claims the file. Playlists and folders get SV_NOT_MINE without
   anyone being asked. The caller sets fileName and request; everything else
   is cleared before each claimant is asked. */

SV_EXPORT int32_t checkFile(checkFileRec* file);

/* ---- Playback control --------------------------------------------------------
   Asynchronous: every call posts a command to an instance and returns at
   once; the instance answers the notify target with IN_RE_* messages and
   writes the caller's status block (plugin_api.h).

   The open context is an opaque handle, never an address: the engine keeps
   the context it names. inOpen stores a new one in *context; inOpenNext(context)
   tries the next player after an IN_RE_Open_Err. The engine frees a context
   (1) when inOpenNext runs out of players (it then sets *context to null),
   (2) when a decoder host started from it has opened the file, before it
   sends IN_RE_Open_Ok, and (3) when inOpen is handed a live context in
   *context, which the caller is replacing. *context must hold null or what
   an earlier inOpen or inOpenNext left there; a handle the engine has
   already freed is harmless: inOpenNext answers 0 and clears it.

   One status block may be shared by several instances (a cross-fade): the
   instance that opened a file last writes it; an instance that was
   superseded no longer writes the block, so an old stream fading out never
   overwrites the new one's position, length or status. */

typedef struct SvOpenContext openContext;

/* The new instance, or 0 when no player takes the file (the context is then
   freed and *context null). */
SV_EXPORT uint32_t inOpen(const char* fileName, uint32_t notifyTarget, playStatus* status,
                          openContext** context);
SV_EXPORT uint32_t inOpenNext(openContext** context);
SV_EXPORT void inPlay(uint32_t instance, int32_t fadeMs, int32_t fadeMode);
/* A gapless join: posts IN_CMD_PlayAfter. An open, stopped instance plays
   from its position like inPlay without a fade, but its first frame is heard
   right after the last frame of `previous`'s file: it decodes ahead and is
   silent meanwhile (status 1 at once; the position stays where it starts
   until a frame is heard). If `previous` is stopped, sought or closed before
   its end instead, the instance stays silent until it is stopped or closed
   itself. When `previous` has no output stream (an unknown instance, one
   that never played, one already ended and stopped) or has played to its
   end already, the instance plays at once. Only players whose sound passes
   through the output library (IN_RE_Open_Ok flag 0x80) take the command. */
SV_EXPORT void inPlayAfter(uint32_t instance, uint32_t previous);
SV_EXPORT void inStop(uint32_t instance, int32_t fadeMs, int32_t fadeMode);
SV_EXPORT void inClose(uint32_t instance, int32_t fadeMs, int32_t fadeMode);
SV_EXPORT void inSeek(uint32_t instance, int32_t positionMs);
SV_EXPORT void inSetVideo(uint32_t instance, uint32_t window);
SV_EXPORT void inSetVideoRect(uint32_t instance, int32_t sourceLeft, int32_t sourceTop,
                              int32_t sourceRight, int32_t sourceBottom, int32_t destLeft,
                              int32_t destTop, int32_t destRight, int32_t destBottom);

/* ---- Descriptions and tag information ---------------------------------------
   A tag-information text is key=value lines separated by a single LF: "title",
   "artist", "album", "year", "track" (decimal, 0 for none), "format", and
   whatever keys the decoders add. Keys are lower case and compare exactly.
   Booleans are -1 (true) and 0. Every output is cut on a character boundary. */

#define SV_DESC_SIZE 256      /* a description or a field: 255 bytes and the terminator */
#define SV_TAG_INFO_SIZE 4096 /* a tag-information text: 4095 bytes and the terminator */

/* The name part of the file name without its extension ('/' and '\' both
   separate); the whole name without extension when it has no name part.
   description holds SV_DESC_SIZE bytes. Always true. */
SV_EXPORT int32_t fastDesc(const char* fileName, char* description);
/* The file's description by the order of sources: a plug-in that owns the
   name, the cached description, the tags through the title format "tagFmt",
   the decoders' information, the folder's description files ("descript.ion",
   "files.bbs", "0index", "00index"), the bare name. The result is cached.
   description holds SV_DESC_SIZE bytes. Always true. */
SV_EXPORT int32_t desc(const char* fileName, char* description);
/* The cached description while the file has not changed since it was
   stored; "" and false otherwise. description holds SV_DESC_SIZE bytes. */
SV_EXPORT int32_t cachedDesc(const char* fileName, char* description);
/* The user's description: a plug-in that owns the name stores it, else the
   record cache does (an empty text removes it, so the sources apply again),
   and the file is queued for an information query so that every window
   showing it refreshes. Always true. */
SV_EXPORT int32_t setDesc(const char* fileName, const char* description);
/* The file's tag-information text: its ID3v2 tag completed from its ID3v1
   tag, else the decoders' text; "" when neither gives one. text holds
   SV_TAG_INFO_SIZE bytes. */
SV_EXPORT void getTagInfo(const char* fileName, char* text);
/* The value of the key (after a LF, or at the start of the text; the first
   match wins), up to the next LF. Writes at most size - 1 bytes and a
   terminator; "" when the key is missing. True when the key was found. */
SV_EXPORT int32_t getTagInfoKey(const char* text, const char* key, char* value, int32_t size);
/* The five standard values: title, artist, album and year each into
   SV_DESC_SIZE bytes, the track as a number (0 when it is not one). Any
   output may be null. True when any of the five texts is not empty. */
SV_EXPORT int32_t decodeTagInfo(const char* text, char* title, char* artist, char* album,
                                char* year, int32_t* track);

/* ---- Record cache -------------------------------------------------------------
   Small records per media file and kind ("DESC", "INFO", "EQ", "VIDSET" ...),
   kept in a file "svcache" in the media file's cache folder. A record is
   named by the media file's name part, matched exactly (names that differ
   only by case are different files), and the kind, matched without case.
   Changes are written lazily: when the cache file leaves the engine's table
   of the 16 files used last, and when freePlugins shuts the engine down.
   Records above 1 MiB and empty kinds are refused. Null names do nothing. */

/* The cache folder of a media file into a buffer of 260 bytes: a plug-in's
   answer to fsControl operation 5; for a local file on a removable medium
   <CD database folder>/rmedia/<serial %8.8x>/<folder below the mount point>;
   for any other local file its own folder; for anything else (URLs, CD forms)
   a folder below <data folder>/cache that never leaves it. With create set the
   folder and its missing parents are made. -1 when the buffer holds the
   folder; 0 with an empty buffer when the folder needs more than 259 bytes or
   could not be made. */
SV_EXPORT int32_t getCacheDir(const char* fileName, char* folder, int32_t create);
/* -1 when the record exists: *data is a copy the caller frees with _mfree
   (null for an empty record) and *length its size; 0 with null and 0 when it
   does not. Creates nothing. */
SV_EXPORT int32_t cacheRecBuf(const char* fileName, const char* kind, void** data, int32_t* length);
/* Adds the record or replaces its data. */
SV_EXPORT void setCacheRecBuf(const char* fileName, const char* kind, const void* data,
                              int32_t length);
/* Removes the record when it exists; otherwise nothing changes. */
SV_EXPORT void delCacheRec(const char* fileName, const char* kind);
/* The record as text: at most size - 1 bytes up to its first zero, cut on a
   character boundary, and a terminator (a buffer of size > 0 is always
   terminated). -1 when the record exists, else 0 and an empty text. */
SV_EXPORT int32_t cacheRec(const char* fileName, const char* kind, char* buffer, int32_t size);
/* setCacheRecBuf with the text and its terminator; a null text counts as empty. */
SV_EXPORT void setCacheRec(const char* fileName, const char* kind, const char* text);

/* ---- Information queries -------------------------------------------------
   The file scanner answers queued files one at a time, in the order queued,
   on a thread of its own at idle priority that runs from initPlugins to
   freePlugins (queries made outside that time wait for the next start, and
   freePlugins drops what is still queued). Each answer is an RE_File_Info
   message whose block is a fileInfoRec (plugin_api.h), posted to the
   requester, or broadcast when the requester is 0.

   The playlist argument is the caller's own int32 tag for a batch (a playlist
   editor passes its editor number - 6666), never an address: the scanner
   only echoes it and matches it in cancelQueryInfo. -1 is the engine's own. */

/* Queues one file; its answer carries playlist and index back. */
SV_EXPORT void queryInfo(const char* fileName, uint32_t requester, int32_t playlist, int32_t index);
/* Queues an end of batch: answered after every item queued before it, with an
   empty name, the playlist tag given and index 0. */
SV_EXPORT void finishQueryInfo(uint32_t requester, int32_t playlist);
/* Drops the queued items (and markers) of this playlist tag; an item being
   answered right now is still answered. */
SV_EXPORT void cancelQueryInfo(int32_t playlist);

/* ---- Audio CD ----------------------------------------------------------------
   CD paths name discs and tracks: "CD:\*.m3u" (kind 1, the discs the CD
   database knows), "CD:\1a2b3c4d.m3u" (2, a known disc), "CD:\1A2B3C4D\track05.cda"
   (3, one of its tracks), "D:\" or "D:" (4, the audio disc in a drive of the
   drive table) and "D:\track05.cda" (5, one of its tracks). The prefix is
   exact upper case; ids are hexadecimal in either case; track names give a
   number from 1 to 256 by their digits. Track indexes are 0-based. Drive
   letters come back in upper case. Booleans are -1 (true) and 0. */

/* Classifies a name; kinds 4 and 5 get disc id 0. Every output may be null;
   a name that is no CD path gives 0 and kind 0. */
SV_EXPORT int32_t checkCDA(const char* name, int32_t* kind, char* drive, uint32_t* discId,
                           int32_t* track);
/* checkCDA, with the disc id of the drive's disc for kinds 4 and 5. */
SV_EXPORT int32_t decodeCDA(const char* name, int32_t* kind, char* drive, uint32_t* discId,
                            int32_t* track);
/* The CD database id of the disc in the drive; 0 when it cannot be read. */
SV_EXPORT uint32_t cddbId(char drive);
/* The drive's media identity, lower-case hexadecimal (at most 15 digits),
   into 16 bytes; "" when it cannot be read. */
SV_EXPORT void getCDId(char drive, char* identity);
/* A CD path's description into SV_DESC_SIZE bytes: the disc's or track's
   title from the CD database, else "Unknown" or "Track N"; false (and "")
   for a name that is no CD path. */
SV_EXPORT int32_t cdaDesc(const char* name, char* description);
/* Stores the description in the CD database and queues information queries
   for the names it shows under; a disc without a record, or a track it does
   not have, is left alone. False for a name that is no CD path. */
SV_EXPORT int32_t setCdaDesc(const char* name, const char* description);
/* Broadcasts BC_Pl_Change and queues information queries for the disc's
   "CD:\%8.8x.m3u" and for the drive "X:" that holds it, if any. */
SV_EXPORT void cddbChangeNotify(uint32_t discId);
/* ---- CD database --------------------------------------------------------
   One xmcd file per audio disc in the CD database folder (the setting
   "cddbDir"), named by the disc id as eight lower-case hexadecimal digits
   and ".cdb". Texts are UTF-8.

   cddbInfo keeps the system's field order and sizes; its pointers have their
   natural size, so on a 64-bit build the record is larger than 4300 bytes and
   the offsets after discTitle move. Its texts come from the engine's string
   allocator; null means none. */

#define SV_CDDB_MAX_TRACKS 256

typedef struct cddbInfo {
    uint32_t discId;
    int32_t trackCount;                       /* at most 256 */
    int32_t trackOffsets[SV_CDDB_MAX_TRACKS]; /* absolute frames, lead-in included */
    int32_t leadOut;                          /* absolute frames */
    int32_t discLength;                       /* seconds */
    int32_t revision;
    char submittedVia[80];
    char discTitle[80]; /* at most 79 bytes */
    char* extendedDiscText;
    int32_t playOrderCount;                /* at most 256 */
    int32_t playOrder[SV_CDDB_MAX_TRACKS]; /* 0-based track indexes */
    char* trackTitles[SV_CDDB_MAX_TRACKS];
    char* extendedTrackTexts[SV_CDDB_MAX_TRACKS];
    char mediaIdentity[16]; /* hexadecimal, at most 15 digits */
} cddbInfo;

/* Clears the record, sets its disc id and reads the disc's file into it.
   -1 when read; 0 (the record cleared but for the id) when the file cannot
   be read. */
SV_EXPORT int32_t cddbGetInfo(uint32_t discId, cddbInfo* info);
/* Writes the record as the file of discId, replacing the old one through a
   temporary file: -1 when written; 0 when not, and the old file is kept.
   The stored revision is the record's revision + 1. */
SV_EXPORT int32_t cddbSetInfo(uint32_t discId, const cddbInfo* info);
/* Fills a cleared record from the disc in a drive of the drive table, with
   titles from "cdplayer.ini". -1 when done; 0 (record cleared) when the disc
   cannot be read. Writes nothing to disk. */
SV_EXPORT int32_t cddbCreateInfo(char driveLetter, cddbInfo* info);
/* Fills the disc title and track titles from "cdplayer.ini" (the setting
   "cdPlayerIni"), by the record's media identity. Always -1. */
SV_EXPORT int32_t cddbQueryInfo(uint32_t discId, cddbInfo* info);
/* Frees the record's texts and nulls their pointers: freeing twice is
   harmless, and a null record is ignored. */
SV_EXPORT void cddbFreeInfo(cddbInfo* info);

/* ---- Mixer -----------------------------------------------------------------
   The volume and mute controls of the output device's mixer: ALSA's simple
   mixer of the output's card ("default" for the default device), or the
   in-memory mixer when the environment variable SONVEL_MIXER is "fake". One
   mixer per process. Lines and controls are named by the component and
   control types below; the identifiers findLine and findCtl hand out are the
   same from run to run. Volumes are 0 ... 65535 for every mixer. */

#define MIXERLINE_COMPONENTTYPE_DST_SPEAKERS 0x00000004u
#define MIXERLINE_COMPONENTTYPE_SRC_LINE 0x00001002u
#define MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER 0x00001004u
#define MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC 0x00001005u
#define MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT 0x00001008u

#define MIXERCONTROL_CONTROLTYPE_MUTE 0x20010002u
#define MIXERCONTROL_CONTROLTYPE_VOLUME 0x50030001u
#define MIXERCONTROL_CONTROLTYPE_BASS 0x50030002u
#define MIXERCONTROL_CONTROLTYPE_TREBLE 0x50030003u

/* Closes an open mixer first, then opens the mixer of the output device the
   output parameters name. 0 on success; otherwise an errno value (ENODEV
   when the machine has no mixer there). */
SV_EXPORT int32_t openMixer(void);
/* Nothing when no mixer is open. */
SV_EXPORT void closeMixer(void);
/* The line of that component type, or -1 (also when no mixer is open). */
SV_EXPORT int32_t findLine(uint32_t componentType);
/* The line's control of that type, or -1. */
SV_EXPORT int32_t findCtl(int32_t line, uint32_t controlType);
/* The control's value, the loudest channel's, as *volume and 0 as *balance;
   65535 and 0 when the query fails. Either pointer may be null. */
SV_EXPORT void getVolume(int32_t control, int32_t* volume, int32_t* balance);
/* Sets every channel to the volume, clamped to 0 ... 65535; the balance is
   clamped to -100 ... 100 and not applied. 0 on success, else an errno
   value. */
SV_EXPORT int32_t setVolume(int32_t control, int32_t volume, int32_t balance);
/* -1 when muted, and also when the query fails; 0 when not. */
SV_EXPORT int32_t getMute(int32_t control);
/* Mutes for a non-zero `mute`, unmutes for 0. */
SV_EXPORT void setMute(int32_t control, int32_t mute);

/* ---- Visualisation records -----------------------------------------------
   Byte-exact: visSettings is stored as the setting "visData" and sent to the
   instance "vis" with VIS_CMD_Select; visModuleSelect is sent to
   "winampvis" with VIS_CMD_Select. Colours are 0x00BBGGRR values. */

typedef struct visSettings {
    int32_t halfRate;       /* non-zero: draw every second tick */
    int32_t bitmapStyle;    /* 1: bars drawn from bitmaps */
    int32_t mode;           /* 0 oscilloscope, 1 spectrum, 2 off */
    int32_t background;     /* kept, not drawn */
    int32_t specColors[3];  /* spectrum gradient: low, middle, high */
    int32_t scopeColors[3]; /* oscilloscope gradient: low, middle, high */
    int32_t fourthColor;    /* kept, not drawn */
    int32_t scopeFade;      /* 8, 16, 32 */
    int32_t specFall;       /* 12, 18, 24 */
    int32_t peaks;          /* kept, not drawn */
    int32_t bars;           /* bar count of the bitmap style */
    int32_t reverseFreq;    /* kept, not drawn */
    int32_t reverseAmp;     /* kept, not drawn */
    char bitmapDir[260];    /* the skin's folder */
    uint8_t reserved[64];
} visSettings;

typedef struct visModuleSelect {
    char path[260];     /* the module library's path; empty = stop */
    int32_t module;     /* module index inside the library */
    int32_t hostWindow; /* the host's window target */
} visModuleSelect;

/* Shows the configuration of module `index` of the module library at `path`
   (the published interface, engine/winamp_vis.h) with `parentWindow` as its
   parent: loads the library, calls the module's Config entry, unloads the
   library. Non-zero when Config ran; 0 when the library, its header or the
   module is missing, or when the module faulted. */
SV_EXPORT int32_t visPluginConfig(const char* path, int32_t index, void* parentWindow);

#ifdef __cplusplus
static_assert(sizeof(visSettings) == 392, "visData is stored byte-exact");
static_assert(sizeof(visModuleSelect) == 268, "the module selection keeps its size");
#endif

#ifdef __cplusplus
}
#endif
