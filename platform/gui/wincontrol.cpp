/*
 * Implements the windowed control, which owns a native widget and handle, holds child controls and
 * takes focus, keys and mouse input. Children live in two lists, FControls for those painted
 * inside this widget and FWinControls for those with a widget of their own, while FTabList orders
 * the windowed ones for Tab. Handles are made parent first and destroyed children first, and
 * setters store their value so that a widget made later can pick it up. Input arrives as messages,
 * and what the handlers leave over goes to DefaultHandler and from there to the widget layer.
 * DisableAlign and EnableAlign bracket batches of moves so that a pending layout runs at the end.
 */
#include "platform/classes/lists.h"
#include "platform/gui/controls.h"
#include "platform/gui/tool_windows.h"
#include "platform/gui/gestures.h"
#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QImage>
#include <algorithm>
#include <cstring>

namespace orv {

ORV_IMPLEMENT_CLASS(TWinControl, "Controls")

ORV_MESSAGE_MAP(TWinControl, TControl,
  ORV_MESSAGE(WM_PAINT, WMPaint),
  ORV_MESSAGE(WM_ERASEBKGND, WMEraseBkgnd),
  ORV_MESSAGE(WM_SIZE, WMSize),
  ORV_MESSAGE(WM_MOVE, WMMove),
  ORV_MESSAGE(WM_SETFOCUS, WMSetFocus),
  ORV_MESSAGE(WM_KILLFOCUS, WMKillFocus),
  ORV_MESSAGE(WM_KEYDOWN, WMKeyDown),
  ORV_MESSAGE(WM_SYSKEYDOWN, WMSysKeyDown),
  ORV_MESSAGE(WM_KEYUP, WMKeyUp),
  ORV_MESSAGE(WM_SYSKEYUP, WMSysKeyUp),
  ORV_MESSAGE(WM_CHAR, WMChar),
  ORV_MESSAGE(WM_SETCURSOR, WMSetCursor),
  ORV_MESSAGE(CM_ENTER, CMEnter),
  ORV_MESSAGE(CM_EXIT, CMExit),
  ORV_MESSAGE(CM_COLORCHANGED, CMColorChangedWin),
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedWin),
  ORV_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChangedWin),
  ORV_MESSAGE(CM_VISIBLECHANGED, CMVisibleChangedWin),
  ORV_MESSAGE(CM_CURSORCHANGED, CMCursorChanged),
  ORV_MESSAGE(CM_SHOWHINTCHANGED, CMShowHintChanged),
  ORV_MESSAGE(CM_PARENTDOUBLEBUFFEREDCHANGED, CMParentDoubleBufferedChanged),
  ORV_MESSAGE(CM_INVALIDATE, CMInvalidate),
  ORV_MESSAGE(CM_DIALOGKEY, CMDialogKeyWin))

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  // The brush mirrors FColor; CMColorChangedWin copies later changes, and WMEraseBkgnd fills with
  // the brush.
  FBrush = new TBrush;
  FBrush->SetColor(FColor);
  FPadding = new TPadding(this);
  FPadding->OnChange = Bind<&TWinControl::DoPaddingChange>(this);
}

TWinControl::~TWinControl() {
  // A control deleted without Free leaves its parent here, while it is still a windowed
  // control: ~TControl would look for it among the parent's non-windowed children.
  if (FParent) FParent->RemoveControl(this);
  // Children go with their parent, whoever owns them.
  while (!FControls.empty() || !FWinControls.empty()) {
    // Windowed children go first, each list from its back.
    TControl* child = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back())
                                            : FControls.back();
    // Removing before freeing shortens the list, which ends the loop, and clears the child's
    // FParent so that its own teardown does not call back into this control.
    RemoveControl(child);
    child->Free();
  }
  DestroyHandle();
  delete FPadding;
  delete FBrush;
}

// Leaves the parent before any destructor has run. FParent is null afterwards, so the same test in
// the destructor then does nothing.
void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  if (FParent) FParent->RemoveControl(this);
}

TWinControl* TWinControl::CreateParentedControl(TClass Class, HWND ParentWindow) {
  // Created without an owner, so its parent or the caller has to free it.
  auto* control = As<TWinControl>(Class->CreateComponent(nullptr));
  // A handle belonging to one of our controls gives a real parent; any other handle is only
  // remembered for when the window is created.
  if (TWinControl* parent = FindControl(ParentWindow)) control->SetParent(parent);
  else control->FParentWindow = ParentWindow;
  return control;
}

void TWinControl::DoPaddingChange(TObject*) { Realign(); }

// ---- children ----

TControl* TWinControl::Controls(int Index) const {
  // One index runs over both lists, non-windowed children first. With two in FControls and three
  // in FWinControls, index 3 gives FWinControls[1], and 5 raises EListError.
  const int graphic = int(FControls.size());
  if (Index >= 0 && Index < graphic) return FControls[size_t(Index)];
  if (Index >= graphic && Index < ControlCount()) return FWinControls[size_t(Index - graphic)];
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// Links a child and brings it up to date with this parent. Null or a control that is already a
// child is ignored. The caller must have taken the control out of a former parent, since only
// FParent is overwritten here.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  AControl->FParent = this;
  if (AControl->IsWindowed()) {
    auto* win = static_cast<TWinControl*>(AControl);
    FWinControls.push_back(win);
    // Tool windows stay out of the tab list, so Tab navigation passes them by and their TabOrder
    // reads as -1.
    if (!IsToolWindowClass(win->ClassType())) FTabList.push_back(win);
  } else {
    FControls.push_back(AControl);
  }
  // A control still being read from a form gets no parent settings yet, as its own properties may
  // still be arriving. For double buffering, Loaded catches up.
  if (!AControl->ComponentState().Contains(csReading)) {
    if (AControl->FParentColor) AControl->Perform(CM_PARENTCOLORCHANGED);
    if (AControl->FParentFont) AControl->Perform(CM_PARENTFONTCHANGED);
    if (AControl->FParentShowHint) AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (auto* win = Is<TWinControl>(AControl); win && win->FParentDoubleBuffered)
      win->Perform(CM_PARENTDOUBLEBUFFEREDCHANGED);
    AControl->UpdateAnchorRules();
  }
  // Without a handle here the child waits: CreateHandle makes the children's handles along with
  // this one.
  if (AControl->IsWindowed() && HandleAllocated())
    static_cast<TWinControl*>(AControl)->CreateHandle();
  // LParam carries the inserted control; RemoveControl sends 0 instead.
  Perform(CM_CONTROLCHANGE, 0, ObjectToHandle(AControl));
  AControl->Invalidate();
  AlignChildren(this, AControl);
}

// Undoes InsertControl without freeing the child. A control that is not a child of this one is
// ignored, so repeated calls do no harm.
void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // Capture and mouse tracking are held as plain pointers and would outlive a control about to be
  // freed.
  if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
  if (GetMouseControl() == AControl) SetMouseControl(nullptr);
  AControl->Invalidate();
  if (AControl->IsWindowed()) {
    auto* win = static_cast<TWinControl*>(AControl);
    // A control that leaves (or is freed) must not stay its form's focused or active control,
    // whoever owns it.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, true);
    // The widget goes while the child is still listed and still has its parent.
    win->DestroyHandle();
    std::erase(FWinControls, win);
    std::erase(FTabList, win);
  } else {
    std::erase(FControls, AControl);
  }
  AControl->FParent = nullptr;
  // A parent that is itself being destroyed neither announces the change nor lays out the children
  // it has left.
  if (!ComponentState().Contains(csDestroying)) {
    Perform(CM_CONTROLCHANGE, 0, 0);
    AlignChildren(this, nullptr);
  }
}

// Walks up from Control, so a control contains itself and null gives false.
bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls,
                                    bool AllLevels) const {
  // Pos and the child's bounds share this control's coordinates, while CM_HITTEST gets the point
  // relative to the child. A child answering 0 lets the point fall through to whatever lies
  // beneath.
  auto hit = [&](TControl* c) {
    if (!c->IsVisibleForLayout() || (!AllowDisabled && !c->Enabled())) return false;
    if (!c->BoundsRect().Contains(Pos)) return false;
    return c->Perform(CM_HITTEST, 0, PointToLParam(Pos.X - c->Left(), Pos.Y - c->Top())) != 0;
  };
  // Windowed children are tried first, as their widgets cover what this control paints itself.
  // Both lists are searched from the back, because later entries are drawn on top.
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) {
        TWinControl* w = *it;
        if (AllLevels) {
          // Each level subtracts the child's position: x 50 over a child at Left 20 becomes 30
          // inside it. If nothing deeper is hit, the child itself is the answer.
          const TPoint inner{Pos.X - w->Left(), Pos.Y - w->Top()};
          if (TControl* deeper = w->ControlAtPos(inner, AllowDisabled, true, true)) return deeper;
        }
        return w;
      }
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

// Looks at direct children only and returns the first match, or null.
TControl* TWinControl::FindChildControl(const String& ControlName) const {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (SameIdentifier(c->Name(), ControlName)) return c;
  }
  return nullptr;
}

// Passes the same message to each direct child until one sets a nonzero Result, which marks it as
// handled.
void TWinControl::Broadcast(TMessage& Message) {
  for (int i = 0; i < ControlCount(); ++i) {
    Controls(i)->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

// Enter and Escape reach the default and cancel buttons inside panels and group boxes too, but
// not those of a hidden or disabled container.
void TWinControl::CMDialogKeyWin(TMessage& Message) {
  if (IsVisibleForLayout() && Enabled()) Broadcast(Message);
}

// Handlers of a notification sent this way must leave Result at 0, or Broadcast stops and the
// later siblings miss the change.
void TWinControl::NotifyControls(UINT Msg) {
  TMessage message{Msg, 0, 0, 0};
  Broadcast(message);
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Children owned by something other than Root are left out, although they sit in this control.
    if (c->Owner() == Root) Proc(c);
  }
}

// Order counts within the child's own list, windowed or not, and is held to its range: -1 becomes
// 0, and 10 with three others left puts the child last. The tab order is not touched.
void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* control = Is<TControl>(Child);
  if (!control || control->Parent() != this) return;
  auto place = [Order](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    const size_t at = std::min(size_t(std::max(Order, 0)), list.size());
    list.insert(list.begin() + ptrdiff_t(at), item);
  };
  if (control->IsWindowed()) place(FWinControls, static_cast<TWinControl*>(control));
  else place(FControls, control);
}

// Scales the size by M / D and keeps the position: a width of 100 with M 120 and D 96 becomes 125.
// A zero D is ignored.
void TWinControl::ScaleBy(int M, int D) {
  if (D == 0) return;
  DisableAlign();
  auto enable = ScopeExit([this] { EnableAlign(); });
  SetBounds(Left(), Top(), ClampedExtent(int64_t(Width()) * M / D),
            ClampedExtent(int64_t(Height()) * M / D));
  ScaleContents(M, D);
}

void TWinControl::ScaleContents(int M, int D) {
  // Any factor a script gives: worked out in 64 bits and held, as sizes set directly are.
  auto scaled = [M, D](int Value) { return int64_t(Value) * M / D; };
  // A font no taller than a control may be.
  auto scaledFont = [&](TFont* Font) { Font->SetHeight(ClampedPosition(scaled(Font->Height()))); };
  // D must not be 0 here; ScaleBy has already ruled that out. The guard restores the align level
  // even if a setter throws.
  DisableAlign();
  auto enable = ScopeExit([this] { EnableAlign(); });
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(ClampedPosition(scaled(c->Left())), ClampedPosition(scaled(c->Top())),
                 ClampedExtent(scaled(c->Width())), ClampedExtent(scaled(c->Height())));
    if (!c->ParentFont()) scaledFont(c->Font());
    // Windowed children scale their own contents by the same factor, so the whole tree below is
    // covered.
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->ScaleContents(M, D);
  }
  if (!ParentFont()) scaledFont(Font());
}

void TWinControl::FlipChildren(bool AllLevels) {
  if (ControlCount() == 0) return;
  DisableAlign();
  auto enable = ScopeExit([this] { EnableAlign(); });
  // Read once, so that every child is mirrored about the same width.
  const int width = ClientWidth();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Swapping the alignment is enough for side-aligned children, as the layout then places them.
    // Others are mirrored: in a width of 200, a child at 10 that is 50 wide moves to 140.
    if (c->Align() == alLeft) c->SetAlign(alRight);
    else if (c->Align() == alRight) c->SetAlign(alLeft);
    else c->SetLeft(ClampedPosition(int64_t(width) - c->Left() - c->Width()));
    // A control anchored to one side keeps its distance from the other.
    TAnchors anchors = c->Anchors();
    // True only when exactly one side is anchored. A control anchored to both or to neither is
    // symmetrical and keeps its anchors.
    if (anchors.Contains(akLeft) != anchors.Contains(akRight)) {
      const bool left = anchors.Contains(akLeft);
      anchors.Exclude(left ? akLeft : akRight).Include(left ? akRight : akLeft);
      c->SetAnchors(anchors);
    }
  }
  if (AllLevels)
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* w = Is<TWinControl>(Controls(i))) w->FlipChildren(true);
}

// Scrolling changes the children's stored positions: a Left of 30 scrolled by -10 reads 20
// afterwards. Layout is held back until all of them have moved.
void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(ClampedPosition(int64_t(c->Left()) + DeltaX),
                 ClampedPosition(int64_t(c->Top()) + DeltaY), c->Width(), c->Height());
  }
  EnableAlign();
  Invalidate();
}

// ---- alignment ----

void TWinControl::DisableAlign() { ++FAlignLevel; }

// Calls nest, and only the one that brings the level back to 0 runs a layout, and then only if one
// was asked for meanwhile. The level does not go below 0.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignChildren(this, nullptr); }

// Takes the padding off the rectangle passed in, on all four sides.
void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FPadding->Left();
  Rect.Top += FPadding->Top();
  Rect.Right -= FPadding->Right();
  Rect.Bottom -= FPadding->Bottom();
}

void TWinControl::RequestAlign() { TControl::RequestAlign(); }

void TWinControl::Loaded() {
  TControl::Loaded();
  if (FParentDoubleBuffered) Perform(CM_PARENTDOUBLEBUFFEREDCHANGED);
  // Tab orders read from a form file come in before all siblings exist.
  std::stable_sort(FTabList.begin(), FTabList.end(), [](TWinControl* a, TWinControl* b) {
    // Controls without a wanted order sort last, and the stable sort keeps their insertion order:
    // wanted values 2, -1, 0 end up as 0, 2, -1.
    const int ka = a->FTabOrderWanted < 0 ? INT32_MAX : a->FTabOrderWanted;
    const int kb = b->FTabOrderWanted < 0 ? INT32_MAX : b->FTabOrderWanted;
    return ka < kb;
  });
  // From here on the position in FTabList is the tab order, so the values read from the form are
  // dropped.
  for (TWinControl* w : FTabList) w->FTabOrderWanted = -1;
  if (HandleAllocated()) UpdateControlState();
  Realign();
}

// ---- window ----

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  // Tested again because the parent's CreateHandle also creates its children's handles, this one
  // among them.
  if (!FHandle) CreateHandle();
}

QWidget* TWinControl::Widget() {
  HandleNeeded();
  return FWidget;
}

// Has no effect while there is a parent control. Otherwise the handle is dropped, and the next
// HandleNeeded creates one under the new window.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  DestroyHandle();
  FParentWindow = Value;
}


QWidget* TWinControl::CreateWidget(QWidget* ParentWidget) {
  return ws::CreateControlWidget(this, ParentWidget);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  {
    FControlState.Include(csCreating);
    // The flag is cleared even when CreateWnd throws for want of a parent window.
    auto created = ScopeExit([this] { FControlState.Exclude(csCreating); });
    CreateWnd();
  }
  // Children come after CreateWnd because their widgets are created inside this control's FWidget.
  for (TWinControl* child : FWinControls) child->CreateHandle();
  // The tab chain is built from widgets, so it has to wait until the children have theirs.
  UpdateControlState();
}

// Picks the parent widget, then creates, attaches and initializes this control's own. With a
// parent control its FWidget is used as it stands, so the parent's widget must exist first, as
// HandleNeeded and CreateHandle arrange.
void TWinControl::CreateWnd() {
  QWidget* parentWidget = nullptr;
  if (FParent) {
    parentWidget = FParent->FWidget;
  } else if (FParentWindow) {
    // The host's widget is created if need be. A window that is not one of our controls leaves
    // parentWidget null.
    if (TWinControl* host = FindControl(FParentWindow)) parentWidget = host->Widget();
  } else if (!Is<TCustomForm>(this) && !Is<THintWindow>(this) && !HasOwnWindow()) {
    throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
  }
  FWidget = CreateWidget(parentWidget);
  FHandle = ws::AttachWidget(this, FWidget);
  InitializeWidget();
}

// Hands the stored state to a new widget. The setters skip the widget while there is none, so
// values set earlier take effect here.
void TWinControl::InitializeWidget() {
  ApplyWidgetGeometry();
  ws::SetEnabled(FWidget, FEnabled);
  ws::SetFont(FWidget, FFont);
  ws::SetCursor(FWidget, Cursor());
  ws::SetFocusPolicy(FWidget, FTabStop);
  // Only a choice made for the window touches Qt's own input-method handling of the widget.
  if (FImeMode != imDontCare) ws::SetImeMode(FWidget, FImeMode);
  if (TouchIfMade()) TouchIfMade()->UpdateInput();
  // A window without a parent is not shown from here.
  if (FParent) ws::SetVisible(FWidget, IsVisibleForLayout());
}

void TWinControl::SetImeMode(TImeMode Value) {
  if (FImeMode == Value) return;
  FImeMode = Value;
  if (FWidget) ws::SetImeMode(FWidget, FImeMode);
}

void TWinControl::ApplyWidgetGeometry() {
  if (!FWidget) return;
  // Bounds count from the parent's client area but the widget is placed from the parent widget's
  // corner: Top 5 with a client offset of 20 becomes 25.
  TRect r = BoundsRect();
  if (FParent) {
    const TPoint offset = FParent->ClientOffset();
    r.Offset(offset.X, offset.Y);
  }
  // While the flag is set, WidgetGeometryChanged ignores the report of our own move.
  FSettingGeometry = true;
  ws::SetGeometry(FWidget, r);
  FSettingGeometry = false;
}

void TWinControl::ClientOffsetChanged() {
  // The children's bounds stay the same, but their widget positions include the offset and have to
  // be set again.
  for (TWinControl* child : FWinControls) child->ApplyWidgetGeometry();
  Realign();
  Invalidate();
}

void TWinControl::DestroyChildHandles() {
  for (TWinControl* child : FWinControls) child->DestroyHandle();
}

void TWinControl::DestroyHandle() {
  // A second call finds both fields cleared and does nothing.
  if (!FHandle && !FWidget) return;
  FControlState.Include(csDestroyingHandle);
  // Children let go of their widgets first, since Qt deletes child widgets together with their
  // parent.
  DestroyChildHandles();
  DestroyWnd();
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd() {
  QWidget* w = FWidget;
  const HWND h = FHandle;
  // Both fields are cleared before the widget goes, so code reached during its destruction sees a
  // control without a window.
  FWidget = nullptr;
  FHandle = 0;
  if (w) ws::DestroyWidget(this, w, h);
}

// For a widget that is already gone: forgets the pointers here and in the children, whose widgets
// went with it, and destroys nothing.
void TWinControl::WidgetDestroyed() {
  for (TWinControl* child : FWinControls)
    if (child->FWidget) child->WidgetDestroyed();
  FWidget = nullptr;
  FHandle = 0;
}

void TWinControl::BoundsChanged() { ApplyWidgetGeometry(); }

void TWinControl::WidgetGeometryChanged(const TRect& Bounds) {
  if (FSettingGeometry) return;
  // A child's geometry is ours alone; only a window without a parent is moved from outside.
  if (FParent) {
    TRect expected = BoundsRect();
    const TPoint offset = FParent->ClientOffset();
    expected.Offset(offset.X, offset.Y);
    if (Bounds == expected) return;
    // The widget was moved behind the control's back, so it is put back where the bounds say.
    ApplyWidgetGeometry();
    return;
  }
  // Equal bounds end the exchange; otherwise a window moved from outside passes its new place on
  // to the control.
  if (Bounds == BoundsRect()) return;
  SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
}

// Asks the widget, so a control without a handle is not showing even if Visible is set.
bool TWinControl::Showing() const { return FWidget && ws::IsVisible(FWidget); }

void TWinControl::SetParentBackground(bool Value) {
  if (Value) FControlStyle.Include(csParentBackground);
  else FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

bool TWinControl::MouseInClient() const { return FWidget && ws::IsUnderMouse(FWidget); }

// The rectangle starts at 0, 0 and loses the client offset and the scroll bars: a width of 200
// with an offset of 2 and a bar of 17 leaves 181. A control too small for them gets an empty
// rectangle instead of a negative one.
TRect TWinControl::ClientRect() const {
  TRect r = Rect(0, 0, FWidth, FHeight);
  const TPoint offset = ClientOffset();
  r.Right -= offset.X;
  r.Bottom -= offset.Y;
  r.Right -= ws::ScrollBarExtent(this, SB_VERT);
  r.Bottom -= ws::ScrollBarExtent(this, SB_HORZ);
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

TPoint TWinControl::ClientOrigin() const {
  // A window without a parent is asked for its screen position only while visible; otherwise the
  // base class works it out.
  if (FWidget && (FParent || ws::IsVisible(FWidget)))
    return ws::MapToGlobal(FWidget, ClientOffset());
  return TControl::ClientOrigin();
}

void TWinControl::UpdateControlState() {
  if (!FWidget) return;
  std::vector<QWidget*> chain;
  // Children without a widget are skipped, and the rest keep the order of FTabList.
  for (TWinControl* w : FTabList)
    if (w->FWidget) chain.push_back(w->FWidget);
  ws::SetTabOrder(chain);
}

// ---- focus ----

bool TWinControl::CanFocus() const {
  // One hidden or disabled control anywhere up the parent chain is enough to refuse focus.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return FWidget && ws::HasFocus(FWidget); }

void TWinControl::SetFocus() {
  // Going through the form lets it keep track of its focused control. Only without a form is the
  // widget focused directly.
  if (TCustomForm* form = GetParentForm(this)) {
    form->FocusControl(this);
  } else {
    HandleNeeded();
    ws::SetFocus(FWidget);
  }
}

TTabOrder TWinControl::TabOrder() const {
  if (!FParent) return FTabOrderWanted;
  // During reading, the wanted value is reported, as siblings may still be absent from the list.
  if (FTabOrderWanted >= 0 && ComponentState().Contains(csReading)) return FTabOrderWanted;
  auto it = std::find(FParent->FTabList.begin(), FParent->FTabList.end(), this);
  return it == FParent->FTabList.end() ? -1 : TTabOrder(it - FParent->FTabList.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  // Only noted for now; Loaded sorts the parent's list by these values.
  if (ComponentState().Contains(csReading) || !FParent) {
    FTabOrderWanted = Value;
    return;
  }
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The position counts after the control has been taken out: moving A to 1 in A, B, C gives B, A,
  // C. A negative or too large value means last.
  const size_t at = Value < 0 ? list.size() : std::min(size_t(Value), list.size());
  list.insert(list.begin() + ptrdiff_t(at), this);
  FParent->UpdateControlState();
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FWidget) ws::SetFocusPolicy(FWidget, Value);
  Perform(CM_TABSTOPCHANGED);
}

// Each control is followed at once by its own descendants, so a panel's contents come before the
// panel's next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

void TWinControl::GetTabOrderList(TList* List) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (TWinControl* w : list) List->Add(w);
}

// Unlike GetTabOrderList, lists direct children only.
void TWinControl::GetTabControlList(TList* List) {
  for (TWinControl* w : FTabList) List->Add(w);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const auto n = ptrdiff_t(list.size());
  ptrdiff_t start = std::find(list.begin(), list.end(), CurControl) - list.begin();
  // CurControl is null or not in the list: start so that the first step lands on the first entry
  // going forward, or on the last going back.
  if (start == n) start = GoForward ? n - 1 : 0;
  for (ptrdiff_t step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the second step: from 0 back in
    // a list of 5, -1 becomes 4.
    const ptrdiff_t i = ((start + (GoForward ? step : -step)) % n + n) % n;
    TWinControl* w = list[size_t(i)];
    // The last step comes round to the start, so null is returned when no other control qualifies.
    if (w == CurControl) continue;
    if ((!CheckTabStop || w->TabStop()) && (!CheckParent || w->Parent() == this) &&
        w->CanFocus())
      return w;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Without the tab stop test the search is kept to direct children, so focus does not slip into
  // nested containers.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
    next->SetFocus();
}

void TWinControl::SelectFirst() {
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::WMSetFocus(TWMSetFocus& Message) {
  TMessage raw = AsMessage(Message);
  // The default handling runs before the form records the new focus.
  DefaultHandler(raw);
  if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TWMKillFocus& Message) {
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
}

// ---- keys ----

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(QChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// Returns true when the key is used up. A form with KeyPreview sees it first, and the form != this
// test stops it from calling itself. The handler may change the key, which is written back for the
// later steps, or set it to 0 to swallow it.
bool TWinControl::DoKeyDown(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    uint16_t key = Message.CharCode;
    KeyDown(key, KeyDataToShiftState(Message.KeyData));
    Message.CharCode = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
  // csNoStdEvents silences only this control's own events; the form's preview above still runs.
  if (!FControlStyle.Contains(csNoStdEvents)) {
    uint16_t key = Message.CharCode;
    KeyUp(key, KeyDataToShiftState(Message.KeyData));
    Message.CharCode = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    QChar ch(Message.CharCode);
    KeyPress(ch);
    // A handler can replace the character, turning 'a' into 'A' for example, and the default
    // handling then gets the new one.
    Message.CharCode = ch.unicode();
    if (ch.isNull()) return true;
  }
  return false;
}

namespace {
bool IsDialogKey(uint16_t key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT ||
         key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_CANCEL;
}

bool IsContextMenuKey(uint16_t key) {
  // GetKeyState is negative while a key is held, so this is Shift+F10 without Ctrl or Alt.
  return key == VK_APPS || (key == VK_F10 && GetKeyState(VK_SHIFT) < 0 &&
                            GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0);
}
}  // namespace

// The order matters: shortcuts, then the key events, help, the context menu, dialog keys and last
// the default handling. Each stage can end the processing.
void TWinControl::WMKeyDown(TWMKey& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    // A key a shortcut took types no character afterwards (Result 1), as on the platform, where
    // the shortcut is looked for before the key is translated: the command runs once.
    TCustomForm* form = GetParentForm(this);
    if ((form && form->IsShortCut(Message)) || (Application && Application->IsShortCut(Message))) {
      Message.Result = 1;
      return;
    }
  }
  // Past this point CharCode may be a different key, if a handler changed it.
  if (DoKeyDown(Message)) return;
  if (Message.CharCode == VK_F1 && !ComponentState().Contains(csDesigning) &&
      GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
    TCustomForm* form = GetParentForm(this);
    // Help is looked up from the form's active control, which may differ from the one that
    // received the key. If no help is shown, F1 carries on as an ordinary key.
    if (ShowControlHelp(form && form->ActiveControl() ? form->ActiveControl() : this)) return;
  }
  if (IsContextMenuKey(Message.CharCode)) {
    // (-1, -1): the menu opens at the control, not at the mouse.
    if (Perform(WM_CONTEXTMENU, HandleAllocated() ? Handle() : 0, PointToLParam(-1, -1)) != 0)
      return;
  }
  // Keys the control does not want go to the form as dialog keys (default and cancel buttons).
  if (IsDialogKey(Message.CharCode)) {
    // The control says which keys it keeps. One that answers only DLGC_WANTARROWS keeps Left,
    // while Tab, Enter and Escape go to the form.
    const LRESULT code = Perform(WM_GETDLGCODE);
    const bool wanted = (code & DLGC_WANTALLKEYS) ||
                        (Message.CharCode == VK_TAB && (code & DLGC_WANTTAB)) ||
                        (Message.CharCode != VK_TAB && Message.CharCode != VK_RETURN &&
                         Message.CharCode != VK_ESCAPE && (code & DLGC_WANTARROWS));
    TCustomForm* form = GetParentForm(this);
    // A nonzero result means the form or one of its controls acted on the key; otherwise the
    // control gets it after all.
    if (!wanted && form &&
        form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0)
      return;
  }
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
}

// System keys, which in the Windows scheme include F10 and Alt combinations, take the same path as
// ordinary ones.
void TWinControl::WMSysKeyDown(TWMKey& Message) { WMKeyDown(Message); }

void TWinControl::WMKeyUp(TWMKey& Message) {
  if (DoKeyUp(Message)) return;
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
}

void TWinControl::WMSysKeyUp(TWMKey& Message) { WMKeyUp(Message); }

void TWinControl::WMChar(TWMKey& Message) {
  if (DoKeyPress(Message)) return;
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
}

void TWinControl::WMSetCursor(TWMSetCursor& Message) {
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
}

// ---- messages ----

bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
  // Non-windowed children have no widget to receive the mouse, so this finds the one concerned and
  // passes the message on. Returns false when this control should handle it itself.
  TControl* target = nullptr;
  TControl* capture = GetCaptureControl();
  const TPoint pos{Message.XPos, Message.YPos};
  // A captured child gets the message even when the pointer has left it. If a control elsewhere
  // holds the capture, no target is looked for.
  if (capture && capture->Parent() == this && !capture->IsWindowed()) target = capture;
  else if (!capture || capture == this) target = ControlAtPos(pos, false);
  if (Message.Msg == WM_MOUSEMOVE && (!capture || capture == this || capture == target)) {
    // A windowed child's widget may leave a move to this control's (a button does without a
    // button down): the mouse is still over that child, disabled or not.
    TControl* over = target ? target : ControlAtPos(pos, true, true, true);
    SetMouseControl(over ? over : this);
  }
  if (!target) return false;
  TMessage raw = AsMessage(Message);
  // The point is made relative to the child: x 55 over a child at 40 becomes 15. Under capture it
  // can be negative.
  raw.LParam = PointToLParam(pos.X - target->Left(), pos.Y - target->Top());
  Message.Result = target->Perform(raw);
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  // Wheel messages are excluded: their point is in screen coordinates by Windows convention and
  // would not match the children's bounds.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST &&
      Message.Msg != WM_MOUSEWHEEL && Message.Msg != WM_MOUSEHWHEEL) {
    TWMMouse mouse = MessageAs<TWMMouse>(Message);
    // At design time children do not get the mouse this way. The message was unpacked into a copy,
    // so the result has to be carried back.
    if (!ComponentState().Contains(csDesigning) && IsControlMouseMsg(mouse)) {
      Message.Result = mouse.Result;
      return;
    }
  }
  TControl::WndProc(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) { ws::DefaultWindowProc(this, Message); }

// ---- painting ----

void TWinControl::WMPaint(TWMPaint& Message) { PaintHandler(Message); }

void TWinControl::PaintHandler(TWMPaint& Message) {
  // The DC stands for a QPainter here; without one there is nothing to draw on.
  if (!TMessageData::Find<QPainter>(Message.DC)) return;
  PaintWindow(Message.DC);
  // Non-windowed children are painted after the control, on top of it, and left out when only the
  // background is wanted.
  if (!ws::RenderingBackground()) PaintControls(Message.DC, nullptr);
}

void TWinControl::PaintWindow(HDC DC) {
  // Goes straight to DefaultHandler: sending WM_PAINT through Perform would lead back to WMPaint
  // and recurse.
  TMessage message{WM_PAINT, DC, 0, 0};
  DefaultHandler(message);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto* painter = TMessageData::Find<QPainter>(DC);
  if (!painter) return;
  // List order is back to front. With First, painting starts at that child, and a First that is
  // not in the list paints nothing.
  auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (!c->IsVisibleForLayout() || c->Width() <= 0 || c->Height() <= 0) continue;
    if (!ws::NeedsPaint(painter, c->BoundsRect())) continue;
    ws::BeginChildPaint(painter, c->BoundsRect());
    // Ends this child's painting at the close of each pass, before the next child begins, even if
    // its handler throws.
    auto painted = ScopeExit([painter] { ws::EndChildPaint(painter); });
    c->Perform(WM_PAINT, DC, 0);
  }
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  auto* painter = TMessageData::Find<QPainter>(Message.DC);
  // With ParentBackground set nothing is filled, so what lies behind stays visible. Result 1
  // reports the erasing as done either way.
  if (painter && !ParentBackground()) ws::FillRect(painter, ClientRect(), FBrush->Color());
  Message.Result = 1;
}

void TWinControl::WMSize(TWMSize&) {
  Realign();
  // Children are laid out even while loading, but the resize notification waits until loading is
  // over.
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TWMMove&) {}

void TWinControl::Invalidate() {
  // Runs without a widget too, whereas the repaint request needs one.
  InvalidateBacking();
  if (FWidget) ws::Invalidate(FWidget, nullptr);
}

void TWinControl::Update() {
  if (FWidget) ws::UpdateNow(FWidget);
}

void TWinControl::Repaint() {
  // Marks the area first; Update then paints without waiting for the event loop.
  Invalidate();
  Update();
}

void TWinControl::PaintTo(TCanvas* Canvas, int X, int Y) {
  HandleNeeded();
  ws::RenderTo(FWidget, Canvas->Painter(), {X, Y});
}

void TWinControl::PaintBackgroundTo(TCanvas* Canvas, const TRect& Area) {
  HandleNeeded();
  const TPoint offset = ClientOffset();
  TRect source = Area;
  // Area is in client coordinates, while the widget counts from its outer corner.
  source.Offset(offset.X, offset.Y);
  ws::RenderBackground(FWidget, Canvas->Painter(), source, {0, 0});
}

QImage TWinControl::GrabImage() {
  HandleNeeded();
  return ws::Grab(FWidget);
}

// ---- state changes ----

void TWinControl::CMColorChangedWin(TMessage&) {
  // The brush is updated before the repaint, which fills the background with it.
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
  Invalidate();
}

void TWinControl::CMFontChangedWin(TMessage&) {
  if (FWidget) ws::SetFont(FWidget, FFont);
  NotifyControls(CM_PARENTFONTCHANGED);
  Invalidate();
}

void TWinControl::CMEnabledChangedWin(TMessage&) {
  // Children are not told, as Qt disables child widgets along with their parent.
  if (FWidget) ws::SetEnabled(FWidget, FEnabled);
  Invalidate();
}

void TWinControl::CMVisibleChangedWin(TMessage&) {
  if (!FParent) return;
  // A control that becomes visible under a parent with a window gets its own window now, if it has
  // none.
  if (!FWidget && IsVisibleForLayout() && FParent->HandleAllocated()) CreateHandle();
  if (FWidget) ws::SetVisible(FWidget, IsVisibleForLayout());
}

void TWinControl::CMCursorChanged(TMessage&) {
  if (FWidget) ws::SetCursor(FWidget, Cursor());
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::SetDoubleBuffered(bool Value) {
  // Setting the value directly ends the link to the parent, even when the value stays the same.
  FParentDoubleBuffered = false;
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  // Children that follow their parent copy the new value and pass it on in turn.
  NotifyControls(CM_PARENTDOUBLEBUFFEREDCHANGED);
}

void TWinControl::SetParentDoubleBuffered(bool Value) {
  FParentDoubleBuffered = Value;
  if (Value) Perform(CM_PARENTDOUBLEBUFFEREDCHANGED);
}

void TWinControl::CMParentDoubleBufferedChanged(TMessage&) {
  if (!FParentDoubleBuffered || !Parent()) return;
  SetDoubleBuffered(Parent()->DoubleBuffered());
  // SetDoubleBuffered has just cleared the flag; without this line the control would follow its
  // parent only once.
  FParentDoubleBuffered = true;
}

void TWinControl::CMInvalidate(TMessage&) { Invalidate(); }

// ---- tool windows ----

namespace {
std::vector<TClass>& ToolWindowClasses() {
  // A static inside the function is built on first use, so classes can be registered from static
  // initializers elsewhere, whatever order those run in.
  static std::vector<TClass> classes;
  return classes;
}
}  // namespace

bool RegisterToolWindowClass(TClass AClass) {
  ToolWindowClasses().push_back(AClass);
  // The constant result lets a registration serve as the initializer of a static variable.
  return true;
}

// Descendants of a registered class count as well. InsertControl asks only at insertion, so a
// class must be registered before its controls get a parent.
bool IsToolWindowClass(TClass AClass) {
  for (TClass tool : ToolWindowClasses())
    if (AClass->InheritsFrom(tool)) return true;
  return false;
}

}  // namespace orv
