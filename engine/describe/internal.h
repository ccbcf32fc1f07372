// What the files of engine/describe share: file descriptions, information
// texts and the record cache they are kept in.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sv::engine {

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

}  // namespace sv::engine
