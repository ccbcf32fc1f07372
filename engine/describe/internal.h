// What the files of engine/describe share: descriptions of files, the
// tag-information text, the records they keep in the record cache, the
// record cache itself and the file scanner. Nothing here crosses the
// library's boundary; the exports are in engine/engine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/plugin_api.h"
#include "platform/event.h"
#include "platform/mutex.h"

namespace sv::engine {

// ---- Descriptions -------------------------------------------------------------------------
// Every text below is UTF-8 and already cut to its buffer on a character
// boundary: a description to kDescriptionBytes - 1 bytes, a tag-information
// text to kTagInfoBytes - 1.

inline constexpr size_t kDescriptionBytes = 256;
inline constexpr size_t kTagInfoBytes = 4096;

// The five standard values of a tag-information text. track 0 means none.
struct TagFields {
    std::string title, artist, album, year;
    int32_t track = 0;

    bool anySet() const {
        return !title.empty() || !artist.empty() || !album.empty() || !year.empty() || track != 0;
    }
};

// A decimal integer that is the whole text ("07" -> 7); nothing for "7/12",
// "", " 7" or a number outside int32.
std::optional<int32_t> plainInteger(std::string_view text);

// The five-line text "title=...\nartist=...\nalbum=...\nyear=...\ntrack=N".
// Line breaks and other control characters inside a value become spaces, so
// a value can never add a key of its own.
std::string tagInfoText(const TagFields& fields);

// The tag-information text from the file's ID3v2 tag, completed from its
// ID3v1 tag; empty when neither gives any of the five values.
std::string tagTextOfFile(std::string_view fileName);

// The tag-information text the decoders and input plug-ins give for the file
// (checkFile with SV_CHECK_TAG_INFO); empty when nobody answers with one.
std::string decoderInfoText(std::string_view fileName);

// The description a tag-information text gives through the title format of
// the setting "tagFmt"; empty when the text holds nothing or the format
// gives nothing.
std::string formatDescription(std::string_view tagText, std::string_view fileName);

// The description of the file in the description files of its folder
// ("descript.ion", "files.bbs", "0index", "00index"); empty when none has it.
std::string descriptionFromFiles(std::string_view fileName);

// The name part of the file name without its extension (fastDesc).
std::string fastDescription(std::string_view fileName);

// The plug-ins' file-system hook: operation 1 asks for the file's description
// (a plug-in answering 0 with a text owns it); operation 2 offers a new
// description, true when a plug-in stored it.
std::optional<std::string> descriptionFromPlugins(std::string_view fileName);
bool storeDescriptionInPlugins(std::string_view fileName, std::string_view description);

// ---- Records of descriptions (cache_records.cpp) ----------------------------

// A stamp that never goes stale (records of read-only media).
inline constexpr uint64_t kAlwaysValidStamp = ~uint64_t{0};

uint64_t fileTimeNow();
// The file's last write as a FILETIME; nothing when the file cannot be found.
std::optional<uint64_t> lastWriteFileTime(std::string_view file);
// Always valid for files on CD drives and optical media, else the time now.
uint64_t stampForNewRecord(std::string_view file);
// Valid when always valid, or when the file exists and was not written after
// the stamp.
bool stampStillValid(uint64_t stamp, std::string_view file);
// The same with the file's last write known (nothing: the file is missing).
bool stampStillValid(uint64_t stamp, const std::optional<uint64_t>& lastWrite);

inline constexpr std::string_view kDescRecordKind = "DESC";
inline constexpr std::string_view kInfoRecordKind = "INFO";

struct DescRecord {
    uint64_t stamp = 0;
    std::string text;
};
struct InfoRecord {
    int32_t sizeKB = 0;
    int32_t timeMs = 0;
    uint64_t stamp = 0;
    std::string text;
};

// The file's valid cached records; nothing when missing, damaged or stale.
std::optional<std::string> cachedDescription(std::string_view fileName);
std::optional<InfoRecord> cachedInformation(std::string_view fileName);
// The same with the file's last write known, for callers that check both.
std::optional<std::string> cachedDescription(std::string_view fileName,
                                             const std::optional<uint64_t>& lastWrite);
std::optional<InfoRecord> cachedInformation(std::string_view fileName,
                                            const std::optional<uint64_t>& lastWrite);
// Keeps a description (an empty one deletes the record) or an information
// record, stamped for the file now.
void storeDescription(std::string_view fileName, std::string_view text);
void storeInformation(std::string_view fileName, InfoRecord record);

// The description by the full order of sources (desc), kept in the cache.
std::string describeFile(std::string_view fileName);

std::string encodeDescRecord(const DescRecord& record);
std::optional<DescRecord> decodeDescRecord(std::string_view bytes);
std::string encodeInfoRecord(const InfoRecord& record);
std::optional<InfoRecord> decodeInfoRecord(std::string_view bytes);

// ---- Record cache ----------------------------------------------------------
// Small records per media file and kind ("DESC", "INFO", "EQ", "VIDSET"),
// kept in one "svcache" file per cache folder (record_cache.cpp). The name
// part of the media file is matched exactly (names in one folder may differ
// only by case here), the kind without case. Changes are written lazily: when
// the cache file leaves the 16-slot table, or at flushRecordCache.

// The cache folder of a media file (cache_folder.cpp): a plug-in's answer to
// the file-system hook's operation 5; for a local file on a removable medium
// <CD database folder>/rmedia/<serial %8.8x>/<folder below the mount point>;
// for any other local file its own folder; for anything else
// <data folder>/cache/<the file's folder, made safe>, which never leaves
// <data folder>/cache. Never empty; it may be longer than getCacheDir's
// buffer, which then answers nothing (records are kept all the same).
std::string cacheFolderOf(std::string_view mediaFile);

// Makes the folder and its missing parents; false when it is not a folder now.
bool makeCacheFolder(const std::string& folder);

// The cache file of a cache folder: <folder>/svcache. Linux has no hidden
// attribute, and a dot name would hide it from the user who copies a music
// folder with its records, so the name stays "svcache".
std::string cacheFilePath(std::string_view folder);

// The largest record setCacheRecBuf and writeCacheRecord accept.
inline constexpr size_t kMaxCacheRecordBytes = 1 << 20;

// The record of the media file's name part and this kind; nothing when the
// folder has no cache file or the file no such record. Creates nothing.
std::optional<std::string> readCacheRecord(std::string_view mediaFile, std::string_view kind);
// Adds or replaces the record (creating the cache folder); false when the
// kind is empty or the data too large, and then nothing changes.
bool writeCacheRecord(std::string_view mediaFile, std::string_view kind, std::string_view data);
// Removes the record when it is there; a missing record changes nothing.
void deleteCacheRecord(std::string_view mediaFile, std::string_view kind);
// Writes every changed cache file of the table (engine shutdown) and lets go
// of the ones nobody holds.
void flushRecordCache();

// ---- File scanner ------------------------------------------------------------
// Information queries wait in one FIFO; the scanner thread takes them one at a
// time and posts each answer as an RE_File_Info message. The queue's lock is
// never held while a file is examined or a message is sent.

// What one file's answer says before it is packed into its record.
struct FileInfoAnswer {
    std::string description;
    std::string information;  // key=value lines
    int32_t timeMs = 0;       // 0: unknown
    int32_t sizeKB = 0;       // -1: the file was not found
};

// Works out the answer for one named file, on the scanner's thread. It may
// throw: the scanner reports the exception, answers that file with its name
// alone and goes on with the next item.
using InfoAnswerer = std::function<void(const std::string& fileName, FileInfoAnswer& answer)>;

// The file's size in KiB, rounded; -1 when it is missing or a folder.
int32_t fileSizeKB(std::string_view fileName);

// The real answer (file_answer.cpp): cached records, tags, decoders,
// description files, the name; what was worked out goes into the cache.
void answerForFile(const std::string& fileName, FileInfoAnswer& answer);

// Replaces the answerer from the next item on; an empty function restores
// answerForFile.
void setInfoAnswererForTest(InfoAnswerer answerer);

// The record of one answer. Each text is cut on a character boundary to fit
// its field with its terminator (259, 255 and 4095 bytes), so no terminator
// ever lands on the next field.
fileInfoRec packFileInfo(std::string_view fileName, const FileInfoAnswer& answer, int32_t playlist,
                         int32_t index);

// One queued query. An empty name is an end-of-batch marker.
struct InfoQuery {
    std::string fileName;
    uint32_t requester = 0;  // message target; 0 broadcasts
    int32_t playlist = -1;   // the caller's tag, echoed
    int32_t index = -1;      // echoed; a marker's answer carries 0
};

// The FIFO of queries. Every push sets the auto-reset wake event: one signal
// may stand for many items, which the scanner drains in one wake-up.
class InfoQueue {
  public:
    void push(InfoQuery query) EXCLUDES(mutex_);
    // Removes every queued item of this playlist tag, markers included.
    void cancel(int32_t playlist) EXCLUDES(mutex_);
    // Takes the oldest item; nothing when the queue is empty.
    std::optional<InfoQuery> take() EXCLUDES(mutex_);
    void clear() EXCLUDES(mutex_);
    size_t size() EXCLUDES(mutex_);

    const sv::Event& wake() const { return wake_; }

  private:
    sv::Mutex mutex_;
    std::deque<InfoQuery> items_ GUARDED_BY(mutex_);
    sv::Event wake_{sv::Event::Reset::Auto};
};

// The engine's one queue; lives for the whole process.
InfoQueue& infoQueue();

// Queues a file for every receiver (no requester, playlist -1, index -1), so
// that each window showing it refreshes it; used when a description changes.
void queueEngineInfoQuery(std::string_view fileName);

// The scanner thread: started by initPlugins, ended by freePlugins, which also
// drops what is still queued. Starting a running scanner does nothing; ending
// waits a bounded time for the item in hand, then lets the thread go.
void startFileScanner();
void stopFileScanner();

}  // namespace sv::engine
