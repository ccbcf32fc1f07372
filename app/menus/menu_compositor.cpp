/*
 * Asks the X server whether any client owns the compositing selection of the default screen;
 * builds without X11 support always answer false.
 */
#include "app/menus/menu_compositor.h"

#include <QByteArray>
#include <QGuiApplication>

#if defined(SV_MENUS_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#endif

namespace sv::app {

bool compositingManagerRunning() {
#if defined(SV_MENUS_HAVE_X11) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return false;
    // With False, XInternAtom creates the atom if it is missing; an owner of 0 means no manager
    // holds it.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    return selection != 0 && XGetSelectionOwner(display, selection) != 0;
#else
    return false;
#endif
}

}  // namespace sv::app
