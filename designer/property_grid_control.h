#pragma once
// The grid control of the object inspector: rows of a name cell and a value cell split by a
// draggable splitter, with tree indentation and expand glyphs, and in-place editors on the
// selected row (a masked edit, a check box, a button and a drop-down list of values).
//
// The control holds no data: every row's name, value, editor kind, button, level, colours and
// drop-down values come from virtual operations, each firing an event here. The component
// inspector overrides them with the property model.
//
// The rows are painted by the control itself (a list of fixed-height rows with its own
// vertical scroll bar) rather than by a Qt item view, so that the in-place editors sit in the
// control's own client coordinates.

#include "platform/classes/strings.h"
#include "platform/gui/controls.h"
#include "platform/gui/mask.h"
#include "platform/gui/stdctrls.h"

namespace orv {

class TAdvCustomInspector;
class TBitmap;

ORV_ENUM(TButtonType, btNone, btDropDown, btUpDown, btDialog)
ORV_ENUM(TInplaceEditorType, ieNone, ieEdit, ieCheckBox)
// esExpand: the row can be opened; esCollapse: the row is open. Scoped: the tool bars' edge
// styles name esNone too.
enum class TExpandState : uint8_t { esNone, esExpand, esCollapse };
ORV_ENUM_TYPEINFO(TExpandState, esNone, esExpand, esCollapse)
// What the captured mouse drags (the platform's TDragKind names docking kinds).
ORV_ENUM(TInspectorDragKind, dkNone, dkItem, dkSplitter)
ORV_ENUM(TPaintStyle, psClassic, psTree, psVeskarn)
ORV_ENUM(TSelectFirstMatchMode, sfBottom, sfMiddle, sfTop)
ORV_ENUM(TPopupOrientation, poRight, poLeft)

ORV_EVENT(TValidateCharEvent, bool(TObject* Sender, int TheIndex, QChar& Key))
ORV_EVENT(TGetStringEvent, void(TObject* Sender, int TheIndex, String& Value))
ORV_EVENT(TSetStringEvent, void(TObject* Sender, int TheIndex, const String& Value))
ORV_EVENT(TButtonTypeEvent, void(TObject* Sender, int TheIndex, TButtonType& Value))
ORV_EVENT(TInplaceEditorTypeEvent, void(TObject* Sender, int TheIndex,
                                        TInplaceEditorType& Value))
ORV_EVENT(TBooleanEvent, void(TObject* Sender, int TheIndex, bool& Value))
ORV_EVENT(TExpandStateEvent, void(TObject* Sender, int TheIndex, TExpandState& Value))
ORV_EVENT(TIntegerEvent, void(TObject* Sender, int TheIndex, int& Value))
ORV_EVENT(TPointerEvent, void(TObject* Sender, int TheIndex, TObject*& Value))
ORV_EVENT(TColorEvent, void(TObject* Sender, int TheIndex, TColor& Value))
ORV_EVENT(TFontEvent, void(TObject* Sender, int TheIndex, TFont* TheFont))
ORV_EVENT(TStringsEvent, void(TObject* Sender, int TheIndex, TStrings* Strings))
ORV_EVENT(TCallEditorEvent, bool(TObject* Sender, int TheIndex))
ORV_EVENT(TIndexNotifyEvent, void(TObject* Sender, int TheIndex))
ORV_EVENT(TIndexDrawEvent, void(TObject* Sender, int TheIndex, TCanvas* TheCanvas,
                                TRect TheRect))
ORV_EVENT(TIndexEnableEvent, void(TObject* Sender, int TheIndex, bool& EnableDefault))
ORV_EVENT(TChangeValueEvent, void(TObject* Sender, int TheIndex, bool Editing,
                                  const String& Value))

// The in-place edit of the selected row.
class TInspectorEdit : public TCustomMaskEdit {
  ORV_CLASS(TInspectorEdit, TCustomMaskEdit)
  ORV_MESSAGES
public:
  explicit TInspectorEdit(TComponent* AOwner);
  TAdvCustomInspector* Inspector() const;
  // The last change came from typing.
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value) { FEditing = Value; }

protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void Change() override;
  void DoExit() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMGetDlgCodeInspector(TMessage& Message);

private:
  bool FEditing = false;
};

// The in-place check box of a Boolean row.
class TInspectorCheckBox : public TCheckBox {
  ORV_CLASS(TInspectorCheckBox, TCheckBox)
public:
  explicit TInspectorCheckBox(TComponent* AOwner);
  TAdvCustomInspector* Inspector() const;
  void Click() override;

protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
};

// The square button at the right end of the selected row.
class TInspectorButton : public TCustomControl {
  ORV_CLASS(TInspectorButton, TCustomControl)
public:
  explicit TInspectorButton(TComponent* AOwner);
  TAdvCustomInspector* Inspector() const;
  TButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TButtonType Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

private:
  bool FDown = false;
  bool FDragging = false;
  TButtonType FButtonType = btNone;
};

// The drop-down list of values: a top-most window of its own, painted here. It never takes
// the keyboard focus; the inspector passes it the keys while it is open.
class TInspectorPopup : public TCustomControl {
  ORV_CLASS(TInspectorPopup, TCustomControl)
public:
  explicit TInspectorPopup(TAdvCustomInspector* AInspector);
  ~TInspectorPopup() override;
  TAdvCustomInspector* Inspector() const { return FInspector; }
  TStrings* Items() const { return FItems; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = std::max(Value, 1); }
  int VisibleRows() const;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value) { FSorted = Value; }
  bool SelectFirstMatch() const { return FSelectFirstMatch; }
  void SetSelectFirstMatch(bool Value) { FSelectFirstMatch = Value; }
  // The entry under a client point, -1 when none.
  int ItemAtPos(int Y) const;
  // Shown at screen bounds without taking the focus.
  void Popup(const TRect& ScreenBounds);
  void ClosePopup();
  bool IsOpen() const { return FOpen; }
  void HandleKey(uint16_t& Key, TShiftState Shift);
  int ScrollBarWidth() const;

protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  void MakeVisible(int Index);
  TAdvCustomInspector* FInspector;
  TStringList* FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 16;
  bool FSorted = false;
  bool FSelectFirstMatch = false;
  bool FOpen = false;
};

class TAdvCustomInspector : public TCustomControl {
  ORV_CLASS(TAdvCustomInspector, TCustomControl)
  ORV_MESSAGES
public:
  explicit TAdvCustomInspector(TComponent* AOwner);
  ~TAdvCustomInspector() override;

  // ---- rows ----
  // The item texts, one per row (the row's name, with GetData as its object).
  TStrings* Items() const { return FItems; }
  int ItemCount() const { return FItemCount; }
  // Refills the item texts when the count differs (see the source).
  void SetItemCount(int Value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  int VisibleRowCount() const;
  int ItemHeight() const { return FItemHeight; }
  // The row under a client point (-1 below the last row).
  int ItemAtPos(TPoint Pos) const;
  TRect ItemRect(int Index) const;

  // ---- state ----
  bool Locked() const { return FLockCounter > 0; }
  // The in-place editors' row; writing it selects the row.
  int Index() const { return FIndex; }
  void SetIndex(int Value);
  // The row the list selects (the editors follow it).
  int ItemIndex() const { return FIndex; }
  void SetItemIndex(int Value) { SelectRow(Value, false); }
  bool Clicked() const { return FClicked; }
  void SetClicked(bool Value) { FClicked = Value; }
  TInspectorEdit* InplaceEdit() const { return FEdit; }
  TInspectorCheckBox* InplaceCheckBox() const { return FCheckBox; }
  TInspectorButton* InplaceButton() const { return FButton; }
  TInspectorPopup* Popup() const { return FPopup; }
  int Splitter() const { return FSplitter; }
  // Limited to 32 ... client width - 48 (as a drag is), once the control is wide enough.
  void SetSplitter(int Value);
  bool CheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool Value);
  TPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TPaintStyle Value);
  bool SelectFirstMatch() const { return FSelectFirstMatch; }
  void SetSelectFirstMatch(bool Value);
  TSelectFirstMatchMode SelectFirstMatchMode() const { return FSelectFirstMatchMode; }
  void SetSelectFirstMatchMode(TSelectFirstMatchMode Value) { FSelectFirstMatchMode = Value; }
  TPopupOrientation PopupOrientation() const { return FPopupOrientation; }
  void SetPopupOrientation(TPopupOrientation Value) { FPopupOrientation = Value; }
  // What the captured mouse drags now (the control's DragKind is the platform's drag kind).
  TInspectorDragKind InspectorDragKind() const { return FDragKind; }
  // The next Update repaints everything.
  void RequestFullUpdate() { FFullUpdate = true; }

  // ---- the operations by row ----
  String Names(int TheIndex) { return GetName(TheIndex); }
  String Values(int TheIndex) { return GetValue(TheIndex); }
  TButtonType ButtonType(int TheIndex) { return GetButtonType(TheIndex); }
  TInplaceEditorType InplaceEditorType(int TheIndex) { return GetInplaceEditorType(TheIndex); }
  bool EnableExternalEditor(int TheIndex) { return GetEnableExternalEditor(TheIndex); }
  bool ReadOnly(int TheIndex) { return GetReadOnly(TheIndex); }
  TExpandState ExpandState(int TheIndex) { return GetExpandState(TheIndex); }

  void ApplyChanges();
  void IgnoreChanges();
  void Update() override;
  virtual void Lock() { ++FLockCounter; }
  virtual void Unlock() { if (FLockCounter > 0) --FLockCounter; }

  // ---- the drop-down and the value action ----
  void OpenDropDown();
  // Closes the drop-down, taking its entry when Accept.
  void CloseDropDown(bool Accept);
  bool DroppedDown() const;
  // The double-click, dialog button and Ctrl+Enter action; True when it changed the value.
  bool ValueAction();
  // Expands or collapses the current row.
  void ToggleExpand();

  void DrawPropertyNameDefault(TCanvas* TheCanvas, int TheIndex, const TRect& R);
  void DrawPropertyValueDefault(TCanvas* TheCanvas, int TheIndex, const TRect& R);

  // Internal to the editors: the keys they pass up; True when the key was taken.
  bool EditorKey(uint16_t& Key, TShiftState Shift);
  // Internal to the up-down button.
  void ButtonDragged(int Delta);
  void ButtonReleased();
  void ButtonPressed();
  bool PartFocused() const;
  void PlaceEditors();

  TIndexNotifyEvent OnSelect;
  TNotifyEvent OnUpdate;
  TValidateCharEvent OnValidateChar;
  TChangeValueEvent OnChangeValue;
  TIndexDrawEvent OnDrawName;
  TIndexDrawEvent OnDrawValue;
  TGetStringEvent OnGetName;
  TGetStringEvent OnGetValue;
  TGetStringEvent OnGetNextValue;
  TSetStringEvent OnSetValue;
  TButtonTypeEvent OnGetButtonType;
  TInplaceEditorTypeEvent OnGetInplaceEditorType;
  TIntegerEvent OnGetMaxLength;
  TGetStringEvent OnGetEditMask;
  TBooleanEvent OnGetEnableExternalEditor;
  TBooleanEvent OnGetReadOnly;
  TExpandStateEvent OnGetExpandState;
  TIntegerEvent OnGetLevel;
  TPointerEvent OnGetData;
  TStringsEvent OnGetValuesList;
  TBooleanEvent OnGetSortValuesList;
  TGetStringEvent OnGetSelectedValue;
  TBooleanEvent OnGetAutoApply;
  TFontEvent OnGetNameFont;
  TColorEvent OnGetNameColor;
  TFontEvent OnGetValueFont;
  TColorEvent OnGetValueColor;
  TCallEditorEvent OnCallEditor;
  TIndexNotifyEvent OnExpand;
  TIndexNotifyEvent OnCollapse;
  TIndexNotifyEvent OnSelectItem;
  TIndexNotifyEvent OnDeselectItem;
  TIndexEnableEvent OnValueDoubleClick;
  TIntegerEvent OnDragValue;

  // The virtual operations, public so that the editors and tests reach them.
  virtual int GetDefaultIndex() { return 0; }
  virtual int GetPopupWidth(TInspectorPopup* APopup, int TheIndex);
  virtual void DrawPopupItem(TInspectorPopup* APopup, TCanvas* ACanvas, int Item, int TheIndex,
                             const TRect& R);
  virtual void SetEditText(const String& Value);
  virtual bool ValidateChar(int TheIndex, QChar& Key);
  virtual void ChangeValue(int TheIndex, bool Editing, const String& Value);
  virtual void DrawName(TCanvas* ACanvas, int TheIndex, const TRect& R);
  virtual void DrawValue(TCanvas* ACanvas, int TheIndex, const TRect& R);
  virtual void DrawSplitter(TCanvas* ACanvas, int TheIndex, const TRect& R);
  virtual void DrawSeparator(TCanvas* ACanvas, int TheIndex, const TRect& R);
  virtual void DrawSelection(TCanvas* ACanvas, int TheIndex, const TRect& R);
  virtual String GetName(int TheIndex);
  virtual String GetValue(int TheIndex);
  // The row stands for several values that differ: it shows none, and Enter alone sets none.
  virtual bool ValuesDiffer(int) { return false; }
  virtual String GetNextValue(int TheIndex);
  virtual void SetValue(int TheIndex, const String& Value);
  virtual void DragValue(int TheIndex, int Delta);
  virtual TButtonType GetButtonType(int TheIndex);
  virtual TInplaceEditorType GetInplaceEditorType(int TheIndex);
  virtual int GetMaxLength(int TheIndex);
  virtual String GetEditMask(int TheIndex);
  virtual bool GetEnableExternalEditor(int TheIndex);
  virtual bool GetReadOnly(int TheIndex);
  virtual TExpandState GetExpandState(int TheIndex);
  virtual int GetLevel(int TheIndex);
  virtual TObject* GetData(int TheIndex);
  virtual void GetValuesList(int TheIndex, TStrings* Strings);
  virtual bool GetSortValuesList(int TheIndex);
  virtual String GetSelectedValue(int TheIndex);
  virtual bool GetAutoApply(int TheIndex);
  virtual void GetNameFont(int TheIndex, TFont* AFont);
  virtual TColor GetNameColor(int TheIndex);
  virtual void GetValueFont(int TheIndex, TFont* AFont);
  virtual TColor GetValueColor(int TheIndex);
  virtual int GetIndent();
  virtual bool CallEditor(int TheIndex);
  virtual void Expand(int TheIndex);
  virtual void Collapse(int TheIndex);
  virtual void SelectItem(int TheIndex);
  virtual void DeselectItem(int TheIndex);

protected:
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DblClick() override;
  void DoEnter() override;
  void DoExit() override;
  void WMVScroll(TWMScroll& Message);
  void WMGetDlgCodeInspector(TMessage& Message);
  void WndProc(TMessage& Message) override;
  // Selects a row as the list's set-selection message does; Force re-selects the current one.
  void SelectRow(int Value, bool Force);
  // Draws one row into its rectangle.
  void DrawRow(TCanvas* ACanvas, int TheIndex, const TRect& R);
  void UpdateScrollBar();
  // Inserts or removes item texts (the rows below move).
  void InsertItemTexts(int Index, const QStringList& Names);
  void DeleteItemTexts(int Index, int Count);

private:
  int ClampSplitter(int Value) const;
  void FocusEditor();
  TInspectorCheckBox* FCheckBox = nullptr;
  TInspectorEdit* FEdit = nullptr;
  TInspectorButton* FButton = nullptr;
  int FIndex = -1;
  bool FFullUpdate = false;
  bool FClicked = false;
  int FLockCounter = 0;
  int FSplitter = 100;
  bool FCheckBoxes = false;
  TPaintStyle FPaintStyle = psClassic;
  int FDragSplitter = 0;
  TInspectorDragKind FDragKind = dkNone;
  TInspectorPopup* FPopup = nullptr;
  // The expand and collapse glyphs, drawn when a row first shows one.
  TBitmap* ExpandGlyph(bool Expand);
  TBitmap* FExpand = nullptr;
  TBitmap* FCollapse = nullptr;
  bool FMade = false;  // the constructor has run: the editors and popup exist
  int FItemCount = 0;
  bool FSelectFirstMatch = false;
  TSelectFirstMatchMode FSelectFirstMatchMode = sfBottom;
  TPopupOrientation FPopupOrientation = poRight;
  TStringList* FItems;
  int FTopIndex = 0;
  int FItemHeight = 16;
  int FMouseDownX = 0;
};

// The cursor number the up-down button shows while it is dragged.
inline constexpr TCursor crInspectorUpDown = TCursor(1);

}  // namespace orv
