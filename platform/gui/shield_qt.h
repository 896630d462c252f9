#pragma once
// The shield that marks an action needing elevation, as the task dialog's icon and on buttons.
// Private to the GUI layer's backend.

#include <QIcon>
#include <QPixmap>

namespace orv {

// The shield, quartered in the platform's blue and gold, on a transparent square.
QPixmap ShieldPixmap(int ASize);
// The shield at the sizes a button or an icon label asks for.
QIcon ShieldIcon();

}  // namespace orv
