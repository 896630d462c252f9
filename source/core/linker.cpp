// Linking (jump targets, classes, default instances and host members bound into the
// instructions) and late binding of members by name at run time.

#include "source/core/linker.h"

#include "platform/rtl/automation.h"
#include "source/core/class_registry.h"
#include "source/core/record_wrapper.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/vm_internal.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orv {

// ---- Hinted lookups ----------------------------------------------------------------------------

namespace {

template <class TMatch>
int FindByHint(int ACount, int AHint, TMatch AMatches) {
  if (ACount <= 0) return -1;
  if (AHint >= 0 && AHint < ACount && AMatches(AHint)) return AHint;
  // A hint outside the list starts the search at its nearer end.
  if (AHint < 0) AHint = -1;
  if (AHint > ACount) AHint = ACount;
  for (int d = 1;; ++d) {
    const int below = AHint - d, above = AHint + d;
    if (below < 0 && above >= ACount) return -1;
    int found = -1;
    if (below >= 0 && below < ACount && AMatches(below)) found = below;
    if (above >= 0 && above < ACount && AMatches(above)) found = above;
    if (found >= 0) return found;
  }
}

template <class TList>
auto* FindMemberByHint(TList* AList, int AHint, const String& AName) {
  const int i = FindByHint(AList->Count(), AHint,
                           [&](int k) { return SameIdentifier(AList->Items(k)->Name(), AName); });
  return i >= 0 ? AList->Items(i) : nullptr;
}

}  // namespace

TatClass* FindClassByHint(TatClasses* AClasses, int AHint, const String& AName) {
  return AClasses ? FindMemberByHint(AClasses, AHint, AName) : nullptr;
}

TatMethod* FindMethodByHint(TatClass* AClass, int AHint, const String& AName) {
  return AClass ? FindMemberByHint(AClass->Methods(), AHint, AName) : nullptr;
}

TatProperty* FindPropertyByHint(TatClass* AClass, int AHint, const String& AName) {
  return AClass ? FindMemberByHint(AClass->Properties(), AHint, AName) : nullptr;
}

String ScriptClassNameOf(TatCustomScripter*, TObject* AObject) {
  // Script-based forms come with the GUI adapter, which names their script class itself.
  if (auto* object = dynamic_cast<TScriptBaseObject*>(AObject))
    if (TatScript* script = object->RunScript())
      if (script->ScriptInfo()) return script->ScriptInfo()->ScriptClassName();
  return String();
}

TClass VarToHostClass(const Variant& AValue) {
  auto* cls = dynamic_cast<TatClass*>(ObjectOfValue(AValue));
  return cls ? cls->ClassRef() : nullptr;
}

// ---- Fused sequences -----------------------------------------------------------------------------

namespace {

// Linking asks for every push it looks at: a table by operation rather than a search.
struct TFusedOperatorIndexes {
  int8_t Index[256];
  constexpr TFusedOperatorIndexes() : Index() {
    for (int op = 0; op < 256; ++op) Index[op] = -1;
    for (int i = 0; i < int(std::size(FusedOperators)); ++i) Index[FusedOperators[i]] = int8_t(i);
  }
};
inline constexpr TFusedOperatorIndexes FusedOperatorIndexes;

int FusedOperatorIndex(TInstruction AOp) { return FusedOperatorIndexes.Index[AOp]; }

bool IsComparison(TInstruction AOp) { return AOp >= inOperNE && AOp <= inOperLess; }

bool IsCall(TInstruction AOp) {
  return AOp == inCall || AOp == inCallProc || AOp == inCallClassProc;
}

// Whether no path from position AFrom reaches a PushOutput before a call or the end of the
// routine. Walks at most a few dozen instructions; anything unclear (protected blocks, a long
// way) counts as a second read.
bool NoLaterOutputRead(const TCodePositions& APositions, int AFrom) {
  const int count = int(APositions.size());
  std::vector<int> pending{AFrom};
  std::vector<int> seen;
  int budget = 64;
  while (!pending.empty()) {
    const int at = pending.back();
    pending.pop_back();
    if (at < 0 || at >= count) continue;  // the run ends there
    if (std::find(seen.begin(), seen.end(), at) != seen.end()) continue;
    if (--budget < 0) return false;
    seen.push_back(at);
    const TSimplifiedCode* code = APositions[size_t(at)];
    const TInstruction op = code->OpCode;
    if (op == inPushOutput || op == inTryFinally || op == inTryExcept || !IsValidOpCode(op))
      return false;
    if (IsCall(op) || op == inRet) continue;
    if (op == inJump) {
      pending.push_back(code->vInteger);
      continue;
    }
    if (InstructionInfo(op).Integer == ioTarget) pending.push_back(code->vInteger);
    pending.push_back(at + 1);
  }
  return true;
}

bool IsExpressionOperator(TInstruction AOp) {
  return AOp == inOperAdd || AOp == inOperSub || AOp == inOperMul || AOp == inOperDiv ||
         AOp == inOperMod;
}

bool IsIndexedStore(TInstruction AOp) {
  return AOp == inStoreIdxVar || AOp == inStoreIdxVarRef || AOp == inStoreGlobalIdxVar;
}

// Records a fused head already takes in one step; the forms that are no number runs stay.
int FusedCoverage(uint8_t AKind) {
  if (AKind == 0) return 1;
  if (AKind < FusedForStep) return FusedTail(AKind) ? 4 : 3;
  if (AKind >= FusedOperand && AKind < FusedIndexed) return AKind > FusedOperand ? 3 : 2;
  if (AKind == FusedIndexed) return 2;
  return std::numeric_limits<int>::max();
}

// The longest number run (FusedExpression) from position AFrom: Last is its tail, or its last
// member when it has none (Pushes); Members counts the records it takes. Members is 0 when no
// run starts there.
struct TExpressionRun {
  int Last = -1;
  bool Pushes = false;
  int Members = 0;
};

// What a run may take at a position: a host call (a CallProc with a fast form and, right after
// it, a PushOutput 0 whose value nothing reads again) giving a number or a text.
enum TRunCall : uint8_t { rcNone, rcNumber, rcText };

// The calls a run may take, by position; few positions hold one, so only those are kept.
class TRunCalls {
public:
  void Add(int APosition, TRunCall ACall) { FEntries.push_back({APosition, ACall}); }
  TRunCall At(int APosition) const {
    const auto found = std::lower_bound(
        FEntries.begin(), FEntries.end(), APosition,
        [](const TEntry& AEntry, int AAt) { return AEntry.Position < AAt; });
    return found != FEntries.end() && found->Position == APosition ? found->Call : rcNone;
  }

private:
  struct TEntry {
    int Position;
    TRunCall Call;
  };
  std::vector<TEntry> FEntries;  // by position
};

TRunCalls FindRunCalls(const TCodePositions& APositions, const TJumpTargets& ATarget) {
  const int count = int(APositions.size());
  TRunCalls calls;
  // The passes step along the positions, looking up the records after one only for the few
  // that may start a sequence.
  auto it = APositions.begin();
  for (int i = 0; i + 1 < count; ++i, ++it) {
    TSimplifiedCode* const call = *it;
    if (call->OpCode != inCallProc || !FastFormOf(*call)) continue;
    const TSimplifiedCode* const output = APositions[size_t(i + 1)];
    if (output != call + 1 || output->OpCode != inPushOutput || output->vInteger != 0 ||
        ATarget[size_t(i + 1)] || !NoLaterOutputRead(APositions, i + 2))
      continue;
    calls.Add(i, FastHostResultOf(call->vProc().Code) == TFastHostResult::Text ? rcText
                                                                               : rcNumber);
  }
  return calls;
}

// How a run's members take part beyond numbers, by offset from its head: pushes a host call
// or an append reads in place (By: the position of that call or append), the head as the
// variable appended to and the appends themselves.
enum TRunRole : uint8_t { rrNone, rrArgument, rrTextBase, rrAppend };
struct TRunRoles {
  std::vector<uint8_t> Role;
  std::vector<int> By;
  void Set(int AOffset, TRunRole ARole, int ABy) {
    if (size_t(AOffset) >= Role.size()) {
      Role.resize(size_t(AOffset) + 1, rrNone);
      By.resize(size_t(AOffset) + 1, 0);
    }
    Role[size_t(AOffset)] = ARole;
    By[size_t(AOffset)] = ABy;
  }
  // The role of the member at AOffset in a run that ends before position AStop.
  TRunRole At(int AOffset, int AStop) const {
    if (size_t(AOffset) >= Role.size() || By[size_t(AOffset)] >= AStop) return rrNone;
    return TRunRole(Role[size_t(AOffset)]);
  }
};

// The operations a number run may take beyond its head (a host call's PushOutput with it).
struct TRunMembers {
  bool May[256];
  constexpr TRunMembers() : May() {
    for (const TInstruction op :
         {inPushVar, inPushGlobalVar, inPushInteger, inPushDouble, inPushString, inPushIdxVar,
          inPushGlobalIdxVar, inCallProc, inPushOutput, inOperAdd, inOperConcat, inOperSub,
          inOperMul, inOperDiv, inOperMod, inOperNeg, inOperNE, inOperGE, inOperLE, inOperEqual,
          inOperGreater, inOperLess, inJumpIfFalse, inJumpIfTrue, inStoreVar, inStoreGlobalVar,
          inStoreIdxVar, inStoreIdxVarRef, inStoreGlobalIdxVar})
      May[op] = true;
  }
};
inline constexpr TRunMembers RunMembers;

// Whether a number run from position AFrom may take ACount records or more: those after the
// head lie next to it, none is a jump target and each is an operation a run may take. Most
// pushes start no run; this spares them the walk.
// AHead is the record at AFrom, AStretchEnd the end of its stretch.
bool MayRun(const TSimplifiedCode* AHead, size_t AStretchEnd, const TJumpTargets& ATarget,
            int AFrom, int ACount) {
  if (size_t(AFrom) + size_t(ACount) > AStretchEnd) return false;
  const TSimplifiedCode* const head = AHead;
  for (int k = 1; k < ACount; ++k)
    if (ATarget[size_t(AFrom + k)] || !RunMembers.May[head[k].OpCode]) return false;
  return true;
}

// AHead is the record at AFrom, AStretchEnd the end of its stretch.
TExpressionRun FindExpressionRun(const TSimplifiedCode* AHead, size_t AStretchEnd,
                                 const TJumpTargets& ATarget, const TRunCalls& ACalls, int AFrom,
                                 TRunRoles* ARoles = nullptr) {
  // A member lies right after the one before it in memory and is no jump target: the members
  // are the head's neighbours in memory, found by offset.
  const int limit = int(AStretchEnd);
  const TSimplifiedCode* const head = AHead;
  auto member = [&](int AAt) { return AAt < limit && !ATarget[size_t(AAt)]; };
  auto record = [&](int AAt) { return head + (AAt - AFrom); };
  auto run = [&](int ALast, bool APushes) {
    return TExpressionRun{ALast, APushes, ALast - AFrom + 1};
  };
  // The values by depth: numbers; texts, which only a host call, an append or a variable store
  // takes; the head's variable appended to. Pushed: the plain push that made the value (a
  // variable or constant a call or an append may read in place), else -1.
  enum TKind : uint8_t { vkNumber, vkText, vkAppended };
  TKind kind[MaxExpressionDepth + 1] = {};
  int pushed[MaxExpressionDepth + 1] = {};
  auto numbers = [&](int AFromDepth, int AToDepth) {
    for (int d = AFromDepth; d <= AToDepth; ++d)
      if (kind[d] != vkNumber) return false;
    return true;
  };
  auto note = [&](int AProducer, TRunRole ARole, int ABy) {
    if (ARoles && AProducer >= 0) ARoles->Set(AProducer - AFrom, ARole, ABy);
  };
  TExpressionRun best;
  int depth = 0;
  for (int at = AFrom; at == AFrom || member(at); ++at) {
    const TSimplifiedCode* code = record(at);
    const TInstruction op = code->OpCode;
    if (IsPushVariable(op) || (op == inPushInteger && code->vByte == 0) || op == inPushDouble ||
        op == inPushString) {
      if (++depth > MaxExpressionDepth) break;
      kind[depth] = op == inPushString ? vkText : vkNumber;
      pushed[depth] = at;
    } else if ((op == inPushIdxVar || op == inPushGlobalIdxVar) && code->vByte == 1) {
      if (depth < 1 || kind[depth] != vkNumber) break;
      pushed[depth] = -1;
    } else if (op == inCallProc && ACalls.At(at) != rcNone) {
      // Its arguments are the top values; its PushOutput (a member) pushes the result.
      const int arguments = code->vByte;
      if (arguments > depth) break;
      bool taken = true;
      for (int d = depth - arguments + 1; d <= depth; ++d) {
        taken = taken && kind[d] != vkAppended;
        note(pushed[d], rrArgument, at);
      }
      if (!taken) break;
      depth -= arguments - 1;
      kind[depth] = ACalls.At(at) == rcText ? vkText : vkNumber;
      pushed[depth] = -1;
      ++at;
    } else if ((op == inOperAdd || op == inOperConcat) && depth == 2 &&
               (kind[1] == vkAppended ||
                (pushed[1] == AFrom && IsPushVariable(head->OpCode))) &&
               (kind[2] == vkText ||
                (kind[1] == vkAppended && pushed[2] >= 0 &&
                 IsPushVariable(record(pushed[2])->OpCode)))) {
      // A text appended to the head's variable; once that is a text, a variable too (read
      // as a text when it holds one).
      if (kind[1] != vkAppended) note(AFrom, rrTextBase, at);
      note(pushed[2], rrArgument, at);
      note(at, rrAppend, at);
      depth = 1;
      kind[1] = vkAppended;
      pushed[1] = -1;
    } else if (IsExpressionOperator(op)) {
      if (depth < 2 || !numbers(depth - 1, depth)) break;
      --depth;
      pushed[depth] = -1;
    } else if (op == inOperNeg) {
      if (depth < 1 || kind[depth] != vkNumber) break;
      pushed[depth] = -1;
    } else if (IsComparison(op)) {
      // The truth value ends the run: jumped on, or pushed. Values below it would be pushed
      // again just as they were read, which gains nothing over the single instructions.
      if (depth != 2 || !numbers(1, 2)) break;
      const TInstruction after = member(at + 1) ? record(at + 1)->OpCode : inPrepare;
      if (after == inJumpIfFalse || after == inJumpIfTrue) return run(at + 1, false);
      return run(at, true);
    } else if (IsStoreVariable(op)) {
      if (depth == 1 &&
          (kind[1] != vkAppended || SameVariable(*code, *head)))
        return run(at, false);
      break;
    } else if (IsIndexedStore(op) && code->vByte == 1) {
      if (depth == 2 && numbers(1, 2)) return run(at, false);
      break;
    } else {
      break;
    }
    if (depth == 1 && kind[1] == vkNumber) best = run(at, true);
  }
  return best;
}

// The step of operator AOp taking its right operand from ASource.
uint8_t RunOperatorStep(TInstruction AOp, TRunSource ASource) {
  const auto* found = std::find(std::begin(RunOperators), std::end(RunOperators), AOp);
  return uint8_t(rsFirstOperator + (found - std::begin(RunOperators)) * RunSourceCount + ASource);
}

// A value pushed only to be added to or multiplied by the value computed right above it
// becomes the operator's right operand: the same result (both operators commute, in their
// result types too), one step less.
static_assert(int(rsLocal) == int(rsFromLocal) && int(rsGlobal) == int(rsFromGlobal) &&
              int(rsInteger) == int(rsFromInteger) && int(rsReal) == int(rsFromReal));
void TakeCommutedOperands(std::vector<TRunOp>& AOps) {
  auto pushes = [](uint8_t AStep) { return AStep >= rsLocal && AStep <= rsReal; };
  for (size_t p = 0; p < AOps.size(); ++p) {
    if (!pushes(AOps[p].Step)) continue;
    int depth = 0;  // values above the pushed one
    for (size_t q = p + 1; q < AOps.size(); ++q) {
      const uint8_t step = AOps[q].Step;
      if (pushes(step) || (step >= rsArgLocal && step <= rsArgConstant)) {
        ++depth;
        continue;
      }
      if (step == rsHostCall) {
        // A call that takes the pushed value as an argument keeps it pushed.
        if (AOps[q].Slot > depth) break;
        depth -= AOps[q].Slot - 1;
        continue;
      }
      if (step == rsLocalIndex || step == rsGlobalIndex) {
        if (depth == 0) break;
        continue;
      }
      if (step < rsFirstOperator || depth == 0) break;
      const int operatorIndex = (step - rsFirstOperator) / RunSourceCount;
      if ((step - rsFirstOperator) % RunSourceCount != rsStack) continue;
      if (depth-- > 1) continue;
      const TInstruction op = RunOperators[operatorIndex];
      if (op == inOperAdd || op == inOperMul) {
        // A push step's number is the source its value becomes.
        AOps[q].Step = RunOperatorStep(op, TRunSource(AOps[p].Step));
        AOps[q].Slot = AOps[p].Slot;
        AOps[q].I = AOps[p].I;
        AOps.erase(AOps.begin() + std::ptrdiff_t(p));
        --p;
      }
      break;
    }
  }
}

// An element read or written at the index a variable holds takes one step instead of two.
void TakeIndexVariables(std::vector<TRunOp>& AOps) {
  for (size_t p = 0; p + 1 < AOps.size(); ++p) {
    TRunOp& index = AOps[p];
    const TRunOp& access = AOps[p + 1];
    if (index.Step != rsLocal && index.Step != rsGlobal) continue;
    uint8_t step;
    switch (access.Step) {
      case rsLocalIndex:
      case rsGlobalIndex: step = rsIndexBy; break;
      case rsStoreLocalElement:
      case rsStoreGlobalElement: step = rsStoreElementBy; break;
      default: continue;
    }
    const bool localArray = access.Step == rsLocalIndex || access.Step == rsStoreLocalElement;
    TRunOp fused = access;
    fused.Step = step;
    fused.Frame = localArray ? -1 : 0;
    fused.Slot2 = index.Slot;
    fused.Frame2 = index.Step == rsLocal ? -1 : 0;
    index = fused;
    AOps.erase(AOps.begin() + std::ptrdiff_t(p + 1));
  }
}

// A variable pushed and at once added to, subtracted from or multiplied by a variable or an
// integer constant takes one step instead of two.
void TakePushedOperators(std::vector<TRunOp>& AOps) {
  for (size_t p = 0; p + 1 < AOps.size(); ++p) {
    TRunOp& left = AOps[p];
    const TRunOp& right = AOps[p + 1];
    if ((left.Step != rsLocal && left.Step != rsGlobal) || right.Step < rsFirstOperator)
      continue;
    const int operatorIndex = (right.Step - rsFirstOperator) / RunSourceCount;
    const int source = (right.Step - rsFirstOperator) % RunSourceCount;
    const TInstruction op = RunOperators[operatorIndex];
    const int form = op == inOperAdd ? 0 : op == inOperSub ? 1 : op == inOperMul ? 2 : -1;
    if (form < 0 || (source != rsFromLocal && source != rsFromGlobal && source != rsFromInteger))
      continue;
    TRunOp fused = right;
    fused.Step = uint8_t((source == rsFromInteger ? rsPushAddInteger : rsPushAddVar) + form);
    fused.Frame = source == rsFromLocal ? -1 : 0;
    fused.Slot2 = left.Slot;
    fused.Frame2 = left.Step == rsLocal ? -1 : 0;
    left = fused;
    AOps.erase(AOps.begin() + std::ptrdiff_t(p + 1));
  }
}

// Compiles the members of run ARun (found from position AFrom, with the roles ARoles that finding
// it noted) into the steps the machine takes: a value pushed right before an operator becomes
// that operator's right operand. Nil when a unit-level slot lies outside the stack (the machine
// reads those slots unchecked in a run). AOps is scratch.
TRunProgram* CompileRun(const TCodePositions& APositions, const TRunCalls& ACalls, int AFrom,
                        const TExpressionRun& ARun, const TRunRoles& ARoles,
                        std::vector<TRunOp>& AOps, TLinkedForms& AForms) {
  std::vector<TRunOp>& ops = AOps;
  ops.clear();
  std::forward_list<Variant> constants;
  TSimplifiedCode* const last = APositions[size_t(ARun.Last)];
  const int stop = ARun.Last + (ARun.Pushes ? 1 : 0);
  const TRunRoles& roles = ARoles;
  const bool appends = roles.At(0, stop) == rrTextBase;
  for (int at = AFrom; at < stop; ++at) {
    const TSimplifiedCode* code = APositions[size_t(at)];
    const TInstruction op = code->OpCode;
    TRunOp step;
    step.Slot = code->vInteger;
    const TRunRole role = roles.At(at - AFrom, stop);
    if (role == rrTextBase || role == rrAppend) {
      step.Step = role == rrTextBase ? rsTextBase : rsTextAppend;
      step.Frame = IsGlobalVariable(op) ? 0 : -1;
      ops.push_back(step);
      continue;
    }
    if (role == rrArgument) {
      switch (op) {
        case inPushVar: step.Step = rsArgLocal; break;
        case inPushGlobalVar: step.Step = rsArgGlobal; break;
        default:
          step.Step = rsArgConstant;
          step.Value = &constants.emplace_front(PushedConstant(*code));
          break;
      }
      ops.push_back(step);
      continue;
    }
    TRunSource source;
    switch (op) {
      case inPushVar: source = rsFromLocal; break;
      case inPushGlobalVar: source = rsFromGlobal; break;
      case inPushInteger:
        source = rsFromInteger;
        step.I = code->valueInt64;
        break;
      case inPushDouble:
        source = rsFromReal;
        step.D = code->vDouble;
        break;
      case inPushIdxVar:
        step.Step = rsLocalIndex;
        ops.push_back(step);
        continue;
      case inPushGlobalIdxVar:
        step.Step = rsGlobalIndex;
        ops.push_back(step);
        continue;
      case inPushString:
        return nullptr;  // a text that no call takes
      case inOperNeg:
        step.Step = rsNegate;
        ops.push_back(step);
        continue;
      case inCallProc:
        step.Step = rsHostCall;
        step.Slot = code->vByte;
        step.Slot2 = ACalls.At(at) == rcText ? 1 : 0;
        step.Fast = FastFormOf(*code);
        ops.push_back(step);
        ++at;  // the PushOutput
        continue;
      default:
        step.Step = RunOperatorStep(op, rsStack);
        ops.push_back(step);
        continue;
    }
    const TSimplifiedCode* after = at + 1 < stop ? APositions[size_t(at + 1)] : nullptr;
    if (after && (IsExpressionOperator(after->OpCode) || IsComparison(after->OpCode))) {
      step.Step = RunOperatorStep(after->OpCode, source);
      ++at;
    } else {
      static constexpr uint8_t pushes[] = {rsEnd, rsLocal, rsGlobal, rsInteger, rsReal};
      step.Step = pushes[source];
    }
    ops.push_back(step);
  }
  TRunOp end;
  end.Slot = last->vInteger;
  end.Code = last;
  if (appends) {
    end.Step = rsStoreText;
    end.Frame = IsGlobalVariable(last->OpCode) ? 0 : -1;
  } else if (!ARun.Pushes) {
    switch (last->OpCode) {
      case inStoreVar: end.Step = rsStoreLocal; break;
      case inStoreGlobalVar: end.Step = rsStoreGlobal; break;
      case inStoreIdxVar:
      case inStoreIdxVarRef: end.Step = rsStoreLocalElement; break;
      case inStoreGlobalIdxVar: end.Step = rsStoreGlobalElement; break;
      default:
        end.Step = last->OpCode == inJumpIfTrue ? rsJumpIfTrue : rsJumpIfFalse;
        break;
    }
  }
  ops.push_back(end);
  TakeCommutedOperands(ops);
  TakeIndexVariables(ops);
  TakePushedOperators(ops);
  for (TRunOp& op : ops) {
    const bool divides = op.Step == RunOperatorStep(inOperDiv, rsFromInteger) ||
                         op.Step == RunOperatorStep(inOperMod, rsFromInteger);
    if (divides && op.I >= 2 && op.I < (int64_t(1) << 31)) {
      op.Slot = int32_t(op.I);
      op.I = int64_t(RunReciprocal(uint32_t(op.I)));
    }
  }
  for (const TRunOp& op : ops) {
    const bool global = op.Step == rsGlobal || op.Step == rsGlobalIndex ||
                        op.Step == rsArgGlobal ||
                        ((op.Step == rsTextBase || op.Step == rsStoreText) && op.Frame == 0) ||
                        op.Step == rsStoreGlobal || op.Step == rsStoreGlobalElement ||
                        (op.Step >= rsFirstOperator &&
                         (op.Step - rsFirstOperator) % RunSourceCount == rsFromGlobal);
    if (global && unsigned(op.Slot) >= unsigned(TatVirtualMachine::StackSize)) return nullptr;
  }
  return AForms.MakeProgram(ops, std::move(constants));
}

// Calls of script routines and returns of one local (FusedCall, FusedReturnVar).
void MarkCallForms(const TCodePositions& APositions,
                   const TJumpTargets& ATarget) {
  const int count = int(APositions.size());
  auto it = APositions.begin();
  for (int i = 0; i < count; ++i, ++it) {
    TSimplifiedCode* const code = *it;
    if (code->vFused) continue;
    // Records of the chain lie one after the other in memory exactly within a stretch.
    const size_t stretchEnd = it.StretchEnd();
    // The records of a return lie one after the other; a jump may reach the PushVar of the
    // stored form (the other way out of an if), not its Ret.
    auto follows = [&](int ACount) {
      return size_t(i) + size_t(ACount) <= stretchEnd && !ATarget[size_t(i + ACount - 1)];
    };
    if (code->OpCode == inCall) {
      const TSimplifiedCode* const entry = code->Target();
      if (entry && entry->OpCode == inPrepare && entry->vInteger >= 0) code->vFused = FusedCall;
      // The result read once right after the call: the one-value returns may hand it over.
      const TSimplifiedCode* const read = code + 1;
      if (size_t(i) + 2 <= stretchEnd && !ATarget[size_t(i + 1)] &&
          read->vFused == FusedMoveOutput && read->vInteger == 0)
        code->vFallback = 1;
    } else if (code->OpCode == inPushVar && follows(2) && code[1].OpCode == inRet) {
      code->vFused = FusedReturnVar;
    } else if (code->OpCode == inStoreVar && follows(3) && code[1].OpCode == inPushVar &&
               code[1].vInteger == code->vInteger && code[2].OpCode == inRet) {
      code->vFused = FusedStoreReturn;
    } else if ((code->OpCode == inOperAdd || code->OpCode == inOperSub ||
                code->OpCode == inOperMul) &&
               follows(4) && !ATarget[size_t(i + 1)] && code[1].OpCode == inStoreVar &&
               code[2].OpCode == inPushVar && code[2].vInteger == code[1].vInteger &&
               code[3].OpCode == inRet) {
      code->vFused = FusedOperatorReturn;
    } else if (code->OpCode == inCopyVar && follows(2)) {
      const TSimplifiedCode* const read = code[1].OpCode == inJump ? code[1].Target() : code + 1;
      const int at = read ? read->vPosition() : -1;
      if (at >= 0 && at + 1 < count && APositions[size_t(at)] == read &&
          !ATarget[size_t(at + 1)] && APositions[size_t(at + 1)] == read + 1 &&
          read->OpCode == inPushVar &&
          read->vInteger == code->vInteger2 && read[1].OpCode == inRet)
        code->vFused = FusedCopyReturn;
    }
  }
  // A call whose last argument is a variable plus or minus a constant, pushed just before it.
  constexpr uint8_t plus = FusedKind(0, true, 0);
  constexpr uint8_t minus = FusedKind(1, true, 0);
  static_assert(FusedOperators[0] == inOperAdd && FusedOperators[1] == inOperSub);
  it = APositions.begin();
  for (int i = 0; i + 3 < count; ++i, ++it) {
    TSimplifiedCode* const head = *it;
    const bool sum = head->vFused == plus || head->vFused == minus;
    if (!sum) continue;
    TSimplifiedCode* const call = APositions[size_t(i + 3)];
    if (call == head + 3 && call->vFused == FusedCall && !ATarget[size_t(i + 3)]) {
      head->vFallback = head->vFused;
      head->vFused = FusedArgCall;
    }
  }
}

// The variables a loop program stores and the arrays it reaches by element steps at an index
// variable; those steps take the arrays the program resolves when it starts.
void NoteLoopVariables(std::vector<TRunOp>& AOps, TForStep& AStep) {
  AStep.Arrays.clear();
  AStep.Stores.clear();
  for (TRunOp& op : AOps) {
    if (op.Step == rsStoreLocalOn || op.Step == rsStoreGlobalOn) {
      AStep.Stores.push_back({op.Slot, op.Step == rsStoreLocalOn ? -1 : 0, false});
      continue;
    }
    const bool stores = op.Step == rsStoreElementByOn;
    if (op.Step != rsIndexBy && !stores) continue;
    auto& arrays = AStep.Arrays;
    auto found = std::find_if(arrays.begin(), arrays.end(), [&](const TForStep::TVariableUse& A) {
      return A.Slot == op.Slot && A.Frame == op.Frame;
    });
    if (found == arrays.end()) {
      if (arrays.size() >= size_t(MaxLoopArrays)) continue;
      found = arrays.insert(arrays.end(), {op.Slot, op.Frame, false});
    }
    found->Stores = found->Stores || stores;
    op.Cache = uint8_t(found - arrays.begin());
    op.Step = stores ? rsStoreElementByCachedOn : rsIndexByCached;
  }
}

// Turns a for step (FusedForStep, at position AAt) whose body is nothing but storing number
// runs, each falling through to the next and the last to the step, into a loop program
// (FusedForLoop): the runs with stores that go on, then the step, which the machine enters
// first. The runs of the body, which lies before the step, are marked already. AOps is scratch.
void MarkForLoop(const TCodePositions& APositions, const TJumpTargets& ATarget,
                 const TRunCalls& ACalls, TLinkedForms& AForms, int AAt, TSimplifiedCode* AHead,
                 std::vector<TRunOp>& AOps) {
  const int i = AAt;
  const int body = APositions[size_t(i + 3)]->vInteger + 5;
  if (body >= i || APositions[size_t(body - 1)]->Next() != APositions[size_t(body)]) return;
  AOps.clear();
  int at = body;
  while (at < i) {
    const TSimplifiedCode* const run = APositions[size_t(at)];
    if (run->vFused != FusedExpression) break;
    const TExpressionRun found =
        FindExpressionRun(run, APositions.StretchEnd(size_t(at)), ATarget, ACalls, at);
    const TRunOps& runOps = RunProgramOf(run)->Ops;
    const uint8_t tail = runOps.back().Step;
    at += found.Members;
    if (found.Pushes || at > i || APositions[size_t(at - 1)]->Next() != APositions[size_t(at)] ||
        tail < rsStoreLocal || tail > rsStoreElementBy)
      break;
    // The steps' constants stay in the run's own program, which AForms keeps.
    AOps.insert(AOps.end(), runOps.begin(), runOps.end());
    AOps.back().Step = uint8_t(rsStoreLocalOn + (tail - rsStoreLocal));
  }
  if (at != i || AOps.empty()) return;
  auto* const forStep = static_cast<TForStep*>(AHead->vPointer);
  NoteLoopVariables(AOps, *forStep);
  TRunOp step;
  step.Step = rsForLoop;
  step.Slot = int32_t(AOps.size());
  step.For = forStep;
  AOps.push_back(step);
  AHead->vFused = FusedForLoop;
  AHead->vPointer = AForms.MakeProgram(AOps, {});  // a PushInteger's, free
}

}  // namespace

TLinkedForms::~TLinkedForms() {
  for (TRunProgram* program : FWithConstants) program->~TRunProgram();
  for (TForStep* step : FForSteps)
    if (step) step->~TForStep();
}

void* TLinkedForms::Allocate(size_t ASize) {
  ASize = (ASize + alignof(void*) - 1) & ~(alignof(void*) - 1);
  if (ASize > FLeft) {
    // A program larger than a block has a block of its own; the current one goes on.
    if (ASize > BlockBytes / 4) return FBlocks.emplace_back(std::make_unique<char[]>(ASize)).get();
    FBlocks.push_back(std::make_unique<char[]>(BlockBytes));
    FNext = FBlocks.back().get();
    FLeft = BlockBytes;
  }
  void* const memory = FNext;
  FNext += ASize;
  FLeft -= ASize;
  return memory;
}

TRunProgram* TLinkedForms::MakeProgram(const std::vector<TRunOp>& AOps,
                                       std::forward_list<Variant>&& AConstants) {
  TRunProgram* const program =
      TRunProgram::MakeAt(Allocate(TRunProgram::SizeFor(AOps.size())), AOps, std::move(AConstants));
  if (!program->Constants.empty()) FWithConstants.push_back(program);
  return program;
}

TForStep* TLinkedForms::MakeForStep() {
  FForSteps.push_back(nullptr);  // room first: a step made is always destroyed
  return FForSteps.back() = new (Allocate(sizeof(TForStep))) TForStep;
}

TJumpTargets MarkFusedSequences(const TCodePositions& APositions, TLinkedForms& AForms) {
  const int count = int(APositions.size());
  // The records of a sequence must also lie one after the other in memory (as the list
  // allocates them), so that the machine reaches them by offset rather than through Next.
  // The walk below knows where the stretch of the record it stands on ends.
  int here = -1;
  size_t hereEnd = 0;
  auto adjacent = [&](int AFrom, int ACount) {
    if (AFrom == here) return ACount < 2 || size_t(AFrom) + size_t(ACount) <= hereEnd;
    return APositions.Adjacent(size_t(AFrom), size_t(ACount));
  };
  // Instructions that something jumps to start a step of their own.
  TJumpTargets target(size_t(count) + 1);
  auto mark = [&](int APosition) { target.Mark(APosition); };
  // What an operation jumps to, by operation: 1 its vInteger, 2 also its vInteger2.
  struct TJumpOperands {
    uint8_t Of[256];
    constexpr TJumpOperands() : Of() {
      for (int op = 0; op < InstructionCount; ++op)
        Of[op] = uint8_t((InstructionInfos[op].Integer == ioTarget ? 1 : 0) |
                         (InstructionInfos[op].Value == voTryEnd ? 2 : 0));
    }
  };
  static constexpr TJumpOperands jumps;
  for (TSimplifiedCode* code : APositions) {
    code->vFused = 0;
    code->vFallback = 0;
    const uint8_t operands = jumps.Of[code->OpCode];
    if (operands & 1) mark(code->vInteger);
    if (operands & 2) mark(code->vInteger2);
  }
  // What follows an operator at position AFrom + AOffset - 1: 0 nothing fused, 1 a store,
  // 2 a conditional jump on a comparison.
  auto tailAt = [&](int AFrom, int AOffset, TInstruction AOp) {
    const int at = AFrom + AOffset;
    if (at >= count || target[size_t(at)] || !adjacent(AFrom, AOffset + 1)) return 0;
    const TInstruction after = APositions[size_t(at)]->OpCode;
    if (IsStoreVariable(after)) return 1;
    if ((after == inJumpIfFalse || after == inJumpIfTrue) && IsComparison(AOp)) return 2;
    return 0;
  };
  // Number runs may take host calls, which needs every target known.
  const TRunCalls calls = FindRunCalls(APositions, target);
  // One walk marks each record in turn: every form below reads only the record it marks (the
  // forms before it in this order may have marked it already) and the code's operations and
  // targets, except that a for loop takes the runs of its body, which lies before it.
  std::vector<TRunOp> loopOps;
  // Scratch of the runs: the roles of their members and their steps.
  TRunRoles roles;
  std::vector<TRunOp> runOps;
  TSimplifiedCode* previous = nullptr;
  auto it = APositions.begin();
  for (int i = 0; i < count; previous = *it, ++i, ++it) {
    TSimplifiedCode* const head = *it;
    here = i;
    hereEnd = it.StretchEnd();
    const TInstruction first = head->OpCode;
    const bool pushesVariable = IsPushVariable(first);
    // The step of a for loop.
    if (i + 3 < count && first == inPushInteger && !head->vByte && adjacent(i, 4) &&
        !target[size_t(i + 1)] && !target[size_t(i + 2)] && !target[size_t(i + 3)]) {
      TSimplifiedCode* const step = head;
      TSimplifiedCode* const var = head + 1;  // adjacent
      TSimplifiedCode* const add = head + 2;
      TSimplifiedCode* const jump = head + 3;
      const int loop = jump->vInteger;
      if (IsPushVariable(var->OpCode) && add->OpCode == inOperAdd && jump->OpCode == inJump &&
          loop >= 0 && loop + 4 < count && adjacent(loop, 5)) {
        TSimplifiedCode* const test = APositions[size_t(loop)];  // adjacent: test[k] is at loop + k
        bool plain = true;
        for (int k = 1; k <= 4; ++k) plain = plain && !target[size_t(loop + k)];
        if (plain && IsStoreVariable(test[0].OpCode) && SameVariable(test[0], *var) &&
            IsPushVariable(test[1].OpCode) && SameVariable(test[1], *var) &&
            IsPushVariable(test[2].OpCode) &&
            test[3].OpCode == (step->valueInt64 >= 0 ? inOperLE : inOperGE) &&
            test[4].OpCode == inJumpIfFalse) {
          step->vFused = FusedForStep;
          TForStep* const resolved = AForms.MakeForStep();
          resolved->VarSlot = var->vInteger;
          resolved->VarFrame = IsGlobalVariable(var->OpCode) ? 0 : -1;
          resolved->StopSlot = test[2].vInteger;
          resolved->StopFrame = IsGlobalVariable(test[2].OpCode) ? 0 : -1;
          resolved->Step = step->valueInt64;
          resolved->Test = test + 4;
          step->vPointer = resolved;  // a PushInteger's, free
        }
      }
    }
    // A variable and a variable or constant, then an operator.
    if (pushesVariable && i + 2 < count && !target[size_t(i + 1)] && !target[size_t(i + 2)] &&
        adjacent(i, 3)) {
      TSimplifiedCode* second = head + 1;  // adjacent
      TSimplifiedCode* op = head + 2;
      const bool constant = !IsPushVariable(second->OpCode);
      const int operatorIndex = FusedOperatorIndex(op->OpCode);
      if ((!constant || (second->OpCode == inPushInteger && second->vByte == 0)) &&
          operatorIndex >= 0)
        head->vFused = FusedKind(operatorIndex, constant, tailAt(i, 3, op->OpCode));
    }
    // A text appended to a variable.
    if (pushesVariable && i + 3 < count && adjacent(i, 4)) {
      TSimplifiedCode* const run = head;
      if (run[1].OpCode == inPushString &&
          (run[2].OpCode == inOperAdd || run[2].OpCode == inOperConcat) &&
          IsStoreVariable(run[3].OpCode) && SameVariable(run[3], run[0]) &&
          !target[size_t(i + 1)] && !target[size_t(i + 2)] && !target[size_t(i + 3)])
        run[0].vFused = FusedAppend;
    }
    // An operand right before its operator.
    if (!head->vFused && (pushesVariable || (first == inPushInteger && head->vByte == 0)) &&
        i + 1 < count && !target[size_t(i + 1)] && adjacent(i, 2)) {
      TSimplifiedCode* const op = head + 1;  // adjacent
      if (FusedOperatorIndex(op->OpCode) >= 0 || op->OpCode == inOperDiv ||
          op->OpCode == inOperMod)
        head->vFused = uint8_t(FusedOperand + tailAt(i, 2, op->OpCode));
    }
    // An index variable right before its element access.
    if (!head->vFused && pushesVariable && i + 1 < count && !target[size_t(i + 1)] &&
        adjacent(i, 2)) {
      TSimplifiedCode* const op = head + 1;  // adjacent
      const TInstruction access = op->OpCode;
      if (op->vByte == 1 &&
          (access == inPushIdxVar || access == inPushGlobalIdxVar || access == inStoreIdxVar ||
           access == inStoreIdxVarRef || access == inStoreGlobalIdxVar))
        head->vFused = FusedIndexed;
    }
    // Number runs take over heads whose own step covers fewer records. A run starts with a
    // plain push or a host call (one without arguments).
    if (pushesVariable || (first == inPushInteger && head->vByte == 0) ||
        first == inPushDouble || first == inPushString || first == inCallProc) {
      const int covered = FusedCoverage(head->vFused);
      roles.Role.clear();
      roles.By.clear();
      const TExpressionRun run =
          covered < count && MayRun(head, hereEnd, target, i, std::max(4, covered + 1))
              ? FindExpressionRun(head, hereEnd, target, calls, i, &roles)
              : TExpressionRun();
      if (run.Members >= 4 && run.Members > covered) {
        if (TRunProgram* program = CompileRun(APositions, calls, i, run, roles, runOps, AForms)) {
          head->vFallback = head->vFused;
          head->vFused = run.Pushes ? FusedExpressionPush : FusedExpression;
          SetRunProgram(head, program);
        }
      }
    }
    if (head->vFused == FusedForStep && i + 3 < count)
      MarkForLoop(APositions, target, calls, AForms, i, head, loopOps);
    // The result of a call moved rather than copied where nothing reads it again.
    if (first == inPushOutput && previous && !target[size_t(i)] && IsCall(previous->OpCode) &&
        NoLaterOutputRead(APositions, i + 1))
      head->vFused = FusedMoveOutput;
  }
  MarkCallForms(APositions, target);
  return target;
}

// ---- Linking -----------------------------------------------------------------------------------

// Binds one instruction list to one machine and registry.
class TatLinker {
public:
  explicit TatLinker(TatVirtualMachine& AMachine) : M(AMachine) {
    if (M.FScripter) FClasses = M.FScripter->Classes();
  }

  void Link(TSimplifiedCode* AFirst) {
    const TCodePositions positions(AFirst);
    FPositions = &positions;
    for (TSimplifiedCode* code : positions) {
      M.FCurrentInstruction = code;
      LinkInstruction(code);
    }
    M.FCurrentInstruction = nullptr;
    const TJumpTargets target = MarkFusedSequences(positions, *M.FLinkedForms);
    MarkHostCalls(positions, target, M.FHostCalls);
    FPositions = nullptr;
  }

private:
  TSimplifiedCode* At(int APosition) const { return FPositions->At(APosition); }

  TatClass* ClassAt(int AIndex, const String& AName, bool AByIndex) {
    if (AIndex < 0 || !FClasses) return nullptr;
    if (AByIndex) return AIndex < FClasses->Count() ? FClasses->Items(AIndex) : nullptr;
    TatClass* cls = FindClassByHint(FClasses, AIndex, AName);
    if (!cls)
      M.RuntimeError(QStringLiteral("Error in loaded compiled code: Class \"%1\" not registered")
                         .arg(AName));
    return cls;
  }

  // The constant of inStoreVarString and inVarTestString, cut once here instead of at every
  // execution.
  void* Constant(TSimplifiedCode* ACode) {
    M.FConstants.emplace_back(ACode->vString().left(std::max(0, ACode->vInteger3)));
    return &M.FConstants.back();
  }

  void LinkInstruction(TSimplifiedCode* ACode) {
    ACode->vPointer = nullptr;
    if (ACode->vPointer2()) ACode->SetVPointer2(nullptr);
    switch (ACode->OpCode) {
      case inPushClass:
      case inCastClass:
        ACode->vPointer = ClassAt(ACode->vInteger, ACode->vString(), M.FFastSolving);
        break;
      case inJumpIfFalse:
      case inJumpIfTrue:
      case inJump:
      case inVarTest:
      case inVarTestInteger:
      case inVarTestDouble:
      case inVarTestVar:
      case inCall:
      case inTestIfFalse:
      case inTestIfTrue:
        ACode->vPointer = At(ACode->vInteger);
        break;
      case inVarTestString:
        ACode->vPointer = At(ACode->vInteger);
        ACode->SetVPointer2(Constant(ACode));
        break;
      case inStoreVarString:
      case inStoreVarRefString:
        ACode->vPointer = Constant(ACode);
        break;
      case inTryFinally:
      case inTryExcept:
        ACode->vPointer = At(ACode->vInteger);
        ACode->SetVPointer2(At(ACode->vInteger2));
        break;
      case inCallProc:
        ACode->vPointer = DefaultInstance(ACode->vInteger);
        LinkMember(ACode, true);
        break;
      case inCallClassProc:
        ACode->vPointer = ClassAt(ACode->vInteger, ACode->vString2(), M.FFastSolving);
        LinkMember(ACode, false);
        break;
      default:
        break;
    }
  }

  TObject* DefaultInstance(int AOperand) {
    if (AOperand == -1) return nullptr;
    TatObjects* instances = nullptr;
    int index = AOperand;
    if (AOperand <= -2) {
      instances = M.FScript ? M.FScript->DefInstances() : nullptr;
      index = -AOperand - 2;
    } else {
      instances = M.FScripter ? M.FScripter->DefaultInstances() : nullptr;
    }
    if (!instances || index >= instances->Count())
      M.RuntimeError(QStringLiteral("Error in loaded compiled code: Default instance %1 not "
                                    "registered")
                         .arg(AOperand));
    return instances->Items(index)->Instance();
  }

  void LinkMember(TSimplifiedCode* ACode, bool AObjectCall) {
    // Without a registry there is nothing to bind against: host calls keep the routines the
    // code carries (code built by hand, for tools and tests).
    if (!FClasses) return;
    const int32_t operand = ACode->vInteger3;
    const TMemberKind kind = MemberKind(operand);
    ACode->SetVProc(TMachineProc());
    if (AObjectCall && IsLateMember(operand)) {
      switch (kind) {
        case mkGetter: ACode->SetVProc(MachineProc<&TatVirtualMachine::LateGetMember>(&M)); break;
        case mkSetter: ACode->SetVProc(MachineProc<&TatVirtualMachine::LateSetMember>(&M)); break;
        default: ACode->SetVProc(MachineProc<&TatVirtualMachine::LateCallMethod>(&M)); break;
      }
      return;
    }
    int classIndex = MemberClassIndex(operand);
    const int memberIndex = MemberIndex(operand);
    bool byIndex = M.FFastSolving;
    // Members of the writing script's own internal class belong to this script's internal
    // class, whatever its position in the registry.
    if (AObjectCall && ACode->vString2().size() >= 18 &&
        ACode->vString2().startsWith(QLatin1String("TatInternalObject"), Qt::CaseInsensitive)) {
      if (M.FScript && M.FScript->IntInstance() && M.FScript->IntInstance()->atClass())
        classIndex = M.FScript->IntInstance()->atClass()->Index();
      byIndex = true;
    }
    TatClass* cls = byIndex ? ClassAt(classIndex, ACode->vString2(), true)
                            : ClassAt(classIndex, ACode->vString2(), false);
    if (kind == mkMethod) {
      TatMethod* method = nullptr;
      if (cls)
        method = byIndex ? (memberIndex < cls->Methods()->Count() ? cls->Methods()->Items(memberIndex)
                                                                  : nullptr)
                         : FindMethodByHint(cls, memberIndex, ACode->vString());
      if (!method)
        M.RuntimeError(
            QStringLiteral("Error in loaded compiled code: Method \"%1.%2\" not registered")
                .arg(ACode->vString2(), ACode->vString()));
      ACode->SetVProc(method->Proc());
    } else if (kind == mkGetter || kind == mkSetter) {
      TatProperty* property = nullptr;
      if (cls)
        property = byIndex ? (memberIndex < cls->Properties()->Count()
                                  ? cls->Properties()->Items(memberIndex)
                                  : nullptr)
                           : FindPropertyByHint(cls, memberIndex, ACode->vString());
      if (!property)
        M.RuntimeError(
            QStringLiteral("Error in loaded compiled code: Property \"%1.%2\" not registered")
                .arg(ACode->vString2(), ACode->vString()));
      ACode->SetVProc(kind == mkGetter ? property->Getter() : property->Setter());
    }
    // The class the member was bound to: the machine runs it only on objects of that class.
    if (AObjectCall && cls) ACode->SetVPointer2(const_cast<TMetaClass*>(cls->ClassRef()));
  }

  TatVirtualMachine& M;
  TatClasses* FClasses = nullptr;
  const TCodePositions* FPositions = nullptr;  // program order, for the time of linking
};

void TatVirtualMachine::SolveAbsoluteAddressing() {
  if (FScript) {
    if (FScript->SolvedAddressing()) return;
    if (!FScript->Compiled()) FScript->Compile();
  } else if (FLinked) {
    return;
  }
  FConstants.clear();
  FLinkedForms = std::make_unique<TLinkedForms>();
  FHostCalls.clear();
  TatLinker(*this).Link(FirstInstruction());
  if (FScript)
    FScript->SetSolvedAddressing(true);
  else
    FLinked = true;
  FFastSolving = true;
}

// ---- Late binding ------------------------------------------------------------------------------

namespace {

String MemberName(TatVirtualMachine* AMachine) {
  return AMachine->CurrentInstruction() ? AMachine->CurrentInstruction()->vString() : String();
}

}  // namespace

// Settles the target of a late-bound member: an object (FCurrentObject set, the result is
// True), an automation object (False), or an error.
bool TatVirtualMachine::SettleLateTarget(bool AMethod) {
  if (FCurrentObject) return true;
  const Variant& value = FCurrentOleObject.Deref();
  if (value.VType() == varDispatch && value.AsDispatch()) return false;
  if (value.VType() == varUnknown && value.VUnknown()) {
    if (auto* intf = dynamic_cast<IatInterfacedObject*>(value.VUnknown())) {
      if (TObject* object = intf->GetObject()) {
        FCurrentObject = object;
        FCurrentClass = nullptr;
        return true;
      }
    }
  }
  const String name = MemberName(this);
  RuntimeErrorAtInstruction(
      AMethod ? QStringLiteral("Object or Record required to access method: '%1'").arg(name)
              : QStringLiteral("Object or Record required to access property: '%1'").arg(name));
}

// The registered class members of AObject are found in, registered now when needed. Record
// wrappers stand for their record type when a property is read or written.
TatClass* TatVirtualMachine::LateClassOf(TObject* AObject, bool AProperty) {
  if (!FScripter) return nullptr;
  // A plain host object's class is its registered class once that is bound to a host class,
  // as below, without the lookup by name.
  const TClassCacheEntry& entry = ClassEntryOf(AObject);
  if (entry.Class && entry.Class->ClassRef() && !entry.ScriptBased &&
      !(AProperty && entry.RecordWrapper))
    return entry.Class;
  String name;
  auto* record = dynamic_cast<TGenericRecordWrapper*>(AObject);
  if (AProperty && record)
    name = record->RecordTypeName();
  else
    name = ScriptClassNameOf(FScripter, AObject);
  return FScripter->Classes()->FindOrDefine(AObject->ClassType(), name);
}

// Automation targets are called through their automation entry points. A read or a call asks
// for a method or a property get at once, as late-bound callers of automation do: a bare name
// may be either. Arguments pushed by reference reach the object as references.
void TatVirtualMachine::LateInvoke(TDispatchKind AKind, int AIndexCount, bool AWithValue,
                                   int AArgCount) {
  IDispatch* object = FCurrentOleObject.Deref().AsDispatch();
  std::vector<Variant> args;
  if (AArgCount >= 0) {
    args.reserve(size_t(AArgCount));
    for (int i = 0; i < AArgCount; ++i) {
      InputArg(i);  // checks the position
      Variant& slot = FProcStack[FCurrentInputArgBase + i];
      args.push_back(slot.IsByRef() ? Variant::MakeRef(slot.Deref()) : slot);
    }
  } else {
    for (int i = 0; i < AIndexCount; ++i) args.push_back(ArrayIndex(i));
    if (AWithValue) args.push_back(InputArg(0));
  }
  const uint16_t flags =
      AKind == dkPropertyPut ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  Variant result = CallDispatchByName(object, MemberName(this), flags, args);
  if (AKind != dkPropertyPut) ReturnOutputArg(result);
}

// A late-bound property takes its indexes as an early-bound one would: exactly its own, or its
// own followed by those of the default property of the object it holds (Memo.Lines[0]); a
// read also indexes a text or array it holds, as a variable's value is indexed. Any other count
// is the compiler's error, raised now that the property is known.
void TatVirtualMachine::LateProperty(TatProperty* AProperty, int AIndexCount, bool AWrite) {
  const String& name = AProperty->Name();
  const int own = AProperty->IndexCount();
  TatProperty* defaultProperty = nullptr;
  if (AIndexCount != own) {
    if (AIndexCount > own && AProperty->Getter()) {
      AProperty->Getter()(this);
      const Variant value = FProcStack[FOutputBase].Deref();
      if (!AWrite && (value.IsString() || value.IsArray())) {
        const int output = FOutputBase;
        Variant element = LoadIndexed(value, FCurrentArrayIndexBase + own, 1, AIndexCount - own);
        FProcStack[output] = std::move(element);
        return;
      }
      TObject* object = value.VType() == varInteger ? ObjectOfValue(value) : nullptr;
      TatClass* cls = object ? LateClassOf(object, false) : nullptr;
      defaultProperty = cls ? cls->DefaultProperty() : nullptr;
      if (defaultProperty && defaultProperty->IndexCount() == AIndexCount - own) {
        FCurrentObject = object;
        FCurrentArrayIndexBase += own;
        AProperty = defaultProperty;
      } else {
        defaultProperty = nullptr;
      }
    }
    if (!defaultProperty)
      RuntimeErrorAtInstruction(
          QStringLiteral("Invalid array indexing for property '%1'. Expected %2 dimensions")
              .arg(name)
              .arg(own));
  }
  const TMachineProc access = AWrite ? AProperty->Setter() : AProperty->Getter();
  if (!access)
    RuntimeErrorAtInstruction(
        (AWrite ? QStringLiteral("Property '%1' cannot be written")
                : QStringLiteral("Property '%1' cannot be readed"))
            .arg(AProperty->Name()));
  access(this);
}

const TatVirtualMachine::TLateMembers& TatVirtualMachine::LateMembersOf(
    const TSimplifiedCode* ASite, TatClass* AClass) {
  const uint32_t generation = TatListBase::Generation();
  const uint32_t codeGeneration = TSimplifiedCodeList::Generation();
  TLateMembers& entry = FMemberCache[(uintptr_t(ASite) / sizeof(TSimplifiedCode)) % MemberCacheSize];
  if (entry.Site != ASite || entry.Class != AClass || entry.Generation != generation ||
      entry.CodeGeneration != codeGeneration) {
    const String& name = ASite->vString();
    // A site always passes as many arguments: the overload that takes them is kept with it.
    entry = {ASite, AClass, AClass ? AClass->PropertyByName(name) : nullptr,
             AClass ? AClass->MethodForArgs(name, ASite->vByte) : nullptr, generation,
             codeGeneration};
  }
  return entry;
}

void TatVirtualMachine::LateGetMember(TatVirtualMachine* AMachine) {
  TatVirtualMachine& M = *AMachine;
  TSimplifiedCode* code = M.FCurrentInstruction;
  if (!M.SettleLateTarget(false)) {
    M.LateInvoke(dkPropertyGet, code->vInteger1(), false, -1);
    return;
  }
  const String& name = code->vString();
  const TLateMembers& members = M.LateMembersOf(code, M.LateClassOf(M.FCurrentObject, true));
  if (TatProperty* property = members.Property) {
    if (code->vSmallInt() == 1)
      M.RuntimeErrorAtInstruction(
          QStringLiteral("Property '%1' cannot be called as a method").arg(name));
    if (!property->Getter())
      M.RuntimeErrorAtInstruction(QStringLiteral("Property '%1' cannot be readed").arg(name));
    M.LateProperty(property, code->vInteger1(), false);
    return;
  }
  if (TatMethod* method = members.Method) {
    // A method called by its bare name takes no arguments: it must need none.
    M.CheckLateCall(method, code->vByte);
    method->Proc()(AMachine);
    return;
  }
  M.RuntimeErrorAtInstruction(QStringLiteral("Unknown property or method: '%1'").arg(name));
}

void TatVirtualMachine::LateSetMember(TatVirtualMachine* AMachine) {
  TatVirtualMachine& M = *AMachine;
  TSimplifiedCode* code = M.FCurrentInstruction;
  if (!M.SettleLateTarget(false)) {
    M.LateInvoke(dkPropertyPut, code->vInteger1(), true, -1);
    return;
  }
  const String& name = code->vString();
  const TLateMembers& members = M.LateMembersOf(code, M.LateClassOf(M.FCurrentObject, true));
  if (TatProperty* property = members.Property) {
    M.LateProperty(property, code->vInteger1(), true);
    return;
  }
  if (members.Method)
    M.RuntimeErrorAtInstruction(QStringLiteral("Assign to method '%1' is not allowed").arg(name));
  M.RuntimeErrorAtInstruction(QStringLiteral("Unknown property: '%1'").arg(name));
}

void TatVirtualMachine::LateCallMethod(TatVirtualMachine* AMachine) {
  TatVirtualMachine& M = *AMachine;
  TSimplifiedCode* code = M.FCurrentInstruction;
  if (!M.SettleLateTarget(true)) {
    M.LateInvoke(dkMethod, 0, false, code->vByte);
    return;
  }
  TatMethod* method = M.LateMembersOf(code, M.LateClassOf(M.FCurrentObject, false)).Method;
  if (!method)
    M.RuntimeErrorAtInstruction(QStringLiteral("Unknown method: '%1'").arg(code->vString()));
  M.CheckLateCall(method, code->vByte);
  method->Proc()(AMachine);
}

// A method found by name runs only with a routine and as many arguments as it takes.
void TatVirtualMachine::CheckLateCall(TatMethod* AMethod, int AWritten) {
  const String& name = FCurrentInstruction->vString();
  if (!AMethod->Proc())
    RuntimeErrorAtInstruction(QStringLiteral("Method '%1' was not defined").arg(name));
  const int argCount = AMethod->ArgCount();
  const int defaults = AMethod->DefArgCount();
  if (AWritten < argCount - defaults) {
    if (defaults != 0)
      RuntimeErrorAtInstruction(
          QStringLiteral("Not enough actual parameters for method '%1'. Expected %2 to %3 "
                         "parameters")
              .arg(name)
              .arg(argCount - defaults)
              .arg(argCount));
    RuntimeErrorAtInstruction(
        QStringLiteral("Not enough actual parameters for method '%1'. Expected %2 parameters")
            .arg(name)
            .arg(argCount));
  }
  if (AWritten > argCount)
    RuntimeErrorAtInstruction(
        QStringLiteral("Too many parameters for method '%1'. Expected %2 parameters")
            .arg(name)
            .arg(argCount));
}

}  // namespace orv
