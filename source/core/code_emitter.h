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

// A word of a statement label's name ("@EndIf", "Branch"), packed when the program is built:
// five bits a sign, case folded, so that labels are told apart by number rather than by name.
// A word is at most twelve signs of a-z, A-Z, '@', '#' and '_'; any other fails the build.
class TLabelWord {
public:
  constexpr TLabelWord() = default;
  consteval TLabelWord(const char* AText) : FText(AText), FCode(Pack(AText)) {}
  const char* Text() const { return FText; }
  uint64_t Code() const { return FCode; }

private:
  static consteval uint64_t Pack(const char* AText) {
    uint64_t code = 0;
    for (int i = 0; AText[i]; ++i) {
      const char c = AText[i];
      const unsigned sign = c >= 'a' && c <= 'z'   ? unsigned(c - 'a' + 1)
                            : c >= 'A' && c <= 'Z' ? unsigned(c - 'A' + 1)
                            : c == '@'             ? 27u
                            : c == '#'             ? 28u
                            : c == '_'             ? 29u
                                                   : 0u;
      if (sign == 0 || i >= 12) throw "a label word is at most twelve letters, '@', '#' or '_'";
      code = code << 5 | sign;
    }
    return code;
  }

  const char* FText = "";
  uint64_t FCode = 0;
};

class TLabelText;

// A statement label: a prefix word and a number, optionally a second word and number
// ("@Case3Branch2"). Equal when the words match without regard to case and the numbers match.
struct TLabelKey {
  TLabelKey(TLabelWord APrefix, int32_t ANumber) : Prefix(APrefix), Number(ANumber) {}
  TLabelKey(TLabelWord APrefix, int32_t ANumber, TLabelWord AKind, int32_t ANumber2)
      : Prefix(APrefix), Kind(AKind), Number(ANumber), Number2(ANumber2) {}
  bool operator==(const TLabelKey& AOther) const {
    return Prefix.Code() == AOther.Prefix.Code() && Number == AOther.Number &&
           Kind.Code() == AOther.Kind.Code() && Number2 == AOther.Number2;
  }
  // The label's name as a text label would spell it ("@Case3Branch2").
  TLabelText Text() const;
  String ToString() const;

  TLabelWord Prefix;
  TLabelWord Kind;
  int32_t Number = 0;
  int32_t Number2 = 0;
};

// One code label. A jump target is the index of the instruction after the label, Address + 1.
// Defined is kept apart from Address because a label defined before the first instruction
// stands at Address -1 and is nonetheless defined. A statement label (Keyed) goes by its Key and
// has no Name.
struct TLabelSpec {
  String Name;
  TLabelKey Key{TLabelWord(), 0};
  intptr_t Address = -1;
  bool Defined = false;
  bool Keyed = false;
  TAddress* FirstRef = nullptr;
  TAddress* LastRef = nullptr;
  TLabelSpec* Next = nullptr;
  size_t Hash = 0;  // of Name or Key, as TLabelIndex hashes it
  // The name the label reports in messages.
  String DisplayName() const;
};

// Labels by name without regard to case (names that SameIdentifier finds equal are one label),
// and statement labels by key. Every statement that jumps makes labels and every routine drops
// its own again: an open table of the labels themselves, so that neither costs a node of its own.
class TLabelIndex {
public:
  static size_t HashOf(QStringView AName);
  static size_t HashOf(const TLabelKey& AKey);
  TLabelSpec* Find(QStringView AName) const { return Find(AName, HashOf(AName)); }
  TLabelSpec* Find(QStringView AName, size_t AHash) const;
  TLabelSpec* Find(const TLabelKey& AKey, size_t AHash) const;
  // ALabel's Name or Key and Hash are set and no label of the name or key is in the index.
  void Insert(TLabelSpec* ALabel);
  void Erase(const TLabelSpec* ALabel);
  void Clear();

private:
  // The label of AHash that AMatches accepts, nullptr when there is none.
  template <class TMatches>
  TLabelSpec* Probe(size_t AHash, TMatches AMatches) const;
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
