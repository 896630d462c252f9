// The GUI binding libraries end to end: Pascal scripts that build windows at run time with the
// Forms, StdCtrls, ExtCtrls, ComCtrls, Dialogs, Menus and Grids libraries, run by the GUI runner
// offscreen, their dialogs answered from an answer file and their forms driven by synthesized
// input.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/forms.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/drag.h"
#include "platform/gui/grids.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "source/memo/control/memo_adv_find_dialog.h"
#include "tools/formrun/form_runner.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <utility>

namespace orv::test {
namespace {

// Runs Pascal scripts through RunGuiScript and compares the text they print with the text
// expected. Scripts that bring about their own events sit in a table and share one parameterized
// body. Those that need a mouse, a keyboard or a wheel get a test of their own, with a callback
// that finds the shown control, sends the input and then closes or frees the form. Such a callback
// hands back what it saw through locals captured by reference, checked after the run along with
// the script's output. A modal form holds the script inside ShowModal, so there a timer started
// before the run does the clicking.
class GuiScripts : public ::testing::TestWithParam<TPrintCase> {};

// No callback is passed here, so a script in the table has to cause its own events and come to an
// end by itself. It calls Click or Close, or lets a timer work: in
// TimerTicksUntilTheModalFormCloses the third tick of a 5 ms timer sets ModalResult to mrOk, which
// ends ShowModal, and the script prints 1 and then 3.
TEST_P(GuiScripts, PrintWhatTheyShould) {
  // The answers stand in for the user of the dialogs, one line for a dialog.
  // InputQueryWritesBackOnConfirmAndCancel has the single line "typed" for two queries: the first
  // returns True and writes "typed" to S, the second finds no line left, counts as cancelled,
  // returns False and leaves S as it was.
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  // The error is compared as text and not as a flag, so a failing script shows its message in the
  // test log. EXPECT lets the next check run too, which shows how far the script had printed
  // before it stopped.
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// A row holds the test's name, the script, the dialog answers and the expected output, in that
// order; a script that opens no dialog has an empty answers string. Rows can run one after another
// in the same process, so a script that changes a library-wide setting puts it back before it
// ends: the DefFontData row assigns a record with the first height again, and the row that sets
// DDBsOnly to True sets it to False later on.
const TPrintCase GuiCases[] = {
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
    {"CodeEditorEventsReachTheScript",
     "uses Forms, ScrMemo;\n"
     "var F, M, W;\n"
     "procedure UndoChanged(Sender: TObject; CanUndo, CanRedo: Boolean);\n"
     "begin PrintLn('undo ' + IntToStr(Ord(CanUndo)) + ' ' + IntToStr(Ord(CanRedo))); end;\n"
     "procedure Added(LnNo: Integer; MarkerText: string);\n"
     "begin PrintLn('added ' + IntToStr(LnNo) + ' ' + MarkerText); end;\n"
     "procedure Removed(LnNo: Integer); begin PrintLn('removed ' + IntToStr(LnNo)); end;\n"
     "begin F := TForm.Create(nil); M := TScrMemo.Create(F); M.Parent := F;\n"
     "  M.OnUndoChange := 'UndoChanged'; M.OnMarkerAdded := 'Added';\n"
     "  M.OnMarkerRemoved := 'Removed'; M.InsertText('x'); M.Undo;\n"
     "  M.AddMarker(0, 0, 'here'); M.RemoveMarker(0); F.Free; end.",
     "", "undo 1 0\nundo 0 1\nadded 0 here\nremoved 0\n"},
    {"RtfWriterAndItsTablesFromAScript",
     "uses Graphics, ScrMemo;\n"
     "var E, T, C, F;\n"
     "begin E := TRTFEngine.Create; E.AddFontName('Courier New'); E.AddFontSize(20);\n"
     "  E.AddForeColor(0); E.AddText('a{b}'); E.AddNewLine; E.AddBold(True); E.AddText('x');\n"
     "  PrintLn(E.GetText); E.Free;\n"
     "  E := TRTFEngine.Create; E.AddHTML('a<B>b</B>'); PrintLn(E.GetText);\n"
     "  F := TFont.Create; F.Name := 'Arial'; E.AddFont(F); PrintLn(E.AddPicture(nil) = '');\n"
     "  E.AddRTF('{\\rtf1{\\fonttbl{\\f0\\fnil Times;}}\\viewkind4\\uc1\\f0 y\\par}');\n"
     "  PrintLn(E.GetText); F.Free; E.Free;\n"
     "  T := TFontTable.Create; T.LoadFonts('{\\rtf1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times;}}}');\n"
     "  PrintLn(T.AddFont('TIMES') + ' ' + T.GetText); T.Free;\n"
     "  C := TColorTable.Create; C.LoadColors('{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}}');\n"
     "  PrintLn(IntToStr(C.AddColor(255)) + ' ' + C.GetText); C.Free; end.",
     "",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Courier New;}}"
     "{\\colortbl \\red0\\green0\\blue0;}\\viewkind4\\uc1\\f0\\fs20\\cf0 a\\{b\\}\\par\\b x\\par}\n"
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\viewkind4\\uc1 a\\b b\\b0\\par}\n"
     "True\n"
     "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times;}}"
     "\\viewkind4\\uc1 a\\b b\\b0\\f0\\f1 y\\par}\n"
     "\\f1 {\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Times;}}\n"
     "1 {\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"},
    {"StylersStyleAFormsEditorsFromAScript",
     "uses Forms, StdCtrls, ScrMemo;\n"
     "var F, M, S, A, B, L;\n"
     "procedure Applying(Sender: TObject; AComponent: TComponent; var Allow: Boolean);\n"
     "begin PrintLn('apply ' + AComponent.Name); end;\n"
     "begin F := TForm.Create(nil); M := TScrMemo.Create(F); M.Name := 'Editor'; M.Parent := F;\n"
     "  S := TScrFormStyler.Create(F); S.OnApplyStyle := 'Applying';\n"
     "  A := TScrAppStyler.Create(nil); S.AppStyle := A; A.Style := tsOffice2019Black;\n"
     "  PrintLn(IntToStr(S.Style) + ' ' + IntToStr(M.Gutter.GutterColor) + ' ' + IntToStr(F.Color));\n"
     "  M.Gutter.LineNumberAt := 10; M.Gutter.LineNumberAt := 0; M.Gutter.GutterMargin := 5;\n"
     "  PrintLn(IntToStr(M.Gutter.LineNumberAt) + ' ' + IntToStr(M.Gutter.GutterMargin));\n"
     "  M.ActiveLineSettings.ShowActiveLine := True; PrintLn(M.ActiveLineSettings.ShowActiveLine);\n"
     "  M.Lines.Clear; M.Lines.Add('N10 G01 X5'); PrintLn(M.Lines.Count);\n"
     "  L := S.GetStyles; PrintLn(IntToStr(L.Count) + ' ' + L.Strings[0]); L.Free;\n"
     "  B := TComboBox.Create(F); B.Parent := F; S.ComboBox := B; PrintLn(B.Text);\n"
     "  A.Free; F.Free; end.",
     "",
     "apply Editor\n26 4473924 0\n10 22\nTrue\n1\n26 Office 2003 Blue\nOffice 2019 Black\n"},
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
     "uses Forms, ExtCtrls, Controls;\n"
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
    // Untyped variables bind members late: indexes reach the property's own, then the default
    // property of the object it holds, as early binding does; any other count is an error.
    {"LateBoundIndexesReachTheDefaultPropertyOrFail",
     "uses Forms, StdCtrls;\n"
     "var F, M;\n"
     "begin F := TForm.Create(nil); M := TMemo.Create(F); M.Parent := F; M.Lines.Add('abc');\n"
     "  PrintLn(M.Lines[0]); M.Lines[0] := 'xyz'; PrintLn(M.Lines.Strings[0]);\n"
     "  PrintLn(F.Controls[0].Lines[0] + M.Lines.Text[2]);\n"
     "  try PrintLn(M.Width[0]); except PrintLn(LastExceptionMessage); end;\n"
     "  try M.Width[1] := 5; except PrintLn(LastExceptionMessage); end;\n"
     "  try PrintLn(F.Controls[0, 1]); except PrintLn(LastExceptionMessage); end;\n"
     "  F.Free; end.",
     "",
     "abc\nxyz\nxyzy\n"
     "RUNTIME ERROR\r\nInvalid array indexing for property 'Width'. Expected 0 dimensions.\r\n"
     "Source position: 6,25\r\nPosition: 6, 25\n"
     "RUNTIME ERROR\r\nInvalid array indexing for property 'Width'. Expected 0 dimensions.\r\n"
     "Source position: 7,17\r\nPosition: 7, 17\n"
     "RUNTIME ERROR\r\nInvalid array indexing for property 'Controls'. Expected 1 dimensions."
     "\r\nSource position: 8,31\r\nPosition: 8, 31\n"},
    {"TextRectWritesANewRectangleAndTheTextBack",
     "uses Graphics, Types;\n"
     "var B, R, Old, S;\n"
     "begin B := TBitmap.Create; B.SetSize(200, 50); R := Rect(0, 0, 10, 10); Old := R;\n"
     "  S := 'a wide text'; B.Canvas.TextRect(R, S, 2);\n"
     "  PrintLn(R.Right > 10); PrintLn(Old.Right); PrintLn(S);\n"
     "  R := nil; B.Canvas.TextRect(R, S); PrintLn(R.Right); B.Free; end.",
     "", "True\n10\na wide text\n0\n"},
    {"ClipRectAndPenPosAreNewRecordsEachTime",
     "uses Graphics, Types;\n"
     "var B, A, C, P;\n"
     "begin B := TBitmap.Create; B.SetSize(30, 20); A := B.Canvas.ClipRect;\n"
     "  C := B.Canvas.ClipRect; PrintLn(A <> C); PrintLn(A.Right = C.Right); A.Right := 5;\n"
     "  PrintLn(B.Canvas.ClipRect.Right); B.Canvas.PenPos := Point(7, 9);\n"
     "  P := B.Canvas.PenPos; PrintLn(IntToStr(P.X) + ',' + IntToStr(P.Y)); B.Free; end.",
     "", "True\nTrue\n30\n7,9\n"},
    {"ColourNamesBothWays",
     "uses Graphics;\n"
     "var C, S;\n"
     "begin C := 7; PrintLn(IdentToColor('clRed', C)); PrintLn(C);\n"
     "  C := 7; PrintLn(IdentToColor('clNoSuchColour', C)); PrintLn(C);\n"
     "  S := 'keep'; PrintLn(ColorToIdent(255, S)); PrintLn(S);\n"
     "  S := 'keep'; PrintLn(ColorToIdent(123456, S)); PrintLn(S);\n"
     "  PrintLn(ColorToString(clBlue) + ' ' + IntToStr(StringToColor('clLime'))); end.",
     "", "True\n255\nFalse\n7\nTrue\nclRed\nFalse\nkeep\nclBlue 65280\n"},
    {"ColourAndCopyModeConstantsKeepTheirTypes",
     "uses Graphics;\n"
     "begin PrintLn(clSystemColor); PrintLn(clScrollBar); PrintLn(clMenuBar);\n"
     "  PrintLn(cmBlackness); PrintLn(cmSrcCopy); PrintLn(clWebOrange = $00A5FF);\n"
     "  PrintLn(clWebAqua = clWebCyan); PrintLn(WebColorsCount); end.",
     "", "4278190080\n-16777216\n-16777186\n66\n13369376\nTrue\nTrue\n140\n"},
    {"DefFontDataIsANewRecordEachRead",
     "uses Graphics;\n"
     "var A, B, H;\n"
     "begin A := DefFontData; B := DefFontData; H := A.Height; A.Height := -30;\n"
     "  PrintLn(A <> B); PrintLn(DefFontData.Height = H); DefFontData := A;\n"
     "  PrintLn(DefFontData.Height); B.Height := H; DefFontData := B; end.",
     "", "True\nTrue\n-30\n"},
    {"BoundsRectTravelsAsNewRectangles",
     "uses Forms, StdCtrls, Types;\n"
     "var F, B, R1, R2;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  B.SetBounds(10, 20, 80, 25); R1 := B.BoundsRect; R2 := B.BoundsRect;\n"
     "  PrintLn(R1 <> R2); R1.Left := 40; PrintLn(B.Left); R1.Right := 120; B.BoundsRect := R1;\n"
     "  PrintLn(IntToStr(B.Left) + ',' + IntToStr(B.Width));\n"
     "  R1 := B.ClientToParent(Point(1, 2)); PrintLn(IntToStr(R1.X) + ',' + IntToStr(R1.Y));\n"
     "  PrintLn(F.ControlAtPos(Point(45, 25), True, True).Caption = B.Caption); F.Free; end.",
     "", "True\n10\n40,80\n41,22\nTrue\n"},
    {"TextBuffersLeaveTheScriptsTextAlone",
     "uses Forms, StdCtrls;\n"
     "var F, E, S;\n"
     "begin F := TForm.Create(nil); E := TEdit.Create(F); E.Parent := F; E.Text := 'abcdefgh';\n"
     "  S := 'xxxxxxxx'; PrintLn(E.GetTextBuf(S, 5)); PrintLn(S); PrintLn(E.GetTextLen);\n"
     "  E.SelStart := 1; E.SelLength := 5; PrintLn(E.GetSelTextBuf(S, 4));\n"
     "  PrintLn(E.GetSelTextBuf(S, 9)); E.SetSelTextBuf('Z'); PrintLn(E.Text); F.Free; end.",
     "", "4\nxxxxxxxx\n8\n3\n5\naZgh\n"},
    {"ControlsOutOfRangeIsTheListError",
     "uses Forms, StdCtrls;\n"
     "var F, B;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  try PrintLn(F.Controls[F.ControlCount].Name); except PrintLn(LastExceptionMessage); end;\n"
     "  F.Free; end.",
     "", "List index out of bounds (1)\n"},
    {"MessageRecordsComeBackAsNewWrappers",
     "uses Forms, Messages;\n"
     "var F, M;\n"
     "begin F := TForm.Create(nil); M := 0; F.MouseWheelHandler(M); PrintLn(M.Msg);\n"
     "  M := 0; PrintLn(F.IsShortCut(M)); PrintLn(M.CharCode); F.Free; end.",
     "", "0\nFalse\n0\n"},
    // Untyped message arguments travel as message records: Broadcast stops at the first child
    // that answers, and the record comes back as a new wrapper, the one given left as it was.
    {"BroadcastAndDefaultHandlerTakeMessageRecords",
     "uses Forms, StdCtrls, Messages;\n"
     "var F, B, C, M, Old;\n"
     "begin F := TForm.Create(nil);\n"
     "  B := TButton.Create(F); B.Parent := F; B.Caption := 'Go';\n"
     "  C := TButton.Create(F); C.Parent := F; C.Caption := 'Stop';\n"
     "  M := 0; B.DefaultHandler(M); PrintLn(M.Msg);\n"
     "  M.Msg := WM_GETTEXTLENGTH; Old := M;\n"
     "  F.Broadcast(M); PrintLn(M.Result); PrintLn(M = Old); PrintLn(Old.Result);\n"
     "  M := 0; TControl(F).DefaultHandler(M); PrintLn(M.Result);\n"
     "  try F.Broadcast(1); except PrintLn('refused'); end; F.Free; end.",
     "", "0\n2\nFalse\n0\n0\nrefused\n"},
    // TObject's Dispatch reaches a control's message handlers; any other object has none.
    {"DispatchReachesTheMessageHandlers",
     "uses System, Forms, StdCtrls, Messages;\n"
     "var F, B, M, O;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F; B.Caption := 'Run';\n"
     "  M := 0; B.DefaultHandler(M); M.Msg := WM_GETTEXTLENGTH; B.Dispatch(M);\n"
     "  PrintLn(M.Result); O := TObject.Create; M.Result := 7; O.Dispatch(M);\n"
     "  O.DefaultHandler(M); PrintLn(M.Result); O.Free; F.Free; end.",
     "", "3\n7\n"},
    // Separators asked for where one is already are not doubled; RethinkLines hides those
    // that separate nothing.
    {"MenuItemsEnumeratedAndSeparated",
     "uses Menus, Controls;\n"
     "var M, A, B, E, N;\n"
     "begin M := TPopupMenu.Create(nil);\n"
     "  A := TMenuItem.Create(M); A.Caption := 'Open'; M.Items.Add(A);\n"
     "  B := TMenuItem.Create(M); B.Caption := 'Save'; M.Items.Add(B);\n"
     "  PrintLn(M.Items.InsertNewLineAfter(A)); PrintLn(M.Items.InsertNewLineBefore(B));\n"
     "  PrintLn(M.Items.NewTopLine); PrintLn(M.Items.NewBottomLine); PrintLn(M.Items.Count);\n"
     "  E := M.Items.GetEnumerator; N := '';\n"
     "  while E.MoveNext do N := N + E.Current.Caption; E.Free; PrintLn(N);\n"
     "  PrintLn(M.Items.RethinkLines); PrintLn(M.Items[0].Visible); PrintLn(M.Items[2].Visible);\n"
     "  PrintLn(M.Items.RethinkLines); PrintLn(M.Items.GetImageList = nil);\n"
     "  try M.Items.InsertNewLineAfter(M.Items) except PrintLn(LastExceptionClassName); end;\n"
     "  M.Free; end.",
     "", "1\n1\n0\n4\n5\n-Open-Save-\nTrue\nFalse\nTrue\nFalse\nTrue\nEMenuError\n"},
    {"FormRoutinesAndScreen",
     "uses Forms, StdCtrls, Controls;\n"
     "var F, G, B, A, C;\n"
     "begin F := TForm.CreateNew(nil); G := TForm.CreateNew(nil, 0); B := TButton.Create(F);\n"
     "  B.Parent := F; PrintLn(GetParentForm(B) = F); PrintLn(GetParentForm(B, False) = F);\n"
     "  PrintLn(KeysToShiftState(4 + 8)); A := Screen.DesktopRect; C := Screen.DesktopRect;\n"
     "  PrintLn(A <> C); PrintLn(A.Right = C.Right); PrintLn(Application.Terminated);\n"
     "  PrintLn(IsPositiveResult(mrOk)); PrintLn(StringToCursor('crHandPoint'));\n"
     "  G.Free; F.Free; end.",
     "", "True\nTrue\n5\nTrue\nTrue\nFalse\nTrue\n-21\n"},
    {"CursorNamesBothWays",
     "uses Controls;\n"
     "var C, S;\n"
     "begin C := 0; PrintLn(IdentToCursor('crArrow', C)); PrintLn(C);\n"
     "  S := ''; PrintLn(CursorToIdent(-2, S)); PrintLn(S); PrintLn(crSize = crSizeAll);\n"
     "  PrintLn(crNone = crDefault); PrintLn(mrClose); end.",
     "", "True\n-2\nTrue\ncrArrow\nTrue\nTrue\n8\n"},
    {"ListBoxSelectionAndMemoCaret",
     "uses Forms, StdCtrls, Types;\n"
     "var F, L, M, P;\n"
     "begin F := TForm.Create(nil); L := TListBox.Create(F); L.Parent := F;\n"
     "  L.MultiSelect := True; L.Items.Add('a'); L.Items.Add('b'); L.Items.Add('c');\n"
     "  L.Items.Add('d'); L.Selected[3] := True; PrintLn(L.Selected[3]); PrintLn(L.SelCount);\n"
     "  M := TMemo.Create(F); M.Parent := F; M.Lines.Add('first'); M.Lines.Add('second line');\n"
     "  M.CaretPos := Point(2, 1); P := M.CaretPos; PrintLn(IntToStr(P.X) + ',' + IntToStr(P.Y));\n"
     "  F.Free; end.",
     "", "True\n1\n2,1\n"},
    {"MaskEditsAndButtons",
     "uses Forms, Mask, Buttons;\n"
     "var F, E, B, Clicks;\n"
     "procedure Clicked(Sender); begin Clicks := Clicks + 1; end;\n"
     "begin F := TForm.Create(nil); E := TMaskEdit.Create(F); E.Parent := F;\n"
     "  PrintLn(E.IsMasked); E.Text := Null; PrintLn(Length(E.Text)); E.Text := 5;\n"
     "  PrintLn(E.Text + ' ' + IntToStr(E.GetTextLen)); Clicks := 0; B := TBitBtn.Create(F);\n"
     "  B.Parent := F; B.OnClick := 'Clicked'; B.Click; B.Click; PrintLn(Clicks);\n"
     "  PrintLn(bsUp = bsAutoDetect); F.Free; end.",
     "", "False\n0\n5 1\n2\nTrue\n"},
    {"MenuItemsByDefaultPropertyAndNewLine",
     "uses Forms, Menus;\n"
     "var F, M, I, L;\n"
     "begin F := TForm.Create(nil); M := TMainMenu.Create(F); I := TMenuItem.Create(F);\n"
     "  I.Caption := '&File'; M.Items.Add(I); L := NewLine; I.Add(L);\n"
     "  PrintLn(M.Items.Count); PrintLn(M.Items.Items[0].Caption); PrintLn(I[0].IsLine);\n"
     "  PrintLn(StripHotkey('&File') + ' ' + GetHotkey('E&xit'));\n"
     "  PrintLn(SameCaption('&Open', 'open')); PrintLn(cHotkeyPrefix + cLineCaption); F.Free; end.",
     "", "1\n&File\nTrue\nFile x\nTrue\n&-\n"},
    {"RadioGroupButtonsAndFrame3D",
     "uses Forms, ExtCtrls, Graphics, Types;\n"
     "var F, G, B, R;\n"
     "begin F := TForm.Create(nil); G := TRadioGroup.Create(F); G.Parent := F;\n"
     "  G.Items.Add('mm'); G.Items.Add('inch'); PrintLn(G.Buttons[1].Caption);\n"
     "  B := TBitmap.Create; B.SetSize(20, 20); R := Rect(0, 0, 20, 20);\n"
     "  Frame3D(B.Canvas, R, clWhite, clGray, 2);\n"
     "  PrintLn(IntToStr(R.Left) + ',' + IntToStr(R.Right));\n"
     "  B.Free; F.Free; end.",
     "", "inch\n2,18\n"},
    {"TreeViewBuiltWithAddChild",
     "uses Forms, ComCtrls;\n"
     "var F, T, A, B;\n"
     "begin F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
     "  A := T.Items.AddChild(nil, 'a'); B := T.Items.AddChild(A, 'b'); T.Items.AddChild(A, 'c');\n"
     "  PrintLn(T.Items.Count); PrintLn(A.Text + ' ' + IntToStr(A.Count) + ' ' + B.Parent.Text);\n"
     "  PrintLn(A.Item[1].Text + ' ' + IntToStr(B.Level) + ' ' + A.getFirstChild.Text);\n"
     "  B.MoveTo(A, 2); PrintLn(A.GetLastChild.Text);\n"
     "  B.ImageIndex := 4; A.Item[0] := B; A[1] := B;\n"
     "  PrintLn(A.Item[0].Text + IntToStr(A.Item[0].ImageIndex) + A[1].Text); F.Free; end.",
     "", "3\na 2 a\nc 1 b\nb\nb4b\n"},
    {"ListViewItemsSubItemsAndColumns",
     "uses Forms, ComCtrls;\n"
     "var F, L, I, C;\n"
     "begin F := TForm.Create(nil); L := TListView.Create(F); L.Parent := F;\n"
     "  L.ViewStyle := vsReport; C := L.Columns.Add; C.Caption := 'Name';\n"
     "  C := L.Columns.Add; C.Caption := 'Size'; I := L.Items.Add; I.Caption := 'part1.nc';\n"
     "  I.SubItems.Add('1440'); I := L.Items.Add; I.Caption := 'part2.nc';\n"
     "  I.SubItems.Add('57600'); PrintLn(L.Items.Count); PrintLn(L.Columns.Count);\n"
     "  PrintLn(L.Items.Item[1].Caption + ' ' + L.Items.Item[1].SubItems.Strings[0]);\n"
     "  PrintLn(L.Column[1].Caption); PrintLn(L.Items.Item[1].Index);\n"
     "  PrintLn(L.FindCaption(0, 'part2', True, True, False).Caption); F.Free; end.",
     "", "2\n2\npart2.nc 57600\nSize\n1\npart2.nc\n"},
    {"StatusBarPanels",
     "uses Forms, ComCtrls;\n"
     "var F: TForm; S: TStatusBar; P: TStatusPanel;\n"
     "begin F := TForm.Create(nil); S := TStatusBar.Create(F); S.Parent := F;\n"
     "  P := S.Panels.Add; P.Text := 'Ready'; P.Width := 120; S.Panels.Add.Text := 'Line 1';\n"
     "  PrintLn(S.Panels.Count); PrintLn(S.Panels[0].Text + ' ' + S.Panels.Items[1].Text);\n"
     "  S.SimplePanel := True; S.SimpleText := 'Busy'; PrintLn(S.SimpleText); F.Free; end.",
     "", "2\nReady Line 1\nBusy\n"},
    {"RichEditSelectionAttributes",
     "uses Forms, ComCtrls, Graphics;\n"
     "var F, R;\n"
     "begin F := TForm.Create(nil); R := TRichEdit.Create(F); R.Parent := F;\n"
     "  R.Lines.Add('plain bold'); R.SelStart := 6; R.SelLength := 4;\n"
     "  R.SelAttributes.Style := 1; PrintLn(R.SelAttributes.Style); R.SelStart := 0;\n"
     "  R.SelLength := 5; PrintLn(R.SelAttributes.Style); R.SelAttributes.Color := clRed;\n"
     "  PrintLn(R.SelAttributes.Color); PrintLn(R.FindText('bold', 0, 10, 0)); F.Free; end.",
     "", "1\n0\n255\n6\n"},
    {"BitmapRoutinesByHandle",
     "uses Graphics;\n"
     "var Bmp, H, I, P;\n"
     "begin Bmp := TBitmap.Create; Bmp.SetSize(10, 3); H := 0; I := 0;\n"
     "  GetDIBSizes(Bmp.Handle, H, I); PrintLn(IntToStr(H) + ' ' + IntToStr(I));\n"
     "  P := AllocPatternBitmap(clWhite, clBlack); PrintLn(P.Width > 0);\n"
     "  PrintLn(TransparentStretchBlt(0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0));\n"
     "  PrintLn(CopyPalette(0)); PaletteChanged; FreeMemoryContexts; Bmp.Free; end.",
     "", "40 120\nTrue\nFalse\n0\n"},
    // A metafile canvas records at its reference device's resolution: its font's, and the
    // millimetre size of the metafile; 0 is the screen's.
    {"MetafileCanvasTakesTheReferenceDevicesResolution",
     "uses Graphics;\n"
     "var B, M, C, S;\n"
     "begin B := TBitmap.Create; B.SetSize(4, 4); B.Canvas.Font.PixelsPerInch := 254;\n"
     "  M := TMetafile.Create; M.SetSize(254, 127);\n"
     "  C := TMetafileCanvas.Create(M, B.Canvas.Handle); S := C.Font.Size;\n"
     "  PrintLn(C.Font.PixelsPerInch); PrintLn(C.Font.Size = S); C.Rectangle(0, 0, 10, 10);\n"
     "  C.Free; PrintLn(IntToStr(M.MMWidth) + ' ' + IntToStr(M.MMHeight));\n"
     "  C := TMetafileCanvas.Create(M, 0); C.Rectangle(0, 0, 10, 10); C.Free;\n"
     "  PrintLn(M.MMWidth); M.Free; B.Free; end.",
     "", "254\nTrue\n2540 1270\n6720\n"},
    // A font, pen or brush has its handle once it is asked for or drawn with, and gives it up
    // when it changes.
    {"GraphicsObjectsHaveHandlesOnceUsed",
     "uses Graphics;\n"
     "var F, H, B;\n"
     "begin F := TFont.Create; PrintLn(F.HandleAllocated); H := F.Handle;\n"
     "  PrintLn(F.HandleAllocated); F.Size := 20; PrintLn(F.HandleAllocated); F.Free;\n"
     "  B := TBitmap.Create; B.SetSize(10, 10); B.Canvas.Pen.Color := clRed;\n"
     "  PrintLn(B.Canvas.Pen.HandleAllocated); PrintLn(B.Canvas.Brush.HandleAllocated);\n"
     "  B.Canvas.MoveTo(0, 0); B.Canvas.LineTo(5, 5); PrintLn(B.Canvas.Pen.HandleAllocated);\n"
     "  B.Free; end.",
     "", "False\nTrue\nFalse\nFalse\nFalse\nTrue\n"},
    // FreeMemoryContexts closes the drawing of the bitmap canvases not locked, keeping what they
    // drew; with DDBsOnly a bitmap read in is device-dependent.
    {"MemoryContextsCloseAndBitmapsReadInFollowDDBsOnly",
     "uses Graphics, Classes, Types;\n"
     "var A, B, C, S;\n"
     "begin A := TBitmap.Create; A.SetSize(4, 4); B := TBitmap.Create; B.SetSize(4, 4);\n"
     "  A.Canvas.Brush.Color := clRed; A.Canvas.FillRect(Rect(0, 0, 2, 2));\n"
     "  B.Canvas.FillRect(Rect(0, 0, 2, 2)); B.Canvas.Lock; FreeMemoryContexts;\n"
     "  PrintLn(A.Canvas.HandleAllocated); PrintLn(B.Canvas.HandleAllocated);\n"
     "  B.Canvas.Unlock; PrintLn(A.Canvas.Pixels[1, 1] = clRed);\n"
     "  S := TMemoryStream.Create; A.SaveToStream(S); S.Position := 0; DDBsOnly := True;\n"
     "  C := TBitmap.Create; C.LoadFromStream(S); PrintLn(C.HandleType = bmDDB); C.Free;\n"
     "  S.Position := 0; DDBsOnly := False; C := TBitmap.Create; C.LoadFromStream(S);\n"
     "  PrintLn(C.HandleType = bmDIB); C.Free; S.Free; A.Free; B.Free; end.",
     "", "False\nTrue\nTrue\nTrue\nTrue\n"},
    // A graphic's Handle takes the graphic another handle names (a copy), 0 empties it, and a
    // number that names no graphic of the kind is refused by name.
    {"GraphicHandlesTakeWhatAnotherHandleNames",
     "uses Graphics, ImgList, SysUtils;\n"
     "var A, B, I, J, M, N, L, K;\n"
     "begin A := TBitmap.Create; A.SetSize(4, 3); A.Canvas.Pixels[1, 1] := clRed;\n"
     "  A.HandleType := bmDDB; B := TBitmap.Create; B.Handle := A.Handle;\n"
     "  PrintLn(Format('%d %d %d %d', [B.Width, B.Height, Ord(B.Canvas.Pixels[1, 1] = clRed),\n"
     "    Ord(B.HandleType)])); PrintLn(B.Handle <> A.Handle); B.HandleType := bmDIB;\n"
     "  PrintLn(Ord(B.HandleType)); B.Handle := 0; PrintLn(B.Empty);\n"
     "  try B.Handle := 987654; except PrintLn(LastExceptionClassName + ': ' + LastExceptionMessage); end;\n"
     "  I := TIcon.Create; I.Assign(A); J := TIcon.Create; J.Handle := I.Handle; PrintLn(J.Width);\n"
     "  try J.Handle := A.Handle; except PrintLn(LastExceptionMessage = IntToStr(A.Handle) +\n"
     "    ' is not the handle of an icon'); end;\n"
     "  M := TMetafile.Create; M.Width := 10; M.Height := 8;\n"
     "  with TMetafileCanvas.Create(M, 0) do begin Rectangle(1, 1, 5, 5); Free; end;\n"
     "  N := TMetafile.Create; N.Handle := M.Handle; PrintLn(IntToStr(N.Width) + 'x' + IntToStr(N.Height));\n"
     "  PrintLn(N.Empty); N.Handle := 0; PrintLn(N.Empty);\n"
     "  L := TCustomImageList.CreateSize(4, 3); L.Add(A, nil); L.Add(A, nil);\n"
     "  K := TCustomImageList.CreateSize(16, 16); K.Handle := L.Handle;\n"
     "  PrintLn(IntToStr(K.Count) + ' ' + IntToStr(K.Width)); B.Handle := K.GetImageBitmap;\n"
     "  PrintLn(IntToStr(B.Width) + ' ' + IntToStr(Ord(B.Canvas.Pixels[5, 1] = clRed)));\n"
     "  B.Handle := K.GetMaskBitmap; PrintLn(B.Canvas.Pixels[5, 1] = clBlack); K.Handle := 0;\n"
     "  PrintLn(K.Count); try K.Handle := A.Handle; except PrintLn(LastExceptionClassName); end;\n"
     "  A.Free; B.Free; I.Free; J.Free; M.Free; N.Free; L.Free; K.Free; end.",
     "", "4 3 1 1\nTrue\n0\nTrue\nEInvalidGraphic: 987654 is not the handle of a bitmap\n4\nTrue\n"
     "10x8\nFalse\nTrue\n2 4\n8 1\nTrue\n0\nEInvalidOperation\n"},
    // Saving to a clipboard format puts the graphic on the clipboard; loading takes the
    // clipboard's bitmap (data 0) or the graphic the data's handle names.
    {"ClipboardFormatsCarryTheBitmap",
     "uses System, Graphics, SysUtils, Types;\n"
     "var A, B, P, F, D, Pal, M;\n"
     "begin A := TBitmap.Create; A.SetSize(5, 4); A.Canvas.Brush.Color := clBlue;\n"
     "  A.Canvas.FillRect(Rect(0, 0, 5, 4)); F := 65537; D := 0; Pal := 7;\n"
     "  A.SaveToClipboardFormat(F, D, Pal); PrintLn(Format('%d %d %d', [F, Ord(D = A.Handle), Pal]));\n"
     "  B := TBitmap.Create; B.LoadFromClipboardFormat(F, 0, 0);\n"
     "  PrintLn(Format('%dx%d %d', [B.Width, B.Height, Ord(B.Canvas.Pixels[2, 2] = clBlue)]));\n"
     "  PrintLn(TPicture.SupportsClipboardFormat(2)); PrintLn(TPicture.SupportsClipboardFormat(14));\n"
     "  PrintLn(TPicture.SupportsClipboardFormat(1)); P := TPicture.Create;\n"
     "  P.LoadFromClipboardFormat(2, 0, 0); PrintLn(P.Graphic.ClassName + ' ' + IntToStr(P.Width));\n"
     "  P.LoadFromClipboardFormat(14, 0, 0); PrintLn(P.Graphic.ClassName + ' ' + IntToStr(P.Height));\n"
     "  M := TBitmap.Create; M.LoadFromClipboardFormat(2, A.Handle, 0); PrintLn(M.Width);\n"
     "  try P.LoadFromClipboardFormat(1, 0, 0); except PrintLn(LastExceptionMessage); end;\n"
     "  try B.LoadFromClipboardFormat(2, 424242, 0); except PrintLn(LastExceptionClassName); end;\n"
     "  A.Free; B.Free; M.Free; P.Free; end.",
     "", "2 1 0\n5x4 1\nTrue\nTrue\nFalse\nTBitmap 5\nTMetafile 4\n5\n"
     "Unsupported clipboard format\nEInvalidGraphic\n"},
    {"ImageListDrawsWithAnOverlay",
     "uses ImgList, Graphics;\n"
     "var L, B, T, X, Y;\n"
     "procedure Fill(C); begin for X := 0 to 15 do for Y := 0 to 15 do\n"
     "  B.Canvas.Pixels[X, Y] := C; end;\n"
     "begin L := TCustomImageList.CreateSize(16, 16); B := TBitmap.Create; B.SetSize(16, 16);\n"
     "  Fill(clRed); L.Add(B, nil); Fill(clBlue); L.Add(B, nil);\n"
     "  T := TBitmap.Create; T.SetSize(30, 30); PrintLn(L.Overlay(1, 0));\n"
     "  L.DrawOverlay(T.Canvas, 2, 2, 0, 0); PrintLn(T.Canvas.Pixels[1, 1] = clBlue);\n"
     "  PrintLn(T.Canvas.Pixels[10, 10] = clBlue);\n"
     "  PrintLn(L.GetResource(0, 'NOSUCH', 16, 0, clNone)); T.Free; B.Free; L.Free; end.",
     "", "True\nFalse\nTrue\nFalse\n"},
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
     "", "Site docks Tool\nTrue\nSite\nSite\n1\nTool\n"},
    {"UndockSizesReadAndWrite",
     "uses Forms, Controls, ExtCtrls;\n"
     "var F, C;\n"
     "begin F := TForm.Create(nil); C := TPanel.Create(F); C.Parent := F;\n"
     "  C.SetBounds(0, 0, 70, 40); PrintLn(C.UndockWidth); PrintLn(C.TBDockHeight);\n"
     "  C.UndockWidth := 120; C.LRDockWidth := 33;\n"
     "  PrintLn(C.UndockWidth); PrintLn(C.LRDockWidth);\n"
     "  PrintLn(C.Floating); C.DockOrientation := 2; PrintLn(C.DockOrientation); F.Free; end.",
     "", "70\n40\n120\n33\nFalse\n2\n"},
    {"DragObjectPointsAreCopies",
     "uses Forms, Controls, ExtCtrls;\n"
     "var F, C, D, P, Q;\n"
     "begin F := TForm.Create(nil); C := TPanel.Create(F); C.Name := 'Held';\n"
     "  D := TDragDockObject.Create(C); PrintLn(D.Control.Name);\n"
     "  P := D.DragPos; Q := D.DragPos; PrintLn(P = Q); P.X := 7; P.Y := 9;\n"
     "  PrintLn(D.DragPos.X); D.DragPos := P; PrintLn(IntToStr(D.DragPos.X) + ','\n"
     "  + IntToStr(D.DragPos.Y)); PrintLn(D.MouseDeltaX + 0.5); PrintLn(D.FrameWidth);\n"
     "  PrintLn(IsDragObject(D)); PrintLn(IsDragObject(C)); D.Free; F.Free; end.",
     "", "Held\nFalse\n0\n7,9\n0.5\n4\nTrue\nFalse\n"},
    {"DockFormAndFormDock",
     "uses Forms, Controls, ExtCtrls, Types;\n"
     "var F, D, Site;\n"
     "begin F := TForm.Create(nil); Site := TPanel.Create(F); Site.Parent := F;\n"
     "  Site.Name := 'Site'; D := TCustomDockForm.Create(nil);\n"
     "  D.Dock(Site, Rect(5, 6, 105, 66)); PrintLn(D.HostDockSite.Name);\n"
     "  PrintLn(IntToStr(D.Left) + ',' + IntToStr(D.Top) + ' ' + IntToStr(D.Width)); D.Free;\n"
     "  F.Free; end.",
     "", "Site\n5,6 100\n"},
    {"HintWindowShowsAtTheRect",
     "uses Controls, Types;\n"
     "var H;\n"
     "begin H := THintWindow.Create(nil); H.ActivateHint(Rect(10, 20, 110, 50), 'tip');\n"
     "  PrintLn(H.Visible); PrintLn(IntToStr(H.Left) + ',' + IntToStr(H.Top) + ' '\n"
     "  + IntToStr(H.Width)); PrintLn(H.ShouldHideHint); H.ReleaseHandle; PrintLn(H.Visible);\n"
     "  H.Free; end.",
     "", "True\n10,20 100\nTrue\nFalse\n"},
    {"MouseObjectAnswers",
     "uses Controls;\n"
     "var M;\n"
     "begin M := TMouse.Create; PrintLn(M.MousePresent); PrintLn(M.IsDragging);\n"
     "  M.DragThreshold := 9; PrintLn(M.DragThreshold); PrintLn(Mouse.DragImmediate);\n"
     "  CancelDrag; DragDone(False); M.Free; end.",
     "", "True\nFalse\n9\nTrue\n"},
    {"PaintToDrawsIntoACanvasByHandle",
     "uses Forms, Controls, ExtCtrls, Graphics;\n"
     "var F, P, B;\n"
     "begin F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
     "  P.SetBounds(0, 0, 20, 20); P.Color := clRed;\n"
     "  B := TBitmap.Create; B.SetSize(40, 40); B.Canvas.Pixels[15, 15] := clWhite;\n"
     "  P.PaintTo(B.Canvas.Handle, 10, 10); PrintLn(B.Canvas.Pixels[15, 15]);\n"
     "  PrintLn(B.Canvas.Pixels[5, 5] = clRed); P.PaintTo(0, 0, 0); B.Free; F.Free; end.",
     "", "255\nFalse\n"},
    {"ImageListHoldsImages",
     "uses ImgList, Graphics;\n"
     "var L, B;\n"
     "begin L := TCustomImageList.CreateSize(16, 16); B := TBitmap.Create; B.SetSize(16, 16);\n"
     "  PrintLn(L.Add(B, nil)); PrintLn(L.Add(B, nil)); PrintLn(L.Count);\n"
     "  L.Delete(0); PrintLn(L.Count); PrintLn(IntToStr(L.Width) + 'x' + IntToStr(L.Height));\n"
     "  B.Free; L.Free; end.",
     "", "0\n1\n2\n1\n16x16\n"},
    // A button's picture indexes, list, place, margins and split menu, as scripts set them.
    {"ButtonImagePropertiesRoundTrip",
     "uses System, Forms, StdCtrls, ImgList, Menus;\n"
     "var F, B, C, L;\n"
     "begin F := TForm.Create(nil); B := TButton.Create(F); B.Parent := F;\n"
     "  C := TButton.Create(F); L := TCustomImageList.Create(F); B.Images := L;\n"
     "  B.ImageIndex := 1; B.HotImageIndex := 2; B.PressedImageIndex := 3;\n"
     "  B.SelectedImageIndex := 4; B.DisabledImageIndex := 5; B.StylusHotImageIndex := 6;\n"
     "  PrintLn(IntToStr(B.ImageIndex) + IntToStr(B.HotImageIndex) + IntToStr(B.PressedImageIndex)\n"
     "    + IntToStr(B.SelectedImageIndex) + IntToStr(B.DisabledImageIndex)\n"
     "    + IntToStr(B.StylusHotImageIndex) + ' ' + IntToStr(C.ImageIndex));\n"
     "  B.ImageAlignment := 1; PrintLn(B.ImageAlignment); PrintLn(B.Images = L);\n"
     "  B.ImageMargins.Left := 4; C.ImageMargins.Top := 2; B.ImageMargins.Assign(C.ImageMargins);\n"
     "  PrintLn(IntToStr(B.ImageMargins.Left) + ' ' + IntToStr(B.ImageMargins.Top));\n"
     "  B.DropDownMenu := TPopupMenu.Create(F); PrintLn(B.DropDownMenu <> nil);\n"
     "  L.Free; PrintLn(B.Images = nil); F.Free; end.",
     "", "123456 -1\n1\nTrue\n0 2\nTrue\nTrue\n"},
};

// The table has to be defined above this line in the same file, because ValuesIn copies its rows
// while the statics are being initialized. The last argument makes the name of an instance from
// its row. GoogleTest wants those names unique and made of letters, digits and underscores, so a
// new row needs a first field that keeps to this.
INSTANTIATE_TEST_SUITE_P(EndToEnd, GuiScripts, ::testing::ValuesIn(GuiCases),
                         test::CaseName());

// The script's OnSelectCell refuses column 3: a click there leaves the current cell where it
// was, a click in column 2 moves it.
TEST(GuiScriptEvents, SelectCellVetoesAClick) {
  // Set inside the callback, which frees the grid's form as its last step, so after RunGuiScript
  // returns the pointer must not be followed. The checks that read the grid therefore stand inside
  // the callback.
  TStringGrid* grid = nullptr;
  // The form belongs to Application and is not freed by the script, so it is still there for the
  // callback to work on. Form and grid get names because the callback looks them up by name; a
  // name changed here must be changed there as well. The handler prints before it decides, so a
  // refused cell leaves a line in the output too.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Grids;\n"
      "var F, G;\n"
      "procedure Selecting(Sender: TObject; ACol, ARow: Integer; var CanSelect: Boolean);\n"
      "begin PrintLn(IntToStr(ACol) + ',' + IntToStr(ARow)); CanSelect := ACol <> 3; end;\n"
      "begin F := TForm.Create(Application); F.Name := 'GridForm';\n"
      "  G := TStringGrid.Create(F); G.Name := 'Grid'; G.Parent := F;\n"
      "  G.SetBounds(0, 0, 400, 200); G.OnSelectCell := 'Selecting'; F.Show; end.",
      "", [&](TFormRunner&) {
        // Without a grid the callback stops here. The test still fails in that case, since no
        // click has made the handler print and the output check at the end expects two lines.
        grid = ShownControl<TStringGrid>("GridForm", "Grid");
        if (!grid) return;
        // The cell's place is asked of the grid instead of being worked out from column widths and
        // row heights, so the test holds when the default sizes change. CellRect takes the column
        // first and then the row.
        const TRect vetoed = grid->CellRect(3, 2);
        // The rectangle's corner is a point of the grid's own widget, so it can be used for the
        // click as it is. The 3 pixels added both ways bring the click off the cell's edge, where
        // a grid line could take it.
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {},
                          QPoint(vetoed.Left + 3, vetoed.Top + 3));
        // Column 1 is where the grid starts, column 0 being the fixed one. The handler was asked
        // about 3,2 and set CanSelect to False, so the current cell has not moved.
        EXPECT_EQ(grid->Col(), 1);
        // The row is the same as in the refused click, so the column alone decides: 2 <> 3 gives
        // CanSelect True.
        const TRect allowed = grid->CellRect(2, 2);
        QTest::mouseClick(grid->Widget(), Qt::LeftButton, {},
                          QPoint(allowed.Left + 3, allowed.Top + 3));
        // Column and row are both checked, because an accepted click moves the two together: from
        // the starting column 1 to 2, and to the clicked row 2.
        EXPECT_EQ(grid->Col(), 2);
        EXPECT_EQ(grid->Row(), 2);
        // Freeing the form also frees the grid it owns, so this has to stay behind the last use of
        // the grid.
        GetParentForm(grid)->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // Two lines for two clicks: the handler is asked once for a click, with column and row in that
  // order, and showing the form asks nothing. A second question for the same click would add a
  // line and fail here.
  EXPECT_EQ(run.Output.toStdString(), "3,2\n2,2\n");
}

// A script's string grid shows the bars its ScrollBars asks for; the bar and the wheel scroll
// it, and the script hears of each move through OnTopLeftChanged (the cell at a point of the
// first scrolling row and column tells where the view starts).
TEST(GuiScriptEvents, AScriptsGridScrollsByItsBarsAndTheWheel) {
  // The number of rows a wheel notch moves is a setting of the system, so it is read during the
  // run and the expected output is built from it. It is declared out here because the callback
  // that reads it has ended by the time of the check.
  int lines = 0;
  // With 20 columns and 200 rows in a grid of 400 by 200 pixels there is more than fits both ways,
  // so both bars have something to scroll. ScrollBars goes to ssNone and back to ssBoth, so the
  // bars must survive being taken away and asked for again. OnTopLeftChanged is bound after the
  // cells are filled, just before the form is shown.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, Grids, StdCtrls;\n"
      "var F, G, R;\n"
      "procedure Moved(Sender: TObject);\n"
      "begin PrintLn(IntToStr(G.MouseCoord(70, 30).X) + ',' + IntToStr(G.MouseCoord(70, 30).Y));\n"
      "end;\n"
      "begin F := TForm.Create(Application); F.Name := 'GridForm';\n"
      "  G := TStringGrid.Create(F); G.Name := 'Grid'; G.Parent := F;\n"
      "  G.SetBounds(0, 0, 400, 200); G.ColCount := 20; G.RowCount := 200;\n"
      "  G.ScrollBars := ssNone; G.ScrollBars := ssBoth;\n"
      "  for R := 1 to 199 do G.Cells[1, R] := 'row ' + IntToStr(R);\n"
      "  G.OnTopLeftChanged := 'Moved'; F.Show; end.",
      "", [&](TFormRunner&) {
        // The form and the grid bear the same names as in the test before, which works because
        // that test frees its form. A form left over under this name could be found in place of
        // the new one.
        auto* grid = ShownControl<TStringGrid>("GridForm", "Grid");
        if (!grid) return;
        // Stays null until a bar that fits is found, which the check after the loop relies on.
        QScrollBar* vert = nullptr;
        // The grid offers no access to its bars here, so they are looked for among the direct
        // children of its widget. A bar can exist and be hidden, hence the test for visibility,
        // and with ssBoth there is a horizontal one as well, hence the test for orientation.
        for (QObject* child : grid->Widget()->children())
          if (auto* bar = qobject_cast<QScrollBar*>(child);
              bar && bar->isVisible() && bar->orientation() == Qt::Vertical)
            vert = bar;
        // The return leaves the callback and not the test, so the checks after the run are still
        // made. Stopping is needed because the click below uses the bar's size.
        if (!vert) {
          ADD_FAILURE() << "no vertical bar";
          return;
        }
        // None held from a test before while the bar is clicked.
        const Qt::MouseButtons held = std::exchange(QTestPrivate::qtestMouseButtons, Qt::NoButton);
        // A point in the middle of the bar's width and 4 pixels above its lower end lies on the
        // arrow that steps down. One step moves the view by a single row, so the first scrolling
        // row goes from 1 to 2 and the script prints "1,2". A click higher up would hit the groove
        // and scroll by a page.
        QTest::mouseClick(vert, Qt::LeftButton, {}, QPoint(vert->width() / 2, vert->height() - 4));
        // The variable is Qt Test's own record of the pressed buttons and is shared by the whole
        // process, so what was there before is put back once the click is over.
        QTestPrivate::qtestMouseButtons = held;
        // Read before the wheel is turned, from the same Mouse object that holds the setting for
        // the library.
        lines = Mouse->WheelScrollLines();
        // The view has moved by now, so the cell is taken from the current TopRow, which is 2
        // after the click on the bar. A fixed row 1 would be scrolled out of sight and give no
        // useful point for the wheel.
        const TRect cell = grid->CellRect(1, grid->TopRow());
        const QPoint at(cell.Left + 4, cell.Top + 4);
        // The order matters for the expected output. The plain wheel scrolls rows and the one with
        // Shift scrolls columns, so the row changes in the second printed line and the column in
        // the third.
        for (Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
          // The angle of -120 is one notch of a common wheel, counted in eighths of a degree, and
          // the minus sign turns it towards the user, which scrolls down. The pixel delta is left
          // null so that the angle is what counts. The event needs the same point twice, once in
          // the widget's coordinates and once in the screen's.
          QWheelEvent wheel(at, grid->Widget()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
          // sendEvent delivers at once and does not take ownership, so the event can live on the
          // stack, and the grid has handled it before the next turn of the loop. postEvent would
          // want an event from the heap.
          QCoreApplication::sendEvent(grid->Widget(), &wheel);
        }
        // Comes after both wheel events, since the form takes the grid and its widget with it.
        GetParentForm(grid)->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // The lower place marker gets the first arg and is replaced in both lines where it stands, so %1
  // is the row and %2 the column. With 3 lines to a notch, the row goes 1, 2 by the bar and then 2
  // + 3 = 5, and the column 1 + 3 = 4, so the script prints "1,2", "1,5" and "4,5".
  EXPECT_EQ(run.Output.toStdString(), QStringLiteral("1,2\n1,%1\n%2,%1\n")
                                          .arg(2 + lines)
                                          .arg(1 + lines)
                                          .toStdString());
}

// The editor's own find window from a script: its texts come from the script, a click on Find
// reaches the script's handler with the typed text, and closing keeps the text in the history.
TEST(GuiScriptEvents, TheEditorsFindWindowReportsToTheScript) {
  // Filled while the find window is open and compared after the run, when the window has been
  // closed.
  String caption;
  // The dialog belongs to Application, so it is still there when its window is used and the
  // handlers read D. The texts are changed in L and then assigned back to UILanguage before
  // Execute opens the window. FindText starts as "G0", so a later "G01" shows that the preset text
  // and the typed key came together.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ScrMemo;\n"
      "var D, L;\n"
      "procedure Found(Sender: TObject); begin PrintLn('find ' + D.FindText); end;\n"
      "procedure Closed(Sender: TObject);\n"
      "begin PrintLn('closed ' + IntToStr(D.FindList.Count)); end;\n"
      "begin D := TAdvFindDialog.Create(Application); L := D.UILanguage;\n"
      "  L.FindCaption := 'Search the part'; L.Find := '&Go'; L.FindWhat := 'Text:';\n"
      "  D.UILanguage := L; D.FindText := 'G0'; D.OnFind := 'Found'; D.OnClose := 'Closed';\n"
      "  D.Execute; end.",
      "", [&](TFormRunner&) {
        // The script has no name for this window, as the dialog makes it, so it cannot be looked
        // up by name as in the other tests.
        TScrFindDlgForm* form = nullptr;
        // Is gives null for a form of another type, and the loop goes on until a form of the right
        // type turns up. The test of form in the loop's condition keeps a later form from
        // overwriting the one found.
        for (int i = 0; i < Screen->FormCount() && !form; ++i)
          form = Is<TScrFindDlgForm>(Screen->Forms(i));
        // The null test has to come first, as the wait needs a widget. The wait gives the window
        // time to appear on the screen; keys and clicks sent earlier could be lost.
        if (!form || !QTest::qWaitForWindowExposed(form->Widget())) {
          // Covers both cases, no such form and a form that was not exposed in time. With the
          // return the caption stays empty, so the checks below fail as well.
          ADD_FAILURE() << "no find window";
          return;
        }
        // Joins the two captions so that one comparison covers both. The button's caption comes
        // back with its accelerator mark, which is why the expected text has "&Go" and not "Go".
        caption = form->Caption() + QStringLiteral("|") + form->FindBtn->Caption();
        // The box needs the focus before the key is sent, so that the character goes into the text
        // it already holds.
        form->ComboBox1->SetFocus();
        // Typed after the preset "G0", this makes "G01". If the box replaced its text on typing,
        // the script would print "find 1" instead.
        QTest::keyClicks(form->ComboBox1->Widget(), QStringLiteral("1"));
        // The search comes before the closing because the history is checked at the close: the
        // text entered by then is the one that was looked for.
        QTest::mouseClick(form->FindBtn->Widget(), Qt::LeftButton);
        // Closing the window runs the script's OnClose, the second line of the output. The test
        // frees nothing itself, as the dialog belongs to Application.
        QTest::mouseClick(form->CloseBtn->Widget(), Qt::LeftButton);
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // FindCaption became the window's title and Find the button's caption, so the values changed in
  // L did reach the window through UILanguage.
  EXPECT_EQ(caption.toStdString(), "Search the part|&Go");
  // The first line shows that D.FindText already holds the edited text when OnFind runs. The count
  // of 1 shows that the history has the searched text once and that the preset "G0" got no entry
  // of its own.
  EXPECT_EQ(run.Output.toStdString(), "find G01\nclosed 1\n");
}

// Key down swallows "a" by setting Key to 0; key press turns "c" into "X".
TEST(GuiScriptEvents, KeyHandlersWriteTheKeyBack) {
  // A copy of the edit's text, needed because the edit is gone with its form when the text is
  // checked.
  String typed;
  // The two handlers see different things. OnKeyDown comes first and gets the key's code, 65 for
  // the A key with or without Shift; OnKeyPress comes later and gets the character, so it can tell
  // "c" from "C". Both take Key as a var parameter, and what they leave in it is what the edit
  // goes on with.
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
        auto* edit = ShownControl<TEdit>("KeyForm", "Edit");
        if (!edit) return;
        // Done before the keys are sent, so that the edit is the control that has the keyboard.
        edit->SetFocus();
        // Sends a press and a release for each character, so both handlers run in their usual
        // order, key down before key press.
        QTest::keyClicks(edit->Widget(), QStringLiteral("abcd"));
        // Has to be read before the form is freed on the next line, which destroys the edit.
        typed = edit->Text();
        GetParentForm(edit)->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // Typed was "abcd". The "a" stops at key down, as code 65 becomes 0 and no character follows;
  // "b" passes both handlers unchanged; "c" becomes "X" at key press; "d" passes. That leaves
  // "bXd".
  EXPECT_EQ(typed.toStdString(), "bXd");
}

// ShowModal runs until a click on a button whose ModalResult is mrOk ends it, and returns 1.
TEST(GuiScriptEvents, ShowModalReturnsTheClickedButtonsResult) {
  // ShowModal does not return to the script until the form is closed, so the click has to come
  // from inside the modal loop. A timer does that, because the loop goes on handling Qt's events.
  QTimer clicker;
  // The slot may capture the timer by reference, since both live until the test ends and the
  // connection goes when the timer is destroyed.
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* form = Is<TForm>(Application->FindComponent(QStringLiteral("Ask")));
    // The first ticks can come before the script has created or shown its form. Returning without
    // stopping the timer means another try at the next tick.
    if (!form || !form->Visible()) return;
    // Both names have to match those in the script below. If one differs the button is not
    // clicked, and nothing else in this test ends the modal loop.
    auto* button = Is<TButton>(form->FindComponent(QStringLiteral("OkButton")));
    if (!button) return;
    // Stopped before the click and not after it, because the click ends the modal loop and the
    // script then frees the form. A further tick must not click a second time.
    clicker.stop();
    // Goes through the widget like a user's click, so it tests that the button passes its
    // ModalResult on to the form, which setting the form's ModalResult directly would not.
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
  });
  // Must come before RunGuiScript, which does not return while the form is open. The 10 ms are the
  // time between two tries, not a limit for the form to appear.
  clicker.start(10);
  // No callback is given, since the timer does its work. The script reads ModalResult again after
  // ShowModal has returned and before it frees the form, to see that the value stays with the
  // form.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, StdCtrls, Controls;\n"
      "var F, B;\n"
      "begin F := TForm.Create(Application); F.Name := 'Ask';\n"
      "  B := TButton.Create(F); B.Name := 'OkButton'; B.Parent := F; B.Caption := 'OK';\n"
      "  B.ModalResult := mrOk; PrintLn(F.ShowModal); PrintLn(F.ModalResult); F.Free; end.");
  EXPECT_EQ(run.Error.toStdString(), "");
  // Both lines are 1, the value of mrOk: the first is what ShowModal returned, the second what the
  // form still holds afterwards.
  EXPECT_EQ(run.Output.toStdString(), "1\n1\n");
}

// A click on the second tab asks the script's OnChanging, which refuses the first time.
TEST(GuiScriptEvents, OnChangingVetoesAPageChange) {
  // The start value -1 is none of the page numbers expected below, so a callback that stopped
  // early shows up in these checks too.
  int before = -1, refused = -1, allowed = -1;
  // The first page is made active and Asked set to 0 before OnChanging is bound, so the setup
  // itself is not counted as a question. The handler raises Asked first and then compares: at the
  // first click 1 > 1 is False and refuses, at the second 2 > 1 is True and allows.
  const TGuiScriptRun run = RunGuiScript(
      "uses Forms, ComCtrls;\n"
      "var F, P, A, B, Asked;\n"
      "procedure Changing(Sender: TObject; var AllowChange: Boolean);\n"
      "begin Asked := Asked + 1; AllowChange := Asked > 1; PrintLn('asked'); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'Pages';\n"
      "  P := TPageControl.Create(F); P.Name := 'PageControl'; P.Parent := F;\n"
      "  P.SetBounds(0, 0, 300, 200); A := TTabSheet.Create(F); A.Caption := 'One';\n"
      "  A.PageControl := P; B := TTabSheet.Create(F); B.Caption := 'Two'; B.PageControl := P;\n"
      "  P.ActivePageIndex := 0; Asked := 0; P.OnChanging := 'Changing'; F.Show; end.",
      "", [&](TFormRunner&) {
        auto* pages = ShownControl<TPageControl>("Pages", "PageControl");
        if (!pages) return;
        // Read before the first click, to show that the page after a refusal is the one the
        // control started with.
        before = pages->ActivePageIndex();
        // Tabs count from 0, so 1 is the one headed "Two". Its place is asked of the control, as
        // the width of a tab depends on its caption and font.
        const TRect tab = pages->TabRect(1);
        // The middle of the tab keeps the click clear of its edges and of the neighbouring tab.
        const QPoint at(tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
        QTest::mouseClick(pages->Widget(), Qt::LeftButton, {}, at);
        // Read straight after the click, which QTest delivers before it returns, so the script's
        // answer has already taken effect.
        refused = pages->ActivePageIndex();
        // The very same click as before; the script's changed answer is the one thing that makes
        // the result differ. The point is still right because a refused change leaves the tabs
        // where they were.
        QTest::mouseClick(pages->Widget(), Qt::LeftButton, {}, at);
        allowed = pages->ActivePageIndex();
        // Comes after the last reading of the page index, because the page control goes with its
        // form.
        GetParentForm(pages)->Free();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  // Two lines for two clicks: a refused click does ask the handler, and an allowed one does not
  // ask it again while the page changes.
  EXPECT_EQ(run.Output.toStdString(), "asked\nasked\n") << "(failures inside the drive print here)";
  EXPECT_EQ(before, 0);
  // Equal to the index before the click, so the refusal kept page 0 active.
  EXPECT_EQ(refused, 0);
  // The second click, allowed by the handler, moves to page 1, which also proves that the first
  // click was aimed at the right tab and was held back by the script alone.
  EXPECT_EQ(allowed, 1);
}

}  // namespace
}  // namespace orv::test
