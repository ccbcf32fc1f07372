// libsndfile behind the reader. Float reads are normalised to 1.0. Integer
// reads of floating-point data (float and double files) are read as floats
// and converted here: libsndfile would truncate them, or scale them by the
// file's peak, which changes the level.
#include "decoders/sndfile/reader.h"

#include <cstring>
#include <string_view>

#include "decoders/common/output_format.h"
#include "decoders/common/sample_conversion.h"

namespace sv::decoders::sndfile {

namespace {

// sf_get_string gives no text when the file lacks that string, so an absent tag becomes an empty
// string; text that is present goes through valueFromFile first.
std::string stringOf(SNDFILE* handle, int which) {
    const char* text = sf_get_string(handle, which);
    return text ? valueFromFile(text) : std::string();
}

}  // namespace

std::unique_ptr<SndFileReader> SndFileReader::open(InputFile file) {
    SF_INFO info{};
    // SF_FALSE tells libsndfile not to close the descriptor, so the InputFile keeps ownership of
    // it. The SF_INFO starts zeroed because libsndfile fills it in on a read open.
    SNDFILE* handle = sf_open_fd(file.descriptor(), SFM_READ, &info, SF_FALSE);
    if (!handle) return nullptr;
    // The reader is built before the checks below so that every refusal after this point closes
    // the handle through the reader's Closer when the reader is destroyed.
    auto reader = std::make_unique<SndFileReader>(std::move(file), handle, info);
    if (reader->majorFormat() == SF_FORMAT_MPEG || reader->majorFormat() == SF_FORMAT_RAW)
        return nullptr;
    // A negative frame count means the length is unknown, and that file is refused like an
    // unusable rate or channel count.
    if (!isUsableSource(info.samplerate, info.channels) || info.frames < 0) return nullptr;
    // This is set only after every check has passed. It then applies to every later float read,
    // including those that read(int32_t*) makes for float and double files.
    sf_command(handle, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return reader;
}

SndFileReader::SndFileReader(InputFile file, SNDFILE* handle, const SF_INFO& info)
    : file_(std::move(file)), handle_(handle), info_(info) {}

size_t SndFileReader::read(float* out, size_t frames) {
    // The count is in frames, not samples. A negative or zero result from libsndfile is answered
    // as 0, which marks the end.
    const sf_count_t got = sf_readf_float(handle_.get(), out, sf_count_t(frames));
    return got > 0 ? size_t(got) : 0;
}

size_t SndFileReader::read(int32_t* out, size_t frames) {
    // For integer subtypes, libsndfile's own integer read fills out at full 32-bit scale.
    if (!holdsFloats()) {
        const sf_count_t got = sf_readf_int(handle_.get(), out, sf_count_t(frames));
        return got > 0 ? size_t(got) : 0;
    }
    // The buffer is reused from call to call; resize reallocates only when a request is larger
    // than any earlier one.
    floats_.resize(frames * size_t(channels()));
    // This goes through the float overload so the normalisation applies. Near the end, got can be
    // smaller than frames.
    const size_t got = read(floats_.data(), frames);
    // Only got * channels samples are converted, so samples left in floats_ from an earlier,
    // longer read never reach out.
    floatToInt32(std::span<const float>(floats_.data(), got * size_t(channels())), out);
    return got;
}

bool SndFileReader::seekFrame(int64_t frame) {
    // sf_seek returns the new position, or -1 when it fails.
    return sf_seek(handle_.get(), sf_count_t(frame), SEEK_SET) >= 0;
}

TagValues SndFileReader::tags() const {
    TagValues tags;
    SNDFILE* handle = handle_.get();
    tags.title = stringOf(handle, SF_STR_TITLE);
    tags.artist = stringOf(handle, SF_STR_ARTIST);
    tags.album = stringOf(handle, SF_STR_ALBUM);
    tags.year = stringOf(handle, SF_STR_DATE);
    // Only the leading number of the track text is kept, so "7/12" gives 7.
    tags.track = leadingNumber(stringOf(handle, SF_STR_TRACKNUMBER));
    tags.genre = stringOf(handle, SF_STR_GENRE);
    tags.comment = stringOf(handle, SF_STR_COMMENT);
    return tags;
}

}  // namespace sv::decoders::sndfile
