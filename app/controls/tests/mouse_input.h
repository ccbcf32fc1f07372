// Mouse and key input sent straight to a widget, as the platform delivers
// it, for the list and view tests.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace sv::controls::test {

inline void sendMouseEvent(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                           Qt::MouseButtons held) {
    // The local point is mapped to a global position so handlers reading either one see consistent
    // coordinates.
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held,
                      Qt::NoModifier);
    // sendEvent delivers at once, in the caller's stack, without going through the event queue.
    QApplication::sendEvent(&widget, &event);
}

inline void press(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    // On a press, the pressed button is also counted among the held buttons.
    sendMouseEvent(w, QEvent::MouseButtonPress, at, b, b);
}
inline void release(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    // After a release, no button is held.
    sendMouseEvent(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
}
inline void moveHeld(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    // No button changes state during a move, but b is reported as held, so handlers see a drag.
    sendMouseEvent(w, QEvent::MouseMove, at, Qt::NoButton, b);
}
inline void click(QWidget& w, QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    press(w, at, b);
    release(w, at, b);
}
inline void doubleClick(QWidget& w, QPoint at) {
    click(w, at);
    // Follows the order Qt delivers: press, release, double-click, release.
    sendMouseEvent(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    release(w, at);
}
// Sends only a key press, with no release.
inline void key(QWidget& w, int code) {
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

}  // namespace sv::controls::test
