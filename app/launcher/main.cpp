// The launcher at base directory + "/sonvel": what the desktop entry, run.sh
// and other programs start. When a copy of the player runs, it forwards its
// paths to it as one open batch (begin open, add path…, end open, all with the
// switches' open flags) and ends; otherwise it becomes bin/sonvel with the
// same arguments. It holds no lock and writes no file. No Qt here.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/core/instance_lock.h"
#include "app/core/request_wire.h"
#include "app/core/runtime_folder.h"
#include "app/core/switches.h"

namespace {

using sv::app::Switches;

// A copy that holds the lock but is still starting gets this long to listen.
constexpr auto kStartingCopyWait = std::chrono::seconds(10);

class Connection {
  public:
    explicit Connection(const std::string& socketPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socketPath.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Connection() {
        if (fd_ >= 0) close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return fd_ >= 0; }

    bool send(const std::string& frame) {
        size_t sent = 0;
        while (sent < frame.size()) {
            const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int fd_ = -1;
};

std::string ownFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    std::string path(buffer.data(), static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string workingFolder() {
    std::vector<char> buffer(4096);
    return getcwd(buffer.data(), buffer.size()) ? std::string(buffer.data()) : std::string("/");
}

int forward(Connection& connection, const Switches& switches) {
    const uint16_t flags = static_cast<uint16_t>(switches.openFlags());
    const std::string here = workingFolder();
    std::string frames = sv::wire::encode(sv::wire::kBeginOpen, flags);
    for (const std::string& argument : switches.paths()) {
        const std::string path = sv::app::absolutePath(argument, here);
        if (path.size() > sv::wire::kMaxPathBytes) {
            std::fprintf(stderr, "sonvel: path of %zu bytes left out (at most %zu): %s\n",
                         path.size(), sv::wire::kMaxPathBytes, path.c_str());
            continue;
        }
        frames += sv::wire::encode(sv::wire::kAddPath, flags, path);
    }
    frames += sv::wire::encode(sv::wire::kEndOpen, flags);
    if (connection.send(frames)) return 0;
    std::fprintf(stderr, "sonvel: the running copy did not take the paths\n");
    return 1;
}

// The running copy's socket, waiting while a copy holds the lock but is not
// listening yet; nothing when no copy runs.
bool connectToRunningCopy(const std::string& folder, std::unique_ptr<Connection>& connection) {
    const auto deadline = std::chrono::steady_clock::now() + kStartingCopyWait;
    for (;;) {
        connection = std::make_unique<Connection>(sv::app::requestSocketPath(folder));
        if (connection->open()) return true;
        if (!sv::app::InstanceLock::isHeld(sv::app::lockFilePath(folder))) return false;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const Switches switches(arguments);
    const bool unregister = sv::app::isUnregisterRequest(arguments);
    if (!unregister) {
        if (const auto folder = sv::app::runtimeFolder()) {
            std::unique_ptr<Connection> connection;
            // Without paths there is nothing to hand over: the copy runs already.
            if (connectToRunningCopy(*folder, connection))
                return switches.paths().empty() ? 0 : forward(*connection, switches);
        }
    }
    const std::string program = ownFolder() + "/bin/sonvel";
    argv[0] = const_cast<char*>(program.c_str());
    execv(program.c_str(), argv);
    std::fprintf(stderr, "sonvel: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
