// The external requests 0x1234 … 0x1237 (begin open, add path, end open, run
// command) received on the running copy's local socket.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/core/request_wire.h"

class QSocketNotifier;

namespace sv::app {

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
    struct Connection;

    void accept();
    void readFrom(int fd);
    void drop(int fd, uint64_t serial);

    Handler handler_;
    std::string path_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> listening_;
    std::map<int, std::unique_ptr<Connection>> connections_;
    uint64_t lastSerial_ = 0;
};

}  // namespace sv::app
