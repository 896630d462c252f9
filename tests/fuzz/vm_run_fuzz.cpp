// Arbitrary instruction lists on a machine: whatever compiled code holds (a hostile or corrupt
// compiled-script file can bring any opcode, slot, count or jump target), running it ends in a
// result or an error, never in a crash or a stray memory access.
//
// Input: 12-byte records, one instruction each:
//   0 opcode (mod 84: 83 is no instruction), 1 vByte, 2-3 vInteger (int16), 4 vInteger1 (int8),
//   5-6 vInteger2 (int16), 7-8 vInteger3 (int16), 9 vSmallInt, 10 string operand (one of a few),
//   11 flags (bit 0: a real constant from vInteger2).
// Programs that only grow (strings doubled in a loop, arrays sized by computed numbers) would
// exhaust the fuzzer's memory rather than find faults: InitArray becomes ArrayOf, the first
// run halts once the stack top holds a very long string, and the second (straight-line) run
// has no string constants and no concatenation.
// The hooked runs of one input also share a budget of steps and of time: a step can be costly
// (an error raised under thousands of nested calls unwinds them all, slowly under the
// sanitizers), so slow but valid programs end within the budget. The budget is checked between
// instructions only, so an instruction that never returns is still reported as a timeout.

#include "platform/rtl/exceptions.h"
#include "source/core/virtual_machine.h"

#include <chrono>
#include <cstdint>
#include <cstring>

namespace {

using namespace orv;

constexpr size_t RecordSize = 12;
constexpr int StepLimit = 20000;
constexpr auto TimeLimit = std::chrono::milliseconds(100);
constexpr int StepsPerClockRead = 32;

int16_t Int16(const uint8_t* AData) {
  int16_t value;
  std::memcpy(&value, AData, sizeof value);
  return value;
}

// A halt ends only the run loop in progress: the loops of enclosing calls go on after the call
// returns. So once the budget is spent, every later step halts again.
struct TStepCounter : TObject {
  int Steps = 0;
  bool Spent = false;
  const std::chrono::steady_clock::time_point Deadline =
      std::chrono::steady_clock::now() + TimeLimit;
  void Step(TObject* ASender) {
    auto* machine = static_cast<TatVirtualMachine*>(ASender);
    const int top = machine->StackTop();
    const bool huge = top > 0 && top <= TatVirtualMachine::StackSize &&
                      machine->Slot(top - 1).IsString() &&
                      machine->Slot(top - 1).VString().size() > 100000;
    ++Steps;
    if (!Spent)
      Spent = Steps > StepLimit || (Steps % StepsPerClockRead == 0 &&
                                    std::chrono::steady_clock::now() > Deadline);
    if (Spent || huge) machine->Halt();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  static const String names[] = {QString(), QStringLiteral("main"), QStringLiteral("Free"),
                                 QStringLiteral("abc"), QStringLiteral("TObject")};
  TSimplifiedCodeList code;
  for (size_t at = 0; at + RecordSize <= ASize && code.Count() < 400; at += RecordSize) {
    const uint8_t* r = AData + at;
    int op = r[0] % (InstructionCount + 1);
    if (op == inInitArray) op = inArrayOf;
    TSimplifiedCode* c = code.Append(TInstruction(op));
    c->vByte = r[1];
    c->vInteger = Int16(r + 2);
    c->SetVInteger1(int8_t(r[4]));
    c->vInteger2 = Int16(r + 5);
    c->vInteger3 = Int16(r + 7);
    c->SetVSmallInt(r[9] & 1);
    c->SetVString(names[r[10] % 5]);
    if (r[11] & 1) c->vDouble = c->vInteger2 / 7.0;
  }
  if (code.IsEmpty()) return 0;
  // As it stands, with the exec hook counting steps (it halts endless loops); every instruction
  // then runs on its own.
  {
    TatVirtualMachine* machine = new TatVirtualMachine(nullptr);
    TStepCounter counter;
    machine->OnExecHook = Bind<&TStepCounter::Step>(&counter);
    machine->SetCallExecHookEvent(true);
    machine->SetCode(code.First());
    try {
      machine->Execute();
    } catch (const Exception&) {
    }
    // A halted run leaves the machine ready for the next one.
    try {
      machine->Execute(Variant(int32_t(3)));
    } catch (const Exception&) {
    }
    delete machine;
  }
  // With every jump, call and block end moved forward (so that the run ends by itself) and no
  // hook: fused sequences run as one step.
  for (TSimplifiedCode* c : code) {
    if (c->OpCode == inOperConcat) c->OpCode = inOperSub;
    c->SetVString(String());
    if (!IsValidOpCode(c->OpCode)) continue;
    const TInstructionInfo& info = InstructionInfo(c->OpCode);
    if (info.Integer == ioTarget && c->vInteger <= c->vPosition()) c->vInteger = c->vPosition() + 1;
    if (info.Value == voTryEnd && c->vInteger2 <= c->vPosition()) c->vInteger2 = c->vPosition() + 1;
  }
  TatVirtualMachine* machine = new TatVirtualMachine(nullptr);
  machine->SetCode(code.First());
  try {
    machine->Execute(Variant(int32_t(5)));
  } catch (const Exception&) {
  }
  delete machine;
  return 0;
}
