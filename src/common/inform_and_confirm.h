#pragma once
// The two message boxes the windows use. Both are modal for the whole program and open in
// the centre of the screen.

#include <QString>

namespace mirolet::common {

// Title "Information", information icon, one "OK" button that is the default and answers Esc.
void ShowInformation(const QString& message);

// Title "Confirm", question icon, "Yes" (default) and "No" (Esc, close box). True for Yes.
bool AskConfirmation(const QString& message);

}  // namespace mirolet::common
