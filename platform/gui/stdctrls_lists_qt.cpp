// The Qt side of list boxes and combo boxes: one item model that reads a control's items where
// they are, a delegate that lends owner drawing the painter, a QListView for list boxes and a
// QComboBox for combo boxes. The widgets report the user's choices to their controls; the
// controls push their state to the widgets.

#include "platform/gui/stdctrls_lists.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace orv {

namespace {

// The control's items as Qt sees them. Changes are announced by the control before and after
// they happen, so views and selection models see a consistent list.
class TItemModel : public QAbstractListModel {
public:
  TItemModel(TCustomListControl* Control, QObject* Parent)
      : QAbstractListModel(Parent), FControl(Control) {}

  int rowCount(const QModelIndex& Parent) const override {
    return Parent.isValid() ? 0 : FControl->GetCount();
  }

  QVariant data(const QModelIndex& Index, int Role) const override {
    if (Role == Qt::DecorationRole) {
      QImage image;
      ReportToControl(FControl, [&]() { image = FControl->ItemImage(Index.row()); });
      // An icon: what a combo box's edit part looks for.
      return image.isNull() ? QVariant() : QVariant(QIcon(QPixmap::fromImage(image)));
    }
    if (Role != Qt::DisplayRole && Role != Qt::EditRole) return {};
    String text;
    ReportToControl(FControl, [&]() { text = FControl->ItemText(Index.row()); });
    return text;
  }

  void Apply(TCustomListControl::TModelChange Change, int Index, int Count) {
    switch (Change) {
      case TCustomListControl::mcBeginInsert:
        beginInsertRows({}, Index, Index + Count - 1);
        break;
      case TCustomListControl::mcEndInsert: endInsertRows(); break;
      case TCustomListControl::mcBeginRemove:
        beginRemoveRows({}, Index, Index + Count - 1);
        break;
      case TCustomListControl::mcEndRemove: endRemoveRows(); break;
      case TCustomListControl::mcChanged:
        emit dataChanged(index(Index), index(Index + Count - 1));
        break;
      case TCustomListControl::mcBeginReset: beginResetModel(); break;
      case TCustomListControl::mcEndReset: endResetModel(); break;
    }
  }

private:
  TCustomListControl* FControl;
};

TOwnerDrawState DrawState(const QStyleOptionViewItem& Option) {
  TOwnerDrawState state;
  if (Option.state & QStyle::State_Selected) state.Include(odSelected);
  if (Option.state & QStyle::State_HasFocus) state.Include(odFocused);
  if (!(Option.state & QStyle::State_Enabled)) state.Include(odDisabled);
  return state;
}

// Owner-drawn items paint through the control; the others as Qt paints them.
class TItemDelegate : public QStyledItemDelegate {
public:
  TItemDelegate(TCustomListControl* Control, QObject* Parent)
      : QStyledItemDelegate(Parent), FControl(Control) {}

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    if (!FControl->IsOwnerDraw()) {
      QStyleOptionViewItem option = Option;
      int indent = 0;
      ReportToControl(FControl, [&]() { indent = FControl->ItemIndent(Index.row()); });
      option.rect.setLeft(option.rect.left() + indent);
      QStyledItemDelegate::paint(Painter, option, Index);
      return;
    }
    Painter->save();
    ReportToControl(FControl, [&]() {
      FControl->PaintItem(Painter, Index.row(), FromQRect(Option.rect), DrawState(Option));
    });
    Painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!FControl->IsOwnerDraw()) return QStyledItemDelegate::sizeHint(Option, Index);
    int height = FControl->ItemHeight();
    if (FControl->IsVariableHeight())
      ReportToControl(FControl, [&]() { height = FControl->MeasureItemHeight(Index.row()); });
    return {Option.rect.width() > 0 ? Option.rect.width() : 1, height};
  }

private:
  TCustomListControl* FControl;
};

// A list box: the user's selection changes go to the control once each, after Qt made them.
class TListBoxView : public QListView {
public:
  TListBoxView(TCustomListBox* Control, QWidget* Parent) : QListView(Parent), FControl(Control) {}

protected:
  void mousePressEvent(QMouseEvent* Event) override {
    QListView::mousePressEvent(Event);
    Selected();
  }
  void mouseMoveEvent(QMouseEvent* Event) override {
    QListView::mouseMoveEvent(Event);
    if (Event->buttons()) Selected();
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    QListView::mouseReleaseEvent(Event);
    Selected();
  }
  void mouseDoubleClickEvent(QMouseEvent* Event) override {
    QListView::mouseDoubleClickEvent(Event);
    Selected();
    if (indexAt(Event->position().toPoint()).isValid())
      ReportToControl(FControl, [this]() { FControl->DblClick(); });
  }
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->text().isEmpty() || !Event->text().at(0).isPrint()) FTyped.invalidate();
    QListView::keyPressEvent(Event);
    Selected();
  }
  // Typing finds an item by its start, unless AutoComplete is off; what is typed within
  // AutoCompleteDelay milliseconds of the last key adds to the search. A virtual list box asks
  // OnDataFind.
  void keyboardSearch(const QString& Search) override {
    if (!FControl->AutoComplete() || Search.isEmpty()) return;
    const bool goOn = FTyped.isValid() && FTyped.elapsed() < FControl->AutoCompleteDelay();
    FTyped.start();
    FSearch = goOn ? FSearch + Search : Search;
    if (FControl->IsVirtual()) {
      ReportToControl(FControl, [&]() {
        const int found = FControl->DoFindData(FSearch);
        if (found >= 0 && found < model()->rowCount())
          setCurrentIndex(model()->index(found, 0));
      });
      return;
    }
    // A longer search may stay on the current item; a new one starts after it.
    const int count = model()->rowCount(), current = currentIndex().row();
    const int first = current < 0 ? 0 : goOn ? current : current + 1;
    for (int i = 0; i < count; ++i) {
      const QModelIndex index = model()->index((first + i) % count, 0);
      if (index.data().toString().startsWith(FSearch, Qt::CaseInsensitive)) {
        setCurrentIndex(index);
        return;
      }
    }
  }
  // ScrollWidth, when wider than the view, is the horizontal range.
  void updateGeometries() override {
    QListView::updateGeometries();
    const int width = FControl->ScrollWidth();
    if (width > 0 && FControl->Columns() == 0)
      horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  }

private:
  void Selected() {
    ReportToControl(FControl, [this]() { FControl->WidgetSelectionChanged(); });
  }
  TCustomListBox* FControl;
  QElapsedTimer FTyped;  // since the last key of the search
  QString FSearch;
};

TItemModel* ModelOf(QWidget* Widget) {
  if (auto* view = qobject_cast<QAbstractItemView*>(Widget))
    return static_cast<TItemModel*>(view->model());
  if (auto* combo = qobject_cast<QComboBox*>(Widget))
    return static_cast<TItemModel*>(combo->model());
  return nullptr;
}

}  // namespace

void TCustomListControl::NotifyModel(TModelChange Change, int Index, int Count) {
  if (TItemModel* model = ModelOf(WidgetIfAllocated())) model->Apply(Change, Index, Count);
}

// ---- List boxes ----------------------------------------------------------------------------

QWidget* TCustomListBox::CreateWidget(QWidget* ParentWidget) {
  auto* view = new TListBoxView(this, ParentWidget);
  view->setModel(new TItemModel(this, view));
  view->setItemDelegate(new TItemDelegate(this, view));
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  return view;
}

void TCustomListBox::InitializeWidget() {
  TCustomListControl::InitializeWidget();
  if (FTopIndex > 0) SetTopIndex(FTopIndex);
  // The rows' height is known once the widget's font is.
  KeepIntegralHeight();
}

void TCustomListBox::PushOptions() {
  auto* view = qobject_cast<QListView*>(FWidget);
  if (!view) return;
  view->setSelectionMode(!FMultiSelect     ? QAbstractItemView::SingleSelection
                         : FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::MultiSelection);
  view->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  view->setUniformItemSizes(!IsVariableHeight());
  // Columns: the items flow down and then into the next column.
  view->setFlow(QListView::TopToBottom);
  view->setWrapping(FColumns > 0);
  view->setResizeMode(FColumns > 0 ? QListView::Adjust : QListView::Fixed);
  view->setHorizontalScrollBarPolicy(FColumns > 0 || FScrollWidth > 0 ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
  view->doItemsLayout();
  view->viewport()->update();
}

void TCustomListBox::PushSelection() {
  auto* view = qobject_cast<QListView*>(FWidget);
  if (!view || FPushing || FUpdatingItems) return;
  FPushing = true;
  QAbstractItemModel* model = view->model();
  QItemSelection selection;
  if (FMultiSelect) {
    // Runs of selected items as ranges: one call, however many items.
    const int n = int(FSelection.size());
    for (int i = 0; i < n;) {
      if (!FSelection[size_t(i)]) {
        ++i;
        continue;
      }
      int j = i;
      while (j + 1 < n && FSelection[size_t(j + 1)]) ++j;
      selection.select(model->index(i, 0), model->index(j, 0));
      i = j + 1;
    }
  } else if (FItemIndex >= 0) {
    selection.select(model->index(FItemIndex, 0), model->index(FItemIndex, 0));
  }
  QItemSelectionModel* selectionModel = view->selectionModel();
  selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
  const QModelIndex current = FItemIndex >= 0 ? model->index(FItemIndex, 0) : QModelIndex();
  selectionModel->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
  if (current.isValid()) view->scrollTo(current);
  FPushing = false;
}

void TCustomListBox::WidgetSelectionChanged() {
  auto* view = qobject_cast<QListView*>(FWidget);
  if (!view || FPushing) return;
  QItemSelectionModel* selectionModel = view->selectionModel();
  const QModelIndex current = selectionModel->currentIndex();
  bool changed = false;
  if (FMultiSelect) {
    std::vector<bool> now(FSelection.size(), false);
    for (const QItemSelectionRange& range : selectionModel->selection())
      for (int row = range.top(); row <= range.bottom(); ++row)
        if (row >= 0 && row < int(now.size())) now[size_t(row)] = true;
    changed = now != FSelection;
    FSelection = std::move(now);
    FItemIndex = current.isValid() ? current.row() : -1;
  } else {
    const QModelIndexList rows = selectionModel->selectedRows();
    const int index = rows.isEmpty() ? -1 : rows.first().row();
    changed = index != FItemIndex;
    FItemIndex = index;
  }
  if (changed) Click();
}

int TCustomListBox::TopIndex() {
  auto* view = qobject_cast<QListView*>(FWidget);
  if (!view) return FTopIndex;
  const QModelIndex top = view->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void TCustomListBox::SetTopIndex(int Value) {
  FTopIndex = std::max(Value, 0);
  auto* view = qobject_cast<QListView*>(FWidget);
  if (!view || FTopIndex >= GetCount()) return;
  view->scrollTo(view->model()->index(FTopIndex, 0), QAbstractItemView::PositionAtTop);
}

int TCustomListBox::IntegralHeightFor(int AHeight) {
  auto* view = qobject_cast<QListView*>(FWidget);
  int row = FItemHeight;
  int frame = FBorderStyle == bsNone ? 0 : 4;
  if (view) {
    frame = 2 * view->frameWidth();
    if (!IsOwnerDraw())
      row = GetCount() > 0 ? view->sizeHintForRow(0) : view->fontMetrics().height();
  }
  row = std::max(row, 1);
  return std::max(1, (AHeight - frame) / row) * row + frame;
}

namespace {
// Client points of the control and those of its view's viewport.
QPoint ToViewport(QAbstractScrollArea* View, TPoint P) {
  return View->viewport()->mapFrom(View, QPoint(P.X, P.Y));
}
TRect FromViewport(QAbstractScrollArea* View, const QRect& R) {
  return FromQRect(QRect(View->viewport()->mapTo(View, R.topLeft()), R.size()));
}
}  // namespace

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  auto* view = static_cast<QListView*>(Widget());
  const QModelIndex index = view->indexAt(ToViewport(view, Pos));
  if (index.isValid()) return index.row();
  return Existing ? -1 : GetCount();
}

TRect TCustomListBox::ItemRect(int Index) {
  auto* view = static_cast<QListView*>(Widget());
  const int count = GetCount();
  if (Index < 0 || Index > count) return {};
  if (Index < count) return FromViewport(view, view->visualRect(view->model()->index(Index, 0)));
  // One past the last: the row below it.
  if (count == 0)
    return FromViewport(view, QRect(0, 0, view->viewport()->width(), FItemHeight));
  QRect last = view->visualRect(view->model()->index(count - 1, 0));
  last.translate(0, last.height());
  return FromViewport(view, last);
}

// ---- Combo boxes ---------------------------------------------------------------------------

namespace {

class TComboWidget : public QComboBox {
public:
  TComboWidget(TCustomCombo* Control, QWidget* Parent) : QComboBox(Parent), FControl(Control) {
    connect(this, &QComboBox::activated, this, [this](int index) {
      ReportToControl(FControl, [&]() { FControl->WidgetItemChosen(index); });
    });
  }

  // The edit of an editable box reports what the user types (not what the program sets).
  void WatchEdit() {
    QLineEdit* edit = lineEdit();
    if (!edit || edit->property("orvWatched").toBool()) return;
    edit->setProperty("orvWatched", true);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      ReportToControl(FControl, [&]() { FControl->WidgetTextChanged(text); });
    });
  }

  void showPopup() override {
    // The press that opens the list took the mouse for the box, and its release falls in the
    // list: held on, the box would take the next click anywhere on the form.
    ReportToControl(FControl, [this]() {
      if (GetCaptureControl() == FControl) SetCaptureControl(nullptr);
      FControl->WidgetDroppedDown(true);
    });
    WatchKeyChoices();
    if (FDelegateDue) ApplyDelegate();
    if (FPopupFontDue) {
      // view() makes the drop-down if nothing has yet; it is a window of its own and so
      // inherits no font from the box.
      QAbstractItemView* list = view();
      list->parentWidget()->setFont(font());
      list->doItemsLayout();
      FPopupFontDue = false;
    }
    QComboBox::showPopup();
  }
  // Our delegate paints owner-drawn items and indents items. Setting it makes the drop-down,
  // so a box that has none yet gets it when the drop-down opens.
  void UseOwnDelegate(bool Ours) {
    if (Ours == FOwnDelegate) return;
    FOwnDelegate = Ours;
    FDelegateDue = true;
    if (FPopupMade) ApplyDelegate();
  }
  QSize sizeHint() const override {
    FSizeAsked = true;
    return QComboBox::sizeHint();
  }
  QSize minimumSizeHint() const override {
    FSizeAsked = true;
    return QComboBox::minimumSizeHint();
  }
  // The list closes before Qt reports the item chosen in it; the platform reports the
  // choice first.
  void hidePopup() override {
    const bool wasOpen = view()->isVisible();
    QComboBox::hidePopup();
    if (wasOpen)
      QMetaObject::invokeMethod(this, [this]() {
        ReportToControl(FControl, [this]() { FControl->WidgetDroppedDown(false); });
      }, Qt::QueuedConnection);
  }

protected:
  // A box without an edit finds the item typed within the control's delay (Qt has one delay
  // for the whole program). Space still drops the list down.
  void keyPressEvent(QKeyEvent* Event) override {
    const int delay = FControl->TypingSearchDelay();
    const QString text = Event->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && text != QLatin1String(" ") &&
                       !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (lineEdit() || delay < 0 || !typed) {
      if (text.isEmpty() || !text.at(0).isPrint()) FTyped.invalidate();
      QComboBox::keyPressEvent(Event);
      return;
    }
    const bool goOn = FTyped.isValid() && FTyped.elapsed() < delay;
    FTyped.start();
    FSearch = goOn ? FSearch + text : text;
    // A longer search may stay on the current item; a new one starts after it.
    const int items = count(), current = currentIndex();
    const int first = current < 0 ? 0 : goOn ? current : current + 1;
    for (int i = 0; i < items; ++i) {
      const int row = (first + i) % items;
      if (!itemText(row).startsWith(FSearch, Qt::CaseInsensitive)) continue;
      if (row != current) {
        setCurrentIndex(row);
        emit activated(row);
      }
      break;
    }
    Event->accept();
  }

  // Qt makes the drop-down (a window with its list) on the box's first change of font only to
  // hand the font on; a box that has no drop-down, edit or measured size yet keeps the font
  // for the drop-down until it opens. Anything else gets Qt's own handling.
  void changeEvent(QEvent* Event) override {
    if (Event->type() == QEvent::FontChange && !FPopupMade && !FSizeAsked && !lineEdit()) {
      FPopupFontDue = true;
      QWidget::changeEvent(Event);
      return;
    }
    QComboBox::changeEvent(Event);
  }
  // A widget child is the drop-down or the edit; either way Qt's handling of fonts is needed
  // from then on.
  void childEvent(QChildEvent* Event) override {
    if (Event->added() && Event->child()->isWidgetType()) FPopupMade = true;
    QComboBox::childEvent(Event);
  }

  // An owner-drawn box draws its chosen item in the edit field too.
  void paintEvent(QPaintEvent* Event) override {
    if (!FControl->IsOwnerDraw()) {
      QComboBox::paintEvent(Event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = {};
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int index = FControl->ItemIndex();
    if (index < 0) return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state{odComboBoxEdit};
    if (hasFocus()) state += TOwnerDrawState{odSelected, odFocused};
    if (!isEnabled()) state.Include(odDisabled);
    painter.save();
    ReportToControl(FControl,
                    [&]() { FControl->PaintItem(&painter, index, FromQRect(field), state); });
    painter.restore();
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == view()) {
      if (Event->type() == QEvent::KeyPress) FKeyInList = true;
      else if (Event->type() == QEvent::MouseMove || Event->type() == QEvent::MouseButtonPress)
        FKeyInList = false;
    }
    return QComboBox::eventFilter(Watched, Event);
  }

private:
  // An item the user moves to by a key in the open list is chosen at once, and the list
  // closes, where the control asks for that (AutoCloseUp).
  void WatchKeyChoices() {
    QAbstractItemView* list = view();
    if (list->property("orvKeyChoices").toBool()) return;
    list->setProperty("orvKeyChoices", true);
    list->installEventFilter(this);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) {
              if (!FKeyInList || !Current.isValid() || !view()->isVisible()) return;
              if (!FControl->CloseUpOnKeyChoice()) return;
              FKeyInList = false;
              const int row = Current.row();
              QMetaObject::invokeMethod(this, [this, row]() {
                setCurrentIndex(row);
                hidePopup();
                ReportToControl(FControl, [&]() { FControl->WidgetItemChosen(row); });
              }, Qt::QueuedConnection);
            });
  }
  void ApplyDelegate() {
    FDelegateDue = false;
    if (FOwnDelegate) setItemDelegate(new TItemDelegate(FControl, this));
    else setItemDelegate(new QStyledItemDelegate(this));
  }

  TCustomCombo* FControl;
  bool FOwnDelegate = false;  // Qt's own until asked
  bool FDelegateDue = false;
  bool FPopupMade = false;
  bool FPopupFontDue = false;
  bool FKeyInList = false;  // the list's last input was a key
  mutable bool FSizeAsked = false;
  QElapsedTimer FTyped;  // since the last key of the search
  QString FSearch;
};

}  // namespace

QImage TCustomListControl::ItemImage(int) const { return {}; }

QWidget* TCustomCombo::CreateComboWidget(QWidget* ParentWidget) {
  auto* combo = new TComboWidget(this, ParentWidget);
  combo->setModel(new TItemModel(this, combo));
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

QWidget* TCustomComboBox::CreateWidget(QWidget* ParentWidget) {
  return CreateComboWidget(ParentWidget);
}

void TCustomComboBox::PushOptions() {
  PushComboOptions(IsEditable(), FAutoComplete, FTextHint, false);
}

void TCustomCombo::PushComboOptions(bool Editable, bool AutoComplete, const String& TextHint,
                                    bool OwnDelegate) {
  auto* combo = dynamic_cast<TComboWidget*>(FWidget);
  if (!combo) return;
  FPushing = true;
  combo->setEditable(Editable);
  combo->setMaxVisibleItems(FDropDownCount);
  if (QLineEdit* edit = combo->lineEdit()) {
    combo->WatchEdit();
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    edit->setPlaceholderText(TextHint);
    if (!AutoComplete) combo->setCompleter(nullptr);
    else if (!combo->completer()) combo->setCompleter(new QCompleter(combo->model(), combo));
  }
  combo->UseOwnDelegate(IsOwnerDraw() || OwnDelegate);
  FPushing = false;
  PushSelection();
  combo->update();
}

// The chosen item and then the text: choosing an item in an editable box also sets its edit.
void TCustomCombo::PushSelection() {
  auto* combo = qobject_cast<QComboBox*>(FWidget);
  if (!combo || FPushing || FUpdatingItems) return;
  FPushing = true;
  if (combo->currentIndex() != FItemIndex) combo->setCurrentIndex(FItemIndex);
  if (QLineEdit* edit = combo->lineEdit())
    if (edit->text() != FText) edit->setText(FText);
  combo->update();
  FPushing = false;
}

void TCustomCombo::PushText() { PushSelection(); }

bool TCustomCombo::DroppedDown() {
  auto* combo = qobject_cast<QComboBox*>(FWidget);
  return combo && combo->view()->isVisible();
}

void TCustomCombo::SetDroppedDown(bool Value) {
  auto* combo = qobject_cast<QComboBox*>(Widget());
  if (Value == DroppedDown()) return;
  if (Value) combo->showPopup();
  else combo->hidePopup();
}

namespace {
QLineEdit* ComboEdit(QWidget* Widget) {
  auto* combo = qobject_cast<QComboBox*>(Widget);
  return combo ? combo->lineEdit() : nullptr;
}
}  // namespace

int TCustomCombo::SelStart() {
  QLineEdit* edit = ComboEdit(Widget());
  if (!edit) return 0;
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomCombo::SetSelStart(int Value) {
  if (QLineEdit* edit = ComboEdit(Widget()))
    edit->setCursorPosition(std::clamp(Value, 0, int(edit->text().size())));
}

int TCustomCombo::SelLength() {
  QLineEdit* edit = ComboEdit(Widget());
  return edit && edit->hasSelectedText() ? edit->selectionLength() : 0;
}

void TCustomCombo::SetSelLength(int Value) {
  QLineEdit* edit = ComboEdit(Widget());
  if (!edit) return;
  const int start = SelStart();
  const int length = std::clamp(Value, 0, int(edit->text().size()) - start);
  if (length > 0) edit->setSelection(start, length);
  else edit->setCursorPosition(start);
}

void TCustomCombo::SelectAll() {
  if (QLineEdit* edit = ComboEdit(Widget())) edit->selectAll();
}

String TCustomCombo::SelText() {
  QLineEdit* edit = ComboEdit(Widget());
  return edit ? edit->selectedText() : String();
}

// The typed text replaces the selection as typing would, with OnChange.
void TCustomCombo::SetSelText(const String& Value) {
  QLineEdit* edit = ComboEdit(Widget());
  if (!edit) return;
  edit->insert(Value);
  WidgetTextChanged(edit->text());
}

}  // namespace orv
