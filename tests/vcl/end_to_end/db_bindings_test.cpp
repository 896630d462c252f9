// The data-aware binding libraries end to end: Pascal scripts that build a form with a data
// grid, a data-aware edit and a navigator over a SQLite table, run by the GUI runner offscreen,
// their forms driven by synthesized input.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbnavigator.h"
#include "tools/formrun/form_runner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// A script's opening: a connection to a fresh SQLite file holding the parts table, the table
// open as T behind the data source S, and a form F.
class DataScripts : public ::testing::Test {
protected:
  TGuiScriptRun Run(const char* AUses, const char* AVars, const char* ARoutines,
                    const char* AMain, const std::function<void(TFormRunner&)>& ADrive = {}) {
    const String db = FFolder.filePath(QStringLiteral("parts.db"));
    const QByteArray source =
        (QStringLiteral("uses Forms, StdCtrls, DB, ADODB, %1;\nvar C, T, S, F, N%2;\n%3\n")
             .arg(QLatin1String(AUses), QLatin1String(AVars), QString::fromUtf8(ARoutines)) +
         "begin C := TADOConnection.Create(nil);\n"
         "  C.ConnectionString := 'Provider=SQLite;Data Source=" + db + "';\n"
         "  C.Execute('create table parts (id integer primary key, name text, qty integer)', N);\n"
         "  C.Execute('insert into parts values (1, ''bolt'', 5), (2, ''nut'', 7), "
         "(3, ''pin'', 9)', N);\n"
         "  F := TForm.Create(Application); F.Name := 'PartsForm';\n"
         "  T := TADOTable.Create(F); T.Connection := C; T.TableName := 'parts';\n"
         "  S := TDataSource.Create(F); S.DataSet := T; T.Open;\n" +
         QString::fromUtf8(AMain) + "\nend.")
            .toUtf8();
    TGuiScriptRun run = RunGuiScript(source.constData(), "", ADrive);
    // A form a failed script left behind would clash with the next script's.
    delete Application->FindComponent(QStringLiteral("PartsForm"));
    return run;
  }
  QTemporaryDir FFolder;
};

TEST_F(DataScripts, NavigatorMovesTheGridAndTheEditAndPostWritesTheTable) {
  const TGuiScriptRun run = Run(
      "DBCtrls, DBGrids", ", G, E",
      "// The text the edit shows.\n"
      "function Shown(Edit): string; begin Edit.SelectAll; Result := Edit.SelText; end;",
      "  G := TDBGrid.Create(F); G.Parent := F; G.DataSource := S;\n"
      "  E := TDBEdit.Create(F); E.Parent := F; E.Top := 160; E.DataSource := S;\n"
      "  E.DataField := 'name';\n"
      "  N := TDBNavigator.Create(F); N.Parent := F; N.DataSource := S;\n"
      "  N.SetBounds(10, 20, 200, 25);\n"
      "  PrintLn(IntToStr(N.Left) + ' ' + IntToStr(N.Top) + ' ' + IntToStr(N.Width) + ' ' +"
      " IntToStr(N.Height));\n"
      "  PrintLn(Shown(E) + ' ' + G.Fields[1].AsString);\n"
      "  N.BtnClick(nbNext); PrintLn(Shown(E) + ' ' + G.Fields[1].AsString);\n"
      "  N.BtnClick(nbLast); PrintLn(Shown(E) + ' ' + G.Fields[1].AsString);\n"
      "  T.Edit; E.Field.AsString := 'peg'; N.BtnClick(7);\n"
      "  PrintLn(IntToStr(T.State) + ' ' + G.Fields[1].AsString);\n"
      "  T.Edit; E.Field.AsString := 'dowel'; N.BtnClick(nbCancel); PrintLn(Shown(E));\n"
      "  T.Close; T.Open; T.Last; PrintLn(T.FieldByName('name').AsString);\n"
      "  PrintLn(IntToStr(G.FieldCount) + ' ' + IntToStr(G.SelectedIndex) + ' ' +"
      " VarToStr(G.ValidFieldIndex(2)) + ' ' + VarToStr(G.ValidFieldIndex(3)));\n"
      "  F.Free;");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(),
            "10 20 200 25\nbolt bolt\nnut nut\npin pin\n1 peg\npeg\npeg\n3 0 True False\n");
}

// BeforeAction and OnClick both reach an ENavClick routine with the button's ordinal;
// nbApplyUpdates (10) reaches it too.
TEST_F(DataScripts, NavigatorEventsGiveTheButtonsOrdinal) {
  const TGuiScriptRun run = Run(
      "DBCtrls", "",
      "procedure Before(Sender: TObject; Button: TNavigateBtn);\n"
      "begin PrintLn('before ' + IntToStr(Button)); Button := 0; end;\n"
      "procedure Clicked(Sender: TObject; Button: TNavigateBtn);\n"
      "begin PrintLn('click ' + IntToStr(Button) + ' ' + T.FieldByName('name').AsString); end;",
      "  N := TDBNavigator.Create(F); N.Parent := F; N.DataSource := S;\n"
      "  N.BeforeAction := 'Before'; N.OnClick := 'Clicked';\n"
      "  N.BtnClick(nbNext); N.BtnClick(nbApplyUpdates); F.Free;");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "before 2\nclick 2 nut\nbefore 10\nclick 10 nut\n");
}

// A click on a data cell reaches the script's OnCellClick with the column; typing into the
// edit and posting writes the table.
TEST_F(DataScripts, CellClickGivesTheColumnAndTypingWritesTheTable) {
  const TGuiScriptRun run = Run(
      "DBCtrls, DBGrids", ", G, E",
      "procedure CellClick(Column: TColumn);\n"
      "begin PrintLn('cell ' + Column.FieldName + ' ' + T.FieldByName('name').AsString); end;",
      "  G := TDBGrid.Create(F); G.Name := 'Grid'; G.Parent := F; G.DataSource := S;\n"
      "  G.SetBounds(0, 0, 400, 150); G.OnCellClick := 'CellClick';\n"
      "  E := TDBEdit.Create(F); E.Name := 'NameEdit'; E.Parent := F; E.Top := 160;\n"
      "  E.DataSource := S; E.DataField := 'name'; F.Show;",
      [](TFormRunner&) {
        auto* grid = ShownControl<TDBGrid>("PartsForm", "Grid");
        auto* edit = ShownControl<TDBEdit>("PartsForm", "NameEdit");
        if (!grid || !edit) return;
        const TRect cell = grid->CellRect(2, 3);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, QPoint(cell.Left + 3, cell.Top + 3));
        EXPECT_EQ(edit->Text(), QStringLiteral("pin"));
        edit->SetFocus();
        QTest::keyClick(edit->Widget(), Qt::Key_End);
        QTest::keyClicks(edit->Widget(), QStringLiteral("s"));
        grid->DataSource()->DataSet()->Post();
        EXPECT_EQ(grid->CellText(2, 3), QStringLiteral("pins"));
        GetParentForm(grid)->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "cell name pin\n");
}

// A column with a pick list: the cell's editor drops the list down by the keyboard and by its
// button, the chosen item goes into the field, and posting writes it to the table.
TEST_F(DataScripts, PickListOfAColumnWritesTheChosenItem) {
  const TGuiScriptRun run = Run(
      "DBCtrls, DBGrids", ", G, Col",
      "",
      "  G := TDBGrid.Create(F); G.Name := 'Grid'; G.Parent := F; G.DataSource := S;\n"
      "  G.SetBounds(0, 0, 400, 200);\n"
      "  Col := G.Columns[1];\n"
      "  Col.PickList.Add('bolt'); Col.PickList.Add('rivet'); Col.PickList.Add('washer');\n"
      "  PrintLn(IntToStr(G.Columns.Count) + ' ' + Col.FieldName);\n"
      "  F.Show;",
      [](TFormRunner&) {
        auto* grid = ShownControl<TDBGrid>("PartsForm", "Grid");
        if (!grid) return;
        TDataSet* table = grid->DataSource()->DataSet();
        // The keyboard: F4 drops the list down, Down moves to the next item, Enter takes it.
        const TRect cell = grid->CellRect(2, 1);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, QPoint(cell.Left + 3, cell.Top + 3));
        grid->SetFocus();
        QTest::keyClick(grid->Widget(), Qt::Key_F2);
        auto* editor = Is<TInplaceEditList>(grid->InplaceEditor());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(grid->EditorMode());
        EXPECT_EQ(editor->EditStyle(), esPickList);
        QTest::keyClick(editor->Widget(), Qt::Key_F4);
        ASSERT_TRUE(editor->ListVisible());
        EXPECT_EQ(editor->PickList()->ItemIndex(), 0);
        QTest::keyClick(editor->Widget(), Qt::Key_Down);
        QTest::keyClick(editor->Widget(), Qt::Key_Return);
        EXPECT_FALSE(editor->ListVisible());
        EXPECT_EQ(table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("rivet"));
        // The mouse: a click on the next row posts the record; the editor's button drops the
        // list down, a click on an item takes it.
        const TRect next = grid->CellRect(2, 2);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {}, QPoint(next.Left + 3, next.Top + 3));
        EXPECT_EQ(table->State(), dsBrowse);
        grid->SetEditorMode(true);
        editor = Is<TInplaceEditList>(grid->InplaceEditor());
        ASSERT_TRUE(editor);
        TInplaceEditButton* button = nullptr;
        for (int i = 0; i < editor->ComponentCount() && !button; ++i)
          button = Is<TInplaceEditButton>(editor->Components(i));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->Visible());
        QTest::mouseClick(button->Widget(), Qt::LeftButton, {},
                          QPoint(button->Width() / 2, button->Height() / 2));
        ASSERT_TRUE(editor->ListVisible());
        TCustomListBox* list = editor->PickList();
        const TRect item = list->ItemRect(2);
        QTest::mouseClick(list->Widget(), Qt::LeftButton, {},
                          QPoint(item.Left + 3, (item.Top + item.Bottom) / 2));
        EXPECT_FALSE(editor->ListVisible());
        table->Post();
        // The table read anew from the file holds both choices.
        table->Close();
        table->Open();
        EXPECT_EQ(table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("rivet"));
        table->Next();
        EXPECT_EQ(table->FieldByName(QStringLiteral("name"))->AsString(), QStringLiteral("washer"));
        GetParentForm(grid)->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "3 name\n");
}

// The lookup combo box shows the looked-up text; scripts read its Text and ListVisible and
// can destroy it through the registered Destroy.
TEST_F(DataScripts, LookupComboShowsTheLookedUpText) {
  const TGuiScriptRun run = Run(
      "DBCtrls", ", L, LS, K",
      "",
      "  C.Execute('create table kinds (qty integer primary key, word text)', N);\n"
      "  C.Execute('insert into kinds values (5, ''five''), (7, ''seven''), (9, ''nine'')', N);\n"
      "  L := TADOTable.Create(F); L.Connection := C; L.TableName := 'kinds'; L.Open;\n"
      "  LS := TDataSource.Create(F); LS.DataSet := L;\n"
      "  K := TDBLookupComboBox.Create(F); K.Parent := F; K.DataSource := S;\n"
      "  K.DataField := 'qty'; K.ListSource := LS; K.KeyField := 'qty'; K.ListField := 'word';\n"
      "  PrintLn(K.Text + ' ' + VarToStr(K.ListVisible)); T.Next; PrintLn(K.Text);\n"
      "  K.SetBounds(5, 6, 150, 24); PrintLn(IntToStr(K.Left) + ' ' + IntToStr(K.Width));\n"
      "  K.DropDown; K.CloseUp(False); PrintLn(K.Text);\n"
      "  K.Destroy; F.Free;");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "five False\nseven\n5 150\nseven\n");
}

// Scripts reach the columns collection and its columns, and a state mask of 256 draws as 0.
TEST_F(DataScripts, ColumnsAndDrawingFromScripts) {
  const TGuiScriptRun run = Run(
      "DBGrids, Types", ", G, Cols, Col, R",
      "",
      "  G := TDBGrid.Create(F); G.Parent := F; G.DataSource := S; F.Show;\n"
      "  Cols := G.Columns; PrintLn(IntToStr(Cols.Count) + ' ' + IntToStr(Cols.State));\n"
      "  Cols[1].Title.Caption := 'Part'; Cols[1].Width := 120;\n"
      "  PrintLn(IntToStr(Cols.State) + ' ' + Cols[1].Title.Caption + ' ' +"
      " IntToStr(Cols[1].AssignedValues));\n"
      "  Col := Cols.Add; Col.FieldName := 'qty'; PrintLn(IntToStr(G.FieldCount));\n"
      "  G.ShowPopupEditor(Col); PrintLn(IntToStr(G.SelectedIndex));\n"
      "  G.ShowPopupEditor(Cols[0], 10); PrintLn(IntToStr(G.SelectedIndex));\n"
      "  R := Rect(0, 0, 50, 20);\n"
      "  G.DefaultDrawColumnCell(R, 0, Col, 256); G.DefaultDrawDataCell(R, Col.Field, 3);\n"
      "  Cols.RestoreDefaults; PrintLn(IntToStr(Cols[1].AssignedValues));\n"
      "  Cols.State := csDefault; PrintLn(IntToStr(Cols.Count));\n"
      "  F.Free;");
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "3 0\n1 Part 66\n4\n3\n0\n0\n3\n");
}

}  // namespace
}  // namespace orv::test
