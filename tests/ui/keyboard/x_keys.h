#pragma once
// Keys pressed on the X server's keyboard (xdotool, through the XTEST extension), as a person
// presses them: they reach whichever window the window manager has made active. The event loop
// runs for a moment after each key, so the window takes one key at a time; what a key leads to
// (a window opening, rows read) is for the test to wait for.

#include <QString>
#include <QStringList>

namespace keyboard_test {

// Key names as xdotool knows them ("F10", "shift+F10", "ctrl+Return", "alt", "space").
void PressKeys(const QStringList& keys);
// Text typed character by character.
void TypeText(const QString& text);

}  // namespace keyboard_test
