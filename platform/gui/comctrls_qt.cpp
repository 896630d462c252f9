// The Qt widgets behind progress bars and track bars. A track bar's keys are the control's own
// (KeyDown); the slider reports only drags of its thumb.

#include "platform/gui/comctrls.h"

#include <QProgressBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStylePainter>

namespace orv {

namespace {
// Qt's bar shows no text while it is busy (no range); ours shows the control's caption, so that
// a busy bar says what it waits for.
class TCaptionedProgressBar : public QProgressBar {
public:
  using QProgressBar::QProgressBar;
  void SetCaption(const QString& Caption) {
    if (Caption == FCaption) return;
    FCaption = Caption;
    setTextVisible(!FCaption.isEmpty());
    update();
  }
  QString text() const override { return FCaption; }

private:
  QString FCaption;
};
}  // namespace

QWidget* TProgressBar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TCaptionedProgressBar(ParentWidget);
  w->setTextVisible(false);
  w->setAlignment(Qt::AlignCenter);
  return w;
}

void TProgressBar::InitializeWidget() {
  TWinControl::InitializeWidget();
  PushState();
}

void TProgressBar::PushState() {
  auto* w = qobject_cast<QProgressBar*>(FWidget);
  if (!w) return;
  w->setOrientation(FOrientation == pbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // A marquee bar has no range: Qt shows it busy.
  if (FStyle == pbstMarquee) w->setRange(0, 0);
  else w->setRange(FMin, std::max(FMin, FMax));
  w->setValue(FPosition);
  if (auto* captioned = dynamic_cast<TCaptionedProgressBar*>(w)) captioned->SetCaption(Caption());
}

namespace {
// A slider that draws the track bar's manual ticks itself (Qt's own ticks are evenly spaced).
class TTrackSlider : public QSlider {
public:
  TTrackSlider(TTrackBar* TrackBar, QWidget* Parent) : QSlider(Parent), FTrackBar(TrackBar) {}

protected:
  void paintEvent(QPaintEvent* Event) override {
    if (FTrackBar->TickStyle() != tsManual || tickPosition() == NoTicks) {
      QSlider::paintEvent(Event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    painter.drawComplexControl(QStyle::CC_Slider, option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int span = (horizontal ? width() : height()) - handleLength;
    painter.setPen(palette().color(QPalette::WindowText));
    constexpr int TickLength = 4;
    for (int value : FTrackBar->TickValues()) {
      const int at = handleLength / 2 +
                     QStyle::sliderPositionFromValue(minimum(), maximum(), value, span,
                                                     option.upsideDown);
      if (horizontal) {
        if (tickPosition() & TicksAbove) painter.drawLine(at, 0, at, TickLength - 1);
        if (tickPosition() & TicksBelow)
          painter.drawLine(at, height() - TickLength, at, height() - 1);
      } else {
        if (tickPosition() & TicksLeft) painter.drawLine(0, at, TickLength - 1, at);
        if (tickPosition() & TicksRight)
          painter.drawLine(width() - TickLength, at, width() - 1, at);
      }
    }
  }

private:
  TTrackBar* FTrackBar;
};
}  // namespace

QWidget* TTrackBar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TTrackSlider(this, ParentWidget);
  QObject::connect(w, &QAbstractSlider::sliderMoved, w, [this](int value) {
    if (FPushing) return;
    try {
      WidgetMoved(value);
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

void TTrackBar::InitializeWidget() {
  TWinControl::InitializeWidget();
  PushRange();
}

void TTrackBar::PushRange() {
  auto* w = qobject_cast<QSlider*>(FWidget);
  if (!w) return;
  FPushing = true;
  w->setOrientation(FOrientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
  w->setRange(FMin, std::max(FMin, FMax));
  w->setValue(FPosition);
  w->setTickInterval(std::max(FFrequency, 1));
  QSlider::TickPosition ticks = QSlider::NoTicks;
  if (FTickStyle != tsNone) {
    if (FTickMarks == tmBoth) ticks = QSlider::TicksBothSides;
    else if (FTickMarks == tmTopLeft) ticks = QSlider::TicksAbove;
    else ticks = QSlider::TicksBelow;
  }
  w->setTickPosition(ticks);
  FPushing = false;
}

}  // namespace orv
