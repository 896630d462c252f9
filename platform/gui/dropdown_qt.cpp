// What a drop-down list needs of the widgets: it leaves the focus in the control that opened it.

#include "platform/gui/controls.h"

#include <QWidget>

namespace orv {

void KeepFocusAway(TWinControl* Control) {
  Control->HandleNeeded();
  QWidget* widget = Control->Widget();
  if (!widget) return;
  widget->setFocusPolicy(Qt::NoFocus);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

}  // namespace orv
