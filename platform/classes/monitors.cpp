#include "platform/classes/monitors.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <map>

namespace orv {

namespace {

struct TWaiter {
  QEventLoop* Loop = nullptr;
  bool Pulsed = false;
};

struct TMonitorState {
  int LockCount = 0;
  std::deque<TWaiter*> Waiters;
};

// By object handle: a freed object's monitor is never found again.
std::map<int, TMonitorState>& Monitors() {
  static std::map<int, TMonitorState> monitors;
  return monitors;
}

TMonitorState& StateOf(TObject* AObject) {
  // The platform would touch memory at nil; here it is the pointer error it stands for.
  if (!AObject) throw EInvalidPointer(QStringLiteral("Invalid pointer operation"));
  return Monitors()[ObjectToHandle(AObject)];
}

TMonitorState& OwnedState(TObject* AObject) {
  TMonitorState& state = StateOf(AObject);
  if (state.LockCount == 0) throw EMonitorLockException(QStringLiteral("Object lock not owned"));
  return state;
}

void Forget(TObject* AObject) {
  auto it = Monitors().find(ObjectToHandle(AObject));
  if (it != Monitors().end() && it->second.LockCount == 0 && it->second.Waiters.empty())
    Monitors().erase(it);
}

void Wake(TWaiter* AWaiter) {
  AWaiter->Pulsed = true;
  if (AWaiter->Loop) AWaiter->Loop->quit();
}

}  // namespace

bool MonitorEnter(TObject* AObject, uint32_t) {
  ++StateOf(AObject).LockCount;
  return true;
}

void MonitorExit(TObject* AObject) {
  --OwnedState(AObject).LockCount;
  Forget(AObject);
}

bool MonitorWait(TObject* AObject, uint32_t ATimeout, const std::function<bool()>& AGiveUp) {
  const int depth = OwnedState(AObject).LockCount;
  const int handle = ObjectToHandle(AObject);
  TWaiter waiter;
  {
    TMonitorState& state = Monitors()[handle];
    state.LockCount = 0;
    state.Waiters.push_back(&waiter);
  }
  // Without an event loop no handler can run, so nothing could pulse.
  if (ATimeout != 0 && QCoreApplication::instance()) {
    QEventLoop loop;
    waiter.Loop = &loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (ATimeout != MonitorInfinite) timeout.start(int(std::min<uint32_t>(ATimeout, INT32_MAX)));
    QTimer giveUp;
    if (AGiveUp) {
      QObject::connect(&giveUp, &QTimer::timeout, &loop, [&] {
        if (AGiveUp()) loop.quit();
      });
      giveUp.start(50);
    }
    loop.exec();
    waiter.Loop = nullptr;
  }
  // A handler may have entered and left the monitor meanwhile (and so forgotten it), or freed
  // the object, whose handle then names nothing.
  auto it = Monitors().find(handle);
  if (it != Monitors().end()) {
    auto& waiters = it->second.Waiters;
    waiters.erase(std::remove(waiters.begin(), waiters.end(), &waiter), waiters.end());
  }
  if (HandleToObject(handle)) Monitors()[handle].LockCount = depth;
  else if (it != Monitors().end() && it->second.Waiters.empty()) Monitors().erase(it);
  return waiter.Pulsed;
}

void MonitorPulse(TObject* AObject) {
  TMonitorState& state = OwnedState(AObject);
  if (state.Waiters.empty()) return;
  TWaiter* first = state.Waiters.front();
  state.Waiters.pop_front();
  Wake(first);
}

void MonitorPulseAll(TObject* AObject) {
  TMonitorState& state = OwnedState(AObject);
  std::deque<TWaiter*> waiters;
  waiters.swap(state.Waiters);
  for (TWaiter* waiter : waiters) Wake(waiter);
}

}  // namespace orv
