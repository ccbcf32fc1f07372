// Whether a compositing manager blends windows on this display: the owner of
// the X selection _NET_WM_CM_S<screen>. Kept apart because Xlib's macros
// (None, Bool, Status) would clash with ordinary names elsewhere.
#pragma once

namespace sv::app {

// False off X11 (Wayland, offscreen) and when no manager owns the selection.
bool compositingManagerRunning();

}  // namespace sv::app
