/*
 * Lets the user set a field by picking a row of another dataset, from a list box or from a
 * drop-down box. FillList copies the keys and texts of the list dataset into memory, and KeyIndex
 * finds the current key among them; painting and navigation work on these copies. The data link
 * brings the field's value in through SetKeyValue, while a user's choice goes out through
 * SelectKeyValue, which writes the field. The combo box owns a popup list that it sets up at each
 * DropDown; moving in the popup changes only the popup's key, and CloseUp decides whether that key
 * reaches the record.
 */
#include "platform/dbctrls/dblookup.h"

#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/gui/dropdown.h"
#include "platform/gui/graphics.h"
#include "platform/gui/shortcuts.h"

#include <QFontMetrics>
#include <QScopedValueRollback>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_CLASS(TDataSourceLink, "DBCtrls")
ORV_IMPLEMENT_CLASS(TDBLookupControl, "DBCtrls")
ORV_IMPLEMENT_PUBLISHED(TDBLookupListBox, "DBCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DataField, DataField, SetDataField),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(KeyField, KeyField, SetKeyField),
  ORV_PROPERTY(ListField, ListField, SetListField),
  ORV_PROPERTY(ListFieldIndex, ListFieldIndex, SetListFieldIndex).Default(0),
  ORV_PROPERTY(ListSource, ListSource, SetListSource),
  ORV_PROPERTY(NullValueKey, NullValueKey, SetNullValueKey).Default(0),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(RowCount, RowCount, SetRowCount).Default(7),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick))
ORV_IMPLEMENT_CLASS(TPopupDataList, "DBCtrls")
ORV_IMPLEMENT_CLASS(TCustomDBLookupComboBox, "DBCtrls")
ORV_IMPLEMENT_PUBLISHED(TDBLookupComboBox, "DBCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DataField, DataField, SetDataField),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(DropDownAlign, DropDownAlign, SetDropDownAlign).Default(daLeft),
  ORV_PROPERTY(DropDownRows, DropDownRows, SetDropDownRows).Default(7),
  ORV_PROPERTY(DropDownWidth, DropDownWidth, SetDropDownWidth).Default(0),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(KeyField, KeyField, SetKeyField),
  ORV_PROPERTY(ListField, ListField, SetListField),
  ORV_PROPERTY(ListFieldIndex, ListFieldIndex, SetListFieldIndex).Default(0),
  ORV_PROPERTY(ListSource, ListSource, SetListSource),
  ORV_PROPERTY(NullValueKey, NullValueKey, SetNullValueKey).Default(0),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCloseUp, OnCloseUp, OnCloseUp),
  ORV_PROPERTY(OnDropDown, OnDropDown, OnDropDown))

// ---- TDataSourceLink -------------------------------------------------------------------------

void TDataSourceLink::ActiveChanged() {
  // The cached field pointer belongs to the dataset as it was, so it is looked up again whenever
  // the dataset opens or closes.
  if (FControl) FControl->UpdateDataField();
}
void TDataSourceLink::LayoutChanged() {
  // A changed layout can mean other field objects, so the field is looked up again here too.
  if (FControl) FControl->UpdateDataField();
}
void TDataSourceLink::RecordChanged(TField* Field) {
  // A null Field means the whole record may have changed; a change to some other field is ignored.
  if (FControl && (!Field || Field == FControl->Field())) FControl->DataLinkChanged();
}

void TDataSourceLink::FocusControl(TField* Field) {
  // A request to focus a field concerns this control only if it shows that very field and can take
  // the focus.
  if (FControl && Field && Field == FControl->Field() && FControl->CanFocus())
    FControl->SetFocus();
}

// ---- TDBLookupControl ------------------------------------------------------------------------

TDBLookupControl::TDBLookupControl(TComponent* AOwner)
    : TCustomControl(AOwner), FDataLink(std::make_unique<TDataSourceLink>()),
      FListLink(std::make_unique<TListSourceLink>()), FKeyValue(Variant::Null()) {
  SetColor(clWindow);
  SetTabStop(true);
  FDataLink->SetControl(this);
  FListLink->OnListChange = Bind<&TDBLookupControl::ListLinkChanged>(this);
}

TDBLookupControl::~TDBLookupControl() {
  // The links go first, while the control they call back into still has all its members.
  FDataLink.reset();
  FListLink.reset();
}

bool TDBLookupControl::ExecuteAction(TBasicAction* Action) {
  return DataLinkAction(*FDataLink, Action, true) || inherited::ExecuteAction(Action);
}

bool TDBLookupControl::UpdateAction(TBasicAction* Action) {
  return DataLinkAction(*FDataLink, Action, false);
}

void TDBLookupControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The destructor resets FDataLink before FListLink, so a null FDataLink means that neither link
  // may be used any more.
  if (!FDataLink) return;
  // A released source leaves a cached field or list rows behind; each is rebuilt at once, which
  // empties it.
  if (ReleaseDataSource(*FDataLink, AComponent, Operation)) UpdateDataField();
  if (ReleaseDataSource(*FListLink, AComponent, Operation)) FillList();
}

void TDBLookupControl::SetDataSource(TDataSource* Value) {
  AttachDataSource(this, *FDataLink, Value);
  // Runs after the attach so that the field name is looked up in the new source's dataset.
  UpdateDataField();
}

void TDBLookupControl::SetDataField(const String& Value) {
  FDataFieldName = Value;
  UpdateDataField();
}

void TDBLookupControl::SetListSource(TDataSource* Value) {
  AttachDataSource(this, *FListLink, Value);
  FillList();
}

void TDBLookupControl::SetKeyField(const String& Value) {
  FKeyFieldName = Value;
  FillList();
}

void TDBLookupControl::SetListField(const String& Value) {
  FListFieldName = Value;
  FillList();
}

void TDBLookupControl::SetListFieldIndex(int Value) {
  // Negative values become 0. An index past the last column is kept as given, and FillList falls
  // back to the first column while it does not fit, so the index may be set before ListField.
  FListFieldIndex = std::max(0, Value);
  FillList();
}

// A name the open dataset lacks raises its "not found" error, as FieldByName does.
void TDBLookupControl::UpdateDataField() {
  // Cleared before the lookup, so that a name that raises leaves no pointer to the previous field.
  FDataField = nullptr;
  if (FDataLink->Active() && !FDataFieldName.isEmpty())
    FDataField = FDataLink->DataSet()->FieldByName(FDataFieldName);
  DataLinkChanged();
}

void TDBLookupControl::DataLinkChanged() {
  // SelectKeyValue is writing the field right now and sets the key itself afterwards, so the
  // link's echo of that write is skipped.
  if (FWriting) return;
  // Without a field the key becomes Null, and then no row is chosen.
  SetKeyValue(FDataField ? FDataField->Value() : Variant::Null());
}

void TDBLookupControl::ListLinkChanged(TObject*) { FillList(); }

namespace {

// The ListField names (KeyField when there are none) and the index of the one shown (the first
// for an index past them).
QStringList LookupListFields(const String& ListField, const String& KeyField) {
  // For example "Name; City;" gives Name and City, while "; ;" leaves nothing after trimming and
  // so gives KeyField. The result has at least one entry, which FillList relies on when it picks
  // the shown column.
  QStringList names = ListField.split(u';', Qt::SkipEmptyParts);
  for (String& name : names) name = name.trimmed();
  names.removeAll(String());
  return names.isEmpty() ? QStringList{KeyField} : names;
}

}  // namespace

// Texts and keys read anew from the list dataset, without moving its cursor.
void TDBLookupControl::FillList() {
  // FKeys, FTexts and FColumnTexts are parallel, with one entry per row, and FColumnChars has one
  // per column. They are cleared and filled together, since a row index from one is used in the
  // others.
  FKeys.clear();
  FTexts.clear();
  FColumnTexts.clear();
  FColumnChars.clear();
  TDataSet* list = FListLink->Active() ? FListLink->DataSet() : nullptr;
  if (list && !FKeyFieldName.isEmpty()) {
    TField* key = list->FieldByName(FKeyFieldName);
    std::vector<TField*> columns;
    for (const String& name : LookupListFields(FListFieldName, FKeyFieldName)) {
      columns.push_back(list->FieldByName(name));
      FColumnChars.push_back(columns.back()->DisplayWidth());
    }
    // With the columns Name and City, index 1 shows City, and index 5 falls back to Name.
    const size_t shown = FListFieldIndex < int(columns.size()) ? size_t(FListFieldIndex) : 0;
    for (int row = 0; row < list->DisplayRowCount(); ++row) {
      // While this scope lives the fields read the values of the given display row, so all reads
      // for the row must stay inside the loop body.
      const TDataSet::TDisplayRowScope shownRow(list, row);
      FKeys.push_back(key->Value());
      QStringList texts;
      for (TField* column : columns) texts << column->DisplayText();
      FTexts << texts[qsizetype(shown)];
      FColumnTexts.push_back(std::move(texts));
    }
  }
  // Both calls run even when there is no list, so that derived controls drop their old rows. The
  // key itself is kept through a refill and is simply looked up again among the new rows.
  ListChanged();
  KeyValueChanged();
}

// A linear search in which the first of several equal keys wins. A null or empty key gives -1 even
// if some row has such a key, and so does a key the list lacks.
int TDBLookupControl::KeyIndex() const {
  if (FKeyValue.IsNull() || FKeyValue.IsEmpty()) return -1;
  for (size_t i = 0; i < FKeys.size(); ++i)
    if (FKeys[i] == FKeyValue) return int(i);
  return -1;
}

// Changes only what is shown; the field is not written. A user's choice goes through
// SelectKeyValue instead.
void TDBLookupControl::SetKeyValue(const Variant& Value) {
  FKeyValue = Value;
  KeyValueChanged();
}

// The record goes to edit mode first; a record that cannot be edited keeps its key.
void TDBLookupControl::SelectKeyValue(const Variant& Value) {
  // A control with no field bound, or with a read-only one, ignores the choice altogether: no key
  // change and no OnClick.
  if (FReadOnly || !FDataField || FDataField->ReadOnly()) return;
  if (FDataLink->DataSet()->State() != dsEdit && FDataLink->DataSet()->State() != dsInsert) {
    if (!FDataLink->Edit()) return;
  }
  {
    // Writing the field makes the link report the change back to this control; the guard lets
    // DataLinkChanged ignore it. It ends before SetKeyValue below.
    const QScopedValueRollback<bool> guard(FWriting, true);
    FDataField->SetValue(Value);
  }
  SetKeyValue(Value);
  // Fires after both field and key hold the new value, for keyboard choices as well as for mouse
  // clicks.
  if (OnClick) OnClick(this);
}

void TDBLookupControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The whole shortcut must match: Ctrl+Del as the null key leaves a plain Delete alone.
  if (FNullValueKey != 0 && ShortCut(Key, Shift) == TShortCut(FNullValueKey)) {
    SelectKeyValue(Variant::Null());
    Key = 0;
  }
}

// ---- TDBLookupListBox ------------------------------------------------------------------------

TDBLookupListBox::TDBLookupListBox(TComponent* AOwner) : TDBLookupControl(AOwner) {
  // A height of 0 asks SetBounds to work out the height from the row count.
  SetBounds(Left(), Top(), 121, 0);
}

int TDBLookupListBox::ItemHeight() const {
  // The sign of the font height is dropped: -12 gives 12 + 4 = 16, while -6 gives 10 and is raised
  // to 12. The lower limit also keeps the divisions by the row height in SetBounds and RowAt from
  // dividing by zero.
  return std::max(12, std::abs(Font()->Height()) + 4);
}

int TDBLookupListBox::RowCount() const { return FRowCount; }

void TDBLookupListBox::SetRowCount(int Value) {
  FRowCount = std::max(1, Value);
  // The height of 0 keeps the count just set; a positive height would make SetBounds compute the
  // count anew.
  SetBounds(Left(), Top(), Width(), 0);
}

// The height is always a whole number of rows (plus the border).
void TDBLookupListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int rowHeight = ItemHeight();
  // Rows that fit only partly are dropped. With 16-pixel rows a height of 110 gives (110 - 4) / 16
  // = 6 rows, and the box becomes 6 * 16 + 4 = 100 high.
  if (AHeight > 0) FRowCount = std::max(1, (ClampedExtent(AHeight) - 4) / rowHeight);
  TDBLookupControl::SetBounds(ALeft, ATop, AWidth, FRowCount * rowHeight + 4);
}

String TDBLookupListBox::SelectedItem() const {
  const int index = KeyIndex();
  return index >= 0 ? ListText(index) : String();
}

// Moves the view no further than needed. With 7 rows from the top at 0, key row 9 gives a new top
// of 3, so rows 3 to 9 show. A key that is not in the list leaves the view alone.
void TDBLookupListBox::ScrollToKey() {
  const int index = KeyIndex();
  if (index < 0) return;
  if (index < FTopIndex) FTopIndex = index;
  else if (index >= FTopIndex + FRowCount) FTopIndex = index - FRowCount + 1;
}

void TDBLookupListBox::KeyValueChanged() {
  // The list may have become shorter, so the top row is first brought back into range: 5 entries
  // in 7 rows allow only a top of 0.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, ListCount() - FRowCount));
  ScrollToKey();
  Invalidate();
}

// Each ListField a column, its field's DisplayWidth wide, a line between them; the last
// column takes what is left.
void TDBLookupListBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  const int rowHeight = ItemHeight();
  const int chosen = KeyIndex();
  // DisplayWidth counts characters, so the width of a zero turns it into pixels.
  const int charWidth = c->TextWidth(QStringLiteral("0"));
  for (int row = 0; row < FRowCount && FTopIndex + row < ListCount(); ++row) {
    const int index = FTopIndex + row;
    const TRect r{2, 2 + row * rowHeight, ClientWidth() - 2, 2 + (row + 1) * rowHeight};
    // Set again for each row because drawing the cells of the row before left the brush clear.
    c->Brush()->SetStyle(bsSolid);
    // When the key is in no row, chosen is -1 and nothing is highlighted.
    c->Brush()->SetColor(index == chosen ? clHighlight : Color());
    c->Font()->SetColor(index == chosen ? clHighlightText : Font()->Color());
    c->FillRect(r);
    int left = r.Left;
    for (int column = 0; column < ListColumnCount() && left < r.Right; ++column) {
      const bool last = column == ListColumnCount() - 1;
      // A column of 10 characters at 7 pixels each takes 10 * 7 + 4 = 74 pixels. The width is cut
      // at the row's right edge, and the loop ends once left reaches that edge.
      const int right = last ? r.Right
                             : std::min(r.Right, left + ListColumnChars(column) * charWidth + 4);
      const TRect cell{left, r.Top, right, r.Bottom};
      c->Brush()->SetStyle(bsClear);
      c->TextRect(cell, cell.Left + 2, cell.Top + 1, ListColumnText(index, column));
      if (!last) {
        c->Pen()->SetColor(clBtnFace);
        c->MoveTo(right - 1, r.Top);
        c->LineTo(right - 1, r.Bottom);
      }
      left = right;
    }
  }
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clBtnShadow);
  c->Rectangle(ClientRect());
}

void TDBLookupListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDBLookupControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (CanFocus()) SetFocus();
  // A click below the last entry gives -1 and selects nothing, though the list still takes the
  // focus.
  if (const int index = RowAt(Y); index >= 0) SelectKeyValue(ListKey(index));
}

int TDBLookupListBox::RowAt(int Y) const {
  const int index = FTopIndex + (Y - 2) / ItemHeight();
  // Y must be tested by itself, because integer division rounds towards zero: (0 - 2) / 16 is 0
  // and would hit the top row from the border. With the top at 3 and 16-pixel rows, Y = 40 gives 3
  // + 38 / 16 = 5.
  return Y >= 2 && index < ListCount() ? index : -1;
}

void TDBLookupListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TDBLookupControl::KeyDown(Key, Shift);
  // An empty list leaves the key unhandled, and the code below can count on at least one row.
  if (ListCount() == 0) return;
  // This is -1 when the key is not in the list; Up and Down then both land on row 0, and Page Down
  // with 7 rows lands on row 6 if there are that many.
  int index = KeyIndex();
  switch (Key) {
    case VK_UP: index = std::max(0, index - 1); break;
    case VK_DOWN: index = std::min(ListCount() - 1, index + 1); break;
    case VK_HOME: index = 0; break;
    case VK_END: index = ListCount() - 1; break;
    case VK_PRIOR: index = std::max(0, index - FRowCount); break;
    case VK_NEXT: index = std::min(ListCount() - 1, index + FRowCount); break;
    default: return;
  }
  Key = 0;
  // Each navigation key writes the record straight away, even when the index stays the same at
  // either end of the list.
  SelectKeyValue(ListKey(index));
}

// ---- TPopupDataList --------------------------------------------------------------------------

TPopupDataList::TPopupDataList(TComponent* AOwner) : TDBLookupListBox(AOwner) {
  SetTabStop(false);
}

void TPopupDataList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Calls past the list box's own MouseDown on purpose of this class's rules: that one takes the
  // focus, and the combo box closes its list without accepting when it loses the focus.
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const int index = RowAt(Y);
  if (Button != mbLeft || index < 0) return;
  // The key must be set before CloseUp(true), which reads the popup's KeyIndex to learn what was
  // chosen.
  SetKeyValue(ListKey(index));
  if (auto* box = Is<TCustomDBLookupComboBox>(Owner())) box->CloseUp(true);
}

// ---- TCustomDBLookupComboBox -----------------------------------------------------------------

TCustomDBLookupComboBox::TCustomDBLookupComboBox(TComponent* AOwner)
    : TDBLookupControl(AOwner), FDataList(new TPopupDataList(this)) {
  FDataList->SetVisible(false);
  SetBounds(Left(), Top(), 145, 0);
}

TCustomDBLookupComboBox::~TCustomDBLookupComboBox() { delete FDataList; }

void TCustomDBLookupComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TDBLookupControl::Notification(AComponent, Operation);
  // The popup is shown on the form and may be destroyed before this box; clearing the pointer
  // keeps the destructor from deleting it twice, and the other methods check it for null.
  if (Operation == opRemove && AComponent == FDataList) {
    FDataList = nullptr;
    FListVisible = false;
  }
}

String TCustomDBLookupComboBox::Text() const {
  const int index = KeyIndex();
  return index >= 0 ? ListText(index) : String();
}

// Room for a line of the font and the frame around it, as an edit box has.
void TCustomDBLookupComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  (void)AHeight;
  // The height passed in is ignored: a font line of 16 pixels gives a box 24 high.
  TDBLookupControl::SetBounds(ALeft, ATop, AWidth, Font()->Metrics().height() + 8);
}

TRect TCustomDBLookupComboBox::ButtonRect() const {
  // The button is 17 wide but shrinks in a narrow box: a client width of 15 leaves 11, and below 4
  // the width is 0.
  const int width = std::min(17, std::max(0, ClientWidth() - 4));
  return TRect{ClientWidth() - 2 - width, 2, ClientWidth() - 2, ClientHeight() - 2};
}

void TCustomDBLookupComboBox::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clBtnShadow);
  c->Rectangle(client);

  TRect button = ButtonRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(button);
  // The swapped colours make the button look pressed while the list is open.
  if (FListVisible) Frame3D(c, button, clBtnShadow, clBtnHighlight, 1);
  else Frame3D(c, button, clBtnHighlight, clBtnShadow, 1);
  const TRect face = ButtonRect();  // Frame3D leaves its rectangle inset
  const int cx = (face.Left + face.Right) / 2, cy = (face.Top + face.Bottom) / 2;
  const TPoint arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  c->Brush()->SetColor(Enabled() ? clBtnText : clGrayText);
  c->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
  c->Polygon(arrow);

  const TRect text{2, 2, face.Left - 1, ClientHeight() - 2};
  c->Font()->Assign(Font());
  // The highlight marks the focused box only while the list is closed.
  if (Focused() && !FListVisible) {
    c->Brush()->SetColor(clHighlight);
    c->FillRect(text);
    c->Font()->SetColor(clHighlightText);
  } else if (!Enabled()) {
    c->Font()->SetColor(clGrayText);
  }
  c->Brush()->SetStyle(bsClear);
  const String shown = Text();
  c->TextRect(text, text.Left + 2, (ClientHeight() - c->TextHeight(shown)) / 2, shown);
}

// The list lives on the form so that it may reach past the box's parent.
void TCustomDBLookupComboBox::DropDown() {
  if (FListVisible || !FDataList) return;
  // Without a form the direct parent takes the list; with neither there is nowhere to show it, and
  // OnDropDown does not fire.
  TWinControl* host = GetParentForm(this);
  if (!host) host = Parent();
  if (!host) return;
  // Fires before the settings are copied, so a handler can still change the list source or the
  // fields and the popup will follow.
  if (OnDropDown) OnDropDown(this);
  FDataList->Font()->Assign(Font());
  // The popup gets the same source and fields as this box, so a row number means the same entry in
  // both, which CloseUp depends on. It gets no data source, so it has no field of its own to
  // write.
  FDataList->SetListSource(ListSource());
  FDataList->SetKeyField(KeyField());
  FDataList->SetListField(ListField());
  FDataList->SetListFieldIndex(ListFieldIndex());
  FDataList->SetKeyValue(KeyValue());
  // With a limit of 7, 3 entries give 3 rows and 20 give 7; an empty list still gets one row.
  FDataList->SetRowCount(std::clamp(ListCount(), 1, FDropDownRows));
  const int width = FDropDownWidth > 0 ? FDropDownWidth : Width();
  int left = 0;
  // An offset from the box's left edge, negative when the list is wider: a 200 wide list under a
  // 145 wide box starts at -55 for daRight and at -27 for daCenter.
  if (FDropDownAlign == daRight) left = Width() - width;
  else if (FDropDownAlign == daCenter) left = (Width() - width) / 2;
  ShowDropDown(FDataList, this, host, left, width, 0);
  FListVisible = true;
  Invalidate();
}

void TCustomDBLookupComboBox::CloseUp(bool Accept) {
  if (!FListVisible) return;
  // Cleared before anything else, so a nested call, such as one from DoExit during an OnClick
  // handler, returns at the top.
  FListVisible = false;
  if (FDataList) FDataList->SetVisible(false);
  Invalidate();
  const int row = FDataList ? FDataList->KeyIndex() : -1;
  // Choosing the row that is already current does not put the record in edit mode. The popup's row
  // number is used on this box's own keys.
  if (Accept && row >= 0 && row != KeyIndex()) SelectKeyValue(ListKey(row));
  // Fires for a cancelled list too, and after an accepted key has been written.
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomDBLookupComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDBLookupControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The focus is taken first, so that a later loss of it runs DoExit and closes the list.
  if (CanFocus() && !Focused()) SetFocus();
  // A click anywhere in the box toggles the list, not just on the button; closing it this way
  // discards the popup's choice.
  if (FListVisible) CloseUp(false);
  else DropDown();
}

void TCustomDBLookupComboBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TDBLookupControl::KeyDown(Key, Shift);
  // F4 counts only without modifiers, and the arrows only with Alt alone. This is tested before
  // the plain arrow handling below, which does not look at Shift. Closing by these keys accepts
  // the choice, unlike a click on the box.
  const bool toggle = (Key == VK_F4 && Shift.Bits() == 0) ||
                      ((Key == VK_DOWN || Key == VK_UP) && Shift == TShiftState{ssAlt});
  if (toggle) {
    Key = 0;
    if (FListVisible) CloseUp(true);
    else DropDown();
    return;
  }
  // Enter and Escape are taken only while the list is open; otherwise Key stays as it is for
  // others to handle.
  if (FListVisible && Key == VK_RETURN) {
    Key = 0;
    CloseUp(true);
    return;
  }
  if (FListVisible && Key == VK_ESCAPE) {
    Key = 0;
    CloseUp(false);
    return;
  }
  // A page is the popup's height in rows; with the list closed Page Up and Page Down move by one,
  // like the arrows.
  const int rows = FListVisible && FDataList ? FDataList->RowCount() : 1;
  int step = 0;
  switch (Key) {
    case VK_UP: step = -1; break;
    case VK_DOWN: step = 1; break;
    case VK_PRIOR: step = -rows; break;
    case VK_NEXT: step = rows; break;
    default: return;
  }
  Key = 0;
  // The key counts as handled even with an empty list, and the clamp below needs at least one
  // entry.
  if (ListCount() == 0) return;
  const int current = FListVisible && FDataList ? FDataList->KeyIndex() : KeyIndex();
  // With no current row the first one is taken, whatever the step. Otherwise the step is limited
  // to the list: Page Up by 7 from row 2 gives -5 and so row 0.
  const int index = std::clamp(current < 0 ? 0 : current + step, 0, ListCount() - 1);
  // While the list is open only the popup's key moves, so Escape can still drop it; with the list
  // closed each step writes the record.
  if (FListVisible && FDataList) FDataList->SetKeyValue(ListKey(index));
  else SelectKeyValue(ListKey(index));
}

// Leaving the box closes its list without a change.
void TCustomDBLookupComboBox::DoExit() {
  // Does nothing when the list is already closed; otherwise OnCloseUp fires before the inherited
  // exit handling.
  CloseUp(false);
  TDBLookupControl::DoExit();
}

}  // namespace orv
