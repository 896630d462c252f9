#pragma once
// Declarations both languages make the same way, whatever their grammar: the units of a uses or
// imports clause, and routines with their forward prototypes.

#include "platform/rtl/types.h"
#include "source/core/script_info.h"

namespace orv {

class TatFrontEndScript;
class TatScript;
class TNoTerminalNode;
struct TSimplifiedCode;

// Loads the library of each identifier child (rule AIdRule) of a uses or imports node, in source
// order, popping one name from the identifier stack for each (the node's children are scanned
// last to first, so the names come off in source order), and records the units used. A library
// that cannot be loaded is a compile error with its own message; a used unit that does not
// compile keeps its own error, and a silent abort passes through.
void LoadUsedUnits(TatFrontEndScript& AScript, const TNoTerminalNode* ANode, int AIdRule,
                   bool ADefault);

// Declares a routine in the unit's symbol information. A declaration without body (forward or
// external, APrototype) of a name already declared, or a body for a name that already has one,
// is a compile error; a body for a prototype completes it: the prototype is renamed "#" + name
// and becomes the new routine's Prototype. AVisibility, when the language states one, must be
// the prototype's. In a silent compile the errors are skipped and a routine is declared anyway.
TatRoutineInfo* DeclareUnitRoutine(TatScript& AScript, const String& AName,
                                   TSimplifiedCode* APrepare, bool AIsFunction, bool APrototype,
                                   const TatRoutineVisibility* AVisibility = nullptr);

}  // namespace orv
