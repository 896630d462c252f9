/*
 * Holds the state and rules of the calendar, date picker, hot key and animation controls. The
 * calendars keep one date and time value in FDateTime: a value from the program or the widget
 * passes CheckRange, is stored, and is then reported through Change, while PushState carries
 * stored state to the widget. The hot key control turns key presses into a shortcut value and
 * paints it itself. The animation control loads frames first, then a timer steps FCurrent through
 * them and Paint draws the frame it names.
 */
#include "platform/gui/comctrls_dates.h"

#include "platform/gui/common_avis.h"
#include "platform/gui/timer.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/filenames.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace orv {

ORV_IMPLEMENT_EVENT(TDTParseInputEvent, "Sender", "UserString", "DateAndTime", "AllowChange")
ORV_IMPLEMENT_EVENT(TOnGetMonthInfoEvent, "Sender", "Month", "MonthBoldInfo")
ORV_IMPLEMENT_EVENT(TOnGetMonthBoldInfoEvent, "Sender", "Month", "Year", "MonthBoldInfo")

namespace {
// Now to the second: the time a picker starts with writes and reads back alike.
TDateTime NowToTheSecond() {
  const TDateTime now = Now();
  // A date value counts days, so it is scaled to seconds, rounded to the nearest one and scaled
  // back: 10.6 seconds past midnight becomes 11, and 10.4 becomes 10.
  return std::floor(now * 86400.0 + 0.5) / 86400.0;
}
}  // namespace

// ---- Calendar colours ----------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TMonthCalColors, "ComCtrls",
  ORV_PROPERTY(BackColor, BackColor, SetBackColor).Default(clWindow),
  ORV_PROPERTY(TextColor, TextColor, SetTextColor).Default(clWindowText),
  ORV_PROPERTY(TitleBackColor, TitleBackColor, SetTitleBackColor).Default(clActiveCaption),
  ORV_PROPERTY(TitleTextColor, TitleTextColor, SetTitleTextColor).Default(clWhite),
  ORV_PROPERTY(MonthBackColor, MonthBackColor, SetMonthBackColor).Default(clWhite),
  ORV_PROPERTY(TrailingTextColor, TrailingTextColor, SetTrailingTextColor)
      .Default(clInactiveCaptionText))

void TMonthCalColors::Assign(TPersistent* Source) {
  auto* other = Is<TMonthCalColors>(Source);
  if (!other) {
    // A source of another type is left to the base class, and no colour is touched.
    TPersistent::Assign(Source);
    return;
  }
  // Copying through SetColor rather than into the array makes the owner push its state, so the
  // colours reach the widget.
  for (int i = 0; i < 6; ++i) SetColor(i, other->FColors[i]);
}

TPersistent* TMonthCalColors::GetOwner() const { return FOwner; }

void TMonthCalColors::SetColor(int Index, TColor Value) {
  FColors[Index] = Value;
  // A colours object without an owner only stores the value.
  if (FOwner) FOwner->PushState();
}

// ---- Common calendar -----------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCommonCalendar, "ComCtrls")

TCommonCalendar::TCommonCalendar(TComponent* AOwner)
    : TWinControl(AOwner), FDateTime(NowToTheSecond()), FCalColors(new TMonthCalColors(this)) {
  FControlStyle.Exclude(csSetCaption);
  SetTabStop(true);
}

TCommonCalendar::~TCommonCalendar() { delete FCalColors; }

// The whole part of the value is the day and the fraction is the time of day, so 45000.75 gives
// 45000.
TDateTime TCommonCalendar::Date() const { return std::floor(FDateTime); }

void TCommonCalendar::CheckRange(TDateTime Value) const {
  // While the form loads, the date may arrive before its limits, so nothing is refused then.
  if (ComponentState().Contains(csLoading)) return;
  // Only whole days are compared, and a limit of 0 means none. With a maximum of 45000, the value
  // 45000.9 is still accepted because it falls on the last day, while 45001 raises.
  const TDateTime day = std::floor(Value);
  if (FMinDate != 0 && day < std::floor(FMinDate))
    throw EDateTimeError(QStringLiteral("Date is less than minimum of %1")
                             .arg(DateToStr(FMinDate)));
  if (FMaxDate != 0 && day > std::floor(FMaxDate))
    throw EDateTimeError(QStringLiteral("Date exceeds maximum of %1").arg(DateToStr(FMaxDate)));
}

void TCommonCalendar::SetDate(TDateTime Value) {
  // The time of day survives a change of date: with 45000.25 stored, setting 45010.9 gives
  // 45010.25.
  const TDateTime time = FDateTime - std::floor(FDateTime);
  SetDateTime(std::floor(Value) + time);
}

void TCommonCalendar::SetDateTime(TDateTime Value) {
  // The check comes before the store, so a refused value leaves the date, the widget and OnChange
  // alone.
  CheckRange(Value);
  // Setting the value already held neither pushes state nor fires OnChange; a real change from the
  // program fires it just as the user's choice does.
  if (FDateTime == Value) return;
  FDateTime = Value;
  PushState();
  Change();
}

void TCommonCalendar::SetMaxDate(TDateTime Value) {
  // A limit of 0 lifts the maximum and passes whatever the minimum is. Equal limits are accepted
  // too and leave a range of one day. The order is not checked during loading, when the other
  // limit may still be an old value.
  if (Value != 0 && FMinDate != 0 && Value < FMinDate && !ComponentState().Contains(csLoading))
    throw ECommonCalendarError(QStringLiteral("Failed to set calendar min/max range"));
  FMaxDate = Value;
  PushState();
}

void TCommonCalendar::SetMinDate(TDateTime Value) {
  // The mirror of the test in SetMaxDate: 0 lifts the minimum, and only a minimum above a maximum
  // that is set raises.
  if (Value != 0 && FMaxDate != 0 && Value > FMaxDate && !ComponentState().Contains(csLoading))
    throw ECommonCalendarError(QStringLiteral("Failed to set calendar min/max range"));
  FMinDate = Value;
  PushState();
}

void TCommonCalendar::SetFirstDayOfWeek(TCalDayOfWeek Value) {
  FFirstDayOfWeek = Value;
  PushState();
}

void TCommonCalendar::SetWeekNumbers(bool Value) {
  FWeekNumbers = Value;
  PushState();
}

void TCommonCalendar::Change() {
  // Values read while the form loads are not changes to report, so OnChange stays quiet.
  if (ComponentState().Contains(csLoading)) return;
  if (OnChange) OnChange(this);
}

// The user's choice outside the limits is taken back to them.
void TCommonCalendar::WidgetChanged(TDateTime Value) {
  // A report that arrives while FPushing is set, or that repeats the stored value, is no choice by
  // the user and ends here.
  if (FPushing || Value == FDateTime) return;
  try {
    CheckRange(Value);
  } catch (const EDateTimeError&) {
    // FDateTime has not been touched yet, so pushing the state gives the widget the last accepted
    // date again, and OnChange does not fire.
    PushState();
    return;
  }
  // The value came from the widget, so it is stored without pushing it back.
  FDateTime = Value;
  Change();
}

// ---- Month calendars -----------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TMonthCalendar, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(CalColors, CalColors, SetCalColors),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Date, Date, SetDate).Type(&typeinfo::TDate),
  ORV_PROPERTY(EndDate, EndDate, SetEndDate).Type(&typeinfo::TDate)
      .StoredBy<&TMonthCalendar::IsEndDateStored>(),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FirstDayOfWeek, FirstDayOfWeek, SetFirstDayOfWeek).Default(dowLocaleDefault),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(MaxDate, MaxDate, SetMaxDate).Type(&typeinfo::TDate).Default(0),
  ORV_PROPERTY(MaxSelectRange, MaxSelectRange, SetMaxSelectRange).Default(31),
  ORV_PROPERTY(MinDate, MinDate, SetMinDate).Type(&typeinfo::TDate).Default(0),
  ORV_PROPERTY(MultiSelect, MultiSelect, SetMultiSelect).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(ShowToday, ShowToday, SetShowToday).Default(true),
  ORV_PROPERTY(ShowTodayCircle, ShowTodayCircle, SetShowTodayCircle).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WeekNumbers, WeekNumbers, SetWeekNumbers).Default(false),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnGetMonthBoldInfo, OnGetMonthBoldInfo, OnGetMonthBoldInfo),
  ORV_PROPERTY(OnGetMonthInfo, OnGetMonthInfo, OnGetMonthInfo),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_POINTER_EVENTS)

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TCommonCalendar(AOwner) {
  // The starting value carries a time of day; a month calendar starts with whole days, with the
  // selection ending on the day it begins. Writing the fields directly keeps OnChange out of
  // construction.
  FDateTime = std::floor(FDateTime);
  FEndDate = FDateTime;
  SetBounds(0, 0, 225, 160);
}

void TMonthCalendar::SetShowToday(bool Value) {
  FShowToday = Value;
  PushState();
}

void TMonthCalendar::SetShowTodayCircle(bool Value) {
  FShowTodayCircle = Value;
  PushState();
}

void TMonthCalendar::SetEndDate(TDateTime Value) {
  // The limits below apply only to a multiple selection after loading; otherwise the day is stored
  // as given.
  FEndDate = std::floor(Value);
  if (!ComponentState().Contains(csLoading) && FMultiSelect) {
    const TDateTime start = Date();
    if (FEndDate < start) FEndDate = start;
    // MaxSelectRange counts both end days. With a start of 100 and a range of 31, an end of 140 is
    // cut to 130, which makes 31 days from 100 to 130.
    if (FEndDate - start >= FMaxSelectRange) FEndDate = start + FMaxSelectRange - 1;
  }
}

void TMonthCalendar::BoldDays(const std::vector<unsigned>& Days, uint32_t& MonthBoldInfo) const {
  // Day 1 is the lowest bit, so days 1 and 31 give 0x40000001. Numbers outside 1 to 31 are
  // skipped, which also keeps the shift within the 32 bits. Bits already set in MonthBoldInfo stay
  // set.
  for (unsigned day : Days)
    if (day >= 1 && day <= 31) MonthBoldInfo |= uint32_t(1) << (day - 1);
}

uint32_t TMonthCalendar::GetMonthBoldInfo(int Year, int Month) {
  uint32_t info = 0;
  // The event that also receives the year goes first, and OnGetMonthInfo is asked only when that
  // one has no handler. With neither, the result is 0 and no day is bold.
  if (OnGetMonthBoldInfo) OnGetMonthBoldInfo(this, uint32_t(Month), uint32_t(Year), info);
  else if (OnGetMonthInfo) OnGetMonthInfo(this, uint32_t(Month), info);
  return info;
}

void TMonthCalendar::Change() {
  // The end date is put right before the base class fires OnChange, so a handler reads a matching
  // pair. Without multiple selection the end follows the date; with it, only an end left behind
  // moves: date 120 with end 110 gives end 120.
  if (!FMultiSelect || FEndDate < Date()) FEndDate = Date();
  TCommonCalendar::Change();
}

// ---- Date-time pickers ---------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TDateTimePicker, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(CalAlignment, CalAlignment, SetCalAlignment).Default(dtaLeft),
  ORV_PROPERTY(CalColors, CalColors, SetCalColors),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Date, Date, SetDate).Type(&typeinfo::TDate),
  ORV_PROPERTY(Format, Format, SetFormat),
  ORV_PROPERTY(Time, Time, SetTime).Type(&typeinfo::TTime),
  ORV_PROPERTY(ShowCheckbox, ShowCheckbox, SetShowCheckbox).Default(false),
  ORV_PROPERTY(Checked, Checked, SetChecked).Default(true),
  ORV_PROPERTY(DateFormat, DateFormat, SetDateFormat).Default(dfShort),
  ORV_PROPERTY(DateMode, DateMode, SetDateMode).Default(dmComboBox),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Kind, Kind, SetKind).Default(dtkDate),
  ORV_PROPERTY(MaxDate, MaxDate, SetMaxDate).Type(&typeinfo::TDate).Default(0),
  ORV_PROPERTY(MinDate, MinDate, SetMinDate).Type(&typeinfo::TDate).Default(0),
  ORV_PROPERTY(ParseInput, ParseInput, SetParseInput).Default(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnCloseUp, OnCloseUp, OnCloseUp),
  ORV_PROPERTY(OnDropDown, OnDropDown, OnDropDown),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnUserInput, OnUserInput, OnUserInput),
  ORV_POINTER_EVENTS)

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCommonCalendar(AOwner) {
  // These values agree with the published defaults of Color and ParentColor.
  InitColor(clWindow, false);
  SetBounds(0, 0, 186, 21);
}

TDateTime TDateTimePicker::Time() const { return FDateTime - std::floor(FDateTime); }

void TDateTimePicker::SetTime(TDateTime Value) {
  // Only the fraction of Value counts and the stored day is kept: with 45000.25 stored, setting
  // 3.75 gives 45000.75. Going through SetDateTime brings the range check and OnChange with it.
  SetDateTime(std::floor(FDateTime) + (Value - std::floor(Value)));
}

void TDateTimePicker::UserInput(const String& Text) {
  TDateTime value = FDateTime;
  // The handler does the parsing. It starts from the current value with permission already given
  // and may change either; without a handler the typed text is dropped.
  bool allow = bool(OnUserInput);
  if (OnUserInput) OnUserInput(this, Text, value, allow);
  if (allow) SetDateTime(value);
  // Pushed even when nothing was accepted or the value came out the same, since SetDateTime does
  // not push then and the widget would go on showing the typed text.
  PushState();
}

void TDateTimePicker::SetChecked(bool Value) {
  FChecked = Value;
  PushState();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  FShowCheckbox = Value;
  PushState();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  FDateFormat = Value;
  PushState();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  FDateMode = Value;
  PushState();
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  FKind = Value;
  PushState();
}

void TDateTimePicker::SetFormat(const String& Value) {
  FFormat = Value;
  PushState();
}

// The platform's pictures use "tt" for AM/PM and "nn" for minutes where Qt uses "AP" and
// "mm"; the rest reads alike.
String TDateTimePicker::DisplayFormat() const {
  // A format given by the program overrides both Kind and DateFormat.
  if (!FFormat.isEmpty()) {
    // The work is done on a copy, so the Format property still reads back as it was written. For
    // example, hh:nn:ss tt is passed on as hh:mm:ss AP.
    String f = FFormat;
    f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
    f.replace(QStringLiteral("tt"), QStringLiteral("AP"));
    return f;
  }
  // With AP in the picture Qt counts hours from 1 to 12, so 13:05:00 shows as 1:05:00 PM.
  if (FKind == dtkTime) return QStringLiteral("h:mm:ss AP");
  return FDateFormat == dfLong ? QStringLiteral("dddd, MMMM d, yyyy")
                               : QStringLiteral("M/d/yyyy");
}

// ---- Hot keys ------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomHotKey, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(THotKey, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(HotKey, HotKey, SetHotKey).Type(&TShortCut_OrvTypeInfo).Default(scAlt | 'A'),
  ORV_PROPERTY(InvalidKeys, InvalidKeys, SetInvalidKeys)
      .Default(THKInvalidKeys{hcNone, hcShift}),
  ORV_PROPERTY(Modifiers, Modifiers, SetModifiers).Default(THKModifiers{hkAlt}),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit))

ORV_MESSAGE_MAP(TCustomHotKey, TCustomControl, ORV_MESSAGE(WM_GETDLGCODE, WMGetDlgCode))

TCustomHotKey::TCustomHotKey(TComponent* AOwner) : TCustomControl(AOwner) {
  // The csOpaque flag relies on Paint covering the whole client area, which it does with two
  // frames and a fill.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
  InitColor(clWindow, false);
  SetTabStop(true);
  SetBounds(0, 0, 121, 19);
}

void TCustomHotKey::SetHotKey(TShortCut Value) {
  // A value set by the program repaints the control but does not fire OnChange; only KeyDown fires
  // it.
  if (FHotKey == Value) return;
  FHotKey = Value;
  Invalidate();
}

// Every key is the control's: Tab and arrows become part of the combination.
void TCustomHotKey::WMGetDlgCode(TMessage& Message) {
  Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTTAB;
}

void TCustomHotKey::DoEnter() {
  TCustomControl::DoEnter();
  // Paint draws the caret only while the control has the focus, so gaining or losing it needs a
  // repaint.
  Invalidate();
}

void TCustomHotKey::DoExit() {
  TCustomControl::DoExit();
  Invalidate();
}

void TCustomHotKey::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (CanFocus()) SetFocus();
}

void TCustomHotKey::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The base class runs first, so a handler that sets Key to 0 keeps the key from being recorded.
  // A modifier pressed alone is not a combination yet and waits for the key that follows.
  if (Key == 0 || Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return;
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  const bool alt = Shift.Contains(ssAlt);
  TShortCut value;
  // Backspace, Delete or Space without a modifier clears the shortcut to 0, which Paint shows as
  // None. With a modifier held they are recorded like other keys.
  if (!shift && !ctrl && !alt && (Key == VK_BACK || Key == VK_DELETE || Key == VK_SPACE)) {
    value = 0;
  } else {
    // The modifier combination pressed, as InvalidKeys names it.
    const THKInvalidKey combo =
        shift && ctrl && alt ? hcShiftCtrlAlt : ctrl && alt ? hcCtrlAlt : shift && alt
        ? hcShiftAlt : shift && ctrl ? hcShiftCtrl : alt ? hcAlt : ctrl ? hcCtrl : shift
        ? hcShift : hcNone;
    TShiftState state = Shift;
    // A combination that is not allowed has its modifiers replaced by those in Modifiers, not
    // added to them. With hcNone and hcShift invalid and hkAlt as the modifier, both F and Shift+F
    // are recorded as Alt+F, while Ctrl+F stays as pressed.
    if (FInvalidKeys.Contains(combo)) {
      state = {};
      if (FModifiers.Contains(hkShift)) state.Include(ssShift);
      if (FModifiers.Contains(hkCtrl)) state.Include(ssCtrl);
      if (FModifiers.Contains(hkAlt)) state.Include(ssAlt);
    }
    value = ShortCut(Key, state);
  }
  // The key counts as used even when it repeats the current shortcut, so this comes before the
  // test for equality.
  Key = 0;
  if (value == FHotKey) return;
  FHotKey = value;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TCustomHotKey::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // Each frame takes one pixel off every side of r, so the second is drawn inside the first and
  // the fill covers what is left.
  Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
  Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
  c->Brush()->SetColor(Enabled() ? Color() : TColor(clBtnFace));
  c->FillRect(r);
  // The font is copied to the canvas before the text is measured, and greying changes only that
  // copy, not the control's own font.
  c->Font()->Assign(Font());
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  const String text = FHotKey ? ShortCutToText(FHotKey) : QStringLiteral("None");
  c->TextOut(r.Left + 2, r.Top + (r.Height() - c->TextHeight(text)) / 2, text);
  if (Focused()) {
    // The caret after the text.
    const int x = r.Left + 2 + c->TextWidth(text);
    // The caret is a plain line drawn with the rest, so it does not blink.
    c->Pen()->SetColor(clWindowText);
    c->MoveTo(x, r.Top + 2);
    c->LineTo(x, r.Bottom - 2);
  }
}

// ---- Animations ----------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TAnimate, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Active, Active, SetActive).Default(false),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(true),
  ORV_PROPERTY(Center, Center, SetCenter).Default(true),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(CommonAVI, CommonAVI, SetCommonAVI).Default(aviNone),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FileName, FileName, SetFileName),
  ORV_PROPERTY(Open, Open, SetOpen).Default(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(Repetitions, Repetitions, SetRepetitions).Default(0),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(StartFrame, StartFrame, SetStartFrame).Default(1),
  ORV_PROPERTY(StopFrame, StopFrame, SetStopFrame).Default(0),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Timers, Timers, SetTimers).Default(false),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClose, OnClose, OnClose),
  ORV_PROPERTY(OnOpen, OnOpen, OnOpen),
  ORV_PROPERTY(OnStart, OnStart, OnStart),
  ORV_PROPERTY(OnStop, OnStop, OnStop))

TAnimate::TAnimate(TComponent* AOwner) : TCustomControl(AOwner), FTimer(new TTimer(nullptr)) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  InitColor(clBtnFace, true);
  // The timer is held still until the first Play. The 100 milliseconds set next, ten frames a
  // second, last until OpenClip brings a clip's own interval.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->SetOnTimer(Bind<&TAnimate::TimerFired>(this));
  SetBounds(0, 0, 100, 80);
}

TAnimate::~TAnimate() {
  FTimer->SetEnabled(false);
  delete FTimer;
}

void TAnimate::SetFileName(const String& Value) {
  if (FFileName == Value) return;
  FFileName = Value;
  // A file name and a common clip exclude each other. The field is cleared directly because
  // SetCommonAVI would close and open frames itself.
  if (!Value.isEmpty()) FCommonAVI = aviNone;
  if (ComponentState().Contains(csLoading)) return;
  // The old frames go first, so if opening the new file raises, the control is left closed rather
  // than showing the previous animation.
  CloseFrames();
  if (!Value.isEmpty()) OpenFrames();
}

void TAnimate::SetCommonAVI(TCommonAVI Value) {
  if (FCommonAVI == Value) return;
  FCommonAVI = Value;
  // The counterpart of the rule in SetFileName: choosing a clip forgets the file, while aviNone
  // leaves the name alone.
  if (Value != aviNone) FFileName.clear();
  if (ComponentState().Contains(csLoading)) return;
  CloseFrames();
  if (Value != aviNone) OpenFrames();
}

void TAnimate::OpenFrames() {
  if (FFileName.isEmpty() && FCommonAVI != aviNone) {
    // TCommonAVI has aviNone ahead of the clips, so its value 1 stands for animation 0. The test
    // above keeps aviNone out of this subtraction.
    OpenClip(CommonAviClip(TCommonAnimation(int(FCommonAVI) - 1)), CommonAviBackground.rgb());
    return;
  }
  // A pipe would block the open and a device never end: only regular files are read.
  QFile file;
  try {
    OpenRegularFile(file, NormalizePathDelimiters(FFileName));
  } catch (const EFOpenError&) {
    throw EInvalidOperation(QStringLiteral("Cannot open AVI"));
  }
  // The content decides how the data is read, not the file's extension: AVI data goes to the clip
  // reader, and anything else is tried as an image Qt can read.
  const QByteArray data = file.readAll();
  if (IsAviData(data)) {
    TAviClip clip = ReadAviClip(data);
    // The platform's control takes the first pixel of the first frame for the background.
    const QRgb background = clip.Frames.front().pixel(0, 0);
    // The background colour had to be read before this call, because the clip is moved away here.
    OpenClip(std::move(clip), background);
    return;
  }
  std::vector<QImage> frames;
  QBuffer buffer;
  buffer.setData(data);
  QImageReader reader(&buffer);
  // Frames are taken as stored, without turning them by any orientation noted in the image.
  reader.setAutoTransform(false);
  // A null image marks the end of the data or a frame that cannot be read; the frames before it
  // are kept.
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A format without animation gives one image and is not asked again. The size test ends an
    // overlong animation after 10001 frames.
    if (!reader.supportsAnimation() || frames.size() > 10000) break;
  }
  // One wide image: square frames side by side.
  if (frames.size() == 1 && frames.front().width() > frames.front().height() &&
      frames.front().height() > 0 && frames.front().width() % frames.front().height() == 0) {
    // The strip keeps its own hold on the pixels, since clearing the list drops the frame it came
    // from. A strip of 128 by 32 is cut at 0, 32, 64 and 96 into four frames; a single square
    // image is not cut.
    const QImage strip = frames.front();
    frames.clear();
    for (int x = 0; x < strip.width(); x += strip.height())
      frames.push_back(strip.copy(x, 0, strip.height(), strip.height()));
  }
  if (frames.empty()) throw EInvalidOperation(QStringLiteral("Cannot open AVI"));
  // These frames bring their own transparency. A colour kept from an earlier clip would make Paint
  // blank out matching pixels in them.
  FTransparentColour.reset();
  SetFrames(std::move(frames));
}

void TAnimate::OpenClip(TAviClip Clip, std::optional<QRgb> TransparentColour) {
  // The interval and the transparent colour are set before SetFrames, which fires OnOpen, so a
  // handler that starts playing already uses the new clip's values.
  FTimer->SetInterval(Clip.FrameInterval);
  FTransparentColour = TransparentColour;
  SetFrames(std::move(Clip.Frames));
}

void TAnimate::SetFrames(std::vector<QImage> Frames) {
  // Playing ends while the old frames are still there, so OnStop comes before the change.
  Stop();
  FFrames = std::move(Frames);
  // Frames are numbered from 1, and 0 means there is none to show.
  FCurrent = FFrames.empty() ? 0 : 1;
  if (FAutoSize && !FFrames.empty()) SetBounds(Left(), Top(), FrameWidth(), FrameHeight());
  Invalidate();
  // Fired last, when the frames, the size and the current frame are in place and the handler may
  // call Play or Seek.
  if (!FFrames.empty() && OnOpen) OnOpen(this);
}

void TAnimate::CloseFrames() {
  // Closing what is not open does nothing, so OnClose fires only after frames were really dropped.
  // When playing, OnStop comes first.
  if (FFrames.empty()) return;
  Stop();
  FFrames.clear();
  FCurrent = 0;
  Invalidate();
  if (OnClose) OnClose(this);
}

void TAnimate::SetOpen(bool Value) {
  if (Value == Open()) return;
  if (ComponentState().Contains(csLoading)) return;
  if (Value) OpenFrames();
  else CloseFrames();
}

void TAnimate::SetActive(bool Value) {
  if (ComponentState().Contains(csLoading)) {
    FActive = Value;
    return;
  }
  // Setting Active to true during play starts again from StartFrame and fires OnStart again.
  if (Value) Play(uint16_t(FStartFrame), uint16_t(FStopFrame), FRepetitions);
  else Stop();
}

void TAnimate::SetAutoSize(bool Value) {
  FAutoSize = Value;
  if (Value && Open()) SetBounds(Left(), Top(), FrameWidth(), FrameHeight());
}

void TAnimate::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TAnimate::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TAnimate::SetStartFrame(int Value) {
  // The first frame is 1, so lower values are raised to it. With frames open, Seek shows the frame
  // at once, which also stops playing.
  FStartFrame = std::max(Value, 1);
  if (Open() && !ComponentState().Contains(csLoading)) Seek(int16_t(FStartFrame));
}

// The value 0 stands for the last frame, which Play looks up when it starts; negative values
// become 0.
void TAnimate::SetStopFrame(int Value) { FStopFrame = std::max(Value, 0); }

void TAnimate::Loaded() {
  TCustomControl::Loaded();
  if (!FFileName.isEmpty()) OpenFrames();
  if (FActive) {
    FActive = false;
    SetActive(true);
  }
}

// EInvalidOperation "Frame index out of range" for frames outside the file's.
void TAnimate::Play(uint16_t FromFrame, uint16_t ToFrame, int Count) {
  if (!Open()) throw EInvalidOperation(QStringLiteral("Cannot open AVI"));
  // With 8 frames, playing from 3 to 0 runs from 3 to 8. The range is checked before anything is
  // stored, so a refused call leaves a running animation as it was.
  const int to = ToFrame == 0 ? FrameCount() : ToFrame;
  if (FromFrame < 1 || FromFrame > FrameCount() || to < FromFrame || to > FrameCount())
    throw EInvalidOperation(QStringLiteral("Frame index out of range"));
  FFrom = FromFrame;
  FTo = to;
  // A count of 0 plays without end, because Step stops only when exactly 1 is left and counts down
  // only above 1.
  FPlaysLeft = Count;
  FCurrent = FromFrame;
  FActive = true;
  Invalidate();
  FTimer->SetEnabled(true);
  if (OnStart) OnStart(this);
}

void TAnimate::Stop() {
  // OnStop fires once for a run. FActive is cleared before the handler is called, so a Stop from
  // inside it returns here.
  if (!FActive) return;
  FActive = false;
  FTimer->SetEnabled(false);
  if (OnStop) OnStop(this);
}

void TAnimate::Reset() {
  Stop();
  FCurrent = Open() ? 1 : 0;
  Invalidate();
}

void TAnimate::Seek(int16_t Frame) {
  // Without frames this does nothing, unlike Play, which raises. A bad frame number raises before
  // playing is stopped.
  if (!Open()) return;
  if (Frame < 1 || Frame > FrameCount())
    throw EInvalidOperation(QStringLiteral("Frame index out of range"));
  Stop();
  FCurrent = Frame;
  Invalidate();
}

// After the last frame: again from the first, until the repetitions are used up.
void TAnimate::Step() {
  if (!FActive) return;
  // From 1 to 3 with a count of 2, the ticks show 2, 3, 1, 2, 3 after the opening 1, and the next
  // tick stops. The last frame stays on view because Stop leaves FCurrent alone.
  if (FCurrent < FTo) {
    ++FCurrent;
  } else if (FPlaysLeft == 1) {
    Stop();
    return;
  } else {
    if (FPlaysLeft > 1) --FPlaysLeft;
    FCurrent = FFrom;
  }
  Invalidate();
}

void TAnimate::TimerFired(TObject*) { Step(); }

void TAnimate::Paint() {
  TCanvas* c = Canvas();
  // Transparent frames show the control's colour through them.
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (FCurrent < 1 || FCurrent > FrameCount()) return;
  // The image shares its pixels with the stored frame until scanLine asks to write, when Qt makes
  // a separate copy. The stored frame keeps its background, so Transparent can be switched off
  // again.
  QImage frame = FFrames[size_t(FCurrent - 1)];
  if (FTransparent && FTransparentColour) {
    for (int row = 0; row < frame.height(); ++row) {
      // Reading a row as QRgb needs frames of 32 bits a pixel. A pixel must match the colour
      // exactly, alpha included, to become fully transparent.
      auto* line = reinterpret_cast<QRgb*>(frame.scanLine(row));
      for (int col = 0; col < frame.width(); ++col)
        if (line[col] == *FTransparentColour) line[col] = 0;
    }
  }
  // A frame 60 wide in a control of 100 starts at 20. In a control of 40 it starts at -10, so both
  // sides are cut alike.
  const int x = FCenter ? (Width() - frame.width()) / 2 : 0;
  const int y = FCenter ? (Height() - frame.height()) / 2 : 0;
  c->Painter()->drawImage(x, y, frame);
}

void RegisterCalendars() {
  static bool done = false;
  // Later calls return here, so the classes are registered only once.
  if (done) return;
  done = true;
  RegisterClasses({TMonthCalendar::StaticClass(), TDateTimePicker::StaticClass(),
                   THotKey::StaticClass(), TAnimate::StaticClass()});
}

}  // namespace orv
