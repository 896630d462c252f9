// The ComCtrls library's tool bars, cool bars, calendars, pickers, hot keys and animations, driven
// by Pascal scripts through the GUI runner offscreen.

#include "tests/case_names.h"
#include "tests/vcl/end_to_end/gui_script_run.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Runs Pascal scripts that build ComCtrls controls and compares their whole printed output with
// the text expected. Most of the work is in the table ComCtrlsCases, where a row holds a name, a
// script and its output, and one parameterized test runs each row through RunGuiScript and checks
// Error and Output. The animation test stands apart because its script needs an image file: it
// writes the picture to a temporary folder, puts the path into the script and then checks the run
// in the same way. Scripts catch the exceptions they provoke and print them, so a non-empty Error
// is a failure in every test.
struct TComCtrlsCase {
  const char* Name;
  const char* Source;
  // Compared in full, so the newline after the last PrintLn belongs to it, and a line too many
  // fails as surely as a wrong one.
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TComCtrlsCase)

class ComCtrlsScripts : public ::testing::TestWithParam<TComCtrlsCase> {};

TEST_P(ComCtrlsScripts, PrintWhatTheyShould) {
  // These rows carry no answers, so RunGuiScript is left to its defaults for everything but the
  // source.
  const TGuiScriptRun run = RunGuiScript(GetParam().Source);
  // Checked apart from the output, because an exception that no script handler caught would
  // otherwise show only as missing lines.
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), GetParam().Expected);
}

// The combo box row is the longest to follow. With G00, G01 and G02 in the list, Exchange(0, 2)
// gives G02 G01 G00 and Move(0, 1) gives G01 G02 G00, which is printed. Delete(0) and Insert(0,
// 'M30') leave M30 G02 G00, and sorting by text turns that into G00 G02 M30. In the page scroller
// row the button is 400 wide in a scroller of 100, so there is something to scroll to and the last
// button must not be invisible. Rows that count event calls print only whether the count is above
// 0, since the number of paints is not fixed.
const TComCtrlsCase ComCtrlsCases[] = {
    {"ToolBarButtonsByIndexAndEnumerator",
     "uses Forms, ComCtrls;\n"
     "var F, T, B, E, N;\n"
     "begin F := TForm.Create(nil); T := TToolBar.Create(F); T.Parent := F;\n"
     "  B := TToolButton.Create(T); B.Parent := T; B.Caption := 'one';\n"
     "  B := TToolButton.Create(T); B.Parent := T; B.Caption := 'two';\n"
     "  PrintLn(T.ButtonCount); PrintLn(T.Buttons[1].Caption + ' ' + IntToStr(B.Index));\n"
     "  E := T.GetEnumerator; N := '';\n"
     "  while E.MoveNext do N := N + E.Current.Caption + ';';\n"
     "  PrintLn(N); E.Free;\n"
     "  E := TToolBarEnumerator.Create(T); E.MoveNext; PrintLn(E.GetCurrent.Caption); E.Free;\n"
     "  try PrintLn(T.Buttons[5].Caption); except PrintLn(LastExceptionClassName); end;\n"
     "  F.Free; end.",
     "2\ntwo 1\none;two;\none\nEListError\n"},
    // The customizing names are kept for scripts; nothing here reacts to them.
    {"ToolBarKeepsItsCustomizeNames",
     "uses Forms, ComCtrls;\n"
     "var F, T;\n"
     "begin F := TForm.Create(nil); T := TToolBar.Create(F);\n"
     "  T.CustomizeKeyName := 'Software\\Orvantis'; T.CustomizeValueName := 'Bar';\n"
     "  PrintLn(T.CustomizeKeyName + ' ' + T.CustomizeValueName);\n"
     "  F.Free; end.",
     "Software\\Orvantis Bar\n"},
    {"CoolBandsIndexedDirectlyAndFound",
     "uses Forms, ComCtrls, StdCtrls;\n"
     "var F, C, E, Band;\n"
     "begin F := TForm.Create(nil); C := TCoolBar.Create(F); C.Parent := F;\n"
     "  E := TEdit.Create(F); E.Parent := C;\n"
     "  Band := C.Bands.Add; Band.Text := 'Find'; Band.Control := E;\n"
     "  Band := C.Bands.Add; Band.Text := 'Other';\n"
     "  PrintLn(C.Bands.Count); PrintLn(C.Bands[1].Text + ' ' + C.Bands.Items[1].Text);\n"
     "  PrintLn(C.Bands.FindBand(E).Text); PrintLn(C.Bands.CoolBar = C);\n"
     "  PrintLn(C.Bands[0].Height > 0); F.Free; end.",
     "2\nOther Other\nFind\nTrue\nTrue\n"},
    // A date below MinDate is refused with the calendars' exception class.
    {"CalendarsAndTheirErrors",
     "uses System, Forms, ComCtrls, SysUtils;\n"
     "var F, M, P, Colors;\n"
     "begin F := TForm.Create(nil);\n"
     "  M := TMonthCalendar.Create(F); M.Parent := F; PrintLn(M.ClassName);\n"
     "  M.MinDate := EncodeDate(2020, 1, 1);\n"
     "  try M.Date := EncodeDate(2019, 1, 1);\n"
     "  except PrintLn('refused ' + LastExceptionClassName); end;\n"
     "  Colors := TMonthCalColors.Create(M); Colors.Assign(M.CalColors);\n"
     "  PrintLn(Colors.BackColor = M.CalColors.BackColor); Colors.Free;\n"
     "  P := TDateTimePicker.Create(F); P.Parent := F;\n"
     "  PrintLn(P.ClassName + ' ' + BoolToStr(P.DroppedDown, True));\n"
     "  P := TCommonCalendar.Create(F); PrintLn(P.ClassName); F.Free; end.",
     "TMonthCalendar\nrefused EDateTimeError\nTrue\nTDateTimePicker False\n"
     "TCommonCalendar\n"},
    {"HotKeyMadeThroughItsOwnRow",
     "uses System, Forms, ComCtrls;\n"
     "var F, H;\n"
     "begin F := TForm.Create(nil); H := THotKey.Create(F); H.Parent := F;\n"
     "  PrintLn(H.ClassName); PrintLn(H.HotKey); H.HotKey := 16467; PrintLn(H.HotKey);\n"
     "  H := TCustomHotKey.Create(F); PrintLn(H.ClassName); F.Free; end.",
     "THotKey\n32833\n16467\nTCustomHotKey\n"},
    // The adapters of the tool bar's and the calendars' events: a custom-draw routine that
    // refuses the default drawing runs once per painted button.
    {"ToolBarAndCalendarEventsBind",
     "uses Forms, ComCtrls;\n"
     "var F, T, B, P, M, Drawn;\n"
     "procedure DrawButton(Sender, Button, State; var DefaultDraw);\n"
     "begin Drawn := Drawn + 1; DefaultDraw := False; end;\n"
     "procedure UserInput(Sender, UserString; var DateAndTime, AllowChange); begin end;\n"
     "procedure MonthInfo(Sender, Month; var MonthBoldInfo); begin end;\n"
     "begin Drawn := 0; F := TForm.Create(nil); T := TToolBar.Create(F); T.Parent := F;\n"
     "  B := TToolButton.Create(T); B.Parent := T; T.OnCustomDrawButton := 'DrawButton';\n"
     "  P := TDateTimePicker.Create(F); P.OnUserInput := 'UserInput';\n"
     "  M := TMonthCalendar.Create(F); M.OnGetMonthInfo := 'MonthInfo';\n"
     "  F.Show; T.Repaint; Application.ProcessMessages; PrintLn(Drawn > 0); F.Free; end.",
     "True\n"},
    {"TrackBarPositionTipAndStatusBarSystemFont",
     "uses Forms, ComCtrls;\n"
     "var F, T, S;\n"
     "begin F := TForm.Create(nil); T := TTrackBar.Create(F); T.Parent := F;\n"
     "  PrintLn(T.PositionToolTip = ptNone); T.PositionToolTip := ptBottom;\n"
     "  PrintLn(T.PositionToolTip = ptBottom);\n"
     "  S := TStatusBar.Create(F); S.Parent := F; PrintLn(S.UseSystemFont);\n"
     "  S.Font.Size := 20; PrintLn(S.UseSystemFont); F.Free; end.",
     "True\nTrue\nTrue\nFalse\n"},
    // The items are a collection; the strings over it add, move and find by caption.
    {"ExtendedComboBoxItemsAndStrings",
     "uses System, Forms, ComCtrls;\n"
     "var F, C, I, S;\n"
     "begin F := TForm.Create(nil); C := TComboBoxEx.Create(F); C.Parent := F;\n"
     "  PrintLn(C.ClassName);\n"
     "  I := C.ItemsEx.Add; I.Caption := 'G01'; I := C.ItemsEx.Insert(0); I.Caption := 'G00';\n"
     "  PrintLn(C.ItemsEx.ComboItems[1].Caption + ' ' + IntToStr(C.ItemsEx.Count));\n"
     "  S := C.Items; PrintLn(S.Get(0) + ' ' + IntToStr(S.GetCount) + ' '\n"
     "    + IntToStr(S.IndexOf('G01')));\n"
     "  S.Add('G02'); S.Exchange(0, 2); S.Move(0, 1); PrintLn(S.Get(0) + S.Get(1) + S.Get(2));\n"
     "  S.Delete(0); S.Insert(0, 'M30'); PrintLn(C.ItemsEx.ComboItems[0].Caption + ' '\n"
     "    + IntToStr(S.GetCount));\n"
     "  S.SortType := stText; PrintLn(S.Get(0) + S.Get(1) + S.Get(2));\n"
     "  C.Style := csExDropDownList; PrintLn(C.Style); C.StyleEx := 3; PrintLn(C.StyleEx);\n"
     "  C.AutoCompleteOptions := 1 shl acoAutoAppend; PrintLn(C.AutoCompleteOptions);\n"
     "  C.DropDownCount := 12; PrintLn(C.DropDownCount); PrintLn(C.Focused);\n"
     "  try S.Get(9); except PrintLn(LastExceptionClassName); end; F.Free; end.",
     "TComboBoxEx\nG01 2\nG00 2 1\nG01G02G00\nM30 3\nG00G02M30\n2\n3\n2\n12\nFalse\n"
     "EStringListError\n"},
    {"TreeNodeGivesItsViewsWindow",
     "uses System, Forms, ComCtrls;\n"
     "var F, T, N;\n"
     "begin F := TForm.Create(nil); T := TTreeView.Create(F); T.Parent := F;\n"
     "  N := T.Items.AddChild(nil, 'a'); PrintLn(N.Handle = T.Handle);\n"
     "  PrintLn(N.Handle <> 0); PrintLn(T.GetDragImages = nil); F.Free; end.",
     "True\nTrue\nTrue\n"},
    {"PageScrollerButtonStates",
     "uses System, Forms, ComCtrls, StdCtrls;\n"
     "var F, P, B;\n"
     "procedure Scrolled(Sender, Shift, X, Y, Orientation; var Delta); begin end;\n"
     "begin F := TForm.Create(nil); P := TPageScroller.Create(F); P.Parent := F;\n"
     "  P.SetBounds(0, 0, 100, 30); B := TButton.Create(F); B.Parent := P;\n"
     "  B.SetBounds(0, 0, 400, 30); P.Control := B; P.OnScroll := 'Scrolled';\n"
     "  PrintLn(P.GetButtonState(sbFirst)); PrintLn(P.GetButtonState(sbLast) <> bsInvisible);\n"
     "  F.Free; end.",
     "1\nTrue\n"},
    // The calendar asks for each month's bold days as it shows; the tool bar's customizing
    // events bind.
    {"MonthBoldInfoAndCustomizeEventsBind",
     "uses System, Forms, ComCtrls;\n"
     "var F, M, T, Asked;\n"
     "procedure Bold(Sender, Month, Year; var MonthBoldInfo);\n"
     "begin Asked := Asked + 1; MonthBoldInfo := 1; end;\n"
     "procedure CanDelete(Sender, Index; var Allow); begin Allow := False; end;\n"
     "procedure NewButton(Sender, Index; var Button); begin end;\n"
     "begin Asked := 0; F := TForm.Create(nil); M := TMonthCalendar.Create(F); M.Parent := F;\n"
     "  M.OnGetMonthBoldInfo := 'Bold'; T := TToolBar.Create(F); T.Parent := F;\n"
     "  T.OnCustomizeCanDelete := 'CanDelete'; T.OnCustomizeNewButton := 'NewButton';\n"
     "  F.Show; Application.ProcessMessages; PrintLn(Asked > 0); F.Free; end.",
     "True\n"},
};

// ValuesIn copies the rows, and CaseName supplies the last part of each test's name. GoogleTest
// needs those names to be unique within the suite, so a new row must not reuse one.
INSTANTIATE_TEST_SUITE_P(ComCtrls, ComCtrlsScripts, ::testing::ValuesIn(ComCtrlsCases),
                         test::CaseName());

// An animation over a strip of three square frames: Play and Seek take their frames as the
// platform's 16-bit parameters, so 65537 is frame 1 and 65535 is frame -1.
TEST(ComCtrlsAnimate, FramesTravelAsSixteenBits) {
  // The folder and the picture in it are removed when this object goes out of scope, so it has to
  // outlive the script's run.
  QTemporaryDir dir;
  const String strip = dir.filePath(QStringLiteral("strip.png"));
  // The frame count comes from the shape alone: 48 / 16 gives three frames of 16x16, the "3 16x16"
  // expected below. Changing either side changes that line and the frame numbers that are valid.
  QImage image(48, 16, QImage::Format_ARGB32);
  // A new QImage holds uninitialized pixels, so it is filled before it is saved.
  image.fill(Qt::blue);
  // ASSERT ends the test here if the picture cannot be written; going on would only report a wrong
  // frame count and hide the cause.
  ASSERT_TRUE(image.save(strip));
  // The path replaces %1 inside a quoted Pascal string. QString::arg takes a percent sign followed
  // by a digit as a place to fill, so no other such pair may appear in the script. The bytes are
  // kept in a variable because the call below takes a pointer into them.
  const QByteArray source =
      QStringLiteral(
          "uses Forms, ComCtrls;\n"
          "var F, A;\n"
          "begin F := TForm.Create(nil); A := TAnimate.Create(F); A.Parent := F;\n"
          "  PrintLn(A.Open); A.FileName := '%1';\n"
          "  PrintLn(IntToStr(A.FrameCount) + ' ' + IntToStr(A.FrameWidth) + 'x' +\n"
          "    IntToStr(A.FrameHeight)); PrintLn(A.Open);\n"
          "  A.Play(65537, 3, 1); PrintLn(A.Active); A.Stop; PrintLn(A.Active);\n"
          "  try A.Seek(65535); except PrintLn(LastExceptionMessage); end;\n"
          "  A.Seek(2); A.Reset; A.ResId := 7; A.ResName := 'clip';\n"
          "  PrintLn(IntToStr(A.ResId) + ' ' + A.ResName + ' ' + IntToStr(A.ResHandle));\n"
          "  F.Free; end.")
          .arg(strip)
          .toUtf8();
  const TGuiScriptRun run = RunGuiScript(source.constData());
  EXPECT_EQ(run.Error.toStdString(), "");
  // Open is False before FileName is set and True after it. Play gets frames 1 to 3, which the
  // strip has, so Active is True until Stop. Seek(65535) raises, and the script prints the message
  // and goes on, which lets Seek(2) and Reset run afterwards. The last line shows that ResId and
  // ResName read back as set while ResHandle is 0.
  EXPECT_EQ(run.Output.toStdString(),
            "False\n3 16x16\nTrue\nTrue\nFalse\nFrame index out of range\n7 clip 0\n");
}

}  // namespace
}  // namespace orv::test
