// The main window TMainWnd: brings the engine and the saved state up in the
// fixed order of start-up, serves the external requests and engine messages,
// and saves and releases everything in the fixed order of shutdown.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/current_playlist.h"
#include "app/shell/external_requests.h"
#include "app/shell/message_bridge.h"
#include "app/shell/simple_player.h"
#include "app/shell/state_files.h"
#include "app/shell/switches.h"

class QLabel;
class QTimer;

namespace sv::shell {

class ShellApplication;

struct StartupContext {
    ShellApplication* application = nullptr;
    Switches switches{{}};
    std::string executablePath;
    std::string perUserFolder;
    std::string socketPath;
    std::string workingFolder;  // relative command-line paths are taken from here
};

class TMainWnd : public QWidget {
    Q_OBJECT
  public:
    explicit TMainWnd(StartupContext context);
    ~TMainWnd() override;

    // The creation handler: every step in its order. Throws what a step throws.
    void FormCreate();

    // The open batch, as the command line and the external requests run it.
    void openBegin(int32_t flags);
    void openAdd(std::string_view path, int32_t flags);
    void openEnd(int32_t flags);

    // A command of the command language; returns the reply for its sender.
    std::string runCommand(std::string_view command, int32_t origin);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void openCommandLinePaths();
    void selectSavedLine(bool selectedByCommandLine);
    void restoreEditors();
    void listenForRequests();
    std::string handleRequest(const wire::Request& request);
    void handleEngineMessage(const EngineMessage& message);
    void showPosition();
    void setCaption(const QString& text);
    bool closeQuery();
    void FormDestroy();
    void saveState();
    std::string describeState() const;

    StartupContext context_;
    StateFiles files_;
    std::unique_ptr<MessageBridge> bridge_;
    std::unique_ptr<ExternalRequestServer> requests_;
    std::unique_ptr<CurrentPlaylist> current_;
    PlaylistHandle favorites_;
    PlaylistHandle recent_;
    std::unique_ptr<SimplePlayer> player_;
    std::vector<EditorFile> editors_;  // open editors' state (stand-ins until editors land)
    std::vector<std::string> restoredEditors_;  // names read at start-up
    int32_t selectedByBatch_ = -1;
    bool created_ = false;
    bool ready_ = false;
    bool released_ = false;
    QLabel* title_ = nullptr;
    QLabel* position_ = nullptr;
    QTimer* positionTimer_ = nullptr;
};

}  // namespace sv::shell
