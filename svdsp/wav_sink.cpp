// The WAV sink: writes exactly what would be heard, as PCM in the output
// format. The file grows as a temporary next to the target and replaces it by
// one rename when the sink closes, so a reader never sees half a file and a
// failed write leaves the old file as it was (the failure is said once on the
// debug output). Real time by the clock, or as fast as the streams deliver,
// optionally no faster than a given multiple of real time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/debug_output.h"
#include "platform/unique_fd.h"
#include "svdsp/sink.h"

namespace sv::dsp {

namespace {

constexpr size_t kHeaderBytes = 44;
// PCM gathers to this size before it is written: a period is a few KiB, and
// a call per period would cost more than the encoding.
constexpr size_t kWriteBytes = 256 * 1024;

void put32(std::byte* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::byte>(v >> (8 * i) & 0xff);
}

void put16(std::byte* p, uint16_t v) {
    p[0] = static_cast<std::byte>(v & 0xff);
    p[1] = static_cast<std::byte>(v >> 8);
}

std::array<std::byte, kHeaderBytes> wavHeader(Format format, uint64_t dataBytes) {
    const auto data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xffffffffu - 36));
    std::array<std::byte, kHeaderBytes> h{};
    std::memcpy(h.data(), "RIFF", 4);
    put32(&h[4], data + 36);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);
    put16(&h[20], 1);  // integer PCM
    put16(&h[22], static_cast<uint16_t>(format.channels));
    put32(&h[24], static_cast<uint32_t>(format.rate));
    put32(&h[28], static_cast<uint32_t>(format.rate * format.frameBytes()));
    put16(&h[32], static_cast<uint16_t>(format.frameBytes()));
    put16(&h[34], static_cast<uint16_t>(format.bits));
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data);
    return h;
}

bool writeAll(int fd, const std::byte* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

class WavSink final : public Sink {
  public:
    WavSink(std::string path, std::string temporary, UniqueFd fd, Format format, bool fast,
            size_t latencyFrames, int speedLimit)
        : path_(std::move(path)),
          temporary_(std::move(temporary)),
          fd_(std::move(fd)),
          format_(format),
          fast_(fast),
          limited_(fast && speedLimit > 0),
          // A limited fast sink runs its clock that many times faster, with
          // as much room ahead of it in time as a real-time one.
          clock_(format.rate * (limited_ ? speedLimit : 1),
                 latencyFrames * size_t(limited_ ? speedLimit : 1)) {}

    ~WavSink() override { finish(); }

    // A fast sink is never paced: the mix waits for the streams' data
    // instead of playing silence when they are late.
    bool paced() const override { return !fast_; }
    size_t writableFrames() override {
        return fast_ && !limited_ ? SIZE_MAX / 2 : clock_.writable();
    }
    size_t bufferedFrames() override { return fast_ ? 0 : clock_.buffered(); }
    void pause() override { clock_.pause(); }

    void write(std::span<const double> samples) override {
        if (!fast_ || limited_)
            clock_.wrote(samples.size() / static_cast<size_t>(format_.channels));
        if (failed_) return;
        encodePcm(samples, format_.bits, bytes_);
        if (bytes_.size() >= kWriteBytes) flush();
    }

  private:
    void fail(const char* step) {
        sv::debugLinef("svdsp: WAV sink %s: %s failed: %s", path_.c_str(), step,
                       std::strerror(errno));
        failed_ = true;
    }

    void flush() {
        if (failed_ || bytes_.empty()) return;
        if (!writeAll(fd_.get(), bytes_.data(), bytes_.size())) return fail("write");
        dataBytes_ += bytes_.size();
        bytes_.clear();
    }

    void finish() {
        flush();
        const auto header = wavHeader(format_, dataBytes_);
        if (!failed_ && ::pwrite(fd_.get(), header.data(), header.size(), 0) !=
                            static_cast<ssize_t>(kHeaderBytes))
            fail("header");
        if (!failed_ && ::fsync(fd_.get()) != 0) fail("sync");
        fd_.reset();  // before the rename: the data is complete
        if (!failed_ && ::rename(temporary_.c_str(), path_.c_str()) != 0) fail("rename");
        if (failed_) ::unlink(temporary_.c_str());
    }

    std::string path_;
    std::string temporary_;
    UniqueFd fd_;
    Format format_;
    bool fast_;
    bool limited_;
    bool failed_ = false;
    PaceClock clock_;
    uint64_t dataBytes_ = 0;
    std::vector<std::byte> bytes_;
};

}  // namespace

std::unique_ptr<Sink> makeWavSink(const std::string& path, Format format, bool fast,
                                  size_t latencyFrames, std::string* error, int speedLimit) {
    const std::filesystem::path target(path);
    if (target.filename().empty()) {
        *error = "no file name";
        return nullptr;
    }
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd fd(::mkstemp(temporary.data()));
    if (!fd) {
        *error = std::strerror(errno);
        return nullptr;
    }
    // Keep the permissions of the file being replaced; a new file is readable by all.
    struct stat old {};
    ::fchmod(fd.get(), ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    const auto header = wavHeader(format, 0);
    if (!writeAll(fd.get(), header.data(), header.size())) {
        *error = std::strerror(errno);
        fd.reset();
        ::unlink(temporary.c_str());
        return nullptr;
    }
    return std::make_unique<WavSink>(path, std::move(temporary), std::move(fd), format, fast,
                                     latencyFrames, speedLimit);
}

}  // namespace sv::dsp
