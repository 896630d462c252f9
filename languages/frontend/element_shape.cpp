#include "languages/frontend/element_shape.h"

#include "languages/parser/parse_tree.h"

namespace orv {

void ReadElementShape(const TNoTerminalNode* ACodeNode, const TElementRules& ARules,
                      TElementShape& AShape) {
  const TNoTerminalNode* element = ACodeNode->ParentNode();
  const TNoTerminalNode* parent = element->ParentNode();
  const int rule = element->NoTerminalIndex();
  TElementContext& context = AShape.Context;
  if (const TNoTerminalNode* args = ChildOfRule(element, ARules.ArgList)) {
    for (const TNoTerminalNode* argument : args->Nodes())
      if (argument->NoTerminalIndex() == ARules.Expression)
        AShape.ArgumentPositions.push_back(argument->InputInitialPos());
    // Empty parentheses make an argument list too.
    context.HasArgList = args->InputFinalPos() >= args->InputInitialPos();
  }
  context.ArgCount = int32_t(AShape.ArgumentPositions.size());
  context.IdxCount = CountChildren(ChildOfRule(element, ARules.Indexing), ARules.Expression);
  // A member after a dot is nested in an element of its own rule.
  context.HasUpnode = parent && parent->NoTerminalIndex() == rule;
  context.HasSubNode = ChildOfRule(element, rule) != nullptr;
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

}  // namespace orv
