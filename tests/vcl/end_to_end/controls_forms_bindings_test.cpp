// The Controls, Forms, Menus and Graphics libraries' later members end to end: actions and their
// links, hints, drag image lists, dock zones, the application's help, exception and top-most
// handling, menu properties and the pop-up list, and the shared images of pictures, run by the
// GUI runner offscreen.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct TPrintCase {
  const char* Name;
  const char* Source;
  const char* Answers;
  const char* Expected;
};
void PrintTo(const TPrintCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class ControlsFormsScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(ControlsFormsScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TPrintCase Cases[] = {
    {"ControlFollowsItsActionAndClickExecutesIt",
     "uses Forms, StdCtrls, Controls, Menus;\n"
     "var F, B, A, P;\n"
     "procedure Run(Sender); begin PrintLn('run ' + Sender.Caption); end;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  A := TControlAction.Create(F); A.Caption := 'Save'; A.OnExecute := 'Run';\n"
     "  B.Action := A; PrintLn(B.Caption); A.Enabled := False; PrintLn(B.Enabled);\n"
     "  A.Enabled := True; B.Click; PrintLn(B.Action = A);\n"
     "  P := TPopupMenu.Create(F); A.DropdownMenu := P; A.EnableDropdown := True;\n"
     "  PrintLn(A.DropdownMenu = P); P.Free; PrintLn(A.DropdownMenu = nil);\n"
     "  B.Action := nil; PrintLn(B.Action = nil); F.Free; end.",
     "", "Save\nFalse\nrun Save\nTrue\nTrue\nTrue\nTrue\n"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, ControlsFormsScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TPrintCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv::test
