// The code emitter: the part of TatScript that the language front ends call while they walk a
// parse tree. It knows nothing of either language's syntax.

#include "source/core/code_emitter.h"

#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orv {

// ---- Instruction list ------------------------------------------------------------------------

TSimplifiedCode* TatScript::AppendInstruction(TInstruction AOpCode) {
  ++FCodeLine;
  return FInstructions.Append(AOpCode);
}

TSimplifiedCode* TatScript::ExtractLastInstruction() {
  TSimplifiedCode* const last = FInstructions.Last();
  TSimplifiedCode* copy = FInstructions.ExtractLast();
  if (!copy) RaiseInternalError(QStringLiteral("Too few instructions to move the last one"));
  // The last slot goes to the next instruction: a jump waiting for its label must not.
  MoveLabelRefs(last, copy);
  --FCodeLine;
  return copy;
}

TSimplifiedCode* TatScript::AppendInstructionRecord(TSimplifiedCode* ACode) {
  if (!ACode) return nullptr;
  ++FCodeLine;
  TSimplifiedCode* code = FInstructions.AppendRecord(ACode);
  MoveLabelRefs(ACode, code);
  return code;
}

// ---- Labels ----------------------------------------------------------------------------------

namespace {

// Four characters at a time. Case goes by setting the bit that tells ASCII capitals from small
// letters in every character: the odd collision of two signs that differ in it costs a
// comparison. ASeen gathers the characters' bits.
uint64_t ChunkHash(const char16_t* AText, qsizetype ASize, uint64_t& ASeen) {
  uint64_t h = 0xcbf29ce484222325ull ^ uint64_t(ASize);
  qsizetype i = 0;
  for (; i + 4 <= ASize; i += 4) {
    uint64_t chunk;
    std::memcpy(&chunk, AText + i, sizeof chunk);
    ASeen |= chunk;
    h = (h ^ (chunk | 0x0020002000200020ull)) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  for (; i < ASize; ++i) {
    ASeen |= AText[i];
    h = (h ^ (AText[i] | 0x20u)) * 0x100000001b3ull;
  }
  return h;
}

}  // namespace

size_t TLabelIndex::HashOf(QStringView AName) {
  // Labels are hashed for every jump. A name beyond ASCII is hashed as Qt folds it, so that it
  // hashes as the ASCII names it folds to.
  uint64_t seen = 0;
  uint64_t h = ChunkHash(AName.utf16(), AName.size(), seen);
  if (seen & 0xFF80FF80FF80FF80ull) {
    const String folded = AName.toString().toCaseFolded();
    h = ChunkHash(QStringView(folded).utf16(), folded.size(), seen);
  }
  // Every bit of every character reaches the low bits the table looks at.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return size_t(h);
}

size_t TLabelIndex::HashOf(const TLabelKey& AKey) {
  uint64_t h = AKey.Prefix.Code() * 0x9e3779b97f4a7c15ull ^ AKey.Kind.Code();
  h ^= uint64_t(uint32_t(AKey.Number)) << 32 | uint32_t(AKey.Number2);
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return size_t(h);
}

template <class TMatches>
TLabelSpec* TLabelIndex::Probe(size_t AHash, TMatches AMatches) const {
  if (FSlots.empty()) return nullptr;
  const size_t mask = FSlots.size() - 1;
  for (size_t i = AHash & mask;; i = (i + 1) & mask) {
    TLabelSpec* label = FSlots[i];
    if (!label) return nullptr;
    if (label->Hash == AHash && AMatches(*label)) return label;
  }
}

TLabelSpec* TLabelIndex::Find(QStringView AName, size_t AHash) const {
  return Probe(AHash, [AName](const TLabelSpec& ALabel) {
    return !ALabel.Keyed && SameIdentifier(ALabel.Name, AName);
  });
}

TLabelSpec* TLabelIndex::Find(const TLabelKey& AKey, size_t AHash) const {
  return Probe(AHash,
               [&AKey](const TLabelSpec& ALabel) { return ALabel.Keyed && ALabel.Key == AKey; });
}

void TLabelIndex::Insert(TLabelSpec* ALabel) {
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  Place(ALabel);
  ++FCount;
}

void TLabelIndex::Place(TLabelSpec* ALabel) {
  const size_t mask = FSlots.size() - 1;
  size_t i = ALabel->Hash & mask;
  while (FSlots[i]) i = (i + 1) & mask;
  FSlots[i] = ALabel;
}

void TLabelIndex::Erase(const TLabelSpec* ALabel) {
  if (FSlots.empty()) return;
  const size_t mask = FSlots.size() - 1;
  size_t i = ALabel->Hash & mask;
  while (FSlots[i] && FSlots[i] != ALabel) i = (i + 1) & mask;
  if (!FSlots[i]) return;
  // Moves back the labels after the gap that would no longer be found past it.
  for (size_t j = (i + 1) & mask; FSlots[j]; j = (j + 1) & mask) {
    const size_t home = FSlots[j]->Hash & mask;
    // The label at j may fill the gap at i when its home is not cyclically in (i, j].
    const bool between = i < j ? (home > i && home <= j) : (home > i || home <= j);
    if (between) continue;
    FSlots[i] = FSlots[j];
    i = j;
  }
  FSlots[i] = nullptr;
  --FCount;
}

void TLabelIndex::Clear() {
  std::vector<TLabelSpec*>().swap(FSlots);
  FCount = 0;
}

void TLabelIndex::Grow() {
  std::vector<TLabelSpec*> old;
  old.swap(FSlots);
  FSlots.assign(old.empty() ? 64 : old.size() * 2, nullptr);
  for (TLabelSpec* label : old)
    if (label) Place(label);
}

TLabelText::TLabelText(const char* APrefix, int32_t ANumber) { Append(APrefix, ANumber); }

TLabelText::TLabelText(const char* APrefix, int32_t ANumber, const char* AKind, int32_t ANumber2) {
  Append(APrefix, ANumber);
  Append(AKind, ANumber2);
}

void TLabelText::Append(const char* APrefix, int32_t ANumber) {
  // The prefixes are short words of the front ends; a longer one is cut to leave room for the
  // number.
  constexpr qsizetype capacity = qsizetype(sizeof FText / sizeof FText[0]);
  const qsizetype room = capacity - 11 - FSize;
  if (room < 0) return;
  qsizetype length = 0;
  for (; length < room && APrefix[length]; ++length)
    FText[FSize + length] = char16_t(uint8_t(APrefix[length]));
  FSize += length;
  // The digits from the last, then in place.
  char16_t digits[11];
  int first = 11;
  uint32_t value = ANumber < 0 ? 0u - uint32_t(ANumber) : uint32_t(ANumber);
  do {
    digits[--first] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value);
  if (ANumber < 0) digits[--first] = u'-';
  for (int i = first; i < 11; ++i) FText[FSize++] = digits[i];
}

TLabelText TLabelKey::Text() const {
  return Kind.Code() ? TLabelText(Prefix.Text(), Number, Kind.Text(), Number2)
                     : TLabelText(Prefix.Text(), Number);
}

String TLabelKey::ToString() const { return Text().ToString(); }

String TLabelSpec::DisplayName() const { return Keyed ? Key.ToString() : Name; }

TLabelSpec* TatScript::FindLabel(QStringView AName) const { return FLabelIndex.Find(AName); }

TLabelSpec* TatScript::FindLabel(const TLabelKey& AKey) const {
  return FLabelIndex.Find(AKey, TLabelIndex::HashOf(AKey));
}

TLabelSpec* TatScript::NewLabel(QStringView AName) {
  return NewLabel(AName, TLabelIndex::HashOf(AName));
}

TLabelSpec* TatScript::SpareOrNewLabel() {
  TLabelSpec* label = FSpareLabels;
  if (!label) return new TLabelSpec;
  FSpareLabels = label->Next;
  // The name keeps its storage for the next named label.
  *label = TLabelSpec{std::move(label->Name)};
  return label;
}

TLabelSpec* TatScript::NewLabel(QStringView AName, size_t AHash) {
  TLabelSpec* label = SpareOrNewLabel();
  // The name goes into the storage the label had, where it fits.
  label->Name.resize(0);
  label->Name.append(AName);
  label->Hash = AHash;
  return AddLabel(label);
}

TLabelSpec* TatScript::NewLabel(const TLabelKey& AKey, size_t AHash) {
  TLabelSpec* label = SpareOrNewLabel();
  label->Key = AKey;
  label->Keyed = true;
  label->Hash = AHash;
  return AddLabel(label);
}

TLabelSpec* TatScript::AddLabel(TLabelSpec* ALabel) {
  if (FLastLabelSpec)
    FLastLabelSpec->Next = ALabel;
  else
    FFirstLabelSpec = ALabel;
  FLastLabelSpec = ALabel;
  FLabelIndex.Insert(ALabel);
  return ALabel;
}

TAddress* TatScript::NewAddress() {
  TAddress* ref = FSpareAddresses;
  if (!ref) return new TAddress;
  FSpareAddresses = ref->Next;
  *ref = TAddress();
  return ref;
}

void TatScript::ResolveLabelRefs(TLabelSpec* ALabel) {
  TAddress* ref = ALabel->FirstRef;
  while (ref) {
    if (ref->Code) ref->Code->vInteger = static_cast<int32_t>(ALabel->Address + 1);
    TAddress* next = ref->Next;
    ref->Next = FSpareAddresses;
    FSpareAddresses = ref;
    ref = next;
  }
  ALabel->FirstRef = nullptr;
  ALabel->LastRef = nullptr;
}

void TatScript::MoveLabelRefs(const TSimplifiedCode* AFrom, TSimplifiedCode* ATo) {
  for (TLabelSpec* label = FFirstLabelSpec; label; label = label->Next)
    for (TAddress* ref = label->FirstRef; ref; ref = ref->Next)
      if (ref->Code == AFrom) ref->Code = ATo;
}

void TatScript::FreeLabels() {
  auto freeRefs = [](TAddress* ref) {
    while (ref) {
      TAddress* next = ref->Next;
      delete ref;
      ref = next;
    }
  };
  for (TLabelSpec* list : {FFirstLabelSpec, FSpareLabels}) {
    TLabelSpec* label = list;
    while (label) {
      freeRefs(label->FirstRef);
      TLabelSpec* next = label->Next;
      delete label;
      label = next;
    }
  }
  freeRefs(FSpareAddresses);
  FSpareAddresses = nullptr;
  FSpareLabels = nullptr;
  FFirstLabelSpec = nullptr;
  FLastLabelSpec = nullptr;
  FLabelMark = nullptr;
  FLabelIndex.Clear();
}

bool TatScript::RoutineLabelDone(const TLabelSpec* ALabel) const {
  return !ALabel->Keyed && RoutineTarget(ALabel->Name) == ALabel->Address + 1;
}

int32_t TatScript::RoutineTarget(QStringView AName) const {
  // A watch's routines are those of the script it was compiled against.
  if (FIsDebugScript || !FScriptInfo) return -1;
  // The name is only looked up: a view of it, not a copy.
  const TatRoutineInfo* routine = FScriptInfo->RoutineByName(
      String::fromRawData(reinterpret_cast<const QChar*>(AName.utf16()), AName.size()));
  const TSimplifiedCode* entry = routine ? routine->DeclarationInstruction() : nullptr;
  return entry ? entry->vPosition() : -1;
}

void TatScript::ReleaseStatementLabels() {
  TLabelSpec* previous = FLabelMark;
  TLabelSpec* label = FLabelMark ? FLabelMark->Next : FFirstLabelSpec;
  while (label) {
    TLabelSpec* next = label->Next;
    if (label->Defined && !label->FirstRef &&
        (label->Keyed || label->Name.startsWith(QLatin1Char('@')) || RoutineLabelDone(label))) {
      FLabelIndex.Erase(label);
      if (previous)
        previous->Next = next;
      else
        FFirstLabelSpec = next;
      if (FLastLabelSpec == label) FLastLabelSpec = previous;
      // Kept for the next routine's labels.
      label->Next = FSpareLabels;
      FSpareLabels = label;
    } else {
      previous = label;
    }
    label = next;
  }
  FLabelMark = FLastLabelSpec;
}

void TatScript::DefineLabel(QStringView AName) {
  const size_t hash = TLabelIndex::HashOf(AName);
  TLabelSpec* label = FLabelIndex.Find(AName, hash);
  DefineLabelAt(label ? label : NewLabel(AName, hash));
}

void TatScript::DefineLabel(const TLabelKey& AKey) {
  const size_t hash = TLabelIndex::HashOf(AKey);
  TLabelSpec* label = FLabelIndex.Find(AKey, hash);
  DefineLabelAt(label ? label : NewLabel(AKey, hash));
}

void TatScript::DefineLabelAt(TLabelSpec* ALabel) {
  ALabel->Address = FCodeLine;
  ALabel->Defined = true;
  FLastLabelLine = FCodeLine;
  if (ALabel->FirstRef) ResolveLabelRefs(ALabel);
}

int32_t TatScript::UseLabel(QStringView AName) {
  const size_t hash = TLabelIndex::HashOf(AName);
  TLabelSpec* label = FLabelIndex.Find(AName, hash);
  if (!label) {
    // A routine's label goes once the routine is emitted; its entry is the routine's own.
    const int32_t entry = RoutineTarget(AName);
    if (entry >= 0) {
      if (TSimplifiedCode* last = FInstructions.Last()) last->vInteger = entry;
      return entry;
    }
    label = NewLabel(AName, hash);
  }
  return UseLabelAt(label);
}

int32_t TatScript::UseLabel(const TLabelKey& AKey) {
  const size_t hash = TLabelIndex::HashOf(AKey);
  TLabelSpec* label = FLabelIndex.Find(AKey, hash);
  return UseLabelAt(label ? label : NewLabel(AKey, hash));
}

int32_t TatScript::UseLabelAt(TLabelSpec* ALabel) {
  TSimplifiedCode* last = FInstructions.Last();
  if (ALabel->Defined) {
    const auto target = static_cast<int32_t>(ALabel->Address + 1);
    if (last) last->vInteger = target;
    return target;
  }
  TAddress* ref = NewAddress();
  ref->Address = FCodeLine;
  ref->Code = last;
  if (ALabel->LastRef)
    ALabel->LastRef->Next = ref;
  else
    ALabel->FirstRef = ref;
  ALabel->LastRef = ref;
  return 0;
}

void TatScript::CheckUnresolvedLabels() {
  for (TLabelSpec* label = FFirstLabelSpec; label; label = label->Next) {
    if (!label->FirstRef) continue;
    if (FIsDebugScript && !label->Keyed) {
      // A watch calls routines of the script it was compiled against: the reference gets that
      // routine's entry instruction itself, which linking keeps (its index operand is -1).
      TatRoutineInfo* routine = FScriptInfo->RoutineByName(label->Name);
      if (routine && routine->DeclarationInstruction()) {
        for (TAddress* ref = label->FirstRef; ref; ref = ref->Next)
          if (ref->Code) {
            ref->Code->vInteger = -1;
            ref->Code->vPointer = routine->DeclarationInstruction();
          }
        ResolveLabelRefs(label);
        continue;
      }
    }
    const TSimplifiedCode* first = label->FirstRef->Code;
    CompileError(QStringLiteral("Unknown method ou subroutine: '%1'").arg(label->DisplayName()),
                 first ? first->vDebugInfo() : ScanningInputPos());
  }
}

// ---- Compile-time stacks ---------------------------------------------------------------------

String StackTypeName(TStackType AStack) {
  switch (AStack) {
    case stPendingOperators: return QStringLiteral("stPendingOperators");
    case stIdentifierList: return QStringLiteral("stIdentifierList");
    case stContext: return QStringLiteral("stContext");
    case stTempVariables: return QStringLiteral("stTempVariables");
  }
  return {};
}

void TatScript::PushStack(TStackType AStack, const Variant& AValue) {
  // Every name and operator of a unit passes through these stacks: popped elements are kept for
  // the next push instead of going back to the heap.
  TStackElement* element = FSpareStackElements;
  if (element)
    FSpareStackElements = element->Previous;
  else
    element = new TStackElement;
  element->Previous = FStack[AStack];
  element->Element = AValue;
  if (AValue.IsNull())
    element->Index = -1;
  else
    element->Index = element->Previous ? element->Previous->Index + 1 : 0;
  FStack[AStack] = element;
}

void TatScript::PushStackNull(TStackType AStack) { PushStack(AStack, Variant::Null()); }

static void RaiseEmptyStack(TatScript* AScript, TStackType AStack) {
  AScript->RuntimeError(QStringLiteral("Empty stack when trying to pop element ") +
                        StackTypeName(AStack));
}

Variant TatScript::PopStack(TStackType AStack) {
  TStackElement* top = FStack[AStack];
  if (!top) RaiseEmptyStack(this, AStack);
  Variant value = std::move(top->Element);
  top->Element = Variant();
  FStack[AStack] = top->Previous;
  top->Previous = FSpareStackElements;
  FSpareStackElements = top;
  return value;
}

Variant TatScript::PeekStack(TStackType AStack) {
  TStackElement* top = FStack[AStack];
  if (!top) RaiseEmptyStack(this, AStack);
  return top->Element;
}

String TatScript::PopStackAsString(TStackType AStack) { return PopStack(AStack).AsString(); }
double TatScript::PopStackAsFloat(TStackType AStack) { return PopStack(AStack).AsDouble(); }
int32_t TatScript::PopStackAsInteger(TStackType AStack) {
  return PopStack(AStack).AsInteger();
}
bool TatScript::PopStackAsBoolean(TStackType AStack) { return PopStack(AStack).AsBoolean(); }
int32_t TatScript::PeekStackAsInteger(TStackType AStack) {
  return PeekStack(AStack).AsInteger();
}
bool TatScript::PeekStackIsNull(TStackType AStack) { return PeekStack(AStack).IsNull(); }

void TatScript::ClearStacks() {
  for (int s = 0; s < StackTypeCount; ++s) {
    while (TStackElement* top = FStack[s]) {
      FStack[s] = top->Previous;
      delete top;
    }
  }
  while (TStackElement* spare = FSpareStackElements) {
    FSpareStackElements = spare->Previous;
    delete spare;
  }
}

// ---- Variables -------------------------------------------------------------------------------

TatVariableInfo* TatScript::DeclareVariable(const String& AName, int32_t AArgIndex,
                                            int32_t ASourcePos, bool AGlobal,
                                            TatArgumentModifier AModifier) {
  // Names repeat from routine to routine (i, s, Result): the variables share the unit's copy.
  TCodeStrings& texts = FInstructions.Strings();
  const String& name = texts.At(texts.Intern(AName));
  if (ASourcePos == -1) ASourcePos = ScanningInputPos();
  if (AGlobal) {
    TatVariablesInfo* globals = FScriptInfo->Globals();
    if (globals->FindByName(name))
      CompileError(QStringLiteral("Redeclaration of global identifier '%1'").arg(name),
                   ScanningInputPos());
    TatVariableInfo* variable = globals->Add();
    variable->SetVarName(name);
    variable->SetArgIndex(AArgIndex);
    variable->SetModifier(AModifier);
    variable->SetGlobal(true);
    variable->SetDeclarationSourcePos(ASourcePos);
    return variable;
  }
  if (!FCurrentRoutine)
    RaiseInternalError(
        QStringLiteral("Local variable '%1' declared outside of a routine").arg(name));
  if (FCurrentRoutine->VariableByName(name))
    CompileError(QStringLiteral("Redeclaration of identifier '%1'").arg(name), ASourcePos);
  return FCurrentRoutine->DeclareVariable(name, ASourcePos, AArgIndex, AModifier);
}

TatVariableInfo* TatScript::ResolveVariable(const String& AName) {
  if (FCurrentRoutine)
    if (TatVariableInfo* local = FCurrentRoutine->VariableByName(AName)) return local;
  if (TatVariableInfo* global = FScriptInfo->Globals()->FindByName(AName)) return global;
  const bool optionExplicit = FScripter ? FScripter->OptionExplicit() : true;
  if ((!optionExplicit || FSilentCompilation) && FCurrentRoutine)
    return FCurrentRoutine->DeclareVariable(AName, ScanningInputPos(), -1, moNone);
  CompileError(QStringLiteral("Undeclared variable '%1'").arg(AName), ScanningInputPos());
  return nullptr;
}

void TatScript::GenerateStoreVar(TatVariableInfo* AVariable, bool AAllowConst) {
  if (!AVariable) return;
  const String& name = AVariable->VarName();
  if (AVariable->Modifier() == moConst && !AAllowConst)
    CompileError(QStringLiteral("Cannot assign a value to constant '%1'").arg(name),
                 ScanningInputPos());
  const int32_t index = AVariable->VarIndex();
  if (AVariable->Global()) {
    if (AVariable->Modifier() == moVar) {
      CompileError(
          QStringLiteral("Internal error: Trying to generate StoreGlobalVarRef(%1)").arg(name),
          ScanningInputPos());
      return;
    }
    TSimplifiedCode* code = AppendInstruction(inStoreGlobalVar);
    code->vInteger = index;
    code->SetVString(name);
    code->SetVDebugInfo(ScanningInputPos());
    return;
  }

  const bool ref = AVariable->Modifier() == moVar;
  // A push right before the store merges into one store instruction, which keeps the push's
  // source position. Not when a label stands between them: a jump to that label expects the
  // store.
  TSimplifiedCode* last = FInstructions.Last();
  if (last && FLastLabelLine != FCodeLine) {
    switch (last->OpCode) {
      case inPushInteger:
      case inPushDouble:
        last->OpCode = last->OpCode == inPushInteger
                           ? (ref ? inStoreVarRefInteger : inStoreVarInteger)
                           : (ref ? inStoreVarRefDouble : inStoreVarDouble);
        last->vInteger = index;
        last->SetVString(name);
        return;
      case inPushString:
      case inPushConst:
        last->OpCode = last->OpCode == inPushString
                           ? (ref ? inStoreVarRefString : inStoreVarString)
                           : (ref ? inStoreVarRefConst : inStoreVarConst);
        last->vInteger = index;
        last->vInteger3 = static_cast<int32_t>(last->vString().size());
        last->SetVString(last->vString() + name);
        return;
      case inPushVar:
        last->OpCode = ref ? inCopyVarRef : inCopyVar;
        last->vInteger2 = index;
        last->vInteger3 = static_cast<int32_t>(last->vString().size());
        last->SetVString(last->vString() + name);
        return;
      default:
        break;
    }
  }
  TSimplifiedCode* code = AppendInstruction(ref ? inStoreVarRef : inStoreVar);
  code->vInteger = index;
  code->SetVString(name);
  code->SetVDebugInfo(ScanningInputPos());
}

void TatScript::GenerateVarTest(int32_t AVarIndex, const String& AVarName, uint8_t ATestKind,
                                const TLabelKey& ALabel) {
  // A test against an integer constant pushed right before it (a case label) takes the
  // constant itself: one instruction for the two. Not when a label leads to the test alone.
  TSimplifiedCode* last = FInstructions.Last();
  if (last && FLastLabelLine != FCodeLine && last->OpCode == inPushInteger && !last->vByte &&
      last->valueInt64 >= INT32_MIN && last->valueInt64 <= INT32_MAX) {
    const auto value = int32_t(last->valueInt64);
    last->OpCode = inVarTestInteger;
    last->vInteger = UseLabel(ALabel);
    last->vByte = ATestKind;
    last->vInteger2 = AVarIndex;
    last->vInteger3 = value;
    last->SetVString(AVarName);
    last->SetVDebugInfo(ScanningInputPos());
    return;
  }
  TSimplifiedCode* code = AppendInstruction(inVarTest);
  code->vInteger = UseLabel(ALabel);
  code->vByte = ATestKind;
  code->vInteger2 = AVarIndex;
  code->SetVString(AVarName);
  code->SetVDebugInfo(ScanningInputPos());
}

// ---- Host members ----------------------------------------------------------------------------

// Writes the bound-member operand into the 8-byte value slot: class index shl 17 + member
// index shl 2 + kind, with the owning class's name beside it for re-linking by name. A nil
// member binds late by name: the kind alone.
static void BindMember(TSimplifiedCode* ACode, TatClass* AClass, int AMemberIndex,
                       const String& AMemberName, TMemberKind AKind) {
  if (!ACode) return;
  ACode->vInteger2 = 0;
  if (!AClass) {
    ACode->vInteger3 = AKind;
    return;
  }
  const int classIndex = AClass->Classes() ? AClass->Index() : -1;
  if (classIndex < 0 || classIndex > MaxMemberIndex || AMemberIndex < 0 ||
      AMemberIndex > MaxMemberIndex)
    RaiseDefinitionError(
        QStringLiteral("Member '%1.%2' cannot be bound: class %3 or member %4 is outside the "
                       "registry positions compiled code can hold")
            .arg(AClass->Name(), AMemberName)
            .arg(classIndex)
            .arg(AMemberIndex));
  ACode->vInteger3 = EncodeMember(classIndex, AMemberIndex, AKind);
  ACode->SetVString2(AClass->Name());
}

void TatScript::BindGetter(TatProperty* AProperty, TSimplifiedCode* ACode) {
  if (AProperty)
    BindMember(ACode, AProperty->atClass(), AProperty->Index(), AProperty->Name(), mkGetter);
  else
    BindMember(ACode, nullptr, 0, {}, mkGetter);
}

void TatScript::BindSetter(TatProperty* AProperty, TSimplifiedCode* ACode) {
  if (AProperty)
    BindMember(ACode, AProperty->atClass(), AProperty->Index(), AProperty->Name(), mkSetter);
  else
    BindMember(ACode, nullptr, 0, {}, mkSetter);
}

void TatScript::BindMethod(TatMethod* AMethod, TSimplifiedCode* ACode) {
  if (AMethod)
    BindMember(ACode, AMethod->atClass(), AMethod->Index(), AMethod->Name(), mkMethod);
  else
    BindMember(ACode, nullptr, 0, {}, mkMethod);
}

void TatScript::DoUnknownElement(TElementContext& AContext) {
  if (FScripter) FScripter->DoUnknownElement(AContext);
}

// ---- Errors ----------------------------------------------------------------------------------

void TatScript::CompileError(const String& AMsg, int32_t APos) {
  if (FSilentCompilation) return;
  int row = 0;
  int col = 0;
  GetRowColFromSource(APos, row, col);
  CompileErrorAt(AMsg, row, col);
}

void TatScript::CompileErrorAt(const String& AMsg, int ARow, int ACol) {
  if (FSilentCompilation) return;
  if (FScripter) FScripter->CompileError(AMsg, ARow, ACol, this);
  // Without a scripter (or should its handler return) the compile still ends here.
  throw EatCompileError(AMsg + QStringLiteral(".\r\nSource position: %1,%2").arg(ARow).arg(ACol));
}

}  // namespace orv
