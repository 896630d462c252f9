// Scripts linking actions to buttons and a grid's pick-list editor, run by the GUI runner
// offscreen: the buttons follow the action's state, a link class made by a script, and the
// list editor dropped down and closed by its properties.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Runs Pascal scripts through RunGuiScript and compares what they print, and the error text they
// leave, with a table of expected results. Each row of ActionLinkCases becomes one test: its
// source and answers go in, and the Error and Output of the returned run are checked. A separate
// test drives the same kind of link from a Basic script. The tests share no state here, since each
// script creates its own form and frees it at its end.
class ActionLinkScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(ActionLinkScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  // An empty Error means the script ran through. EXPECT rather than ASSERT lets the output be
  // compared too, so a script that stopped halfway shows both its message and how far it got.
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// Expected is the whole output, a line for each PrintLn that runs. In the grid row only column 1
// gets a pick list, so the editor belongs to Cells[1, 1]; its text 'Mill' is the second of the two
// items added and is the one found selected. PickListLoaded turns True by dropping the list down,
// stays True when it closes and is False again after RestoreContents.
const TPrintCase ActionLinkCases[] = {
    {"ButtonsFollowTheirAction",
     "uses Forms, Controls, ComCtrls, Buttons;\n"
     "var F, A, Bar, B, S;\n"
     "begin F := TForm.Create(nil); A := TControlAction.Create(F);\n"
     "  A.Caption := 'Bold'; A.GroupIndex := 2;\n"
     "  Bar := TToolBar.Create(F); Bar.Parent := F;\n"
     "  B := TToolButton.Create(F); B.Style := tbsCheck; B.Parent := Bar; B.Action := A;\n"
     "  S := TSpeedButton.Create(F); S.Parent := F; S.Action := A;\n"
     "  PrintLn(B.Caption + ' ' + S.Caption + ' ' + IntToStr(S.GroupIndex));\n"
     "  A.Checked := True; PrintLn(B.Down); PrintLn(S.Down);\n"
     "  A.Checked := False; PrintLn(B.Down); PrintLn(S.Down);\n"
     "  A.ImageIndex := 3; PrintLn(B.ImageIndex); F.Free; end.",
     "", "Bold Bold 2\nTrue\nTrue\nFalse\nFalse\n3\n"},
    {"ALinkClassMadeByAScript",
     "uses System, Forms, Controls, Buttons;\n"
     "var F, S, L;\n"
     "begin F := TForm.Create(nil); S := TSpeedButton.Create(F); S.Parent := F;\n"
     "  L := TSpeedButtonActionLink.Create(S); PrintLn(L.ClassName); L.Free;\n"
     "  try L := TBitBtnActionLink.Create(nil); except PrintLn(LastExceptionMessage); end;\n"
     "  F.Free; end.",
     "", "TSpeedButtonActionLink\nTBitBtnActionLink needs a control as its client\n"},
    {"AGridCellWithAPickList",
     "uses System, Classes, Forms, Grids, StdCtrls;\n"
     "var F, G, E;\n"
     "procedure Style(Sender: TObject; ACol, ARow: Integer; var EditStyle: TEditStyle);\n"
     "begin if ACol = 1 then EditStyle := esPickList; end;\n"
     "procedure Steps(ACol, ARow: Integer; Items: TStrings);\n"
     "begin Items.Add('Drill'); Items.Add('Mill'); end;\n"
     "begin F := TForm.Create(nil); G := TStringGrid.Create(F); G.Parent := F;\n"
     "  G.OnGetEditStyle := 'Style'; G.OnGetPickListItems := 'Steps';\n"
     "  G.Cells[1, 1] := 'Mill'; F.Show;\n"
     "  G.Options := [goFixedVertLine, goFixedHorzLine, goEditing, goAlwaysShowEditor];\n"
     "  E := G.Components[0]; PrintLn(E.ClassName); PrintLn(E.EditStyle);\n"
     "  PrintLn(E.PickListLoaded); E.ListVisible := True; PrintLn(E.ListVisible);\n"
     "  PrintLn(E.PickList.Items.Count); PrintLn(E.PickList.Items[E.PickList.ItemIndex]);\n"
     "  E.ListVisible := False; PrintLn(E.ListVisible); PrintLn(E.PickListLoaded);\n"
     "  E.RestoreContents; PrintLn(E.PickListLoaded); F.Free; end.",
     "", "TInplaceEditList\n2\nFalse\nTrue\n2\nMill\nFalse\nTrue\nFalse\n"},
};

// The same links from Basic.
TEST(ActionLinkScriptsInBasic, AToolButtonFollowsItsAction) {
  // The caption is set before the link and Checked after it, so the two printed lines cover both
  // what linking copies and what a later change passes on. The last argument names a Basic file,
  // and the empty braces leave out the callback before it.
  const TGuiScriptRun run = RunGuiScript(
      "USES Forms, Controls, ComCtrls\n"
      "DIM F, A, Bar, B\n"
      "F = TForm.Create(Nothing)\n"
      "A = TControlAction.Create(F)\n"
      "A.Caption = \"Open\"\n"
      "Bar = TToolBar.Create(F)\n"
      "Bar.Parent = F\n"
      "B = TToolButton.Create(F)\n"
      "B.Style = tbsCheck\n"
      "B.Parent = Bar\n"
      "B.Action = A\n"
      "A.Checked = True\n"
      "PrintLn(B.Caption)\n"
      "PrintLn(B.Down)\n"
      "F.Free\n",
      "", {}, "script.bsc");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "Open\nTrue\n");
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, ActionLinkScripts, ::testing::ValuesIn(ActionLinkCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::test
