// The request socket. Rules kept here:
// - Only the same user may send: the socket lives in the private runtime
//   folder, and each connection's peer credentials are checked as well.
// - A payload is bounded by its length, never by a terminator; a frame that
//   announces more than the wire allows ends that connection.
// - A path of 260 bytes or more is refused here, before it reaches the
//   engine's fixed buffers; unknown request codes are ignored.
#include "app/shell/external_requests.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "app/shell/error_report.h"

namespace sv::shell {

namespace {

bool fromSameUser(QLocalSocket* socket) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                   &credentials, &size) != 0)
        return false;
    return credentials.uid == getuid();
}

bool knownCode(uint16_t code) {
    return code >= wire::kBeginOpen && code <= wire::kRunCommand;
}

}  // namespace

ExternalRequestServer::ExternalRequestServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

ExternalRequestServer::~ExternalRequestServer() {
    close();
}

bool ExternalRequestServer::listen(const std::string& socketPath, std::string* error) {
    close();
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = QString::fromStdString(socketPath);
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        if (error) *error = socketPath + ": " + server_->errorString().toStdString();
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, &ExternalRequestServer::accept);
    return true;
}

void ExternalRequestServer::close() {
    if (!server_) return;
    const QString name = server_->fullServerName();
    server_->close();
    server_.reset();
    QLocalServer::removeServer(name);
}

void ExternalRequestServer::accept() {
    while (QLocalSocket* socket = server_ ? server_->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!fromSameUser(socket)) {
            logLine("External request refused: the sender is another user");
            socket->abort();
            continue;
        }
        auto decoder = std::make_shared<wire::Decoder>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, decoder] { readFrom(socket, *decoder); });
        if (socket->bytesAvailable() > 0) readFrom(socket, *decoder);
    }
}

void ExternalRequestServer::readFrom(QLocalSocket* socket, wire::Decoder& decoder) {
    const QByteArray bytes = socket->readAll();
    decoder.feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    wire::Request request;
    for (;;) {
        const auto status = decoder.next(request);
        if (status == wire::Decoder::Status::NeedMore) return;
        if (status == wire::Decoder::Status::Broken) {
            logLine("External request refused: a payload longer than the request allows");
            socket->abort();
            return;
        }
        if (!knownCode(request.code)) continue;
        if (request.code == wire::kAddPath && !wire::pathOf(request)) {
            logLine("External request refused: an empty path or one of 260 bytes or more");
            continue;
        }
        std::string reply;
        guarded("ExternalRequest", [&] { reply = handler_(request); });
        if (request.code == wire::kRunCommand) {
            const std::string frame = wire::encode(wire::kRunCommand, 0, reply);
            socket->write(frame.data(), static_cast<qint64>(frame.size()));
            socket->flush();
        }
    }
}

}  // namespace sv::shell
