#pragma once
// The menu bar from the keyboard, as on the desktop these tools come from: F10, or a press
// and release of Alt alone, puts the focus on the menu bar with its first menu highlighted;
// Down or Enter opens it, Esc leaves. Qt's menu bar does the Alt part itself once its style
// allows it (Fusion does not), and knows no F10.

class QMenuBar;

namespace mirolet::common {

void EnableMenuKeys(QMenuBar& bar);

}  // namespace mirolet::common
