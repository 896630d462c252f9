#pragma once
// The code emitter's own types. The emitter is the part of a script unit (TatScript) that the
// language front ends call while they walk a parse tree: it owns the instruction list, the code
// labels with their forward references, four compile-time stacks, the declaration and
// resolution of variables, the encoding of bound host members and the reporting of compile
// errors. Its operations are members of TatScript (script.h); their bodies are in
// code_emitter.cpp.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/simplified_code.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

class TatClass;

// The four compile-time stacks. A Null value pushed on one is a mark after which the element
// count (TStackElement::Index) restarts at 0.
enum TStackType : uint8_t { stPendingOperators, stIdentifierList, stContext, stTempVariables };
inline constexpr int StackTypeCount = 4;

// The enumeration name of a stack ("stContext"), used in the empty-stack message.
String StackTypeName(TStackType AStack);

// One element of a compile-time stack. Index is -1 for a Null mark, else one more than the
// element below (0 on an empty stack or right above a mark).
struct TStackElement {
  TStackElement* Previous = nullptr;
  Variant Element;
  int32_t Index = 0;
};

// One pending forward reference to a label: the jumping instruction waits for the target.
struct TAddress {
  intptr_t Address = 0;  // FCodeLine when the reference was made
  TSimplifiedCode* Code = nullptr;
  TAddress* Next = nullptr;
};

// One code label. A jump target is the index of the instruction after the label, Address + 1.
// Defined is kept apart from Address because a label defined before the first instruction
// stands at Address -1 and is nonetheless defined.
struct TLabelSpec {
  String Name;
  intptr_t Address = -1;
  bool Defined = false;
  TAddress* FirstRef = nullptr;
  TAddress* LastRef = nullptr;
  TLabelSpec* Next = nullptr;
};

enum TDataOperation : uint8_t { doRead, doWrite, doExec, doAddr };

// What a front end knows about a name it cannot resolve; handed to the scripter's
// OnUnknownElement, whose handler may register the element and ask for another try.
struct TElementContext {
  bool HasArgList = false;
  bool HasUpnode = false;
  bool HasSubNode = false;
  bool IsNewClause = false;
  TDataOperation Operation = doRead;
  int32_t ArgCount = 0;
  int32_t IdxCount = 0;
  bool RepeatChecking = false;
  String ElementName;
  TatClass* CurrentClass = nullptr;
};

// Kinds of a bound member operand (the low two bits).
enum TMemberKind : uint8_t { mkGetter = 1, mkSetter = 2, mkMethod = 3 };

// Bound member operand: class index shl 17 + member index shl 2 + kind. Both indexes must be
// below MaxOperandIndex; the emitter refuses larger ones rather than writing a wrong binding.
inline constexpr int32_t MaxOperandIndex = 32768;
constexpr int32_t EncodeMemberOperand(int32_t AClassIndex, int32_t AMemberIndex, int32_t AKind) {
  return static_cast<int32_t>((static_cast<uint32_t>(AClassIndex) << 17) |
                              (static_cast<uint32_t>(AMemberIndex) << 2) |
                              static_cast<uint32_t>(AKind));
}
constexpr int32_t MemberOperandKind(int32_t AOperand) { return AOperand & 3; }
constexpr int32_t MemberOperandIndex(int32_t AOperand) { return (AOperand >> 2) & 0x7FFF; }
constexpr int32_t MemberOperandClass(int32_t AOperand) {
  return static_cast<int32_t>(static_cast<uint32_t>(AOperand) >> 17);
}

// Packed source position after debug-info expansion: column * 2^20 + row, both 1-based.
constexpr int32_t PackSourcePosition(int32_t ARow, int32_t ACol) {
  return static_cast<int32_t>((static_cast<uint32_t>(ACol) << 20) +
                              (static_cast<uint32_t>(ARow) & 0xFFFFF));
}
constexpr int32_t PackedRow(int32_t APacked) { return APacked & 0xFFFFF; }
constexpr int32_t PackedCol(int32_t APacked) {
  return static_cast<int32_t>(static_cast<uint32_t>(APacked) >> 20);
}

// The instruction list of a script. Records live at stable addresses (front ends and the symbol
// information keep pointers to instructions while more are appended) and are chained in program
// order through Next; the order table gives the instruction at an index in constant time.
class TInstructionList {
public:
  TInstructionList();
  ~TInstructionList();
  TInstructionList(const TInstructionList&) = delete;
  TInstructionList& operator=(const TInstructionList&) = delete;

  // A new zero-filled record with the opcode, linked at the end.
  TSimplifiedCode* Append(TInstruction AOpCode);
  // Unlinks the last record and returns it; it stays owned by the list until Clear.
  TSimplifiedCode* ExtractLast();
  // Links a record of this list (one returned by ExtractLast) at the end again.
  void AppendRecord(TSimplifiedCode* ACode);
  void Clear();

  int Count() const { return static_cast<int>(FOrder.size()); }
  bool Empty() const { return FOrder.empty(); }
  TSimplifiedCode* At(int AIndex) const { return FOrder[static_cast<size_t>(AIndex)]; }
  TSimplifiedCode* First() const { return FOrder.empty() ? nullptr : FOrder.front(); }
  TSimplifiedCode* Last() const { return FOrder.empty() ? nullptr : FOrder.back(); }
  // The index of a record in program order, -1 when it is not linked. Linear: for tests and
  // diagnostics, not for the compiler's hot paths.
  int IndexOf(const TSimplifiedCode* ACode) const;

private:
  TSimplifiedCode* NewRecord();

  std::vector<std::unique_ptr<TSimplifiedCode[]>> FBlocks;
  size_t FBlockSize = 0;  // capacity of the last block
  size_t FBlockUsed = 0;  // records handed out of the last block
  std::vector<TSimplifiedCode*> FOrder;
};

}  // namespace orv
