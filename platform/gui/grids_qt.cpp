// What the grid's list editor needs of the widgets: a list that leaves the focus in the editor,
// and room for the editor's button.

#include "platform/gui/controls.h"
#include "platform/gui/stdctrls.h"

#include <QLineEdit>
#include <QWidget>

namespace orv {

void KeepFocusAway(TWinControl* Control) {
  Control->HandleNeeded();
  QWidget* widget = Control->Widget();
  if (!widget) return;
  widget->setFocusPolicy(Qt::NoFocus);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
}

void SetEditRightMargin(TCustomEdit* Edit, int Margin) {
  if (!Edit->HandleAllocated()) return;
  auto* line = qobject_cast<QLineEdit*>(Edit->Widget());
  if (line) line->setTextMargins(0, 0, Margin, 0);
}

}  // namespace orv
