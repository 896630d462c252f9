// Stand-ins for SQL support modules of other builds, for the data layer's check of the interface.

#include "platform/data/sql_support.h"

#include <cstdint>

#if defined(ORV_OLDER_ENTRY)
// An entry from before the interface was passed: it takes nothing and answers nothing.
extern "C" __attribute__((visibility("default"))) orv::sql::TSqlSupport* OrvSqlSupport() {
  return nullptr;
}
#else
// An entry of another interface, which refuses the program's.
extern "C" __attribute__((visibility("default"))) orv::sql::TSqlSupport* OrvSqlSupport(
    std::uint64_t AProgramInterface, std::uint64_t* AModuleInterface) {
  *AModuleInterface = orv::sql::SqlSupportInterface + 1;
  return AProgramInterface == *AModuleInterface ? reinterpret_cast<orv::sql::TSqlSupport*>(1)
                                                : nullptr;
}
#endif
