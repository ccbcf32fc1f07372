// The check that a file really holds MPEG audio, made on its bytes before
// libmpg123 sees it: libmpg123 resynchronises on anything that looks like a
// frame header, so on its own it would claim WAV and FLAC files too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "decoders/common/input_file.h"

namespace sv::decoders::mpeg {

struct FrameHeader {
    int version;  // 1 (MPEG-1), 2 (MPEG-2) or 25 (MPEG-2.5)
    int layer;    // 1, 2 or 3
    int bitrate;  // kbit/s
    int rate;     // Hz
    int channels;
    size_t length;  // bytes, header included
};

// A frame header at the start of the bytes (at least 4); nothing for a
// reserved or free-format header.
std::optional<FrameHeader> parseFrameHeader(std::span<const std::byte> bytes);

struct ProbeResult {
    int64_t offset;      // of the first frame
    int64_t audioBytes;  // from the first frame to the end, or to an ID3v1 tag
    FrameHeader first;
    // The stream size a Xing or Info header in the first frame declares.
    std::optional<int64_t> declaredBytes;

    // False when the file is not what its gapless header describes (a
    // truncated or extended file): its length then needs a scan.
    bool declaredSizeFits() const;
};

// Where the audio starts: after any ID3v2 tags, within the first 16 KiB, the
// first frame header that is followed by two more of the same version, layer
// and rate, or by frames that end exactly at the end of the audio. Files that
// begin as another container (RIFF, FORM, fLaC, OggS) are not MPEG audio.
std::optional<ProbeResult> probeMpegAudio(const InputFile& file);

}  // namespace sv::decoders::mpeg
