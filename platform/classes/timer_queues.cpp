/*
 * Runs callbacks after a due time and then, when a period is given, repeatedly, with one QTimer
 * per timer. Queues and timers are known by integer handles; queue 0 counts as existing without
 * being created. CreateTimer starts its timer through ChangeTimer, and a timeout leads to Fire,
 * which looks the handle up anew. Deleting a timer or its queue ends in Destroy, which leaves a
 * timer whose callback is running for Fire to remove. Timeouts come from Qt's event loop, so the
 * thread creating a timer has to run one.
 */
#include "platform/classes/timer_queues.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <vector>

namespace orv {

struct TTimerQueues::TTimer {
  int32_t Queue = 0;
  TCallback Callback;
  uint32_t Period = 0;
  std::unique_ptr<QTimer> Timer;
  bool Firing = false;
  bool Deleted = false;  // deleted from its own callback: destroyed when the callback returns
};

TTimerQueues& TTimerQueues::Instance() {
  static TTimerQueues queues;
  return queues;
}

TTimerQueues::TTimerQueues() : FQueues(0x2000), FTimers(0x3000) {}
TTimerQueues::~TTimerQueues() = default;

int32_t TTimerQueues::CreateQueue() { return FQueues.Add(true); }

bool TTimerQueues::IsQueue(int32_t AQueue) { return AQueue == 0 || FQueues.Find(AQueue); }

bool TTimerQueues::DeleteQueue(int32_t AQueue) {
  if (!FQueues.Remove(AQueue)) return false;
  // Destroy can remove entries from FTimers, so the handles are gathered before any of them is
  // destroyed.
  std::vector<int32_t> timers;
  for (auto& [handle, timer] : FTimers)
    if (timer->Queue == AQueue) timers.push_back(handle);
  for (int32_t handle : timers) Destroy(handle);
  return true;
}

int32_t TTimerQueues::CreateTimer(int32_t AQueue, TCallback ACallback, uint32_t ADueTime,
                                  uint32_t APeriod) {
  if (!IsQueue(AQueue)) return 0;
  auto timer = std::make_unique<TTimer>();
  timer->Queue = AQueue;
  timer->Callback = std::move(ACallback);
  timer->Timer = std::make_unique<QTimer>();
  QTimer* qt = timer->Timer.get();
  const int32_t handle = FTimers.Add(std::move(timer));
  // The connection holds the handle rather than the TTimer, so Fire can tell when the entry is
  // gone.
  QObject::connect(qt, &QTimer::timeout, [this, handle] { Fire(handle); });
  ChangeTimer(AQueue, handle, ADueTime, APeriod);
  return handle;
}

// Starts the timer over as single-shot for the due time; Fire goes over to the period at the first
// timeout. Due time 100 and period 250 give calls at about 100, 350 and 600 ms; period 0 gives one
// call.
bool TTimerQueues::ChangeTimer(int32_t AQueue, int32_t ATimer, uint32_t ADueTime,
                               uint32_t APeriod) {
  std::unique_ptr<TTimer>* timer = FTimers.Find(ATimer);
  if (!timer || (*timer)->Queue != AQueue || (*timer)->Deleted) return false;
  (*timer)->Period = APeriod;
  (*timer)->Timer->setSingleShot(true);
  // Qt counts in signed milliseconds: longer times wait as long as it can.
  (*timer)->Timer->start(int(std::min<uint32_t>(ADueTime, INT32_MAX)));
  return true;
}

bool TTimerQueues::DeleteTimer(int32_t AQueue, int32_t ATimer) {
  std::unique_ptr<TTimer>* timer = FTimers.Find(ATimer);
  if (!timer || (*timer)->Queue != AQueue || (*timer)->Deleted) return false;
  Destroy(ATimer);
  return true;
}

bool TTimerQueues::IsActive(int32_t ATimer) {
  std::unique_ptr<TTimer>* timer = FTimers.Find(ATimer);
  return timer && !(*timer)->Deleted && (*timer)->Timer->isActive();
}

void TTimerQueues::Destroy(int32_t ATimer) {
  std::unique_ptr<TTimer>* timer = FTimers.Find(ATimer);
  if (!timer) return;
  (*timer)->Timer->stop();
  if ((*timer)->Firing) (*timer)->Deleted = true;  // its QTimer is still sending the signal
  else FTimers.Remove(ATimer);
}

void TTimerQueues::Fire(int32_t ATimer) {
  std::unique_ptr<TTimer>* found = FTimers.Find(ATimer);
  if (!found || (*found)->Deleted) return;
  TTimer& timer = **found;
  // Holds only for the first timeout after ChangeTimer. The period is started before the callback,
  // so that a ChangeTimer made inside it is not overwritten.
  if (timer.Period > 0 && timer.Timer->isSingleShot()) {
    timer.Timer->setSingleShot(false);
    timer.Timer->start(int(std::min<uint32_t>(timer.Period, INT32_MAX)));
  }
  timer.Firing = true;
  const TCallback callback = timer.Callback;  // the callback may change or delete its timer
  callback();
  // The callback may have deleted its timer, or its queue with it.
  std::unique_ptr<TTimer>* after = FTimers.Find(ATimer);
  if (!after) return;
  (*after)->Firing = false;
  if ((*after)->Deleted) {
    // Released first, since Remove would otherwise destroy the QTimer together with its TTimer.
    QTimer* qt = (*after)->Timer.release();
    qt->deleteLater();  // never deleted inside its own signal
    FTimers.Remove(ATimer);
  }
}

}  // namespace orv
