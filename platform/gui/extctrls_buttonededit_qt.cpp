// The Qt side of buttoned edits: each visible button is an action of the QLineEdit.

#include "platform/gui/extctrls_buttonededit.h"

#include "platform/gui/imglist.h"

#include <QAction>
#include <QLineEdit>

namespace orv {

// Each visible button is an action of the line edit, showing its image (the disabled one when
// it is disabled, the pressed one while held: Qt's active mode).
void TCustomButtonedEdit::PushButtons() {
  auto* w = qobject_cast<QLineEdit*>(WidgetIfAllocated());
  if (!w) return;
  for (TEditButton* b : {FLeftButton, FRightButton}) {
    if (!b->FAction) {
      b->FAction = new QAction(w);
      QObject::connect(b->FAction, &QAction::triggered, w, [this, b]() {
        try {
          b->Click();
        } catch (...) {
          HandleMessageException(this);
        }
      });
    }
    QAction* action = b->FAction;
    w->removeAction(action);
    if (!b->Visible()) continue;
    const int index = !b->Enabled() && b->DisabledImageIndex() >= 0 ? b->DisabledImageIndex()
                                                                     : b->ImageIndex();
    auto has = [this](int AIndex) { return FImages && AIndex >= 0 && AIndex < FImages->Count(); };
    QIcon icon;
    if (has(index)) {
      icon.addPixmap(QPixmap::fromImage(FImages->Image(index)), QIcon::Normal);
      const int pressed = has(b->PressedImageIndex()) ? b->PressedImageIndex() : index;
      icon.addPixmap(QPixmap::fromImage(FImages->Image(pressed)), QIcon::Active);
    }
    action->setIcon(icon);
    action->setToolTip(b->Hint());
    action->setEnabled(b->Enabled());
    w->addAction(action, b->Position() == bpLeft ? QLineEdit::LeadingPosition
                                                 : QLineEdit::TrailingPosition);
  }
}

}  // namespace orv
