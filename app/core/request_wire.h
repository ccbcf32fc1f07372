// The wire format of the external requests, spoken by the launcher and by the
// running program's request socket. No Qt here.
//
// A frame is the 32-bit data word (low 16 bits: the request; high 16 bits: its
// argument), the 32-bit payload length, both little-endian, then the payload.
// The payload is bounded by its length, never by a terminator: a zero inside
// it ends the text, a missing one is no fault. A frame announcing more than
// kMaxPayloadBytes is a broken stream and ends the connection. The program
// answers each run command with one frame of the same code carrying the
// command's reply text; the other requests get no answer.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace sv::wire {

constexpr uint16_t kBeginOpen = 0x1234;
constexpr uint16_t kAddPath = 0x1235;
constexpr uint16_t kEndOpen = 0x1236;
constexpr uint16_t kRunCommand = 0x1237;

constexpr size_t kHeaderBytes = 8;
constexpr uint32_t kMaxPayloadBytes = 4096;
// Paths travel into the engine's 260-byte buffers with their terminator.
constexpr size_t kMaxPathBytes = 259;

struct Request {
    uint16_t code = 0;
    uint16_t argument = 0;
    std::string payload;  // the raw bytes as sent

    // The payload's text: everything before its first zero byte.
    std::string_view text() const {
        std::string_view bytes(payload);
        return bytes.substr(0, bytes.find('\0'));
    }
};

inline void putLittleEndian(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

inline uint32_t getLittleEndian(std::string_view bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

inline std::string encode(uint16_t code, uint16_t argument, std::string_view payload = {}) {
    std::string frame;
    putLittleEndian(frame, static_cast<uint32_t>(argument) << 16 | code);
    putLittleEndian(frame, static_cast<uint32_t>(payload.size()));
    frame.append(payload);
    return frame;
}

// Collects bytes from a stream and hands out whole frames in order.
class Decoder {
  public:
    enum class Status { NeedMore, Ready, Broken };

    void feed(std::string_view bytes) { buffer_.append(bytes); }

    Status next(Request& out) {
        if (broken_) return Status::Broken;
        if (buffer_.size() < kHeaderBytes) return Status::NeedMore;
        const uint32_t word = getLittleEndian(std::string_view(buffer_).substr(0, 4));
        const uint32_t length = getLittleEndian(std::string_view(buffer_).substr(4, 4));
        if (length > kMaxPayloadBytes) {
            broken_ = true;
            buffer_.clear();
            return Status::Broken;
        }
        if (buffer_.size() < kHeaderBytes + length) return Status::NeedMore;
        out.code = static_cast<uint16_t>(word & 0xFFFF);
        out.argument = static_cast<uint16_t>(word >> 16);
        out.payload.assign(buffer_, kHeaderBytes, length);
        buffer_.erase(0, kHeaderBytes + length);
        return Status::Ready;
    }

  private:
    std::string buffer_;
    bool broken_ = false;
};

// The path of an add-path request, or nothing when it is empty or too long
// for the engine's buffers.
inline std::optional<std::string> pathOf(const Request& request) {
    std::string_view text = request.text();
    if (text.empty() || text.size() > kMaxPathBytes) return std::nullopt;
    return std::string(text);
}

}  // namespace sv::wire
