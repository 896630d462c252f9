#pragma once
// What tests read off the task dialog on the screen: the shield as it is drawn, the marquee's
// block on its bar, and the marquee's timer, ticked by hand so that no test waits on a clock.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProgressBar>
#include <QTimer>
#include <QTimerEvent>

#include <cstdlib>
#include <utility>

namespace orv::test {

// Whether the picture holds both colours of the elevation shield (blue and gold quarters).
inline bool ShowsShield(const QImage& APicture) {
  auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
           std::abs(a.blue() - b.blue()) < 16;
  };
  bool blue = false, gold = false;
  for (int y = 0; y < APicture.height(); ++y)
    for (int x = 0; x < APicture.width(); ++x) {
      const QColor c = APicture.pixelColor(x, y);
      blue = blue || near(c, QColor(0x1F, 0x5F, 0xC8));
      gold = gold || near(c, QColor(0xF4, 0xC2, 0x1B));
    }
  return blue && gold;
}

// The right end of the bar's highlighted block on its middle row as drawn, -1 when none shows.
inline int MarqueeEnd(QProgressBar* ABar) {
  const QImage drawn = ABar->grab().toImage();
  const QColor block = ABar->palette().color(QPalette::Highlight);
  int end = -1;
  for (int x = 0; x < drawn.width(); ++x)
    if (drawn.pixelColor(x, drawn.height() / 2) == block) end = x;
  return end;
}

// The timer that moves the bar's marquee (null when the bar has none).
inline QTimer* MarqueeTimer(QProgressBar* ABar) {
  return ABar->findChild<QTimer*>(QStringLiteral("marqueeTimer"));
}

// ATicks ticks of the timer, delivered at once as its own would be.
inline void Tick(QTimer* ATimer, int ATicks = 1) {
  for (int i = 0; i < ATicks; ++i) {
    QTimerEvent tick(ATimer->timerId());
    QCoreApplication::sendEvent(ATimer, &tick);
  }
}

// How far the marquee's block moves in one tick of its timer and in four more: a bar whose
// block moves evenly gives {step, 4 * step}.
inline std::pair<int, int> MarqueeSteps(QProgressBar* ABar) {
  QTimer* timer = MarqueeTimer(ABar);
  if (!timer) return {0, 0};
  Tick(timer);
  const int first = MarqueeEnd(ABar);
  Tick(timer);
  const int second = MarqueeEnd(ABar);
  Tick(timer, 4);
  return {second - first, MarqueeEnd(ABar) - second};
}

}  // namespace orv::test
