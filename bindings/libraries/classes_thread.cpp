// TThread for scripts: nothing runs on another thread. The thread object scripts meet is the
// one of the thread that runs them, which refuses to be stopped, suspended or waited for.

#include "bindings/libraries/classes_platform.h"

#include <QThread>

#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace orv {

namespace {
TThread* TheCurrentThread = nullptr;
}  // namespace

TThread::~TThread() {
  if (TheCurrentThread == this) TheCurrentThread = nullptr;
}

TThread* TThread::Create() {
  throw EAbstractError(
      QStringLiteral("Abstract error: a TThread has no Execute of its own to run"));
}

void TThread::Start() {
  throw EThread(QStringLiteral("Cannot call Start on a running or suspended thread"));
}

void TThread::Suspend() {
  throw EThread(QStringLiteral("Cannot suspend the thread that runs the script"));
}

void TThread::Terminate() {
  throw EThread(QStringLiteral("Cannot terminate an externally created thread"));
}

int32_t TThread::WaitFor() {
  throw EThread(QStringLiteral("Cannot wait for an externally created thread"));
}

bool TThread::CheckTerminated() { return false; }

void TThread::SetReturnValue(int32_t) {
  throw EThread(QStringLiteral("Cannot call SetReturnValue on an externally created thread"));
}

// Threads are named for a debugger that asks; none asks here.
void TThread::NameThreadForDebugging(const String&, uint32_t) {}

void TThread::SpinWait(int32_t Iterations) {
  // The counter is volatile so that the loop is not optimised away.
  volatile int32_t i = 0;
  while (i < Iterations) i = i + 1;
}

void TThread::Sleep(int32_t Timeout) {
  if (Timeout > 0) QThread::msleep(unsigned(Timeout));
}

void TThread::Yield() { std::this_thread::yield(); }

void TThread::SetPriority(int32_t AValue) {
  if (AValue < 0 || AValue > 6) throw EThread(QStringLiteral("Invalid thread priority %1").arg(AValue));
  FPriority = AValue;
}

void TThread::SetSuspended(bool AValue) {
  if (AValue) Suspend();
}

TThread* TThread::CurrentThread() {
  if (!TheCurrentThread) {
    TheCurrentThread = new TThread;
    TheCurrentThread->FThreadID = uint32_t(syscall(SYS_gettid));
  }
  return TheCurrentThread;
}

int32_t TThread::ProcessorCount() { return int32_t(std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L)); }

}  // namespace orv
