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

}  // namespace
}  // namespace orv
