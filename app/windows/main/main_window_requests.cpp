// What the main window does when a command asks: the window requests, and the
// menus, dialogs and desktop the commands reach through it.
#include <QDesktopServices>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/core/base_directory.h"
#include "app/core/stored_settings.h"
#include "app/dialogs/folder_chooser.h"
#include "app/dialogs/message_box.h"
#include "app/dialogs/s_open_dialog.h"
#include "app/windows/main/main_window.h"
#include "app/windows/tool/tool_windows.h"
#include "engine/engine.h"

namespace sv::app {

void TMainWnd::closeMainWindow() {
    // The close is queued so that the command asking for it finishes first; closeEvent then runs
    // FormDestroy and releases the session.
    QTimer::singleShot(0, this, &QWidget::close);
}

void TMainWnd::minimizeMainWindow() {
    showMinimized();
}

void TMainWnd::restoreMainWindow() {
    // A minimised window is restored and a hidden one is shown, and only then raised and
    // activated.
    if (isMinimized()) showNormal();
    if (!isVisible()) show();
    raise();
    activateWindow();
}

bool TMainWnd::mainWindowShowing() const {
    // A visible but minimised window counts as not showing.
    return isVisible() && !isMinimized();
}

void TMainWnd::toggleAllHidden() {
    // Only this window's visibility follows the flag here.
    allHidden_ = !allHidden_;
    setVisible(!allHidden_);
}

bool TMainWnd::alwaysOnTop() const {
    // This reads the window flag itself, so it reports whatever applyAlwaysOnTop last set.
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool TMainWnd::openToolWindow(std::string_view kind) {
    return ToolWindows::instance().openOrRaise(kind);
}

void TMainWnd::openPlaylistEditor(bool currentPlaylist, std::string_view path) {
    ToolWindows::instance().openPlaylistEditor(currentPlaylist, path);
}

void TMainWnd::showVolumeIndicator() {}

bool TMainWnd::saveScreenshot(const std::string& file) {
    // Only this widget is rendered. The file is written as PNG whatever its extension, and the
    // result is false when saving fails.
    return grab().save(QString::fromStdString(file), "PNG");
}

void TMainWnd::createMenus() {
    // The lambdas capture this. When no skin is loaded, the visualiser type is an empty string.
    menuSources_ = std::make_unique<MainMenuSources>(
        session_, baseDirectory(),
        [this] { return skin() ? skin()->value("vistype") : std::string(); },
        [this] { return alwaysOnTop(); });
    menuBuilder_ = std::make_unique<MenuBuilder>(*menuSources_);
    // The presenter hands a chosen item to runCommand, a visualiser module's command to
    // runVisCommand, and a picked playlist line to the session.
    menuPresenter_ = std::make_unique<MenuPresenter>(
        this, *menuBuilder_, static_cast<const MenuAnchors&>(*this),
        [this](std::string_view command, int32_t origin) { runCommand(command, origin); },
        [this](std::string_view command, int32_t module) {
            commands_.runVisCommand(command, module);
        },
        [this](int32_t line) { session_.selectLine(line); });
    // F1 in a menu: the help window, once it is built in.
    setMenuHelpHandler([this](const QString&) { runCommand("help", 0); });
}

bool TMainWnd::saveScreenPicture(const std::string& file) {
    QScreen* screen = this->screen();
    // grabWindow(0) takes the whole screen the window is on; with no screen, the result is false.
    return screen && screen->grabWindow(0).save(QString::fromStdString(file), "PNG");
}

void TMainWnd::showMenu(std::string_view name, int32_t origin) {
    if (menuPresenter_) menuPresenter_->showMenu(name, origin);
}

bool TMainWnd::controlAnchor(const QString& name, QPoint& at, QString& align) const {
    if (!skin()) return false;
    // The control is found by its action name, and its anchor is mapped to screen coordinates for
    // the menu.
    const skin::TSkinCtl* control = skin()->controlByAction(name.toStdString());
    if (!control) return false;
    at = mapToGlobal(skin()->anchorPoint(*control, layoutRect()));
    align = QString::fromStdString(control->value("align"));
    return true;
}

bool TMainWnd::labelRect(const QString& name, QRect& rect) const {
    // Labels are found by object name among direct children only; a hidden label gives no
    // rectangle.
    const auto* label = findChild<const QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!label || !label->isVisible()) return false;
    rect = QRect(label->mapToGlobal(QPoint(0, 0)), label->size());
    return true;
}

bool TMainWnd::chooseFolder(const std::string& title, std::string& folder, int* openMode) {
    QString chosen;
    // When the chooser is cancelled, folder keeps its previous value.
    if (!dialogs::chooseFolder(this, QString::fromStdString(title), chosen, openMode)) return false;
    folder = chosen.toStdString();
    return true;
}

bool TMainWnd::chooseFiles(const std::string& filter, std::vector<std::string>& files,
                           int* openMode) {
    QStringList chosen;
    if (!dialogs::chooseFilesToOpen(this, QString::fromStdString(filter), chosen, openMode))
        return false;
    // The list is replaced only when the chooser succeeded.
    files.clear();
    for (const QString& file : chosen) files.push_back(file.toStdString());
    return true;
}

void TMainWnd::showNotice(const std::string& text, int kind) {
    dialogs::showNotice(QString::fromStdString(text), kind);
}

void TMainWnd::showMessage(const std::string& text, int kind) {
    // Messages always show just an OK button.
    dialogs::showMessageBox(QString::fromStdString(text), kind, dialogs::mbOK);
}

bool TMainWnd::openFile(const std::string& path) {
    // The local path becomes a file URL, so the desktop opens it with its associated program.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool TMainWnd::openUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace sv::app
