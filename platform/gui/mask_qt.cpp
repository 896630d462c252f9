// The line edit behind a masked edit: Qt's input mask does the typing; the control reads the
// edit text as the widget shows it, blanks included.

#include "platform/gui/mask.h"

#include <QLineEdit>

namespace orv {

QWidget* TCustomMaskEdit::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QLineEdit(ParentWidget);
  QObject::connect(w, &QLineEdit::textChanged, w, [this, w]() {
    try {
      WidgetTextChanged(IsMasked() ? w->displayText() : w->text());
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

// Setting the options or a mask changes the widget's text by itself: the control's text is
// given back to it afterwards instead of taking that change as typed.
void TCustomMaskEdit::PushOptions() {
  auto* w = qobject_cast<QLineEdit*>(FWidget);
  if (!w) return;
  {
    const QSignalBlocker quiet(w);
    TCustomEdit::PushOptions();
    const String mask = FMask.QtInputMask();
    if (w->inputMask() != mask) w->setInputMask(mask);
  }
  PushText();
}

}  // namespace orv
