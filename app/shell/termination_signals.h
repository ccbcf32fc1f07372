// The session's end as Linux delivers it: SIGTERM (logout, shutdown, kill),
// SIGHUP (the terminal went away) and SIGINT (Ctrl+C in the terminal that
// started the player). Each closes the main window on the main thread, so
// the state is saved in the usual shutdown order instead of being lost.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace sv::app {

class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    // `onSignal` runs on the main thread, once per signal received.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

  private:
    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace sv::app
