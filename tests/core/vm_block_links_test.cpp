// Programs longer than one block of the instruction list: the machine runs from a block's last
// record into the next block (through the block's link) the same way whether it runs linked,
// with the exec hook on, under a breakpoint, or at the end of a protected block or a call.

#include "source/core/simplified_code.h"
#include "source/core/virtual_machine.h"
#include "source/core/vm_internal.h"
#include "tests/core/vm_test_machine.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr int PerBlock = TSimplifiedCode::CodesPerBlock;

// ARecords records that add ARecords / 2 to the value on top of the stack (an odd one out is a
// jump to the record after it).
String Fill(int ARecords) {
  static int labels = 0;
  String text;
  if (ARecords % 2) {
    const String label = QStringLiteral("@fill%1").arg(++labels);
    text += QStringLiteral(" Jump %1\n %1:\n").arg(label);
  }
  for (int i = 0; i < ARecords / 2; ++i) text += QStringLiteral(" PushInteger 1\n OperAdd\n");
  return text;
}

struct TBlockCase {
  const char* Name;
  String Code;
  int64_t Result;
  int LastOfBlock;  // position of an instruction that is the last of its block
};

std::vector<TBlockCase> BlockCases() {
  std::vector<TBlockCase> cases;
  // 0 Prepare, 1 PushInteger, fill, Ret: over two block boundaries.
  cases.push_back({"straight_on",
                   QStringLiteral(" Prepare 0 'main'\n PushInteger 0\n") + Fill(2 * PerBlock + 3) +
                       QStringLiteral(" Ret\n"),
                   (2 * PerBlock + 3) / 2, PerBlock - 1});
  // The protected part ends with the block; its finally part runs once, first in the next one.
  cases.push_back({"try_finally_ending_with_a_block",
                   QStringLiteral(" GlobalPrepare 1\n Prepare 0 'main'\n PushInteger 0\n"
                                  " StoreGlobalVar 0\n PushInteger 0\n TryFinally @f @e\n") +
                       Fill(PerBlock - 6) +
                       QStringLiteral(" @f: PushGlobalVar 0\n PushInteger 1000000\n OperAdd\n"
                                      " StoreGlobalVar 0\n @e: PushGlobalVar 0\n OperAdd\n Ret\n"),
                   (PerBlock - 6) / 2 + 1000000, PerBlock - 1});
  // The protected part ends with the block without an error: the except part does not run.
  cases.push_back({"try_except_ending_with_a_block",
                   QStringLiteral(" Prepare 0 'main'\n PushInteger 0\n TryExcept @x @e\n") +
                       Fill(PerBlock - 3) +
                       QStringLiteral(" @x: PushInteger 1000000\n OperAdd\n @e: Ret\n"),
                   (PerBlock - 3) / 2, PerBlock - 1});
  // A call on the last record of a block returns into the next block.
  cases.push_back({"call_from_a_blocks_last_record",
                   QStringLiteral(" Prepare 0 'main'\n PushInteger 0\n") + Fill(PerBlock - 3) +
                       QStringLiteral(" Call @sub b=0\n PushOutput 0\n OperAdd\n Ret\n"
                                      " @sub: Prepare 1 'sub'\n PushInteger 5\n StoreVar 0\n"
                                      " PushVar 0\n Ret\n"),
                   (PerBlock - 3) / 2 + 5, PerBlock - 1});
  return cases;
}

class MachineBlockLinks : public testing::TestWithParam<TBlockCase> {};

TEST_P(MachineBlockLinks, RunsOnIntoTheNextBlockInEveryMode) {
  const TBlockCase& c = GetParam();
  const std::string expected = VarDebugText(I64(c.Result)).toStdString();

  TTestMachine linked;
  linked.Load(c.Code);
  ASSERT_GT(linked.Code.Count(), PerBlock);
  EXPECT_EQ(VarDebugText(linked.M->Execute(Variant::Null())).toStdString(), expected) << "linked";

  // Every instruction on its own, the hook after each: the links are never reported.
  TTestMachine hooked;
  hooked.Load(c.Code);
  int hooks = 0;
  hooked.M->OnExecHook = TNotifyEvent(
      [](TObject* ACount, TObject*) { ++*reinterpret_cast<int*>(ACount); },
      reinterpret_cast<TObject*>(&hooks));
  hooked.M->SetCallExecHookEvent(true);
  EXPECT_EQ(VarDebugText(hooked.M->Execute(Variant::Null())).toStdString(), expected) << "with the exec hook";
  EXPECT_EQ(hooked.M->NextInstruction() && hooked.M->NextInstruction()->IsLink(), false);
  if (std::string(c.Name) == "straight_on") {
    EXPECT_EQ(hooks, hooked.Code.Count());
  }

  // A breakpoint on a block's last instruction (placed in linked code, as the debugger
  // does): its copy goes on into the next block.
  TTestMachine& patchedRun = linked;
  TSimplifiedCode* patched = patchedRun.Code[c.LastOfBlock];
  ASSERT_TRUE(patched[1].IsLink());
  TSimplifiedCodeList copies;
  TSimplifiedCode& saved = *copies.Append(inPrepare);
  saved = *patched;
  copies.Renumber(patched->vPosition());
  copies.SetFollowing(patched->Next());
  EXPECT_EQ(patched->Next(), patchedRun.Code[c.LastOfBlock + 1]);
  // As the debugger patches: the copy lies apart and heads no fused sequence.
  const uint8_t fused = patched->vFused;
  saved.vFused = 0;
  int stops = 0;
  PatchedInstructions += 1;
  patched->OpCode = inBreakPoint;
  patched->vFused = 0;
  patched->SetVProc(TMachineProc(
      [](void* AData, TatVirtualMachine*) { ++*static_cast<int*>(AData); }, &stops));
  patched->SetVPointer2(&saved);
  const Variant stopped = patchedRun.M->Execute(Variant::Null());
  *patched = saved;
  patched->vFused = fused;
  PatchedInstructions -= 1;
  EXPECT_EQ(VarDebugText(stopped).toStdString(), expected) << "under a breakpoint";
  EXPECT_EQ(stops, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, MachineBlockLinks, testing::ValuesIn(BlockCases()),
                         [](const testing::TestParamInfo<TBlockCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv
