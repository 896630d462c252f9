/*
 * Checks the numbering and operand packing of the script instructions, and the list that keeps
 * them as linked records in blocks of fixed size. Records are appended at the end, may be taken
 * off the end and put back behind later ones, and are reached by position, by link or by
 * iteration. Texts, source positions, member entries, bound routines and second pointers are
 * reached through the record but belong to its list. The tests therefore keep asking the same two
 * things: that such data follows its record through moves and copies, and that a reused slot
 * starts empty.
 */
#include "source/core/script_exceptions.h"
#include "source/core/simplified_code.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv {
namespace {

// The numbers are sampled across the whole range, so an instruction added or removed in the middle
// shifts at least the later ones and fails here.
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
  // 83 lies just past the last valid number and -1 below the first, so both ends of the range are
  // checked.
  EXPECT_FALSE(IsValidOpCode(83));
  EXPECT_FALSE(IsValidOpCode(-1));
}

TEST(InstructionTable, MemberOperandEncoding) {
  // Class 3, member 5, method.
  EXPECT_EQ(EncodeMember(3, 5, mkMethod), 393239);
  // 393239 is 3 * 131072 + 5 * 4 + 3. That fits a class index from bit 17 up, a member index from
  // bit 2 up and the kind in the two lowest bits.
  EXPECT_EQ(MemberClassIndex(393239), 3);
  EXPECT_EQ(MemberIndex(393239), 5);
  EXPECT_EQ(MemberKind(393239), mkMethod);
  // A bare 2 has only kind bits, with class and member index both 0, and that marks a late member.
  // Class 0 alone does not: with member 1 the operand is an ordinary one.
  EXPECT_TRUE(IsLateMember(2));
  EXPECT_FALSE(IsLateMember(EncodeMember(0, 1, mkGetter)));
  // 0x7FFF fills all 15 bits of an index. In the class index it reaches the top bit of a 32-bit
  // operand, so decoding must give 32767 and not a negative number.
  EXPECT_EQ(MemberClassIndex(EncodeMember(0x7FFF, 0x7FFF, mkSetter)), 0x7FFF);
  EXPECT_EQ(MemberIndex(EncodeMember(0x7FFF, 0x7FFF, mkSetter)), 0x7FFF);
}

TEST(SimplifiedCode, ValueSlotHalvesOverlayTheConstant) {
  TSimplifiedCodeList list;
  TSimplifiedCode& code = *list.Append(inPushInteger);
  // The two halves share storage with the 64-bit constant: vInteger2 is the low half and vInteger3
  // the high one. Writing 1 and 2 therefore reads back as 8589934593, and writing a constant
  // overwrites both operands.
  code.vInteger2 = 1;
  code.vInteger3 = 2;
  EXPECT_EQ(code.valueInt64, (int64_t(2) << 32) + 1);
  // 5242892 is 5 * 1048576 + 12, so the column sits above the row, starting at bit 20.
  EXPECT_EQ(PackSourcePosition(12, 5), 5242892);
  code.SetVDebugInfo(PackSourcePosition(12, 5));
  EXPECT_EQ(code.Row(), 12);
  EXPECT_EQ(code.Col(), 5);
}

TEST(SimplifiedCodeList, AppendChainsInProgramOrderWithStableAddresses) {
  TSimplifiedCodeList list;
  // The pointer is taken before 2000 more records are added and is compared afterwards, so growing
  // the list must not move existing records.
  TSimplifiedCode* first = list.Append(inPrepare);
  for (int i = 0; i < 2000; ++i) list.Append(inPushInteger)->valueInt64 = i;
  EXPECT_EQ(list.Count(), 2001);
  EXPECT_EQ(list.First(), first);
  int n = 0;
  // The links, the stored positions and lookup by number have to describe the same order, so all
  // three are compared at each step.
  for (TSimplifiedCode* c = first; c; c = c->Next()) {
    EXPECT_EQ(c->vPosition(), n);
    EXPECT_EQ(list.At(n), c);
    ++n;
  }
  EXPECT_EQ(n, 2001);
  // The count is one past the last position, and asking for it gives null, not an error.
  EXPECT_EQ(list.At(2001), nullptr);
}

TEST(SimplifiedCodeList, ExtractLastAndAppendAgainMovesTheRecordBehind) {
  TSimplifiedCodeList list;
  list.Append(inPrepare);
  TSimplifiedCode* with = list.Append(inWithObject);
  with->vInteger = 4;
  with->SetVString(QStringLiteral("Obj"));
  // Takes the last record out of the list while keeping it usable, so that another instruction can
  // be placed in front of it.
  TSimplifiedCode* extracted = list.ExtractLast();
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(extracted->OpCode, inWithObject);
  EXPECT_EQ(list.Count(), 1);
  // The new last record must not keep a link to the slot that was given up, or a walk along the
  // links would run past the end.
  EXPECT_EQ(list.Last()->Next(), nullptr);
  TSimplifiedCode* save = list.Append(inSaveStackValue);
  EXPECT_EQ(save->vString(), String()) << "the freed slot holds nothing of the extracted record";
  // AppendRecord returns the record's place in the list. From here on that pointer is used and not
  // the extracted one.
  TSimplifiedCode* moved = list.AppendRecord(extracted);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], save);
  EXPECT_EQ(list[2], moved);
  EXPECT_EQ(save->Next(), moved);
  EXPECT_EQ(moved->Next(), nullptr);
  EXPECT_EQ(save->vPosition(), 1);
  EXPECT_EQ(moved->vPosition(), 2);
  // The listing confirms the order and also that the number 4 and the text 'Obj' came through the
  // move.
  EXPECT_EQ(ListingText(list), "0: Prepare 0\n1: SaveStackValue 0\n2: WithObject 4 'Obj'");
}

// Texts and positions live beside the records, across block boundaries too, and stay with a
// record that is moved behind a later one.
TEST(SimplifiedCodeList, SideFieldsBelongToTheirRecordAcrossBlocks) {
  TSimplifiedCodeList list;
  // Two full blocks and five records more, so the fields are read back on both sides of two block
  // boundaries.
  const int count = TSimplifiedCode::CodesPerBlock * 2 + 5;
  for (int i = 0; i < count; ++i) {
    TSimplifiedCode* code = list.Append(inPushString);
    // The fields repeat with periods 7, 2 and 3 while the row grows steadily, so a value read from
    // a neighbouring record would show up as a mismatch.
    code->SetVString(QStringLiteral("text%1").arg(i % 7));
    code->SetVString2(i % 2 ? QStringLiteral("TClass") : String());
    code->SetVDebugInfo(PackSourcePosition(i + 1, 3));
    code->SetVSmallInt(int16_t(i % 3));
  }
  for (int i = 0; i < count; ++i) {
    const TSimplifiedCode& code = *list[i];
    ASSERT_EQ(code.vString(), QStringLiteral("text%1").arg(i % 7)) << i;
    ASSERT_EQ(code.vString2(), i % 2 ? QStringLiteral("TClass") : String()) << i;
    ASSERT_EQ(code.Row(), i + 1) << i;
    ASSERT_EQ(code.vSmallInt(), i % 3) << i;
  }
  // Nine in all: the empty text, text0 to text6, and TClass, however many records use them.
  EXPECT_EQ(list.Strings().Count(), 1 + 7 + 1) << "each text is kept once";
  // The last record has index count - 1. After the move the new inDrop has that index and the
  // moved record stands at count, still with the values computed from its old index.
  TSimplifiedCode* moved = list.ExtractLast();
  list.Append(inDrop);
  list.AppendRecord(moved);
  EXPECT_EQ(list.Last()->vString(), QStringLiteral("text%1").arg((count - 1) % 7));
  EXPECT_EQ(list.Last()->Row(), count);
  EXPECT_EQ(list.Last()->vSmallInt(), (count - 1) % 3);
  EXPECT_EQ(list[count - 1]->vString(), String());
  EXPECT_EQ(list[count - 1]->vSmallInt(), 0) << "the slot given back keeps no member entry";
}

// Assigning a record copies every field; into another list the texts go into that list's own.
TEST(SimplifiedCodeList, AssignmentCopiesEveryFieldIntoAnotherList) {
  TSimplifiedCodeList source, copies;
  TSimplifiedCode* original = source.Append(inCallProc);
  original->vByte = 2;
  original->vInteger3 = EncodeMember(4, 5, mkMethod);
  original->SetVString(QStringLiteral("Add"));
  original->SetVString2(QStringLiteral("TStringList"));
  original->SetVDebugInfo(PackSourcePosition(7, 9));
  original->SetVSmallInt(1);
  // The target already is a record of the other list with a different instruction, so assignment
  // has to replace its content while leaving it in its own list.
  TSimplifiedCode& copy = *copies.Append(inPrepare);
  copy = *original;
  source.Clear();  // the copy keeps nothing of the source list
  EXPECT_EQ(copy.OpCode, inCallProc);
  EXPECT_EQ(copy.vByte, 2);
  EXPECT_EQ(MemberIndex(copy.vInteger3), 5);
  EXPECT_EQ(copy.vString(), QStringLiteral("Add"));
  EXPECT_EQ(copy.vString2(), QStringLiteral("TStringList"));
  EXPECT_EQ(copy.Row(), 7);
  EXPECT_EQ(copy.Col(), 9);
  EXPECT_EQ(copy.vSmallInt(), 1);
}

// The class name and call mark of a member access live apart from the other side fields: they
// follow assignment within a list both ways, and a cleared list starts without them.
TEST(SimplifiedCodeList, MemberOperandsFollowAssignmentAndClear) {
  TSimplifiedCodeList list;
  TSimplifiedCode* member = list.Append(inCallProc);
  member->SetVString2(QStringLiteral("TBag"));
  member->SetVSmallInt(1);
  member->SetVString(QStringLiteral("Count"));
  TSimplifiedCode* plain = list.Append(inPushVar);
  // This record gets a text but no class name or call mark, so it stands for a record without a
  // member entry in the assignments below.
  plain->SetVString(QStringLiteral("x"));
  EXPECT_EQ(member->vString(), QStringLiteral("Count"));
  EXPECT_EQ(member->vString2(), QStringLiteral("TBag"));
  EXPECT_EQ(member->vSmallInt(), 1);
  EXPECT_EQ(plain->vString2(), String());

  // The first assignment has to create a member entry for the copy, and the second has to remove
  // the one the target had. Leaving it would give a plain instruction the class name TBag.
  TSimplifiedCode* copy = list.Append(inPrepare);
  *copy = *member;
  EXPECT_EQ(copy->vString(), QStringLiteral("Count"));
  EXPECT_EQ(copy->vString2(), QStringLiteral("TBag"));
  EXPECT_EQ(copy->vSmallInt(), 1);
  *member = *plain;
  EXPECT_EQ(member->vString(), QStringLiteral("x"));
  EXPECT_EQ(member->vString2(), String());
  EXPECT_EQ(member->vSmallInt(), 0);
  EXPECT_EQ(copy->vString2(), QStringLiteral("TBag")) << "the copy keeps its own entry";

  list.Clear();
  TSimplifiedCode* reused = list.Append(inCallProc);  // the first slot again
  EXPECT_EQ(reused->vString2(), String());
  EXPECT_EQ(reused->vSmallInt(), 0);
  EXPECT_EQ(reused->vString(), String());
}

// A bound routine is kept once per list; the host call's stored operand beside it stays 0, a
// copy into another list keeps the routine, and only host calls and breakpoints carry one.
TEST(SimplifiedCodeList, BoundRoutinesBelongToHostCallsAndBreakpoints) {
  // The routine adds to this counter through its data pointer, so the test can tell a routine that
  // is really called from one that merely compares equal.
  int calls = 0;
  const TMachineProc count(+[](void* AData, TatVirtualMachine*) { ++*static_cast<int*>(AData); },
                           &calls);
  TSimplifiedCodeList list, copies;
  TSimplifiedCode* first = list.Append(inCallProc);
  TSimplifiedCode* second = list.Append(inCallClassProc);
  first->vInteger3 = second->vInteger3 = EncodeMember(2, 3, mkMethod);
  first->SetVProc(count);
  second->SetVProc(count);
  EXPECT_TRUE(first->vProc() == count);
  EXPECT_EQ(first->vInteger2, second->vInteger2) << "one routine, one number";
  // In a bound call vInteger2 holds the routine's number within the list. StoredInteger2 reports 0
  // in its place, so that number does not pass for an operand of the instruction.
  EXPECT_EQ(first->StoredInteger2(), 0);
  EXPECT_EQ(MemberIndex(first->vInteger3), 3) << "the member operand stays readable";

  TSimplifiedCode* push = list.Append(inPushInteger);
  push->valueInt64 = 41;
  // The constant 41 fills the same storage as vInteger2, so vProc has to look at the instruction
  // before it reads that half as a routine number.
  EXPECT_FALSE(push->vProc()) << "a constant is no routine number";
  EXPECT_EQ(push->StoredInteger2(), 41);
  // Setting an empty routine is allowed on any of these records and leaves the constant alone;
  // only a real routine is refused. Code that clears bindings can thus run over them without
  // sorting them first.
  EXPECT_NO_THROW(push->SetVProc(TMachineProc()));
  EXPECT_THROW(push->SetVProc(count), Exception);
  EXPECT_EQ(push->valueInt64, 41);

  TSimplifiedCode* stop = list.Append(inBreakPoint);
  stop->SetVProc(count);
  // The null machine does no harm here because the routine ignores that argument.
  stop->vProc()(nullptr);
  EXPECT_EQ(calls, 1);

  copies.Append(inPrepare);
  TSimplifiedCode& copy = *copies.Append(inPrepare);
  copy = *second;
  // Clearing the list the routine came from shows that the copy does not look it up there.
  list.Clear();
  EXPECT_TRUE(copy.vProc() == count) << "the copy's number is one of its own list";
  // A number with no routine behind it gives an empty routine and not an error, so such a record
  // can still be examined.
  copy.vInteger2 = 999;  // read from outside, never bound
  EXPECT_FALSE(copy.vProc());
  // Unbinding also resets the number, here from the unusable 999 to 0.
  copy.SetVProc(TMachineProc());
  EXPECT_EQ(copy.vInteger2, 0);
}

// Positions follow the records' places in the list, in any order of asking, also after records
// moved; two extractions in a row, across a block boundary too, give their slots back in turn.
TEST(SimplifiedCodeList, PositionsFollowTheSlotsAfterMoves) {
  struct TCase {
    const char* Name;
    int Count;  // records before the two extractions
  };
  // With CodesPerBlock + 1 records the first extraction empties the second block and the next one
  // reaches back into the first. With CodesPerBlock + 2 both extracted records are the whole
  // content of the second block.
  const TCase cases[] = {
      {"within one block", 10},
      {"across a block boundary", TSimplifiedCode::CodesPerBlock + 1},
      {"at the start of a block", TSimplifiedCode::CodesPerBlock + 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSimplifiedCodeList list;
    std::vector<TSimplifiedCode*> made;
    for (int i = 0; i < c.Count; ++i) {
      made.push_back(list.Append(inPushInteger));
      made.back()->valueInt64 = i;
    }
    // The positions are asked for out of order, 7 then 3 then the last, so a lookup may not rely
    // on the one before it.
    EXPECT_EQ(list.At(7), made[7]);
    EXPECT_EQ(list.At(3), made[3]);
    EXPECT_EQ(list.At(c.Count - 1), made[c.Count - 1]);
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(c.Count), nullptr);

    TSimplifiedCode* last = list.ExtractLast();
    TSimplifiedCode* before = list.ExtractLast();
    // Both extracted records are read after the second extraction, so one taken out earlier must
    // not be overwritten by the next.
    EXPECT_EQ(last->valueInt64, c.Count - 1);
    EXPECT_EQ(before->valueInt64, c.Count - 2);
    EXPECT_EQ(list.Count(), c.Count - 2);
    EXPECT_EQ(list.Last(), made[c.Count - 3]);
    EXPECT_EQ(made[c.Count - 3]->Next(), nullptr);
    // The new record takes the slot that before came from, while before is still waiting to be put
    // back. An extracted record therefore cannot live in its old slot.
    TSimplifiedCode* added = list.Append(inDrop);
    EXPECT_EQ(added, made[c.Count - 2]) << "the first slot given back";
    // They go back in the opposite order. With 10 records the list becomes 0 to 7, the new inDrop,
    // then 9 and 8, eleven in all.
    list.AppendRecord(last);
    list.AppendRecord(before);
    ASSERT_EQ(list.Count(), c.Count + 1);
    EXPECT_EQ(list[c.Count - 2], added);
    EXPECT_EQ(list[c.Count - 1]->valueInt64, c.Count - 1);
    EXPECT_EQ(list[c.Count]->valueInt64, c.Count - 2);
    EXPECT_EQ(list.At(2), made[2]);
    int n = 0;
    for (TSimplifiedCode* code : list) {
      ASSERT_EQ(code, list[n]);
      // The increment can stand inside the assertion because the macro evaluates its arguments
      // once.
      ASSERT_EQ(code->vPosition(), n++);
    }
    EXPECT_EQ(n, c.Count + 1);
    // After Clear the range is empty as well, so a loop over the list visits nothing.
    list.Clear();
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_TRUE(list.begin() == list.end());
  }
}

// A block emptied by extractions is the one the next block takes again, with nothing of its
// records left: a list that shrinks and grows across a block boundary holds no more blocks.
TEST(SimplifiedCodeList, BlockEmptiedByExtractionsIsTakenAgain) {
  constexpr int perBlock = TSimplifiedCode::CodesPerBlock;
  TSimplifiedCodeList list;
  int value = 0;
  // One record more than a block holds, so the second block contains a single record whose address
  // and pointer can be followed.
  for (int i = 0; i < perBlock + 1; ++i) list.Append(inPushInteger)->valueInt64 = i;
  TSimplifiedCode* firstOfSecond = list[perBlock];
  firstOfSecond->SetVPointer2(&value);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The first extraction empties the second block and the other takes the last record of the
    // first block. The first append then fills the first block again and the next needs a second
    // one, so each round crosses the boundary both ways.
    list.ExtractLast();
    list.ExtractLast();
    ASSERT_EQ(list.Count(), perBlock - 1);
    list.Append(inDrop);
    TSimplifiedCode* again = list.Append(inDrop);
    EXPECT_EQ(again, firstOfSecond) << "the emptied block is used again";
    // In the first round the slot had a pointer set before the loop, so this fails if the block is
    // reused without being emptied.
    EXPECT_EQ(again->vPointer2(), nullptr);
    EXPECT_EQ(again->vPosition(), perBlock);
    // This is the last record that no round removes; the two behind it are replaced every time.
    EXPECT_EQ(list[perBlock - 2]->valueInt64, perBlock - 2);
  }
}

// A list holding the copy of another list's record takes that record's position.
TEST(SimplifiedCodeList, RenumberedListsCountFromTheirFirstPosition) {
  TSimplifiedCodeList list;
  TSimplifiedCode* first = list.Append(inPrepare);
  // Only the reported positions are shifted: the first record becomes 41 and later ones count on
  // from there. Lookup keeps its own numbering, so At(1) finds the record whose position is 42.
  list.Renumber(41);
  EXPECT_EQ(first->vPosition(), 41);
  EXPECT_EQ(list.Append(inDrop)->vPosition(), 42);
  EXPECT_EQ(list.At(1)->vPosition(), 42) << "list positions stay 0-based";
}

// The second pointer lies in a table of the block: each record keeps its own, also after being
// set again, copied into another list or moved.
TEST(SimplifiedCodeList, SecondPointerBelongsToItsRecord) {
  TSimplifiedCodeList list, other;
  int values[3] = {};
  // Odd records get one of three addresses and even ones none, so both set and unset pointers
  // occur throughout: record 1 has values[1], record 3 has values[0].
  const auto expected = [&values](int AIndex) -> void* {
    return AIndex % 2 ? &values[AIndex % 3] : nullptr;
  };
  const int count = TSimplifiedCode::CodesPerBlock + 3;
  for (int i = 0; i < count; ++i) list.Append(inPushInteger)->SetVPointer2(expected(i));
  for (int i = 0; i < count; ++i) ASSERT_EQ(list[i]->vPointer2(), expected(i)) << i;
  // The pointer is cleared and set again to a different address. Record 3 is read afterwards to
  // show that this did not disturb another entry of the table.
  list[1]->SetVPointer2(nullptr);
  EXPECT_EQ(list[1]->vPointer2(), nullptr);
  list[1]->SetVPointer2(&values[2]);
  EXPECT_EQ(list[1]->vPointer2(), &values[2]);
  EXPECT_EQ(list[3]->vPointer2(), &values[0]);

  TSimplifiedCode& copy = *other.Append(inPrepare);
  copy = *list[1];
  EXPECT_EQ(copy.vPointer2(), &values[2]);
  *list[2] = *list[1];
  // Record 2 had no pointer, so the assignment has to make an entry for it and not merely
  // overwrite one.
  EXPECT_EQ(list[2]->vPointer2(), &values[2]);
  list[2]->SetVPointer2(&values[1]);
  EXPECT_EQ(list[1]->vPointer2(), &values[2]) << "a copy has its own entry";

  // Of two neighbouring records one has an odd index, so at least one of the two slots given up
  // here held a pointer. Both are filled again below to show that neither kept it.
  list.ExtractLast();
  TSimplifiedCode* moved = list.ExtractLast();
  EXPECT_EQ(list.Append(inDrop)->vPointer2(), nullptr) << "a freed slot holds no pointer";
  EXPECT_EQ(list.Append(inDrop)->vPointer2(), nullptr) << "a freed slot holds no pointer";
  // The moved record came from index count - 2 and must still have that index's pointer, although
  // its old slot has been reused meanwhile.
  EXPECT_EQ(list.AppendRecord(moved)->vPointer2(), expected(count - 2));
}

}  // namespace
}  // namespace orv
