// Every dialog belongs to a window: the window system keeps a dialog in front
// of the window that owns it (one without an owner, or shown as a window of
// its own, can fall behind the main window while that is disabled, and the
// desk looks frozen), and a modal dialog blocks its owner's windows only. A
// dialog the program keeps is made with the main window as its parent; one
// that another window opens belongs to that window while it is open.
#pragma once

class QDialog;
class QWidget;

namespace bw {

// The window the user works in: the top modal dialog, else the active window.
// Right after a box or dialog closes no window is active until the window
// system hands the activation back; a box shown then (a second box right after
// a first) belongs to the window the first one belonged to while that is still
// shown, not to `fallback`, which would leave it without the keyboard behind
// a window it blocks. `fallback` when there is none of these (no window of the
// program was at work yet).
QWidget* workingWindow(QWidget* fallback);

// Gives a window that has just been shown the keyboard (the window system
// brings it to the front with it); asked for once the show is handled, as the
// window system takes a request made before then back.
void comeToFront(QWidget& window);

// The room a window manager's title bar takes beside the title: an icon and
// the buttons to close, shrink and widen the window.
constexpr int kTitleBarButtons = 140;

// The least width at which the window manager shows `window`'s title whole:
// the title in the title bar's bold font beside the bar's icon and buttons.
int wholeTitleWidth(const QWidget& window);

// Makes `dialog` belong to `owner`'s window for the window system. Its parent
// widget stays: a window that disables itself while the dialog is open (the
// planning board under its match dialog) must not disable the dialog too.
void ownBy(QWidget& dialog, QWidget* owner);

// Shows `dialog` modal over the window the user works in (else `fallback`),
// blocking that window's windows only; returns its result.
int execOver(QDialog& dialog, QWidget* fallback);

} // namespace bw
