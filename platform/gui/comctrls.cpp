/*
 * Implements progress bars, track bars and up-down buttons, and registers them together with the
 * other common controls. Property setters store the value, bring dependent values back into line
 * and then push the state or ask for a repaint. While a component is loading, range checks, size
 * swaps and change events are held back, because properties arrive one by one and may not fit
 * together yet. The up-down control also hooks the window procedure of an associated control,
 * takes the room for its buttons from it and keeps its text in step with the position. Mouse and
 * key input there goes through one stepping method, which asks the change events before it stores
 * anything.
 */
#include "platform/gui/comctrls.h"

#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_comboex.h"
#include "platform/gui/comctrls_pager.h"
#include "platform/gui/comctrls_dates.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_richedit.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/sysutils.h"

#include <array>

namespace orv {

// The names stand in the order in which the events are raised. AllowChange is a local of the
// raising method that the handler may clear, and its value is read once the handler returns.
ORV_IMPLEMENT_EVENT(TUDClickEvent, "Sender", "Button")
ORV_IMPLEMENT_EVENT(TUDChangingEvent, "Sender", "AllowChange")
ORV_IMPLEMENT_EVENT(TUDChangingEventEx, "Sender", "AllowChange", "NewValue", "Direction")

// ---- Progress bars -------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TProgressBar, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BackgroundColor, BackgroundColor, SetBackgroundColor).Default(clDefault),
  ORV_PROPERTY(BarColor, BarColor, SetBarColor).Default(clDefault),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(MarqueeInterval, MarqueeInterval, SetMarqueeInterval).Default(10),
  ORV_PROPERTY(Max, Max, SetMax).Default(100),
  ORV_PROPERTY(Min, Min, SetMin).Default(0),
  ORV_PROPERTY(Orientation, Orientation, SetOrientation).Default(pbHorizontal),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Smooth, Smooth, SetSmooth).Default(false),
  ORV_PROPERTY(State, State, SetState).Default(pbsNormal),
  ORV_PROPERTY(Step, Step, SetStep).Default(10),
  ORV_PROPERTY(Style, Style, SetStyle).Default(pbstNormal),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_POINTER_EVENTS)

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 150, 17);
}

// While loading, Min and Max arrive one at a time: the range is checked once both are there.
void TProgressBar::SetMin(int Value) {
  FMin = Value;
  // The bound set last wins and drags the other along: with a range of 0 to 100, setting Min to
  // 150 makes Max 150 too, and the position follows in the next line.
  if (FMax < FMin && !ComponentState().Contains(csLoading)) FMax = FMin;
  SetPosition(FPosition);
  PushState();
}

void TProgressBar::SetMax(int Value) {
  FMax = Value;
  // The mirror of SetMin: a Max of -5 against a Min of 0 pulls Min down to -5.
  if (FMax < FMin && !ComponentState().Contains(csLoading)) FMin = FMax;
  SetPosition(FPosition);
  PushState();
}

void TProgressBar::SetPosition(int Value) {
  // Loading can leave Min above Max, and std::clamp is undefined when its upper bound is below the
  // lower one; the inner max prevents that. During loading the value is kept raw, since a position
  // of 500 may arrive before the Max that allows it.
  if (!ComponentState().Contains(csLoading)) Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  FPosition = Value;
  PushState();
}

// Advances by Step and starts again from Min after passing Max. The overshoot is carried over:
// from 95 with Step 10 in 0 to 100, next is 105 and the position becomes (105 - 100 - 1) % 101 =
// 4.
void TProgressBar::StepIt() {
  int next = FPosition + FStep;
  // The divisor is the number of positions in the range, held at 1 or more so that the remainder
  // is defined even if Max lies below Min.
  if (next > FMax) next = FMin + (next - FMax - 1) % std::max(FMax - FMin + 1, 1);
  // A negative Step does not wrap; it stops at Min.
  if (next < FMin) next = FMin;
  SetPosition(next);
}

void TProgressBar::SetSmooth(bool Value) {
  FSmooth = Value;
  PushState();
}

void TProgressBar::SetState(TProgressBarState Value) {
  FState = Value;
  PushState();
}

void TProgressBar::SetBarColor(TColor Value) {
  FBarColor = Value;
  PushState();
}

void TProgressBar::SetBackgroundColor(TColor Value) {
  FBackgroundColor = Value;
  PushState();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  // Without this return, setting the same orientation again would swap width and height a second
  // time.
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Turning the bar swaps its sides, 150 by 17 becoming 17 by 150. Bounds read while loading
  // already belong to the stored orientation, so they must not be swapped.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  PushState();
}

void TProgressBar::SetStyle(TProgressBarStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  PushState();
}

// ---- Track bars ----------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TTrackBar, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Frequency, Frequency, SetFrequency).Default(1),
  ORV_PROPERTY(LineSize, LineSize, SetLineSize).Default(1),
  ORV_PROPERTY(Max, Max, SetMax).Default(10),
  ORV_PROPERTY(Min, Min, SetMin).Default(0),
  ORV_PROPERTY(Orientation, Orientation, SetOrientation).Default(trHorizontal),
  ORV_PROPERTY(PageSize, PageSize, SetPageSize).Default(2),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(PositionToolTip, PositionToolTip, SetPositionToolTip).Default(ptNone),
  ORV_PROPERTY(SelEnd, SelEnd, SetSelEnd).Default(0),
  ORV_PROPERTY(SelStart, SelStart, SetSelStart).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(SliderVisible, SliderVisible, SetSliderVisible).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(ThumbLength, ThumbLength, SetThumbLength).Default(20),
  ORV_PROPERTY(TickMarks, TickMarks, SetTickMarks).Default(tmBottomRight),
  ORV_PROPERTY(TickStyle, TickStyle, SetTickStyle).Default(tsAuto),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_POINTER_EVENTS)

namespace {
// The track bar's tick messages.
constexpr uint32_t TBM_GETTIC = WM_USER + 1, TBM_SETTIC = WM_USER + 4,
                   TBM_CLEARTICS = WM_USER + 9, TBM_GETNUMTICS = WM_USER + 16;
}  // namespace

// The four tick messages share one handler, which tells them apart by Msg. A message added here
// needs a case of its own there, because its default branch clears the ticks.
ORV_MESSAGE_MAP(TTrackBar, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode),
                ORV_MESSAGE(TBM_GETTIC, TBMTicks), ORV_MESSAGE(TBM_SETTIC, TBMTicks),
                ORV_MESSAGE(TBM_CLEARTICS, TBMTicks), ORV_MESSAGE(TBM_GETNUMTICS, TBMTicks))

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Exclude(csClickEvents);
  InitColor(clBtnFace, true);
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
}

void TTrackBar::SetMin(int Value) {
  FMin = Value;
  if (FMax < FMin && !ComponentState().Contains(csLoading)) FMax = FMin;
  SetPosition(FPosition);
  // SetPosition returns early when the position still fits, so the new range has to be pushed here
  // as well.
  PushRange();
}

void TTrackBar::SetMax(int Value) {
  FMax = Value;
  if (FMax < FMin && !ComponentState().Contains(csLoading)) FMin = FMax;
  SetPosition(FPosition);
  PushRange();
}

void TTrackBar::SetPosition(int Value) {
  if (!ComponentState().Contains(csLoading)) Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  // Keeps OnChange to real changes, and ends the recursion when a handler sets the position to the
  // value it already has.
  if (Value == FPosition) return;
  FPosition = Value;
  // Pushed before the event, so an OnChange handler runs with the new position already stored and
  // passed on.
  PushRange();
  Changed();
}

void TTrackBar::Changed() {
  // Values read while loading are not changes made by the user or the program, so no event is
  // raised for them.
  if (ComponentState().Contains(csLoading)) return;
  TWinControl::Changed();
  if (OnChange) OnChange(this);
}

void TTrackBar::SetSelStart(int Value) {
  FSelStart = Value;
  Invalidate();
}

void TTrackBar::SetSelEnd(int Value) {
  FSelEnd = Value;
  Invalidate();
}

void TTrackBar::SetThumbLength(int Value) {
  FThumbLength = Value;
  PushRange();
}

void TTrackBar::SetSliderVisible(bool Value) {
  FSliderVisible = Value;
  Invalidate();
}

void TTrackBar::SetFrequency(int Value) {
  FFrequency = Value;
  PushRange();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Same rule as for the progress bar: the sides are swapped only outside loading, here from 150
  // by 45 to 45 by 150.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  PushRange();
}

void TTrackBar::SetTickMarks(TTickMark Value) {
  FTickMarks = Value;
  PushRange();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  FTickStyle = Value;
  PushRange();
}

// Adds a manual tick. Values outside the current range are ignored.
void TTrackBar::SetTick(int Value) {
  if (Value < FMin || Value > FMax) return;
  // The insertion point keeps FTicks sorted and the test after it keeps values unique; TickValues
  // depends on both to return ascending ticks without repeats.
  auto at = std::lower_bound(FTicks.begin(), FTicks.end(), Value);
  if (at != FTicks.end() && *at == Value) return;
  FTicks.insert(at, Value);
  Invalidate();
}

// Removes only the ticks set by hand. With tsManual the ticks at both ends remain, since
// TickValues adds them itself.
void TTrackBar::ClearTicks() {
  FTicks.clear();
  Invalidate();
}

// Works out the ticks anew on each call, so changes to range, frequency or style need no cache
// update. Styles other than tsAuto and tsManual give an empty list.
std::vector<int> TTrackBar::TickValues() const {
  std::vector<int> values;
  const int last = std::max(FMin, FMax);
  if (FTickStyle == tsAuto) {
    // The 64-bit counter can step past the largest int without overflowing, and a Frequency of 0
    // or less counts as 1, which keeps the loop finite.
    for (int64_t v = FMin; v <= last; v += std::max(FFrequency, 1)) values.push_back(int(v));
    // The list has at least Min in it here, so back() is valid. Max gets a tick even when the
    // frequency misses it: 0 to 10 by 3 gives 0, 3, 6, 9, 10.
    if (values.back() != last) values.push_back(last);
  } else if (FTickStyle == tsManual) {
    values.push_back(FMin);
    // A tick set earlier may lie outside a range that has shrunk since, so the stored ones are
    // filtered again. The ends are left out because they are added separately.
    for (int tick : FTicks)
      if (tick > FMin && tick < last) values.push_back(tick);
    if (last != FMin) values.push_back(last);
  }
  return values;
}

void TTrackBar::TBMTicks(TMessage& Message) {
  switch (Message.Msg) {
    // This count includes the ticks at both ends, unlike the indexes that TBM_GETTIC takes.
    case TBM_GETNUMTICS: Message.Result = int32_t(TickValues().size()); break;
    case TBM_GETTIC: {
      const std::vector<int> values = TickValues();
      const int64_t index = int64_t(Message.WParam) + 1;  // the tick at Min is not counted
      // The tick at Max is left out too. With ticks 0, 3, 6, 9, 10, index 0 gives 3, index 2 gives
      // 9 and index 3 gives -1.
      Message.Result = index >= 1 && index < int64_t(values.size()) - 1 ? values[size_t(index)]
                                                                        : -1;
      break;
    }
    case TBM_SETTIC:
      SetTick(Message.LParam);
      Message.Result = 1;
      break;
    default: ClearTicks(); break;
  }
}

void TTrackBar::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The base goes first and gets Key by reference, so a key it changes or clears is judged below
  // by its new value.
  TWinControl::KeyDown(Key, Shift);
  int pos = FPosition;
  switch (Key) {
    case VK_LEFT: case VK_UP: pos -= FLineSize; break;
    case VK_RIGHT: case VK_DOWN: pos += FLineSize; break;
    case VK_PRIOR: pos -= FPageSize; break;
    case VK_NEXT: pos += FPageSize; break;
    case VK_HOME: pos = FMin; break;
    case VK_END: pos = FMax; break;
    default: return;
  }
  // Marks the key as used. Other keys have left through the default branch with Key untouched.
  Key = 0;
  // The clamp in SetPosition deals with overshoot: from 9 with a PageSize of 2 and a Max of 10,
  // page down asks for 11 and ends at 10.
  SetPosition(pos);
}

// Asks for the arrow keys, which dialog-style navigation would otherwise use to move the focus;
// KeyDown needs them.
void TTrackBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

// ---- Up-down buttons -----------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomUpDown, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(TUpDown, "ComCtrls",
  ORV_PROPERTY(AlignButton, AlignButton, SetAlignButton).Default(udRight),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(ArrowKeys, ArrowKeys, SetArrowKeys).Default(true),
  ORV_PROPERTY(Associate, Associate, SetAssociate),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Increment, Increment, SetIncrement).Default(1),
  ORV_PROPERTY(Max, Max, SetMax).Default(100),
  ORV_PROPERTY(Min, Min, SetMin).Default(0),
  ORV_PROPERTY(Orientation, Orientation, SetOrientation).Default(udVertical),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Position, Position, SetPosition).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Thousands, Thousands, SetThousands).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(Wrap, Wrap, SetWrap).Default(false),
  ORV_PROPERTY(OnChanging, OnChanging, OnChanging),
  ORV_PROPERTY(OnChangingEx, OnChangingEx, OnChangingEx),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_POINTER_EVENTS)

ORV_MESSAGE_MAP(TCustomUpDown, TWinControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode))

TCustomUpDown::TCustomUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  // Replaces the whole style set instead of removing single flags, so anything the base class had
  // put there is gone.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 17, 25);
}

// The associate's window procedure may still be bound to this object, so the hook has to be taken
// out before the object goes.
TCustomUpDown::~TCustomUpDown() { ReleaseAssociate(); }

// The number the associate shows, when it is one within the range (thousands separators
// allowed): what the user typed there counts.
int TCustomUpDown::Position() const {
  if (!FAssociate || ComponentState().Contains(csLoading)) return FPosition;
  bool ok = false;
  // Spaces at the ends and commas are dropped before parsing, so "1,250" reads as 1250. Empty or
  // other text fails to parse and leaves the stored position in force.
  const int typed = FAssociate->Text().trimmed().remove(u',').toInt(&ok);
  if (!ok || typed < std::min(FMin, FMax) || typed > std::max(FMin, FMax)) return FPosition;
  return typed;
}

// Unlike the bars, Max is not moved along. Min may lie above Max, and users of the range sort the
// two first: 10 and 0 allow the positions 0 to 10.
void TCustomUpDown::SetMin(int Value) {
  FMin = Value;
  SetPosition(FPosition);
}

void TCustomUpDown::SetMax(int Value) {
  FMax = Value;
  SetPosition(FPosition);
}

void TCustomUpDown::SetPosition(int Value) {
  if (!ComponentState().Contains(csLoading))
    Value = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  FPosition = Value;
  // The associate's text is rewritten even if the position stays the same, which replaces whatever
  // was typed there.
  UpdateAssociate();
}

void TCustomUpDown::SetThousands(bool Value) {
  FThousands = Value;
  UpdateAssociate();
}

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TCustomUpDown::SetAssociate(TWinControl* Value) {
  if (Value == FAssociate) return;
  // Order matters: the old associate gets its width back while FAssociate still points to it, and
  // only then is it released.
  FitToAssociate(false);
  ReleaseAssociate();
  FAssociate = Value;
  if (Value) {
    Value->FreeNotification(this);
    // The old procedure must be saved before ours replaces it, as AssociateWndProc passes on to it
    // the messages it doesn't use.
    FAssociateProc = Value->WindowProc;
    Value->WindowProc = Bind<&TCustomUpDown::AssociateWndProc>(this);
    UpdateAssociate();
    FitToAssociate(true);
  }
}

void TCustomUpDown::SetAlignButton(TUDAlignButton Value) {
  if (Value == FAlignButton) return;
  // The room is given back by the old side and taken again by the new one. Changing FAlignButton
  // first would undo the fit on the wrong side.
  FitToAssociate(false);
  FAlignButton = Value;
  FitToAssociate(true);
}

// A form file holds the bounds as they were fitted: loading fits nothing again.
void TCustomUpDown::FitToAssociate(bool Take) {
  // Take shrinks the associate and places the buttons; without Take the associate is widened
  // again. FFitted records that room was really taken, so it can't be given back twice.
  if (!Take && !FFitted) return;
  // Bounds are relative to the parent, so the two can only be lined up when they share one.
  if (!FAssociate || ComponentState().Contains(csLoading) ||
      FAssociate->ComponentState().Contains(csLoading) || FAssociate->Parent() != Parent())
    return;
  const int w = Width();
  const TRect a = FAssociate->BoundsRect();
  const bool right = FAlignButton == udRight;
  if (!Take) {
    if (FFitted)
      FAssociate->SetBounds(right ? a.Left : a.Left - w, a.Top, a.Width() + w, a.Height());
    FFitted = false;
    return;
  }
  FFitted = true;
  const int width = std::max(a.Width() - w, 0);
  // With an associate at 10, 100 wide, and buttons 17 wide, the right side gives an associate at
  // 10, 83 wide, and buttons at 93. On the left the buttons take 10 and the associate moves to 27.
  FAssociate->SetBounds(right ? a.Left : a.Left + w, a.Top, width, a.Height());
  SetBounds(right ? a.Left + width : a.Left, a.Top, w, a.Height());
}

// Undoes the hook and the notification but not the fitting; SetAssociate sees to that before
// calling here.
void TCustomUpDown::ReleaseAssociate() {
  if (!FAssociate) return;
  FAssociate->RemoveFreeNotification(this);
  // Unless someone has put a procedure of their own before ours since.
  if (FAssociate->WindowProc.Data == this) FAssociate->WindowProc = FAssociateProc;
  FAssociate = nullptr;
  FAssociateProc = {};
}

void TCustomUpDown::AssociateWndProc(TMessage& Message) {
  // Sees the associate's messages first. Up and down arrows become steps and go no further; left
  // and right are passed on, so they still reach the associate.
  if (FArrowKeys && Enabled() && Message.Msg == WM_KEYDOWN &&
      (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
    Step(Message.WParam == VK_UP ? btNext : btPrev);
    return;
  }
  FAssociateProc(Message);
}

void TCustomUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The associate is being destroyed, so the pointers are just dropped. Restoring its procedure or
  // bounds would mean working on an object that is going away.
  if (Operation == opRemove && AComponent == FAssociate) {
    FAssociate = nullptr;
    FAssociateProc = {};
  }
}

void TCustomUpDown::UpdateAssociate() {
  if (!FAssociate || ComponentState().Contains(csLoading)) return;
  String text = QString::number(FPosition);
  // The pattern groups by thousands and keeps at least one digit: 1250 becomes 1,250 and 0 stays
  // 0. Position strips the commas when it reads the text back.
  if (FThousands) text = FormatFloat(QStringLiteral("#,##0"), FPosition);
  FAssociate->SetText(text);
}

bool TCustomUpDown::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

bool TCustomUpDown::CanChangeTo(int NewValue, TUpDownDirection Direction) {
  bool allow = CanChange();
  // Asked even if OnChanging has refused. The handler gets that answer in allow and may overrule
  // it, so OnChangingEx has the last word.
  if (OnChangingEx) OnChangingEx(this, allow, NewValue, Direction);
  return allow;
}

void TCustomUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

// A step past an end stops there, or with Wrap goes round to the other end.
void TCustomUpDown::Step(TUDBtnType Button) {
  const int low = std::min(FMin, FMax), high = std::max(FMin, FMax);
  // Starts from Position rather than FPosition, so a number typed into the associate counts: after
  // typing 40, a step up by 1 asks for 41.
  int next = Position() + (Button == btNext ? FIncrement : -FIncrement);
  // Wrapping goes exactly to the other end and carries no remainder: in 0 to 100, a step of 30
  // from 90 gives 0 with Wrap and 100 without.
  if (next > high) next = FWrap ? low : high;
  if (next < low) next = FWrap ? high : low;
  // The handlers see the value after limiting or wrapping. A refusal leaves position and text
  // alone and raises no OnClick.
  if (!CanChangeTo(next, Button == btNext ? updUp : updDown)) return;
  SetPosition(next);
  Click(Button);
}

void TCustomUpDown::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TCustomUpDown::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // With ArrowKeys off, Key is left as it is, for others to handle.
  if (!FArrowKeys) return;
  if (Key == VK_UP || Key == VK_RIGHT) Step(btNext);
  else if (Key == VK_DOWN || Key == VK_LEFT) Step(btPrev);
  else return;
  Key = 0;
}

// The button under the mouse: the upper (or right) half steps up.
void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // Halves are split by integer division: at a height of 25, rows 0 to 11 step up and the rest
  // step down.
  const bool next = FOrientation == udVertical ? Y < Height() / 2 : X >= Width() / 2;
  // 0 is the half that steps up, 1 the half that steps down and -1 neither. Paint uses the same
  // numbers as indexes into its halves.
  FPressed = next ? 0 : 1;
  Invalidate();
  Step(next ? btNext : btPrev);
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Releasing any mouse button ends the pressed look, not only the left one that started it.
  FPressed = -1;
  Invalidate();
}

void TCustomUpDown::Paint() {
  TCanvas* c = Canvas();
  const bool vertical = FOrientation == udVertical;
  const int w = Width(), h = Height();
  // The order must agree with FPressed: entry 0 is the upper or right half, entry 1 the lower or
  // left one.
  const std::array<TRect, 2> halves{vertical ? Rect(0, 0, w, h / 2) : Rect(w / 2, 0, w, h),
                                    vertical ? Rect(0, h / 2, w, h) : Rect(0, 0, w / 2, h)};
  for (int i = 0; i < 2; ++i) {
    TRect r = halves[size_t(i)];
    const bool down = FPressed == i;
    // Swapping the two edge colours makes the pressed half look sunken.
    Frame3D(c, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, 1);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    // The arrow: a small triangle pointing away from the middle.
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // A quarter of the shorter side, but no less than 2, so that the arrow stays visible on very
    // small buttons; a side of 16 gives 4.
    const int s = std::max(std::min(r.Width(), r.Height()) / 4, 2);
    std::array<TPoint, 3> arrow;
    if (vertical && i == 0) arrow = {TPoint{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2}};
    else if (vertical) arrow = {TPoint{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}};
    else if (i == 0) arrow = {TPoint{cx - s / 2, cy - s}, {cx - s / 2, cy + s}, {cx + s / 2, cy}};
    else arrow = {TPoint{cx + s / 2, cy - s}, {cx + s / 2, cy + s}, {cx - s / 2, cy}};
    c->Brush()->SetColor(Enabled() ? TColor(clBtnText) : TColor(clGrayText));
    // Polygon outlines with the pen and fills with the brush, so both get the same colour to make
    // a solid arrow.
    c->Pen()->SetColor(Enabled() ? TColor(clBtnText) : TColor(clGrayText));
    c->Polygon(arrow);
  }
}

void RegisterComControls() {
  static bool done = false;
  if (done) return;
  // Set before the calls below, so a call that came back here from one of them would return at
  // once.
  done = true;
  RegisterStdControls();
  RegisterImageLists();
  RegisterTabControls();
  RegisterTreeViews();
  RegisterListViews();
  RegisterRichEdits();
  RegisterToolBars();
  RegisterCalendars();
  RegisterComboBoxEx();
  RegisterPageScroller();
  // Only the three concrete classes of this unit are registered; TCustomUpDown serves as a base
  // and is left out.
  RegisterClasses({TProgressBar::StaticClass(), TTrackBar::StaticClass(),
                   TUpDown::StaticClass()});
}

}  // namespace orv
