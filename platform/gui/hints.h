#pragma once
// Hints: the window that shows a control's hint, and what a control is asked before its hint
// shows (CM_HINTSHOW with a THintInfo it may change).

#include "platform/gui/controls.h"

namespace orv {

struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint HintPos;  // screen position of the hint window
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;  // client rectangle of HintControl the hint belongs to
  TPoint CursorPos;  // client position of the mouse in HintControl
  int ReshowTimeout = 0;
  int HideTimeout = 0;
  String HintStr;
};

class THintWindow : public TCustomControl {
  ORV_CLASS(THintWindow, TCustomControl)
public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the hint text in a window covering Rect (screen coordinates).
  virtual void ActivateHint(const TRect& Rect, const String& AHint);
  // The size the hint window needs for the text, at most MaxWidth wide (0 at the origin).
  virtual TRect CalcHintRect(int MaxWidth, const String& AHint);
  bool IsHintMsg(TMsg& Msg);
  bool ShouldHideHint() const { return true; }
  void ReleaseHandle();
  bool Active() const;

protected:
  void Paint() override;
  void CreateWnd() override;
};

}  // namespace orv
