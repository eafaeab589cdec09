#pragma once
// The default error display: how an error that no handler deals with reaches the user.

#include <QString>

namespace mirolet::common {

// The message as the error boxes show it: a full stop is added when its last character
// sorts after "." (so "...'" and "...)" get none, "...d" gets one).
QString WithFullStop(const QString& message);

// The program's title: its file name without extension.
QString ProgramTitle();

// Modal box titled with the program's title, error icon, one "OK" button.
void ShowDefaultError(const QString& message);

// The same box titled "Application Error", for a program that cannot start.
void ShowApplicationError(const QString& message);

}  // namespace mirolet::common
