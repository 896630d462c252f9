// Script forms that the user works with by mouse and keys: a status bar that shows the hints
// of the controls under the mouse, a list view typed into, and list and tree items dragged out
// with their picture following the mouse.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/scope_guard.h"
#include "tools/formrun/form_runner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Runs small Pascal scripts that build a form, then works that form from C++ with simulated mouse
// and key input and compares what the script's handlers print. Each script ends with F.Show, and
// the callback passed beside it finds the controls by the names the script gave them, so both
// sides must agree on those names. Handlers report through PrintLn into run.Output; what only C++
// can read goes into locals captured by reference. Each callback frees the form last, after which
// its control pointers are dead. MoveOver sends a move with no button held straight to the widget,
// whatever the real cursor does.
void MoveOver(TWinControl* AControl, QPoint AAt) {
  QWidget* w = AControl->Widget();
  QMouseEvent move(QEvent::MouseMove, QPointF(AAt), w->mapToGlobal(QPointF(AAt)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

TEST(ComCtrlsUserScripts, TheStatusBarShowsTheHintOfTheButtonUnderTheMouse) {
  // These outlive the callback, because the form and its bar are already freed when the checks
  // run.
  String shown, left;
  int ink = 0;
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Classes, ComCtrls, StdCtrls;\n"
      "var F, S, B;\n"
      "procedure Clicked(Sender);\n"
      "begin Application.Hint := 'Spindle stopped'; PrintLn(S.SimpleText); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'StatusHintForm';\n"
      "  F.SetBounds(0, 0, 300, 160);\n"
      "  B := TButton.Create(F); B.Name := 'Go'; B.Parent := F; B.SetBounds(10, 10, 90, 25);\n"
      "  B.Hint := 'Go|Start the program'; B.OnClick := 'Clicked';\n"
      "  S := TStatusBar.Create(F); S.Name := 'Status'; S.Parent := F; S.AutoHint := True;\n"
      "  PrintLn(S.ExecuteAction(TBasicAction.Create(F))); F.Show; end.",
      "", [&](TFormRunner&) {
        auto* bar = ShownControl<TStatusBar>("StatusHintForm", "Status");
        auto* button = ShownControl<TButton>("StatusHintForm", "Go");
        // Leaving early keeps shown empty and ink at 0, so a control that was not found still
        // fails the checks below.
        if (!bar || !button) return;
        MoveOver(button, QPoint(20, 10));
        // Still inside the button: the hint must hold while the mouse moves within one control.
        MoveOver(button, QPoint(30, 12));
        shown = bar->SimpleText();
        const QImage shot = bar->GrabImage();
        // Counts dark pixels in the left part of the bar, leaving out a 2 pixel edge so that a
        // border is not taken for text.
        for (int y = 2; y < bar->Height() - 2; ++y)
          for (int x = 2; x < 150; ++x) ink += qGray(shot.pixel(x, y)) < 100;
        // Clicked sets Application.Hint and prints S.SimpleText in the next statement, so the bar
        // must take the new hint at once.
        QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(30, 12));
        MoveOver(bar, QPoint(100, 5));
        left = bar->SimpleText();
        bar->Owner()->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(shown, QStringLiteral("Start the program"));
  EXPECT_GT(ink, 20) << "the hint is drawn in the bar";
  EXPECT_EQ(run.Output.toStdString(), "False\nSpindle stopped\n");
  EXPECT_EQ(left, QString()) << "the bar itself has no hint";
}

TEST(ComCtrlsUserScripts, LettersTypedIntoAListViewSelectAndTheSearchTextIsTold) {
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ComCtrls;\n"
      "var F, L, I;\n"
      "procedure Selected(Sender, Item, Selected);\n"
      "begin if Selected then PrintLn(Item.Caption + ' ' + Sender.GetSearchString); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'TypedListForm'; L := TListView.Create(F);\n"
      "  L.Name := 'List'; L.Parent := F; L.ViewStyle := vsList;\n"
      "  I := L.Items.Add; I.Caption := 'Speed'; I := L.Items.Add; I.Caption := 'Feed';\n"
      "  I := L.Items.Add; I.Caption := 'Spindle'; L.OnSelectItem := 'Selected'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* list = ShownControl<TListView>("TypedListForm", "List");
        if (!list) return;
        // The interval belongs to the whole application. The capture reads the old value before it
        // is changed below, and the guard puts it back on leaving the callback.
        auto restore = ScopeExit([interval = QApplication::keyboardInputInterval()] {
          QApplication::setKeyboardInputInterval(interval);
        });
        // A minute between keys keeps "spi" one search text even on a slow machine.
        QApplication::setKeyboardInputInterval(60000);
        list->SetFocus();
        QTest::keyClicks(list->Widget(), "spi");
        // With 1 ms allowed and 20 ms waited, the next letter starts a new search; otherwise
        // "spif" would match no item.
        QApplication::setKeyboardInputInterval(1);
        QTest::qWait(20);
        QTest::keyClicks(list->Widget(), "f");
        list->Owner()->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // There is no line for "sp": Speed still matches, so the selection does not change until "spi"
  // moves it to Spindle.
  EXPECT_EQ(run.Output.toStdString(), "Speed s\nSpindle spi\nFeed f\n");
}

// What the target's handler sees of the drag image while a list item and a tree node pass
// over it, and that none is left once the drag ended.
TEST(ComCtrlsUserScripts, TheDragImageOfADraggedItemIsThereWhileTheDragGoesOn) {
  // Over is called again and again during a drag, so Told holds the last source's name and lets
  // each source print once.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Controls, ComCtrls, ExtCtrls, ImgList;\n"
      "var F, L, V, T, I, Told;\n"
      "procedure Over(Sender, Source; X, Y: Integer; State: TDragState; var Accept: Boolean);\n"
      "var D, H;\n"
      "begin Accept := True; D := Source.GetDragImages;\n"
      "  if (D <> nil) and (Told <> Source.Name) then begin Told := Source.Name;\n"
      "    H := D.GetHotSpot;\n"
      "    PrintLn(Source.Name + ' ' + IntToStr(D.Count) + ' ' + IntToStr(H.X) + ',' +\n"
      "      IntToStr(H.Y) + ' ' + VarToStr(D.Dragging)); end; end;\n"
      "procedure Ended(Sender, Target; X, Y: Integer);\n"
      "begin PrintLn(Sender.Name + ' ended ' + VarToStr(Sender.GetDragImages = nil)); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'ItemDragForm';\n"
      "  F.SetBounds(0, 0, 400, 300); L := TListView.Create(F); L.Name := 'List';\n"
      "  L.Parent := F; L.SetBounds(10, 10, 120, 100);\n"
      "  L.ViewStyle := vsList; I := L.Items.Add; I.Caption := 'Drill';\n"
      "  L.DragMode := dmAutomatic; L.OnEndDrag := 'Ended';\n"
      "  V := TTreeView.Create(F); V.Name := 'Tree'; V.Parent := F;\n"
      "  V.SetBounds(10, 150, 120, 100);\n"
      "  V.Items.Add(nil, 'Mill'); V.DragMode := dmAutomatic; V.OnEndDrag := 'Ended';\n"
      "  T := TPanel.Create(F); T.Name := 'Dst'; T.Parent := F; T.SetBounds(200, 10, 150, 250);\n"
      "  T.OnDragOver := 'Over'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* list = ShownControl<TListView>("ItemDragForm", "List");
        auto* tree = ShownControl<TTreeView>("ItemDragForm", "Tree");
        if (!list || !tree) return;
        const TRect item = list->Items()->Item(0)->DisplayRect(drLabel);
        // The grab point is 6,4 into the label, which the script must read back as the hot spot.
        // The list stands at (10, 10), so the drop point is (260, 60) on the form, inside the
        // panel.
        DragWithin(list, QPoint(item.Left + 6, item.Top + 4), QPoint(250, 50));
        const TRect node = tree->Items()->Item(0)->DisplayRect(true);
        // The tree stands at (10, 150), so 50 above its top is (260, 100) on the form, again over
        // the panel.
        DragWithin(tree, QPoint(node.Left + 5, node.Top + 3), QPoint(250, -50));
        tree->Owner()->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(),
            "List 1 6,4 True\nList ended True\nTree 1 5,3 True\nTree ended True\n");
}

}  // namespace
}  // namespace orv::test
