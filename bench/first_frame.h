#pragma once
// What both first-frame programs share: once the first paint of a top-level window has been
// flushed, the process prints its processor time (user and system, ms) and the count of widgets
// that exist, and ends at once. With FIRST_FRAME_SHOT=file.png it first saves that frame as the
// screen shows it (to compare the pixels of two builds).

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

class TFirstFrameWatch : public QObject {
public:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (!FSeen && AEvent->type() == QEvent::Paint && AObject->isWidgetType() &&
        static_cast<QWidget*>(AObject)->isWindow()) {
      FSeen = true;
      // After the paint and its flush, which follow the event in the same pass of the loop.
      QWidget* window = static_cast<QWidget*>(AObject);
      QTimer::singleShot(0, [window] { Report(window); });
    }
    return false;
  }

private:
  static void Shoot(QWidget* AWindow) {
    const char* file = std::getenv("FIRST_FRAME_SHOT");
    if (!file || !*file) return;
    QScreen* screen = AWindow->screen();
    const QRect frame = AWindow->geometry();
    if (!screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file))
      std::fprintf(stderr, "cannot save %s\n", file);
  }

  static void Report(QWidget* AWindow) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    Shoot(AWindow);
    const auto ms = [](const timeval& T) { return T.tv_sec * 1000.0 + T.tv_usec / 1000.0; };
    std::printf("%.1f %lld\n", ms(usage.ru_utime) + ms(usage.ru_stime),
                static_cast<long long>(QApplication::allWidgets().size()));
    std::fflush(stdout);
    std::_Exit(0);
  }

  bool FSeen = false;
};
