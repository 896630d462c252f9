// Instructions too large for the dispatch loop (calls, protected blocks, indexed access, casts,
// arrays, the side stack) and the host-call interface that host routines use.

#include "platform/classes/rtti.h"
#include "source/core/class_registry.h"
#include "source/core/record_wrapper.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/vm_internal.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <exception>

namespace orv {

// ---- Shared helpers ----------------------------------------------------------------------------

const Variant& EngineConstantValue(int AIndex) {
  if (AIndex < 0 || AIndex >= EngineConstantCount)
    RaiseInternalError(QStringLiteral("Invalid constant index %1").arg(AIndex));
  return EngineConstants[AIndex];
}

// Objects travel through script values as integer handles. Wide types are range-checked before
// narrowing, so a 64-bit value of 4294967301 gives null instead of being cut down to handle 5.
// Values of other types, strings and doubles included, give null as well.
TObject* ObjectOfValue(const Variant& AValue) noexcept {
  const Variant& v = AValue.Deref();
  switch (v.VType()) {
    case varInteger: return HandleToObject(v.VInteger());
    case varInt64:
      return v.VInt64() > 0 && v.VInt64() <= INT32_MAX ? HandleToObject(int(v.VInt64())) : nullptr;
    case varSmallint: return HandleToObject(v.VSmallint());
    case varShortInt: return HandleToObject(v.VShortInt());
    case varByte: return HandleToObject(v.VByte());
    case varWord: return HandleToObject(v.VWord());
    case varLongWord:
      return v.VLongWord() <= uint32_t(INT32_MAX) ? HandleToObject(int(v.VLongWord())) : nullptr;
    default: return nullptr;
  }
}

bool VariantIsTrueSlow(const Variant& V) { return VarIsTrue(V); }

// Each class maps to one cache slot, and a colliding class simply overwrites it. An entry counts
// only while both its key and the list generation match, so a change of generation forces a new
// lookup. The object and FScripter must not be null; RegisteredClassOf checks both first. Use the
// returned reference before the next lookup, which may refill the same slot.
const TatVirtualMachine::TClassCacheEntry& TatVirtualMachine::ClassEntryOf(
    TObject* AObject) const {
  const TClass key = AObject->ClassType();
  const uint32_t generation = TatListBase::Generation();
  TClassCacheEntry& entry = FClassCache[(uintptr_t(key) >> 4) % ClassCacheSize];
  if (entry.Key != key || entry.Generation != generation)
    entry = {key, FScripter->Classes()->ClassByName(key->ClassName()), generation,
             key->InheritsFrom(TScriptBaseObject::StaticClass()),
             key->InheritsFrom(TGenericRecordWrapper::StaticClass())};
  return entry;
}

TatClass* TatVirtualMachine::RegisteredClassOf(TObject* AObject) const {
  if (!AObject || !FScripter) return nullptr;
  return ClassEntryOf(AObject).Class;
}

// The class found is kept in the instruction, so the lookup by name happens once per instruction.
// A failed lookup leaves the pointer null and is tried again on the next run.
TatClass* TatVirtualMachine::ClassOfInstruction(TSimplifiedCode* ACode) {
  auto* cls = static_cast<TatClass*>(ACode->vPointer);
  if (!cls && FScripter) {
    cls = FScripter->Classes()->ClassByName(ACode->vString());
    ACode->vPointer = cls;
  }
  return cls;
}

// ---- Script routine calls ----------------------------------------------------------------------

void TatVirtualMachine::DoCall(TSimplifiedCode* ACode) {
  TSimplifiedCode* entry = ACode->Target();
  if (!entry || entry->OpCode != inPrepare) InvalidEntryPoint();
  const int args = ACode->vByte;
  // Checked before the routine runs, because its arguments are taken off only afterwards. If the
  // routine throws, that removal is skipped, and an enclosing protected block puts the stack top
  // back from its saved value.
  if (args > FStackTop) StackUnderflow();
  FCurrentInstruction = entry;
  FOutputBase = FStackTop + entry->vInteger;
  RunInstructions(args);
  FStackTop -= args;
}

// ---- Host calls --------------------------------------------------------------------------------

namespace {

void CheckMemberClass(TatVirtualMachine& AMachine, const TSimplifiedCode* ACode) {
  if (!AMachine.CurrentObject()->InheritsFrom(static_cast<TClass>(ACode->vPointer2())))
    AMachine.RuntimeErrorAtInstruction(
        QStringLiteral("Object is not of expected class '%1'").arg(ACode->vString2()));
}

}  // namespace

// Takes the operands apart from the top down and sets the bases the host routine reads through.
// With the stack top at 10, one index, two arguments and the object on the stack, the index is
// slot 9, the arguments are 7 and 8, the object is 6 and the output goes to slot 10, above all
// operands.
void TatVirtualMachine::DoCallProc(TSimplifiedCode* ACode) {
  if (TryCallBoundProc(ACode)) return;
  int top = FStackTop;
  if (top >= StackSize) StackOverflow();  // the output slot
  FCurrentOutputArgIndex = FOutputBase = top;
  const int indexCount = ACode->vInteger1();
  if (indexCount < 0 || indexCount > top) StackUnderflow();
  top -= indexCount;
  FCurrentArrayIndexBase = top;

  // The object: a default instance bound by linking, the object of a with-block, or the value
  // below the arguments.
  TObject* fixed = static_cast<TObject*>(ACode->vPointer);
  bool hasFixed = fixed != nullptr;
  // The with-object serves just the one instruction DoWithObject named, so the mark is cleared on
  // use. A nil with-object still counts as fixed: nothing is popped for it, and the nil check
  // further down reports it.
  if (FWithInstruction == ACode) {
    FWithInstruction = nullptr;
    fixed = FWithObject;
    hasFixed = true;
  }
  auto takeObject = [&]() {
    if (hasFixed) {
      FCurrentObject = fixed;
      if (!fixed) FCurrentOleObject.Clear();
      return;
    }
    if (top < 1) StackUnderflow();
    --top;
    FCurrentOleObject = FProcStack[top];
    FCurrentObject = ObjectOfValue(FProcStack[top]);
  };
  // An assignment has the object above the value, the reverse of other calls. With the top at 10
  // and no indexes, the object is slot 9 and the value slot 8; in a call with one argument the
  // argument is slot 9 and the object slot 8.
  if (ACode->vByte == PropertyAssignArgCount) {
    takeObject();
    if (top < 1) StackUnderflow();
    --top;
    FCurrentInputArgBase = top;
  } else {
    if (ACode->vByte > top) StackUnderflow();
    top -= ACode->vByte;
    FCurrentInputArgBase = top;
    takeObject();
  }
  // Operands are dropped by moving the top only. Their slots keep their contents, and the routine
  // still reaches them through the bases set above.
  FStackTop = top;
  FCurrentClass = nullptr;
  const int32_t member = ACode->vInteger3;
  // A member bound to a registered class needs an object (Free excepted, which does nothing on
  // nil); late-bound members settle their target themselves.
  if (!IsLateMember(member) && !FCurrentObject &&
      !SameIdentifier(ACode->vString(), QLatin1String("Free")))
    RuntimeErrorAtInstruction(
        MemberKind(member) == mkMethod
            ? QStringLiteral("Object or Record required to access method: '%1'").arg(ACode->vString())
            : QStringLiteral("Object or Record required to access property: '%1'")
                  .arg(ACode->vString()));
  // A member bound to a class takes its object for one of that class, and would read and write
  // outside any other: every bound host call on an object passes here. A default instance is
  // the class's own and needs no check.
  if (ACode->vPointer2() && FCurrentObject && FCurrentObject != ACode->vPointer)
    CheckMemberClass(*this, ACode);
  const TMachineProc proc = ACode->vProc();
  if (!proc) MissingProc(ACode);
  CallHostProc(proc);
}

void TatVirtualMachine::DoCallClassProc(TSimplifiedCode* ACode) {
  int top = FStackTop;
  if (top >= StackSize) StackOverflow();
  FCurrentOutputArgIndex = FOutputBase = top;
  const int indexCount = ACode->vInteger1();
  if (indexCount < 0 || indexCount > top) StackUnderflow();
  top -= indexCount;
  FCurrentArrayIndexBase = top;
  FCurrentObject = nullptr;
  FCurrentOleObject = Null();
  // CurrentClass prefers this field over the class of the current object. There is no object
  // operand here, so the arguments lie directly below the indexes.
  FCurrentClass = static_cast<TatClass*>(ACode->vPointer);
  // A class property assignment passes one value, like a property assignment on an object.
  const int args = ACode->vByte == PropertyAssignArgCount ? 1 : ACode->vByte;
  if (args > top) StackUnderflow();
  top -= args;
  FCurrentInputArgBase = top;
  FStackTop = top;
  const TMachineProc proc = ACode->vProc();
  if (!proc) MissingProc(ACode);
  CallHostProc(proc);
}

// A member bound to a registered member that has no routine for this use.
void TatVirtualMachine::MissingProc(TSimplifiedCode* ACode) {
  switch (MemberKind(ACode->vInteger3)) {
    case mkGetter:
      RuntimeErrorAtInstruction(
          QStringLiteral("Property '%1' cannot be readed").arg(ACode->vString()));
    case mkSetter:
      RuntimeErrorAtInstruction(
          QStringLiteral("Property '%1' cannot be written").arg(ACode->vString()));
    default:
      RuntimeErrorAtInstruction(QStringLiteral("Method '%1' was not defined").arg(ACode->vString()));
  }
}

// ---- Protected blocks --------------------------------------------------------------------------

// Runs the block [ABegin, AEnd) of the current routine starting at AStart; returns where it
// stopped: AEnd-position's instruction when it ran off its end, nil for an exit or a halt,
// anything else for a jump out of the block.
static int PositionOf(TSimplifiedCode* ACode, int ADefault) {
  return ACode ? ACode->vPosition() : ADefault;
}

// Runs the protected part in a nested Interpret, holds back any exception, runs the finally part
// and then rethrows. If the finally part throws an exception of its own, that one propagates and
// the held one is dropped.
void TatVirtualMachine::DoTryFinally(TSimplifiedCode* ACode) {
  CheckNativeStack();
  TSimplifiedCode* const finallyPart = ACode->Target();
  TSimplifiedCode* const endPart = ACode->Target2();
  const int savedTop = FStackTop;
  const int low = ACode->vPosition() + 1;
  // Without a target instruction there is no position to ask for, so the number stored in the
  // instruction bounds the part instead.
  const int finallyPos = PositionOf(finallyPart, ACode->vInteger);
  const int endPos = PositionOf(endPart, ACode->vInteger2);

  std::exception_ptr pending;
  TSimplifiedCode* failing = nullptr;
  FCurrentInstruction = FNextInstruction;
  FStopInstruction = finallyPart;
  try {
    Interpret<imProtected>(FNextInstruction, low, finallyPos);
  } catch (const Exception& E) {
    // Noted now because running the finally part moves FCurrentInstruction on; it is put back
    // before the rethrow so that the fault still points at the instruction that failed.
    failing = FCurrentInstruction;
    RecordException(E);
    FStackTop = savedTop;
    pending = std::current_exception();
  } catch (...) {
    failing = FCurrentInstruction;
    pending = std::current_exception();
  }
  FStopInstruction = nullptr;
  // Where the protected part stopped: the finally part, nil (exit, halt) or a jump target.
  TSimplifiedCode* const leftAt = FNextInstruction;
  if (!pending) ClearLastException();
  FFaultPending = false;

  // Overwrites FNextInstruction, which is why the place where the protected part stopped had to be
  // saved in leftAt first.
  FNextInstruction = FCurrentInstruction = finallyPart;
  FStopInstruction = endPart;
  {
    auto unstop = ScopeExit([this] { FStopInstruction = nullptr; });
    Interpret<imProtected>(finallyPart, finallyPos, endPos);
  }
  if (pending) {
    FCurrentInstruction = failing;
    FFaultPending = true;
    std::rethrow_exception(pending);
  }
  // A finally part that ended somewhere else than at its end decides; otherwise an exit, halt
  // or jump of the protected part goes on after the finally part has run.
  if (FNextInstruction == endPart && leftAt != finallyPart) FNextInstruction = leftAt;
}

// Runs the protected part in a nested Interpret and enters the except part only for an Exception.
// FInTryExcept must drop by one on each way out of the protected part: normal end, caught
// Exception and any other thrown type, which is passed on. It drops before the except part runs,
// so an error raised there does not count as being inside this block.
void TatVirtualMachine::DoTryExcept(TSimplifiedCode* ACode) {
  CheckNativeStack();
  TSimplifiedCode* const exceptPart = ACode->Target();
  TSimplifiedCode* const endPart = ACode->Target2();
  const int savedTop = FStackTop;
  const int low = ACode->vPosition() + 1;
  const int exceptPos = PositionOf(exceptPart, ACode->vInteger);
  const int endPos = PositionOf(endPart, ACode->vInteger2);

  ++FInTryExcept;
  FCurrentInstruction = FNextInstruction;
  FStopInstruction = exceptPart;
  bool failed = false;
  try {
    Interpret<imProtected>(FNextInstruction, low, exceptPos);
  } catch (const Exception& E) {
    --FInTryExcept;
    FFaultPending = false;
    RecordException(E);
    // Values the protected part left half-used on the stack are discarded, so the except part
    // starts at the same depth as the block did.
    FStackTop = savedTop;
    failed = true;
  } catch (...) {
    --FInTryExcept;
    FStopInstruction = nullptr;
    throw;
  }
  if (!failed) {
    FStopInstruction = nullptr;
    --FInTryExcept;
    TSimplifiedCode* const leftAt = FNextInstruction;
    // Ran off the protected part's end (or jumped to the block's end): go on after the block.
    if (leftAt == exceptPart) FNextInstruction = endPart;
    return;
  }
  // The exception is consumed; the script reads it through the last-exception values.
  FNextInstruction = FCurrentInstruction = exceptPart;
  FStopInstruction = endPart;
  ++FHandlingException;
  // The guard also runs when the except part throws, which keeps the handling depth balanced.
  auto unstop = ScopeExit([this] {
    --FHandlingException;
    FStopInstruction = nullptr;
  });
  Interpret<imProtected>(exceptPart, exceptPos, endPos);
}

// ---- Classes -----------------------------------------------------------------------------------

void TatVirtualMachine::DoPushClass(TSimplifiedCode* ACode) {
  TatClass* cls = ClassOfInstruction(ACode);
  if (!cls)
    RuntimeErrorAtInstruction(QStringLiteral("Invalid class reference '%1'").arg(ACode->vString()));
  if (FStackTop >= StackSize) StackOverflow();
  // Pushes the TatClass object itself as a value; DoOperIs and GetInputArgAsClass turn it back
  // into a class with a dynamic cast.
  FProcStack[FStackTop++] = ObjectToVar(cls);
}

// The cast is only a check: on success the value stays on the stack unchanged. Nil is refused
// here, whereas DoOperIs answers false for it.
void TatVirtualMachine::DoCastClass(TSimplifiedCode* ACode) {
  TatClass* cls = ClassOfInstruction(ACode);
  if (!cls)
    RuntimeErrorAtInstruction(
        QStringLiteral("Invalid type cast. Class '%1' is not valid").arg(ACode->vString()));
  if (FStackTop < 1) StackUnderflow();
  TObject* object = ObjectOfValue(FProcStack[FStackTop - 1]);
  if (!object) RuntimeErrorAtInstruction(QStringLiteral("Invalid object to type cast (nil)"));
  if (!cls->ClassRef() || !object->InheritsFrom(cls->ClassRef()))
    RuntimeErrorAtInstruction(
        QStringLiteral("Object is not of expected class '%1'").arg(ACode->vString()));
}

void TatVirtualMachine::DoOperIs() {
  if (FStackTop < 2) StackUnderflow();
  // The class was pushed last and lies above the object. Both slots are read after the top has
  // moved below them, and the result then replaces the object.
  FStackTop -= 2;
  auto* cls = dynamic_cast<TatClass*>(ObjectOfValue(FProcStack[FStackTop + 1]));
  TObject* object = ObjectOfValue(FProcStack[FStackTop]);
  const bool result = object && cls && cls->ClassRef() && object->InheritsFrom(cls->ClassRef());
  FProcStack[FStackTop++] = Variant(result);
}

void TatVirtualMachine::DoWithObject(TSimplifiedCode* ACode) {
  const int slot = FStackBase + ACode->vInteger;
  if (slot < 0 || slot >= StackSize) InvalidSlot(slot);
  FWithObject = ObjectOfValue(FProcStack[slot]);
  // Binds the object to the next instruction only; DoCallProc compares its own instruction with
  // this mark.
  FWithInstruction = ACode->Next();
}

// ---- Arrays and the side stack -----------------------------------------------------------------

void TatVirtualMachine::DoArrayOf(int ACount) {
  if (ACount < 0 || ACount > FStackTop) StackUnderflow();
  // Only an empty array needs a new slot, as otherwise the result reuses that of the first
  // element. With the top at 5 and three elements, slots 2 to 4 are read, the array goes to slot 2
  // and the top becomes 3.
  if (ACount == 0 && FStackTop >= StackSize) StackOverflow();
  FStackTop -= ACount;
  Variant array = VarArrayCreate({0, ACount - 1}, varVariant);
  for (int i = 0; i < ACount; ++i) array.ElementRef(std::span<const int>(&i, 1)) =
      FProcStack[FStackTop + i].Deref();
  FProcStack[FStackTop++] = std::move(array);
}

// The value on top is the highest index, not the length: 4 creates elements 0 to 4. It stays on
// the stack, and the array is pushed above it.
void TatVirtualMachine::DoInitArray() {
  if (FStackTop < 1) StackUnderflow();
  if (FStackTop >= StackSize) StackOverflow();
  const int high = VarToInteger(FProcStack[FStackTop - 1].Deref());
  FProcStack[FStackTop] = VarArrayCreate({0, high}, varVariant);
  ++FStackTop;
}

// Saving reverses the order and DoLoadStackValue reverses it again, so equal counts restore the
// original order. Saving a and b, with b on top, stores b and then a; loading pushes a and then b.
void TatVirtualMachine::DoSaveStackValue(int ACount) {
  for (int i = 0; i < ACount; ++i) {
    if (FTempStackTop >= TempStackSize) StackOverflow();
    if (FStackTop < 1) StackUnderflow();
    FTempStack[FTempStackTop++] = std::move(FProcStack[--FStackTop]);
  }
}

void TatVirtualMachine::DoLoadStackValue(int ACount) {
  for (int i = 0; i < ACount; ++i) {
    if (FTempStackTop < 1) StackUnderflow();
    if (FStackTop >= StackSize) StackOverflow();
    FProcStack[FStackTop++] = std::move(FTempStack[--FTempStackTop]);
  }
}

// ---- Indexed access ----------------------------------------------------------------------------

namespace {

bool IsStringValue(const Variant& V) { return V.IsString() && !V.IsArray(); }

// An index value as an integer (integers directly, anything else by the lenient conversion).
inline int IndexOf(const Variant& V) {
  const Variant& d = V.Deref();
  // Only a 64-bit index that fits in 32 bits is taken directly; a larger one goes to the general
  // conversion instead of being silently cut here.
  if (d.VType() == varInt64 && d.VInt64() == int32_t(d.VInt64())) return int32_t(d.VInt64());
  if (d.VType() == varInteger) return d.VInteger();
  return VarToInteger(d);
}

[[noreturn]] void NotAnArray(TatVirtualMachine* AMachine) {
  AMachine->RuntimeError(QStringLiteral("Variable is not an array"));
}

[[noreturn]] void OneDimension(TatVirtualMachine* AMachine) {
  AMachine->RuntimeError(QStringLiteral("String variable has only one dimension"));
}

}  // namespace

// The value lies below its indexes. For two indexes and the stack top at 10, the value is slot 7
// and the indexes are slots 8 and 9. StoreIndexed still reads these slots after the top has
// dropped to 7.
void TatVirtualMachine::DoStoreIndexed(Variant& AVariable, int AIndexCount) {
  const int top = FStackTop - (AIndexCount + 1);
  if (top < 0) StackUnderflow();
  FStackTop = top;
  // The variable's final target changes (a reference variable changes what it refers to).
  Variant& target = AVariable.Deref();
  const Variant& value = FProcStack[top].Deref();
  if (&value == &target) {
    // A value that is the variable itself (through a reference): store a copy.
    const Variant copy = value;
    StoreIndexed(target, copy, top, 1, AIndexCount);
    return;
  }
  StoreIndexed(target, value, top, 1, AIndexCount);
}

// ALevel is the one-based number of the next unused index, found in slot ABase + ALevel, and each
// array consumes as many as it has dimensions. With three indexes on a two-dimensional array of
// strings, the array takes indexes 1 and 2, and the recursion at level 3 replaces a character.
void TatVirtualMachine::StoreIndexed(Variant& ATarget, const Variant& AValue, int ABase,
                                     int ALevel, int AIndexCount) {
  if (IsStringValue(ATarget)) {
    if (AIndexCount != ALevel) OneDimension(this);
    const int i = IndexOf(FProcStack[ABase + ALevel]);
    String text = ATarget.VString();
    // Out of range, the character delete changes nothing and the insert is clamped.
    if (i >= 1 && i <= text.size()) text.remove(i - 1, 1);
    // For 'abc' and the value 'X', index 2 gives 'aXc', index 9 gives 'abcX' and index 0 gives
    // 'Xabc'. A longer value is inserted whole, so the string can grow.
    text.insert(std::clamp<qsizetype>(i, 1, text.size() + 1) - 1, VarToString(AValue));
    ATarget = Variant::FromString(text, ATarget.VType());
    return;
  }
  if (ATarget.IsArray()) {
    const int dims = ATarget.ArrayDimCount();
    // The array needs an index for every dimension: two dimensions at level 2 with only two
    // indexes would need index 3, which is an error.
    if (ALevel + dims - 1 > AIndexCount) VarBadIndexError();
    int indexes[64];
    if (dims > 64) VarBadIndexError();
    for (int k = 0; k < dims; ++k) indexes[k] = IndexOf(FProcStack[ABase + ALevel + k]);
    const std::span<const int> at(indexes, size_t(dims));
    if (ALevel + dims == AIndexCount + 1) {
      ATarget.PutElement(at, AValue);
    } else if ((ATarget.VType() & varTypeMask) == varVariant) {
      // Variant elements are changed in place through a reference. Elements of other types are
      // read out, changed as a copy and written back.
      StoreIndexed(ATarget.ElementRef(at), AValue, ABase, ALevel + dims, AIndexCount);
    } else {
      Variant element = ATarget.GetElement(at);
      StoreIndexed(element, AValue, ABase, ALevel + dims, AIndexCount);
      ATarget.PutElement(at, element);
    }
    return;
  }
  TObject* object = nullptr;
  if (ATarget.VType() == varInteger || ATarget.VType() == varInt64) object = ObjectOfValue(ATarget);
  TatClass* cls = RegisteredClassOf(object);
  TatProperty* property = cls ? cls->DefaultProperty() : nullptr;
  if (!property || !property->Setter()) NotAnArray(this);
  const int indexCount = property->IndexCount();
  // The slot above the last index receives the output, so it has to exist too.
  if (ABase + 1 + indexCount >= StackSize) StackOverflow();
  // Argument 0 is the value (already in slot ABase); the indexes move right above it.
  FCurrentInputArgBase = ABase;
  FCurrentArrayIndexBase = ABase + 1;
  // Indexes used up by outer arrays are squeezed out. At level 2 with ABase 7, the index in slot 9
  // moves to slot 8. Sources are never below their destinations, so copying upwards in order loses
  // no unread index.
  for (int k = 0; k < indexCount; ++k) {
    const int from = ABase + ALevel + k;
    if (from != ABase + 1 + k) FProcStack[ABase + 1 + k] = FProcStack[from];
  }
  FCurrentObject = object;
  FCurrentClass = nullptr;
  FCurrentOutputArgIndex = FOutputBase = ABase + 1 + indexCount;
  FTempCurrentPropertyName = property->Name();
  // Clears the name even if the setter throws; otherwise CurrentPropertyName would go on reporting
  // this property for later calls.
  auto forget = ScopeExit([this] { FTempCurrentPropertyName.clear(); });
  CallHostProc(property->Setter());
}

void TatVirtualMachine::DoLoadIndexed(const Variant& AVariable, int AIndexCount) {
  const int top = FStackTop - AIndexCount;
  if (top < 0) StackUnderflow();
  FStackTop = top;
  // Strings and arrays are read in place; an object value is copied, since the default
  // property's getter may change the variable.
  const Variant& value = AVariable.Deref();
  Variant result = value.IsString() || value.IsArray() ? LoadIndexed(value, top, 1, AIndexCount)
                                                       : LoadIndexed(Variant(value), top, 1, AIndexCount);
  if (FStackTop >= StackSize) StackOverflow();
  FProcStack[FStackTop++] = std::move(result);
}

// No value lies below the indexes here, so ABase is the first index itself and the offsets are one
// less than in StoreIndexed.
Variant TatVirtualMachine::LoadIndexed(const Variant& AValue, int ABase, int ALevel,
                                       int AIndexCount) {
  if (IsStringValue(AValue)) {
    if (AIndexCount != ALevel) OneDimension(this);
    const int i = IndexOf(FProcStack[ABase + ALevel - 1]);
    const String& text = AValue.VString();
    // Reading outside the string gives an empty string, not an error. Indexes start at 1, so index
    // 1 reads the character at offset 0.
    return Variant(i >= 1 && i <= text.size() ? String(text.at(i - 1)) : String());
  }
  if (AValue.IsArray()) {
    const int dims = AValue.ArrayDimCount();
    if (ALevel + dims - 1 > AIndexCount || dims > 64) VarBadIndexError();
    int indexes[64];
    for (int k = 0; k < dims; ++k) indexes[k] = IndexOf(FProcStack[ABase + ALevel - 1 + k]);
    Variant element = AValue.GetElement(std::span<const int>(indexes, size_t(dims)));
    if (ALevel + dims != AIndexCount + 1)
      return LoadIndexed(element.Deref(), ABase, ALevel + dims, AIndexCount);
    return element;
  }
  TObject* object = AValue.VType() == varInteger ? ObjectOfValue(AValue) : nullptr;
  TatClass* cls = RegisteredClassOf(object);
  TatProperty* property = cls ? cls->DefaultProperty() : nullptr;
  if (!property || !property->Getter()) NotAnArray(this);
  // Placed above all the indexes so that the getter can still read them: with ABase 7 and two
  // indexes, the output is slot 9.
  const int output = ABase + AIndexCount;
  if (output >= StackSize) StackOverflow();
  FCurrentObject = object;
  FCurrentClass = nullptr;
  FCurrentArrayIndexBase = ABase + ALevel - 1;
  FCurrentOutputArgIndex = FOutputBase = output;
  FTempCurrentPropertyName = property->Name();
  {
    auto forget = ScopeExit([this] { FTempCurrentPropertyName.clear(); });
    CallHostProc(property->Getter());
  }
  return FProcStack[output].Deref();
}

// ---- Host-call interface -----------------------------------------------------------------------

void TatVirtualMachine::ArgumentOutOfBounds(int AIndex) {
  throw EListError(QStringLiteral("Argument index out of bounds (%1)").arg(AIndex));
}

// ADim counts from 0 at the first index. The check covers the bounds of the stack, not the number
// of indexes the call really passed.
const Variant& TatVirtualMachine::ArrayIndex(int ADim) const {
  const int slot = FCurrentArrayIndexBase + ADim;
  if (slot < 0 || slot >= StackSize)
    throw EListError(QStringLiteral("Index out of bounds (%1)").arg(ADim));
  return FProcStack[slot].Deref();
}

int TatVirtualMachine::InputArgCount() const {
  return FCurrentInstruction ? FCurrentInstruction->vByte : 0;
}

// Returns a reference either to the argument's own text or to AConverted, which is filled only
// when a conversion is needed. The caller must keep AConverted alive and leave the argument
// unchanged while using the result.
const String& TatVirtualMachine::InputArgText(int AIndex, String& AConverted) const {
  const Variant& value = InputArg(AIndex);
  if (value.VType() == varUString) return value.VString();
  AConverted = VarToString(value);
  return AConverted;
}

String TatVirtualMachine::GetInputArgAsString(int AIndex) const {
  // Strings, the common case, skip the general conversion.
  const Variant& value = InputArg(AIndex);
  return value.VType() == varUString ? value.VString() : VarToString(value);
}

String TatVirtualMachine::GetInputArgAsWideString(int AIndex) const {
  return InputArg(AIndex).AsString();
}

int32_t TatVirtualMachine::GetInputArgAsInteger(int AIndex) const {
  return VarToInteger(InputArg(AIndex));
}

int64_t TatVirtualMachine::GetInputArgAsInt64(int AIndex) const { return VarToInt64(InputArg(AIndex)); }

uint64_t TatVirtualMachine::GetInputArgAsUInt64(int AIndex) const {
  return VarToUInt64(InputArg(AIndex));
}

bool TatVirtualMachine::GetInputArgAsBoolean(int AIndex) const {
  return VarToInteger(InputArg(AIndex)) != 0;
}

double TatVirtualMachine::GetInputArgAsFloat(int AIndex) const { return VarToFloat(InputArg(AIndex)); }

TDateTime TatVirtualMachine::GetInputArgAsDateTime(int AIndex) const {
  return InputArg(AIndex).AsDate();
}

char16_t TatVirtualMachine::GetInputArgAsChar(int AIndex) const {
  return char16_t(VarToChar(InputArg(AIndex)));
}

char16_t TatVirtualMachine::GetInputArgAsWideChar(int AIndex) const {
  return char16_t(VarToWideChar(InputArg(AIndex)));
}

TObject* TatVirtualMachine::GetInputArgAsObject(int AIndex) const {
  return VarToObject(InputArg(AIndex));
}

// Gives null when the argument is not a handle to a TatClass, as with an ordinary object or nil.
TClass TatVirtualMachine::GetInputArgAsClass(int AIndex) const {
  auto* cls = dynamic_cast<TatClass*>(ObjectOfValue(InputArg(AIndex)));
  return cls ? cls->ClassRef() : nullptr;
}

int32_t TatVirtualMachine::GetArrayIndexAsInteger(int ADim) const {
  return ArrayIndex(ADim).AsInteger();
}

String TatVirtualMachine::GetArrayIndexAsString(int ADim) const { return VarToString(ArrayIndex(ADim)); }

// Writes to the slot chosen by the code that set up the call; a second return value simply
// replaces the first.
void TatVirtualMachine::ReturnOutputArg(const Variant& AValue) {
  if (FOutputBase < 0 || FOutputBase >= StackSize) StackOverflow();
  FProcStack[FOutputBase] = AValue;
}

namespace {

// The script value of a typed value as a host routine hands it over.
Variant ValueToVariant(const TValue& AValue, bool AIntegerAs32) {
  switch (AValue.Kind()) {
    case tkClass: return ObjectToVar(AValue.AsObject());
    // Only the low 32 bits of a set survive, so members from ordinal 32 upwards are lost.
    case tkSet: return Variant(int32_t(uint32_t(uint64_t(AValue.AsOrdinal()))));
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkWChar:
    case tkInt64:
      // Has to come before the integer conversions, since a Boolean arrives as one of these
      // ordinal kinds and would otherwise reach the script as a number.
      if (AValue.TypeInfo() == &typeinfo::Boolean) return Variant(AValue.AsBoolean());
      if (AIntegerAs32 && AValue.TypeInfo() == &typeinfo::Integer)
        return Variant(int32_t(AValue.AsOrdinal()));
      return Variant(int64_t(AValue.AsOrdinal()));
    default: return AValue.AsVariant();
  }
}

}  // namespace

void TatVirtualMachine::ReturnOutputArgValue(const TValue& AValue) {
  if (AValue.IsRecord()) {
    // A record is handed over as the handle of a newly created wrapper object, and no pointer to
    // it is kept here.
    ReturnOutputArg(ObjectToVar(new TGenericRecordWrapper(AValue)));
    return;
  }
  ReturnOutputArg(ValueToVariant(AValue, false));
}

void TatVirtualMachine::SetInputArgValue(int AIndex, const TValue& AValue) {
  SetInputArg(AIndex, ValueToVariant(AValue, true));
}

// Writes through the reference into the caller's variable, so an argument passed by value is an
// error. SetInputArgIfByRef ignores that case instead.
void TatVirtualMachine::SetInputArg(int AIndex, const Variant& AValue) {
  const int slot = FCurrentInputArgBase + AIndex;
  if (slot < 0 || slot >= StackSize || !FProcStack[slot].IsByRef())
    RuntimeError(QStringLiteral("Method expects argument %1 as variable reference").arg(AIndex));
  FProcStack[slot].Deref() = AValue.Deref();
}

void TatVirtualMachine::SetInputArgIfByRef(int AIndex, const Variant& AValue) {
  const int slot = FCurrentInputArgBase + AIndex;
  if (slot < 0 || slot >= StackSize || !FProcStack[slot].IsByRef()) return;
  FProcStack[slot].Deref() = AValue.Deref();
}

TatClass* TatVirtualMachine::CurrentClass() const {
  if (FCurrentClass) return FCurrentClass;
  return RegisteredClassOf(FCurrentObject);
}

String TatVirtualMachine::CurrentMethodName() const {
  const TSimplifiedCode* code = FCurrentInstruction;
  if (FRunning && code && (code->OpCode == inCallProc || code->OpCode == inCallClassProc) &&
      code->vSmallInt() == 1)
    return code->vString();
  return String();
}

String TatVirtualMachine::CurrentPropertyName() const {
  // Default properties run from an indexed access, where no call instruction holds their name, so
  // the name stored by LoadIndexed or StoreIndexed comes first. Otherwise the current call
  // supplies it, with the opposite vSmallInt test to CurrentMethodName, so one call instruction
  // does not count as both.
  if (!FTempCurrentPropertyName.isEmpty()) return FTempCurrentPropertyName;
  const TSimplifiedCode* code = FCurrentInstruction;
  if (FRunning && code && (code->OpCode == inCallProc || code->OpCode == inCallClassProc) &&
      code->vSmallInt() != 1)
    return code->vString();
  return String();
}

}  // namespace orv
