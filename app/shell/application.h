// The application object. Until its exception handler is installed exceptions
// pass through to the caller; afterwards each one that reaches the message
// loop is logged as "AppEx: Class [message]" and the program goes on.
#pragma once

#include <QApplication>

namespace sv::app {

class ShellApplication : public QApplication {
  public:
    ShellApplication(int& argc, char** argv);
    void installExceptionHandler() { handlerInstalled_ = true; }
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    bool handlerInstalled_ = false;
};

}  // namespace sv::app
