#pragma once
// Data-aware controls: edits, labels, check boxes and memos that show one field of the current
// record of a data source and give their edits back to it. A TFieldDataLink does the binding.

#include "platform/data/datasource.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/mask.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace orv {

class TBasicAction;
class TField;

// The link between one control and one field of a data source.
class TFieldDataLink : public TDataLink {
  ORV_CLASS(TFieldDataLink, TDataLink)
public:
  TFieldDataLink();

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The bound field of the open dataset, or nil.
  TField* Field() const { return FField; }
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* Value) { FControl = Value; }
  // Whether the field can take a value now: link, field and dataset all writable.
  bool CanModify() const;
  bool Editing() const { return FEditing; }
  // Puts the dataset in edit mode when it can; True when the field is then editable.
  bool Edit();
  // The control's value differs from the field's: it goes back on UpdateRecord.
  void Modified() { FModified = true; }
  // Throws the control's change away: the control shows the field again.
  void Reset();
  // Gives a modified control's value to the field now.
  void UpdateRecord();

  TNotifyEvent OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField* Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  void UpdateField();
  void SetEditing(bool Value);

  String FFieldName;
  TField* FField = nullptr;
  TComponent* FControl = nullptr;
  bool FEditing = false;
  bool FModified = false;
};

// Attaches Link to Source on Owner's behalf; Owner hears when the source is freed.
void AttachDataSource(TComponent* Owner, TDataLink& Link, TDataSource* Source);
// From Owner's Notification: detaches Link from a source being freed; True when it did.
bool ReleaseDataSource(TDataLink& Link, TComponent* AComponent, TOperation Operation);

// Runs (Execute) or updates an action aimed at Link's data source; False when the action does
// not handle that source.
bool DataLinkAction(TDataLink& Link, TBasicAction* Action, bool Execute);

// A printable key the field does not take as typed input (its ValidChars); a data-aware
// control drops it.
bool FieldRefusesKey(const TField* Field, QChar Key);

// Asks the user whether the current record goes ("Delete record?"); True when it may.
bool ConfirmRecordDelete();

// What every data-aware control has: its link, a data source and a field name, and actions
// aimed at its data source.
#define ORV_DB_CONTROL_MEMBERS                                                                \
public:                                                                                       \
  TDataSource* DataSource() const { return FDataLink->DataSource(); }                         \
  void SetDataSource(TDataSource* Value);                                                     \
  const String& DataField() const { return FDataLink->FieldName(); }                          \
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }                  \
  TField* Field() const { return FDataLink->Field(); }                                        \
  TFieldDataLink* DataLink() const { return FDataLink.get(); }                                \
  bool ExecuteAction(TBasicAction* Action) override;                                          \
  virtual bool UpdateAction(TBasicAction* Action);                                            \
                                                                                              \
protected:                                                                                    \
  void Notification(TComponent* AComponent, TOperation Operation) override;                   \
  /* Designed without a field, it shows its name; the designer marks it after reading. */     \
  void SetDesigning(bool Value, bool SetChildren = true) override;                            \
                                                                                              \
private:                                                                                      \
  std::unique_ptr<TFieldDataLink> FDataLink;

// An edit box showing the field's text, with a label of its own; typing puts the dataset in
// edit mode. Edits the field's text through the field's EditMask.
class TDBEdit : public TCustomLabeledEdit {
  ORV_CLASS(TDBEdit, TCustomLabeledEdit)
  ORV_DB_CONTROL_MEMBERS
  ORV_MESSAGES
public:
  explicit TDBEdit(TComponent* AOwner);
  ~TDBEdit() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  // The height follows the font: one line of text inside the border.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

protected:
  void CMFontChangedEdit(TMessage& Message);
  void Change() override;
  void DoExit() override;
  // Escape throws the typed text away: the field's text shows again.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoEnter() override;
  // Without the focus the text stands as the field aligns it; a string field's Size limits
  // typing where the edit's own MaxLength is 0.
  TAlignment ShownAlignment() const override;
  int ShownMaxLength() const override;

private:
  void DataChange(TObject* Sender);
  void EditingChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void AdjustHeight();
  bool FShowing = false;
  bool FKeepText = false;
  bool FAutoSize = true;
  bool FFocused = false;
};

// A label showing the field's display text.
class TDBText : public TCustomLabel {
  ORV_CLASS(TDBText, TCustomLabel)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBText(TComponent* AOwner);
  ~TDBText() override;

private:
  void DataChange(TObject* Sender);
};

// A check box for a Boolean field, or one whose text is ValueChecked or ValueUnchecked
// (each a list of words separated by semicolons, the first one written).
class TDBCheckBox : public TCustomCheckBox {
  ORV_CLASS(TDBCheckBox, TCustomCheckBox)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBCheckBox(TComponent* AOwner);
  ~TDBCheckBox() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  const String& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const String& Value);
  bool WordWrap() const { return WrapsCaption(); }
  void SetWordWrap(bool Value) { SetWrapsCaption(Value); }
  void WidgetClicked() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TCheckBoxState FieldState() const;
  String FValueChecked = QStringLiteral("True");
  String FValueUnchecked = QStringLiteral("False");
};

// What a data-aware memo (plain or rich) knows of its field's text between data changes.
struct TMemoFieldState {
  bool Showing = false;  // the control is writing the field's text itself
  bool KeepText = false;  // text typed before the edit began stays over the record's change
  bool AutoDisplay = true;
  bool Loaded = false;
};

// A memo showing a text or memo field.
class TDBMemo : public TCustomMemo {
  ORV_CLASS(TDBMemo, TCustomMemo)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  // Loads the field's text (a memo not auto-displaying shows it only when asked).
  void LoadMemo();
  bool AutoDisplay() const { return FState.AutoDisplay; }
  void SetAutoDisplay(bool Value);

protected:
  void Change() override;
  void DoExit() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TMemoFieldState FState;
};

// A combo box whose text is the field's; its items are the choices offered.
class TDBComboBox : public TCustomComboBox {
  ORV_CLASS(TDBComboBox, TCustomComboBox)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBComboBox(TComponent* AOwner);
  ~TDBComboBox() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }

protected:
  void Change() override;
  void Select() override;
  void DoExit() override;
  void KeyPress(QChar& Key) override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  // The user changed the text: the dataset goes to edit mode, or the field's text comes back.
  bool UserChange();
  bool FShowing = false;
  bool FKeepText = false;
};

// A list box that selects the item equal to the field's text; choosing one writes it.
class TDBListBox : public TCustomListBox {
  ORV_CLASS(TDBListBox, TCustomListBox)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBListBox(TComponent* AOwner);
  ~TDBListBox() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  void Click() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  bool FShowing = false;
  bool FKeepText = false;
};

// A radio group whose chosen item is the one whose value is the field's text; an item's value
// is its line in Values, or its caption when Values has none for it.
class TDBRadioGroup : public TCustomRadioGroup {
  ORV_CLASS(TDBRadioGroup, TCustomRadioGroup)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBRadioGroup(TComponent* AOwner);
  ~TDBRadioGroup() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TStrings* Values() const;
  void SetValues(TStrings* Value);
  const String& Value() const { return FValue; }
  // Chooses the item with the value (none when no item has it).
  void SetValue(const String& Value);
  void Click() override;
  bool ShowFrame() const { return FrameShown(); }
  void SetShowFrame(bool Value) { SetFrameShown(Value); }

  TNotifyEvent OnChange;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  String ItemValue(int Index) const;
  TStringList* FValues;
  String FValue;
  bool FShowing = false;
  bool FKeepText = false;
};

// The link of a lookup control to its list source: the list follows every change there.
class TListSourceLink : public TDataLink {
  ORV_CLASS(TListSourceLink, TDataLink)
public:
  TNotifyEvent OnListChange;

protected:
  void ActiveChanged() override { Changed(); }
  void DataSetChanged() override { Changed(); }
  void RecordChanged(TField* Field) override { (void)Field; }

private:
  void Changed() {
    if (OnListChange) OnListChange(this);
  }
};

// A window of a given window class made for a control (the platform's stand-in for a
// native child window that a data control paints into); its handle is its owner's.
class TPaintControl : public TObject {
  ORV_CLASS(TPaintControl, TObject)
public:
  TPaintControl(TWinControl* AOwner, const String& ClassName);
  const String& WindowClassName() const { return FClassName; }
  bool Ctl3DButton() const { return FCtl3DButton; }
  void SetCtl3DButton(bool Value) { FCtl3DButton = Value; }
  // The owner's window handle, made when first asked for; 0 without an owner.
  HWND Handle();
  void DestroyHandle() { FHandle = 0; }

private:
  TWinControl* FOwner;
  String FClassName;
  HWND FHandle = 0;
  bool FCtl3DButton = false;
};

// Whether a control may mirror the alignment of a field's text for right-to-left reading:
// numbers, dates and times keep theirs: True for them only when Alignment is their own.
bool OkToChangeFieldAlignment(TField* AField, TAlignment Alignment);
// Whether a control bound to AField shows it aligned for right-to-left reading.
bool DBUseRightToLeftAlignment(TControl* AControl, TField* AField);

// Registers the data-aware controls, the grid, the navigator and TDataSource for form files.
void RegisterDBControls();

}  // namespace orv
