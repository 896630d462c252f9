// A library that leaves a mark when anything loads it: an empty file beside it, named as it is
// with ".loaded" added. Tests hand its path to what must not load it and look for the mark.

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

__attribute__((constructor)) void LeaveMark() {
  Dl_info info;
  if (!::dladdr(reinterpret_cast<void*>(&LeaveMark), &info) || !info.dli_fname) return;
  // Loaded through a descriptor (/proc/self/fd/N) it marks the file behind it.
  char resolved[PATH_MAX];
  const char* name = ::realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
  const std::string mark = std::string(name) + ".loaded";
  const int file = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file >= 0) ::close(file);
}

}  // namespace
