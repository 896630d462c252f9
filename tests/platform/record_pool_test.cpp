#include "platform/rtl/record_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace orv {
namespace {

struct TRecord {
  int64_t A = 0, B = 0;
};
using TPool = TRecordPool<TRecord, 4>;

// Three full blocks: records 0-3 in the first, 4-7 in the second, 8-11 in the last.
std::vector<void*> FillThreeBlocks(TPool& APool) {
  std::vector<void*> records;
  for (int i = 0; i < 12; ++i) records.push_back(APool.Allocate());
  return records;
}

TEST(RecordPool, TrimGivesBackOnlyBlocksWithoutLiveRecords) {
  TPool pool;
  std::vector<void*> records = FillThreeBlocks(pool);
  // The first block keeps record 0; the second empties; the last keeps nothing but stays.
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) pool.Release(records[size_t(i)]);
  EXPECT_EQ(pool.BlockCount(), 3u);
  pool.Trim();
  EXPECT_EQ(pool.BlockCount(), 2u);
  // The free slots left are those of the kept blocks; none lies in the block given back.
  const std::set<void*> given(records.begin() + 4, records.begin() + 8);
  for (int i = 0; i < 7; ++i) {
    void* again = pool.Allocate();
    EXPECT_EQ(given.count(again), 0u) << "slot " << i << " lies in a freed block";
  }
  EXPECT_EQ(pool.BlockCount(), 2u);
  // The next record takes a new block.
  pool.Allocate();
  EXPECT_EQ(pool.BlockCount(), 3u);
}

TEST(RecordPool, TrimKeepsBlocksThatHoldRecords) {
  TPool pool;
  std::vector<void*> records = FillThreeBlocks(pool);
  for (int i : {0, 1, 2, 5, 6, 7}) pool.Release(records[size_t(i)]);
  pool.Trim();
  EXPECT_EQ(pool.BlockCount(), 3u);
  std::set<void*> reused;
  for (int i = 0; i < 6; ++i) reused.insert(pool.Allocate());
  EXPECT_EQ(reused, std::set<void*>({records[0], records[1], records[2], records[5], records[6],
                                     records[7]}));
}

}  // namespace
}  // namespace orv
