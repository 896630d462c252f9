// Fused host calls: bound calls of routines with a fast form, taken in one step (FusedHostCall
// in vm_internal.h).

#include "source/core/fast_host_call.h"
#include "source/core/vm_internal.h"

#include <QHash>
#include <QReadWriteLock>

namespace orv {

namespace {

// Runs a host call that has a registered fast form as one step, together with the plain pushes
// before it and the output push after it. The fast forms sit in one shared table behind a
// read-write lock. MarkHostCalls scans the code, works out where each argument comes from and
// marks the first instruction of each run it fuses; RunHostCall later gathers pointers to those
// arguments and calls the fast form. A routine has to be registered before its calls are marked,
// because the step keeps its own copy of the function pointer.
struct TFastHostCalls {
  struct TEntry {
    TFastHostCall Fast = nullptr;
    TFastHostResult Result = TFastHostResult::Number;
  };
  QReadWriteLock Lock;
  QHash<TMachineProc::TCode, TEntry> Calls;
};

TFastHostCalls& FastHostCalls() {
  static TFastHostCalls calls;
  return calls;
}

// Where an argument pushed by ACode comes from; false for anything but a plain push.
bool ReadArgSource(const TSimplifiedCode& ACode, THostCallStep::TArg& AArg) {
  switch (ACode.OpCode) {
    case inPushVar:
      AArg.Source = THostCallStep::hsLocal;
      AArg.Slot = ACode.vInteger;
      return true;
    case inPushGlobalVar:
      // The step reads unit-level slots unchecked.
      if (unsigned(ACode.vInteger) >= unsigned(TatVirtualMachine::StackSize)) return false;
      AArg.Source = THostCallStep::hsGlobal;
      AArg.Slot = ACode.vInteger;
      return true;
    case inPushInteger:
      if (ACode.vByte) return false;
      [[fallthrough]];
    case inPushDouble:
    case inPushString:
      AArg.Source = THostCallStep::hsConstant;
      AArg.Constant = PushedConstant(ACode);
      return true;
    default:
      return false;
  }
}

}  // namespace

Variant PushedConstant(const TSimplifiedCode& APush) {
  switch (APush.OpCode) {
    case inPushInteger: return Variant(int64_t(APush.valueInt64));
    case inPushDouble: return Variant(APush.vDouble);
    default: return Variant(APush.vString());
  }
}

// A call the machine would hand to its routine straight away (TryCallBoundProc), the routine
// having a fast form.
TFastHostCall FastFormOf(const TSimplifiedCode& ACall) {
  // Calls without arguments, with array indexes or with a bound object stay on the general path,
  // as do property accesses and late-bound members. The upper limit also keeps the argument arrays
  // of the step within MaxFastHostCallArgs.
  if (ACall.OpCode != inCallProc || !ACall.vPointer || !ACall.vProc() || ACall.vInteger1() != 0 ||
      ACall.vByte == 0 || ACall.vByte > MaxFastHostCallArgs ||
      ACall.vByte == PropertyAssignArgCount || IsLateMember(ACall.vInteger3) ||
      MemberKind(ACall.vInteger3) != mkMethod)
    return nullptr;
  return FindFastHostCall(ACall.vProc().Code);
}

void RegisterFastHostCall(TMachineProc::TCode ACode, TFastHostCall AFast,
                          TFastHostResult AResult) {
  TFastHostCalls& calls = FastHostCalls();
  QWriteLocker lock(&calls.Lock);
  calls.Calls.insert(ACode, {AFast, AResult});
}

TFastHostCall FindFastHostCall(TMachineProc::TCode ACode) {
  TFastHostCalls& calls = FastHostCalls();
  QReadLocker lock(&calls.Lock);
  // A routine that is not in the table yields a default entry, so the result is null and the call
  // is left unfused.
  return calls.Calls.value(ACode).Fast;
}

TFastHostResult FastHostResultOf(TMachineProc::TCode ACode) {
  TFastHostCalls& calls = FastHostCalls();
  QReadLocker lock(&calls.Lock);
  return calls.Calls.value(ACode).Result;
}

void MarkHostCalls(const TCodePositions& APositions,
                   const TJumpTargets& ATarget,
                   std::vector<std::unique_ptr<THostCallStep>>& ASteps) {
  const int count = int(APositions.size());
  if (count < 2) return;
  auto next = APositions.begin();
  for (int i = 0; i + 1 < count; ++i) {
    TSimplifiedCode* const call = *next;
    TSimplifiedCode* const output = *++next;
    if (output->OpCode != inPushOutput || output->vInteger != 0 ||
        output->vFused != FusedMoveOutput || ATarget[size_t(i + 1)] || output != call + 1 ||
        call->vFused)
      continue;
    const TFastHostCall fast = FastFormOf(*call);
    if (!fast) continue;
    auto step = std::make_unique<THostCallStep>();
    step->Fast = fast;
    step->Call = call;
    step->Output = output;
    step->ArgCount = call->vByte;
    // The trailing arguments pushed right before the call, adjacent in memory and jumped to
    // at most at the first of them.
    int head = i;
    // Walks backwards and fills Args from the last one. With the call at position 5, three
    // arguments and plain pushes at 4 and 3 only, Args[2] and Args[1] are filled, head ends at 3
    // and StackArgs becomes 1.
    while (i - head < step->ArgCount && head > 0 && !ATarget[size_t(head)]) {
      TSimplifiedCode* const push = APositions[size_t(head - 1)];
      THostCallStep::TArg& arg = step->Args[step->ArgCount - 1 - (i - head)];
      if (push != APositions[size_t(head)] - 1 || push->vFused || !ReadArgSource(*push, arg))
        break;
      --head;
    }
    step->StackArgs = step->ArgCount - (i - head);
    if (i + 2 < count && !ATarget[size_t(i + 2)]) {
      TSimplifiedCode* const op = APositions[size_t(i + 2)];
      if (op == output + 1 && !op->vFused &&
          (op->OpCode == inOperAdd || op->OpCode == inOperSub || op->OpCode == inOperMul))
        step->Operator = op;
    }
    TSimplifiedCode* const first = APositions[size_t(head)];
    first->vFused = FusedHostCall;
    first->vFallback = uint8_t(i + 1 - head);
    // This is a plain pointer; ASteps owns the step and must live as long as the marked code can
    // run.
    output->vPointer = step.get();  // a PushOutput's, free
    ASteps.push_back(std::move(step));
  }
}

Variant* RunHostCall(const THostCallStep& AStep, Variant* AStack, Variant* ATop, int ABase) {
  // Arguments still on the stack are the leading ones, so first[k] matches argument k. With two of
  // them and ATop at slot 10, first is slot 8 and the new top is 9.
  Variant* const first = ATop - AStep.StackArgs;
  const Variant* args[MaxFastHostCallArgs];
  for (int k = 0; k < AStep.ArgCount; ++k) {
    const THostCallStep::TArg& arg = AStep.Args[k];
    switch (arg.Source) {
      case THostCallStep::hsStack:
        args[k] = &first[k].Deref();
        break;
      case THostCallStep::hsLocal: {
        const int slot = ABase + arg.Slot;
        if (unsigned(slot) >= unsigned(TatVirtualMachine::StackSize)) return nullptr;
        args[k] = &AStack[slot].Deref();
        break;
      }
      case THostCallStep::hsGlobal:
        args[k] = &AStack[arg.Slot].Deref();
        break;
      case THostCallStep::hsConstant:
        args[k] = &arg.Constant;
        break;
    }
  }
  // The result slot can be the very slot args[0] points to, so a fast form must finish reading its
  // arguments before it writes the result.
  return AStep.Fast(args, AStep.ArgCount, *first) ? first + 1 : nullptr;
}

}  // namespace orv
