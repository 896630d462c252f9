// Dragging and menu merging from scripts, driven by synthesized input: a mouse drag between two
// script controls whose handlers accept and receive the drop, and main menus merged by a script.
// (Docking and the drag and mouse objects without input run among the print cases of
// gui_bindings_test.cpp.)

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

}  // namespace
}  // namespace orv::test
