#pragma once
// What the routine libraries share: a registration table row per routine, and small readers and
// writers over the host-call interface that several routines need.
//
// Each routine is a plain function `void XxxProc(void* ALibrary, TatVirtualMachine* AMachine)`:
// the code part of a TMachineProc whose data part is the library instance, so the registry sees
// the library as the object of every routine.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/class_registry.h"
#include "source/core/machine_proc.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace orv {

class TatScripterLibrary;
class TatVirtualMachine;

using TRoutineCode = TMachineProc::TCode;

// One routine as a library registers it. ArgCount -1 takes the count from the parameter text
// (its parameters are separated by semicolons).
struct TRoutineDef {
  const char* Name;
  int ArgCount;
  int DefArgCount;
  TatTypeKind ResultKind;
  TRoutineCode Code;
  const char* Hints = nullptr;
  uint32_t ByRefMask = 0;  // bit n: argument n is passed by reference
  TClass ResultClass = nullptr;
};

// Bit mask of by-reference argument positions.
constexpr uint32_t ByRef(std::initializer_list<int> APositions) {
  uint32_t mask = 0;
  for (int p : APositions) mask |= 1u << (p % 32);
  return mask;
}

// The registry class of the library instance's own class.
TatClass* DefineLibraryClass(TatScripterLibrary* ALibrary);
// Defines the routines on AClass in table order, each bound to ALibrary, once the class's
// methods are first needed.
void DefineRoutines(TatClass* AClass, void* ALibrary, std::span<const TRoutineDef> ARoutines);
// The number of parameters of a parameter text ("A: string; B: integer" has two).
int ParameterCount(const char* AHints);

// The registration tables of the system and the VBScript-style library, in registration order.
std::span<const TRoutineDef> SystemRoutineTable();
std::span<const TRoutineDef> VBScriptRoutineTable();

// ---- Shared readers and writers ------------------------------------------------------------

// A date result: the variant date type, as a TDateTime assigned to a Variant.
void ReturnDate(TatVirtualMachine* AMachine, TDateTime AValue);
// A delimiter argument: the first character of a text (none for an empty text), or the
// character code of any other value.
String CharArgument(TatVirtualMachine* AMachine, int AIndex);
// Math results: a finite argument must give a finite result, as the platform's floating-point
// unit raises on invalid operations, division by zero and overflow, unless the control word
// masks that exception.
double CheckedFloat(double AArgument, double AResult);
// A new automation object (shared by CreateOleObject and CreateObject).
void CreateOleObjectProc(void*, TatVirtualMachine* AMachine);

}  // namespace orv
