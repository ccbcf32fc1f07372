// Child processes for the program tests: each runs with its own folders and
// the offscreen platform, so nothing touches the real home or display.
#include "app/tests/program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>

#include "app/core/request_wire.h"

// The test runner's own environment, copied into each world so children keep variables such as
// PATH, with the world's folders laid over it.
extern char** environ;

namespace sv::test {

namespace fs = std::filesystem;

// When SONVEL_STAGE is unset this is empty, and programPath() becomes "/bin/sonvel".
std::string stageFolder() {
    const char* stage = std::getenv("SONVEL_STAGE");
    return stage ? stage : "";
}

std::string programPath() {
    return stageFolder() + "/bin/sonvel";
}
std::string launcherPath() {
    return stageFolder() + "/sonvel";
}

// Every folder lives under one temporary root, so each test's children share state with each other
// but never with the real home or with another world.
ProgramWorld::ProgramWorld() {
    for (const char* folder : {"home", "runtime", "xdgdata", "xdgconfig", "xdgstate", "xdgcache"})
        fs::create_directories(root_.file(folder));
    // The runtime folder gets owner-only access, replacing whatever the umask left; the request
    // socket is created beneath it.
    fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    // Entries without '=' are skipped; a repeated name keeps its last value.
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        const size_t equals = text.find('=');
        if (equals != std::string_view::npos)
            environment_[std::string(text.substr(0, equals))] =
                std::string(text.substr(equals + 1));
    }
    // These overrides come after the copy, so they win over the runner's own values for the same
    // names.
    environment_["SONVEL_HOME"] = home();
    environment_["XDG_RUNTIME_DIR"] = runtime();
    environment_["XDG_DATA_HOME"] = dataHome();
    environment_["XDG_CONFIG_HOME"] = root_.file("xdgconfig");
    environment_["XDG_STATE_HOME"] = root_.file("xdgstate");
    environment_["XDG_CACHE_HOME"] = root_.file("xdgcache");
    // The offscreen platform needs no display; SONVEL_TEST_HOOKS makes the program answer
    // "debug.state"; the null sink and SDL's dummy driver keep audio off any device.
    environment_["QT_QPA_PLATFORM"] = "offscreen";
    environment_["SONVEL_TEST_HOOKS"] = "1";
    environment_["SVDSP_SINK"] = "null";
    environment_["SDL_AUDIODRIVER"] = "dummy";
}

std::string ProgramWorld::makeWav(const std::string& name, int milliseconds) const {
    // Computed in int: 200 ms gives 44100 * 200 / 1000 = 8820 frames.
    const auto frames = static_cast<uint32_t>(44100 * milliseconds / 1000);
    return makeWavOf(name, frames, [](uint32_t frame) {
        // A 440 Hz sine at amplitude 8000, well inside the 16-bit range.
        return static_cast<int16_t>(8000 * std::sin(frame * 2 * M_PI * 440 / 44100));
    });
}

// The header is the 44 bytes samplesOf() skips: the RIFF size 36 + data bytes counts everything
// after its own first 8 bytes.
std::string ProgramWorld::makeWavOf(const std::string& name, uint32_t frames,
                                    const std::function<int16_t(uint32_t)>& sampleAt) const {
    const int rate = 44100;
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t sample = sampleAt(i);
        // Both channels get the same sample, low byte first: 0x1234 is written as 0x34 0x12, twice
        // per frame.
        for (int channel = 0; channel < 2; ++channel) {
            data.push_back(static_cast<char>(sample & 0xFF));
            data.push_back(static_cast<char>((sample >> 8) & 0xFF));
        }
    }
    std::string wav = "RIFF";
    wire::putLittleEndian(wav, static_cast<uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    wire::putLittleEndian(wav, 16);
    wav += std::string("\x01\x00\x02\x00", 4);
    wire::putLittleEndian(wav, rate);
    // Bytes per second: 4 bytes per stereo frame, so 176400.
    wire::putLittleEndian(wav, rate * 4);
    wav += std::string("\x04\x00\x10\x00", 4);
    wav += "data";
    wire::putLittleEndian(wav, static_cast<uint32_t>(data.size()));
    wav += data;
    const std::string path = root_.file(name);
    writeFile(path, wav);
    return path;
}

std::vector<int16_t> samplesOf(const std::string& wav) {
    std::vector<int16_t> samples;
    // A trailing odd byte is dropped, and a text of 44 bytes or fewer gives no samples.
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(wav[i]) |
                                               (static_cast<uint8_t>(wav[i + 1]) << 8)));
    return samples;
}

// argv and envp point into argvText and envText, so those vectors must stay alive until
// posix_spawn returns. The environment is read here, so later changes to world.environment() reach
// only later children.
ChildProcess::ChildProcess(ProgramWorld& world, const std::string& program,
                           const std::vector<std::string>& arguments, const std::string& folder,
                           const std::string& stderrFile) {
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (const auto& [name, value] : world.environment()) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The change of folder happens in the child before the program runs, so relative arguments
    // resolve from `folder`.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (!stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed start leaves pid_ at -1, so wait() returns the default status and kill() and the
    // destructor do nothing.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

// A child still running at the end of a test is killed and reaped, so none outlives it.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// Polls every 10 ms; at the deadline it returns exited false and code -1 with the child still
// running, and reaped_ stays false so the destructor kills it later.
ExitStatus ChildProcess::wait(std::chrono::milliseconds limit) {
    ExitStatus status;
    if (pid_ <= 0 || reaped_) return status;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int raw = 0;
        const pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            status.exited = WIFEXITED(raw);
            status.code = status.exited ? WEXITSTATUS(raw) : -1;
            status.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
            return status;
        }
        if (std::chrono::steady_clock::now() > deadline) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Only sends the signal; wait() must follow to collect the status.
void ChildProcess::kill(int signal) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

std::optional<std::string> runCommand(const ProgramWorld& world, const std::string& command) {
    const std::string path = world.socketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path plus its terminating zero must fit in sun_path.
    if (path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string frame = wire::encode(wire::kRunCommand, 0, command);
        if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(frame.size())) {
            std::string bytes;
            char buffer[4096];
            for (;;) {
                // The reply is whole once the header and the length read from header bytes 4 to 7
                // have arrived; everything after the header is returned.
                if (bytes.size() >= wire::kHeaderBytes &&
                    bytes.size() >=
                        wire::kHeaderBytes + wire::getLittleEndian(bytes.substr(4, 4))) {
                    reply = bytes.substr(wire::kHeaderBytes);
                    break;
                }
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                // A closed connection or an error before a whole frame arrives leaves reply empty.
                if (n <= 0) break;
                bytes.append(buffer, static_cast<size_t>(n));
            }
        }
    }
    close(fd);
    return reply;
}

std::optional<std::string> waitUntilReady(const ProgramWorld& world,
                                          std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // runCommand() fails while no socket exists yet, so the loop retries every 20 ms until the
    // program both answers and reports ready=1.
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto state = runCommand(world, "debug.state");
            state && stateValue(*state, "ready") == "1")
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::vector<std::string> stateValues(const std::string& state, const std::string& key) {
    std::vector<std::string> values;
    size_t start = 0;
    while (start < state.size()) {
        size_t end = state.find('\n', start);
        if (end == std::string::npos) end = state.size();
        const std::string_view line(state.data() + start, end - start);
        // Matching "key=" as a prefix keeps "line" from also matching "lines=": "line=0 \nline=1
        // /a.wav" gives {"0 ", "1 /a.wav"}.
        if (line.starts_with(key + "=")) values.emplace_back(line.substr(key.size() + 1));
        start = end + 1;
    }
    return values;
}

std::string stateValue(const std::string& state, const std::string& key) {
    auto values = stateValues(state, key);
    // An absent key and an empty value both give "".
    return values.empty() ? std::string() : values.front();
}

ExitStatus closeProgram(const ProgramWorld& world, ChildProcess& child) {
    // The close reply is ignored; if the program never answers, wait() still runs to its default
    // 30 s limit.
    runCommand(world, "close");
    return child.wait();
}

}  // namespace sv::test
