/*
 * Wraps a QTimer: the setters and Loaded store state and leave it to UpdateTimer to decide whether
 * the timer runs, and each timeout reaches the handler through the virtual Timer.
 */
#include "platform/gui/timer.h"

#include "platform/gui/controls.h"

#include <QTimer>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TTimer, "ExtCtrls",
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Interval, Interval, SetInterval).Default(1000),
  ORV_PROPERTY(OnTimer, OnTimer, SetOnTimer))

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    // An exception from the handler must not unwind into Qt's event loop, so it ends here.
    try {
      Timer();
    } catch (...) {
      HandleMessageException(this);
    }
  });
}

TTimer::~TTimer() { FTimer->stop(); }

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

// Runs only with an interval and a handler, as the platform's timer does.
void TTimer::UpdateTimer() {
  // Stopping first makes every change restart the count: a handler replaced 900 ms into 1000 waits
  // the full 1000 again.
  FTimer->stop();
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
  if (FEnabled && FInterval > 0 && FOnTimer) FTimer->start(int(FInterval));
}

void TTimer::Timer() {
  if (FEnabled && FOnTimer) FOnTimer(this);
}

}  // namespace orv
