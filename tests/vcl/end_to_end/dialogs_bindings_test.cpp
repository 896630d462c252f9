// The Dialogs library's file dialogs and task dialogs, driven by Pascal scripts through the GUI
// runner offscreen, their answers read from an answer file.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// One row of the table that drives the single parameterised test: a script, the answers its
// dialogs are given, and the text it must print. Rows are filled by position and all four fields
// have the same type, so swapping two of them, say the answers and the expected text, still
// compiles and shows up only as a failing test. No field may be null; a case that has nothing to
// answer passes an empty string.
struct TDialogCase {
  // Identifies the case and is not read by the test body. gtest accepts only letters, digits and
  // underscores in the suffix of a parameterised test, and each suffix must be unique within the
  // suite, so names here are written as one run of words without spaces or hyphens.
  const char* Name;
  // A whole Pascal program with its own uses clause and closing "end.", built from adjacent
  // literals that the C++ compiler joins, so the line breaks the script sees are the written "\n"
  // ones. Event handlers are assigned as strings, as in D.OnTimer := 'Tick', so renaming a
  // procedure means changing the string too.
  const char* Source;
  // One answer per line, taken in order as the dialogs ask. An empty line cancels a file dialog:
  // with "/tmp/part2.nc\n\n" the first Execute picks the file and the second gives False. A
  // refused name uses up its line and the same Execute goes on to the next, so one call may need
  // several lines. A file dialog also gives False when a refusal leaves it with no line to read.
  const char* Answers;
  // The full output, in which message and task dialogs print their own text between the script's
  // lines. A title and a text are parted by a blank line, so 'Filter' over 'Run it?' gives
  // "Filter\n\nRun it?\n" before the 6 returned for Yes; with an empty title only the text
  // appears. Each PrintLn ends in a newline, so the last line needs one as well.
  const char* Expected;
};
// Takes the struct as its argument, so it has to follow the definition. It stays in the struct's
// namespace because gtest looks up a parameter's printer through the namespace of its type; for a
// type without a printer gtest falls back to dumping raw bytes, which here would be four pointers.
ORV_CASE_PRINTS_ITS_NAME(TDialogCase)

class DialogScripts : public ::testing::TestWithParam<TDialogCase> {};

// The body is the same for every row, so a new behaviour is covered by adding a row to the table
// and not by writing another test.
TEST_P(DialogScripts, PrintWhatTheyShould) {
  // Each case makes its own run with its own answers, so no answer left unread by one script is
  // passed to the next. No callback is given, unlike the database scripts that click and type into
  // a shown form: here the answers are the only input.
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  // Checked before the output, so a script that failed reports its message first. The check does
  // not stop the test, and the comparison below then shows how far the script got before it
  // failed.
  EXPECT_EQ(run.Error.toStdString(), "");
  // The comparison is exact, so silence is tested too: the BeforePaint handler would print a line
  // if it were called, and the expected "False\nFalse\nTIcon\nTrue\n" has no room for one.
  // Converting to std::string makes gtest compare the characters with the literal and not two
  // addresses.
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// Some rows depend on the machine's files. In FileDialogFolderAndOverwriteEvents "/etc/passwd" has
// to exist for the overwrite question to come, and "/tmp/orv-not-there.nc" must be absent so that
// it is accepted without one. The five answers there serve three calls: two for the first save,
// which ends True, two for the second, which the empty line cancels, and one for the open dialog,
// whose handler refuses it.
const TDialogCase DialogCases[] = {
    // Create on TFileOpenDialog reaches the row of TCustomFileDialog and builds the class named.
    {"FileOpenDialogWithFileTypes",
     "uses System, Dialogs;\n"
     "var D, T;\n"
     "begin D := TFileOpenDialog.Create(nil); PrintLn(D.ClassName);\n"
     "  T := D.FileTypes.Add; T.DisplayName := 'NC'; T.FileMask := '*.nc';\n"
     "  T := TFileTypeItem.Create(D.FileTypes); T.FileMask := '*.txt';\n"
     "  PrintLn(D.FileTypes[0].DisplayNameWStr + ' ' + D.FileTypes.Items[0].FileMaskWStr + ' '\n"
     "    + D.FileTypes[1].FileMaskWStr + ' ' + IntToStr(D.FileTypes.Count));\n"
     "  D.Options := 8; PrintLn(D.Options); D.ClientGuid := '{A}'; PrintLn(D.ClientGuid);\n"
     "  if D.Execute then PrintLn(IntToStr(D.Files.Count) + ' ' + D.FileName);\n"
     "  PrintLn(D.Execute); D.Free; end.",
     "/tmp/part2.nc\n\n",
     "TFileOpenDialog\nNC *.nc *.txt 2\n8\n{A}\n1 /tmp/part2.nc\nFalse\n"},
    // Ctl3D is kept, for the classic dialogs alike.
    {"CommonDialogsKeepCtl3D",
     "uses Dialogs;\n"
     "var D, F;\n"
     "begin D := TColorDialog.Create(nil); F := TOpenDialog.Create(nil); PrintLn(D.Ctl3D);\n"
     "  D.Ctl3D := False; PrintLn(D.Ctl3D); PrintLn(F.Ctl3D); F.Ctl3D := False;\n"
     "  F.Ctl3D := True; PrintLn(F.Ctl3D); D.Free; F.Free; end.",
     "", "True\nFalse\nTrue\nTrue\n"},
    // An open dialog's OptionsEx and a font dialog's Device take their constants.
    {"OpenOptionsExAndFontDevice",
     "uses Dialogs;\n"
     "var D, F;\n"
     "begin D := TOpenDialog.Create(nil); PrintLn(D.OptionsEx);\n"
     "  D.OptionsEx := 1 shl ofExNoPlacesBar; PrintLn(D.OptionsEx);\n"
     "  F := TFontDialog.Create(nil); PrintLn(F.Device); F.Device := fdBoth;\n"
     "  PrintLn(F.Device = fdBoth); D.Free; F.Free; end.",
     "", "0\n1\n0\nTrue\n"},
    {"FavoriteLinksWalkedByTheirEnumerator",
     "uses Dialogs, SysUtils;\n"
     "var D, E, L;\n"
     "begin D := TFileSaveDialog.Create(nil);\n"
     "  D.FavoriteLinks.Add.Location := '/a'; D.FavoriteLinks.Add.Location := '/b';\n"
     "  E := D.FavoriteLinks.GetEnumerator; L := '';\n"
     "  while E.MoveNext do L := L + E.Current.Location + ';';\n"
     "  PrintLn(L + BoolToStr(E.MoveNext, True)); E.Free;\n"
     "  E := TFavoriteLinkItemsEnumerator.Create(D.FavoriteLinks);\n"
     "  PrintLn(E.MoveNext); PrintLn(E.GetCurrent.Location); E.Free;\n"
     "  PrintLn(D.FavoriteLinks[1].Location); D.Free; end.",
     "", "/a;/b;False\nTrue\n/a\n/b\n"},
    // A set keeps only the bits of its bytes (one for CommonButtons, two for Flags); the answer
    // names a common button.
    {"TaskDialogAnsweredByACommonButton",
     "uses Dialogs;\n"
     "var D;\n"
     "begin D := TTaskDialog.Create(nil); D.Caption := 'Run'; D.Title := 'Filter';\n"
     "  D.Text := 'Run the filter?'; D.CommonButtons := 265; PrintLn(D.CommonButtons);\n"
     "  D.Flags := 65539; PrintLn(D.Flags); D.DefaultButton := 3; PrintLn(D.DefaultButton);\n"
     "  PrintLn(D.Execute); PrintLn(D.ModalResult); PrintLn(D.URL = '');\n"
     "  PrintLn(D.Handle); D.Free; end.",
     "Cancel\n", "9\n3\n3\nFilter\n\nRun the filter?\nTrue\n2\nTrue\n0\n"},
    {"TaskDialogButtonsFoundAndEnumerated",
     "uses Dialogs;\n"
     "var D, B, E, N;\n"
     "begin D := TTaskDialog.Create(nil);\n"
     "  B := D.Buttons.Add; B.Caption := 'Keep'; B.ModalResult := 200;\n"
     "  B := TTaskDialogButtonItem.Create(D.Buttons); B.Caption := 'Drop';\n"
     "  PrintLn(D.Buttons.FindButton(200).TextWStr + ' ' + D.Buttons[1].TextWStr + ' '\n"
     "    + D.Buttons.Items[1].TextWStr);\n"
     "  PrintLn(D.Buttons.FindButton(999) = nil);\n"
     "  E := D.Buttons.GetEnumerator; N := 0;\n"
     "  while E.MoveNext do N := N + E.Current.ModalResult; PrintLn(N); E.Free;\n"
     "  D.Buttons.DefaultButton := B; PrintLn(D.Buttons.DefaultButton.TextWStr);\n"
     "  B := TTaskDialogRadioButtonItem.Create(D.RadioButtons); PrintLn(B.TextWStr = '');\n"
     "  D.ProgressBar.Position := 30; D.ProgressBar.Initialize; PrintLn(D.ProgressBar.Position);\n"
     "  D.Free; end.",
     "", "Keep Drop Drop\nTrue\n301\nDrop\nTrue\n30\n"},
    // The adapters of the task dialog's click and the file dialog's close events.
    {"DialogEventsReachTheScript",
     "uses Dialogs;\n"
     "var D, F;\n"
     "procedure Clicked(Sender; ModalResult; var CanClose);\n"
     "begin PrintLn('clicked ' + IntToStr(ModalResult)); end;\n"
     "procedure Closing(Sender; var CanClose); begin PrintLn('closing'); CanClose := False; end;\n"
     "procedure Tick(Sender; TickCount; var Reset); begin end;\n"
     "begin D := TTaskDialog.Create(nil); D.OnButtonClicked := 'Clicked'; D.OnTimer := 'Tick';\n"
     "  D.CommonButtons := 1; D.Execute;\n"
     "  F := TFileOpenDialog.Create(nil); F.OnFileOkClick := 'Closing';\n"
     "  PrintLn(F.Execute); D.Free; F.Free; end.",
     "/tmp/x.nc\n", "\nclicked 1\nclosing\nFalse\n"},
    // OnFileOkClick is asked while the dialog is up: the name it refuses leaves the dialog up
    // for the next answer.
    {"FileOkClickRefusalTakesTheNextName",
     "uses Dialogs;\n"
     "var F;\n"
     "procedure Closing(Sender; var CanClose);\n"
     "begin PrintLn('closing ' + F.FileName); CanClose := F.FileName <> '/tmp/bad.nc'; end;\n"
     "begin F := TFileOpenDialog.Create(nil); F.DefaultFolder := '/tmp';\n"
     "  F.OnFileOkClick := 'Closing'; PrintLn(F.Execute); PrintLn(F.FileName); F.Free; end.",
     "/tmp/bad.nc\n/tmp/good.nc\n", "closing /tmp/bad.nc\nclosing /tmp/good.nc\nTrue\n/tmp/good.nc\n"},
    // nil leaves no default button.
    {"TaskDialogDefaultButtonCleared",
     "uses Dialogs;\n"
     "var D, B;\n"
     "begin D := TTaskDialog.Create(nil); B := D.Buttons.Add; B.Caption := 'Keep';\n"
     "  D.Buttons.DefaultButton := B; PrintLn(D.Buttons.DefaultButton = B);\n"
     "  D.Buttons.DefaultButton := nil; PrintLn(D.Buttons.DefaultButton = nil);\n"
     "  PrintLn(B.Default); D.Free; end.",
     "", "True\nTrue\nFalse\n"},
    // The message box as a form of its own: not shown, its buttons named by their kind.
    {"CreateMessageDialogBuildsTheForm",
     "uses System, SysUtils, Forms, StdCtrls, Dialogs;\n"
     "var F, B;\n"
     "begin F := CreateMessageDialog('Save changes?', mtConfirmation, mbYesNoCancel);\n"
     "  PrintLn(F.Caption + ' ' + IntToStr(F.ComponentCount) + ' ' + BoolToStr(F.Visible, True));\n"
     "  PrintLn(F.FindComponent('Message').Caption);\n"
     "  B := F.FindComponent('No');\n"
     "  PrintLn(B.Caption + ' ' + IntToStr(B.ModalResult) + ' ' + BoolToStr(B.Default, True));\n"
     "  PrintLn(F.FindComponent('Yes').Default); PrintLn(F.FindComponent('Cancel').Cancel);\n"
     "  PrintLn(F.FindComponent('OK') = nil); B.Click; PrintLn(F.ModalResult); F.Free; end.",
     "", "Confirm 4 False\nSave changes?\n&No 7 False\nTrue\nTrue\nTrue\n7\n"},
    // The title is the box's main instruction, above the text.
    {"TaskMessageDialogsAnswered",
     "uses Dialogs;\n"
     "begin PrintLn(TaskMessageDlg('Filter', 'Run it?', mtConfirmation, mbYesNoCancel, 0));\n"
     "  PrintLn(TaskMessageDlgPos('', 'Again?', mtWarning, mbYesNoCancel, 0, 10, 10));\n"
     "  PrintLn(TaskMessageDlgPosHelp('T', 'M', mtError, mbYesNoCancel, 0, 1, 1, 'x.chm'));\n"
     "end.",
     "Yes\nNo\nCancel\n", "Filter\n\nRun it?\n6\nAgain?\n7\nT\n\nM\n2\n"},
    // The history is a copy: freeing the list assigned leaves it; nil clears it.
    {"OpenDialogEditStyleAndHistory",
     "uses Classes, Dialogs;\n"
     "var D, L;\n"
     "begin D := TOpenDialog.Create(nil); PrintLn(D.FileEditStyle);\n"
     "  D.FileEditStyle := fsComboBox; PrintLn(D.FileEditStyle);\n"
     "  L := TStringList.Create; L.Add('/tmp/a.nc'); L.Add('/tmp/b.nc'); D.HistoryList := L;\n"
     "  L.Free; PrintLn(IntToStr(D.HistoryList.Count) + ' ' + D.HistoryList[1]);\n"
     "  D.HistoryList := nil; PrintLn(D.HistoryList.Count); D.Free; end.",
     "", "0\n1\n2 /tmp/b.nc\n0\n"},
    {"PageSetupRecordIsANewCopyEachTime",
     "uses System, Dialogs;\n"
     "var D, R1, R2;\n"
     "begin D := TPageSetupDialog.Create(nil); D.GetDefaults;\n"
     "  R1 := D.PageSetupDlgRec; R2 := D.PageSetupDlgRec;\n"
     "  PrintLn(R1 <> R2); PrintLn(R1.ClassName + ' ' + IntToStr(R1.lStructSize) + ' '\n"
     "    + IntToStr(R1.Flags) + ' ' + IntToStr(R2.Flags));\n"
     "  D.Units := pmInches; D.Options := 1 shl psoMinMargins;\n"
     "  PrintLn(D.PageSetupDlgRec.Flags); D.Free; end.",
     "", "True\ntagPSDWWrapper 84 10 10\n7\n"},
    // A save dialog asks before it overwrites, and a dialog before it leaves its folder; a
    // refusal keeps the dialog up for the next answer (an empty one cancels it).
    {"FileDialogFolderAndOverwriteEvents",
     "uses Dialogs;\n"
     "var S, O;\n"
     "procedure Overwrite(Sender; var Response);\n"
     "begin PrintLn('overwrite'); Response := forRefuse; end;\n"
     "procedure Changing(Sender; var CanChange); begin PrintLn('changing'); end;\n"
     "procedure Refuse(Sender; var CanChange); begin CanChange := False; end;\n"
     "procedure Shared(Sender; var Response); begin end;\n"
     "begin S := TFileSaveDialog.Create(nil); S.DefaultFolder := '/tmp';\n"
     "  S.OnOverwrite := 'Overwrite'; S.OnFolderChanging := 'Changing';\n"
     "  S.OnShareViolation := 'Shared';\n"
     "  PrintLn(S.Execute); PrintLn(S.Execute); PrintLn(S.FileName);\n"
     "  O := TFileOpenDialog.Create(nil); O.DefaultFolder := '/tmp';\n"
     "  O.OnFolderChanging := 'Refuse'; PrintLn(O.Execute); PrintLn(O.FileName = '');\n"
     "  S.Free; O.Free; end.",
     "/etc/passwd\n/tmp/orv-not-there.nc\n/etc/passwd\n\n/etc/hosts\n",
     "changing\noverwrite\nchanging\nTrue\nchanging\noverwrite\nFalse\n/tmp/orv-not-there.nc\nFalse\n"
     "True\n"},
    // The events bind; the runners' dialogs draw no sample page, so OnBeforePaint stays quiet.
    {"PageSetupAndFontDialogEventsBind",
     "uses System, SysUtils, Dialogs, Graphics;\n"
     "var P, F, T;\n"
     "procedure BeforePaint(Sender, PaperSize, Orientation, PageType; var DoneDrawing);\n"
     "begin PrintLn(IntToStr(PageType) + ' ' + IntToStr(Orientation) + ' '\n"
     "  + BoolToStr(PaperSize > 0, True)); DoneDrawing := True; end;\n"
     "procedure Apply(Sender, Wnd); begin end;\n"
     "begin P := TPageSetupDialog.Create(nil); P.OnBeforePaint := 'BeforePaint';\n"
     "  PrintLn(P.Execute(0)); P.Options := 1 shl psoDisablePagePainting; PrintLn(P.Execute(0));\n"
     "  F := TFontDialog.Create(nil); F.OnApply := 'Apply';\n"
     "  T := TTaskDialog.Create(nil); PrintLn(T.CustomMainIcon.ClassName);\n"
     "  T.CustomFooterIcon := T.CustomMainIcon; PrintLn(T.CustomFooterIcon.Empty);\n"
     "  P.Free; F.Free; T.Free; end.",
     "", "False\nFalse\nTIcon\nTrue\n"},
    {"PageSetupDialogDefaults",
     "uses Dialogs;\n"
     "var D;\n"
     "begin D := TPageSetupDialog.Create(nil); PrintLn(D.GetDefaults);\n"
     "  PrintLn(D.PageWidth > 0); D.Free; end.",
     "", "True\nTrue\n"},
};

// Makes one test of each row; without it gtest would have the test body but no parameters to run
// it with. It comes after the table because ValuesIn takes the array with its size and copies the
// rows, whose pointers stay valid since they refer to string literals.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogScripts, ::testing::ValuesIn(DialogCases),
                         test::CaseName());

}  // namespace
}  // namespace orv::test
