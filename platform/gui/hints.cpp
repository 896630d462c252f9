#include "platform/gui/hints.h"

#include "platform/gui/actions.h"
#include "platform/gui/forms.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/images.h"
#include "platform/gui/widgetset.h"

#include <QCoreApplication>
#include <QTimer>

namespace orv {

ORV_IMPLEMENT_CLASS(THintWindow, "Controls")

namespace {
constexpr int HintMargin = 2;

// A single-shot timer of the application that calls Fire; nil before the application exists.
QTimer* SingleShot(void (*Fire)()) {
  if (!QCoreApplication::instance()) return nullptr;
  auto* timer = new QTimer(QCoreApplication::instance());
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, Fire);
  return timer;
}

QTimer* HideTimer() {
  static QTimer* timer = nullptr;
  if (!timer) timer = SingleShot([] {
    if (Application) Application->HideHint();
  });
  return timer;
}

// A point where a hint is to show, and the timer that shows it there.
struct THintAt {
  TPoint Pos{};
  QTimer* Timer = nullptr;
};

// The hint of the control under a point after the short pause, unless the mouse moved on.
THintAt& Reshow() {
  static THintAt at;
  if (!at.Timer) at.Timer = SingleShot([] {
    if (Application) Application->ActivateHint(Reshow().Pos);
  });
  return at;
}

// The hint of the control the mouse came onto once it has rested there for HintPause; the
// point is the last the mouse moved to.
THintAt& Wake() {
  static THintAt at;
  if (!at.Timer) at.Timer = SingleShot([] {
    if (Application && !(Application->HintWindow() && Application->HintWindow()->Active()))
      Application->ActivateHint(Wake().Pos);
  });
  return at;
}
}  // namespace

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  InitColor(clInfoBk, false);
  Brush()->SetColor(clInfoBk);
  FVisible = false;
  if (Screen) Font()->Assign(Screen->HintFont());
}

void THintWindow::CreateWnd() {
  TCustomControl::CreateWnd();
  ws::MakeToolTipWindow(WidgetIfAllocated());
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint) {
  TRect r = Rect(0, 0, MaxWidth > 0 ? MaxWidth : 600, 0);
  String text = AHint;
  // Measured on a bitmap: the window may have no size (and so no canvas) yet.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  measure.Canvas()->TextRect(r, text, {tfCalcRect, tfWordBreak, tfNoPrefix});
  r.Right += 2 * (HintMargin + 2);
  r.Bottom += 2 * (HintMargin + 1);
  return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& AHint) {
  SetCaption(AHint);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  HandleNeeded();
  QWidget* w = WidgetIfAllocated();
  ws::SetGeometry(w, Rect);
  FVisible = true;
  ws::SetVisible(w, true);
  ws::Raise(w);
  Invalidate();
}

bool THintWindow::Active() const { return FVisible && Showing(); }

bool THintWindow::IsHintMsg(TMsg& Msg) {
  return (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) ||
         (Msg.message >= WM_LBUTTONDOWN && Msg.message <= WM_MOUSELAST) ||
         Msg.message == WM_ACTIVATE;
}

void THintWindow::ReleaseHandle() {
  FVisible = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  c->Brush()->SetColor(clInfoText);
  c->FrameRect(r);
  c->Font()->Assign(Font());
  c->Font()->SetColor(clInfoText);
  r.Inflate(-(HintMargin + 2), -(HintMargin + 1));
  DrawControlText(c, r, Caption(), true, {tfWordBreak, tfNoPrefix});
}

// ---- The application's hint handling -------------------------------------------------------

bool TApplication::ShowHintFor(TControl* Control, TPoint CursorPos) {
  if (!FShowHint || !Control) return false;
  // The deepest control under the mouse that has a hint to show.
  TControl* target = Control;
  if (Control->IsWindowed()) {
    auto* win = static_cast<TWinControl*>(Control);
    if (TControl* inner = win->ControlAtPos(win->ScreenToClient(CursorPos), true, true, true))
      target = inner;
  }
  // A control that shows hints is asked even without a hint text of its own: it may make one
  // for the point (an editor's word under the mouse); the text then comes from its parents.
  TControl* asked = target;
  while (asked && !asked->ShowHint() && !asked->ShowsPartTips()) asked = asked->Parent();
  while (target && (target->Hint().isEmpty() || !target->ShowHint())) {
    if (!target->ParentShowHint() || !target->Parent()) {
      if (target->Hint().isEmpty() || !target->ShowHint()) target = nullptr;
      break;
    }
    target = target->Parent();
  }
  String hintText = target ? target->Hint() : String();
  if (asked && (!target || target != asked)) {
    bool below = false;  // asked lies inside target (or there is no target)
    for (TControl* c = asked; c && !below; c = c->Parent()) below = !target || c == target;
    if (below) target = asked;
  }
  if (!target) {
    HideHint();
    return false;
  }
  THintInfo info;
  info.HintControl = target;
  info.HintPos = {CursorPos.X, CursorPos.Y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 600;
  info.HintColor = FHintColor;
  info.CursorRect = target->ClientRect();
  info.CursorPos = target->ScreenToClient(CursorPos);
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(hintText);
  // "Save (Ctrl+S)": the shortcut of the control's action follows its hint.
  if (auto* action = Is<TCustomAction>(target->Action());
      FHintShortCuts && action && action->ShortCut() != 0 && !info.HintStr.isEmpty())
    info.HintStr += QStringLiteral(" (%1)").arg(ShortCutToText(action->ShortCut()));
  {
    TMessageData data(&info);
    if (target->Perform(CM_HINTSHOW, 0, data.Param()) != 0) {
      HideHint();
      return true;
    }
  }
  SetHint(GetLongHint(hintText));
  if (info.HintStr.isEmpty()) return true;
  if (!FHintWindow) FHintWindow = new THintWindow(this);
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
  r.Offset(info.HintPos.X, info.HintPos.Y);
  FHintWindow->ActivateHint(r, info.HintStr);
  FHintControl = target;
  const TPoint origin = target->ClientToScreen({info.CursorRect.Left, info.CursorRect.Top});
  FHintCursorRect = Bounds(origin.X, origin.Y, info.CursorRect.Width(), info.CursorRect.Height());
  if (QTimer* t = HideTimer(); t && info.HideTimeout > 0) t->start(info.HideTimeout);
  return true;
}

void TApplication::HintMouseMessage(TControl* Control, const TMessage& Message) {
  THintAt& wake = Wake();
  if (Message.Msg == WM_MOUSEMOVE)
    wake.Pos = Control->ClientToScreen({int16_t(Message.LParamLo()), int16_t(Message.LParamHi())});
  else if (wake.Timer)
    wake.Timer->stop();
  if (!FHintWindow || !FHintWindow->Active()) return;
  if (Message.Msg != WM_MOUSEMOVE) {
    HideHint();
    return;
  }
  if (FHintCursorRect.Contains(wake.Pos)) return;
  HideHint();
  THintAt& reshow = Reshow();
  reshow.Pos = wake.Pos;
  if (reshow.Timer) reshow.Timer->start(std::max(FHintShortPause, 0));
}

void TApplication::MouseControlChanged(TControl* Control) {
  // A control being designed shows the designer's hints, not its own.
  if (Control && Control->ComponentState().Contains(csDesigning)) Control = nullptr;
  const bool partTips = Control && Control->ShowsPartTips();
  while (Control && Control->Hint().isEmpty()) Control = Control->Parent();
  SetHint(Control ? GetLongHint(Control->Hint()) : String());
  if (QTimer* wake = Wake().Timer) {
    if ((Control || partTips) && FShowHint) wake->start(std::max(FHintPause, 0));
    else wake->stop();
  }
}

bool TApplication::HintPauseRunning() const {
  const QTimer* wake = Wake().Timer;
  return wake && wake->isActive();
}

void TApplication::ActivateHint(TPoint CursorPos) {
  if (TWinControl* window = FindVCLWindow(CursorPos)) ShowHintFor(window, CursorPos);
}

void TApplication::CancelHint() { HideHint(); }

void TApplication::HideHint() {
  FHintControl = nullptr;
  if (FHintWindow && FHintWindow->Active()) {
    FHintWindow->ReleaseHandle();
  }
}

}  // namespace orv
