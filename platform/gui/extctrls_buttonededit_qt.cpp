// The Qt side of buttoned edits: each visible button is an action of the QLineEdit.

#include "platform/gui/extctrls_buttonededit.h"

#include "platform/gui/imglist.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

namespace orv {

namespace {

// The hot image while the mouse is over the button: the action shows it and gives its own
// picture back when the mouse leaves. It belongs to the action, so that it goes with it.
class THotImage : public QObject {
public:
  THotImage(QAction* Action, const QIcon& Normal, const QIcon& Hot)
      : QObject(Action), FAction(Action), FNormal(Normal), FHot(Hot) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Enter) FAction->setIcon(FHot);
    else if (Event->type() == QEvent::Leave) FAction->setIcon(FNormal);
    return false;
  }

private:
  QAction* FAction;
  QIcon FNormal, FHot;
};

}  // namespace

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
    const int pressed = has(b->PressedImageIndex()) ? b->PressedImageIndex() : index;
    auto iconOf = [&](int AIndex) {
      QIcon icon;
      if (!has(AIndex)) return icon;
      icon.addPixmap(QPixmap::fromImage(FImages->Image(AIndex)), QIcon::Normal);
      icon.addPixmap(QPixmap::fromImage(FImages->Image(pressed)), QIcon::Active);
      return icon;
    };
    const QIcon icon = iconOf(index);
    action->setIcon(icon);
    delete action->findChild<THotImage*>(QString(), Qt::FindDirectChildrenOnly);
    action->setToolTip(b->Hint());
    action->setEnabled(b->Enabled());
    w->addAction(action, b->Position() == bpLeft ? QLineEdit::LeadingPosition
                                                 : QLineEdit::TrailingPosition);
    if (b->Enabled() && has(index) && has(b->HotImageIndex()) && b->HotImageIndex() != index) {
      auto* hot = new THotImage(action, icon, iconOf(b->HotImageIndex()));
      for (QToolButton* button : w->findChildren<QToolButton*>())
        if (button->defaultAction() == action) button->installEventFilter(hot);
    }
  }
}

}  // namespace orv
