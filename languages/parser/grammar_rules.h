#pragma once
// The rules of a grammar held as text, and their compiled form.
//
// Grammar text: one rule per line, "<name>flags:syntax". The name runs from the first "<" to the
// first ">", the flags are the characters between that ">" and the first ":" (only "R" means
// something: the node's children are scanned last to first), the syntax is the rest of the line.
// The first line is rule 0, the start rule. Rule names are compared without regard to case.
//
// Syntax elements: <rule> reference, [optional], (one or more), {alt|alt|...} first match in
// written order, "quoted literal", @ letter, # digit, $ string literal, ~ word end, % any
// character, &d a character of CustomLexemes[d], & a character the rule's OnAcceptCharacter
// accepts, a blank: zero or more blanks, blank + "\": blanks holding a line break, blank + "^":
// blanks on one line; any other character is itself (ASCII letters in either case).
//
// The parser does not re-read the syntax text while it parses: every rule's syntax is compiled
// once into sequences of elements. Grammar faults (an unterminated literal or group, an empty
// group, a reference to no rule) compile into fault elements that raise EParserError when the
// parse first reaches them.

#include "languages/parser/parse_tree.h"

#include <QHash>

#include <functional>
#include <memory>

namespace orv {

class TNoTerminals;
struct TGrammarTable;

// Handler types. Scan handlers get the node being walked; an accept-node handler may refuse a
// node that matched; an accept-character handler decides an "&" element (node: the node whose
// children are being matched, position: the character's 1-based input position).
using TNodeScanProc = std::function<void(TNoTerminalNode* ANode)>;
using TAcceptNodeProc = std::function<bool(TNoTerminalNode* ANode)>;
using TAcceptCharProc = std::function<bool(TNoTerminalNode* ANode, int ACurrentPos)>;
using TNodeStringChangeProc = std::function<String(TNoTerminalNode* ANode)>;

// One grammar rule.
class TNoTerminal {
public:
  TNoTerminal(TNoTerminals* AOwner, const String& AIdS, const String& ASyntax);

  TNoTerminals* NoTerminals() const { return FOwner; }
  int Index() const;

  const String& IdS() const { return FIdS; }
  void SetIdS(const String& AValue);
  // The syntax with every rule reference written as the rule's decimal index.
  const String& Syntax() const { return FSyntax; }
  void SetSyntax(const String& AValue);
  // The syntax as written in the grammar.
  const String& SyntaxText() const { return FSyntaxText; }
  void SetSyntaxText(const String& AValue) { FSyntaxText = AValue; }
  bool ReverseScanning() const { return FReverseScanning; }
  void SetReverseScanning(bool AValue) { FReverseScanning = AValue; }

  const TNodeScanProc& OnBeforeNodeScan() const { return FOnBeforeNodeScan; }
  void SetOnBeforeNodeScan(TNodeScanProc AValue) { FOnBeforeNodeScan = std::move(AValue); }
  const TNodeScanProc& OnAfterNodeScan() const { return FOnAfterNodeScan; }
  void SetOnAfterNodeScan(TNodeScanProc AValue) { FOnAfterNodeScan = std::move(AValue); }
  const TAcceptNodeProc& OnAcceptNode() const { return FOnAcceptNode; }
  void SetOnAcceptNode(TAcceptNodeProc AValue) { FOnAcceptNode = std::move(AValue); }
  const TAcceptCharProc& OnAcceptCharacter() const { return FOnAcceptCharacter; }
  void SetOnAcceptCharacter(TAcceptCharProc AValue) { FOnAcceptCharacter = std::move(AValue); }
  const TNodeStringChangeProc& OnNodeStringChange() const { return FOnNodeStringChange; }
  void SetOnNodeStringChange(TNodeStringChangeProc AValue) {
    FOnNodeStringChange = std::move(AValue);
  }
  // Sets both scan handlers; either may be empty.
  void AssignNodeScanningEvents(TNodeScanProc AOnBeforeNodeScan, TNodeScanProc AOnAfterNodeScan);

  // Names of the references that named no rule when the grammar was loaded, by their 0-based
  // position in Syntax (where they read "<-1>").
  const std::vector<std::pair<int, String>>& UnknownReferences() const {
    return FUnknownReferences;
  }

private:
  friend class TNoTerminals;
  TNoTerminals* FOwner;
  String FIdS;
  String FSyntax;
  String FSyntaxText;
  TNodeScanProc FOnBeforeNodeScan;
  TNodeScanProc FOnAfterNodeScan;
  TAcceptNodeProc FOnAcceptNode;
  TAcceptCharProc FOnAcceptCharacter;
  TNodeStringChangeProc FOnNodeStringChange;
  bool FReverseScanning = false;
  std::vector<std::pair<int, String>> FUnknownReferences;
};

namespace parser_detail {
struct TCompiledGrammar;
}

// The rules of a grammar, in order.
class TNoTerminals {
public:
  TNoTerminals();
  ~TNoTerminals();
  TNoTerminals(const TNoTerminals&) = delete;
  TNoTerminals& operator=(const TNoTerminals&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TNoTerminal* Items(int i) const { return FItems[static_cast<size_t>(i)].get(); }
  TNoTerminal* operator[](int i) const { return Items(i); }
  // Adds a rule; rule references in ASyntax may be written by name or by index.
  TNoTerminal* Add(const String& AIdS, const String& ASyntax);
  // Out-of-range indexes are ignored.
  void Delete(int i);
  void Clear();
  // First rule with that name (any case), -1 when none.
  int IndexOf(const String& AIdS) const;
  // Replaces the rules by those of the grammar lines.
  void LoadFromStrings(const QStringList& AList);
  // The same from a built-in table; the texts stay in the table (which lives as long as the
  // program) and the compiled form is the table's own.
  void LoadFromTable(const TGrammarTable& ATable);

  // The compiled form, rebuilt after any change of the rules.
  std::shared_ptr<const parser_detail::TCompiledGrammar> Compiled() const;
  void Changed() {
    FCompiled.reset();
    FIndexByName.clear();
  }

private:
  std::vector<std::unique_ptr<TNoTerminal>> FItems;
  mutable std::shared_ptr<const parser_detail::TCompiledGrammar> FCompiled;
  // Case-folded name -> first rule of that name; built on the first lookup after a change
  // (loading and compiling a grammar look up every reference).
  mutable QHash<String, int> FIndexByName;
};

}  // namespace orv
