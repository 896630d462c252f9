// Stand-ins for print modules of other builds, for the program's check of the interface.

#include "platform/gui/print_support.h"

#include <cstdint>

#if defined(ORV_OLDER_ENTRY)
// An entry from before the interface was passed: it takes nothing and answers nothing.
extern "C" __attribute__((visibility("default"))) orv::print::TPrintSupport* OrvPrintSupport() {
  return nullptr;
}
#else
// An entry of another interface, which refuses the program's.
extern "C" __attribute__((visibility("default"))) orv::print::TPrintSupport* OrvPrintSupport(
    std::uint64_t AProgramInterface, std::uint64_t* AModuleInterface) {
  *AModuleInterface = orv::print::PrintSupportInterface + 1;
  return AProgramInterface == *AModuleInterface ? reinterpret_cast<orv::print::TPrintSupport*>(1)
                                                : nullptr;
}
#endif
