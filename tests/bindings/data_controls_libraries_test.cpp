// The DBGrids and DBCtrls libraries' registrations: what each registers adds up to its totals,
// the constants carry their values and types, and the default property and event adapters are
// there.

#include "bindings/dbctrls_library.h"
#include "bindings/dbgrids_library.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The totals are exact, so adding or dropping a single registration in the library fails this
// test, and the number has to be changed together with it. Separate expectations for each kind
// show which sort of registration moved.
TEST(DataControlLibraries, DBGridsAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatDBGridsLibrary>("DBGrids");
  EXPECT_EQ(counts.Classes, 8);
  EXPECT_EQ(counts.Methods, 47);
  EXPECT_EQ(counts.Properties, 22);
  EXPECT_EQ(counts.Constants, 34);
  EXPECT_EQ(counts.Adapters, 1);
  // The count alone would still match if one adapter were replaced by another, so the adapter is
  // also looked up by its event type name.
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("TDBGridClickEvent")));
}

// Works as the DBGrids test does, with this library's own numbers. The two libraries are counted
// apart, so a registration moved from one to the other fails both tests instead of cancelling out.
TEST(DataControlLibraries, DBCtrlsAddsUpToItsTotals) {
  const test::TBindingCounts counts = test::CountAgainstTotals<TatDBCtrlsLibrary>("DBCtrls");
  EXPECT_EQ(counts.Classes, 21);
  EXPECT_EQ(counts.Methods, 85);
  EXPECT_EQ(counts.Properties, 25);
  EXPECT_EQ(counts.Constants, 18);
  EXPECT_EQ(counts.Adapters, 1);
  // The lookup uses the event type's own name, which here starts with E and not with T. A handler
  // property of that type depends on exactly this spelling.
  EXPECT_TRUE(binding::IsEventAdapterRegistered(QStringLiteral("ENavClick")));
}

// The constants are byte values, but for InitRepeatPause (a word) and, in DBGrids,
// cm_DeferLayout (a word) and ColumnTitleValues (an integer).
TEST(DataControlLibraries, ConstantsCarryTheirValuesAndTypes) {
  // The scripts below name the libraries in their uses clauses, so everything is registered before
  // the first one is compiled.
  test::RegisterEverything();
  // Type is kept beside Value because a constant can have the right number and still reach scripts
  // as the wrong variant type.
  struct TConstant {
    const char* Library;
    const char* Name;
    TVarType Type;
    int Value;
  };
  // Size explains only part of the types. 400 and 1124 are above 255 and cannot be bytes, but 480
  // would fit in a word and is still expected as an integer. ColumnTitleValues is a mask, 32 + 64
  // + 128 + 256, which scripts combine with a column's AssignedValues; the case
  // AssignedValuesMaskTheTitleValues below uses it so.
  const TConstant constants[] = {
      {"DBCtrls", "InitRepeatPause", varWord, 400}, {"DBCtrls", "RepeatPause", varByte, 100},
      {"DBCtrls", "nbRefresh", varByte, 9},         {"DBCtrls", "daCenter", varByte, 2},
      {"DBCtrls", "SpaceSize", varByte, 5},         {"DBCtrls", "ngDisabled", varByte, 1},
      {"DBCtrls", "nbApplyUpdates", varByte, 10},   {"DBCtrls", "nbCancelUpdates", varByte, 11},
      {"DBGrids", "ColumnTitleValues", varInteger, 480},
      {"DBGrids", "cm_DeferLayout", varWord, 1124}, {"DBGrids", "IndicatorWidth", varByte, 11},
      {"DBGrids", "dgTitleHotTrack", varByte, 14},  {"DBGrids", "cvImeName", varByte, 10},
      {"DBGrids", "csCustomized", varByte, 1},      {"DBGrids", "cbsNone", varByte, 2},
  };
  for (const TConstant& c : constants) {
    // The encoded source is kept in a named QByteArray, because constData points into it and must
    // stay valid while the script runs. Passing both names to one arg call fills %1 and %2 in a
    // single pass.
    const QByteArray source = QStringLiteral("uses %1; begin Result := %2; end.")
                                  .arg(QLatin1String(c.Library), QLatin1String(c.Name))
                                  .toUtf8();
    // One script per constant uses only the library under test, so a constant registered in the
    // other library would not be found by accident.
    const Variant value = test::RunScript(source.constData());
    // The type is checked on the raw variant, before VarToInteger turns the value into a plain
    // number and the type is lost.
    EXPECT_EQ(value.VType(), c.Type) << c.Name;
    EXPECT_EQ(VarToInteger(value), c.Value) << c.Name;
  }
}

// The combo boxes' Text is read-only to scripts; the field link's Control is not.
TEST(DataControlLibraries, ComboBoxTextsAreReadOnly) {
  test::RegisterEverything();
  // Both classes get the same script, which differs only in the class created. The class name is
  // printed with a failure, as the loop goes on after one.
  for (const char* cls : {"TDBComboBox", "TDBLookupComboBox"}) {
    const QByteArray source =
        QStringLiteral("uses Classes, DBCtrls; var C; begin C := %1.Create(nil); "
                       "C.Text := 'x'; C.Free; end.")
            .arg(QLatin1String(cls))
            .toUtf8();
    // Any error text will do: the assignment has to be refused, whichever message says so.
    EXPECT_NE(test::ScriptError(source.constData()), "") << cls;
  }
  // This is the counterpart to the loop: it creates the same control and reads Text without an
  // error. It shows that the refusals above come from the assignment and not from creating the
  // control or from naming the property.
  EXPECT_EQ(test::ScriptError("uses Classes, DBCtrls; var C; begin C := TDBComboBox.Create(nil);"
                              " Result := C.Text; C.Free; end."),
            "");
}

// ListBoxCutsItsHeightToWholeItems: with items of 30, a height of 100 is cut to three rows plus
// the frame, 95 gives the same, and 125 gives four rows, hence differences of 0 and 30. Style 2
// leaves 101 uncut. AssignedValuesMaskTheTitleValues: a title color and a width give 32 + 2 = 34,
// and 34 and 480 is 32, so a title value is set. ImageEventsFollowTheLoadingOfItsField: the lines
// take 3 + 4 + 6 + 6 = 19 bytes, and handlers are bound before DataSource because assigning it
// loads the picture. NavButtonStyleIsCutToOneByte: 256 keeps only its low byte, 0.
const test::TScriptCase DataControlCases[] = {
    {"EditCarriesALabelAndFollowsItsFont",
     "uses Classes, Forms, Controls, Graphics, StdCtrls, ExtCtrls, DBCtrls; var F, E, H;\n"
     "begin F := TForm.Create(nil); E := TDBEdit.Create(F); E.Parent := F;\n"
     "  E.Left := 100; E.Top := 50; E.EditLabel.Caption := 'Name'; E.LabelSpacing := 6;\n"
     "  E.LabelPosition := lpLeft;\n"
     "  Result := IntToStr(Ord(E.EditLabel.Left + E.EditLabel.Width + 6 = E.Left)) + ' ';\n"
     "  E.LabelPosition := lpBelow;\n"
     "  Result := Result + IntToStr(Ord(E.EditLabel.Top = E.Top + E.Height + 6)) + ' ';\n"
     "  Result := Result + IntToStr(Ord(E.AutoSize)) + ' ';\n"
     "  H := E.Height; E.AutoSize := False; E.Font.Size := 30;\n"
     "  Result := Result + IntToStr(Ord(E.Height = H)) + ' ';\n"
     "  E.AutoSize := True; Result := Result + IntToStr(Ord(E.Height > H)); F.Free; end.",
     "1 1 1 1 1"},
    {"ListBoxesMeasureTheirOwnItems",
     "uses Classes, Forms, Controls, StdCtrls, DBCtrls; var F, L, Log;\n"
     "procedure Measure(Control: TWinControl; Index: Integer; var Height: Integer);\n"
     "var S; begin S := IntToStr(Index) + ';'; Height := 20 + 10 * Index;\n"
     "  if Pos(S, Log) = 0 then Log := Log + S; end;\n"
     "begin Log := ''; F := TForm.Create(nil); F.SetBounds(0, 0, 300, 200);\n"
     "  L := TDBListBox.Create(F); L.Parent := F; L.SetBounds(0, 0, 200, 150);\n"
     "  L.Style := 2; L.ItemHeight := 30; L.IntegralHeight := True;\n"
     "  L.OnMeasureItem := 'Measure'; L.Items.Text := 'a' + #13#10 + 'b';\n"
     "  F.Show; Application.ProcessMessages; L.Repaint;\n"
     "  Result := Log + ' ' + IntToStr(L.Style) + IntToStr(L.ItemHeight)\n"
     "    + IntToStr(Ord(L.IntegralHeight)); F.Free; end.",
     "0;1; 2301"},
    {"ListBoxCutsItsHeightToWholeItems",
     "uses Classes, Forms, Controls, StdCtrls, DBCtrls; var F, L, A, B, C, D, E, Frame;\n"
     "begin F := TForm.Create(nil); F.SetBounds(0, 0, 300, 300);\n"
     "  L := TDBListBox.Create(F); L.Parent := F; L.SetBounds(0, 0, 100, 100);\n"
     "  L.Style := 1; L.ItemHeight := 30; L.IntegralHeight := True; A := L.Height;\n"
     "  L.Height := 95; B := L.Height; L.Height := 125; C := L.Height;\n"
     "  L.ItemHeight := 20; D := L.Height; Frame := A - 90;\n"
     "  L.Style := 2; L.Height := 101; E := L.Height;\n"
     "  if (Frame >= 0) and (Frame < 10) then Result := '1 ' else Result := '0 ';\n"
     "  Result := Result + IntToStr(B - A) + ' '\n"
     "    + IntToStr(C - A) + ' ' + IntToStr((D - Frame) mod 20) + ' ' + IntToStr(E);\n"
     "  F.Free; end.",
     "1 0 30 0 101"},
    {"GroupsCheckBoxesAndRichEditsKeepTheirSettings",
     "uses Classes, StdCtrls, ExtCtrls, ComCtrls, DBCtrls; var G, C, R, B;\n"
     "begin G := TDBRadioGroup.Create(nil); G.ShowFrame := False;\n"
     "  C := TDBCheckBox.Create(nil); C.WordWrap := True;\n"
     "  B := TDBComboBox.Create(nil); B.ItemHeight := 24;\n"
     "  R := TDBRichEdit.Create(nil); R.Zoom := 150;\n"
     "  Result := VarToStr(G.ShowFrame) + ' ' + VarToStr(C.WordWrap) + ' '\n"
     "    + IntToStr(B.ItemHeight) + ' ' + IntToStr(R.Zoom);\n"
     "  R.Zoom := 1000; Result := Result + ' ' + IntToStr(R.Zoom);\n"
     "  G.Free; C.Free; B.Free; R.Free; end.",
     "False True 24 150 500"},
    {"LookupComboBoxShowsTheChosenListField",
     "uses Classes, StdCtrls, DB, ADODB, DBCtrls; var D, S, P, PS, C;\n"
     "begin D := TADODataSet.Create(nil); D.FieldDefs.Add('id', ftInteger, 0);\n"
     "  D.FieldDefs.Add('name', ftWideString, 10); D.FieldDefs.Add('code', ftWideString, 10);\n"
     "  D.CreateDataSet; D.Append; D['id'] := 1; D['name'] := 'bolt'; D['code'] := 'B1';\n"
     "  D.Post; S := TDataSource.Create(nil); S.DataSet := D;\n"
     "  P := TADODataSet.Create(nil); P.FieldDefs.Add('part', ftInteger, 0); P.CreateDataSet;\n"
     "  P.Append; P['part'] := 1; P.Post; PS := TDataSource.Create(nil); PS.DataSet := P;\n"
     "  C := TDBLookupComboBox.Create(nil); C.ListSource := S; C.KeyField := 'id';\n"
     "  C.ListField := 'name;code'; C.DataSource := PS; C.DataField := 'part';\n"
     "  Result := C.Text; C.ListFieldIndex := 1;\n"
     "  Result := Result + ' ' + C.Text; C.DropDownRows := 5; C.DropDownWidth := 200;\n"
     "  C.DropDownAlign := daRight; C.NullValueKey := 46;\n"
     "  Result := Result + ' ' + IntToStr(C.DropDownRows) + ' ' + IntToStr(C.DropDownWidth)\n"
     "    + ' ' + IntToStr(C.DropDownAlign) + ' ' + IntToStr(C.NullValueKey)\n"
     "    + ' ' + VarToStr(C.Field = P.FieldByName('part'));\n"
     "  C.Free; PS.Free; P.Free; S.Free; D.Free; end.",
     "bolt B1 5 200 1 46 True"},
    {"ImageEventsFollowTheLoadingOfItsField",
     "uses Classes, Graphics, DB, ADODB, DBCtrls; var D, S, I, Log;\n"
     "procedure Loaded(Sender: TObject);\n"
     "begin Log := Log + 'loaded ' + IntToStr(I.Picture.Width) + '; '; end;\n"
     "procedure Progress(Sender: TObject; Stage: Integer; PercentDone: Integer;\n"
     "  RedrawNow: Boolean; R: TRect; Msg: string);\n"
     "begin Log := Log + IntToStr(Stage) + ' ' + IntToStr(PercentDone) + '; '; end;\n"
     "procedure Find(Sender: TObject; Stream: TStream; var GraphicClass: string);\n"
     "begin Log := Log + 'find [' + GraphicClass + '] ' + IntToStr(Stream.Size) + '; ';\n"
     "  GraphicClass := 'TBitmap'; end;\n"
     "begin D := TADODataSet.Create(nil); D.FieldDefs.Add('photo', ftBlob, 0);\n"
     "  D.CreateDataSet; D.Append;\n"
     "  D.FieldByName('photo').AsString := 'P1'#10'3 2'#10'0 1 0'#10'1 0 1'#10; D.Post;\n"
     "  S := TDataSource.Create(nil); S.DataSet := D; Log := '';\n"
     "  I := TDBImage.Create(nil); I.DataField := 'photo';\n"
     "  try I.DataSource := S; except Log := 'unknown; '; end;\n"
     "  I.Free; I := TDBImage.Create(nil); I.DataField := 'photo';\n"
     "  I.OnLoadPicture := 'Loaded'; I.OnProgress := 'Progress';\n"
     "  I.OnFindGraphicClass := 'Find'; I.DataSource := S; Result := Log;\n"
     "  I.Free; S.Free; D.Free; end.",
     "unknown; 0 0; find [] 19; 2 100; loaded 3; "},
    {"DataRichEditReportsToRoutines",
     "uses Classes, Forms, Controls, StdCtrls, ComCtrls, DB, ADODB, DBCtrls;\n"
     "var F, D, S, R, Sizes, Moves, Log;\n"
     "procedure Resized(Sender: TObject; Rect: TRect);\n"
     "begin if Rect.Bottom > 0 then Sizes := Sizes + 1; end;\n"
     "procedure Moved(Sender: TObject); begin Moves := Moves + 1; end;\n"
     "procedure Protect(Sender: TObject; StartPos, EndPos: Integer; var AllowChange: Boolean);\n"
     "begin Log := Log + Format('protect %d-%d;', [StartPos, EndPos]); AllowChange := False; end;\n"
     "begin Sizes := 0; Moves := 0; Log := '';\n"
     "  D := TADODataSet.Create(nil); D.FieldDefs.Add('note', ftMemo, 0); D.CreateDataSet;\n"
     "  D.Append; D['note'] := 'keep this'; D.Post; S := TDataSource.Create(nil); S.DataSet := D;\n"
     "  F := TForm.Create(nil); R := TDBRichEdit.Create(F); R.Parent := F;\n"
     "  R.OnResizeRequest := 'Resized'; R.OnSelectionChange := 'Moved';\n"
     "  R.OnProtectChange := 'Protect'; R.DataSource := S; R.DataField := 'note'; F.Show;\n"
     "  Application.ProcessMessages; R.SelStart := 0; R.SelLength := 4;\n"
     "  R.SelAttributes.Protected := True; R.SelStart := 5; R.SelLength := 1; R.CopyToClipboard;\n"
     "  R.SelStart := 2; R.SelLength := 0; R.PasteFromClipboard;\n"
     "  Result := Log + Trim(R.Lines.Text) + ' ' + VarToStr(Sizes > 0) + ' ' + VarToStr(Moves > 0);\n"
     "  F.Free; S.Free; D.Free; end.",
     "protect 2-2;keep this True True"},
    {"ColumnsCarryPickLists",
     "uses Classes, DB, DBGrids; var G, C;\n"
     "begin G := TDBGrid.Create(nil); C := G.Columns.Add; C.PickList.Add('bolt');\n"
     "  C.PickList.Add('nut'); C.DropDownRows := 3; C.ButtonStyle := cbsAuto;\n"
     "  Result := IntToStr(C.PickList.Count) + ' ' + C.PickList[1] + ' '\n"
     "    + IntToStr(C.DropDownRows); G.Free; end.",
     "2 nut 3"},
    {"FieldDataLinkStartsWithoutAControl",
     "uses Classes, DBCtrls; var L, C; begin L := TFieldDataLink.Create;\n"
     "  Result := VarToStr(L.Control = nil); C := TComponent.Create(nil); L.Control := C;\n"
     "  Result := Result + ' ' + VarToStr(L.Control = C) + ' ' + VarToStr(L.Field = nil);\n"
     "  L.FieldName := 'qty'; Result := Result + ' ' + L.FieldName; L.Free; C.Free; end.",
     "True True True qty"},
    {"FieldNameRefusesNull",
     "uses DBCtrls; var L; begin L := TFieldDataLink.Create;\n"
     "  try L.FieldName := Null; Result := 'taken'; except Result := 'refused'; end;\n"
     "  L.Free; end.",
     "refused"},
    {"NavButtonStyleIsCutToOneByte",
     "uses Classes, DBCtrls; var N, B; begin N := TDBNavigator.Create(nil);\n"
     "  B := TNavButton(N.Controls[0]); B.NavStyle := 3; Result := IntToStr(B.NavStyle);\n"
     "  B.NavStyle := 256; Result := Result + ' ' + IntToStr(B.NavStyle);\n"
     "  B.Index := 9; Result := Result + ' ' + IntToStr(B.Index);\n"
     "  try B.Index := 12; except Result := Result + ' refused'; end;\n"
     "  N.Free; end.",
     "3 0 9 refused"},
    {"PaintControlTakesNullAsAnEmptyClassName",
     "uses Controls, DBCtrls; var P; begin P := TPaintControl.Create(nil, Null);\n"
     "  P.Ctl3DButton := True; Result := VarToStr(P.Ctl3DButton) + ' ' + IntToStr(P.Handle);\n"
     "  P.DestroyHandle; P.Free; end.",
     "True 0"},
    {"PopupDataListIsMadeOfItsOwnClass",
     "uses System, Classes, DBCtrls; var L; begin L := TPopupDataList.Create(nil);\n"
     "  Result := L.ClassName; L.Destroy; end.",
     "TPopupDataList"},
    {"RoutinesKeepNumbersAligned",
     "uses DBCtrls; begin Result := VarToStr(OkToChangeFieldAlignment(nil, 1)) + ' ' + "
     "VarToStr(DBUseRightToLeftAlignment(nil, nil)); end.",
     "True False"},
    {"ColumnsAreIndexedDirectly",
     "uses Classes, DBGrids; var G, C, Cols; begin G := TDBGrid.Create(nil);\n"
     "  Cols := G.Columns; C := Cols.Add; C.FieldName := 'qty'; Cols.Add.FieldName := 'name';\n"
     "  Result := Cols[0].FieldName + ' ' + Cols.Items[1].FieldName + ' ' + "
     "IntToStr(Cols.State) + ' ' + IntToStr(C.Depth) + ' ' + VarToStr(C.Grid = G);\n"
     "  G.Free; end.",
     "qty name 1 0 True"},
    {"AssignedValuesMaskTheTitleValues",
     "uses Classes, Graphics, DBGrids; var G, C; begin G := TDBGrid.Create(nil);\n"
     "  C := G.Columns.Add; Result := IntToStr(C.AssignedValues);\n"
     "  C.Title.Color := clRed; C.Width := 70;\n"
     "  Result := Result + ' ' + IntToStr(C.AssignedValues) + ' ' + "
     "VarToStr((C.AssignedValues and ColumnTitleValues) <> 0);\n"
     "  C.Title.RestoreDefaults; Result := Result + ' ' + "
     "VarToStr((C.AssignedValues and ColumnTitleValues) <> 0) + ' ' + C.Title.DefaultCaption;\n"
     "  G.Free; end.",
     "0 34 True False "},
    {"ColumnTitleIsMadeForAColumn",
     "uses Classes, DBGrids; var G, C, T; begin G := TDBGrid.Create(nil);\n"
     "  C := G.Columns.Add; C.FieldName := 'qty'; T := TColumnTitle.Create(C);\n"
     "  Result := T.Column.FieldName + ' ' + T.DefaultCaption + ' ' + "
     "IntToStr(T.DefaultAlignment); T.Free; G.Free; end.",
     "qty qty 0"},
    {"GridDataLinkMapsOnlyKnownFieldsUnlessSparse",
     "uses Classes, DBGrids; var G, L; begin G := TDBGrid.Create(nil);\n"
     "  L := TGridDataLink.Create(G); Result := VarToStr(L.AddMapping('x'));\n"
     "  L.SparseMap := True; Result := Result + ' ' + VarToStr(L.AddMapping('x')) + ' ' + "
     "IntToStr(L.FieldCount) + ' ' + VarToStr(L.Fields[0] = nil) + ' ' + VarToStr(L.Grid = G);\n"
     "  L.ClearMapping; Result := Result + ' ' + IntToStr(L.FieldCount); L.Free; G.Free; end.",
     "False True 1 True True 0"},
    {"BookmarkListStartsEmpty",
     "uses Classes, DBGrids; var G, B; begin G := TDBGrid.Create(nil);\n"
     "  B := TBookmarkList.Create(G); B.CurrentRowSelected := True;\n"
     "  Result := IntToStr(B.Count) + ' ' + VarToStr(B.Refresh); B.Clear; B.Free; G.Free; end.",
     "0 False"},
};

// The grid's drawing events reach routines for every data cell drawn, with the cell's record
// current: OnDrawDataCell while the grid shows the dataset's own fields, OnDrawColumnCell always.
TEST(DataControlLibraries, GridDrawEventsReachTheRoutines) {
  // The script draws on a real form and pulls in five libraries besides Classes, all of which have
  // to be registered before it is compiled.
  test::RegisterEverything();
  // Showing the form paints the grid an unknown number of times, so the log is emptied after
  // ProcessMessages and only the explicit Repaint is recorded. It gives "dbolt1;c0bolt;": the data
  // cell routine with the field's text and 1 for a rectangle of some width, then the column
  // routine with column 0. Setting a title caption makes the columns customized, so the grid no
  // longer shows the dataset's own fields and the second Repaint logs just "c0bolt;". The log is
  // emptied again between the two, which keeps the halves of the result apart.
  EXPECT_EQ(VarToStr(test::RunScript(
                "uses Classes, Forms, Controls, DB, ADODB, DBGrids;\n"
                "var F, G, D, S, Log;\n"
                "procedure DataCell(Sender: TObject; Rect: TRect; Field: TField;"
                " State: Integer);\n"
                "begin Log := Log + 'd' + Field.AsString + IntToStr(Ord(Rect.Right > Rect.Left))"
                " + ';'; end;\n"
                "procedure ColumnCell(Sender: TObject; Rect: TRect; DataCol: Integer;"
                " Column: TColumn; State: Integer);\n"
                "begin Log := Log + 'c' + IntToStr(DataCol) + Column.Field.AsString + ';'; end;\n"
                "begin Log := ''; F := TForm.Create(nil); F.SetBounds(0, 0, 300, 200);\n"
                "  D := TADODataSet.Create(F); D.FieldDefs.Add('name', ftWideString, 10);"
                " D.CreateDataSet;\n"
                "  D.Append; D['name'] := 'bolt'; D.Post;\n"
                "  S := TDataSource.Create(F); S.DataSet := D;\n"
                "  G := TDBGrid.Create(F); G.Parent := F; G.SetBounds(0, 0, 300, 200);"
                " G.DataSource := S;\n"
                "  G.OnDrawDataCell := 'DataCell'; G.OnDrawColumnCell := 'ColumnCell';\n"
                "  F.Show; Application.ProcessMessages; Log := ''; G.Repaint; Result := Log; Log := '';\n"
                "  G.Columns[0].Title.Caption := 'Name'; G.Repaint;\n"
                "  Result := Result + ' ' + Log; F.Free; end.")),
            QStringLiteral("dbolt1;c0bolt; c0bolt;"));
}

using test::ScriptCases;
// ScriptCases is the fixture shared with other script tables, so the prefix DataControls is what
// tells these tests from theirs in the output and in filters. A new control check usually needs no
// more than another row: the script should free what it creates and put everything it observed
// into Result, separated by spaces, so that a failure shows which part differs.
INSTANTIATE_TEST_SUITE_P(DataControls, ScriptCases, ::testing::ValuesIn(DataControlCases),
                         test::CaseName());

}  // namespace
}  // namespace orv
