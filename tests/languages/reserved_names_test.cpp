// The Pascal front end refuses each reserved word as a name in any letter case, and takes a
// name of a reserved word's length that differs from it only in its first or its last letter.

#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "source/core/scripter.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace orv {
namespace {

// Compiles a tiny program for each spelling derived from this list and checks whether the compiler
// complains. AllCases makes the spellings when the suite is instantiated, and each ReservedNames
// test passes one to CompileError. A word added here gets its cases without further work.
const char* const PascalReserved[] = {
    "begin", "end",       "var",      "try",     "except", "finally", "do",    "if",
    "then",  "while",     "for",      "repeat",  "until",  "case",    "with",  "not",
    "and",   "or",        "xor",      "div",     "mod",    "shl",     "shr",   "is",
    "as",    "procedure", "function", "program", "to",     "step",    "const", "forward"};

struct TNameCase {
  std::string Name;
  bool Reserved;
};

std::string CaseNameOf(const TNameCase& ACase) {
  std::string name = ACase.Name;
  // "_egin" becomes "Taken_Underscore_egin".
  if (name[0] == '_') name = "Underscore" + name;
  return (ACase.Reserved ? "Refused_" : "Taken_") + name;
}
ORV_CASE_PRINTS_ITS_NAME(TNameCase)

String CompileError(const String& ASource) {
  // An empty result means the source compiled; otherwise it is the exception's message.
  TatScripter scripter(nullptr);
  TStringList lines;
  lines.SetText(ASource);
  scripter.SetSourceCode(&lines);
  try {
    scripter.Compile();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

class ReservedNames : public testing::TestWithParam<TNameCase> {
protected:
  ReservedNames() { RegisterPascalScript(); }
};

TEST_P(ReservedNames, DeclaredAsAVariable) {
  const String name = QString::fromStdString(GetParam().Name);
  const String error =
      CompileError(QStringLiteral("var %1;\nbegin\n  %1 := 1;\nend.\n").arg(name));
  EXPECT_EQ(!error.isEmpty(), GetParam().Reserved) << error.toStdString();
}

std::vector<TNameCase> AllCases() {
  std::vector<TNameCase> cases;
  std::set<std::string> names;
  auto add = [&](const std::string& AName, bool AReserved) {
    // Different words can give the same near miss: "do" and "to" both yield "_o" and "QO".
    // GoogleTest refuses duplicate test names, so only the first is kept.
    if (names.insert(AName).second) cases.push_back({AName, AReserved});
  };
  for (const char* word : PascalReserved) {
    const std::string lower = word;
    std::string upper = lower, mixed = lower;
    for (size_t i = 0; i < lower.size(); ++i) {
      upper[i] = char(std::toupper(lower[i]));
      // Capitals at even positions turn "begin" into "BeGiN".
      if (i % 2 == 0) mixed[i] = upper[i];
    }
    add(lower, true);
    add(upper, true);
    add(mixed, true);
    // Another letter, or an underscore, at either end.
    std::string first = upper, last = lower;
    // The second choice guarantees a changed letter should a word start or end with q. "begin"
    // gives "QEGIN" and "begiq", neither of which may be in the list.
    first[0] = first[0] == 'Q' ? 'Z' : 'Q';
    last.back() = last.back() == 'q' ? 'z' : 'q';
    add(first, false);
    add(last, false);
    add("_" + lower.substr(1), false);
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pascal, ReservedNames, testing::ValuesIn(AllCases()),
                         test::CaseName());

}  // namespace
}  // namespace orv
