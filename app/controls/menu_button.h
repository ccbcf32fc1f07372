// TMenuButton: a button that drops a menu. A click runs OnClick, in which
// the owner fills Items (menu text lines); when there are items, a menu of
// them opens at the button's bottom-left corner, aligned as Alignment says.
// Choosing an item calls OnCommand with its command and caption; opening a
// submenu calls OnGetSubmenu with a new menu to fill.
#pragma once

#include <QStringList>
#include <functional>

#include "app/controls/my_button.h"
#include "app/controls/popup_menu.h"

namespace sv::controls {

class TMenuButton : public TMyButton {
    Q_OBJECT
  public:
    using CommandEvent =
        std::function<void(TMenuButton& button, const QString& command, const QString& caption)>;
    using SubmenuEvent = std::function<void(TMenuButton& button, const QString& command,
                                            PopupMenu& submenu, const QString& caption)>;

    explicit TMenuButton(QWidget* parent = nullptr);

    QStringList Items;
    // Where the menu opens, as TSMenu's alignment letters: its top-left
    // corner at the button's bottom-left one unless the owner says otherwise.
    QString Alignment = QStringLiteral("lt");
    CommandEvent OnCommand;
    SubmenuEvent OnGetSubmenu;

    void Click() override;
};

}  // namespace sv::controls
