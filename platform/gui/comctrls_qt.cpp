// The Qt widgets behind progress bars and track bars. A track bar's keys are the control's own
// (KeyDown); the slider reports only drags of its thumb.

#include "platform/gui/comctrls.h"

#include "platform/gui/visible_part_style_qt.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QProxyStyle>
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
  void SetBlocks(bool Value) {
    if (Value == FBlocks) return;
    FBlocks = Value;
    update();
  }

protected:
  // The bar takes the press it is given (Qt's passes it on to the parent): the release then
  // comes back to it, and the control sees a click, as it does under a test's synthesized one.
  void mousePressEvent(QMouseEvent* Event) override { Event->accept(); }
  void mouseReleaseEvent(QMouseEvent* Event) override { Event->accept(); }
  // Blocks: gaps of the background cut the filled part (not a busy bar's).
  void paintEvent(QPaintEvent* Event) override {
    QProgressBar::paintEvent(Event);
    if (!FBlocks || maximum() <= minimum() || value() <= minimum()) return;
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int extent = horizontal ? contents.width() : contents.height();
    const int filled = int(int64_t(extent) * (value() - minimum()) / (maximum() - minimum()));
    const int block = std::max((horizontal ? contents.height() : contents.width()) * 2 / 3, 4);
    QPainter painter(this);
    const QColor gap = palette().color(QPalette::Base);
    for (int at = block; at < filled; at += block + 2) {
      if (horizontal)
        painter.fillRect(contents.left() + at, contents.top(), 2, contents.height(), gap);
      else
        painter.fillRect(contents.left(), contents.bottom() - at - 1, contents.width(), 2, gap);
    }
  }

private:
  QString FCaption;
  bool FBlocks = false;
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
  // A marquee bar has no range: Qt shows it busy. In error or paused it stands still, full.
  const bool halted = FState != pbsNormal;
  if (FStyle == pbstMarquee && !halted) w->setRange(0, 0);
  else if (FStyle == pbstMarquee) w->setRange(0, 1);
  else w->setRange(FMin, std::max(FMin, FMax));
  w->setValue(FStyle == pbstMarquee ? 1 : FPosition);
  // The state's colour (red in error, yellow paused), else BarColor, over BackgroundColor.
  QPalette palette = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
  const TColor bar = FState == pbsError    ? TColor(0x0000C0)
                     : FState == pbsPaused ? TColor(0x00C0D0)
                                           : FBarColor;
  if (bar != clDefault && bar != clNone) palette.setColor(QPalette::Highlight, ColorToQColor(bar));
  if (FBackgroundColor != clDefault && FBackgroundColor != clNone) {
    palette.setColor(QPalette::Base, ColorToQColor(FBackgroundColor));
    palette.setColor(QPalette::Window, ColorToQColor(FBackgroundColor));
  }
  w->setPalette(palette);
  if (auto* captioned = dynamic_cast<TCaptionedProgressBar*>(w)) {
    captioned->SetCaption(Caption());
    captioned->SetBlocks(!FSmooth);
  }
}

namespace {
// The thumb's length across the groove is the track bar's ThumbLength, not the style's. Over
// the style of huge widgets, which a track bar with a style of its own would not get.
class TThumbStyle : public QProxyStyle {
public:
  static constexpr const char* Property = "orvThumbLength";
  TThumbStyle() : QProxyStyle(ws::VisiblePartStyle()) {}
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                  const QWidget* Widget) const override {
    const QObject* slider = Widget ? Widget : Option ? Option->styleObject : nullptr;
    if (Metric == PM_SliderThickness && slider && slider->property(Property).isValid())
      return slider->property(Property).toInt();
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

QStyle* ThumbStyle() {
  static QPointer<QStyle> style;
  if (!style) style = new TThumbStyle;
  return style;
}

// A slider that draws the track bar's manual ticks itself (Qt's own ticks are evenly spaced).
class TTrackSlider : public QSlider {
public:
  TTrackSlider(TTrackBar* TrackBar, QWidget* Parent) : QSlider(Parent), FTrackBar(TrackBar) {}

protected:
  void paintEvent(QPaintEvent* Event) override {
    (void)Event;
    QStylePainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Qt's own ticks are evenly spaced: manual ones are drawn below.
    const bool ownTicks = FTrackBar->TickStyle() == tsManual && tickPosition() != NoTicks;
    option.subControls = QStyle::SC_SliderGroove;
    if (!ownTicks && tickPosition() != NoTicks) option.subControls |= QStyle::SC_SliderTickmarks;
    painter.drawComplexControl(QStyle::CC_Slider, option);
    DrawSelection(painter, option);
    if (FTrackBar->SliderVisible()) {
      option.subControls = QStyle::SC_SliderHandle;
      painter.drawComplexControl(QStyle::CC_Slider, option);
    }
    if (ownTicks) DrawTicks(painter, option);
  }

private:
  // SelStart to SelEnd, a band in the groove.
  void DrawSelection(QStylePainter& Painter, const QStyleOptionSlider& Option) {
    const int from = std::max(FTrackBar->SelStart(), minimum());
    const int to = std::min(FTrackBar->SelEnd(), maximum());
    if (to <= from) return;
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int handleLength = horizontal ? handle.width() : handle.height();
    const int span = (horizontal ? width() : height()) - handleLength;
    const auto at = [&](int Value) {
      return handleLength / 2 + QStyle::sliderPositionFromValue(minimum(), maximum(), Value, span,
                                                                Option.upsideDown);
    };
    const QPoint mid = groove.center();
    const QRect band = horizontal ? QRect(QPoint(at(from), mid.y() - 2), QPoint(at(to), mid.y() + 2))
                                  : QRect(QPoint(mid.x() - 2, at(from)), QPoint(mid.x() + 2, at(to)));
    Painter.fillRect(band.normalized(), palette().color(QPalette::Highlight));
  }

  void DrawTicks(QStylePainter& painter, const QStyleOptionSlider& option) {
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

public:
  // The position beside the thumb, on the side the track bar names (ptNone hides it).
  void ShowPositionTip(TPositionToolTip Side, int Position) {
    auto* tip = findChild<QLabel*>(QStringLiteral("positionTip"));
    if (Side == ptNone) {
      if (tip) tip->hide();
      return;
    }
    if (!tip) {
      tip = new QLabel(this, Qt::ToolTip);
      tip->setObjectName(QStringLiteral("positionTip"));
      tip->setForegroundRole(QPalette::ToolTipText);
      tip->setBackgroundRole(QPalette::ToolTipBase);
      tip->setAutoFillBackground(true);
      tip->setFrameStyle(QFrame::Box | QFrame::Plain);
      tip->setMargin(2);
    }
    tip->setText(QString::number(Position));
    tip->adjustSize();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    constexpr int Gap = 2;
    const int w = tip->width(), h = tip->height();
    const int midX = thumb.center().x() - w / 2, midY = thumb.center().y() - h / 2;
    QPoint at;
    switch (Side) {
      case ptTop: at = {midX, thumb.top() - Gap - h}; break;
      case ptBottom: at = {midX, thumb.bottom() + 1 + Gap}; break;
      case ptLeft: at = {thumb.left() - Gap - w, midY}; break;
      default: at = {thumb.right() + 1 + Gap, midY}; break;
    }
    tip->move(mapToGlobal(at));
    tip->show();
  }

private:
  TTrackBar* FTrackBar;
};
}  // namespace

QWidget* TTrackBar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TTrackSlider(this, ParentWidget);
  QObject::connect(w, &QAbstractSlider::sliderMoved, w, [this, w](int value) {
    if (FPushing) return;
    try {
      WidgetMoved(value);
      w->ShowPositionTip(FPositionToolTip, FPosition);
    } catch (...) {
      HandleMessageException(this);
    }
  });
  QObject::connect(w, &QAbstractSlider::sliderReleased, w,
                   [w] { w->ShowPositionTip(ptNone, 0); });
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
  w->setProperty(TThumbStyle::Property, std::max(FThumbLength, 1));
  if (w->style() != ThumbStyle()) w->setStyle(ThumbStyle());
  w->updateGeometry();
  w->update();
  FPushing = false;
}

}  // namespace orv
