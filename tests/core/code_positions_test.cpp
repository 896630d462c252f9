// Linking's table of records by position: whatever the chain's shape (records over several
// blocks, a record moved behind a later one, a breakpoint's copy of another list), every
// position gives the record the chain has there, and adjacency holds exactly where records lie
// one after the other in memory.

#include "source/core/simplified_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

std::vector<TSimplifiedCode*> ChainOf(TSimplifiedCode* AFirst) {
  std::vector<TSimplifiedCode*> chain;
  for (TSimplifiedCode* code = AFirst; code; code = code->Next()) chain.push_back(code);
  return chain;
}

// Checks every position, the walk in order, and adjacency of every short range against the
// chain itself.
void ExpectMatchesChain(TSimplifiedCode* AFirst) {
  const std::vector<TSimplifiedCode*> chain = ChainOf(AFirst);
  const TCodePositions positions(AFirst);
  ASSERT_EQ(positions.size(), chain.size());
  for (size_t p = 0; p < chain.size(); ++p) ASSERT_EQ(positions[p], chain[p]) << p;
  size_t p = 0;
  for (TSimplifiedCode* code : positions) ASSERT_EQ(code, chain[p++]);
  EXPECT_EQ(p, chain.size());
  EXPECT_EQ(positions.At(-1), nullptr);
  EXPECT_EQ(positions.At(int(chain.size())), nullptr);
  for (size_t from = 0; from < chain.size(); ++from) {
    for (size_t count = 1; count <= 5 && from + count <= chain.size(); ++count) {
      bool adjacent = true;
      for (size_t k = 1; k < count; ++k) adjacent = adjacent && chain[from + k] == chain[from] + k;
      ASSERT_EQ(positions.Adjacent(from, count), adjacent) << from << " " << count;
    }
  }
}

TEST(CodePositionsTest, AnEmptyChainHasNoPositions) {
  const TCodePositions positions(nullptr);
  EXPECT_TRUE(positions.empty());
  EXPECT_EQ(positions.At(0), nullptr);
  EXPECT_TRUE(positions.begin() == positions.end());
}

TEST(CodePositionsTest, RecordsOverSeveralBlocks) {
  TSimplifiedCodeList list;
  // Past two block boundaries, and past several buckets of positions.
  for (int i = 0; i < 2 * TSimplifiedCode::CodesPerBlock + 100; ++i) list.Append(inPushVar);
  ExpectMatchesChain(list.First());
  const TCodePositions positions(list.First());
  // A stretch per block at most: the blocks need not follow one another in memory.
  EXPECT_LE(positions.StretchCount(), 3u);
}

TEST(CodePositionsTest, ARecordMovedBehindALaterOne) {
  TSimplifiedCodeList list;
  for (int i = 0; i < 10; ++i) list.Append(inPushVar);
  TSimplifiedCode* extracted = list.ExtractLast();
  list.Append(inPushInteger);
  list.Append(inPushInteger);
  TSimplifiedCode* moved = list.AppendRecord(extracted);
  for (int i = 0; i < 5; ++i) list.Append(inOperAdd);
  ExpectMatchesChain(list.First());
  const TCodePositions positions(list.First());
  EXPECT_EQ(positions[11], moved);
  EXPECT_EQ(positions[11]->OpCode, inPushVar);
  EXPECT_TRUE(positions.Adjacent(0, 17)) << "the moved record's content lies in the next slot";
}

TEST(CodePositionsTest, ABreakpointsCopyInAnotherList) {
  TSimplifiedCodeList list, other;
  for (int i = 0; i < 6; ++i) list.Append(inPushVar);
  // The way a breakpoint goes on to the instruction it stands in for.
  TSimplifiedCode* patched = list.At(2);
  TSimplifiedCode* copy = other.Append(inPushVar);
  other.SetFollowing(patched->Next());
  patched->OpCode = inBreakPoint;
  patched->SetVPointer2(copy);
  ExpectMatchesChain(list.First());
  const TCodePositions positions(list.First());
  ASSERT_EQ(positions.size(), 7u);
  EXPECT_EQ(positions[3], copy);
  EXPECT_EQ(positions[4], list.At(3));
}

}  // namespace
}  // namespace orv
