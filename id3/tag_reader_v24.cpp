// Reading the body of an ID3v2.4 tag: its extended header, frame headers with
// synchsafe sizes, and each frame's flags and extras (grouping identity,
// encryption method, data length indicator) and unsynchronisation. The frames
// found go to frames_from_v24.cpp, which gives them their v2.3 form; chapter
// frames (CHAP, CTOC) have their sub-frames read and written back as v2.3.
//
// Rules kept here:
// - The same distrust of outside bytes as the v2.3 reader: every length is
//   checked against what is left, a frame that runs past the body is cut there,
//   and an identifier that is not four capitals or digits ends the frames.
// - Some writers put plain 32-bit sizes into v2.4 frame headers. Synchsafe
//   sizes are used unless they do not lead from frame to frame through the body
//   while plain ones do.
// - A compressed or encrypted frame cannot be read (svid3 links no inflater and
//   knows no encryption method), nor can a tag whose extended header does not
//   fit: the tag then counts as unreadable, and saving refuses to replace it.
//   The frames around such a frame still load.
// - Unsynchronisation is undone per frame, when the frame or the tag says so.
// - Chapters nest at most a few levels; deeper sub-frames are dropped, so that
//   outside bytes cannot run the stack out.
#include <algorithm>

#include "id3/internal.h"

namespace sv::id3 {

namespace {

constexpr uint8_t kFrameGrouped = 0x40;
constexpr uint8_t kFrameCompressed = 0x08;
constexpr uint8_t kFrameEncrypted = 0x04;
constexpr uint8_t kFrameUnsynchronised = 0x02;
constexpr uint8_t kFrameDataLength = 0x01;
constexpr size_t kMaxChapterDepth = 4;

std::optional<uint32_t> synchsafe32(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (bytes[i] & 0x80) return std::nullopt;
        value = value << 7 | bytes[i];
    }
    return value;
}

bool isFrameId(ByteView bytes) {
    return std::all_of(bytes.begin(), bytes.begin() + 4,
                       [](uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::optional<uint64_t> frameSize(const uint8_t* header, bool synchsafe) {
    if (!synchsafe) return bigEndian32(header + 4);
    return synchsafe32(header + 4);
}

// True when the sizes lead from frame to frame and end at the body's end or at padding.
bool walksCleanly(ByteView body, bool synchsafe) {
    size_t at = 0;
    while (body.size() - at >= kFrameHeaderBytes && body[at] != 0) {
        if (!isFrameId(body.subspan(at, 4))) return false;
        const auto size = frameSize(body.data() + at, synchsafe);
        if (!size || *size > body.size() - at - kFrameHeaderBytes) return false;
        at += kFrameHeaderBytes + static_cast<size_t>(*size);
    }
    return true;
}

struct FrameRecord {
    std::string id;
    uint8_t format = 0;
    ByteView content;  // extras and data
};

std::vector<FrameRecord> splitFrames(ByteView body) {
    const bool synchsafe = walksCleanly(body, true) || !walksCleanly(body, false);
    std::vector<FrameRecord> frames;
    size_t at = 0;
    while (body.size() - at >= kFrameHeaderBytes && body[at] != 0) {
        const uint8_t* header = body.data() + at;
        if (!isFrameId(body.subspan(at, 4))) break;
        const uint64_t size = frameSize(header, synchsafe).value_or(bigEndian32(header + 4));
        const size_t start = at + kFrameHeaderBytes;
        const size_t available = static_cast<size_t>(std::min<uint64_t>(size, body.size() - start));
        frames.push_back({std::string(reinterpret_cast<const char*>(header), 4), header[9],
                          body.subspan(start, available)});
        at = start + available;
    }
    return frames;
}

class BodyReader {
  public:
    BodyReader(bool tagUnsynchronised, size_t depth)
        : tagUnsynchronised_(tagUnsynchronised), depth_(depth) {}

    // The frames of the body, still in their v2.4 form; a frame that cannot be
    // read is left out and makes readable() false.
    std::vector<V24Frame> read(ByteView body) {
        std::vector<V24Frame> frames;
        for (const FrameRecord& record : splitFrames(body)) {
            if (auto frame = readFrame(record)) frames.push_back(std::move(*frame));
        }
        return frames;
    }

    bool readable() const { return readable_; }

  private:
    std::optional<V24Frame> readFrame(const FrameRecord& record) {
        if (record.format & (kFrameCompressed | kFrameEncrypted)) {
            readable_ = false;
            return std::nullopt;
        }
        ByteView content = record.content;
        std::optional<uint8_t> group;
        if (record.format & kFrameGrouped) {
            if (content.empty()) return std::nullopt;
            group = content[0];
            content = content.subspan(1);
        }
        if (record.format & kFrameDataLength) {
            if (content.size() < 4) return std::nullopt;
            content = content.subspan(4);
        }
        V24Frame frame{record.id, {}, group};
        if (tagUnsynchronised_ || (record.format & kFrameUnsynchronised))
            frame.data = removeUnsynchronisation(content);
        else
            frame.data.assign(content.begin(), content.end());
        if (frame.id == "CHAP" || frame.id == "CTOC") rewriteSubFrames(frame);
        return frame;
    }

    // The bytes of a chapter frame before its sub-frames.
    static size_t chapterHeadSize(const V24Frame& frame) {
        const ByteView data = frame.data;
        const auto afterString = [&](size_t at) {
            const auto zero =
                std::find(data.begin() + long(std::min(at, data.size())), data.end(), uint8_t{0});
            return std::min(static_cast<size_t>(zero - data.begin()) + 1, data.size());
        };
        size_t at = afterString(0);                                     // element identifier
        if (frame.id == "CHAP") return std::min(at + 16, data.size());  // times and offsets
        if (data.size() - at < 2) return data.size();
        const uint8_t entries = data[at + 1];
        at += 2;  // flags, entry count
        for (uint8_t i = 0; i < entries && at < data.size(); ++i) at = afterString(at);
        return at;
    }

    void rewriteSubFrames(V24Frame& frame) {
        const size_t head = chapterHeadSize(frame);
        if (head == frame.data.size()) return;
        if (depth_ >= kMaxChapterDepth) {
            frame.data.resize(head);
            return;
        }
        BodyReader nested(false, depth_ + 1);
        const auto subFrames = nested.read(ByteView(frame.data).subspan(head));
        readable_ = readable_ && nested.readable();
        TID3v2 converted;
        appendV24Frames(converted, subFrames);
        frame.data.resize(head);
        for (const auto& subFrame : converted.frames) appendFrameV23(frame.data, *subFrame);
    }

    bool tagUnsynchronised_;
    size_t depth_;
    bool readable_ = true;
};

// The body without its extended header; none when the header does not fit.
std::optional<ByteView> withoutExtendedHeader(ByteView body, uint8_t flags) {
    if (!(flags & kFlagExtendedHeader)) return body;
    if (body.size() < 6) return std::nullopt;
    const auto size = synchsafe32(body.data());
    if (!size || *size < 6 || *size > body.size()) return std::nullopt;
    return body.subspan(*size);
}

}  // namespace

bool readBodyV24(TID3v2& tag, ByteView body, uint8_t flags) {
    const auto frames = withoutExtendedHeader(body, flags);
    if (!frames) return false;
    BodyReader reader(flags & kFlagUnsynchronised, 0);
    appendV24Frames(tag, reader.read(*frames));
    return reader.readable();
}

}  // namespace sv::id3
