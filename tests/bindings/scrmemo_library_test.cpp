// Scripts that make a code editor and set its published properties, the settings objects'
// members among them, and read back what the editor took.

#include "tests/bindings/binding_test_support.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;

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
  for (bool autoLoad : {false, true}) {
    SCOPED_TRACE(autoLoad);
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
  EXPECT_EQ(VarToStr(RunScript(EmptyEditorScript, slPascal, false, false)),
            QStringLiteral("0 1 [x] 0 0"));
}

}  // namespace
}  // namespace orv
