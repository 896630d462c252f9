#pragma once
// Fast forms of host routines that only read their arguments (Length, Copy, Pos, Abs ...).
//
// A library registers, next to a routine's TMachineProc code, a function that computes the
// same result straight from the argument values. Linking turns a bound call of such a routine
// whose arguments are pushed right before it (variables, constants, or values already on the
// stack) and whose result is read once into one step: the fast form reads the variables in
// place, so a string argument is neither copied onto the stack nor let go after the call. The
// fast form takes only the argument kinds it handles exactly like the routine and raises
// nothing; for anything else it answers false and the call runs as the single instructions.

#include "source/core/machine_proc.h"

#include <cstdint>

namespace orv {

class Variant;

// Arguments with references followed, left to right as written. AResult may be the slot of
// the first argument: read every argument before writing it.
using TFastHostCall = bool (*)(const Variant* const* AArgs, int ACount, Variant& AResult);

inline constexpr int MaxFastHostCallArgs = 4;

// What a fast form gives when it takes the call: a number (Integer, Int64 or Double) or a text.
// A number run may take a call of either inside it (a text only as another call's argument or
// as the value it stores); a form that gives a number where it promised a text or the other
// way round only costs the run its step.
enum class TFastHostResult : uint8_t { Number, Text };

// Registers AFast for the routine whose code is ACode (again: replaces it).
void RegisterFastHostCall(TMachineProc::TCode ACode, TFastHostCall AFast,
                          TFastHostResult AResult);
TFastHostCall FindFastHostCall(TMachineProc::TCode ACode);
// The result kind registered with ACode's fast form (Number when it has none).
TFastHostResult FastHostResultOf(TMachineProc::TCode ACode);

}  // namespace orv
