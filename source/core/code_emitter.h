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
  size_t Hash = 0;  // of Name, as TLabelIndex hashes it
};

// Labels by name without regard to case (names that SameIdentifier finds equal are one label).
// Every statement that jumps makes labels and every routine drops its own again: an open table
// of the labels themselves, so that neither costs a node of its own.
class TLabelIndex {
public:
  static size_t HashOf(QStringView AName);
  TLabelSpec* Find(QStringView AName) const { return Find(AName, HashOf(AName)); }
  TLabelSpec* Find(QStringView AName, size_t AHash) const;
  // ALabel's Name and Hash are set and no label of the name is in the index.
  void Insert(TLabelSpec* ALabel);
  void Erase(const TLabelSpec* ALabel);
  void Clear();

private:
  void Grow();
  void Place(TLabelSpec* ALabel);  // at its first free slot; FSlots has room
  std::vector<TLabelSpec*> FSlots;  // linear probing; a power of two long, at most half full
  size_t FCount = 0;
};

// A statement label's name, a prefix and numbers ("@EndIf3", "@Case2Branch1"), kept on the
// stack: labels are looked up by it, and only a new label copies it.
class TLabelText {
public:
  TLabelText(const char* APrefix, int32_t ANumber);
  TLabelText(const char* APrefix, int32_t ANumber, const char* AKind, int32_t ANumber2);
  operator QStringView() const { return QStringView(FText, FSize); }
  String ToString() const { return QStringView(*this).toString(); }

private:
  void Append(const char* APrefix, int32_t ANumber);
  // Two prefixes of a few letters and two numbers of at most 11 characters each.
  char16_t FText[64];
  qsizetype FSize = 0;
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

}  // namespace orv
