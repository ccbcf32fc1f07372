// Every path operation of the system. Nobody else splits or joins path text.
//
// Three forms of text reach these functions:
//  - native paths: "/home/ann/Music/a.mp3", "Music/a.mp3";
//  - virtual forms, whose text is kept exactly: "CD:\1a2b3c4d\track01.cda",
//    "CD:\*.m3u", "CD:\1a2b3c4d.m3u", and the drive forms of audio CD drives,
//    "D:\" and "D:\track05.cda" (a drive letter never names real files);
//  - names from playlists written on Windows: "..\Music\a.mp3", "C:\Music\a.mp3".
// Both '/' and '\' are separators in every operation; new native text uses '/'.
// Views returned point into the argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace sv::path {

SV_EXPORT bool isSeparator(char c);

// --- Taking a path apart -------------------------------------------------------------------

// The text after the last separator; the whole text when it has none.
SV_EXPORT std::string_view fileName(std::string_view path);

// From the last '.' to the end, dot included, when no separator follows that dot;
// else empty. "/dir.old/file" -> "", "x.tar.gz" -> ".gz".
SV_EXPORT std::string_view extension(std::string_view path);

// Whether the extension equals `ext` (".mp3"), ignoring case.
SV_EXPORT bool hasExtension(std::string_view path, std::string_view ext);

// The text up to and including the last separator; empty when there is none.
SV_EXPORT std::string_view folder(std::string_view path);

// The text before the last separator. The separator is kept when it is the first
// character or follows another separator: "/dir/f" -> "/dir", "/f" -> "/",
// "C:\f" -> "C:", "\\f" -> "\\". Empty when there is no separator.
SV_EXPORT std::string_view folderWithoutSeparator(std::string_view path);

// The path without its extension.
SV_EXPORT std::string_view removeExtension(std::string_view path);

// The path with its extension replaced; `ext` gets a leading dot when it has
// none, and an empty `ext` removes the extension.
SV_EXPORT std::string changeExtension(std::string_view path, std::string_view ext);

// folder + name with one separator between: '\' for virtual, drive and "\\"
// folders, '/' for everything else. Separators leading the name are dropped.
SV_EXPORT std::string join(std::string_view folder, std::string_view name);

// --- Kinds of path ------------------------------------------------------------------------

// A scheme of two or more characters followed by "://" ("http://x", "file:///a"),
// or ":\" first found beyond the second byte (the "CD:\" forms). "C:\x" and "/x" are not.
SV_EXPORT bool isUrl(std::string_view path);

// The local path a file URL names, as other programs on this system write them:
// "file:///home/a%20b.mp3" or "file://localhost/home/a%20b.mp3" (scheme in any
// case, percent escapes decoded) gives "/home/a b.mp3". Nothing for any other
// text, for a URL of another host, and for escapes that are malformed or decode
// to a NUL; the bytes decoded are the file's name as it is, UTF-8 or not.
SV_EXPORT std::optional<std::string> fileUrlPath(std::string_view url);

// A native absolute path, or, as on Windows, text of two or more characters that
// starts with "\\" or with a letter and ':'.
SV_EXPORT bool isLocalFile(std::string_view path);

// Native absolute ("/x"), drive form ("C:", "C:\x"), network form ("\\x") or URL.
SV_EXPORT bool isAbsolute(std::string_view path);
SV_EXPORT bool isRelative(std::string_view path);

// --- Rewriting paths ----------------------------------------------------------------------

// Native paths lexically normalised: "/" for every separator, repeated separators
// collapsed, "." dropped, ".." resolved (never above the root; kept at the start
// of a relative path), no trailing separator except the root's. "" stays "", a
// relative path that cancels out becomes ".". Virtual, drive and network forms and
// URLs come back unchanged.
SV_EXPORT std::string normalize(std::string_view path);

// A name read from a playlist or description file: virtual forms, drive forms
// and URLs are kept exactly; anything else has its backslashes turned into '/'.
SV_EXPORT std::string fromForeign(std::string_view name);

// An absolute name as it is; a relative one joined to the folder and normalised.
SV_EXPORT std::string resolve(std::string_view name, std::string_view folder);

// The path relative to the folder ("../x/a.mp3", "." for the folder itself) when
// both are native absolute paths; otherwise the path unchanged.
SV_EXPORT std::string relativeTo(std::string_view path, std::string_view folder);

// Whether two native paths, both absolute or both relative, begin with the same
// first component ("/home/a" and "/home/b" do; "/home" and "/media" do not).
SV_EXPORT bool shareFirstComponent(std::string_view a, std::string_view b);

// A name that came from outside (a file, an archive, a peer) joined to the folder.
// Nothing when the name is empty, absolute, begins with a separator, holds a ".."
// component or a NUL, names the folder itself, or when the joined path or any
// existing part of it resolves (through symbolic links) outside the folder. The
// name's separators become '/'.
SV_EXPORT std::optional<std::string> contained(std::string_view folder, std::string_view name);

// --- Virtual CD forms ---------------------------------------------------------------------

// Text that begins with exactly "CD:\" (upper case).
SV_EXPORT bool isVirtualCdPath(std::string_view path);

// The disc id of "CD:\1a2b3c4d\track01.cda" or "CD:\1a2b3c4d.m3u".
SV_EXPORT std::optional<uint32_t> virtualCdDiscId(std::string_view path);

// A letter, ':', then the end, '\' or '/': the letter in upper case.
SV_EXPORT std::optional<char> driveLetter(std::string_view path);

// "D:", "D:\" or "D:/".
SV_EXPORT bool isDriveRoot(std::string_view path);

// The number in a track's file name, read from its first digit: "track05.cda" -> 5.
// Nothing when the name has no digit or the number does not fit.
SV_EXPORT std::optional<int> trackNumber(std::string_view path);

SV_EXPORT std::string virtualCdTrackPath(uint32_t discId, int track);  // CD:\%8.8x\track%2.2d.cda
SV_EXPORT std::string virtualCdDiscPath(uint32_t discId);              // CD:\%8.8x.m3u
SV_EXPORT std::string virtualCdDiscListPath();                         // CD:\*.m3u
SV_EXPORT std::string driveTrackPath(char letter, int track);          // %c:\track%2.2d.cda

}  // namespace sv::path
