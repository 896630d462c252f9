// The Windows library's paths and regions on the Graphics library's canvases: what a path
// paints is checked by its pixels.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/forms.h"
#include "tests/bindings/binding_test_support.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;

// A 40 x 30 white bitmap B and its device context DC, before the case's own statements.
String OnBitmap(const char* AStatements) {
  const String source =
      QStringLiteral(
          "uses System, Windows, Graphics, Types; var B, DC, R, H, Box;\n"
          "function Px(X, Y): string; begin\n"
          "  if B.Canvas.Pixels[X, Y] = clWhite then Result := 'w'\n"
          "  else if B.Canvas.Pixels[X, Y] = clRed then Result := 'r'\n"
          "  else if B.Canvas.Pixels[X, Y] = clBlue then Result := 'b'\n"
          "  else if B.Canvas.Pixels[X, Y] = clLime then Result := 'g' else Result := '?'; end;\n"
          "begin B := TBitmap.Create; B.SetSize(40, 30); B.Canvas.Brush.Color := clWhite;\n"
          "  B.Canvas.FillRect(Rect(0, 0, 40, 30)); DC := B.Canvas.Handle; R := '';\n"
          "  %1\n"
          "  B.Free; Result := R; end.")
          .arg(QString::fromUtf8(AStatements));
  return VarToStr(RunScript(source.toUtf8().constData()));
}

// Lines drawn in the bracket paint nothing; the ended path fills with the brush (inside red,
// outside still white) and is then used up.
TEST(WindowsPaths, AFilledPathPaintsItsInside) {
  EXPECT_EQ(OnBitmap("R := VarToStr(BeginPath(DC));\n"
                     "  B.Canvas.MoveTo(5, 5); B.Canvas.LineTo(25, 5); B.Canvas.LineTo(25, 20);\n"
                     "  B.Canvas.LineTo(5, 20); R := R + VarToStr(CloseFigure(DC)) +\n"
                     "  VarToStr(EndPath(DC)) + ' ' + Px(15, 5) + Px(25, 12) + ' ';\n"
                     "  B.Canvas.Brush.Color := clRed; R := R + VarToStr(FillPath(DC));\n"
                     "  R := R + ' ' + Px(15, 12) + Px(6, 6) + Px(24, 19) + Px(30, 12) + Px(15, 25) +\n"
                     "  Px(2, 2) + ' ' + VarToStr(FillPath(DC)) + IntToStr(GetLastError);"),
            QStringLiteral("TrueTrueTrue ww True rrrwww False1003"));
}

// Shapes join the path as closed figures; stroking draws their outlines with the pen and leaves
// their insides alone.
TEST(WindowsPaths, AStrokedPathDrawsItsOutlines) {
  EXPECT_EQ(OnBitmap("BeginPath(DC); B.Canvas.Rectangle(2, 2, 20, 20);\n"
                     "  B.Canvas.Ellipse(22, 2, 38, 28); EndPath(DC);\n"
                     "  R := Px(2, 10) + Px(10, 10) + Px(22, 15) + Px(30, 15) + ' ';\n"
                     "  B.Canvas.Pen.Color := clBlue; R := R + VarToStr(StrokePath(DC)) + ' ' +\n"
                     "  Px(2, 10) + Px(10, 2) + Px(10, 10) + Px(22, 15) + Px(30, 15);"),
            QStringLiteral("wwww True bbwbw"));
  // Stroke and fill in one: the outline in the pen, the inside in the brush.
  EXPECT_EQ(OnBitmap("BeginPath(DC); B.Canvas.Rectangle(2, 2, 20, 20); EndPath(DC);\n"
                     "  B.Canvas.Pen.Color := clBlue; B.Canvas.Brush.Color := clLime;\n"
                     "  R := VarToStr(StrokeAndFillPath(DC)) + ' ' + Px(2, 10) + Px(10, 10) +\n"
                     "  Px(30, 10);"),
            QStringLiteral("True bgw"));
}

// The path as the clip: what the canvas fills afterwards lands inside it only.
TEST(WindowsPaths, APathClipsTheCanvas) {
  EXPECT_EQ(OnBitmap("BeginPath(DC); B.Canvas.Rectangle(10, 10, 30, 20); EndPath(DC);\n"
                     "  R := VarToStr(SelectClipPath(DC, RGN_COPY)) + ' ';\n"
                     "  B.Canvas.Brush.Color := clRed; B.Canvas.FillRect(Rect(0, 0, 40, 30));\n"
                     "  R := R + Px(20, 15) + Px(5, 5) + Px(35, 25) + ' ';\n"
                     "  SelectClipRgn(DC, 0); B.Canvas.Brush.Color := clBlue;\n"
                     "  B.Canvas.FillRect(Rect(0, 0, 5, 5)); R := R + Px(1, 1);"),
            QStringLiteral("True rww b"));
}

// A path becomes a region of the script's own, which the region routines read and combine.
TEST(WindowsPaths, RegionsFromPathsAndRectangles) {
  EXPECT_EQ(OnBitmap("BeginPath(DC); B.Canvas.Rectangle(4, 6, 15, 17); EndPath(DC);\n"
                     "  H := PathToRegion(DC); R := IntToStr(GetRgnBox(H, Box)) +\n"
                     "  Format(' %d,%d,%d,%d ', [Box.Left, Box.Top, Box.Right, Box.Bottom]) +\n"
                     "  VarToStr(PtInRegion(H, 8, 8)) + VarToStr(PtInRegion(H, 30, 8)) + ' ';\n"
                     "  R := R + IntToStr(CombineRgn(H, H, CreateRectRgn(10, 10, 30, 12), RGN_OR));\n"
                     "  R := R + ' ' + VarToStr(PtInRegion(H, 25, 11)) + ' ' +\n"
                     "  VarToStr(DeleteObject(H)) + VarToStr(DeleteObject(H)) + ' ' +\n"
                     "  IntToStr(PathToRegion(DC)) + ' ' + IntToStr(GetRgnBox(H, Box));"),
            QStringLiteral("2 4,6,14,16 TrueFalse 3 True TrueFalse 0 0"));
}

// GetRandomRgn copies the clip region or the device's area into a region of the script.
TEST(WindowsPaths, RandomRegionsOfADeviceContext) {
  EXPECT_EQ(OnBitmap("H := CreateRectRgn(0, 0, 1, 1);\n"
                     "  R := IntToStr(GetRandomRgn(DC, H, 1)) + IntToStr(GetRandomRgn(DC, H, SYSRGN));\n"
                     "  GetRgnBox(H, Box); R := R + Format(' %d,%d ', [Box.Right, Box.Bottom]);\n"
                     "  SelectClipRgn(DC, CreateRectRgn(3, 4, 8, 9));\n"
                     "  R := R + IntToStr(GetRandomRgn(DC, H, 1)) + IntToStr(GetRandomRgn(DC, H, 2));\n"
                     "  GetRgnBox(H, Box);\n"
                     "  R := R + Format(' %d,%d,%d,%d ', [Box.Left, Box.Top, Box.Right, Box.Bottom]);\n"
                     "  R := R + IntToStr(GetRandomRgn(DC, 123456, 1)) + ' ' + IntToStr(GetLastError) +\n"
                     "  ' ' + IntToStr(GetRandomRgn(987654, H, 1)) + ' ' + IntToStr(GetLastError);"),
            QStringLiteral("01 40,30 10 3,4,8,9 -1 6 -1 6"));
}

// A window's device area is its client area on the screen.
TEST(WindowsPaths, AWindowsDeviceAreaIsOnTheScreen) {
  TForm form(nullptr, 0);
  form.SetBounds(40, 30, 200, 120);
  form.Show();
  const TPoint origin = form.ClientToScreen(TPoint(0, 0));
  const String source =
      QStringLiteral("uses Windows, Types; var H, Box; begin H := CreateRectRgn(0, 0, 0, 0);"
                     " GetRandomRgn(GetWindowDC(%1), H, SYSRGN); GetRgnBox(H, Box);"
                     " Result := Format('%d,%d %d', [Box.Left, Box.Top, Box.Right - Box.Left]);"
                     " DeleteObject(H); end.")
          .arg(int(form.Handle()));
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())),
            QStringLiteral("%1,%2 %3").arg(origin.X).arg(origin.Y).arg(form.ClientWidth()));
}

// Out of turn: no bracket to end or close, a path begun but not ended cannot be used, and
// abandoning a path leaves nothing to use.
TEST(WindowsPaths, PathCallsOutOfTurnFail) {
  EXPECT_EQ(OnBitmap("R := VarToStr(EndPath(DC)) + VarToStr(CloseFigure(DC)) + ' ' +\n"
                     "  IntToStr(GetLastError); BeginPath(DC); B.Canvas.LineTo(10, 10);\n"
                     "  R := R + ' ' + VarToStr(StrokePath(DC)) + ' ' + Px(5, 5); EndPath(DC);\n"
                     "  R := R + ' ' + VarToStr(AbortPath(DC)) + VarToStr(StrokePath(DC)) + ' ' +\n"
                     "  VarToStr(BeginPath(12345)) + IntToStr(GetLastError) + ' ' +\n"
                     "  VarToStr(SelectClipPath(DC, 9)) + IntToStr(GetLastError);"),
            QStringLiteral("FalseFalse 1003 False w TrueFalse False6 False87"));
}

// Text drawn in the bracket joins the path as its glyphs' outlines.
TEST(WindowsPaths, TextJoinsThePathAsOutlines) {
  EXPECT_EQ(OnBitmap("BeginPath(DC); B.Canvas.Font.Size := 14; B.Canvas.TextOut(2, 2, 'WM');\n"
                     "  EndPath(DC); R := Px(2, 2); B.Canvas.Brush.Color := clRed; FillPath(DC);\n"
                     "  for H := 2 to 30 do for Box := 2 to 25 do if Px(H, Box) = 'r' then\n"
                     "  R := 'painted';"),
            QStringLiteral("painted"));
}

}  // namespace
}  // namespace orv
