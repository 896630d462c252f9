#include "languages/libraries/library_routines.h"

#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <cmath>
#include <vector>

namespace orv {

int ParameterCount(const char* AHints) {
  if (!AHints) return 0;
  bool any = false;
  int count = 1;
  for (const char* p = AHints; *p; ++p) {
    if (*p == ';') ++count;
    else if (*p != ' ') any = true;
  }
  return any ? count : 0;
}

TatClass* DefineLibraryClass(TatScripterLibrary* ALibrary) {
  return ALibrary->Scripter()->DefineClass(ALibrary->ClassType());
}

namespace {
void DefineRoutinesNow(TatClass* AClass, void* ALibrary, std::span<const TRoutineDef> ARoutines) {
  for (const TRoutineDef& r : ARoutines) {
    const int argCount = r.ArgCount >= 0 ? r.ArgCount : ParameterCount(r.Hints);
    TatMethod* method = AClass->DefineMethod(
        QLatin1String(r.Name), argCount, r.ResultKind, r.ResultClass,
        TMachineProc(r.Code, ALibrary), false, r.DefArgCount,
        r.Hints ? String(QLatin1String(r.Hints)) : String());
    if (r.ByRefMask) {
      std::vector<int> positions;
      for (int i = 0; i < 32; ++i)
        if (r.ByRefMask & (1u << i)) positions.push_back(i);
      method->SetVarArgs(positions);
    }
  }
}

// Whether the table has a routine under the lookup key. The names are ASCII, so their keys are
// their lower case; a name past ASCII that matches so far is taken as a match.
bool DefinesKey(std::span<const TRoutineDef> ARoutines, const String& AKey) {
  const char16_t* key = reinterpret_cast<const char16_t*>(AKey.constData());
  const qsizetype size = AKey.size();
  for (const TRoutineDef& r : ARoutines) {
    qsizetype i = 0;
    for (; i < size; ++i) {
      auto c = static_cast<unsigned char>(r.Name[i]);
      if (c >= 128) return true;
      if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
      if (c != key[i]) break;  // also at the name's end
    }
    if (i == size && r.Name[i] == 0) return true;
  }
  return false;
}
}  // namespace

void DefineRoutines(TatClass* AClass, void* ALibrary, std::span<const TRoutineDef> ARoutines) {
  AClass->DeferMethods(
      [ALibrary, ARoutines](TatClass* AOwner) { DefineRoutinesNow(AOwner, ALibrary, ARoutines); },
      [ARoutines](const String& AKey) { return DefinesKey(ARoutines, AKey); });
}

void ReturnDate(TatVirtualMachine* AMachine, TDateTime AValue) {
  AMachine->ReturnOutputArg(Variant::FromDate(AValue));
}

String CharArgument(TatVirtualMachine* AMachine, int AIndex) {
  const Variant& arg = AMachine->InputArg(AIndex);
  if (arg.IsString()) return arg.VString().left(1);
  return String(QChar(AMachine->GetInputArgAsChar(AIndex)));
}

double CheckedFloat(double AArgument, double AResult) {
  if (std::isfinite(AArgument) && !std::isfinite(AResult)) {
    if (std::isnan(AResult)) FloatException(feInvalidOp);
    // A pole (the logarithm of 0) rather than a result too large to hold.
    else if (AArgument == 0.0) FloatException(feZeroDivide);
    else FloatException(feOverflow);
  }
  return AResult;
}

}  // namespace orv
