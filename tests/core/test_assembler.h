#pragma once
// A small assembler for machine tests: instruction lists written as text, one instruction a
// line, assembled into a TSimplifiedCodeList or through a script unit's emitter.
//
//   @f:      Prepare 1 'f'          ; a label, then the instruction with its operands
//            StoreInput 0
//            PushVar 0
//            PushInteger 1
//            OperAdd
//            Ret
//   @main:   Prepare 0 '___MAIN___'
//            PushInteger 41
//            Call @f b=1
//            PushOutput 0
//            Ret
//
// Mnemonics are instruction names without "in". Operands:
//   - the first bare number or @label is vInteger; the next ones fill the value slot as the
//     instruction table describes it (an integer or real constant, vInteger2, then vInteger3);
//   - 'text' is vString ('' inside doubles the quote), a second 'text' is vString2; string
//     constants of the store and test instructions set vInteger3 to their length;
//   - key=value sets a field: b (vByte), s (vSmallInt), i (vInteger), i1, i2, i3 (labels allowed),
//     d (vDouble), n (valueInt64), len (vInteger3), u (vByte 1: unsigned constant);
//   - m=late:get|late:set|late:call binds a member late; m=Class.Member:get|set|call binds it
//     through the resolver (class and member positions in the registry).
// Every instruction's vDebugInfo is its line as the source position: packed (column 1, the
// line), or the character position of the line's start when assembling for a script unit.
// Errors in the text throw std::runtime_error naming the line.

#include "source/core/simplified_code.h"

#include <functional>

namespace orv {

struct TAssemblerOptions {
  // The class and member positions of Class.Member for m= operands; false when unknown.
  std::function<bool(const String& AClass, const String& AMember, bool AMethod, int& AClassIndex,
                     int& AMemberIndex)>
      ResolveMember;
  // Source positions as character positions of line starts in the text joined by CR LF (the
  // way a script unit counts them before expanding them), instead of packed rows and columns.
  bool CharacterPositions = false;
};

// Assembles AText, appending each instruction through AAppend.
void Assemble(const String& AText, const std::function<TSimplifiedCode*(TInstruction)>& AAppend,
              const TAssemblerOptions& AOptions = {});

// Assembles AText into AList (cleared first).
void Assemble(const String& AText, TSimplifiedCodeList& AList,
              const TAssemblerOptions& AOptions = {});

}  // namespace orv
