// Process entry of sonvel: the start-up order of the program, its exit codes
// (0 normal end and "/unreg", 255 another copy runs or no skin loads,
// non-zero when "/unreg" fails or creation fails) and the last-resort error
// boxes. It builds the
// message bridge before the main window and listens for external requests once
// the window is created. Nothing is written before the instance lock is held.
#include <unistd.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/controls/display_environment.h"
#include "app/controls/process_window_state.h"
#include "app/core/base_directory.h"
#include "app/core/error_report.h"
#include "app/core/instance_lock.h"
#include "app/core/runtime_folder.h"
#include "app/core/state_files.h"
#include "app/core/switches.h"
#include "app/menus/s_menu.h"
#include "app/shell/application.h"
#include "app/shell/external_requests.h"
#include "app/shell/message_bridge.h"
#include "app/shell/plugin_preload.h"
#include "app/shell/shell_integration.h"
#include "app/shell/termination_signals.h"
#include "app/windows/main/main_window.h"
#include "platform/fault_guard.h"
#include "platform/host.h"

namespace {

constexpr int kExitAnotherCopy = 255;
constexpr int kExitNoSkin = 255;
constexpr int kExitFailed = 1;

void showFatal(const char* where, const std::exception& error) {
    const QString text =
        QString("%1: unhandled exception %2\n%3\n\nClick on OK to terminate the program")
            .arg(where)
            .arg(QString::fromStdString(sv::exceptionClassName(error)))
            .arg(QString::fromUtf8(error.what()));
    sv::app::logLine(text.toStdString());
    QMessageBox::critical(nullptr, "Sonvel - Application Error", text);
}

// A box nobody can answer would hold the process forever: under the
// offscreen platform and with the test hooks the report goes to the debug
// output only.
bool canAskTheUser() {
    const char* hooks = std::getenv("SONVEL_TEST_HOOKS");
    if (hooks && std::string_view(hooks) == "1") return false;
    return QGuiApplication::platformName() != "offscreen";
}

int reportNoSkin(const std::string& why) {
    sv::app::logLine("Skin load failed: " + why);
    if (canAskTheUser()) QMessageBox::critical(nullptr, "Sonvel", "Skin load failed");
    return kExitNoSkin;
}

// The folder whose skins/ holds the skins: the base directory, or
// $SONVEL_SKIN_HOME for tests and for packagers who keep skins apart.
std::string skinHomeFor(const std::string& executablePath) {
    return sv::environmentOr("SONVEL_SKIN_HOME", sv::app::baseDirectoryOf(executablePath));
}

int unregister() {
    std::string why;
    if (sv::app::removeShellIntegration(&why)) return 0;
    std::fprintf(stderr, "sonvel /unreg: the shell integration could not be removed: %s\n",
                 why.c_str());
    return kExitFailed;
}

std::string currentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

// The external requests reach the running window: an open batch goes to its
// session, a command to its command language.
std::string serveRequest(sv::app::TMainWnd& window, const std::string& workingFolder,
                         const sv::wire::Request& request) {
    const int32_t argument = request.argument;
    switch (request.code) {
        case sv::wire::kBeginOpen:
            window.session().openBegin(argument);
            break;
        case sv::wire::kAddPath:
            if (auto path = sv::wire::pathOf(request))
                window.session().openAdd(sv::app::absolutePath(*path, workingFolder), argument);
            break;
        case sv::wire::kEndOpen:
            window.session().openEnd(argument);
            break;
        case sv::wire::kRunCommand:
            return window.runCommand(request.text(), argument);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Unit initialisation: the switch list exists before any window. Shared
    // fonts come from Qt, power actions need no privilege (logind decides),
    // and the language units answer defaults until the main window's creation
    // chooses the language.
    sv::app::StartupContext context;
    context.switches = sv::app::Switches(arguments);
    if (sv::app::isUnregisterRequest(arguments)) return unregister();

    std::string why;
    const auto runtime = sv::app::runtimeFolder(&why);
    if (!runtime) {
        std::fprintf(stderr, "sonvel: no private runtime folder: %s\n", why.c_str());
        return kExitFailed;
    }
    sv::app::InstanceLock lock;
    switch (lock.take(sv::app::lockFilePath(*runtime), &why)) {
        case sv::app::InstanceLock::Outcome::Taken:
            break;
        case sv::app::InstanceLock::Outcome::HeldByAnother:
            return kExitAnotherCopy;
        case sv::app::InstanceLock::Outcome::Failed:
            std::fprintf(stderr, "sonvel: cannot take the instance lock: %s\n", why.c_str());
            return kExitFailed;
    }

    // The plug-in libraries load on the other core while the toolkit starts.
    auto pluginPreload = std::make_unique<sv::app::PluginPreload>(
        sv::app::baseDirectoryOf(sv::executablePath()) + "/plugins");

    // Skinned windows need X11 where it is offered, and unscaled pixels.
    sv::controls::prepareDisplayEnvironment();
    sv::app::ShellApplication application(argc, argv);
    QApplication::setApplicationName(QString());
    QApplication::setApplicationDisplayName("Sonvel");
    QApplication::setDesktopFileName("sonvel");

    // From here on, exceptions that reach the message loop are logged.
    application.installExceptionHandler();

    // Reading the system's font configuration is a good part of start-up and
    // the first label needs it; it runs on the other core while the engine,
    // the skin and the playlist load. The font database is thread-safe.
    std::jthread fontWarmUp([] { QFontDatabase::families(); });

    // The main window's "handle": the target engine threads post to.
    std::unique_ptr<sv::app::TMainWnd> mainWindow;
    sv::app::MessageBridge bridge([&](const sv::app::EngineMessage& message) {
        if (mainWindow) mainWindow->handleEngineMessage(message);
    });
    context.engineTarget = bridge.target();
    // Playlist editors hear their information answers on targets of their own.
    sv::app::installMessageTargets();
    context.executablePath = sv::executablePath();
    context.perUserFolder = sv::app::perUserDirectory(context.executablePath);
    context.skinHome = skinHomeFor(context.executablePath);
    sv::controls::setSkinHome(context.skinHome);
    // Controls that drop a menu get the program's pop-up menu.
    sv::app::installPopupMenus();
    context.workingFolder = currentFolder();
    const std::string workingFolder = context.workingFolder;

    try {
        mainWindow = std::make_unique<sv::app::TMainWnd>(std::move(context));
        mainWindow->FormCreate();
        pluginPreload.reset();  // the engine holds the plug-ins now
    } catch (const sv::app::SkinLoadFailed& error) {
        mainWindow.reset();
        return reportNoSkin(error.what());
    } catch (const std::exception& error) {
        showFatal("Application.CreateForm", error);
        mainWindow.reset();  // releases the plug-ins while the bridge still listens
        return kExitFailed;
    }
    sv::app::ExternalRequestServer requests([&](const sv::wire::Request& request) {
        return serveRequest(*mainWindow, workingFolder, request);
    });
    QObject::connect(mainWindow.get(), &sv::app::TMainWnd::closing, &requests,
                     &sv::app::ExternalRequestServer::close);
    if (!requests.listen(sv::app::requestSocketPath(*runtime), &why))
        sv::app::logLine("External requests: " + why);
    // Logout and kill close the window like its close command, state saved.
    auto termination = std::make_unique<sv::app::TerminationSignals>([&] {
        if (mainWindow) mainWindow->close();
    });
    int code = 0;
    try {
        code = application.exec();
    } catch (const std::exception& error) {
        showFatal("Application.Run", error);
    }
    termination.reset();
    mainWindow.reset();
    return code;
}
