#pragma once
// Month calendars (Qt's calendar widget) and date-time pickers (Qt's date-time edit with its
// drop-down calendar), hot-key editors and animations (a frame player over the frames of an
// image file, painted here).
//
// A month calendar asks OnGetMonthBoldInfo (or, without it, OnGetMonthInfo) which days of each
// month it shows are bold, whenever it shows another month, and draws them bold.
//
// A picker with ParseInput takes free text: F2 opens an edit over its text, and Enter or leaving
// it asks OnUserInput for the date the text means.
//
// Members that mean nothing here: a calendar's colours other than the background and text; an
// animation's resources (ResHandle, ResId, ResName and CommonAVI: the platform's AVI
// resources do not exist here) and Timers. They are kept for scripts.

#include "platform/gui/avi_reader.h"
#include "platform/gui/controls.h"
#include "platform/gui/shortcuts.h"
#include "platform/rtl/exceptions.h"

#include <QImage>
#include <optional>
#include <vector>

class QTimer;

namespace orv {

class TCommonCalendar;
class TTimer;

ORV_DECLARE_EXCEPTION(ECommonCalendarError, Exception)
ORV_DECLARE_EXCEPTION(EMonthCalError, ECommonCalendarError)
ORV_DECLARE_EXCEPTION(EDateTimeError, ECommonCalendarError)

ORV_ENUM(TCalDayOfWeek, dowMonday, dowTuesday, dowWednesday, dowThursday, dowFriday,
         dowSaturday, dowSunday, dowLocaleDefault)
ORV_ENUM(TDTCalAlignment, dtaLeft, dtaRight)
ORV_ENUM(TDTDateFormat, dfShort, dfLong)
ORV_ENUM(TDTDateMode, dmComboBox, dmUpDown)
ORV_ENUM(TDateTimeKind, dtkDate, dtkTime)
ORV_ENUM(THKModifier, hkShift, hkCtrl, hkAlt, hkExt)
using THKModifiers = TSet<THKModifier>;
ORV_SET_TYPEINFO(THKModifiers, THKModifier)
ORV_ENUM(THKInvalidKey, hcNone, hcShift, hcCtrl, hcAlt, hcShiftCtrl, hcShiftAlt, hcCtrlAlt,
         hcShiftCtrlAlt)
using THKInvalidKeys = TSet<THKInvalidKey>;
ORV_SET_TYPEINFO(THKInvalidKeys, THKInvalidKey)
ORV_ENUM(TCommonAVI, aviNone, aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles,
         aviCopyFile, aviRecycleFile, aviEmptyRecycle, aviDeleteFile)

ORV_EVENT(TDTParseInputEvent, void(TObject* Sender, const String& UserString,
                                   TDateTime& DateAndTime, bool& AllowChange))
ORV_EVENT(TOnGetMonthInfoEvent, void(TObject* Sender, uint32_t Month, uint32_t& MonthBoldInfo))
ORV_EVENT(TOnGetMonthBoldInfoEvent,
          void(TObject* Sender, uint32_t Month, uint32_t Year, uint32_t& MonthBoldInfo))

class TMonthCalColors : public TPersistent {
  ORV_CLASS(TMonthCalColors, TPersistent)
public:
  explicit TMonthCalColors(TCommonCalendar* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;

  TColor BackColor() const { return FColors[0]; }
  void SetBackColor(TColor Value) { SetColor(0, Value); }
  TColor TextColor() const { return FColors[1]; }
  void SetTextColor(TColor Value) { SetColor(1, Value); }
  TColor TitleBackColor() const { return FColors[2]; }
  void SetTitleBackColor(TColor Value) { SetColor(2, Value); }
  TColor TitleTextColor() const { return FColors[3]; }
  void SetTitleTextColor(TColor Value) { SetColor(3, Value); }
  TColor MonthBackColor() const { return FColors[4]; }
  void SetMonthBackColor(TColor Value) { SetColor(4, Value); }
  TColor TrailingTextColor() const { return FColors[5]; }
  void SetTrailingTextColor(TColor Value) { SetColor(5, Value); }

protected:
  TPersistent* GetOwner() const override;

private:
  void SetColor(int Index, TColor Value);
  TCommonCalendar* FOwner;
  TColor FColors[6] = {clWindow, clWindowText, clActiveCaption, clWhite, clWhite,
                       clInactiveCaptionText};
};

// What month calendars and pickers share: the date, its limits and the calendar's colours.
class TCommonCalendar : public TWinControl {
  ORV_CLASS(TCommonCalendar, TWinControl)
public:
  explicit TCommonCalendar(TComponent* AOwner);
  ~TCommonCalendar() override;

  TMonthCalColors* CalColors() const { return FCalColors; }
  void SetCalColors(TMonthCalColors* Value) { FCalColors->Assign(Value); }
  // The date part only.
  TDateTime Date() const;
  // EDateTimeError outside MinDate .. MaxDate (when set).
  void SetDate(TDateTime Value);
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  // 0: no limit.
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TCalDayOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TCalDayOfWeek Value);
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);

  TNotifyEvent OnChange;

  // Internal to the backend: the user picked a date and time.
  void WidgetChanged(TDateTime Value);
  virtual void PushState() {}

protected:
  virtual void Change();
  void CheckRange(TDateTime Value) const;
  TDateTime FDateTime;
  TDateTime FMaxDate = 0, FMinDate = 0;
  TCalDayOfWeek FFirstDayOfWeek = dowLocaleDefault;
  bool FWeekNumbers = false;
  bool FPushing = false;

private:
  TMonthCalColors* FCalColors;
};

class TMonthCalendar : public TCommonCalendar {
  ORV_CLASS(TMonthCalendar, TCommonCalendar)
public:
  explicit TMonthCalendar(TComponent* AOwner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  // The last date of a MultiSelect range (the date itself otherwise).
  TDateTime EndDate() const { return FEndDate; }
  void SetEndDate(TDateTime Value);
  int MaxSelectRange() const { return FMaxSelectRange; }
  void SetMaxSelectRange(int Value) { FMaxSelectRange = std::max(Value, 1); }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value) { FMultiSelect = Value; }
  // "Today: " and the date under the days.
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool Value);
  // Today's day drawn red and underlined.
  bool ShowTodayCircle() const { return FShowTodayCircle; }
  void SetShowTodayCircle(bool Value);
  // The text under the days (empty when ShowToday is off), and whether Day is marked as today.
  String TodayText() const;
  bool IsDayMarkedToday(TDateTime Day) const;
  bool IsEndDateStored() const { return FMultiSelect; }

  // Sets the bits of the days (1 .. 31) in MonthBoldInfo (bit 0 is day 1); others are ignored.
  void BoldDays(const std::vector<unsigned>& Days, uint32_t& MonthBoldInfo) const;
  // The bold days of a month (1 .. 12) as the events give them; 0 without events.
  uint32_t GetMonthBoldInfo(int Year, int Month);
  // Asks the events again for the months shown (after what they answer has changed).
  void UpdateBoldDays();
  // Whether a day is drawn bold now.
  bool IsDayBold(TDateTime Day) const;

  TOnGetMonthInfoEvent OnGetMonthInfo;
  TOnGetMonthBoldInfoEvent OnGetMonthBoldInfo;
  TNotifyEvent OnClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void Change() override;

public:
  void PushState() override;

private:
  TDateTime FEndDate = 0;
  int FMaxSelectRange = 31;
  bool FAutoSize = false, FMultiSelect = false, FShowToday = true, FShowTodayCircle = true;
};

class TDateTimePicker : public TCommonCalendar {
  ORV_CLASS(TDateTimePicker, TCommonCalendar)
public:
  explicit TDateTimePicker(TComponent* AOwner);

  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDTCalAlignment CalAlignment() const { return FCalAlignment; }
  void SetCalAlignment(TDTCalAlignment Value) { FCalAlignment = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  // The platform's picture ("dd/MM/yyyy", "HH:mm"); empty for the format the kind gives.
  String Format() const { return FFormat; }
  void SetFormat(const String& Value);
  bool ParseInput() const { return FParseInput; }
  void SetParseInput(bool Value) { FParseInput = Value; }
  bool DroppedDown() const;
  // Free text the user typed: OnUserInput gives its date (starting from the current one) and
  // may refuse it; without a handler the text changes nothing.
  void UserInput(const String& Text);

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnDropDown;
  TDTParseInputEvent OnUserInput;
  TNotifyEvent OnClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;

public:
  void PushState() override;
  // The Qt display format the properties give.
  String DisplayFormat() const;

private:
  TDTCalAlignment FCalAlignment = dtaLeft;
  bool FChecked = true, FShowCheckbox = false, FParseInput = false;
  TDTDateFormat FDateFormat = dfShort;
  TDTDateMode FDateMode = dmComboBox;
  TDateTimeKind FKind = dtkDate;
  String FFormat;
};

// ---- Hot keys ------------------------------------------------------------------------------

// Shows the key combination pressed in it. A combination whose modifiers InvalidKeys names gets
// Modifiers added instead; Backspace, Delete and Space alone clear it.
class TCustomHotKey : public TCustomControl {
  ORV_CLASS(TCustomHotKey, TCustomControl)
  ORV_MESSAGES
public:
  explicit TCustomHotKey(TComponent* AOwner);

  TShortCut HotKey() const { return FHotKey; }
  void SetHotKey(TShortCut Value);
  THKInvalidKeys InvalidKeys() const { return FInvalidKeys; }
  void SetInvalidKeys(THKInvalidKeys Value) { FInvalidKeys = Value; }
  THKModifiers Modifiers() const { return FModifiers; }
  void SetModifiers(THKModifiers Value) { FModifiers = Value; }

  TNotifyEvent OnChange;

protected:
  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMGetDlgCode(TMessage& Message);
  void DoEnter() override;
  void DoExit() override;

private:
  TShortCut FHotKey = scAlt | 'A';
  THKInvalidKeys FInvalidKeys{hcNone, hcShift};
  THKModifiers FModifiers{hkAlt};
};

class THotKey : public TCustomHotKey {
  ORV_CLASS(THotKey, TCustomHotKey)
public:
  using TCustomHotKey::TCustomHotKey;
};

// ---- Animations ----------------------------------------------------------------------------

// Plays the frames of FileName (an animated image, or a strip of square frames side by side)
// from StartFrame to StopFrame (1-based; 0: the last), Repetitions times (0: until stopped).
class TAnimate : public TCustomControl {
  ORV_CLASS(TAnimate, TCustomControl)
public:
  explicit TAnimate(TComponent* AOwner);
  ~TAnimate() override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  TCommonAVI CommonAVI() const { return FCommonAVI; }
  // Opens that common animation (and forgets FileName); aviNone closes it.
  void SetCommonAVI(TCommonAVI Value);
  String FileName() const { return FFileName; }
  // Opens the file when set: an AVI clip (uncompressed or RLE8 frames), or an animated or
  // strip image. EInvalidOperation "Cannot open AVI" when it holds no frames this control plays.
  void SetFileName(const String& Value);
  int FrameCount() const { return int(FFrames.size()); }
  int FrameHeight() const { return FFrames.empty() ? 0 : FFrames.front().height(); }
  int FrameWidth() const { return FFrames.empty() ? 0 : FFrames.front().width(); }
  bool Open() const { return !FFrames.empty(); }
  void SetOpen(bool Value);
  int Repetitions() const { return FRepetitions; }
  void SetRepetitions(int Value) { FRepetitions = std::max(Value, 0); }
  int StartFrame() const { return FStartFrame; }
  void SetStartFrame(int Value);
  int StopFrame() const { return FStopFrame; }
  void SetStopFrame(int Value);
  bool Timers() const { return FTimers; }
  void SetTimers(bool Value) { FTimers = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  int ResHandle() const { return 0; }
  void SetResHandle(int) {}
  int ResId() const { return FResId; }
  void SetResId(int Value) { FResId = Value; }
  String ResName() const { return FResName; }
  void SetResName(const String& Value) { FResName = Value; }
  // The frame shown now (1-based; 0 when closed).
  int CurrentFrame() const { return FCurrent; }
  // Frames are 1-based; Count 0 repeats until stopped.
  void Play(uint16_t FromFrame, uint16_t ToFrame, int Count);
  void Reset();
  void Seek(int16_t Frame);
  void Stop();
  // One step of the animation (what the timer calls).
  void Step();
  // Frames from images given directly (tests and programs that make their own).
  void SetFrames(std::vector<QImage> Frames);

  TNotifyEvent OnClose;
  TNotifyEvent OnOpen;
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

protected:
  void Paint() override;
  void Loaded() override;

private:
  void OpenFrames();
  void OpenClip(TAviClip Clip, std::optional<QRgb> TransparentColour);
  void CloseFrames();
  void TimerFired(TObject* Sender);
  std::vector<QImage> FFrames;
  // The clip's background colour, left out when Transparent (clips without alpha).
  std::optional<QRgb> FTransparentColour;
  TTimer* FTimer;
  bool FActive = false, FAutoSize = true, FCenter = true, FTimers = false, FTransparent = true;
  TCommonAVI FCommonAVI = aviNone;
  String FFileName, FResName;
  int FRepetitions = 0, FStartFrame = 1, FStopFrame = 0, FResId = 0;
  int FCurrent = 0, FFrom = 1, FTo = 1, FPlaysLeft = 0;
};

void RegisterCalendars();

}  // namespace orv
