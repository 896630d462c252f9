/*
 * Ties edit controls to fields of a dataset through TFieldDataLink. A change of record or field
 * reaches the link, whose OnDataChange makes the control show the field's value; a user's change
 * first puts the dataset into edit mode, then marks the link modified, and leaving the control or
 * posting has the link call OnUpdateData, which writes the value into the field. Two flags keep
 * these directions apart: FShowing marks text the control sets itself, so it is not taken for
 * typing, and FKeepText stops a reload from overwriting what the user just typed. The file also
 * publishes the controls' properties and registers their classes.
 */
#include "platform/dbctrls/dbctrls.h"

#include "platform/data/adodb.h"

#include "platform/data/fields.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbctrls_internal.h"
#include "platform/dbctrls/dbimage.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/dbctrls/pending_records.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"

#include <QFontMetrics>
#include <QScopedValueRollback>
#include <QStringList>

namespace orv {

// Properties the data controls have in common. The names resolve in the class that expands the
// list, so each class must offer all these getters and setters. The last entry has no comma, as
// the users of the macro write their own after it.
#define ORV_DB_CONTROL_PROPERTIES                                                             \
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),                                       \
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),          \
  ORV_PROPERTY(DataField, DataField, SetDataField),                                           \
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),                                        \
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),                                   \
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),                      \
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),                          \
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),      \
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),                                   \
  ORV_PROPERTY(OnClick, OnClick, OnClick)

// Extends the common list for the two controls that edit free text, TDBEdit and TDBMemo. A
// property added here must exist in both.
#define ORV_DB_EDIT_PROPERTIES                                                                \
  ORV_DB_CONTROL_PROPERTIES,                                                                  \
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),                    \
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),                   \
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),                                     \
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),                                \
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),                               \
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),                                  \
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),                                   \
  ORV_PROPERTY(OnChange, OnChange, OnChange),                                                 \
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),                                                    \
  ORV_PROPERTY(OnExit, OnExit, OnExit)

ORV_IMPLEMENT_CLASS(TFieldDataLink, "DBCtrls")
ORV_IMPLEMENT_PUBLISHED(TDBEdit, "DBCtrls", ORV_DB_EDIT_PROPERTIES,
  ORV_PROPERTY(AutoSelect, AutoSelect, SetAutoSelect).Default(true),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(true),
  ORV_READONLY(EditLabel, EditLabel),
  ORV_PROPERTY(LabelPosition, LabelPosition, SetLabelPosition)
      .Default(int(TLabelPosition::lpAbove)),
  ORV_PROPERTY(LabelSpacing, LabelSpacing, SetLabelSpacing).Default(3),
  ORV_PROPERTY(CharCase, CharCase, SetCharCase).Default(ecNormal),
  ORV_PROPERTY(PasswordChar, PasswordChar, SetPasswordChar).Default(0))
ORV_IMPLEMENT_PUBLISHED(TDBText, "DBCtrls", ORV_DB_CONTROL_PROPERTIES,
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(false),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(false))
ORV_IMPLEMENT_PUBLISHED(TDBCheckBox, "DBCtrls", ORV_DB_CONTROL_PROPERTIES,
  ORV_PROPERTY(AllowGrayed, AllowGrayed, SetAllowGrayed).Default(false),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taRightJustify),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(ValueChecked, ValueChecked, SetValueChecked),
  ORV_PROPERTY(ValueUnchecked, ValueUnchecked, SetValueUnchecked),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(false))
ORV_IMPLEMENT_PUBLISHED(TDBMemo, "DBCtrls", ORV_DB_EDIT_PROPERTIES,
  ORV_PROPERTY(AutoDisplay, AutoDisplay, SetAutoDisplay).Default(true),
  ORV_PROPERTY(ScrollBars, ScrollBars, SetScrollBars).Default(ssNone),
  ORV_PROPERTY(WantReturns, WantReturns, SetWantReturns).Default(true),
  ORV_PROPERTY(WantTabs, WantTabs, SetWantTabs).Default(false),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(true))

ORV_IMPLEMENT_PUBLISHED(TDBComboBox, "DBCtrls", ORV_DB_CONTROL_PROPERTIES,
  ORV_PROPERTY(AutoComplete, AutoComplete, SetAutoComplete).Default(true),
  ORV_PROPERTY(AutoDropDown, AutoDropDown, SetAutoDropDown).Default(false),
  ORV_PROPERTY(CharCase, CharCase, SetCharCase).Default(ecNormal),
  ORV_PROPERTY(DropDownCount, DropDownCount, SetDropDownCount).Default(8),
  ORV_PROPERTY(ItemHeight, ItemHeight, SetItemHeight).Default(16),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(Sorted, Sorted, SetSorted).Default(false),
  ORV_PROPERTY(Style, Style, SetStyle).Default(csDropDown),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnDrawItem, OnDrawItem, OnDrawItem),
  ORV_PROPERTY(OnDropDown, OnDropDown, OnDropDown),
  ORV_PROPERTY(OnMeasureItem, OnMeasureItem, OnMeasureItem))
ORV_IMPLEMENT_PUBLISHED(TDBListBox, "DBCtrls", ORV_DB_CONTROL_PROPERTIES,
  ORV_PROPERTY(AutoComplete, AutoComplete, SetAutoComplete).Default(true),
  ORV_PROPERTY(IntegralHeight, IntegralHeight, SetIntegralHeight).Default(false),
  ORV_PROPERTY(ItemHeight, ItemHeight, SetItemHeight).Default(16),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(Style, Style, SetStyle).Default(lbStandard),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(OnDrawItem, OnDrawItem, OnDrawItem),
  ORV_PROPERTY(OnMeasureItem, OnMeasureItem, OnMeasureItem))
ORV_IMPLEMENT_PUBLISHED(TDBRadioGroup, "DBCtrls", ORV_DB_CONTROL_PROPERTIES,
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Columns, Columns, SetColumns).Default(1),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(ShowFrame, ShowFrame, SetShowFrame).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Values, Values, SetValues),
  ORV_PROPERTY(OnChange, OnChange, OnChange))
ORV_IMPLEMENT_CLASS(TListSourceLink, "DBCtrls")

// ---- TFieldDataLink --------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& Value) {
  // An unchanged name does nothing, so assigning it again does not reload the control or drop a
  // pending change.
  if (FFieldName == Value) return;
  FFieldName = Value;
  UpdateField();
}

bool TFieldDataLink::CanModify() const {
  // The order matters: DataSet() is used only once FField is known to be set, and UpdateField sets
  // it only while the link is active.
  return !ReadOnly() && FField && !FField->ReadOnly() && DataSet()->CanModify();
}

bool TFieldDataLink::Edit() {
  // The result is not taken from the inherited call. Entering edit mode comes back through
  // EditingChanged, which sets FEditing, so the return value tells whether this field may really
  // be changed now.
  if (CanModify()) TDataLink::Edit();
  return FEditing;
}

// A null field means the whole record, so the filter in RecordChanged lets it through: the control
// shows the field's value again and its pending change is forgotten.
void TFieldDataLink::Reset() { RecordChanged(nullptr); }

TFieldDataLink::TFieldDataLink() { AskAboutPendingRecordsOnClose(); }

void TFieldDataLink::UpdateRecord() {
  // Passing through a control without changing it writes nothing to the record.
  if (FModified) TDataLink::UpdateRecord();
}

void TFieldDataLink::ActiveChanged() {
  // The field is looked up before the handler runs, so the handler already sees the field of the
  // new state.
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

// A dataset in edit mode is not enough: for a read-only link or field the link stays out of
// editing, and its control goes on showing the display text.
void TFieldDataLink::EditingChanged() { SetEditing(TDataLink::Editing() && CanModify()); }

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  // A change in another field of the record is skipped, so this control keeps its text and its
  // pending change.
  if (Field && Field != FField) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler: the control now shows the field's own value and has nothing left to
  // write.
  FModified = false;
}

// The field asks for the focus: the control that shows it takes it, when it can.
void TFieldDataLink::FocusControl(TField* Field) {
  auto* control = Is<TWinControl>(FControl);
  if (Field && Field == FField && control && control->CanFocus()) control->SetFocus();
}

void TFieldDataLink::UpdateData() {
  if (!FModified) return;
  // The handlers are called only with a field present, which is why the controls' UpdateData
  // methods use Field() without a test.
  if (FField && OnUpdateData) OnUpdateData(this);
  // Reached only when the handler returns. If it raises, as for a text the mask rejects, the
  // change stays pending and the next update tries again.
  FModified = false;
}

// A name the open dataset lacks raises its "not found" error, as FieldByName does.
void TFieldDataLink::UpdateField() {
  // Cleared before the lookup, so that a name not found leaves the link without a field instead of
  // with a pointer from the previous layout.
  FField = nullptr;
  if (Active() && !FFieldName.isEmpty()) FField = DataSet()->FieldByName(FFieldName);
  SetEditing(TDataLink::Editing() && CanModify());
  // Sent even when the editing state did not change, as the new field can hold a different value.
  RecordChanged(nullptr);
}

void TFieldDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Entering or leaving edit mode drops the modified mark. Controls must therefore call Modified
  // after the edit has started; a mark set earlier would be lost here.
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

// ---- The controls' common part ---------------------------------------------------------------

std::unique_ptr<TFieldDataLink> NewLink(TComponent* Control, TNotifyEvent OnDataChange) {
  // The caller owns the link. SetControl names the component that FocusControl later tries to
  // focus.
  auto link = std::make_unique<TFieldDataLink>();
  link->SetControl(Control);
  link->OnDataChange = OnDataChange;
  return link;
}

String NoFieldText(const TComponent* Control) {
  // At design time a control without a field shows its own name so it can be recognized on the
  // form; at run time it is empty.
  return Control->ComponentState().Contains(csDesigning) ? Control->Name() : String();
}

bool StartEdit(TFieldDataLink& Link, bool& KeepText) {
  // Starting the edit can notify the control while the field still holds the old value. With
  // KeepText set, a DataChange that tests the flag returns at once and the user's input survives.
  // The guard restores the flag even when Edit raises.
  const QScopedValueRollback<bool> guard(KeepText, true);
  return Link.Edit();
}

bool MemoChangeGoesOn(TFieldDataLink& Link, TMemoFieldState& State) {
  // Decides whether a memo's change goes on to the inherited Change. Text the memo loads itself
  // passes straight through and is not marked as modified.
  if (State.Showing) return true;
  // Only a loaded memo may start an edit; otherwise typing into a memo whose content is not yet
  // shown would replace the stored text with the few characters typed.
  if (State.Loaded && StartEdit(Link, State.KeepText)) {
    Link.Modified();
    return true;
  }
  // Without a field the memo behaves as a plain one. With a field that could not be edited, the
  // link is reset and the change goes no further.
  if (!Link.Field()) return true;
  Link.Reset();
  return false;
}

void AttachDataSource(TComponent* Owner, TDataLink& Link, TDataSource* Source) {
  // The owner leaves the old source's notification list before joining the new one's. The
  // notification lets ReleaseDataSource drop the pointer when the source is destroyed before the
  // control.
  if (TDataSource* old = Link.DataSource()) old->RemoveFreeNotification(Owner);
  Link.SetDataSource(Source);
  if (Source) Source->FreeNotification(Owner);
}

bool ReleaseDataSource(TDataLink& Link, TComponent* AComponent, TOperation Operation) {
  // Owners pass on their notifications unfiltered, so other operations and components are sorted
  // out here. True means that this link's source was the one removed.
  if (Operation != opRemove || AComponent != Link.DataSource()) return false;
  Link.SetDataSource(nullptr);
  return true;
}

bool FieldRefusesKey(const TField* Field, QChar Key) {
  // Characters below 0x20, such as Backspace (8) and Enter (13), are never refused, so editing
  // keys work in a field that takes digits only. Without a field no key is refused.
  return Field && Key.unicode() >= 0x20 && !Field->IsValidChar(Key);
}

bool ConfirmRecordDelete() {
  // Only mrCancel counts as a refusal.
  return MessageDlg("Delete record?", mtConfirmation, {mbOK, mbCancel}) != mrCancel;
}

bool DataLinkAction(TDataLink& Link, TBasicAction* Action, bool Execute) {
  TDataSource* source = Link.DataSource();
  // The target offered to the action is the link's data source, not the control. False tells the
  // caller that the action was not handled and may be offered elsewhere.
  if (!Action || !source || !Action->HandlesTarget(source)) return false;
  if (Execute) Action->ExecuteTarget(source);
  else Action->UpdateTarget(source);
  return true;
}

ORV_IMPLEMENT_DB_CONTROL(TDBEdit, TCustomLabeledEdit)
ORV_MESSAGE_MAP(TDBEdit, TCustomLabeledEdit,
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedEdit))
ORV_IMPLEMENT_DB_CONTROL(TDBText, TCustomLabel)
ORV_IMPLEMENT_DB_CONTROL(TDBCheckBox, TCustomCheckBox)
ORV_IMPLEMENT_DB_CONTROL(TDBMemo, TCustomMemo)
ORV_IMPLEMENT_DB_CONTROL(TDBComboBox, TCustomComboBox)
ORV_IMPLEMENT_DB_CONTROL(TDBListBox, TCustomListBox)
ORV_IMPLEMENT_DB_SOURCE(TDBRadioGroup)

// ---- TDBEdit ---------------------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* AOwner) : TCustomLabeledEdit(AOwner) {
  // The handlers are bound to this object, so the link must not outlive it.
  FDataLink = NewLink(this, Bind<&TDBEdit::DataChange>(this));
  FDataLink->OnEditingChange = Bind<&TDBEdit::EditingChange>(this);
  FDataLink->OnUpdateData = Bind<&TDBEdit::UpdateData>(this);
}

void TDBEdit::SetReadOnly(bool Value) {
  // Both settings are needed: the link refuses to start an edit, and the edit itself is told not
  // to take typing.
  FDataLink->SetReadOnly(Value);
  TCustomLabeledEdit::SetReadOnly(Value);
}

void TDBEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  AdjustHeight();
}

// Room for a line of the font and the frame around it (two pixels of border and two of margin
// on each side).
void TDBEdit::AdjustHeight() {
  // While the form is loading, the height stays as it was stored. A font 16 pixels high gives 16 +
  // 8 = 24.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  SetHeight(Font()->Metrics().height() + 8);
}

void TDBEdit::CMFontChangedEdit(TMessage& Message) {
  // The inherited handling comes first, so the height is measured after the base class has dealt
  // with the new font.
  DispatchInherited(TCustomLabeledEdit::OrvMessageMap, Message);
  AdjustHeight();
}

// While editing the field's editing text shows, else its display text.
void TDBEdit::DataChange(TObject*) {
  // Set while StartEdit runs: the text just typed must not be replaced by the field's old one.
  if (FKeepText) return;
  TField* field = FDataLink->Field();
  {
    // Changes of mask and text in this block are the control's own; Change sees FShowing and
    // starts no edit.
    const QScopedValueRollback<bool> guard(FShowing, true);
    // The field's mask edits its text; its alignment and size shape the edit.
    SetEditMask(field ? field->EditMask() : String());
    PushOptions();
    if (field) SetText(FDataLink->Editing() ? field->Text() : field->DisplayText());
    else SetText(NoFieldText(this));
  }
  // The text now equals the field's, so the edit counts as untouched by the user.
  SetModified(false);
}

// Editing shows the editing text instead of the display text.
void TDBEdit::EditingChange(TObject* Sender) { DataChange(Sender); }

// Typing into a record that cannot be edited brings the field's text back.
void TDBEdit::Change() {
  if (!FShowing) {
    // The first keystroke puts the dataset into edit mode, and Modified follows to mark the text
    // for writing. A control without a field takes neither branch and goes on as an ordinary edit.
    if (StartEdit(*FDataLink, FKeepText)) FDataLink->Modified();
    else if (FDataLink->Field()) {
      FDataLink->Reset();
      // The refused keystroke is not reported through the inherited Change.
      return;
    }
  }
  TCustomLabeledEdit::Change();
}

void TDBEdit::DoEnter() {
  FFocused = true;
  // ShownAlignment depends on FFocused, so the options are pushed again after each change of the
  // flag.
  PushOptions();
  TCustomLabeledEdit::DoEnter();
}

void TDBEdit::DoExit() {
  // The text is written before anything else. If the mask or the field rejects it, the exception
  // leaves FFocused set and the inherited exit undone.
  FDataLink->UpdateRecord();
  FFocused = false;
  PushOptions();
  TCustomLabeledEdit::DoExit();
}

TAlignment TDBEdit::ShownAlignment() const {
  TField* field = FDataLink ? FDataLink->Field() : nullptr;
  // The field's alignment applies while the edit is not focused, for example right for a number;
  // with the focus the control's own Alignment applies.
  return field && !FFocused ? field->Alignment() : Alignment();
}

int TDBEdit::ShownMaxLength() const {
  TField* field = FDataLink ? FDataLink->Field() : nullptr;
  const bool sized = field && (field->DataType() == ftString ||
                               field->DataType() == ftWideString ||
                               field->DataType() == ftFixedChar ||
                               field->DataType() == ftFixedWideChar);
  // A MaxLength set on the control wins. At 0, a text field lends its size: an ftString of size 20
  // limits typing to 20 characters, while an ftInteger leaves the 0.
  return MaxLength() == 0 && sized ? field->Size() : MaxLength();
}

void TDBEdit::KeyPress(QChar& Key) {
  TCustomLabeledEdit::KeyPress(Key);
  // Tested after the inherited call, so the key judged is the one left by it. The null character
  // discards the key.
  if (FieldRefusesKey(FDataLink->Field(), Key)) Key = QChar();
}

void TDBEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomLabeledEdit::KeyDown(Key, Shift);
  // Escape without a field, or cleared by the inherited call, is left alone.
  if (Key != VK_ESCAPE || !FDataLink->Field()) return;
  // Brings the field's value back and drops the pending text. The dataset itself stays in its edit
  // state; only this control's change is undone.
  FDataLink->Reset();
  SelectAll();
  // Marks the key as used up, so it has no further effect.
  Key = 0;
}

// A text the mask does not accept stays in the edit (EDBEditError).
void TDBEdit::UpdateData(TObject*) {
  // Runs before the field is touched: if it raises, the field keeps its old value and the link
  // keeps the change pending.
  ValidateEdit();
  FDataLink->Field()->SetText(Text());
}

// ---- TDBText ---------------------------------------------------------------------------------

TDBText::TDBText(TComponent* AOwner) : TCustomLabel(AOwner) {
  SetAutoSize(false);
  // Field values are data, so an "&" in them shows as it is instead of underlining the next
  // letter.
  SetShowAccelChar(false);
  // No OnUpdateData is set, as a label only shows the field and has nothing to write back.
  FDataLink = NewLink(this, Bind<&TDBText::DataChange>(this));
}

void TDBText::DataChange(TObject*) {
  TField* field = FDataLink->Field();
  SetCaption(field ? field->DisplayText() : NoFieldText(this));
}

// ---- TDBCheckBox -----------------------------------------------------------------------------

namespace {

bool MatchesWord(const String& Text, const String& Words) {
  // Case is ignored: "yes" matches "True;Yes". Empty parts are kept by the split, so an empty list
  // matches an empty text, and so does "Y;" with its empty second word.
  for (const QString& word : Words.split(u';'))
    if (word.compare(Text, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Many words may be read as one state, but only the first is written: "Yes;Y;1" stores "Yes".
String FirstWord(const String& Words) { return Words.section(u';', 0, 0); }

}  // namespace

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {
  SetState(cbUnchecked);
  FDataLink = NewLink(this, Bind<&TDBCheckBox::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBCheckBox::UpdateData>(this);
}

void TDBCheckBox::SetValueChecked(const String& Value) {
  FValueChecked = Value;
  // The same field text can now mean another state, so the box is worked out anew.
  DataChange(this);
}

void TDBCheckBox::SetValueUnchecked(const String& Value) {
  FValueUnchecked = Value;
  DataChange(this);
}

// Null, and a text neither list holds, show grayed.
TCheckBoxState TDBCheckBox::FieldState() const {
  TField* field = FDataLink->Field();
  if (!field) return cbUnchecked;
  if (field->IsNull()) return cbGrayed;
  // Boolean fields go by their value; the word lists play no part for them.
  if (field->DataType() == ftBoolean) return field->AsBoolean() ? cbChecked : cbUnchecked;
  const String text = field->Text();
  // The checked list is asked first, so a word that stands in both lists shows as checked.
  if (MatchesWord(text, FValueChecked)) return cbChecked;
  if (MatchesWord(text, FValueUnchecked)) return cbUnchecked;
  return cbGrayed;
}

void TDBCheckBox::DataChange(TObject*) { SetState(FieldState()); }

void TDBCheckBox::WidgetClicked() {
  // The edit starts before the box toggles. A reload caused by entering edit mode thus comes
  // before the click takes effect, and no flag is needed to protect it. A refused edit leaves the
  // state as it was.
  if (!FDataLink->Edit()) return;
  TCustomCheckBox::WidgetClicked();
  FDataLink->Modified();
}

void TDBCheckBox::UpdateData(TObject*) {
  TField* field = FDataLink->Field();
  // The reverse of FieldState: grayed stores null, a boolean field takes the state itself, and
  // other fields take the first word of the matching list.
  if (State() == cbGrayed) field->Clear();
  else if (field->DataType() == ftBoolean) field->SetAsBoolean(Checked());
  else field->SetText(FirstWord(Checked() ? FValueChecked : FValueUnchecked));
}

// ---- TDBMemo ---------------------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner) {
  FDataLink = NewLink(this, Bind<&TDBMemo::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBMemo::UpdateData>(this);
}

void TDBMemo::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  TCustomMemo::SetReadOnly(Value);
}

void TDBMemo::SetAutoDisplay(bool Value) {
  if (FState.AutoDisplay == Value) return;
  FState.AutoDisplay = Value;
  // Switching it on loads the current record's text at once; switching it off leaves a text
  // already shown in place.
  if (Value) LoadMemo();
}

void TDBMemo::LoadMemo() {
  TField* field = FDataLink->Field();
  // A second call for the same record does nothing, so it cannot overwrite text the user has begun
  // to change.
  if (FState.Loaded || !field) return;
  {
    const QScopedValueRollback<bool> guard(FState.Showing, true);
    SetText(field->AsString());
  }
  // Set only after the text is in: if reading the field raises, the memo still counts as not
  // loaded and MemoChangeGoesOn lets no typing through to the field.
  FState.Loaded = true;
  SetModified(false);
}

// Without AutoDisplay the memo stays empty until LoadMemo.
void TDBMemo::DataChange(TObject*) { MemoDataChange(this, *FDataLink, FState); }

void TDBMemo::Change() {
  if (MemoChangeGoesOn(*FDataLink, FState)) TCustomMemo::Change();
}

void TDBMemo::DoExit() {
  // Writes the pending text before the inherited exit runs, so an exit handler finds the field up
  // to date.
  FDataLink->UpdateRecord();
  TCustomMemo::DoExit();
}

void TDBMemo::UpdateData(TObject*) { FDataLink->Field()->SetAsString(Text()); }

// ---- TDBComboBox -----------------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  FDataLink = NewLink(this, Bind<&TDBComboBox::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBComboBox::UpdateData>(this);
}

void TDBComboBox::DataChange(TObject*) {
  if (FKeepText) return;
  TField* field = FDataLink->Field();
  const QScopedValueRollback<bool> guard(FShowing, true);
  const String text = field ? field->Text() : NoFieldText(this);
  // The item with the text, when there is one, is the chosen one.
  SetItemIndex(Items()->IndexOf(text));
  // Set after the index, so a text that is not among the items (index -1) still shows in the edit
  // part.
  SetText(text);
}

bool TDBComboBox::UserChange() {
  // Common to typing and choosing from the list. True lets the inherited event go on; False means
  // the record could not be edited and the field's value was put back.
  if (FShowing) return true;
  if (StartEdit(*FDataLink, FKeepText)) {
    FDataLink->Modified();
    return true;
  }
  if (FDataLink->Field()) {
    FDataLink->Reset();
    return false;
  }
  // Without a field there is nothing to protect, and the box works as a plain combo box.
  return true;
}

void TDBComboBox::Change() {
  if (UserChange()) TCustomComboBox::Change();
}

void TDBComboBox::Select() {
  if (UserChange()) TCustomComboBox::Select();
}

void TDBComboBox::DoExit() {
  FDataLink->UpdateRecord();
  TCustomComboBox::DoExit();
}

void TDBComboBox::KeyPress(QChar& Key) {
  TCustomComboBox::KeyPress(Key);
  // Applies to typed text only; an item chosen from the list goes through Select and is not
  // checked key by key.
  if (FieldRefusesKey(FDataLink->Field(), Key)) Key = QChar();
}

void TDBComboBox::UpdateData(TObject*) { FDataLink->Field()->SetText(Text()); }

// ---- TDBListBox ------------------------------------------------------------------------------

TDBListBox::TDBListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  FDataLink = NewLink(this, Bind<&TDBListBox::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBListBox::UpdateData>(this);
}

void TDBListBox::DataChange(TObject*) {
  if (FKeepText) return;
  TField* field = FDataLink->Field();
  const QScopedValueRollback<bool> guard(FShowing, true);
  // No field, and a text that is not among the items, both leave the list without a selection.
  SetItemIndex(field ? Items()->IndexOf(field->Text()) : -1);
}

// A choice in a record that cannot be edited goes back to the field's item.
void TDBListBox::Click() {
  if (!FShowing) {
    if (StartEdit(*FDataLink, FKeepText)) {
      // Marked only after the edit has started, since SetEditing clears the mark.
      FDataLink->Modified();
    } else if (FDataLink->Field()) {
      FDataLink->Reset();
      return;
    }
  }
  TCustomListBox::Click();
}

void TDBListBox::UpdateData(TObject*) {
  // The item's text is stored, not its index; no selection stores null.
  if (ItemIndex() >= 0) FDataLink->Field()->SetText(Items()->Strings(ItemIndex()));
  else FDataLink->Field()->Clear();
}

// ---- TDBRadioGroup ---------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner)
    : TCustomRadioGroup(AOwner), FValues(new TStringList) {
  FDataLink = NewLink(this, Bind<&TDBRadioGroup::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBRadioGroup::UpdateData>(this);
}

TDBRadioGroup::~TDBRadioGroup() {
  // The link goes first: its handler reads FValues through SetValue and ItemValue, so it must be
  // gone before the list is deleted.
  FDataLink.reset();
  delete FValues;
}

void TDBRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomRadioGroup::Notification(AComponent, Operation);
  // The test for the link allows for notifications that arrive after it has been released.
  if (FDataLink) ReleaseDataSource(*FDataLink, AComponent, Operation);
}

TStrings* TDBRadioGroup::Values() const { return FValues; }

void TDBRadioGroup::SetValues(TStrings* Value) {
  FValues->Assign(Value);
  // The new list can give the field's text to another button, so the selection is looked up again.
  DataChange(this);
}

String TDBRadioGroup::ItemValue(int Index) const {
  // A missing or empty entry falls back to the caption. With items "Low" and "High" and values "1"
  // and "", button 0 stands for "1" and button 1 for "High".
  if (Index < FValues->Count() && !FValues->Strings(Index).isEmpty())
    return FValues->Strings(Index);
  return Items()->Strings(Index);
}

void TDBRadioGroup::SetValue(const String& Value) {
  int index = -1;
  // The first match wins when two buttons have the same value. Case counts here, unlike in the
  // check box's word lists.
  for (int i = 0; i < Items()->Count() && index < 0; ++i)
    if (ItemValue(i) == Value) index = i;
  {
    const QScopedValueRollback<bool> guard(FShowing, true);
    // Done before the comparison with FValue. After a refused click the value has not changed but
    // the wrong button is marked, and this line moves the mark back.
    SetItemIndex(index);
  }
  if (FValue == Value) return;
  // A value no button stands for is kept although nothing is selected, so it is not lost.
  FValue = Value;
  if (OnChange) OnChange(this);
}

void TDBRadioGroup::DataChange(TObject*) {
  if (FKeepText) return;
  TField* field = FDataLink->Field();
  // Goes through SetValue, so moving to a record with another value raises OnChange as well.
  SetValue(field ? field->Text() : String());
}

// A choice in a record that cannot be edited goes back to the field's item.
void TDBRadioGroup::Click() {
  if (!FShowing) {
    // Without a field the refusal does not count, and the group goes on as an ordinary one with
    // its own value.
    if (!StartEdit(*FDataLink, FKeepText) && FDataLink->Field()) {
      FDataLink->Reset();
      return;
    }
    const int index = ItemIndex();
    // Read from the button now marked, after the edit has started; StartEdit's flag kept
    // DataChange from moving the mark in between.
    FValue = index >= 0 ? ItemValue(index) : String();
    FDataLink->Modified();
    if (OnChange) OnChange(this);
  }
  TCustomRadioGroup::Click();
}

// Writes the value behind the button, which can differ from its caption.
void TDBRadioGroup::UpdateData(TObject*) { FDataLink->Field()->SetText(FValue); }

namespace {

bool IsNumberOrDateType(TFieldType Type) {
  switch (Type) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftLargeint:
    case ftTimeStamp: case ftFMTBcd: case ftOraTimeStamp: case ftLongWord: case ftShortint:
    case ftByte: case db::ftExtended: case ftTimeStampOffset: case db::ftSingle: return true;
    default: return false;
  }
}

}  // namespace

// Numbers and dates keep their field's alignment: only that one is no change.
bool OkToChangeFieldAlignment(TField* AField, TAlignment Alignment) {
  // No field, or a field of any other type such as text, accepts every alignment.
  if (!AField || !IsNumberOrDateType(AField->DataType())) return true;
  return Alignment == AField->Alignment();
}

bool DBUseRightToLeftAlignment(TControl* AControl, TField* AField) {
  if (!AControl || !AControl->UseRightToLeftAlignment()) return false;
  // Asks whether the field could be shown left-aligned. For a right-to-left control, a text field
  // gives True, while a right-aligned ftInteger gives False and keeps its side.
  return OkToChangeFieldAlignment(AField, taLeftJustify);
}

// ---- TPaintControl ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TPaintControl, "DBCtrls")

TPaintControl::TPaintControl(TWinControl* AOwner, const String& ClassName)
    : FOwner(AOwner), FClassName(ClassName) {}

HWND TPaintControl::Handle() {
  // The owner's handle is fetched at the first request and kept, so constructing this object does
  // not ask the owner for one. Without an owner FHandle is returned as it stands.
  if (!FHandle && FOwner) FHandle = FOwner->Handle();
  return FHandle;
}

namespace {

// The login a connection with LoginPrompt asks for: the password typed hidden.
bool DBLoginDialog(const String& Database, String& UserName, String& Password) {
  // The order must match the prompts below: the user name at 0, the password at 1. The values
  // passed in are offered as defaults.
  QStringList values{UserName, Password};
  String caption = QStringLiteral("Database Login");
  if (!Database.isEmpty()) caption += QStringLiteral(": ") + Database;
  // The leading \x01 marks the prompt whose input is hidden; it is no part of the label. The
  // escape ends before the "P", as that is not a hexadecimal digit.
  const QStringList prompts{QStringLiteral("User Name"), QStringLiteral("\x01Password")};
  // On cancel both references keep what the caller passed in.
  if (!InputQuery(caption, prompts, values)) return false;
  UserName = values.value(0);
  Password = values.value(1);
  return true;
}

}  // namespace

void RegisterDBControls() {
  // Connections reach the dialog through this pointer, so it must be set before the first one that
  // asks for a login is opened.
  LoginDialogProc = &DBLoginDialog;
  // Registered classes can be found by name, as when a stored form is loaded; a new control or
  // column class that forms may contain has to be added here.
  RegisterClasses({TDataSource::StaticClass(), TDBEdit::StaticClass(), TDBText::StaticClass(),
                   TDBCheckBox::StaticClass(), TDBMemo::StaticClass(),
                   TDBComboBox::StaticClass(), TDBListBox::StaticClass(),
                   TDBRadioGroup::StaticClass(),
                   TDBLookupComboBox::StaticClass(), TDBGrid::StaticClass(),
                   TDBNavigator::StaticClass(), TDBImage::StaticClass(),
                   TDBRichEdit::StaticClass(), TDBLookupListBox::StaticClass(),
                   TColumn::StaticClass()});
}

}  // namespace orv
