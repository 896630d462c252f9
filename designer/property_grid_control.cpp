/*
 * Draws and drives a two-column list of name and value rows. What a row shows comes from virtual
 * getters whose base versions ask the events, and edits go back through SetValue. The selected row
 * alone gets live controls: PlaceEditors lays one shared edit, check box and button over its value
 * cell, and OpenDropDown shows one shared popup beside it. The edit's Modified flag ties the paths
 * together: while it is set PlaceEditors keeps the typed text, and ApplyChanges writes that text
 * and clears the flag. Keys reach the list and the popup through EditorKey, which the edit and the
 * check box call first.
 */
#include "designer/property_grid_control.h"

#include "platform/classes/typinfo.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TValidateCharEvent, "Sender", "TheIndex", "Key")
ORV_IMPLEMENT_EVENT(TGetStringEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TSetStringEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TButtonTypeEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TInplaceEditorTypeEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TBooleanEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TExpandStateEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TIntegerEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TPointerEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TColorEvent, "Sender", "TheIndex", "Value")
ORV_IMPLEMENT_EVENT(TFontEvent, "Sender", "TheIndex", "TheFont")
ORV_IMPLEMENT_EVENT(TStringsEvent, "Sender", "TheIndex", "Strings")
ORV_IMPLEMENT_EVENT(TCallEditorEvent, "Sender", "TheIndex")
ORV_IMPLEMENT_EVENT(TIndexNotifyEvent, "Sender", "TheIndex")
ORV_IMPLEMENT_EVENT(TIndexDrawEvent, "Sender", "TheIndex", "TheCanvas", "TheRect")
ORV_IMPLEMENT_EVENT(TIndexEnableEvent, "Sender", "TheIndex", "EnableDefault")
ORV_IMPLEMENT_EVENT(TChangeValueEvent, "Sender", "TheIndex", "Editing", "Value")

namespace {

// Pixels on either side of the splitter line that still grab it, so the grip is 5 pixels wide in
// all.
constexpr int SplitterGrip = 2;
constexpr int SplitterMinLeft = 32;
constexpr int SplitterMinRight = 48;
// A longer list gets a scroll bar; OpenDropDown sizes the popup from this.
constexpr int MaxDropDownRows = 8;

// Any text other than "True" in any letter case counts as false, the empty text included, so a row
// without a value shows an unchecked box.
bool NamesTrue(const String& Value) {
  return Value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// The expand and collapse glyphs' side.
constexpr int GlyphSize = 9;

// The 9 by 9 boxed plus or minus of the expand and collapse glyphs.
TBitmap* MakeGlyph(bool Plus) {
  // The caller owns the bitmap. ExpandGlyph keeps one of each kind for the life of the control.
  auto* bitmap = new TBitmap(GlyphSize, GlyphSize);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(clWindow);
  c->FillRect(TRect{0, 0, GlyphSize, GlyphSize});
  c->Pen()->SetColor(clGray);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(0, 0, GlyphSize, GlyphSize);
  c->Pen()->SetColor(clBlack);
  // LineTo leaves out its end point, as in GDI, so the stroke covers pixels 2 to 6 and is centred
  // on pixel 4 of the 9.
  c->MoveTo(2, 4);
  c->LineTo(7, 4);
  if (Plus) {
    c->MoveTo(4, 2);
    c->LineTo(4, 7);
  }
  return bitmap;
}

// Follows the current Qt style; 16 stands in while there is no application object to ask.
int SystemScrollBarWidth() {
  return qApp ? qApp->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

}  // namespace

// ---- TInspectorEdit ------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TInspectorEdit, "Inspector")
ORV_MESSAGE_MAP(TInspectorEdit, TCustomEdit,
                ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeInspector))

TInspectorEdit::TInspectorEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  // Starts hidden and outside the tab order: PlaceEditors decides when it shows, and the row's
  // cell serves as its border.
  SetBorderStyle(bsNone);
  SetVisible(false);
  SetTabStop(false);
}

// Null while the edit has no parent, which is the case at design time, so each caller tests the
// result.
TAdvCustomInspector* TInspectorEdit::Inspector() const {
  return Is<TAdvCustomInspector>(Parent());
}

// Asking for all keys keeps the form from taking Enter, Escape and Tab as dialog keys; EditorKey
// and the open drop-down need the first two, and the drop-down closes on Tab.
void TInspectorEdit::WMGetDlgCodeInspector(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
}

// The inspector has first refusal. A key it used is zeroed, so the edit does not also move its
// caret or act on it.
void TInspectorEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (TAdvCustomInspector* inspector = Inspector(); inspector && inspector->EditorKey(Key, Shift))
    Key = 0;
  if (Key) TCustomMaskEdit::KeyDown(Key, Shift);
}

// The base class runs first and may null the key, in which case nothing is left to validate. Codes
// under 32, such as Backspace (8), skip ValidateChar so that editing keys keep working whatever
// characters a row allows.
void TInspectorEdit::KeyPress(QChar& Key) {
  TCustomMaskEdit::KeyPress(Key);
  TAdvCustomInspector* inspector = Inspector();
  if (!inspector || Key.isNull()) return;
  if (Key.unicode() >= 32 && !inspector->ValidateChar(inspector->Index(), Key)) {
    Key = QChar(0);
    MessageBeep();
  }
  // Tells the next Change that the user is behind the new text.
  FEditing = true;
}

// Passes the new text on together with the editing flag, then clears the flag, so a later change
// made by code is reported as not coming from the user.
void TInspectorEdit::Change() {
  TCustomMaskEdit::Change();
  if (TAdvCustomInspector* inspector = Inspector())
    inspector->ChangeValue(inspector->Index(), FEditing, Text());
  FEditing = false;
}

// Leaving the edit commits its text. Nothing is written while either control is being destroyed,
// since the write would call into an inspector that is being taken apart. ApplyChanges must come
// before Update, which reloads the edit from the stored value.
void TInspectorEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  TAdvCustomInspector* inspector = Inspector();
  if (!inspector || ComponentState().Contains(csDestroying) ||
      inspector->ComponentState().Contains(csDestroying))
    return;
  inspector->ApplyChanges();
  inspector->Update();
  SetModified(false);
}

// A double click on the value opens the external editor or steps to the next value, as ValueAction
// decides.
void TInspectorEdit::DblClick() {
  TCustomMaskEdit::DblClick();
  if (TAdvCustomInspector* inspector = Inspector()) inspector->ValueAction();
}

void TInspectorEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAdvCustomInspector* inspector = Inspector();
  // The inspector's MouseUp sets this flag when it has already handed a click over to the editor.
  // One press is swallowed here and the flag cleared, so that the same click is not handled twice.
  if (inspector && inspector->Clicked()) {
    inspector->SetClicked(false);
    return;
  }
  TCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  if (!inspector) return;
  inspector->CloseDropDown(false);
  // The press of a double click comes after the double click's action, which may have put the
  // focus elsewhere on purpose (a new event handler shown in the code editor).
  if (!inspector->PartFocused() && !Shift.Contains(ssDouble)) {
    inspector->SetFocus();
    if (CanFocus()) SetFocus();
  }
}

// ---- TInspectorCheckBox --------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TInspectorCheckBox, "Inspector")

TInspectorCheckBox::TInspectorCheckBox(TComponent* AOwner) : TCheckBox(AOwner) {
  SetVisible(false);
  SetTabStop(false);
  InitColor(clWindow, false);
}

TAdvCustomInspector* TInspectorCheckBox::Inspector() const {
  return Is<TAdvCustomInspector>(Parent());
}

// The box is compared with the stored value first, so a click that leaves both equal writes
// nothing. BoolToStr with true gives the words "True" and "False", which NamesTrue reads back. The
// closing Update reads the value again, so a refused change puts the box back.
void TInspectorCheckBox::Click() {
  TCheckBox::Click();
  TAdvCustomInspector* inspector = Inspector();
  if (!inspector || inspector->Index() < 0) return;
  const int row = inspector->Index();
  if (Checked() != NamesTrue(inspector->GetValue(row))) {
    inspector->InplaceEdit()->SetEditing(true);
    inspector->SetValue(row, BoolToStr(Checked(), true));
  }
  inspector->Update();
}

void TInspectorCheckBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (TAdvCustomInspector* inspector = Inspector(); inspector && inspector->EditorKey(Key, Shift))
    Key = 0;
  if (Key) TCheckBox::KeyDown(Key, Shift);
}

// ---- TInspectorButton ----------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TInspectorButton, "Inspector")

TInspectorButton::TInspectorButton(TComponent* AOwner) : TCustomControl(AOwner) {
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  SetVisible(false);
}

TAdvCustomInspector* TInspectorButton::Inspector() const {
  return Is<TAdvCustomInspector>(Parent());
}

// The type also governs visibility: btNone hides the button, and at design time it stays hidden
// whatever the type. The repaint is needed because a change between two visible types leaves the
// visibility as it was.
void TInspectorButton::SetButtonType(TButtonType Value) {
  FButtonType = Value;
  SetVisible(Value != btNone && !ComponentState().Contains(csDesigning));
  Invalidate();
}

void TInspectorButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

// A raised (or, while down, sunken) face with an 8 by 8 glyph: a down triangle, an up and a
// down triangle, or three dots.
void TInspectorButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  Frame3D(c, r, FDown ? clBtnShadow : clBtnHighlight, FDown ? clBtnHighlight : clBtnShadow, 1);
  // Centres the 8-pixel glyph and moves it one pixel right and down while pressed: on a button 16
  // wide x is 4, or 5 when down.
  const int x = (Width() - 8) / 2 + (FDown ? 1 : 0);
  const int y = (Height() - 8) / 2 + (FDown ? 1 : 0);
  c->Pen()->SetColor(clBtnText);
  auto triangle = [&](int Top, bool Down) {
    // Four rows, each starting one pixel further in and ending one earlier, give widths of 7, 5, 3
    // and 1. Down puts the widest row at the top, otherwise it goes to the bottom.
    for (int i = 0; i < 4; ++i) {
      const int row = Down ? Top + i : Top + 3 - i;
      c->MoveTo(x + i, row);
      c->LineTo(x + 7 - i, row);
    }
  };
  switch (FButtonType) {
    case btDropDown: triangle(y + 2, true); break;
    case btUpDown:
      triangle(y, false);
      triangle(y + 5, true);
      break;
    case btDialog:
      c->Brush()->SetColor(clBtnText);
      // Three squares of 2 by 2 pixels at offsets 0, 3 and 6, which fill the glyph's 8 pixels with
      // one-pixel gaps.
      for (int i = 0; i < 3; ++i) c->FillRect(TRect{x + i * 3, y + 5, x + i * 3 + 2, y + 7});
      break;
    default: break;
  }
}

void TInspectorButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TAdvCustomInspector* inspector = Inspector();
  if (!inspector || Button != mbLeft) return;
  // A press while the list is open just closes it. FDown stays false, so MouseUp returns early and
  // does not open the list again.
  if (inspector->DroppedDown()) {
    inspector->CloseDropDown(false);
    return;
  }
  SetDown(true);
  // An up-down button works while the mouse moves; the other kinds act on release. The capture
  // keeps the moves and the release coming when the mouse leaves the button.
  FDragging = FButtonType == btUpDown;
  SetCaptureControl(this);
  if (FDragging) {
    SetCursor(crInspectorUpDown);
    if (Screen) Screen->SetCursor(crInspectorUpDown);
    inspector->ButtonPressed();
  }
}

// The value grows as the mouse moves up from the button's middle.
void TInspectorButton::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragging || !FDown) return;
  // With a button 16 high, the mouse at Y -12 gives a delta of 20 and at Y 15 a delta of -7. The
  // delta is the distance from the middle, not from the last position.
  if (TAdvCustomInspector* inspector = Inspector()) inspector->ButtonDragged(Height() / 2 - Y);
}

void TInspectorButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // FDown tells a press that was accepted here from one that just closed the list.
  if (Button != mbLeft || !FDown) return;
  // The face and the capture are given back before anything opens, because the drop-down list or
  // an external editor needs the mouse for itself.
  SetDown(false);
  SetCaptureControl(nullptr);
  TAdvCustomInspector* inspector = Inspector();
  if (!inspector) return;
  if (FDragging) {
    FDragging = false;
    SetCursor(crDefault);
    if (Screen) Screen->SetCursor(crDefault);
    inspector->ButtonReleased();
    return;
  }
  if (FButtonType == btDropDown) inspector->OpenDropDown();
  else if (FButtonType == btDialog) inspector->ValueAction();
}

void TInspectorButton::DblClick() {
  TCustomControl::DblClick();
  SetDown(false);
  SetCaptureControl(nullptr);
  if (FButtonType == btDropDown)
    if (TAdvCustomInspector* inspector = Inspector()) inspector->CloseDropDown(false);
}

// ---- TInspectorPopup -----------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TInspectorPopup, "Inspector")

TInspectorPopup::TInspectorPopup(TAdvCustomInspector* AInspector)
    : TCustomControl(AInspector), FInspector(AInspector), FItems(new TStringList) {
  InitColor(clWindow, false);
  Brush()->SetColor(clWindow);
  FVisible = false;
  SetTabStop(true);
}

TInspectorPopup::~TInspectorPopup() { delete FItems; }

// A tool window kept on top of the others that shows without taking the activation.
void TInspectorPopup::CreateWnd() {
  TCustomControl::CreateWnd();
  QWidget* w = WidgetIfAllocated();
  // Setting the parent resets a Qt widget's window flags, so the widget is detached first and the
  // flags set afterwards. Both steps leave it hidden until Popup shows it.
  w->setParent(nullptr);
  w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
}

int TInspectorPopup::ScrollBarWidth() const {
  return int(FItems->Count()) > VisibleRows() ? SystemScrollBarWidth() : 0;
}

// The frame takes one pixel at the top and one at the bottom: a height of 82 with rows of 20 gives
// 4. FItemHeight divides here, so it must be above zero.
int TInspectorPopup::VisibleRows() const {
  return std::max((Height() - 2) / FItemHeight, 1);
}

// An index out of range means no choice and becomes -1, so the -1 that IndexOf gives for an
// unknown text may be passed straight in.
void TInspectorPopup::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  if (Value >= 0) MakeVisible(Value);
  Invalidate();
}

// The limit keeps the last page full: 20 entries with 8 visible can scroll to 12. When all entries
// fit it is 0.
void TInspectorPopup::SetTopIndex(int Value) {
  const int last = std::max(FItems->Count() - VisibleRows(), 0);
  FTopIndex = std::clamp(Value, 0, last);
  Invalidate();
}

// Scrolls no further than needed: with 8 rows showing from 0, entry 10 moves the top to 3 and so
// appears in the last row.
void TInspectorPopup::MakeVisible(int Index) {
  if (Index < FTopIndex) SetTopIndex(Index);
  else if (Index >= FTopIndex + VisibleRows()) SetTopIndex(Index - VisibleRows() + 1);
}

// Row 0 of pixels is the frame and gives -1, as does the space under the last entry. A Y below the
// window can still name an entry that is scrolled out; dragging there selects it, and SetItemIndex
// then scrolls it into view.
int TInspectorPopup::ItemAtPos(int Y) const {
  if (Y < 1) return -1;
  const int index = FTopIndex + (Y - 1) / FItemHeight;
  return index < FItems->Count() ? index : -1;
}

void TInspectorPopup::Popup(const TRect& ScreenBounds) {
  SetBounds(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Width(), ScreenBounds.Height());
  // The widget must exist before its geometry can be set. CreateWnd has detached it from any
  // parent, so it takes the bounds in screen coordinates.
  HandleNeeded();
  QWidget* w = WidgetIfAllocated();
  w->setGeometry(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Width(),
                 ScreenBounds.Height());
  FVisible = true;
  FOpen = true;
  w->show();
  w->raise();
  Invalidate();
}

void TInspectorPopup::ClosePopup() {
  // The entries and the chosen index are kept: CloseDropDown reads the choice after the window has
  // gone.
  FOpen = false;
  FVisible = false;
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  if (QWidget* w = WidgetIfAllocated()) w->hide();
}

void TInspectorPopup::Paint() {
  TCanvas* c = Canvas();
  const TRect all = ClientRect();
  c->Brush()->SetColor(clWindow);
  c->FillRect(all);
  const int barWidth = ScrollBarWidth();
  const int rows = VisibleRows();
  // Stops at the end of the entries or of the window, whichever comes first. Each row starts one
  // pixel in to leave room for the frame and ends before the scroll bar.
  for (int i = 0; i < rows && FTopIndex + i < FItems->Count(); ++i) {
    const int item = FTopIndex + i;
    const TRect r{1, 1 + i * FItemHeight, all.Right - 1 - barWidth, 1 + (i + 1) * FItemHeight};
    const bool selected = item == FItemIndex;
    c->Brush()->SetColor(selected ? clHighlight : clWindow);
    // The font is set anew for each entry, because DrawPopupItem is virtual and may leave it
    // changed.
    c->Font()->Assign(FInspector->Font());
    c->Font()->SetColor(selected ? clHighlightText : clWindowText);
    c->FillRect(r);
    FInspector->DrawPopupItem(this, c, item, FInspector->Index(), r);
  }
  if (barWidth) {
    // A plain scroll bar: the track and a thumb for the visible part.
    const TRect track{all.Right - 1 - barWidth, 1, all.Right - 1, all.Bottom - 1};
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(track);
    const int count = std::max(FItems->Count(), 1);
    // The thumb has the same share of the track as the visible part has of the list: with 20
    // entries, 8 visible, top 5 and a track of 160 it starts at 40 and is 64 high. It is at least
    // 8 pixels high, and is cut where it would pass the end of the track.
    const int top = track.Top + track.Height() * FTopIndex / count;
    const int height = std::max(track.Height() * rows / count, 8);
    TRect thumb{track.Left + 1, top, track.Right - 1, std::min(top + height, track.Bottom)};
    c->Brush()->SetColor(clBtnShadow);
    c->FillRect(thumb);
  }
  // The frame comes last, over the edges of the first fill.
  c->Brush()->SetColor(clWindowFrame);
  c->FrameRect(all);
}

void TInspectorPopup::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The press just selects, so the user can still slide to another entry; MouseUp accepts.
  if (Button == mbLeft) {
    const int item = ItemAtPos(Y);
    if (item >= 0) SetItemIndex(item);
  }
}

void TInspectorPopup::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft)) {
    const int item = ItemAtPos(Y);
    if (item >= 0) SetItemIndex(item);
  }
}

void TInspectorPopup::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A release outside the list leaves it open with its selection, so the user can still back out.
  if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) FInspector->CloseDropDown(true);
}

bool TInspectorPopup::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  // One notch is 120, positive when the wheel turns away from the user, and moves three entries.
  // SetTopIndex holds the result within the list.
  SetTopIndex(FTopIndex - WheelDelta / 120 * 3);
  return true;
}

void TInspectorPopup::HandleKey(uint16_t& Key, TShiftState Shift) {
  // Keys arrive through the inspector, since the popup takes no activation. A key used here is
  // zeroed and others are left as they are. With no entries the movement keys do nothing; with no
  // choice yet (-1), Up and Down both land on entry 0.
  const int count = FItems->Count();
  switch (Key) {
    case VK_RETURN: FInspector->CloseDropDown(true); break;
    case VK_ESCAPE:
    case VK_TAB: FInspector->CloseDropDown(false); break;
    case VK_UP:
      if (Shift.Contains(ssAlt)) FInspector->CloseDropDown(true);
      else if (count) SetItemIndex(std::max(FItemIndex - 1, 0));
      break;
    case VK_DOWN:
      if (count) SetItemIndex(std::min(FItemIndex + 1, count - 1));
      break;
    case VK_PRIOR:
      if (count) SetItemIndex(std::max(FItemIndex - VisibleRows(), 0));
      break;
    case VK_NEXT:
      if (count) SetItemIndex(std::min(FItemIndex + VisibleRows(), count - 1));
      break;
    case VK_HOME:
      if (count) SetItemIndex(0);
      break;
    case VK_END:
      if (count) SetItemIndex(count - 1);
      break;
    default: return;
  }
  Key = 0;
}

// ---- TAdvCustomInspector -------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TAdvCustomInspector, "Inspector")
ORV_MESSAGE_MAP(TAdvCustomInspector, TWinControl,
                ORV_MESSAGE(WM_VSCROLL, WMVScroll),
                ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeInspector))

TAdvCustomInspector::TAdvCustomInspector(TComponent* AOwner)
    : TCustomControl(AOwner), FItems(new TStringList) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents};
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  SetTabStop(true);
  // One and a half times the font height: a height of -11 gives a row of 16. WndProc repeats the
  // calculation when the font changes.
  FItemHeight = std::abs(Font()->Height()) * 3 / 2;
  // The inspector is passed as owner of the four parts, so they are freed with it; the destructor
  // deletes just the glyphs and the item list.
  FEdit = new TInspectorEdit(this);
  FCheckBox = new TInspectorCheckBox(this);
  FButton = new TInspectorButton(this);
  FPopup = new TInspectorPopup(this);
  FPopup->SetItemHeight(FItemHeight);
  // At design time the parts get no parent. PlaceEditors then takes its early exit, and rows are
  // shown by painting alone.
  if (!ComponentState().Contains(csDesigning)) {
    FEdit->SetParent(this);
    FCheckBox->SetParent(this);
    FButton->SetParent(this);
  }
  // WndProc, Resize and PlaceEditors do nothing before this is set, because they use the parts
  // made above. It must stand before SetBounds, so that the first size is handled in full.
  FMade = true;
  SetBounds(0, 0, 200, 300);
}

TBitmap* TAdvCustomInspector::ExpandGlyph(bool Expand) {
  // Made at first use and kept, since the same two glyphs serve all rows.
  TBitmap*& glyph = Expand ? FExpand : FCollapse;
  if (!glyph) glyph = MakeGlyph(Expand);
  return glyph;
}

TAdvCustomInspector::~TAdvCustomInspector() {
  delete FExpand;
  delete FCollapse;
  delete FItems;
}

void TAdvCustomInspector::WMGetDlgCodeInspector(TMessage& Message) {
  // Unlike the edit, the list does not ask for all keys, which leaves Tab to the form for moving
  // between controls.
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TAdvCustomInspector::CreateWnd() {
  TCustomControl::CreateWnd();
  // The popup's window hangs off this one until it makes itself a top-level window.
  FPopup->SetParentWindow(Handle());
  // The count is set a second time now that there is a window: UpdateScrollBar does nothing
  // without a handle, so an earlier call could not set up the scroll bar.
  const int count = FItemCount;
  FItemCount = -1;
  SetItemCount(count);
  PlaceEditors();
}

// ---- rows ----

void TAdvCustomInspector::SetItemCount(int Value) {
  Value = std::max(Value, 0);
  // The stored rows are built anew when the number differs. With an equal number just the scroll
  // bar and the picture are refreshed; changed names still appear, as painting asks GetName again.
  if (FItems->Count() != Value) {
    const bool hadFocus = PartFocused();
    FItems->BeginUpdate();
    FItems->Clear();
    for (int i = 0; i < Value; ++i) FItems->AddObject(GetName(i), GetData(i));
    FItems->EndUpdate();
    FItemCount = Value;
    // Brings the scroll position back into range for the new number of rows.
    SetTopIndex(FTopIndex);
    if (hadFocus) FocusEditor();
    // Forced, because the same index may now stand for a different row whose editor and value must
    // be loaded.
    if (Value > 0) SelectRow(GetDefaultIndex(), true);
    else FIndex = -1;
  }
  FItemCount = Value;
  UpdateScrollBar();
  Invalidate();
}

void TAdvCustomInspector::InsertItemTexts(int Index, const QStringList& Names) {
  // GetData is asked with the final index of each row, so the caller's own data must hold the new
  // rows before this is called. Selection and scroll position stay as they are, unlike in
  // SetItemCount.
  for (int i = 0; i < Names.size(); ++i)
    FItems->InsertObject(Index + i, Names[i], GetData(Index + i));
  FItemCount = FItems->Count();
  UpdateScrollBar();
}

void TAdvCustomInspector::DeleteItemTexts(int Index, int Count) {
  // Deleting at the same index each time works because the rows below move up. The loop ends early
  // when Count reaches past the last row.
  for (int i = 0; i < Count && Index < FItems->Count(); ++i) FItems->Delete(Index);
  FItemCount = FItems->Count();
  // A selection past the end falls back to the last row, or to -1 when none is left, without
  // raising any event.
  if (FIndex >= FItemCount) FIndex = FItemCount - 1;
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
}

int TAdvCustomInspector::VisibleRowCount() const {
  // Counts whole rows and is at least 1: a height of 300 with rows of 16 gives 18. Painting adds
  // one for the row cut off at the bottom.
  return std::max(ClientHeight() / std::max(FItemHeight, 1), 1);
}

void TAdvCustomInspector::SetTopIndex(int Value) {
  if (!FPopup) return;
  const int last = std::max(FItems->Count() - VisibleRowCount(), 0);
  Value = std::clamp(Value, 0, last);
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  // The popup was placed from the row's position, so it cannot stay open when the rows move. It
  // closes without accepting.
  CloseDropDown(false);
  FFullUpdate = true;
  UpdateScrollBar();
  PlaceEditors();
  Invalidate();
}

// Gives -1 above the first visible row and under the last existing one, so callers need a single
// test.
int TAdvCustomInspector::ItemAtPos(TPoint Pos) const {
  if (Pos.Y < 0) return -1;
  const int index = FTopIndex + Pos.Y / std::max(FItemHeight, 1);
  return index < FItems->Count() ? index : -1;
}

TRect TAdvCustomInspector::ItemRect(int Index) const {
  // Works for any index: a row scrolled out lies above or below the client area. With a row height
  // of 16 and top row 5, row 7 runs from 32 to 48.
  const int top = (Index - FTopIndex) * FItemHeight;
  return TRect{0, top, ClientWidth(), top + FItemHeight};
}

void TAdvCustomInspector::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // nMax is the last position, not the count. With 40 rows and a page of 18 the bar can reach 39 -
  // 18 + 1 = 22, the same limit SetTopIndex uses.
  info.nMax = std::max(FItems->Count() - 1, 0);
  info.nPage = uint32_t(VisibleRowCount());
  info.nPos = FTopIndex;
  SetScrollInfo(Handle(), SB_VERT, info, true);
}

void TAdvCustomInspector::WMVScroll(TWMScroll& Message) {
  // The targets are not checked here, because SetTopIndex clamps them; SB_BOTTOM relies on this by
  // passing the full count.
  switch (Message.ScrollCode) {
    case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
    case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
    case SB_PAGEUP: SetTopIndex(FTopIndex - VisibleRowCount()); break;
    case SB_PAGEDOWN: SetTopIndex(FTopIndex + VisibleRowCount()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetTopIndex(Message.Pos); break;
    case SB_TOP: SetTopIndex(0); break;
    case SB_BOTTOM: SetTopIndex(FItems->Count()); break;
    default: break;
  }
  Message.Result = 0;
}

// ---- state ----

int TAdvCustomInspector::ClampSplitter(int Value) const {
  // In a client width of 200 the limits are 32 and 152, so 10 becomes 32 and 190 becomes 152.
  // Below a width of 80 they would cross, which std::clamp does not allow.
  const int right = ClientWidth() - SplitterMinRight;
  // A control not yet wide enough for both limits keeps what it is given.
  if (right < SplitterMinLeft) return Value;
  return std::clamp(Value, SplitterMinLeft, right);
}

void TAdvCustomInspector::SetSplitter(int Value) {
  Value = ClampSplitter(Value);
  if (Value == FSplitter) return;
  FSplitter = Value;
  FFullUpdate = true;
  PlaceEditors();
  Invalidate();
}

void TAdvCustomInspector::SetCheckBoxes(bool Value) {
  if (FCheckBoxes == Value) return;
  FCheckBoxes = Value;
  FFullUpdate = true;
  Update();
  Invalidate();
}

void TAdvCustomInspector::SetPaintStyle(TPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  Invalidate();
}

void TAdvCustomInspector::SetSelectFirstMatch(bool Value) {
  FSelectFirstMatch = Value;
  FPopup->SetSelectFirstMatch(Value);
}

void TAdvCustomInspector::SetIndex(int Value) {
  if (Value == FIndex) return;
  // The row being left is written first if it auto-applies. ApplyChanges clears the Modified flag,
  // so SelectRow does not write the text again; on other rows SelectRow drops what was typed.
  if (FIndex >= 0 && FIndex < FItemCount && GetAutoApply(FIndex)) ApplyChanges();
  SelectRow(Value, false);
}

bool TAdvCustomInspector::PartFocused() const {
  // Read before editors are hidden or rows rebuilt, to know whether the focus has to be put back.
  return Focused() || FEdit->Focused() || FCheckBox->Focused() || FButton->Focused();
}

void TAdvCustomInspector::FocusEditor() {
  // Prefers the edit, then the check box, then the list itself, so typing goes to whatever edits
  // the current row.
  if (!Showing()) return;
  if (FEdit->Visible() && FEdit->CanFocus()) FEdit->SetFocus();
  else if (FCheckBox->Visible() && FCheckBox->CanFocus()) FCheckBox->SetFocus();
  else if (CanFocus()) SetFocus();
}

// The list's selection: the row being left applies its text first when it auto-applies; when
// that raises, the old row stays selected and the error passes on.
void TAdvCustomInspector::SelectRow(int Value, bool Force) {
  // An index past the end selects the last row, which is -1 in an empty list; a negative one
  // clears the selection. Force runs everything again for the same row.
  if (Value >= FItemCount) Value = FItemCount - 1;
  const int old = FIndex;
  if (Value == old && !Force) return;
  if (old >= 0 && old < FItemCount && old != Value) DeselectItem(old);
  if (!ComponentState().Contains(csDesigning) && Value >= 0) {
    if (old >= 0 && old < FItemCount && old != Value && !GetReadOnly(old) &&
        GetAutoApply(old) && FEdit->Modified()) {
      auto failed = ScopeExit([this, old] {
        FIndex = old;
        PlaceEditors();
      });
      // ApplyChanges writes to the row in FIndex, so it has to run before FIndex takes the new
      // value.
      ApplyChanges();
      failed.Dismiss();
    }
    // Cleared before PlaceEditors, which would otherwise take the old row's text for unsaved
    // typing and leave it in the new row.
    FEdit->SetModified(false);
    FIndex = Value;
    FFullUpdate = true;
    PlaceEditors();
    if (OnSelect) OnSelect(this, Value);
  } else {
    FIndex = Value;
  }
  if (FIndex >= 0) {
    // Scrolls just far enough to show the row whole: with 18 visible rows from 0, row 20 moves the
    // top to 3.
    if (FIndex < FTopIndex) SetTopIndex(FIndex);
    else if (FIndex >= FTopIndex + VisibleRowCount())
      SetTopIndex(FIndex - VisibleRowCount() + 1);
  }
  Invalidate();
  // Placed again because scrolling may have moved the row. SelectItem comes last and so finds the
  // row in view with its editors in place.
  PlaceEditors();
  if (FIndex >= 0) SelectItem(FIndex);
}

void TAdvCustomInspector::Update() {
  // Nothing happens while the control is locked, OnUpdate included. Otherwise an open list closes
  // without accepting, the editors reload from the current values, and OnUpdate is raised last,
  // after the display has caught up.
  if (Locked()) return;
  if (FPopup->IsOpen()) CloseDropDown(false);
  Invalidate();
  FFullUpdate = false;
  PlaceEditors();
  if (OnUpdate) OnUpdate(this);
}

void TAdvCustomInspector::PlaceEditors() {
  if (!FEdit || !FMade) return;
  const bool designing = ComponentState().Contains(csDesigning);
  // Without a usable row, or at design time, all three controls are hidden. Their visibility is
  // touched just when they have a parent to show in.
  if (designing || FIndex < 0 || FIndex >= FItemCount || !FEdit->Parent()) {
    if (FEdit->Parent()) {
      FEdit->SetVisible(false);
      FButton->SetButtonType(btNone);
      FCheckBox->SetVisible(false);
    }
    return;
  }
  const TRect r = ItemRect(FIndex);
  // The extra row is the one partly visible at the bottom, which still gets its editors.
  const bool rowShown = FIndex >= FTopIndex && FIndex < FTopIndex + VisibleRowCount() + 1;
  // The button: a square at the row's right end.
  const TButtonType buttonType = rowShown ? GetButtonType(FIndex) : btNone;
  // For a row from 0 to 16 in a width of 200 this gives 185 to 200 by 0 to 15: a square of 15 that
  // leaves the bottom pixel to the separator line.
  TRect b{r.Right + r.Top - r.Bottom + 1, r.Top, r.Right, r.Bottom - 1};
  FButton->SetBoundsRect(b);
  FButton->SetButtonType(buttonType);
  // The edit: the value cell less the button.
  TRect e{FSplitter + 3, r.Top + 1, r.Right - 2, r.Bottom - 3};
  if (buttonType != btNone) e.Right -= b.Width();
  e.Inflate(1, 1);
  // Taken before the controls change, because hiding the focused one loses the focus. The last
  // line of the method hands it to whichever editor now shows.
  const bool hadFocus = PartFocused();
  const TInplaceEditorType editorType = rowShown ? GetInplaceEditorType(FIndex) : ieNone;
  // Reset to the control's font first, so that what GetValueFont changed for the previous row does
  // not carry over.
  FEdit->Font()->Assign(Font());
  if (!ComponentState().Contains(csLoading)) GetValueFont(FIndex, FEdit->Font());
  FEdit->SetBoundsRect(e);
  // Text the user is still typing is left alone; otherwise the edit is reloaded from the row.
  if (!FEdit->Modified()) {
    // A change of text can run the edit's Change, which clears the editing flag, so the flag is
    // kept aside and put back.
    const bool editing = FEdit->Editing();
    // The mask goes in before the text, so that the new value is not fitted to the previous row's
    // mask.
    FEdit->SetEditMask(GetEditMask(FIndex));
    FEdit->SetText(GetValue(FIndex));
    FEdit->SetEditing(editing);
    FEdit->SetModified(false);
  }
  FEdit->SetReadOnly(GetReadOnly(FIndex));
  FEdit->SetMaxLength(GetMaxLength(FIndex));
  FEdit->SetVisible(editorType == ieEdit);
  if (FEdit->Visible() && FEdit->HandleAllocated()) FEdit->SelectAll();
  // The check box: the same place.
  FCheckBox->SetBoundsRect(e);
  FCheckBox->SetChecked(NamesTrue(GetValue(FIndex)));
  FCheckBox->SetEnabled(!GetReadOnly(FIndex));
  // A check box row with FCheckBoxes off shows neither control; DrawRow then paints its value as
  // text.
  FCheckBox->SetVisible(editorType == ieCheckBox && FCheckBoxes);
  if (hadFocus) FocusEditor();
}

void TAdvCustomInspector::ApplyChanges() {
  if (FIndex < 0 || FIndex >= FItemCount) return;
  if (FEdit->Visible() && FEdit->Modified()) {
    const String text = FEdit->Text();
    // Cleared before SetValue, which may come back through Update. The edit then reloads the
    // stored value, and the same text is not written twice.
    FEdit->SetModified(false);
    // A row with a dialog button does not take its value from the text; typed text is dropped
    // there and the external editor makes the change.
    if (GetButtonType(FIndex) != btDialog) SetValue(FIndex, text);
  }
  FEdit->SetModified(false);
}

void TAdvCustomInspector::IgnoreChanges() {
  if (FIndex < 0 || FIndex >= FItemCount) return;
  // The editor is set back from the stored value according to the row's editor type; a row without
  // an editor has nothing to restore.
  const TInplaceEditorType editorType = GetInplaceEditorType(FIndex);
  if (editorType == ieEdit) {
    FEdit->SetText(GetValue(FIndex));
    FEdit->SetModified(false);
  } else if (editorType == ieCheckBox) {
    FCheckBox->SetChecked(NamesTrue(GetValue(FIndex)));
  }
}

// ---- virtual operations ----

int TAdvCustomInspector::GetPopupWidth(TInspectorPopup* APopup, int) {
  TCanvas* c = APopup->Canvas();
  // The measuring font must be the one the entries are painted in. The result is the bare text
  // width; OpenDropDown adds the margin and the scroll bar.
  c->Font()->Assign(Font());
  int width = 0;
  for (int i = 0; i < APopup->Items()->Count(); ++i)
    width = std::max(width, c->TextWidth(APopup->Items()->Strings(i)));
  return width;
}

void TAdvCustomInspector::DrawPopupItem(TInspectorPopup* APopup, TCanvas* ACanvas, int Item,
                                        int, const TRect& R) {
  TRect r = R;
  r.Left += 2;
  String text = APopup->Items()->Strings(Item);
  // A clear brush keeps the highlight that the popup painted under the text. It is set back to
  // solid because the next entry is filled with the same canvas.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(r, text, {tfSingleLine, tfVerticalCenter, tfNoPrefix});
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TAdvCustomInspector::SetEditText(const String& Value) {
  // The editing flag is set before the text so that Change reports it as a user's edit. Modified
  // is set after it, so that PlaceEditors keeps the text and ApplyChanges writes it.
  FEdit->SetEditing(true);
  FEdit->SetText(Value);
  FEdit->SetModified(true);
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

bool TAdvCustomInspector::ValidateChar(int TheIndex, QChar& Key) {
  return OnValidateChar ? OnValidateChar(this, TheIndex, Key) : true;
}

void TAdvCustomInspector::ChangeValue(int TheIndex, bool Editing, const String& Value) {
  if (OnChangeValue) OnChangeValue(this, TheIndex, Editing, Value);
}

// Builds a getter that starts from a default and lets the event handler change it through the
// reference. A derived class can override the getter instead, and its event is then not raised
// unless the override does so.
#define ORV_INSPECTOR_GET(Type, Name, Default, Event)                                          \
  Type TAdvCustomInspector::Name(int TheIndex) {                                               \
    Type value = Default;                                                                      \
    if (Event) Event(this, TheIndex, value);                                                   \
    return value;                                                                              \
  }

// The third argument is the answer when no handler is assigned. By default a row is an editable
// text at level 0, with no button and nothing to expand.
ORV_INSPECTOR_GET(String, GetName, String(), OnGetName)
ORV_INSPECTOR_GET(String, GetValue, String(), OnGetValue)
ORV_INSPECTOR_GET(String, GetNextValue, String(), OnGetNextValue)
ORV_INSPECTOR_GET(TButtonType, GetButtonType, btNone, OnGetButtonType)
ORV_INSPECTOR_GET(TInplaceEditorType, GetInplaceEditorType, ieEdit, OnGetInplaceEditorType)
ORV_INSPECTOR_GET(int, GetMaxLength, 0, OnGetMaxLength)
ORV_INSPECTOR_GET(String, GetEditMask, String(), OnGetEditMask)
ORV_INSPECTOR_GET(bool, GetEnableExternalEditor, false, OnGetEnableExternalEditor)
ORV_INSPECTOR_GET(bool, GetReadOnly, false, OnGetReadOnly)
ORV_INSPECTOR_GET(TExpandState, GetExpandState, TExpandState::esNone, OnGetExpandState)
ORV_INSPECTOR_GET(int, GetLevel, 0, OnGetLevel)
ORV_INSPECTOR_GET(TObject*, GetData, nullptr, OnGetData)
ORV_INSPECTOR_GET(bool, GetSortValuesList, false, OnGetSortValuesList)
ORV_INSPECTOR_GET(bool, GetAutoApply, false, OnGetAutoApply)
ORV_INSPECTOR_GET(TColor, GetValueColor, Color(), OnGetValueColor)
#undef ORV_INSPECTOR_GET

void TAdvCustomInspector::SetValue(int TheIndex, const String& Value) {
  if (OnSetValue) OnSetValue(this, TheIndex, Value);
}

void TAdvCustomInspector::DragValue(int TheIndex, int Delta) {
  if (OnDragValue) OnDragValue(this, TheIndex, Delta);
}

void TAdvCustomInspector::GetValuesList(int TheIndex, TStrings* Strings) {
  if (!OnGetValuesList || !Strings) return;
  Strings->Clear();
  OnGetValuesList(this, TheIndex, Strings);
}

String TAdvCustomInspector::GetSelectedValue(int TheIndex) {
  // The stored value is the entry to highlight unless a handler names another, for lists whose
  // entries are worded differently from the value.
  String value = GetValue(TheIndex);
  if (OnGetSelectedValue) OnGetSelectedValue(this, TheIndex, value);
  return value;
}

void TAdvCustomInspector::GetNameFont(int TheIndex, TFont* AFont) {
  // The style's own colour is set first, so the handler has the last word. GetNameColor follows
  // the same order.
  if (FPaintStyle == psTree && TheIndex == FIndex) AFont->SetColor(clHighlightText);
  if (OnGetNameFont) OnGetNameFont(this, TheIndex, AFont);
}

TColor TAdvCustomInspector::GetNameColor(int TheIndex) {
  TColor value = Color();
  if (FPaintStyle == psTree && TheIndex == FIndex) value = clHighlight;
  else if (FPaintStyle == psVeskarn && TheIndex == FIndex) value = clSilver;
  if (OnGetNameColor) OnGetNameColor(this, TheIndex, value);
  return value;
}

void TAdvCustomInspector::GetValueFont(int TheIndex, TFont* AFont) {
  if (OnGetValueFont) OnGetValueFont(this, TheIndex, AFont);
}

int TAdvCustomInspector::GetIndent() {
  // The width of one level: 9 in the classic style, 13 for psTree and 12 for psVeskarn. Painting
  // and the glyph test in MouseDown both use it, so a change here moves both.
  const int glyph = GlyphSize;
  switch (FPaintStyle) {
    case psTree: return glyph + 4;
    case psVeskarn: return glyph + 3;
    default: return glyph;
  }
}

bool TAdvCustomInspector::CallEditor(int TheIndex) {
  // False means that nothing was edited, and ValueAction then skips its refresh.
  return OnCallEditor ? OnCallEditor(this, TheIndex) : false;
}

void TAdvCustomInspector::Expand(int TheIndex) {
  if (OnExpand) OnExpand(this, TheIndex);
}

void TAdvCustomInspector::Collapse(int TheIndex) {
  if (OnCollapse) OnCollapse(this, TheIndex);
}

void TAdvCustomInspector::SelectItem(int TheIndex) {
  if (OnSelectItem) OnSelectItem(this, TheIndex);
}

void TAdvCustomInspector::DeselectItem(int TheIndex) {
  if (OnDeselectItem) OnDeselectItem(this, TheIndex);
}

// ---- painting ----

void TAdvCustomInspector::Paint() {
  TCanvas* c = Canvas();
  const TRect all = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(all);
  // One row more than fits whole, so that the cut-off row at the bottom is painted too.
  const int last = std::min(FItems->Count(), FTopIndex + VisibleRowCount() + 1);
  for (int i = FTopIndex; i < last; ++i) DrawRow(c, i, ItemRect(i));
  // Drawn after all rows, because a neighbour painted later would cover the edges of the frame.
  if (FIndex >= FTopIndex && FIndex < last) DrawSelection(c, FIndex, ItemRect(FIndex));
  if (FDragKind == dkSplitter) {
    // The line the splitter would move to while it is dragged.
    c->Pen()->SetColor(clSilver);
    c->MoveTo(FDragSplitter, all.Top);
    c->LineTo(FDragSplitter, all.Bottom);
  }
}

void TAdvCustomInspector::DrawRow(TCanvas* ACanvas, int TheIndex, const TRect& R) {
  const bool designing = ComponentState().Contains(csDesigning);
  // The name cell.
  TRect nameRect{R.Left, R.Top, FSplitter, R.Bottom};
  ACanvas->Brush()->SetColor(Color());
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(clWindowText);
  {
    // The recall objects restore font, pen and brush at the end of the block, so what a handler
    // does to the canvas for the name does not reach the value cell.
    TFontRecall font(ACanvas->Font());
    TPenRecall pen(ACanvas->Pen());
    TBrushRecall brush(ACanvas->Brush());
    DrawName(ACanvas, TheIndex, nameRect);
  }
  // The value cell.
  TRect valueRect{FSplitter + 1, R.Top, R.Right, R.Bottom};
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(clNavy);
  if (designing) {
    DrawValue(ACanvas, TheIndex, valueRect);
  } else if (TheIndex == FIndex && GetInplaceEditorType(TheIndex) != ieNone &&
             (GetInplaceEditorType(TheIndex) == ieEdit || FCheckBoxes)) {
    // The live editor covers this cell, so just its background is painted; drawing the value too
    // would show around the editor's edges.
    ACanvas->Brush()->SetColor(clWindow);
    ACanvas->FillRect(TRect{valueRect.Left, valueRect.Top, valueRect.Right, valueRect.Bottom - 1});
  } else {
    TFontRecall font(ACanvas->Font());
    TPenRecall pen(ACanvas->Pen());
    TBrushRecall brush(ACanvas->Brush());
    DrawValue(ACanvas, TheIndex, valueRect);
  }
  // Both lines come after the cells, whose fills would wipe them out.
  DrawSeparator(ACanvas, TheIndex, R);
  DrawSplitter(ACanvas, TheIndex, R);
}

void TAdvCustomInspector::DrawName(TCanvas* ACanvas, int TheIndex, const TRect& R) {
  ACanvas->Brush()->SetColor(GetNameColor(TheIndex));
  GetNameFont(TheIndex, ACanvas->Font());
  if (OnDrawName) OnDrawName(this, TheIndex, ACanvas, R);
  else DrawPropertyNameDefault(ACanvas, TheIndex, R);
}

void TAdvCustomInspector::DrawValue(TCanvas* ACanvas, int TheIndex, const TRect& R) {
  ACanvas->Brush()->SetColor(GetValueColor(TheIndex));
  GetValueFont(TheIndex, ACanvas->Font());
  if (OnDrawValue) OnDrawValue(this, TheIndex, ACanvas, R);
  else DrawPropertyValueDefault(ACanvas, TheIndex, R);
}

void TAdvCustomInspector::DrawPropertyNameDefault(TCanvas* TheCanvas, int TheIndex,
                                                  const TRect& R) {
  const int level = GetLevel(TheIndex);
  const int step = GetIndent();
  const TExpandState state = GetExpandState(TheIndex);
  // esExpand means the row can be opened and shows a plus; esCollapse means it is open and shows a
  // minus.
  TBitmap* glyph = state == TExpandState::esExpand     ? ExpandGlyph(true)
                   : state == TExpandState::esCollapse ? ExpandGlyph(false)
                                                       : nullptr;
  const int glyphTop = R.Top + (R.Height() - GlyphSize) / 2;
  String text = GetName(TheIndex);
  const TTextFormat format{tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix};
  TRect textRect = R;
  switch (FPaintStyle) {
    case psClassic:
      TheCanvas->FillRect(R);
      if (glyph) TheCanvas->Draw(R.Left + level * step + 2, glyphTop, glyph);
      // Text starts after the glyph's column whether or not there is a glyph, so names on one
      // level line up. At level 1 with a step of 9 the glyph is at 11 and the text at 22.
      textRect.Left = R.Left + (level + 1) * step + 4;
      break;
    case psTree: {
      TheCanvas->FillRect(R);
      TheCanvas->Pen()->SetColor(clBtnShadow);
      for (int i = 0; i <= level; ++i) {
        const int x = R.Left + i * (step + 2) + step / 2;
        bool later = false;
        // Looks through the rows below for one of level i; if there is one, the vertical line runs
        // on to the bottom of this row.
        for (int j = TheIndex + 1; j < FItemCount && !later; ++j) later = GetLevel(j) == i;
        // Outer levels with nothing below get no line. The row's own level still gets one, ending
        // at the middle where the horizontal branch starts.
        if (!later && i != level) continue;
        // The first row has nothing above it, so its line starts at the middle. Later rows start 2
        // pixels higher to join the line of the row before.
        const int top = TheIndex == 0 ? R.Top + R.Height() / 2 : R.Top - 2;
        const int bottom = later ? R.Bottom : R.Bottom - R.Height() / 2;
        TheCanvas->MoveTo(x, top);
        TheCanvas->LineTo(x, bottom);
      }
      const int mid = R.Top + R.Height() / 2;
      TheCanvas->MoveTo(R.Left + level * (step + 2) + step / 2, mid);
      TheCanvas->LineTo(R.Left + (level + 1) * (step + 2) - 1, mid);
      if (glyph) TheCanvas->Draw(R.Left + level * (step + 2) + 2, glyphTop, glyph);
      textRect = TRect{R.Left + (level + 1) * (step + 2) + 2, R.Top + 1, R.Right - 1,
                       R.Bottom - 1};
      TRect measured = textRect;
      String measure = text;
      TheCanvas->TextRect(measured, measure, {tfSingleLine, tfCalcRect, tfNoPrefix});
      measured.Inflate(2, 0);
      measured.Top = textRect.Top;
      measured.Bottom = textRect.Bottom;
      TheCanvas->FillRect(measured);
      break;
    }
    case psVeskarn: {
      // The right edge of the cream margin, which grows with the level: with a step of 12 it lies
      // at 13 for level 0 and at 27 for level 1.
      const int band = R.Left + (level + 1) * (step + 2) - 1;
      TheCanvas->FillRect(TRect{R.Left + level * (step + 2) - 1, R.Top, R.Right, R.Bottom});
      const TColor brush = TheCanvas->Brush()->Color();
      TheCanvas->Brush()->SetColor(clCream);
      TheCanvas->FillRect(TRect{R.Left, R.Top, band, R.Bottom});
      TheCanvas->Brush()->SetColor(brush);
      if (glyph) TheCanvas->Draw(R.Left + level * (step + 2) + 2, glyphTop, glyph);
      TheCanvas->Pen()->SetColor(clBtnShadow);
      TheCanvas->MoveTo(band, R.Top);
      TheCanvas->LineTo(band, R.Bottom);
      // Where the level changes between two rows, this joins their margins along the top: from 27
      // back to 13 when a level 1 row follows one of level 0.
      if (TheIndex > 0) {
        TheCanvas->MoveTo(band, R.Top);
        TheCanvas->LineTo(R.Left + (GetLevel(TheIndex - 1) + 1) * (step + 2) - 1, R.Top);
      }
      textRect.Left = R.Left + (level + 1) * (step + 2) + 2;
      break;
    }
  }
  TheCanvas->Brush()->SetStyle(bsClear);
  TheCanvas->TextRect(textRect, text, format);
  TheCanvas->Brush()->SetStyle(bsSolid);
}

void TAdvCustomInspector::DrawPropertyValueDefault(TCanvas* TheCanvas, int TheIndex,
                                                   const TRect& R) {
  TRect r = R;
  TheCanvas->FillRect(r);
  // Keeps the text and the box clear of the bottom pixel, where DrawSeparator draws.
  r.Bottom -= 1;
  // Stands in for the real check box, which exists just once and sits on the selected row.
  if (GetInplaceEditorType(TheIndex) == ieCheckBox && FCheckBoxes) {
    constexpr int box = 13;
    const TRect frame{r.Left + 1, r.Top + (r.Height() - box) / 2, r.Left + 1 + box,
                      r.Top + (r.Height() - box) / 2 + box};
    TheCanvas->Brush()->SetColor(clWindow);
    TheCanvas->Pen()->SetColor(clBtnShadow);
    TheCanvas->Rectangle(frame);
    if (NamesTrue(GetValue(TheIndex))) {
      TheCanvas->Pen()->SetColor(clWindowText);
      TheCanvas->MoveTo(frame.Left + 3, frame.Top + 6);
      TheCanvas->LineTo(frame.Left + 5, frame.Top + 9);
      TheCanvas->LineTo(frame.Left + 10, frame.Top + 3);
    }
    return;
  }
  r.Left += 1;
  String text = GetValue(TheIndex);
  TheCanvas->Brush()->SetStyle(bsClear);
  TheCanvas->TextRect(r, text, {tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix});
  TheCanvas->Brush()->SetStyle(bsSolid);
}

void TAdvCustomInspector::DrawSeparator(TCanvas* ACanvas, int TheIndex, const TRect& R) {
  const int y = R.Bottom - 1;
  switch (FPaintStyle) {
    case psClassic:
      // Starts on an even x, so the dots of all separators line up below each other: a left edge
      // of 1 starts at 2.
      for (int x = R.Left + (R.Left & 1); x < R.Right; x += 2)
        ACanvas->SetPixels(x, y, clBtnShadow);
      break;
    case psTree:
      // The last row's line takes the control's own colour and so merges with the empty area
      // below.
      ACanvas->Pen()->SetColor(TheIndex == FItemCount - 1 ? Color() : GetValueColor(TheIndex));
      ACanvas->MoveTo(R.Left + FSplitter, y);
      ACanvas->LineTo(R.Right, y);
      break;
    case psVeskarn: break;
  }
}

void TAdvCustomInspector::DrawSplitter(TCanvas* ACanvas, int TheIndex, const TRect& R) {
  if (FPaintStyle == psClassic) {
    ACanvas->Pen()->SetColor(clBtnShadow);
    ACanvas->MoveTo(FSplitter - 1, R.Top);
    // On the selected row the dark line stops short of the two lowest pixel rows, which belong to
    // the selection frame.
    ACanvas->LineTo(FSplitter - 1, TheIndex == FIndex ? R.Bottom - 2 : R.Bottom);
    ACanvas->Pen()->SetColor(clBtnHighlight);
    ACanvas->MoveTo(FSplitter, R.Top);
    ACanvas->LineTo(FSplitter, R.Bottom);
  } else {
    ACanvas->Pen()->SetColor(clBtnShadow);
    ACanvas->MoveTo(FSplitter, R.Top);
    ACanvas->LineTo(FSplitter, R.Bottom);
  }
}

void TAdvCustomInspector::DrawSelection(TCanvas* ACanvas, int, const TRect& R) {
  // The other two styles show the selection through the name's colour in GetNameColor instead.
  if (FPaintStyle != psClassic) return;
  const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
  auto line = [&](TColor Color, int X1, int Y1, int X2, int Y2) {
    ACanvas->Pen()->SetColor(Color);
    ACanvas->MoveTo(X1, Y1);
    ACanvas->LineTo(X2, Y2);
  };
  line(clBlack, l, b, l, t);
  line(clBlack, l, t, r, t);
  line(clBtnHighlight, r, t, r, b);
  // Goes to r + 1 because LineTo leaves out its end point and the corner pixel would be missing.
  line(clBtnHighlight, l, b, r + 1, b);
  line(clBtnShadow, l + 1, b - 1, l + 1, t + 1);
  line(clBtnShadow, l + 1, t + 1, r - 1, t + 1);
  line(cl3DLight, l + 1, b - 1, r, b - 1);
}

// ---- input ----

void TAdvCustomInspector::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (!FMade) return;
  if (Message.Msg == CM_FONTCHANGED) {
    // At least 1, since the row height is used as a divisor.
    FItemHeight = std::max(std::abs(Font()->Height()) * 3 / 2, 1);
    FPopup->SetItemHeight(FItemHeight);
    // The same row is selected again by force, which scrolls it into view and fits the editors to
    // the new row height.
    if (FIndex >= 0) SelectRow(FIndex, true);
    UpdateScrollBar();
  } else if (Message.Msg == CM_VISIBLECHANGED) {
    // The popup is a window of its own and would stay on the screen when the inspector is hidden.
    CloseDropDown(false);
  }
}

void TAdvCustomInspector::Resize() {
  TCustomControl::Resize();
  if (!FMade) return;
  // The splitter keeps within the new width.
  const int requested = FSplitter;
  // An impossible value gets past the equality test in SetSplitter, so the editors are placed anew
  // even when the splitter stays: the right edge of the cells has moved with the width. Narrowing
  // the client area to 150 brings a splitter at 120 back to 102.
  FSplitter = -1;
  SetSplitter(requested);
  // A taller control shows more rows, which can lower the furthest scroll position.
  SetTopIndex(FTopIndex);
  UpdateScrollBar();
  FFullUpdate = true;
  Update();
}

void TAdvCustomInspector::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (!Key) return;
  // An open list gets every key first. After it EditorKey handles Enter, Escape, Up and Down, and
  // what is left here moves by a page or to either end.
  if (FPopup->IsOpen()) {
    FPopup->HandleKey(Key, Shift);
    return;
  }
  if (EditorKey(Key, Shift)) {
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_PRIOR: SetIndex(std::max(FIndex - VisibleRowCount(), 0)); Key = 0; break;
    case VK_NEXT:
      SetIndex(std::min(FIndex + VisibleRowCount(), FItemCount - 1));
      Key = 0;
      break;
    // In an empty list SelectRow turns this 0 into -1, so no test is needed here.
    case VK_HOME: SetIndex(0); Key = 0; break;
    case VK_END: SetIndex(FItemCount - 1); Key = 0; break;
    default:
      // The list's incremental search is not wanted here.
      if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) Key = 0;
      break;
  }
}

void TAdvCustomInspector::KeyPress(QChar& Key) {
  TCustomControl::KeyPress(Key);
  // Handlers have seen the character by now; the list itself has no use for it.
  Key = QChar(0);
}

// The keys the in-place editors pass up.
bool TAdvCustomInspector::EditorKey(uint16_t& Key, TShiftState Shift) {
  // True tells the caller that the key was used and must be zeroed. While the list is open this
  // holds for every key, so typing does not reach the edit behind it.
  if (FPopup->IsOpen()) {
    FPopup->HandleKey(Key, Shift);
    return true;
  }
  if (FIndex < 0 || FIndex >= FItemCount) return false;
  const bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl);
  // In first-match mode the typed text is a search, not a value, so moving to another row throws
  // it away instead of applying it.
  auto firstMatchStep = [&] {
    if (FSelectFirstMatch && FEdit->Modified()) {
      IgnoreChanges();
      FEdit->SetModified(false);
    }
  };
  switch (Key) {
    case VK_RETURN:
      if (alt) {
        if (GetButtonType(FIndex) == btDropDown) OpenDropDown();
      } else if (ctrl) {
        if (GetButtonType(FIndex) == btDialog) ValueAction();
      } else {
        // Marking the edit as modified makes Enter write the shown text even when nothing was
        // typed. When ValuesDiffer reports differing values this is skipped, so Enter alone does
        // not overwrite them all with one text.
        if (FEdit->Visible() && !ValuesDiffer(FIndex)) FEdit->SetModified(true);
        ApplyChanges();
        Update();
        FEdit->SetModified(false);
      }
      return true;
    case VK_ESCAPE:
      IgnoreChanges();
      Update();
      return true;
    case VK_UP:
      firstMatchStep();
      // The key counts as used on the first row too, so it does not go on to move the caret in the
      // edit.
      if (FIndex > 0) SetIndex(FIndex - 1);
      return true;
    case VK_DOWN:
      if (alt) {
        if (GetButtonType(FIndex) == btDropDown) OpenDropDown();
        return true;
      }
      firstMatchStep();
      if (FIndex < FItemCount - 1) SetIndex(FIndex + 1);
      return true;
    default: return false;
  }
}

void TAdvCustomInspector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  // Kept for DblClick, which is given no position.
  FMouseDownX = X;
  if (Button == mbRight) {
    const int row = ItemAtPos({X, Y});
    // A right click selects the row under it but takes neither focus nor capture.
    if (row >= 0) SetIndex(row);
    return;
  }
  if (Button != mbLeft) return;
  CloseDropDown(false);
  FocusEditor();
  SetCaptureControl(this);
  // Tested before the row, so that grabbing the splitter does not change the selection.
  if (std::abs(X - FSplitter) <= SplitterGrip) {
    FDragKind = dkSplitter;
    FDragSplitter = FSplitter;
    return;
  }
  const int row = ItemAtPos({X, Y});
  if (row < 0) return;
  SetIndex(row);
  const int level = GetLevel(row);
  const int indent = GetIndent();
  // The glyph's zone, a little wider than the glyph: at level 1 with an indent of 9 it runs from 9
  // to 20. Clicking it toggles the row and gives up the capture, so no row drag begins.
  if (X >= level * indent && X <= (level + 1) * indent + 2 &&
      GetExpandState(row) != TExpandState::esNone) {
    ToggleExpand();
    SetCaptureControl(nullptr);
    return;
  }
  FDragKind = dkItem;
}

void TAdvCustomInspector::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  // Just the drag line moves here; MouseUp sets the splitter itself. The inner maximum below keeps
  // the upper limit from falling under the lower one: a width of 60 would give 12 and is raised to
  // 32.
  if (FDragKind == dkSplitter) {
    // The drag line: the splitter follows the mouse within its limits.
    FDragSplitter = std::clamp(X, SplitterMinLeft, std::max(ClientWidth() - SplitterMinRight,
                                                            SplitterMinLeft));
    SetCursor(crHSplit);
    Invalidate();
    return;
  }
  if (FDragKind == dkItem) {
    // Outside the client area the selection moves one row for each mouse move, and SelectRow
    // scrolls along with it.
    if (Y < 0) SetIndex(std::max(FIndex - 1, 0));
    else if (Y >= ClientHeight()) SetIndex(std::min(FIndex + 1, FItemCount - 1));
    else if (const int row = ItemAtPos({X, Y}); row >= 0) SetIndex(row);
    return;
  }
  SetCursor(std::abs(X - FSplitter) <= SplitterGrip ? crHSplit : crDefault);
}

void TAdvCustomInspector::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  SetCaptureControl(nullptr);
  const TInspectorDragKind kind = FDragKind;
  // Cleared at once, so that the repaint set off by SetSplitter no longer shows the drag line.
  FDragKind = dkNone;
  if (kind == dkSplitter) {
    SetSplitter(FDragSplitter);
    Invalidate();
    return;
  }
  // A click on the place of a visible editor goes on to the editor.
  const TPoint p{X, Y};
  if (FEdit->Visible() && FEdit->BoundsRect().Contains(p)) {
    FClicked = true;
    if (FEdit->CanFocus()) FEdit->SetFocus();
  } else if (FCheckBox->Visible() && FCheckBox->BoundsRect().Contains(p)) {
    FClicked = true;
    // The box is toggled first because its Click writes the state it finds. Click compares with
    // the stored value, so running it again for the same state writes nothing more.
    FCheckBox->SetChecked(!FCheckBox->Checked());
    FCheckBox->Click();
  }
}

void TAdvCustomInspector::DblClick() {
  TCustomControl::DblClick();
  if (FMouseDownX < FSplitter) ToggleExpand();
}

bool TAdvCustomInspector::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // True means that the base class has dealt with the wheel, so the list does not scroll as well.
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  SetTopIndex(FTopIndex - WheelDelta / 120 * 3);
  CloseDropDown(false);
  PlaceEditors();
  Invalidate();
  return true;
}

void TAdvCustomInspector::DoEnter() {
  TCustomControl::DoEnter();
  // Focus that comes to the list is passed on to the row's editor, so typing can start at once.
  if (FEdit->Visible() || FCheckBox->Visible()) FocusEditor();
}

void TAdvCustomInspector::DoExit() {
  TCustomControl::DoExit();
  CloseDropDown(false);
}

void TAdvCustomInspector::ToggleExpand() {
  if (FIndex < 0 || FIndex >= FItemCount) return;
  const int row = FIndex;
  const TExpandState state = GetExpandState(row);
  if (state == TExpandState::esExpand) {
    const int before = FItemCount;
    Expand(row);
    // The number of rows gained, measured after the fact because Expand is virtual and may add
    // none.
    const int added = FItemCount - before;
    // The top row that would bring the last new row into view, but no lower than the expanded row.
    // With 12 visible rows, row 10 gaining 5 gives 4; gaining 30 gives 29, which is held at 10.
    const int wanted = row + added - VisibleRowCount() + 1;
    if (FTopIndex < wanted) SetTopIndex(std::min(wanted, row));
  } else if (state == TExpandState::esCollapse) {
    Collapse(row);
    // Forced, because rows have gone and the selection may have been moved while they were
    // removed.
    SelectRow(row, true);
  }
  FFullUpdate = true;
  Invalidate();
  PlaceEditors();
}

// ---- value action, drop-down, up-down ----

bool TAdvCustomInspector::ValueAction() {
  // The result says whether something was done. A handler may veto the action; after that an
  // external editor takes precedence, and it is asked without regard to the read-only state, which
  // just guards the step to the next value.
  if (FIndex < 0 || FIndex >= FItemCount || !GetParentForm(this)) return false;
  bool enable = true;
  if (OnValueDoubleClick) OnValueDoubleClick(this, FIndex, enable);
  if (!enable) return false;
  bool result = false;
  if (GetEnableExternalEditor(FIndex)) {
    result = CallEditor(FIndex);
  } else if (!GetReadOnly(FIndex)) {
    SetValue(FIndex, GetNextValue(FIndex));
    result = true;
  }
  if (result) {
    // Must come before Update, which would otherwise keep the old text in the edit instead of the
    // new value.
    FEdit->SetModified(false);
    Update();
  }
  return result;
}

bool TAdvCustomInspector::DroppedDown() const { return FPopup->IsOpen(); }

void TAdvCustomInspector::OpenDropDown() {
  if (FIndex < 0 || FIndex >= FItemCount || FPopup->IsOpen()) return;
  const int row = FIndex;
  // 1. The entries.
  TStrings* items = FPopup->Items();
  FPopup->Font()->Assign(Font());
  items->Clear();
  // The cast holds because the popup's constructor makes its item list a TStringList.
  auto* list = static_cast<TStringList*>(items);
  // Sorting is off while the entries are gathered, so they keep the order in which they are given;
  // a row that wants them sorted gets one sort at the end.
  list->SetSorted(false);
  GetValuesList(row, items);
  if (GetSortValuesList(row)) list->Sort();
  // 2. The size: at most 8 rows.
  const int count = items->Count();
  // An empty list still gets one row of height. With rows of 16, 3 entries make a window of 50 and
  // 20 entries one of 130.
  const int rows = std::clamp(count, 1, MaxDropDownRows);
  const int height = rows * FPopup->ItemHeight() + 2;
  int width = GetPopupWidth(FPopup, row) + 6;
  if (count > rows) width += SystemScrollBarWidth();
  // No narrower than the value column.
  width = std::max(width, ClientWidth() - FSplitter);
  // 3. The place: below the row, or above it when the screen ends first.
  const TRect r = ItemRect(row);
  int x = FSplitter;
  // A list too wide for the value column moves left to end at the control's right edge. With a
  // client width of 200 a list of 150 starts at 50 and one of 250 at -50, or at 0 with poLeft.
  if (x + width > ClientWidth()) x = ClientWidth() - width;
  if (FPopupOrientation == poLeft) x = std::max(x, 0);
  TPoint origin = ClientToScreen({x, r.Bottom - 2});
  const int screenBottom = Screen ? Screen->DesktopRect().Bottom : 1 << 20;
  // The sum puts the list's lower edge on the top of the row: r.Bottom - 2 plus 2, less the row
  // height and the list's height.
  if (origin.Y + height > screenBottom) origin.Y += 2 - FItemHeight - height;
  // 4. The entry shown as chosen.
  int selected = -1;
  // In this mode the first entry that contains the typed text, in any letter case, is chosen; an
  // empty text matches the first entry. Otherwise the entry must be in the list as
  // GetSelectedValue gives it, or nothing is chosen.
  if (FSelectFirstMatch) {
    const String typed = FEdit->Text().toUpper();
    for (int i = 0; i < count && selected < 0; ++i)
      if (items->Strings(i).toUpper().contains(typed)) selected = i;
  } else {
    selected = items->IndexOf(GetSelectedValue(row));
  }
  // The size comes first, because SetTopIndex and SetItemIndex work out the visible rows from the
  // height.
  FPopup->SetBounds(origin.X, origin.Y, width, height);
  FPopup->SetTopIndex(0);
  FPopup->SetItemIndex(selected);
  if (selected >= 0 && FSelectFirstMatch) {
    // Centres the match: entry 10 with 8 visible rows puts the top at 6. SetTopIndex holds it at
    // the end of the list.
    if (FSelectFirstMatchMode == sfMiddle)
      FPopup->SetTopIndex(std::max(selected - FPopup->VisibleRows() / 2, 0));
    else if (FSelectFirstMatchMode == sfTop)
      FPopup->SetTopIndex(selected);
  }
  // 5. Shown on top; the keys come to it through the editors.
  FPopup->Popup(TRect{origin.X, origin.Y, origin.X + width, origin.Y + height});
}

void TAdvCustomInspector::CloseDropDown(bool Accept) {
  if (!FPopup->IsOpen()) return;
  const int row = FIndex;
  if (FSelectFirstMatch) {
    // Cancelling throws the search text away, and the choice goes back to the entry of the stored
    // value.
    if (!Accept) {
      IgnoreChanges();
      FPopup->SetItemIndex(FPopup->Items()->IndexOf(FEdit->Text()));
    } else if (FEdit->Modified() && FPopup->ItemIndex() >= 0) {
      FEdit->SetText(FPopup->Items()->Strings(FPopup->ItemIndex()));
    }
  }
  // Closed before the value is written: SetValue may lead to Update or a scroll, which call this
  // method again and must find the list already shut.
  FPopup->ClosePopup();
  const int chosen = FPopup->ItemIndex();
  if (Accept && chosen >= 0) FEdit->SetEditing(true);
  if (chosen >= 0 && row >= 0 && row < FItemCount) {
    // Only an accepted entry is written: Escape and Tab leave the value as it was.
    if (Accept) {
      SetValue(row, FPopup->Items()->Strings(chosen));
      // The chosen entry has been written, so the edit may now be reloaded by PlaceEditors below.
      FEdit->SetModified(false);
    }
    Invalidate();
  }
  if (Showing() && CanFocus()) FocusEditor();
  PlaceEditors();
}

// Text typed before the press is dropped, so it cannot be written over the dragged value on
// release.
void TAdvCustomInspector::ButtonPressed() { FEdit->SetModified(false); }

void TAdvCustomInspector::ButtonDragged(int Delta) {
  // Called for each mouse move while the button is held, so DragValue may run many times in one
  // drag.
  if (FIndex >= 0 && FIndex < FItemCount) DragValue(FIndex, Delta);
}

void TAdvCustomInspector::ButtonReleased() {
  // Writes what the drag may have left in the edit as modified text, then reloads the row.
  ApplyChanges();
  Update();
}

}  // namespace orv
