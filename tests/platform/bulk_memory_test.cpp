#include "platform/rtl/bulk_memory.h"

#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv {
namespace {

// A size the process already has, in bytes, from /proc/self/status ("VmData", "VmSize").
size_t StatusBytes(const char* AField) {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  size_t kilobytes = 0;
  const size_t length = std::strlen(AField);
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, AField, length) == 0 && line[length] == ':')
      kilobytes = std::strtoull(line + length + 1, nullptr, 10);
  std::fclose(status);
  return kilobytes << 10;
}

// Allocates what a filter run allocates, small blocks by the hundred thousand and buffers of a
// file's size, writes all of it and reads it back.
bool AllocatesLikeAFilterRun() {
  std::vector<char*> blocks;
  for (int i = 0; i < 200000; ++i) {
    char* block = static_cast<char*>(std::malloc(100));
    if (!block) return false;
    std::memset(block, i & 0x7F, 100);
    blocks.push_back(block);
  }
  for (const size_t size : {size_t(20) << 20, size_t(40) << 20}) {
    char* buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) return false;
    std::memset(buffer, 1, size);
    blocks.push_back(buffer);
  }
  bool intact = true;
  for (int i = 0; i < 200000; ++i) intact = intact && blocks[size_t(i)][99] == char(i & 0x7F);
  for (char* block : blocks) std::free(block);
  return intact;
}

struct THeapCase {
  const char* Name;
  int Resource;       // RLIMIT_AS or RLIMIT_DATA, or -1 for none
  const char* Field;  // what the process already uses of it
};
ORV_CASE_PRINTS_ITS_NAME(THeapCase)

class HugePageHeap : public testing::TestWithParam<THeapCase> {};

// The heap's large step takes address space only: a process under a limit that a filter run's
// allocations stay well within still gets all of them.
TEST_P(HugePageHeap, LeavesEveryAllocationWithinTheLimitsPossible) {
  const THeapCase& c = GetParam();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (c.Resource >= 0) {
      const rlim_t limit = rlim_t(StatusBytes(c.Field) + (size_t(256) << 20));
      const rlimit value{limit, limit};
      if (::setrlimit(c.Resource, &value) != 0) ::_exit(2);
    }
    UseHugePageHeap();
    ::_exit(AllocatesLikeAFilterRun() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: an allocation failed; 2: the limit was not set";
}

const THeapCase HeapCases[] = {
    {"no limit", -1, nullptr},
    {"data size limit", RLIMIT_DATA, "VmData"},
    {"address space limit", RLIMIT_AS, "VmSize"},
};
INSTANTIATE_TEST_SUITE_P(Limits, HugePageHeap, testing::ValuesIn(HeapCases), test::CaseName());

// Whether the mapping that holds AAddress is advised for huge pages ("hg" among the flags
// /proc/self/smaps gives it); -1 when no mapping holds it.
int AdvisedForHugePages(const void* AAddress) {
  FILE* maps = std::fopen("/proc/self/smaps", "r");
  if (!maps) return -1;
  const auto at = reinterpret_cast<uintptr_t>(AAddress);
  char line[512];
  bool inside = false;
  int advised = -1;
  while (advised < 0 && std::fgets(line, sizeof line, maps)) {
    unsigned long from = 0, to = 0;
    // A mapping's first line is its range; the field lines ("Size:", "VmFlags:") follow.
    if (std::sscanf(line, "%lx-%lx ", &from, &to) == 2)
      inside = at >= from && at < to;
    else if (inside && std::strncmp(line, "VmFlags:", 8) == 0)
      advised = std::strstr(line, " hg") ? 1 : 0;
  }
  std::fclose(maps);
  return advised;
}

// The heap's step is advised from its first huge page on; a file-sized buffer allocated next
// lies wholly above that, instead of starting in the small pages under it, each a page fault.
TEST(HugePageHeapStep, AFileSizedBufferStartsInHugePageMemory) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    UseHugePageHeap();
    char* buffer = static_cast<char*>(std::malloc(size_t(29) << 20));
    // The system took no advice (no huge pages): nothing to check.
    if (AdvisedForHugePages(buffer + (size_t(28) << 20)) != 1) ::_exit(77);
    ::_exit(AdvisedForHugePages(buffer) == 1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no huge pages on this system";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the buffer starts below the advised part of the heap";
}

}  // namespace
}  // namespace orv
