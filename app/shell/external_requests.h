// The external requests 0x1234 … 0x1237 (begin open, add path, end open, run
// command) received on the running copy's local socket.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "app/shell/request_wire.h"

class QLocalServer;
class QLocalSocket;

namespace sv::shell {

class ExternalRequestServer : public QObject {
    Q_OBJECT
  public:
    // Called on the main thread for each well-formed request of a known code,
    // in the order the sender sent them. The text returned for a run command is
    // sent back to its sender.
    using Handler = std::function<std::string(const wire::Request&)>;

    explicit ExternalRequestServer(Handler handler, QObject* parent = nullptr);
    ~ExternalRequestServer() override;

    // Listens on the socket path (a stale socket there is replaced: the caller
    // holds the instance lock). False and *error when it cannot.
    bool listen(const std::string& socketPath, std::string* error = nullptr);
    void close();

  private:
    void accept();
    void readFrom(QLocalSocket* socket, wire::Decoder& decoder);

    Handler handler_;
    std::unique_ptr<QLocalServer> server_;
};

}  // namespace sv::shell
