#pragma once
// The first common controls: progress bars (Qt's progress bar), track bars (Qt's slider, moved
// by keys as the platform's are) and up-down buttons (painted here) that step a number shown
// in an associated control.
//
// A progress bar's MarqueeInterval means nothing here (Qt's busy bar runs at its style's pace);
// it is kept for scripts.

#include "platform/gui/stdctrls.h"

#include <vector>

namespace orv {

ORV_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical)
ORV_ENUM(TProgressBarStyle, pbstNormal, pbstMarquee)
ORV_ENUM(TProgressBarState, pbsNormal, pbsError, pbsPaused)
ORV_ENUM(TTrackBarOrientation, trHorizontal, trVertical)
ORV_ENUM(TTickMark, tmBottomRight, tmTopLeft, tmBoth)
ORV_ENUM(TTickStyle, tsNone, tsAuto, tsManual)
ORV_ENUM(TPositionToolTip, ptNone, ptTop, ptLeft, ptBottom, ptRight)
ORV_ENUM(TUDAlignButton, udLeft, udRight)
ORV_ENUM(TUDOrientation, udHorizontal, udVertical)
ORV_ENUM(TUDBtnType, btNext, btPrev)

ORV_EVENT(TUDClickEvent, void(TObject* Sender, TUDBtnType Button))
ORV_EVENT(TUDChangingEvent, void(TObject* Sender, bool& AllowChange))
ORV_ENUM(TUpDownDirection, updNone, updUp, updDown)
ORV_EVENT(TUDChangingEventEx, void(TObject* Sender, bool& AllowChange, int NewValue,
                                   TUpDownDirection Direction))

// ---- Progress bars -------------------------------------------------------------------------

class TProgressBar : public TWinControl {
  ORV_CLASS(TProgressBar, TWinControl)
public:
  explicit TProgressBar(TComponent* AOwner);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  // Kept within Min and Max.
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Step() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  // Steps by Step; past Max it starts again from Min, as the platform's bar does.
  void StepIt();
  // Moves by Delta, kept within the range.
  void StepBy(int Delta) { SetPosition(FPosition + Delta); }
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);
  bool Smooth() const { return FSmooth; }
  // Off, the bar's filled part is a row of blocks.
  void SetSmooth(bool Value);
  TProgressBarStyle Style() const { return FStyle; }
  void SetStyle(TProgressBarStyle Value);
  TProgressBarState State() const { return FState; }
  // pbsError draws the bar red, pbsPaused yellow; either stops a marquee.
  void SetState(TProgressBarState Value);
  int MarqueeInterval() const { return FMarqueeInterval; }
  void SetMarqueeInterval(int Value) { FMarqueeInterval = Value; }
  TColor BarColor() const { return FBarColor; }
  void SetBarColor(TColor Value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  // The caption, when there is one, stands centred over the bar (also over a busy one).
  void TextChanged() override { PushState(); }
  void PushState();

private:
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  TProgressBarOrientation FOrientation = pbHorizontal;
  bool FSmooth = false;
  TProgressBarStyle FStyle = pbstNormal;
  TProgressBarState FState = pbsNormal;
  int FMarqueeInterval = 10;
  TColor FBarColor = clDefault;
  TColor FBackgroundColor = clDefault;
};

// ---- Track bars ----------------------------------------------------------------------------

// Left and Up move the thumb towards Min, Right and Down towards Max, by LineSize; Page Up
// and Page Down by PageSize; Home and End to the ends. A change of Position fires OnChange.
class TTrackBar : public TWinControl {
  ORV_CLASS(TTrackBar, TWinControl)
  ORV_MESSAGES
public:
  explicit TTrackBar(TComponent* AOwner);

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value) { FLineSize = Value; }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value) { FPageSize = Value; }
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickMark TickMarks() const { return FTickMarks; }
  void SetTickMarks(TTickMark Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  // A band in the groove from SelStart to SelEnd.
  int SelStart() const { return FSelStart; }
  void SetSelStart(int Value);
  int SelEnd() const { return FSelEnd; }
  void SetSelEnd(int Value);
  // Off, the thumb is not drawn.
  bool SliderVisible() const { return FSliderVisible; }
  void SetSliderVisible(bool Value);
  int ThumbLength() const { return FThumbLength; }
  // The thumb's extent across the groove, in pixels.
  void SetThumbLength(int Value);
  // While the thumb is dragged, a tip on this side of it shows the position.
  TPositionToolTip PositionToolTip() const { return FPositionToolTip; }
  void SetPositionToolTip(TPositionToolTip Value) { FPositionToolTip = Value; }
  // A tick at Value besides those at Min and Max, shown with tsManual; a value outside the
  // range or one that has a tick already adds none.
  void SetTick(int Value);
  void ClearTicks();
  // The values marked by a tick, in order: none with tsNone, Min and every Frequency up to Max
  // with tsAuto, Min, the ticks set and Max with tsManual.
  std::vector<int> TickValues() const;

  TNotifyEvent OnChange;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Changed() override;
  void WMGetDlgCode(TMessage& Message);
  // The platform's tick messages: TBM_GETNUMTICS, TBM_GETTIC (the ticks between the ends),
  // TBM_SETTIC and TBM_CLEARTICS.
  void TBMTicks(TMessage& Message);
  void PushRange();

public:
  // Internal to the backend: the user dragged the thumb.
  void WidgetMoved(int Value) { SetPosition(Value); }

private:
  int FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1, FLineSize = 1, FPageSize = 2;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickMark FTickMarks = tmBottomRight;
  TTickStyle FTickStyle = tsAuto;
  int FSelStart = 0, FSelEnd = 0;
  bool FSliderVisible = true;
  int FThumbLength = 20;
  TPositionToolTip FPositionToolTip = ptNone;
  std::vector<int> FTicks;  // sorted
  bool FPushing = false;
};

// ---- Up-down buttons -----------------------------------------------------------------------

// Two arrow buttons that step Position between Min and Max by Increment (with Wrap, past one
// end to the other). The mouse and the arrow keys step it; OnChanging may refuse a step, and
// OnClick tells which button stepped; OnChangingEx, after OnChanging, sees the position a step
// would give and its direction and may refuse it too. An associated control shows the position
// as its text; a number typed there is the position, and with ArrowKeys the Up and Down keys
// pressed there step it.
class TCustomUpDown : public TCustomControl {
  ORV_CLASS(TCustomUpDown, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomUpDown(TComponent* AOwner);
  ~TCustomUpDown() override;

  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const;
  void SetPosition(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value) { FArrowKeys = Value; }
  // Thousands separators in the associated control's text.
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  // Assigned while running or designing (not as a form loads), the associate gives up the
  // buttons' width at the edge AlignButton names, and the buttons stand there, as tall as it.
  void SetAlignButton(TUDAlignButton Value);
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  // Steps as a click of the button does (OnChanging, then OnClick).
  void Step(TUDBtnType Button);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;
  TUDChangingEventEx OnChangingEx;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WMGetDlgCode(TMessage& Message);
  virtual bool CanChange();
  // CanChange, then OnChangingEx with the position the step gives.
  bool CanChangeTo(int NewValue, TUpDownDirection Direction);
  // Hides the plain Click of controls on purpose: a click here names the button, and the
  // up-down's OnClick is an event of its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  virtual void Click(TUDBtnType Button);
#pragma GCC diagnostic pop
  void UpdateAssociate();

private:
  int FMin = 0, FMax = 100, FPosition = 0, FIncrement = 1;
  bool FWrap = false;
  bool FArrowKeys = true;
  bool FThousands = true;
  TUDOrientation FOrientation = udVertical;
  TUDAlignButton FAlignButton = udRight;
  TWinControl* FAssociate = nullptr;
  TWndMethod FAssociateProc;  // the associate's own window procedure, ours standing before it
  int FPressed = -1;
  void AssociateWndProc(TMessage& Message);
  void ReleaseAssociate();
  // Takes (Take) or gives back the associate's edge by AlignButton.
  void FitToAssociate(bool Take);
  // Whether the associate's width went to the buttons (to be given back).
  bool FFitted = false;
};

class TUpDown : public TCustomUpDown {
  ORV_CLASS(TUpDown, TCustomUpDown)
public:
  using TCustomUpDown::TCustomUpDown;
};

void RegisterComControls();

}  // namespace orv
