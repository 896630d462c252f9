/*
 * Gives controls their common behaviour: bounds and alignment, inherited look, text, mouse input,
 * actions, drag and capture. A message enters through Perform, passes WindowProc and WndProc,
 * where a designer, a drag or a gesture engine may see it first, and is then dispatched through
 * the merged message map of the control's class to a handler, which usually ends in a virtual
 * method or an event. Setters store a value and then send a CM_ message, so that derived classes
 * react by handling the message. Changes of layout end in RequestAlign, and the csAligning state
 * tells bounds given by the parent's alignment from those the program set. While a form loads,
 * several setters hold back their work, and Loaded makes up for it. The mouse capture is one
 * global pointer shared by all controls.
 */
#include "platform/gui/controls.h"

#include "platform/classes/filer.h"
#include "platform/gui/control_actions.h"
#include "platform/gui/drag.h"
#include "platform/gui/forms.h"
#include "platform/gui/gestures.h"
#include "platform/gui/menus.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <QDebug>
#include <algorithm>
#include <exception>

namespace orv {

ORV_IMPLEMENT_EVENT(TMouseEvent, "Sender", "Button", "Shift", "X", "Y")
ORV_IMPLEMENT_EVENT(TMouseMoveEvent, "Sender", "Shift", "X", "Y")
ORV_IMPLEMENT_EVENT(TMouseWheelEvent, "Sender", "Shift", "WheelDelta", "MousePos", "Handled")
ORV_IMPLEMENT_EVENT(TKeyEvent, "Sender", "Key", "Shift")
ORV_IMPLEMENT_EVENT(TKeyPressEvent, "Sender", "Key")
ORV_IMPLEMENT_EVENT(TCanResizeEvent, "Sender", "NewWidth", "NewHeight", "Resize")
ORV_IMPLEMENT_EVENT(TConstrainedResizeEvent, "Sender", "MinWidth", "MinHeight", "MaxWidth",
                    "MaxHeight")
ORV_IMPLEMENT_EVENT(TAlignInsertBeforeEvent, "Sender", "C1", "C2")
ORV_IMPLEMENT_EVENT(TContextPopupEvent, "Sender", "MousePos", "Handled")
ORV_IMPLEMENT_EVENT(TWndMethod, "Message")

namespace {
// The anchors an alignment implies. SetAlign applies them and IsAnchorsStored compares against
// them, so a change here also changes which controls write their anchors to a form. Alignments not
// listed get left and top, the anchors of a control that keeps its place.
TAnchors AnchorsOfAlign(TAlign Value) {
  switch (Value) {
    case alTop: return {akLeft, akTop, akRight};
    case alBottom: return {akLeft, akRight, akBottom};
    case alLeft: return {akLeft, akTop, akBottom};
    case alRight: return {akTop, akRight, akBottom};
    case alClient: return {akLeft, akTop, akRight, akBottom};
    default: return {akLeft, akTop};
  }
}
}  // namespace

// ---- Cursors and modal results -------------------------------------------------------------

namespace {
// Searched from the top in both directions, by number in CursorToIdent and by name in
// IdentToCursor. A cursor missing here can still be written and read as a plain number.
const TIdentMapEntry CursorMap[] = {
    {crDefault, "crDefault"}, {crArrow, "crArrow"}, {crCross, "crCross"},
    {crIBeam, "crIBeam"}, {crSizeNESW, "crSizeNESW"}, {crSizeNS, "crSizeNS"},
    {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"}, {crUpArrow, "crUpArrow"},
    {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"}, {crNoDrop, "crNoDrop"},
    {crHSplit, "crHSplit"}, {crVSplit, "crVSplit"}, {crMultiDrag, "crMultiDrag"},
    {crSQLWait, "crSQLWait"}, {crNo, "crNo"}, {crAppStart, "crAppStart"}, {crHelp, "crHelp"},
    {crHandPoint, "crHandPoint"}, {crSizeAll, "crSizeAll"},
};

// The integer registry works with 64-bit values, so this and the next function wrap the 32-bit
// lookups for TCursorConsts at the end. The value is left untouched when the name is unknown.
bool IdentToCursorInt(const String& ident, int64_t& value) {
  int32_t v = 0;
  if (!IdentToCursor(ident, v)) return false;
  value = v;
  return true;
}
bool CursorToIdentInt(int64_t value, String& ident) { return CursorToIdent(int32_t(value), ident); }

TExceptionHandler GMessageExceptionHandler = nullptr;
// Not owned. BeforeDestruction and the destructor of the control it points to both clear it, so
// that it does not outlive the control.
TControl* GCaptureControl = nullptr;
}  // namespace

bool CursorToIdent(int32_t Cursor, String& Ident) {
  for (const auto& e : CursorMap)
    if (e.Value == Cursor) {
      Ident = QLatin1String(e.Name);
      return true;
    }
  return false;
}

bool IdentToCursor(const String& Ident, int32_t& Cursor) {
  for (const auto& e : CursorMap)
    if (SameIdentifier(Ident, QLatin1String(e.Name))) {
      Cursor = e.Value;
      return true;
    }
  return false;
}

// The result reads back through StringToCursor: a listed cursor gives its name, any other its
// decimal number.
String CursorToString(TCursor Cursor) {
  String ident;
  if (CursorToIdent(Cursor, ident)) return ident;
  return String::number(int(Cursor));
}

// Names are tried first, and only text that is no known cursor name goes to StrToInt.
TCursor StringToCursor(const String& S) {
  int32_t value = 0;
  if (IdentToCursor(S, value)) return TCursor(value);
  return TCursor(StrToInt(S));
}

bool IsPositiveResult(TModalResult R) {
  return R == mrOk || R == mrYes || R == mrAll || R == mrYesToAll || R == mrContinue;
}
// Cancel and abort count as neither positive nor negative; IsAbortResult covers them. Code that
// tests only for a positive and a negative result therefore leaves these two cases open.
bool IsNegativeResult(TModalResult R) { return R == mrNo || R == mrNoToAll; }
bool IsAbortResult(TModalResult R) { return R == mrAbort || R == mrCancel; }
bool IsAnAllResult(TModalResult R) { return R == mrAll || R == mrNoToAll || R == mrYesToAll; }
// Reduces an answer for all items to the same answer for one: mrYesToAll becomes mrYes and mrAll
// becomes mrOk. Other results pass unchanged.
TModalResult StripAllFromResult(TModalResult R) {
  switch (R) {
    case mrAll: return mrOk;
    case mrNoToAll: return mrNo;
    case mrYesToAll: return mrYes;
    default: return R;
  }
}

// ---- The exception boundary ----------------------------------------------------------------

void SetMessageExceptionHandler(TExceptionHandler Handler) { GMessageExceptionHandler = Handler; }

// Must be called from inside a catch block: the bare throw below needs an exception that is being
// handled, and without one it ends the program. An installed handler comes first, and the log is
// used when there is none or when it throws.
void HandleMessageException(TObject* Sender) {
  if (GMessageExceptionHandler) {
    try {
      GMessageExceptionHandler(Sender);
      return;
    } catch (...) {
      // The handler itself failed: fall through and report what it raised.
    }
  }
  // Rethrows to sort the exception by type, the derived classes first. EAbort has an empty branch
  // because it is a silent exception, and it must stand before Exception to be caught there. After
  // a failed handler the inner catch has ended, so the exception rethrown here is again the one
  // that led to this call.
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    qWarning().noquote() << e.ClassName() << ":" << e.Message();
  } catch (const std::exception& e) {
    qWarning().noquote() << "exception:" << e.what();
  } catch (...) {
    qWarning() << "unknown exception in a message handler";
  }
}

// ---- Constraints and margins ---------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TSizeConstraints, "Controls",
  ORV_PROPERTY(MaxHeight, MaxHeight, SetMaxHeight).Default(0),
  ORV_PROPERTY(MaxWidth, MaxWidth, SetMaxWidth).Default(0),
  ORV_PROPERTY(MinHeight, MinHeight, SetMinHeight).Default(0),
  ORV_PROPERTY(MinWidth, MinWidth, SetMinWidth).Default(0))

TSizeConstraints::TSizeConstraints(TControl* Control) : FControl(Control) {}

// Copies the fields directly instead of using the setters, which would adjust one limit against
// another not yet copied and report up to four changes. The source already holds matching pairs,
// and Change runs once at the end.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = Is<TSizeConstraints>(Source)) {
    FMaxHeight = s->FMaxHeight;
    FMaxWidth = s->FMaxWidth;
    FMinHeight = s->FMinHeight;
    FMinWidth = s->FMinWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

// A maximum below the minimum lifts the maximum, and the other way round, as the platform does.
void TSizeConstraints::SetMaxHeight(int Value) {
  if (Value == FMaxHeight) return;
  FMaxHeight = std::max(Value, 0);
  // Zero means no limit, so only a real maximum is compared. With a minimum of 80, setting the
  // maximum to 50 brings the minimum down to 50: the value set last wins.
  if (FMaxHeight > 0 && FMaxHeight < FMinHeight) FMinHeight = FMaxHeight;
  Change();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMaxWidth < FMinWidth) FMinWidth = FMaxWidth;
  Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value == FMinHeight) return;
  FMinHeight = std::max(Value, 0);
  // The counterpart of the rule in SetMaxHeight: with a maximum of 50, setting the minimum to 80
  // raises the maximum to 80. A maximum of 0 stays 0, since it sets no limit.
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Change();
}
void TSizeConstraints::SetMinWidth(int Value) {
  if (Value == FMinWidth) return;
  FMinWidth = std::max(Value, 0);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Change();
}
void TSizeConstraints::Change() {
  if (OnChange) OnChange(this);
}

ORV_IMPLEMENT_PUBLISHED(TMargins, "Controls",
  ORV_PROPERTY(Left, Left, SetLeft).Default(3),
  ORV_PROPERTY(Top, Top, SetTop).Default(3),
  ORV_PROPERTY(Right, Right, SetRight).Default(3),
  ORV_PROPERTY(Bottom, Bottom, SetBottom).Default(3))
ORV_IMPLEMENT_CLASS(TPadding, "Controls")

TMargins::TMargins(TControl* Control) : TMargins(Control, DefaultMargin) {}
TMargins::TMargins(TControl* Control, int Default)
    : FControl(Control), FLeft(Default), FTop(Default), FRight(Default), FBottom(Default) {}

void TMargins::Assign(TPersistent* Source) {
  if (auto* s = Is<TMargins>(Source)) {
    SetBounds(s->FLeft, s->FTop, s->FRight, s->FBottom);
    return;
  }
  TPersistent::Assign(Source);
}

// Clamps before comparing, so a value beyond the range that ends up equal to the margin already
// held raises no change.
void TMargins::SetMargin(int& Field, int Value) {
  Value = ClampedPosition(Value);
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(this);
}

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  // Held as sizes are, so that a control's bounds with its margins stay within an int.
  ALeft = ClampedPosition(ALeft);
  ATop = ClampedPosition(ATop);
  ARight = ClampedPosition(ARight);
  ABottom = ClampedPosition(ABottom);
  // The four sides are compared and stored together, so a new set of margins causes a single
  // OnChange and thus one alignment by the parent, not one for each side.
  if (FLeft == ALeft && FTop == ATop && FRight == ARight && FBottom == ABottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange) OnChange(this);
}

// Takes the outer rectangle, margins included, and gives the control what is left inside. With
// margins of 3, an outer rectangle at 0, 0 of 100 by 50 puts the control at 3, 3 with a size of 94
// by 44. Aligning selects SetAlignedBounds, which leaves the explicit bounds alone.
void TMargins::SetControlBounds(int ALeft, int ATop, int AWidth, int AHeight, bool Aligning) {
  if (!FControl) return;
  const bool margins = FControl->AlignWithMargins() && FControl->Parent();
  if (margins) {
    ALeft += FLeft;
    ATop += FTop;
    AWidth -= FLeft + FRight;
    AHeight -= FTop + FBottom;
  }
  if (Aligning) FControl->SetAlignedBounds(ALeft, ATop, AWidth, AHeight);
  else FControl->SetBounds(ALeft, ATop, AWidth, AHeight);
}

// This and the next three undo the arithmetic of SetControlBounds: a control at 3 with a width of
// 94 and margins of 3 reports a left of 0 and a width of 100.
int TMargins::ControlLeft() const {
  if (!FControl) return 0;
  return FControl->AlignWithMargins() ? FControl->Left() - FLeft : FControl->Left();
}
int TMargins::ControlTop() const {
  if (!FControl) return 0;
  return FControl->AlignWithMargins() ? FControl->Top() - FTop : FControl->Top();
}
int TMargins::ControlWidth() const {
  if (!FControl) return 0;
  return FControl->AlignWithMargins() ? FControl->Width() + FLeft + FRight : FControl->Width();
}
int TMargins::ControlHeight() const {
  if (!FControl) return 0;
  return FControl->AlignWithMargins() ? FControl->Height() + FTop + FBottom
                                      : FControl->Height();
}
int TMargins::ExplicitLeft() const { return FControl ? FControl->ExplicitLeft() : 0; }
int TMargins::ExplicitTop() const { return FControl ? FControl->ExplicitTop() : 0; }
int TMargins::ExplicitWidth() const { return FControl ? FControl->ExplicitWidth() : 0; }
int TMargins::ExplicitHeight() const { return FControl ? FControl->ExplicitHeight() : 0; }

// ---- TControl ------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TControl, "Controls",
  ORV_PROPERTY(Left, Left, SetLeft),
  ORV_PROPERTY(Top, Top, SetTop),
  ORV_PROPERTY(Width, Width, SetWidth),
  ORV_PROPERTY(Height, Height, SetHeight),
  ORV_PROPERTY(Cursor, Cursor, SetCursor).Default(crDefault),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(HelpType, HelpType, SetHelpType).Default(htContext),
  ORV_PROPERTY(HelpKeyword, HelpKeyword, SetHelpKeyword),
  ORV_PROPERTY(HelpContext, HelpContext, SetHelpContext).Default(0),
  ORV_PROPERTY(Touch, Touch, SetTouch).StoredBy<&TControl::IsTouchStored>(),
  ORV_PROPERTY(OnGesture, OnGesture, OnGesture))

ORV_MESSAGE_MAP(TControl, TNoMessages,
  ORV_MESSAGE(WM_LBUTTONDOWN, WMLButtonDown),
  ORV_MESSAGE(WM_LBUTTONUP, WMLButtonUp),
  ORV_MESSAGE(WM_LBUTTONDBLCLK, WMLButtonDblClk),
  ORV_MESSAGE(WM_RBUTTONDOWN, WMRButtonDown),
  ORV_MESSAGE(WM_RBUTTONUP, WMRButtonUp),
  ORV_MESSAGE(WM_RBUTTONDBLCLK, WMRButtonDblClk),
  ORV_MESSAGE(WM_MBUTTONDOWN, WMMButtonDown),
  ORV_MESSAGE(WM_MBUTTONUP, WMMButtonUp),
  ORV_MESSAGE(WM_MBUTTONDBLCLK, WMMButtonDblClk),
  ORV_MESSAGE(WM_MOUSEMOVE, WMMouseMove),
  ORV_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel),
  ORV_MESSAGE(WM_CONTEXTMENU, WMContextMenu),
  ORV_MESSAGE(WM_CANCELMODE, WMCancelMode),
  ORV_MESSAGE(WM_SETTEXT, WMSetText),
  ORV_MESSAGE(WM_GETTEXT, WMGetText),
  ORV_MESSAGE(WM_GETTEXTLENGTH, WMGetTextLength),
  ORV_MESSAGE(CM_MOUSEWHEEL, CMMouseWheel),
  ORV_MESSAGE(CM_ENABLEDCHANGED, CMEnabledChanged),
  ORV_MESSAGE(CM_VISIBLECHANGED, CMVisibleChanged),
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChanged),
  ORV_MESSAGE(CM_COLORCHANGED, CMColorChanged),
  ORV_MESSAGE(CM_PARENTFONTCHANGED, CMParentFontChanged),
  ORV_MESSAGE(CM_PARENTCOLORCHANGED, CMParentColorChanged),
  ORV_MESSAGE(CM_PARENTSHOWHINTCHANGED, CMParentShowHintChanged),
  ORV_MESSAGE(CM_MOUSEENTER, CMMouseEnter),
  ORV_MESSAGE(CM_MOUSELEAVE, CMMouseLeave),
  ORV_MESSAGE(CM_HITTEST, CMHitTest),
  ORV_MESSAGE(CM_TEXTCHANGED, CMTextChanged),
  ORV_MESSAGE(CM_GESTURE, CMGesture),
  ORV_MESSAGE(WM_GESTURE, WMGesture),
  ORV_MESSAGE(WM_TOUCH, WMTouch),
  ORV_MESSAGE(CM_DRAG, CMDrag))

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Perform calls through this member and not WndProc directly, so a procedure put in its place
  // sees each performed message before the control does and has to pass it on for the control to
  // work.
  WindowProc = Bind<&TControl::WndProc>(this);
  FFont = new TFont;
  FFont->OnChange = Bind<&TControl::FontChanged>(this);
  FConstraints = new TSizeConstraints(this);
  FConstraints->OnChange = Bind<&TControl::DoConstraintsChange>(this);
  FMargins = new TMargins(this);
  FMargins->OnChange = Bind<&TControl::DoMarginChange>(this);
}

// The control leaves its parent while its font, constraints and margins still exist, because
// RemoveControl may still reach them. The capture is cleared here without a message;
// BeforeDestruction has the variant that notifies.
TControl::~TControl() {
  if (GCaptureControl == this) GCaptureControl = nullptr;
  detail::ForgetDragControl(this);
  ForgetDocking();
  if (FParent) FParent->RemoveControl(this);
  delete FActionLink;
  delete FTouch;
  delete FMargins;
  delete FConstraints;
  delete FFont;
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Goes through SetCaptureControl, which also releases the mouse in the widget set and sends this
  // control WM_CAPTURECHANGED. That needs a control still able to handle messages, which is why it
  // happens here and not only in the destructor.
  if (GCaptureControl == this) SetCaptureControl(nullptr);
  detail::ForgetDragControl(this);
  ForgetDocking();
}

// Sets both fields without CM_COLORCHANGED, unlike SetColor, which would also drop FParentColor.
void TControl::InitColor(TColor Value, bool AParentColor) {
  FColor = Value;
  FParentColor = AParentColor;
}

// ---- parent ----

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this)
    throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  // Walks up from the new parent to keep the parents a tree. If A holds B, making B the parent of
  // A would close a ring, and walks up the parents such as ClientOrigin would never end.
  for (TWinControl* p = AParent; p; p = p->Parent())
    if (p == this)
      throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  // The control leaves the old parent before it enters the new one, so it is never in the lists of
  // both. FParent is not written here but left to RemoveControl and InsertControl.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  if (auto* parent = Is<TWinControl>(Value)) SetParent(parent);
}

void TControl::ReadState(TReader* Reader) {
  FControlState.Include(csReadingState);
  // The parent is set before the base reads the properties, so that they are applied to a control
  // already in its place in the tree.
  if (auto* parent = Is<TWinControl>(Reader->Parent())) SetParent(parent);
  auto read = ScopeExit([this] { FControlState.Exclude(csReadingState); });
  TComponent::ReadState(Reader);
}

// The base call comes first, since UpdateAnchorRules does nothing as long as csLoading is set.
// Then the inherited font, colour and hint state are fetched, which their setters hold back during
// reading, and the final bounds are recorded for anchors and explicit bounds before the parent
// aligns.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParentFont) Perform(CM_PARENTFONTCHANGED);
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED);
  }
  UpdateAnchorRules();
  UpdateExplicitBounds();
  RequestAlign();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  // First, so that the base's call ends the function.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  TComponent::Notification(AComponent, Operation);
}

// The menu is not owned. FreeNotification has the menu announce its destruction, upon which
// Notification clears the pointer.
void TControl::SetPopupMenu(TComponent* Value) {
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// ---- bounds ----

void TControl::ApplyConstraints(int& AWidth, int& AHeight) {
  // The limits are copied to locals, so what ConstrainedResize and its event change applies to
  // this one call and does not alter the Constraints property. The minimum is applied after the
  // maximum and wins if a handler returns a conflict: with a maximum of 50 and a minimum of 80, a
  // width of 60 becomes first 50 and then 80.
  int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && AWidth > maxW) AWidth = maxW;
  if (minW > 0 && AWidth < minW) AWidth = minW;
  if (maxH > 0 && AHeight > maxH) AHeight = maxH;
  if (minH > 0 && AHeight < minH) AHeight = minH;
}

void TControl::ConstrainedResize(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

// A handler can do two things: refuse the size through the result, or accept it after changing the
// new width and height, which are passed by reference.
bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

bool TControl::CanAutoSize(int&, int&) { return true; }

// Takes 64 bits so that callers can pass sums that would overflow an int and have them cut to the
// range before they are narrowed.
int ClampedPosition(int64_t Value) {
  return int(std::clamp<int64_t>(Value, -MaxControlExtent, MaxControlExtent));
}
// As ClampedPosition, but a negative size becomes 0.
int ClampedExtent(int64_t Value) { return int(std::clamp<int64_t>(Value, 0, MaxControlExtent)); }

// The path of each change of position or size. The size is clamped, offered to CanResize,
// constrained and clamped again; only then are the fields stored and the change announced. Under
// csAligning the bounds come from the parent, so neither the anchor origin nor the explicit bounds
// are renewed and no further alignment is requested.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ALeft = ClampedPosition(ALeft);
  ATop = ClampedPosition(ATop);
  // Held before the handlers see the size, and again after them and the constraints, which
  // may ask for anything as well.
  const bool window = !FParent && Is<TCustomForm>(this);
  auto hold = [&] {
    AWidth = ClampedExtent(AWidth);
    AHeight = ClampedExtent(AHeight);
    if (!window) return;
    const TPoint limit = ws::MaxWindowSize();
    AWidth = std::min(AWidth, limit.X);
    AHeight = std::min(AHeight, limit.Y);
  };
  hold();
  // A refusal restores only the size; a new position in the same call still takes effect. While
  // loading, the handlers are not asked, so the sizes from the form file are not open to veto.
  if ((AWidth != FWidth || AHeight != FHeight) && !ComponentState().Contains(csLoading) &&
      !CanResize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  ApplyConstraints(AWidth, AHeight);
  hold();
  const bool aligning = FControlState.Contains(csAligning);
  // Nothing moves, so no message is sent and no alignment starts. A call by the program still
  // counts, though: it makes the present bounds the explicit ones, even if alignment had produced
  // them.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
    if (!aligning) {
      UpdateAnchorRules();
      UpdateExplicitBounds();
    }
    return;
  }
  const bool resized = AWidth != FWidth || AHeight != FHeight;
  if (!IsWindowed()) Invalidate();  // where it was
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (!aligning) {
    UpdateAnchorRules();
    UpdateExplicitBounds();
  }
  BoundsChanged();
  // Marks the new place for painting. A control without a window is drawn on its parent's surface,
  // so both its old and its new area have to be repainted.
  Invalidate();
  // A windowed control learns of the change through messages: WM_SIZE only when the size differs,
  // WM_MOVE in either case. One without a window calls Resize directly, and not while loading.
  if (IsWindowed()) {
    if (resized)
      Perform(WM_SIZE, SIZE_RESTORED, MakeLong(uint16_t(ClientWidth()), uint16_t(ClientHeight())));
    Perform(WM_MOVE, 0, PointToLParam(FLeft, FTop));
  } else if (resized && !ComponentState().Contains(csLoading)) {
    Resize();
  }
  // Left out while the parent is aligning, as the request would start the parent's alignment again
  // from within itself.
  if (!aligning) RequestAlign();
}

void TControl::SetAlignedBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Remembers whether the state was already set, so that a nested call does not end it for the
  // outer one. The scope guard also restores it when SetBounds throws.
  const bool was = FControlState.Contains(csAligning);
  FControlState.Include(csAligning);
  auto aligned = ScopeExit([this, was] {
    if (!was) FControlState.Exclude(csAligning);
  });
  SetBounds(ALeft, ATop, AWidth, AHeight);
}

// Records the bounds the program asked for, to which SetAlign returns when the alignment goes back
// to alNone. During reading the properties arrive one at a time, so Loaded records them once they
// are complete.
void TControl::UpdateExplicitBounds() {
  if (ComponentState().Contains(csReading)) return;
  FExplicitLeft = FLeft;
  FExplicitTop = FTop;
  FExplicitWidth = FWidth;
  FExplicitHeight = FHeight;
}

// Takes the control's bounds and the parent's client size as a pair, the starting point from which
// anchors are measured. Taking one without the other would shift the control at the parent's next
// resize. Skipped while loading, when the parent's size may not be final.
void TControl::UpdateAnchorRules() {
  if (!FParent || ComponentState().Contains(csLoading)) return;
  FAnchorOrigin = BoundsRect();
  const TRect client = FParent->ClientRect();
  FOriginalParentSize = {client.Width(), client.Height()};
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::RequestAlign() {
  if (FParent) AlignChildren(FParent, this);
}

// Changing the alignment replaces the anchors, including any the program had set, with those the
// new alignment implies. Anchors that should differ must therefore be set afterwards.
void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  const TAlign old = FAlign;
  FAlign = Value;
  FAnchors = AnchorsOfAlign(Value);
  // Leaving an alignment gives back the bounds the program set.
  if (old != alNone && Value == alNone && !ComponentState().Contains(csLoading))
    SetBounds(FExplicitLeft, FExplicitTop, FExplicitWidth, FExplicitHeight);
  // Turning from a side to an edge (or back) turns the control: a splitter's 3 pixels of width
  // become its height, not the parent's whole height.
  auto sideways = [](TAlign A) { return A == alLeft || A == alRight; };
  auto edgeways = [](TAlign A) { return A == alTop || A == alBottom; };
  // Passing the height as the width swaps the two: a control 3 wide and 200 high that goes from
  // alLeft to alTop becomes 200 wide and 3 high, and the parent then stretches only its width.
  if (((sideways(old) && edgeways(Value)) || (edgeways(old) && sideways(Value))) &&
      !ComponentState().Contains(csLoading))
    SetBounds(FLeft, FTop, FHeight, FWidth);
  RequestAlign();
}

// Anchors are written to a form only when they differ from those the alignment implies. An alTop
// control with left, top and right writes none, since SetAlign restores them on reading.
bool TControl::IsAnchorsStored() const { return FAnchors != AnchorsOfAlign(FAlign); }

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  // Distances are measured anew from the present bounds, so that earlier resizes of the parent do
  // not count for the new anchors.
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (AlignWithMargins() == Value) return;
  if (Value) FControlStyle.Include(csAlignWithMargins);
  else FControlStyle.Exclude(csAlignWithMargins);
  RequestAlign();
}

// Setting the present bounds again is not idle: SetBounds runs ApplyConstraints, so a control now
// outside its limits is resized, while one within them keeps its size.
void TControl::DoConstraintsChange(TObject*) {
  // An aligned control is sized again by its parent; the bounds the program set stay.
  if (FAlign != alNone && FParent) RequestAlign();
  else SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::DoMarginChange(TObject*) {
  if (AlignWithMargins()) RequestAlign();
}

TRect TControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientWidth(int Value) {
  // Adds the difference between outer and client width, which is the frame. With a width of 100
  // and a client width of 96, asking for 200 sets 204. The sum is made in 64 bits and clamped
  // before it becomes an int.
  SetWidth(ClampedExtent(int64_t(FWidth) - ClientWidth() + Value));
}

void TControl::SetClientHeight(int Value) {
  SetHeight(ClampedExtent(int64_t(FHeight) - ClientHeight() + Value));
}

// Adds up the offsets through the chain of parents. A control at 10, 5 whose parent has its client
// origin at 100, 50 starts at 110, 55.
TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint Point) const {
  TPoint o = ClientOrigin();
  return {Point.X + o.X, Point.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint Point) const {
  TPoint o = ClientOrigin();
  return {Point.X - o.X, Point.Y - o.Y};
}

TPoint TControl::ClientToParent(TPoint Point, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent)
    throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
  const TControl* c = this;
  TPoint p = Point;
  // Adds the position of each control on the way up and stops before adding that of AParent
  // itself. Reaching the top without meeting AParent means it is no ancestor, which raises an
  // error instead of returning a wrong point.
  while (c != AParent) {
    if (!c->FParent)
      throw EInvalidOperation(QStringLiteral("'%1' is not a parent of '%2'")
                                  .arg(AParent->Name(), Name()));
    p.X += c->FLeft;
    p.Y += c->FTop;
    c = c->FParent;
  }
  return p;
}

TPoint TControl::ParentToClient(TPoint Point, TWinControl* AParent) const {
  TPoint origin = ClientToParent({0, 0}, AParent);
  return {Point.X - origin.X, Point.Y - origin.Y};
}

// The control whose window shows this one: itself if it has a window, otherwise its parent, which
// is null for a control not yet placed.
TWinControl* TControl::WindowedOwner() {
  if (IsWindowed()) return static_cast<TWinControl*>(this);
  return FParent;
}

// The area the control takes up in the window of WindowedOwner. Its own window starts at 0, 0,
// while a control without one lies at its bounds within the parent.
TRect TControl::WindowRectInHost() {
  if (IsWindowed()) return ClientRect();
  return BoundsRect();
}

// ---- appearance ----

bool TControl::IsVisibleForLayout() const {
  // In the designer a control with Visible off still takes part in layout and painting so that it
  // can be selected, unless its style or the designer itself hides it.
  if (FVisible) return true;
  return ComponentState().Contains(csDesigning) &&
         !FControlStyle.Contains(csNoDesignVisible) &&
         !FControlState.Contains(csDesignerHide);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  RequestAlign();
}

// Shows the parents first, up to the top, because a visible control inside a hidden parent would
// still not be seen. Hide has no such effect on the parents.
void TControl::Show() {
  if (FParent) FParent->Show();
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

void TControl::SetDesignVisible(bool Value) {
  if (Value == !FControlState.Contains(csDesignerHide)) return;
  if (Value) FControlState.Exclude(csDesignerHide);
  else FControlState.Include(csDesignerHide);
  // FVisible has not changed, but what IsVisibleForLayout answers may have, so the same message
  // and alignment follow as for a real change.
  Perform(CM_VISIBLECHANGED, FVisible ? 1 : 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor Value) {
  // Setting the colour already shown still makes it the control's own, so later changes of the
  // parent's colour no longer reach it. No message is needed as the look stays the same.
  if (FColor == Value) {
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // While reading, the parent may not have its final colour yet, so the request waits for Loaded.
  if (Value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && InheritedFont() && !ComponentState().Contains(csReading))
    Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetShowHint(bool Value) {
  // An equal value is ignored only if it is already the control's own. If it was inherited, the
  // call goes on and cuts the tie to the parent.
  if (FShowHint == Value && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent && !ComponentState().Contains(csReading))
    Perform(CM_PARENTSHOWHINTCHANGED);
}

// Whichever of the keyword and the context was last given a real value decides the help type.
// Clearing one of them leaves the type as it is.
void TControl::SetHelpKeyword(const String& Value) {
  FHelpKeyword = Value;
  if (!Value.isEmpty()) FHelpType = htKeyword;
}

void TControl::SetHelpContext(int Value) {
  FHelpContext = Value;
  if (Value != 0) FHelpType = htContext;
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED);
}

void TControl::FontChanged(TObject*) {
  // FUpdatingFont is set only while CMParentFontChanged copies the inherited font. Any other
  // change to the font makes it the control's own and ends the inheritance.
  if (!FUpdatingFont) FParentFont = false;
  Perform(CM_FONTCHANGED);
}

void TControl::SetText(const String& Value) {
  if (GetText() == Value) return;
  // The message carries a reference to this local copy, which has to live until Perform returns.
  // Going through WM_SETTEXT lets a derived class keep its text elsewhere; CM_TEXTCHANGED then
  // announces the new text.
  String text = Value;
  TMessageData data(&text);
  Perform(WM_SETTEXT, 0, data.Param());
  Perform(CM_TEXTCHANGED);
}

// BufSize counts the closing zero. Copying "Hello" into a buffer of 4 writes "Hel" and the zero
// and returns 3. A null buffer or a size below 1 writes nothing and returns 0.
int CopyTextToBuffer(const String& AText, QChar* Buffer, int BufSize) {
  if (!Buffer || BufSize <= 0) return 0;
  const int n = std::min<int>(int(AText.size()), BufSize - 1);
  std::copy_n(AText.constData(), n, Buffer);
  Buffer[n] = QChar(0);
  return n;
}

// Reads up to the closing zero, which the buffer must contain. A null pointer gives an empty
// string.
String TextFromBuffer(const QChar* Buffer) {
  int n = 0;
  while (Buffer && Buffer[n] != QChar(0)) ++n;
  return String(Buffer, n);
}

int TControl::GetTextBuf(QChar* Buffer, int BufSize) const {
  return CopyTextToBuffer(GetText(), Buffer, BufSize);
}

void TControl::SetTextBuf(const QChar* Buffer) { SetText(TextFromBuffer(Buffer)); }

void TControl::Changed() { Perform(CM_CHANGED, 0, ObjectToHandle(this)); }

// ---- painting and z-order ----

void TControl::Invalidate() {
  // Dropped before the tests below, so that even a hidden or parentless control does not show an
  // outdated picture when it is painted later.
  InvalidateBacking();
  if (!FParent || !IsVisibleForLayout()) return;
  if (QWidget* w = FParent->WidgetIfAllocated()) {
    const TRect r = BoundsRect();
    ws::Invalidate(w, &r);
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

// The parent keeps two lists, one for controls with windows and one for those without, and a
// control moves only within its own. The end of a list is the top. A window already created is
// also raised or lowered so that the screen agrees with the list.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto move = [&](auto& list, auto* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    if (TopMost) list.push_back(item);
    else list.insert(list.begin(), item);
  };
  if (IsWindowed()) {
    auto* self = static_cast<TWinControl*>(this);
    move(FParent->FWinControls, self);
    if (QWidget* w = self->WidgetIfAllocated()) {
      if (TopMost) ws::Raise(w);
      else ws::Lower(w);
    }
  } else {
    move(FParent->FControls, this);
  }
  FParent->Invalidate();
  // The order in the lists has changed, so the parent is asked to align its children again.
  RequestAlign();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// ---- messages ----

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The result starts at 0, which is also what callers get when no handler sets one.
  TMessage message{Msg, WParam, LParam, 0};
  WindowProc(message);
  return message.Result;
}

LRESULT TControl::Perform(TMessage& Message) {
  WindowProc(Message);
  return Message.Result;
}

void TControl::WndProc(TMessage& Message) {
  // In the designer the designer hook sees the message first, and one it claims goes no further.
  // Hints, gestures and drags belong to the running program and are skipped.
  if (ComponentState().Contains(csDesigning)) {
    if (TCustomForm* form = GetParentForm(this, false))
      if (IDesignerHook* designer = form->Designer())
        if (designer->IsDesignMsg(this, Message)) return;
  } else {
    // A drag in progress may consume the message; then neither hints nor gestures nor the control
    // see it.
    if (detail::DragMessage(this, Message)) return;
    const bool mouse = Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK;
    if (Application && (mouse || Message.Msg == WM_KEYDOWN))
      Application->HintMouseMessage(this, Message);
    if (mouse && FTouch)
      if (TCustomGestureEngine* engine = FTouch->GestureEngine()) engine->Notification(Message);
    if (FDragMode == dmAutomatic &&
        (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK)) {
      if (AutoDragAfterPress()) {
        // Controls of this kind need the press themselves, for instance to choose what is dragged,
        // so it is dispatched first. The handlers it runs may already have started a drag, hence
        // the test before BeginDrag.
        Dispatch(Message);
        if (!Dragging()) BeginDrag(false, Mouse->DragThreshold());
        return;
      }
      // An automatic drag takes the click: the control never sees it as a press.
      BeginDrag(Mouse->DragImmediate(), Mouse->DragThreshold());
      return;
    }
  }
  Dispatch(Message);
}

void TMessageMap::Merge() const {
  // The ancestor's table is merged and sorted already (and kept for its other heirs): the own
  // entries, sorted with the first of a number kept, go over it in one pass.
  const auto byNumber = [](const TMessageHandlerEntry& a, const TMessageHandlerEntry& b) {
    return a.Msg < b.Msg;
  };
  std::vector<TMessageHandlerEntry> own(Entries, Entries + Count);
  // The sort must be stable: unique keeps the first of equal numbers, which is then the entry that
  // came first in the class's own table.
  std::stable_sort(own.begin(), own.end(), byNumber);
  own.erase(std::unique(own.begin(), own.end(),
                        [](const TMessageHandlerEntry& a, const TMessageHandlerEntry& b) {
                          return a.Msg == b.Msg;
                        }),
            own.end());
  static const std::vector<TMessageHandlerEntry> none;
  const std::vector<TMessageHandlerEntry>* base = &none;
  if (Parent) {
    // An ancestor's table is merged on first need and kept, so a chain of classes is resolved from
    // the root down and each table is built once.
    if (!Parent->FMerged) Parent->Merge();
    base = Parent->FMerged.get();
  }
  auto merged = std::make_unique<std::vector<TMessageHandlerEntry>>();
  merged->reserve(own.size() + base->size());
  auto mine = own.cbegin();
  auto inherited = base->cbegin();
  // Merges two sorted lists, with the own entry replacing an inherited one of the same number. Own
  // entries 5 and 9 over inherited 5 and 7 give the own 5, the inherited 7 and the own 9. The
  // result stays sorted, as the merge of a descendant relies on that.
  while (mine != own.cend() || inherited != base->cend()) {
    if (inherited == base->cend() || (mine != own.cend() && mine->Msg <= inherited->Msg)) {
      if (inherited != base->cend() && inherited->Msg == mine->Msg) ++inherited;
      merged->push_back(*mine++);
    } else {
      merged->push_back(*inherited++);
    }
  }
  FMerged = std::move(merged);
}

void TControl::Dispatch(TMessage& Message) {
  if (TMessageThunk handler = MessageMap()->Find(Message.Msg)) handler(this, Message);
  else DefaultHandler(Message);
}

// Looks the message up from the parent of the class named, not from the control's actual class. A
// handler that passes its message on would otherwise find itself, or an heir's handler, and
// recurse without end.
void TControl::DispatchInherited(const TMessageMap& Class, TMessage& Message) {
  if (Class.Parent)
    if (TMessageThunk handler = Class.Parent->Find(Message.Msg)) {
      handler(this, Message);
      return;
    }
  DefaultHandler(Message);
}

void TControl::DefaultHandler(TMessage&) {}

// The form gets the wheel before the control does. On the form itself, or without a form, the
// message turns into CM_MOUSEWHEEL, whose result tells whether someone handled it.
void TControl::MouseWheelHandler(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this) {
    form->MouseWheelHandler(Message);
    return;
  }
  Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

// ---- mouse ----

namespace {
// The key flags of a mouse message have bits for Shift, Ctrl and the buttons but none for Alt, so
// Alt is taken from the current input state.
TShiftState MouseShift(int32_t Keys) {
  TShiftState shift = KeysToShiftState(uint32_t(Keys));
  if (ws::InputShiftState().Contains(ssAlt)) shift.Include(ssAlt);
  return shift;
}
}  // namespace

TMouseActivate TControl::MouseActivate(TMouseButton Button, TShiftState Shift, int X, int Y,
                                       int HitTest) {
  TMouseActivate result = maDefault;
  if (OnMouseActivate) OnMouseActivate(this, Button, Shift, X, Y, HitTest, result);
  return result;
}

void TControl::MouseButtonDown(TWMMouse& Message, TMouseButton Button) {
  const bool dbl = Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_RBUTTONDBLCLK ||
                   Message.Msg == WM_MBUTTONDBLCLK;
  // A click on an inactive form asks the control under the mouse, then its parents while they
  // answer maDefault, the form last; the "Eat" answers swallow the click.
  if (TCustomForm* form = GetParentForm(this); form && !form->Active()) {
    const TPoint screen = ClientToScreen({Message.XPos, Message.YPos});
    TMouseActivate answer = maDefault;
    // Passes the click position to each control in its own coordinates, which is why it is held as
    // a screen point. The form is asked as the last one; the loop then ends even if the answer is
    // still maDefault.
    for (TControl* c = this; c && answer == maDefault; c = c == form ? nullptr : c->Parent()) {
      const TPoint at = c->ScreenToClient(screen);
      answer = c->MouseActivate(Button, MouseShift(Message.Keys), at.X, at.Y, 1);
    }
    // Leaves before anything has changed: no capture is taken and csClicked stays unset, so the
    // release that follows causes no click either.
    if (answer == maActivateAndEat || answer == maNoActivateAndEat) return;
  }
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
  if (Button == mbLeft) {
    // With the capture the control also receives the release outside its area, and csClicked tells
    // MouseButtonUp that the press began here. On a double-click, DblClick runs before MouseDown.
    if (FControlStyle.Contains(csCaptureMouse)) SetCaptureControl(this);
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    if (dbl && FControlStyle.Contains(csClickEvents)) DblClick();
  }
  TShiftState shift = MouseShift(Message.Keys);
  if (dbl) shift.Include(ssDouble);
  if (!FControlStyle.Contains(csNoStdEvents)) MouseDown(Button, shift, Message.XPos, Message.YPos);
}

// Completes what MouseButtonDown began. Only the left button releases the capture and can click;
// the other buttons just reach MouseUp. For the left button Click runs before MouseUp.
void TControl::MouseButtonUp(TWMMouse& Message, TMouseButton Button) {
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
  if (Button == mbLeft) {
    if (GCaptureControl == this) SetCaptureControl(nullptr);
    if (FControlState.Contains(csClicked)) {
      // Cleared before Click, whose handler may run further messages, so that one press gives at
      // most one click. A release outside the client area clears the state without clicking, which
      // lets the user back out.
      FControlState.Exclude(csClicked);
      if (ClientRect().Contains({Message.XPos, Message.YPos})) Click();
    }
  }
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseUp(Button, MouseShift(Message.Keys), Message.XPos, Message.YPos);
}

void TControl::WMLButtonDown(TWMMouse& Message) { MouseButtonDown(Message, mbLeft); }
void TControl::WMLButtonUp(TWMMouse& Message) { MouseButtonUp(Message, mbLeft); }
void TControl::WMLButtonDblClk(TWMMouse& Message) { MouseButtonDown(Message, mbLeft); }
void TControl::WMRButtonDown(TWMMouse& Message) { MouseButtonDown(Message, mbRight); }
void TControl::WMRButtonUp(TWMMouse& Message) { MouseButtonUp(Message, mbRight); }
void TControl::WMRButtonDblClk(TWMMouse& Message) { MouseButtonDown(Message, mbRight); }
void TControl::WMMButtonDown(TWMMouse& Message) { MouseButtonDown(Message, mbMiddle); }
void TControl::WMMButtonUp(TWMMouse& Message) { MouseButtonUp(Message, mbMiddle); }
void TControl::WMMButtonDblClk(TWMMouse& Message) { MouseButtonDown(Message, mbMiddle); }

void TControl::WMMouseMove(TWMMouse& Message) {
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
  if (!FControlStyle.Contains(csNoStdEvents))
    MouseMove(MouseShift(Message.Keys), Message.XPos, Message.YPos);
}

ORV_IMPLEMENT_EVENT(TMouseActivateEvent, "Sender", "Button", "Shift", "X", "Y", "HitTest",
                    "MouseActivate")

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// The control owns its link, not the action. A link is made once, of the class GetActionLinkClass
// names, and reused when another action is set; a null action deletes it, after which Action
// returns null.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    delete FActionLink;
    FActionLink = nullptr;
    return;
  }
  if (!FActionLink) FActionLink = CreateControlActionLink(GetActionLinkClass(), this);
  FActionLink->SetAction(Value);
  FControlStyle.Include(csActionClient);
}

// Asks the runtime class, so each windowed control gets the windowed link without an override.
// ActionLinkClass also registers the class, which CreateControlActionLink needs to be able to make
// it.
TClass TControl::GetActionLinkClass() const {
  return InheritsFrom(TWinControl::StaticClass()) ? ActionLinkClass<TWinControlActionLink>()
                                                 : ActionLinkClass<TControlActionLink>();
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

bool TControl::ExecuteAction(TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(this)) return false;
  Action->ExecuteTarget(this);
  return true;
}

// An OnClick of its own wins over the action; otherwise the action executes.
void TControl::Click() {
  TBasicAction* action = Action();
  // An OnClick equal to the action's OnExecute came from the action and does not count as the
  // control's own, so the click still goes through the link. In the designer the action is not
  // executed.
  if (action && !ComponentState().Contains(csDesigning) && (!OnClick || OnClick == action->OnExecute)) {
    FActionLink->Execute(this);
    return;
  }
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::WMMouseWheel(TWMMouseWheel& Message) {
  TMessage raw = AsMessage(Message);
  // CM_MOUSEWHEEL carries a shift state where the message has its key flags.
  raw.WParam = MakeLong(uint16_t(MouseShift(Message.Keys).Bits()), uint16_t(Message.WheelDelta));
  // A nonzero result means the wheel was handled; otherwise the default handling gets the
  // converted message.
  MouseWheelHandler(raw);
  if (raw.Result == 0) DefaultHandler(raw);
  Message.Result = raw.Result;
}

void TControl::CMMouseWheel(TCMMouseWheel& Message) {
  const TShiftState shift = TShiftState::FromBits(Message.ShiftState);
  // A wheel turn nobody handles climbs from parent to parent until a control takes it. The message
  // is passed on with its position unchanged.
  if (DoMouseWheel(shift, Message.WheelDelta, {Message.XPos, Message.YPos})) {
    Message.Result = 1;
  } else if (FParent) {
    TMessage raw = AsMessage(Message);
    Message.Result = FParent->Perform(raw);
  }
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}

// Offers the request in a fixed order: the child under the mouse, OnContextPopup, the popup menu
// and last the default handling. The first to take it sets a nonzero result, and a message that
// arrives with one is left alone.
void TControl::WMContextMenu(TWMContextMenu& Message) {
  if (Message.Result != 0) return;
  // (-1, -1) is the keyboard's request: the menu key or Shift+F10.
  const bool atMouse = Message.XPos != -1 || Message.YPos != -1;
  const TPoint screen{Message.XPos, Message.YPos};
  if (atMouse) {
    // A control without a window hears of the click through its parent's window.
    if (auto* win = Is<TWinControl>(this))
      if (TControl* child = win->ControlAtPos(ScreenToClient(screen), false)) {
        TMessage raw = AsMessage(Message);
        child->Perform(raw);
        if (raw.Result != 0) {
          Message.Result = raw.Result;
          return;
        }
      }
  }
  bool handled = false;
  if (OnContextPopup)
    OnContextPopup(this, atMouse ? ScreenToClient(screen) : TPoint{-1, -1}, handled);
  if (handled) {
    Message.Result = 1;
    return;
  }
  auto* menu = Is<TPopupMenu>(FPopupMenu);
  if (menu && menu->AutoPopup() && !ComponentState().Contains(csDesigning)) {
    menu->SetPopupComponent(this);
    // A request from the keyboard has no mouse position, so the menu opens at the top left of the
    // control's client area.
    const TPoint at = atMouse ? screen : ClientToScreen({0, 0});
    menu->Popup(at.X, at.Y);
    Message.Result = 1;
    return;
  }
  TMessage raw = AsMessage(Message);
  DefaultHandler(raw);
  Message.Result = raw.Result;
}

// Something else takes over the input. The capture is given up and the pending press forgotten, so
// that a later release does not click.
void TControl::WMCancelMode(TWMCancelMode&) {
  if (GCaptureControl == this) SetCaptureControl(nullptr);
  FControlState.Exclude(csClicked);
}

bool TControl::Dragging() const { return detail::IsDragSource(this); }

void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (Is<TCustomForm>(this) && FDragKind != dkDock)
    throw EInvalidOperation(QStringLiteral("Cannot drag a form"));
  // The press that started the drag must not end as a click.
  FControlState.Exclude(csClicked);
  if (GCaptureControl == this) SetCaptureControl(nullptr);
  // A negative threshold stands for the mouse's general setting, while 0 is passed on as given.
  detail::StartDrag(this, Immediate, Threshold < 0 ? Mouse->DragThreshold() : Threshold);
}

void TControl::EndDrag(bool Drop) {
  if (Dragging()) DragDone(Drop);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Accept starts as true when there is a handler and as false when there is none, so a control
  // without OnDragOver refuses drops and a handler has to act only to refuse.
  Accept = bool(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DoStartDrag(TDragObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// ---- text, hit test, enter and leave ----

void TControl::WMSetText(TWMSetText& Message) {
  // The parameter is looked up rather than cast, so a value that is no registered string is
  // ignored and leaves the result at 0. Only the text is stored here; repainting follows from
  // CM_TEXTCHANGED.
  if (auto* text = TMessageData::Find<String>(Message.Text)) {
    FText = *text;
    Message.Result = 1;
  }
}

void TControl::WMGetText(TWMGetText& Message) {
  auto* out = TMessageData::Find<String>(Message.Text);
  // TextMax includes the closing zero, as in the platform's message: "Hello" with a TextMax of 4
  // gives "Hel" and a result of 3.
  if (!out || Message.TextMax <= 0) return;
  const String text = GetText();
  *out = text.left(Message.TextMax - 1);
  Message.Result = int32_t(out->size());
}

void TControl::WMGetTextLength(TWMNoParams& Message) { Message.Result = GetTextLen(); }

void TControl::CMTextChanged(TMessage&) {
  TextChanged();
  Invalidate();
}

// The whole area of a control takes the mouse unless a derived class answers otherwise, for
// instance for a shape with empty corners.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

// LParam is 0 when the mouse entered this control and otherwise names the child it came from. Each
// parent is told in turn, with its direct child as the sender, but OnMouseEnter fires only for the
// control entered itself. CMMouseLeave works the same way.
void TControl::CMMouseEnter(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, ObjectToHandle(this));
  if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, ObjectToHandle(this));
  if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

// ---- state changes ----

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

// Invalidates the parent's window directly and not through Invalidate, which does nothing for a
// hidden control. A control that has just been hidden would otherwise stay on the screen.
void TControl::CMVisibleChanged(TMessage&) {
  if (FParent) {
    if (QWidget* w = FParent->WidgetIfAllocated()) {
      const TRect r = BoundsRect();
      ws::Invalidate(w, &r);
    }
  }
}

void TControl::CMFontChanged(TMessage&) { Invalidate(); }
void TControl::CMColorChanged(TMessage&) { Invalidate(); }

TFont* TControl::InheritedFont() const { return FParent ? FParent->Font() : nullptr; }

void TControl::CMParentFontChanged(TMessage&) {
  TFont* from = InheritedFont();
  if (!FParentFont || !from) return;
  // Assign reports back through FontChanged, which would take the copy for a change by the program
  // and end the inheritance. The scope guard clears the flag even if Assign throws.
  FUpdatingFont = true;
  auto updated = ScopeExit([this] { FUpdatingFont = false; });
  FFont->Assign(from);
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  // SetColor has just cleared the flag, as it does for any colour set, so it is set again to keep
  // following the parent. CMParentShowHintChanged does the same for hints.
  FParentColor = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  FParentShowHint = true;
}

// ---- TGraphicControl, TCustomControl -------------------------------------------------------

ORV_IMPLEMENT_CLASS(TGraphicControl, "Controls")
ORV_MESSAGE_MAP(TGraphicControl, TControl, ORV_MESSAGE(WM_PAINT, WMPaint))

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = new TControlCanvas;
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { delete FCanvas; }

void TGraphicControl::InvalidateBacking() { ws::DropBacking(FCanvas); }

void TGraphicControl::WMPaint(TWMPaint& Message) {
  ws::PaintThroughCanvas(FCanvas, Message.DC, [this] { Paint(); });
}

ORV_IMPLEMENT_CLASS(TCustomControl, "Controls")

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = new TControlCanvas;
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  // The widget may still paint while the base destructor takes it down.
  DestroyHandle();
  delete FCanvas;
}

void TCustomControl::InvalidateBacking() { ws::DropBacking(FCanvas); }

void TCustomControl::PaintWindow(HDC DC) {
  ws::PaintThroughCanvas(FCanvas, DC, [this] { Paint(); });
}

ORV_IMPLEMENT_PUBLISHED(TCustomTransparentControl, "Controls",
  ORV_PROPERTY(InterceptMouse, InterceptMouse, SetInterceptMouse).Default(false))

TCustomTransparentControl::TCustomTransparentControl(TComponent* AOwner)
    : TCustomControl(AOwner) {
  FControlStyle.Exclude(csOpaque);
  SetParentBackground(true);
}

void TCustomTransparentControl::SetInterceptMouse(bool Value) {
  // The value is kept even without a window; CreateWnd applies it to each new widget, which would
  // otherwise start with the widget set's own behaviour.
  FInterceptMouse = Value;
  if (HandleAllocated()) ws::SetMouseTransparent(Widget(), !Value);
}

void TCustomTransparentControl::CreateWnd() {
  TCustomControl::CreateWnd();
  ws::SetMouseTransparent(Widget(), !FInterceptMouse);
}

// ---- Helpers -------------------------------------------------------------------------------

void DrawControlText(TCanvas* Canvas, const TRect& Rect, const String& Text, bool Enabled,
                     TTextFormat Format) {
  TRect r = Rect;
  String text = Text;
  // The brush style and font colour are saved because the canvas belongs to the caller, who gets
  // both back as they were. The clear brush leaves the background behind the letters untouched.
  const TBrushStyle oldStyle = Canvas->Brush()->Style();
  const TColor oldColor = Canvas->Font()->Color();
  Canvas->Brush()->SetStyle(bsClear);
  if (Enabled) {
    Canvas->TextRect(r, text, Format);
  } else {
    // The platform's look of disabled text: a highlight copy one pixel down and right, the
    // shadow colour on top.
    TRect shifted = r;
    shifted.Offset(1, 1);
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->TextRect(shifted, text, Format);
    Canvas->Font()->SetColor(clBtnShadow);
    Canvas->TextRect(r, text, Format);
    Canvas->Font()->SetColor(oldColor);
  }
  Canvas->Brush()->SetStyle(oldStyle);
}

// Draws one ring per step and shrinks Rect to what lies inside it, so callers can go on drawing in
// the rest. For 0, 0, 10, 10 and a width of 1, the lines run along 0 and 9, and Rect returns as 1,
// 1, 9, 9. A width of 0 changes nothing.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
  for (int i = 0; i < Width; ++i) {
    --Rect.Right;
    --Rect.Bottom;
    Canvas->Pen()->SetColor(TopColor);
    Canvas->MoveTo(Rect.Left, Rect.Bottom);
    Canvas->LineTo(Rect.Left, Rect.Top);
    Canvas->LineTo(Rect.Right, Rect.Top);
    Canvas->Pen()->SetColor(BottomColor);
    Canvas->LineTo(Rect.Right, Rect.Bottom);
    Canvas->LineTo(Rect.Left - 1, Rect.Bottom);
    Rect.Inflate(-1, -1);
    ++Rect.Right;
    ++Rect.Bottom;
  }
}

// ---- Capture and global routines -----------------------------------------------------------

TControl* GetCaptureControl() { return GCaptureControl; }

void SetCaptureControl(TControl* Control) {
  if (GCaptureControl == Control) return;
  TControl* old = GCaptureControl;
  // The new owner is stored before the old one is told, so that its WM_CAPTURECHANGED handler
  // already sees the new state and a call from there to release the capture does not act on the
  // old one.
  GCaptureControl = Control;
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  // Only a control with an allocated window can hold the capture in the widget set. For one
  // without a window just the global pointer records it.
  ws::CaptureMouse(windowed && windowed->HandleAllocated() ? windowed->Widget() : nullptr);
  if (old) old->Perform(WM_CAPTURECHANGED, 0, 0);
}

TShiftState KeyboardStateToShiftState() { return ws::InputShiftState(); }

TShiftState KeyDataToShiftState(int32_t KeyData) {
  // Keeps only Shift and Ctrl of the current state; Alt is taken from the key message's own data
  // instead.
  TShiftState shift = ws::InputShiftState() * TShiftState{ssShift, ssCtrl};
  if (KeyData & AltMask) shift.Include(ssAlt);
  return shift;
}

int16_t GetKeyState(int VirtualKey) {
  const TShiftState s = ws::InputShiftState();
  bool down = false;
  switch (VirtualKey) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: down = s.Contains(ssShift); break;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: down = s.Contains(ssCtrl); break;
    case VK_MENU: case VK_LMENU: case VK_RMENU: down = s.Contains(ssAlt); break;
    case VK_LBUTTON: down = s.Contains(ssLeft); break;
    case VK_RBUTTON: down = s.Contains(ssRight); break;
    case VK_MBUTTON: down = s.Contains(ssMiddle); break;
    default: break;
  }
  // As in the platform's function, a key that is down gives a negative number: -128 has the high
  // bit set. The toggle bit is never reported, the left and right variants of a key answer alike,
  // and keys not listed count as up.
  return down ? int16_t(-128) : int16_t(0);
}

// Swaps left and right for right-to-left reading; centred text stays centred.
void ChangeBiDiModeAlignment(TAlignment& Alignment) {
  if (Alignment == taLeftJustify) Alignment = taRightJustify;
  else if (Alignment == taRightJustify) Alignment = taLeftJustify;
}

// A hint may hold two texts parted by a bar: "Save|Saves the file" gives "Save" here and "Saves
// the file" from GetLongHint. Without a bar both return the whole hint.
String GetShortHint(const String& Hint) {
  const qsizetype bar = Hint.indexOf(u'|');
  return bar < 0 ? Hint : Hint.left(bar);
}

String GetLongHint(const String& Hint) {
  const qsizetype bar = Hint.indexOf(u'|');
  return bar < 0 ? Hint : Hint.mid(bar + 1);
}

namespace {
// Registers the cursor names for the TCursor type from the constructor of a static object, which
// runs as the program starts, so that no explicit call is needed before forms are read or written.
struct TCursorConsts {
  TCursorConsts() {
    RegisterIntegerConsts(&TCursor_OrvTypeInfo, &IdentToCursorInt, &CursorToIdentInt);
  }
};
const TCursorConsts CursorConsts;
}  // namespace

}  // namespace orv
