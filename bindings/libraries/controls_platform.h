#pragma once
// What the Controls library adds to the GUI layer for scripts: the unit's two global variables
// that the platform keeps no use for, and the text-buffer copy of GetTextBuf.

#include "bindings/libraries/classes_platform.h"
#include "bindings/libraries/windows_platform.h"
#include "platform/gui/hints.h"
#include "platform/gui/control_actions.h"
#include "platform/gui/controls.h"
#include "platform/gui/custom_hints.h"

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

}  // namespace orv

namespace orv {
class TatVirtualMachine;
}  // namespace orv

namespace orv::binding {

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
// filled behind the control, a buffered repaint, a message handed to a window's procedure
// (0 for a handle no control has), the application's window (there is none: 0) and a shift of
// a canvas's origin.
void PerformEraseBackground(TControl* AControl, int32_t ADC);
void PerformBufferedPrintClient(int32_t AHandle, const TRect& ARect);
int32_t InitWndProc(int32_t AWindow, uint32_t AMsg, int32_t AWParam, int32_t ALParam);
int32_t SendAppMessage(uint32_t AMsg, int32_t AWParam, int32_t ALParam);
void MoveWindowOrg(int32_t ADC, int32_t ADX, int32_t ADY);

}  // namespace orv::binding
