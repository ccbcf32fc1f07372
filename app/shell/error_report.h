// The error report of the front end: logLine, reportError and the
// application-wide exception handler that keeps the message loop alive.
#pragma once

#include <QApplication>

#include <exception>
#include <string>
#include <string_view>

namespace sv::shell {

// One line to the console (opened on demand) and the debugger output.
void logLine(std::string_view text);

// "handler: Class [message]" through logLine.
void reportError(std::string_view handler, const std::exception& error);

// The readable class name of an exception ("std::runtime_error").
std::string exceptionClassName(const std::exception& error);

// Runs `work` and reports any exception under the handler's name, so one
// failing notification never stops the next.
template <typename Work>
void guarded(std::string_view handler, Work&& work) {
    try {
        work();
    } catch (const std::exception& error) {
        reportError(handler, error);
    } catch (...) {
        logLine(std::string(handler) + ": unknown exception");
    }
}

// The application object. Until the handler is installed (main-window
// creation step 3) exceptions pass through to the caller; afterwards each one
// that reaches the message loop is logged as "AppEx: Class [message]" and the
// program goes on.
class ShellApplication : public QApplication {
  public:
    ShellApplication(int& argc, char** argv);
    void installExceptionHandler() { handlerInstalled_ = true; }
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    bool handlerInstalled_ = false;
};

}  // namespace sv::shell
