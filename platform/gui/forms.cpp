/*
 * Implements scrolling containers, forms, the screen, the application with its message loop, and
 * the arranging of MDI windows. A form is set up by Init, filled from registered form data by
 * ReadForm, and shown or hidden when Visible changes, through CMVisibleChangedForm and ShowWindow.
 * Scroll bars and their container work in both directions: the container computes ranges, the bars
 * move its children. Activation and focus pass from the form to Screen, which puts the form last
 * activated at the front of its list. Application and Screen are globals that can still be null
 * early on, hence the many checks.
 */
#include "platform/gui/forms.h"

#include "platform/classes/filer.h"
#include "platform/classes/lists.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/drag.h"
#include "platform/gui/glass_frame.h"
#include "platform/gui/images.h"
#include "platform/gui/hints.h"
#include "platform/gui/menus.h"
#include "platform/gui/printers.h"
#include "platform/gui/wheel_notches.h"
#include "platform/gui/widgetset.h"
#include "platform/rtl/control_characters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/script_code.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace orv {

ORV_IMPLEMENT_EVENT(TCloseEvent, "Sender", "Action")
ORV_IMPLEMENT_EVENT(TCloseQueryEvent, "Sender", "CanClose")
ORV_IMPLEMENT_EVENT(TExceptionEvent, "Sender", "E")
ORV_IMPLEMENT_EVENT(TIdleEvent, "Sender", "Done")
ORV_IMPLEMENT_EVENT(TMessageEvent, "Msg", "Handled")

// ---- TControlScrollBar ---------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TControlScrollBar, "Forms",
  ORV_PROPERTY(Increment, Increment, SetIncrement).Default(8),
  ORV_PROPERTY(Margin, Margin, SetMargin).Default(0),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(Range, Range, SetRange).Default(0),
  ORV_PROPERTY(Smooth, Smooth, SetSmooth).Default(false),
  ORV_PROPERTY(Size, Size, SetSize).Default(0),
  ORV_PROPERTY(Style, Style, SetStyle).Default(ssRegular),
  ORV_PROPERTY(Tracking, Tracking, SetTracking).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true))

TControlScrollBar::TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind)
    : FControl(Control), FKind(Kind) {}

// The plain fields are copied directly and the look is applied once for all of them. The range
// must be set before the position, because SetPosition clamps to the range.
void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* s = Is<TControlScrollBar>(Source)) {
    FIncrement = s->FIncrement;
    FMargin = s->FMargin;
    FSmooth = s->FSmooth;
    FSize = s->FSize;
    FStyle = s->FStyle;
    FTracking = s->FTracking;
    FVisible = s->FVisible;
    ApplyLook();
    SetRange(s->FRange);
    SetPosition(s->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

int TControlScrollBar::ControlExtent() const {
  const TRect r = FControl->ClientRect();
  return FKind == sbHorizontal ? r.Width() : r.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  // A range set by hand wins over the one CalcAutoRange worked out from the children; zero means
  // the computed one.
  const int range = FRange > 0 ? FRange : FCalcRange;
  return FVisible && range > ControlExtent();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  FControl->UpdateScrollBars();
}

// The margin is part of the sum in CalcAutoRange, so the ranges have to be worked out again, not
// just the bars updated.
void TControlScrollBar::SetMargin(int Value) {
  if (Value == FMargin) return;
  FMargin = Value;
  FControl->CalcAutoRange();
}

void TControlScrollBar::SetSmooth(bool Value) {
  FSmooth = Value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetSize(int Value) {
  FSize = std::max(Value, 0);
  ApplyLook();
}

// The look is a property of the window, so there is no range to compute here.
void TControlScrollBar::SetStyle(TScrollBarStyle Value) {
  FStyle = Value;
  ApplyLook();
}

// Before the window exists there is nothing to apply the look to; CreateHandle calls this for both
// bars once it does.
void TControlScrollBar::ApplyLook() {
  if (!FControl->HandleAllocated()) return;
  ws::SetScrollBarLook(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, FSize,
                       FStyle != ssRegular, FStyle == ssHotTrack);
}

// Only a horizontal bar that shows goes back to the start; the vertical one does not depend on the
// reading direction.
void TControlScrollBar::ChangeBiDiPosition() {
  if (FKind == sbHorizontal && IsScrollBarVisible()) SetPosition(0);
}

// A negative range counts as zero, which hands control back to the computed range.
void TControlScrollBar::SetRange(int Value) {
  FRange = std::max(Value, 0);
  FControl->UpdateScrollBars();
}

// Scrolling moves the children: what is at Position of the range shows at the client's edge.
// A form file holds the children where the scrolled box shows them, so a position read from it
// moves nothing.
void TControlScrollBar::SetPosition(int Value) {
  if (FControl->ComponentState().Contains(csReading)) {
    // Only the fixed limit applies here and not the range, which the file may hold after the
    // position.
    FPosition = std::clamp(Value, 0, MaxControlExtent);
    return;
  }
  const int range = FRange > 0 ? FRange : FCalcRange;
  // The last position puts the end of the range at the far edge of the client: a range of 500 in a
  // client of 200 allows 0 to 300. A range that fits allows only 0.
  const int maxPos = std::max(range - ControlExtent(), 0);
  Value = std::clamp(Value, 0, maxPos);
  if (Value == FPosition) return;
  // Children move against the position: going from 40 to 100 gives a delta of -60, so they shift
  // 60 pixels up or left. A child's place plus FPosition thus stays the same, which CalcAutoRange
  // counts on.
  const int delta = FPosition - Value;
  FPosition = Value;
  if (FKind == sbHorizontal) FControl->ScrollBy(delta, 0);
  else FControl->ScrollBy(0, delta);
  if (FControl->HandleAllocated())
    SetScrollPos(FControl->Handle(), FKind == sbHorizontal ? SB_HORZ : SB_VERT, FPosition, true);
}

void TControlScrollBar::ScrollMessage(TWMScroll& Message) {
  // A page leaves a tenth of the old view in sight: a client of 300 moves by 270. Even a tiny
  // client moves by at least 1.
  const int page = std::max(ControlExtent() * 9 / 10, 1);
  switch (Message.ScrollCode) {
    // Summed in 64 bits, as a large Increment could overflow an int; SetPosition then applies the
    // real limits.
    case SB_LINEUP: SetPosition(ClampedPosition(int64_t(FPosition) - FIncrement)); break;
    case SB_LINEDOWN: SetPosition(ClampedPosition(int64_t(FPosition) + FIncrement)); break;
    case SB_PAGEUP: SetPosition(FPosition - page); break;
    case SB_PAGEDOWN: SetPosition(FPosition + page); break;
    case SB_THUMBTRACK:
      // Without Tracking the content waits during the drag and moves once, at SB_THUMBPOSITION.
      if (FTracking) SetPosition(Message.Pos);
      break;
    case SB_THUMBPOSITION: SetPosition(Message.Pos); break;
    case SB_TOP: SetPosition(0); break;
    // SetPosition clamps this to the last position of the range.
    case SB_BOTTOM: SetPosition(INT32_MAX); break;
    default: break;
  }
}

// Brings the window's bar in line with range, client size and position. The container calls it
// through UpdateScrollBars, whose flag keeps the calls made from here from nesting.
void TControlScrollBar::Update() {
  if (!FControl->HandleAllocated()) return;
  const HWND handle = FControl->Handle();
  const int bar = FKind == sbHorizontal ? SB_HORZ : SB_VERT;
  const int range = FRange > 0 ? FRange : FCalcRange;
  const bool show = FVisible && range > ControlExtent();
  // A tenth of a page, itself nine tenths of the client: a client of 300 gives 300 * 9 / 10 / 10 =
  // 27. While Smooth is on, this overwrites an Increment that was set.
  if (FSmooth) FIncrement = std::max(ControlExtent() * 9 / 10 / 10, 1);
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // The maximum is inclusive, so a range of 500 runs from 0 to 499. With a page of 200 the thumb
  // then stops at 300, the same limit SetPosition uses.
  info.nMax = show ? range - 1 : 0;
  info.nPage = uint32_t(show ? ControlExtent() : 0);
  info.nPos = FPosition;
  SetScrollInfo(handle, bar, info, true);
  ShowScrollBar(handle, bar, show);
  // When everything fits again the content goes back to the start; otherwise the children would
  // stay shifted with no bar to bring them back.
  if (!show && FPosition != 0) SetPosition(0);
}

// ---- TScrollingWinControl ------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TScrollingWinControl, "Forms")
ORV_MESSAGE_MAP(TScrollingWinControl, TWinControl,
  ORV_MESSAGE(WM_HSCROLL, WMHScroll),
  ORV_MESSAGE(WM_VSCROLL, WMVScroll),
  ORV_MESSAGE(WM_SIZE, WMSizeScroll))

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorzScrollBar = new TControlScrollBar(this, sbHorizontal);
  FVertScrollBar = new TControlScrollBar(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() {
  delete FHorzScrollBar;
  delete FVertScrollBar;
}

// Looks and ranges may have been set while there was no window to show them, so they are applied
// now.
void TScrollingWinControl::CreateHandle() {
  TWinControl::CreateHandle();
  FHorzScrollBar->ApplyLook();
  FVertScrollBar->ApplyLook();
  CalcAutoRange();
}

// Turning it off makes CalcAutoRange set both computed ranges to zero, which leaves only ranges
// set by hand.
void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  CalcAutoRange();
}

// Only the call that brings the nesting count down to zero recomputes the ranges. One call too
// many is ignored rather than taking the count below zero.
void TScrollingWinControl::EnableAutoRange() {
  if (FAutoRangeCount > 0 && --FAutoRangeCount == 0) CalcAutoRange();
}

// Sets each computed range to the far edge of the furthest child that counts, then updates the
// bars. Does nothing while the nesting count is above zero; EnableAutoRange catches up later.
void TScrollingWinControl::CalcAutoRange() {
  if (FAutoRangeCount > 0) return;
  // Summed wide: a form file may give a control and the bars values near the integer's limit.
  int64_t right = 0, bottom = 0;
  if (FAutoScroll) {
    for (int i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      // An aligned child takes its size from the client area, so counting it would make the range
      // follow the view instead of the content.
      if (!c->IsVisibleForLayout() || c->Align() != alNone) continue;
      // Left is relative to the scrolled view, so the position is added back. A child at 150, 80
      // wide, scrolled by 60 and with a margin of 10, reaches to 300.
      right = std::max(right, int64_t(c->Left()) + c->Width() + FHorzScrollBar->FPosition +
                                  FHorzScrollBar->FMargin);
      bottom = std::max(bottom, int64_t(c->Top()) + c->Height() + FVertScrollBar->FPosition +
                                    FVertScrollBar->FMargin);
    }
  }
  FHorzScrollBar->FCalcRange = int(std::min<int64_t>(right, INT32_MAX));
  FVertScrollBar->FCalcRange = int(std::min<int64_t>(bottom, INT32_MAX));
  UpdateScrollBars();
}

void TScrollingWinControl::UpdateScrollBars() {
  // Showing a bar or changing the position can resize the client area and lead back here; the flag
  // stops that recursion, and the guard clears it even when something throws.
  if (FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  auto updated = ScopeExit([this] { FUpdatingScrollBars = false; });
  // Showing one bar narrows the client area, which may call for the other.
  for (int pass = 0; pass < 2; ++pass) {
    FHorzScrollBar->Update();
    FVertScrollBar->Update();
  }
}

// The ranges come after the inherited alignment, which may have moved or resized children.
void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  CalcAutoRange();
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl) || AControl == this) return;
  TRect r = AControl->BoundsRect();
  // BoundsRect is relative to the direct parent. Adding the place of each parent below this
  // control turns it into this control's own coordinates.
  for (TWinControl* p = AControl->Parent(); p && p != this; p = p->Parent())
    r.Offset(p->Left(), p->Top());
  const TRect client = ClientRect();
  // Each bar's margin stays clear around the control; one larger than the view shows its start.
  auto bringIn = [](TControlScrollBar* ABar, int64_t AStart, int64_t AEnd, int64_t AExtent) {
    AStart -= ABar->Margin();
    AEnd += ABar->Margin();
    // A control from 250 to 290 in a view of 200 moves the position on by 290 - 200 = 90. One from
    // 250 to 550 gives min(550, 450) - 200 = 250, so its start lands at the start of the view.
    if (AStart < 0) ABar->SetPosition(ClampedPosition(ABar->Position() + AStart));
    else if (AEnd > AExtent)
      ABar->SetPosition(
          ClampedPosition(ABar->Position() + std::min(AEnd, AStart + AExtent) - AExtent));
  };
  bringIn(FHorzScrollBar, r.Left, r.Right, client.Width());
  bringIn(FVertScrollBar, r.Top, r.Bottom, client.Height());
}

// The form calls this when the focus moves (SetFocusedControl). Nothing scrolls while loading,
// being destroyed or being designed, when a shift of the children would be unwanted.
void TScrollingWinControl::AutoScrollInView(TControl* AControl) {
  if (!FAutoScroll || !AControl || AControl->ComponentState().Contains(csLoading)) return;
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying) ||
      ComponentState().Contains(csDesigning))
    return;
  ScrollInView(AControl);
}

bool TScrollingWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Shift turns the wheel sideways.
  TControlScrollBar* bar = Shift.Contains(ssShift) ? FHorzScrollBar : FVertScrollBar;
  if (!bar->IsScrollBarVisible()) return false;
  const int lines = std::max(Mouse ? Mouse->WheelScrollLines() : 3, 1);
  // A full notch is WHEEL_DELTA, 120. A delta of -120 with 3 lines and an increment of 8 moves the
  // position on by 24. Multiplying before dividing keeps part notches: -40 still gives 8.
  bar->SetPosition(ClampedPosition(bar->Position() - int64_t(WheelDelta) * lines *
                                                       bar->Increment() / WHEEL_DELTA));
  return true;
}

void TScrollingWinControl::WMHScroll(TWMScroll& Message) { FHorzScrollBar->ScrollMessage(Message); }
void TScrollingWinControl::WMVScroll(TWMScroll& Message) { FVertScrollBar->ScrollMessage(Message); }

// A new size changes both which bars are needed and how far they can go. TCustomForm's own WM_SIZE
// handler ends here too.
void TScrollingWinControl::WMSizeScroll(TWMSize& Message) {
  TWinControl::WMSize(Message);
  UpdateScrollBars();
}

// ---- TScrollBox, frames --------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TScrollBox, "Forms",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoScroll, AutoScroll, SetAutoScroll).Default(true),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(HorzScrollBar, HorzScrollBar, SetHorzScrollBar),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(VertScrollBar, VertScrollBar, SetVertScrollBar),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_DRAG_PROPERTIES,
  ORV_DOCK_SITE_PROPERTIES)

TScrollBox::TScrollBox(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle += TControlStyle{csAcceptsControls};
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Invalidate();
}

// Paints a sunken edge one pixel wide inside the client area: shadow at top and left, highlight at
// bottom and right. The highlight is drawn last and so owns the corners where the two meet.
void TScrollBox::PaintWindow(HDC DC) {
  TScrollingWinControl::PaintWindow(DC);
  if (FBorderStyle != bsSingle) return;
  auto* painter = TMessageData::Find<QPainter>(DC);
  if (!painter) return;
  const TRect r = ClientRect();
  ws::FillRect(painter, Rect(r.Left, r.Top, r.Right, r.Top + 1), clBtnShadow);
  ws::FillRect(painter, Rect(r.Left, r.Top, r.Left + 1, r.Bottom), clBtnShadow);
  ws::FillRect(painter, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), clBtnHighlight);
  ws::FillRect(painter, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), clBtnHighlight);
}

ORV_IMPLEMENT_PUBLISHED(TCustomFrame, "Forms",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true))
ORV_IMPLEMENT_CLASS(TFrame, "Forms")

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle += TControlStyle{csAcceptsControls, csSetCaption};
  SetBounds(0, 0, 320, 240);
}

// A frame streams its own components as a root does (they are the frame's, not the form's).
void TCustomFrame::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  // As a part of a form the frame reports only what the inherited call finds; its other components
  // are added only when the frame itself is being streamed.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      // A component with a parent is reported by that parent; listing it here as well would write
      // it twice.
      if (!c->HasParent()) Proc(c);
    }
}

// ---- Form resources ------------------------------------------------------------------------

namespace {

// The containers a form file may hold besides its controls.
const bool ScrollingClassesRegistered = [] {
  // Runs during static initialisation, so that both classes are known by name before main reads a
  // form.
  RegisterClasses({TScrollBox::StaticClass(), TFrame::StaticClass()});
  return true;
}();

// The map is made on first use, so files that register forms from their own static initialisers do
// not depend on the order of initialisation.
QHash<TClass, QByteArray>& FormResources() {
  static QHash<TClass, QByteArray> map;
  return map;
}
}  // namespace

// Registering a class again replaces its data. This has to happen before a form of the class is
// made, as the constructor looks the data up.
void RegisterFormResource(TClass FormClass, const QByteArray& FormData) {
  FormResources().insert(FormClass, FormData);
}

// Takes form data as text or as binary. Text is converted to binary first, since that is what the
// reader is given.
void ReadForm(TCustomForm* Form, const QByteArray& FormData) {
  TMemoryStream input;
  input.WriteBuffer(FormData.constData(), FormData.size());
  // Writing left the position at the end; the format test has to start at the beginning.
  input.SetPosition(0);
  TMemoryStream binary;
  TStream* source = &input;
  if (TestStreamFormat(input) != sofBinary) {
    ObjectTextToBinary(input, binary);
    binary.SetPosition(0);
    source = &binary;
  }
  TReader reader(*source);
  reader.ReadRootComponent(Form);
}

QByteArray WriteFormText(TComponent* Root) {
  TMemoryStream binary;
  {
    // The inner block ends the writer's life before the stream is read back, so that nothing it
    // may still buffer is missing.
    TWriter writer(binary);
    writer.WriteRootComponent(Root);
  }
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(binary, text);
  // Makes a copy of the bytes, because the stream goes away with this function.
  return QByteArray(static_cast<const char*>(text.Memory()), qsizetype(text.Size()));
}

// ---- TCustomForm ---------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TCustomForm, "Forms",
  ORV_PROPERTY(Width, Width, SetWidth).Stored(false),
  ORV_PROPERTY(Height, Height, SetHeight).Stored(false),
  ORV_PROPERTY(ActiveControl, ActiveControl, SetActiveControl),
  ORV_PROPERTY(BorderIcons, BorderIcons, SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSizeable),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(ClientHeight, FramedClientHeight, SetFramedClientHeight),
  ORV_PROPERTY(ClientWidth, FramedClientWidth, SetFramedClientWidth),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(DefaultMonitor, DefaultMonitor, SetDefaultMonitor).Default(dmActiveForm),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont),
  ORV_PROPERTY(FormStyle, FormStyle, SetFormStyle).Default(fsNormal),
  ORV_PROPERTY(HelpFile, HelpFile, SetHelpFile),
  ORV_PROPERTY(Hint, Hint, SetHint),
  ORV_PROPERTY(HorzScrollBar, HorzScrollBar, SetHorzScrollBar),
  ORV_PROPERTY(KeyPreview, KeyPreview, SetKeyPreview).Default(false),
  ORV_PROPERTY(Menu, Menu, SetMenu),
  ORV_PROPERTY(OldCreateOrder, OldCreateOrder, SetOldCreateOrder),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(false),
  ORV_PROPERTY(Position, Position, SetPosition).Default(poDefaultPosOnly),
  ORV_PROPERTY(ScreenSnap, ScreenSnap, SetScreenSnap).Default(false),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(SnapBuffer, SnapBuffer, SetSnapBuffer).Default(10),
  ORV_PROPERTY(VertScrollBar, VertScrollBar, SetVertScrollBar),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(false),
  ORV_PROPERTY(WindowState, WindowState, SetWindowState).Default(wsNormal),
  ORV_PROPERTY(OnActivate, OnActivate, OnActivate),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnCloseQuery, OnCloseQuery, OnCloseQuery),
  ORV_PROPERTY(OnCreate, OnCreate, OnCreate),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnDeactivate, OnDeactivate, OnDeactivate),
  ORV_PROPERTY(OnDestroy, OnDestroy, OnDestroy),
  ORV_PROPERTY(OnHelp, OnHelp, OnHelp),
  ORV_PROPERTY(OnHide, OnHide, OnHide),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnMouseActivate, OnMouseActivate, OnMouseActivate),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnPaint, OnPaint, OnPaint),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_PROPERTY(OnShow, OnShow, OnShow),
  ORV_PROPERTY(PixelsPerInch, PixelsPerInch, SetPixelsPerInch),
  ORV_PROPERTY(PrintScale, PrintScale, SetPrintScale).Default(poProportional),
  ORV_PROPERTY(TextHeight, TextHeight, SetTextHeight),
  ORV_DRAG_PROPERTIES,
  ORV_DOCK_SITE_PROPERTIES)
ORV_IMPLEMENT_CLASS(TForm, "Forms")
ORV_IMPLEMENT_CLASS(TCustomActiveForm, "Forms")

ORV_MESSAGE_MAP(TCustomForm, TScrollingWinControl,
  ORV_MESSAGE(WM_CLOSE, WMClose),
  ORV_MESSAGE(WM_ACTIVATE, WMActivate),
  ORV_MESSAGE(CM_VISIBLECHANGED, CMVisibleChangedForm),
  ORV_MESSAGE(CM_RELEASE, CMRelease),
  ORV_MESSAGE(CM_DIALOGKEY, CMDialogKey),
  ORV_MESSAGE(CM_ACTIVATE, CMActivate),
  ORV_MESSAGE(CM_DEACTIVATE, CMDeactivate),
  ORV_MESSAGE(WM_SIZE, WMSizeForm))

TCustomForm::TCustomForm(TComponent* AOwner, int) : TScrollingWinControl(AOwner) { Init(); }

// Unlike the constructor above, which stops after Init, this one also reads the form data
// registered for the class. A class without data just stays empty.
TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  Init();
  auto it = FormResources().constFind(ClassType());
  if (it != FormResources().constEnd()) ReadForm(this, *it);
}

// Common to both constructors. It gives the form its defaults before any form data is read, so
// that the data can override them.
void TCustomForm::Init() {
  FFormState.Include(fsCreating);
  FControlStyle += TControlStyle{csAcceptsControls, csSetCaption};
  FVisible = false;
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  FCanvas = new TControlCanvas;
  FCanvas->SetControl(this);
  FGlassFrame = new TGlassFrame(this);
  SetParentFont(false);
  SetBounds(0, 0, 320, 240);
  // The default size set above is not a choice of the program. Both marks are cleared again so
  // that PlaceOnFirstShow sees only what comes later.
  FPlacedByProgram = FSizedByProgram = false;
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  // A form freed from within its own ShowModal ends the loop here; ShowModal then finds the handle
  // gone and returns mrCancel.
  if (FModalLoop) FModalLoop->quit();
  // The form leaves the list before its window goes, because SetActiveForm turns away forms that
  // are not on the list.
  if (Screen) Screen->RemoveForm(this);
  if (Application) Application->FormDestroyed(this);
  // The window goes while the canvas still exists, as painting uses it.
  DestroyHandle();
  delete FCanvas;
  delete FGlassFrame;
}

// OnCreate runs here and not in the constructor, so that its handler finds the derived class
// complete and the components from the form data in place.
void TCustomForm::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  FFormState.Exclude(fsCreating);
  DoCreate();
}

// The form's menu has the first say, and the action lists are asked only when it does not take the
// key.
bool TCustomForm::IsShortCut(TWMKey& Message) {
  const TShiftState shift = KeyDataToShiftState(Message.KeyData);
  if (FMenu && FMenu->IsShortCut(Message.CharCode, shift)) return true;
  return IsActionShortCut(this, Message.CharCode, shift);
}

// OnDestroy runs while the form and its components are still whole. The check skips it when
// destruction is already under way.
void TCustomForm::BeforeDestruction() {
  if (!ComponentState().Contains(csDestroying)) DoDestroy();
  TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// A form inside another control inherits as any control does; a top-level form takes the
// application's default font.
TFont* TCustomForm::InheritedFont() const {
  if (Parent()) return TScrollingWinControl::InheritedFont();
  return Application ? Application->DefaultFont() : nullptr;
}

// Only top-level forms with ParentFont take the default font from the application (see
// InheritedFont), so only they are told to fetch it again.
void TApplication::DefaultFontChanged(TObject*) {
  if (!Screen) return;
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (TCustomForm* form = Screen->CustomForms(i); form->ParentFont() && !form->Parent())
      form->Perform(CM_PARENTFONTCHANGED);
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // SetActiveControl does not move the focus while loading, so a form that already shows gets it
  // now. One still hidden gets it in ShowWindow.
  if (FActiveControl && FVisible && HandleAllocated()) FocusControl(FActiveControl);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The setters of these fields ask for a free notification, and this is where the pointers are
  // let go before they dangle. A new field that points to another component needs its line here.
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  // The menu is being destroyed and its own parts are gone: only the pointer is let go.
  if (AComponent == FMenu) {
    FMenu = nullptr;
    UpdateMenuBar();
  }
  if (AComponent == FPopupParent) FPopupParent = nullptr;
  if (AComponent == FActiveOleControl) FActiveOleControl = nullptr;
  if (FDesigner) FDesigner->Notification(AComponent, Operation);
}

// Works as for a frame: components without a parent, such as dialogs or timers, are added only
// when this form is the root being streamed.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TWinControl::GetChildren(Proc, Root);
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i) {
      TComponent* c = Components(i);
      if (!c->HasParent()) Proc(c);
    }
}

// ---- window ----

void TCustomForm::CreateWnd() {
  // Caption, frame and menu may have been set before there was a window; they are applied to it
  // now. CreateWnd can run again for a new window, so nothing here may rely on running once.
  TScrollingWinControl::CreateWnd();
  QWidget* w = WidgetIfAllocated();
  ws::SetWindowTitle(w, Caption());
  ws::KeepOnClose(w);
  ApplyWindowFlags();
  UpdateMenuBar();
}

void TCustomForm::InitializeWidget() {
  TScrollingWinControl::InitializeWidget();
  ws::PrepareFormWidget(WidgetIfAllocated(), FDropTarget);
}

void TCustomForm::ApplyWindowFlags() {
  QWidget* w = WidgetIfAllocated();
  // A form inside another control has no window frame of its own.
  if (!w || Parent()) return;
  ws::SetWindowFrame(w, FBorderStyle, FBorderIcons,
                     FFormStyle == fsStayOnTop && !FTopMostNormalized, FHasPopupOwner);
}

// Without the free notification a freed popup parent would stay behind as a dangling pointer.
void TCustomForm::SetPopupParent(TCustomForm* Value) {
  // A form cannot be its own popup parent, so naming itself means none.
  if (Value == this) Value = nullptr;
  FPopupParent = Value;
  if (Value) {
    Value->FreeNotification(this);
    // Naming a parent implies explicit mode, but a mode chosen before stays.
    if (FPopupMode == pmNone) FPopupMode = pmExplicit;
  }
  // A hidden form keeps only the setting; ShowWindow applies the owner when the form shows.
  if (FVisible) ApplyPopupOwner();
}

// The window is not made anew: only its owner and flags change. A handle that belongs to no form
// clears the popup parent.
void TCustomForm::RecreateAsPopup(HWND AWindowHandle) {
  SetPopupParent(Is<TCustomForm>(FindControl(AWindowHandle)));
  ApplyWindowFlags();
}

void TCustomForm::SetPopupMode(TPopupMode Value) {
  FPopupMode = Value;
  if (FVisible) ApplyPopupOwner();
}

// Finds the form this one should stay above. A modal form without a mode takes the application's;
// explicit mode then takes FPopupParent, auto mode the active form. If that gives no form or this
// one, the main form steps in. Any other form in mode pmNone has no owner, and no form is its own.
TCustomForm* TCustomForm::PopupOwner() const {
  TPopupMode mode = FPopupMode;
  if (mode == pmNone && FFormState.Contains(fsModal) && Application)
    mode = Application->ModalPopupMode();
  TCustomForm* owner = nullptr;
  if (mode == pmExplicit) owner = FPopupParent;
  else if (mode == pmAuto && Screen) owner = Screen->ActiveCustomForm();
  if (mode != pmNone && (!owner || owner == this) && Application) owner = Application->MainForm();
  return owner == this ? nullptr : owner;
}

void TCustomForm::ApplyPopupOwner() {
  QWidget* w = WidgetIfAllocated();
  if (!w || Parent()) return;
  TCustomForm* owner = PopupOwner();
  // Without an owner of its own the window keeps what Qt gave it.
  if (!owner && !FHasPopupOwner) return;
  // The window flags depend on whether there is an owner, not on which one it is, so they are set
  // again only when one appears or goes away.
  if ((owner != nullptr) != FHasPopupOwner) {
    FHasPopupOwner = owner != nullptr;
    ApplyWindowFlags();
  }
  // The link needs both windows, so the owner's is made first if it has none yet.
  if (owner) owner->HandleNeeded();
  ws::SetPopupOwner(w, owner ? owner->WidgetIfAllocated() : nullptr);
}

void TCustomForm::SetGlassFrame(TGlassFrame* Value) { FGlassFrame->Assign(Value); }

void TCustomForm::SetActiveOleControl(TWinControl* Value) {
  FActiveOleControl = Value;
  if (Value) Value->FreeNotification(this);
}

// The value is kept for InitializeWidget, which passes it on when the window is made later.
void TCustomForm::SetDropTarget(bool Value) {
  FDropTarget = Value;
  if (QWidget* w = WidgetIfAllocated()) ws::SetAcceptDrops(w, Value);
}

// Lifts the stay-on-top effect in ApplyWindowFlags while leaving FormStyle as it was set, so that
// it can be put back.
void TCustomForm::SetTopMostNormalized(bool Value) {
  if (FTopMostNormalized == Value) return;
  FTopMostNormalized = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  QWidget* w = WidgetIfAllocated();
  // A hidden form only remembers the state; ShowWindow hands it over when the form shows.
  if (!w || !ws::IsVisible(w)) return;
  ws::ChangeWindowState(w, Value);
}

void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  // The old menu is detached only when it still names this window. A menu merged into the main
  // form names the main form's window instead.
  if (FMenu && HandleAllocated() && FMenu->WindowHandle() == Handle()) FMenu->SetWindowHandle(0);
  FMenu = Value;
  if (Value) Value->FreeNotification(this);
  UpdateMenuBar();
}

TRect TCustomForm::ClientRect() const { return TScrollingWinControl::ClientRect(); }

// The published ClientWidth includes the vertical scroll bar, which ClientWidth leaves out. A
// client of 300 beside a bar of 17 is streamed as 317, and the setter takes the 17 off again.
int TCustomForm::FramedClientWidth() const {
  return ClientWidth() + ws::ScrollBarExtent(this, SB_VERT);
}

int TCustomForm::FramedClientHeight() const {
  return ClientHeight() + ws::ScrollBarExtent(this, SB_HORZ);
}

namespace {
// Subtracts in 64 bits, so that a value near the lowest integer stops there rather than wrapping
// round to a large positive one.
int WithoutBar(int Value, int Bar) { return int(std::max<int64_t>(int64_t(Value) - Bar, INT32_MIN)); }
}  // namespace

void TCustomForm::SetFramedClientWidth(int Value) {
  SetClientWidth(WithoutBar(Value, ws::ScrollBarExtent(this, SB_VERT)));
}

void TCustomForm::SetFramedClientHeight(int Value) {
  SetClientHeight(WithoutBar(Value, ws::ScrollBarExtent(this, SB_HORZ)));
}

// Merging needs an AutoMerge menu on this form and a menu on a main form that is not this one.
// When either is missing, the form shows its own bar.
bool TCustomForm::MenuMergesIntoMainForm() const {
  if (!FMenu || !FMenu->AutoMerge() || !Application) return false;
  const TCustomForm* main = Application->MainForm();
  return main && main != this && main->Menu();
}

// ShowWindow merges when the form shows and unmerges when it hides, so the main menu holds the
// items only while the form can be seen.
void TCustomForm::MergeMenu(bool MergeState) {
  if (!MenuMergesIntoMainForm()) return;
  if (MergeState) Application->MainForm()->Menu()->Merge(FMenu);
  else Application->MainForm()->Menu()->Unmerge(FMenu);
}

void TCustomForm::UpdateMenuBar() {
  const bool ownBar = FMenu && !MenuMergesIntoMainForm();
  // The menu knows the window that shows it: this form, or the main form it merges into.
  if (FMenu) {
    TCustomForm* shows = ownBar ? this : (Application ? Application->MainForm() : nullptr);
    FMenu->SetWindowHandle(shows && shows->HandleAllocated() ? shows->Handle() : 0);
  }
  const int height =
      ws::UpdateMenuBar(FMenuBar, ownBar ? FMenu : nullptr, WidgetIfAllocated(), Width());
  // Called on each show as well as on menu changes; with the height unchanged the bounds must stay
  // alone.
  if (height == FMenuHeight) return;
  // Read before FMenuHeight changes, so that it is still the old client height. With 240 and a new
  // bar of 20 the window becomes 260 high.
  const int clientHeight = ClientHeight();
  FMenuHeight = height;
  // The client area keeps its size: the window grows by the bar.
  SetBounds(Left(), Top(), Width(), clientHeight + height);
  ClientOffsetChanged();
}

void TCustomForm::WMSizeForm(TWMSize& Message) {
  // The menu bar takes the new width first; then the resize goes on to the children and the scroll
  // bars.
  ws::ResizeMenuBar(FMenuBar, Width(), FMenuHeight);
  WMSizeScroll(Message);
}

void TCustomForm::TextChanged() {
  if (QWidget* w = WidgetIfAllocated()) ws::SetWindowTitle(w, Caption());
}

TMonitor* TCustomForm::Monitor() const {
  return Screen ? Screen->MonitorFromRect(BoundsRect()) : nullptr;
}

void TCustomForm::MakeFullyVisible(TMonitor* AMonitor) {
  if (!AMonitor) AMonitor = Monitor();
  if (!AMonitor) return;
  const TRect area = AMonitor->WorkareaRect();
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires. A window 300 wide at 900 in an area from 0 to 1000 moves to 700; one wider than the
  // area goes to its left edge.
  int left = std::clamp(Left(), area.Left, std::max(area.Right - Width(), area.Left));
  int top = std::clamp(Top(), area.Top, std::max(area.Bottom - Height(), area.Top));
  SetBounds(left, top, Width(), Height());
}

QImage TCustomForm::GetFormImage() { return GrabImage(); }

void TCustomForm::Print() {
  const QImage image = GetFormImage();
  TPrinter* printer = Printer();
  printer->BeginDoc();
  // A failed drawing drops the job rather than leave the printer inside it.
  auto failed = ScopeExit([printer] { printer->Abort(); });
  // These sizes stay for any other scale, which prints one dot for each pixel.
  int width = image.width(), height = image.height();
  if (FPrintScale == poProportional && FPixelsPerInch > 0) {
    // Keeps the size in inches: 960 pixels at 96 per inch become 960 * 600 / 96 = 6000 dots on a
    // 600 dpi printer. The product is taken in 64 bits since it can pass the int limit.
    width = int(int64_t(width) * printer->Resolution() / FPixelsPerInch);
    height = int(int64_t(height) * printer->Resolution() / FPixelsPerInch);
  } else if (FPrintScale == poPrintToFit && width > 0 && height > 0) {
    // The smaller of the two ratios fits the image on the page both ways without distorting it.
    const double scale = std::min(double(printer->PageWidth()) / width,
                                  double(printer->PageHeight()) / height);
    width = int(width * scale);
    height = int(height * scale);
  }
  TBitmap bitmap;
  bitmap.SetImage(image);
  printer->Canvas()->StretchDraw(TRect{0, 0, width, height}, &bitmap);
  // The drawing went well, so the abort is called off and EndDoc finishes the job instead.
  failed.Dismiss();
  printer->EndDoc();
}

// The sender is left out, so that a control can ask the others to stop without stopping itself.
void TCustomForm::SendCancelMode(TControl* Sender) {
  if (FActiveControl && FActiveControl != Sender) FActiveControl->Perform(WM_CANCELMODE);
  if (TControl* capture = GetCaptureControl(); capture && capture != Sender)
    capture->Perform(WM_CANCELMODE);
}

void TCustomForm::WidgetGeometryChanged(const TRect& Bounds) {
  // Compared before the inherited call, which takes over the new bounds.
  const bool moved = Bounds.Left != Left() || Bounds.Top != Top();
  {
    // While this is set, SetBounds neither counts the change as the program's choice nor snaps the
    // window in the middle of a drag.
    FMovedByWindowSystem = true;
    auto done = ScopeExit([this] { FMovedByWindowSystem = false; });
    TWinControl::WidgetGeometryChanged(Bounds);
  }
  if (moved) WatchUserMove();
}

// The window manager drags a window and Qt learns only where it went: during the drag, with a
// button held, or once it is over, with the mouse let go on the title bar. The move snaps when
// it is over, when the manager no longer holds the window. Other moves (the keyboard's, the
// manager's own placing) are left be, and so is the move that follows a snap.
void TCustomForm::WatchUserMove() {
  if (!FScreenSnap || Parent() || !Showing()) return;
  if (ComponentState().Contains(csDesigning)) return;
  // Moves in the half second after a snap are ignored, or the snap's own move would start the next
  // check.
  if (FSnapped.isValid() && FSnapped.elapsed() < 500) return;
  if (ws::PointerButtonsDown() || ws::PointerOnTitleBar(Widget())) FDraggedByUser = true;
  // One check waits at a time, however many moves a drag reports.
  if (!FDraggedByUser || FSnapCheckPending) return;
  FSnapCheckPending = true;
  // The form may be freed before the timer fires. The timer therefore carries a handle, which then
  // no longer finds the form, rather than a pointer.
  const int handle = ObjectToHandle(this);
  QTimer::singleShot(50, qApp, [handle] {
    auto* form = static_cast<TCustomForm*>(HandleToObject(handle, TCustomForm::StaticClass()));
    if (form) form->SnapAfterUserMove();
  });
}

void TCustomForm::SnapAfterUserMove() {
  FSnapCheckPending = false;
  if (ws::PointerButtonsDown()) {
    // With a button still down the drag goes on, so another check is set up for 50 ms later.
    WatchUserMove();
    return;
  }
  FDraggedByUser = false;
  if (!FScreenSnap || !Showing()) return;
  int left = Left(), top = Top();
  SnapToWorkArea(left, top, Width(), Height());
  if (left == Left() && top == Top()) return;
  // Started before the move, so that the change it causes already falls into the quiet half
  // second.
  FSnapped.start();
  SetBounds(left, top, Width(), Height());
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The two marks tell PlaceOnFirstShow what the program chose for itself. Changes reported by the
  // window system must not count as such.
  if (!FMovedByWindowSystem) {
    if (ALeft != Left() || ATop != Top()) FPlacedByProgram = true;
    if (AWidth != Width() || AHeight != Height()) FSizedByProgram = true;
    SnapToWorkArea(ALeft, ATop, AWidth, AHeight);
  }
  TScrollingWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SnapToWorkArea(int& ALeft, int& ATop, int AWidth, int AHeight) const {
  if (!FScreenSnap || Parent() || !Screen) return;
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  const TMonitor* monitor = Screen->MonitorFromRect(Bounds(ALeft, ATop, AWidth, AHeight));
  const TRect area = monitor ? monitor->WorkareaRect() : Screen->WorkAreaRect();
  // A shown window's place is its client area's; the frame around it is what meets the edge.
  const TRect frame = WidgetIfAllocated() ? ws::FrameMargins(WidgetIfAllocated()) : TRect{};
  // With a buffer of 10, an area that starts at 0 and a frame of 4, a window at 9 has its frame at
  // 5, which is near enough, so it moves to 4. When both edges are near, the start wins.
  auto snap = [this](int& AStart, int AExtent, int ABefore, int AAfter, int AAreaStart,
                     int AAreaEnd) {
    const int start = AStart - ABefore, end = AStart + AExtent + AAfter;
    if (std::abs(start - AAreaStart) <= FSnapBuffer) AStart = AAreaStart + ABefore;
    else if (std::abs(end - AAreaEnd) <= FSnapBuffer) AStart = AAreaEnd - AExtent - AAfter;
  };
  snap(ALeft, AWidth, frame.Left, frame.Right, area.Left, area.Right);
  snap(ATop, AHeight, frame.Top, frame.Bottom, area.Top, area.Bottom);
}

TRect TCustomForm::DefaultMonitorArea() const {
  if (!Screen) return Rect(0, 0, 1024, 768);
  const TCustomForm* other = nullptr;
  switch (FDefaultMonitor) {
    case dmDesktop: return Screen->WorkAreaRect();
    case dmPrimary: return Screen->PrimaryMonitor()->WorkareaRect();
    case dmMainForm: other = Application ? Application->MainForm() : nullptr; break;
    case dmActiveForm: other = Screen->ActiveCustomForm(); break;
  }
  // A form that is missing, hidden or this one itself cannot tell which monitor is meant, so the
  // first monitor's work area is taken.
  if (!other || other == this || !other->Showing()) return Screen->WorkAreaRect();
  return other->Monitor()->WorkareaRect();
}

void TCustomForm::InvalidateBacking() { ws::DropBacking(FCanvas); }

void TCustomForm::PaintWindow(HDC DC) {
  // OnPaint draws first and the designer's grid goes on top of it.
  ws::PaintThroughCanvas(FCanvas, DC, [this] { Paint(); });
  if (FDesigner) FDesigner->PaintGrid();
}

// ---- showing and closing ----

void TCustomForm::PlaceOnFirstShow() {
  // Only the first show places the form; hidden and shown again, it stays where it was last.
  if (FPlaced) return;
  FPlaced = true;
  TRect area = DefaultMonitorArea();
  TCustomForm* centreOn = nullptr;
  // A form inside another control has no window to leave to the window manager, so the default
  // positions do nothing for it.
  QWidget* window = Parent() ? nullptr : WidgetIfAllocated();
  switch (FPosition) {
    case poDefault:
    case poDefaultPosOnly:
    case poDefaultSizeOnly:
      // A place or size the program gave stays; the rest is the window system's to choose:
      // the window manager places the window, and a new window takes two thirds of the area.
      if (!window) return;
      if (FPosition != poDefaultPosOnly && !FSizedByProgram) {
        // Choosing a default size must not count as placing the form, or the window manager would
        // lose its say just below.
        const bool placed = FPlacedByProgram;
        // An area of 1200 by 900 gives a form of 800 by 600.
        SetBounds(Left(), Top(), area.Width() * 2 / 3, area.Height() * 2 / 3);
        FPlacedByProgram = placed;
      }
      if (FPosition != poDefaultSizeOnly && !FPlacedByProgram) ws::LeavePlacement(window);
      return;
    case poScreenCenter:
    case poDesktopCenter:
      break;
    case poMainFormCenter:
      centreOn = Application ? Application->MainForm() : nullptr;
      break;
    case poOwnerFormCenter:
      // An owner that is not a form gives null, and the form is then centred in the monitor's
      // area.
      centreOn = Is<TCustomForm>(Owner());
      break;
    default:
      return;
  }
  if (centreOn && centreOn != this) area = centreOn->BoundsRect();
  // A form 400 wide over an area that starts at 100 and is 1000 wide goes to 100 + (1000 - 400) /
  // 2 = 400.
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
            Width(), Height());
}

// FVisible still holds the old value here, so true means a hide is asked for, and the exception
// stops it before anything has changed.
void TCustomForm::VisibleChanging() {
  if (FFormStyle == fsMDIChild && FVisible && !Parent())
    throw EInvalidOperation(QStringLiteral("Cannot hide an MDI Child Form"));
}

// Does the work of showing and hiding a top-level form. To show, the window must exist before it
// can be placed, and OnShow runs before the window appears, so that what its handler changes is
// already there at first sight.
void TCustomForm::ShowWindow(bool Value) {
  if (Parent()) return;
  if (Value) {
    HandleNeeded();
    PlaceOnFirstShow();
    UpdateMenuBar();
    MergeMenu(true);
    ApplyPopupOwner();
    DoShow();
    QWidget* w = WidgetIfAllocated();
    ws::ShowWindow(w, FWindowState);
    // Showing gives the window the owner of its parent widget (none): the form's goes again.
    ApplyPopupOwner();
    ws::Raise(w);
    ws::Activate(w);
    if (Screen) Screen->SetActiveForm(this);
    // Focus can only be given to a form that shows, so a control made active earlier gets it now.
    // One that has since been disabled or hidden is passed over, as FocusControl would throw.
    if (FActiveControl && FActiveControl->CanFocus()) FocusControl(FActiveControl);
  } else if (QWidget* w = WidgetIfAllocated()) {
    MergeMenu(false);
    // OnHide runs while the window is still on screen, before the modal loop is told to end.
    DoHide();
    ws::SetVisible(w, false);
    // A modal form hidden by its program ends its loop (with mrCancel unless a result is set).
    if (FModalLoop) FModalLoop->quit();
    if (Screen && Screen->ActiveCustomForm() == this) Screen->SetActiveForm(nullptr);
  }
}

void TCustomForm::CMVisibleChangedForm(TMessage& Message) {
  // Inside another control the form shows and hides as a plain control does, without menus,
  // placing or activation.
  if (Parent()) {
    TScrollingWinControl::CMVisibleChangedWin(Message);
    return;
  }
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
  ShowWindow(FVisible);
}

// For a form that is already visible SetVisible may change nothing, so raising and activating here
// is what brings it forward.
void TCustomForm::Show() {
  SetVisible(true);
  if (QWidget* w = WidgetIfAllocated()) {
    ws::Raise(w);
    ws::Activate(w);
  }
}

void TCustomForm::Hide() { SetVisible(false); }

// This only ends the loop. ShowModal then asks CloseModal, which may set the result back to mrNone
// and keep the form open.
void TCustomForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (Value != mrNone && FModalLoop) FModalLoop->quit();
}

// Runs an event loop of its own until the form has a result that CloseModal accepts. The state
// that other modal forms rely on, the saved focus and the modal level, is restored by finish, also
// when an exception passes through.
TModalResult TCustomForm::ShowModal() {
  // Checked before anything is changed, so there is nothing to undo when it throws.
  if (FVisible || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  // A control that still holds the mouse would keep getting the events meant for the modal form.
  if (GetCaptureControl()) SetCaptureControl(nullptr);
  FFormState.Include(fsModal);
  if (Application) Application->ModalStarted();
  QEventLoop loop;
  FModalLoop = &loop;
  const int handle = ObjectToHandle(this);
  // A script's modal form holds the script's form it was shown from, never the host's.
  FScriptModal = Application && Application->ScriptModalNow();
  TCustomForm* over = FScriptModal && Screen ? Screen->FocusedForm() : nullptr;
  if (over && (over == this || !over->Visible() || Application->IsHostWindow(over)))
    over = nullptr;
  if (Screen) {
    // The list works as a stack with the newest entry first, so nested modal forms give the focus
    // back in reverse order.
    Screen->SaveFocusedList()->Insert(0, Screen->FocusedForm());
    Screen->SetFocusedForm(this);
  }
  auto finish = [&]() {
    if (Screen && Screen->SaveFocusedList()->Count() > 0) {
      Screen->SetFocusedForm(static_cast<TCustomForm*>(Screen->SaveFocusedList()->First()));
      Screen->SaveFocusedList()->Delete(0);
    }
    // The form may have been freed by a handler inside the loop.
    if (HandleToObject(handle) != this) return;
    FModalLoop = nullptr;
    FScriptModal = false;
    FFormState.Exclude(fsModal);
    if (Application) Application->ModalFinished();
  };
  try {
    HandleNeeded();
    if (FScriptModal)
      ws::SetWindowModalOver(WidgetIfAllocated(), over ? over->Widget() : nullptr);
    else
      ws::SetWindowModal(WidgetIfAllocated(), true);
    // Cleared before Show, so that a result set in OnShow counts: the loop below is then not
    // entered. Quitting a loop that does not run yet would have no effect.
    FModalResult = mrNone;
    Show();
    // Shown from a step given in the host's window, the form would stay behind the host.
    if (FScriptModal) ws::BringForwardWhenMapped(WidgetIfAllocated());
    while (true) {
      if (FModalResult == mrNone) {
        const TScriptCodeScope hostCode(false);
        loop.exec();
      }
      if (HandleToObject(handle) != this) return mrCancel;
      // When the program ends, or the form was hidden without a result, the outcome is a cancel.
      if (Application && Application->Terminated() && FModalResult == mrNone)
        FModalResult = mrCancel;
      if (!FVisible && FModalResult == mrNone) FModalResult = mrCancel;
      if (FModalResult != mrNone) {
        // CloseModal may put mrNone back, and then the event loop runs again.
        CloseModal();
        if (FModalResult != mrNone) break;
      }
    }
    Hide();
    if (FScriptModal) ws::SetWindowModalOver(WidgetIfAllocated(), nullptr);
    ws::SetWindowModal(WidgetIfAllocated(), false);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return FModalResult;
}

// The end of a modal loop asks the form as Close does; caNone keeps it open.
void TCustomForm::CloseModal() {
  // Hiding is left to ShowModal once its loop is over, so only caNone and caFree need work here.
  TCloseAction action = caHide;
  if (!CloseQuery()) {
    action = caNone;
  } else {
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    // Release frees through a posted message, so ShowModal can still finish with the form.
    case caFree: Release(); break;
    default: break;
  }
}

namespace {

// Made on first use, so a check can also be added during static initialisation.
std::vector<TCustomForm::TCloseCheck>& CloseChecks() {
  static std::vector<TCustomForm::TCloseCheck> checks;
  return checks;
}

}  // namespace

// Adding the same check again has no effect, so it is asked once for each close.
void TCustomForm::AddCloseCheck(TCloseCheck ACheck) {
  auto& checks = CloseChecks();
  if (std::find(checks.begin(), checks.end(), ACheck) == checks.end()) checks.push_back(ACheck);
}

// The form's event is asked first, then the added checks in their order until one refuses. After a
// refusal no further check runs, and none can turn it into consent.
bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  for (TCloseCheck check : CloseChecks())
    if (canClose && !check(this)) canClose = false;
  return canClose;
}

void TCustomForm::Close() {
  // The loop of a modal form closes it: the result ends the loop and CloseModal asks the questions
  // there, so asking here would ask twice.
  if (FFormState.Contains(fsModal)) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  // An MDI child cannot be hidden (VisibleChanging throws), so its default is to be minimised.
  TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
  // Closing the main form ends the program, even when the action only minimises it; caNone alone
  // keeps both. The form is still there after caFree, as Release only posts.
  if (Application && Application->MainForm() == this && action != caNone)
    Application->Terminate();
}

// Posted rather than freed at once, because the caller may be an event handler of this very form,
// which still needs it when it returns.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::CMRelease(TMessage&) { Free(); }

void TCustomForm::WMClose(TWMClose&) { Close(); }

void TCustomForm::WMActivate(TWMActivate& Message) {
  const bool active = Message.Active != WA_INACTIVE;
  // A message that repeats the present state is dropped, so that OnActivate does not run twice for
  // one activation.
  if (active == FActive) return;
  Perform(active ? CM_ACTIVATE : CM_DEACTIVATE);
}

void TCustomForm::CMActivate(TMessage&) {
  FActive = true;
  // The screen learns of it first, so an OnActivate handler already sees this form as the active
  // one.
  if (Screen) Screen->SetActiveForm(this);
  Activate();
}

void TCustomForm::CMDeactivate(TMessage&) {
  FActive = false;
  // A tool-tip stays above every window: it must not outlive the window it explains, nor
  // stand over the window (a message box) that took the activation.
  if (Application) Application->CancelHint();
  Deactivate();
}

void TCustomForm::CMDialogKey(TWMKey& Message) {
  // Tab moves the focus, backwards with Shift. With Ctrl it is left to the controls, like any
  // other key.
  if (Message.CharCode == VK_TAB && !(KeyDataToShiftState(Message.KeyData).Contains(ssCtrl))) {
    const bool back = KeyDataToShiftState(Message.KeyData).Contains(ssShift);
    SelectNext(FActiveControl, !back, true);
    Message.Result = 1;
    return;
  }
  // Enter and Escape are for the default and cancel buttons among the controls.
  TMessage raw = AsMessage(Message);
  Broadcast(raw);
  // The broadcast worked on a copy, so its answer has to be carried back into the caller's
  // message.
  Message.Result = raw.Result;
}

// ---- focus ----

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  // While loading, a control may not have its parent yet, so whether it belongs to this form is
  // checked only later on.
  if (Control && !ComponentState().Contains(csLoading) &&
      (Control == this || GetParentForm(Control) != this))
    throw EInvalidOperation(QStringLiteral("Invalid control for ActiveControl"));
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  // Otherwise only the choice is kept, and Loaded or ShowWindow gives the focus later.
  if (!ComponentState().Contains(csLoading) && FVisible && Control && Control->CanFocus() &&
      HandleAllocated())
    FocusControl(Control);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control) return;
  if (!Control->CanFocus())
    throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  FActiveControl = Control;
  Control->FreeNotification(this);
  // The choice is already stored above, and ShowWindow acts on it when the form appears.
  if (!FVisible || !HandleAllocated()) return;
  Control->HandleNeeded();
  ws::SetFocus(Control->WidgetIfAllocated());
  // A window that is not the active one gets the focus when it is activated; the form takes
  // note now so that its controls see CM_ENTER in the same order as then.
  if (!Control->Focused()) SetFocusedControl(Control);
}

void TCustomForm::SetFocus() {
  if (!FVisible || !Enabled())
    throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  if (QWidget* w = WidgetIfAllocated()) ws::Activate(w);
  if (FActiveControl) FocusControl(FActiveControl);
}

// ContainsControl makes this cover the focus inside the control too. On removal the noted focus
// passes to the parent, so no pointer to the removed part stays behind.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) SetActiveControl(nullptr);
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (FFocusedControl == Control) return true;
  // The form itself may have the focus but is not its own active control.
  if (Control != this) FActiveControl = Control;
  TWinControl* old = FFocusedControl;
  // Stored before the messages go out, so that CM_EXIT and CM_ENTER handlers see the new state,
  // and a call for the same control from within one returns at once.
  FFocusedControl = Control;
  // CM_EXIT from the old control up to the ancestor both share, CM_ENTER down to the new one.
  std::vector<TWinControl*> newChain;
  // For a move from Edit1 in Panel1 to Edit2 in Panel2 on one page, the messages are exit Edit1,
  // exit Panel1, enter Panel2, enter Edit2. The page holds both and gets neither.
  for (TWinControl* c = Control; c && c != this; c = c->Parent()) newChain.push_back(c);
  auto shared = [&](TWinControl* c) {
    return std::find(newChain.begin(), newChain.end(), c) != newChain.end();
  };
  const int oldHandle = ObjectToHandle(old);
  for (TWinControl* c = old; c && c != this && !shared(c); c = c->Parent()) {
    c->Perform(CM_EXIT);
    // A handler may have freed the old control, and its parents can then no longer be reached
    // through it.
    if (HandleToObject(oldHandle) != old) break;
  }
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    if (old && (*it)->ContainsControl(old)) continue;
    (*it)->Perform(CM_ENTER);
  }
  // Every scrolling control on the way up, the innermost first, brings the new one into view.
  for (TWinControl* p = Control && Control != this ? Control->Parent() : nullptr; p;
       p = p == this ? nullptr : p->Parent())
    if (auto* scrolling = Is<TScrollingWinControl>(p)) scrolling->AutoScrollInView(Control);
  if (Screen) Screen->SetActiveControl(Control);
  if (Control) Control->FreeNotification(this);
  return true;
}

void TCustomForm::MouseWheelHandler(TMessage& Message) {
  // The wheel turns what lies under the pointer, as on every desktop today; the focused control
  // takes it only where the pointer is over none of the form's controls.
  const uint32_t at = uint32_t(Message.LParam);
  // LParam packs the point as two 16-bit halves. The signed casts keep negative coordinates, which
  // occur on monitors left of or above the primary one.
  TControl* target = FindVCLWindow({int16_t(LoWord(at)), int16_t(HiWord(at))});
  if (!target || GetParentForm(target) != this) target = FFocusedControl;
  if (!target) target = this;
  Message.Result = target->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

bool TCustomForm::WantChildKey(TControl*, TMessage&) { return false; }

// ---- TMonitor, TScreen ---------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TMonitor, "Forms")

TMonitor::TMonitor(int Index) : FIndex(Index) {}

namespace {
QScreen* ScreenAt(int index) {
  const auto screens = QGuiApplication::screens();
  // A monitor that is gone falls back to the primary screen. Even that may be null when there is
  // no screen, so callers check for it.
  if (index < 0 || index >= screens.size()) return QGuiApplication::primaryScreen();
  return screens[index];
}
TRect ToRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
}  // namespace

TRect TMonitor::BoundsRect() const {
  QScreen* s = ScreenAt(FIndex);
  return s ? ToRect(s->geometry()) : Rect(0, 0, 1024, 768);
}

TRect TMonitor::WorkareaRect() const {
  QScreen* s = ScreenAt(FIndex);
  return s ? ToRect(s->availableGeometry()) : Rect(0, 0, 1024, 768);
}

ORV_IMPLEMENT_CLASS(TScreen, "Forms")

namespace {
// References into other forms ("Form2.Edit1") find them by name among the screen's.
TComponent* FindScreenForm(const String& name) {
  if (!Screen || name.isEmpty()) return nullptr;
  for (int i = 0; i < Screen->CustomFormCount(); ++i)
    if (SameIdentifier(Screen->CustomForms(i)->Name(), name)) return Screen->CustomForms(i);
  return nullptr;
}
}  // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  // Lets references between forms be resolved for as long as the screen lives; the destructor
  // takes it back.
  RegisterFindGlobalComponentProc(&FindScreenForm);
  FSaveFocusedList = new TList;
  FHintFont = new TFont;
  FIconFont = new TFont;
  FMenuFont = new TFont;
  FMessageFont = new TFont;
  FCaptionFont = new TFont;
  FCaptionFont->SetStyle({fsBold});
  SetMessageBoxFont(FMessageFont);
}

TScreen::~TScreen() {
  UnregisterFindGlobalComponentProc(&FindScreenForm);
  FreeMonitors();
  delete FSaveFocusedList;
  delete FFonts;
  delete FImes;
  delete FHintFont;
  delete FIconFont;
  delete FMenuFont;
  // The message boxes share this font. It is taken back only while it is still the one in use, so
  // another font set since then stays.
  if (MessageBoxFont() == FMessageFont) SetMessageBoxFont(nullptr);
  delete FMessageFont;
  delete FCaptionFont;
}

void TScreen::FreeMonitors() {
  for (TMonitor* m : FMonitors) delete m;
  FMonitors.clear();
}

// Counts only the TForm objects, so an index here can differ from one in CustomForms. In a list of
// TForm, TCustomForm, TForm, index 1 gives the third entry.
TForm* TScreen::Forms(int Index) const {
  for (TCustomForm* f : FForms)
    if (auto* form = Is<TForm>(f)) {
      if (Index == 0) return form;
      --Index;
    }
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

TCustomForm* TScreen::CustomForms(int Index) const {
  if (Index < 0 || Index >= int(FForms.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FForms[size_t(Index)];
}

TForm* TScreen::ActiveForm() const { return Is<TForm>(FActiveForm); }

// A new form joins at the back and comes to the front when it is activated.
void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  // Removed first, so that an OnActiveFormChange handler run by the next line no longer finds the
  // form in the list.
  std::erase(FForms, Form);
  if (FActiveForm == Form) SetActiveForm(nullptr);
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  // A gone form leaves a nil place, so that each modal form still pops its own entry.
  for (int i = 0; i < FSaveFocusedList->Count(); ++i)
    if (FSaveFocusedList->Items(i) == Form) FSaveFocusedList->SetItems(i, nullptr);
  if (FActiveControl && Form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TScreen::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FActiveForm) FActiveForm = nullptr;
  if (AComponent == FFocusedForm) FFocusedForm = nullptr;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (FActiveForm == Form) return;
  // A form off the list is being destroyed: focus that moves among its dying children must not
  // make it active again, or the screen would keep it after it is gone.
  if (Form && std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) return;
  // Both fields are set together, and the list is put in order before the event tells others about
  // the change.
  FActiveForm = Form;
  FFocusedForm = Form;
  if (Form) BringFormToFront(Form);
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SendFormToBack(TCustomForm* Form) {
  auto it = std::find(FForms.begin(), FForms.end(), Form);
  if (it == FForms.end()) return;
  FForms.erase(it);
  FForms.push_back(Form);
}

void TScreen::BringFormToFront(TCustomForm* Form) {
  auto it = std::find(FForms.begin(), FForms.end(), Form);
  if (it == FForms.end() || it == FForms.begin()) return;
  FForms.erase(it);
  FForms.insert(FForms.begin(), Form);
}

void TScreen::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  // The control decides which form is active. Clearing the control leaves the active form as it
  // is.
  if (Control) SetActiveForm(GetParentForm(Control));
  if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  const bool app = QCoreApplication::instance() != nullptr;
  // Qt stacks override cursors, so the old one is taken off before the next goes on. At most one
  // set from here is thus in force, and none for crDefault.
  if (FCursor != crDefault && app) ws::RestoreOverrideCursor();
  FCursor = Value;
  if (Value != crDefault && app) ws::SetOverrideCursor(Value);
}

int TScreen::CursorCount() const { return 22 + int(FCursors.size()); }

// A cursor set with SetCursors wins. Otherwise indices from 0 down to -22 give numbers that stand
// in as handles: -11 gives 1000 + 11 = 1011. Any other index gives 0.
int TScreen::Cursors(int Index) const {
  for (const auto& [index, handle] : FCursors)
    if (index == Index) return handle;
  return Index <= 0 && Index >= -22 ? 1000 - Index : 0;
}

void TScreen::SetCursors(int Index, int Handle) {
  for (auto& entry : FCursors)
    if (entry.first == Index) {
      entry.second = Handle;
      return;
    }
  FCursors.emplace_back(Index, Handle);
}

// Reports at least one, so that Monitors(0) works even without a screen; its rectangles are then
// 1024 by 768.
int TScreen::MonitorCount() const {
  return std::max<int>(1, int(QGuiApplication::screens().size()));
}

// The objects are made on demand and hold only an index, so they follow the screens as those
// change.
TMonitor* TScreen::Monitors(int Index) const {
  if (Index < 0 || Index >= MonitorCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  while (int(FMonitors.size()) < MonitorCount()) FMonitors.push_back(new TMonitor(int(FMonitors.size())));
  return FMonitors[size_t(Index)];
}

TMonitor* TScreen::MonitorFromPoint(TPoint Point, TMonitorDefaultTo MonitorDefault) const {
  for (int i = 0; i < MonitorCount(); ++i)
    if (Monitors(i)->BoundsRect().Contains(Point)) return Monitors(i);
  // A point outside every monitor gets the first one, not the nearest, unless the caller asked for
  // null.
  if (MonitorDefault == mdNull) return nullptr;
  return Monitors(0);
}

// Picks the monitor with the largest overlap: a window with 300 of its 800 pixels of width on one
// and 500 on the next belongs to the second. One that touches none gets the first monitor, or null
// for mdNull.
TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo MonitorDefault) const {
  TMonitor* best = nullptr;
  int bestArea = 0;
  for (int i = 0; i < MonitorCount(); ++i) {
    TRect overlap;
    if (IntersectRect(overlap, R, Monitors(i)->BoundsRect()) &&
        overlap.Width() * overlap.Height() > bestArea) {
      best = Monitors(i);
      bestArea = overlap.Width() * overlap.Height();
    }
  }
  if (best || MonitorDefault == mdNull) return best;
  return Monitors(0);
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle, TMonitorDefaultTo MonitorDefault) const {
  if (TWinControl* c = FindControl(Handle)) {
    TRect r = c->BoundsRect();
    // BoundsRect is relative to the parent, so its size is put at the client origin, which is in
    // screen coordinates.
    const TPoint o = c->ClientOrigin();
    r = Bounds(o.X, o.Y, r.Width(), r.Height());
    return MonitorFromRect(r, MonitorDefault);
  }
  return MonitorDefault == mdNull ? nullptr : Monitors(0);
}

TRect TScreen::DesktopRect() const {
  TRect all;
  for (int i = 0; i < MonitorCount(); ++i) UnionRect(all, all, Monitors(i)->BoundsRect());
  return all;
}

TRect TScreen::WorkAreaRect() const { return Monitors(0)->WorkareaRect(); }
int TScreen::Width() const { return Monitors(0)->Width(); }
int TScreen::Height() const { return Monitors(0)->Height(); }

// Read from Qt once, sorted without regard to case, and kept by the screen. ResetFonts drops the
// list so that the next call reads it again.
TStrings* TScreen::Fonts() {
  if (!FFonts) {
    auto* list = new TStringList;
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    for (const QString& f : families) list->Add(f);
    FFonts = list;
  }
  return FFonts;
}

TStrings* TScreen::Imes() {
  if (!FImes) FImes = new TStringList;
  return FImes;
}

void TScreen::ResetFonts() {
  delete FFonts;
  FFonts = nullptr;
}

void TScreen::EnableAlign() {
  // Only the call that ends the outermost nesting realigns the forms; a surplus call is ignored.
  if (FAlignLevel > 0 && --FAlignLevel == 0) Realign();
}

void TScreen::Realign() {
  for (TCustomForm* f : FForms) f->Realign();
}

// ---- TApplication --------------------------------------------------------------------------

// The events scripts may bind on the application object.
ORV_IMPLEMENT_PUBLISHED(TApplication, "Forms",
  ORV_PROPERTY(OnException, OnException, OnException),
  ORV_PROPERTY(OnGetActiveFormHandle, OnGetActiveFormHandle, OnGetActiveFormHandle),
  ORV_PROPERTY(OnGetMainFormHandle, OnGetMainFormHandle, OnGetMainFormHandle),
  ORV_PROPERTY(OnHelp, OnHelp, OnHelp),
  ORV_PROPERTY(OnIdle, OnIdle, OnIdle),
  ORV_PROPERTY(OnMessage, OnMessage, OnMessage),
  ORV_PROPERTY(OnSettingChange, OnSettingChange, OnSettingChange))

namespace {
bool ApplicationMessageHook(TMsg& Msg) { return Application && Application->DoMessage(Msg); }
// Reached from inside the platform's event handling, where nothing may be thrown.
void ApplicationSettingChangeHook(int Flag, const String& Section) {
  if (!Application) return;
  try {
    Application->SettingChange(Flag, Section);
  } catch (...) {
    Application->HandleException(Application);
  }
}

void ApplicationExceptionHandler(TObject* Sender) {
  // This is called while an exception is being handled, so a bare throw passes that one on when
  // there is no application to take it.
  if (!Application) throw;
  Application->HandleException(Sender);
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // Widgets that format dates and numbers themselves (calendars, date pickers, spin boxes)
  // speak the program's fixed US English, as its format settings do, whatever the machine's.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  FDefaultFont = new TFont;
  FDefaultFont->OnChange = Bind<&TApplication::DefaultFontChanged>(this);
  FIcon = new TIcon;
  // The hooks reach the object through the global Application, which is set only after this
  // constructor returns; that is why they check it for null.
  SetMessageExceptionHandler(&ApplicationExceptionHandler);
  SetApplicationMessageHook(&ApplicationMessageHook);
  SetSettingChangeHook(&ApplicationSettingChangeHook);
}

TApplication::~TApplication() {
  // A second application object must not take the hooks away from the global one when it goes.
  if (Application == this) {
    SetMessageExceptionHandler(nullptr);
    SetApplicationMessageHook(nullptr);
    SetSettingChangeHook(nullptr);
  }
  delete FDefaultFont;
  delete FIcon;
}

TCustomForm* TApplication::CreateForm(TClass FormClass) {
  auto* form = As<TCustomForm>(FormClass->CreateComponent(this));
  // The first TForm created becomes the main form. FormDestroyed clears the field, so after the
  // main form is gone the next one created takes its place.
  if (!FMainForm)
    if (auto* main = Is<TForm>(form)) FMainForm = main;
  return form;
}

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (Form == FMainForm) FMainForm = nullptr;
  std::erase(FTopMostForms, Form);
  RemovePopupForm(Form);
}

void TApplication::Run() {
  FTerminated = false;
  if (FMainForm && FShowMainForm) FMainForm->Show();
  while (!FTerminated) {
    try {
      // An exception ends only this round of the loop; the program goes on until Terminate sets
      // the flag.
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
}

void TApplication::HandleMessage() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  // What the loop runs is the program's work until it reaches a script's handler.
  const TScriptCodeScope hostCode(false);
  QCoreApplication::sendPostedEvents();
  // Idle work runs only when there was nothing to process. The loop sleeps only if Idle reports
  // that it is done; when OnIdle clears Done, the caller comes straight back for another idle
  // round.
  if (dispatcher->processEvents(QEventLoop::AllEvents)) return;
  if (Idle() && !FTerminated) dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}

// Unlike HandleMessage, this never waits for events and runs no idle work.
void TApplication::ProcessMessages() {
  const TScriptCodeScope hostCode(false);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
  FTerminated = true;
  // Wakes a loop asleep in HandleMessage, which would otherwise see the flag only at the next
  // event.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

namespace {

// What the platform's idle time does for each showing form: its action lists, and those of the
// data modules it owns, update their actions' state.
void UpdateFormActions(TCustomForm* Form) {
  UpdateActionLists(Form);
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    TComponent* component = Form->Components(i);
    // A data module is taken to be any owned component that is neither a control nor an action
    // list. The form's own lists were covered by the first call.
    if (!Is<TControl>(component) && !Is<TCustomActionList>(component))
      UpdateActionLists(component);
  }
}

// Controls with csActionClient keep what they show in step on idle.
void InitiateControlActions(TWinControl* AParent) {
  // Copied first: an InitiateAction may rebuild its children.
  std::vector<TControl*> controls;
  for (int i = 0; i < AParent->ControlCount(); ++i) controls.push_back(AParent->Controls(i));
  for (TControl* control : controls) {
    if (control->ControlStyle().Contains(csActionClient)) control->InitiateAction();
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) InitiateControlActions(windowed);
  }
}

}  // namespace

bool TApplication::Idle() {
  // ActionUpdateDelay spaces the updates of the actions: an idle moment that comes sooner
  // leaves them, and a timer brings the idle moment back when the pause is over.
  bool update = true;
  if (FActionUpdateDelay > 0 && FLastActionUpdate.isValid()) {
    // With a delay of 200 and 50 ms gone since the last update, 150 are left: no update now, and a
    // timer set for 150 ms. Its empty function does nothing but wake the loop.
    const qint64 left = FActionUpdateDelay - FLastActionUpdate.elapsed();
    update = left <= 0;
    if (!update && qApp) QTimer::singleShot(int(left), qApp, [] {});
  }
  if (update) FLastActionUpdate.start();
  if (Screen && update)
    for (int i = 0; i < Screen->CustomFormCount(); ++i)
      if (TCustomForm* form = Screen->CustomForms(i); form->Showing()) UpdateFormActions(form);
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  // Comes after OnIdle, so that the controls pick up what the handler changed.
  for (int i = 0; Screen && update && i < Screen->CustomFormCount(); ++i)
    if (TCustomForm* form = Screen->CustomForms(i); form->Showing()) InitiateControlActions(form);
  return done;
}

bool TApplication::DoMessage(TMsg& Msg) {
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  return handled;
}

void TApplication::HandleException(TObject* Sender) {
  try {
    // Throws the exception now being handled once more, so that the clauses below can sort it;
    // call this only from inside a catch block. EAbort ends without a word, and anything that is
    // neither an Exception nor a std::exception passes on to the caller.
    throw;
  } catch (const EAbort&) {
  } catch (Exception& e) {
    if (OnException) OnException(Sender, &e);
    else ShowException(&e);
  } catch (const std::exception& e) {
    // Wrapped so that handlers meet one type. The wrapper lives only until this clause ends, so a
    // handler must not keep the pointer.
    Exception wrapped(String::fromUtf8(e.what()));
    if (OnException) OnException(Sender, &wrapped);
    else ShowException(&wrapped);
  }
}

void TApplication::ShowException(Exception* E) {
  String message = QuoteControlCharacters(E->Message());
  // Closes the sentence if it is open: "Disk full" becomes "Disk full.", while an empty message
  // stays empty.
  if (!message.isEmpty() && !message.endsWith(u'.')) message += u'.';
  qWarning().noquote() << message;
}

HWND TApplication::MainFormHandle() const {
  // Asks for the handle only when there is one, so that the question does not make a window. The
  // event then has the last word.
  HWND handle = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : 0;
  if (OnGetMainFormHandle) OnGetMainFormHandle(handle);
  return handle;
}

HWND TApplication::ActiveFormHandle() const {
  TCustomForm* f = Screen ? Screen->ActiveCustomForm() : nullptr;
  HWND handle = f && f->HandleAllocated() ? f->Handle() : 0;
  if (OnGetActiveFormHandle) OnGetActiveFormHandle(handle);
  return handle;
}

void TApplication::SetTitle(const String& Value) {
  // Not Qt's application display name: X11 window managers would show it after every
  // window's caption, so the main window's title would read twice.
  FTitle = Value;
}

void TApplication::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  // A handler takes over the display completely; only without one is the hint sent out as an
  // action.
  if (OnHint) {
    OnHint(this);
    return;
  }
  THintAction action;
  action.SetHint(Value);
  action.Execute();
}

String TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) HideHint();
}

void TApplication::ModalStarted() {
  ++FModalLevel;
  // The hint belongs to a window the modal one now blocks.
  CancelHint();
}
void TApplication::ModalFinished() {
  // A surplus call is ignored, so the level never goes below zero.
  if (FModalLevel > 0) --FModalLevel;
}

void TApplication::Minimize() {
  if (FMainForm) FMainForm->SetWindowState(wsMinimized);
  if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
  if (FMainForm) FMainForm->SetWindowState(wsNormal);
  if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
  if (FMainForm) FMainForm->Show();
}

// Both pointers start as null before any code runs, so static initialisers in other files can test
// them.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
// The program's objects exist before main, as the platform's units make them.
struct TGlobalObjects {
  TGlobalObjects() {
    Application = new TApplication(nullptr);
    Screen = new TScreen(nullptr);
  }
};
const TGlobalObjects GlobalObjects;
}  // namespace

// Climbs from the control to the first parent with help of its own. A keyword is used when the
// type asks for it or there is no context number; a control that has both and another type uses
// the number.
bool ShowControlHelp(TControl* Control) {
  if (!Application) return false;
  for (TControl* c = Control; c; c = c->Parent()) {
    const bool keyword = !c->HelpKeyword().isEmpty();
    if (!keyword && c->HelpContext() == 0) continue;
    if (keyword && (c->HelpType() == htKeyword || c->HelpContext() == 0))
      Application->HelpKeyword(c->HelpKeyword());
    else
      Application->HelpContext(c->HelpContext());
    return true;
  }
  return false;
}

// Compares the key with the character after the first ampersand, ignoring case: "E&xit" answers to
// X. Without an ampersand, or with one only at the end, there is no match.
bool IsAccel(uint16_t VK, const String& Str) {
  const qsizetype amp = Str.indexOf(u'&');
  if (amp < 0 || amp + 1 >= Str.size()) return false;
  return Str.at(amp + 1).toUpper().unicode() == QChar(VK).toUpper().unicode();
}

bool ForegroundTask() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }

// ---- GetParentForm -------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  if (!Control) return nullptr;
  TControl* c = Control;
  // TopForm asks for the outermost parent and gives null if that is not a form. Otherwise the
  // nearest form counts, which may be the control itself.
  if (TopForm) {
    while (c->Parent()) c = c->Parent();
    return Is<TCustomForm>(c);
  }
  while (c && !Is<TCustomForm>(c)) c = c->Parent();
  return Is<TCustomForm>(c);
}

// The same search for callers that cannot go on without a form: it throws where GetParentForm
// returns null.
TCustomForm* ValidParentForm(TControl* Control, bool TopForm) {
  TCustomForm* form = GetParentForm(Control, TopForm);
  if (!form)
    throw EInvalidOperation(
        QStringLiteral("Control '%1' has no parent form").arg(Control ? Control->Name() : String()));
  return form;
}

}  // namespace orv

namespace orv {

// ---- MDI arranging -------------------------------------------------------------------------

namespace {
// How far each cascaded window sits below and right of the one before: a caption's height.
constexpr int CascadeStep = 24;
// The size of a minimised window's strip along the bottom.
constexpr int IconWidth = 160;
constexpr int IconHeight = 24;
}  // namespace

// The style test sits in the loop condition, so a form that is not fsMDIForm counts no children.
// Hidden and minimised children are included.
int TForm::MDIChildCount() const {
  int count = 0;
  for (int i = 0; FormStyle() == fsMDIForm && Screen && i < Screen->CustomFormCount(); ++i)
    if (Screen->CustomForms(i)->FormStyle() == fsMDIChild) ++count;
  return count;
}

TForm* TForm::MDIChildren(int Index) const {
  for (int i = 0; FormStyle() == fsMDIForm && Screen && i < Screen->CustomFormCount(); ++i) {
    auto* form = Is<TForm>(Screen->CustomForms(i));
    if (!form || form->FormStyle() != fsMDIChild) continue;
    if (Index-- == 0) return form;
  }
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

std::vector<TForm*> TForm::ShownMDIChildren(bool Iconic) const {
  std::vector<TForm*> out;
  for (int i = 0; i < MDIChildCount(); ++i) {
    TForm* child = MDIChildren(i);
    if (child->Visible() && (child->WindowState() == wsMinimized) == Iconic)
      out.push_back(child);
  }
  return out;
}

void TForm::Cascade() {
  const std::vector<TForm*> children = ShownMDIChildren(false);
  if (children.empty()) return;
  const TPoint origin = ClientOrigin();
  // Each window takes two thirds of the client area, and at least one pixel when that area is
  // tiny.
  const int width = std::max(1, ClientWidth() * 2 / 3);
  const int height = std::max(1, ClientHeight() * 2 / 3);
  // Start again at the top once the next step would leave the client area.
  const int steps = std::max(1, std::min((ClientWidth() - width) / CascadeStep,
                                         (ClientHeight() - height) / CascadeStep) + 1);
  // A client of 900 by 600 gives windows of 600 by 400 and min(300 / 24, 200 / 24) + 1 = 9 steps.
  // The ninth window is offset by 192, and the tenth starts at 0 again.
  for (size_t i = 0; i < children.size(); ++i) {
    const int offset = int(i % size_t(steps)) * CascadeStep;
    children[i]->SetWindowState(wsNormal);
    children[i]->SetBounds(origin.X + offset, origin.Y + offset, width, height);
  }
}

// Up to three windows share the area in strips (rows for tbHorizontal, columns for tbVertical);
// more make a grid.
void TForm::Tile() {
  const std::vector<TForm*> children = ShownMDIChildren(false);
  if (children.empty()) return;
  const int n = int(children.size());
  // Five windows give int(sqrt(5)) = 2 across and (5 + 1) / 2 = 3 along: two columns and three
  // rows for tbHorizontal, with the last cell left empty.
  const int across = n <= 3 ? 1 : int(std::sqrt(double(n)));
  const int along = (n + across - 1) / across;
  const bool rows = FTileMode == tbHorizontal;
  const int cols = rows ? across : along;
  const int lines = rows ? along : across;
  const TPoint origin = ClientOrigin();
  // Rounded down, so a few pixels may stay free at the right and bottom.
  const int cellWidth = ClientWidth() / cols, cellHeight = ClientHeight() / lines;
  for (int i = 0; i < n; ++i) {
    const int col = rows ? i % cols : i / lines;
    const int line = rows ? i / cols : i % lines;
    children[size_t(i)]->SetWindowState(wsNormal);
    children[size_t(i)]->SetBounds(origin.X + col * cellWidth, origin.Y + line * cellHeight,
                                   cellWidth, cellHeight);
  }
}

std::vector<TForm*> TForm::VisibleMDIChildren() const {
  std::vector<TForm*> out;
  for (int i = 0; i < MDIChildCount(); ++i)
    if (MDIChildren(i)->Visible()) out.push_back(MDIChildren(i));
  return out;
}

// Screen keeps the form last activated first, so the first visible child is the active one.
TForm* TForm::ActiveMDIChild() const {
  const std::vector<TForm*> children = VisibleMDIChildren();
  return children.empty() ? nullptr : children.front();
}

void TForm::ActivateMDIChild(TForm* Child) {
  TForm* old = ActiveMDIChild();
  // The old child hears that it lost the activation before the new one hears that it gained it.
  if (old && old != Child && old->Active()) old->Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  if (Screen) Screen->BringFormToFront(Child);
  if (QWidget* w = Child->WidgetIfAllocated()) {
    ws::Raise(w);
    ws::Activate(w);
  }
  // Sent directly, without waiting for the window system. Should its own message come as well,
  // WMActivate drops the repeat.
  if (!Child->Active()) Child->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
}

void TForm::Next() {
  const std::vector<TForm*> children = VisibleMDIChildren();
  if (children.size() < 2) return;
  // With A, B, C in order, B comes to the front and A goes to the back, which leaves B, C, A;
  // repeated calls thus visit every child. The vector is a copy, so children[0] is still A after
  // the activation.
  ActivateMDIChild(children[1]);
  if (Screen) Screen->SendFormToBack(children[0]);
}

void TForm::Previous() {
  const std::vector<TForm*> children = VisibleMDIChildren();
  if (children.size() < 2) return;
  // Undoes Next: B, C, A becomes A, B, C. Bringing the last one forward is enough, as the others
  // keep their order.
  ActivateMDIChild(children.back());
}

void TForm::ArrangeIcons() {
  const std::vector<TForm*> icons = ShownMDIChildren(true);
  const TPoint origin = ClientOrigin();
  // A client 500 wide holds 500 / 160 = 3 strips in a row. The fourth starts a second row above
  // the first, since rows are counted from the bottom.
  const int perRow = std::max(1, ClientWidth() / IconWidth);
  for (size_t i = 0; i < icons.size(); ++i) {
    const int col = int(i % size_t(perRow)), row = int(i / size_t(perRow));
    icons[i]->SetBounds(origin.X + col * IconWidth,
                        origin.Y + ClientHeight() - (row + 1) * IconHeight, IconWidth,
                        IconHeight);
  }
}

}  // namespace orv
