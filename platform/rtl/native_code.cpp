/*
 * Decides whether native code may run from two values: a per-thread one set by the innermost
 * scope, and a process-wide one that counts only while the thread is in no scope.
 */
#include "platform/rtl/native_code.h"

#include "platform/rtl/exceptions.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/prctl.h>

namespace orv {

namespace {

std::atomic<bool> AllowedOutsideRuns{false};
// -1 outside any run, else 0 or 1 for the innermost run on this thread.
thread_local signed char AllowedInRun = -1;

}  // namespace

bool NativeCodeAllowed() {
  return AllowedInRun < 0 ? AllowedOutsideRuns.load(std::memory_order_relaxed) : AllowedInRun > 0;
}

void SetNativeCodeAllowedOutsideRuns(bool AAllowed) {
  AllowedOutsideRuns.store(AAllowed, std::memory_order_relaxed);
}

// FPrevious takes the outer value before the body overwrites it, so scopes must end in reverse
// order, on their own thread: -1, then 1, then 0 unwinds to 1 and back to -1.
TNativeCodeScope::TNativeCodeScope(bool AAllowed) : FPrevious(AllowedInRun) {
  AllowedInRun = AAllowed ? 1 : 0;
}

TNativeCodeScope::~TNativeCodeScope() { AllowedInRun = FPrevious; }

void CheckNativeCodeAllowed(const String& AWhat) {
  if (NativeCodeAllowed()) return;
  throw Exception(
      QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
          .arg(AWhat));
}

void KeepProcessMemoryPrivate() {
  if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
    throw Exception(QStringLiteral("Cannot keep the program's memory from other processes: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno))));
}

}  // namespace orv
