// The GUI binding libraries end to end: Pascal scripts that build windows at run time with the
// Forms, StdCtrls, ExtCtrls, ComCtrls, Dialogs, Menus and Grids libraries, run by the GUI runner
// offscreen, their dialogs answered from an answer file and their forms driven by synthesized
// input.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/forms.h"
#include "platform/gui/grids.h"
#include "platform/gui/stdctrls.h"
#include "tools/formrun/form_runner.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// One script and what it prints.
struct TPrintCase {
  const char* Name;
  const char* Source;
  const char* Answers;
  const char* Expected;
};
void PrintTo(const TPrintCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class GuiScripts : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(GuiScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TPrintCase Cases[] = {
    {"ButtonClickRunsTheBoundRoutine",
     "uses Forms, StdCtrls;\n"
     "var F, B;\n"
     "procedure Clicked(Sender); begin PrintLn('clicked ' + Sender.Caption); end;\n"
     "begin F := TForm.Create(Application); B := TButton.Create(F); B.Parent := F;\n"
     "  B.Caption := 'Go'; B.OnClick := 'Clicked'; B.Click;\n"
     "  PrintLn(IntToStr(F.ControlCount) + ' ' + F.Controls[0].Caption); F.Free; end.",
     "", "clicked Go\n1 Go\n"},
    {"AnchorsReadAsAMask",
     "uses Forms, StdCtrls;\n"
     "var F, B;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  PrintLn(B.Anchors); B.Anchors := 15; PrintLn(B.Anchors); F.Free; end.",
     "", "3\n15\n"},
    {"BitmapPixelsReadBack",
     "uses Graphics;\n"
     "var Bmp;\n"
     "begin Bmp := TBitmap.Create; Bmp.SetSize(20, 10);\n"
     "  Bmp.Canvas.Pixels[10, 5] := clRed; PrintLn(Bmp.Canvas.Pixels[10, 5]);\n"
     "  PrintLn(Bmp.Canvas.Pixels[1, 1] = clRed); Bmp.Free; end.",
     "", "255\nFalse\n"},
    {"CloseQueryRefusingKeepsTheFormOpen",
     "uses Forms;\n"
     "var F, Allow;\n"
     "procedure AskClose(Sender: TObject; var CanClose: Boolean);\n"
     "begin PrintLn('asked'); CanClose := Allow; end;\n"
     "begin F := TForm.Create(nil); F.OnCloseQuery := 'AskClose'; F.Show;\n"
     "  Allow := False; F.Close; PrintLn(F.Visible);\n"
     "  Allow := True; F.Close; PrintLn(F.Visible); F.Free; end.",
     "", "asked\nTrue\nasked\nFalse\n"},
    {"CloseActionComesBack",
     "uses Forms;\n"
     "var F;\n"
     "procedure Closing(Sender: TObject; var Action: TCloseAction);\n"
     "begin PrintLn(Action); Action := caNone; end;\n"
     "begin F := TForm.Create(nil); F.OnClose := 'Closing'; F.Show; F.Close;\n"
     "  PrintLn(F.Visible); F.Free; end.",
     "", "1\nTrue\n"},
    {"MessageDlgAnsweredYes",
     "uses Dialogs;\n"
     "begin PrintLn(MessageDlg('q', mtConfirmation, mbYesNoCancel, 0)); end.",
     "Yes\n", "q\n6\n"},
    {"InputQueryWritesBackOnConfirmAndCancel",
     "uses Dialogs;\n"
     "var S;\n"
     "begin S := 'old'; PrintLn(InputQuery('C', 'P', S)); PrintLn(S);\n"
     "  PrintLn(InputQuery('C', 'P', S)); PrintLn(S); end.",
     "typed\n", "True\ntyped\nFalse\ntyped\n"},
    {"OpenDialogFillsFiles",
     "uses Dialogs;\n"
     "var D;\n"
     "begin D := TOpenDialog.Create(nil); D.Filter := 'NC|*.nc';\n"
     "  if D.Execute(0) then PrintLn(IntToStr(D.Files.Count) + ' ' + D.Files.Strings[0] + ' '\n"
     "    + D.FileName); D.Free; end.",
     "/tmp/part1.nc\n", "1 /tmp/part1.nc /tmp/part1.nc\n"},
    {"ShortCutOfCtrlS",
     "uses Menus;\n"
     "var K, S;\n"
     "begin PrintLn(ShortCut(83, 4)); PrintLn(ShortCutToText(16467));\n"
     "  K := 0; S := 0; ShortCutToKey(16467, K, S); PrintLn(IntToStr(K) + ' ' + IntToStr(S));\n"
     "  PrintLn(TextToShortCut('Ctrl+S')); end.",
     "", "16467\nCtrl+S\n83 4\n16467\n"},
    {"StringGridCellsAndMouseToCell",
     "uses Forms, Grids;\n"
     "var F, G, R, C, Row;\n"
     "begin F := TForm.Create(nil); G := TStringGrid.Create(F); G.Parent := F;\n"
     "  G.RowCount := 8; G.Cells[2, 5] := 'x'; PrintLn(G.Cells[2, 5] + G.Rows[5].Strings[2]);\n"
     "  R := G.CellRect(2, 3); C := -1; Row := -1;\n"
     "  G.MouseToCell(R.Left + 2, R.Top + 2, C, Row); PrintLn(IntToStr(C) + ',' + IntToStr(Row));\n"
     "  F.Free; end.",
     "", "xx\n2,3\n"},
    {"TimerTicksUntilTheModalFormCloses",
     "uses Forms, ExtCtrls;\n"
     "var F, T, Ticks;\n"
     "procedure Tick(Sender: TObject);\n"
     "begin Ticks := Ticks + 1; if Ticks = 3 then F.ModalResult := mrOk; end;\n"
     "begin Ticks := 0; F := TForm.Create(nil); T := TTimer.Create(F); T.Interval := 5;\n"
     "  T.OnTimer := 'Tick'; PrintLn(F.ShowModal); PrintLn(Ticks); F.Free; end.",
     "", "1\n3\n"},
    {"AnEventWithoutAdapterCannotBeBound",
     "uses Forms, StdCtrls;\n"
     "var F, L;\n"
     "procedure Draw(Control, Index, Rect, State); begin end;\n"
     "begin F := TForm.Create(nil); L := TListBox.Create(F);\n"
     "  try L.OnDrawItem := 'Draw'; except PrintLn(LastExceptionMessage); end; F.Free; end.",
     "", "Event adapter not defined for 'OnDrawItem' property (TDrawItemEvent)\n"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, GuiScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TPrintCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// The script's OnSelectCell refuses column 3: a click there leaves the current cell where it
// was, a click in column 2 moves it.
TEST(GuiScriptEvents, SelectCellVetoesAClick) {
  TStringGrid* grid = nullptr;
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Grids;\n"
      "var F, G;\n"
      "procedure Selecting(Sender: TObject; ACol, ARow: Integer; var CanSelect: Boolean);\n"
      "begin PrintLn(IntToStr(ACol) + ',' + IntToStr(ARow)); CanSelect := ACol <> 3; end;\n"
      "begin F := TForm.Create(Application); F.Name := 'GridForm';\n"
      "  G := TStringGrid.Create(F); G.Name := 'Grid'; G.Parent := F;\n"
      "  G.SetBounds(0, 0, 400, 200); G.OnSelectCell := 'Selecting'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* form = Is<TForm>(Application->FindComponent(QStringLiteral("GridForm")));
        ASSERT_NE(form, nullptr);
        grid = Is<TStringGrid>(form->FindComponent(QStringLiteral("Grid")));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        const TRect vetoed = grid->CellRect(3, 2);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {},
                          QPoint(vetoed.Left + 3, vetoed.Top + 3));
        EXPECT_EQ(grid->Col(), 1);
        const TRect allowed = grid->CellRect(2, 2);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {},
                          QPoint(allowed.Left + 3, allowed.Top + 3));
        EXPECT_EQ(grid->Col(), 2);
        EXPECT_EQ(grid->Row(), 2);
        form->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "3,2\n2,2\n");
}

// Key down swallows "a" by setting Key to 0; key press turns "c" into "X".
TEST(GuiScriptEvents, KeyHandlersWriteTheKeyBack) {
  String typed;
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, StdCtrls;\n"
      "var F, E;\n"
      "procedure KeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);\n"
      "begin if Key = 65 then Key := 0; end;\n"
      "procedure KeyPress(Sender: TObject; var Key: Char);\n"
      "begin if Key = 'c' then Key := 'X'; end;\n"
      "begin F := TForm.Create(Application); F.Name := 'KeyForm';\n"
      "  E := TEdit.Create(F); E.Name := 'Edit'; E.Parent := F;\n"
      "  E.OnKeyDown := 'KeyDown'; E.OnKeyPress := 'KeyPress'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* form = Is<TForm>(Application->FindComponent(QStringLiteral("KeyForm")));
        ASSERT_NE(form, nullptr);
        auto* edit = Is<TEdit>(form->FindComponent(QStringLiteral("Edit")));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        edit->SetFocus();
        QTest::keyClicks(edit->Widget(), QStringLiteral("abcd"));
        typed = edit->Text();
        form->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(typed.toStdString(), "bXd");
}

// ShowModal runs until a click on a button whose ModalResult is mrOk ends it, and returns 1.
TEST(GuiScriptEvents, ShowModalReturnsTheClickedButtonsResult) {
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* form = Is<TForm>(Application->FindComponent(QStringLiteral("Ask")));
    if (!form || !form->Visible()) return;
    auto* button = Is<TButton>(form->FindComponent(QStringLiteral("OkButton")));
    if (!button) return;
    clicker.stop();
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
  });
  clicker.start(10);
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, StdCtrls;\n"
      "var F, B;\n"
      "begin F := TForm.Create(Application); F.Name := 'Ask';\n"
      "  B := TButton.Create(F); B.Name := 'OkButton'; B.Parent := F; B.Caption := 'OK';\n"
      "  B.ModalResult := mrOk; PrintLn(F.ShowModal); PrintLn(F.ModalResult); F.Free; end.");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "1\n1\n");
}

}  // namespace
}  // namespace orv::test
