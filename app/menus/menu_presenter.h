// MenuPresenter: how the commands' "show a menu" requests become menus on the
// screen. It makes a TSMenu owned by the main window, fills it through the
// builder, anchors it (the pointer for the tray, the skin control of the same
// name while the main window shows, the label of a list for external
// requests, else the screen's centre) and routes what the user chooses: list
// lines to the line selector, visualisation items to their own runner,
// everything else to runCommand. GUI thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

#include "app/commands/menu_requests.h"
#include "app/menus/menu_builder.h"

class QWidget;

namespace sv::app {

// The main window as the presenter sees it; the main window implements it.
class MenuAnchors {
  public:
    // The main window is visible and not minimised.
    virtual bool mainWindowShowing() const = 0;
    // The screen point the skin anchors its control `name` at, and that
    // control's "align" attribute; false when the skin has no such control.
    virtual bool controlAnchor(const QString& name, QPoint& at, QString& align) const = 0;
    // The screen rectangle of the label `name` ("l1", "l2"); false when none.
    virtual bool labelRect(const QString& name, QRect& rect) const = 0;

  protected:
    ~MenuAnchors() = default;
};

class MenuPresenter final : public MenuRequests {
  public:
    using CommandRunner = std::function<void(std::string_view command, int32_t origin)>;
    using VisCommandRunner = std::function<void(std::string_view command, int32_t module)>;
    using LineSelector = std::function<void(int32_t line)>;

    struct Anchor {
        QPoint at;
        QString alignment;
        int minimumWidth = 0;  // 0 = the menu's own
    };

    MenuPresenter(QWidget* owner, const MenuBuilder& builder, const MenuAnchors& anchors,
                  CommandRunner runCommand, VisCommandRunner runVisCommand,
                  LineSelector selectLine);

    void showMenu(std::string_view name, int32_t origin) override;
    // The visualisation menu at `at` (the pointer).
    void showVisMenu(QPoint at);

    // Where the menu `name` opens for a command of `origin`.
    Anchor anchorFor(const QString& name, int32_t origin) const;
    // The menu shown last, while it is open.
    TSMenu* lastMenu() const { return last_; }

  private:
    void routeChoices(TSMenu& menu);

    QWidget* owner_;
    const MenuBuilder& builder_;
    const MenuAnchors& anchors_;
    CommandRunner runCommand_;
    VisCommandRunner runVisCommand_;
    LineSelector selectLine_;
    QPointer<TSMenu> last_;
};

}  // namespace sv::app
