#pragma once
// Rule numbers of the Basic grammar (basic_grammar.inc): rule n is line n of the grammar text.
// The front end binds its handlers and reads the parse tree by these numbers.

#include "languages/parser/parse_tree.h"

namespace orv::basic_rules {

enum TBasicRule : int {
  rProgram = 0,             // <program>
  rMain = 1,                // <main>
  rUses = 2,                // <uses>
  rImports = 3,             // <imports>
  rSubroutine = 4,          // <subroutine>
  rFunction = 5,            // <function>
  rSubVisibility = 6,       // <subvisibility>
  rExternal = 7,            // <external>
  rFileName = 8,            // <filename>
  rExternalName = 9,        // <externalName>
  rCallingConvention = 10,  // <callingConvention>
  rInputArgs = 11,          // <inputargs>
  rForward = 12,            // <forward>
  rByRef = 13,              // <byref>
  rByVal = 14,              // <byval>
  rArgType = 15,            // <argtype>
  rVarDecl = 16,            // <vardecl>
  rConstDecl = 17,          // <constdecl>
  rVarList = 18,            // <varlist>
  rGlobalDecl = 19,         // <globaldecl>
  rGlobalVisibility = 20,   // <globalvisibility>
  rStatement = 21,          // <statement>
  rCall = 22,               // <call>
  rCallCode = 23,           // <call_code>
  rDataVal = 24,            // <data_val>
  rDataValCode = 25,        // <data_val_code>
  rDataRef = 26,            // <data_ref>
  rDataRefCode = 27,        // <data_ref_code>
  rNewCall = 28,            // <new_call>
  rNewCallCode = 29,        // <new_call_code>
  rArgList = 30,            // <arg_list>
  rIndexing = 31,           // <indexing>
  rAssign = 32,             // <assign>
  rPushOutput = 33,         // <push_output>
  rFor = 34,                // <for>
  rForControl = 35,         // <for_control>
  rStep = 36,               // <step>
  rDoLoop = 37,             // <do_loop>
  rTestLoop = 38,           // <test_loop>
  rTestLoopExpr = 39,       // <test_loop_expr>
  rLoopTest = 40,           // <loop_test>
  rLoopTestExpr = 41,       // <loop_test_expr>
  rWhile = 42,              // <while>
  rUntil = 43,              // <until>
  rWhileEnd = 44,           // <whileend>
  rWhileEndExpr = 45,       // <whileend_expr>
  rIf = 46,                 // <if>
  rThen = 47,               // <then>
  rThenSingle = 48,         // <then_single>
  rElseIf = 49,             // <elseif>
  rElse = 50,               // <else>
  rElseSingle = 51,         // <else_single>
  rExpression = 52,         // <expression>
  rOperator = 53,           // <operator>
  rUnary = 54,              // <unary>
  rLabel = 55,              // <label>
  rId = 56,                 // <id>
  rReal = 57,               // <real>
  rHex = 58,                // <hex>
  rFrac = 59,               // <frac>
  rExp = 60,                // <exp>
  rString = 61,             // <string>
  rVector = 62,             // <vector>
  rTry = 63,                // <try>
  rFinally = 64,            // <finally>
  rExcept = 65,             // <except>
  rTryStatements = 66,      // <try_statements>
  rTryUpshot = 67,          // <try_upshot>
  rCase = 68,               // <case>
  rCaseExpr = 69,           // <case_expr>
  rCaseBranch = 70,         // <case_branch>
  rCaseTest = 71,           // <case_test>
  rCaseMatch = 72,          // <case_match>
  rExit = 73,               // <exit>
  rExitSub = 74,            // <exit_sub>
  rExitFunction = 75,       // <exit_function>
  rExitDo = 76,             // <exit_do>
  rExitFor = 77,            // <exit_for>
  rReturn = 78,             // <return>
  rWith = 79,               // <with>
  rWithObj = 80,            // <with_obj>
  rElseIfThen = 81,         // <elseif_then>
  rElseIfSingle = 82,       // <elseif_single>
};

inline TNoTerminalNode* LastChild(const TNoTerminalNode* ANode) {
  return ANode->Count() > 0 ? ANode->GetItem(ANode->Count() - 1) : nullptr;
}

// The sibling after a node; nil when it is the last.
inline TNoTerminalNode* NextSibling(const TNoTerminalNode* ANode) {
  const TNoTerminalNode* parent = ANode->ParentNode();
  const int i = ANode->Index();
  return parent && i + 1 < parent->Count() ? parent->GetItem(i + 1) : nullptr;
}

}  // namespace orv::basic_rules
