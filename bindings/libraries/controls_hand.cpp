// The Controls wrappers that are not mechanical.

#include "bindings/controls_library.h"
#include "platform/gui/forms.h"
#include "platform/gui/graphics.h"
#include "platform/gui/messages.h"
#include "platform/gui/widgetset.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <vector>

namespace orv {

namespace binding {

// Both are plain globals, not per-thread values, so a change made by one script is seen by the
// others in the process.
TWinControl* CreationControl = nullptr;
bool NewStyleControls = true;

TObject* CreateActionLink(TatVirtualMachine* M, TClass ALinkClass, TObject* AClient) {
  // Nil is refused before the cast below, so the script gets a message naming the link class it
  // tried to create.
  if (!AClient)
    throw EInvalidOperation(
        QStringLiteral("%1 needs a control as its client").arg(ALinkClass->ClassName()));
  auto* control = As<TControl>(AClient);
  // The unique_ptr owns the link until AfterConstruction has finished, so an exception there does
  // not leak it. The release below passes ownership to the caller.
  std::unique_ptr<TControlActionLink> link(
      CreateControlActionLink(ClassToBuild(M, ALinkClass), control));
  link->AfterConstruction();
  return link.release();
}

int32_t ControlTextBuf(TControl* AControl, const String& ABuffer, int32_t ABufSize) {
  // This also keeps a negative size out of the size_t conversions below, where it would turn into
  // a huge number.
  if (ABufSize <= 0) return 0;
  // The scratch buffer is sized for the control's whole text as well as for the size asked. With
  // ABufSize 5, a text of 10 characters and a 3-character ABuffer it holds max(5, 11, 4) = 11,
  // though GetTextBuf is still told 5.
  const size_t size = std::max<size_t>(size_t(ABufSize), size_t(AControl->GetTextLen()) + 1);
  std::vector<QChar> scratch(std::max<size_t>(size, size_t(ABuffer.size()) + 1));
  std::copy(ABuffer.begin(), ABuffer.end(), scratch.begin());
  return AControl->GetTextBuf(scratch.data(), ABufSize);
}

bool HintMsg(THintWindow* AWindow, TWinMsg& AMsg) {
  TMsg msg = win::MsgOf(AMsg);
  const bool result = AWindow->IsHintMsg(msg);
  // The message is written back whatever the answer, so changes made by IsHintMsg reach the caller
  // even when it returns false.
  AMsg = win::WinMsgOf(msg);
  return result;
}

// A device context is here the object handle of a canvas. The lookup asks for TCanvas, which is
// what makes the static_cast valid; the drawing routines below rely on null meaning that there is
// nothing to draw on.
TCanvas* CanvasOfDC(int32_t ADC) {
  return static_cast<TCanvas*>(HandleToObject(ADC, TCanvas::StaticClass()));
}

void PaintToDC(TWinControl* AControl, int32_t ADC, int32_t AX, int32_t AY) {
  if (TCanvas* canvas = CanvasOfDC(ADC)) AControl->PaintTo(canvas, AX, AY);
}

void NCPaintHintDC(TCustomHint* AHint, TCustomHintWindow* AWindow, int32_t ADC) {
  if (TCanvas* canvas = CanvasOfDC(ADC)) AHint->NCPaintHint(AWindow, canvas);
}

void PerformEraseBackground(TControl* AControl, int32_t ADC) {
  TCanvas* canvas = CanvasOfDC(ADC);
  // A control without a parent has nothing behind it to paint, so the canvas is left as it is.
  if (!canvas || !AControl || !AControl->Parent()) return;
  AControl->Parent()->PaintBackgroundTo(canvas, AControl->BoundsRect());
}

void PerformBufferedPrintClient(int32_t AHandle, const TRect& ARect) {
  TWinControl* control = FindControl(AHandle);
  if (!control) return;
  // The message is sent before the rectangle is looked at, so the control receives it for an empty
  // rectangle too.
  control->Perform(CM_BUFFEREDPRINTCLIENT, 0, 0);
  // Only the rectangle asked for is painted again; an empty one paints nothing.
  if (ARect.IsEmpty()) return;
  ws::Invalidate(control->Widget(), &ARect);
}

int32_t InitWndProc(int32_t AWindow, uint32_t AMsg, int32_t AWParam, int32_t ALParam) {
  TWinControl* control = FindControl(AWindow);
  return control ? control->Perform(AMsg, AWParam, ALParam) : 0;
}

int32_t SendAppMessage(uint32_t AMsg, int32_t AWParam, int32_t ALParam) {
  if (!Application) return 0;
  // Result starts at 0, so a message that WndProc leaves unanswered returns the same 0 as having
  // no Application.
  TMessage message{AMsg, AWParam, ALParam, 0};
  Application->WndProc(message);
  return message.Result;
}

void MoveWindowOrg(int32_t ADC, int32_t ADX, int32_t ADY) {
  // The shift adds to the painter's current transform: two calls with ADX 5 move the origin by 10.
  // A caller that wants the old origin back must shift by the negated amounts.
  if (TCanvas* canvas = CanvasOfDC(ADC)) canvas->Painter()->translate(ADX, ADY);
}

}  // namespace binding

ORV_IMPLEMENT_CLASS(TCustomHintShowHideThread, "Controls")

TCustomHintShowHideThread::TCustomHintShowHideThread(TCustomHintWindow* Hint,
                                                     TCustomHint* HintObject)
    : FWindow(ObjectToHandle(Hint)), FHint(ObjectToHandle(HintObject)) {}

// The handle is looked up afresh on each call, so callers must test for null every time and not
// keep the pointer.
TCustomHintWindow* TCustomHintShowHideThread::Window() const {
  return static_cast<TCustomHintWindow*>(HandleToObject(FWindow, TCustomHintWindow::StaticClass()));
}

TCustomHint* TCustomHintShowHideThread::Hint() const {
  return static_cast<TCustomHint*>(HandleToObject(FHint, TCustomHint::StaticClass()));
}

void TCustomHintShowHideThread::ResumeWork() {
  TCustomHintWindow* window = Window();
  if (!window) return;
  // The window's handle is created before it is made visible.
  window->HandleNeeded();
  window->SetVisible(true);
  TCustomHint* hint = Hint();
  // A negative HideAfter starts no timer, and the window stays up until HideHint or other code
  // hides it.
  if (!hint || hint->HideAfter() < 0) return;
  // The lambda captures the window's handle by value, not this, because the thread object or the
  // window may be gone when the timer fires. HideAfter is in milliseconds, and the timer needs a
  // running event loop on this thread.
  QTimer::singleShot(hint->HideAfter(), [handle = FWindow] {
    if (auto* w = static_cast<TCustomHintWindow*>(
            HandleToObject(handle, TCustomHintWindow::StaticClass())))
      w->SetVisible(false);
  });
}

void TCustomHintShowHideThread::HideHint() {
  if (TCustomHintWindow* window = Window()) window->SetVisible(false);
}

namespace {

// The class the script named, placed in a foreign parent window.
Variant ParentedControl(TatVirtualMachine* M) {
  const TClass ref = binding::ClassToBuild(M, TWinControl::StaticClass());
  // Argument 0 is the window handle of the foreign parent.
  return ObjectToVar(TWinControl::CreateParentedControl(ref, binding::ArgInteger(M, 0)));
}

}  // namespace

void TatControlsLibrary::__TWinControlCreateParented(TatVirtualMachine* M) {
  M->ReturnOutputArg(ParentedControl(M));
}

// Does the same as CreateParented, since the class to build comes from the call itself in both.
void TatControlsLibrary::__TWinControlCreateParentedControl(TatVirtualMachine* M) {
  M->ReturnOutputArg(ParentedControl(M));
}

}  // namespace orv
