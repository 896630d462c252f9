/*
 * Holds, walks and edits the tree a parse leaves behind. Each list of children owns its nodes, and
 * a node reads its text from the parser's main input or an include by 1-based, inclusive
 * positions. After the parse, ScanSyntaxTree visits the tree and calls the rules' before and after
 * handlers; when streaming, root children are walked during the parse and ScanSyntaxTree only
 * finishes the job. RebuildFromNodes instead lets handlers replace node texts, with
 * ChangeNodeString keeping the other nodes' positions in step. The deep traversals use explicit
 * stacks, so nesting in the input does not use up native stack.
 */
#include "languages/parser/parse_tree.h"

#include "languages/parser/compiled_grammar.h"
#include "languages/parser/syntax_parser.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/record_pool.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <utility>

namespace orv {

using parser_detail::FoldAscii;

// ---------------------------------------------------------------------------------------------
// TNoTerminalNodes

TNoTerminalNodes::~TNoTerminalNodes() { Clear(); }

// The new node belongs to this list, which deletes it in Delete or Clear. A list whose node has no
// parser makes a node without one, and such a node finds no rule.
TNoTerminalNode* TNoTerminalNodes::Add(int ANoTermIndex) {
  TatSyntaxParser* parser = FNode ? FNode->FatSyntaxParser : nullptr;
  TNoTerminalNode* node =
      parser ? parser->AcquireNode(ANoTermIndex) : new TNoTerminalNode(nullptr, ANoTermIndex);
  node->FOwnerNodes = this;
  FItems.push_back(node);
  return node;
}

// Looks at direct children only and returns the first one made for the rule, or -1.
int TNoTerminalNodes::IndexOf(int ANoTerminalIndex) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->FNoTerminalIndex == ANoTerminalIndex) return i;
  return -1;
}

// Gives null alike for a list without a parser, an unknown rule name and a rule that no direct
// child has.
TNoTerminalNode* TNoTerminalNodes::FindByNoTerminalName(const String& AName) const {
  const TatSyntaxParser* parser = FNode ? FNode->FatSyntaxParser : nullptr;
  if (!parser) return nullptr;
  const int rule = parser->NoTerminals().IndexOf(AName);
  if (rule < 0) return nullptr;
  const int i = IndexOf(rule);
  return i < 0 ? nullptr : Items(i);
}

// An index out of range is ignored. The pointer leaves the list before the node is deleted, so the
// list does not hold a dead node while the destructor runs.
void TNoTerminalNodes::Delete(int i) {
  if (i < 0 || i >= Count()) return;
  TNoTerminalNode* node = FItems[static_cast<size_t>(i)];
  FItems.erase(FItems.begin() + i);
  delete node;
}

void TNoTerminalNodes::Clear() {
  while (!FItems.empty()) {
    TNoTerminalNode* node = FItems.back();
    FItems.pop_back();
    delete node;
  }
}

// ---------------------------------------------------------------------------------------------
// TNoTerminalNode

// A 1,000,000-line compile makes tens of millions of nodes.
constexpr size_t ParseNodesPerBlock = 4096;

void* TNoTerminalNode::operator new(size_t ASize) {
  return PooledNew<TNoTerminalNode, ParseNodesPerBlock>(ASize);
}

void TNoTerminalNode::operator delete(void* APointer, size_t ASize) {
  PooledDelete<TNoTerminalNode, ParseNodesPerBlock>(APointer, ASize);
}

void TNoTerminalNode::TrimPool() { TrimRecordPool<TNoTerminalNode, ParseNodesPerBlock>(); }

TNoTerminalNode::TNoTerminalNode(TatSyntaxParser* AParser, int ANoTerminalIndex)
    : FNoTerminalIndex(ANoTerminalIndex), FNodes(this), FatSyntaxParser(AParser) {}

// Frees the subtree without recursion: deep input makes deep trees.
TNoTerminalNode::~TNoTerminalNode() {
  // During RebuildFromNodes the parser keeps a flat list of the tree's nodes. ChangeNodeString
  // deletes children in that time, and a node left in the list would be written to by the next
  // shift of positions.
  if (FatSyntaxParser && FatSyntaxParser->FTempNodes) {
    auto& temp = *FatSyntaxParser->FTempNodes;
    const auto it = std::find(temp.begin(), temp.end(), this);
    if (it != temp.end()) temp.erase(it);
  }
  if (FNodes.FItems.empty()) return;
  std::vector<TNoTerminalNode*> pending;
  pending.swap(FNodes.FItems);
  while (!pending.empty()) {
    TNoTerminalNode* node = pending.back();
    pending.pop_back();
    pending.insert(pending.end(), node->FNodes.FItems.begin(), node->FNodes.FItems.end());
    // The children now belong to pending. Emptying the list makes the nested destructor return
    // early; otherwise it would delete the same children again.
    node->FNodes.FItems.clear();
    delete node;
  }
}

namespace {
// The walk asks this of every node three times: kept where it inlines.
inline TNoTerminal* RuleOf(const TatSyntaxParser* AParser, int AIndex) {
  if (!AParser) return nullptr;
  const TNoTerminals& rules = AParser->NoTerminals();
  return AIndex >= 0 && AIndex < rules.Count() ? rules.Items(AIndex) : nullptr;
}
}  // namespace

TNoTerminal* TNoTerminalNode::NoTerminal() const {
  return RuleOf(FatSyntaxParser, FNoTerminalIndex);
}

void TNoTerminalNode::SetInputInitialPos(int AValue) {
  // The include current at this moment is stored with the start, and decides which buffer the
  // positions refer to.
  FInputInitialPos = AValue;
  FInclude = FatSyntaxParser ? FatSyntaxParser->CurrentInclude() : nullptr;
}

void TNoTerminalNode::SetInputFinalPos(int AValue) {
  // A start in one buffer and an end in another would give a meaningless length, so the include
  // must still be the one SetInputInitialPos stored.
  if (FatSyntaxParser && FatSyntaxParser->CurrentInclude() != FInclude)
    throw Exception(QStringLiteral(
        "Invalid included input buffer. Each nodes must begin and end on the same input buffer"));
  FInputFinalPos = AValue;
}

int TNoTerminalNode::Index() const {
  if (!FOwnerNodes) return -1;
  const auto& items = FOwnerNodes->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

const String& TNoTerminalNode::Buffer() const {
  // Static because the function returns a reference, which must outlive the call when there is no
  // parser.
  static const String empty;
  if (FInclude) return FInclude->InputBuffer();
  return FatSyntaxParser ? FatSyntaxParser->FMainInput : empty;
}

String TNoTerminalNode::InputToken() const { return InputTokenView().toString(); }

QStringView TNoTerminalNode::InputTokenView() const {
  const int length = TokenLenght();
  if (length <= 0 || FInputInitialPos < 1) return {};
  // Start 3 and length 4 take the characters at indexes 2 to 5. The view points into the buffer,
  // so it must not be used after that text is changed.
  return QStringView(Buffer()).mid(FInputInitialPos - 1, length);
}

String TNoTerminalNode::StrToken() const { return StrTokenView().toString(); }

// Returns the token up to the first place where a comment opens; everything from there on is cut,
// including text behind the comment. With an opener "{" and no prior delimiters, "ab{x}c" gives
// "ab".
QStringView TNoTerminalNode::StrTokenView() const {
  const QStringView token = InputTokenView();
  if (token.isEmpty() || !FatSyntaxParser) return token;
  TSyntaxComments& comments = FatSyntaxParser->Comments();
  // Names, the most frequent tokens, are settled without searching.
  if (IsAsciiWord(token) && !comments.MayOpenInWord()) return token;
  for (int i = 0; i < token.size(); ++i) {
    for (int k = 0; k < comments.Count(); ++k) {
      const TSyntaxComment* comment = comments.Items(k);
      const String& open = comment->OpenString();
      // An empty opener would match at index 0 and cut every token to nothing.
      if (open.isEmpty() || i + open.size() > token.size()) continue;
      bool opens = true;
      for (int j = 0; j < open.size() && opens; ++j)
        opens = FoldAscii(token[i + j].unicode()) == FoldAscii(open[j].unicode());
      if (!opens) continue;
      const String& prior = comment->PriorDelims();
      // An opener with prior delimiters counts only at the token's start or right after one of
      // those characters.
      if (!prior.isEmpty() && i > 0 && !prior.contains(token[i - 1])) continue;
      return token.left(i);
    }
  }
  return token;
}

QChar TNoTerminalNode::GetInputChar(int i) const {
  if (i < 1 || i > TokenLenght()) return QChar();
  const String& buffer = Buffer();
  // Both i and the start count from 1, hence the 2: with start 5, i = 1 reads index 4. Outside the
  // token or the buffer the result is a null character.
  const int at = FInputInitialPos + i - 2;
  return at >= 0 && at < buffer.size() ? buffer[at] : QChar();
}

int TNoTerminalNode::InitialPos() const {
  const TNoTerminalNode* parent = ParentNode();
  // Relative to the parent and counted from 1: a child at 12 under a parent at 10 has position 3.
  // A node without a parent gives its absolute position. SetInitialPos reverses this: 3 + 10 - 1 =
  // 12.
  return parent ? FInputInitialPos - parent->FInputInitialPos + 1 : FInputInitialPos;
}

void TNoTerminalNode::SetInitialPos(int AValue) {
  const TNoTerminalNode* parent = ParentNode();
  FInputInitialPos = parent ? AValue + parent->FInputInitialPos - 1 : AValue;
}

int TNoTerminalNode::FinalPos() const {
  const TNoTerminalNode* parent = ParentNode();
  return parent ? FInputFinalPos - parent->FInputInitialPos + 1 : FInputFinalPos;
}

void TNoTerminalNode::SetFinalPos(int AValue) {
  const TNoTerminalNode* parent = ParentNode();
  FInputFinalPos = parent ? AValue + parent->FInputInitialPos - 1 : AValue;
}

// Replaces the node's text in the main input, drops its children, whose text is gone, and moves
// the other nodes' positions by the change in length. If a node at 6..7 gets four characters,
// delta is 2: a node at 9..10 moves to 11..12, and a parent at 1..10 now ends at 12.
void TNoTerminalNode::ChangeNodeString(const String& s) {
  TatSyntaxParser* parser = FatSyntaxParser;
  if (!parser) return;
  FNodes.Clear();
  const int oldLength = std::max(0, TokenLenght());
  const int oldFinal = FInputFinalPos;
  String& input = parser->FMainInput;
  // Start and length are both limited to the input, so that a position outside it cannot reach
  // past the text.
  const int at = std::clamp(FInputInitialPos - 1, 0, static_cast<int>(input.size()));
  input.replace(at, std::min(oldLength, static_cast<int>(input.size()) - at), s);
  if (!parser->Parsing()) parser->SetCurrentBuffer(input);

  const int delta = static_cast<int>(s.size()) - oldLength;
  if (delta != 0) {
    std::vector<const TNoTerminalNode*> ancestors;
    for (const TNoTerminalNode* n = ParentNode(); n; n = n->ParentNode()) ancestors.push_back(n);
    auto shift = [&](TNoTerminalNode* n) {
      if (n == this) return;
      // Ancestors are tested first because an empty node ends one before its start. With an empty
      // node at 5, ending at 4, a parent that also starts at 5 would count as lying behind it and
      // be moved instead of stretched.
      if (std::find(ancestors.begin(), ancestors.end(), n) != ancestors.end()) {
        n->FInputFinalPos += delta;
      } else if (n->FInputInitialPos > oldFinal) {
        n->FInputInitialPos += delta;
        n->FInputFinalPos += delta;
      } else if (n->FInputFinalPos >= oldFinal) {
        n->FInputFinalPos += delta;
      }
    };
    // A rebuild already has the nodes in a flat list; otherwise the tree is walked from the root.
    if (parser->FTempNodes) {
      for (TNoTerminalNode* n : *parser->FTempNodes) shift(n);
    } else {
      std::vector<TNoTerminalNode*> pending{parser->Node()};
      while (!pending.empty()) {
        TNoTerminalNode* n = pending.back();
        pending.pop_back();
        shift(n);
        pending.insert(pending.end(), n->FNodes.FItems.begin(), n->FNodes.FItems.end());
      }
    }
  }
  // Comes last: shift leaves this node out and compares the others with its old end.
  FInputFinalPos += delta;
}

// ---------------------------------------------------------------------------------------------
// The walk

bool TatSyntaxParser::ScanSyntaxTree() {
  // If the parse did not enter the root, the whole tree is walked now. Otherwise only the children
  // not yet streamed and the root's after-handler are left.
  if (!FStream.RootEntered) {
    FStream.Active = false;
    ScanNode(FNode.get());
    return true;
  }
  // The streaming state is reset before a stored exception is rethrown or a handler runs, so it
  // does not linger if this call throws. Trimmed and Broken are carried over.
  TStreamState stream = std::exchange(FStream, TStreamState{});
  FStream.Trimmed = stream.Trimmed;
  FStream.Broken = stream.Broken;
  if (stream.Fault) std::rethrow_exception(stream.Fault);
  TNoTerminalNode* root = FNode.get();
  // A before-handler that disabled branching closed the root: its children are skipped, but its
  // after-handler still runs, as in ScanNode.
  if (!stream.RootClosed)
    for (int i = stream.Scanned; i < root->Count(); ++i) ScanNode(root->GetItem(i));
  LeaveNode(root);
  return true;
}

// Walks the root's children the parse has matched since the last call and frees their
// subtrees. Called while parsing, each time a child of the root matched.
void TatSyntaxParser::StreamRootChildren() {
  TNoTerminalNode* root = FNode.get();
  while (FStream.Scanned < root->Count()) {
    TNoTerminalNode* child = root->GetItem(FStream.Scanned++);
    // Replayed is the number of children the lean search walked before the full search started
    // over. With 3, the first three children made again are not walked, so their handlers do not
    // run twice, and the fourth is.
    if (!FStream.Halted && FStream.Scanned > FStream.Replayed) {
      try {
        if (!FStream.RootEntered) {
          // Set before the handler runs: if it throws, ScanSyntaxTree must still take the branch
          // that rethrows the fault.
          FStream.RootEntered = true;
          FStream.RootClosed = !EnterNode(root);
        }
        if (!FStream.RootClosed) ScanNode(child);
      } catch (...) {
        // The exception is held until ScanSyntaxTree instead of passing through the search. Halted
        // stops further walking and dropping of input, while subtrees are still recycled.
        FStream.Fault = std::current_exception();
        FStream.Halted = true;
      }
    }
    // Only the subtree goes. The child stays in the root's list, so Scanned remains a valid index
    // into it.
    std::vector<TNoTerminalNode*> subtree;
    subtree.swap(child->FNodes.FItems);
    for (TNoTerminalNode* node : subtree) RecycleNode(node);
    FStream.Trimmed = true;
    if (!FStream.Halted) DropWalkedInput(child->InputFinalPos() + 1);
  }
}

bool TatSyntaxParser::EnterNode(TNoTerminalNode* ANode) {
  return EnterNode(ANode, RuleOf(ANode->atSyntaxParser(), ANode->NoTerminalIndex()));
}

bool TatSyntaxParser::EnterNode(TNoTerminalNode* ANode, const TNoTerminal* ARule) {
  // Cleared for each node, so a handler's request to skip children affects its own node only. The
  // result is false when the handler made that request.
  FDisableBranching = false;
  if (ARule && ARule->OnBeforeNodeScan()) {
    FScanningInputPos = ANode->InputInitialPos();
    ARule->OnBeforeNodeScan()(ANode);
  }
  return !FDisableBranching;
}

void TatSyntaxParser::LeaveNode(TNoTerminalNode* ANode) {
  LeaveNode(ANode, RuleOf(ANode->atSyntaxParser(), ANode->NoTerminalIndex()));
}

// A node's text may end with the blanks the grammar read after its last token, up to the next
// line's first word: what an after-handler emits belongs to the last token's line, or stepping
// and line breakpoints take a loop's jump back for the statement after the loop.
int TNoTerminalNode::LastLinePos() const {
  const QStringView token = InputTokenView();
  qsizetype last = token.size();
  bool lineBreak = false;
  // For a token "end", a blank, CR and LF starting at 10, last drops from 6 to 3 and the result is
  // 12, the "d". Blanks without a line break leave the final position as it is. At least one
  // character is kept.
  while (last > 1 && token[last - 1].unicode() <= 32) {
    const char16_t c = token[last - 1].unicode();
    lineBreak = lineBreak || c == u'\r' || c == u'\n';
    --last;
  }
  return lineBreak ? FInputInitialPos + int(last) - 1 : FInputFinalPos;
}

void TatSyntaxParser::LeaveNode(TNoTerminalNode* ANode, const TNoTerminal* ARule) {
  if (ARule && ARule->OnAfterNodeScan()) {
    FScanningInputPos = ANode->LastLinePos();
    ARule->OnAfterNodeScan()(ANode);
  }
}

void TatSyntaxParser::ScanNode(TNoTerminalNode* ANode) {
  if (!ANode) return;
  struct TFrame {
    TNoTerminalNode* Node;
    const TNoTerminal* Rule;
    int Next;
    bool Reverse;
  };
  std::vector<TFrame> stack;
  // EnterNode and LeaveNode, spelt out: most nodes have no handler, and half of them no
  // children, which go without a frame.
  auto leave = [&](TNoTerminalNode* n, const TNoTerminal* rule) {
    if (rule && rule->OnAfterNodeScan()) {
      FScanningInputPos = n->LastLinePos();
      rule->OnAfterNodeScan()(n);
    }
  };
  // The node's rule is found once for both of its handlers.
  auto enter = [&](TNoTerminalNode* n) {
    const TNoTerminal* rule = RuleOf(n->atSyntaxParser(), n->NoTerminalIndex());
    FDisableBranching = false;
    if (rule && rule->OnBeforeNodeScan()) {
      FScanningInputPos = n->InputInitialPos();
      rule->OnBeforeNodeScan()(n);
    }
    // Counted after the before-handler, which may have added or removed children.
    const int count = n->Count();
    if (FDisableBranching || count == 0) {
      leave(n, rule);
      return;
    }
    const bool reverse = rule && rule->ReverseScanning();
    stack.push_back({n, rule, reverse ? count - 1 : 0, reverse});
  };

  enter(ANode);
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    TNoTerminalNode* child = nullptr;
    // Handlers may change the tree; the walk takes the children as they are now.
    if (frame.Reverse) {
      // If handlers removed children, Next may lie past the end: with Next at 4 and three children
      // left, it becomes 2.
      frame.Next = std::min(frame.Next, frame.Node->Count() - 1);
      if (frame.Next >= 0) child = frame.Node->GetItem(frame.Next--);
    } else if (frame.Next < frame.Node->Count()) {
      child = frame.Node->GetItem(frame.Next++);
    }
    if (child) {
      enter(child);
    } else {
      // Copied out because frame refers into the stack and is gone after pop_back.
      TNoTerminalNode* node = frame.Node;
      const TNoTerminal* rule = frame.Rule;
      stack.pop_back();
      leave(node, rule);
    }
  }
}

String TatSyntaxParser::RebuildFromNodes() {
  std::vector<TNoTerminalNode*> temp;
  {
    std::vector<TNoTerminalNode*> pending{FNode.get()};
    while (!pending.empty()) {
      TNoTerminalNode* n = pending.back();
      pending.pop_back();
      temp.push_back(n);
      pending.insert(pending.end(), n->FNodes.FItems.rbegin(), n->FNodes.FItems.rend());
    }
  }
  std::stable_sort(temp.begin(), temp.end(), [](const TNoTerminalNode* a, const TNoTerminalNode* b) {
    return a->InputFinalPos() > b->InputFinalPos();
  });
  // Lets ChangeNodeString and the node destructor reach the list. It is local, so the guard below
  // clears the pointer even when a handler throws.
  FTempNodes = &temp;
  {
    auto done = ScopeExit([this] { FTempNodes = nullptr; });
    // Post-order: a node's text is rewritten after its children's.
    struct TFrame {
      TNoTerminalNode* Node;
      int Next;
    };
    // Children are finished and off the stack before their parent's text changes. ChangeNodeString
    // deletes them, and no frame may still point to one.
    std::vector<TFrame> stack{{FNode.get(), 0}};
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      if (frame.Next < frame.Node->Count()) {
        TNoTerminalNode* child = frame.Node->GetItem(frame.Next++);
        stack.push_back({child, 0});
        continue;
      }
      TNoTerminalNode* node = frame.Node;
      stack.pop_back();
      const TNoTerminal* rule = node->NoTerminal();
      if (rule && rule->OnNodeStringChange()) node->ChangeNodeString(rule->OnNodeStringChange()(node));
    }
  }
  return FMainInput;
}

TNoTerminalNode* TatSyntaxParser::FindNodeByPosition(int p) const {
  TNoTerminalNode* node = FNode.get();
  if (p < node->InputInitialPos() || p > node->InputFinalPos())
    throw Exception(QStringLiteral("Tentativa de acessar uma posição inexistente no fonte"));
  // Goes down to the innermost node that contains the position, both ends included. A position
  // between the children, such as a blank, gives the parent itself.
  for (;;) {
    TNoTerminalNode* inner = nullptr;
    for (TNoTerminalNode* child : node->Nodes()) {
      if (p >= child->InputInitialPos() && p <= child->InputFinalPos()) {
        inner = child;
        break;
      }
    }
    if (!inner) return node;
    node = inner;
  }
}

// ---------------------------------------------------------------------------------------------

void SourcePosToRowCol(const QStringList& Lines, int APos, int& Row, int& Col) {
  // A position before the text (a failure at the very start) is its first character.
  if (APos < 0) APos = 0;
  // Each line counts as its length plus two for the line's end, the last one too. For "ab" and "c"
  // the total is 7: position 4 is row 2, column 1, and 7 or more gives row 3, column 1.
  qsizetype total = 0;
  for (const String& line : Lines) total += line.size() + 2;
  if (APos >= total) {
    Row = static_cast<int>(Lines.size()) + 1;
    Col = 1;
    return;
  }
  Row = 0;
  Col = 0;
  qsizetype start = 0;
  for (int i = 0; i < Lines.size(); ++i) {
    const qsizetype length = Lines[i].size();
    if (start <= APos && APos <= start + length + 1) {
      // A position on the line's end is shown at the last character: position 3 in "ab" gives
      // column 2, not 4.
      Row = i + 1;
      // Columns count from 1, also on an empty line.
      Col = static_cast<int>(std::min<qsizetype>(APos - start + 1, std::max<qsizetype>(length, 1)));
      return;
    }
    start += length + 2;
  }
}

}  // namespace orv
