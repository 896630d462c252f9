// Stand-ins for modules of other builds, for the program's check of a module's interface. The
// build names the module's header, entry and interface number; the entry's table is opaque here.

#include ORV_MODULE_HEADER

#include <cstdint>

#if defined(ORV_OLDER_ENTRY)
// An entry from before the interface was passed: it takes nothing and answers nothing.
extern "C" __attribute__((visibility("default"))) void* ORV_MODULE_ENTRY() { return nullptr; }
#else
// An entry of another interface, which refuses the program's.
extern "C" __attribute__((visibility("default"))) void* ORV_MODULE_ENTRY(
    std::uint64_t AProgramInterface, std::uint64_t* AModuleInterface) {
  *AModuleInterface = ORV_MODULE_INTERFACE + 1;
  return AProgramInterface == *AModuleInterface ? reinterpret_cast<void*>(1) : nullptr;
}
#endif
