#include "platform/rtl/process_vars.h"

#include <algorithm>
#include <thread>

#include <unistd.h>

namespace orv {

TProcessVars& ProcessVars() {
  static TProcessVars vars;
  return vars;
}

int32_t MachineCPUCount() {
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (online > 0) return int32_t(online);
  return int32_t(std::max(1u, std::thread::hardware_concurrency()));
}

// The main thread leads its thread group, so its id is the process id, in a forked child too.
int32_t MainThreadId() { return int32_t(::getpid()); }

}  // namespace orv
