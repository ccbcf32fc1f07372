// The request socket: a local stream socket watched by the main thread's
// event loop. Rules kept here:
// - Only the same user may send: the socket lives in the private runtime
//   folder, is itself private, and each connection's peer credentials are
//   checked as well.
// - A payload is bounded by its length, never by a terminator; a frame that
//   announces more than the wire allows ends that connection.
// - A path of 260 bytes or more is refused here, before it reaches the
//   engine's fixed buffers; unknown request codes are ignored.
// - A connection is closed only from the event loop, never inside its own
//   notification.
#include "app/shell/external_requests.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include "app/core/error_report.h"

namespace sv::app {

namespace {

constexpr int kReplyWaitMs = 1000;

bool fromSameUser(int fd) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == getuid();
}

bool knownCode(uint16_t code) {
    return code >= wire::kBeginOpen && code <= wire::kRunCommand;
}

// Sends the whole frame, waiting a little for a slow reader; false when the
// reader is gone or too slow.
bool sendAll(int fd, const std::string& frame) {
    size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{fd, POLLOUT, 0};
            if (::poll(&writable, 1, kReplyWaitMs) <= 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

struct ExternalRequestServer::Connection {
    uint64_t serial;  // tells a connection from a later one on the same descriptor
    std::unique_ptr<QSocketNotifier> readable;
    wire::Decoder decoder;
};

ExternalRequestServer::ExternalRequestServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

ExternalRequestServer::~ExternalRequestServer() {
    close();
}

bool ExternalRequestServer::listen(const std::string& socketPath, std::string* error) {
    close();
    auto fail = [&](const char* step) {
        if (error) *error = socketPath + ": " + step + ": " + std::strerror(errno);
        close();
        return false;
    };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return fail("bind");
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) return fail("socket");
    ::unlink(socketPath.c_str());
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail("bind");
    path_ = socketPath;
    ::chmod(socketPath.c_str(), S_IRUSR | S_IWUSR);
    if (::listen(listener_, 16) != 0) return fail("listen");
    listening_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    connect(listening_.get(), &QSocketNotifier::activated, this, &ExternalRequestServer::accept);
    return true;
}

void ExternalRequestServer::close() {
    listening_.reset();
    for (auto& [fd, connection] : connections_) ::close(fd);
    connections_.clear();
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

void ExternalRequestServer::accept() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;  // none left (or the listener failed: nothing to do here)
        if (!fromSameUser(fd)) {
            logLine("External request refused: the sender is another user");
            ::close(fd);
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->serial = ++lastSerial_;
        connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection->readable.get(), &QSocketNotifier::activated, this,
                [this, fd] { readFrom(fd); });
        connections_[fd] = std::move(connection);
        readFrom(fd);
    }
}

void ExternalRequestServer::readFrom(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    Connection& connection = *found->second;
    bool ended = false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            connection.decoder.feed(std::string_view(buffer, static_cast<size_t>(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    wire::Request request;
    for (;;) {
        const auto status = connection.decoder.next(request);
        if (status == wire::Decoder::Status::NeedMore) break;
        if (status == wire::Decoder::Status::Broken) {
            logLine("External request refused: a payload longer than the request allows");
            ended = true;
            break;
        }
        if (!knownCode(request.code)) continue;
        if (request.code == wire::kAddPath && !wire::pathOf(request)) {
            logLine("External request refused: an empty path or one of 260 bytes or more");
            continue;
        }
        std::string reply;
        guarded("ExternalRequest", [&] { reply = handler_(request); });
        if (request.code == wire::kRunCommand &&
            !sendAll(fd, wire::encode(wire::kRunCommand, 0, reply)))
            ended = true;
        // The handler may have closed the server (a "close" command).
        if (connections_.find(fd) == connections_.end()) return;
    }
    if (ended) {
        connection.readable->setEnabled(false);
        QTimer::singleShot(0, this, [this, fd, serial = connection.serial] { drop(fd, serial); });
    }
}

void ExternalRequestServer::drop(int fd, uint64_t serial) {
    const auto found = connections_.find(fd);
    if (found == connections_.end() || found->second->serial != serial) return;
    connections_.erase(found);
    ::close(fd);
}

}  // namespace sv::app
