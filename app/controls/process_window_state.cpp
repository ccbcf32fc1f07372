/*
 * Keeps the process-wide window settings in one function-local static, created on first use,
 * behind plain setters and getters.
 */
#include "app/controls/process_window_state.h"

#include <QPointer>
#include <QWidget>

#include "app/skin/skin_files.h"

namespace sv::controls {

namespace {

struct ProcessWindowState {
    QPointer<QWidget> mainWindow;  // clears itself when the window goes
    bool alwaysOnTop = false;
    std::string skinHome;
    HelpHook helpHook;
};

ProcessWindowState& state() {
    static ProcessWindowState instance;
    return instance;
}

}  // namespace

void setMainWindow(QWidget* window) {
    state().mainWindow = window;
}

QWidget* mainWindow() {
    // Returns null once the window has been destroyed, without setMainWindow being called again.
    return state().mainWindow.data();
}

void setAlwaysOnTop(bool on) {
    state().alwaysOnTop = on;
}

bool alwaysOnTop() {
    return state().alwaysOnTop;
}

void setSkinHome(std::string home) {
    state().skinHome = std::move(home);
}

std::string skinHome() {
    // An unset or empty home falls back to skin::skinHomeDirectory(), which is asked anew on each
    // call.
    return state().skinHome.empty() ? skin::skinHomeDirectory() : state().skinHome;
}

void setHelpHook(HelpHook hook) {
    state().helpHook = std::move(hook);
}

const HelpHook& helpHook() {
    return state().helpHook;
}

}  // namespace sv::controls
