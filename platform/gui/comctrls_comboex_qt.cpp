// The Qt side of extended combo boxes: the combo widget of the list controls, with room for
// the items' images, and the completion the options ask for.

#include "platform/gui/comctrls_comboex.h"

#include "platform/gui/imglist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>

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
        options.Contains(acoUpDownKeyDropsList) && FControl->Style() != csExSimple &&
        !FCombo->view()->isVisible()) {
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
// csExSimple: the list stands open below the edit, in the control's own height, and the box
// draws no button.
class TSimpleList : public QObject {
public:
  static constexpr const char* Name = "orvSimpleList";
  TSimpleList(TCustomComboBoxEx* Control, QComboBox* Combo)
      : QObject(Combo), FControl(Control), FCombo(Combo), FList(new QListView(Combo)) {
    setObjectName(QLatin1String(Name));
    FList->setModel(Combo->model());
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setCurrentIndex(Combo->model()->index(Combo->currentIndex(), 0));
    // A click, or Enter on the current row, chooses.
    for (auto signal : {&QListView::clicked, &QListView::activated})
      connect(FList, signal, this, [this](const QModelIndex& Index) {
        if (Index.row() == FCombo->currentIndex()) return;
        FCombo->setCurrentIndex(Index.row());
        ReportToControl(FControl, [&]() { FControl->WidgetItemChosen(Index.row()); });
      });
    connect(Combo, &QComboBox::currentIndexChanged, this, [this](int Row) {
      FList->setCurrentIndex(FCombo->model()->index(Row, 0));
      Place();  // the edit makes room for the chosen item's picture, or takes it back
      FCombo->update();
    });
    Combo->installEventFilter(this);
    if (QLineEdit* edit = Combo->lineEdit()) edit->installEventFilter(this);
    FList->show();
    Place();
  }
  // Its filters go with it; the list too, unless the box took it down first.
  ~TSimpleList() override { delete FList.data(); }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type type = Event->type();
    if (Watched == FCombo && type == QEvent::Paint) {
      QStylePainter painter(FCombo);
      const QStyleOptionComboBox option = EditOption();
      painter.drawComplexControl(QStyle::CC_ComboBox, option);
      // The chosen item's picture; its text is the edit's.
      QStyleOptionComboBox label = option;
      label.currentText.clear();
      painter.drawControl(QStyle::CE_ComboBoxLabel, label);
      return true;
    }
    if (Watched == FCombo && type == QEvent::MouseButtonPress) return true;
    // Qt places the edit over the whole box; it belongs in the top part.
    if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show)
      QMetaObject::invokeMethod(this, [this]() { Place(); }, Qt::QueuedConnection);
    return false;
  }

private:
  int EditHeight() const {
    return std::min(FCombo->sizeHint().height(), FCombo->height());
  }
  QStyleOptionComboBox EditOption() const {
    QStyleOptionComboBox option;
    option.initFrom(FCombo);
    option.editable = FCombo->isEditable();
    option.frame = true;
    option.rect = QRect(0, 0, FCombo->width(), EditHeight());
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField;
    option.currentText = FCombo->currentText();
    option.currentIcon = FCombo->itemIcon(FCombo->currentIndex());
    option.iconSize = FCombo->iconSize();
    return option;
  }
  void Place() {
    const int top = EditHeight();
    FList->setGeometry(0, top, FCombo->width(), std::max(FCombo->height() - top, 0));
    if (QLineEdit* edit = FCombo->lineEdit()) {
      const QStyleOptionComboBox option = EditOption();
      QRect field = FCombo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, FCombo);
      // No button: the edit runs to the frame on the right as on the left.
      field.setRight(option.rect.right() - (field.left() - option.rect.left()));
      if (!option.currentIcon.isNull() && option.iconSize.width() > 0)
        field.setLeft(field.left() + option.iconSize.width() + 4);
      if (edit->geometry() != field) edit->setGeometry(field);
    }
  }

  TCustomComboBoxEx* FControl;
  QComboBox* FCombo;
  QPointer<QListView> FList;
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
  QObject* simple =
      combo->findChild<QObject*>(QLatin1String(TSimpleList::Name), Qt::FindDirectChildrenOnly);
  if (FStyle == csExSimple && !simple) new TSimpleList(this, combo);
  else if (FStyle != csExSimple) delete simple;
  combo->update();
  if (FImages) {
    const QSize images(FImages->Width(), FImages->Height());
    combo->setIconSize(FStyleEx.Contains(csExNoEditImage) ? QSize(0, 0) : images);
    // The list keeps its pictures.
    if (FStyleEx.Contains(csExNoEditImage)) combo->view()->setIconSize(images);
  }
}

}  // namespace orv
