// Members of the GUI libraries that act on the screen, the printer, the clipboard and files:
// alignment mirroring, printing a form, task-dialog timers and links, image lists from files,
// list views as list controls with movable items, track-bar ticks, protected rich text and the
// looks of push buttons.

#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/printers.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script_values.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/gui/task_dialog_probes.h"
#include "tests/platform/fixtures/avi_files.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;

// Runs small scripts through the bindings and compares the text each one returns, so most
// expectations are a single string built up step by step. The table holds scripts that need
// nothing from outside. The separate tests prepare or inspect something in C++ around the script:
// a file in a temporary folder, a dialog provider, the clipboard or a live form. Event handlers in
// the scripts append to a shared Log or counter, which makes the order of events part of the
// result. The printer's file name and the dialog provider outlive a test, so the tests that change
// them also set them back.
const test::TScriptCase GuiCases[] = {
    {"ChangeBiDiModeAlignmentSwapsLeftAndRight",
     "uses Classes, Controls; var A, B, C; begin A := taLeftJustify; B := taCenter;"
     " C := taRightJustify; ChangeBiDiModeAlignment(A); ChangeBiDiModeAlignment(B);"
     " ChangeBiDiModeAlignment(C); Result := Format('%d %d %d', [A, B, C]); end.",
     "1 2 0"},
    {"AListViewIsAMultiSelectListControl",
     "uses Forms, Controls, ComCtrls, StdCtrls; var F, V, L; begin F := TForm.Create(nil);"
     " V := TListView.Create(F); V.Parent := F; V.MultiSelect := True;"
     " V.AddItem('one', nil); V.AddItem('two', nil); V.AddItem('three', nil);"
     " V.ItemIndex := 1; Result := IntToStr(V.ItemIndex) + ' ' + IntToStr(V.SelCount);"
     " V.Items[2].Selected := True; L := TListBox.Create(F); L.Parent := F;"
     " V.MoveSelection(L); Result := Result + ' ' + L.Items.CommaText + ' ' +"
     " IntToStr(V.Items.Count) + ' ' + V.Items[0].Caption + ' ' + IntToStr(V.ItemIndex);"
     " V.SelectAll; V.ClearSelection; Result := Result + ' ' + IntToStr(V.SelCount);"
     " F.Free; end.",
     "1 1 two,three 1 one -1 0"},
    {"AListItemMovesInTheIconView",
     "uses Forms, Types, Controls, ComCtrls; var F, V, I, K; begin F := TForm.Create(nil);"
     " F.SetBounds(0, 0, 400, 300); V := TListView.Create(F); V.Parent := F;"
     " V.Align := alClient; V.ViewStyle := vsIcon;"
     " for K := 1 to 5 do V.Items.Add.Caption := 'item' + IntToStr(K);"
     " I := V.Items[3]; I.SetPosition(Point(200, 150));"
     " Result := IntToStr(I.Left) + ',' + IntToStr(I.Top); I.Left := 220; I.Top := 160;"
     " Result := Result + ' ' + IntToStr(I.Position.X) + ',' + IntToStr(I.Position.Y) + ' ' +"
     " V.GetItemAt(230, 170).Caption + ' ' + VarToStr(V.Items[0].Left < 200);"
     " V.Arrange(0); Result := Result + ' ' + VarToStr(I.Left <> 220); F.Free; end.",
     "200,150 220,160 item4 True True"},
    {"ATrackBarTakesManualTicks",
     "uses Forms, ComCtrls; var F, T; begin F := TForm.Create(nil); T := TTrackBar.Create(F);"
     " T.Parent := F; T.Max := 10; T.TickStyle := tsManual; T.SetTick(7); T.SetTick(3);"
     " T.SetTick(3); T.SetTick(20);"
     " Result := IntToStr(T.Perform(1040, 0, 0)) + ' ' + IntToStr(T.Perform(1025, 0, 0)) +"
     " ' ' + IntToStr(T.Perform(1025, 1, 0)) + ' ' + IntToStr(T.Perform(1025, 2, 0));"
     " T.TickStyle := tsAuto; T.Frequency := 5;"
     " Result := Result + ' ' + IntToStr(T.Perform(1040, 0, 0)); F.Free; end.",
     "4 3 7 -1 3"},
};
// A row gives the case's name, its script and the text expected. In the list view row, ItemIndex
// selects 'two' and Items[2].Selected adds 'three'; MoveSelection takes both to the list box,
// which leaves one item, 'one', and an ItemIndex of -1.
INSTANTIATE_TEST_SUITE_P(GuiMembers, ScriptCases, ::testing::ValuesIn(GuiCases),
                         test::CaseName());

TEST(GuiMembers, AFormPrintsItsImage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = QDir(dir.path()).filePath(QStringLiteral("form.pdf"));
  // Print takes no file name, so the output has to be directed to the PDF before the script runs.
  Printer()->SetOutputFileName(pdf);
  EXPECT_EQ(VarToStr(RunScript(
                "uses Forms, StdCtrls; var F, B; begin F := TForm.Create(nil);"
                " F.SetBounds(0, 0, 320, 200); B := TButton.Create(F); B.Parent := F;"
                " B.Caption := 'Printed'; F.PrintScale := poPrintToFit; F.Print;"
                " Result := VarToStr(F.PrintScale = poPrintToFit); F.Free; end.")),
            QStringLiteral("True"));
  // The printer outlives this test but the folder does not, so the name is taken back here, ahead
  // of the ASSERT below, which could leave the test early.
  Printer()->SetOutputFileName(String());
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The bytes are searched without parsing the PDF: the signature stands at the start, and a
  // picture shows by the name /Image in its object's dictionary.
  const QByteArray data = file.readAll();
  EXPECT_TRUE(data.startsWith("%PDF"));
  // The page carries the form's picture, not an empty page.
  EXPECT_TRUE(data.contains("/Image")) << data.size();
}

// The scripted dialog stands for the user: the dialog's timer ticks twice and a link is clicked.
TEST(GuiMembers, ATaskDialogFiresItsTimerAndLinks) {
  // Held in a local first because the answer must be set while the test still owns the provider;
  // after the move below, scripted is null.
  auto scripted = std::make_unique<TScriptedDialogs>();
  // Runs inside the script's D.Execute, so the script's handlers are called while the dialog
  // counts as open. An ASSERT that fails here leaves only this lambda, not the test, and
  // ModalResult then stays unset.
  scripted->AnswerTask([](TTaskRequest& Request) {
    ASSERT_TRUE(Request.Timer && Request.HyperlinkClicked);
    EXPECT_TRUE(Request.EnableHyperlinks);
    // The callback returns what the script's Tick put in Reset, which is TickCount >= 400: False
    // for 200, True for 400.
    EXPECT_FALSE(Request.Timer(200));
    EXPECT_TRUE(Request.Timer(400));  // the script asks for a reset
    Request.HyperlinkClicked(QStringLiteral("https://example.org/help"));
    Request.ModalResult = mrOk;
  });
  // The provider that was in place comes back from the call and is kept, so that it can be
  // restored at the end.
  auto previous = SetDialogProvider(std::move(scripted));
  // D and Log are globals of the script because Link reads D.URL while Execute is still running.
  // The expected entries follow the order of the calls in the lambda above: two ticks, then the
  // link.
  EXPECT_EQ(VarToStr(RunScript(
                "uses Dialogs;\n"
                "var D, Log;\n"
                "procedure Tick(Sender: TObject; TickCount: Cardinal; var Reset: Boolean);\n"
                "begin Log := Log + 'tick ' + IntToStr(TickCount) + ';';"
                " Reset := TickCount >= 400; end;\n"
                "procedure Link(Sender: TObject); begin Log := Log + 'link ' + D.URL + ';'; end;\n"
                "begin\n"
                "  Log := ''; D := TTaskDialog.Create(nil);\n"
                "  D.Text := 'See <a href=\"https://example.org/help\">help</a>';\n"
                "  D.Flags := (1 shl tfEnableHyperlinks) or (1 shl tfCallbackTimer);\n"
                "  D.OnTimer := 'Tick'; D.OnHyperlinkClicked := 'Link';\n"
                "  D.Execute; Result := Log; D.Free;\n"
                "end.\n")),
            QStringLiteral("tick 200;tick 400;link https://example.org/help;"));
  // Later tests in this process would otherwise meet the scripted answer. The checks before this
  // line are EXPECTs, so a mismatch there still reaches it.
  SetDialogProvider(std::move(previous));
}

// A script's buttons on the screen: the shield, a command link's hint under its caption, a
// split button whose arrow drops the script's menu, and a caption that wraps.
TEST(GuiMembers, AScriptsButtonsShowTheirStyles) {
  // The script returns its form without freeing it, so the test can look at the live buttons; the
  // test must free it at the end. The buttons are found again by the Name that the script's Button
  // function gives them.
  auto* form = VarToObjectAs<TForm>(RunScript(
      "uses Forms, StdCtrls, Menus, Controls;\n"
      "var F, B, M, I;\n"
      "function Button(AName, ACaption; ATop, AWidth, AHeight);\n"
      "begin Result := TButton.Create(F); Result.Parent := F; Result.Name := AName;\n"
      "  Result.Caption := ACaption; Result.SetBounds(10, ATop, AWidth, AHeight); end;\n"
      "begin F := TForm.Create(nil); F.SetBounds(0, 0, 400, 320);\n"
      "  B := Button('Install', 'Install', 10, 150, 30); B.ElevationRequired := True;\n"
      "  B := Button('Plain', 'Keep it local', 50, 150, 30);\n"
      "  B := Button('Link', 'Run the filter', 90, 250, 60); B.Style := bsCommandLink;\n"
      "  B.CommandLinkHint := 'Over O1001.nc';\n"
      "  M := TPopupMenu.Create(F); I := TMenuItem.Create(M); I.Caption := 'Save as...';\n"
      "  M.Items.Add(I);\n"
      "  B := Button('Split', 'Save', 160, 150, 30); B.Style := bsSplitButton;\n"
      "  B.DropDownMenu := M;\n"
      "  B := Button('Wrap', 'Rewrite the feed rates of the program', 200, 110, 80);\n"
      "  B.WordWrap := True;\n"
      "  F.Show; Result := F;\n"
      "end.\n"));
  ASSERT_NE(form, nullptr);
  // The cast is unchecked, so AName must be a name the script gave to one of its buttons.
  auto button = [&](const char* AName) {
    return static_cast<TButton*>(form->FindComponent(QString::fromLatin1(AName)));
  };
  // The rows of the button's part of the form that hold dark (text) pixels.
  auto darkRows = [&](TButton* AButton, int AFromX) {
    // Lets pending layout and paint events finish, so that the picture shows the buttons in their
    // final state.
    QCoreApplication::processEvents();
    const QImage image = form->GrabImage().copy(AButton->Left(), AButton->Top(),
                                                AButton->Width(), AButton->Height());
    std::vector<int> rows;
    // The outermost rows and the last columns are skipped so that the button's edge is not taken
    // for text; AFromX does the same for whatever is drawn at the left.
    for (int y = 2; y < image.height() - 2; ++y)
      for (int x = AFromX; x < image.width() - 4; ++x)
        if (qGray(image.pixel(x, y)) < 110) {
          // One dark pixel is enough, and the break prevents a row from being listed twice. Rows
          // are therefore in ascending order, and front() and back() are the top and bottom of the
          // text.
          rows.push_back(y);
          break;
        }
    return rows;
  };
  EXPECT_TRUE(test::ShowsShield(button("Install")->GrabImage()));
  EXPECT_FALSE(test::ShowsShield(button("Plain")->GrabImage()));
  // The link button is 60 high, so its text must begin above row 18 and reach below row 30; a
  // caption alone at the top would fail the second check.
  const std::vector<int> link = darkRows(button("Link"), 30);
  ASSERT_FALSE(link.empty());
  EXPECT_LT(link.front(), 18) << "the caption at the top";
  EXPECT_GT(link.back(), button("Link")->Height() / 2) << "the hint under the caption";
  const std::vector<int> wrapped = darkRows(button("Wrap"), 6);
  ASSERT_FALSE(wrapped.empty());
  // The first and last dark rows lie further apart than one line of the caption would reach, so
  // the text must have been broken into lines.
  EXPECT_GT(wrapped.back() - wrapped.front(), 30) << "the caption in lines";
  TButton* split = button("Split");
  // The click lands 8 pixels from the right edge at half height, (142, 15) on this 150 by 30
  // button, which is on the arrow and not on the caption.
  QTest::mouseClick(split->Widget(), Qt::LeftButton, {},
                    QPoint(split->Width() - 8, split->Height() / 2));
  // The menu has to be open by the time mouseClick returns; a drop-down that waited for the user's
  // choice would hold the test up at the click.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // value(0) gives null for an empty menu, so a missing item fails the comparison instead of
  // reading past the list. The script's caption has no ampersand; the expected text has the one
  // the menu adds.
  EXPECT_EQ(menu->actions().value(0) ? menu->actions()[0]->text() : QString(),
            QStringLiteral("&Save as..."));
  // The popup is closed while the form that owns the script's menu still exists.
  menu->close();
  form->Free();
}

TEST(GuiMembers, AnImageListLoadsAStripFromAFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString strip = QDir(dir.path()).filePath(QStringLiteral("strip.bmp"));
  QImage image(48, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Columns 16 to 31 are red, so cut into widths of 16 the strip gives white, red, white, and only
  // the picture with index 1 is red.
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) image.setPixelColor(x, y, QColor(255, 0, 0));
  ASSERT_TRUE(image.save(strip, "BMP"));
  // The same existing file is refused with a fourth argument of 0 and loaded with 4. The 48 pixel
  // strip then counts as 3 pictures; the pixel of picture 1 reads 255 because a TColor keeps red
  // in its low byte. The missing file gives False and must leave the count at 3.
  const QByteArray script =
      QStringLiteral("uses Graphics, ImgList, Controls; var L, B; begin"
                     " L := TImageList.Create(nil); Result := VarToStr(L.GetResource(rtBitmap, '%1', 16, 0, clNone)) + ' ' +"
                     " VarToStr(L.GetResource(rtBitmap, '%1', 16, 4, clNone)) + ' ' +"
                     " IntToStr(L.Count) + ' ' + IntToStr(L.Width) + 'x' + IntToStr(L.Height);"
                     " B := TBitmap.Create; L.GetBitmap(1, B);"
                     " Result := Result + ' ' + IntToStr(B.Canvas.Pixels[4, 4]) + ' ' +"
                     " VarToStr(L.GetResource(rtBitmap, '%2', 16, 4, clNone)) + ' ' +"
                     " IntToStr(L.Count); B.Free; L.Free; end.")
          .arg(strip, QDir(dir.path()).filePath(QStringLiteral("missing.bmp")))
          .toUtf8();
  EXPECT_EQ(VarToStr(RunScript(script.constData())),
            QStringLiteral("False True 3 16x16 255 False 3"));
}

// An AVI clip from a file and a common animation, opened, played and sought by a script.
TEST(GuiMembers, AnAnimationPlaysAviClips) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("clip.avi"));
  test::TAviVideo video{4, 2, 8, 1, {0xC0C0C0, 0xFF0000}, 20, {}};
  for (int frame = 0; frame < 3; ++frame) {
    // The bottom row: as many red pixels as the frame's number, then grey; the end.
    QByteArray codes;
    // A run is a count byte and a palette index. A count of 0 would introduce an escape code
    // instead of a run, so frame 0 has no red run.
    if (frame > 0) codes.append(char(frame)).append(char(1));
    // Frame 2, for example, is 2 red, 2 grey, then the end mark. The mark starts with a zero byte,
    // so its length is passed explicitly.
    codes.append(char(4 - frame)).append(char(0)).append(QByteArray("\0\1", 2));
    video.Frames << codes;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(test::MakeAvi(video));
  // Closing writes out the buffered bytes before the script opens the clip by its path.
  file.close();
  // The handlers are set before the file is opened, so any event from opening would show in Log.
  // Play gives one start and Stop one stop, while Seek adds nothing. Choosing the common animation
  // replaces the clip and empties FileName; the missing file raises an exception whose message
  // ends the log.
  const QByteArray script =
      QStringLiteral("uses Forms, ComCtrls; var F, A, Log;\n"
                     "procedure Started(Sender: TObject); begin Log := Log + 'start;'; end;\n"
                     "procedure Stopped(Sender: TObject); begin Log := Log + 'stop;'; end;\n"
                     "begin Log := ''; F := TForm.Create(nil); A := TAnimate.Create(F);"
                     " A.Parent := F; A.OnStart := 'Started'; A.OnStop := 'Stopped';"
                     " A.FileName := '%1'; Log := Log + Format('%d %dx%d %s;',"
                     " [A.FrameCount, A.FrameWidth, A.FrameHeight, VarToStr(A.Open)]);"
                     " A.Play(2, 3, 1); A.Stop; A.Seek(3);"
                     " A.CommonAVI := aviCopyFiles; Log := Log + Format('%d %dx%d %s;',"
                     " [A.FrameCount, A.FrameWidth, A.FrameHeight, A.FileName]);"
                     " try A.FileName := '%2'; except Log := Log + LastExceptionMessage; end;"
                     " Result := Log; F.Free; end.")
          .arg(path, QDir(dir.path()).filePath(QStringLiteral("missing.avi")))
          .toUtf8();
  EXPECT_EQ(VarToStr(RunScript(script.constData())),
            QStringLiteral("3 4x2 True;start;stop;16 272x60 ;Cannot open AVI"));
}

// Protected text: a paste into it asks OnProtectChange, which refuses and then allows; the
// program's own changes pass. Freed, the rich edit asks whether its copy stays on the clipboard.
TEST(GuiMembers, ARichEditGuardsProtectedText) {
  // Starts from an empty clipboard, so the last check speaks only of what this test's rich edit
  // leaves behind.
  QGuiApplication::clipboard()->clear();
  // 'keep' is protected and 'this' is copied. Pasting at 2 asks and is refused, then asks again
  // and gives 'kethisep this'. That text is 13 long, so the paste at 13 lands at its unprotected
  // end and asks nothing. SelText then replaces protected characters without a question. Freeing
  // the form reports the 4 copied characters.
  EXPECT_EQ(VarToStr(RunScript(
                "uses Forms, StdCtrls, ComCtrls;\n"
                "var F, R, Log, Allow;\n"
                "procedure Protect(Sender: TObject; StartPos, EndPos: Integer;"
                " var AllowChange: Boolean);\n"
                "begin Log := Log + Format('protect %d-%d;', [StartPos, EndPos]);"
                " AllowChange := Allow; end;\n"
                "procedure SaveClip(Sender: TObject; NumObjects, NumChars: Integer;"
                " var SaveClipboard: Boolean);\n"
                "begin Log := Log + Format('save %d;', [NumChars]); SaveClipboard := False; end;\n"
                "begin\n"
                "  Log := ''; Allow := False; F := TForm.Create(nil);\n"
                "  R := TRichEdit.Create(F); R.Parent := F; R.Lines.Text := 'keep this';\n"
                "  R.SelStart := 0; R.SelLength := 4; R.SelAttributes.Protected := True;\n"
                "  R.OnProtectChange := 'Protect'; R.OnSaveClipboard := 'SaveClip';\n"
                "  R.SelStart := 5; R.SelLength := 4; R.CopyToClipboard;\n"
                "  R.SelStart := 2; R.SelLength := 0; R.PasteFromClipboard;\n"
                "  Log := Log + Trim(R.Lines.Text) + ';';\n"
                "  Allow := True; R.PasteFromClipboard; Log := Log + Trim(R.Lines.Text) + ';';\n"
                "  R.SelStart := 13; R.SelLength := 0; R.PasteFromClipboard;\n"
                "  Log := Log + Trim(R.Lines.Text) + ';';\n"
                "  R.SelStart := 0; R.SelLength := 2;\n"
                "  Log := Log + VarToStr(R.SelAttributes.Protected) + ';';\n"
                "  R.SelText := 'XY'; Log := Log + Trim(R.Lines.Text) + ';';\n"
                "  F.Free; Result := Log;\n"
                "end.\n")),
            QStringLiteral("protect 2-2;keep this;protect 2-2;kethisep this;"
                           "kethisep thisthis;True;XYthisep thisthis;save 4;"));
  // SaveClip answered False, so the copy must be gone once the rich edit is freed.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(GuiMembers, ARichEditRequestsTheSizeItsTextNeeds) {
  // ProcessMessages lets requests arrive before First is read: one line gives exactly one. How
  // many the next two lines cause is left open, since the script only asks for more than First.
  // The handler ignores rectangles without height.
  EXPECT_EQ(VarToStr(RunScript(
                "uses Forms, StdCtrls, ComCtrls;\n"
                "var F, R, Requests, First;\n"
                "procedure Resized(Sender: TObject; Rect: TRect);\n"
                "begin if Rect.Bottom > 0 then Requests := Requests + 1; end;\n"
                "begin\n"
                "  Requests := 0; F := TForm.Create(nil); R := TRichEdit.Create(F);\n"
                "  R.Parent := F; R.OnResizeRequest := 'Resized'; F.Show;\n"
                "  R.Lines.Add('one'); Application.ProcessMessages; First := Requests;\n"
                "  R.Lines.Add('two'); R.Lines.Add('three'); Application.ProcessMessages;\n"
                "  Result := IntToStr(First) + ' ' + VarToStr(Requests > First); F.Free;\n"
                "end.\n")),
            QStringLiteral("1 True"));
}

}  // namespace
}  // namespace orv
