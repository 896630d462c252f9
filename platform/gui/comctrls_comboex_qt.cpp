// The Qt side of extended combo boxes: the combo widget of the list controls, with room for
// the items' images, and the completion the options ask for.

#include "platform/gui/comctrls_comboex.h"

#include "platform/gui/imglist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace orv {

namespace {
// Keys of the edit and of the suggestion list that the auto-complete options give a meaning.
class TCompletionKeys : public QObject {
public:
  TCompletionKeys(TCustomComboBoxEx* Control, QComboBox* Combo)
      : QObject(Combo), FControl(Control), FCombo(Combo) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(Event)->key();
    const TAutoCompleteOptions options = FControl->AutoCompleteOptions();
    QCompleter* completer = FCombo->completer();
    // The box has the focus and takes the arrow keys before its edit would.
    if ((Watched == FCombo || Watched == FCombo->lineEdit()) &&
        (key == Qt::Key_Down || key == Qt::Key_Up) &&
        options.Contains(acoUpDownKeyDropsList) && !FCombo->view()->isVisible()) {
      FCombo->showPopup();
      return true;
    }
    if (completer && Watched == completer->popup() && key == Qt::Key_Tab &&
        options.Contains(acoUseTab) && completer->popup()->isVisible()) {
      QModelIndex chosen = completer->popup()->currentIndex();
      if (!chosen.isValid()) chosen = completer->completionModel()->index(0, 0);
      completer->popup()->hide();
      if (chosen.isValid()) {
        const QString text = chosen.data(Qt::EditRole).toString();
        FCombo->lineEdit()->setText(text);
        emit FCombo->lineEdit()->textEdited(text);
      }
      return true;
    }
    return false;
  }

private:
  TCustomComboBoxEx* FControl;
  QComboBox* FCombo;
};
}  // namespace

QWidget* TCustomComboBoxEx::CreateWidget(QWidget* ParentWidget) {
  return CreateComboWidget(ParentWidget);
}

void TCustomComboBoxEx::PushOptions() {
  auto* combo = qobject_cast<QComboBox*>(WidgetIfAllocated());
  if (!combo) return;
  const bool complete = FAutoCompleteOptions.Contains(acoAutoAppend) ||
                        FAutoCompleteOptions.Contains(acoAutoSuggest);
  PushComboOptions(IsEditable(), complete, String(), true);
  if (QCompleter* completer = combo->completer()) {
    completer->setCaseSensitivity(FStyleEx.Contains(csExCaseSensitive) ? Qt::CaseSensitive
                                                                        : Qt::CaseInsensitive);
    const bool suggest = FAutoCompleteOptions.Contains(acoAutoSuggest);
    completer->setCompletionMode(suggest ? QCompleter::PopupCompletion
                                         : QCompleter::InlineCompletion);
    if (suggest) {
      completer->popup()->setLayoutDirection(
          FAutoCompleteOptions.Contains(acoRtlReading) ? Qt::RightToLeft : Qt::LeftToRight);
      if (!completer->popup()->property("orvKeys").toBool()) {
        completer->popup()->setProperty("orvKeys", true);
        completer->popup()->installEventFilter(new TCompletionKeys(this, combo));
      }
    }
  }
  if (!combo->property("orvKeys").toBool()) {
    combo->setProperty("orvKeys", true);
    combo->installEventFilter(new TCompletionKeys(this, combo));
  }
  if (FImages) {
    const QSize images(FImages->Width(), FImages->Height());
    combo->setIconSize(FStyleEx.Contains(csExNoEditImage) ? QSize(0, 0) : images);
    // The list keeps its pictures.
    if (FStyleEx.Contains(csExNoEditImage)) combo->view()->setIconSize(images);
  }
}

}  // namespace orv
