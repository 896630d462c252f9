/*
 * Pins instruction numbers, the packed forms of member operands and source positions, and the
 * chaining of instruction records. The expected numbers are literals, so a reordered enum or a
 * changed bit layout fails here. The list tests follow records by pointer: Append links them
 * through Next and numbers them in vPosition, and ExtractLast hands one back for AppendRecord to
 * add again.
 */
#include "source/core/simplified_code.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(InstructionTable, NamesAndNumbersMatchTheInstructionSet) {
  EXPECT_STREQ(InstructionName(inPrepare), "inPrepare");
  EXPECT_STREQ(InstructionName(inCallProc), "inCallProc");
  EXPECT_STREQ(InstructionName(inCopyGlobalVar), "inCopyGlobalVar");
  EXPECT_EQ(int(inOperNE), 11);
  EXPECT_EQ(int(inJumpIfFalse), 33);
  EXPECT_EQ(int(inStoreVar), 36);
  EXPECT_EQ(int(inCall), 64);
  EXPECT_EQ(int(inTryFinally), 68);
  EXPECT_EQ(int(inArrayOf), 73);
  EXPECT_EQ(int(inInitArray), 81);
  EXPECT_FALSE(IsValidOpCode(83));
  EXPECT_FALSE(IsValidOpCode(-1));
}

// 393239 is 3 * 131072 + 5 * 4 + 3: class from bit 17, member from bit 2, kind in the low two
// bits. With 0x7FFF the class reaches bit 31 and must still decode as positive.
TEST(InstructionTable, MemberOperandEncoding) {
  // Class 3, member 5, method.
  EXPECT_EQ(EncodeMember(3, 5, mkMethod), 393239);
  EXPECT_EQ(MemberClassIndex(393239), 3);
  EXPECT_EQ(MemberIndex(393239), 5);
  EXPECT_EQ(MemberKind(393239), mkMethod);
  EXPECT_TRUE(IsLateMember(2));
  EXPECT_FALSE(IsLateMember(EncodeMember(0, 1, mkGetter)));
  EXPECT_EQ(MemberClassIndex(EncodeMember(0x7FFF, 0x7FFF, mkSetter)), 0x7FFF);
  EXPECT_EQ(MemberIndex(EncodeMember(0x7FFF, 0x7FFF, mkSetter)), 0x7FFF);
}

TEST(SimplifiedCode, ValueSlotHalvesOverlayTheConstant) {
  TSimplifiedCodeList list;
  TSimplifiedCode& code = *list.Append(inPushInteger);
  code.vInteger2 = 1;
  code.vInteger3 = 2;
  EXPECT_EQ(code.valueInt64, (int64_t(2) << 32) + 1);
  // 5 * 1048576 + 12: the column sits above the low 20 bits, which hold the row.
  EXPECT_EQ(PackSourcePosition(12, 5), 5242892);
  code.SetVDebugInfo(PackSourcePosition(12, 5));
  EXPECT_EQ(code.Row(), 12);
  EXPECT_EQ(code.Col(), 5);
}

TEST(SimplifiedCodeList, AppendChainsInProgramOrderWithStableAddresses) {
  TSimplifiedCodeList list;
  TSimplifiedCode* first = list.Append(inPrepare);
  // Growth that moved records would leave the pointer taken before these 2000 appends stale.
  for (int i = 0; i < 2000; ++i) list.Append(inPushInteger)->valueInt64 = i;
  EXPECT_EQ(list.Count(), 2001);
  EXPECT_EQ(list.First(), first);
  int n = 0;
  for (TSimplifiedCode* c = first; c; c = c->Next) {
    EXPECT_EQ(c->vPosition, n);
    EXPECT_EQ(list.At(n), c);
    ++n;
  }
  EXPECT_EQ(n, 2001);
  EXPECT_EQ(list.At(2001), nullptr);
}

TEST(SimplifiedCodeList, ExtractLastAndAppendAgainMovesTheRecordBehind) {
  TSimplifiedCodeList list;
  list.Append(inPrepare);
  TSimplifiedCode* with = list.Append(inWithObject);
  TSimplifiedCode* extracted = list.ExtractLast();
  EXPECT_EQ(extracted, with);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Last()->Next, nullptr);
  TSimplifiedCode* save = list.Append(inSaveStackValue);
  // The same record comes back with position 2 instead of 1.
  list.AppendRecord(extracted);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], save);
  EXPECT_EQ(list[2], with);
  EXPECT_EQ(save->Next, with);
  EXPECT_EQ(with->Next, nullptr);
  EXPECT_EQ(with->vPosition, 2);
  EXPECT_EQ(ListingText(list), "0: Prepare 0\n1: SaveStackValue 0\n2: WithObject 0");
}

}  // namespace
}  // namespace orv
