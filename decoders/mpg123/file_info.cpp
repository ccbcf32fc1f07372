// What mpg123.dec tells about a file: its type, format and information
// texts, its tags and its length. A claim rests on the probe and on
// libmpg123 finding the first frame's format, never on the extension. MPEG
// files can carry both ID3 tags. The length needs a scan of every frame only
// when the file has no gapless header that gives it exactly, or when the
// file's size disagrees with that header (a cut or extended file).
#include "decoders/mpg123/file_info.h"

#include <string>

#include "decoders/common/input_file.h"
#include "decoders/common/record_text.h"
#include "decoders/mpg123/decoding.h"
#include "decoders/mpg123/probe.h"
#include "decoders/mpg123/reader.h"

namespace sv::decoders::mpeg {

namespace {

// Every version other than 1.0 and 2.0 reads as MPEG-2.5.
std::string versionText(int version) {
    switch (version) {
        case MPG123_1_0:
            return "MPEG-1";
        case MPG123_2_0:
            return "MPEG-2";
        default:
            return "MPEG-2.5";
    }
}

// Joint stereo and dual channel are named; every other mode falls back to channelText for the
// channel count.
std::string modeText(int mode, int channels) {
    switch (mode) {
        case MPG123_M_JOINT:
            return "joint stereo";
        case MPG123_M_DUAL:
            return "dual channel";
        default:
            return channelText(channels);
    }
}

// Facts is gathered once per check, so every text below describes the same reader state.
struct Facts {
    mpg123_frameinfo2 frame;
    long rate;
    int channels;
    int64_t samples;  // -1 unknown
    int64_t frames;   // -1 unknown
    int64_t audioBytes;
};

std::string kindText(const Facts& facts) {
    // Example: version 1.0 with layer 3 gives "MPEG-1 Layer 3".
    return versionText(facts.frame.version) + " Layer " + std::to_string(facts.frame.layer);
}

std::string bitrateText(const Facts& facts) {
    // Only CBR uses the frame header's bit rate; every other mode is averaged over the audio
    // bytes.
    if (facts.frame.vbr == MPG123_CBR) return std::to_string(facts.frame.bitrate) + " kbit/s";
    if (facts.samples <= 0) return "VBR";
    // Example: 4,000,000 audio bytes over 10,584,000 samples at 44100 Hz give 4e6 * 8 * 44100 /
    // 10584000 / 1000 = 133, so "VBR 133 kbit/s". With no known length, only "VBR" is shown.
    const int64_t average = facts.audioBytes * 8 * facts.rate / facts.samples / 1000;
    return "VBR " + std::to_string(average) + " kbit/s";
}

std::string formatText(const Facts& facts) {
    return kindText(facts) + ", " + bitrateText(facts) + ", " + std::to_string(facts.rate) +
           " Hz, " + modeText(facts.frame.mode, facts.channels);
}

std::string informationText(const Facts& facts, const TagValues& tags,
                            const std::vector<std::string>& versions) {
    InformationText info;
    info.heading("MPEG audio");
    info.line("Format", kindText(facts));
    info.line("Bit rate", bitrateText(facts));
    info.line("Sample rate", std::to_string(facts.rate) + " Hz");
    info.line("Channels", modeText(facts.frame.mode, facts.channels));
    // An unknown length (-1) leaves the line out, while a known zero still shows "0:00.000 (0
    // samples)".
    if (facts.samples >= 0)
        info.line("Length", durationText(samplesToMs(facts.samples, facts.rate)) + " (" +
                                std::to_string(facts.samples) + " samples)");
    if (facts.frames > 0) info.line("Frames", std::to_string(facts.frames));
    info.tags(tags);
    std::string list;
    // Versions join as, for example, "ID3v2.4, ID3v1.1". With no tags the list is empty, and
    // line() drops it.
    for (const std::string& version : versions)
        list += (list.empty() ? "ID3v" : ", ID3v") + version;
    info.line("Tags in the file", list);
    return info.text();
}

// One line per tag in the file: "id3v2=2.4", "id3v1=1.1".
std::string tagListText(const std::vector<std::string>& versions) {
    std::string list;
    for (const std::string& version : versions)
        list += (list.empty() ? "id3v" : "\nid3v") + version.substr(0, 1) + "=" + version;
    return list;
}

void describe(checkFileRec& file, Mpg123Reader& reader, const ProbeResult& probe) {
    const int32_t request = file.request;
    const Facts facts{reader.frameInfo(),     reader.rate(),       reader.channels(),
                      reader.lengthSamples(), reader.frameCount(), probe.audioBytes};
    // Tags are read only for a request that shows them.
    const bool wantsTags = request & (SV_CHECK_INFO | SV_CHECK_TAG_INFO | SV_CHECK_TAG_LIST);
    const TagValues tags = wantsTags ? reader.tags() : TagValues{};
    const std::vector<std::string> versions =
        wantsTags ? reader.tagVersions() : std::vector<std::string>{};
    if (request & SV_CHECK_TYPE) fillField(file.typeDescription, kindText(facts) + " audio");
    if (request & SV_CHECK_FORMAT) fillField(file.format, formatText(facts));
    if (request & SV_CHECK_INFO)
        fillField(file.information, informationText(facts, tags, versions));
    if ((request & SV_CHECK_TAG_INFO) && !tags.empty())
        fillField(file.tagInformation, SV_TAG_INFORMATION_MAX + 1, tagInformationText(tags));
    if (request & SV_CHECK_TAG_LIST) fillField(file.tagList, tagListText(versions));
    // samplesToMs turns an unknown length of -1 into 0 ms.
    if (request & SV_CHECK_LENGTH) file.lengthMs = samplesToMs(facts.samples, facts.rate);
}

}  // namespace

int32_t checkMpegFile(checkFileRec& file) {
    std::optional<InputFile> input = InputFile::open(file.fileName);
    // A name that cannot be opened, or is not a regular file, is not claimed.
    if (!input) return SV_NOT_MINE;
    const std::optional<ProbeResult> probe = probeMpegAudio(*input);
    if (!probe) return SV_NOT_MINE;
    const bool wantsLength = file.request & (SV_CHECK_LENGTH | SV_CHECK_INFO | SV_CHECK_FORMAT);
    // A scan is needed only when a length is shown. A declared size that fits lets the reader scan
    // only when the header's length is inexact, while a misfit forces a scan of every frame.
    const Mpg123Reader::Scan scan = !wantsLength                ? Mpg123Reader::Scan::Never
                                    : probe->declaredSizeFits() ? Mpg123Reader::Scan::WhenInexact
                                                                : Mpg123Reader::Scan::Always;
    // The check opens the reader for float output whatever the decoder's preferFloat choice is.
    auto reader = Mpg123Reader::open(std::move(*input), MPG123_ENC_FLOAT_32, scan);
    if (!reader) return SV_NOT_MINE;
    // Both ID3 flags are set before describe, whether or not either tag was found.
    file.result |= SV_CHECKED_ID3V1 | SV_CHECKED_ID3V2;
    describe(file, *reader, *probe);
    return SV_OK;
}

}  // namespace sv::decoders::mpeg
