#include "languages/frontend/element_shape.h"

#include "languages/parser/parse_tree.h"

namespace orv {

namespace {

// Where the element stands: a member after a dot, or a plain name that is the whole expression
// of an argument.
void ReadElementPlace(const TNoTerminalNode* ACodeNode, const TNoTerminalNode* AElement,
                      const TElementRules& ARules, TElementShape& AShape) {
  const TNoTerminalNode* parent = AElement->ParentNode();
  const int rule = AElement->NoTerminalIndex();
  TElementContext& context = AShape.Context;
  // A member after a dot is nested in an element of its own rule.
  context.HasUpnode = parent && parent->NoTerminalIndex() == rule;
  AShape.CodePos = ACodeNode->InputInitialPos();

  // A plain name that is the whole expression of an argument.
  if (context.HasUpnode || context.HasSubNode || !parent ||
      parent->NoTerminalIndex() != ARules.Expression || parent->Count() != 1)
    return;
  const TNoTerminalNode* list = parent->ParentNode();
  if (!list || list->NoTerminalIndex() != ARules.ArgList) return;
  AShape.WholeArgument = true;
  AShape.ArgumentPosition = 0;
  for (const TNoTerminalNode* argument : list->Nodes()) {
    if (argument == parent) break;
    if (argument->NoTerminalIndex() == ARules.Expression) ++AShape.ArgumentPosition;
  }
}

}  // namespace

void ReadPlainElementShape(const TNoTerminalNode* ACodeNode, const TNoTerminalNode* AArgs,
                           const TElementRules& ARules, TElementShape& AShape) {
  // Empty parentheses make an argument list too.
  AShape.Context.HasArgList = AArgs->InputFinalPos() >= AArgs->InputInitialPos();
  ReadElementPlace(ACodeNode, ACodeNode->ParentNode(), ARules, AShape);
}

void ReadElementShape(const TNoTerminalNode* ACodeNode, const TElementRules& ARules,
                      TElementShape& AShape) {
  const TNoTerminalNode* element = ACodeNode->ParentNode();
  const int rule = element->NoTerminalIndex();
  TElementContext& context = AShape.Context;
  // The first child of each rule that tells the shape, in one pass.
  const TNoTerminalNode* args = nullptr;
  const TNoTerminalNode* indexing = nullptr;
  const TNoTerminalNode* member = nullptr;
  for (const TNoTerminalNode* child : element->Nodes()) {
    const int childRule = child->NoTerminalIndex();
    if (childRule == ARules.ArgList && !args) args = child;
    if (childRule == ARules.Indexing && !indexing) indexing = child;
    if (childRule == rule && !member) member = child;
  }
  if (args) {
    for (const TNoTerminalNode* argument : args->Nodes())
      if (argument->NoTerminalIndex() == ARules.Expression)
        AShape.ArgumentPositions.push_back(argument->InputInitialPos());
    // Empty parentheses make an argument list too.
    context.HasArgList = args->InputFinalPos() >= args->InputInitialPos();
  }
  context.ArgCount = int32_t(AShape.ArgumentPositions.size());
  context.IdxCount = CountChildren(indexing, ARules.Expression);
  context.HasSubNode = member != nullptr;
  ReadElementPlace(ACodeNode, element, ARules, AShape);
}

}  // namespace orv
