#include "platform/rtl/bulk_memory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orv {

namespace {
constexpr uintptr_t HugePageSize = uintptr_t(2) << 20;

uintptr_t AlignDown(uintptr_t Address) { return Address & ~(HugePageSize - 1); }
uintptr_t AlignUp(uintptr_t Address) { return AlignDown(Address + HugePageSize - 1); }

// Kept to the end of the process (see UseHugePageHeap); volatile, as a block nobody reads
// would be no block at all to the compiler.
void* volatile HeapHeadFiller = nullptr;

#if defined(MADV_COLLAPSE)
constexpr int MadviseCollapse = MADV_COLLAPSE;
#else
constexpr int MadviseCollapse = 25;  // Linux 6.1; older kernels refuse it
#endif
}  // namespace

void AdviseHugePages(void* Data, size_t Size) {
#ifdef MADV_HUGEPAGE
  if (!Data || Size < BulkThreshold) return;
  const uintptr_t begin = AlignUp(reinterpret_cast<uintptr_t>(Data));
  const uintptr_t end = AlignDown(reinterpret_cast<uintptr_t>(Data) + Size);
  // Only advice: a kernel without huge pages refuses it, and the memory works as before.
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)Data;
  (void)Size;
#endif
}

void UseHugePageHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  rlimit space{}, data{};
  if (::getrlimit(RLIMIT_AS, &space) != 0 || ::getrlimit(RLIMIT_DATA, &data) != 0 ||
      space.rlim_cur != RLIM_INFINITY || data.rlim_cur != RLIM_INFINITY)
    return;
  // The largest block the allocator keeps in its heap; larger ones are mapped on their own and
  // advised by their owners.
  constexpr int LargestHeapBlock = 32 << 20;
  constexpr int Step = 1 << 30;
  if (::mallopt(M_MMAP_THRESHOLD, LargestHeapBlock) == 0) return;
  ::mallopt(M_TRIM_THRESHOLD, Step);
  ::mallopt(M_TOP_PAD, Step);
  // A block larger than the free top of the heap makes it grow by the whole step now, so that
  // the step can be advised before anything is written to it.
  const auto before = reinterpret_cast<uintptr_t>(::sbrk(0));
  const size_t top = ::mallinfo2().keepcost;
  const size_t request = top + (size_t(64) << 10);
  if (request >= size_t(LargestHeapBlock)) return;
  void* probe = std::malloc(request);
  if (!probe) return;
  // Only the address is kept, to be compared with the heap after the free; read through a
  // volatile, it is a number to the compiler rather than a use of the freed block.
  const volatile uintptr_t probeAddress = reinterpret_cast<uintptr_t>(probe);
  std::free(probe);
  const uintptr_t probeAt = probeAddress;
  // Read after the free: freeing trims the heap back by about the probe, and advice on the
  // trimmed part would fail for want of memory there.
  const auto after = reinterpret_cast<uintptr_t>(::sbrk(0));
  if (after <= AlignUp(before) + HugePageSize) return;
  const uintptr_t begin = AlignUp(before), end = AlignDown(after);
  if (::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) return;
  // Growing wrote the heap's bookkeeping just past the probe, which left small pages under that
  // part of the step; made a huge page too, it needs no faults either.
  const uintptr_t written = probeAt + request;
  if (written >= begin && written < end)
    (void)::madvise(reinterpret_cast<void*>(AlignDown(written)), HugePageSize, MadviseCollapse);
  // The step's part below its first huge page can only have small pages: a large buffer that
  // began there (the NC file's bytes) would take a fault for each 4 KiB of it, some hundred
  // page faults that cost a virtual machine more than the whole file read. A block that is
  // never written fills that part, so that what comes next starts on the huge page. The probe
  // came from the top of the heap, where the block comes from too; its chunk then ends exactly
  // at the huge page (a chunk is the request plus its 8-byte size word, in steps of 16 bytes).
  // The probe began below the old break by the free top it took over, so the part can reach
  // beyond one huge page.
  const uintptr_t chunk = probeAt - 2 * sizeof(size_t);
  if (begin - chunk >= 2 * HugePageSize / 1024 && begin - chunk < 2 * HugePageSize)
    HeapHeadFiller = std::malloc(begin - chunk - sizeof(size_t));
#endif
}

void ReturnFreedBulkMemory() {
#if defined(__GLIBC__)
  ::mallopt(M_MMAP_THRESHOLD, int(BulkThreshold));
  ::mallopt(M_TRIM_THRESHOLD, int(BulkThreshold));
#endif
}

}  // namespace orv
