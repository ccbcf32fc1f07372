// TMainWnd and its skin: the skin step after the skinned-window base, "set
// window state" between the normal and the compact form, always-on-top, and
// skin controls run as commands.
//
// Each window state keeps its own place ("state" + n + "_left"/"_top") and
// its own always-on-top ("Topmost_" + n), so switching there and back returns
// the window to where it was. A skin switch replaces both forms at once or
// neither: the skins in use stay until the new pair has loaded.
#include <QGuiApplication>
#include <QScreen>

#include "app/controls/process_window_state.h"
#include "app/core/stored_settings.h"
#include "app/windows/main/main_window.h"
#include "engine/engine.h"

namespace sv::app {

namespace {

std::string stateKey(int state, const char* side) {
    return "state" + std::to_string(state) + "_" + side;
}

std::string topmostKey(int state) {
    return "Topmost_" + std::to_string(state);
}

// A time control's `format`, "%s" when the skin has none.
std::string formatOf(const skin::TSkin& skin, std::string_view control) {
    const skin::TSkinCtl* found = skin.controlByAction(control);
    const std::string format = found ? found->value("format") : std::string();
    return format.empty() ? "%s" : format;
}

}  // namespace

void TMainWnd::DoAction(const skin::TSkinCtl& control, bool alternate) {
    const std::string& command =
        alternate && !control.action1.empty() ? control.action1 : control.action;
    runCommand(command, 0);
}

void TMainWnd::ApplySkin() {
    controls::TBaseSkinWindow::ApplySkin();
    const std::shared_ptr<skin::TSkin>& current = skin();
    if (!current) return;
    resize(current->defSize);
    posFormat_ = formatOf(*current, "pos");
    totalFormat_ = formatOf(*current, "total");
    plTotalFormat_ = formatOf(*current, "pltotal");
    // The visualiser's settings from the skin, and its panel on "vis", join
    // here with the visualiser; the tooltips of the controls with the tray
    // and the hot keys.
    showLabelsOfSkin();
    if (l1_) showTimes();
    update();
}

void TMainWnd::showLabelsOfSkin() {
    const skin::TSkin& current = *skin();
    const skin::TSkinCtl* vis = current.controlByAction("vis");
    for (controls::TSLabel* label : {l1_, l2_, pos_, total_, plTotal_}) {
        const std::string name = label->objectName().toStdString();
        const skin::TSkinCtl* own = current.controlByAction(name);
        const bool hidden = (own && own->value("invis") == "1") || (vis && vis->value(name) == "1");
        label->setVisible(own && !hidden);
        // A label without a `color` of its own shows the skin the window
        // paints behind it.
        label->setSeeThrough(!own || own->value("color").empty());
    }
}

void TMainWnd::setWindowState(int state) {
    const int old = configInt("winstate", state);
    storeInt("winstate", state);
    winState_ = state;
    const bool visible = isVisible();
    hide();
    SetSkin(state != 0 ? skins_.compact() : skins_.normal());
    QPoint place;
    if (stateApplied_) {
        storeInt(stateKey(old, "left"), x());
        storeInt(stateKey(old, "top"), y());
        place = pos();
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
        place =
            area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    stateApplied_ = true;
    move(configInt(stateKey(state, "left").c_str(), place.x()),
         configInt(stateKey(state, "top").c_str(), place.y()));
    keepInsideWorkArea();
    applyAlwaysOnTop(configBool(topmostKey(state).c_str(), state != 0 ? -1 : 0) != 0);
    // The tray and taskbar presence follows the state once the tray lands.
    if (visible) show();
}

void TMainWnd::toggleWindowState() {
    setWindowState(winState_ != 0 ? 0 : 1);
}

void TMainWnd::applyAlwaysOnTop(bool on) {
    controls::setAlwaysOnTop(on);
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    // Changing a flag re-creates the native window, which hides it.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (!visible) return;
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TMainWnd::toggleAlwaysOnTop() {
    const bool on = !windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    storeBool(topmostKey(winState_), on);
    applyAlwaysOnTop(on);
}

bool TMainWnd::switchSkin(std::string_view name, std::string& error) {
    const skin::SkinSwitchResult switched = skins_.switchTo(name);
    if (!switched) {
        error = switched.error;
        return false;
    }
    SetSkin(winState_ != 0 ? skins_.compact() : skins_.normal());
    return true;
}

void TMainWnd::storePlace() {
    storeInt(stateKey(winState_, "left"), x());
    storeInt(stateKey(winState_, "top"), y());
}

}  // namespace sv::app
