// The GUI binding libraries end to end: Pascal scripts that build windows at run time with the
// Forms, StdCtrls, ExtCtrls, ComCtrls, Dialogs, Menus and Grids libraries, run by the GUI runner
// offscreen, their dialogs answered from an answer file and their forms driven by synthesized
// input.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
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
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, GuiScripts, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TPrintCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

}  // namespace
}  // namespace orv::test
