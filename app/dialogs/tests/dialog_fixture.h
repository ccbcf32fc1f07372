// The dialogs in the default skin of the staged tree, on the offscreen
// platform, with the pop-up menus installed and the event sounds recorded
// instead of played.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialogs/system_sound.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace sv::dialogs::test {

// Keeps the events asked for, in order.
class RecordingSound : public SystemSound {
  public:
    explicit RecordingSound(std::shared_ptr<std::vector<std::string>> played)
        : played_(std::move(played)) {}
    void play(const std::string& event) override { played_->push_back(event); }

  private:
    std::shared_ptr<std::vector<std::string>> played_;
};

class Dialogs : public testing::Test {
  protected:
    Dialogs();
    ~Dialogs() override;

    std::shared_ptr<std::vector<std::string>> played = std::make_shared<std::vector<std::string>>();
};

// The visible top-level widget of type W, or null.
template <typename W>
W* visibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible()) return window;
    return nullptr;
}

// Runs `step` once a window of type W shows (from inside a modal loop);
// fails the test when none shows within five seconds.
template <typename W>
void whenShown(std::function<void(W&)> step, int waited = 0) {
    QTimer::singleShot(10, [step = std::move(step), waited] {
        if (W* window = visibleWindow<W>(); window && QTest::qWaitForWindowExposed(window)) {
            step(*window);
        } else if (waited < 5000) {
            whenShown<W>(step, waited + 10);
        } else {
            ADD_FAILURE() << "no window showed";
        }
    });
}

// A key pressed where the keyboard is now: the focused widget of `window`,
// or the window itself.
void pressKey(QWidget& window, Qt::Key key);

}  // namespace sv::dialogs::test
