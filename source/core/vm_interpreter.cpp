// The dispatch loop. Handlers small enough to stay inline live here; the rest are calls into
// vm_instructions.cpp. The loop keeps the instruction pointer, the next instruction and the
// stack top in locals and writes them back into the registers (SYNC_OUT) before anything that
// can look at them: a host routine, a nested run, an error. It dispatches through a table of
// label addresses indexed by the opcode, one indirect jump per handler.

#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/vm_internal.h"

#include <cmath>
#include <limits>
#include <new>

namespace orv {

namespace {

// A value of a number run: I holds an Integer or Int64 (sign-extended) or a Double's bits; a
// host call's argument read in place or its text result (Type RunPlace) is the Variant at P.
struct TRunValue {
  union {
    int64_t I;
    double D;
    const Variant* P;
  };
  TVarType Type;
};
constexpr TVarType RunPlace = varByRef;
// The variable an append run appends to (rsTextBase), at P.
constexpr TVarType RunAppended = varByRef | varArray;

// Where a number run ends: the values it leaves (Values[1] up to Values[Depth]; Values[0] takes
// the spill of the first push and is never read) and the truth of its closing comparison.
// Texts[k] holds the result of a host call that lands at Values[k]; Appended the pieces an
// append run has collected.
struct TRunState {
  TRunValue Values[MaxExpressionDepth + 2];
  Variant Texts[MaxExpressionDepth + 2];
  String Appended;
  int Depth = 0;
  bool Truth = false, Compared = false;
};

// The run state of one dispatch loop, built on its first number run only: most loops (a
// filter's run on each NC line) have none, and building its values would cost them a
// construction and a destruction each.
class TLazyRunState {
public:
  TLazyRunState() = default;
  TLazyRunState(const TLazyRunState&) = delete;
  TLazyRunState& operator=(const TLazyRunState&) = delete;
  ~TLazyRunState() {
    if (FState) FState->~TRunState();
  }
  TRunState& Get() { return FState ? *FState : *(FState = new (FBytes) TRunState); }

private:
  TRunState* FState = nullptr;
  alignas(TRunState) unsigned char FBytes[sizeof(TRunState)];
};

// A number a run takes, following a reference: false for anything else. Int64 first: loop
// variables and the results of integer steps with constants are Int64. References are looked
// at only when the value is no number, which keeps them off the common path.
inline bool ReadNumber(const Variant& V, TRunValue& ADest) {
  const TVarType t = V.VType();
  if (ORV_LIKELY(t == varInt64 || t == varDouble))
    ADest.I = V.VInt64();
  else if (ORV_LIKELY(t == varInteger))
    ADest.I = V.VInteger();
  else
    return false;
  ADest.Type = t;
  return true;
}
inline bool ReadRunValue(const Variant& V, TRunValue& ADest) {
  return ReadNumber(V, ADest) || (V.IsByRef() && ReadNumber(V.Deref(), ADest));
}

// A real that holds a whole number exact as a real becomes that integer (Int64); false for
// any other real.
inline bool WholeRunReal(TRunValue& AValue) {
  constexpr double exact = double(int64_t(1) << 53);
  const double d = AValue.D;
  if (!(d >= -exact && d <= exact) || d != std::trunc(d)) return false;
  AValue.I = int64_t(d);
  AValue.Type = varInt64;
  return true;
}

// Writes a run's value the way the operator instructions leave it.
inline void WriteRunValue(Variant& ADest, const TRunValue& AValue) {
  // An Integer's payload is its low 32 bits; a Double's bits are in I.
  VariantAccess::SetNumber(ADest, AValue.Type,
                           AValue.Type == varInteger ? uint32_t(AValue.I) : uint64_t(AValue.I));
}

// An array a loop program resolved when it started (TForStep::Arrays); no Elements when it
// could not, and its steps look the array up each time.
struct TLoopArray {
  Variant* Elements;
  int64_t Low;
  uint64_t Count;
};

// The slot a loop program's variable use names in a frame.
inline int LoopSlot(const TForStep::TVariableUse& AUse, int ABase) {
  return AUse.Slot + (ABase & AUse.Frame);
}

// Whether the loop variable and the final value may stay in registers over the passes of a loop
// program: nothing it runs stores them, and the final value is no reference whose target a
// store could reach.
bool LoopHoldsApart(const TForStep& AStep, const Variant* AStack, int ABase, int AVarSlot,
                    int AStopSlot) {
  if (AStack[AStopSlot].IsByRef()) return false;
  for (const TForStep::TVariableUse& store : AStep.Stores) {
    const int slot = LoopSlot(store, ABase);
    if (slot == AVarSlot || slot == AStopSlot) return false;
  }
  return true;
}

// Resolves the arrays of a loop program's cached element steps. An array is taken when its
// variable (and every reference on the way to it) is a stack slot that neither the program's
// stores nor the loop's step write, so no pass can replace or free it; one whose elements are
// stored must also be unshared, as an element store in place requires.
void ResolveLoopArrays(const TForStep& AStep, Variant* AStack, int ABase, int AVarSlot,
                       TLoopArray* AArrays) {
  constexpr int StackSize = TatVirtualMachine::StackSize;
  const Variant* const stackEnd = AStack + StackSize;
  auto written = [&](const Variant* AVariable) {
    if (AVariable == AStack + AVarSlot) return true;
    for (const TForStep::TVariableUse& store : AStep.Stores)
      if (AVariable == AStack + LoopSlot(store, ABase)) return true;
    return false;
  };
  for (size_t k = 0; k < AStep.Arrays.size(); ++k) {
    const TForStep::TVariableUse& use = AStep.Arrays[k];
    AArrays[k].Elements = nullptr;
    const int slot = LoopSlot(use, ABase);
    if (unsigned(slot) >= unsigned(StackSize)) continue;
    const Variant* variable = AStack + slot;
    bool held = true;
    for (int n = 0; held; ++n) {
      held = variable >= AStack && variable < stackEnd && !written(variable) &&
             n < Variant::MaxRefChain;
      if (variable->VType() != (varByRef | varVariant)) break;
      variable = variable->VRef();
    }
    if (!held || variable->VType() != (varArray | varVariant)) continue;
    TVarArrayData* const data = const_cast<TVarArrayData*>(VariantAccess::Array(*variable));
    if (data->Bounds.size() != 1) continue;
    if (use.Stores && data->RefCount.load(std::memory_order_acquire) != 1) continue;
    AArrays[k] = {data->Elements.data(), data->Bounds[0].LowBound,
                  uint64_t(data->Bounds[0].ElementCount)};
  }
}

// The steps of runs beyond numbers, kept out of ExecuteRun so that its number steps keep their
// registers.
__attribute__((noinline)) void StoreRunText(Variant& ADest, const Variant* AText) {
  ADest = std::move(*const_cast<Variant*>(AText));
}

__attribute__((noinline)) bool AppendRunPiece(TRunState& R, const TRunValue& APiece) {
  if (APiece.Type != RunPlace || APiece.P->VType() != varUString) return false;
  R.Appended.append(APiece.P->VString());
  return true;
}

// Too long a text raises in the single instructions, at the append that makes it.
__attribute__((noinline)) bool StoreRunAppended(TRunState& R, const Variant* ATarget) {
  Variant& target = *const_cast<Variant*>(ATarget);
  if (target.VString().size() + R.Appended.size() > MaxStringLength) return false;
  VariantAccess::Str(target).append(R.Appended);
  return true;
}

// The longest loop program that runs from a copy made for its frame (RebaseLoopProgram).
constexpr int MaxRebasedOps = 32;

// Copies a loop program's steps AFirst to ALast (its rsForLoop) into ACopy with every local
// slot made absolute for frame base ABase, so that they take the locals as unit-level slots,
// without adding the base and checking the slot on each pass. Gives the copy's rsForLoop, or
// nil when the program is too long or a slot lies outside the stack.
TRunOp* RebaseLoopProgram(const TRunOp* AFirst, const TRunOp* ALast, int ABase,
                          TRunOp* ACopy) {
  const ptrdiff_t count = ALast - AFirst + 1;
  if (count > MaxRebasedOps) return nullptr;
  bool inside = true;
  auto absolute = [&](int32_t& ASlot) {
    const int64_t slot = int64_t(ASlot) + ABase;
    inside = inside && slot >= 0 && slot < TatVirtualMachine::StackSize;
    ASlot = int32_t(slot);
  };
  for (ptrdiff_t k = 0; k < count && inside; ++k) {
    TRunOp o = AFirst[k];
    switch (o.Step) {
      case rsLocal: absolute(o.Slot); o.Step = rsGlobal; break;
      case rsArgLocal: absolute(o.Slot); o.Step = rsArgGlobal; break;
      case rsLocalIndex: absolute(o.Slot); o.Step = rsGlobalIndex; break;
      case rsStoreLocalOn: absolute(o.Slot); o.Step = rsStoreGlobalOn; break;
      case rsStoreLocalElementOn: absolute(o.Slot); o.Step = rsStoreGlobalElementOn; break;
      case rsIndexBy:
      case rsStoreElementByOn:
      case rsIndexByCached:
      case rsStoreElementByCachedOn:
      case rsPushAddVar:
      case rsPushSubVar:
      case rsPushMulVar:
      case rsPushAddInteger:
      case rsPushSubInteger:
      case rsPushMulInteger:
        if (o.Frame) absolute(o.Slot);
        if (o.Frame2) absolute(o.Slot2);
        o.Frame = o.Frame2 = 0;
        break;
      case rsForLoop:
      case rsForLoopHeld:
      case rsNegate:
      case rsInteger:
      case rsReal:
      case rsGlobal:
      case rsGlobalIndex:
      case rsStoreGlobalOn:
      case rsStoreGlobalElementOn:
      case rsArgGlobal:
      case rsArgConstant:
      case rsHostCall:
        break;
      default:
        if (o.Step < rsFirstOperator) return nullptr;
        if ((o.Step - rsFirstOperator) % RunSourceCount == rsFromLocal) {
          absolute(o.Slot);
          o.Step = uint8_t(o.Step + (rsFromGlobal - rsFromLocal));
        }
        break;
    }
    std::memcpy(static_cast<void*>(ACopy + k), &o, sizeof(TRunOp));
  }
  return inside ? ACopy + count - 1 : nullptr;
}

// Takes the steps of a compiled number run (TRunProgram) over the machine's stack (frame base
// ABase) and returns the instruction to go on with; nil when the run gives way (a value it does
// not take), having written nothing (a loop program: see give_way). A run without a tail
// leaves its values in R for the caller to push. Linking checked the depth at every step and the unit-level slots. The top value stays apart from the others
// (acc) so that operators work on it in registers; kept out of the dispatch loop, whose jumps
// would otherwise keep the run's registers in memory.
__attribute__((noinline)) TSimplifiedCode* ExecuteRun(const TRunOp* AOp, Variant* AStack,
                                                      int ABase, TRunState& R, int& ATicks) {
  constexpr int StackSize = TatVirtualMachine::StackSize;
  constexpr int64_t exact = int64_t(1) << 53;
#define RUN_OPERATOR_LABELS(Op) \
  &&Op##_stack, &&Op##_local, &&Op##_global, &&Op##_integer, &&Op##_real,
  static void* const steps[RunStepCount] = {
      &&end, &&push_local, &&push_global, &&push_integer, &&push_real, &&local_index,
      &&global_index, &&index_by, &&store_local, &&store_global, &&store_local_element,
      &&store_global_element, &&store_element_by, &&jump_if_false, &&jump_if_true,
      &&store_local_on, &&store_global_on, &&store_local_element_on, &&store_global_element_on,
      &&store_element_by_on, &&for_loop, &&push_add_var, &&push_sub_var, &&push_mul_var,
      &&push_add_integer, &&push_sub_integer, &&push_mul_integer, &&arg_local, &&arg_global,
      &&arg_constant, &&host_call, &&text_base, &&text_append, &&store_text, &&index_by_cached,
      &&store_element_by_cached_on, &&for_loop_held, &&negate, RUN_OPERATOR_LABELS(add)
      RUN_OPERATOR_LABELS(sub) RUN_OPERATOR_LABELS(mul)
      RUN_OPERATOR_LABELS(div) RUN_OPERATOR_LABELS(mod) RUN_OPERATOR_LABELS(ne)
      RUN_OPERATOR_LABELS(ge) RUN_OPERATOR_LABELS(le) RUN_OPERATOR_LABELS(equal)
      RUN_OPERATOR_LABELS(greater) RUN_OPERATOR_LABELS(less)};
#undef RUN_OPERATOR_LABELS
  TRunValue acc;
  acc.I = 0;
  acc.Type = varEmpty;
  TRunValue* sp = R.Values;
  bool truth = false, compared = false;
  // A loop program past its first step: its runs have written. Its step and first run.
  bool looping = false;
  const TForStep* loopStep = nullptr;
  const TRunOp* loopStart = nullptr;
  // The loop variable and final value while nothing else in the program stores them.
  bool heldApart = false;
  Variant* loopVariable = nullptr;
  int64_t loopValue = 0, loopLimit = 0;
  // The machine's jump count (ATicks), counted here by the loop's turns and handed back when
  // the loop ends or stops for the clock; a loop that gives way leaves it as it was.
  int ticks = ATicks;
  TLoopArray arrays[MaxLoopArrays];
  // The loop program's copy for this frame (raw storage: most runs are no loop programs).
  alignas(TRunOp) unsigned char rebased[sizeof(TRunOp) * MaxRebasedOps];
  const TRunOp* op = AOp;
#define RUN_NEXT()                \
  do {                            \
    ++op;                         \
    goto* steps[op->Step];        \
  } while (0)
#define RUN_READ(dst, value)                                                          \
  do {                                                                                \
    if (ORV_UNLIKELY(!ReadRunValue((value), (dst)))) goto give_way;                   \
  } while (0)
#define RUN_READ_SLOT(dst, slotExpr)                                                  \
  do {                                                                                \
    const int slot = (slotExpr);                                                      \
    if (ORV_UNLIKELY(unsigned(slot) >= unsigned(StackSize))) goto give_way;           \
    RUN_READ(dst, AStack[slot]);                                                      \
  } while (0)
  goto* steps[op->Step];
  push_local:
    *sp++ = acc;
    RUN_READ_SLOT(acc, ABase + op->Slot);
    RUN_NEXT();
  push_global:
    *sp++ = acc;
    RUN_READ(acc, AStack[op->Slot]);
    RUN_NEXT();
  push_integer:
    *sp++ = acc;
    acc.I = op->I;
    acc.Type = varInt64;
    RUN_NEXT();
  // The unary minus: an Integer stays one unless it was the smallest, an Int64 gives way at
  // its smallest (the operator makes that a real).
  negate:
    if (acc.Type == varDouble) {
      acc.D = -acc.D;
    } else if (acc.Type == varInteger) {
      acc.I = -acc.I;
      if (acc.I != int32_t(acc.I)) acc.Type = varInt64;
    } else {
      if (ORV_UNLIKELY(acc.I == std::numeric_limits<int64_t>::min())) goto give_way;
      acc.I = -acc.I;
    }
    RUN_NEXT();
  push_real:
    *sp++ = acc;
    acc.D = op->D;
    acc.Type = varDouble;
    RUN_NEXT();
  // A host call's arguments: variables and constants read where they are.
  arg_local:
    *sp++ = acc;
    if (ORV_UNLIKELY(unsigned(ABase + op->Slot) >= unsigned(StackSize))) goto give_way;
    acc.P = &AStack[ABase + op->Slot].Deref();
    acc.Type = RunPlace;
    RUN_NEXT();
  arg_global:
    *sp++ = acc;
    acc.P = &AStack[op->Slot].Deref();
    acc.Type = RunPlace;
    RUN_NEXT();
  arg_constant:
    *sp++ = acc;
    acc.P = op->Value;
    acc.Type = RunPlace;
    RUN_NEXT();
  // The call on the top Slot values. The top value joins the others in memory (a reference
  // to acc would keep it there for every step).
  host_call: {
    const int count = op->Slot;
    *sp = acc;
    TRunValue* const first = sp - (count - 1);
    // Numbers own nothing: their Variants are built in place and need no destructor, which
    // keeps clean-ups (and the registers they hold) out of the run.
    alignas(Variant) unsigned char numbers[MaxFastHostCallArgs][sizeof(Variant)];
    const Variant* args[MaxFastHostCallArgs];
    for (int k = 0; k < count; ++k) {
      const TRunValue& value = first[k];
      if (value.Type == RunPlace) {
        args[k] = value.P;
      } else {
        Variant* const number = new (numbers[k]) Variant();
        WriteRunValue(*number, value);
        args[k] = number;
      }
    }
    Variant& result = R.Texts[first - R.Values];
    if (ORV_UNLIKELY(!op->Fast(args, count, result))) goto give_way;
    sp = first;
    if (op->Slot2) {
      acc.P = &result;
      acc.Type = RunPlace;
    } else if (ORV_UNLIKELY(!ReadNumber(result, acc))) {
      goto give_way;
    }
    RUN_NEXT();
  }
  // s := s + a + ...: the pieces are collected apart and s is written only by the store, so
  // that a run giving way leaves s as it was. Both operators join two UnicodeStrings alike.
  text_base: {
    *sp++ = acc;
    const int slot = op->Slot + (ABase & op->Frame);
    if (ORV_UNLIKELY(unsigned(slot) >= unsigned(StackSize) ||
                     AStack[slot].VType() != varUString))
      goto give_way;
    acc.P = &AStack[slot];
    acc.Type = RunAppended;
    R.Appended.truncate(0);
    RUN_NEXT();
  }
  text_append:
    if (ORV_UNLIKELY(!AppendRunPiece(R, acc))) goto give_way;
    acc = *--sp;
    RUN_NEXT();
  store_text:
    if (ORV_UNLIKELY(!StoreRunAppended(R, acc.P))) goto give_way;
    return (op->Code + 1);
  local_index:
  global_index: {
    const int slot = op->Step == rsGlobalIndex ? op->Slot : ABase + op->Slot;
    if (ORV_UNLIKELY(acc.Type == varDouble || unsigned(slot) >= unsigned(StackSize)))
      goto give_way;
    const Variant* element = FastArrayElementAt(AStack[slot].Deref(), acc.I);
    if (ORV_UNLIKELY(!element)) goto give_way;
    if (ORV_UNLIKELY(!ReadNumber(*element, acc))) goto give_way;
    RUN_NEXT();
  }
  // The element at an index held by a variable (a push), or the store of the top value there.
#define RUN_ELEMENT_BY(Find)                                                          \
  const int arraySlot = op->Slot + (ABase & op->Frame);                          \
  const int indexSlot = op->Slot2 + (ABase & op->Frame2);                     \
  if (ORV_UNLIKELY(unsigned(arraySlot) >= unsigned(StackSize) ||                      \
                   unsigned(indexSlot) >= unsigned(StackSize)))                       \
    goto give_way;                                                                    \
  Variant* const element =                                                            \
      Find(AStack[arraySlot].Deref(), AStack[indexSlot].Deref());                     \
  if (ORV_UNLIKELY(!element)) goto give_way
  index_by: {
    *sp++ = acc;
    RUN_ELEMENT_BY(FastArrayElement);
    if (ORV_UNLIKELY(!ReadNumber(*element, acc))) goto give_way;
    RUN_NEXT();
  }
  // An operator in its five forms: the right operand b from the stack (the top value, the left
  // one below it), from a local, a unit-level variable, a real or an integer constant.
#define RUN_FORMS_BUT_INTEGER(Label, Body)                                            \
  Label##_stack : {                                                                   \
    TRunValue b = acc;                                                                \
    acc = *--sp;                                                                      \
    Body;                                                                             \
    RUN_NEXT();                                                                       \
  }                                                                                   \
  Label##_local : {                                                                   \
    TRunValue b;                                                                      \
    RUN_READ_SLOT(b, ABase + op->Slot);                                               \
    Body;                                                                             \
    RUN_NEXT();                                                                       \
  }                                                                                   \
  Label##_global : {                                                                  \
    TRunValue b;                                                                      \
    RUN_READ(b, AStack[op->Slot]);                                                    \
    Body;                                                                             \
    RUN_NEXT();                                                                       \
  }                                                                                   \
  Label##_real : {                                                                    \
    TRunValue b;                                                                      \
    b.D = op->D;                                                                      \
    b.Type = varDouble;                                                               \
    Body;                                                                             \
    RUN_NEXT();                                                                       \
  }
#define RUN_FORMS(Label, Body)                                                        \
  RUN_FORMS_BUT_INTEGER(Label, Body)                                                  \
  Label##_integer : {                                                                 \
    TRunValue b;                                                                      \
    b.I = op->I;                                                                      \
    b.Type = varInt64;                                                                \
    Body;                                                                             \
    RUN_NEXT();                                                                       \
  }
  // +, - and *: integers stay integers (Integer when both were and the result fits) unless they
  // overflow; a real on either side gives a finite real.
#define RUN_ARITH(Builtin, RealOp)                                                    \
  if (ORV_LIKELY(acc.Type != varDouble && b.Type != varDouble)) {                     \
    if (ORV_UNLIKELY(Builtin(acc.I, b.I, &acc.I))) goto give_way;                    \
    acc.Type = (acc.Type & b.Type) == varInteger && acc.I == int32_t(acc.I)           \
                   ? varInteger                                                       \
                   : varInt64;                                                        \
  } else {                                                                            \
    const double l = acc.Type == varDouble ? acc.D : double(acc.I);                   \
    const double r = b.Type == varDouble ? b.D : double(b.I);                         \
    acc.D = l RealOp r;                                                               \
    acc.Type = varDouble;                                                             \
    if (ORV_UNLIKELY(!std::isfinite(acc.D))) goto give_way;                          \
  }
  // A variable pushed and combined at once with a variable or an integer constant.
#define RUN_PUSH_OPERATE(Label, Builtin, RealOp)                                      \
  Label##_var : {                                                                     \
    *sp++ = acc;                                                                      \
    RUN_READ_SLOT(acc, op->Slot2 + (ABase & op->Frame2));                             \
    TRunValue b;                                                                      \
    RUN_READ_SLOT(b, op->Slot + (ABase & op->Frame));                                 \
    RUN_ARITH(Builtin, RealOp);                                                       \
    RUN_NEXT();                                                                       \
  }                                                                                   \
  Label##_integer : {                                                                 \
    *sp++ = acc;                                                                      \
    RUN_READ_SLOT(acc, op->Slot2 + (ABase & op->Frame2));                             \
    TRunValue b;                                                                      \
    b.I = op->I;                                                                      \
    b.Type = varInt64;                                                                \
    RUN_ARITH(Builtin, RealOp);                                                       \
    RUN_NEXT();                                                                       \
  }
  RUN_PUSH_OPERATE(push_add, __builtin_add_overflow, +)
  RUN_PUSH_OPERATE(push_sub, __builtin_sub_overflow, -)
  RUN_PUSH_OPERATE(push_mul, __builtin_mul_overflow, *)
#undef RUN_PUSH_OPERATE
  // div and mod: integers exact as reals and a divisor other than 0 give an Integer; a real
  // holding such an integer is taken as it (the operators round their operands).
#define RUN_DIVIDE(Op)                                                                \
  if (ORV_UNLIKELY(acc.Type == varDouble) && !WholeRunReal(acc)) goto give_way;      \
  if (ORV_UNLIKELY(b.Type == varDouble) && !WholeRunReal(b)) goto give_way;          \
  if (ORV_UNLIKELY(b.I == 0 || acc.I < -exact || acc.I > exact || b.I < -exact ||     \
                   b.I > exact))                                                      \
    goto give_way;                                                                   \
  /* 32-bit division where both fit: several times quicker than 64-bit */          \
  if (ORV_LIKELY((uint64_t(acc.I) | uint64_t(b.I)) < (uint64_t(1) << 31)))            \
    acc.I = int32_t(uint32_t(acc.I) Op uint32_t(b.I));                                \
  else                                                                                \
    acc.I = int32_t(uint64_t(acc.I Op b.I));                                          \
  acc.Type = varInteger;
  // Comparisons close the run: they leave no value, only their truth.
#define RUN_COMPARE(Rel)                                                              \
  if (ORV_LIKELY(acc.Type != varDouble && b.Type != varDouble)) {                     \
    truth = acc.I Rel b.I;                                                            \
  } else {                                                                            \
    if (ORV_UNLIKELY(acc.Type != b.Type || std::isnan(acc.D) || std::isnan(b.D)))     \
      goto give_way;                                                                 \
    truth = acc.D Rel b.D;                                                            \
  }                                                                                   \
  compared = true;                                                                    \
  sp = R.Values;
  RUN_FORMS(add, RUN_ARITH(__builtin_add_overflow, +))
  RUN_FORMS(sub, RUN_ARITH(__builtin_sub_overflow, -))
  RUN_FORMS(mul, RUN_ARITH(__builtin_mul_overflow, *))
  RUN_FORMS_BUT_INTEGER(div, RUN_DIVIDE(/))
  RUN_FORMS_BUT_INTEGER(mod, RUN_DIVIDE(%))
  // div and mod by a constant divisor: linking leaves a divisor of 2 up to 2^31 - 1 in Slot and
  // its reciprocal in I (RunReciprocal), which divides a dividend of 0 up to 2^31 - 1 by
  // multiplication; anything else divides as above.
#define RUN_DIVIDE_BY_CONSTANT(Op, Quick)                                             \
  {                                                                                   \
    if (ORV_LIKELY(op->Slot > 0 && acc.Type != varDouble &&                           \
                   uint64_t(acc.I) < (uint64_t(1) << 31))) {                          \
      acc.I = int32_t(Quick(uint32_t(acc.I), uint64_t(op->I), uint32_t(op->Slot)));   \
      acc.Type = varInteger;                                                          \
      RUN_NEXT();                                                                     \
    }                                                                                 \
    TRunValue b;                                                                      \
    b.I = op->Slot > 0 ? op->Slot : op->I;                                            \
    b.Type = varInt64;                                                                \
    RUN_DIVIDE(Op);                                                                   \
    RUN_NEXT();                                                                       \
  }
  div_integer:
    RUN_DIVIDE_BY_CONSTANT(/, QuickDivide)
  mod_integer:
    RUN_DIVIDE_BY_CONSTANT(%, QuickModulo)
#undef RUN_DIVIDE_BY_CONSTANT
  RUN_FORMS(ne, RUN_COMPARE(!=))
  RUN_FORMS(ge, RUN_COMPARE(>=))
  RUN_FORMS(le, RUN_COMPARE(<=))
  RUN_FORMS(equal, RUN_COMPARE(==))
  RUN_FORMS(greater, RUN_COMPARE(>))
  RUN_FORMS(less, RUN_COMPARE(<))
  // Stores check everything before they write; Then goes on after the write.
// A variable's store takes a host call's text from Texts.
#define RUN_STORE_VALUE(dst)                                                          \
  do {                                                                                \
    if (ORV_UNLIKELY(acc.Type == RunPlace))                                           \
      StoreRunText((dst), acc.P);                                                     \
    else                                                                              \
      WriteRunValue((dst), acc);                                                      \
  } while (0)
#define RUN_STORE_SLOT(slotExpr, Then)                                                \
  do {                                                                                \
    const int slot = (slotExpr);                                                      \
    if (ORV_UNLIKELY(unsigned(slot) >= unsigned(StackSize))) goto give_way;           \
    RUN_STORE_VALUE(AStack[slot]);                                                    \
    Then;                                                                             \
  } while (0)
#define RUN_STORE_ELEMENT(slotExpr, Then)                                             \
  do {                                                                                \
    const int slot = (slotExpr);                                                      \
    if (ORV_UNLIKELY(acc.Type == varDouble || unsigned(slot) >= unsigned(StackSize))) \
      goto give_way;                                                                  \
    Variant* element = FastArrayElementForStoreAt(AStack[slot].Deref(), acc.I);       \
    if (ORV_UNLIKELY(!element)) goto give_way;                                        \
    WriteRunValue(*element, sp[-1]);                                                  \
    Then;                                                                             \
  } while (0)
#define RUN_RETURN return (op->Code + 1)
// The next run of a loop program starts from an empty stack.
#define RUN_ON                                                                        \
  sp = R.Values;                                                                      \
  RUN_NEXT()
#undef RUN_FORMS
#undef RUN_FORMS_BUT_INTEGER
#undef RUN_ARITH
#undef RUN_DIVIDE
#undef RUN_COMPARE
  store_local:
    RUN_STORE_SLOT(ABase + op->Slot, RUN_RETURN);
  store_global:
    RUN_STORE_VALUE(AStack[op->Slot]);
    RUN_RETURN;
  store_local_element:
    RUN_STORE_ELEMENT(ABase + op->Slot, RUN_RETURN);
  store_global_element:
    RUN_STORE_ELEMENT(op->Slot, RUN_RETURN);
  store_element_by: {
    RUN_ELEMENT_BY(FastArrayElementForStore);
    WriteRunValue(*element, acc);
    RUN_RETURN;
  }
  store_element_by_on: {
    RUN_ELEMENT_BY(FastArrayElementForStore);
    WriteRunValue(*element, acc);
    RUN_ON;
  }
#undef RUN_ELEMENT_BY
  // The element steps over an array resolved when the loop program started; the index is
  // checked against the bounds it had then, which nothing in the program can change.
#define RUN_CACHED_ELEMENT(Uncached)                                                  \
  const TLoopArray& array = arrays[op->Cache];                                        \
  if (ORV_UNLIKELY(!array.Elements)) goto Uncached;                                   \
  const int indexSlot = op->Slot2 + (ABase & op->Frame2);                             \
  if (ORV_UNLIKELY(unsigned(indexSlot) >= unsigned(StackSize))) goto give_way;        \
  int64_t index;                                                                      \
  if (ORV_UNLIKELY(!WholeNumber(AStack[indexSlot].Deref(), index))) goto give_way;    \
  const uint64_t at = uint64_t(index - array.Low);                                    \
  if (ORV_UNLIKELY(at >= array.Count)) goto give_way;                                 \
  Variant& element = array.Elements[at]
  index_by_cached: {
    RUN_CACHED_ELEMENT(index_by);
    *sp++ = acc;
    if (ORV_UNLIKELY(!ReadNumber(element, acc))) goto give_way;
    RUN_NEXT();
  }
  store_element_by_cached_on: {
    RUN_CACHED_ELEMENT(store_element_by_on);
    WriteRunValue(element, acc);
    RUN_ON;
  }
#undef RUN_CACHED_ELEMENT
  store_local_on:
    RUN_STORE_SLOT(ABase + op->Slot, RUN_ON);
  store_global_on:
    RUN_STORE_VALUE(AStack[op->Slot]);
    RUN_ON;
  store_local_element_on:
    RUN_STORE_ELEMENT(ABase + op->Slot, RUN_ON);
  store_global_element_on:
    RUN_STORE_ELEMENT(op->Slot, RUN_ON);
  // The for loop's step as the single instructions take it (FusedForStep); it gives way before
  // it writes, so the loop's step head runs on its own.
  for_loop: {
    const TForStep& step = *op->For;
    int64_t sum, limit;
    if (ORV_LIKELY(heldApart)) {
      if (ORV_UNLIKELY(__builtin_add_overflow(loopValue, step.Step, &sum))) return nullptr;
      VariantAccess::SetNumber(*loopVariable, varInt64, uint64_t(sum));
      loopValue = sum;
      limit = loopLimit;
    } else {
      const int iSlot = step.VarSlot + (ABase & step.VarFrame);
      const int stopSlot = step.StopSlot + (ABase & step.StopFrame);
      if (ORV_UNLIKELY(unsigned(iSlot) >= unsigned(StackSize) ||
                       unsigned(stopSlot) >= unsigned(StackSize)))
        return nullptr;
      TRunValue i, last;
      if (ORV_UNLIKELY(!ReadRunValue(AStack[iSlot], i) ||
                       !ReadRunValue(AStack[stopSlot], last) || i.Type == varDouble ||
                       last.Type == varDouble || __builtin_add_overflow(i.I, step.Step, &sum)))
        return nullptr;
      limit = last.I;
      // Apart stores: the body reads the variable back at once (see SetNumber).
      VariantAccess::SetNumber(AStack[iSlot], varInt64, uint64_t(sum));
      if (!looping) {
        heldApart = LoopHoldsApart(step, AStack, ABase, iSlot, stopSlot);
        loopVariable = &AStack[iSlot];
        loopValue = sum;
        loopLimit = limit;
        ResolveLoopArrays(step, AStack, ABase, iSlot, arrays);
        TRunOp* const copy = RebaseLoopProgram(op - op->Slot, op, ABase,
                                               reinterpret_cast<TRunOp*>(rebased));
        if (copy) {
          if (heldApart) copy->Step = rsForLoopHeld;
          op = copy;
        }
      }
    }
    if (!(step.Step >= 0 ? sum <= limit : sum >= limit)) {
      ATicks = ticks;
      return step.Test->Target();
    }
    // A breakpoint set meanwhile (by another machine's thread) stops the loop at the body, and
    // so does the turn at which the machine looks at the clock (the timed exec hook).
    if (ORV_UNLIKELY(--ticks < 0 || PatchedInstructions.load(std::memory_order_relaxed))) {
      ATicks = ticks;
      return (step.Test + 1);
    }
    // On to the body's first run, Slot steps back.
    looping = true;
    loopStep = &step;
    loopStart = op - op->Slot;
    sp = R.Values;
    op = loopStart;
    goto* steps[op->Step];
  }
  // Later passes of a loop program whose variable and final value are held apart (for_loop
  // made its copy and took the first pass).
  for_loop_held: {
    int64_t sum;
    if (ORV_UNLIKELY(__builtin_add_overflow(loopValue, loopStep->Step, &sum))) return nullptr;
    VariantAccess::SetNumber(*loopVariable, varInt64, uint64_t(sum));
    loopValue = sum;
    if (!(loopStep->Step >= 0 ? sum <= loopLimit : sum >= loopLimit)) {
      ATicks = ticks;
      return loopStep->Test->Target();
    }
    if (ORV_UNLIKELY(--ticks < 0 || PatchedInstructions.load(std::memory_order_relaxed))) {
      ATicks = ticks;
      return (loopStep->Test + 1);
    }
    sp = R.Values;
    op = loopStart;
    goto* steps[op->Step];
  }
  jump_if_false:
    return truth ? (op->Code + 1) : op->Code->Target();
  jump_if_true:
    return truth ? op->Code->Target() : (op->Code + 1);
  end:
    R.Depth = int(sp - R.Values);
    if (R.Depth > 0) *sp = acc;
    R.Truth = truth;
    R.Compared = compared;
    return (op->Code + 1);
  // A value the run does not take. A loop program goes on at the head of the run that met it:
  // the runs before it and the loop's step have written, that run has not.
  give_way:
    if (!looping) return nullptr;
    for (const TRunOp* o = op; o != loopStart;) {
      --o;
      if ((o->Step >= rsStoreLocalOn && o->Step <= rsStoreElementByOn) ||
          o->Step == rsStoreElementByCachedOn)
        return (o->Code + 1);
    }
    return (loopStep->Test + 1);
#undef RUN_STORE_VALUE
#undef RUN_STORE_SLOT
#undef RUN_STORE_ELEMENT
#undef RUN_RETURN
#undef RUN_ON
#undef RUN_READ_SLOT
#undef RUN_READ
#undef RUN_NEXT
}

}  // namespace

// Each handler ends in its own indirect jump (no cross-jumping), which predicts better than one
// shared dispatch point.
#if defined(__clang__)
#define ORV_DISPATCH_LOOP
#else
#define ORV_DISPATCH_LOOP __attribute__((optimize("no-crossjumping", "no-gcse", "no-tree-slp-vectorize")))
#endif

template <int AMode>
ORV_DISPATCH_LOOP void TatVirtualMachine::Interpret(TSimplifiedCode* AStart, int ALow, int AHigh) {
#define ORV_LABEL(Name, ...) &&L_##Name,
#define ORV_BAD &&L_invalid,
#define ORV_BAD4 ORV_BAD ORV_BAD ORV_BAD ORV_BAD
#define ORV_BAD16 ORV_BAD4 ORV_BAD4 ORV_BAD4 ORV_BAD4
#define ORV_BAD64 ORV_BAD16 ORV_BAD16 ORV_BAD16 ORV_BAD16
  // Opcodes 83 to 255 cannot come from the emitter or the loader; they land on an error all
  // the same.
  static void* const labels[256] = {ORV_INSTRUCTIONS(ORV_LABEL) ORV_BAD64 ORV_BAD64 ORV_BAD16
                                        ORV_BAD16 ORV_BAD4 ORV_BAD4 ORV_BAD4 ORV_BAD};
#undef ORV_LABEL
#undef ORV_BAD
#undef ORV_BAD4
#undef ORV_BAD16
#undef ORV_BAD64

  // Specialised handlers of the fused sequences, by vFused (see TFusedKind); the generic one
  // where none is specialised.
#define ORV_FUSED_LABELS(Op, Family, How) \
  &&F_##Op##_0_0, &&F_##Op##_1_0, &&F_##Op##_0_1, &&F_##Op##_1_1, &&F_##Op##_0_2, &&F_##Op##_1_2,
#define ORV_REPEAT_1(Label) Label,
#define ORV_REPEAT_3(Label) Label, Label, Label,
#define ORV_FUSED_STEP_LABELS(Kind, Handler, Width) ORV_REPEAT_##Width(&&Handler)
  static void* const fusedLabels[] = {&&fused, ORV_FUSED_OPERATORS(ORV_FUSED_LABELS)
                                                   ORV_FUSED_STEPS(ORV_FUSED_STEP_LABELS)};
  static_assert(std::size(fusedLabels) == LastFusedKind + 1);
#undef ORV_FUSED_STEP_LABELS
#undef ORV_REPEAT_3
#undef ORV_REPEAT_1
#undef ORV_FUSED_LABELS

  Variant* const stack = FProcStack;
  Variant* const stackEnd = FProcStack + StackSize;
  // The frame base; the routine loop moves it as it goes into script calls and back.
  int base = FStackBase;
  // The call frames below this one belong to the loops this one runs inside.
  [[maybe_unused]] TCallFrame* const callFloor = FCallTop;
  TSimplifiedCode* pc = AStart;
  TSimplifiedCode* next = nullptr;
  Variant* sp = stack + FStackTop;
  int badSlot = 0;
  TLazyRunState runStateHolder;
  [[maybe_unused]] bool dispatched = false;  // imSingle: one instruction only

#define SYNC_OUT()                                          \
  do {                                                      \
    FCurrentInstruction = pc;                               \
    FNextInstruction = TSimplifiedCode::Resolved(next);     \
    FStackTop = int(sp - stack);         \
    NoteStackTop();                      \
  } while (0)
#define SYNC_TOP() (FStackTop = int(sp - stack), NoteStackTop())
#define SYNC_IN()                        \
  do {                                   \
    next = FNextInstruction;             \
    sp = stack + FStackTop;              \
  } while (0)
#define DISPATCH()                                                              \
  do {                                                                          \
    if (ORV_UNLIKELY(!pc)) goto done;                                           \
    if constexpr (AMode == imSingle) {                                          \
      if (dispatched) goto done;                                                \
      dispatched = true;                                                        \
    }                                                                           \
    if constexpr (AMode != imRoutine) {                                         \
      if (const int at = pc->vPosition(); at < ALow || at >= AHigh) goto done;  \
    }                                                                           \
    next = (pc + 1);                                                            \
    /* a distinct marker per site keeps the compiler from merging the jumps */  \
    asm volatile("# dispatch %0" ::"i"(__COUNTER__));                           \
    if (pc->vFused) goto* fusedLabels[pc->vFused];                              \
    goto* labels[pc->OpCode];                                                   \
  } while (0)
#define NEXT()                                                                  \
  do {                                                                          \
    if constexpr (AMode != imSingle) {                                          \
      if (ORV_UNLIKELY(FCheckFlags)) goto checks;                               \
    }                                                                           \
    pc = next;                                                                  \
    DISPATCH();                                                                 \
  } while (0)
// Jumps and script calls count down to a look at the clock (Tick) for the timed exec hook;
// every loop and every recursion passes one of them, the fast paths included. A jump goes on
// as NEXT does; a callee's first instruction as DISPATCH does (the call's own checks follow its
// return).
#define TICK_TO(label)                             \
  do {                                             \
    if constexpr (AMode != imSingle) {             \
      if (ORV_UNLIKELY(--FTicks < 0)) goto label;  \
    }                                              \
  } while (0)
#define TICK() TICK_TO(tick)
#define TICK_ENTRY() TICK_TO(tick_entry)
#define NEED_PUSH(n) \
  if (ORV_UNLIKELY(stackEnd - sp < (n))) goto overflow
#define NEED_POP(n) \
  if (ORV_UNLIKELY(sp - stack < (n))) goto underflow
// A local (relative to the frame) or global slot, range-checked.
#define LOCAL(var, n)                                             \
  const int var##Slot = base + (n);                               \
  if (ORV_UNLIKELY(unsigned(var##Slot) >= unsigned(StackSize))) { \
    badSlot = var##Slot;                                          \
    goto invalid_slot;                                            \
  }                                                               \
  Variant& var = stack[var##Slot]
#define GLOBAL(var, n)                                            \
  const int var##Slot = (n);                                      \
  if (ORV_UNLIKELY(unsigned(var##Slot) >= unsigned(StackSize))) { \
    badSlot = var##Slot;                                          \
    goto invalid_slot;                                            \
  }                                                               \
  Variant& var = stack[var##Slot]
// A store that writes the final target when the destination holds a reference.
// The slot of a fused step's variable operand: locals lie relative to the frame, unit-level
// variables at their own slot.
#define VAR_SLOT(code) ((code)->vInteger + (IsGlobalVariable((code)->OpCode) ? 0 : base))
#define REF_AWARE(dst) ((dst).IsByRef() ? (dst).Deref() : (dst))
// Binary operators pop the right operand, then the left one, and push the result. The stack top
// register follows before the operation, which may raise: the error shows the stack as the
// operator left it.
#define BINARY()                    \
  NEED_POP(2);                      \
  sp -= 2;                          \
  SYNC_TOP();                       \
  Variant& lslot = sp[0];           \
  const Variant& r = sp[1].Deref(); \
  const Variant& l = lslot.Deref()
#define PUSHED() ++sp
// Fused steps give way to single instructions while something watches each instruction or a
// breakpoint has replaced one (it may be a member the step would pass over). Linking checked
// everything else about a sequence's members.
// One test of both (no branch between the two loads).
#define FUSED_OFF_BITS() (int(FCheckFlags) | PatchedInstructions.load(std::memory_order_relaxed))
#define FUSED_OFF() (FUSED_OFF_BITS() != 0)
// The same with the halted flag, in one test.
#define FUSED_OFF_OR_HALTED() ((FUSED_OFF_BITS() | int(FHalted)) != 0)
// Two UnicodeStrings: the left slot's own text is extended when it holds the left operand.
#define APPEND_STRINGS()                                        \
  do {                                                          \
    CheckStringLength(l.VString().size() + r.VString().size()); \
    if (&l == &lslot)                                           \
      VariantAccess::Str(lslot).append(r.VString());            \
    else                                                        \
      lslot = Variant(l.VString() + r.VString());               \
  } while (0)
#define COMPARE(op)           \
  {                           \
    BINARY();                 \
    lslot.SetBoolean(l op r); \
    PUSHED();                 \
    NEXT();                   \
  }
// One index into an unshared one-dimensional Variant array, in range: stored in place.
#define STORE_INDEXED_FAST(dst)                                                      \
  if (pc->vByte == 1 && ORV_LIKELY(sp - stack >= 2)) {                              \
    Variant& target = (dst).Deref();                                                \
    const Variant& value = sp[-2].Deref();                                          \
    if (&value != &target) {                                                        \
      if (Variant* element = FastArrayElementForStore(target, sp[-1].Deref())) {    \
        *element = value;                                                           \
        sp -= 2;                                                                    \
        NEXT();                                                                     \
      }                                                                             \
    }                                                                               \
  }
#define JUMP_IF(cond)                                             \
  do {                                                            \
    if (cond) next = static_cast<TSimplifiedCode*>(pc->vPointer); \
    TICK();                                                       \
  } while (0)
// Indexed load and plain push shared by the local and global forms of the instructions.
#define LOAD_INDEXED(src)                                                              \
  if (pc->vByte == 1 && ORV_LIKELY(sp > stack)) {                                    \
    if (const Variant* element = FastArrayElement((src).Deref(), sp[-1].Deref())) {  \
      sp[-1] = *element;                                                             \
      NEXT();                                                                        \
    }                                                                                \
  }                                                                                  \
  SYNC_OUT();                                                                        \
  DoLoadIndexed((src), pc->vByte);                                                   \
  SYNC_IN();                                                                         \
  NEXT();
#define PUSH_VALUE_OF(src)                 \
  {                                        \
    const Variant& value = (src).Deref();  \
    if (sp != &value) *sp = value;         \
    ++sp;                                  \
  }                                        \
  NEXT();

  try {
    DISPATCH();

  L_inPrepare: {
    const int n = pc->vInteger;
    if (ORV_UNLIKELY(n < 0 || n > stackEnd - sp)) goto overflow;
    for (Variant *p = sp, *e = sp + n; p != e; ++p) p->SetNull();
    sp += n;
    if (int(sp - stack) > FStackHighWater) FStackHighWater = int(sp - stack);
    FPrepareInstruction = pc;
    NEXT();
  }
  L_inPushInteger:
    NEED_PUSH(1);
    if (ORV_LIKELY(!pc->vByte))
      sp->SetInt64(pc->valueInt64);
    else
      *sp = Variant(pc->valueUInt64);
    ++sp;
    NEXT();
  L_inPushDouble:
    NEED_PUSH(1);
    sp->SetDouble(pc->vDouble);
    ++sp;
    NEXT();
  L_inPushString:
    NEED_PUSH(1);
    *sp++ = Variant(pc->vString());
    NEXT();
  L_inPushConst:
    NEED_PUSH(1);
    *sp++ = EngineConstantValue(pc->vByte);
    NEXT();
  L_inPushOutput: {
    NEED_PUSH(1);
    GLOBAL(out, FOutputBase + pc->vInteger);
    if (&out != sp) *sp = out;
    ++sp;
    NEXT();
  }
  L_inPushClass:
    SYNC_OUT();
    DoPushClass(pc);
    SYNC_IN();
    NEXT();
  L_inDuplicate:
    NEED_POP(1);
    NEED_PUSH(1);
    *sp = sp[-1];
    ++sp;
    NEXT();
  L_inDuplicate2:
    NEED_POP(2);
    NEED_PUSH(2);
    sp[0] = sp[-2];
    sp[1] = sp[-1];
    sp += 2;
    NEXT();
  L_inDrop:
    if (ORV_UNLIKELY(pc->vInteger < 0 || pc->vInteger > sp - stack)) goto underflow;
    sp -= pc->vInteger;
    NEXT();
  L_inSwap2:
    NEED_POP(2);
    sp[-1].Swap(sp[-2]);
    NEXT();
  L_inOperNE:
    COMPARE(!=)
  L_inOperGE:
    COMPARE(>=)
  L_inOperLE:
    COMPARE(<=)
  L_inOperEqual:
    COMPARE(==)
  L_inOperGreater:
    COMPARE(>)
  L_inOperLess:
    COMPARE(<)
  L_inOperAdd: {
    BINARY();
    if (!FastArithmetic(lslot, l, r, [](int64_t a, int64_t b, int64_t* c) { return __builtin_add_overflow(a, b, c); },
                        [](double a, double b) { return a + b; })) {
      if (l.VType() == varUString && r.VType() == varUString)
        APPEND_STRINGS();
      else
        lslot = l + r;
    }
    PUSHED();
    NEXT();
  }
  L_inOperConcat: {
    BINARY();
    if (l.VType() == varUString && r.VType() == varUString)
      APPEND_STRINGS();
    else
      lslot = VarOpConcat(l, r);
    PUSHED();
    NEXT();
  }
  L_inOperSub: {
    BINARY();
    if (!FastArithmetic(lslot, l, r, [](int64_t a, int64_t b, int64_t* c) { return __builtin_sub_overflow(a, b, c); },
                        [](double a, double b) { return a - b; }))
      lslot = l - r;
    PUSHED();
    NEXT();
  }
  L_inOperOr: {
    BINARY();
    int64_t a, b;
    if (ExactIntegerValue(l, a) && ExactIntegerValue(r, b))
      lslot.SetInteger(int32_t(uint32_t(a) | uint32_t(b)));
    else
      lslot = Variant(VarOpOr(l, r));
    PUSHED();
    NEXT();
  }
  L_inOperXor: {
    BINARY();
    int64_t a, b;
    if (ExactIntegerValue(l, a) && ExactIntegerValue(r, b))
      lslot.SetInteger(int32_t(uint32_t(a) ^ uint32_t(b)));
    else
      lslot = Variant(VarOpXor(l, r));
    PUSHED();
    NEXT();
  }
  L_inOperMul: {
    BINARY();
    if (!FastArithmetic(lslot, l, r, [](int64_t a, int64_t b, int64_t* c) { return __builtin_mul_overflow(a, b, c); },
                        [](double a, double b) { return a * b; }))
      lslot = l * r;
    PUSHED();
    NEXT();
  }
  L_inOperSlash: {
    BINARY();
    lslot = l / r;
    PUSHED();
    NEXT();
  }
  L_inOperDiv: {
    BINARY();
    int64_t a, b;
    if (ExactIntegerValue(l, a) && ExactIntegerValue(r, b) && b != 0)
      lslot.SetInteger(int32_t(uint64_t(a / b)));
    else
      lslot = Variant(int32_t(uint64_t(VarOpDiv(l, r))));
    PUSHED();
    NEXT();
  }
  L_inOperMod: {
    BINARY();
    int64_t a, b;
    if (ExactIntegerValue(l, a) && ExactIntegerValue(r, b) && b != 0)
      lslot.SetInteger(int32_t(uint64_t(a % b)));
    else
      lslot = Variant(int32_t(uint64_t(VarOpMod(l, r))));
    PUSHED();
    NEXT();
  }
  L_inOperAnd: {
    BINARY();
    int64_t a, b;
    if (ExactIntegerValue(l, a) && ExactIntegerValue(r, b))
      lslot.SetInteger(int32_t(uint32_t(a) & uint32_t(b)));
    else
      lslot = Variant(VarOpAnd(l, r));
    PUSHED();
    NEXT();
  }
  L_inOperShl: {
    BINARY();
    lslot = Variant(int32_t(uint64_t(VarOpShl(l, r))));
    PUSHED();
    NEXT();
  }
  L_inOperShr: {
    BINARY();
    lslot = Variant(int32_t(uint64_t(VarOpShr(l, r))));
    PUSHED();
    NEXT();
  }
  L_inOperExp: {
    BINARY();
    lslot = Variant(VarOpExp(l, r));
    PUSHED();
    NEXT();
  }
  L_inOperIs:
    SYNC_OUT();
    DoOperIs();
    SYNC_IN();
    NEXT();
  L_inOperNeg: {
    NEED_POP(1);
    SYNC_TOP();
    Variant& v = sp[-1];
    v = -v.Deref();
    NEXT();
  }
  L_inOperNot: {
    NEED_POP(1);
    SYNC_TOP();
    Variant& v = sp[-1];
    const Variant& d = v.Deref();
    if (d.VType() == varBoolean)
      v.SetBoolean(!d.VBoolean());
    else
      v = Variant(VarOpNot(d));
    NEXT();
  }
  L_inJumpIfFalse:
    NEED_POP(1);
    --sp;
    SYNC_TOP();
    JUMP_IF(!VariantIsTrue(*sp));
    NEXT();
  L_inJumpIfTrue:
    NEED_POP(1);
    --sp;
    SYNC_TOP();
    JUMP_IF(VariantIsTrue(*sp));
    NEXT();
  L_inJump:
    next = static_cast<TSimplifiedCode*>(pc->vPointer);
    TICK();
    NEXT();
  L_inStoreVar: {
    NEED_POP(1);
    LOCAL(dst, pc->vInteger);
    --sp;
    MoveValue(dst, *sp);
    NEXT();
  }
  L_inStoreVarRef: {
    NEED_POP(1);
    LOCAL(dst, pc->vInteger);
    --sp;
    Variant& target = REF_AWARE(dst);
    const Variant& value = sp->Deref();
    if (&target != &value) target = value;
    NEXT();
  }
  L_inStoreIdxVar:
  L_inStoreIdxVarRef: {
    LOCAL(dst, pc->vInteger);
    STORE_INDEXED_FAST(dst);
    SYNC_OUT();
    DoStoreIndexed(dst, pc->vByte);
    SYNC_IN();
    NEXT();
  }
  L_inStoreVarInteger: {
    LOCAL(dst, pc->vInteger);
    if (ORV_LIKELY(!pc->vByte))
      dst.SetInt64(pc->valueInt64);
    else
      dst = Variant(pc->valueUInt64);
    NEXT();
  }
  L_inStoreVarRefInteger: {
    LOCAL(dst, pc->vInteger);
    if (pc->vByte)
      REF_AWARE(dst) = Variant(pc->valueUInt64);
    else
      REF_AWARE(dst).SetInt64(pc->valueInt64);
    NEXT();
  }
  L_inStoreVarDouble: {
    LOCAL(dst, pc->vInteger);
    dst.SetDouble(pc->vDouble);
    NEXT();
  }
  L_inStoreVarRefDouble: {
    LOCAL(dst, pc->vInteger);
    REF_AWARE(dst).SetDouble(pc->vDouble);
    NEXT();
  }
  L_inStoreVarString: {
    LOCAL(dst, pc->vInteger);
    if (pc->vPointer)
      dst = *static_cast<const Variant*>(pc->vPointer);
    else
      dst = Variant(pc->vString().left(pc->vInteger3));
    NEXT();
  }
  L_inStoreVarRefString: {
    LOCAL(dst, pc->vInteger);
    if (pc->vPointer)
      REF_AWARE(dst) = *static_cast<const Variant*>(pc->vPointer);
    else
      REF_AWARE(dst) = Variant(pc->vString().left(pc->vInteger3));
    NEXT();
  }
  L_inStoreVarConst: {
    LOCAL(dst, pc->vInteger);
    dst = EngineConstantValue(pc->vByte);
    NEXT();
  }
  L_inStoreVarRefConst: {
    LOCAL(dst, pc->vInteger);
    REF_AWARE(dst) = EngineConstantValue(pc->vByte);
    NEXT();
  }
  L_inCopyVar: {
    LOCAL(src, pc->vInteger);
    LOCAL(dst, pc->vInteger2);
    const Variant& value = src.Deref();
    if (&dst != &value) dst = value;
    NEXT();
  }
  L_inCopyVarRef: {
    LOCAL(src, pc->vInteger);
    LOCAL(dst, pc->vInteger2);
    const Variant& value = src.Deref();
    Variant& target = REF_AWARE(dst);
    if (&target != &value) target = value;
    NEXT();
  }
  L_inStoreInput: {
    LOCAL(dst, pc->vInteger);
    GLOBAL(input, FInputBase + FInputOffset);
    const Variant& value = input.Deref();
    if (&dst != &value) dst = value;
    ++FInputOffset;
    NEXT();
  }
  L_inPushVar: {
    NEED_PUSH(1);
    LOCAL(src, pc->vInteger);
    PUSH_VALUE_OF(src)
  }
  L_inPushIdxVar: {
    LOCAL(src, pc->vInteger);
    LOAD_INDEXED(src)
  }
  L_inPushVarByRef: {
    NEED_PUSH(1);
    LOCAL(src, pc->vInteger);
    *sp++ = Variant::MakeRef(src.Deref());
    NEXT();
  }
  L_inVarTest: {
    NEED_POP(1);
    LOCAL(var, pc->vInteger2);
    --sp;
    SYNC_TOP();
    JUMP_IF((var.Deref() == sp->Deref()) == (pc->vByte != 0));
    NEXT();
  }
  L_inVarTestInteger: {
    SYNC_TOP();
    LOCAL(var, pc->vInteger2);
    const Variant& v = var.Deref();
    int64_t a;
    bool equal;
    if (ExactIntegerValue(v, a))
      equal = a == pc->vInteger3;
    else
      equal = v == Variant(int32_t(pc->vInteger3));
    JUMP_IF(equal == (pc->vByte != 0));
    NEXT();
  }
  L_inVarTestDouble: {
    SYNC_TOP();
    LOCAL(var, pc->vInteger1());
    JUMP_IF((var.Deref() == Variant(pc->vDouble)) == (pc->vByte != 0));
    NEXT();
  }
  L_inVarTestString: {
    SYNC_TOP();
    LOCAL(var, pc->vInteger2);
    bool equal;
    if (const void* constant = pc->vPointer2())
      equal = var.Deref() == *static_cast<const Variant*>(constant);
    else
      equal = var.Deref() == Variant(pc->vString().left(pc->vInteger3));
    JUMP_IF(equal == (pc->vByte != 0));
    NEXT();
  }
  L_inVarTestVar: {
    SYNC_TOP();
    LOCAL(var, pc->vInteger2);
    LOCAL(other, pc->vInteger3);
    JUMP_IF((var.Deref() == other.Deref()) == (pc->vByte != 0));
    NEXT();
  }
  L_inStoreGlobalVar: {
    NEED_POP(1);
    GLOBAL(dst, pc->vInteger);
    --sp;
    MoveValue(dst, *sp);
    NEXT();
  }
  L_inStoreGlobalIdxVar: {
    GLOBAL(dst, pc->vInteger);
    STORE_INDEXED_FAST(dst);
    SYNC_OUT();
    DoStoreIndexed(dst, pc->vByte);
    SYNC_IN();
    NEXT();
  }
  L_inPushGlobalVar: {
    NEED_PUSH(1);
    GLOBAL(src, pc->vInteger);
    PUSH_VALUE_OF(src)
  }
  L_inPushGlobalIdxVar: {
    GLOBAL(src, pc->vInteger);
    LOAD_INDEXED(src)
  }
  L_inPushGlobalVarByRef: {
    NEED_PUSH(1);
    GLOBAL(src, pc->vInteger);
    *sp++ = Variant::MakeRef(src.Deref());
    NEXT();
  }
  L_inCall:
    if constexpr (AMode == imRoutine) {
      // The routine loop runs the callee itself; a call it cannot enter (bad entry, too few
      // arguments, too deep) goes through DoCall, which raises what it raises.
      TSimplifiedCode* const entry = pc->Target();
      if (ORV_LIKELY(entry && entry->OpCode == inPrepare && pc->vByte <= sp - stack &&
                     FDebugStackLevel < MaxRunDepth)) {
        SYNC_OUT();
        EnterCallFrame(pc, entry, pc->vByte, int(sp - stack));
        base = FStackBase;
        pc = next = entry;
        TICK_ENTRY();
        // The call's own checks follow its return, as when the call nested.
        DISPATCH();
      }
    }
    SYNC_OUT();
    DoCall(pc);
    SYNC_IN();
    NEXT();
  L_inRet:
    next = nullptr;
    NEXT();
  L_inExecFun:
    SYNC_OUT();
    RuntimeError(QStringLiteral("Use methods instead of obsolete user functions"));
  L_inCallProc:
    SYNC_OUT();
    if (!TryCallBoundProc(pc)) DoCallProc(pc);
    SYNC_IN();
    NEXT();
  L_inTryFinally:
    SYNC_OUT();
    DoTryFinally(pc);
    SYNC_IN();
    NEXT();
  L_inTryExcept:
    SYNC_OUT();
    DoTryExcept(pc);
    SYNC_IN();
    NEXT();
  L_inCallClassProc:
    SYNC_OUT();
    DoCallClassProc(pc);
    SYNC_IN();
    NEXT();
  L_inBreakPoint:
    // On to the copy of the instruction the breakpoint stands in for.
    if (TSimplifiedCode* const copy = pc->Target2()) next = copy;
    SYNC_OUT();
    if (const TMachineProc handler = pc->vProc()) handler(this);
    SYNC_IN();
    NEXT();
  L_inAbort:
    SYNC_OUT();
    throw EAbort(QStringLiteral("Operation aborted"));
  L_inArrayOf:
    SYNC_OUT();
    DoArrayOf(pc->vInteger);
    SYNC_IN();
    NEXT();
  L_inCastClass:
    SYNC_OUT();
    DoCastClass(pc);
    SYNC_IN();
    NEXT();
  L_inWithObject:
    SYNC_OUT();
    DoWithObject(pc);
    SYNC_IN();
    NEXT();
  L_inGlobalPrepare: {
    const int n = pc->vInteger;
    if (ORV_UNLIKELY(n < 0 || n > stackEnd - sp)) goto overflow;
    sp += n;
    NEXT();
  }
  L_inTestIfFalse:
    NEED_POP(1);
    SYNC_TOP();
    JUMP_IF(!VariantIsTrue(sp[-1]));
    NEXT();
  L_inTestIfTrue:
    NEED_POP(1);
    SYNC_TOP();
    JUMP_IF(VariantIsTrue(sp[-1]));
    NEXT();
  L_inSaveStackValue:
    SYNC_OUT();
    DoSaveStackValue(pc->vInteger);
    SYNC_IN();
    NEXT();
  L_inLoadStackValue:
    SYNC_OUT();
    DoLoadStackValue(pc->vInteger);
    SYNC_IN();
    NEXT();
  L_inInitArray:
    SYNC_OUT();
    DoInitArray();
    SYNC_IN();
    NEXT();
  L_inCopyGlobalVar: {
    GLOBAL(src, pc->vInteger);
    GLOBAL(dst, pc->vInteger2);
    const Variant& value = src.Deref();
    if (&dst != &value) dst = value;
    NEXT();
  }

  // Fused sequences with integer operands: one handler per operator, form and tail. Anything
  // else (reals, overflow) goes to the generic handler below.
#define FUSED_INT(Op, Const, Tail, IsCompare, Compute)                                        \
  F_##Op##_##Const##_##Tail : {                                                             \
    TSimplifiedCode* const second = pc + 1;                                                 \
    TSimplifiedCode* const op = pc + 2;                                                     \
    if (ORV_UNLIKELY(FUSED_OFF())) goto unfused;                                            \
    /* the room the single instructions take, so that a full stack fails where they do */  \
    if (ORV_UNLIKELY(stackEnd - sp < 2)) goto fused;                                        \
    const int aSlot = VAR_SLOT(pc);                                                         \
    if (ORV_UNLIKELY(unsigned(aSlot) >= unsigned(StackSize))) goto fused;                   \
    /* a reference takes the generic handler */                                             \
    const Variant& a = stack[aSlot];                                                        \
    int64_t ai;                                                                             \
    if (ORV_UNLIKELY(!WholeNumber(a, ai))) goto fused;                                      \
    int64_t bi;                                                                             \
    bool both32;                                                                            \
    if (Const) {                                                                            \
      bi = second->valueInt64;                                                              \
      both32 = false;                                                                       \
    } else {                                                                                \
      const int bSlot = VAR_SLOT(second);                                                   \
      if (ORV_UNLIKELY(unsigned(bSlot) >= unsigned(StackSize))) goto fused;                 \
      const Variant& b = stack[bSlot].Deref();                                              \
      if (ORV_UNLIKELY(!VariantAccess::Int(b.VType()))) goto fused;                         \
      bi = VariantAccess::I64(b);                                                           \
      both32 = a.VType() == varInteger && b.VType() == varInteger;                          \
    }                                                                                       \
    int64_t ri = 0;                                                                         \
    bool truth = false;                                                                     \
    Compute;                                                                                \
    (void)both32;                                                                           \
    (void)truth;                                                                            \
    if (Tail == 0) {                                                                        \
      if (IsCompare)                                                                        \
        sp->SetBoolean(truth);                                                              \
      else if (both32 && ri == int32_t(ri))                                                 \
        sp->SetInteger(int32_t(ri));                                                        \
      else                                                                                  \
        sp->SetInt64(ri);                                                                   \
      ++sp;                                                                                 \
      next = (op + 1);                                                                      \
    } else if (Tail == 1) {                                                                 \
      TSimplifiedCode* const store = pc + 3;                                                \
      const int cSlot = VAR_SLOT(store);                                                    \
      if (ORV_UNLIKELY(unsigned(cSlot) >= unsigned(StackSize))) goto fused;                 \
      if (IsCompare)                                                                        \
        stack[cSlot].SetBoolean(truth);                                                     \
      else if (both32 && ri == int32_t(ri))                                                 \
        stack[cSlot].SetInteger(int32_t(ri));                                               \
      else                                                                                  \
        stack[cSlot].SetInt64(ri);                                                          \
      next = (store + 1);                                                                   \
    } else {                                                                                \
      TSimplifiedCode* const jump = pc + 3;                                                 \
      next = truth == (jump->OpCode == inJumpIfTrue) ? jump->Target() : (jump + 1);        \
      TICK();                                                                               \
    }                                                                                       \
    pc = next;                                                                              \
    DISPATCH();                                                                             \
  }
#define FUSED_ARITH(Op, Builtin)                                                            \
  FUSED_INT(Op, 0, 0, false, if (Builtin(ai, bi, &ri)) goto fused)                           \
  FUSED_INT(Op, 1, 0, false, if (Builtin(ai, bi, &ri)) goto fused)                           \
  FUSED_INT(Op, 0, 1, false, if (Builtin(ai, bi, &ri)) goto fused)                           \
  FUSED_INT(Op, 1, 1, false, if (Builtin(ai, bi, &ri)) goto fused)                           \
  F_##Op##_0_2 : F_##Op##_1_2 : goto fused;
#define FUSED_COMPARE(Op, Rel)                           \
  FUSED_INT(Op, 0, 0, true, truth = ai Rel bi)            \
  FUSED_INT(Op, 1, 0, true, truth = ai Rel bi)            \
  FUSED_INT(Op, 0, 1, true, truth = ai Rel bi)            \
  FUSED_INT(Op, 1, 1, true, truth = ai Rel bi)            \
  FUSED_INT(Op, 0, 2, true, truth = ai Rel bi)            \
  FUSED_INT(Op, 1, 2, true, truth = ai Rel bi)

#define FUSED_HANDLERS(Op, Family, How) FUSED_##Family(Op, How)
  ORV_FUSED_OPERATORS(FUSED_HANDLERS)
#undef FUSED_HANDLERS
#undef FUSED_ARITH
#undef FUSED_COMPARE
#undef FUSED_INT

  // The step of a for loop (FusedForStep): i := i + k, then on to the body while i <= stop
  // (i >= stop for a negative step), else to the end of the loop.
  for_step: {
    if (ORV_UNLIKELY(FUSED_OFF())) goto* labels[pc->OpCode];
    const TForStep& step = *static_cast<const TForStep*>(pc->vPointer);
    const int iSlot = step.VarSlot + (base & step.VarFrame);
    const int stopSlot = step.StopSlot + (base & step.StopFrame);
    if (ORV_UNLIKELY(unsigned(iSlot) >= unsigned(StackSize) ||
                     unsigned(stopSlot) >= unsigned(StackSize)))
      goto* labels[pc->OpCode];
    const Variant& i = stack[iSlot].Deref();
    const Variant& last = stack[stopSlot].Deref();
    const int64_t k = step.Step;
    int64_t sum;
    if (ORV_UNLIKELY(!VariantAccess::Int(i.VType()) || !VariantAccess::Int(last.VType()) ||
                     __builtin_add_overflow(VariantAccess::I64(i), k, &sum)))
      goto* labels[pc->OpCode];
    const int64_t limit = VariantAccess::I64(last);
    stack[iSlot].SetInt64(sum);
    next = (k >= 0 ? sum <= limit : sum >= limit) ? (step.Test + 1) : step.Test->Target();
    TICK();
    pc = next;
    DISPATCH();
  }

  // An append to a string local (FusedAppend).
  append: {
    TSimplifiedCode* const text = pc + 1;
    TSimplifiedCode* const store = pc + 3;
    if (ORV_UNLIKELY(FUSED_OFF())) goto* labels[pc->OpCode];
    const int sSlot = VAR_SLOT(pc);
    if (ORV_UNLIKELY(unsigned(sSlot) >= unsigned(StackSize) ||
                     stack[sSlot].VType() != varUString))
      goto* labels[pc->OpCode];
    CheckStringLength(stack[sSlot].VString().size() + text->vString().size());
    VariantAccess::Str(stack[sSlot]).append(text->vString());
    next = (store + 1);
    pc = next;
    DISPATCH();
  }

  // An element access with the index in a local (FusedIndexed).
  indexed: {
    TSimplifiedCode* const op = pc + 1;
    const int iSlot = VAR_SLOT(pc);
    if (ORV_UNLIKELY(FUSED_OFF() || stackEnd - sp < 1 || unsigned(iSlot) >= unsigned(StackSize)))
      goto* labels[pc->OpCode];
    const Variant& index = stack[iSlot].Deref();
    const bool global = op->OpCode == inPushGlobalIdxVar || op->OpCode == inStoreGlobalIdxVar;
    const int aSlot = global ? op->vInteger : base + op->vInteger;
    if (ORV_UNLIKELY(unsigned(aSlot) >= unsigned(StackSize))) goto* labels[pc->OpCode];
    Variant& array = stack[aSlot].Deref();
    switch (op->OpCode) {
      case inPushIdxVar:
      case inPushGlobalIdxVar: {
        const Variant* element = FastArrayElement(array, index);
        if (!element) goto* labels[pc->OpCode];
        *sp++ = *element;
        break;
      }
      case inStoreIdxVar:
      case inStoreIdxVarRef:
      case inStoreGlobalIdxVar: {
        if (ORV_UNLIKELY(sp == stack)) goto* labels[pc->OpCode];
        const Variant& value = sp[-1].Deref();
        Variant* element = &value != &array ? FastArrayElementForStore(array, index) : nullptr;
        if (!element) goto* labels[pc->OpCode];
        *element = value;
        --sp;
        break;
      }
      default:
        goto* labels[pc->OpCode];
    }
    next = (op + 1);
    pc = next;
    DISPATCH();
  }

  // A call's result read once (FusedMoveOutput).
  move_output: {
    if (ORV_UNLIKELY(FUSED_OFF())) goto* labels[pc->OpCode];
    NEED_PUSH(1);
    GLOBAL(out, FOutputBase + pc->vInteger);
    if (&out != sp) {
      *sp = std::move(out);
      out.SetNull();
    }
    ++sp;
    NEXT();
  }

  // A call of a script routine resolved at link time (FusedCall): entered and prepared here.
  // Anything the step does not take (too deep, no room, arguments missing) is left to the
  // Call instruction, which raises what it raises. Linking checked the entry.
  // ENTER_CALL: the callee entered with pc at the Call, top the stack top with the arguments
  // on it, and every check done.
#define ENTER_CALL(entry, top, locals)                                        \
  EnterCallFrame(pc, entry, pc->vByte, top);                                  \
  base = top;                                                                 \
  for (Variant* const e = sp + (locals); sp != e; ++sp) sp->SetNull();        \
  if (top + (locals) > FStackHighWater) FStackHighWater = top + (locals);     \
  FPrepareInstruction = entry;                                                \
  pc = next = (entry + 1);                                                    \
  TICK_ENTRY();                                                               \
  DISPATCH();
  direct_call: {
    if (ORV_UNLIKELY(FUSED_OFF())) goto* labels[pc->OpCode];
    if constexpr (AMode != imRoutine) goto* labels[pc->OpCode];
    TSimplifiedCode* const entry = pc->Target();
    const int top = int(sp - stack);
    const int locals = entry->vInteger;
    if (ORV_UNLIKELY(pc->vByte > top || FDebugStackLevel >= MaxRunDepth ||
                     locals > StackSize - top))
      goto* labels[pc->OpCode];
    ENTER_CALL(entry, top, locals)
  }

  // [PushVar a] [PushInteger k] [OperAdd | OperSub] [Call] (FusedArgCall): the last argument
  // computed in place, then the call entered as FusedCall enters it. Reals, overflow,
  // references and whatever the call would not take take the head's own step.
  arg_call: {
    if (ORV_UNLIKELY(FUSED_OFF())) goto* labels[pc->OpCode];
    // Elsewhere the call is a step of its own (a single step or a block's bounds end there).
    if constexpr (AMode != imRoutine) goto* fusedLabels[pc->vFallback];
    TSimplifiedCode* const call = pc + 3;
    TSimplifiedCode* const entry = call->Target();
    const int locals = entry->vInteger;
    const int aSlot = VAR_SLOT(pc);
    const int top = int(sp - stack) + 1;  // with the argument on the stack
    // The room the single instructions take (two pushes, then the callee's locals above the
    // argument), so that a full stack fails where they do.
    if (ORV_UNLIKELY(unsigned(aSlot) >= unsigned(StackSize) || stackEnd - sp < 2 ||
                     locals > StackSize - top || call->vByte > top ||
                     FDebugStackLevel >= MaxRunDepth))
      goto* fusedLabels[pc->vFallback];
    int64_t ai;
    if (ORV_UNLIKELY(!WholeNumber(stack[aSlot], ai))) goto* fusedLabels[pc->vFallback];
    const int64_t k = pc[1].valueInt64;
    int64_t sum;
    if (ORV_UNLIKELY(pc[2].OpCode == inOperSub ? __builtin_sub_overflow(ai, k, &sum)
                                               : __builtin_add_overflow(ai, k, &sum)))
      goto* fusedLabels[pc->vFallback];
    // A constant operand makes the operator give an Int64.
    (sp++)->SetInt64(sum);
    pc = call;
    ENTER_CALL(entry, top, locals)
  }
#undef ENTER_CALL

  // The returns of one value to a caller that reads the result once (FusedReturnVar,
  // FusedStoreReturn): the value moves straight to where the caller's PushOutput 0 would put
  // it, provided it is the callee's own (a local or an argument) and the callee leaves no other
  // value on the stack. Linking marked the calls followed by such a read (vFallback).
// fromOut: the value lies in the output slot (the top of the callee's stack, which the check
// of its height places there), so it is the callee's own, and the move leaves that slot empty.
#define FUSED_RETURN(offChecked, fromOut, valueSlot, empty, ownSlot)                        \
  if constexpr (AMode == imRoutine) {                                                       \
    /* a halted machine stops at the return; one test with the fused-step checks */        \
    if (ORV_UNLIKELY(((offChecked) ? FHalted : FUSED_OFF_OR_HALTED()) ||                    \
                     FCallTop <= callFloor))                                                \
      goto* labels[pc->OpCode];                                                             \
    const TCallFrame& frame = FCallTop[-1];                                                 \
    TSimplifiedCode* const call = frame.Call;                                               \
    const int out = frame.OutputBase;                                                       \
    const int from = (valueSlot);                                                           \
    const int own = (ownSlot);                                                              \
    const int callerTop = frame.CallerTop;                                                  \
    /* the slots from the caller's top up are the callee's own */                           \
    const unsigned span = unsigned(StackSize - callerTop);                                  \
    if (ORV_UNLIKELY(!call->vFallback || (empty) != out ||                                  \
                     (!(fromOut) && unsigned(from - callerTop) >= span) ||                  \
                     unsigned(own - callerTop) >= span))                                    \
      goto* labels[pc->OpCode];                                                             \
    Variant& value = stack[from];                                                           \
    Variant& dst = stack[callerTop];                                                        \
    if (value.IsByRef()) {                                                                  \
      const Variant& target = value.Deref();                                                \
      if (&target != &dst) dst = target;                                                    \
      if ((fromOut) && &value != &dst) value.SetNull();                                     \
    } else if (&value != &dst) {                                                            \
      dst = std::move(value);                                                               \
    }                                                                                       \
    /* a number left in the output slot is no second reference to anything */               \
    if (!(fromOut) && out != callerTop && stack[out].IsManaged()) stack[out].SetNull();     \
    base = frame.StackBase;                                                                 \
    FStackTop = callerTop;                                                                  \
    PopCallFrame();                                                                         \
    sp = stack + callerTop + 1;                                                             \
    /* on after the PushOutput, whose place the value took */                               \
    pc = next = (call + 2);                                                                 \
    DISPATCH();                                                                             \
  }                                                                                         \
  goto* labels[pc->OpCode];
  // [PushVar r] [Ret]
  return_var:
    FUSED_RETURN(false, false, base + pc->vInteger, sp - stack, from)
  // [StoreVar r] [PushVar r] [Ret]: the value on the stack is the one returned.
  store_return:
    FUSED_RETURN(false, true, sp - stack - 1, sp - stack - 1, base + pc->vInteger)
  // [operator] [StoreVar r] [PushVar r] [Ret]: the operator's fast path, then on from the
  // StoreVar as [StoreVar r] [PushVar r] [Ret]; anything else runs the operator on its own.
  operator_return: {
    if constexpr (AMode != imRoutine) goto* labels[pc->OpCode];
    if (ORV_UNLIKELY(FUSED_OFF() || sp - stack < 2)) goto* labels[pc->OpCode];
    Variant& lslot = sp[-2];
    bool done;
    if (ORV_LIKELY(lslot.VType() == varInt64 && sp[-1].VType() == varInt64)) {
      // Two Int64 values (the results of calls, as in recursion): no other checks needed.
      const int64_t a = lslot.VInt64(), b = sp[-1].VInt64();
      int64_t result;
      switch (pc->OpCode) {
        case inOperAdd: done = !__builtin_add_overflow(a, b, &result); break;
        case inOperSub: done = !__builtin_sub_overflow(a, b, &result); break;
        default: done = !__builtin_mul_overflow(a, b, &result); break;
      }
      if (ORV_UNLIKELY(!done)) goto* labels[pc->OpCode];
      // The sum goes straight to the caller on the same terms as the stored form's return
      // below, without passing through the stack first. Anything it does not take leaves the
      // sum on the stack for that return.
      if (ORV_LIKELY(!FHalted && FCallTop > callFloor)) {
        const TCallFrame& frame = FCallTop[-1];
        TSimplifiedCode* const call = frame.Call;
        const int out = frame.OutputBase;
        const int from = int(sp - stack) - 2;
        const int callerTop = frame.CallerTop;
        const unsigned span = unsigned(StackSize - callerTop);
        if (ORV_LIKELY(call->vFallback && from == out &&
                       unsigned(base + pc[1].vInteger - callerTop) < span)) {
          // The left operand's slot is the callee's own, above the caller's top: nothing
          // refers to it once the frame is gone.
          stack[callerTop].SetInt64(result);
          base = frame.StackBase;
          FStackTop = callerTop;
          PopCallFrame();
          sp = stack + callerTop + 1;
          pc = next = (call + 2);
          DISPATCH();
        }
      }
      lslot.SetInt64(result);
    } else {
      const Variant& l = lslot.Deref();
      const Variant& r = sp[-1].Deref();
      switch (pc->OpCode) {
        case inOperAdd:
          done = FastArithmetic(
              lslot, l, r,
              [](int64_t a, int64_t b, int64_t* c) { return __builtin_add_overflow(a, b, c); },
              [](double a, double b) { return a + b; });
          break;
        case inOperSub:
          done = FastArithmetic(
              lslot, l, r,
              [](int64_t a, int64_t b, int64_t* c) { return __builtin_sub_overflow(a, b, c); },
              [](double a, double b) { return a - b; });
          break;
        default:
          done = FastArithmetic(
              lslot, l, r,
              [](int64_t a, int64_t b, int64_t* c) { return __builtin_mul_overflow(a, b, c); },
              [](double a, double b) { return a * b; });
          break;
      }
    }
    if (!done) goto* labels[pc->OpCode];
    --sp;
    pc = pc + 1;
    next = (pc + 1);
    // on as [StoreVar r] [PushVar r] [Ret], the fused-step checks done
    FUSED_RETURN(true, true, sp - stack - 1, sp - stack - 1, base + pc->vInteger)
  }
  // [CopyVar a r] then [PushVar r] [Ret], next or through a Jump: a is the one returned.
  copy_return:
    FUSED_RETURN(false, false, base + pc->vInteger, sp - stack, base + pc->vInteger2)
#undef FUSED_RETURN

  // A host routine's fast form on arguments read in place (FusedHostCall).
  host_call: {
    const THostCallStep& step =
        *static_cast<const THostCallStep*>((pc + pc->vFallback)->vPointer);
    if (ORV_UNLIKELY(FUSED_OFF() || FWithInstruction == step.Call ||
                     sp - stack < step.StackArgs || stackEnd - sp < 1))
      goto* labels[pc->OpCode];
    Variant* const top = RunHostCall(step, stack, sp, base);
    if (!top) goto* labels[pc->OpCode];
    sp = top;
    next = (step.Output + 1);
    if (TSimplifiedCode* const op = step.Operator) {
      next = op;
      TFusedNumber a, b;
      TFusedResult r;
      if (sp - stack >= 2 && ReadFusedNumber(sp[-2].Deref(), a) && ReadFusedNumber(sp[-1], b) &&
          FusedOperate(op->OpCode, a, b, r)) {
        WriteFusedResult(sp[-2], r);
        --sp;
        next = (op + 1);
      }
    }
    NEXT();
  }

  // An operator with its right operand pushed just before it (FusedOperand).
  operand: {
    TSimplifiedCode* const op = pc + 1;
    if (ORV_UNLIKELY(FUSED_OFF() || sp == stack || stackEnd - sp < 1))
      goto* labels[pc->OpCode];
    const Variant& a = sp[-1].Deref();
    if (ORV_UNLIKELY(!VariantAccess::Int(a.VType()))) goto* labels[pc->OpCode];
    int64_t bi;
    bool both32 = false;
    if (pc->OpCode == inPushInteger && !pc->vByte) {
      bi = pc->valueInt64;
    } else if (IsPushVariable(pc->OpCode)) {
      const int bSlot = VAR_SLOT(pc);
      if (ORV_UNLIKELY(unsigned(bSlot) >= unsigned(StackSize))) goto* labels[pc->OpCode];
      const Variant& b = stack[bSlot].Deref();
      if (ORV_UNLIKELY(!VariantAccess::Int(b.VType()))) goto* labels[pc->OpCode];
      bi = VariantAccess::I64(b);
      both32 = a.VType() == varInteger && b.VType() == varInteger;
    } else {
      goto* labels[pc->OpCode];
    }
    const int64_t ai = VariantAccess::I64(a);
    // The integer operators give an Integer for div and mod, an Integer for two Integers that
    // fit, else an Int64; div and mod only take integers exact as reals.
    constexpr int64_t exact = int64_t(1) << 53;
    int64_t ri = 0;
    bool truth = false, compare = false;
    switch (op->OpCode) {
      case inOperAdd:
        if (__builtin_add_overflow(ai, bi, &ri)) goto* labels[pc->OpCode];
        break;
      case inOperSub:
        if (__builtin_sub_overflow(ai, bi, &ri)) goto* labels[pc->OpCode];
        break;
      case inOperMul:
        if (__builtin_mul_overflow(ai, bi, &ri)) goto* labels[pc->OpCode];
        break;
      case inOperDiv:
      case inOperMod:
        if (bi == 0 || ai < -exact || ai > exact || bi < -exact || bi > exact)
          goto* labels[pc->OpCode];
        ri = int32_t(uint64_t(op->OpCode == inOperDiv ? ai / bi : ai % bi));
        both32 = true;
        break;
      case inOperNE: truth = ai != bi; compare = true; break;
      case inOperGE: truth = ai >= bi; compare = true; break;
      case inOperLE: truth = ai <= bi; compare = true; break;
      case inOperEqual: truth = ai == bi; compare = true; break;
      case inOperGreater: truth = ai > bi; compare = true; break;
      case inOperLess: truth = ai < bi; compare = true; break;
      default:
        goto* labels[pc->OpCode];
    }
    Variant* dest = &sp[-1];
    switch (pc->vFused - FusedOperand) {
      case 0:
        next = (op + 1);
        break;
      case 1: {
        TSimplifiedCode* const store = pc + 2;
        const int cSlot = VAR_SLOT(store);
        if (ORV_UNLIKELY(unsigned(cSlot) >= unsigned(StackSize)))
          goto* labels[pc->OpCode];
        dest = &stack[cSlot];
        --sp;
        next = (store + 1);
        break;
      }
      default: {
        TSimplifiedCode* const jump = pc + 2;
        if (ORV_UNLIKELY(!compare)) goto* labels[pc->OpCode];
        --sp;
        next = truth == (jump->OpCode == inJumpIfTrue) ? jump->Target() : (jump + 1);
        TICK();
        pc = next;
        DISPATCH();
      }
    }
    if (compare)
      dest->SetBoolean(truth);
    else if (both32 && ri == int32_t(ri))
      dest->SetInteger(int32_t(ri));
    else
      dest->SetInt64(ri);
    pc = next;
    DISPATCH();
  }

  // A number run (FusedExpression, FusedExpressionPush), computed apart (ExecuteRun) and
  // written at its end.
  expression: {
    if (ORV_UNLIKELY(FUSED_OFF())) goto unfused;
    const TRunProgram* const program = RunProgramOf(pc);
    TRunState& runState = runStateHolder.Get();
    TSimplifiedCode* const after =
        ExecuteRun(program->Ops.data(), stack, base, runState, FTicks);
    if (!after) goto run_off;
    if (pc->vFused == FusedExpressionPush) {
      const int depth = runState.Depth;
      if (ORV_UNLIKELY(stackEnd - sp < depth + 1)) goto run_off;
      const TRunValue* const values = runState.Values + 1;
      for (int k = 0; k < depth; ++k, ++sp) WriteRunValue(*sp, values[k]);
      if (runState.Compared) (sp++)->SetBoolean(runState.Truth);
    }
    next = after;
    TICK();
    pc = next;
    DISPATCH();
  }

  // A for loop run as one loop program (FusedForLoop) until it ends or a run gives way; the
  // step head gives way to the single instructions, as FusedForStep would.
  for_loop: {
    if (ORV_UNLIKELY(FUSED_OFF())) goto unfused;
    const TRunProgram* const program = static_cast<const TRunProgram*>(pc->vPointer);
    TRunState& runState = runStateHolder.Get();
    TSimplifiedCode* const after =
        ExecuteRun(&program->Ops.back(), stack, base, runState, FTicks);
    if (!after) goto unfused;
    next = after;
    TICK();
    pc = next;
    DISPATCH();
  }

  // A run that gives way: its head takes the step it had before the run, if any.
  run_off:
    if (pc->vFallback) goto* fusedLabels[pc->vFallback];
    goto* labels[pc->OpCode];

  // The head of a sequence that is not taken runs on its own.
  unfused:
    goto* labels[pc->OpCode];

  // A fused sequence (TFusedKind): [PushVar a] [PushVar b | PushInteger k] [operator] and its
  // tail, taken in one step when the numbers allow it, else left to the single instructions.
  fused: {
    // Anything that watches single instructions, or a breakpoint anywhere, runs the
    // instruction on its own.
    if (ORV_UNLIKELY(FUSED_OFF())) goto* labels[pc->OpCode];
    const uint8_t kind = pc->vFused;
    TSimplifiedCode* const second = pc + 1;
    TSimplifiedCode* const op = pc + 2;
    if (ORV_UNLIKELY(stackEnd - sp < 2)) goto unfused;
    const int aSlot = VAR_SLOT(pc);
    if (ORV_UNLIKELY(unsigned(aSlot) >= unsigned(StackSize))) goto unfused;
    TFusedNumber a, b;
    if (!ReadFusedNumber(stack[aSlot].Deref(), a)) goto unfused;
    if (FusedWithConstant(kind)) {
      if (ORV_UNLIKELY(second->OpCode != inPushInteger || second->vByte)) goto unfused;
      b = {true, false, second->valueInt64, 0};
    } else {
      if (ORV_UNLIKELY(!IsPushVariable(second->OpCode))) goto unfused;
      const int bSlot = VAR_SLOT(second);
      if (ORV_UNLIKELY(unsigned(bSlot) >= unsigned(StackSize))) goto unfused;
      if (!ReadFusedNumber(stack[bSlot].Deref(), b)) goto unfused;
    }
    TFusedResult r;
    if (!FusedOperate(op->OpCode, a, b, r)) goto unfused;
    switch (FusedTail(kind)) {
      case 0:
        WriteFusedResult(*sp, r);
        ++sp;
        next = (op + 1);
        break;
      case 1: {
        TSimplifiedCode* const store = pc + 3;
        if (ORV_UNLIKELY(!IsStoreVariable(store->OpCode))) goto unfused;
        const int cSlot = VAR_SLOT(store);
        if (ORV_UNLIKELY(unsigned(cSlot) >= unsigned(StackSize))) goto unfused;
        WriteFusedResult(stack[cSlot], r);
        next = (store + 1);
        break;
      }
      default: {
        TSimplifiedCode* const jump = pc + 3;
        if (ORV_UNLIKELY(r.Kind != TFusedResult::frTruth ||
                         (jump->OpCode != inJumpIfFalse && jump->OpCode != inJumpIfTrue)))
          goto unfused;
        next = r.Truth == (jump->OpCode == inJumpIfTrue) ? jump->Target() : (jump + 1);
        TICK();
        break;
      }
    }
    pc = next;
    DISPATCH();
  }

  checks: __attribute__((unused));
    SYNC_OUT();
    AfterInstruction();
    SYNC_IN();
    pc = next;
    DISPATCH();

  tick: __attribute__((unused));
    SYNC_OUT();
    Tick();
    SYNC_IN();
    NEXT();
  tick_entry: __attribute__((unused));
    SYNC_OUT();
    Tick();
    SYNC_IN();
    pc = next;
    DISPATCH();

  overflow:
    SYNC_OUT();
    StackOverflow();
  underflow:
    SYNC_OUT();
    StackUnderflow();
  invalid_slot:
    SYNC_OUT();
    InvalidSlot(badSlot);
  L_invalid:
    SYNC_OUT();
    RuntimeError(QStringLiteral("Invalid instruction %1").arg(int(pc->OpCode)));

  done:
    if constexpr (AMode == imRoutine) {
      if (FCallTop > callFloor) {
        FCurrentInstruction = pc;
        FStackTop = int(sp - stack);
        pc = LeaveCallFrame();
        base = FStackBase;
        SYNC_IN();
        NEXT();
      }
    }
  } catch (...) {
    // The innermost loop that sees an error names the failing instruction; loops it passes
    // through on its way out leave that alone.
    if (!FFaultPending) {
      FFaultPending = true;
      FCurrentInstruction = pc;
      FNextInstruction = TSimplifiedCode::Resolved(next);
      FLastExceptionLine = 0;
      FLastExceptionCol = 0;
    }
    throw;
  }
  // A run that stops at a link (one instruction, or the end of a protected block) stops at
  // the record it leads to.
  pc = TSimplifiedCode::Resolved(pc);
  FCurrentInstruction = pc;
  FNextInstruction = pc;
  FStackTop = int(sp - stack);

#undef SYNC_OUT
#undef LOAD_INDEXED
#undef PUSH_VALUE_OF
#undef SYNC_IN
#undef SYNC_TOP
#undef PUSHED
#undef FUSED_OFF
#undef FUSED_OFF_BITS
#undef FUSED_OFF_OR_HALTED
#undef APPEND_STRINGS
#undef DISPATCH
#undef NEXT
#undef NEED_PUSH
#undef NEED_POP
#undef LOCAL
#undef GLOBAL
#undef REF_AWARE
#undef VAR_SLOT
#undef BINARY
#undef COMPARE
#undef JUMP_IF
#undef TICK
#undef TICK_ENTRY
#undef TICK_TO
#undef STORE_INDEXED_FAST
}

template void TatVirtualMachine::Interpret<imRoutine>(TSimplifiedCode*, int, int);
template void TatVirtualMachine::Interpret<imProtected>(TSimplifiedCode*, int, int);
template void TatVirtualMachine::Interpret<imSingle>(TSimplifiedCode*, int, int);

}  // namespace orv
