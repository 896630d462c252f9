// The Qt widgets behind month calendars (QCalendarWidget) and date-time pickers
// (QDateTimeEdit with its drop-down calendar, and a plain edit for free text).

#include "platform/gui/comctrls_dates.h"

#include "platform/rtl/dateutils.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTextCharFormat>
#include <cmath>
#include <utility>

namespace orv {

namespace {
// TCalDayOfWeek starts at Monday with 0 and Qt's days at Monday with 1, hence the added one:
// dowSunday is 6 and gives 7, Qt::Sunday. dowLocaleDefault has no counterpart there, so it is
// answered from the locale first.
Qt::DayOfWeek QtDay(TCalDayOfWeek Day) {
  if (Day == dowLocaleDefault) return QLocale().firstDayOfWeek();
  return Qt::DayOfWeek(int(Day) + 1);
}

// Drops the time of day, so noon and midnight of 5 March find the same day's format.
QDate QtDate(TDateTime Value) { return DateTimeToQDateTime(Value).date(); }

// BackColor around the month, MonthBackColor behind its days and their names; the title bar
// and the days of the months before and after (trailing) have colours of their own.
void PushCalColors(QCalendarWidget* Calendar, const TMonthCalColors* Colors) {
  QPalette p = Calendar->palette();
  p.setColor(QPalette::Window, ColorToQColor(Colors->BackColor()));
  p.setColor(QPalette::Base, ColorToQColor(Colors->BackColor()));
  p.setColor(QPalette::Text, ColorToQColor(Colors->TextColor()));
  Calendar->setPalette(p);
  // The parts are found by the object names Qt gives its inner widgets. A part that isn't found is
  // skipped and keeps the colours it has.
  if (auto* days = Calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"))) {
    QPalette d = days->palette();
    d.setColor(QPalette::Base, ColorToQColor(Colors->MonthBackColor()));
    // The calendar draws the other months' days in the disabled text colour.
    d.setColor(QPalette::Disabled, QPalette::Text, ColorToQColor(Colors->TrailingTextColor()));
    days->setPalette(d);
  }
  // The title bar fills with the highlight colour; its buttons write in the highlighted text's.
  if (auto* title = Calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
    QPalette t = title->palette();
    t.setColor(QPalette::Highlight, ColorToQColor(Colors->TitleBackColor()));
    t.setColor(QPalette::HighlightedText, ColorToQColor(Colors->TitleTextColor()));
    title->setPalette(t);
  }
  // The names of the days head the month: its background, in the title's colour.
  QTextCharFormat names = Calendar->headerTextFormat();
  names.setBackground(ColorToQColor(Colors->MonthBackColor()));
  names.setForeground(ColorToQColor(Colors->TitleBackColor()));
  Calendar->setHeaderTextFormat(names);
}
}  // namespace

QWidget* TMonthCalendar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QCalendarWidget(ParentWidget);
  auto* today = new QLabel(w);
  today->setObjectName(QStringLiteral("today"));
  today->setContentsMargins(4, 2, 4, 2);
  if (w->layout()) w->layout()->addWidget(today);
  // Setting the date in PushState raises this signal too, not only a pick by the user; FPushing is
  // set during that time.
  QObject::connect(w, &QCalendarWidget::selectionChanged, w, [this, w]() {
    ReportToControl(this, [&] {
      // The empty time makes this midnight, so a day picked here carries no time of day.
      WidgetChanged(QDateTimeToDateTime(QDateTime(w->selectedDate(), {})));
    });
  });
  QObject::connect(w, &QCalendarWidget::clicked, w, [this](QDate) {
    ReportToControl(this, [&] {
      if (OnClick) OnClick(this);
    });
  });
  QObject::connect(w, &QCalendarWidget::currentPageChanged, w,
                   [this](int, int) {
                     // PushState asks once when it is done.
                     if (!FPushing) ReportToControl(this, [&] { UpdateBoldDays(); });
                   });
  return w;
}

// The page shows days of the months before and after its own: those are asked too.
void TMonthCalendar::UpdateBoldDays() {
  auto* w = qobject_cast<QCalendarWidget*>(WidgetIfAllocated());
  if (!w) return;
  // A null date clears the formats of all days at once. Without this, days made bold by an earlier
  // answer would stay bold.
  w->setDateTextFormat(QDate(), QTextCharFormat());
  if (FShowTodayCircle) {
    QTextCharFormat today;
    today.setForeground(Qt::red);
    today.setFontUnderline(true);
    w->setDateTextFormat(QtDate(Date()), today);
  }
  if (!OnGetMonthBoldInfo && !OnGetMonthInfo) return;
  const QDate shown(w->yearShown(), w->monthShown(), 1);
  // addMonths carries over the year: with January 2024 shown, the months asked are December 2023,
  // January and February 2024.
  for (int offset = -1; offset <= 1; ++offset) {
    const QDate first = shown.addMonths(offset);
    const uint32_t info = GetMonthBoldInfo(first.year(), first.month());
    // Stops at the month's length, so bits for days it doesn't have are ignored. Day 31 is bit 30,
    // which still fits the 32 bits.
    for (int day = 1; day <= first.daysInMonth(); ++day)
      if (info & (uint32_t(1) << (day - 1))) {
        const QDate date(first.year(), first.month(), day);
        // Starts from the format the day already has, so a day marked above keeps its colour and
        // underline when it turns bold.
        QTextCharFormat format = w->dateTextFormat(date);
        format.setFontWeight(QFont::Bold);
        w->setDateTextFormat(date, format);
      }
  }
}

String TMonthCalendar::TodayText() const {
  auto* w = WidgetIfAllocated();
  auto* label = w ? w->findChild<QLabel*>(QStringLiteral("today")) : nullptr;
  // isHidden asks whether the label itself was hidden, so the text is given even while the window
  // around it isn't on screen yet.
  return label && !label->isHidden() ? label->text() : String();
}

bool TMonthCalendar::IsDayMarkedToday(TDateTime Day) const {
  auto* w = qobject_cast<QCalendarWidget*>(WidgetIfAllocated());
  return w && w->dateTextFormat(QtDate(Day)).fontUnderline();
}

bool TMonthCalendar::IsDayBold(TDateTime Day) const {
  auto* w = qobject_cast<QCalendarWidget*>(WidgetIfAllocated());
  // Reads back what UpdateBoldDays left in the widget: without a widget, or for a day outside the
  // three months last asked, the answer is false.
  return w && w->dateTextFormat(QtDate(Day)).fontWeight() >= QFont::Bold;
}

void TMonthCalendar::InitializeWidget() {
  TCommonCalendar::InitializeWidget();
  PushState();
}

void TMonthCalendar::PushState() {
  auto* w = qobject_cast<QCalendarWidget*>(WidgetIfAllocated());
  if (!w) return;
  // New limits or a new date can turn the page, and each turn would ask the events again. The flag
  // holds that back until the single UpdateBoldDays at the end, so it must be cleared before that
  // call.
  FPushing = true;
  // The limits go in before the date, because Qt clamps a selection to the limits in force: with
  // an old maximum of 31 January, 10 March would end up as 31 January. With no limit set, the wide
  // dates replace an earlier limit that would otherwise stay in the widget.
  w->setMinimumDate(FMinDate != 0 ? QtDate(FMinDate) : QDate(1752, 9, 14));
  w->setMaximumDate(FMaxDate != 0 ? QtDate(FMaxDate) : QDate(9999, 12, 31));
  w->setSelectedDate(QtDate(FDateTime));
  w->setFirstDayOfWeek(QtDay(FFirstDayOfWeek));
  w->setVerticalHeaderFormat(FWeekNumbers ? QCalendarWidget::ISOWeekNumbers
                                          : QCalendarWidget::NoVerticalHeader);
  PushCalColors(w, CalColors());
  if (auto* today = w->findChild<QLabel*>(QStringLiteral("today"))) {
    today->setText(QStringLiteral("Today: ") + DateToStr(Date()));
    today->setVisible(FShowToday);
  }
  FPushing = false;
  UpdateBoldDays();
}

namespace {
// The picker's edit: with ParseInput, F2 opens a plain edit over the text for free text, which
// Enter or leaving it hands to the picker (Escape drops it). The drop-down calendar reports its
// showing and hiding, and takes the picker's right edge with dtaRight.
class TPickerEdit : public QDateTimeEdit {
public:
  TPickerEdit(TDateTimePicker* Picker, QWidget* Parent) : QDateTimeEdit(Parent), FPicker(Picker) {}

  // Watches the popup window around the calendar, since that is what is shown and hidden. Without
  // a drop-down calendar there is nothing to watch. PushState calls this each time; installing the
  // same filter again doesn't make events arrive twice.
  void WatchCalendar() {
    if (QCalendarWidget* calendar = calendarWidget()) calendar->window()->installEventFilter(this);
  }

protected:
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->key() == Qt::Key_F2 && Event->modifiers() == Qt::NoModifier &&
        FPicker->ParseInput() && isEnabled()) {
      StartUserInput();
      return;
    }
    QDateTimeEdit::keyPressEvent(Event);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* watched = qobject_cast<QWidget*>(Watched);
    if (Event->type() == QEvent::KeyPress && Watched == FUserInput &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
      EndUserInput(false);
      return true;
    }
    if (watched && calendarWidget() && watched == calendarWidget()->window()) {
      if (Event->type() == QEvent::Show) {
        // Moved before OnDropDown runs, so a handler sees the popup in its final place.
        if (FPicker->CalAlignment() == dtaRight) AlignRight(watched);
        ReportToControl(FPicker, [&] {
          if (FPicker->OnDropDown) FPicker->OnDropDown(FPicker);
        });
      } else if (Event->type() == QEvent::Hide) {
        ReportToControl(FPicker, [&] {
          if (FPicker->OnCloseUp) FPicker->OnCloseUp(FPicker);
        });
      }
    }
    return QDateTimeEdit::eventFilter(Watched, Event);
  }

private:
  // The calendar's right edge under the picker's, kept on the screen.
  void AlignRight(QWidget* Popup) {
    // With the picker's right edge at 300 and a popup 250 wide, left is 50. With the edge at 200
    // it would be -50, which a screen starting at 0 raises to 0.
    int left = mapToGlobal(QPoint(width(), 0)).x() - Popup->width();
    if (QScreen* screen = this->screen()) left = std::max(left, screen->geometry().left());
    Popup->move(left, Popup->y());
  }

  void StartUserInput() {
    if (FUserInput) return;
    FUserInput = new QLineEdit(this);
    FUserInput->setObjectName(QStringLiteral("userInput"));
    FUserInput->setGeometry(lineEdit()->geometry());
    FUserInput->setText(lineEdit()->text());
    FUserInput->selectAll();
    FUserInput->installEventFilter(this);
    // Qt emits this for Enter and for loss of focus, so one edit can emit it more than once;
    // EndUserInput acts on the first only.
    QObject::connect(FUserInput, &QLineEdit::editingFinished, this,
                     [this] { EndUserInput(true); });
    FUserInput->show();
    FUserInput->setFocus();
  }

  void EndUserInput(bool Take) {
    if (!FUserInput) return;
    // Cleared first, because hiding the edit can take its focus and lead back here; the second
    // call then returns at the check above. The edit is deleted later, not now, since this may be
    // running inside its own signal or event.
    QLineEdit* edit = std::exchange(FUserInput, nullptr);
    const String text = edit->text();
    edit->disconnect(this);
    edit->hide();
    edit->deleteLater();
    // Focus returns to the picker only when no other widget has it, so a user who left by clicking
    // another control stays there.
    if (edit->hasFocus() || !QApplication::focusWidget()) setFocus();
    // Comes last, when the edit is already detached and the text copied, because the picker's
    // handler runs from here.
    if (Take) ReportToControl(FPicker, [&] { FPicker->UserInput(text); });
  }

  TDateTimePicker* FPicker;
  QLineEdit* FUserInput = nullptr;
};
}  // namespace

QWidget* TDateTimePicker::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TPickerEdit(this, ParentWidget);
  QObject::connect(w, &QDateTimeEdit::dateTimeChanged, w, [this](const QDateTime& value) {
    ReportToControl(this, [&] { WidgetChanged(QDateTimeToDateTime(value)); });
  });
  return w;
}

void TDateTimePicker::InitializeWidget() {
  TCommonCalendar::InitializeWidget();
  PushState();
}

bool TDateTimePicker::DroppedDown() const {
  auto* w = qobject_cast<QDateTimeEdit*>(WidgetIfAllocated());
  // calendarWidget() is null when the drop-down calendar is off, so up-down and time pickers are
  // never dropped down.
  return w && w->calendarWidget() && w->calendarWidget()->isVisible();
}

void TDateTimePicker::PushState() {
  auto* w = qobject_cast<QDateTimeEdit*>(WidgetIfAllocated());
  if (!w) return;
  FPushing = true;
  // Only a date picker in combo box mode drops down a calendar; the others get up and down
  // buttons.
  w->setCalendarPopup(FKind == dtkDate && FDateMode == dmComboBox);
  w->setDisplayFormat(DisplayFormat());
  // As in the month calendar, limits come before the date so that old ones can't clamp it, and a
  // limit set back to 0 is cleared in the widget.
  if (FMinDate != 0) w->setMinimumDate(QtDate(FMinDate));
  else w->clearMinimumDate();
  if (FMaxDate != 0) w->setMaximumDate(QtDate(FMaxDate));
  else w->clearMaximumDate();
  w->setDateTime(DateTimeToQDateTime(FDateTime));
  if (QCalendarWidget* calendar = w->calendarWidget()) {
    calendar->setFirstDayOfWeek(QtDay(FFirstDayOfWeek));
    PushCalColors(calendar, CalColors());
  }
  // Comes after setCalendarPopup, which decides whether there is a calendar to watch.
  if (auto* edit = dynamic_cast<TPickerEdit*>(w)) edit->WatchCalendar();
  // FChecked counts only while the checkbox is shown: unchecked without a checkbox, the picker
  // stays enabled.
  w->setEnabled(Enabled() && (!FShowCheckbox || FChecked));
  FPushing = false;
}

}  // namespace orv
