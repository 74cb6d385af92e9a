#pragma once

class QPushButton;
class QWidget;

// What Enter does in the program's windows. Outside dialogs Qt gives Enter no meaning, so a
// window that wants one says so here.
namespace keyboard {

// From now on Enter (or Return) in `window` presses the focused push button; when the focused
// control has no use for Enter, it presses the window's default button, if it has one that is shown
// and enabled at that moment.
void useEnter(QWidget* window);
// Makes `button` the default button of `window`, which then uses Enter as above.
void setDefaultButton(QWidget* window, QPushButton* button);

} // namespace keyboard
