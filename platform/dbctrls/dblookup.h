#pragma once
// Lookup controls: a list of the ListField texts of a second dataset's records (the list
// source); the bound field holds the KeyField value of the chosen record.

#include "platform/dbctrls/dbctrls.h"

#include <QStringList>

#include <algorithm>

namespace orv {

class TDBLookupControl;

// The lookup control's link to its DataSource: the field's changes reach the control.
class TDataSourceLink : public TDataLink {
  ORV_CLASS(TDataSourceLink, TDataLink)
public:
  TDataSourceLink() = default;
  TDBLookupControl* Control() const { return FControl; }
  void SetControl(TDBLookupControl* Value) { FControl = Value; }

protected:
  void ActiveChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  // The control's field asks for the focus: the control takes it.
  void FocusControl(TField* Field) override;

private:
  TDBLookupControl* FControl = nullptr;
};

class TDBLookupControl : public TCustomControl {
  ORV_CLASS(TDBLookupControl, TCustomControl)
public:
  explicit TDBLookupControl(TComponent* AOwner);
  ~TDBLookupControl() override;
  bool ExecuteAction(TBasicAction* Action) override;
  virtual bool UpdateAction(TBasicAction* Action);

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataFieldName; }
  void SetDataField(const String& Value);
  // The bound field of the open dataset, or nil.
  TField* Field() const { return FDataField; }
  TDataSource* ListSource() const { return FListLink->DataSource(); }
  void SetListSource(TDataSource* Value);
  const String& KeyField() const { return FKeyFieldName; }
  void SetKeyField(const String& Value);
  // Several names separated by semicolons: the list shows each as a column; the box's text and
  // SelectedItem are the field at ListFieldIndex.
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  int ListFieldIndex() const { return FListFieldIndex; }
  void SetListFieldIndex(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // The key pressed to clear the choice (0: none).
  int NullValueKey() const { return FNullValueKey; }
  void SetNullValueKey(int Value) { FNullValueKey = Value; }
  // The chosen record's key (Null when none); setting it chooses the record with it.
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);

  // The list: texts and keys of the list dataset's records, in order.
  int ListCount() const { return int(FKeys.size()); }
  const String& ListText(int Index) const { return FTexts[Index]; }
  const Variant& ListKey(int Index) const { return FKeys[size_t(Index)]; }
  // The columns: one per ListField name, each the DisplayWidth of its field wide (in
  // characters).
  int ListColumnCount() const { return int(FColumnChars.size()); }
  const String& ListColumnText(int Index, int Column) const {
    return FColumnTexts[size_t(Index)][Column];
  }
  int ListColumnChars(int Column) const { return FColumnChars[size_t(Column)]; }
  // The row of the chosen key, -1 when none.
  int KeyIndex() const;

  // For the control's links.
  void DataLinkChanged();
  void UpdateDataField();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // Writes the key to the field (the record goes to edit mode) and shows it.
  virtual void SelectKeyValue(const Variant& Value);
  virtual void KeyValueChanged() { Invalidate(); }
  virtual void ListChanged() { Invalidate(); }

private:
  void ListLinkChanged(TObject* Sender);
  void FillList();
  std::unique_ptr<TDataSourceLink> FDataLink;
  std::unique_ptr<TListSourceLink> FListLink;
  String FDataFieldName, FKeyFieldName, FListFieldName;
  TField* FDataField = nullptr;
  std::vector<Variant> FKeys;
  QStringList FTexts;
  std::vector<QStringList> FColumnTexts;
  std::vector<int> FColumnChars;
  Variant FKeyValue;
  int FListFieldIndex = 0;
  int FNullValueKey = 0;
  bool FReadOnly = false;
  bool FWriting = false;
};

// The list drawn row by row; a click or the arrow keys choose a record.
class TDBLookupListBox : public TDBLookupControl {
  ORV_CLASS(TDBLookupListBox, TDBLookupControl)
public:
  explicit TDBLookupListBox(TComponent* AOwner);
  // Rows shown; setting it sizes the box to them.
  int RowCount() const;
  void SetRowCount(int Value);
  // The text of the chosen record ("" when none).
  String SelectedItem() const;
  int ItemHeight() const;
  int TopIndex() const { return FTopIndex; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
  // The index in the list of the row shown at Y; -1 when there is none.
  int RowAt(int Y) const;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyValueChanged() override;

private:
  void ScrollToKey();
  int FTopIndex = 0;
  int FRowCount = 7;
};

class TCustomDBLookupComboBox;

// The lookup combo box's drop-down list: it shows the box's list with the box's key marked,
// never takes the focus, and a click on a row hands that record back to the box.
class TPopupDataList : public TDBLookupListBox {
  ORV_CLASS(TPopupDataList, TDBLookupListBox)
public:
  explicit TPopupDataList(TComponent* AOwner);

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Only marks the row: the box writes the field when the list closes.
  void SelectKeyValue(const Variant& Value) override { SetKeyValue(Value); }
};

// Which edge of the box the drop-down list lines up with when it is wider than the box.
ORV_ENUM(TDropDownAlign, daLeft, daRight, daCenter)

// A box showing the ListField text of the chosen record, with a button that drops down the
// list of the list source's records (also Alt+Down or F4). Closed, Up and Down choose the
// previous or next record at once; open, they move the mark, Enter or a click chooses, Escape
// or leaving the box closes the list without a change.
class TCustomDBLookupComboBox : public TDBLookupControl {
  ORV_CLASS(TCustomDBLookupComboBox, TDBLookupControl)
public:
  explicit TCustomDBLookupComboBox(TComponent* AOwner);
  ~TCustomDBLookupComboBox() override;

  // The text of the chosen record ("" when none).
  String Text() const;
  bool ListVisible() const { return FListVisible; }
  // Opens the list under the box (over it when there is no room below); OnDropDown first.
  virtual void DropDown();
  // Closes the list; with Accept its marked record becomes the choice. OnCloseUp follows.
  virtual void CloseUp(bool Accept);
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = std::max(Value, 1); }
  // The list's width in pixels; 0: the box's.
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value) { FDropDownWidth = std::max(0, Value); }
  TDropDownAlign DropDownAlign() const { return FDropDownAlign; }
  void SetDropDownAlign(TDropDownAlign Value) { FDropDownAlign = Value; }
  TPopupDataList* DataList() const { return FDataList; }
  // The height always fits one line of the font.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Where the button is, in client coordinates.
  TRect ButtonRect() const;

  TNotifyEvent OnDropDown, OnCloseUp;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TPopupDataList* FDataList;
  int FDropDownRows = 7;
  int FDropDownWidth = 0;
  TDropDownAlign FDropDownAlign = daLeft;
  bool FListVisible = false;
};

class TDBLookupComboBox : public TCustomDBLookupComboBox {
  ORV_CLASS(TDBLookupComboBox, TCustomDBLookupComboBox)
public:
  using TCustomDBLookupComboBox::TCustomDBLookupComboBox;
};

}  // namespace orv
