// The ExtCtrls library's flow and grid panels, control bars, labeled, buttoned and colour edits,
// tray icons and link labels, driven by Pascal scripts through the GUI runner offscreen.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct TExtCtrlsCase {
  const char* Name;
  const char* Source;
  const char* Expected;
};
void PrintTo(const TExtCtrlsCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class ExtCtrlsScripts : public ::testing::TestWithParam<TExtCtrlsCase> {};

TEST_P(ExtCtrlsScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TExtCtrlsCase Cases[] = {
    {"FlowPanelOrdersItsControls",
     "uses Forms, ExtCtrls, StdCtrls;\n"
     "var F, P, A, B;\n"
     "begin F := TForm.Create(nil); P := TFlowPanel.Create(F); P.Parent := F;\n"
     "  A := TButton.Create(F); A.Parent := P; B := TButton.Create(F); B.Parent := P;\n"
     "  PrintLn(P.GetControlIndex(B)); P.SetControlIndex(B, 0); PrintLn(P.GetControlIndex(B));\n"
     "  P.AutoWrap := False; PrintLn(P.AutoWrap); P.FlowStyle := 1; PrintLn(P.FlowStyle);\n"
     "  F.Free; end.",
     "1\n0\nFalse\n1\n"},
    // Controls are placed and found by column and row; the collections index directly.
    {"GridPanelPlacesControlsByCell",
     "uses System, Forms, ExtCtrls, StdCtrls, Types;\n"
     "var F, G, A, B, R;\n"
     "begin F := TForm.Create(nil); G := TGridPanel.Create(F); G.Parent := F;\n"
     "  G.SetBounds(0, 0, 200, 100);\n"
     "  PrintLn(IntToStr(G.ColumnCollection.Count) + 'x' + IntToStr(G.RowCollection.Count)\n"
     "    + ' ' + IntToStr(G.CellCount));\n"
     "  A := TButton.Create(F); A.Parent := G; B := TButton.Create(F); B.Parent := G;\n"
     "  PrintLn(G.ControlCollection.Controls[1, 0] = B); PrintLn(G.ControlCollection.IndexOf(B));\n"
     "  PrintLn(G.ControlCollection[1].Control = G.ControlCollection.Items[1].Control);\n"
     "  PrintLn(G.IsRowEmpty(1)); G.ControlCollection.ControlItems[1, 0].SetLocation(0, 1);\n"
     "  PrintLn(G.IsRowEmpty(1)); PrintLn(G.ControlCollection.Controls[0, 1] = B);\n"
     "  R := G.CellRect[1, 0]; PrintLn(R.Left > 0); PrintLn(G.CellSize[1, 0].X = R.Right - R.Left);\n"
     "  G.ColumnCollection.Add; PrintLn(G.ColumnCollection.Owner = G);\n"
     "  PrintLn(G.ColumnCollection[2].ClassName); F.Free; end.",
     "2x2 4\nTrue\n1\nTrue\nTrue\nFalse\nTrue\nTrue\nTrue\nTrue\nTColumnItem\n"},
    {"LabeledAndButtonedEdits",
     "uses System, Forms, ExtCtrls, StdCtrls;\n"
     "var F, E, B;\n"
     "begin F := TForm.Create(nil); E := TLabeledEdit.Create(F); E.Parent := F;\n"
     "  E.EditLabel.Caption := 'Name'; E.LabelPosition := 2; E.LabelSpacing := 7;\n"
     "  PrintLn(E.EditLabel.Caption + ' ' + IntToStr(E.LabelPosition) + ' '\n"
     "    + IntToStr(E.LabelSpacing)); PrintLn(E.EditLabel.ClassName);\n"
     "  B := TButtonedEdit.Create(F); B.Parent := F; B.RightButton.Visible := True;\n"
     "  PrintLn(B.RightButton.Visible); PrintLn(B.LeftButton.Visible); F.Free; end.",
     "Name 2 7\nTBoundLabel\nTrue\nFalse\n"},
    // The style is a one-byte set: bit 8 of the mask is dropped.
    {"ColourBoxesListAndSelectColours",
     "uses Forms, ExtCtrls, Graphics;\n"
     "var F, C, L;\n"
     "begin F := TForm.Create(nil); C := TColorBox.Create(F); C.Parent := F;\n"
     "  C.Style := 257; PrintLn(C.Style); PrintLn(C.Colors[0] = clBlack);\n"
     "  PrintLn(C.ColorNames[0]); C.Selected := clRed; PrintLn(C.Selected = clRed);\n"
     "  L := TColorListBox.Create(F); L.Parent := F; L.Selected := clBlue;\n"
     "  PrintLn(L.Selected = clBlue); PrintLn(L.ColorNames[1] <> ''); F.Free; end.",
     "1\nTrue\nclBlack\nTrue\nTrue\nTrue\n"},
    {"TrayIconAndLinkLabelKeepTheirSettings",
     "uses Forms, ExtCtrls;\n"
     "var F, T, L;\n"
     "begin F := TForm.Create(nil); T := TTrayIcon.Create(F); T.Hint := 'Orvantis';\n"
     "  T.BalloonTitle := 'Done'; T.BalloonHint := 'Filter finished'; T.BalloonFlags := 1;\n"
     "  T.BalloonTimeout := 500; T.AnimateInterval := 250;\n"
     "  PrintLn(T.Hint + ' ' + T.BalloonTitle + ' ' + IntToStr(T.BalloonFlags) + ' '\n"
     "    + IntToStr(T.BalloonTimeout) + ' ' + IntToStr(T.AnimateInterval));\n"
     "  L := TLinkLabel.Create(F); L.Parent := F; L.Alignment := 1; PrintLn(L.Alignment);\n"
     "  try L.Alignment := 'right'; except PrintLn('refused'); end;\n"
     "  L.UseVisualStyle := True; PrintLn(L.UseVisualStyle); F.Free; end.",
     "Orvantis Done 1 500 250\n1\nrefused\nTrue\n"},
    // The band and link events bind through their adapters.
    {"ControlBarTakesAPictureAndBindsItsEvents",
     "uses System, Forms, ExtCtrls, StdCtrls;\n"
     "var F, C, B, L;\n"
     "procedure Drag(Sender, Control; var Drag); begin end;\n"
     "procedure Moving(Sender, Control; var AllowMove); begin end;\n"
     "procedure Moved(Sender, Control); begin end;\n"
     "procedure Clicked(Sender, Link, LinkType); begin end;\n"
     "begin F := TForm.Create(nil); C := TControlBar.Create(F); C.Parent := F;\n"
     "  C.OnBandDrag := 'Drag'; C.OnBeginBandMove := 'Moving'; C.OnEndBandMove := 'Moved';\n"
     "  L := TLinkLabel.Create(F); L.OnLinkClick := 'Clicked';\n"
     "  B := TButton.Create(F); B.Parent := C; C.StickControls; C.FlipChildren(True);\n"
     "  PrintLn(C.Picture.ClassName); PrintLn(C.ControlCount); F.Free; end.",
     "TPicture\n1\n"},
};

INSTANTIATE_TEST_SUITE_P(ExtCtrls, ExtCtrlsScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TExtCtrlsCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv::test
