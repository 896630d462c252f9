// The Qt widgets behind progress bars and track bars. A track bar's keys are the control's own
// (KeyDown); the slider reports only drags of its thumb.

#include "platform/gui/comctrls.h"

#include <QProgressBar>
#include <QSlider>

namespace orv {

QWidget* TProgressBar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QProgressBar(ParentWidget);
  w->setTextVisible(false);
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
}

QWidget* TTrackBar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QSlider(ParentWidget);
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
