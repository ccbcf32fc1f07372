// What the tag library's files share and nobody outside sees. The library links
// nothing of the system, so it keeps its own debug writer, allocator and text
// conversion here.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "id3/id3.h"

namespace sv::id3 {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

// ---- Debug output (debug_output.cpp) ---------------------------------------

// One line on stderr, or to the sink a test installed.
void debugLine(std::string_view line);
using DebugSink = void (*)(std::string_view line);
// Returns the sink it replaces; null restores stderr.
DebugSink setDebugSinkForTesting(DebugSink sink);
// "operation: class [message]" for an exception caught at the library's edge.
void reportException(const char* operation, const std::exception* error) noexcept;

// Runs the body of an exported function: nothing is thrown across the library's
// boundary; an exception is reported and the call gives `fallback`.
template <typename Result, typename Body>
Result guarded(const char* operation, Result fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        reportException(operation, &error);
    } catch (...) {
        reportException(operation, nullptr);
    }
    return fallback;
}

template <typename Body>
void guarded(const char* operation, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& error) {
        reportException(operation, &error);
    } catch (...) {
        reportException(operation, nullptr);
    }
}

// ---- Allocator (allocator.cpp) -----------------------------------------------

inline constexpr size_t kBlockHeaderBytes = 24;
inline constexpr size_t kPoolSlots = 128;
inline constexpr size_t kPoolPayload = 104;

// A zero-filled block with the 24-byte header before it; null (reported on the
// debug output) when the heap refuses. Size 0 gives null.
uint8_t* allocateBlock(size_t size, std::string_view tag) noexcept;
void releaseBlock(uint8_t* block) noexcept;
size_t blockSize(const uint8_t* block) noexcept;
bool isPoolBlock(const uint8_t* block) noexcept;
std::string_view blockTag(const uint8_t* block) noexcept;

struct BlockDeleter {
    void operator()(uint8_t* block) const noexcept { releaseBlock(block); }
};
using Block = std::unique_ptr<uint8_t[], BlockDeleter>;

// A block holding a copy of the bytes; null when they are empty or the heap refuses.
Block copyToBlock(ByteView bytes, std::string_view tag) noexcept;

using HeapAllocFn = void* (*)(size_t size);
// Returns the function it replaces; null restores malloc.
HeapAllocFn setHeapAllocForTesting(HeapAllocFn alloc);

// ---- Text encodings of frames -------------------------------------------------

// The values of an ID3v2 frame's encoding byte. v2.3, the model of this
// library, has the first two; a v2.4 frame may have any of them.
inline constexpr uint8_t kEncodingLatin1 = 0;   // ISO-8859-1 (read as Windows-1252)
inline constexpr uint8_t kEncodingUtf16 = 1;    // UTF-16, each string with a byte-order mark
inline constexpr uint8_t kEncodingUtf16Be = 2;  // UTF-16 big-endian without a mark
inline constexpr uint8_t kEncodingUtf8 = 3;

inline bool isUtf16Encoding(uint8_t encoding) {
    return encoding == kEncodingUtf16 || encoding == kEncodingUtf16Be;
}

// The byte-order mark this library writes before UTF-16 text: little-endian.
inline constexpr uint8_t kByteOrderMarkLe[] = {0xFF, 0xFE};

enum class ByteOrderMark { none, littleEndian, bigEndian };

// The byte-order mark the bytes start with (FF FE or FE FF), if any.
inline ByteOrderMark byteOrderMarkOf(ByteView bytes) {
    if (bytes.size() < 2) return ByteOrderMark::none;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) return ByteOrderMark::littleEndian;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) return ByteOrderMark::bigEndian;
    return ByteOrderMark::none;
}

// ---- Text (text_encoding.cpp) ------------------------------------------------

bool isValidUtf8(std::string_view text);
// Legacy 8-bit text: kept when it is valid UTF-8, else read as Windows-1252.
std::string legacyToUtf8(ByteView bytes);
// Windows-1252 bytes, or none when a character does not fit.
std::optional<std::string> utf8ToWindows1252(std::string_view text);
// Text for an 8-bit ID3v2 string: Windows-1252 without the bytes 0x80..0x9F,
// which other readers take as ISO-8859-1 controls; none when it does not fit.
std::optional<std::string> utf8ToLatin1(std::string_view text);
// ISO-8859-1 for a field that has no other form (ID3v1): utf8ToLatin1 when the
// text fits, else iconv's transliteration, with '?' for what has no likeness.
// (Transliteration follows the process's locale for some scripts.)
std::string utf8ToLatin1Approximated(std::string_view text);
// Text for an 8-bit ID3v2 string that has no Unicode form: utf8ToLatin1 when it
// fits, else the UTF-8 itself.
std::string utf8ToLegacy(std::string_view text);
std::string utf16ToUtf8(ByteView bytes, bool bigEndian);
Bytes utf8ToUtf16Le(std::string_view text);
// The length of the longest prefix of at most maxBytes that ends on a character boundary.
size_t utf8Prefix(std::string_view text, size_t maxBytes);
// Copies text into out (capacity bytes, terminator included), cut on a character boundary.
void copyToBuffer(char* out, size_t capacity, std::string_view text);
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string_view trimSpacesAndControls(std::string_view text);
inline std::string_view textOrEmpty(const char* text) {
    return text ? text : std::string_view();
}

// ---- Genres (genres.cpp) -----------------------------------------------------

const std::vector<std::string>& genreNames();

// ---- User language (user_language.cpp) ----------------------------------------

// Three lower-case letters of the user's language ("deu"); "eng" when unknown.
std::string userLanguageCode();
std::string languageCodeForLocale(const char* localeName);

// ---- File access (file_access.cpp) --------------------------------------------

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

UniqueFd openForReading(const std::string& path);
UniqueFd openForUpdate(const std::string& path);
std::optional<uint64_t> fileSize(int fd);
// Reads up to out.size() bytes at offset; returns how many arrived.
size_t readAt(int fd, std::span<uint8_t> out, uint64_t offset);
// Every write of the library goes through these, and through the seam below.
bool writeAll(int fd, ByteView bytes, uint64_t offset);
bool writeZeros(int fd, uint64_t offset, uint64_t count);
using WriteFn = ssize_t (*)(int fd, const void* bytes, size_t count, off_t offset);
// Returns the function it replaces; null restores pwrite.
WriteFn setWriteFnForTesting(WriteFn write);

// Lifts a read-only file's write permission while it lives and restores the
// mode it had.
class WritableWhileOpen {
  public:
    explicit WritableWhileOpen(const std::string& path);
    ~WritableWhileOpen();
    WritableWhileOpen(const WritableWhileOpen&) = delete;
    WritableWhileOpen& operator=(const WritableWhileOpen&) = delete;

  private:
    std::string path_;
    std::optional<mode_t> restoreMode_;
};

// A temporary file beside `target` that replaces it on commit (fsync, rename)
// and is removed when it is not committed. It takes the mode (and, where
// allowed, the owner) of `original`, the status of the file it replaces.
class ReplacementFile {
  public:
    ReplacementFile(const std::string& target, const struct stat& original);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    bool isOpen() const { return bool(fd_); }
    int fd() const { return fd_.get(); }
    bool commit();

  private:
    std::string target_;
    std::string tempPath_;
    UniqueFd fd_;
};

// ---- Frame definitions (frame_definitions.cpp) ----------------------------------

struct FieldDef {
    std::string kind;
    std::string name;
    int32_t size = 0;  // 0: the extent follows from the kind
};

struct DisplayEntry {
    std::string id;
    std::string name;
    bool groupEnd = false;
};

}  // namespace sv::id3

namespace sv {

// One definition line: the identifiers it serves and their fields.
struct TFrameType {
    std::string identifiers;
    std::vector<id3::FieldDef> fields;
};

}  // namespace sv

namespace sv::id3 {

struct FrameDefinitions {
    std::vector<TFrameType> types;
    std::vector<DisplayEntry> display;
    std::unordered_map<std::string, size_t> typeById;     // first line wins
    std::unordered_map<std::string, size_t> displayById;  // first entry wins
};

FrameDefinitions parseFrameDefinitions(std::string_view text);
// The library's own definitions, parsed once.
const FrameDefinitions& frameDefinitions();
const TFrameType* findFrameType(std::string_view lowerId);
const DisplayEntry* findDisplayEntry(std::string_view lowerId);

}  // namespace sv::id3

namespace sv {

// One frame. `data` comes from the library's allocator; a frame without a type
// or an opaque one keeps its bytes but offers no fields.
struct TID3v2Frame {
    const TFrameType* type = nullptr;
    id3::Block data;
    int32_t dataLength = 0;
    std::string id;  // four characters, lower-case
    bool opaque = false;
    bool compressed = false;
    bool encrypted = false;
    bool grouped = false;
    uint32_t decompressedSize = 0;
    uint8_t encryptionMethod = 0;
    uint8_t groupId = 0;

    id3::ByteView bytes() const { return {data.get(), static_cast<size_t>(dataLength)}; }
};

struct TID3v2 {
    std::vector<std::unique_ptr<TID3v2Frame>> frames;
};

}  // namespace sv

namespace sv::id3 {

// ---- Frames (id3v2_frame.cpp) -------------------------------------------------

// Frame data may not grow beyond what a tag can hold.
inline constexpr size_t kMaxFrameData = 0x0FFFFFFF;

bool isValidFrameId(std::string_view id);
// A frame with the identifier lower-cased and its type looked up; no data.
std::unique_ptr<TID3v2Frame> makeFrame(std::string_view id);
// The default data of a new frame of the type.
Bytes newFrameData(const TFrameType& type);
// Replaces the frame's data; false (frame unchanged) when the allocator refuses.
bool setFrameData(TID3v2Frame& frame, ByteView bytes);
// Appends a frame read from a file (grouped when a group is given); null, and
// nothing appended, when the allocator refuses its data.
TID3v2Frame* appendReadFrame(TID3v2& tag, std::string_view id, ByteView data,
                             std::optional<uint8_t> group = std::nullopt);

// ---- Fields (frame_fields.cpp) -------------------------------------------------

struct FieldSpan {
    const FieldDef* def = nullptr;
    size_t offset = 0;
    size_t extent = 0;  // never past the end of the data
};

bool isFixedSize(const FieldDef& def);
bool isMultiString(const FieldDef& def);
// Strings whose form follows the frame's encoding byte.
bool followsEncoding(const FieldDef& def);
// The frame's encoding byte; 0 when it has none.
uint8_t frameEncoding(const TID3v2Frame& frame);
// Every field of an accessible frame, in order, each clamped to the data.
std::vector<FieldSpan> splitFields(const TID3v2Frame& frame);
std::optional<FieldSpan> locateField(const TID3v2Frame& frame, std::string_view name);
// Replaces the field's bytes (a fixed-size field takes at most its extent).
bool replaceFieldBytes(TID3v2Frame& frame, const FieldSpan& field, ByteView bytes);
int32_t readIntField(const TID3v2Frame& frame, const FieldSpan& field);
void writeIntField(TID3v2Frame& frame, const FieldSpan& field, int32_t value);

// ---- Field text (frame_text.cpp) ------------------------------------------------

std::string readFieldText(const TID3v2Frame& frame, const FieldSpan& field);
void writeFieldText(TID3v2Frame& frame, std::string_view name, std::string_view text);

// ---- Tag files (tag_file_reader.cpp, tag_file_writer.cpp) --------------------------

inline constexpr size_t kTagHeaderBytes = 10;
inline constexpr size_t kTagFooterBytes = 10;
inline constexpr size_t kFrameHeaderBytes = 10;
inline constexpr uint8_t kFlagUnsynchronised = 0x80;
inline constexpr uint8_t kFlagExtendedHeader = 0x40;
inline constexpr uint8_t kFlagFooter = 0x10;  // version 4 only
inline constexpr uint32_t kMaxSynchsafe = 0x0FFFFFFF;

struct TagHeader {
    uint8_t major = 0;
    uint8_t flags = 0;
    uint32_t size = 0;  // without the header (and without a footer)
};

// The header of a tag when the bytes are one ("ID3", sane synchsafe size).
std::optional<TagHeader> parseTagHeader(ByteView bytes);
// The bytes a tag takes in the file: header, body and a version 4 footer.
uint64_t tagExtent(const TagHeader& header);
uint32_t bigEndian32(const uint8_t* bytes);
Bytes removeUnsynchronisation(ByteView body);
Bytes addUnsynchronisation(ByteView body);

// The leading tags of a file, one after the other.
struct LeadingTags {
    uint64_t area = 0;     // all of them, whatever their version, clamped to the file
    bool readable = true;  // false: one of them holds something no reader here understands
};
// Appends the frames of every leading tag to `tag`.
LeadingTags readLeadingTags(int fd, uint64_t fileSize, TID3v2& tag);

// The readers of one tag body (the bytes after the header) by major version.
// Each appends the frames in their v2.3 form and returns false when part of
// the tag cannot be read, so that a save must not replace it.
bool readBodyV22(TID3v2& tag, ByteView body, uint8_t flags);  // tag_reader_v22.cpp
bool readBodyV23(TID3v2& tag, ByteView body, uint8_t flags);  // tag_file_reader.cpp
bool readBodyV24(TID3v2& tag, ByteView body, uint8_t flags);  // tag_reader_v24.cpp
int32_t loadTagFile(TID3v2& tag, const std::string& path);

// One frame in its v2.3 form (header, extras, data), as saving writes it.
void appendFrameV23(Bytes& out, const TID3v2Frame& frame);
// The unsynchronised body for saving; empty for a tag without frames.
Bytes buildTagBody(const TID3v2& tag);
// Writes a body into the file: 0, 3 (also when a leading tag cannot be read)
// or 4 (in use).
int32_t writeBodyToFile(const std::string& path, ByteView body, id3v2ProgressProc progress);
int32_t saveTag(const TID3v2& tag, const std::string& path, id3v2ProgressProc progress);

// ---- Frame identifiers of other versions (frame_id_tables.cpp) --------------------

// The v2.3 identifier (upper-case) a v2.2 frame is kept under; empty when v2.3
// has none.
std::string_view v23IdOfV22Frame(std::string_view v22Id);

// What becomes of a v2.4 frame in the v2.3 model.
enum class V24Fate {
    kept,      // under its own identifier (its text re-encoded where v2.3 needs it)
    toDate,    // TDRC: TYER, TDAT, TIME
    toYear,    // TDOR: TORY
    toPeople,  // TIPL, TMCL: one IPLS
    dropped,   // SEEK: it points past this tag, and a saved file has one tag
};
V24Fate v24FrameFate(std::string_view id);

// ---- v2.4 frames in their v2.3 form (frames_from_v24.cpp) ---------------------------

// One v2.4 frame as its tag holds it, with unsynchronisation and the header
// extras already removed.
struct V24Frame {
    std::string id;  // upper-case
    Bytes data;
    std::optional<uint8_t> group;
};

// Appends the frames of one v2.4 tag (or of one chapter's sub-frames) to the
// tag in their v2.3 form.
void appendV24Frames(TID3v2& tag, const std::vector<V24Frame>& frames);

// ---- Deferred writes (deferred_writes.cpp) ----------------------------------------

void deferWrite(const std::string& path, Bytes body);
std::shared_ptr<const Bytes> deferredBody(const std::string& path);
void forgetDeferredWrite(const std::string& path);
int32_t runDeferredBatch(id3v2ProgressProc progress);
size_t deferredCount();
void clearDeferredWritesForTesting();

}  // namespace sv::id3
