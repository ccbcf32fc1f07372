// The probe's frame-header arithmetic, from the published MPEG audio frame
// layout: an 11-bit sync, version, layer, bit-rate and rate indexes, padding.
// Reads are bounded: at most the ID3v2 tags' headers and one window of bytes.
#include "decoders/mpg123/probe.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace sv::decoders::mpeg {

namespace {

constexpr size_t kSearchBytes = 16 * 1024;
constexpr size_t kLongestFrame = 2881;  // MPEG-2.5 layer 2 at 160 kbit/s and 8 kHz, padded
constexpr int kChainFrames = 3;
constexpr int kMaxTags = 8;

// Bit rates in kbit/s by [MPEG-1 or not][layer - 1][index].
constexpr std::array<std::array<std::array<int, 16>, 3>, 2> kBitrates = {{
    {{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    }},
    {{
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    }},
}};
constexpr std::array<int, 3> kMpeg1Rates = {44100, 48000, 32000};

uint8_t byteAt(std::span<const std::byte> bytes, size_t i) {
    return std::to_integer<uint8_t>(bytes[i]);
}

bool sameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.rate == b.rate;
}

// The bytes after any ID3v2 tags at the start (tags may follow each other).
int64_t audioStart(const InputFile& file) {
    int64_t offset = 0;
    for (int tag = 0; tag < kMaxTags; ++tag) {
        std::array<std::byte, 10> header{};
        if (file.readAt(offset, header) != header.size()) break;
        const auto at = [&](size_t i) { return byteAt(header, i); };
        if (at(0) != 'I' || at(1) != 'D' || at(2) != '3' || at(3) == 0xFF || at(4) == 0xFF) break;
        if ((at(6) | at(7) | at(8) | at(9)) & 0x80) break;
        const int64_t size =
            (int64_t(at(6)) << 21) | (int64_t(at(7)) << 14) | (int64_t(at(8)) << 7) | at(9);
        const bool footer = at(5) & 0x10;
        offset += 10 + size + (footer ? 10 : 0);
    }
    return offset;
}

// The end of the audio: before an ID3v1 tag at the end of the file.
int64_t audioEnd(const InputFile& file) {
    std::array<std::byte, 3> tag{};
    if (file.size() >= 128 && file.readAt(file.size() - 128, tag) == 3 &&
        std::memcmp(tag.data(), "TAG", 3) == 0)
        return file.size() - 128;
    return file.size();
}

bool isOtherContainer(std::span<const std::byte> bytes) {
    if (bytes.size() < 4) return false;
    const std::string_view magic(reinterpret_cast<const char*>(bytes.data()), 4);
    return magic == "RIFF" || magic == "FORM" || magic == "fLaC" || magic == "OggS";
}

// Whether frames follow the one at `position` as a stream does. `end` is the
// end of the audio within the window, or the window's size when the audio goes on.
bool chainHolds(std::span<const std::byte> window, size_t position, const FrameHeader& first,
                size_t end, bool windowReachesEnd) {
    size_t next = position + first.length;
    for (int found = 1; found < kChainFrames; ++found) {
        if (windowReachesEnd && next == end) return true;  // the audio ends after whole frames
        if (next + 4 > end) return windowReachesEnd && found >= 2;  // a cut last frame
        const std::optional<FrameHeader> header = parseFrameHeader(window.subspan(next));
        if (!header || !sameStream(*header, first)) return false;
        next += header->length;
    }
    return true;
}

uint32_t bigEndian(std::span<const std::byte> bytes, size_t at) {
    return uint32_t(byteAt(bytes, at)) << 24 | uint32_t(byteAt(bytes, at + 1)) << 16 |
           uint32_t(byteAt(bytes, at + 2)) << 8 | uint32_t(byteAt(bytes, at + 3));
}

// The byte count of a Xing or Info header after a layer-3 frame's side information.
std::optional<int64_t> xingBytes(std::span<const std::byte> frame, const FrameHeader& header) {
    if (header.layer != 3) return std::nullopt;
    const size_t sideInfo =
        header.version == 1 ? (header.channels == 1 ? 17 : 32) : (header.channels == 1 ? 9 : 17);
    const size_t at = 4 + sideInfo;
    if (frame.size() < at + 16 || header.length < at + 16) return std::nullopt;
    const std::string_view tag(reinterpret_cast<const char*>(frame.data() + at), 4);
    if (tag != "Xing" && tag != "Info") return std::nullopt;
    const uint32_t flags = bigEndian(frame, at + 4);
    if (!(flags & 2)) return std::nullopt;
    return int64_t(bigEndian(frame, at + ((flags & 1) ? 12 : 8)));
}

}  // namespace

bool ProbeResult::declaredSizeFits() const {
    if (!declaredBytes) return true;
    const int64_t difference =
        *declaredBytes > audioBytes ? *declaredBytes - audioBytes : audioBytes - *declaredBytes;
    return difference * 100 <= *declaredBytes;
}

std::optional<FrameHeader> parseFrameHeader(std::span<const std::byte> bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const uint8_t b1 = byteAt(bytes, 1), b2 = byteAt(bytes, 2), b3 = byteAt(bytes, 3);
    if (byteAt(bytes, 0) != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    const int versionBits = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
    const int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 3 || (b3 & 3) == 2) return std::nullopt;
    FrameHeader header{};
    header.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header.layer = 4 - layerBits;
    header.bitrate =
        kBitrates[header.version == 1 ? 0 : 1][size_t(header.layer - 1)][size_t(bitrateIndex)];
    if (header.bitrate == 0) return std::nullopt;  // free format or a bad index
    const int divisor = header.version == 1 ? 1 : header.version == 2 ? 2 : 4;
    header.rate = kMpeg1Rates[size_t(rateIndex)] / divisor;
    header.channels = (b3 >> 6) == 3 ? 1 : 2;
    const int padding = (b2 >> 1) & 1;
    const long bits = long(header.bitrate) * 1000;
    if (header.layer == 1)
        header.length = size_t((12 * bits / header.rate + padding) * 4);
    else if (header.layer == 3 && header.version != 1)
        header.length = size_t(72 * bits / header.rate + padding);
    else
        header.length = size_t(144 * bits / header.rate + padding);
    return header;
}

std::optional<ProbeResult> probeMpegAudio(const InputFile& file) {
    const int64_t start = audioStart(file);
    const int64_t end = audioEnd(file);
    if (start >= end) return std::nullopt;
    const size_t wanted = kSearchBytes + kChainFrames * kLongestFrame;
    std::vector<std::byte> window(size_t(std::min<int64_t>(int64_t(wanted), end - start)));
    window.resize(file.readAt(start, window));
    if (isOtherContainer(window)) return std::nullopt;
    const bool reachesEnd = start + int64_t(window.size()) >= end;
    const size_t last = std::min(window.size(), kSearchBytes);
    for (size_t position = 0; position + 4 <= last; ++position) {
        const std::optional<FrameHeader> header =
            parseFrameHeader(std::span(window).subspan(position));
        if (header && chainHolds(window, position, *header, window.size(), reachesEnd)) {
            const int64_t offset = start + int64_t(position);
            return ProbeResult{offset, end - offset, *header,
                               xingBytes(std::span(window).subspan(position), *header)};
        }
    }
    return std::nullopt;
}

}  // namespace sv::decoders::mpeg
