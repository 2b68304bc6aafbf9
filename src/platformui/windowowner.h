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

// The window the user works in: the active modal dialog, else the active
// window; `fallback` when there is none (no window is active yet, or none of
// the program's).
QWidget* workingWindow(QWidget* fallback);

// Makes `dialog` belong to `owner`'s window for the window system. Its parent
// widget stays: a window that disables itself while the dialog is open (the
// planning board under its match dialog) must not disable the dialog too.
void ownBy(QWidget& dialog, QWidget* owner);

// Shows `dialog` modal over the window the user works in (else `fallback`),
// blocking that window's windows only; returns its result.
int execOver(QDialog& dialog, QWidget* fallback);

} // namespace bw
