#include "languages/libraries/dll_calls.h"

#include "platform/rtl/native_code.h"
#include "platform/ffi/foreign_call.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/varrec.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace orv {

String TVarRecKindName(int AKind) {
  static const char* const names[] = {
      "vtInteger",  "vtBoolean",    "vtChar",        "vtExtended",  "vtString",
      "vtPointer",  "vtPChar",      "vtObject",      "vtClass",     "vtWideChar",
      "vtPWideChar", "vtAnsiString", "vtCurrency",   "vtVariant",   "vtInterface",
      "vtWideString", "vtInt64",    "vtUnicodeString"};
  if (AKind >= 0 && AKind <= vtUnicodeString) return QLatin1String(names[AKind]);
  return QString::number(AKind);
}

namespace {

// How a declared type travels to and from a C function. The type codes are those of
// SystemTypeFromName: the code mod 100 is the platform's argument kind, the hundreds the exact
// width. Integers of every width go at that width; floating types as float, double or the C
// long double; texts as pointers to NUL-terminated characters (UTF-8 for the 8-bit string
// types, UTF-16 for the wide ones); currency as its value times 10,000 in 64 bits.
enum TMarshal : uint8_t {
  mkInt32, mkUInt32, mkBool, mkChar8, mkChar16, mkUInt8, mkSInt8, mkUInt16, mkSInt16,
  mkExtended, mkSingle, mkDouble, mkCurrency, mkInt64, mkComp,
  mkText8, mkText16, mkPointer, mkObject, mkClass,
  mkUnsupported,  // Variant (our Variant is not the platform's), untyped, unknown codes
};

TMarshal MarshalOf(int32_t ACode) {
  switch (ACode) {
    case 0: case 100: return mkInt32;
    case 200: case 300: return mkUInt32;
    case 1: return mkBool;
    case 2: return mkChar8;
    case 9: return mkChar16;
    case 502: return mkUInt8;
    case 602: return mkSInt8;
    case 709: return mkUInt16;
    case 809: return mkSInt16;
    case 3: return mkExtended;
    case 400: return mkSingle;
    case 912: case 1012: case 1112: return mkDouble;
    case 12: return mkCurrency;
    case 16: return mkInt64;
    case 1212: return mkComp;
    case 4: case 6: case 11: return mkText8;
    case 10: case 15: case 17: return mkText16;
    case 5: case 14: return mkPointer;
    case 7: return mkObject;
    case 8: return mkClass;
    default: return mkUnsupported;
  }
}

TForeignType NativeOf(TMarshal AKind) {
  switch (AKind) {
    case mkInt32: return foSInt32;
    case mkUInt32: return foUInt32;
    case mkBool: case mkChar8: case mkUInt8: return foUInt8;
    case mkSInt8: return foSInt8;
    case mkChar16: case mkUInt16: return foUInt16;
    case mkSInt16: return foSInt16;
    case mkExtended: return foLongDouble;
    case mkSingle: return foFloat;
    case mkDouble: return foDouble;
    case mkCurrency: case mkInt64: case mkComp: return foSInt64;
    default: return foPointer;
  }
}

String KindNameOfCode(int32_t ACode) { return TVarRecKindName(ACode >= 0 ? ACode % 100 : ACode); }

// The shape of one call, worked out once per declaration: how each argument and the result
// travel, and the prepared call interface.
struct TCallPlan {
  std::vector<TMarshal> Args;
  std::vector<bool> ByRef;
  TMarshal Result = mkInt32;
  std::unique_ptr<TForeignSignature> Signature;
};

std::unique_ptr<TCallPlan> MakePlan(std::span<const TDLLArgument> AArgs, int32_t AResultType) {
  auto plan = std::make_unique<TCallPlan>();
  std::vector<TForeignType> natives;
  for (size_t i = 0; i < AArgs.size(); ++i) {
    const TMarshal kind = MarshalOf(AArgs[i].TypeCode);
    if (kind == mkUnsupported)
      throw Exception(QStringLiteral("Argument #%1 type (%2) not supported")
                          .arg(i)
                          .arg(KindNameOfCode(AArgs[i].TypeCode)));
    plan->Args.push_back(kind);
    plan->ByRef.push_back(AArgs[i].ByRef);
    natives.push_back(AArgs[i].ByRef ? foPointer : NativeOf(kind));
  }
  // Texts returned by the platform's string types came back through a hidden parameter in a
  // layout only its own libraries know; a C function returns a character pointer (PAnsiChar,
  // PChar) instead. Codes not listed are read as 32-bit integers.
  switch (AResultType) {
    case 4: case 11: case 13: case 15: case 17:
      throw Exception(
          QStringLiteral("Result type (%1) not supported").arg(KindNameOfCode(AResultType)));
    case 6: plan->Result = mkText8; break;
    case 10: plan->Result = mkText16; break;
    default: {
      const TMarshal kind = MarshalOf(AResultType);
      plan->Result = kind == mkUnsupported ? mkInt32 : kind;
    }
  }
  plan->Signature = std::make_unique<TForeignSignature>(NativeOf(plan->Result), natives);
  return plan;
}

// One argument in native form: the value itself, or for a by-reference argument the variable
// the library gets the address of. Texts live in their holders for the whole call.
struct TNativeArg {
  union {
    uint8_t U8;
    int8_t S8;
    uint16_t U16;
    int16_t S16;
    uint32_t U32;
    int32_t S32;
    int64_t S64;
    float Single;
    double Double;
    long double Extended;
    void* Pointer;
  } Value;
  void* Reference;  // by reference: the address passed, of Value
  QByteArray Text8;
  String Text16;
  const void* Passed;  // what an object or class argument passed, to tell a changed reference
};

int64_t ToCurrencyUnits(const Variant& AValue) {
  const Variant& value = AValue.Deref();
  if (value.VType() == varCurrency) return value.AsCurrency().Scaled;
  return int64_t(std::nearbyint(VarToFloat(value) * double(Currency::Scale)));
}

void ToNative(TMarshal AKind, const Variant& AValue, TNativeArg& AArg) {
  std::memset(&AArg.Value, 0, sizeof AArg.Value);
  switch (AKind) {
    case mkInt32: AArg.Value.S32 = VarToInteger(AValue); break;
    case mkUInt32: AArg.Value.U32 = uint32_t(VarToInt64(AValue)); break;
    case mkBool: AArg.Value.U8 = VarToInteger(AValue) != 0 ? 1 : 0; break;
    case mkChar8: AArg.Value.U8 = uint8_t(VarToChar(AValue)); break;
    case mkChar16: AArg.Value.U16 = VarToWideChar(AValue); break;
    case mkUInt8: AArg.Value.U8 = uint8_t(VarToInteger(AValue)); break;
    case mkSInt8: AArg.Value.S8 = int8_t(VarToInteger(AValue)); break;
    case mkUInt16: AArg.Value.U16 = uint16_t(VarToInteger(AValue)); break;
    case mkSInt16: AArg.Value.S16 = int16_t(VarToInteger(AValue)); break;
    case mkExtended: AArg.Value.Extended = VarToFloat(AValue); break;
    case mkSingle: AArg.Value.Single = float(VarToFloat(AValue)); break;
    case mkDouble: AArg.Value.Double = VarToFloat(AValue); break;
    case mkCurrency: AArg.Value.S64 = ToCurrencyUnits(AValue); break;
    case mkInt64: case mkComp: AArg.Value.S64 = VarToInt64(AValue); break;
    case mkText8:
      AArg.Text8 = VarToString(AValue).toUtf8();
      AArg.Value.Pointer = AArg.Text8.data();
      break;
    case mkText16:
      AArg.Text16 = VarToString(AValue);
      AArg.Value.Pointer = AArg.Text16.data();
      break;
    case mkPointer:
      AArg.Value.Pointer = reinterpret_cast<void*>(intptr_t(VarToInt64(AValue)));
      break;
    case mkObject: AArg.Value.Pointer = VarToObject(AValue); break;
    case mkClass: {
      TObject* object = VarToObject(AValue);
      auto* cls = dynamic_cast<TatClass*>(object);
      AArg.Value.Pointer =
          cls ? const_cast<void*>(static_cast<const void*>(cls->ClassRef())) : object;
      break;
    }
    case mkUnsupported: break;
  }
  AArg.Passed = AArg.Value.Pointer;
}

String Utf8Text(const void* AText) {
  return AText ? QString::fromUtf8(static_cast<const char*>(AText)) : String();
}

String Utf16Text(const void* AText) {
  return AText ? QString::fromUtf16(static_cast<const char16_t*>(AText)) : String();
}

Variant PointerValue(void* APointer) { return Variant(int64_t(intptr_t(APointer))); }

// A by-reference argument's variable after the call, as the script's value. Narrow integers
// stay numbers, whatever their character-like kind code.
Variant FromVariable(TMarshal AKind, const TNativeArg& AArg, const Variant& AOld) {
  switch (AKind) {
    case mkInt32: return Variant(AArg.Value.S32);
    case mkUInt32: return Variant(AArg.Value.U32);
    case mkBool: return Variant(AArg.Value.U8 != 0);
    case mkChar8: return Variant(String(QChar(AArg.Value.U8)));
    case mkChar16: return Variant(String(QChar(AArg.Value.U16)));
    case mkUInt8: return Variant(int(AArg.Value.U8));
    case mkSInt8: return Variant(int(AArg.Value.S8));
    case mkUInt16: return Variant(int(AArg.Value.U16));
    case mkSInt16: return Variant(int(AArg.Value.S16));
    case mkExtended: return Variant(double(AArg.Value.Extended));
    case mkSingle: return Variant(double(AArg.Value.Single));
    case mkDouble: return Variant(AArg.Value.Double);
    case mkCurrency: return Variant(double(AArg.Value.S64) / double(Currency::Scale));
    case mkComp: return Variant(double(AArg.Value.S64));
    case mkInt64: return Variant(AArg.Value.S64);
    case mkText8: return Variant(Utf8Text(AArg.Value.Pointer));
    case mkText16: return Variant(Utf16Text(AArg.Value.Pointer));
    case mkPointer: return PointerValue(AArg.Value.Pointer);
    case mkObject:
    case mkClass:
      // Objects cross into scripts only as the references they were: anything else the library
      // left there is an address.
      return AArg.Value.Pointer == AArg.Passed ? AOld.Deref() : PointerValue(AArg.Value.Pointer);
    case mkUnsupported: break;
  }
  return Variant::Null();
}

Variant FromResult(TMarshal AKind, const TForeignValue& AResult) {
  switch (AKind) {
    case mkInt32: return Variant(int32_t(AResult.Int64));
    case mkUInt32: return Variant(uint32_t(AResult.UInt64));
    case mkBool: return Variant(AResult.UInt64 != 0);
    case mkChar8: return Variant(String(QChar(char16_t(AResult.UInt64))));
    case mkChar16: return Variant(String(QChar(char16_t(AResult.UInt64))));
    case mkUInt8: case mkSInt8: case mkUInt16: case mkSInt16: return Variant(int(AResult.Int64));
    case mkExtended: return Variant(double(AResult.Extended));
    case mkSingle: return Variant(double(AResult.Single));
    case mkDouble: return Variant(AResult.Double);
    case mkCurrency: return Variant(double(AResult.Int64) / double(Currency::Scale));
    case mkComp: return Variant(double(AResult.Int64));
    case mkInt64: return Variant(AResult.Int64);
    case mkText8: return Variant(Utf8Text(AResult.Pointer));
    case mkText16: return Variant(Utf16Text(AResult.Pointer));
    default: return PointerValue(AResult.Pointer);
  }
}

Variant Execute(const TCallPlan& APlan, void* AEntry, std::span<TDLLArgument> AArgs) {
  const size_t count = AArgs.size();
  std::vector<TNativeArg> natives(count);
  std::vector<void*> values(count);
  for (size_t i = 0; i < count; ++i) {
    TNativeArg& native = natives[i];
    ToNative(APlan.Args[i], AArgs[i].Value, native);
    if (APlan.ByRef[i]) {
      native.Reference = &native.Value;
      values[i] = &native.Reference;
    } else {
      values[i] = &native.Value;
    }
  }
  const TForeignValue result = APlan.Signature->Call(AEntry, values.data());
  for (size_t i = 0; i < count; ++i)
    if (APlan.ByRef[i]) AArgs[i].Value = FromVariable(APlan.Args[i], natives[i], AArgs[i].Value);
  return FromResult(APlan.Result, result);
}

}  // namespace

Variant CallDLLFunction(const String& ADllName, const String& AFuncName,
                        std::span<TDLLArgument> AArgs, TatCallingConvention,
                        int32_t AResultType) {
  void* entry = ForeignFunction(ADllName, AFuncName);
  const std::unique_ptr<TCallPlan> plan = MakePlan(AArgs, AResultType);
  return Execute(*plan, entry, AArgs);
}

// ---------------------------------------------------------------------------------------------
// External routines

namespace {

// What a method of the "_DLL_" library calls: a copy of its routine's declaration, so that the
// method never depends on the routine's symbol information (a method may outlive it: the
// library's class stays in the registry when a unit is compiled again). The library and the
// function are looked up on the first call, and the call's shape is prepared then, once.
struct TExternalCall {
  TatCustomScripter* Scripter = nullptr;
  String MethodName;
  String Dll;
  String ExportName;
  TatCallingConvention Convention = ccStdCall;
  bool IsFunction = false;
  int32_t ResultType = 0;
  std::vector<int32_t> TypeCodes;
  std::vector<bool> ByRef;

  std::mutex Lock;
  void* Entry = nullptr;
  std::unique_ptr<TCallPlan> Plan;

  String Key() const {
    QStringList parts{QString::number(quintptr(Scripter)), MethodName, Dll, ExportName,
                      QString::number(int(Convention)), QString::number(IsFunction),
                      QString::number(ResultType)};
    for (size_t i = 0; i < TypeCodes.size(); ++i)
      parts << QString::number(TypeCodes[i]) + (ByRef[i] ? QStringLiteral("&") : String());
    return parts.join(QChar(0));
  }
};

// Declarations live as long as the process; equal declarations of a scripter share one.
struct TExternalCalls {
  std::mutex Lock;
  QHash<String, TExternalCall*> Calls;
};

TExternalCalls& ExternalCalls() {
  static TExternalCalls calls;
  return calls;
}

TExternalCall* SharedExternalCall(std::unique_ptr<TExternalCall> ACall) {
  TExternalCalls& calls = ExternalCalls();
  const String key = ACall->Key();
  std::lock_guard guard(calls.Lock);
  TExternalCall*& shared = calls.Calls[key];
  if (!shared) shared = ACall.release();
  return shared;
}

void ExternalCallProc(void* AData, TatVirtualMachine* AMachine) {
  TExternalCall& call = *static_cast<TExternalCall*>(AData);
  if (!call.Scripter || !call.Scripter->AllowDLLCalls())
    throw EatRuntimeError(
        QStringLiteral("Cannot call external function \"%1\". DLL calls not allowed in scripter.")
            .arg(call.MethodName));
  const size_t count = call.TypeCodes.size();
  std::vector<TDLLArgument> args(count);
  for (size_t i = 0; i < count; ++i) {
    args[i].Value = AMachine->InputArg(int(i));
    args[i].TypeCode = call.TypeCodes[i];
    args[i].ByRef = call.ByRef[i];
  }
  const TCallPlan* plan;
  void* entry;
  {
    std::lock_guard guard(call.Lock);
    if (!call.Entry) call.Entry = ForeignFunction(call.Dll, call.ExportName);
    if (!call.Plan) call.Plan = MakePlan(args, call.IsFunction ? call.ResultType : 0);
    plan = call.Plan.get();
    entry = call.Entry;
  }
  const Variant result = Execute(*plan, entry, args);
  if (call.IsFunction) AMachine->ReturnOutputArg(result);
  for (size_t i = count; i-- > 0;)
    if (args[i].ByRef) AMachine->SetInputArg(int(i), args[i].Value);
}

}  // namespace

void PrepareExternalClass(TatRoutineInfo* ARoutine) {
  TatScriptInfo* info = ARoutine ? ARoutine->ScriptInfo() : nullptr;
  TatScript* script = info ? info->Script() : nullptr;
  TatCustomScripter* scripter = script ? script->Scripter() : nullptr;
  if (!scripter) return;
  auto* dll = dynamic_cast<TatDLL*>(
      scripter->LoadLibrary(TatDLL::LibraryName(), /*ADefault=*/true, /*ASilent=*/false));
  if (!dll) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  dll->SetScript(script);
  script->SetLoadedDLL(true);
  dll->SetFileName(ARoutine->ExternalDll());
  if (!script->UsedUnits()->FindByName(TatDLL::LibraryName())) {
    TatUsedUnit* used = script->UsedUnits()->Add();
    used->UnitName = TatDLL::LibraryName();
    used->IsDefault = true;
    used->IsScript = false;
    used->DeclSourcePos = -1;
  }

  auto call = std::make_unique<TExternalCall>();
  call->Scripter = scripter;
  call->MethodName = ARoutine->Name();
  if (call->MethodName.startsWith(QLatin1Char('@'))) call->MethodName.remove(0, 1);
  call->MethodName.truncate(999);
  call->Dll = ARoutine->ExternalDll();
  call->ExportName = ARoutine->ExternalName();
  call->Convention = ARoutine->CallingConvention();
  call->IsFunction = ARoutine->IsFunction();
  TatVariablesInfo* variables = ARoutine->Variables();
  const int argCount = variables->Count() - (call->IsFunction ? 1 : 0);
  std::vector<int> byRefPositions;
  for (int i = 0; i < argCount; ++i) {
    TatVariableInfo* variable = variables->Items(i);
    call->TypeCodes.push_back(variable->SystemType());
    call->ByRef.push_back(variable->Modifier() == moVar);
    if (variable->Modifier() == moVar) byRefPositions.push_back(i);
  }
  if (call->IsFunction && variables->Count() > 0)
    call->ResultType = variables->Items(variables->Count() - 1)->SystemType();
  const String methodName = call->MethodName;
  const bool isFunction = call->IsFunction;
  TExternalCall* shared = SharedExternalCall(std::move(call));

  TatClass* resultClass = ARoutine->ResultClass();
  TatMethod* method = dll->atClass()->DefineMethod(
      methodName, argCount < 0 ? 0 : argCount, isFunction ? tkVariant : tkNone,
      isFunction && resultClass ? resultClass->ClassRef() : nullptr,
      TMachineProc(&ExternalCallProc, shared), false, 0);
  if (ARoutine->ByRefArgMask() > 0 || !byRefPositions.empty()) method->SetVarArgs(byRefPositions);
}

void RegisterDLLCalls() {
  static const bool registered = [] {
    PrepareExternalRoutineHook = &PrepareExternalClass;
    return true;
  }();
  (void)registered;
}

bool TakeAllowDLLCallsOption(int& argc, char** argv) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--allow-dll-calls") == 0)
      found = true;
    else
      argv[kept++] = argv[i];
  }
  if (kept < argc) argv[kept] = nullptr;
  argc = kept;
  // The same consent covers native code reached outside script runs (a form read in a designer).
  SetNativeCodeAllowedOutsideRuns(found);
  return found;
}

namespace {
// Installs the hook while the program starts whenever this unit is linked in.
const bool DLLCallsRegistered = (RegisterDLLCalls(), true);
}  // namespace

}  // namespace orv
