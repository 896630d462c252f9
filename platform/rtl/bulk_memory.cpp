#include "platform/rtl/bulk_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace orv {

namespace {
constexpr uintptr_t HugePageSize = uintptr_t(2) << 20;
}

void AdviseHugePages(void* Data, size_t Size) {
#ifdef MADV_HUGEPAGE
  if (!Data || Size < BulkThreshold) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(Data) + HugePageSize - 1) & ~(HugePageSize - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(Data) + Size) & ~(HugePageSize - 1);
  // Only advice: a kernel without huge pages refuses it, and the memory works as before.
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Size;
#endif
}

}  // namespace orv
