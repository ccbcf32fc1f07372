// TSkinWindow: a secondary window (equaliser, settings, playlist editors,
// information, timer, dialogs, ...). Its frame comes from the shared frame
// description of its kind (window_kind.h); it draws its title from the
// skin's "caption" control, shows the pager strips its kind has, insets its
// "client" child in the 4/26/4/4 frame, belongs to the main window, follows
// the always-on-top flag, and is listed in the registry of secondary windows
// (Ctrl+Tab, Ctrl+Shift+Tab). Escape closes it with modal result 2.
//
// A window builds its children after this constructor has applied the
// frame, so one with a "client" child calls ApplySkin() once more after
// making it: the child's size then is the client's design size.
#pragma once

#include <QFont>
#include <QSize>

#include "app/controls/base_skin_window.h"

class QEventLoop;

namespace sv::controls {

class TSPanel;

class TSkinWindow : public TBaseSkinWindow {
    Q_OBJECT
  public:
    static constexpr int kModalCancel = 2;

    // Registers the window and loads the frame of `kind` (black without it).
    explicit TSkinWindow(int kind, QWidget* parent = nullptr);
    ~TSkinWindow() override;

    int kind() const { return kind_; }
    bool IsSizeable() const override;
    void ApplySkin() override;
    // The default client size plus the frame.
    QSize DefaultSize() const override;
    // 300 x 300 here.
    virtual QSize DefaultClientSize() const;

    // The client's design size: the "client" child's size when the skin was
    // first applied with it, 300 x 200 without one.
    QSize clientSize() const { return clientSize_; }
    bool isActive() const { return active_; }
    const QFont& captionFont() const { return captionFont_; }
    // The title rectangle, empty without a "caption" control.
    QRect captionRect() const;
    // The title as drawn: cased by the caption's keys, fitted to its width.
    QString captionText() const;

    // Follows the always-on-top flag without activating the window.
    void applyAlwaysOnTop();

    // Shows the window modal and returns its modal result once it closes:
    // the result set by setModalResult, or kModalCancel when it closed
    // otherwise.
    int showModal();
    int modalResult() const { return modalResult_; }
    // A result other than 0 closes the window.
    void setModalResult(int result);

  protected:
    void paintOverSkin(QPainter& painter) override;
    void layoutForSize() override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void paintSkinBehind(QPainter& painter, const TSPanel& panel, const QRect& rect,
                         QPoint origin) const;
    void activationChanged(bool active);
    void endModalLoop();

    int kind_;
    QSize clientSize_{300, 200};
    bool clientSizeKnown_ = false;
    QFont captionFont_;
    bool upperCase_ = false, lowerCase_ = false;
    bool active_ = false;
    int modalResult_ = 0;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace sv::controls
