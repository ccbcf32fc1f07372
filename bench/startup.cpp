// Start-up of the program against a minimal Qt Widgets program, in the same
// run. Ours: start bin/sonvel with a saved playlist of 10,000 lines, wait
// until its main window is shown and the playlist is loaded (asked through
// the request socket), ask it to close through an external request, and wait
// for its end. The reference: this program started again as a minimal Qt
// Widgets program that shows one empty window and closes. Each is run several
// times and the median wall time is compared. The program's resident memory
// is read two seconds after its window shows with the playlist loaded.
// Last lines: "startup rss <kB>", then "startup ratio <ours/minimal>".
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/core/request_wire.h"
#include "engine/engine.h"

// Read by World to copy this program's own environment into the one every child is started with.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Must match what savePlaylist writes: one root line plus 9,999 track lines makes 10,000.
// waitLoaded waits for "lines=10000" in the state reply.
constexpr int kPlaylistLines = 10000;
// An odd count, so median picks a real middle run: with 5 sorted times it takes index 2.
constexpr int kRuns = 5;

// The reference child: the zero-delay single shot fires once the event loop runs, so the window
// closes right after being shown. Closing the last window ends exec, so the child's lifetime is
// roughly Qt start-up plus one shown window.
int minimalWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(360, 110);
    window.show();
    QTimer::singleShot(0, &window, [&] { window.close(); });
    return app.exec();
}

// A throw-away root with its own home and XDG folders, plus the complete environment handed to
// every child started in this run. The destructor removes the whole tree.
struct World {
    fs::path root;
    std::vector<std::string> environment;

    World() {
        std::string pattern = (fs::temp_directory_path() / "sonvel-bench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of pattern in place, so pattern then holds the created
        // folder's name.
        root = mkdtemp(pattern.data());
        for (const char* folder : {"home", "runtime", "data", "config", "state", "cache"})
            fs::create_directories(root / folder);
        // The XDG base directory rules ask that a runtime directory be accessible only to its
        // owner, so it is set to mode 0700.
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // Inherited variables go into a map first so the assignments below replace any of the same
        // name. Entries without '=' are dropped.
        std::map<std::string, std::string> values;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text(*entry);
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                values[text.substr(0, equals)] = text.substr(equals + 1);
        }
        values["SONVEL_HOME"] = (root / "home").string();
        values["XDG_RUNTIME_DIR"] = (root / "runtime").string();
        values["XDG_DATA_HOME"] = (root / "data").string();
        values["XDG_CONFIG_HOME"] = (root / "config").string();
        values["XDG_STATE_HOME"] = (root / "state").string();
        values["XDG_CACHE_HOME"] = (root / "cache").string();
        values["QT_QPA_PLATFORM"] = "offscreen";
        values["SONVEL_TEST_HOOKS"] = "1";
        values["SVDSP_SINK"] = "null";
        values["SDL_AUDIODRIVER"] = "dummy";
        for (const auto& [name, value] : values) environment.push_back(name + "=" + value);
    }
    ~World() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // The request socket under the XDG_RUNTIME_DIR given to the children; runCommand connects
    // here.
    std::string socketPath() const { return (root / "runtime/sonvel/SVWindow").string(); }
};

// Writes home/playlist.dat: a root branch line, then 9,999 level-1 lines whose names group 12
// tracks per artist folder (track 25 goes under "artist 2").
void savePlaylist(const World& world) {
    Playlist pl = createPlaylist(0);
    PlLine root{};
    root.flags = flS3U | flBranch | flPlaylist;
    plAddLine(pl, &root, "", "<New playlist>", "");
    for (int i = 1; i < kPlaylistLines; ++i) {
        PlLine line{};
        line.level = 1;
        line.time = 180000 + i;
        const std::string name =
            "/music/artist " + std::to_string(i / 12) + "/track " + std::to_string(i) + ".mp3";
        plAddLine(pl, &line, name.c_str(), "", "");
    }
    plSave(pl, (world.root / "home/playlist.dat").c_str(), 0x1);
    freePlaylist(pl);
}

// arguments is taken by value so the program path can be put in front as argv[0]. The environment
// is copied because posix_spawn wants writable char pointers. posix_spawn does no PATH search, so
// program must be a path. Returns -1 when the spawn fails.
pid_t spawn(const std::string& program, std::vector<std::string> arguments,
            const std::vector<std::string>& environment) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv, envp;
    for (auto& text : arguments) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (auto& text : env) envp.push_back(text.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// One connection per command. The reply is read until the 8-byte header and the payload are all
// in; the payload length is the little-endian value at offset 4. With a length field of 20 it
// waits for 28 bytes and returns everything from offset 8. The result is empty when the connect
// fails or the peer closes first.
std::optional<std::string> runCommand(const World& world, const std::string& command) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = world.socketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::optional<std::string> reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string frame = sv::wire::encode(sv::wire::kRunCommand, 0, command);
        send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        std::string bytes;
        char buffer[8192];
        for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
            bytes.append(buffer, static_cast<size_t>(n));
            if (bytes.size() >= 8 &&
                bytes.size() >= 8 + sv::wire::getLittleEndian(bytes.substr(4, 4))) {
                reply = bytes.substr(8);
                break;
            }
        }
    }
    close(fd);
    return reply;
}

// Polls once a millisecond for up to 60 s. Until the program creates its socket, each connect
// fails and the loop goes on. The trailing newline keeps "lines=10000" from matching a longer
// count such as 100000.
bool waitLoaded(const World& world) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    const std::string lines = "lines=" + std::to_string(kPlaylistLines) + "\n";
    while (Clock::now() < deadline) {
        const auto state = runCommand(world, "debug.state");
        if (state && state->find("ready=1\n") != std::string::npos &&
            state->find(lines) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// VmRSS is given in kB; stol skips the leading spaces and stops at " kB". Returns -1 when the line
// is missing.
long residentKB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
}

// The exit code, or -1 when the child ended by a signal.
int waitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Seconds from start to end of one run of the program; rss receives its
// resident memory two seconds after loading when asked for.
double runProgram(const World& world, long* rss = nullptr) {
    // The timed span covers spawning, loading the playlist, closing and the process's exit.
    const auto start = Clock::now();
    const pid_t pid =
        spawn(std::string(SONVEL_STAGE_DIR) + "/bin/sonvel", {"/stop"}, world.environment);
    if (pid < 0 || !waitLoaded(world)) {
        std::fprintf(stderr, "the program did not load its playlist\n");
        // Kill, then reap, so the failed child leaves no zombie. The -1 result pulls the median
        // down.
        if (pid > 0) kill(pid, SIGKILL), waitExit(pid);
        return -1;
    }
    // This two-second pause falls inside the timed span, which is why main measures memory in a
    // run of its own that is left out of the medians.
    if (rss) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        *rss = residentKB(pid);
    }
    runCommand(world, "close");
    waitExit(pid);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts this same binary in its --minimal-window mode, with the same offscreen environment as the
// program.
double runMinimal(const World& world, const std::string& self) {
    const auto start = Clock::now();
    const pid_t pid = spawn(self, {"--minimal-window"}, world.environment);
    waitExit(pid);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string selfPath() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before a World exists, so the reference child creates no folders of its own.
    if (argc > 1 && std::string_view(argv[1]) == "--minimal-window")
        return minimalWindow(argc, argv);
    World world;
    savePlaylist(world);
    // This run's time is discarded.
    runProgram(world);  // warms the caches and writes config.dat once
    // Written again so the timed runs load the generated playlist rather than whatever the warm-up
    // run left in home.
    savePlaylist(world);
    std::vector<double> ours, minimal;
    // The program and the reference alternate, so a change in machine load during the run affects
    // both series.
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(runProgram(world));
        minimal.push_back(runMinimal(world, selfPath()));
    }
    long rss = -1;
    runProgram(world, &rss);
    const double oursMedian = median(ours), minimalMedian = median(minimal);
    std::printf("startup sonvel %.1f ms (median of %d, %d-line playlist)\n", oursMedian * 1000,
                kRuns, kPlaylistLines);
    std::printf("startup minimal Qt window %.1f ms (median of %d)\n", minimalMedian * 1000, kRuns);
    std::printf("startup rss %ld\n", rss);
    std::printf("startup ratio %.2f\n", minimalMedian > 0 ? oursMedian / minimalMedian : 0.0);
    // Fails when the median run did not load: at least three of the five returned -1.
    return oursMedian > 0 ? 0 : 1;
}
