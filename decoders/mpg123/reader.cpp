// libmpg123 behind the reader. The handle is set up once per file: quiet,
// gapless, no internal resampling (rate conversion is ours), a growing seek
// index, a bounded resynchronisation on damaged data, and only the chosen
// encoding allowed at every MPEG rate in mono and stereo.
#include "decoders/mpg123/reader.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "decoders/common/output_format.h"

namespace sv::decoders::mpeg {

namespace {

// Size of BufferedInput's buffer; read() sends any request of this size or more straight to the
// descriptor instead of copying it through the buffer.
constexpr size_t kInputBufferBytes = 64 * 1024;
constexpr long kResyncLimit = 16 * 1024;  // as far as the probe looks for the first frame
constexpr long kIndexGrowth = -1000;      // a full index, grown in steps of 1000 entries

// mpg123_init runs once, on the first call, through the function-local static; a failed init is
// remembered, so every later open() returns nullptr.
bool libraryReady() {
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

// Returns false only when adding the flags, clearing the formats or allowing a rate fails; the
// resampling, resync-limit and index settings go unchecked. mpg123_format_none must come before
// the loop, or the library's default output formats would stay allowed beside the chosen encoding.
bool configure(mpg123_handle* handle, int encoding) {
    if (mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0) != MPG123_OK)
        return false;
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
    mpg123_param(handle, MPG123_RESYNC_LIMIT, kResyncLimit, 0);
    mpg123_param(handle, MPG123_INDEX_SIZE, kIndexGrowth, 0);
    if (mpg123_format_none(handle) != MPG123_OK) return false;
    const long* rates = nullptr;
    size_t count = 0;
    // mpg123_rates lists the library's standard rates; allowing each of them in mono and stereo
    // with only `encoding` fixes the output encoding whatever rate a file has.
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, encoding) != MPG123_OK)
            return false;
    return true;
}

// Null text, no buffer or a zero fill give an empty view; a fill of 6 for "Title" gives five
// characters.
std::string_view stringOf(const mpg123_string* text) {
    if (!text || !text->p || text->fill == 0) return {};
    return std::string_view(text->p, text->fill - 1);  // fill counts the terminator
}

// ID3v1 fields are fixed-size and need not end in a zero byte; strnlen stops at the first zero or
// at `size`, so a 30-byte title filled to the end keeps all 30 characters.
std::string_view fieldOf(const char* field, size_t size) {
    return std::string_view(field, strnlen(field, size));
}

// Linear search of the ID3v2 text frames by their four-character id; the first match wins, nullptr
// when there is none.
const mpg123_text* textFrame(const mpg123_id3v2& tag, std::string_view id) {
    for (size_t i = 0; i < tag.texts; ++i)
        if (std::string_view(tag.text[i].id, 4) == id) return &tag.text[i];
    return nullptr;
}

// Overwrites each listed field with the ID3v2 value; the track is set only when a TRCK frame
// exists, from the number leadingNumber takes from its text.
void fillFrom(TagValues& tags, const mpg123_id3v2& tag) {
    tags.title = valueFromFile(stringOf(tag.title));
    tags.artist = valueFromFile(stringOf(tag.artist));
    tags.album = valueFromFile(stringOf(tag.album));
    tags.year = valueFromFile(stringOf(tag.year));
    tags.genre = valueFromFile(stringOf(tag.genre));
    tags.comment = valueFromFile(stringOf(tag.comment));
    if (const mpg123_text* track = textFrame(tag, "TRCK"))
        tags.track = leadingNumber(stringOf(&track->text));
}

// Runs after fillFrom, so ID3v2 values win: a field is filled only while still empty, and the
// track only while still 0. Genre is never taken from ID3v1.
void fillGapsFrom(TagValues& tags, const mpg123_id3v1& tag) {
    const auto fill = [](std::string& value, const char* field, size_t size) {
        if (value.empty()) value = valueFromFile(fieldOf(field, size));
    };
    fill(tags.title, tag.title, sizeof tag.title);
    fill(tags.artist, tag.artist, sizeof tag.artist);
    fill(tags.album, tag.album, sizeof tag.album);
    fill(tags.year, tag.year, sizeof tag.year);
    // A zero at comment byte 28 and a non-zero byte 29 mark the last byte as a track number, so
    // the comment shrinks to 28 bytes; byte 29 holding 7 gives track 7.
    const bool hasTrack = tag.comment[28] == 0 && tag.comment[29] != 0;  // ID3v1.1
    fill(tags.comment, tag.comment, hasTrack ? 28 : sizeof tag.comment);
    // Casting through unsigned char keeps track bytes above 127 from turning negative.
    if (tags.track == 0 && hasTrack) tags.track = static_cast<unsigned char>(tag.comment[29]);
}

}  // namespace

// Fills `bytes` from the buffer, refilling it or reading directly as needed. End of file gives a
// short count, possibly 0; an error gives -1 only when nothing was copied yet, otherwise the bytes
// already copied.
mpg123_ssize_t Mpg123Reader::BufferedInput::read(void* self, void* into, size_t bytes) {
    auto& input = *static_cast<BufferedInput*>(self);
    auto* out = static_cast<unsigned char*>(into);
    size_t done = 0;
    while (done < bytes) {
        if (input.begin == input.end) {
            // A large request bypasses the buffer; a small one refills it.
            if (bytes - done >= input.buffer.size()) {
                const ssize_t got = ::read(input.descriptor, out + done, bytes - done);
                if (got < 0) return done > 0 ? mpg123_ssize_t(done) : -1;
                if (got == 0) break;
                input.begin = input.end = 0;  // the buffer now starts at the new position
                // With begin and end both 0, position stays the file offset of buffer[end], which
                // seek() relies on.
                input.position += got;
                done += size_t(got);
                continue;
            }
            const ssize_t got = ::read(input.descriptor, input.buffer.data(), input.buffer.size());
            if (got < 0) return done > 0 ? mpg123_ssize_t(done) : -1;
            if (got == 0) break;
            input.begin = 0;
            input.end = size_t(got);
            input.position += got;
        }
        const size_t take = std::min(bytes - done, input.end - input.begin);
        std::memcpy(out + done, input.buffer.data() + input.begin, take);
        input.begin += take;
        done += take;
    }
    return mpg123_ssize_t(done);
}

off_t Mpg123Reader::BufferedInput::seek(void* self, off_t offset, int whence) {
    auto& input = *static_cast<BufferedInput*>(self);
    // The file offset of the next unread byte. After one full refill from offset 0, position
    // 65536, end 65536 and begin 100 give 100.
    const off_t current = input.position - off_t(input.end - input.begin);
    if (whence == SEEK_CUR) {
        offset += current;
        whence = SEEK_SET;
    }
    // Within what is buffered: no call at all.
    const off_t bufferStart = input.position - off_t(input.end);
    // From the start of the buffer to position, even over bytes already consumed, only begin
    // moves: with the buffer at 0..65536, seeking to 40000 sets begin to 40000. SEEK_END always
    // goes to lseek.
    if (whence == SEEK_SET && offset >= bufferStart && offset <= input.position) {
        input.begin = size_t(offset - bufferStart);
        return offset;
    }
    const off_t reached = ::lseek(input.descriptor, offset, whence);
    // On failure the buffer and position stay untouched and lseek's negative result is passed
    // back.
    if (reached < 0) return reached;
    input.begin = input.end = 0;
    input.position = reached;
    return reached;
}

void Mpg123Reader::Closer::operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
}

// The reader owns the handle from the next step on, so each later failure returns nullptr and the
// reader's destruction releases the handle through Closer.
std::unique_ptr<Mpg123Reader> Mpg123Reader::open(InputFile file, int encoding, Scan scan) {
    if (!libraryReady()) return nullptr;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) return nullptr;
    auto reader = std::make_unique<Mpg123Reader>(std::move(file), handle);
    if (!configure(handle, encoding)) return nullptr;
    reader->input_.descriptor = reader->file_.descriptor();
    // Offsets are counted from wherever the descriptor already stands; a descriptor that cannot
    // seek fails the open.
    reader->input_.position = ::lseek(reader->input_.descriptor, 0, SEEK_CUR);
    if (reader->input_.position < 0) return nullptr;
    reader->input_.buffer.resize(kInputBufferBytes);
    // &input_ is handed to the callbacks as their `self`; it lives inside the heap-allocated
    // reader, so its address holds while the unique_ptr moves. The null cleanup callback leaves
    // closing the descriptor to file_.
    if (mpg123_replace_reader_handle(handle, BufferedInput::read, BufferedInput::seek, nullptr) !=
            MPG123_OK ||
        mpg123_open_handle(handle, &reader->input_) != MPG123_OK)
        return nullptr;
    // With WhenInexact, mpg123_scan runs only when libmpg123 does not report the length as
    // accurate after opening.
    const bool scanNow =
        scan == Scan::Always || (scan == Scan::WhenInexact && !reader->lengthIsExact());
    if (scanNow && mpg123_scan(handle) != MPG123_OK) return nullptr;
    if (!reader->updateFormat()) return nullptr;
    return reader;
}

// rate_ and channels_ change only for a format isUsableSource accepts; the reported encoding is
// not kept, since configure allowed just one.
bool Mpg123Reader::updateFormat() {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_.get(), &rate, &channels, &encoding) != MPG123_OK) return false;
    if (!isUsableSource(rate, channels)) return false;
    rate_ = rate;
    channels_ = channels;
    return true;
}

int64_t Mpg123Reader::lengthSamples() const {
    const off_t length = mpg123_length(handle_.get());
    // A negative answer from libmpg123 means an unknown length and becomes -1.
    return length < 0 ? -1 : int64_t(length);
}

bool Mpg123Reader::lengthIsExact() const {
    long exact = 0;
    // True only when the query succeeds and the flag is non-zero.
    return mpg123_getstate(handle_.get(), MPG123_ACCURATE, &exact, nullptr) == MPG123_OK && exact;
}

int64_t Mpg123Reader::frameCount() const {
    const off_t frames = mpg123_framelength(handle_.get());
    return frames < 0 ? -1 : int64_t(frames);
}

mpg123_frameinfo2 Mpg123Reader::frameInfo() const {
    mpg123_frameinfo2 info{};
    // The result is not checked: on failure the zero-initialised info is returned.
    mpg123_info2(handle_.get(), &info);
    return info;
}

ReadStatus Mpg123Reader::read(std::span<std::byte> into, size_t& bytes) {
    bytes = 0;
    const int status = mpg123_read(handle_.get(), reinterpret_cast<unsigned char*>(into.data()),
                                   into.size(), &bytes);
    if (status == MPG123_OK) return ReadStatus::Data;
    // A new format that isUsableSource rejects ends the stream rather than being reported.
    if (status == MPG123_NEW_FORMAT)
        return updateFormat() ? ReadStatus::NewFormat : ReadStatus::End;
    return ReadStatus::End;  // MPG123_DONE, or an error it cannot pass
}

bool Mpg123Reader::seekSample(int64_t sample) {
    // `sample` counts samples per channel; any negative result from libmpg123 is a failure.
    return mpg123_seek(handle_.get(), off_t(sample), SEEK_SET) >= 0;
}

TagValues Mpg123Reader::tags() const {
    TagValues tags;
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (mpg123_id3(handle_.get(), &v1, &v2) != MPG123_OK) return tags;
    // An ID3v2 tag counts only with a non-zero version; ID3v1 then fills what it left empty.
    if (v2 && v2->version) fillFrom(tags, *v2);
    if (v1) fillGapsFrom(tags, *v1);
    return tags;
}

std::vector<std::string> Mpg123Reader::tagVersions() const {
    std::vector<std::string> versions;
    mpg123_id3v1* v1 = nullptr;
    mpg123_id3v2* v2 = nullptr;
    if (mpg123_id3(handle_.get(), &v1, &v2) != MPG123_OK) return versions;
    // A version of 3 gives "2.3"; the ID3v1.1 test matches fillGapsFrom's.
    if (v2 && v2->version) versions.push_back("2." + std::to_string(v2->version));
    if (v1) versions.push_back(v1->comment[28] == 0 && v1->comment[29] != 0 ? "1.1" : "1.0");
    return versions;
}

}  // namespace sv::decoders::mpeg
