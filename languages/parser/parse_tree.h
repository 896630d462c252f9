#pragma once
// The parse tree that TatSyntaxParser builds: one node per grammar rule that matched, with the
// node's first and last character positions in its input buffer. There is no other syntax tree;
// the front ends compile by walking this one (TatSyntaxParser::ScanSyntaxTree) and reading the
// nodes around the current one.

#include "platform/rtl/types.h"

#include <QStringList>
#include <vector>

namespace orv {

class TatSyntaxParser;
class TInclude;
class TNoTerminal;
class TNoTerminalNode;
namespace parser_detail {
struct TLeanSteps;
}

// An ASCII letter, digit or "_".
constexpr bool IsAsciiWordCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_';
}
// A name or number of ASCII characters, nothing around it.
inline bool IsAsciiWord(QStringView AText) {
  for (const QChar c : AText)
    if (!IsAsciiWordCharacter(c.unicode())) return false;
  return !AText.isEmpty();
}

// The children of one node, in source order. Owns them.
class TNoTerminalNodes {
public:
  explicit TNoTerminalNodes(TNoTerminalNode* AOwner) : FNode(AOwner) {}
  ~TNoTerminalNodes();
  TNoTerminalNodes(const TNoTerminalNodes&) = delete;
  TNoTerminalNodes& operator=(const TNoTerminalNodes&) = delete;

  // The node that owns this list.
  TNoTerminalNode* Node() const { return FNode; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TNoTerminalNode* Items(int i) const { return FItems[static_cast<size_t>(i)]; }
  TNoTerminalNode* operator[](int i) const { return Items(i); }
  // Appends a child of the owner's parser for the rule with that index.
  TNoTerminalNode* Add(int ANoTermIndex);
  // First child of that rule, -1 when none.
  int IndexOf(int ANoTerminalIndex) const;
  // First child whose rule has that name (any case); nullptr also when the name is no rule.
  TNoTerminalNode* FindByNoTerminalName(const String& AName) const;
  // Frees the child at i (and its subtree).
  void Delete(int i);
  // Frees every child, last first.
  void Clear();

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  friend class TNoTerminalNode;
  friend class TatSyntaxParser;
  friend struct parser_detail::TLeanSteps;
  TNoTerminalNode* FNode;
  std::vector<TNoTerminalNode*> FItems;
};

// One node of the parse tree. Positions are 1-based character positions in the node's input
// buffer (the parser's input, or an include buffer); a node that matched nothing has
// InputFinalPos = InputInitialPos - 1.
class TNoTerminalNode {
public:
  TNoTerminalNode(TatSyntaxParser* AParser, int ANoTerminalIndex);
  ~TNoTerminalNode();
  TNoTerminalNode(const TNoTerminalNode&) = delete;
  TNoTerminalNode& operator=(const TNoTerminalNode&) = delete;
  // Nodes come from a shared pool of large blocks (a large compile makes millions of them).
  static void* operator new(size_t ASize);
  // Gives back the pool's blocks that hold no node.
  static void TrimPool();
  static void operator delete(void* APointer, size_t ASize);

  int NoTerminalIndex() const { return FNoTerminalIndex; }
  void SetNoTerminalIndex(int AValue) { FNoTerminalIndex = AValue; }
  // The node's grammar rule; nullptr when the index names none.
  TNoTerminal* NoTerminal() const;

  int InputInitialPos() const { return FInputInitialPos; }
  // Also records the parser's current include buffer as the node's buffer.
  void SetInputInitialPos(int AValue);
  int InputFinalPos() const { return FInputFinalPos; }
  // Raises when the parser's current include buffer is not the node's.
  void SetInputFinalPos(int AValue);

  TNoTerminalNodes& Nodes() { return FNodes; }
  const TNoTerminalNodes& Nodes() const { return FNodes; }
  int Count() const { return FNodes.Count(); }
  TNoTerminalNode* GetItem(int i) const { return FNodes.Items(i); }
  TNoTerminalNode* operator[](int i) const { return FNodes.Items(i); }

  // The list this node belongs to and that list's node; nullptr for the root.
  TNoTerminalNodes* OwnerNodes() const { return FOwnerNodes; }
  TNoTerminalNode* ParentNode() const { return FOwnerNodes ? FOwnerNodes->Node() : nullptr; }
  // Position among the parent's children, -1 for the root.
  int Index() const;
  TInclude* Include() const { return FInclude; }
  TatSyntaxParser* atSyntaxParser() const { return FatSyntaxParser; }

  // The node's text.
  String InputToken() const;
  // The same without a copy: valid while the node's buffer is unchanged.
  QStringView InputTokenView() const;
  // InputFinalPos, or the last character before blanks that run onto the next line.
  int LastLinePos() const;
  // InputToken cut before the first remark that starts inside it.
  String StrToken() const;
  // The same without a copy: valid while the node's buffer is unchanged.
  QStringView StrTokenView() const;
  // The character at 1-based offset i of the node's text; a null character outside it.
  QChar GetInputChar(int i) const;

  // Positions relative to the parent (1-based); the root's are absolute. Writing converts back.
  int InitialPos() const;
  void SetInitialPos(int AValue);
  int FinalPos() const;
  void SetFinalPos(int AValue);
  int TokenLenght() const { return FInputFinalPos - FInputInitialPos + 1; }
  void SetTokenLenght(int AValue) { SetInputFinalPos(FInputInitialPos + AValue - 1); }

  // Replaces the node's text in the parser's input: the children go, the other nodes move.
  void ChangeNodeString(const String& s);

private:
  friend class TNoTerminalNodes;
  friend class TatSyntaxParser;
  friend struct parser_detail::TLeanSteps;
  const String& Buffer() const;

  int FNoTerminalIndex;
  int FInputInitialPos = -1;
  int FInputFinalPos = -1;
  TNoTerminalNodes FNodes;
  TatSyntaxParser* FatSyntaxParser;
  TInclude* FInclude = nullptr;
  TNoTerminalNodes* FOwnerNodes = nullptr;
};

// Row and column (both 1-based) of a 0-based character offset into the lines' text, where each
// line is followed by CR LF. A position on a line's CR or LF gives that line's last column; a
// position at or past the end of the text gives (line count + 1, 1).
void SourcePosToRowCol(const QStringList& Lines, int APos, int& Row, int& Col);

}  // namespace orv
