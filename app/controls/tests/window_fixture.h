// A throw-away installation for skinned-window tests: a HOME whose skins
// folder holds the three frame descriptions and window.bmp, a registry store
// of its own for window positions, and a window class that records the
// actions it is asked to carry out.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls/label_skin.h"
#include "app/controls/s_panel.h"
#include "app/controls/skin_window.h"
#include "app/controls/tests/offscreen_application.h"
#include "platform/registry.h"

namespace sv::controls::test {

// The client panel's design size in every test window.
inline constexpr QSize kClientSize{200, 120};

// A label that takes the whole skin look, as the skinned label does.
class RecordingLabel : public QWidget, public SkinnedLabel {
  public:
    using QWidget::QWidget;
    void applyLabelSkin(const LabelSkin& look) override { this->look = look; }
    std::optional<LabelSkin> look;
};

struct RecordedAction {
    std::string action;
    bool alternate = false;
};

// A secondary window with a client panel and the children the test frame's
// `control` entries name: "status" (a QLabel), "swatch" (a TSPanel on a
// polygon) and "fancy" (a RecordingLabel).
class FrameWindow : public TSkinWindow {
  public:
    explicit FrameWindow(int kind);
    void DoAction(const skin::TSkinCtl& control, bool alternate) override;

    int indexOf(std::string_view action) const;
    QPoint centreOf(std::string_view action) const;

    TSPanel* client = nullptr;
    QLabel* status = nullptr;
    TSPanel* swatch = nullptr;
    RecordingLabel* fancy = nullptr;
    std::vector<RecordedAction> actions;
};

class SkinWindow : public testing::Test {
  protected:
    SkinWindow();
    ~SkinWindow() override;

    // Removes the frame files, so that new windows get no skin.
    void removeFrames() const;
    const std::string& home() const { return home_; }

  private:
    std::string home_;
    std::unique_ptr<RegistryStore> store_;
};

// Mouse events as the platform delivers them, with the global position
// taken from where the window is now.
void sendMouse(QWidget& widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = {});

void showAndWait(QWidget& window);

}  // namespace sv::controls::test
