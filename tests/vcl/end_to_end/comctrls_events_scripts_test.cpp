// Scripts that name ComCtrls build list-view groups and work areas and bind the list view's,
// header's, up-down's and tool bar's events; the controls fire them as they draw, hint and are
// clicked, and what the routines write back takes effect.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/hints.h"

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Runs scripts that bind routines to ComCtrls events, and checks what the routines print and what
// they change in the controls. Rows of the table do everything in the script and free their form
// at the end. The later tests leave the form to Application, and pass RunGuiScript a callback that
// finds the shown control by its form's and its own name, then drives it from C++ with a hint
// message, the mouse or a grabbed picture. Callbacks store results in the test's locals, which are
// checked after the run; one that finds no control returns early, and the checks then fail.
class ComCtrlsEventScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(ComCtrlsEventScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// Paint counts are compared as ratios, because the number of paints is not fixed. In one paint of
// the items 'a' and 'b', Pre rises by 2 and Post by 1, as 'b' refuses the default drawing; Pre = 2
// * Post therefore holds after any number of full paints. The work areas go from Left to new, Left
// with Insert(0), then to new, Left, new with Create, so the count is 3 and Delete(0) puts Left
// first. The owner-data list has 100 items, so selecting and clearing all are each reported as one
// range, 0..99.
const TPrintCase ComCtrlsEventCases[] = {
    {"GroupsWorkAreasAndTheRoutines",
     "uses Forms, ComCtrls;\n"
     "var F, L, G, W, R, I;\n"
     "begin F := TForm.Create(nil); L := TListView.Create(F); L.Parent := F;\n"
     "  G := L.Groups.Add; G.Header := 'Tools'; G := TListGroup.Create(L.Groups);\n"
     "  PrintLn(IntToStr(L.Groups[0].GroupID) + ' ' + IntToStr(G.GroupID) + ' '\n"
     "    + IntToStr(L.Groups.NextGroupID)); PrintLn(L.Groups.Owner = L);\n"
     "  G.Assign(L.Groups.Items[0]); PrintLn(G.Header); G.Free; PrintLn(L.Groups.Count);\n"
     "  L.ViewStyle := vsIcon; W := L.WorkAreas.Add; W.SetDisplayName('Left');\n"
     "  R := W.Rect; R.Right := 100; R.Bottom := 80; W.Rect := R; W.Color := 255;\n"
     "  PrintLn(W.GetDisplayName + ' ' + IntToStr(W.Rect.Right) + ' ' + IntToStr(W.Color));\n"
     "  W := L.WorkAreas.Insert(0); W := TWorkArea.Create(L.WorkAreas);\n"
     "  PrintLn(L.WorkAreas.Count); L.WorkAreas.Delete(0); PrintLn(L.WorkAreas[0].GetDisplayName);\n"
     "  I := L.Items.Add; I.Caption := 'a'; PrintLn(I.WorkArea);\n"
     "  try L.WorkAreas.Delete(5); except PrintLn(LastExceptionClassName); end;\n"
     "  PrintLn(GetComCtlVersion = ComCtlVersionIE6); PrintLn(InitCommonControl(255));\n"
     "  CheckCommonControl(1); CheckToolMenuDropdown(nil); F.Free; end.",
     "", "0 1 2\nTrue\nTools\n1\nLeft 100 255\n3\nLeft\n0\nEListError\nTrue\nTrue\n"},
    // The image of each item is asked as it is drawn; the advanced custom draw runs before and
    // after each item and report sub-item, and an item whose routine refuses the default
    // drawing has no after stage; each sub-item's image is asked with the one the item holds.
    {"ListViewDrawingEvents",
     "uses Forms, ComCtrls;\n"
     "var F, L, C, I, Pre, Post, Subs, Log;\n"
     "procedure ImageOf(Sender, Item); begin Item.ImageIndex := Item.Index + 10; end;\n"
     "procedure Draw(Sender, Item, State, Stage; var DefaultDraw);\n"
     "begin if Stage = cdPrePaint then Pre := Pre + 1 else Post := Post + 1;\n"
     "  if Item.Caption = 'b' then DefaultDraw := False; end;\n"
     "procedure DrawSub(Sender, Item, SubItem, State, Stage; var DefaultDraw);\n"
     "begin Subs := Subs + 1; end;\n"
     "procedure SubImage(Sender, Item, SubItem; var ImageIndex);\n"
     "begin Log := Log + Item.Caption + IntToStr(SubItem) + '=' + IntToStr(ImageIndex) + ';';\n"
     "  ImageIndex := 2; end;\n"
     "begin Pre := 0; Post := 0; Subs := 0; Log := '';\n"
     "  F := TForm.Create(nil); L := TListView.Create(F); L.Parent := F;\n"
     "  L.ViewStyle := vsReport; C := L.Columns.Add; C.Caption := 'A';\n"
     "  C := L.Columns.Add; C.Caption := 'B';\n"
     "  I := L.Items.Add; I.Caption := 'a'; I.SubItems.Add('x'); I.SubItemImages[0] := 4;\n"
     "  I := L.Items.Add; I.Caption := 'b'; I.SubItems.Add('y');\n"
     "  L.OnGetImageIndex := 'ImageOf'; L.OnAdvancedCustomDrawItem := 'Draw';\n"
     "  L.OnAdvancedCustomDrawSubItem := 'DrawSub'; L.OnGetSubItemImage := 'SubImage';\n"
     "  F.Show; L.Repaint; Application.ProcessMessages;\n"
     "  PrintLn(L.Items[1].ImageIndex); PrintLn(Post > 0); PrintLn(Pre = 2 * Post);\n"
     "  PrintLn(Subs = 2 * Post); PrintLn(Copy(Log, 1, 5)); F.Free; end.",
     "", "11\nTrue\nTrue\nTrue\na0=4;\n"},
    {"OwnerDataHintsAndRangeSelections",
     "uses Forms, ComCtrls;\n"
     "var F, L, Hinted;\n"
     "procedure Data(Sender, Item); begin Item.Caption := 'L' + IntToStr(Item.Index); end;\n"
     "procedure Hint(Sender, StartIndex, EndIndex);\n"
     "begin Hinted := IntToStr(StartIndex) + '..' + IntToStr(EndIndex); end;\n"
     "procedure States(Sender, StartIndex, EndIndex, OldState, NewState);\n"
     "begin PrintLn(IntToStr(StartIndex) + '..' + IntToStr(EndIndex) + ' ' + IntToStr(OldState)\n"
     "  + '>' + IntToStr(NewState)); end;\n"
     "begin F := TForm.Create(nil); L := TListView.Create(F); L.Parent := F;\n"
     "  L.ViewStyle := vsReport; L.OwnerData := True; L.MultiSelect := True;\n"
     "  L.OnData := 'Data'; L.OnDataHint := 'Hint'; L.OnDataStateChange := 'States';\n"
     "  L.Items.Count := 100; F.Show; L.Repaint; Application.ProcessMessages;\n"
     "  PrintLn(Copy(Hinted, 1, 3));\n"
     "  L.SelectAll; L.ClearSelection; F.Free; end.",
     "", "0..\n0..99 0>16\n0..99 16>0\n"},
    // A refused button is the routine's: no after stage. Flags take the low byte only.
    {"ToolBarAdvancedCustomDraw",
     "uses Forms, ComCtrls;\n"
     "var F, T, B, Pre, Post;\n"
     "procedure Draw(Sender, Button, State, Stage; var Flags, DefaultDraw);\n"
     "begin if Stage = cdPrePaint then Pre := Pre + 1 else Post := Post + 1;\n"
     "  Flags := 257; if Button.Caption = 'two' then DefaultDraw := False; end;\n"
     "begin Pre := 0; Post := 0; F := TForm.Create(nil); T := TToolBar.Create(F);\n"
     "  T.Parent := F; B := TToolButton.Create(T); B.Parent := T; B.Caption := 'one';\n"
     "  B := TToolButton.Create(T); B.Parent := T; B.Caption := 'two';\n"
     "  T.OnAdvancedCustomDrawButton := 'Draw'; F.Show; T.Repaint;\n"
     "  Application.ProcessMessages; PrintLn(Post > 0); PrintLn(Pre = 2 * Post); F.Free; end.",
     "", "True\nTrue\n"},
    // Columns fitted to their text read back their width; a wide report scrolls sideways; the
    // tree asks for its images as it draws; a header section is dragged by a script's consent.
    {"FittedColumnsSidewaysScrollAndImagesOnDemand",
     "uses Forms, ComCtrls, ImgList;\n"
     "var F, L, C, I, T, N, IL, Asked;\n"
     "procedure ImageOf(Sender, Node); begin Asked := Asked + 1; Node.ImageIndex := 0; end;\n"
     "begin Asked := 0; F := TForm.Create(nil); F.SetBounds(0, 0, 400, 300);\n"
     "  L := TListView.Create(F); L.Parent := F; L.SetBounds(0, 0, 200, 150);\n"
     "  L.ViewStyle := vsReport; C := L.Columns.Add; C.Caption := 'A'; C.Width := ColumnTextWidth;\n"
     "  C := L.Columns.Add; C.Caption := 'B'; C.Width := 400;\n"
     "  I := L.Items.Add; I.Caption := 'A caption'; I.SubItems.Add('x');\n"
     "  IL := TImageList.Create(F); T := TTreeView.Create(F); T.Parent := F; T.Images := IL;\n"
     "  T.SetBounds(200, 0, 200, 150); T.OnGetImageIndex := 'ImageOf';\n"
     "  N := T.Items.Add(nil, 'Root'); F.Show; L.Repaint; T.Repaint; Application.ProcessMessages;\n"
     "  PrintLn(L.Columns[0].Width > 20); PrintLn(L.Columns[0].WidthType);\n"
     "  L.Scroll(50, 0); PrintLn(L.ViewOrigin.X); PrintLn(Asked > 0); F.Free; end.",
     "", "True\n-1\n50\nTrue\n"},
};

// Only the table's test is instantiated here. The plain tests below carry the same suite name
// without the ComCtrls prefix, and use no fixture.
INSTANTIATE_TEST_SUITE_P(ComCtrls, ComCtrlsEventScripts, ::testing::ValuesIn(ComCtrlsEventCases),
                         test::CaseName());

// The hint over a list item as the application asks for it; the text the routine wrote.
String InfoTipOver(TCustomListView* AList, int AIndex) {
  // The label's rectangle keeps the point on the item's text. AIndex must be an existing item,
  // since the item is used without a check.
  const TRect r = AList->Items()->Item(AIndex)->DisplayRect(drLabel);
  THintInfo info;
  info.HintControl = AList;
  // A marker that the scripts' routines never write: getting "own" back means that the routine
  // left the text alone.
  info.HintStr = QStringLiteral("own");
  // Four pixels in from the left and halfway down, so that the point is off the rectangle's edges;
  // a label from 20 to 36 gives a Y of 28.
  info.CursorPos = {r.Left + 4, (r.Top + r.Bottom) / 2};
  // It wraps the address of info, not a copy, which is how the text written during Perform can be
  // read from info afterwards. Both objects must live until Perform returns.
  TMessageData data(&info);
  AList->Perform(CM_HINTSHOW, 0, data.Param());
  return info.HintStr;
}

TEST(ComCtrlsEventScripts, InfoTipsComeFromThePascalAndTheBasicRoutine) {
  struct TLanguage {
    const char* File;
    // Must equal the Name that the script gives its form, as the callback looks the form up by it.
    const char* Form;
    const char* Source;
  };
  // Both scripts make the same list and write a tip for item 0 only. The form names differ, so the
  // Basic run cannot pick up a form left by the Pascal one.
  const TLanguage languages[] = {
      {"script.psc", "TipForm",
       "uses Forms, ComCtrls;\n"
       "var F, L, I;\n"
       "procedure Tip(Sender, Item; var InfoTip);\n"
       "begin if Item.Index = 0 then InfoTip := 'About ' + Item.Caption; end;\n"
       "begin F := TForm.Create(Application); F.Name := 'TipForm'; L := TListView.Create(F);\n"
       "  L.Name := 'List'; L.Parent := F; L.ViewStyle := vsReport;\n"
       "  I := L.Items.Add; I.Caption := 'Feed'; I := L.Items.Add; I.Caption := 'Speed';\n"
       "  L.OnInfoTip := 'Tip'; F.Show; end."},
      {"script.bsc", "BasicTipForm",
       "USES Forms, ComCtrls\n"
       "DIM F, L, I\n"
       "SUB Tip(Sender, Item, ByRef InfoTip)\n"
       "  IF Item.Index = 0 THEN InfoTip = \"About \" & Item.Caption\n"
       "END SUB\n"
       "F = TForm.Create(Application)\n"
       "F.Name = \"BasicTipForm\"\n"
       "L = TListView.Create(F)\n"
       "L.Name = \"List\"\n"
       "L.Parent = F\n"
       "L.ViewStyle = vsReport\n"
       "I = L.Items.Add\n"
       "I.Caption = \"Feed\"\n"
       "I = L.Items.Add\n"
       "I.Caption = \"Speed\"\n"
       "L.OnInfoTip = \"Tip\"\n"
       "F.Show\n"},
  };
  for (const TLanguage& language : languages) {
    // Declared inside the loop so that each language starts with empty texts; a result from the
    // Pascal run cannot pass for one from the Basic run.
    String first, second;
    const TGuiScriptRun run = RunGuiScript(language.Source, "", [&](TFormRunner&) {
      auto* list = ShownControl<TCustomListView>(language.Form, "List");
      // Returning here leaves both texts empty, and the comparisons after the run then fail and
      // name the script file.
      if (!list) return;
      first = InfoTipOver(list, 0);
      second = InfoTipOver(list, 1);
    }, language.File);
    EXPECT_EQ(run.Error.toStdString(), "") << language.File;
    EXPECT_EQ(first, QStringLiteral("About Feed")) << language.File;
    // The routine skips item 1, so the hint must keep the text it came with. This shows that the
    // var parameter passes the old text in and back out, rather than starting empty.
    EXPECT_EQ(second, QStringLiteral("own")) << language.File;
  }
}

// The header's events bound by their base-class names: a click and a drag of a section's edge.
TEST(ComCtrlsEventScripts, ABaseHeaderReportsClicksAndTracking) {
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ComCtrls;\n"
      "var F, H;\n"
      "procedure Clicked(HeaderControl, Section);\n"
      "begin PrintLn('click ' + Section.Text); end;\n"
      "procedure Tracked(HeaderControl, Section, Width, State);\n"
      "begin PrintLn('track ' + IntToStr(State) + ' ' + IntToStr(Width)); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'HeadForm'; F.SetBounds(0, 0, 400, 200);\n"
      "  H := TCustomHeaderControl.Create(F); H.Name := 'Head'; H.Parent := F;\n"
      "  H.SetBounds(0, 0, 300, 24); H.OnSectionClick := 'Clicked';\n"
      "  H.OnSectionTrack := 'Tracked'; F.Show; end.",
      "", [&](TFormRunner&) {
        // The script has ended its setup with an empty header; the sections are added here, after
        // the events were bound.
        auto* header = ShownControl<TCustomHeaderControl>("HeadForm", "Head");
        if (!header) return;
        // Two sections of 100 pixels each: A covers 0 to 99 and B starts at 100. The mouse
        // positions below depend on these widths.
        for (const char* text : {"A", "B"}) {
          THeaderSection* s = header->Sections()->Add();
          s->SetText(QString::fromLatin1(text));
          s->SetWidth(100);
        }
        QWidget* w = header->Widget();
        // X 150 is in the middle of B, away from any edge, so this counts as a click and not as
        // the start of a drag.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(150, 8));
        // X 100 is where A ends, so the press takes hold of A's right edge. Moving to 120 widens A
        // by 20, from 100 to 120.
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 8));
        QTest::mouseMove(w, QPoint(120, 8));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(120, 8));
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // State is 0 at the press, 1 during the move and 2 at the release, and the width is the one
  // reached at that moment. The single click line also shows that letting go of a dragged edge is
  // not reported as a click.
  EXPECT_EQ(run.Output.toStdString(), "click B\ntrack 0 100\ntrack 1 120\ntrack 2 120\n");
}

// The flags a routine gives before a button is drawn shape it, low byte only: 257 is tbNoEdges
// (no frame), 256 no flag at all (the raised frame stays).
TEST(ComCtrlsEventScripts, ToolButtonFlagsFromTheRoutineShapeTheButton) {
  // A default QColor is invalid, so these stay recognizable as unset if the callback returns
  // early.
  QColor edgeOne, edgeTwo, face;
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ComCtrls;\n"
      "var F, T, B;\n"
      "procedure Draw(Sender, Button, State, Stage; var Flags, DefaultDraw);\n"
      "begin if Button.Caption = 'one' then Flags := 257 else Flags := 256; end;\n"
      "begin F := TForm.Create(Application); F.Name := 'BarForm'; T := TToolBar.Create(F);\n"
      "  T.Name := 'Bar'; T.Parent := F; T.Flat := False;\n"
      "  B := TToolButton.Create(T); B.Parent := T; B.Caption := 'one';\n"
      "  B := TToolButton.Create(T); B.Parent := T; B.Caption := 'two';\n"
      "  T.OnAdvancedCustomDrawButton := 'Draw'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* bar = ShownControl<TToolBar>("BarForm", "Bar");
        // The count is checked first because both indexes are used below without a further test.
        if (!bar || bar->ButtonCount() != 2) return;
        bar->Repaint();
        // QWidget::grab renders the bar into a pixmap, so the picture does not depend on a visible
        // screen. Its coordinates are the bar's own, the same that the buttons' Left and Top are
        // given in.
        const QImage shot = bar->Widget()->grab().toImage();
        TToolButton* one = bar->Buttons(0);
        TToolButton* two = bar->Buttons(1);
        // The leftmost column of the button, halfway down, where a frame's left side would be; a
        // button at Top 2 with Height 22 is sampled at row 13.
        edgeOne = shot.pixelColor(one->Left(), one->Top() + one->Height() / 2);
        edgeTwo = shot.pixelColor(two->Left(), two->Top() + two->Height() / 2);
        // Three pixels inside the second button's corner, past the frame line, to get the plain
        // face colour that both edges are compared with.
        face = shot.pixelColor(two->Left() + 3, two->Top() + 3);
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // Needed before the comparisons: if the callback never took its samples, two unset colours would
  // be equal and the next check would pass for nothing.
  EXPECT_TRUE(face.isValid());
  EXPECT_EQ(edgeOne, face);
  // The second button is the counter-check. It goes through the same routine and keeps its frame,
  // so the first one's plain edge is due to its flag and not to a bar that draws no frames.
  EXPECT_NE(edgeTwo, face);
}

// The extended changing event sees each step's new position and its direction, and refuses
// steps past 2.
TEST(ComCtrlsEventScripts, AnUpDownStepIsRefusedByTheExtendedChangingRoutine) {
  // A value no step can give here, so an early return from the callback cannot be taken for the
  // expected 2.
  int position = -1;
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ComCtrls;\n"
      "var F, U;\n"
      "procedure Ex(Sender; var AllowChange; NewValue, Direction);\n"
      "begin PrintLn(IntToStr(NewValue) + ' ' + IntToStr(Direction) + ' ' + IntToStr(updUp));\n"
      "  AllowChange := NewValue <= 2; end;\n"
      "begin F := TForm.Create(Application); F.Name := 'SpinForm';\n"
      "  U := TUpDown.Create(F); U.Name := 'Spin'; U.Parent := F; U.Max := 10;\n"
      "  U.OnChangingEx := 'Ex'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* updown = ShownControl<TUpDown>("SpinForm", "Spin");
        if (!updown) return;
        // The point near the top left lies on the upper button, so each click asks for one step up
        // from 0. Max is 10, which leaves the routine as the only thing that can stop the third
        // step.
        for (int i = 0; i < 3; ++i)
          QTest::mouseClick(updown->Widget(), Qt::LeftButton, {}, QPoint(4, 3));
        position = updown->Position();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // The third line is there because the routine is asked before the position changes: it sees 3
  // and refuses it. The last two numbers of a line agree when the direction equals updUp.
  EXPECT_EQ(run.Output.toStdString(), "1 1 1\n2 1 1\n3 1 1\n");
  // The refused step leaves the position where the second click put it.
  EXPECT_EQ(position, 2);
}

}  // namespace
}  // namespace orv::test
