// Scripts that make a code editor and set its published properties, the settings objects'
// members among them, and read back what the editor took.

#include "tests/bindings/binding_test_support.h"

#include "source/memo/control/memo_control.h"
#include "source/memo/memo_export.h"
#include "source/memo/memo_tokenizer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace orv {
namespace {

using test::RunScript;

// The settings objects (Gutter, AutoCompletion, UILanguage) are never assigned whole. The script
// reaches each through the editor and sets one member, then reads it back by the same path, which
// works only if the editor hands out its own object and not a copy. LineNumberAt is set twice, so
// reading 10 shows that a refused value leaves the earlier one in place.
constexpr const char* EditorSettingsScript =
    "uses ScrMemo, Graphics, SysUtils;\n"
    "var M;\n"
    "begin\n"
    "  M := TScrMemo.Create(nil);\n"
    "  M.TabSize := 2;\n"
    "  M.ReadOnly := True;\n"
    "  M.BkColor := clRed;\n"
    "  M.Gutter.LineNumberAt := 10;\n"
    "  M.Gutter.LineNumberAt := 0;\n"  // refused: numbers every 0 lines make no sense
    "  M.AutoCompletion.StartToken := '.';\n"
    "  M.UILanguage.Copy := 'Kopieren';\n"
    "  M.Lines.Text := 'a' + #13#10 + 'b';\n"
    "  M.WordWrap := wwRightMargin;\n"
    "  Result := IntToStr(M.TabSize) + ' ' + BoolToStr(M.ReadOnly, True) + ' ' +\n"
    "    IntToStr(M.BkColor) + ' ' + IntToStr(M.Gutter.LineNumberAt) + ' ' +\n"
    "    M.AutoCompletion.StartToken + ' ' + M.UILanguage.Copy + ' ' +\n"
    "    IntToStr(M.Lines.Count) + ' ' + IntToStr(Ord(M.WordWrap));\n"
    "  M.Free;\n"
    "end;\n";

TEST(ScrMemoLibrary, AScriptSetsTheEditorsPropertiesAndItsSettingsObjects) {
  // The script runs with autoLoad off and on and must give the same text both times.
  for (bool autoLoad : {false, true}) {
    // Names the failing setting in the message, as both runs share one expectation.
    SCOPED_TRACE(autoLoad);
    // In order: the tab size, ReadOnly, clRed as 255, the line number step that survived the 0,
    // the start token and the menu text. The next 2 counts the lines that CR LF made of the text,
    // and the last is the ordinal of wwRightMargin.
    EXPECT_EQ(VarToStr(RunScript(EditorSettingsScript, slPascal, false, autoLoad)),
              QStringLiteral("2 True 255 10 . Kopieren 2 2"));
  }
}

// A new editor has no lines: the first Add gives the first line, and emptying the text in
// (Clear, Text := '') leaves none again.
constexpr const char* EmptyEditorScript =
    "uses ScrMemo, Classes, SysUtils;\n"
    "var M, R;\n"
    "begin\n"
    "  M := TScrMemo.Create(nil);\n"
    "  R := IntToStr(M.Lines.Count);\n"
    "  M.Lines.Add('x');\n"
    "  R := R + ' ' + IntToStr(M.Lines.Count) + ' [' + M.Lines.Text + ']';\n"
    "  M.Lines.Clear;\n"
    "  R := R + ' ' + IntToStr(M.Lines.Count);\n"
    "  M.Lines.Add('y');\n"
    "  M.Lines.Text := '';\n"
    "  R := R + ' ' + IntToStr(M.Lines.Count);\n"
    "  M.Free;\n"
    "  Result := R;\n"
    "end;\n";

TEST(ScrMemoLibrary, ANewEditorHasNoLinesAndTheFirstAddGivesTheFirstLine) {
  // The brackets show that Text gives a single line without a line break after it, so "[x]" stays
  // on one line. The two zeros at the end come from Clear and from assigning an empty text, which
  // must both leave no line rather than one empty line.
  EXPECT_EQ(VarToStr(RunScript(EmptyEditorScript, slPascal, false, false)),
            QStringLiteral("0 1 [x] 0 0"));
}

// A script makes a Pascal styler, gives it to an editor, reads its collections and changes the
// colours of keywords and comments and adds a keyword style of its own; it hands the editor
// back for a look at how its text is coloured.
constexpr const char* StylerScript =
    "uses ScrMemo, Classes, Graphics, SysUtils;\n"
    "var M, S, E;\n"
    "begin\n"
    "  M := TScrMemo.Create(nil);\n"
    "  S := TScrPascalMemoStyler.Create(M);\n"
    "  M.SyntaxStyles := S;\n"
    "  S.AllStyles[0].Font.Color := clRed;\n"
    "  S.CommentStyle.TextColor := clLime;\n"
    "  E := S.AllStyles.Add;\n"
    "  E.StyleType := stKeyword;\n"
    "  E.KeyWords.Add('G01');\n"
    "  E.Font.Color := clBlue;\n"
    "  E.Info := 'NC words';\n"
    "  M.Lines.Text := 'begin G01 { note }';\n"
    "  M.Tag := S.AllStyles.Count * 100 + S.RegionDefinitions.Count;\n"
    "  M.Hint := S.AllStyles[0].Info + '|' + S.AllStyles[5].Info + '|' + S.LineComment + '|' +\n"
    "    S.RegionDefinitions[0].Identifier + '|' + S.HintParameter.Parameters[0];\n"
    "  Result := M;\n"
    "end;\n";

TEST(ScrMemoLibrary, AScriptGivesAnEditorAStylerAndChangesItsColours) {
  // The script returns the editor without freeing it, so the test takes it over, and the pointer
  // frees it even when a check fails. The cast gives null if the result is some other object. The
  // styler was created with the editor as its owner and is not freed here.
  std::unique_ptr<TScrMemo> memo(
      dynamic_cast<TScrMemo*>(VarToObject(RunScript(StylerScript, slPascal, false, false))));
  // The lines below use the pointer, so the test has to stop here if there is no editor.
  ASSERT_NE(memo, nullptr);
  TScrCustomMemoStyler* styler = memo->SyntaxStyles();
  ASSERT_NE(styler, nullptr);
  // The tag packs two counts into one number: 6 styles times 100 plus 11 regions. The sixth style
  // is the one the script added, so the styler brings five of its own. Changing its built-in
  // styles or regions changes this number.
  EXPECT_EQ(memo->Tag(), 611);
  // The second part comes from AllStyles[5], the added style, which shows that Add puts new styles
  // at the end. The other parts are values the Pascal styler brings with it and the script did not
  // set.
  EXPECT_EQ(memo->Hint(), QStringLiteral("Pascal Standard Default|NC words|//|procedure|"
                                         "ShowMessage(const Msg: string);"));
  // The runs of the editor's line take the colours the script set.
  TScrMemoTokenizer tokenizer(styler, {});
  // The line is the first of the text, so it is read from a default state, with no comment or
  // string carried over from a line above.
  TStyle state;
  // Maps the text of each run to its colour. The texts are trimmed, so a run counts the same with
  // or without blanks around it, and a text that occurs twice would keep its last colour.
  std::map<String, int32_t> colours;
  for (const TLineRun& run : tokenizer.TokenizeLine(memo->Lines()->Strings(0), state))
    colours[run.Text.trimmed()] = ResolveRunStyle(run.State, styler, TMemoExportStyle()).Color;
  // A word that did not come out as a run of its own would be missing from the map and read as 0,
  // which is none of the three colours, so the check fails instead of crashing.
  EXPECT_EQ(colours[QStringLiteral("begin")], clRed);
  // "begin" and "G01" belong to two keyword styles and must keep separate colours, so the added
  // style works beside the built-in one instead of replacing it.
  EXPECT_EQ(colours[QStringLiteral("G01")], clBlue);
  EXPECT_EQ(colours[QStringLiteral("{ note }")], clLime);
}

// Members a script reaches on the editor and its dialogs; %1 stands for a file in a fresh
// directory.
struct ScriptCase {
  // A sentence for the failure message. These cases run inside one test, so unlike the names of
  // parameterized tests it may hold blanks and commas.
  const char* Name;
  const char* Source;
  const char* Expected;
};

const ScriptCase EditorMemberScripts[] = {
    {"the settings file saves and loads the editor's own WantTab, tab size and wrap",
     "uses ScrMemo, SysUtils;\n"
     "var M, N;\n"
     "begin\n"
     "  M := TScrMemo.Create(nil);\n"
     "  N := TScrMemo.Create(nil);\n"
     "  M.WantTab := False;\n"
     "  M.TabSize := 3;\n"
     "  M.WordWrap := wwRightMargin;\n"
     "  M.SaveMemoSettingsToFile('%1');\n"
     "  N.LoadMemoSettingsFromFile('%1');\n"
     "  Result := BoolToStr(N.WantTab, True) + ' ' + IntToStr(N.TabSize) + ' ' +\n"
     "    IntToStr(Ord(N.WordWrap));\n"
     "  M.Free;\n"
     "  N.Free;\n"
     "end;\n",
     "False 3 2"},
    {"the lines' change events run the script's routines beside the editor's own handler",
     "uses ScrMemo, Classes, SysUtils;\n"
     "var M, Log;\n"
     "procedure EditorChanged(Sender: TObject);\n"
     "begin\n"
     "  Log := Log + 'editor;';\n"
     "end;\n"
     "procedure LinesChanging(Sender: TObject);\n"
     "begin\n"
     "  if Sender = M.Lines then Log := Log + 'changing;';\n"
     "end;\n"
     "procedure LinesChanged(Sender: TObject);\n"
     "begin\n"
     "  Log := Log + 'lines' + IntToStr(M.Lines.Count) + ';';\n"
     "end;\n"
     "procedure TextSet(Sender: TObject);\n"
     "begin\n"
     "  Log := Log + 'text;';\n"
     "end;\n"
     "begin\n"
     "  Log := '';\n"
     "  M := TScrMemo.Create(nil);\n"
     "  M.OnChange := 'EditorChanged';\n"
     "  M.Lines.OnChanging := 'LinesChanging';\n"
     "  M.Lines.OnChange := 'LinesChanged';\n"
     "  M.Lines.OnSetText := 'TextSet';\n"
     "  M.Lines.Add('x');\n"
     "  Log := Log + '|';\n"
     "  M.Lines.Text := 'a' + #13#10 + 'b' + #13#10 + 'c';\n"
     "  Result := Log;\n"
     "  M.Free;\n"
     "end;\n",
     "changing;editor;lines1;|editor;lines3;text;"},
    {"the dialogs' texts are objects that write into the dialog",
     "uses ScrMemo, SysUtils;\n"
     "var F, R, R2;\n"
     "begin\n"
     "  F := TAdvFindDialog.Create(nil);\n"
     "  F.UILanguage.FindCaption := 'Suchen';\n"
     "  F.UILanguage.Find := '&Weiter';\n"
     "  F.Execute;\n"
     "  R := TAdvReplaceDialog.Create(nil);\n"
     "  R2 := TAdvReplaceDialog.Create(nil);\n"
     "  R.UILanguage.ReplaceCaption := 'Ersetzen';\n"
     "  R2.UILanguage := R.UILanguage;\n"
     "  R.UILanguage.ReplaceCaption := 'Anders';\n"
     "  R2.Execute;\n"
     "  Result := F.Frm.Caption + ' ' + F.UILanguage.Find + ' ' + R2.Frm.Caption + ' ' +\n"
     "    R.UILanguage.ReplaceCaption;\n"
     "  F.Free;\n"
     "  R.Free;\n"
     "  R2.Free;\n"
     "end;\n",
     "Suchen &Weiter Ersetzen Anders"},
    {"a replace component links an editor to a replace window and replaces in it",
     "uses ScrMemo, Forms, StdCtrls, SysUtils;\n"
     "var M, W, R, B;\n"
     "begin\n"
     "  M := TScrMemo.Create(nil);\n"
     "  M.Lines.Text := 'a b' + #13#10 + 'b c';\n"
     "  W := TAdvReplaceDialog.Create(nil);\n"
     "  R := TScrMemoFindReplaceDialog.Create(nil);\n"
     "  R.AdvMemo := M;\n"
     "  R.ReplaceDialog := W;\n"
     "  R.FindText := 'b';\n"
     "  R.ReplaceText := 'X';\n"
     "  R.NotFoundMessage := 'gone';\n"
     "  R.Execute;\n"
     "  B := W.Frm.FindComponent('ReplaceAllBtn');\n"
     "  B.Click;\n"
     "  R.CloseDialog;\n"
     "  Result := M.Lines[0] + '|' + M.Lines[1] + '|' + R.NotFoundMessage;\n"
     "  R.Free;\n"
     "  W.Free;\n"
     "  M.Free;\n"
     "end;\n",
     "a X|X c|gone"},
    {"the marker list gives the markers, found by line, with their text, picture and line",
     "uses ScrMemo, SysUtils;\n"
     "var M, L, K, R;\n"
     "begin\n"
     "  M := TScrMemo.Create(nil);\n"
     "  M.Lines.Text := 'a' + #13#10 + 'b' + #13#10 + 'c' + #13#10 + 'd';\n"
     "  M.AddMarker(1, 2, 'tool change');\n"
     "  M.AddMarker(3, 0, 'end');\n"
     "  L := M.MarkerList.Markers;\n"
     "  R := IntToStr(L.Count) + ' ' + IntToStr(L.MarkerCount) + ' ' + L[1].Text + ' ' +\n"
     "    BoolToStr(L.GetMarkerAtLine(2) = nil, True) + ' ';\n"
     "  K := L.GetMarkerAtLine(1);\n"
     "  R := R + K.Text + '/' + IntToStr(K.ImageIndex) + '/' + IntToStr(K.LineNumber);\n"
     "  K.Text := 'spindle';\n"
     "  K.ImageIndex := 4;\n"
     "  K.LineNumber := 2;\n"
     "  K := M.MarkerList.Markers.GetMarkerAtLine(2);\n"
     "  R := R + ' ' + K.Text + '/' + IntToStr(K.ImageIndex) + ' ' +\n"
     "    BoolToStr(L.GetMarkerAtLine(1) = nil, True);\n"
     "  M.Free;\n"
     "  Result := R;\n"
     "end;\n",
     "2 2 end True tool change/2/1 spindle/4 True"},
};

TEST(ScrMemoLibrary, AScriptReachesTheEditorsMembers) {
  // One directory serves the whole loop, and it is removed with its files when the test ends.
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("memo.ini"));
  for (const ScriptCase& c : EditorMemberScripts) {
    SCOPED_TRACE(c.Name);
    // Both places of %1 in the settings row get the same path, so the second editor loads what the
    // first one saved. The other scripts have no placeholder and come through unchanged, though Qt
    // logs a warning about the unused argument.
    const QByteArray source = QString::fromUtf8(c.Source).arg(file).toUtf8();
    EXPECT_EQ(VarToStr(RunScript(source.constData(), slPascal, false, false)),
              QString::fromUtf8(c.Expected));
  }
}

}  // namespace
}  // namespace orv
