#pragma once
// Reading an element out of a parse tree, the same for both languages: a name, an argument list,
// indexes, the empty code rule whose handler compiles the element, and possibly a member after a
// dot, nested as an element of the same rule.
//
//   <element>: <id><arg_list><indexing><element_code>[.<element>]
//
// The element's name has been popped from the identifier stack by the caller; its operation is
// the caller's too.

#include "languages/frontend/frontend_script.h"

namespace orv {

class TNoTerminalNode;

// Fills the counts, member flags, argument positions and the by-reference position of the
// element whose code rule is ACodeNode. A name read as the whole expression of an argument
// (WholeArgument) may be passed by reference; a language whose element can be followed by
// something that changes its value (a cast) clears that flag itself.
void ReadElementShape(const TNoTerminalNode* ACodeNode, const TElementRules& ARules,
                      TElementShape& AShape);
// The same for an element known to be a plain name: its argument list AArgs and its index list
// have no children and no member follows.
void ReadPlainElementShape(const TNoTerminalNode* ACodeNode, const TNoTerminalNode* AArgs,
                           const TElementRules& ARules, TElementShape& AShape);

}  // namespace orv
