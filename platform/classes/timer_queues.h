#pragma once
// Timer queues: groups of timers whose callbacks run on the GUI thread from its event loop (the
// platform runs them on pool threads; scripts and the class library have one thread). A queue
// and a timer are handles of their tables; deleting a queue stops and deletes its timers.
// Queue 0 is the process's default queue, which always exists and cannot be deleted.

#include "platform/rtl/handle_table.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace orv {

class TTimerQueues {
public:
  // ACallback runs from the event loop and must not throw.
  using TCallback = std::function<void()>;

  static TTimerQueues& Instance();
  TTimerQueues();
  ~TTimerQueues();

  int32_t CreateQueue();
  // False for a number that names no queue (the default queue included).
  bool DeleteQueue(int32_t AQueue);
  bool IsQueue(int32_t AQueue);
  // A timer that fires ADueTime ms from now and then every APeriod ms (0: once); 0 when the
  // queue is unknown.
  int32_t CreateTimer(int32_t AQueue, TCallback ACallback, uint32_t ADueTime, uint32_t APeriod);
  // Starts the timer again with a new due time and period; false unless the timer is one of
  // the queue's.
  bool ChangeTimer(int32_t AQueue, int32_t ATimer, uint32_t ADueTime, uint32_t APeriod);
  // Stops and deletes the timer (also from its own callback); false unless it is the queue's.
  bool DeleteTimer(int32_t AQueue, int32_t ATimer);
  // Whether a timer still runs (a one-shot timer that fired does not).
  bool IsActive(int32_t ATimer);

private:
  struct TTimer;
  void Fire(int32_t ATimer);
  void Destroy(int32_t ATimer);

  THandleTable<bool> FQueues;
  THandleTable<std::unique_ptr<TTimer>> FTimers;
};

}  // namespace orv
