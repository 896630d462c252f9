/*
 * Implements a scrolling grid of cells, its in-place editor with pick list and button, and a
 * variant that stores strings. Mouse and key input end in FocusCell or MoveAnchor, which set the
 * current cell and the selection's far end; MoveTopLeft scrolls the view from them. Geometry is
 * derived from the size vectors, the fixed counts, the line width and the first scrolled cell, so
 * a change to these is followed by a scroll bar update and a repaint. Typed text stays in the
 * editor until KeepEditorText hands it to SetEditText, which must happen before the current cell
 * changes.
 */
#include "platform/gui/grids.h"

#include "platform/classes/lists.h"
#include "platform/gui/drag.h"
#include "platform/gui/dropdown.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/gui/wheel_notches.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/scope_guard.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <climits>
#include <utility>

namespace orv {

ORV_IMPLEMENT_EVENT(TSelectCellEvent, "Sender", "ACol", "ARow", "CanSelect")
ORV_IMPLEMENT_EVENT(TDrawCellEvent, "Sender", "ACol", "ARow", "Rect", "State")
ORV_IMPLEMENT_EVENT(TGetEditEvent, "Sender", "ACol", "ARow", "Value")
ORV_IMPLEMENT_EVENT(TSetEditEvent, "Sender", "ACol", "ARow", "Value")
ORV_IMPLEMENT_EVENT(TFixedCellClickEvent, "Sender", "ACol", "ARow")
ORV_IMPLEMENT_EVENT(TMovedEvent, "Sender", "FromIndex", "ToIndex")
ORV_IMPLEMENT_EVENT(TGetExtentsFunc, "Index")
ORV_IMPLEMENT_EVENT(TOnGetPickListItems, "ACol", "ARow", "Items")
ORV_IMPLEMENT_EVENT(TGetEditStyleEvent, "Sender", "ACol", "ARow", "EditStyle")

// Keeps the editor's text clear of the button at its right (grids_qt.cpp).
void SetEditRightMargin(TCustomEdit* Edit, int Margin);

namespace {
// Moves the element at From to To, the others between closing up.
template <class T>
void MoveElement(std::vector<T>& AItems, int AFrom, int ATo) {
  // A rotation by one place keeps the order of the elements in between. With a, b, c, d, moving 0
  // to 2 gives b, c, a, d, and moving 2 to 0 gives c, a, b, d. Both indexes must lie inside the
  // vector, and equal ones change nothing.
  auto first = AItems.begin();
  if (AFrom < ATo) std::rotate(first + AFrom, first + AFrom + 1, first + ATo + 1);
  else if (AFrom > ATo) std::rotate(first + ATo, first + AFrom, first + AFrom + 1);
}

// The move methods call this before they touch a vector, so a bad index throws while sizes,
// selection and cell texts are still unchanged.
void CheckGridIndex(int AIndex, int ACount) {
  if (AIndex < 0 || AIndex >= ACount)
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
}

// Every row and column keeps its size, so a count from a form file or a script is held to what
// a widget can show at one pixel a line (Qt's widget size limit).
constexpr int MaxGridCount = 16777215;

// A count of zero or less becomes 1 and is no error, so a grid keeps at least one column and one
// row and ColCount() - 1 is a valid index. A count over the limit throws before the vectors are
// resized.
int CheckGridCount(int AValue) {
  if (AValue > MaxGridCount)
    throw EInvalidGridOperation(QStringLiteral("Grid too large for operation"));
  return std::max(AValue, 1);
}
}  // namespace

// ---- The in-place editor -------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TInplaceEdit, "Grids")
ORV_MESSAGE_MAP(TInplaceEdit, TCustomEdit, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeInplace))

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  // The editor starts hidden and outside the tab order: Move shows it, and the grid decides when
  // it gets the focus.
  SetBorderStyle(bsNone);
  SetVisible(false);
  SetTabStop(false);
}

// Null when the parent is not a grid, so the methods here test the result before using it, and
// GridAllowsChange then permits the change.
TCustomGrid* TInplaceEdit::Grid() const { return Is<TCustomGrid>(Parent()); }

// The bounds are set before the editor is shown, so it does not appear at the place of the cell
// edited before. Selecting the whole text makes the next typed character replace it.
void TInplaceEdit::Move(const TRect& Loc) {
  SetBoundsRect(Loc);
  SetVisible(true);
  SelectAll();
}

// Putting the caret behind the last character drops the selection made by Move. The grid's
// KeyPress relies on this: after the first typed character the second one must append to it and
// not replace it.
void TInplaceEdit::Deselect() { SetSelStart(int(Text().size())); }

// Enter, Escape and the arrow keys belong to the editor (and through it to the grid).
void TInplaceEdit::WMGetDlgCodeInplace(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
}

// Asks the grid whether the current cell may be changed at this moment. It is asked per change and
// not once when the editor opens, because a grid can show an editor over a cell that it then
// refuses to modify.
bool TInplaceEdit::GridAllowsChange() const {
  TCustomGrid* grid = Grid();
  return !grid || grid->CanEditModify();
}

// Key is a reference, and setting it to 0 marks the key as used up. A handler run by the inherited
// call may have done so already, hence the test that follows it. The cases below clear Key before
// they call the grid, because those calls can hide this editor and move to another cell.
void TInplaceEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  TCustomGrid* grid = Grid();
  if (!grid || Key == 0) return;
  // Delete, and Shift+Insert (paste), change the text.
  const bool changes = Key == VK_DELETE || (Key == VK_INSERT && Shift == TShiftState{ssShift});
  if (changes && !GridAllowsChange()) {
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_RETURN: Key = 0; grid->EditorDone(true, 0); break;
    case VK_ESCAPE: Key = 0; grid->EditorDone(false, 0); break;
    case VK_UP: Key = 0; grid->EditorDone(true, -1); break;
    case VK_DOWN: Key = 0; grid->EditorDone(true, 1); break;
    case VK_TAB:
      Key = 0;
      if (grid->Options().Contains(goTabs)) {
        grid->EditorTab(Shift.Contains(ssShift));
        break;
      }
      // Tab leaves a grid that takes no tabs, as it does from the grid itself: the text is
      // kept, and the focus goes on to the form's next control (the editor would otherwise
      // hand it back to the grid, whose typing then replaces the cell).
      grid->EditorDone(true, 0);
      // The search for the next control starts from the grid and not from this editor, which is a
      // child of the grid. Shift reverses the direction.
      if (TCustomForm* form = GetParentForm(grid))
        form->SelectNext(grid, !Shift.Contains(ssShift), true);
      break;
    default: break;
  }
}

// Typed characters, Backspace, and Ctrl+V and Ctrl+X (paste, cut) change the text.
void TInplaceEdit::KeyPress(QChar& Key) {
  TCustomMaskEdit::KeyPress(Key);
  const char16_t c = Key.unicode();
  // Control characters other than these four groups, such as Ctrl+C (0x03), pass without a
  // question, so copying works in a cell that may not be changed. The character test comes first,
  // so GridAllowsChange is not asked for a character the cell would reject anyway.
  const bool changes = c >= 0x20 || c == 0x08 || c == 0x16 || c == 0x18;
  if (c >= 0x20 && Grid() && !Grid()->CanEditAcceptKey(Key)) Key = QChar();
  else if (changes && !GridAllowsChange()) Key = QChar();
}

// FSettingText tells Change, should the inherited call raise it, that this text was not typed.
// FKnownText then takes the new text as the state to fall back to when a later change is refused.
void TInplaceEdit::TextChanged() {
  {
    const QScopedValueRollback<bool> setting(FSettingText, true);
    TCustomMaskEdit::TextChanged();
  }
  FKnownText = EditText();
}

// A change the keys above did not ask about (the widget's own menu, a drop) asks now.
void TInplaceEdit::Change() {
  // Text that differs from FKnownText while nothing here is setting it came from the user. With
  // FKnownText "ab" and "abc" typed, a refusal puts "ab" back and returns without reporting a
  // change, while a permission makes "abc" the known text and goes on to the inherited Change.
  if (!FSettingText && EditText() != FKnownText) {
    // The typed text is copied before the question, because answering it may load the editor anew
    // from the cell and so overwrite what was typed.
    const String typed = EditText();
    const bool allowed = GridAllowsChange();
    // Refused, the text before the change comes back; allowed, what was typed stays even
    // where the record's start showed the cell anew.
    const String kept = allowed ? typed : FKnownText;
    if (EditText() != kept) {
      // Setting the text from here can raise Change again; the flag makes that inner call skip the
      // question, which would otherwise be asked a second time for the same change.
      const QScopedValueRollback<bool> setting(FSettingText, true);
      SetEditText(kept);
    }
    FKnownText = kept;
    if (!allowed) return;
  }
  TCustomMaskEdit::Change();
}

// ---- The list editor ------------------------------------------------------------------------

// The drop-down list of a list editor: a click on an item takes it.
class TPopupListbox : public TCustomListBox {
  ORV_CLASS(TPopupListbox, TCustomListBox)
public:
  // The editor owns the list, so the list is destroyed with it, although DropDown shows it on
  // another parent.
  TPopupListbox(TInplaceEditList* AEditor) : TCustomListBox(AEditor), FEditor(AEditor) {
    SetVisible(false);
    SetTabStop(false);
  }

protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomListBox::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // The item is made current before CloseUp, which takes its value from ItemIndex. A release
    // below the last item gives -1 and closes the list without a choice.
    const int item = ItemAtPos(Point(X, Y), true);
    if (item >= 0) SetItemIndex(item);
    FEditor->CloseUp(item >= 0);
  }

private:
  TInplaceEditList* FEditor;
};

ORV_IMPLEMENT_CLASS(TPopupListbox, "Grids")
ORV_IMPLEMENT_CLASS(TInplaceEditButton, "Grids")
ORV_IMPLEMENT_PUBLISHED(TInplaceEditList, "Grids",
    ORV_PROPERTY(OnEditButtonClick, OnEditButtonClick, OnEditButtonClick),
    ORV_PROPERTY(OnGetPickListitems, OnGetPickListitems, OnGetPickListitems))

TInplaceEditButton::TInplaceEditButton(TInplaceEditList* AEditor)
    : TCustomControl(AEditor), FEditor(AEditor) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  SetTabStop(false);
}

void TInplaceEditButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  if (FEditor->Pressed()) Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
  else Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  // A pressed button moves its glyph one pixel right and down, along with the swapped frame
  // colours. In a button 16 wide the centre is 8, so the arrow spans 4 to 12, or 5 to 13 while
  // pressed.
  const int shift = FEditor->Pressed() ? 1 : 0;
  const int cx = Width() / 2 + shift, cy = Height() / 2 + shift;
  c->Brush()->SetColor(clBtnText);
  c->Pen()->SetColor(clBtnText);
  if (FEditor->EditStyle() == esEllipsis) {
    for (int dx : {-4, 0, 4}) c->FillRect(Rect(cx + dx - 1, cy + 2, cx + dx + 1, cy + 4));
    return;
  }
  const TPoint arrow[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  c->Polygon(arrow);
}

void TInplaceEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft) FEditor->SetPressed(true);
}

void TInplaceEditButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The button counts as clicked when the left button went down on it and is released inside it; a
  // release elsewhere just lets it come up. Pressed is cleared before EditButtonClick, so the
  // button is no longer marked as pressed while a handler runs.
  if (Button != mbLeft || !FEditor->Pressed()) return;
  FEditor->SetPressed(false);
  if (PtInRect(ClientRect(), Point(X, Y))) FEditor->EditButtonClick();
}

TInplaceEditList::TInplaceEditList(TComponent* AOwner) : TInplaceEdit(AOwner) {}

// The pick list lives on the form but belongs to the editor: it goes with the editor.
TInplaceEditList::~TInplaceEditList() = default;

// An open list is closed without taking its item before the style changes, since the new style may
// have no list. PlaceButton then shows, hides or redraws the button for the new style.
void TInplaceEditList::SetEditStyle(TEditStyle Value) {
  if (FEditStyle == Value) return;
  if (FListVisible) CloseUp(false);
  FEditStyle = Value;
  PlaceButton();
}

void TInplaceEditList::SetButtonWidth(int Value) {
  FButtonWidth = std::max(Value, 0);
  PlaceButton();
}

// The button is created the first time a style needs it, so an editor that stays simple never gets
// one. The text margin is set even without a button, which gives the text the full width again
// when the style goes back to simple or the width to 0.
void TInplaceEditList::PlaceButton() {
  const bool shown = FEditStyle != esSimple && FButtonWidth > 0;
  if (shown && !FButton) {
    FButton = new TInplaceEditButton(this);
    FButton->SetParent(this);
  }
  SetEditRightMargin(this, shown ? FButtonWidth : 0);
  if (!FButton) return;
  FButton->SetBounds(ClientWidth() - FButtonWidth, 0, FButtonWidth, ClientHeight());
  FButton->SetVisible(shown);
  FButton->Invalidate();
}

// An open list hangs under the old cell, so it is closed first. The button comes last because its
// place is computed from the editor's new client size.
void TInplaceEditList::Move(const TRect& Loc) {
  if (FListVisible) CloseUp(false);
  TInplaceEdit::Move(Loc);
  PlaceButton();
}

// Created on first use, so this does not return null. ActiveList does not create the list and can
// return null, which is why DropDown calls this when it gets nothing from there.
TCustomListBox* TInplaceEditList::PickList() {
  if (!FPickList) FPickList = new TPopupListbox(this);
  return FPickList;
}

// A list set from outside takes precedence over the built-in pick list. The cast gives both
// branches of the conditional the same type.
TWinControl* TInplaceEditList::ActiveList() const {
  return FActiveList ? FActiveList : static_cast<TWinControl*>(FPickList);
}

void TInplaceEditList::SetActiveList(TWinControl* Value) {
  if (FActiveList == Value) return;
  if (FListVisible) CloseUp(false);
  // The free notification makes a list that is destroyed elsewhere report to Notification, which
  // clears the pointer. The registration with the previous list is taken back, so that a list no
  // longer used does not report here.
  if (FActiveList) FActiveList->RemoveFreeNotification(this);
  FActiveList = Value;
  if (Value) Value->FreeNotification(this);
}

void TInplaceEditList::Notification(TComponent* AComponent, TOperation Operation) {
  TInplaceEdit::Notification(AComponent, Operation);
  // A component being destroyed must not be touched any more, so for the lists the pointer and the
  // visible flag are cleared directly and CloseUp, which would hide the list, is not called.
  if (Operation != opRemove) return;
  if (AComponent == FActiveList) {
    FActiveList = nullptr;
    FListVisible = false;
  }
  if (AComponent == FPickList) {
    FPickList = nullptr;
    FListVisible = false;
  }
  if (AComponent == FButton) FButton = nullptr;
}

void TInplaceEditList::SetListVisible(bool Value) {
  if (Value) DropDown();
  else CloseUp(false);
}

void TInplaceEditList::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  if (FButton) FButton->Invalidate();
}

// The editor's own event takes precedence; without a handler the grid is asked. The list is
// cleared first, so when neither adds anything it opens empty.
void TInplaceEditList::DoGetPickListItems() {
  TCustomListBox* list = PickList();
  list->Items()->Clear();
  if (OnGetPickListitems) OnGetPickListitems(Grid() ? Grid()->Col() : 0,
                                             Grid() ? Grid()->Row() : 0, list->Items());
  else if (TCustomGrid* grid = Grid())
    grid->GetPickListItems(grid->Col(), grid->Row(), list->Items());
}

// The list opens under the cell (over it when there is no room below), as wide as the cell,
// with the item of the editor's text current. It lives on the form so that it may reach past
// the grid.
void TInplaceEditList::DropDown() {
  if (FListVisible || !Visible()) return;
  // Without a list set from outside, just the pick list style can drop down. A list that was set
  // from outside opens whatever the style is.
  if (!FActiveList && FEditStyle != esPickList) return;
  TWinControl* list = ActiveList();
  if (!list) {
    list = PickList();
  }
  if (list == FPickList) {
    // The items are fetched at the first opening for a cell and kept for later ones. LoadEditor
    // and RestoreContents reset the flag, so the next cell fetches its own items. The current item
    // is searched at each opening, because the text may have changed in between; a text not in the
    // list gives -1, no current item.
    if (!FPickListLoaded) {
      DoGetPickListItems();
      FPickListLoaded = true;
    }
    FPickList->SetItemIndex(FPickList->Items()->IndexOf(Text()));
  }
  TWinControl* host = GetParentForm(this);
  if (!host) host = Grid() ? static_cast<TWinControl*>(Grid()) : static_cast<TWinControl*>(this);
  int height = list->Height();
  if (list == FPickList) {
    // The list is as tall as its items up to FDropDownRows, and one row tall when empty. With
    // FDropDownRows at 8 and items 16 high, 3 items give 3 * 16 + 4 = 52 pixels and 20 items give
    // 8 * 16 + 4 = 132. A list set from outside keeps its own height.
    const int rows = std::clamp(FPickList->Count(), 1, FDropDownRows);
    height = rows * FPickList->ItemHeight() + 4;
  }
  ShowDropDown(list, this, host, 0, Width(), height);
  FListVisible = true;
  if (FButton) FButton->Invalidate();
}

void TInplaceEditList::CloseUp(bool Accept) {
  if (!FListVisible) return;
  // Cleared before the list is hidden, so that a call coming back here while the list disappears
  // returns at once and the choice is not taken twice.
  FListVisible = false;
  TWinControl* list = ActiveList();
  if (list) list->SetVisible(false);
  if (FButton) FButton->Invalidate();
  // Just the built-in pick list yields a value here. A list set from outside is closed and its
  // choice is left to whoever supplied it, even when Accept is true.
  if (!Accept || list != FPickList || FPickList->ItemIndex() < 0) return;
  if (!GridAllowsChange()) return;
  const String value = FPickList->Items()->Strings(FPickList->ItemIndex());
  SetText(value);
  SelectAll();
  // A picked value goes to the cell at once, unlike typed text, which waits until the editor is
  // left. EditorChose also makes it the text that Escape returns to.
  if (TCustomGrid* grid = Grid()) grid->EditorChose(value);
}

// Throws away what was typed and shows the cell's text again. The pick list is marked as not
// loaded, so the next opening asks for its items anew.
void TInplaceEditList::RestoreContents() {
  if (FListVisible) CloseUp(false);
  if (TCustomGrid* grid = Grid()) {
    SetText(grid->CurrentEditText());
    SelectAll();
  }
  FPickListLoaded = false;
}

void TInplaceEditList::EditButtonClick() {
  if (FEditStyle == esPickList) {
    if (FListVisible) CloseUp(false);
    else DropDown();
    return;
  }
  // A simple editor has no visible button, so a call in that style does nothing.
  if (FEditStyle == esEllipsis) DoEditButtonClick();
}

void TInplaceEditList::DoEditButtonClick() {
  // The editor's own event takes precedence over the grid's. Its sender is the grid when there is
  // one, else the editor itself.
  if (OnEditButtonClick) OnEditButtonClick(Grid() ? static_cast<TObject*>(Grid()) : this);
  else if (TCustomGrid* grid = Grid()) grid->EditButtonClicked();
}

void TInplaceEditList::KeyDown(uint16_t& Key, TShiftState Shift) {
  // F4 alone and Alt with Up or Down open and close the pick list. This is tested before the keys
  // of the open list, where a plain Up or Down moves the current item. Closing this way takes the
  // item, unlike a click on the button.
  const bool toggle = (Key == VK_F4 && Shift.Bits() == 0) ||
                      ((Key == VK_DOWN || Key == VK_UP) && Shift == TShiftState{ssAlt});
  if (toggle && FEditStyle == esPickList) {
    Key = 0;
    if (FListVisible) CloseUp(true);
    else DropDown();
    return;
  }
  if (FListVisible) {
    // A list set from outside need not be a list box. Then count is 0, and the moving keys are
    // still used up but change no item, so that they do not reach the editor and move the grid's
    // current cell under an open list.
    auto* list = Is<TCustomListBox>(ActiveList());
    const int count = list ? list->Count() : 0;
    const int current = list ? list->ItemIndex() : -1;
    int step = 0;
    switch (Key) {
      case VK_RETURN: Key = 0; CloseUp(true); return;
      case VK_ESCAPE: Key = 0; CloseUp(false); return;
      case VK_UP: step = -1; break;
      case VK_DOWN: step = 1; break;
      case VK_PRIOR: step = -FDropDownRows; break;
      case VK_NEXT: step = FDropDownRows; break;
      default: break;
    }
    if (step != 0) {
      Key = 0;
      // The step is held to the list's ends: with 5 items, item 3 current and a step of 8, 3 + 8 =
      // 11 becomes 4. With no current item, either direction starts at item 0. The editor's text
      // does not change until the list is closed with acceptance.
      if (count > 0) list->SetItemIndex(std::clamp(current < 0 ? 0 : current + step, 0, count - 1));
      return;
    }
  }
  if (FEditStyle == esEllipsis && Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
    Key = 0;
    DoEditButtonClick();
    return;
  }
  // Keys not used by the list or the button get the plain editor's treatment. While the list is
  // open this includes ordinary editing keys and Tab, but no longer Enter, Escape or the arrows up
  // and down.
  TInplaceEdit::KeyDown(Key, Shift);
}

// A click elsewhere closes the list without taking its item.
void TInplaceEditList::DoExit() {
  CloseUp(false);
  TInplaceEdit::DoExit();
}

// ---- Grids ---------------------------------------------------------------------------------

// One direction of the grid: its columns' widths (rows' heights), how many of them are fixed,
// the line after each and the client area's room along it.
struct TCustomGrid::TAxis {
  // A reference into the grid's own vector, so an axis is a short-lived view: it is made for one
  // calculation and must not be kept while columns or rows are resized. Fixed, Line and Room are
  // copies taken when it was made.
  const std::vector<int>& Sizes;
  int Fixed;
  int Line;
  int Room;

  int Count() const { return int(Sizes.size()); }
  int Size(int I) const { return Sizes[size_t(I)]; }
  // The fixed cells include the line after each of them, so this is also where the first scrolling
  // cell starts. One fixed column of 64 with a line of 1 gives 65.
  int FixedExtent() const {
    int at = 0;
    for (int i = 0; i < Fixed && i < Count(); ++i) at += Size(i) + Line;
    return at;
  }
  // The scrolling cells from First on that show whole.
  int Whole(int First) const {
    // A cell counts when its own size fits, even if the line after it does not. With one fixed
    // row, rows of 24, lines of 1 and a room of 120, rows end at 49, 74, 99 and 124, so three
    // scrolling rows show whole.
    int at = FixedExtent(), n = 0;
    for (int i = std::max(First, Fixed); i < Count() && at + Size(i) <= Room; ++i) {
      at += Size(i) + Line;
      ++n;
    }
    return n;
  }
  // The first cell, nearest to First, from which Target shows whole (Target itself where even
  // it alone does not fit).
  int FirstShowing(int Target, int First) const {
    // A target before the view becomes the first cell itself. One behind it is approached from the
    // end: cells in front of the target are added while they fit, and the walk stops at First, so
    // a target already visible leaves the view where it is.
    if (Target < std::max(First, Fixed)) return std::max(Target, Fixed);
    // With rows of 24, lines of 1, one fixed row and a room of 120, target row 9 starts at 25 + 24
    // = 49. Row 8 makes 74, row 7 makes 99, row 6 would make 124, so the view starts at row 7.
    int used = FixedExtent() + Size(Target), first = Target;
    while (first > First && used + Size(first - 1) + Line <= Room) used += Size(--first) + Line;
    return first;
  }
  // The last first cell that scrolling reaches: from it every cell to the end shows whole.
  int LastFirst() const { return Count() > Fixed ? FirstShowing(Count() - 1, Fixed) : Fixed; }
  // The bar over the scrolling cells while they do not all fit (or are scrolled): a position
  // for each first cell the view may start at, the thumb a page long at First.
  void SetBar(HWND Handle, int Bar, bool Wanted, int First) const {
    // A view set further on than scrolling would reach widens the bar's range, so that its thumb
    // can stand where the view is.
    const int last = std::max(LastFirst(), First);
    if (!Wanted || last <= Fixed) {
      ShowScrollBar(Handle, Bar, false);
      return;
    }
    const int page = std::max(Whole(First), 1);
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // The largest position a bar can reach is nMax - nPage + 1, so the page is added here to make
    // that last - Fixed. With Fixed 1, last 7 and a page of 3, nMax is 8 and the positions run
    // from 0 to 6, standing for first rows 1 to 7.
    info.nMax = last - Fixed + page - 1;
    info.nPage = uint32_t(page);
    info.nPos = First - Fixed;
    SetScrollInfo(Handle, Bar, info, true);
    ShowScrollBar(Handle, Bar, true);
  }
};

ORV_IMPLEMENT_CLASS(TCustomGrid, "Grids")
ORV_IMPLEMENT_CLASS(TCustomDrawGrid, "Grids")

// The published members of both grids.
#define ORV_GRID_PUBLISHED                                                                     \
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),                                        \
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),           \
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),                    \
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),                                      \
  ORV_PROPERTY(ColCount, ColCount, SetColCount).Default(5),                                    \
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),                                      \
  ORV_PROPERTY(DefaultColWidth, DefaultColWidth, SetDefaultColWidth).Default(64),              \
  ORV_PROPERTY(DefaultRowHeight, DefaultRowHeight, SetDefaultRowHeight).Default(24),           \
  ORV_PROPERTY(DrawingStyle, DrawingStyle, SetDrawingStyle).Default(gdsThemed),                \
  ORV_PROPERTY(DefaultDrawing, DefaultDrawing, SetDefaultDrawing).Default(true),               \
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),                                    \
  ORV_PROPERTY(FixedColor, FixedColor, SetFixedColor).Default(clBtnFace),                      \
  ORV_PROPERTY(FixedCols, FixedCols, SetFixedCols).Default(1),                                 \
  ORV_PROPERTY(RowCount, RowCount, SetRowCount).Default(5),                                    \
  ORV_PROPERTY(FixedRows, FixedRows, SetFixedRows).Default(1),                                 \
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),                       \
  ORV_PROPERTY(GridLineWidth, GridLineWidth, SetGridLineWidth).Default(1),                     \
  ORV_PROPERTY(Options, Options, SetOptions)                                                   \
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine,          \
                            goRangeSelect}),                                                   \
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),                       \
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),                           \
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),                                            \
  ORV_PROPERTY(ScrollBars, ScrollBars, SetScrollBars).Default(ssBoth),                         \
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),       \
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),                                   \
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),                                    \
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),                                    \
  ORV_PROPERTY(OnClick, OnClick, OnClick),                                                     \
  ORV_PROPERTY(OnColumnMoved, OnColumnMoved, OnColumnMoved),                                   \
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),                                            \
  ORV_PROPERTY(OnDrawCell, OnDrawCell, OnDrawCell),                                            \
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),                                                     \
  ORV_PROPERTY(OnExit, OnExit, OnExit),                                                        \
  ORV_PROPERTY(OnFixedCellClick, OnFixedCellClick, OnFixedCellClick),                          \
  ORV_PROPERTY(OnGetEditMask, OnGetEditMask, OnGetEditMask),                                   \
  ORV_PROPERTY(OnGetEditText, OnGetEditText, OnGetEditText),                                   \
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),                                               \
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),                                            \
  ORV_PROPERTY(OnRowMoved, OnRowMoved, OnRowMoved),                                            \
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),                                                     \
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),                                         \
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),                                         \
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),                                               \
  ORV_PROPERTY(OnSelectCell, OnSelectCell, OnSelectCell),                                      \
  ORV_PROPERTY(OnSetEditText, OnSetEditText, OnSetEditText),                                   \
  ORV_PROPERTY(OnTopLeftChanged, OnTopLeftChanged, OnTopLeftChanged),                         \
  ORV_PROPERTY(OnGetEditStyle, OnGetEditStyle, OnGetEditStyle),                               \
  ORV_PROPERTY(OnGetPickListItems, OnGetPickListItems, OnGetPickListItems),                   \
  ORV_PROPERTY(OnEditButtonClick, OnEditButtonClick, OnEditButtonClick)

ORV_IMPLEMENT_PUBLISHED(TDrawGrid, "Grids", ORV_GRID_PUBLISHED, ORV_DRAG_PROPERTIES)
ORV_IMPLEMENT_PUBLISHED(TStringGrid, "Grids", ORV_GRID_PUBLISHED, ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomGrid, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeGrid),
                ORV_MESSAGE(WM_HSCROLL, WMHScroll), ORV_MESSAGE(WM_VSCROLL, WMVScroll),
                ORV_MESSAGE(WM_MOUSEHWHEEL, WMMouseHWheel),
                ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeaveGrid))

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner), FColWidths(5, 64), FRowHeights(5, 24) {
  // The vectors above hold five entries of the default sizes, in step with the published defaults.
  // The control is opaque because Paint fills the whole client area itself.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csNeedsBorderPaint};
  InitColor(clWindow, false);
  Brush()->SetColor(clWindow);
  SetTabStop(true);
  SetBounds(0, 0, 320, 120);
}

void TCustomGrid::SetColCount(int Value) {
  Value = CheckGridCount(Value);
  if (Value == ColCount()) return;
  // A fixed count that no longer fits is cut so that at least one scrolling column is left: 3
  // columns with 3 fixed become 2 fixed. While loading it is left alone, because the counts arrive
  // one after the other from the form file.
  if (!ComponentState().Contains(csLoading) && Value <= FFixedCols) FFixedCols = Value - 1;
  const int old = ColCount();
  // New columns get the default width and existing ones keep theirs. SizeChanged receives the old
  // count, since the vector already has the new one and a shrink could not be told otherwise.
  FColWidths.resize(size_t(Value), FDefaultColWidth);
  SizeChanged(old, RowCount());
}

void TCustomGrid::SetRowCount(int Value) {
  Value = CheckGridCount(Value);
  if (Value == RowCount()) return;
  if (!ComponentState().Contains(csLoading) && Value <= FFixedRows) FFixedRows = Value - 1;
  const int old = RowCount();
  FRowHeights.resize(size_t(Value), FDefaultRowHeight);
  SizeChanged(ColCount(), old);
}

void TCustomGrid::SetFixedCols(int Value) {
  // One scrolling column must remain, so the fixed count may be at most ColCount() - 1. Unlike
  // SetColCount this throws and adjusts nothing.
  if (Value < 0 || Value >= ColCount())
    throw EInvalidGridOperation(
        QStringLiteral("Fixed column count must be less than column count"));
  // A grid not scrolled sideways stays so: fewer fixed columns show the ones they uncover.
  if (FTopLeft.X == FFixedCols) FTopLeft.X = Value;
  // The old value is needed by the comparison above, so it is overwritten after it. With 2 fixed
  // columns and the view at column 2, going to 1 moves the view to column 1; a view scrolled to
  // column 4 stays there. SizeChanged then corrects positions that became fixed.
  FFixedCols = Value;
  SizeChanged(ColCount(), RowCount());
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0 || Value >= RowCount())
    throw EInvalidGridOperation(QStringLiteral("Fixed row count must be less than row count"));
  if (FTopLeft.Y == FFixedRows) FTopLeft.Y = Value;
  FFixedRows = Value;
  SizeChanged(ColCount(), RowCount());
}

// Brings current cell, anchor and first visible cell back into the scrolling area after a change
// of counts. It writes FTopLeft directly, so neither OnSelectCell nor OnTopLeftChanged fires. It
// is also called with unchanged counts just to clamp and repaint, as the fixed counts and
// SetSelection do.
void TCustomGrid::SizeChanged(int OldColCount, int OldRowCount) {
  const int lastCol = ColCount() - 1, lastRow = RowCount() - 1;
  auto inside = [&](TGridCoord& c) {
    // During loading the fixed count can exceed the column count for a while. The upper limit is
    // raised to the lower one then, because std::clamp is undefined for limits in the wrong order.
    c.X = std::clamp(c.X, FFixedCols, std::max(FFixedCols, lastCol));
    c.Y = std::clamp(c.Y, FFixedRows, std::max(FFixedRows, lastRow));
  };
  inside(FCurrent);
  inside(FAnchor);
  inside(FTopLeft);
  // Columns or rows taken away leave no room unused right of or below a scrolled view.
  if (ColCount() < OldColCount) FTopLeft.X = std::min(FTopLeft.X, ColumnAxis().LastFirst());
  if (RowCount() < OldRowCount) FTopLeft.Y = std::min(FTopLeft.Y, RowAxis().LastFirst());
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
  // There is no early return for an unchanged value, because the call also resets the columns that
  // were given their own widths.
  FDefaultColWidth = std::max(Value, 0);
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::max(Value, 0);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  UpdateScrollBars();
  Invalidate();
}

int TCustomGrid::ColWidths(int Index) const {
  // Reading outside the range gives the default width, while SetColWidths raises an error for the
  // same index.
  if (Index < 0 || Index >= ColCount()) return FDefaultColWidth;
  return FColWidths[size_t(Index)];
}

void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= ColCount()) ListIndexError(Index);
  // The smallest width is -1: together with a line of one pixel the column then takes up no room
  // at all, where a width of 0 would still leave its line.
  FColWidths[size_t(Index)] = std::max(Value, -1);
  UpdateScrollBars();
  Invalidate();
}

int TCustomGrid::RowHeights(int Index) const {
  if (Index < 0 || Index >= RowCount()) return FDefaultRowHeight;
  return FRowHeights[size_t(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= RowCount()) ListIndexError(Index);
  FRowHeights[size_t(Index)] = std::max(Value, -1);
  UpdateScrollBars();
  Invalidate();
}

// Setters for values that change the look but not the room of the cells: a repaint is enough. The
// line width and the scroll bar choice have setters of their own below, because they also need the
// bars recalculated.
#define ORV_GRID_SETTER(Name, Type, Field)                                                     \
  void TCustomGrid::Set##Name(Type Value) {                                                    \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    Invalidate();                                                                              \
  }
ORV_GRID_SETTER(FixedColor, TColor, FFixedColor)
ORV_GRID_SETTER(BorderStyle, TBorderStyle, FBorderStyle)
ORV_GRID_SETTER(DrawingStyle, TGridDrawingStyle, FDrawingStyle)
#undef ORV_GRID_SETTER

void TCustomGrid::SetGridLineWidth(int Value) {
  if (FGridLineWidth == Value) return;
  FGridLineWidth = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  UpdateScrollBars();
  Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  // Taking editing away closes the editor, and HideEditor still stores what was typed. The
  // permanent editor opens here only when the grid has its window; before that there is nothing to
  // place it in.
  if (!Value.Contains(goEditing)) HideEditor();
  else if (Value.Contains(goAlwaysShowEditor) && HandleAllocated()) ShowEditor();
  Invalidate();
}

// ---- geometry ----

TCustomGrid::TAxis TCustomGrid::ColumnAxis() const {
  return {FColWidths, FFixedCols, FGridLineWidth, ClientWidth()};
}

TCustomGrid::TAxis TCustomGrid::RowAxis() const {
  return {FRowHeights, FFixedRows, FGridLineWidth, ClientHeight()};
}

// Gives the left edge of a column in the client area, or -1 when it is scrolled away or does not
// exist. With widths of 64, lines of 1, one fixed column and the view at column 3, column 0 is at
// 0, column 3 at 65, column 4 at 130 and column 2 gives -1. The result may lie beyond the client
// area; callers test that.
int TCustomGrid::ColumnLeft(int ACol) const {
  int x = 0;
  for (int c = 0; c < FFixedCols && c < ColCount(); ++c) {
    if (c == ACol) return x;
    x += FColWidths[size_t(c)] + FGridLineWidth;
  }
  if (ACol < FTopLeft.X) return -1;
  for (int c = FTopLeft.X; c < ColCount(); ++c) {
    if (c == ACol) return x;
    x += FColWidths[size_t(c)] + FGridLineWidth;
  }
  return -1;
}

int TCustomGrid::RowTop(int ARow) const {
  int y = 0;
  for (int r = 0; r < FFixedRows && r < RowCount(); ++r) {
    if (r == ARow) return y;
    y += FRowHeights[size_t(r)] + FGridLineWidth;
  }
  if (ARow < FTopLeft.Y) return -1;
  for (int r = FTopLeft.Y; r < RowCount(); ++r) {
    if (r == ARow) return y;
    y += FRowHeights[size_t(r)] + FGridLineWidth;
  }
  return -1;
}

// The rectangle covers the cell without the line after it. It is empty for a cell out of range,
// scrolled away or starting outside the client area, and callers use this as the test for
// visibility. A cell cut off at the edge still gets its full size.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) return {};
  const int x = ColumnLeft(ACol), y = RowTop(ARow);
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return {};
  return Bounds(x, y, FColWidths[size_t(ACol)], FRowHeights[size_t(ARow)]);
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  TGridCoord cell{-1, -1};
  auto find = [&](int Pos, int Fixed, int First, int Count, const std::vector<int>& Sizes) {
    int start = 0;
    auto step = [&](int i) {
      // The line after a cell belongs to the cell here, unlike in CellRect, so there are no dead
      // pixels between cells. With widths of 64 and lines of 1, position 64 still hits the first
      // column and 65 the next one. A cell of size -1 with a line of 1 has an empty span and
      // cannot be hit.
      const int end = start + Sizes[size_t(i)] + FGridLineWidth;
      const bool hit = Pos >= start && Pos < end;
      start = end;
      return hit;
    };
    for (int i = 0; i < Fixed && i < Count; ++i)
      if (step(i)) return i;
    for (int i = First; i < Count; ++i)
      if (step(i)) return i;
    return -1;
  };
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return cell;
  cell.X = find(X, FFixedCols, FTopLeft.X, ColCount(), FColWidths);
  cell.Y = find(Y, FFixedRows, FTopLeft.Y, RowCount(), FRowHeights);
  // A point beyond the last column or row hits no cell, even if the other direction found one, so
  // callers may test X alone for a hit.
  if (cell.X < 0 || cell.Y < 0) cell = {-1, -1};
  return cell;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord cell = MouseCoord(X, Y);
  ACol = cell.X;
  ARow = cell.Y;
}

int TCustomGrid::VisibleColCount() const { return ColumnAxis().Whole(FTopLeft.X); }

int TCustomGrid::VisibleRowCount() const { return RowAxis().Whole(FTopLeft.Y); }

TGridRect TCustomGrid::Selection() const {
  // With row selection the columns of anchor and current cell do not count: the selection spans
  // the scrolling columns of the rows between them. The anchor may lie on either side of the
  // current cell, hence the minimum and maximum.
  if (FOptions.Contains(goRowSelect))
    return {FFixedCols, std::min(FAnchor.Y, FCurrent.Y), ColCount() - 1,
            std::max(FAnchor.Y, FCurrent.Y)};
  return {std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y),
          std::max(FAnchor.X, FCurrent.X), std::max(FAnchor.Y, FCurrent.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& Value) {
  // The top left corner becomes the anchor and the bottom right one the current cell. SizeChanged
  // holds both to the grid and repaints; SelectCell is not asked and the view does not scroll.
  FAnchor = {Value.Left, Value.Top};
  FCurrent = {Value.Right, Value.Bottom};
  SizeChanged(ColCount(), RowCount());
}

void TCustomGrid::SetTopRow(int Value) { MoveTopLeft(FTopLeft.X, Value); }

void TCustomGrid::SetLeftCol(int Value) { MoveTopLeft(Value, FTopLeft.Y); }

// The common way to scroll: bars, editor and event follow from here. The position may be set past
// the last one that the bars reach, up to the last cell, and nothing happens when the view already
// stands there.
void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  ALeft = std::clamp(ALeft, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  ATop = std::clamp(ATop, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  if (TGridCoord{ALeft, ATop} == FTopLeft) return;
  FTopLeft = {ALeft, ATop};
  // Done before the editor is placed, because showing or hiding a bar changes the client area that
  // CellRect tests against.
  UpdateScrollBars();
  // The editor goes with its cell, and leaves (keeping its text) when the cell scrolls away.
  if (EditorMode()) {
    const TRect cell = CellRect(FCurrent.X, FCurrent.Y);
    if (cell.IsEmpty()) {
      HideEditor();
    } else {
      if (auto* list = Is<TInplaceEditList>(FEditor)) list->CloseUp(false);
      FEditor->SetBoundsRect(cell);
    }
  }
  Invalidate();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Scrolls so that the cell is wholly visible.
void TCustomGrid::ScrollIntoView(int ACol, int ARow) {
  MoveTopLeft(ColumnAxis().FirstShowing(ACol, FTopLeft.X),
              RowAxis().FirstShowing(ARow, FTopLeft.Y));
}

// Tells whether this direction can scroll at all, not whether the view moved: at the end of a long
// grid it still answers true, so a wheel turn there counts as handled. False means that everything
// already fits.
bool TCustomGrid::ScrollTo(int Bar, int First) {
  const bool columns = Bar == SB_HORZ;
  const TAxis axis = columns ? ColumnAxis() : RowAxis();
  const int current = columns ? FTopLeft.X : FTopLeft.Y;
  // A view standing past the usual end is not pulled back by a scroll step; its own position is
  // then the limit.
  const int last = std::max(axis.LastFirst(), current);
  if (last <= axis.Fixed) return false;
  First = std::clamp(First, axis.Fixed, last);
  if (columns) MoveTopLeft(First, FTopLeft.Y);
  else MoveTopLeft(FTopLeft.X, First);
  return true;
}

bool TCustomGrid::ScrollBy(int Bar, int Delta) {
  return ScrollTo(Bar, (Bar == SB_HORZ ? FTopLeft.X : FTopLeft.Y) + Delta);
}

// ---- scroll bars and the wheel ----

bool TCustomGrid::WantsScrollBar(int Bar) const {
  const TScrollStyle alone = Bar == SB_VERT ? ssVertical : scrollstyle::ssHorizontal;
  return FScrollBars == ssBoth || FScrollBars == alone;
}

void TCustomGrid::UpdateScrollBars() {
  // Showing or hiding a bar changes the client size, which can come back here through Resize. The
  // flag stops that inner call, and the loop below takes up the changed size instead.
  if (!HandleAllocated() || FUpdatingBars) return;
  FUpdatingBars = true;
  auto done = ScopeExit([this] { FUpdatingBars = false; });
  // One bar takes room from the other direction: a vertical bar narrows the grid, which may call
  // for a horizontal bar, which shortens it again. The passes repeat until the client area stays
  // the same, and the limit of three ends a case that would flip back and forth.
  for (int pass = 0; pass < 3; ++pass) {
    const TRect before = ClientRect();
    UpdateVertScrollBar();
    UpdateHorzScrollBar();
    if (ClientRect() == before) break;
  }
}

void TCustomGrid::UpdateVertScrollBar() {
  RowAxis().SetBar(Handle(), SB_VERT, WantsScrollBar(SB_VERT), FTopLeft.Y);
}

void TCustomGrid::UpdateHorzScrollBar() {
  ColumnAxis().SetBar(Handle(), SB_HORZ, WantsScrollBar(SB_HORZ), FTopLeft.X);
}

void TCustomGrid::CreateWnd() {
  TCustomControl::CreateWnd();
  // Earlier calls returned without effect while there was no window, so the bars get their first
  // state here.
  UpdateScrollBars();
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollBars();
}

// A grid grown past what its scrolled view needs shows the cells before the view again.
void TCustomGrid::Resize() {
  TCustomControl::Resize();
  // The minimum lets the view only move back, never forward, so a grid made smaller keeps its
  // first cell. The bars are updated again afterwards, because MoveTopLeft returns early when the
  // position stays, although the page length has changed.
  MoveTopLeft(std::min(FTopLeft.X, ColumnAxis().LastFirst()),
              std::min(FTopLeft.Y, RowAxis().LastFirst()));
  UpdateScrollBars();
}

void TCustomGrid::WMHScroll(TMessage& Message) { ScrollMessage(SB_HORZ, Message); }

void TCustomGrid::WMVScroll(TMessage& Message) { ScrollMessage(SB_VERT, Message); }

void TCustomGrid::ScrollMessage(int Bar, const TMessage& Message) {
  const bool columns = Bar == SB_HORZ;
  const int fixed = columns ? FFixedCols : FFixedRows;
  // The page is the number of cells that show whole, and at least 1, so that paging still moves
  // when a single cell is larger than the view.
  const int page = std::max(columns ? VisibleColCount() : VisibleRowCount(), 1);
  const int code = Message.WParamLo();
  switch (code) {
    case SB_LINEUP: ScrollBy(Bar, -1); break;
    case SB_LINEDOWN: ScrollBy(Bar, 1); break;
    case SB_PAGEUP: ScrollBy(Bar, -page); break;
    case SB_PAGEDOWN: ScrollBy(Bar, page); break;
    case SB_TOP: ScrollTo(Bar, fixed); break;
    // ScrollTo cuts the value down to the last position, so no calculation is needed here.
    case SB_BOTTOM: ScrollTo(Bar, INT_MAX); break;
    case SB_THUMBTRACK: {
      TScrollInfo info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), Bar, info);
      FThumbTracked = true;
      // Without goThumbTracking only the thumb follows the mouse; the view moves where it is
      // let go.
      if (FOptions.Contains(goThumbTracking)) ScrollTo(Bar, fixed + info.nTrackPos);
      else SetScrollPos(Handle(), Bar, info.nTrackPos, true);
      break;
    }
    case SB_THUMBPOSITION: {
      // The message's 16 bits would cut a long grid's position short: a dragged thumb's
      // position is the bar's own.
      int pos = Message.WParamHi();
      // A dragged thumb has sent track messages before, and then the bar is asked for the full
      // position. A message sent without a drag leaves the flag unset and is taken at the value it
      // carries.
      if (FThumbTracked) {
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(Handle(), Bar, info);
        pos = info.nTrackPos;
      }
      FThumbTracked = false;
      ScrollTo(Bar, fixed + pos);
      // A thumb let go where the view cannot start stands where the view does.
      UpdateScrollBars();
      break;
    }
    default: break;
  }
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  bool handled = false;
  for (int notch = std::abs(WheelDelta / WHEEL_DELTA); notch > 0; --notch)
    handled = (WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos)
                              : DoMouseWheelUp(Shift, MousePos)) ||
              handled;
  return handled;
}

namespace {
int WheelLines() { return std::max(Mouse->WheelScrollLines(), 1); }
// Shift or a horizontal wheel turns the columns, everything else the rows.
int WheelBar(TShiftState Shift) {
  return Shift.Contains(ssShift) || Shift.Contains(ssHorizontal) ? SB_HORZ : SB_VERT;
}
}  // namespace

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint) {
  return ScrollBy(WheelBar(Shift), WheelLines());
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint) {
  return ScrollBy(WheelBar(Shift), -WheelLines());
}

void TCustomGrid::WMMouseHWheel(TMessage& Message) {
  TShiftState shift = KeysToShiftState(Message.WParamLo());
  shift.Include(ssHorizontal);
  const auto at = int32_t(Message.LParam);
  // The high word is unsigned as it comes and is cast to a signed 16-bit value: -120 arrives as
  // 0xFF88 and would otherwise be read as 65416. The ssHorizontal added above makes WheelBar
  // choose the horizontal bar.
  Message.Result = DoMouseWheel(shift, int16_t(Message.WParamHi()), {PointXOf(at), PointYOf(at)});
}

// ---- choosing and editing cells ----

bool TCustomGrid::SelectCell(int ACol, int ARow) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
  return can;
}

// Makes a cell current, with the permission of SelectCell. The position is first held to the
// scrolling cells, so callers may pass one step too far: a move past an edge ends on the edge and,
// being no change, fires nothing.
void TCustomGrid::FocusCell(int ACol, int ARow) {
  ACol = std::clamp(ACol, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  ARow = std::clamp(ARow, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  if (TGridCoord{ACol, ARow} == FCurrent) {
    if (FAnchor == FCurrent) return;
    FAnchor = FCurrent;  // a stretched selection shrinks back to the current cell
    Invalidate();
    return;
  }
  // What was typed belongs to the cell being left, before anything moves (a data grid's
  // SelectCell moves its dataset to the new row).
  KeepEditorText();
  // A refusal leaves current cell, view and open editor as they are, though the typed text is
  // already stored. Callers that go on after this call compare FCurrent to learn whether the move
  // took place.
  if (!SelectCell(ACol, ARow)) return;
  // Must come before FCurrent changes, because the editor's text is written to the cell that
  // FCurrent names.
  HideEditor();
  FCurrent = FAnchor = {ACol, ARow};
  ScrollIntoView(ACol, ARow);
  Invalidate();
  if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing)) ShowEditor();
  // Runs for moves by key and by program as well as by mouse, after the new cell is current and in
  // view, so a click handler can read the new position.
  Click();
}

// Stretches the selection: the far end moves and is scrolled into view while the current cell
// stays. SelectCell is not asked and no click is reported.
void TCustomGrid::MoveAnchor(int ACol, int ARow) {
  ACol = std::clamp(ACol, FFixedCols, std::max(FFixedCols, ColCount() - 1));
  ARow = std::clamp(ARow, FFixedRows, std::max(FFixedRows, RowCount() - 1));
  if (TGridCoord{ACol, ARow} == FAnchor) return;
  FAnchor = {ACol, ARow};
  ScrollIntoView(ACol, ARow);
  Invalidate();
}

String TCustomGrid::GetEditMask(int ACol, int ARow) {
  String mask;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, mask);
  return mask;
}

String TCustomGrid::GetEditText(int ACol, int ARow) {
  String value;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const String& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (Value) ShowEditor();
  else HideEditor();
}

// Opens the editor over the current cell, or does nothing when editing is off, the cell is fixed
// or it is not in view. There is no result, so callers such as KeyPress check EditorMode
// afterwards.
void TCustomGrid::ShowEditor() {
  if (!FOptions.Contains(goEditing) || FCurrent.X < FFixedCols || FCurrent.Y < FFixedRows)
    return;
  const TRect r = CellRect(FCurrent.X, FCurrent.Y);
  if (r.IsEmpty()) return;
  // One editor serves the whole grid: it is made on first use and then moved from cell to cell,
  // with LoadEditor fitting it to each.
  if (!FEditor) {
    FEditor = CreateEditor();
    FEditor->SetParent(this);
  }
  // The text goes in before Move, which selects it all; loaded afterwards, it would not be the
  // text that was selected.
  LoadEditor();
  FEditor->Move(r);
  // The focus passes to the editor only when the grid has it or is the form's active control, so
  // that showing the editor from the program does not pull the focus away from another control.
  if (Focused() || (GetParentForm(this) && GetParentForm(this)->ActiveControl() == this))
    FEditor->SetFocus();
}

void TCustomGrid::LoadEditor() {
  if (auto* list = Is<TInplaceEditList>(FEditor)) {
    list->SetEditStyle(GetEditStyle(FCurrent.X, FCurrent.Y));
    list->SetPickListLoaded(false);
  }
  // The mask is set before the text, so that the text is entered under the mask of this cell and
  // not of the one edited before.
  FEditor->SetEditMask(GetEditMask(FCurrent.X, FCurrent.Y));
  FEditor->SetAlignment(GetEditAlignment(FCurrent.X, FCurrent.Y));
  // Remembered as the text the cell has: KeepEditorText compares with it to see whether there is
  // something to store, and Escape returns to it.
  FEditOriginal = GetEditText(FCurrent.X, FCurrent.Y);
  FEditor->SetText(FEditOriginal);
}

// Loads the open editor from its cell again, after the cell's value changed underneath it. What
// was typed and not yet stored is lost.
void TCustomGrid::InvalidateEditor() {
  if (!EditorMode()) return;
  if (auto* list = Is<TInplaceEditList>(FEditor)) list->CloseUp(false);
  LoadEditor();
  FEditor->SelectAll();
}

bool TCustomGrid::EditorTextChanged() const {
  return EditorMode() && FEditor->Text() != FEditOriginal;
}

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEditList(this); }

TEditStyle TCustomGrid::GetEditStyle(int ACol, int ARow) {
  TEditStyle style = esSimple;
  if (OnGetEditStyle) OnGetEditStyle(this, ACol, ARow, style);
  return style;
}

void TCustomGrid::EditButtonClicked() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}

void TCustomGrid::GetPickListItems(int ACol, int ARow, TStrings* Items) {
  if (OnGetPickListItems) OnGetPickListItems(ACol, ARow, Items);
}

void TCustomGrid::EditorChose(const String& Value) {
  if (!EditorMode()) return;
  SetEditText(FCurrent.X, FCurrent.Y, Value);
  // With the picked value as the new starting text, closing the editor does not store it a second
  // time, and Escape no longer goes back to the value before the choice.
  FEditOriginal = Value;
  Invalidate();
}

void TCustomGrid::KeepEditorText() {
  if (!EditorMode()) return;
  const String text = FEditor->Text();
  if (text == FEditOriginal) return;
  // Updated before the text is handed on, so that a handler of SetEditText that closes the editor,
  // and so comes back here, finds nothing left to store. The same keeps repeated calls, as in
  // FocusCell and then HideEditor, from storing twice.
  FEditOriginal = text;
  SetEditText(FCurrent.X, FCurrent.Y, text);
}

// However the editor goes (another cell clicked, the program ending the edit, a button of the
// form reading the grid), the cell keeps what was typed; only Escape gives it up.
void TCustomGrid::HideEditor() {
  if (!EditorMode()) return;
  KeepEditorText();
  if (auto* list = Is<TInplaceEditList>(FEditor)) list->CloseUp(false);
  FEditor->SetVisible(false);
  if (FEditor->Focused()) SetFocus();
}

// Kept text goes to the cell (through SetEditText); a row step moves on afterwards.
void TCustomGrid::EditorDone(bool Keep, int RowStep) {
  if (!EditorMode()) return;
  // Giving up works by putting the starting text back: HideEditor then sees no difference and
  // stores nothing.
  if (!Keep) FEditor->SetText(FEditOriginal);
  HideEditor();
  SetFocus();
  // The step comes after the editor is closed, so the text is already in its cell. FocusCell holds
  // it to the grid, and at the last row the current cell stays.
  if (RowStep != 0) EditorRowStep(RowStep);
  Invalidate();
}

void TCustomGrid::EditorTab(bool Backward) {
  EditorDone(true, 0);
  // Tab stays within the row: at its first or last column the step is held back and does not wrap
  // into the next row.
  FocusCell(FCurrent.X + (Backward ? -1 : 1), FCurrent.Y);
}

void TCustomGrid::EditorRowStep(int Step) { FocusCell(FCurrent.X, FCurrent.Y + Step); }

// ---- the mouse ----

TGridState TCustomGrid::SizingAt(int X, int Y, int& Index) const {
  constexpr int Reach = 3;  // pixels either side of a line that still catch it
  auto lineAt = [&](int Pos, const std::vector<int>& Sizes, auto Start, int Count) {
    // The search runs from the last cell to the first, so where lines lie close together the later
    // one wins. A column of width 0 has its line right next to that of the column before it, and
    // this way it can be caught and widened again.
    for (int i = Count - 1; i >= 0; --i) {
      const int start = Start(i);
      if (start < 0) continue;
      const int line = start + Sizes[size_t(i)];
      // With a line at 64 and 1 wide, the positions 61 to 67 catch it.
      if (Pos >= line - Reach && Pos < line + FGridLineWidth + Reach) return i;
    }
    return -1;
  };
  const int fixedBottom = RowAxis().FixedExtent(), fixedRight = ColumnAxis().FixedExtent();
  // Columns are sized in the fixed rows, or anywhere when there are none, and rows likewise in the
  // fixed columns. Columns are tested first, so they win in the corner where both would apply.
  if (FOptions.Contains(goColSizing) && (FFixedRows == 0 || Y < fixedBottom)) {
    Index = lineAt(X, FColWidths, [this](int i) { return ColumnLeft(i); }, ColCount());
    if (Index >= 0) return gsColSizing;
  }
  if (FOptions.Contains(goRowSizing) && (FFixedCols == 0 || X < fixedRight)) {
    Index = lineAt(Y, FRowHeights, [this](int i) { return RowTop(i); }, RowCount());
    if (Index >= 0) return gsRowSizing;
  }
  return gsNormal;
}

bool TCustomGrid::FixedClickable(TGridCoord Cell) const {
  return (Cell.X < FFixedCols && FOptions.Contains(goFixedColClick)) ||
         (Cell.Y < FFixedRows && FOptions.Contains(goFixedRowClick));
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int index = -1;
  if (const TGridState sizing = SizingAt(X, Y, index); sizing != gsNormal) {
    // The editor stays open while a line is dragged, so what was typed is stored now. The drag's
    // origin is the near edge of the cell, which makes its new size simply the mouse position
    // minus the origin.
    KeepEditorText();
    FGridState = sizing;
    FDragIndex = index;
    FDragOrigin = sizing == gsColSizing ? ColumnLeft(index) : RowTop(index);
    return;
  }
  const TGridCoord cell = MouseCoord(X, Y);
  if (cell.X < 0) return;
  if (cell.X < FFixedCols || cell.Y < FFixedRows) {
    if (cell.Y < FFixedRows && cell.X >= FFixedCols && FOptions.Contains(goColMoving))
      FGridState = gsColMoving;
    else if (cell.X < FFixedCols && cell.Y >= FFixedRows && FOptions.Contains(goRowMoving))
      FGridState = gsRowMoving;
    // The drag starts with its target equal to its source, which MouseUp reads as no move. A cell
    // in the corner, fixed both ways, starts no move at all, but it may still be pressed for a
    // click.
    FDragIndex = FMoveTo = FGridState == gsColMoving ? cell.X : cell.Y;
    if (FixedClickable(cell)) {
      FPressedCell = cell;
      Invalidate();
    }
    return;
  }
  // The grid's style has no click events, so a double click reaches OnDblClick from here.
  if (Shift.Contains(ssDouble) && !ControlStyle().Contains(csClickEvents)) {
    FocusCell(cell.X, cell.Y);
    DblClick();
    return;
  }
  if (Shift.Contains(ssShift) && RangeSelect()) {
    MoveAnchor(cell.X, cell.Y);
    return;
  }
  // A click on the cell that is already current opens the editor; the first click on another cell
  // merely selects it.
  if (cell == FCurrent && FOptions.Contains(goEditing)) {
    ShowEditor();
    return;
  }
  FocusCell(cell.X, cell.Y);
  // SelectCell may have refused the cell; then the current cell differs from the one clicked and
  // dragging must not stretch a selection from there.
  if (RangeSelect() && FCurrent == cell) FGridState = gsSelecting;
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  switch (FGridState) {
    case gsColSizing: SetColWidths(FDragIndex, std::max(X - FDragOrigin, 0)); return;
    case gsRowSizing: SetRowHeights(FDragIndex, std::max(Y - FDragOrigin, 0)); return;
    case gsColMoving:
    case gsRowMoving: {
      const bool columns = FGridState == gsColMoving;
      // While something is moved, the mouse may leave the strip of fixed cells: the other
      // coordinate is taken as 0, so only the position along the move counts. Fixed cells and
      // points outside all cells give no new target, and the last one stays.
      const TGridCoord cell = MouseCoord(columns ? X : FFixedCols > 0 ? 0 : X,
                                         columns ? (FFixedRows > 0 ? 0 : Y) : Y);
      const int to = columns ? cell.X : cell.Y;
      if (to >= (columns ? FFixedCols : FFixedRows) && to != FMoveTo) {
        FMoveTo = to;
        Invalidate();
      }
      return;
    }
    case gsSelecting: {
      const TGridCoord cell = MouseCoord(X, Y);
      if (cell.X >= FFixedCols && cell.Y >= FFixedRows) MoveAnchor(cell.X, cell.Y);
      return;
    }
    default: break;
  }
  if (!HandleAllocated()) return;
  int index = -1;
  const TGridState sizing = SizingAt(X, Y, index);
  ws::SetCursor(Widget(), sizing == gsColSizing ? TCursor(crHSplit)
                          : sizing == gsRowSizing ? TCursor(crVSplit) : Cursor());
  const TGridCoord cell = MouseCoord(X, Y);
  const bool fixed = cell.X >= 0 && (cell.X < FFixedCols || cell.Y < FFixedRows);
  SetHotCell(fixed && FOptions.Contains(goFixedHotTrack) ? cell : TGridCoord{-1, -1});
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // State and pressed cell are reset before the move or click is carried out, so a handler called
  // from there finds the grid at rest. A completed move is not reported as a click as well.
  const TGridState state = std::exchange(FGridState, gsNormal);
  const TGridCoord pressed = std::exchange(FPressedCell, {-1, -1});
  if (pressed.X >= 0) Invalidate();
  const bool moved = (state == gsColMoving || state == gsRowMoving) && FMoveTo != FDragIndex;
  if (moved && state == gsColMoving) MoveColumn(FDragIndex, FMoveTo);
  else if (moved) MoveRow(FDragIndex, FMoveTo);
  else if (pressed.X >= 0 && MouseCoord(X, Y) == pressed) FixedCellClick(pressed.X, pressed.Y);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::FixedCellClick(int ACol, int ARow) {
  if (OnFixedCellClick) OnFixedCellClick(this, ACol, ARow);
}

void TCustomGrid::SetHotCell(TGridCoord Cell) {
  if (Cell == FHotCell) return;
  FHotCell = Cell;
  Invalidate();
}

void TCustomGrid::CMMouseLeaveGrid(TMessage& Message) {
  DispatchInherited(TCustomControl::OrvMessageMap, Message);
  SetHotCell({-1, -1});
}

void TCustomGrid::DblClick() {
  TCustomControl::DblClick();
  if (FOptions.Contains(goEditing)) ShowEditor();
}

void TCustomGrid::WMGetDlgCodeGrid(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if (FOptions.Contains(goTabs)) Message.Result |= DLGC_WANTTAB;
}

void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0) return;
  const int page = std::max(VisibleRowCount(), 1);
  // Shift with a move stretches the selection: its far end moves, the current cell stays.
  const bool stretch = Shift.Contains(ssShift) && RangeSelect() && Key != VK_TAB;
  int col = stretch ? FAnchor.X : FCurrent.X, row = stretch ? FAnchor.Y : FCurrent.Y;
  switch (Key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT: --col; break;
    case VK_RIGHT: ++col; break;
    case VK_PRIOR: row -= page; break;
    case VK_NEXT: row += page; break;
    case VK_HOME: col = FFixedCols; if (Shift.Contains(ssCtrl)) row = FFixedRows; break;
    case VK_END:
      col = ColCount() - 1;
      if (Shift.Contains(ssCtrl)) row = RowCount() - 1;
      break;
    case VK_TAB:
      if (!FOptions.Contains(goTabs)) return;
      col += Shift.Contains(ssShift) ? -1 : 1;
      break;
    case VK_F2: Key = 0; ShowEditor(); return;
    case VK_RETURN:
      if (FOptions.Contains(goEditing)) {
        Key = 0;
        ShowEditor();
      }
      return;
    default: return;
  }
  // The position may lie outside the grid here, for example a page past the last row; both calls
  // below hold it to the scrolling cells.
  Key = 0;
  if (stretch) MoveAnchor(col, row);
  else FocusCell(col, row);
}

// Typing on a cell of an editing grid starts the editor with what was typed.
void TCustomGrid::KeyPress(QChar& Key) {
  TCustomControl::KeyPress(Key);
  if (Key.isNull() || !FOptions.Contains(goEditing) || Key.unicode() < 0x20) return;
  if (!CanEditAcceptKey(Key)) {
    Key = QChar();
    return;
  }
  ShowEditor();
  // When no editor could be opened, the key is left as it is for others to handle.
  if (!EditorMode()) return;
  if (!CanEditModify()) {
    Key = QChar();
    return;
  }
  // The first character replaces the cell's text, and the caret goes behind it so that typing
  // continues there. Setting the text leaves FEditOriginal alone, so Escape still brings the old
  // text back.
  FEditor->SetText(String(Key));
  FEditor->Deselect();
  Key = QChar();
}

// ---- painting ----

void TCustomGrid::Paint() {
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(client);
  const TGridRect sel = Selection();
  const bool focused = Focused() || EditorMode();
  auto paintCell = [&](int col, int row) {
    const TRect r = CellRect(col, row);
    if (r.IsEmpty()) return;
    TGridDrawState state;
    const bool fixed = col < FFixedCols || row < FFixedRows;
    if (fixed) state.Include(gdFixed);
    else if (col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom)
      state.Include(gdSelected);
    if (!fixed && TGridCoord{col, row} == FCurrent && focused) state.Include(gdFocused);
    if (fixed && TGridCoord{col, row} == FPressedCell) state.Include(gdPressed);
    if (fixed && TGridCoord{col, row} == FHotCell) state.Include(gdHotTrack);
    if (FOptions.Contains(goRowSelect) && row == FCurrent.Y && !fixed)
      state.Include(gdRowSelected);
    // Font and brush style are reset for each cell, because the cell drawn before, or a handler of
    // it, may have changed them on the shared canvas.
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    if (FDefaultDrawing) {
      // The current cell shows as selected only with goDrawFocusSelected or row selection.
      const bool highlight = state.Contains(gdSelected) &&
                             (!state.Contains(gdFocused) ||
                              FOptions.Contains(goDrawFocusSelected) ||
                              FOptions.Contains(goRowSelect));
      if (fixed) {
        PaintFixedCell(c, r, state);
      } else {
        c->Brush()->SetColor(highlight ? TColor(clHighlight) : Color());
        if (highlight) c->Font()->SetColor(clHighlightText);
        c->FillRect(r);
      }
    }
    c->Brush()->SetStyle(bsSolid);
    // Content is drawn over the background, and the raised edge and the focus rectangle come after
    // it, so that a handler painting the whole cell does not cover them.
    DrawCell(col, row, r, state);
    if (FDefaultDrawing && fixed && FDrawingStyle == gdsClassic) {
      TRect edge = r;
      const bool down = state.Contains(gdPressed);
      Frame3D(c, edge, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, 1);
    }
    if (FDefaultDrawing && state.Contains(gdFocused) && !EditorMode() &&
        !FOptions.Contains(goRowSelect))
      c->DrawFocusRect(r);
  };
  for (int row = 0; row < RowCount(); ++row) {
    // Rows between the fixed ones and the view are passed over, and the loop ends at the first row
    // starting below the client area. The columns do the same, so cells out of sight are not
    // drawn.
    if (row >= FFixedRows && row < FTopLeft.Y) continue;
    if (RowTop(row) >= client.Height()) break;
    for (int col = 0; col < ColCount(); ++col) {
      if (col >= FFixedCols && col < FTopLeft.X) continue;
      if (ColumnLeft(col) >= client.Width()) break;
      paintCell(col, row);
    }
  }
  PaintMoveMark(c);
  // Lines between the cells, in the gaps left for them.
  if (FGridLineWidth <= 0) return;
  c->Brush()->SetColor(clSilver);
  for (int col = 0; col < ColCount(); ++col) {
    const int x = ColumnLeft(col);
    if (x < 0) continue;
    const bool fixed = col < FFixedCols;
    if (!(fixed ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine))) continue;
    const int right = x + FColWidths[size_t(col)];
    // Columns after this one lie further right, so the first line outside the client area ends the
    // loop. A scrolled-away column gives a negative position and is merely skipped, as visible
    // ones follow.
    if (right >= client.Width()) break;
    c->FillRect(Rect(right, 0, right + FGridLineWidth, client.Height()));
  }
  for (int row = 0; row < RowCount(); ++row) {
    const int y = RowTop(row);
    if (y < 0) continue;
    const bool fixed = row < FFixedRows;
    if (!(fixed ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine))) continue;
    const int bottom = y + FRowHeights[size_t(row)];
    if (bottom >= client.Height()) break;
    c->FillRect(Rect(0, bottom, client.Width(), bottom + FGridLineWidth));
  }
}

namespace {

TColor Mix(TColor A, TColor B, int PercentB) {
  // Both colours are resolved first, since a system colour holds an index and not components. Each
  // component is weighted on its own: 0xC0 and 0x80 at 50 percent give (192 * 50 + 128 * 50) / 100
  // = 160, that is 0xA0.
  const int32_t a = ColorToRGB(A), b = ColorToRGB(B);
  auto part = [&](int Shift) {
    const int x = (a >> Shift) & 0xff, y = (b >> Shift) & 0xff;
    return ((x * (100 - PercentB) + y * PercentB) / 100) << Shift;
  };
  return TColor(part(0) | part(8) | part(16));
}

}  // namespace

// Hot cells show lighter, pressed ones darker, in every style.
void TCustomGrid::PaintFixedCell(TCanvas* C, const TRect& R, TGridDrawState State) {
  TColor face = FFixedColor;
  if (State.Contains(gdPressed)) face = Mix(face, clBtnShadow, 50);
  else if (State.Contains(gdHotTrack)) face = Mix(face, clWindow, 50);
  if (FDrawingStyle != gdsGradient) {
    C->Brush()->SetColor(face);
    C->FillRect(R);
  } else {
    // From near white at the top to the face colour at the bottom (the other way pressed).
    const TColor light = Mix(face, clWindow, 75);
    const int h = std::max(R.Height() - 1, 1);
    for (int y = R.Top; y < R.Bottom; ++y) {
      const int at = (y - R.Top) * 100 / h;
      C->Brush()->SetColor(Mix(light, face, State.Contains(gdPressed) ? 100 - at : at));
      C->FillRect(Rect(R.Left, y, R.Right, y + 1));
    }
  }
  // The classic style gets its raised edge from Paint after the content is drawn. The other styles
  // get a dark line along the right and bottom inside the cell.
  if (FDrawingStyle == gdsClassic) return;
  C->Brush()->SetColor(clBtnShadow);
  C->FillRect(Rect(R.Right - 1, R.Top, R.Right, R.Bottom));
  C->FillRect(Rect(R.Left, R.Bottom - 1, R.Right, R.Bottom));
}

void TCustomGrid::PaintMoveMark(TCanvas* C) {
  if ((FGridState != gsColMoving && FGridState != gsRowMoving) || FMoveTo == FDragIndex) return;
  const bool columns = FGridState == gsColMoving;
  // A column move starts in a fixed row, so row 0 is fixed and in view and its cell gives the
  // column's position; the same holds for column 0 in a row move. A target scrolled out of view
  // gets no mark.
  const TRect target = columns ? CellRect(FMoveTo, 0) : CellRect(0, FMoveTo);
  if (target.IsEmpty()) return;
  // The mark stands on the side the moved one lands: after the target when moving on.
  const bool after = FMoveTo > FDragIndex;
  C->Brush()->SetColor(clHighlight);
  if (columns) {
    const int x = after ? target.Right - 1 : target.Left;
    C->FillRect(Rect(x - 1, 0, x + 2, ClientHeight()));
  } else {
    const int y = after ? target.Bottom - 1 : target.Top;
    C->FillRect(Rect(0, y - 1, ClientWidth(), y + 2));
  }
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// ---- String grids --------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TStringGridStrings, "Grids")

TStringGridStrings::TStringGridStrings(TStringGrid* AGrid, int AIndex)
    : FGrid(AGrid), FIndex(AIndex) {}

TGridCoord TStringGridStrings::Cell(int Index) const {
  // The sign of FIndex tells columns from rows, and the offset of one keeps column 0 and row 0
  // apart: 3 stands for column 2, and -3 for row 2.
  return FIndex > 0 ? TGridCoord{FIndex - 1, Index} : TGridCoord{Index, -FIndex - 1};
}

int TStringGridStrings::Count() const {
  return FIndex > 0 ? FGrid->RowCount() : FGrid->ColCount();
}

String TStringGridStrings::Get(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  const TGridCoord c = Cell(Index);
  return FGrid->Cells(c.X, c.Y);
}

void TStringGridStrings::Put(int Index, const String& S) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  const TGridCoord c = Cell(Index);
  FGrid->SetCells(c.X, c.Y, S);
}

TObject* TStringGridStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  const TGridCoord c = Cell(Index);
  return FGrid->Objects(c.X, c.Y);
}

void TStringGridStrings::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  const TGridCoord c = Cell(Index);
  FGrid->SetObjects(c.X, c.Y, AObject);
}

// A row or column has as many strings as the grid has cells along it: adding writes the first
// empty cell (-1 when none is left), inserting and deleting are not possible.
int TStringGridStrings::Add(const String& S) { return AddObject(S, nullptr); }

int TStringGridStrings::AddObject(const String& S, TObject* AObject) {
  for (int i = 0; i < Count(); ++i) {
    // A place counts as empty by its text alone, so an object stored beside an empty text is
    // replaced.
    if (!Get(i).isEmpty()) continue;
    Put(i, S);
    PutObject(i, AObject);
    return i;
  }
  return -1;
}

void TStringGridStrings::Insert(int, const String&) {
  throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
}

void TStringGridStrings::Delete(int) {
  throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
}

void TStringGridStrings::Clear() {
  for (int i = 0; i < Count(); ++i) {
    Put(i, {});
    PutObject(i, nullptr);
  }
}

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

// Only rows with a written cell are kept, each up to its last written cell: a grid of many
// rows and columns costs nothing until its cells are filled.
void TStringGrid::SizeChanged(int OldColCount, int OldRowCount) {
  // The counts are already the new ones here. Rows and cells beyond them are dropped for good:
  // making the grid larger again brings back empty cells. This comes before the inherited call,
  // which repaints.
  FCells.erase(FCells.lower_bound(RowCount()), FCells.end());
  for (auto& [index, row] : FCells)
    if (row.size() > size_t(ColCount())) row.resize(size_t(ColCount()));
  TDrawGrid::SizeChanged(OldColCount, OldRowCount);
}

// Makes room for a cell on demand: the row is created and lengthened up to the column. The pointer
// holds only until that row is lengthened or moved, so it is used at once. Outside the grid it is
// null and nothing is created.
TStringGrid::TCell* TStringGrid::WritableCell(int ACol, int ARow) {
  if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= ColCount()) return nullptr;
  std::vector<TCell>& row = FCells[ARow];
  if (row.size() <= size_t(ACol)) row.resize(size_t(ACol) + 1);
  return &row[size_t(ACol)];
}

namespace {

// Where an index lands when the element at FromIndex moves to ToIndex.
int FollowMove(int AIndex, int FromIndex, int ToIndex) {
  if (AIndex == FromIndex) return ToIndex;
  // Moving 1 to 3 sends index 1 to 3, 2 to 1 and 3 to 2, while 0 and 4 stay. This must match what
  // MoveElement does to the sizes, or the current cell would end on a neighbour.
  if (FromIndex < AIndex && AIndex <= ToIndex) return AIndex - 1;
  if (ToIndex <= AIndex && AIndex < FromIndex) return AIndex + 1;
  return AIndex;
}

}  // namespace

// The current cell and the selection's anchor go with their cells.
void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  CheckGridIndex(FromIndex, ColCount());
  CheckGridIndex(ToIndex, ColCount());
  MoveElement(FColWidths, FromIndex, ToIndex);
  FCurrent.X = FollowMove(FCurrent.X, FromIndex, ToIndex);
  FAnchor.X = FollowMove(FAnchor.X, FromIndex, ToIndex);
  // Called when widths and selection are already in the new order. A string grid moves its texts
  // in its override and then passes on, so the event finds everything moved.
  ColumnMoved(FromIndex, ToIndex);
  Invalidate();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  CheckGridIndex(FromIndex, RowCount());
  CheckGridIndex(ToIndex, RowCount());
  MoveElement(FRowHeights, FromIndex, ToIndex);
  FCurrent.Y = FollowMove(FCurrent.Y, FromIndex, ToIndex);
  FAnchor.Y = FollowMove(FAnchor.Y, FromIndex, ToIndex);
  RowMoved(FromIndex, ToIndex);
  Invalidate();
}

void TCustomGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  const size_t first = size_t(std::min(FromIndex, ToIndex));
  const size_t last = size_t(std::max(FromIndex, ToIndex));
  for (auto& [index, row] : FCells) {
    if (row.size() <= first) continue;  // nothing stored where the move happens
    // Rows are stored only as far as they were written. A row with 2 stored cells needs 5 for a
    // move from 1 to 4, since both ends of the rotation must exist.
    if (row.size() <= last) row.resize(last + 1);
    MoveElement(row, FromIndex, ToIndex);
  }
  TCustomGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  // The rows between close up behind the moved one: each stored row there moves by one.
  auto moved = FCells.extract(FromIndex);
  const int step = FromIndex < ToIndex ? -1 : 1;
  std::vector<decltype(FCells)::node_type> between;
  for (auto it = FCells.lower_bound(std::min(FromIndex, ToIndex));
       it != FCells.end() && it->first <= std::max(FromIndex, ToIndex);)
    between.push_back(FCells.extract(it++));
  // The rows in between are taken out together before their keys change, because inserting a row
  // under a key still in use would fail. Moving 1 to 3 turns rows 2 and 3 into 1 and 2, and then
  // row 1 becomes 3. A moved row with nothing stored leaves its new place empty.
  for (auto& node : between) {
    node.key() += step;
    FCells.insert(std::move(node));
  }
  if (moved) {
    moved.key() = ToIndex;
    FCells.insert(std::move(moved));
  }
  TCustomGrid::RowMoved(FromIndex, ToIndex);
}

// Null for a cell that was not written as well as for one outside the grid, so reading gives an
// empty text or a null object in both cases and creates no storage.
const TStringGrid::TCell* TStringGrid::CellAt(int ACol, int ARow) const {
  const auto row = FCells.find(ARow);
  if (row == FCells.end() || ACol < 0 || size_t(ACol) >= row->second.size()) return nullptr;
  return &row->second[size_t(ACol)];
}

String TStringGrid::Cells(int ACol, int ARow) const {
  const TCell* cell = CellAt(ACol, ARow);
  return cell ? cell->Text : String();
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
  // Writing an empty text to a cell without storage is skipped, so clearing a large grid does not
  // fill the map with empty rows. A position outside the grid is ignored without an error.
  if (Value.isEmpty() && !CellAt(ACol, ARow)) return;
  TCell* cell = WritableCell(ACol, ARow);
  if (!cell) return;
  cell->Text = Value;
  const TRect r = CellRect(ACol, ARow);
  if (!r.IsEmpty()) Invalidate();
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
  const TCell* cell = CellAt(ACol, ARow);
  return cell ? cell->Object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  if (!Value && !CellAt(ACol, ARow)) return;
  if (TCell* cell = WritableCell(ACol, ARow)) cell->Object = Value;
}

TStrings* TStringGrid::Cols(int Index) {
  if (Index < 0 || Index >= ColCount()) ListIndexError(Index);
  // The grid keeps the returned list in FLists and the caller must not free it. It holds no
  // strings of its own: reads and writes go to the grid's cells, so later changes of the grid show
  // in it.
  FLists.push_back(std::make_unique<TStringGridStrings>(this, Index + 1));
  return FLists.back().get();
}

TStrings* TStringGrid::Rows(int Index) {
  if (Index < 0 || Index >= RowCount()) ListIndexError(Index);
  FLists.push_back(std::make_unique<TStringGridStrings>(this, -(Index + 1)));
  return FLists.back().get();
}

void TStringGrid::SetCols(int Index, TStrings* Value) {
  TStrings* column = Cols(Index);
  // The whole column is written: places beyond the end of Value, or all of them when it is null,
  // become empty, and strings beyond the column's length are ignored.
  for (int i = 0; i < column->Count(); ++i)
    column->SetStrings(i, Value && i < Value->Count() ? Value->Strings(i) : String());
}

void TStringGrid::SetRows(int Index, TStrings* Value) {
  TStrings* row = Rows(Index);
  for (int i = 0; i < row->Count(); ++i)
    row->SetStrings(i, Value && i < Value->Count() ? Value->Strings(i) : String());
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (DefaultDrawing()) {
    TCanvas* c = Canvas();
    // With a clear brush the text leaves the background alone, so the colour and gradient already
    // painted by the grid stay visible behind it. The event handler is called afterwards and draws
    // on top.
    c->Brush()->SetStyle(bsClear);
    c->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

// What the editor starts with and gives back is the cell's text (OnGetEditText may change it).
String TStringGrid::GetEditText(int ACol, int ARow) {
  String value = Cells(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
  return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  // The text is stored first, so a handler of the event reads the new value from the cell.
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void RegisterGridControls() {
  static bool done = false;
  if (done) return;
  done = true;
  // The editor is built on the mask edit, whose registration is made here too. The flag above lets
  // repeated calls pass without registering twice.
  RegisterMaskControls();
  RegisterClasses({TDrawGrid::StaticClass(), TStringGrid::StaticClass()});
}

}  // namespace orv
