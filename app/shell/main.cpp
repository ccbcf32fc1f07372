// Process entry of sonvel: the start-up order of the program, its exit codes
// (0 normal end and "/unreg", 255 another copy runs, non-zero when "/unreg"
// fails or creation fails) and the last-resort error boxes. Nothing is
// written before the instance lock is held.
#include <unistd.h>

#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/error_report.h"
#include "app/shell/instance_lock.h"
#include "app/shell/main_window.h"
#include "app/shell/runtime_folder.h"
#include "app/shell/shell_integration.h"
#include "app/shell/state_files.h"
#include "app/shell/switches.h"
#include "app/shell/termination_signals.h"
#include "platform/host.h"

namespace {

constexpr int kExitAnotherCopy = 255;
constexpr int kExitFailed = 1;

void showFatal(const char* where, const std::exception& error) {
    const QString text =
        QString("%1: unhandled exception %2\n%3\n\nClick on OK to terminate the program")
            .arg(where)
            .arg(QString::fromStdString(sv::shell::exceptionClassName(error)))
            .arg(QString::fromUtf8(error.what()));
    sv::shell::logLine(text.toStdString());
    QMessageBox::critical(nullptr, "Sonvel - Application Error", text);
}

int unregister() {
    std::string why;
    if (sv::shell::removeShellIntegration(&why)) return 0;
    std::fprintf(stderr, "sonvel /unreg: the shell integration could not be removed: %s\n",
                 why.c_str());
    return kExitFailed;
}

std::string currentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Unit initialisation: the switch list exists before any window. Shared
    // fonts come from Qt, power actions need no privilege (logind decides),
    // and the language defaults come with localisation.
    sv::shell::StartupContext context;
    context.switches = sv::shell::Switches(arguments);
    if (sv::shell::isUnregisterRequest(arguments)) return unregister();

    std::string why;
    const auto runtime = sv::shell::runtimeFolder(&why);
    if (!runtime) {
        std::fprintf(stderr, "sonvel: no private runtime folder: %s\n", why.c_str());
        return kExitFailed;
    }
    sv::shell::InstanceLock lock;
    switch (lock.take(sv::shell::lockFilePath(*runtime), &why)) {
        case sv::shell::InstanceLock::Outcome::Taken:
            break;
        case sv::shell::InstanceLock::Outcome::HeldByAnother:
            return kExitAnotherCopy;
        case sv::shell::InstanceLock::Outcome::Failed:
            std::fprintf(stderr, "sonvel: cannot take the instance lock: %s\n", why.c_str());
            return kExitFailed;
    }

    sv::shell::ShellApplication application(argc, argv);
    QApplication::setApplicationName(QString());
    QApplication::setApplicationDisplayName("Sonvel");
    QApplication::setDesktopFileName("sonvel");

    context.application = &application;
    context.executablePath = sv::executablePath();
    context.perUserFolder = sv::shell::perUserDirectory(context.executablePath);
    context.socketPath = sv::shell::requestSocketPath(*runtime);
    context.workingFolder = currentFolder();

    std::unique_ptr<sv::shell::TMainWnd> mainWindow;
    try {
        mainWindow = std::make_unique<sv::shell::TMainWnd>(std::move(context));
        mainWindow->FormCreate();
    } catch (const std::exception& error) {
        showFatal("Application.CreateForm", error);
        return kExitFailed;
    }
    // Logout and kill close the window like its close command, state saved.
    auto termination = std::make_unique<sv::shell::TerminationSignals>([&] {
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
