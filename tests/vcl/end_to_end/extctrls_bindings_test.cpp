// The ExtCtrls library's flow and grid panels, control bars, labeled, buttoned and colour edits,
// tray icons and link labels, driven by Pascal scripts through the GUI runner offscreen.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/extctrls_header.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Runs small Pascal scripts against the ExtCtrls controls and compares everything they print with
// an expected text. Most of the work is a table: each row pairs a script with its output, and one
// parameterized test body hands the script to RunGuiScript, then checks the returned Error and
// Output. Rows share no state, since each script builds its own form and frees it at the end. The
// separate header test also needs mouse input, so it passes a callback that finds the shown
// control, drags in it and frees the form, and only afterwards are the script's printed lines
// compared.
struct TExtCtrlsCase {
  // Tells the rows apart in test names and failure messages. Keep it distinct from the other rows'
  // names, because googletest refuses two parameterized tests of one suite with the same name.
  const char* Name;
  // A whole program, built from adjacent literals that the compiler joins, so each line carries
  // its own \n. Forms here are created with a nil owner, which leaves nobody else to free them: a
  // new script should end with F.Free as the others do. Handlers are bound by assigning the
  // routine's name as a string, as in C.OnBandPaint := 'Paint'.
  const char* Source;
  // The complete output, one \n for each PrintLn, including lines printed by event handlers and
  // except blocks. The comparison is exact, so an added, missing or reordered line fails the row.
  // Booleans print as True or False, while enumerations and sets print as numbers.
  const char* Expected;
};
// Without a printer of its own, googletest shows a struct parameter as raw bytes, which here would
// be mere pointer values. It has to follow the struct's definition and stay in the same namespace
// as the type.
ORV_CASE_PRINTS_ITS_NAME(TExtCtrlsCase)

class ExtCtrlsScripts : public ::testing::TestWithParam<TExtCtrlsCase> {};

// One body serves all rows, so a new script needs only a new table entry. Anything that needs
// input while the form is open does not fit here and takes a test with a callback, like the header
// one below.
TEST_P(ExtCtrlsScripts, PrintWhatTheyShould) {
  // Only the source is passed; the remaining parameters, which the header test fills in, keep
  // their defaults. The result holds both texts, so they can be checked after the run is over.
  const TGuiScriptRun run = RunGuiScript(GetParam().Source);
  // Checked first, and with EXPECT rather than ASSERT, so that a script that breaks off still has
  // its output compared below and shows how far it got. Refusals that a row provokes on purpose
  // are caught by the script's own try and except, and come out as printed lines instead.
  EXPECT_EQ(run.Error.toStdString(), "");
  // The left side is a std::string, so this compares the characters with Expected and not two
  // pointers.
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// Some expected numbers, worked out. Style 257 is 256 + 1, and without bit 8 leaves 1. In the 3x3
// grid, column 1 and row 2 give 2 * 3 + 1 = 7 along the rows and 1 * 3 + 2 = 5 down the columns;
// its nine cells take nine buttons, so the tenth raises. Band options are 3 + 8 = 11, then 3 + 8 +
// 4 = 15 with the gradient. Colours keep red in the low byte: clRed is 255, clLime 255 * 256 =
// 65280, clBlue 255 * 65536 = 16711680. The paint row unbinds its handler while changing the look,
// so painting in between prints nothing.
const TExtCtrlsCase ExtCtrlsCases[] = {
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
    {"ControlBarLookReadsBack",
     "uses System, Forms, ExtCtrls, Graphics;\n"
     "var F, C;\n"
     "begin F := TForm.Create(nil); C := TControlBar.Create(F); C.Parent := F;\n"
     "  PrintLn(IntToStr(C.DrawingStyle) + ' ' + IntToStr(C.CornerEdge));\n"
     "  C.DrawingStyle := dsGradient; C.CornerEdge := ceLarge; C.GradientDirection := 0;\n"
     "  C.GradientStartColor := clRed; C.GradientEndColor := clBlue;\n"
     "  PrintLn(IntToStr(C.DrawingStyle) + ' ' + IntToStr(C.CornerEdge) + ' '\n"
     "    + IntToStr(C.GradientDirection));\n"
     "  PrintLn(IntToStr(C.GradientStartColor) + ' ' + IntToStr(C.GradientEndColor)); F.Free; end.",
     "0 2\n1 3 0\n255 16711680\n"},
    // A band's painting hands the routine its rectangle and its options: grip and frame (3),
    // round corners (8) of the default medium edge, and a gradient (4) as the bar's drawing
    // members ask.
    {"ControlBarPaintsItsBandsThroughOnBandPaint",
     "uses System, Forms, ExtCtrls, StdCtrls;\n"
     "var F, C, B;\n"
     "procedure Paint(Sender, Control, Canvas; var ARect, Options);\n"
     "begin PrintLn(IntToStr(ARect.Right - ARect.Left) + ' ' + IntToStr(Options)); end;\n"
     "begin F := TForm.Create(nil); C := TControlBar.Create(F); C.Parent := F;\n"
     "  B := TButton.Create(F); B.SetBounds(0, 0, 60, 20); B.Parent := C;\n"
     "  C.OnBandPaint := 'Paint'; F.Show; C.Repaint; Application.ProcessMessages;\n"
     "  C.OnBandPaint := ''; C.DrawingStyle := dsGradient; C.CornerEdge := ceLarge;\n"
     "  C.OnBandPaint := 'Paint'; C.Repaint; Application.ProcessMessages; F.Free; end.",
     "71 11\n71 15\n"},
    // Cells are numbered along the rows and down the columns; a full fixed-size grid refuses
    // another control with the library's exception class.
    {"GridPanelCellNumbersAndItsException",
     "uses System, SysUtils, Forms, ExtCtrls, StdCtrls;\n"
     "var F, G, I, B;\n"
     "begin F := TForm.Create(nil); G := TGridPanel.Create(F); G.Parent := F;\n"
     "  G.ColumnCollection.Add; G.RowCollection.Add;\n"
     "  PrintLn(IntToStr(G.ColumnCollection.Count) + 'x' + IntToStr(G.RowCollection.Count));\n"
     "  PrintLn(IntToStr(G.ColumnSpanIndex[1, 2]) + ' ' + IntToStr(G.RowSpanIndex[1, 2]));\n"
     "  G.ExpandStyle := emFixedSize;\n"
     "  try for I := 1 to 10 do begin B := TButton.Create(F); B.Parent := G; end;\n"
     "  except PrintLn(LastExceptionClassName); end;\n"
     "  F.Free; end.",
     "3x3\n7 5\nEGridPanelException\n"},
    // A new notebook has its "Default" page.
    {"NotebookPagesAndHeaderSections",
     "uses System, Forms, ExtCtrls, SysUtils;\n"
     "var F, N, H;\n"
     "begin F := TForm.Create(nil); N := TNotebook.Create(F); N.Parent := F;\n"
     "  N.Pages.Add('One'); N.Pages.Add('Two'); N.PageIndex := 2;\n"
     "  PrintLn(IntToStr(N.Pages.Count) + ' ' + N.ActivePage);\n"
     "  NotebookHandlesNeeded(N); PrintLn(TPage.Create(F).ClassName);\n"
     "  H := THeader.Create(F); H.Parent := F; H.Sections.Add('A'); H.Sections.Add('B');\n"
     "  H.SectionWidth[1] := 40; PrintLn(IntToStr(H.SectionWidth[0]) + ' '\n"
     "    + IntToStr(H.SectionWidth[1]));\n"
     "  try H.SectionWidth[5] := 1; except PrintLn(LastExceptionClassName); end;\n"
     "  N.Free; H.Free; F.Free; end.",
     "3 Two\nTPage\n100 40\nEListError\n"},
    // With cbCustomColors the boxes ask for colours of their own: "Name=colour" or a colour.
    // (The selected black, which the lists lack, comes first.)
    {"ColourBoxesAskForCustomColours",
     "uses System, Classes, Forms, ExtCtrls, Graphics;\n"
     "var F, B, L;\n"
     "procedure BoxColors(Sender, Items); begin Items.Add('Tool path=$0000FF');\n"
     "  Items.Add('clLime'); end;\n"
     "procedure ListColors(Sender, Items); begin Items.Add('Rapid=clBlue'); end;\n"
     "procedure Bad(Sender, Items); begin Items.Add('not a colour'); end;\n"
     "begin F := TForm.Create(nil); B := TColorBox.Create(F); B.Parent := F;\n"
     "  B.OnGetColors := 'BoxColors'; B.Style := 1 shl cbCustomColors;\n"
     "  PrintLn(B.ColorNames[1] + ' ' + IntToStr(B.Colors[1])\n"
     "    + ' ' + B.ColorNames[2] + ' ' + IntToStr(B.Colors[2]));\n"
     "  L := TColorListBox.Create(F); L.Parent := F; L.OnGetColors := 'ListColors';\n"
     "  L.Style := (1 shl cbCustomColors) or (1 shl cbIncludeNone);\n"
     "  PrintLn(L.ColorNames[2] + ' ' + IntToStr(L.Colors[2]));\n"
     "  L.OnGetColors := 'Bad';\n"
     "  try L.Style := 1 shl cbCustomColors; except PrintLn(LastExceptionClassName); end;\n"
     "  F.Free; end.",
     "Tool path 255 clLime 65280\nRapid 16711680\nEConvertError\n"},
    {"TrayIconImagesAndRefresh",
     "uses System, Forms, ExtCtrls, ImgList;\n"
     "var F, T, L;\n"
     "begin F := TForm.Create(nil); T := TTrayIcon.Create(F); L := TCustomImageList.Create(F);\n"
     "  T.Icons := L; PrintLn(T.Icons = L); T.IconIndex := 2; T.Refresh; T.SetDefaultIcon;\n"
     "  L.Free; PrintLn(T.Icons = nil); F.Free; end.",
     "True\nTrue\n"},
    // A group stacks its panels; collapsing keeps a panel's height for when it expands.
    {"CategoryPanelsCollapseAndExpand",
     "uses System, SysUtils, Classes, Forms, Graphics, ExtCtrls;\n"
     "var F, G, A, B, L;\n"
     "begin F := TForm.Create(nil); G := TCategoryPanelGroup.Create(F); G.Parent := F;\n"
     "  G.SetBounds(0, 0, 200, 400);\n"
     "  A := G.CreatePanel(F); A.Caption := 'Feeds'; B := G.CreatePanel(F);\n"
     "  PrintLn(A.ClassName + ' ' + IntToStr(G.Panels.Count)); PrintLn(A.PanelGroup = G);\n"
     "  A.Collapse; PrintLn(A.Collapsed); PrintLn(A.Height < 100); A.Expand;\n"
     "  PrintLn(A.Height); G.CollapseAll; PrintLn(B.Collapsed); G.ExpandAll;\n"
     "  PrintLn(B.Collapsed); PrintLn(A.HeaderState);\n"
     "  G.HeaderStyle := 1; PrintLn(G.HeaderStyle); G.ChevronColor := clRed;\n"
     "  PrintLn(G.ChevronColor); G.GradientDirection := 0;\n"
     "  A.ExpandedImageIndex := 2; PrintLn(A.ExpandedImageIndex);\n"
     "  try G.HeaderStyle := 'x'; except PrintLn('refused'); end;\n"
     "  L := TList.Create; A.GetTabOrderList(L); L.Free;\n"
     "  PrintLn(TCategoryPanelSurface.Create(F).ClassName); F.Free; end.",
     "TCategoryPanel 2\nTrue\nTrue\nTrue\n200\nTrue\nFalse\n0\n1\n255\n2\nrefused\n"
     "TCategoryPanelSurface\n"},
};

// ValuesIn copies the rows, but their members are only pointers; this holds because they point to
// string literals, which live as long as the program. A row built from temporary strings would
// dangle.
INSTANTIATE_TEST_SUITE_P(ExtCtrls, ExtCtrlsScripts, ::testing::ValuesIn(ExtCtrlsCases),
                         test::CaseName());

// Dragging a section's right edge reports the width on the way and at the end.
TEST(ExtCtrlsHeader, DraggingASectionEdgeReportsItsWidth) {
  // The form is owned by Application and both it and the header get names, because the callback
  // can reach them only by name. Unlike the table's scripts, this one leaves its form open at the
  // end: the drag happens after the main block has shown it, and the callback does the freeing.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ExtCtrls;\n"
      "var F, H, Sizing;\n"
      "procedure Sizing(Sender, ASection, AWidth); begin Sizing := Sizing + 1; end;\n"
      "procedure Sized(Sender, ASection, AWidth);\n"
      "begin PrintLn(Sizing > 0); PrintLn(IntToStr(ASection) + ' ' + IntToStr(AWidth));\n"
      "end;\n"
      "begin Sizing := 0; F := TForm.Create(Application); F.Name := 'HeaderForm';\n"
      "  F.SetBounds(0, 0, 400, 200); H := THeader.Create(F); H.Name := 'Head';\n"
      "  H.Parent := F; H.SetBounds(0, 0, 300, 24); H.Sections.Add('A'); H.Sections.Add('B');\n"
      "  H.OnSizing := 'Sizing'; H.OnSized := 'Sized'; F.Show; end.",
      "", [&](TFormRunner&) {
        // The two names must match the F.Name and H.Name set in the script above.
        auto* header = ShownControl<THeader>("HeaderForm", "Head");
        // Nothing is dragged in that case, so OnSized prints nothing and the output check below
        // fails as well; the guard just keeps a null pointer from being used.
        if (!header) return;
        // Points are in the header's own coordinates. Section A starts at 0 and is 100 wide unless
        // set, as the notebook row also shows, so x = 100 grabs its right edge, and moving by 40
        // should leave it 100 + 40 = 140 wide. Both points lie inside the 300 by 24 header.
        DragWithin(header, QPoint(100, 10), QPoint(140, 10));
        // The owner is the form, given in THeader.Create(F), and freeing it destroys the header
        // too, so the pointer must not be used after this.
        header->Owner()->Free();
      });
  // The script's handlers run during the drag, inside RunGuiScript, so by now their errors and
  // output have been collected.
  EXPECT_EQ(run.Error.toStdString(), "");
  // True says that OnSizing came at least once before OnSized; the exact count is left open, as it
  // depends on how many moves the drag is made of. Then come the section's index, counted from 0,
  // and its final width. A second OnSized would add lines and fail the check.
  EXPECT_EQ(run.Output.toStdString(), "True\n0 140\n");
}

}  // namespace
}  // namespace orv::test
