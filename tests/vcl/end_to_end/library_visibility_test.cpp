// Which library a script sees, run by the GUI runner: a library's members are reached by bare
// name only when a uses clause names it. An imports clause loads a library without that, and
// the libraries another one loads for its classes (Forms loads Classes, Graphics, Controls;
// the GUI adapter loads Forms for every script) lend their classes' members, not their names.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct TVisibilityCase {
  const char* Name;
  const char* Source;
  const char* Expected;  // what the script prints, or the start of its error
};
ORV_CASE_PRINTS_ITS_NAME(TVisibilityCase)

class LibraryVisibility : public ::testing::TestWithParam<TVisibilityCase> {};

TEST_P(LibraryVisibility, FollowsTheUsesClause) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source);
  const String seen = run.Error.isEmpty() ? run.Output : run.Error;
  EXPECT_TRUE(seen.startsWith(QString::fromUtf8(GetParam().Expected))) << seen.toStdString();
}

const TVisibilityCase VisibilityCases[] = {
    {"ImportsReachesByTheLibrarysName",
     "imports Types;\nbegin PrintLn(Types.Rect(1, 2, 3, 4).Right); end.", "3\n"},
    {"ImportsLeavesBareNamesOut",
     "imports Types;\nbegin PrintLn(Rect(1, 2, 3, 4).Right); end.",
     "Unknown method or routine: 'Rect'"},
    {"UsesBringsBareNames", "uses Types;\nbegin PrintLn(Rect(1, 2, 3, 4).Right); end.", "3\n"},
    {"TheFormsOfTheGuiAdapterLendNoNames", "begin PrintLn(clRed); end.",
     "Unknown identifier or variable is not declared: 'clRed'"},
    {"ALibraryLoadedForAnotherLendsNoNames",
     "uses Forms;\nbegin PrintLn(mrOk); end.",
     "Unknown identifier or variable is not declared: 'mrOk'"},
    {"ButItsClassesMembers",
     "uses Forms;\nvar F: TForm;\n"
     "begin F := TForm.Create(nil); F.Caption := 'x'; F.Left := 7; PrintLn(F.Caption);\n"
     "  PrintLn(F.Left); F.Free; end.",
     "x\n7\n"},
    {"NamedItReachesThem", "uses Forms, Controls, Graphics;\nbegin PrintLn(mrOk + clRed); end.",
     "256\n"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, LibraryVisibility, ::testing::ValuesIn(VisibilityCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::test
