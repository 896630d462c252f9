#pragma once
// The monitor every object carries: a lock to enter and leave, and a condition to wait on until
// a pulse. Scripts and the GUI share one thread, so a lock is never held by anyone else and an
// enter always succeeds; what can pulse a waiting monitor is a handler that runs while the wait
// lets the event loop go on (a timer, a message, a user's click).

#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"

#include <functional>

namespace orv {

// A wait, pulse or exit on a monitor its thread has not entered: "Object lock not owned".
ORV_DECLARE_EXCEPTION(EMonitorLockException, Exception)

inline constexpr uint32_t MonitorInfinite = 0xFFFFFFFF;

// Enters the object's monitor (entries nest); True, since nobody else can hold it.
bool MonitorEnter(TObject* AObject, uint32_t ATimeout = MonitorInfinite);
void MonitorExit(TObject* AObject);
// Leaves the monitor, runs the event loop until a pulse or the time-out (in milliseconds;
// MonitorInfinite: no time-out), and enters it again as deep as before. True when pulsed. A
// pulse given before the wait began is not seen. AGiveUp, when given, is asked now and then and
// ends the wait as a time-out (a script that was stopped).
bool MonitorWait(TObject* AObject, uint32_t ATimeout,
                 const std::function<bool()>& AGiveUp = nullptr);
// Wakes the longest waiter, or every waiter.
void MonitorPulse(TObject* AObject);
void MonitorPulseAll(TObject* AObject);

}  // namespace orv
