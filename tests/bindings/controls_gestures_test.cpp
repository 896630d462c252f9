// Gestures, touch managers and input contexts from scripts (Pascal and Basic): a routine bound to
// OnGesture runs when mouse messages draw a gesture, and reads EventInfo; the touch manager's and
// gesture manager's masks; the input-context routines' results and written-back arguments.

#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"

#include "platform/rtl/sysutils.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Serves the tests that each run one script with a routine bound to OnGesture. It holds no state;
// the scripts build and free their own forms.
class ControlsGestures : public ::testing::Test {};

// Table-driven scripts need a parameterized fixture, and gtest does not let one suite mix two
// fixture classes, so they stand apart from the stroke tests.
class GestureScripts : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(GestureScripts, GiveTheExpectedResult) {
  // Results are compared as text, so a row can check numbers, booleans and written-back arguments
  // in one string.
  EXPECT_EQ(VarToStr(RunScript(GetParam().Source)), QString::fromUtf8(GetParam().Expected));
}

// A panel that takes sgRight, a routine on OnGesture, and a drag from (20, 100) to (180, 104)
// drawn by mouse messages.
constexpr const char* PascalDrawsARightStroke =
    "uses Forms, Controls, ExtCtrls, Messages;\n"
    "var F, P, Log;\n"
    "procedure Gest(Sender, EventInfo; var Handled: Boolean);\n"
    "begin Log := Log + IntToStr(EventInfo.GestureID) + ' at ' +\n"
    "  IntToStr(EventInfo.Location.X) + ',' + IntToStr(EventInfo.Location.Y) + ';';\n"
    "  Handled := True; end;\n"
    "begin Log := ''; F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
    "  P.SetBounds(0, 0, 200, 200); P.Touch.StandardGestures := 4; P.OnGesture := 'Gest';\n"
    "  P.Perform(WM_LBUTTONDOWN, 1, 100 * 65536 + 20);\n"
    "  P.Perform(WM_MOUSEMOVE, 1, 102 * 65536 + 100);\n"
    "  P.Perform(WM_LBUTTONUP, 0, 104 * 65536 + 180);\n"
    "  P.Perform(WM_LBUTTONDOWN, 1, 100 * 65536 + 180);\n"
    "  P.Perform(WM_LBUTTONUP, 0, 100 * 65536 + 20);\n"
    "  F.Free; Result := Log; end.";

// StandardGestures is a mask with bit n standing for gesture n: 4 is bit 2, and the routine
// reports gesture 2. The mouse position is packed as y * 65536 + x, so 100 * 65536 + 20 is the
// point (20, 100), which comes back as the gesture's Location. The second drag runs from 180 back
// to 20. Its gesture is not in the mask, so the log holds a single entry.
TEST_F(ControlsGestures, APascalRoutineOnOnGestureReadsTheGesture) {
  EXPECT_EQ(VarToStr(RunScript(PascalDrawsARightStroke)), QStringLiteral("2 at 20,100;"));
}

// Here the mask is 16, bit 4, and the drag goes down from (100, 20) to (102, 180), giving gesture
// 4. No mouse move is sent between press and release, so the two end points alone must be enough
// to recognize the stroke. The script returns its value by assigning Main and has to be run as
// slBasic.
TEST_F(ControlsGestures, ABasicRoutineOnOnGestureReadsTheGesture) {
  EXPECT_EQ(VarToStr(RunScript("uses Forms, Controls, ExtCtrls, Messages\n"
                               "Dim F, P, Log\n"
                               "Sub Gest(Sender, EventInfo, Handled)\n"
                               "  Log = Log & EventInfo.GestureID\n"
                               "End Sub\n"
                               "F = TForm.Create(Nothing)\n"
                               "P = TPanel.Create(F)\n"
                               "P.Parent = F\n"
                               "P.SetBounds(0, 0, 200, 200)\n"
                               "P.Touch.StandardGestures = 16\n"
                               "P.OnGesture = \"Gest\"\n"
                               "P.Perform(WM_LBUTTONDOWN, 1, 20 * 65536 + 100)\n"
                               "P.Perform(WM_LBUTTONUP, 0, 180 * 65536 + 102)\n"
                               "F.Free\n"
                               "Main = Log\n",
                               slBasic)),
            QStringLiteral("4"));  // sgiDown
}

// Masks are signed 32-bit numbers, so high bits show as negative values. In
// GestureManagerHoldsTheControlsGestures the mask is 6 when gesture 31 is selected; adding bit 31
// gives -2147483648 + 6 = -2147483642. SelectGesture with -5 returns False and leaves the mask
// alone. Manager and touch object share one value, as 6 written through the manager is read back
// through T. Freeing the manager must clear T.GestureManager. In InputContextRoutines the failed
// call with context 0 leaves C and S at 5 and 6, while the successful one overwrites them.
INSTANTIATE_TEST_SUITE_P(
    Controls, GestureScripts,
    ::testing::Values(
        TScriptCase{"TouchManagerMasks",
                    "uses SysUtils, Forms, Controls, ExtCtrls;\n"
                    "var F, P, T, S;\n"
                    "begin F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
                    "  T := P.Touch; S := IntToStr(T.InteractiveGestures) + ' ';\n"
                    "  T.InteractiveGestures := 1; S := S + IntToStr(T.InteractiveGestures);\n"
                    "  S := S + ' ' + IntToStr(T.TabletOptions) + ' ' + BoolToStr(T.ParentTabletOptions, True);\n"
                    "  T.StandardGestures := -2; S := S + ' ' + IntToStr(T.StandardGestures);\n"
                    "  F.Free; Result := S; end.",
                    "18 1 1 True -2"},
        TScriptCase{"GestureManagerHoldsTheControlsGestures",
                    "uses SysUtils, Forms, Controls, ExtCtrls;\n"
                    "var F, P, M, T, S;\n"
                    "begin F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
                    "  T := P.Touch; T.StandardGestures := 2;\n"
                    "  M := TCustomGestureManager.Create(F); T.GestureManager := M;\n"
                    "  S := IntToStr(M.StandardGestures[P]);\n"
                    "  M.StandardGestures[P] := 6; S := S + ' ' + IntToStr(T.StandardGestures);\n"
                    "  S := S + ' ' + IntToStr(M.FindGesture(P, 2).GestureID);\n"
                    "  S := S + ' ' + IntToStr(M.FindGesture(P, 2).GestureType);\n"
                    "  S := S + ' ' + BoolToStr(M.SelectGesture(P, -5), True);\n"
                    "  S := S + ' ' + BoolToStr(T.SelectGesture(31), True);\n"
                    "  S := S + ' ' + IntToStr(T.StandardGestures);\n"
                    "  M.Free; S := S + ' ' + BoolToStr(T.GestureManager = nil, True);\n"
                    "  S := S + ' ' + BoolToStr(TCustomGestureEngine.Supported, True);\n"
                    "  F.Free; Result := S; end.",
                    "2 6 2 0 False True -2147483642 True True"},
        TScriptCase{"InputContextRoutines",
                    "uses SysUtils, Forms, Controls, ExtCtrls, Windows;\n"
                    "var F, P, H, C, S, Fnt, R;\n"
                    "begin F := TForm.Create(nil); P := TPanel.Create(F); P.Parent := F;\n"
                    "  H := Imm32GetContext(P.Handle); R := BoolToStr(H > 0, True);\n"
                    "  R := R + ' ' + BoolToStr(Imm32SetConversionStatus(H, -2147483647, 8), True);\n"
                    "  C := 0; S := 0;\n"
                    "  R := R + ' ' + BoolToStr(Imm32GetConversionStatus(H, C, S), True);\n"
                    "  R := R + ' ' + IntToStr(C) + ' ' + IntToStr(S);\n"
                    "  C := 5; S := 6;\n"
                    "  R := R + ' ' + BoolToStr(Imm32GetConversionStatus(0, C, S), True);\n"
                    "  R := R + ' ' + IntToStr(C) + ' ' + IntToStr(S);\n"
                    "  R := R + ' ' + BoolToStr(Imm32SetOpenStatus(H, False), True);\n"
                    "  R := R + ' ' + BoolToStr(Win32NLSEnableIME(P.Handle, True), True);\n"
                    "  R := R + ' ' + BoolToStr(Imm32IsIME(0), True);\n"
                    "  R := R + ' ' + BoolToStr(Imm32ReleaseContext(P.Handle, H), True);\n"
                    "  R := R + ' ' + BoolToStr(Imm32SetCompositionFont(H, Fnt), True);\n"
                    "  R := R + ' ' + IntToStr(Fnt.lfHeight);\n"
                    "  R := R + ' ' + BoolToStr(Imm32NotifyIME(H, 21, 4, 0), True);\n"
                    "  SetImeName('Japanese');\n"
                    "  F.Free; Result := R; end.",
                    "True True True -2147483647 8 False 5 6 True False False True True 0 False"}),
    test::CaseName());

}  // namespace
}  // namespace orv::test
