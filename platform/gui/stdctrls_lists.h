#pragma once
// The item-list controls of the standard set: list boxes and combo boxes, their common bases
// and their item lists, and owner drawing. The items live in the control's TStrings (which can
// also stand alone); a Qt item model reads them where they are, so a long list is not copied.
// The Qt side (model, views, delegates) is in stdctrls_lists_qt.cpp.
//
// Members that mean nothing here: a combo box's edit and list window handles; they are kept and
// do no harm.

#include "platform/classes/strings.h"
#include "platform/gui/ownerdraw.h"
#include "platform/gui/stdctrls.h"

#include <vector>

class QImage;
class QPainter;
class QWidget;

namespace orv {

class TControlCanvas;
class TCustomListControl;

ORV_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual,
         lbVirtualOwnerDraw)
ORV_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed,
         csOwnerDrawVariable)

ORV_EVENT(TDrawItemEvent, void(TWinControl* Control, int Index, TRect Rect,
                                TOwnerDrawState State))
ORV_EVENT(TMeasureItemEvent, void(TWinControl* Control, int Index, int& Height))
ORV_EVENT(TLBGetDataEvent, void(TWinControl* Control, int Index, String& Data))
ORV_EVENT(TLBGetDataObjectEvent, void(TWinControl* Control, int Index, TObject*& DataObject))
ORV_EVENT(TLBFindDataEvent, int(TWinControl* Control, String FindString))

// ---- Item lists ----------------------------------------------------------------------------

// The strings of a list control. Without a control it is a plain list; with one, each change
// reaches the control (and through it the widget), and a sorted control puts added strings in
// their place. Index errors raise EStringListError "List index out of bounds (%d)".
class TListControlStrings : public TStrings {
  ORV_CLASS(TListControlStrings, TStrings)
public:
  explicit TListControlStrings(TCustomListControl* Control = nullptr);
  TCustomListControl* Control() const { return FControl; }

  int Count() const override;
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;

  // Where a sorted list puts S (after equal strings).
  int SortedPosition(const String& S) const;
  void SortItems();

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

private:
  struct TItem {
    String Text;
    TObject* Object = nullptr;
  };
  void CheckIndex(int Index) const;
  void InsertItem(int Index, const String& S, TObject* AObject);
  TCustomListControl* FControl;
  std::vector<TItem> FItems;
};

// The platform's item-list names for list boxes and combo boxes.
class TListBoxStrings : public TListControlStrings {
  ORV_CLASS(TListBoxStrings, TListControlStrings)
public:
  using TListControlStrings::TListControlStrings;
  // A virtual list box has as many items as its Count says and asks OnData for their text.
  int Count() const override;

protected:
  String Get(int Index) const override;
  TObject* GetObject(int Index) const override;
};

class TCustomComboBoxStrings : public TListControlStrings {
  ORV_CLASS(TCustomComboBoxStrings, TListControlStrings)
public:
  using TListControlStrings::TListControlStrings;
};

// ---- Bases ---------------------------------------------------------------------------------

// A windowed control showing a list of strings with one current item.
class TCustomListControl : public TWinControl {
  ORV_CLASS(TCustomListControl, TWinControl)
public:
  explicit TCustomListControl(TComponent* AOwner);
  ~TCustomListControl() override;

  TStrings* Items() const;
  void SetItems(TStrings* Value);
  // -1 when no item is current. Setting it by program fires no event.
  virtual int ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int Value);
  virtual int GetCount() const;
  virtual void AddItem(const String& Item, TObject* AObject);
  virtual void Clear();
  virtual void ClearSelection();
  virtual void DeleteSelected();
  virtual void SelectAll() {}
  // Adds the selected items (with their objects) to Destination.
  virtual void CopySelection(TCustomListControl* Destination);
  // Moves the selected items to Destination.
  void MoveSelection(TCustomListControl* Destination);
  bool Sorted() const { return FSorted; }
  virtual void SetSorted(bool Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  TCanvas* Canvas() const;

  // Internal to the item list and the widget. ItemsChanging comes before each change, the
  // others after it: items inserted or removed at Index (Count of them), all of them new.
  enum TModelChange { mcBeginInsert, mcEndInsert, mcBeginRemove, mcEndRemove, mcChanged,
                      mcBeginReset, mcEndReset };
  void ItemsChanging(TModelChange Change, int Index = 0, int Count = 0);
  virtual void ItemsInserted(int Index, int Count);
  virtual void ItemsRemoved(int Index, int Count);
  virtual void ItemsReset();
  void ItemChanged(int Index);
  void ItemsUpdating(bool Updating);
  // The text the widget shows for an item, and what owner drawing needs.
  virtual String ItemText(int Index) const;
  virtual bool IsOwnerDraw() const { return false; }
  virtual bool IsVariableHeight() const { return false; }
  // The picture shown before an item and how far (in pixels) the item is indented; plain
  // lists have neither.
  virtual QImage ItemImage(int Index) const;
  virtual int ItemIndent(int Index) const { (void)Index; return 0; }
  // Paints an item through the canvas lent the widget's painter (OnDrawItem, or the default).
  void PaintItem(QPainter* Painter, int Index, const TRect& Rect, TOwnerDrawState State);
  int MeasureItemHeight(int Index);

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

protected:
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(int Index, int& Height);
  void InitializeWidget() override;
  // Gives the widget the selection, current item and options.
  virtual void PushSelection() {}
  virtual void PushOptions() {}
  // The index itself when it names an item, else -1.
  int ValidIndex(int Value) const { return Value >= 0 && Value < GetCount() ? Value : -1; }
  void Loaded() override;
  virtual void ItemHeightChanged() {}
  // Tells the item model of the widget (when there is one) what changes.
  void NotifyModel(TModelChange Change, int Index = 0, int Count = 0);
  TListControlStrings* FItems;
  int FItemIndex = -1;
  int FItemHeight = 16;
  bool FSorted = false;
  bool FUpdatingItems = false;

private:
  TControlCanvas* FCanvas;
};

// A list control that can select several items.
class TCustomMultiSelectListControl : public TCustomListControl {
  ORV_CLASS(TCustomMultiSelectListControl, TCustomListControl)
public:
  using TCustomListControl::TCustomListControl;
  bool MultiSelect() const { return FMultiSelect; }
  virtual void SetMultiSelect(bool Value);
  virtual int SelCount() const = 0;

protected:
  bool FMultiSelect = false;
};

// ---- List boxes ----------------------------------------------------------------------------

// OnClick fires once for each change of the selection by the user (mouse or keyboard).
class TCustomListBox : public TCustomMultiSelectListControl {
  ORV_CLASS(TCustomListBox, TCustomMultiSelectListControl)
  ORV_MESSAGES
public:
  bool AutoDragAfterPress() const override { return true; }
  explicit TCustomListBox(TComponent* AOwner);

  int ItemIndex() const override;
  void SetItemIndex(int Value) override;
  int GetCount() const override;
  int Count() const { return GetCount(); }
  // Only a virtual list box takes a count; the others have as many items as Items.
  void SetCount(int Value);
  // EListError "List index out of bounds (%d)" for an index outside the items.
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const override;
  void SetMultiSelect(bool Value) override;
  void SetSorted(bool Value) override;
  void ClearSelection() override;
  void DeleteSelected() override;
  void SelectAll() override;
  void Clear() override;
  void CopySelection(TCustomListControl* Destination) override;
  // Shift and Ctrl extend a selection by the mouse and keys (else each click toggles).
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  // The first visible item.
  int TopIndex();
  void SetTopIndex(int Value);
  // The item under a client point; with Existing -1 below the last item, else the count.
  int ItemAtPos(TPoint Pos, bool Existing);
  // The client rectangle of an item (one past the last: where the next would go).
  TRect ItemRect(int Index);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The height is cut to a whole number of items (one at least), unless their heights vary.
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // Typing selects the next item starting with what was typed within AutoCompleteDelay ms.
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value) { FAutoComplete = Value; }
  int AutoCompleteDelay() const { return FAutoCompleteDelay; }
  void SetAutoCompleteDelay(int Value) { FAutoCompleteDelay = Value; }
  int ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value) { FTabWidth = Value; }

  String ItemText(int Index) const override;
  bool IsOwnerDraw() const override;
  bool IsVariableHeight() const override { return FStyle == lbOwnerDrawVariable; }
  bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }
  // Virtual items: their text and object from OnData and OnDataObject.
  String DoGetData(int Index) const;
  TObject* DoGetDataObject(int Index) const;
  // OnDataFind's answer for a virtual list box, else the index of the first item starting
  // with the text (without regard to case), -1 when none does.
  int DoFindData(const String& Data);

  void ItemsInserted(int Index, int Count) override;
  void ItemsRemoved(int Index, int Count) override;
  void ItemsReset() override;
  // Internal to the backend: the user changed the selection in the widget.
  void WidgetSelectionChanged();

  TLBGetDataEvent OnData;
  TLBGetDataObjectEvent OnDataObject;
  TLBFindDataEvent OnDataFind;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void PushSelection() override;
  void PushOptions() override;
  void WMGetDlgCode(TMessage& Message);
  void CMFontChangedList(TMessage& Message);
  void ItemHeightChanged() override { KeepIntegralHeight(); }
  void Loaded() override;

private:
  void CheckSelectIndex(int Index) const;
  // The height of whole items nearest below AHeight, with the border.
  int IntegralHeightFor(int AHeight);
  void KeepIntegralHeight();
  void SetItemIndexQuiet(int Value);
  bool FExtendedSelect = true;
  TListBoxStyle FStyle = lbStandard;
  TBorderStyle FBorderStyle = bsSingle;
  int FColumns = 0;
  bool FIntegralHeight = false;
  bool FAutoComplete = true;
  int FAutoCompleteDelay = 500;
  int FScrollWidth = 0;
  int FTabWidth = 0;
  int FTopIndex = 0;
  int FVirtualCount = 0;
  bool FPushing = false;
  // Per-item selection of a multi-select list box (empty otherwise).
  std::vector<bool> FSelection;
};

class TListBox : public TCustomListBox {
  ORV_CLASS(TListBox, TCustomListBox)
public:
  using TCustomListBox::TCustomListBox;
};

// ---- Combo boxes ---------------------------------------------------------------------------

// The drop-down list of a combo box and its text. Choosing an item in the list fires OnClick,
// then OnSelect (OnChange when there is no OnSelect); typing fires OnChange.
class TCustomCombo : public TCustomListControl {
  ORV_CLASS(TCustomCombo, TCustomListControl)
  ORV_MESSAGES
public:
  explicit TCustomCombo(TComponent* AOwner);

  void SetItemIndex(int Value) override;
  void Clear() override;
  void ClearSelection() override;
  void DeleteSelected() override;
  void SelectAll() override;
  bool Focused() const { return TWinControl::Focused(); }
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  bool DroppedDown();
  void SetDroppedDown(bool Value);
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  // The selection in the edit part.
  int SelStart();
  void SetSelStart(int Value);
  int SelLength();
  void SetSelLength(int Value);
  String SelText();
  void SetSelText(const String& Value);

  void ItemsInserted(int Index, int Count) override;
  void ItemsRemoved(int Index, int Count) override;
  void ItemsReset() override;

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  // Internal to the backend: the user chose an item, typed, or opened or closed the list.
  void WidgetItemChosen(int Index);
  void WidgetTextChanged(const String& Value);
  void WidgetDroppedDown(bool Open);
  // Internal to the backend: an item chosen by a key in the open list closes it.
  virtual bool CloseUpOnKeyChoice() const { return false; }
  // Internal to the backend: typing in a box without an edit chooses the item that starts with
  // what was typed, keys within this many milliseconds of the last adding to it; below 0 the
  // widget set's own search.
  virtual int TypingSearchDelay() const { return -1; }

protected:
  void TextChanged() override;
  void Loaded() override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual bool IsEditable() const { return true; }
  void PushSelection() override;
  void PushText();
  // The QComboBox that reports the user's choices, typing and drop-downs to this control.
  QWidget* CreateComboWidget(QWidget* ParentWidget);
  // Gives the widget editability, the list length, the edit's limits and the item delegate
  // (ours for owner drawing, or when OwnDelegate asks for it).
  void PushComboOptions(bool Editable, bool AutoComplete, const String& TextHint,
                        bool OwnDelegate);
  void WMGetDlgCode(TMessage& Message);
  int FDropDownCount = 8;
  int FMaxLength = 0;
  bool FPushing = false;
};

class TCustomComboBox : public TCustomCombo {
  ORV_CLASS(TCustomComboBox, TCustomCombo)
public:
  explicit TCustomComboBox(TComponent* AOwner);

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool Value);
  int TypingSearchDelay() const override { return FAutoComplete ? FAutoCompleteDelay : -1; }
  int AutoCompleteDelay() const { return FAutoCompleteDelay; }
  void SetAutoCompleteDelay(int Value) { FAutoCompleteDelay = Value; }
  bool AutoCloseUp() const { return FAutoCloseUp; }
  void SetAutoCloseUp(bool Value) { FAutoCloseUp = Value; }
  bool AutoDropDown() const { return FAutoDropDown; }
  void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& Value);
  void SetSorted(bool Value) override;

  bool IsOwnerDraw() const override;
  bool IsVariableHeight() const override { return FStyle == csOwnerDrawVariable; }
  // Internal to the backend: the text typed, cased as CharCase says.
  String CasedText(const String& Value) const;
  bool CloseUpOnKeyChoice() const override { return FAutoCloseUp; }

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  // With AutoDropDown a typed character drops the list down.
  void KeyPress(QChar& Key) override;
  bool IsEditable() const override { return FStyle == csDropDown || FStyle == csSimple; }
  void PushOptions() override;

private:
  TComboBoxStyle FStyle = csDropDown;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoComplete = true;
  int FAutoCompleteDelay = 500;
  bool FAutoCloseUp = false;
  bool FAutoDropDown = false;
  String FTextHint;
};

class TComboBox : public TCustomComboBox {
  ORV_CLASS(TComboBox, TCustomComboBox)
public:
  using TCustomComboBox::TCustomComboBox;
};

void RegisterStdListControls();

}  // namespace orv
