// What sndfile.dec tells about a file: its type, format and information
// texts, its tags (text chunks, Vorbis comments) and its length. A claim
// rests on libsndfile recognising the data, never on the extension. These
// containers carry no ID3 tags that the tag library could rewrite safely.
#include "decoders/sndfile/file_info.h"

#include <string>

#include "decoders/common/input_file.h"
#include "decoders/common/record_text.h"
#include "decoders/sndfile/decoding.h"
#include "decoders/sndfile/reader.h"

namespace sv::decoders::sndfile {

namespace {

// Asks libsndfile, without an open file, for its name of a major format or subtype; an empty
// string when it does not know the value or gives no name.
std::string libraryName(int format) {
    SF_FORMAT_INFO info{};
    info.format = format;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return {};
    return info.name;
}

// "WAV", "FLAC", "Ogg Vorbis": the container, and the codec where it names the file type.
std::string kindText(const SndFileReader& reader) {
    switch (reader.majorFormat()) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
            return "WAV";
        case SF_FORMAT_RF64:
            return "RF64";
        case SF_FORMAT_W64:
            return "Wave64";
        case SF_FORMAT_AIFF:
            return "AIFF";
        case SF_FORMAT_FLAC:
            return "FLAC";
        case SF_FORMAT_OGG:
            if (reader.subtype() == SF_FORMAT_VORBIS) return "Ogg Vorbis";
            if (reader.subtype() == SF_FORMAT_OPUS) return "Ogg Opus";
            return "Ogg";
        default:
            // Other major formats take libsndfile's name, which can be empty.
            return libraryName(reader.majorFormat());
    }
}

// Only integer PCM widths; the 0 for anything else is false, so encodingText goes on to its other
// cases.
int bitsOf(int subtype) {
    switch (subtype) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return 8;
        case SF_FORMAT_PCM_16:
            return 16;
        case SF_FORMAT_PCM_24:
            return 24;
        case SF_FORMAT_PCM_32:
            return 32;
        default:
            return 0;
    }
}

bool isLossy(int subtype) {
    return subtype == SF_FORMAT_VORBIS || subtype == SF_FORMAT_OPUS;
}

// "16 bit", "32 bit float", or libsndfile's name of the encoding.
std::string encodingText(const SndFileReader& reader) {
    const int subtype = reader.subtype();
    if (const int bits = bitsOf(subtype)) return std::to_string(bits) + " bit";
    if (subtype == SF_FORMAT_FLOAT) return "32 bit float";
    if (subtype == SF_FORMAT_DOUBLE) return "64 bit float";
    // Vorbis and Opus get no encoding text; formatText shows their average bit rate instead.
    if (isLossy(subtype)) return {};
    return libraryName(subtype);
}

std::string averageBitrate(const SndFileReader& reader) {
    if (reader.frames() <= 0) return {};
    // File size in bits over the duration, headers and tags included: a 4,000,000-byte file of
    // 8,820,000 frames at 44100 Hz gives 32,000,000 × 44100 / 8,820,000 / 1000 = 160 kbit/s.
    const int64_t kbits = reader.file().size() * 8 * reader.rate() / reader.frames() / 1000;
    return std::to_string(kbits) + " kbit/s";
}

std::string formatText(const SndFileReader& reader) {
    std::string text = kindText(reader);
    const std::string encoding = encodingText(reader);
    if (!encoding.empty()) text += ", " + encoding;
    if (isLossy(reader.subtype()) && !averageBitrate(reader).empty())
        text += ", " + averageBitrate(reader);
    return text + ", " + std::to_string(reader.rate()) + " Hz, " + channelText(reader.channels());
}

std::string informationText(const SndFileReader& reader, const TagValues& tags) {
    InformationText info;
    info.heading(kindText(reader) + " audio");
    info.line("Encoding", encodingText(reader));
    // Only lossy subtypes and FLAC get a bit-rate line.
    if (isLossy(reader.subtype()) || reader.majorFormat() == SF_FORMAT_FLAC)
        info.line("Bit rate", averageBitrate(reader) + " on average");
    info.line("Sample rate", std::to_string(reader.rate()) + " Hz");
    info.line("Channels", channelText(reader.channels()));
    info.line("Length", durationText(framesToMs(reader.frames(), reader.rate())) + " (" +
                            std::to_string(reader.frames()) + " frames)");
    info.tags(tags);
    return info.text();
}

// The kind of tag block the container keeps its texts in.
std::string tagListText(const SndFileReader& reader, const TagValues& tags) {
    // No tags give no list; WAV, RF64, Wave64 and every other container fall to the default.
    if (tags.empty()) return {};
    switch (reader.majorFormat()) {
        case SF_FORMAT_FLAC:
        case SF_FORMAT_OGG:
            return "vorbis=comment";
        case SF_FORMAT_AIFF:
            return "aiff=text chunks";
        default:
            return "riff=info";
    }
}

void describe(checkFileRec& file, const SndFileReader& reader) {
    const int32_t request = file.request;
    // Tags are read only when the information text, the tag information or the tag list is
    // requested.
    const bool wantsTags = request & (SV_CHECK_INFO | SV_CHECK_TAG_INFO | SV_CHECK_TAG_LIST);
    const TagValues tags = wantsTags ? reader.tags() : TagValues{};
    // Each field is written only when its request bit is set; the others keep whatever the caller
    // put there.
    if (request & SV_CHECK_TYPE) fillField(file.typeDescription, kindText(reader) + " audio");
    if (request & SV_CHECK_FORMAT) fillField(file.format, formatText(reader));
    if (request & SV_CHECK_INFO) fillField(file.information, informationText(reader, tags));
    // Tag information is filled only when tags exist, within SV_TAG_INFORMATION_MAX plus the
    // terminator.
    if ((request & SV_CHECK_TAG_INFO) && !tags.empty())
        fillField(file.tagInformation, SV_TAG_INFORMATION_MAX + 1, tagInformationText(tags));
    if (request & SV_CHECK_TAG_LIST) fillField(file.tagList, tagListText(reader, tags));
    if (request & SV_CHECK_LENGTH) file.lengthMs = framesToMs(reader.frames(), reader.rate());
}

}  // namespace

// The file is claimed only when SndFileReader opens it; the reader lives until this call returns.
int32_t checkSoundFile(checkFileRec& file) {
    std::optional<InputFile> input = InputFile::open(file.fileName);
    if (!input) return SV_NOT_MINE;
    const std::unique_ptr<SndFileReader> reader = SndFileReader::open(std::move(*input));
    if (!reader) return SV_NOT_MINE;
    describe(file, *reader);
    return SV_OK;
}

}  // namespace sv::decoders::sndfile
