#include "platform/rtl/native_stack.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace orv {

namespace {

struct TStackBounds {
  char* Low = nullptr;
  std::size_t Size = 0;
};

// The main thread's stack without pthread_getattr_np, which reads and parses all of
// /proc/self/maps for it (a good share of an empty script's start-up). The stack mapping ends
// just above the program's file name, the highest string the kernel puts there, and may grow
// down to the stack size limit.
TStackBounds MainThreadStack() {
  if (getpid() != static_cast<pid_t>(syscall(SYS_gettid))) return {};
  const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  rlimit limit{};
  if (!name || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t top =
      (reinterpret_cast<std::uintptr_t>(name) + std::strlen(name) + page) & ~(page - 1);
  char here;
  if (limit.rlim_cur >= top || reinterpret_cast<std::uintptr_t>(&here) >= top) return {};
  if (reinterpret_cast<std::uintptr_t>(&here) < top - limit.rlim_cur) return {};
  return {reinterpret_cast<char*>(top - limit.rlim_cur), static_cast<std::size_t>(limit.rlim_cur)};
}

TStackBounds ThreadStack() {
  if (const TStackBounds main = MainThreadStack(); main.Low) return main;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return {};
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known || !low || size == 0) return {};
  return {static_cast<char*>(low), size};
}

}  // namespace

char* ThreadStackLow(std::size_t& ASize) {
  thread_local const TStackBounds bounds = ThreadStack();
  ASize = bounds.Size;
  return bounds.Low;
}

}  // namespace orv
