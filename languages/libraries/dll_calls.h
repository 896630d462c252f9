#pragma once
// Calls from scripts into functions of shared libraries. A script declares such a routine as
// external, in Pascal
//
//   function Twice(X: Double): Double; cdecl; external 'libfoo.so.1' name 'twice';
//
// and in Basic
//
//   Function Twice Lib "libfoo.so.1" Alias "twice" (ByVal X As Double) As Double
//
// The declaration becomes a method of the scripter's "_DLL_" library; calling it converts each
// argument by its declared type into its native form, calls the function with the platform's C
// calling convention (every convention keyword is accepted and means that one), converts the
// result back and writes by-reference arguments back into the script's variables. Scripts may
// call libraries only when the scripter's AllowDLLCalls is set.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/script_info.h"

#include <cstdint>
#include <span>

namespace orv {

// The name of an argument kind (the platform's open-array kinds, "vtInteger" to
// "vtUnicodeString"); any other number as its decimal text.
String TVarRecKindName(int AKind);

// One argument of a library call: the script's value, the type code of its declared type
// (TatVariableInfo::SystemType) and whether the library gets the address of a variable that
// holds it. After the call a by-reference argument's Value holds what the library left there.
struct TDLLArgument {
  Variant Value;
  int32_t TypeCode = -1;
  bool ByRef = false;
};

// Calls AFuncName of the library ADllName and gives its result by the result's type code
// (0 for a procedure). Errors: "Cannot load library %s", "Function %s not found in library %s",
// "Argument #%d type (%s) not supported" for an argument whose type cannot be passed to a C
// function (Variant, untyped), "Result type (%s) not supported" likewise for the result
// (strings and Variants, which the platform returned through a hidden parameter).
Variant CallDLLFunction(const String& ADllName, const String& AFuncName,
                        std::span<TDLLArgument> AArgs, TatCallingConvention ACallConv,
                        int32_t AResultType);

// Makes a routine declared external callable, as a method of the "_DLL_" library of the
// routine's scripter; the front ends call it for each external declaration, and loading
// compiled code calls it again for each external routine.
void PrepareExternalClass(TatRoutineInfo* ARoutine);

// Installs PrepareExternalClass as the script units' hook for external routines (once).
void RegisterDLLCalls();

// The script runners' option "--allow-dll-calls": true when it is among the arguments, which
// it is then taken out of. Native code outside script runs is allowed as the option says
// (SetNativeCodeAllowedOutsideRuns); the program gives its scripters the same switch.
bool TakeAllowDLLCallsOption(int& argc, char** argv);

}  // namespace orv
