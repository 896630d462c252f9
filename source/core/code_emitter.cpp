// The code emitter: the part of TatScript that the language front ends call while they walk a
// parse tree. It knows nothing of either language's syntax.

#include "source/core/code_emitter.h"

#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/scripter.h"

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

// Labels are found by name without regard to case; the linked list keeps their order of
// creation.
TLabelSpec* TatScript::FindLabel(const String& AName) const {
  const auto found = FLabelIndex.find(AName);
  return found == FLabelIndex.end() ? nullptr : found->second;
}

TLabelSpec* TatScript::NewLabel(const String& AName) {
  auto* label = new TLabelSpec;
  label->Name = AName;
  if (FLastLabelSpec)
    FLastLabelSpec->Next = label;
  else
    FFirstLabelSpec = label;
  FLastLabelSpec = label;
  FLabelIndex.emplace(label->Name, label);
  return label;
}

void TatScript::ResolveLabelRefs(TLabelSpec* ALabel) {
  TAddress* ref = ALabel->FirstRef;
  while (ref) {
    if (ref->Code) ref->Code->vInteger = static_cast<int32_t>(ALabel->Address + 1);
    TAddress* next = ref->Next;
    delete ref;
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
  TLabelSpec* label = FFirstLabelSpec;
  while (label) {
    TAddress* ref = label->FirstRef;
    while (ref) {
      TAddress* next = ref->Next;
      delete ref;
      ref = next;
    }
    TLabelSpec* next = label->Next;
    delete label;
    label = next;
  }
  FFirstLabelSpec = nullptr;
  FLastLabelSpec = nullptr;
  FLabelMark = nullptr;
  FLabelIndex.clear();
}

void TatScript::ReleaseStatementLabels() {
  TLabelSpec* previous = FLabelMark;
  TLabelSpec* label = FLabelMark ? FLabelMark->Next : FFirstLabelSpec;
  while (label) {
    TLabelSpec* next = label->Next;
    if (label->Defined && !label->FirstRef && label->Name.startsWith(QLatin1Char('@'))) {
      FLabelIndex.erase(label->Name);
      if (previous)
        previous->Next = next;
      else
        FFirstLabelSpec = next;
      if (FLastLabelSpec == label) FLastLabelSpec = previous;
      delete label;
    } else {
      previous = label;
    }
    label = next;
  }
  FLabelMark = FLastLabelSpec;
}

void TatScript::DefineLabel(const String& AName) {
  TLabelSpec* label = FindLabel(AName);
  if (!label) label = NewLabel(AName);
  label->Address = FCodeLine;
  label->Defined = true;
  FLastLabelLine = FCodeLine;
  if (label->FirstRef) ResolveLabelRefs(label);
}

int32_t TatScript::UseLabel(const String& AName) {
  TLabelSpec* label = FindLabel(AName);
  if (!label) label = NewLabel(AName);
  TSimplifiedCode* last = FInstructions.Last();
  if (label->Defined) {
    const auto target = static_cast<int32_t>(label->Address + 1);
    if (last) last->vInteger = target;
    return target;
  }
  auto* ref = new TAddress;
  ref->Address = FCodeLine;
  ref->Code = last;
  if (label->LastRef)
    label->LastRef->Next = ref;
  else
    label->FirstRef = ref;
  label->LastRef = ref;
  return 0;
}

void TatScript::CheckUnresolvedLabels() {
  for (TLabelSpec* label = FFirstLabelSpec; label; label = label->Next) {
    if (!label->FirstRef) continue;
    if (FIsDebugScript) {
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
    CompileError(QStringLiteral("Unknown method ou subroutine: '%1'").arg(label->Name),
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
                                const String& ALabelName) {
  TSimplifiedCode* code = AppendInstruction(inVarTest);
  code->vInteger = UseLabel(ALabelName);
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
