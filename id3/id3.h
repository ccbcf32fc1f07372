/* The exported interface of the tag library svid3: ID3v1 tags and genres, the
   title format, ID3v2 tag objects and their frames, and ID3v2 tag files.

   Flat C functions; nothing is thrown across this boundary. Texts are
   zero-terminated UTF-8. Result codes: 0 success, 1 nothing found (no tag, no
   frame), 3 the file cannot be opened, created or written, 4 the file is in
   use (the ID3v2 tag was deferred). Booleans are -1 (true) and 0 (false).

   "In use" on Linux: whoever plays a file holds flock(LOCK_SH) on its own
   descriptor of that file for as long as the file is open. Before writing an
   ID3v2 tag, svid3 tries flock(LOCK_EX | LOCK_NB) on its own descriptor; when
   that fails the file is in use: id3v2Save returns 4 and keeps the tag on a
   deferred-write list, id3v2Load of the same path returns the deferred tag,
   and id3v2DoBatch writes it once the lock is gone. The list is keyed by the
   exact path (names are case-sensitive). ID3v1 writes do not take the lock.

   Every ID3v2 save that has to move the audio writes a temporary file in the
   same folder and renames it over the old one (the file's mode is kept); a
   tag that fits the existing tag area is rewritten in place. A failed write
   leaves the audio intact and returns 3.

   Versions. id3v2Load reads ID3v2.2, 2.3 and 2.4 tags into one model, that of
   ID3v2.3, and id3v2Save always writes one ID3v2.3 tag in place of all leading
   tags. Reading maps:
   - v2.2: three-letter identifiers to their v2.3 identifiers (TT2 -> TIT2,
     PIC -> APIC with a MIME type for its image format, LNK -> LINK, ...).
   - v2.4: UTF-8 and UTF-16BE text to ISO-8859-1 (encoding 0) when every
     string of the frame fits, else to UTF-16 with a byte-order mark
     (encoding 1); several strings of one text field to one, joined by "/";
     TDRC to TYER, TDAT (when it names a day) and TIME (when it names a
     minute; v2.3 has no seconds); TDOR to TORY; TIPL and TMCL to one IPLS;
     the sub-frames of chapter frames (CHAP, CTOC) to v2.3 frames.
   Written back unchanged, under its own identifier: every other frame,
   whether or not the frame definitions know it (TSOA, TDRL, RVA2, PRIV, ...);
   only the text of v2.4 text frames (T...) and of COMM, USLT, TXXX, WXXX,
   USER, APIC, GEOB, SYLT, OWNE and COMR is re-encoded as above. Dropped,
   because v2.3 cannot express them: v2.2 frames that have no v2.3 identifier
   (v2.3 has no room for a three-letter one), and the v2.4 SEEK frame (it
   points to a further tag, and a saved file has one). A TDRC or TDOR whose
   text does not start with a four-digit year keeps its own identifier.

   A leading tag that cannot be read is never replaced: id3v2Save then returns
   3 and leaves the file byte for byte as it was (also when the file is in
   use, and also for a tag without frames). Cannot be read: a major version
   other than 2, 3 and 4; a v2.2 tag flagged as compressed or holding an
   encrypted meta frame (CRM); a v2.4 frame that is compressed or encrypted
   (svid3 links no inflater); a tag whose extended header does not fit it.
   id3v2Load still gives every frame of such a file that could be read. */
#pragma once

#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
namespace sv {
struct TID3v2;
struct TID3v2Frame;
}  // namespace sv
typedef sv::TID3v2 TID3v2;
typedef sv::TID3v2Frame TID3v2Frame;
extern "C" {
#else
typedef struct TID3v2 TID3v2;
typedef struct TID3v2Frame TID3v2Frame;
#endif

/* Progress of a long save: kind 0 with the text "Saving tags to <file>..." when
   the audio starts to move, kind 1 with the whole percent done each time it
   changes, kind 2 when the move ends. */
typedef void (*id3v2ProgressProc)(int32_t kind, const char* text, int32_t percent);

/* ---- ID3v1 (the 128 bytes at the end of a file) ---- */

/* Copies the file's ID3v1 tag into tag (128 bytes): 0, 1 no tag, 3 cannot open. */
SV_EXPORT int32_t readTag(const char* fileName, uint8_t* tag);
/* Stamps "TAG" into tag (128 bytes) and writes it over the file's tag, or appends
   it: 0 or 3. A read-only file stays read-only. */
SV_EXPORT int32_t writeTag(const char* fileName, uint8_t* tag);
/* Cuts the tag off the file: 0, 1 no tag, 3 cannot open or truncate. */
SV_EXPORT int32_t removeTag(const char* fileName);
/* True when the file opens and ends with an ID3v1 tag. */
SV_EXPORT int32_t checkForID3(const char* fileName);
/* Unpacks a 128-byte tag. title, artist, album and comment hold 31 bytes, year
   5; texts are cut at character boundaries. Any output may be null. */
SV_EXPORT void decodeTag(const uint8_t* tag, char* title, char* artist, char* album, char* year,
                         char* comment, int32_t* track, int32_t* genre);
/* Output size that holds every decoded ID3v1 text whole: a 30-byte field of
   Windows-1252 text becomes at most 90 bytes of UTF-8, and the zero. */
#define SV_ID3V1_TEXT_BYTES 91
/* As decodeTag, with each of the five text outputs (year included) holding
   textBytes bytes. With SV_ID3V1_TEXT_BYTES no text is ever cut; smaller
   outputs are cut at character boundaries. */
SV_EXPORT void decodeTagSized(const uint8_t* tag, char* title, char* artist, char* album,
                              char* year, char* comment, int32_t textBytes, int32_t* track,
                              int32_t* genre);
/* Packs an ID3v1.1 tag (128 bytes). Texts go in as Windows-1252 when every
   character fits, otherwise as UTF-8 cut at a character boundary. */
SV_EXPORT void encodeTag(uint8_t* tag, const char* title, const char* artist, const char* album,
                         const char* year, const char* comment, uint8_t track, uint8_t genre);

/* ---- Genres ---- */

/* The genre's name (name holds 32 bytes): the table's name, its decimal text for
   numbers outside the table, empty for -1 and 255. */
SV_EXPORT void getGenre(int32_t number, char* name);
/* The number of a decimal text or of a genre name (case-insensitive); -1 when none. */
SV_EXPORT int32_t genreIdx(const char* text);
/* The number of names in the genre table (148). */
SV_EXPORT int32_t genreCount(void);

/* ---- Title format ---- */

/* Applies a title format (%a %t %b %y %n %e %f, @[cond][body], ![cond][body]) to
   the values. out holds 256 bytes: at most 255 and the terminator, cut on a
   character boundary. track 0 means none. Values are put in as they are,
   never read as format text. */
SV_EXPORT void formatDesc(const char* format, const char* fileName, const char* title,
                          const char* artist, const char* album, const char* year, int32_t track,
                          char* out);

/* ---- ID3v2 tags ---- */

/* A new empty tag; free it with id3v2Free. */
SV_EXPORT TID3v2* id3v2Create(void);
/* Frees the tag and its frames. */
SV_EXPORT void id3v2Free(TID3v2* tag);
/* Replaces the tag's frames with the frames of the file's leading ID3v2.2, 2.3
   and 2.4 tags in their v2.3 form (or with its deferred tag): 0 frames read,
   1 none, 3 cannot open. */
SV_EXPORT int32_t id3v2Load(TID3v2* tag, const char* fileName);
/* Writes the tag into the file as ID3v2.3 (a tag without frames removes the
   file's tags): 0, 3 cannot open, create or write, or the file starts with a
   tag that cannot be read (nothing changed), 4 in use (deferred). reserved
   is 0. */
SV_EXPORT int32_t id3v2Save(TID3v2* tag, const char* fileName, int32_t reserved,
                            id3v2ProgressProc progress);
/* Writes the deferred tags, last added first; returns how many are left. */
SV_EXPORT int32_t id3v2DoBatch(id3v2ProgressProc progress);
/* True when the file starts with "ID3". */
SV_EXPORT int32_t checkForID3v2(const char* fileName);

/* ---- ID3v2 frames ---- */

/* The number of frames in the tag. */
SV_EXPORT int32_t id3v2FrameCount(TID3v2* tag);
/* The frame at index, or null (the index error goes to the debug output). */
SV_EXPORT TID3v2Frame* id3v2GetFrame(TID3v2* tag, int32_t index);
/* The first frame with the identifier (case-insensitive), or null. */
SV_EXPORT TID3v2Frame* id3v2FindFrame(TID3v2* tag, const char* id);
/* Appends a frame with default data for the identifier (four letters or digits);
   null for any other identifier. */
SV_EXPORT TID3v2Frame* id3v2AddFrame(TID3v2* tag, const char* id);
/* Removes and frees the frame: its former index, or -1 when it is not in the tag. */
SV_EXPORT int32_t id3v2DelFrame(TID3v2* tag, TID3v2Frame* frame);

/* ---- Frame definitions and display list ---- */

/* The number of display entries (74). */
SV_EXPORT int32_t id3v2TypeCount(void);
/* The display entry at index: identifier (5 bytes, lower-case), display name (32
   bytes) and group-end flag (-1 for the last entry of a group). */
SV_EXPORT void id3v2GetType(int32_t index, char* id, char* name, int32_t* groupEnd);
/* The frame's identifier (5 bytes, lower-case) and its display entry; an
   identifier without one gives an empty name and flag 0. */
SV_EXPORT void id3v2FrameType(TID3v2Frame* frame, char* id, char* name, int32_t* groupEnd);

/* ---- Frame fields (named as in the definitions: "content", "desc", ...) ---- */

/* The field as a number: 1 byte unsigned, 2 bytes signed, 3 bytes unsigned,
   otherwise 4 bytes; little-endian; 0 when the field does not exist. */
SV_EXPORT int32_t id3v2GetIntField(TID3v2Frame* frame, const char* field);
/* Writes the number with the field's width; nothing when the field does not exist. */
SV_EXPORT void id3v2SetIntField(TID3v2Frame* frame, const char* field, int32_t value);
/* The field as text; text holds maxLength + 1 bytes and is cut at a character
   boundary. Several strings of one field come separated by line feeds. */
SV_EXPORT void id3v2GetStringField(TID3v2Frame* frame, const char* field, char* text,
                                   int32_t maxLength);
/* Replaces the field's text. A frame whose strings are Windows-1252 is switched
   to UTF-16 when the text does not fit Windows-1252. */
SV_EXPORT void id3v2SetStringField(TID3v2Frame* frame, const char* field, const char* text);
/* The field's bytes inside the frame data and their count, or null. Valid until
   the frame is changed or freed. */
SV_EXPORT const uint8_t* id3v2GetBinaryField(TID3v2Frame* frame, const char* field,
                                             int32_t* length);
/* Replaces the field's bytes (a fixed-size field takes at most its size). */
SV_EXPORT void id3v2SetBinaryField(TID3v2Frame* frame, const char* field, const void* bytes,
                                   int32_t length);

#ifdef __cplusplus
}
#endif
