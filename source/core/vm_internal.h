#pragma once
// Helpers shared by the machine's source files (not part of its interface).

#include "platform/classes/object.h"
#include "platform/rtl/variant.h"
#include "platform/rtl/variant_array_block.h"
#include "source/core/fast_host_call.h"
#include "source/core/virtual_machine.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <forward_list>
#include <memory>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

namespace orv {

#define ORV_LIKELY(x) __builtin_expect(!!(x), 1)
#define ORV_UNLIKELY(x) __builtin_expect(!!(x), 0)

// The registers one nesting level of the run loop saves and restores.
struct TatVirtualMachine::TRunFrame {
  int StackBase, InputBase, OutputBase, InputOffset, OutputOffset;
  int CurrentInputArgBase, CurrentArrayIndexBase, CurrentOutputArgIndex;
  TSimplifiedCode* PrepareInstruction;
  TSimplifiedCode* NextInstruction;
};

// A script call the routine run loop went into itself: the call and the caller's registers.
// The registers of host calls are not kept: each host call sets them before the host reads
// them, and a script call never begins inside one in this loop (host code that runs script
// goes through RunInstructions, which keeps them). FOutputOffset never changes while a script
// runs. The callee's own base is the frame base while it runs, its next instruction the call's.
struct TatVirtualMachine::TCallFrame {
  TCallFrame() {}  // EnterCallFrame fills every field: nothing to clear first
  TSimplifiedCode* Call;
  TSimplifiedCode* PrepareInstruction;
  int StackBase, InputBase, InputOffset;
  int OutputBase;  // the callee's: the caller reads the result there after the return
  int CallerTop;   // the stack top once the arguments are gone
};

inline void TatVirtualMachine::RestoreRunFrame(const TRunFrame& AFrame) {
  FPrepareInstruction = AFrame.PrepareInstruction;
  FStackBase = AFrame.StackBase;
  FInputBase = AFrame.InputBase;
  FOutputBase = AFrame.OutputBase;
  FInputOffset = AFrame.InputOffset;
  FOutputOffset = AFrame.OutputOffset;
  FCurrentInputArgBase = AFrame.CurrentInputArgBase;
  FCurrentArrayIndexBase = AFrame.CurrentArrayIndexBase;
  FCurrentOutputArgIndex = AFrame.CurrentOutputArgIndex;
}

// Reads a register on its own: two neighbours read together into one wider load would wait
// for the narrow stores that wrote them a moment ago (a store that cannot be forwarded).
template <class T>
inline T ReadApart(const T& ARegister) {
  const T value = ARegister;
  asm volatile("" ::: "memory");
  return value;
}

// What DoCall and RunInstructions do on the way in, with the saved registers kept in a call
// frame instead of on the native stack; ATop is the stack top with the arguments on it. Here,
// so that the run loop takes them inline. The caller has checked FDebugStackLevel against
// MaxRunDepth, which leaves room for the frame. The current and next instruction registers
// are the run loop's to write (whenever it hands over to other code, and on an error).
inline void TatVirtualMachine::EnterCallFrame(TSimplifiedCode* ACall, TSimplifiedCode* AEntry,
                                              int AArgCount, int ATop) {
  // Every register is read before any is written: a read after a narrow write to the same
  // place would have to wait for it.
  TCallFrame* const frame = FCallTop;
  frame->Call = ACall;
  frame->PrepareInstruction = FPrepareInstruction;
  frame->StackBase = FStackBase;
  frame->InputBase = FInputBase;
  frame->InputOffset = FInputOffset;
  const int output = ATop + AEntry->vInteger;
  const int input = ATop - AArgCount;
  frame->OutputBase = output;
  frame->CallerTop = input;
  FCallTop = frame + 1;
  FStackTop = ATop;
  FOutputBase = output;
  FStackSwept = false;
  FInputBase = input;
  FInputOffset = 0;
  ++FDebugStackLevel;
  FStackBase = ATop;
}

// The registers of the caller of the innermost call frame put back, but the stack top and the
// next instruction; gives the call, from which the caller goes on.
inline TSimplifiedCode* TatVirtualMachine::PopCallFrame() {
  const TCallFrame* const frame = --FCallTop;
  --FDebugStackLevel;
  FPrepareInstruction = frame->PrepareInstruction;
  FStackBase = frame->StackBase;
  FInputBase = frame->InputBase;
  FOutputBase = frame->OutputBase;
  FInputOffset = frame->InputOffset;
  return frame->Call;
}

// The way out of a call entered by EnterCallFrame, as RunInstructions and DoCall leave it.
inline TSimplifiedCode* TatVirtualMachine::LeaveCallFrame() {
  FStackTop = FCallTop[-1].CallerTop;
  TSimplifiedCode* const call = PopCallFrame();
  FNextInstruction = FHalted ? nullptr : call->Next();
  return call;
}

inline void TatVirtualMachine::CallHostProc(const TMachineProc& AProc) {
  FProcStack[FOutputBase].SetNull();
  AProc(this);
}

inline bool TatVirtualMachine::TryCallBoundProc(TSimplifiedCode* ACode) {
  TObject* const fixed = static_cast<TObject*>(ACode->vPointer);
  const int top = FStackTop;
  // A property assignment takes one value, the one assigned.
  const int args = ACode->vByte == PropertyAssignArgCount ? 1 : ACode->vByte;
  if (!fixed || FWithInstruction == ACode || ACode->vInteger1() != 0 || args > top ||
      top >= StackSize || IsLateMember(ACode->vInteger3))
    return false;
  // Looked up once: the routine table lies in the instruction's block header.
  const TMachineProc proc = ACode->vProc();
  if (!proc) return false;
  // The object is the member's own default instance: no class check is needed.
  FCurrentOutputArgIndex = FOutputBase = top;
  FCurrentArrayIndexBase = top;
  FCurrentInputArgBase = FStackTop = top - args;
  FCurrentObject = fixed;
  FCurrentClass = nullptr;
  CallHostProc(proc);
  return true;
}

// Modes of the dispatch loop.
enum TInterpretMode : int {
  imRoutine = 0,    // a routine's run loop: until no instruction is left
  imProtected = 1,  // a block of a try instruction: also stops at the first instruction outside
                    // positions [low, high), which is how a jump out of the block ends it
  imSingle = 2,     // the global part: one instruction at a time, no pause or hook checks
};

// Sequences the machine runs as one step. Linking marks the first instruction (a PushVar) of
//   [PushVar a] [PushVar b | PushInteger k] [operator]
// followed by nothing more (the result is pushed), by [StoreVar c] (the result is stored) or,
// for comparisons, by [JumpIfFalse | JumpIfTrue] (the result decides the jump). The operator is
// +, - or * or a comparison. The step is taken only for Integer, Int64 and Double operands that
// give a result without overflow, while nothing watches each instruction (no pause, step or
// exec hook) and while no breakpoint has replaced any instruction (PatchedInstructions);
// otherwise the instructions run one by one as always. Its results are those of
// the single instructions, and none of its members is a jump target, so nothing can tell the
// difference but the time taken.
// vFused = 1 + operator index * 6 + form, where form = (second operand a constant) + 2 * tail
// (0 push, 1 store, 2 jump); the operator index follows the rows below (FusedOperators).
// Each row: X(Operator, Family, How). The interpreter's integer handlers of an ARITH operator
// compute by How(a, b, &result), which reports overflow; those of a COMPARE operator compare
// by How.
#define ORV_FUSED_OPERATORS(X)                    \
  X(OperAdd,     ARITH,   __builtin_add_overflow) \
  X(OperSub,     ARITH,   __builtin_sub_overflow) \
  X(OperMul,     ARITH,   __builtin_mul_overflow) \
  X(OperNE,      COMPARE, !=)                     \
  X(OperGE,      COMPARE, >=)                     \
  X(OperLE,      COMPARE, <=)                     \
  X(OperEqual,   COMPARE, ==)                     \
  X(OperGreater, COMPARE, >)                      \
  X(OperLess,    COMPARE, <)
#define ORV_FUSED_OPERATOR(Op, Family, How) in##Op,
inline constexpr TInstruction FusedOperators[] = {ORV_FUSED_OPERATORS(ORV_FUSED_OPERATOR)};
#undef ORV_FUSED_OPERATOR
// Wherever a sequence below names PushVar or StoreVar, PushGlobalVar and StoreGlobalVar may stand
// instead (IsPushVariable, IsStoreVariable): unit-level variables take the same steps.
inline constexpr int FusedFormCount = 6;
inline constexpr uint8_t FusedKind(int AOperatorIndex, bool AConstant, int ATail) {
  return uint8_t(1 + AOperatorIndex * FusedFormCount + (AConstant ? 1 : 0) + 2 * ATail);
}
// FusedForStep: the step of a for loop as the Pascal front end lays it out, taken as one step
// when the loop variable and the final value are integers:
//   PushInteger k; PushVar i; OperAdd; Jump L      (the head is the PushInteger)
//   L: StoreVar i; PushVar i; PushVar stop; OperLE (OperGE for k < 0); JumpIfFalse end
// FusedAppend: an append to a string local: PushVar s; PushString c; OperAdd | OperConcat;
// StoreVar s. When s holds a UnicodeString the constant is appended to it in place (the same
// text and kind the operator gives for two UnicodeStrings), without copying s.
// FusedOperand: an operator whose right operand is pushed just before it, the left one already
// on the stack:
//   [PushVar b | PushInteger k] [operator]
// followed by nothing more, by [StoreVar c] or, for comparisons, by [JumpIfFalse | JumpIfTrue]
// (vFused = FusedOperand + tail, the tail as above). Taken for integer operands of +, -, *,
// div, mod and the comparisons; anything else runs the instructions one by one.
// FusedIndexed: an element read or written with one index held by a local:
//   [PushVar i] [PushIdxVar a | PushGlobalIdxVar a | StoreIdxVar a | StoreIdxVarRef a |
//    StoreGlobalIdxVar a]  (one index)
// taken in one step where the array fast paths apply (FastArrayElement).
// FusedMoveOutput: a PushOutput right after a call whose result nothing reads again (no path
// from it reaches another PushOutput before the next call): the result moves onto the stack
// instead of being copied, so no second reference is left above the stack top (a fresh array
// would otherwise be copied by its first element store).
// FusedExpression, FusedExpressionPush: a run of number instructions that computes a statement
// or a condition from variables and constants without touching anything else on the way:
//   PushVar, PushGlobalVar, PushInteger, PushDouble, PushIdxVar, PushGlobalIdxVar (one index),
//   OperAdd, OperSub, OperMul, OperDiv, OperMod, OperNeg, and one comparison as the last
//   operator,
//   PushString and [CallProc PushOutput 0] (a host call with a fast form whose result is read
//   once, as FusedHostCall): a text (a string constant, a call's text) goes only into a call,
//   as an argument read in place like the variables a call takes, into a StoreVar, or, with
//   OperAdd or OperConcat, onto the text of the variable that heads the run and that the run
//   stores to (rsTextBase),
// ending in a tail (FusedExpression): StoreVar or StoreGlobalVar of the one value left,
// StoreIdxVar, StoreIdxVarRef or StoreGlobalIdxVar (one index) of the two left, or a
// conditional jump on the comparison; or with no tail (FusedExpressionPush): the one value or
// truth left is pushed. The head keeps the run compiled (TRunProgram, RunProgramOf). The run
// is computed on integers and reals of its own and written only at its end, so a value it does
// not take (a string, an overflow) leaves everything to the step the head had before the run
// (vFallback) or to the single instructions, which start from the head as if nothing had been
// tried.
// FusedCall: a Call whose entry linking resolved to a Prepare: the routine run loop enters the
// callee and prepares its locals in one step, without a nested run loop or a separate Prepare
// step.
// FusedReturnVar: a routine's return of one variable, [PushVar r] [Ret], taken in one step when
// the caller goes on with a call result read once (FusedMoveOutput, PushOutput 0) and the
// callee's value stack is empty: the value lands where that PushOutput would put it, the
// PushOutput is passed over, and neither the output slot nor r keeps a second reference to it.
// FusedStoreReturn: [StoreVar r] [PushVar r] [Ret] (a routine that ends with "Result := value"),
// taken in one step on the same terms: the value on the stack goes to the caller.
// FusedCopyReturn: [CopyVar a r] followed by [PushVar r] [Ret], or by a Jump to them (the way an
// if statement ends with "Result := a"), taken in one step on the same terms: a's value goes to
// the caller.
// FusedOperatorReturn: [OperAdd | OperSub | OperMul] [StoreVar r] [PushVar r] [Ret]
// ("Result := a + b" at the end of a routine): the operator on two numbers, then the stored
// form's return.
// FusedForLoop: a for loop whose body is nothing but number runs that store (FusedExpression
// with a store tail), each falling through to the next and the last to the loop's step: its
// step head (a FusedForStep) runs the remaining iterations in one go, the runs and the step
// (TForStep) compiled into one loop program (the head's vPointer, a TRunProgram). Whatever a
// run would give way on ends the loop program at that run's head, with everything before it
// done, so the instructions go on from there as if the loop had been stepped one instruction at
// a time.
// FusedHostCall: a bound call of a host routine with a fast form (fast_host_call.h), its
// arguments pushed just before it and its result read once:
//   [PushVar | PushGlobalVar | PushInteger | PushDouble | PushString]... CallProc PushOutput 0
// where the PushOutput is FusedMoveOutput and earlier arguments may already lie on the stack
// (the head is then the first push, or the CallProc when every argument lies there). The head's
// vFallback counts the records from the head to the PushOutput, whose vPointer holds the step
// (THostCallStep). The result takes the place of the first argument on the stack; a number
// operator after the PushOutput may go with it.
// FusedArgCall: [PushVar a | PushGlobalVar a] [PushInteger k] [OperAdd | OperSub] [Call] where
// the head's own step is the operator's push form and the Call a FusedCall: the sum or
// difference pushed as the call's last argument and the callee entered in one step (vFallback:
// the head's own step).
//
// The kinds above in the order of their vFused numbers, after the operator forms. Each row:
// X(Kind, Handler, Width): the interpreter's label for the kind, and how many vFused numbers
// the kind takes (FusedOperand one per tail).
#define ORV_FUSED_STEPS(X)                   \
  X(FusedForStep,        for_step,        1) \
  X(FusedAppend,         append,          1) \
  X(FusedOperand,        operand,         3) \
  X(FusedIndexed,        indexed,         1) \
  X(FusedMoveOutput,     move_output,     1) \
  X(FusedExpression,     expression,      1) \
  X(FusedExpressionPush, expression,      1) \
  X(FusedCall,           direct_call,     1) \
  X(FusedReturnVar,      return_var,      1) \
  X(FusedStoreReturn,    store_return,    1) \
  X(FusedCopyReturn,     copy_return,     1) \
  X(FusedOperatorReturn, operator_return, 1) \
  X(FusedForLoop,        for_loop,        1) \
  X(FusedHostCall,       host_call,       1) \
  X(FusedArgCall,        arg_call,        1)

enum TFusedKind : uint8_t {
  FusedLastOperatorForm = std::size(FusedOperators) * FusedFormCount,
#define ORV_FUSED_STEP(Kind, Handler, Width) Kind, Kind##Last = Kind + Width - 1,
  ORV_FUSED_STEPS(ORV_FUSED_STEP)
#undef ORV_FUSED_STEP
  FusedKindEnd
};
inline constexpr uint8_t LastFusedKind = FusedKindEnd - 1;
// Values a run may hold at once.
inline constexpr int MaxExpressionDepth = 8;

// A number run as linking compiles it for the machine (RunProgramOf its head): one
// step per value read and per operator, where an operator takes its right operand straight from
// a variable or a constant pushed just before it instead of from the stack.
enum TRunStep : uint8_t {
  rsEnd,
  rsLocal,         // push a local
  rsGlobal,        // push a unit-level variable
  rsInteger,       // push an integer constant (I)
  rsReal,          // push a real constant (D)
  rsLocalIndex,    // the top value indexes the array in a local; the element takes its place
  rsGlobalIndex,   // the same for an array at unit level
  rsIndexBy,       // push the element at the index a variable holds (Index)
  // Tails, the last step: the one value left stored into a local or unit-level variable; the
  // value below the top stored at the top value's index into the array in a local or at unit
  // level; the jump of Code (a conditional jump) taken on the comparison's truth.
  rsStoreLocal,
  rsStoreGlobal,
  rsStoreLocalElement,
  rsStoreGlobalElement,
  rsStoreElementBy,  // the top value stored at the index a variable holds (Index)
  rsJumpIfFalse,
  rsJumpIfTrue,
  // The stores of a loop program's runs: as the tails above, but going on with the next run.
  rsStoreLocalOn,
  rsStoreGlobalOn,
  rsStoreLocalElementOn,
  rsStoreGlobalElementOn,
  rsStoreElementByOn,
  // A loop program's step (For), its last step and where it starts: the loop variable stepped
  // and tested; back to the body's first run, Slot steps before it, while the loop goes on.
  rsForLoop,
  // A variable pushed and at once added to, subtracted from or multiplied by a variable or an
  // integer constant (TakePushedOperators).
  rsPushAddVar,
  rsPushSubVar,
  rsPushMulVar,
  rsPushAddInteger,
  rsPushSubInteger,
  rsPushMulInteger,
  // A host call with a fast form inside a run (TRunOp::Fast; Slot arguments, Slot2 1 when it
  // gives a text): its arguments are the top values, and pushes it takes as arguments read
  // their variable (Slot, as rsLocal and rsGlobal) or constant (Value) in place.
  rsArgLocal,
  rsArgGlobal,
  rsArgConstant,
  rsHostCall,
  // An append to a text variable, s := s + a + b ... (each piece a string constant, a text
  // variable or a call's text): the run's first step takes s (Slot, Frame as for Slot2 above),
  // each OperAdd or OperConcat collects its piece, and the store appends them all to s's own
  // text at once, which writes s in place when it holds the only reference.
  rsTextBase,
  rsTextAppend,
  rsStoreText,
  // The element steps of a loop program over an array the loop program resolved once at its
  // start (TForStep::Arrays, the entry in Cache): rsIndexBy and rsStoreElementByOn without
  // looking the array up again. An array it could not resolve takes the steps they stand for.
  rsIndexByCached,
  rsStoreElementByCachedOn,
  // The step of a loop program in the copy made for its frame while the loop variable and the
  // final value are held in registers: the variable stepped, stored and tested, nothing read.
  rsForLoopHeld,
  // The top value negated, as the unary minus gives it.
  rsNegate,
  rsFirstOperator  // operators: rsFirstOperator + operator * RunSourceCount + source
};
// Where an operator's right operand comes from.
enum TRunSource : uint8_t { rsStack, rsFromLocal, rsFromGlobal, rsFromInteger, rsFromReal };
inline constexpr int RunSourceCount = 5;
// The operators of a run, in the order of their steps.
inline constexpr TInstruction RunOperators[] = {inOperAdd, inOperSub,     inOperMul,  inOperDiv,
                                                inOperMod, inOperNE,      inOperGE,   inOperLE,
                                                inOperEqual, inOperGreater, inOperLess};
inline constexpr int RunOperatorCount = int(std::size(RunOperators));
inline constexpr int RunStepCount = rsFirstOperator + RunOperatorCount * RunSourceCount;

struct TRunOp {
  uint8_t Step = rsEnd;
  uint8_t Cache = 0;  // rsIndexByCached, rsStoreElementByCachedOn: the array's entry
  int32_t Slot = 0;  // a local's slot relative to the frame, or a unit-level slot
  union {
    int64_t I;
    double D;
    // Tails and rsEnd: the run's last record (the store, the jump, or the last value pushed).
    TSimplifiedCode* Code;
    const TForStep* For;  // rsForLoop
    TFastHostCall Fast;   // rsHostCall
    const Variant* Value; // rsArgConstant
  };
  // Steps over two variables: rsIndexBy and rsStoreElementBy (the array in Slot, the index in
  // Slot2), rsPush<operator>Var (the left operand in Slot2, the right one in Slot) and
  // rsPush<operator>Integer (the left operand in Slot2, the right one in I). Each variable a
  // local (frame -1) or at unit level (frame 0): its slot is the slot + (frame base & frame).
  int32_t Slot2 = 0;
  int16_t Frame2 = 0, Frame = 0;
  TRunOp() : I(0) {}
};

// The reciprocal of a constant divisor (2 or more) of div and mod in a run.
inline constexpr uint64_t RunReciprocal(uint32_t ADivisor) {
  return UINT64_MAX / ADivisor + 1;
}
// Quotient and remainder of a 32-bit dividend by a divisor d (2 or more) through its
// reciprocal ARecip = floor((2^64 - 1) / d) + 1 (RunReciprocal); exact for every 32-bit dividend.
inline uint32_t QuickDivide(uint32_t A, uint64_t ARecip, uint32_t) {
  return uint32_t((static_cast<unsigned __int128>(ARecip) * A) >> 64);
}
inline uint32_t QuickModulo(uint32_t A, uint64_t ARecip, uint32_t ADivisor) {
  const uint64_t fraction = ARecip * A;
  return uint32_t((static_cast<unsigned __int128>(fraction) * ADivisor) >> 64);
}

// The steps of a run program, stored right behind their count.
class TRunOps {
public:
  size_t size() const { return size_t(FCount); }
  const TRunOp* data() const { return reinterpret_cast<const TRunOp*>(this + 1); }
  const TRunOp* begin() const { return data(); }
  const TRunOp* end() const { return data() + FCount; }
  const TRunOp& operator[](size_t AIndex) const { return data()[AIndex]; }
  const TRunOp& back() const { return data()[FCount - 1]; }

private:
  friend struct TRunProgram;
  uint64_t FCount = 0;  // eight bytes, which keeps the steps behind it aligned
};

// One allocation of the exact size a program takes: a large unit links hundreds of thousands.
struct TRunProgram {
  // The values of its rsArgConstant steps, which point at them: a list keeps them in place and,
  // unlike a deque, takes no memory in the many programs that have none.
  std::forward_list<Variant> Constants;
  TRunOps Ops;  // ends in a tail, or in rsEnd for a run that pushes its values; the last member

  // The bytes a program of ACount steps takes.
  static size_t SizeFor(size_t ACount) { return sizeof(TRunProgram) + ACount * sizeof(TRunOp); }
  // A program of AOps (at least one) in AMemory (SizeFor bytes, aligned as a pointer), taking
  // over AConstants, which AOps may point into.
  static TRunProgram* MakeAt(void* AMemory, const std::vector<TRunOp>& AOps,
                             std::forward_list<Variant>&& AConstants);

private:
  TRunProgram() = default;
};
static_assert(sizeof(TRunProgram) == sizeof(std::forward_list<Variant>) + sizeof(TRunOps) &&
                  alignof(TRunOp) <= alignof(TRunOps) && std::is_trivially_copyable_v<TRunOp>,
              "the steps lie right behind the program");

inline TRunProgram* TRunProgram::MakeAt(void* AMemory, const std::vector<TRunOp>& AOps,
                                         std::forward_list<Variant>&& AConstants) {
  auto* const program = new (AMemory) TRunProgram;
  program->Constants = std::move(AConstants);
  program->Ops.FCount = AOps.size();
  std::memcpy(static_cast<void*>(const_cast<TRunOp*>(program->Ops.data())), AOps.data(),
              AOps.size() * sizeof(TRunOp));
  return program;
}

// The compiled run a head keeps: in vPointer, which the pushes that head runs leave free, and
// for a host call (whose vPointer is its instance) in vPointer2. The hot heads pay no look into
// the block's extension table.
inline const TRunProgram* RunProgramOf(const TSimplifiedCode* AHead) {
  return static_cast<const TRunProgram*>(AHead->OpCode == inCallProc ? AHead->vPointer2()
                                                                      : AHead->vPointer);
}
inline void SetRunProgram(TSimplifiedCode* AHead, const TRunProgram* AProgram) {
  if (AHead->OpCode == inCallProc)
    AHead->SetVPointer2(const_cast<TRunProgram*>(AProgram));
  else
    AHead->vPointer = const_cast<TRunProgram*>(AProgram);
}

// A for loop's step (FusedForStep) as linking resolves it (the head's vPointer points to it).
// A variable's slot is Slot + (frame base & Frame): Frame is -1 for a local, 0 at unit level.
struct TForStep {
  int32_t VarSlot = 0, VarFrame = 0;
  int32_t StopSlot = 0, StopFrame = 0;
  int64_t Step = 0;
  TSimplifiedCode* Test = nullptr;  // the JumpIfFalse that leaves the loop
  // A loop program's arrays read or written by element steps at an index variable, resolved
  // once when it starts (Cache of the cached steps), and the variables its runs store, which
  // must not be the loop variable, the final value or an array's variable for those to be held
  // apart over its passes.
  struct TVariableUse {
    int32_t Slot = 0, Frame = 0;
    bool Stores = false;  // an array whose elements are stored
  };
  std::vector<TVariableUse> Arrays;
  std::vector<TVariableUse> Stores;
};
inline constexpr int MaxLoopArrays = 4;

// Instructions a breakpoint has taken the place of, in any machine; fused steps give way to
// single instructions while there are any.
extern std::atomic<int> PatchedInstructions;

// The variable operands of fused sequences: a local (PushVar, StoreVar) or a unit-level variable
// (PushGlobalVar, StoreGlobalVar), which the sequences take alike.
inline constexpr bool IsPushVariable(TInstruction AOp) {
  return AOp == inPushVar || AOp == inPushGlobalVar;
}
inline constexpr bool IsStoreVariable(TInstruction AOp) {
  return AOp == inStoreVar || AOp == inStoreGlobalVar;
}
inline constexpr bool IsGlobalVariable(TInstruction AOp) {
  return AOp == inPushGlobalVar || AOp == inStoreGlobalVar;
}
// Whether two variable operands name the same variable.
inline bool SameVariable(const TSimplifiedCode& A, const TSimplifiedCode& B) {
  return A.vInteger == B.vInteger && IsGlobalVariable(A.OpCode) == IsGlobalVariable(B.OpCode);
}

inline constexpr bool FusedWithConstant(uint8_t AKind) { return ((AKind - 1) % FusedFormCount) & 1; }
inline constexpr int FusedTail(uint8_t AKind) { return ((AKind - 1) % FusedFormCount) >> 1; }

// An operand of a fused step: an integer (Int, Is32 for Integer values) or a real.
struct TFusedNumber {
  bool Int = false;
  bool Is32 = false;
  int64_t I = 0;
  double D = 0;
};

inline bool ReadFusedNumber(const Variant& V, TFusedNumber& N) {
  switch (V.VType()) {
    case varInteger: N = {true, true, V.VInteger(), 0}; return true;
    case varInt64: N = {true, false, V.VInt64(), 0}; return true;
    case varDouble: N = {false, false, 0, V.VDouble()}; return true;
    default: return false;
  }
}

// What an operator instruction gives for two numbers, when the fast rules decide it: a number
// (Int/I or D) or a truth value (Truth). False when the general rules must (overflow, a result
// that is not finite, mixed integer and real comparisons, NaN, reals for div and mod).
struct TFusedResult {
  enum { frInt, frInt32, frReal, frTruth } Kind = frInt;
  int64_t I = 0;
  double D = 0;
  bool Truth = false;
};

inline bool FusedOperate(TInstruction AOp, TFusedNumber A, TFusedNumber B, TFusedResult& R) {
  const bool ints = A.Int && B.Int;
  if (!ints) {
    if (A.Int) A.D = double(A.I);
    if (B.Int) B.D = double(B.I);
  }
  auto arith = [&](bool AOverflow, double AReal) {
    if (ints) {
      if (AOverflow) return false;
      R.Kind = A.Is32 && B.Is32 && R.I == int32_t(R.I) ? TFusedResult::frInt32 : TFusedResult::frInt;
      return true;
    }
    R.Kind = TFusedResult::frReal;
    R.D = AReal;
    return std::isfinite(AReal);
  };
  switch (AOp) {
    case inOperAdd: return arith(ints && __builtin_add_overflow(A.I, B.I, &R.I), A.D + B.D);
    case inOperSub: return arith(ints && __builtin_sub_overflow(A.I, B.I, &R.I), A.D - B.D);
    case inOperMul: return arith(ints && __builtin_mul_overflow(A.I, B.I, &R.I), A.D * B.D);
    case inOperNE:
    case inOperGE:
    case inOperLE:
    case inOperEqual:
    case inOperGreater:
    case inOperLess: {
      if (A.Int != B.Int || (!ints && (std::isnan(A.D) || std::isnan(B.D)))) return false;
      const int order = ints ? (A.I < B.I ? -1 : A.I > B.I) : (A.D < B.D ? -1 : A.D > B.D);
      R.Kind = TFusedResult::frTruth;
      switch (AOp) {
        case inOperNE: R.Truth = order != 0; break;
        case inOperGE: R.Truth = order >= 0; break;
        case inOperLE: R.Truth = order <= 0; break;
        case inOperEqual: R.Truth = order == 0; break;
        case inOperGreater: R.Truth = order > 0; break;
        default: R.Truth = order < 0; break;
      }
      return true;
    }
    default:
      return false;
  }
}

// Writes the result the way the operator instruction would leave it.
inline void WriteFusedResult(Variant& ADest, const TFusedResult& R) {
  switch (R.Kind) {
    case TFusedResult::frTruth: ADest.SetBoolean(R.Truth); break;
    case TFusedResult::frInt32: ADest.SetInteger(int32_t(R.I)); break;
    case TFusedResult::frInt: ADest.SetInt64(R.I); break;
    case TFusedResult::frReal: ADest.SetDouble(R.D); break;
  }
}

// A fused host call (FusedHostCall) as linking resolves it.
struct THostCallStep {
  enum TSource : uint8_t { hsStack, hsLocal, hsGlobal, hsConstant };
  struct TArg {
    TSource Source = hsStack;
    int32_t Slot = 0;
    Variant Constant;
  };
  TFastHostCall Fast = nullptr;
  TSimplifiedCode* Call = nullptr;    // the CallProc
  TSimplifiedCode* Output = nullptr;  // the PushOutput; the step resumes after it
  // An OperAdd, OperSub or OperMul right after the PushOutput, taken with the step when both of
  // its operands are numbers (else it runs on its own, the result pushed as the PushOutput
  // would have left it).
  TSimplifiedCode* Operator = nullptr;
  int StackArgs = 0;                  // arguments already on the stack, the first ones
  int ArgCount = 0;
  TArg Args[MaxFastHostCallArgs];
};

// The fast form of a call the machine would hand to its routine straight away (TryCallBoundProc),
// nil when its routine has none or the call is of another kind.
TFastHostCall FastFormOf(const TSimplifiedCode& ACall);
// The value a constant push (PushInteger, PushDouble, PushString) puts on the stack.
Variant PushedConstant(const TSimplifiedCode& APush);

// The run programs and for steps linking makes for one machine's code, freed together when the
// code is linked again or the machine goes. A large unit has hundreds of thousands: they lie
// packed in large blocks, without a heap block's header and rounding each.
class TLinkedForms {
public:
  TLinkedForms() = default;
  ~TLinkedForms();
  TLinkedForms(const TLinkedForms&) = delete;
  TLinkedForms& operator=(const TLinkedForms&) = delete;

  // A program of AOps (at least one), taking over AConstants, which AOps may point into.
  TRunProgram* MakeProgram(const std::vector<TRunOp>& AOps,
                           std::forward_list<Variant>&& AConstants);
  TForStep* MakeForStep();

private:
  void* Allocate(size_t ASize);
  static constexpr size_t BlockBytes = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> FBlocks;
  char* FNext = nullptr;
  size_t FLeft = 0;
  // What has something to destroy: programs with constants, every for step.
  std::vector<TRunProgram*> FWithConstants;
  std::vector<TForStep*> FForSteps;
};

// The positions of a linked list that something jumps to, a bit each: linking asks for the
// records after nearly every one it looks at.
class TJumpTargets {
public:
  // Positions 0 to ACount - 1.
  explicit TJumpTargets(size_t ACount) : FWords((ACount + 63) / 64, 0), FCount(ACount) {}
  bool operator[](size_t APosition) const {
    return (FWords[APosition >> 6] >> (APosition & 63)) & 1;
  }
  // Positions outside are left alone.
  void Mark(int64_t APosition) {
    if (APosition >= 0 && uint64_t(APosition) < FCount)
      FWords[size_t(APosition) >> 6] |= uint64_t(1) << (APosition & 63);
  }
  size_t size() const { return FCount; }

private:
  std::vector<uint64_t> FWords;
  size_t FCount;
};

// Marks the fused host calls of a linked list (after MarkFusedSequences, whose marks it
// keeps and whose jump targets it takes); the steps go to ASteps, which must outlive the
// list's use.
void MarkHostCalls(const TCodePositions& APositions,
                   const TJumpTargets& ATarget,
                   std::vector<std::unique_ptr<THostCallStep>>& ASteps);
// Takes the step: the new stack top, or nil when the fast form declines (nothing changed).
Variant* RunHostCall(const THostCallStep& AStep, Variant* AStack, Variant* ATop, int ABase);

// Marks the fused sequences of a linked list (APositions: the records in list order); the
// compiled number runs and for steps go to AForms, which must outlive the list's use. Gives the
// positions something jumps to (one past the end included).
TJumpTargets MarkFusedSequences(const TCodePositions& APositions, TLinkedForms& AForms);

extern template void TatVirtualMachine::Interpret<imRoutine>(TSimplifiedCode*, int, int);
extern template void TatVirtualMachine::Interpret<imProtected>(TSimplifiedCode*, int, int);
extern template void TatVirtualMachine::Interpret<imSingle>(TSimplifiedCode*, int, int);

// The engine constants of inPushConst and inStoreVarConst: True, False, Null, Unassigned, nil.
const Variant& EngineConstantValue(int AIndex);

// The live object an object value names, nil for anything else (0, a dead or forged handle, a
// value of another kind). Never raises.
TObject* ObjectOfValue(const Variant& AValue) noexcept;

// The number of an Integer or Int64 value; false for any other. Int64 first: loop variables and
// the results of integer steps with constants are Int64.
inline bool WholeNumber(const Variant& V, int64_t& AValue) noexcept {
  if (ORV_LIKELY(V.VType() == varInt64)) {
    AValue = V.VInt64();
    return true;
  }
  if (V.VType() == varInteger) {
    AValue = V.VInteger();
    return true;
  }
  return false;
}

// The numbers of Integer and Int64 values whose conversion to a real is exact: the integer
// operators may skip the real conversion for them.
inline bool ExactIntegerValue(const Variant& V, int64_t& AValue) noexcept {
  const TVarType t = V.VType();
  if (t == varInt64) {
    AValue = V.VInt64();
    return AValue >= -(int64_t(1) << 53) && AValue <= (int64_t(1) << 53);
  }
  if (t == varInteger) {
    AValue = V.VInteger();
    return true;
  }
  return false;
}

// Fast paths of +, - and * for Integer, Int64 and Double pairs, writing the result in place;
// the same results as the Variant operators' own fast paths. False: the general operator must
// do it.
template <class TIntOp, class TRealOp>
inline bool FastArithmetic(Variant& ADest, const Variant& L, const Variant& R, TIntOp AIntOp,
                           TRealOp ARealOp) {
  const TVarType lt = L.VType(), rt = R.VType();
  if (VariantAccess::Int(lt) && VariantAccess::Int(rt)) {
    int64_t result;
    if (AIntOp(VariantAccess::I64(L), VariantAccess::I64(R), &result)) return false;
    if (lt == varInteger && rt == varInteger && result == int32_t(result))
      ADest.SetInteger(int32_t(result));
    else
      ADest.SetInt64(result);
    return true;
  }
  if (VariantAccess::Fast(lt) && VariantAccess::Fast(rt)) {
    const double result = ARealOp(VariantAccess::F64(L), VariantAccess::F64(R));
    if (!std::isfinite(result)) return false;
    ADest.SetDouble(result);
    return true;
  }
  return false;
}

// Moves a popped value into a slot: numbers are copied, managed values moved.
inline void MoveValue(Variant& ADest, Variant& ASource) {
  if (!ASource.IsManaged())
    ADest = ASource;
  else if (&ADest != &ASource)
    ADest = std::move(ASource);
}

// The element a one-dimensional Variant array holds at an integer index, nil when the general
// path must decide (another kind of value or array, another index type, out of range).
inline Variant* FastArrayElementAt(const Variant& AArray, int64_t i) noexcept {
  if (AArray.VType() != (varArray | varVariant)) return nullptr;
  TVarArrayData* data = const_cast<TVarArrayData*>(VariantAccess::Array(AArray));
  if (data->Bounds.size() != 1) return nullptr;
  i -= data->Bounds[0].LowBound;
  if (i < 0 || i >= data->Bounds[0].ElementCount) return nullptr;
  return &data->Elements[size_t(i)];
}
inline Variant* FastArrayElement(const Variant& AArray, const Variant& AIndex) noexcept {
  if (AIndex.VType() == varInteger) return FastArrayElementAt(AArray, AIndex.VInteger());
  if (AIndex.VType() == varInt64) return FastArrayElementAt(AArray, AIndex.VInt64());
  return nullptr;
}

// The same for a store: only an unshared array is written in place.
inline Variant* UnsharedArrayElement(const Variant& AArray, Variant* AElement) noexcept {
  if (AElement && VariantAccess::Array(AArray)->RefCount.load(std::memory_order_acquire) != 1)
    return nullptr;
  return AElement;
}
inline Variant* FastArrayElementForStore(Variant& AArray, const Variant& AIndex) noexcept {
  return UnsharedArrayElement(AArray, FastArrayElement(AArray, AIndex));
}
inline Variant* FastArrayElementForStoreAt(Variant& AArray, int64_t AIndex) noexcept {
  return UnsharedArrayElement(AArray, FastArrayElementAt(AArray, AIndex));
}

// Truth of a value for the conditional jumps.
bool VariantIsTrueSlow(const Variant& V);
inline bool VariantIsTrue(const Variant& V) {
  const Variant& d = V.Deref();
  if (d.VType() == varBoolean) return d.VBoolean();
  return VariantIsTrueSlow(d);
}

}  // namespace orv
