// The message loop's last line of defence: an exception that escapes an event
// handler is reported and the event counts as not handled.
#include "app/shell/application.h"

#include "app/core/error_report.h"
#include "platform/fault_guard.h"

namespace sv::app {

ShellApplication::ShellApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ShellApplication::notify(QObject* receiver, QEvent* event) {
    if (!handlerInstalled_) return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        logLine("AppEx: " + sv::exceptionClassName(error) + " [" + error.what() + "]");
    } catch (...) {
        logLine("AppEx: unknown exception []");
    }
    return false;
}

}  // namespace sv::app
