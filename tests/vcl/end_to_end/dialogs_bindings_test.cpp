// The Dialogs library's file dialogs and task dialogs, driven by Pascal scripts through the GUI
// runner offscreen, their answers read from an answer file.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct TDialogCase {
  const char* Name;
  const char* Source;
  const char* Answers;
  const char* Expected;
};
void PrintTo(const TDialogCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class DialogScripts : public ::testing::TestWithParam<TDialogCase> {};

TEST_P(DialogScripts, PrintWhatTheyShould) {
  const TGuiScriptRun run = RunGuiScript(GetParam().Source, GetParam().Answers);
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

const TDialogCase Cases[] = {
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
    {"PageSetupDialogDefaults",
     "uses Dialogs;\n"
     "var D;\n"
     "begin D := TPageSetupDialog.Create(nil); PrintLn(D.GetDefaults);\n"
     "  PrintLn(D.PageWidth > 0); D.Free; end.",
     "", "True\nTrue\n"},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TDialogCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv::test
