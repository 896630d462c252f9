// What the grid's list editor needs of the widgets: room for the editor's button.

#include "platform/gui/controls.h"
#include "platform/gui/stdctrls.h"

#include <QLineEdit>

namespace orv {

void SetEditRightMargin(TCustomEdit* Edit, int Margin) {
  if (!Edit->HandleAllocated()) return;
  auto* line = qobject_cast<QLineEdit*>(Edit->Widget());
  if (!line) return;
  QMargins margins = line->textMargins();
  margins.setRight(Margin);
  line->setTextMargins(margins);
}

}  // namespace orv
