// Dragging and docking from scripts: a mouse drag between two script controls whose handlers
// accept and receive the drop, ManualDock into a dock site with OnDockDrop, a dock form, the drag
// and mouse objects as scripts see them, and main menus merged from a script.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "tools/formrun/form_runner.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// A left-button drag inside ASource's window, from AFrom to ATo (ASource's coordinates): Qt
// gives the pressed widget every move until the release.
void DragWithin(TWinControl* ASource, QPoint AFrom, QPoint ATo) {
  QWidget* w = ASource->Widget();
  QTest::mousePress(w, Qt::LeftButton, {}, AFrom);
  for (const QPoint p : {(AFrom + ATo) / 2, ATo}) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, ATo);
}

TEST(ScriptDragging, DragOverAcceptsAndDragDropReceivesTheSource) {
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Controls, ExtCtrls;\n"
      "var F, S, T, Overs;\n"
      "procedure Over(Sender, Source; X, Y: Integer; State: TDragState;\n"
      "  var Accept: Boolean);\n"
      "begin Overs := Overs + 1; Accept := Source = S; end;\n"
      "procedure Dropped(Sender, Source; X, Y: Integer);\n"
      "begin PrintLn(Overs > 0);\n"
      "  PrintLn(Sender.Name + ' got ' + Source.Name + ' at ' + IntToStr(X) + ',' + IntToStr(Y));\n"
      "end;\n"
      "procedure Ended(Sender, Target; X, Y: Integer);\n"
      "begin PrintLn('ended on ' + Target.Name); end;\n"
      "begin Overs := 0; F := TForm.Create(Application); F.Name := 'DragForm';\n"
      "  F.SetBounds(0, 0, 400, 300);\n"
      "  S := TPanel.Create(F); S.Name := 'Src'; S.Parent := F; S.SetBounds(10, 10, 80, 80);\n"
      "  S.DragMode := dmAutomatic; S.OnEndDrag := 'Ended';\n"
      "  T := TPanel.Create(F); T.Name := 'Dst'; T.Parent := F; T.SetBounds(150, 10, 100, 100);\n"
      "  T.OnDragOver := 'Over'; T.OnDragDrop := 'Dropped'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* form = Is<TForm>(Application->FindComponent(QStringLiteral("DragForm")));
        ASSERT_TRUE(form && QTest::qWaitForWindowExposed(form->Widget()));
        auto* source = Is<TWinControl>(form->FindComponent(QStringLiteral("Src")));
        ASSERT_TRUE(source);
        // Form (170, 40) is the target's (20, 30).
        DragWithin(source, QPoint(20, 20), QPoint(160, 30));
        form->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "True\nDst got Src at 20,30\nended on Dst\n");
}

// A script merges a second main menu into its form's menu: the bar shows both menus' items until
// the script unmerges it again.
TEST(ScriptMenus, MergeShowsTheOtherMenusItemsAndUnmergeTakesThemOut) {
  size_t merged = 0, unmerged = 0;
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Menus;\n"
      "var F, A, B, I;\n"
      "begin F := TForm.Create(Application); F.Name := 'MenuForm';\n"
      "  A := TMainMenu.Create(F); A.Name := 'Main'; I := TMenuItem.Create(F);\n"
      "  I.Caption := 'File'; A.Items.Add(I); F.Menu := A;\n"
      "  B := TMainMenu.Create(F); B.Name := 'Other'; I := TMenuItem.Create(F);\n"
      "  I.Caption := 'Tools'; I.GroupIndex := 5; B.Items.Add(I); A.Merge(B); F.Show; end.",
      "", [&](TFormRunner&) {
        auto* form = Is<TForm>(Application->FindComponent(QStringLiteral("MenuForm")));
        ASSERT_TRUE(form);
        auto* main = Is<TMainMenu>(form->FindComponent(QStringLiteral("Main")));
        auto* other = Is<TMainMenu>(form->FindComponent(QStringLiteral("Other")));
        ASSERT_TRUE(main && other);
        merged = main->ShownItems().size();
        main->Unmerge(other);
        unmerged = main->ShownItems().size();
        form->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(merged, 2u);
  EXPECT_EQ(unmerged, 1u);
}

struct TPrintCase {
  const char* Name;
  const char* Source;
  const char* Expected;
};
void PrintTo(const TPrintCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class DragDockScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(DragDockScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TPrintCase Cases[] = {
    {"ManualDockFiresOnDockDrop",
     "uses Forms, Controls, ExtCtrls;\n"
     "var F, Site, C;\n"
     "procedure Docked(Sender, Source; X, Y: Integer);\n"
     "begin PrintLn(Sender.Name + ' docks ' + Source.Control.Name); end;\n"
     "begin F := TForm.Create(nil); Site := TPanel.Create(F); Site.Name := 'Site';\n"
     "  Site.Parent := F; Site.DockSite := True; Site.OnDockDrop := 'Docked';\n"
     "  C := TPanel.Create(F); C.Name := 'Tool'; C.Parent := F;\n"
     "  PrintLn(C.ManualDock(Site)); PrintLn(C.HostDockSite.Name);\n"
     "  PrintLn(C.Parent.Name); PrintLn(Site.DockClientCount); PrintLn(Site.DockClients[0].Name);\n"
     "  F.Free; end.",
     "Site docks Tool\nTrue\nSite\nSite\n1\nTool\n"},
    {"UndockSizesReadAndWrite",
     "uses Forms, Controls, ExtCtrls;\n"
     "var F, C;\n"
     "begin F := TForm.Create(nil); C := TPanel.Create(F); C.Parent := F;\n"
     "  C.SetBounds(0, 0, 70, 40); PrintLn(C.UndockWidth); PrintLn(C.TBDockHeight);\n"
     "  C.UndockWidth := 120; C.LRDockWidth := 33;\n"
     "  PrintLn(C.UndockWidth); PrintLn(C.LRDockWidth);\n"
     "  PrintLn(C.Floating); C.DockOrientation := 2; PrintLn(C.DockOrientation); F.Free; end.",
     "70\n40\n120\n33\nFalse\n2\n"},
    {"DragObjectPointsAreCopies",
     "uses Forms, Controls, ExtCtrls;\n"
     "var F, C, D, P, Q;\n"
     "begin F := TForm.Create(nil); C := TPanel.Create(F); C.Name := 'Held';\n"
     "  D := TDragDockObject.Create(C); PrintLn(D.Control.Name);\n"
     "  P := D.DragPos; Q := D.DragPos; PrintLn(P = Q); P.X := 7; P.Y := 9;\n"
     "  PrintLn(D.DragPos.X); D.DragPos := P; PrintLn(IntToStr(D.DragPos.X) + ','\n"
     "  + IntToStr(D.DragPos.Y)); PrintLn(D.MouseDeltaX + 0.5); PrintLn(D.FrameWidth);\n"
     "  PrintLn(IsDragObject(D)); PrintLn(IsDragObject(C)); D.Free; F.Free; end.",
     "Held\nFalse\n0\n7,9\n0.5\n4\nTrue\nFalse\n"},
    {"DockFormAndFormDock",
     "uses Forms, Controls, ExtCtrls;\n"
     "var F, D, Site;\n"
     "begin F := TForm.Create(nil); Site := TPanel.Create(F); Site.Parent := F;\n"
     "  Site.Name := 'Site'; D := TCustomDockForm.Create(nil);\n"
     "  D.Dock(Site, Rect(5, 6, 105, 66)); PrintLn(D.HostDockSite.Name);\n"
     "  PrintLn(IntToStr(D.Left) + ',' + IntToStr(D.Top) + ' ' + IntToStr(D.Width)); D.Free;\n"
     "  F.Free; end.",
     "Site\n5,6 100\n"},
    {"HintWindowShowsAtTheRect",
     "uses Controls;\n"
     "var H;\n"
     "begin H := THintWindow.Create(nil); H.ActivateHint(Rect(10, 20, 110, 50), 'tip');\n"
     "  PrintLn(H.Visible); PrintLn(IntToStr(H.Left) + ',' + IntToStr(H.Top) + ' '\n"
     "  + IntToStr(H.Width)); PrintLn(H.ShouldHideHint); H.ReleaseHandle; PrintLn(H.Visible);\n"
     "  H.Free; end.",
     "True\n10,20 100\nTrue\nFalse\n"},
    {"MouseObjectAnswers",
     "uses Controls;\n"
     "var M;\n"
     "begin M := TMouse.Create; PrintLn(M.MousePresent); PrintLn(M.IsDragging);\n"
     "  M.DragThreshold := 9; PrintLn(M.DragThreshold); PrintLn(Mouse.DragImmediate);\n"
     "  CancelDrag; DragDone(False); M.Free; end.",
     "True\nFalse\n9\nTrue\n"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, DragDockScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TPrintCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv::test
