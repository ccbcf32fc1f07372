// The main window TMainWnd: brings the session up in the fixed order of
// start-up, shows the current file and its position, runs the commands of the
// program and releases everything in the fixed order of shutdown.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "app/commands/command_table.h"
#include "app/commands/window_requests.h"
#include "app/core/engine_message.h"
#include "app/core/session.h"
#include "app/core/switches.h"

class QLabel;
class QTimer;

namespace sv::app {

struct StartupContext {
    Switches switches{{}};
    std::string executablePath;
    std::string perUserFolder;
    std::string workingFolder;  // relative command-line paths are taken from here
    uint32_t engineTarget = 0;  // the target engine threads post the main window's messages to
};

class TMainWnd : public QWidget, private WindowRequests {
    Q_OBJECT
  public:
    explicit TMainWnd(StartupContext context);
    ~TMainWnd() override;

    // The creation handler: every phase in its order. Throws what a phase throws.
    void FormCreate();

    Session& session() { return session_; }
    // The command language; buttons, keys and menu items of every window run
    // their commands here.
    std::string runCommand(std::string_view command, int32_t origin) {
        return commands_.runCommand(command, origin);
    }
    void handleEngineMessage(const EngineMessage& message);

  signals:
    // Shutdown begins: nothing from outside may reach the session any more.
    void closing();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Creation phases.
    void startEngine();
    void buildWidgets();
    void createPlaylists();
    void showAtSavedPlace();
    void loadSavedState();
    void greetOnFirstStart();
    void startPositionTimer();

    // WindowRequests.
    void closeMainWindow() override;
    bool saveScreenshot(const std::string& file) override;

    void showPosition();
    void setCaption(const QString& text);
    bool closeQuery();
    void FormDestroy();
    void saveState();
    void storePlace();
    void storeToolWindowsClosed();

    StartupContext context_;
    Session session_;
    Commands commands_;
    bool created_ = false;
    bool released_ = false;
    QLabel* title_ = nullptr;
    QLabel* position_ = nullptr;
    QTimer* positionTimer_ = nullptr;
};

}  // namespace sv::app
