#pragma once
// What the Controls library adds to the GUI layer for scripts: the unit's two global variables
// that the platform keeps no use for, and the text-buffer copy of GetTextBuf.

#include "bindings/libraries/classes_platform.h"
#include "bindings/libraries/geometry_events.h"
#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_platform.h"
#include "platform/gui/hints.h"
#include "platform/gui/control_actions.h"
#include "platform/gui/controls.h"
#include "platform/gui/custom_hints.h"
#include "platform/gui/gestures.h"
#include "source/core/event_broker.h"
#include "source/core/record_wrapper.h"

namespace orv {

// The thread that shows and hides a hint component's window. Scripts run no threads here: its
// work runs on the thread of the script, at once. It holds the window and the hint by handle,
// so one freed meanwhile is passed over, not touched.
class TCustomHintShowHideThread : public TThread {
  ORV_CLASS(TCustomHintShowHideThread, TThread)
public:
  TCustomHintShowHideThread(TCustomHintWindow* Hint, TCustomHint* HintObject);
  // Shows the window where it was placed; the hint's HideAfter then hides it.
  void ResumeWork();
  // The thread body: one show, as ResumeWork.
  void Execute() { ResumeWork(); }
  void HideHint();

private:
  TCustomHintWindow* Window() const;
  TCustomHint* Hint() const;
  int FWindow;
  int FHint;
};

// OnGesture's EventInfo as scripts read it. The points are point records of their own; the
// flags a mask (gfBegin bit 0, gfInertia bit 1, gfEnd bit 2).
class TGestureEventInfoWrapper : public TatRecordWrapper {
  ORV_CLASS(TGestureEventInfoWrapper, TatRecordWrapper)
public:
  using TRecord = TGestureEventInfo;
  TGestureEventInfoWrapper() = default;
  explicit TGestureEventInfoWrapper(const TGestureEventInfo& ARecord);
  ~TGestureEventInfoWrapper() override;
  TGestureEventInfo ObjToRec() const;
  TObject* Location() const;
  TObject* InertiaVector() const;
  TObject* TapLocation() const;

  int32_t GestureID = 0;
  int32_t Flags = 0;
  double Angle = 0;
  int32_t Distance = 0;

private:
  TGestureEventInfo FRecord;
  std::unique_ptr<TatRecordWrapper> FLocation, FInertiaVector, FTapLocation;
};

// The event info reaches a routine as a record object that lives until the next gesture event
// makes its own, so a routine cannot keep it; nothing is written back.
template <>
struct TatEventValue<TGestureEventInfo> {
  static Variant ToVariant(const TGestureEventInfo& AValue);
};

namespace controlsobj {
ORV_SCRIPT_EXCEPTION(EGestureException, sysobj::Exception)
}  // namespace controlsobj

}  // namespace orv

namespace orv {
class TatVirtualMachine;
}  // namespace orv

namespace orv::binding {

// TStandardGestures as a script mask: bits 1 to 31 stand for sgLeft to sgChevronUp; the three
// gestures beyond (32 to 34) neither show in a mask nor come from one.
int32_t StandardGestureMask(TStandardGestures AGestures);
TStandardGestures StandardGesturesOfMask(int32_t AMask);
// A touch manager of the class the script named (TTouchManager or TCustomTouchManager).
TCustomTouchManager* NewTouchManager(TatVirtualMachine* M, TControl* AControl);

// A control's action link of class ALinkClass, or of the script class the constructor was
// called through when that descends from it: AClient must be a control (EInvalidCast
// otherwise; EInvalidOperation for nil, as a link without its control has nothing to show).
TObject* CreateActionLink(TatVirtualMachine* M, TClass ALinkClass, TObject* AClient);

// The control being created and the new-style switch, as scripts read and set them.
extern TWinControl* CreationControl;
extern bool NewStyleControls;

// GetTextBuf into a private scratch copy of Buffer: the characters copied (at most BufSize - 1);
// the script's own text is left as it was.
int32_t ControlTextBuf(TControl* AControl, const String& ABuffer, int32_t ABufSize);

// PaintTo by device context: a handle that names no canvas paints nothing, as a stale device
// context would.
void PaintToDC(TWinControl* AControl, int32_t ADC, int32_t AX, int32_t AY);
// THintWindow.IsHintMsg with the Windows message record the script gives (its point is not
// carried), written back as the platform left it.
bool HintMsg(THintWindow* AWindow, TWinMsg& AMsg);
// The canvas a device-context handle stands for, or nil.
TCanvas* CanvasOfDC(int32_t ADC);
// The hint's frame drawn on the canvas of a device context (none: nothing is drawn).
void NCPaintHintDC(TCustomHint* AHint, TCustomHintWindow* AWindow, int32_t ADC);

// The unit's window routines on this platform's controls and canvases: the parent's colour
// filled behind the control, a buffered repaint of a part of a window, a message handed to a window's procedure
// (0 for a handle no control has), the application's window (there is none: 0) and a shift of
// a canvas's origin.
void PerformEraseBackground(TControl* AControl, int32_t ADC);
void PerformBufferedPrintClient(int32_t AHandle, const TRect& ARect);
int32_t InitWndProc(int32_t AWindow, uint32_t AMsg, int32_t AWParam, int32_t ALParam);
int32_t SendAppMessage(uint32_t AMsg, int32_t AWParam, int32_t ALParam);
void MoveWindowOrg(int32_t ADC, int32_t ADX, int32_t ADY);

}  // namespace orv::binding
