// The Windows library's window, input and message-box routines on the GUI layer's windows.

#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_platform.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/messages.h"
#include "platform/gui/mouse_moves.h"
#include "platform/rtl/shell.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/platform/fixtures/qt_printers.h"
#include "tests/gui/qt_dialogs_watch.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;

// A form with a known class, caption and place, and a script's access to its handle.
class WindowsGui : public ::testing::Test {
protected:
  void SetUp() override {
    Form = new TForm(nullptr, 0);
    Form->SetCaption(QStringLiteral("Probe"));
    Form->SetBounds(40, 30, 200, 120);
  }
  void TearDown() override { delete Form; }

  // Runs the script with %1 standing for the form's window handle.
  String Run(const char* ASource) {
    const String source = QString::fromUtf8(ASource).arg(int(Form->Handle()));
    return VarToStr(RunScript(source.toUtf8().constData()));
  }

  TForm* Form = nullptr;
};

TEST_F(WindowsGui, CoordinatesRoundTripThroughTheScreen) {
  Form->Show();
  const TPoint screen = Form->ClientToScreen(TPoint(5, 6));
  EXPECT_EQ(Run("uses Windows, Types; var P; begin P := Point(5, 6); ClientToScreen(%1, P);"
                " Result := IntToStr(P.X) + ',' + IntToStr(P.Y); ScreenToClient(%1, P);"
                " Result := Result + ' ' + IntToStr(P.X) + ',' + IntToStr(P.Y); end."),
            QStringLiteral("%1,%2 5,6").arg(screen.X).arg(screen.Y));
  EXPECT_EQ(Run("uses Windows, Types; var P; begin P := Point(8, 9);"
                " LogicalToPhysicalPoint(%1, P); PhysicalToLogicalPoint(%1, P);"
                " Result := IntToStr(P.X) + ',' + IntToStr(P.Y); end."),
            QStringLiteral("8,9"));
}

// A device context is a canvas: its origins move what is drawn through it, and FrameRect
// frames with the brush it is given while the canvas keeps its own.
TEST_F(WindowsGui, DeviceContextsAreCanvases) {
  EXPECT_EQ(Run("uses Windows; begin Result := GetWindowDC(%1); end."),
            QString::number(Form->Canvas()->Handle()));
  EXPECT_EQ(Run("uses Windows; var P, Q; begin GetWindowDC(%1);"
                " Result := VarToStr(OffsetViewportOrgEx(GetWindowDC(%1), 10, 5, P)) + ' ' +"
                " IntToStr(P.X); OffsetViewportOrgEx(GetWindowDC(%1), -10, -5, P);"
                " OffsetWindowOrgEx(GetWindowDC(%1), 3, 4, Q); OffsetWindowOrgEx(GetWindowDC(%1),"
                " -3, -4, Q); Result := Result + Format(' %d,%d %d,%d', [P.X, P.Y, Q.X, Q.Y]);"
                " end."),
            QStringLiteral("True 0 10,5 3,4"));
  EXPECT_EQ(Form->Canvas()->ViewportOrg(), TPoint(0, 0));
  const String drawn = Run(
      "uses Windows, Graphics, Types; var B, Br, DC, P, R; begin B := TBitmap.Create;"
      " B.SetSize(20, 20); B.Canvas.Brush.Color := clWhite;"
      " B.Canvas.FillRect(Rect(0, 0, 20, 20)); DC := B.Canvas.Handle;"
      " Br := TBrush.Create; Br.Color := clBlue;"
      " OffsetViewportOrgEx(DC, 8, 6, P); OffsetWindowOrgEx(DC, 2, 0, P);"
      " R := IntToStr(FrameRect(DC, Rect(0, 0, 4, 4), Br.Handle));"
      " OffsetViewportOrgEx(DC, -8, -6, P); OffsetWindowOrgEx(DC, -2, 0, P);"
      " R := R + Format(' %d %d %d %d %d', [Ord(B.Canvas.Pixels[6, 6] = clBlue),"
      " Ord(B.Canvas.Pixels[0, 0] = clBlue),"
      " Ord(B.Canvas.Pixels[9, 9] = clBlue), Ord(B.Canvas.Pixels[7, 7] = clBlue),"
      " Ord(B.Canvas.Brush.Color = clWhite)]);"
      " R := R + ' ' + IntToStr(FrameRect(DC, Rect(0, 0, 4, 4), 12345)) +"
      " IntToStr(FrameRect(777, Rect(0, 0, 4, 4), Br.Handle)); Br.Free; B.Free; Result := R;"
      " end.");
  EXPECT_EQ(drawn, QStringLiteral("1 1 0 1 0 1 00"));
  // A window without a canvas of its own has no device context here.
  TButton* button = new TButton(Form);
  button->SetParent(Form);
  sysutils::SetLastError(0);
  EXPECT_EQ(VarToStr(RunScript(QStringLiteral("uses Windows; begin Result := GetWindowDC(%1);"
                                              " end.")
                                   .arg(int(button->Handle()))
                                   .toUtf8()
                                   .constData())),
            QStringLiteral("0"));
  EXPECT_EQ(sysutils::GetLastError(), 87);
}

// Copies of the Graphics library's images are new objects of the script, scaled on request.
TEST_F(WindowsGui, ImagesAndMetafilesAreCopied) {
  QTemporaryDir dir;
  const String emf = dir.filePath(QStringLiteral("copy.emf"));
  const String source = QStringLiteral(
      "uses Windows, Graphics, Types; var B, I, C, D, M, N, K, R; begin B := TBitmap.Create;"
      " B.SetSize(8, 6); B.Canvas.Pixels[1, 1] := clRed;"
      " C := CopyImage(B.Handle, 0, 0, 0, 0); D := CopyImage(B.Handle, 0, 16, 3, 0);"
      " R := Format('%d %d %d %d %d ', [Ord(C <> B.Handle), C.Width, C.Height, D.Width, D.Height])"
      " + IntToStr(Ord(C.Canvas.Pixels[1, 1] = clRed));"
      " I := TIcon.Create; I.Assign(B); K := CopyIcon(I.Handle);"
      " R := R + ' ' + IntToStr(K.Width) + ' ' + IntToStr(CopyImage(I.Handle, 0, 0, 0, 0)) +"
      " IntToStr(CopyImage(B.Handle, 7, 0, 0, 0)) + IntToStr(CopyIcon(0));"
      " M := TMetafile.Create; M.Width := 10; M.Height := 10;"
      " with TMetafileCanvas.Create(M, 0) do begin Rectangle(1, 1, 5, 5); Free; end;"
      " N := CopyEnhMetaFile(M.Handle, '%1'); R := R + ' ' + IntToStr(N.Width) +"
      " IntToStr(Ord(N.Handle <> M.Handle)) + IntToStr(CopyMetaFile(0, ''));"
      " C.Free; D.Free; K.Free; N.Free; M.Free; I.Free; B.Free; Result := R; end.").arg(emf);
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())),
            QStringLiteral("1 8 6 16 3 1 8 000 1010"));
  EXPECT_GT(QFileInfo(emf).size(), 0);
}

// The help is the HTML file beside the name the script gives, opened by the desktop.
TEST_F(WindowsGui, HtmlHelpOpensTheHtmlFile) {
  QTemporaryDir dir;
  QFile html(dir.filePath(QStringLiteral("Guide.html")));
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.write("<html></html>");
  html.close();
  auto shell = std::make_unique<TRecordingShell>();
  TRecordingShell* requests = shell.get();
  TShellProviderScope scope(std::move(shell));
  const String source = QStringLiteral(
      "uses Windows, SysUtils, System; var R; begin R := IntToStr(HtmlHelp(0, '%1/Guide.chm', 0, 0))"
      " + ' ' + IntToStr(HtmlHelpW(0, '%1/Guide.chm::/html/Setup.htm>main', 0, 0)) + ' ' +"
      " IntToStr(HtmlHelpA(0, '%1/None.chm', 1, 0)) + IntToStr(GetLastError) + ' ' +"
      " IntToStr(HtmlHelp(0, '', $12, 0)); Result := R; end.").arg(dir.path());
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("-1 -1 02 0"));
  const String url = QUrl::fromLocalFile(html.fileName()).toString();
  ASSERT_EQ(requests->Requests.size(), 2u);
  EXPECT_EQ(requests->Requests[0].FileName, url);
  EXPECT_EQ(requests->Requests[1].FileName, url + QStringLiteral("#Setup"));
}

// A keyword look-up opens the help at the keyword's anchor; a pop-up shows its text.
TEST_F(WindowsGui, HtmlHelpLooksUpKeywordsAndShowsPopUps) {
  QTemporaryDir dir;
  QFile html(dir.filePath(QStringLiteral("Guide.html")));
  ASSERT_TRUE(html.open(QIODevice::WriteOnly));
  html.close();
  auto shell = std::make_unique<TRecordingShell>();
  TRecordingShell* requests = shell.get();
  TShellProviderScope scope(std::move(shell));
  const String source = QStringLiteral(
      "uses Windows, Classes; var K, T; begin K := TStringList.Create; K.Text := 'offsets;feeds';"
      " T := TStringList.Create; T.Text := 'Sets the tool offsets';"
      " Result := IntToStr(HtmlHelp(0, '%1/Guide.chm', $D, K)) + ' ' +"
      " IntToStr(HtmlHelp(0, '%1/Guide.chm', $E, T)); K.Free; T.Free; end.").arg(dir.path());
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("-1 -1"));
  ASSERT_EQ(requests->Requests.size(), 1u);
  EXPECT_EQ(requests->Requests[0].FileName,
            QUrl::fromLocalFile(html.fileName()).toString() + QStringLiteral("#offsets"));
  bool shown = false;
  for (QWidget* w : QApplication::topLevelWidgets()) shown = shown || w->isVisible();
  EXPECT_TRUE(shown) << "the pop-up window";
}

// Settings from Qt through the one integer, and the work area as a rectangle object.
TEST_F(WindowsGui, SystemParametersInfoAnswersFromTheDesktop) {
  const int lines = QApplication::wheelScrollLines();
  EXPECT_EQ(Run("uses Windows; var N, R; begin SystemParametersInfo($68, 0, N, 0);"
                " Result := IntToStr(N); SystemParametersInfo($69, 7, N, 0);"
                " SystemParametersInfo($68, 0, N, 0); Result := Result + ' ' + IntToStr(N) + ' ' +"
                " VarToStr(SystemParametersInfo($30, 0, R, 0)) + ' ' + VarToStr(R.Right > R.Left)"
                " + ' ' + VarToStr(SystemParametersInfo($1F, 0, N, 0)) + ' ' +"
                " VarToStr(N.lfHeight < 0); end."),
            QStringLiteral("%1 7 True True True True").arg(lines));
  QApplication::setWheelScrollLines(lines);
}

TEST_F(WindowsGui, MouseMovePointsComeFromTheMousesPath) {
  RecordMouseMove({100, 200});
  RecordMouseMove({110, 205});
  RecordMouseMove({120, 210});
  // The first call, with nothing in P, gives P a point record to fill.
  EXPECT_EQ(Run("uses Windows, System; var P, B; begin GetMouseMovePointsEx(16, P, B, 1, 1);"
                " P.x := 110; P.y := 205; Result := IntToStr(GetMouseMovePointsEx(16, P, B, 64, 1))"
                " + ' ' + IntToStr(B.x) + ',' + IntToStr(B.y) + ' ' + VarToStr(B.time <> 0);"
                " P.x := 1; Result := Result + ' ' + IntToStr(GetMouseMovePointsEx(16, P, B, 1, 1))"
                " + IntToStr(GetLastError) + ' ' + IntToStr(GetMouseMovePointsEx(8, P, B, 1, 1))"
                " + IntToStr(GetLastError); end."),
            QStringLiteral("1 110,205 True -11171 -187"));
}

// A listening window gets WM_CLIPBOARDUPDATE posted when the clipboard changes.
TEST_F(WindowsGui, ClipboardListenersHearOfChanges) {
  struct TSpy : TObject {
    int Updates = 0;
    TWndMethod Old;
    void Proc(TMessage& Message) {
      if (Message.Msg == WM_CLIPBOARDUPDATE) ++Updates;
      Old(Message);
    }
  } spy;
  spy.Old = Form->WindowProc;
  Form->WindowProc = Bind<&TSpy::Proc>(&spy);
  EXPECT_EQ(Run("uses Windows, SysUtils; begin Result := BoolToStr(AddClipboardFormatListener(%1),"
                " True) + BoolToStr(AddClipboardFormatListener(987654), True); end."),
            QStringLiteral("TrueFalse"));
  QGuiApplication::clipboard()->setText(QStringLiteral("changed"));
  for (int i = 0; i < 20 && spy.Updates == 0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(spy.Updates, 1);
  EXPECT_EQ(Run("uses Windows, SysUtils; begin"
                " Result := BoolToStr(RemoveClipboardFormatListener(%1), True) +"
                " BoolToStr(RemoveClipboardFormatListener(%1), True); end."),
            QStringLiteral("TrueFalse"));
  QGuiApplication::clipboard()->setText(QStringLiteral("again"));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(spy.Updates, 1);
  Form->WindowProc = spy.Old;
}

TEST_F(WindowsGui, FindWindowMatchesClassAndCaptionExactly) {
  const String handle = QString::number(int(Form->Handle()));
  EXPECT_EQ(Run("uses Windows; begin Result := FindWindow('TForm', 'Probe'); end."), handle);
  // An empty text is a text: it matches only an empty caption, never any.
  EXPECT_EQ(Run("uses Windows; begin Result := FindWindow('TForm', ''); end."), QStringLiteral("0"));
  EXPECT_EQ(Run("uses Windows; begin Result := FindWindow('', 'Probe'); end."), QStringLiteral("0"));
}

TEST_F(WindowsGui, PlacementFollowsTheFormsState) {
  EXPECT_EQ(Run("uses Windows; var W; begin GetWindowPlacement(%1, W);"
                " Result := IntToStr(W.length) + ' ' + IntToStr(W.showCmd); W.showCmd := 3;"
                " SetWindowPlacement(%1, W); GetWindowPlacement(%1, W);"
                " Result := Result + ' ' + IntToStr(W.showCmd); end."),
            QStringLiteral("44 1 3"));
  EXPECT_EQ(Form->WindowState(), wsMaximized);
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Run("uses Windows; begin CloseWindow(%1); end."), QString());
  EXPECT_EQ(Form->WindowState(), wsMinimized);
}

// A pending paint gives back what ValidateRect took out of it: all of it, and no paint
// happens, or a part, and the paint covers the rest only; nothing pending, nothing is taken.
TEST_F(WindowsGui, ValidatedPartsAreNotPainted) {
  struct TPaints : TObject {
    int Count = 0;
    TRect Clip;
    TForm* Form = nullptr;
    void Painted(TObject*) {
      ++Count;
      Clip = Form->Canvas()->ClipRect();
    }
  } paints;
  paints.Form = Form;
  Form->OnPaint = Bind<&TPaints::Painted>(&paints);
  auto runEvents = [](int AMilliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < AMilliseconds) QCoreApplication::processEvents();
  };
  Form->Show();
  runEvents(100);
  ASSERT_GT(paints.Count, 0);
  const String whole = QStringLiteral("Rect(0, 0, %1, %2)")
                           .arg(Form->Widget()->width())
                           .arg(Form->Widget()->height());
  auto settle = [&](const String& ACalls) {
    paints.Count = 0;
    RunScript(QStringLiteral("uses Windows, Types; begin %1 end.")
                  .arg(ACalls.arg(int(Form->Handle())))
                  .toUtf8()
                  .constData());
    runEvents(50);
    return paints.Count;
  };
  EXPECT_EQ(settle(QStringLiteral("InvalidateRect(%1, ") + whole + QStringLiteral(", True);")), 1);
  EXPECT_EQ(settle(QStringLiteral("InvalidateRect(%1, ") + whole +
                   QStringLiteral(", True); ValidateRect(%1, ") + whole + QStringLiteral(");")),
            0);
  EXPECT_EQ(settle(QStringLiteral("InvalidateRect(%1, Rect(0, 0, 100, 60), True);"
                                  " ValidateRect(%1, Rect(0, 0, 50, 60));")),
            1);
  EXPECT_GE(paints.Clip.Left, 50);
  // Invalidated again after the validation, the part is painted after all.
  EXPECT_EQ(settle(QStringLiteral("ValidateRect(%1, ") + whole +
                   QStringLiteral("); InvalidateRect(%1, Rect(0, 0, 20, 20), True);")),
            1);
  // With nothing pending a validation takes nothing: what the window system paints later (an
  // expose, a resize) is painted whole.
  EXPECT_EQ(settle(QStringLiteral("ValidateRect(%1, ") + whole + QStringLiteral(");")), 0);
  paints.Count = 0;
  Form->Widget()->update();
  runEvents(50);
  EXPECT_EQ(paints.Count, 1);
  EXPECT_EQ(paints.Clip.Left, 0);
  EXPECT_EQ(paints.Clip.Top, 0);
  // The controls unit's buffered repaint paints the rectangle it is given, and nothing for an
  // empty one.
  const char* const controls = "uses Controls, Types; begin %1 end.";
  auto settleControls = [&](const String& ACall) {
    paints.Count = 0;
    RunScript(QString::fromLatin1(controls)
                  .arg(ACall.arg(int(Form->Handle())))
                  .toUtf8()
                  .constData());
    runEvents(50);
    return paints.Count;
  };
  EXPECT_EQ(settleControls(QStringLiteral("PerformBufferedPrintClient(%1, Rect(10, 12, 30, 20));")),
            1);
  EXPECT_EQ(paints.Clip, Rect(10, 12, 30, 20));
  EXPECT_EQ(settleControls(QStringLiteral("PerformBufferedPrintClient(%1, Rect(5, 5, 5, 9));")),
            0);
  Form->OnPaint = {};
}

// User data and the id are kept per window; the style and extended style are read from the
// control's state and written into it where it has a place for them.
TEST_F(WindowsGui, WindowLongsComeFromTheControlsState) {
  EXPECT_EQ(Run("uses Windows; begin Result := IntToStr(SetWindowLongPtr(%1, -21, 77)) + ' ' +"
                " IntToStr(GetWindowLongPtrW(%1, -21)) + ' ' + IntToStr(SetWindowLongPtrA(%1, -12,"
                " 5)) + ' ' + IntToStr(GetWindowLongPtr(%1, -12)); end."),
            QStringLiteral("0 77 0 5"));
  Form->SetBorderIcons({biSystemMenu});
  Form->Show();
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetTabStop(true);
  const String source = QStringLiteral(
      "uses Windows; var S, E; begin S := GetWindowLongPtr(%1, -16); E := GetWindowLongPtr(%1,"
      " -20); Result := Format('%x %x ', [S, E]); S := GetWindowLongPtr(%2, -16);"
      " Result := Result + Format('%x %x', [S, GetWindowLongPtr(%2, -20)]); end.")
                             .arg(int(Form->Handle()))
                             .arg(int(edit->Handle()));
  // A sizeable form with a caption and a system menu; a child with a tab stop and a client edge.
  EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())),
            QStringLiteral("12CC0000 10000 56010000 200"));
  // Setting: the disabled bit, the stop, the window's boxes and its place on top follow.
  EXPECT_EQ(VarToStr(RunScript(
                QStringLiteral("uses Windows; begin SetWindowLongPtr(%1, -16, $18020000 or $80000);"
                               " SetWindowLongPtr(%1, -20, 8); SetWindowLongPtr(%2, -16,"
                               " $50000000); Result := IntToStr(GetWindowLongPtr(%2, -16) and"
                               " $10000); end.")
                    .arg(int(Form->Handle()))
                    .arg(int(edit->Handle()))
                    .toUtf8()
                    .constData())),
            QStringLiteral("0"));
  EXPECT_FALSE(Form->Enabled());
  EXPECT_EQ(Form->BorderIcons(), TBorderIcons({biSystemMenu, biMinimize}));
  EXPECT_EQ(Form->FormStyle(), fsStayOnTop);
  EXPECT_FALSE(edit->TabStop());
  EXPECT_EQ(VarToStr(RunScript(QStringLiteral("uses Windows; begin Result :="
                                              " GetWindowLongPtr(%1, -8); end.")
                                   .arg(int(edit->Handle()))
                                   .toUtf8()
                                   .constData())),
            QString::number(Form->Handle()));
  // A window procedure has no address here; an index the platform does not know is refused.
  sysutils::SetLastError(0);
  EXPECT_EQ(Run("uses Windows; begin Result := GetWindowLongPtr(%1, -4); end."),
            QStringLiteral("0"));
  EXPECT_EQ(sysutils::GetLastError(), 120);
  EXPECT_EQ(Run("uses Windows; begin Result := SetWindowLongPtr(%1, 4000, 1); end."),
            QStringLiteral("0"));
  EXPECT_EQ(sysutils::GetLastError(), 87);
}

// GWLP_HWNDPARENT of a top-level window is its owner: set, read back and given back as the
// previous one. The window keeps its handle and stays shown, over its owner.
TEST_F(WindowsGui, SetWindowLongGivesATopLevelWindowAnOwner) {
  Form->Show();
  auto* owned = new TForm(nullptr, 0);
  owned->SetCaption(QStringLiteral("Owned"));
  owned->Show();
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  auto* owner = new TForm(nullptr, 0);
  owner->Show();
  const HWND handle = owned->Handle();
  // The call with $F standing for the form, $O for the owned form, $E for the form's edit and
  // $W for another owner; its result and the last error.
  auto run = [&](const char* ACall) {
    String call = QString::fromLatin1(ACall);
    call.replace(QLatin1String("$F"), QString::number(Form->Handle()))
        .replace(QLatin1String("$O"), QString::number(handle))
        .replace(QLatin1String("$E"), QString::number(edit->Handle()))
        .replace(QLatin1String("$W"), QString::number(owner->Handle()));
    sysutils::SetLastError(12345);
    const String source = QStringLiteral("uses Windows; begin Result := %1; end.").arg(call);
    const String result = VarToStr(RunScript(source.toUtf8().constData()));
    return result + u' ' + QString::number(sysutils::GetLastError());
  };
  auto transientParent = [&] { return owned->Widget()->windowHandle()->transientParent(); };
  const String form = QString::number(Form->Handle());
  EXPECT_EQ(run("GetWindowLongPtr($O, -8)"), QStringLiteral("0 12345"));
  EXPECT_EQ(run("SetWindowLongPtr($O, -8, $F)"), QStringLiteral("0 0"));
  EXPECT_EQ(run("GetWindowLongPtr($O, -8)"), form + QStringLiteral(" 12345"));
  EXPECT_EQ(owned->Handle(), handle);
  EXPECT_TRUE(owned->Widget()->isVisible());
  EXPECT_EQ(transientParent(), Form->Widget()->windowHandle());
  // A child window named as the owner stands for its form.
  EXPECT_EQ(run("SetWindowLongPtr($O, -8, $E)"), form + QStringLiteral(" 0"));
  EXPECT_EQ(run("GetWindowLongPtr($O, -8)"), form + QStringLiteral(" 12345"));
  // Refused: a circle of owners, an owner that is no window, a child window given an owner.
  EXPECT_EQ(run("SetWindowLongPtr($F, -8, $O)"), QStringLiteral("0 87"));
  EXPECT_EQ(run("SetWindowLongPtr($O, -8, $O)"), QStringLiteral("0 87"));
  EXPECT_EQ(run("SetWindowLongPtr($O, -8, 999999)"), QStringLiteral("0 1400"));
  EXPECT_EQ(run("SetWindowLongPtr($E, -8, $O)"), QStringLiteral("0 87"));
  EXPECT_EQ(transientParent(), Form->Widget()->windowHandle());
  // No owner again.
  EXPECT_EQ(run("SetWindowLongPtr($O, -8, 0)"), form + QStringLiteral(" 0"));
  EXPECT_EQ(run("GetWindowLongPtr($O, -8)"), QStringLiteral("0 12345"));
  EXPECT_EQ(transientParent(), nullptr);
  EXPECT_TRUE(owned->Widget()->isVisible());
  // An owned window goes with its owner; the form shows again in a window of its own.
  EXPECT_EQ(run("SetWindowLongPtr($O, -8, $W)"), QStringLiteral("0 0"));
  delete owner;
  EXPECT_EQ(FindControl(handle), nullptr);
  owned->Hide();
  owned->Show();
  EXPECT_TRUE(owned->Widget()->isVisible());
  delete owned;
}

TEST_F(WindowsGui, RoutinesOnAWindowThatIsNotThereFailWith1400) {
  const char* const calls[] = {
      "InvalidateRect(999999, Rect(0, 0, 1, 1), True)", "FlashWindow(999999, True)",
      "ClientToScreen(999999, P)", "EndDialog(999999, 1)", "GetWindowDisplayAffinity(999999, P)",
      "RegisterTouchWindow(999999, 0)",
  };
  for (const char* call : calls) {
    sysutils::SetLastError(0);
    const String source =
        QStringLiteral("uses Windows, Types; var P; begin Result := %1; end.").arg(QLatin1String(call));
    EXPECT_EQ(VarToStr(RunScript(source.toUtf8().constData())), QStringLiteral("False")) << call;
    EXPECT_EQ(sysutils::GetLastError(), 1400) << call;
  }
}

TEST_F(WindowsGui, WindowRoutinesActOnTheForm) {
  Form->Show();
  EXPECT_EQ(Run("uses Windows, Types; var A, P; begin"
                " Result := VarToStr(InvalidateRect(%1, Rect(0, 0, 10, 10), True)) +"
                " VarToStr(RedrawWindow(%1, Rect(0, 0, 5, 5), 0, 1)) +"
                " VarToStr(GetWindowDisplayAffinity(%1, A)) + IntToStr(A) +"
                " VarToStr(RegisterTouchWindow(%1, 0)) + VarToStr(EndDialog(%1, 1));"
                " if GetWindowThreadProcessId(%1, P) <> 0 then Result := Result + 'T'; end."),
            QStringLiteral("TrueTrueTrue0TrueFalseT"));
  EXPECT_TRUE(Form->Widget()->testAttribute(Qt::WA_AcceptTouchEvents));
}

// What RedrawWindow paints: its region before its rectangle, the child windows with
// RDW_ALLCHILDREN and not with RDW_NOCHILDREN, and nothing of what RDW_VALIDATE takes back.
TEST_F(WindowsGui, RedrawWindowFollowsItsRegionAndFlags) {
  struct TPaints : TObject {
    TForm* Form = nullptr;
    std::vector<TRect> FormClips;
    int PanelPaints = 0;
    TWndMethod PanelProc;
    void FormPaint(TObject*) { FormClips.push_back(Form->Canvas()->ClipRect()); }
    void PanelMessage(TMessage& Message) {
      if (Message.Msg == WM_PAINT) ++PanelPaints;
      PanelProc(Message);
    }
  } paints;
  paints.Form = Form;
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 40, 40);
  Form->OnPaint = Bind<&TPaints::FormPaint>(&paints);
  paints.PanelProc = panel->WindowProc;
  panel->WindowProc = Bind<&TPaints::PanelMessage>(&paints);
  Form->Show();
  struct TCase {
    const char* Calls;
    std::vector<TRect> FormClips;
    bool PanelPainted;
  };
  const TRect whole(0, 0, 200, 120), under(10, 10, 50, 50);
  const TCase cases[] = {
      {"RedrawWindow(%1, Rect(0, 0, 5, 5), CreateRectRgn(60, 60, 70, 70), 1)",
       {TRect(60, 60, 70, 70)}, false},
      {"RedrawWindow(%1, Rect(0, 0, 200, 120), 0, 1)", {whole}, true},
      {"RedrawWindow(%1, Rect(0, 0, 200, 120), 0, $81)", {whole}, true},
      {"RedrawWindow(%1, Rect(0, 0, 200, 120), 0, $41)", {whole}, false},
      {"InvalidateRect(%1, Rect(0, 0, 200, 120), True);"
       " RedrawWindow(%1, Rect(0, 0, 200, 120), 0, 8)", {}, true},
      // The form paints what shows through the panel either way.
      {"InvalidateRect(%2, Rect(0, 0, 40, 40), True);"
       " RedrawWindow(%1, Rect(0, 0, 200, 120), 0, 8)", {under}, true},
      {"InvalidateRect(%2, Rect(0, 0, 40, 40), True);"
       " RedrawWindow(%1, Rect(0, 0, 200, 120), 0, $88)", {under}, false},
  };
  for (const TCase& c : cases) {
    QApplication::processEvents();
    paints.FormClips.clear();
    paints.PanelPaints = 0;
    const String calls = QString::fromLatin1(c.Calls).replace(
        QStringLiteral("%2"), QString::number(int(panel->Handle())));
    EXPECT_EQ(Run(("uses Windows, Types; begin " + calls + "; Result := 'done'; end.")
                      .toUtf8()
                      .constData()),
              QStringLiteral("done"))
        << c.Calls;
    QApplication::processEvents();
    EXPECT_EQ(paints.FormClips, c.FormClips) << c.Calls;
    EXPECT_EQ(paints.PanelPaints > 0, c.PanelPainted) << c.Calls;
  }
  panel->WindowProc = paints.PanelProc;
  Form->OnPaint = {};
}

// No window system here keeps a window out of screen captures: asking for it fails with 120
// and the window stays as it was.
TEST_F(WindowsGui, DisplayAffinityIsNoneOnly) {
  sysutils::SetLastError(0);
  EXPECT_EQ(Run("uses System, Windows; var A; begin"
                " Result := VarToStr(SetWindowDisplayAffinity(%1, 0)) + IntToStr(GetLastError) +"
                " VarToStr(SetWindowDisplayAffinity(%1, 1)) + IntToStr(GetLastError) +"
                " VarToStr(SetWindowDisplayAffinity(%1, $11)) +"
                " VarToStr(GetWindowDisplayAffinity(%1, A)) + IntToStr(A); end."),
            QStringLiteral("True0False120FalseTrue0"));
}

TEST_F(WindowsGui, EndDialogEndsAModalForm) {
  auto* dialog = new TForm(nullptr, 0);
  const int handle = int(dialog->Handle());
  QTimer::singleShot(0, [handle]() {
    RunScript(QStringLiteral("uses Windows; begin EndDialog(%1, 7); end.")
                  .arg(handle)
                  .toUtf8()
                  .constData());
  });
  EXPECT_EQ(dialog->ShowModal(), 7);
  delete dialog;
}

TEST_F(WindowsGui, PopupPositionsStayOnTheScreen) {
  TRect placed;
  // Right-aligned at x 10: it would start left of the screen, so it moves back onto it.
  ASSERT_TRUE(win::CalculatePopupWindowPosition(TPoint(10, 20), TSize{30, 40}, 8, TRect(),
                                                placed));
  EXPECT_EQ(placed, TRect(0, 20, 30, 60));
  EXPECT_EQ(Run("uses Windows, Types; var R; begin"
                " Result := VarToStr(CalculatePopupWindowPosition(Point(5, 6), nil, 0, nil, R)) +"
                " Format(' %d %d %d %d', [R.Left, R.Top, R.Right, R.Bottom]); end."),
            QStringLiteral("True 5 6 5 6"));
}

// A popup keeps off the excluded rectangle: beside it, or above or below it (TPM_VERTICAL), on
// the side its alignment points to unless that leaves the screen.
TEST_F(WindowsGui, PopupPositionsKeepOffTheExcludedRectangle) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const int right = screen.right() + 1, bottom = screen.bottom() + 1;
  const TRect button(100, 100, 180, 120);  // the button a popup drops from, 80 by 20
  struct TCase {
    TPoint Anchor;
    uint32_t Flags;
    TRect Excluded, Expected;
  };
  const TCase cases[] = {
      {{100, 100}, 0, button, {180, 100, 230, 140}},     // right of it
      {{180, 100}, 8, button, {50, 100, 100, 140}},      // TPM_RIGHTALIGN: left of it
      {{100, 100}, 0x40, button, {100, 120, 150, 160}},  // TPM_VERTICAL: below it
      {{100, 120}, 0x60, button, {100, 60, 150, 100}},   // and bottom-aligned: above it
      {{10, 100}, 8, button, {0, 100, 50, 140}},         // out of its way already
      // No room on the right: the left; no room below: above.
      {{right - 40, 100}, 0, {right - 40, 90, right, 150}, {right - 90, 100, right - 40, 140}},
      {{100, bottom - 10}, 0x40, {90, bottom - 20, 190, bottom},
       {100, bottom - 60, 150, bottom - 20}},
      // Room on neither side: kept on the screen.
      {{0, 100}, 0, {0, 90, right, 150}, {0, 100, 50, 140}},
  };
  for (const TCase& c : cases) {
    TRect placed;
    ASSERT_TRUE(win::CalculatePopupWindowPosition(c.Anchor, TSize{50, 40}, c.Flags, c.Excluded,
                                                  placed));
    EXPECT_EQ(placed, c.Expected) << c.Anchor.X << "," << c.Anchor.Y << " " << c.Flags;
  }
}

TEST_F(WindowsGui, MessageBoxesGoThroughTheDialogProvider) {
  auto provider = std::make_unique<TScriptedDialogs>();
  TScriptedDialogs* scripted = provider.get();
  scripted->AnswerMessage(mrYes);
  auto previous = SetDialogProvider(std::move(provider));
  EXPECT_EQ(VarToStr(RunScript("uses Windows; begin Result := MessageBoxEx(0, 'Go on?', '', 4, 0);"
                               " end.")),
            QStringLiteral("6"));
  EXPECT_EQ(scripted->Pending(), 0);
  EXPECT_EQ(scripted->LastMessage().Text, QStringLiteral("Go on?"));
  SetDialogProvider(std::move(previous));
}

// Asked by a box's Help button: the help context it was given.
struct THelpAsked : TObject {
  std::vector<THelpEventData> Contexts;
  bool Answer(uint16_t, THelpEventData Data, bool& CallHelp) {
    Contexts.push_back(Data);
    CallHelp = false;
    return true;
  }
};

// The buttons each MB_ set shows, the answer the script reads, and the window the box belongs
// to; a handle that is no window fails with 1400 and shows nothing.
TEST_F(WindowsGui, MessageBoxFlagsPickButtonsAnswersAndOwner) {
  struct TCase {
    const char* Call;
    TModalResult Answer;
    std::vector<TMsgDlgBtn> Order;
    TMsgDlgBtn Default;
    bool Owned;
    const char* Result;
  };
  const TCase cases[] = {
      {"MessageBox(%1, 'T', 'C', 6)", mrTryAgain, {mbCancel, mbTryAgain, mbContinue}, mbCancel,
       true, "10"},
      {"MessageBoxEx(%1, 'T', 'C', $206, 0)", mrContinue, {mbCancel, mbTryAgain, mbContinue},
       mbContinue, true, "11"},
      {"MessageBox(%1 - %1, 'T', 'C', $4001)", mrCancel, {mbOK, mbCancel, mbHelp}, mbOK, false,
       "2"},
      {"MessageBox(%1, 'T', 'C', $4000)", mrOk, {mbOK, mbHelp}, mbOK, true, "1"},
  };
  THelpAsked asked;
  Application->OnHelp = Bind<&THelpAsked::Answer>(&asked);
  Form->SetHelpContext(321);
  for (const TCase& c : cases) {
    auto provider = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs* scripted = provider.get();
    scripted->AnswerMessage(c.Answer);
    auto previous = SetDialogProvider(std::move(provider));
    EXPECT_EQ(Run((std::string("uses Windows; begin Result := ") + c.Call + "; end.").c_str()),
              QString::fromLatin1(c.Result)) << c.Call;
    const TMessageRequest& m = scripted->LastMessage();
    EXPECT_EQ(m.Order, c.Order) << c.Call;
    for (TMsgDlgBtn b : c.Order) EXPECT_TRUE(m.Buttons.Contains(b)) << c.Call;
    EXPECT_EQ(m.DefaultButton, c.Default) << c.Call;
    EXPECT_EQ(m.Owner, c.Owned ? HWND(Form->Handle()) : HWND(0)) << c.Call;
    // Help stays in the box and asks for the owner's help; a box without Help has none.
    EXPECT_EQ(bool(m.Help), m.Buttons.Contains(mbHelp)) << c.Call;
    if (m.Help) m.Help();
    SetDialogProvider(std::move(previous));
  }
  Application->OnHelp = {};
  EXPECT_EQ(asked.Contexts, std::vector<THelpEventData>{321});

  auto provider = std::make_unique<TScriptedDialogs>();
  TScriptedDialogs* scripted = provider.get();
  auto previous = SetDialogProvider(std::move(provider));
  sysutils::SetLastError(0);
  EXPECT_EQ(VarToStr(RunScript("uses Windows; begin Result := MessageBox(999999, 'T', '', 0);"
                               " end.")),
            QStringLiteral("0"));
  EXPECT_EQ(sysutils::GetLastError(), 1400);
  EXPECT_TRUE(scripted->Log().isEmpty());
  SetDialogProvider(std::move(previous));
}

// On the screen the box stands centred over the window given, shows Try Again and Continue
// by their captions, and a click on Try Again answers IDTRYAGAIN.
TEST_F(WindowsGui, MessageBoxStandsOverItsOwner) {
  test::TQtDialogsInUse qt;
  Form->SetBounds(300, 200, 400, 300);
  Form->Show();
  QPoint ownerCentre, boxCentre;
  bool ownedByForm = false, continueShown = false;
  test::WatchModalDialog([&](QDialog* box) {
    if (!box->isVisible()) return false;
    ownedByForm = box->parentWidget() && box->parentWidget()->window() == Form->Widget();
    ownerCentre = Form->Widget()->frameGeometry().center();
    boxCentre = box->frameGeometry().center();
    continueShown = test::ButtonCaptioned(box, QStringLiteral("&Continue"))->isVisible();
    test::ButtonCaptioned(box, QStringLiteral("&Try Again"))->click();
    return true;
  });
  EXPECT_EQ(Run("uses Windows; begin Result := MessageBox(%1, 'Again?', 'Box', 6); end."),
            QStringLiteral("10"));
  EXPECT_TRUE(ownedByForm);
  EXPECT_TRUE(continueShown);
  EXPECT_LE((ownerCentre - boxCentre).manhattanLength(), 40)
      << ownerCentre.x() << "," << ownerCentre.y() << " " << boxCentre.x() << "," << boxCentre.y();
}

// A common dialog's Handle is its window while it shows: EndDialog there closes it as its
// Cancel or OK button would, and the handle is 0 again once it has closed.
TEST_F(WindowsGui, DialogWindowsEndThroughTheirHandles) {
  auto previous = SetDialogProvider(nullptr);
  UseQtDialogs();
  test::TCloseModalLater giveUp;
  const char* const source =
      "uses Dialogs, ExtCtrls, Windows;\n"
      "var D, T, H, Ended;\n"
      "procedure Tick(Sender: TObject);\n"
      "begin if D.Handle = 0 then Exit; T.Enabled := False; H := D.Handle;\n"
      "  Ended := EndDialog(H, %1); end;\n"
      "begin H := 0; D := %2.Create(nil); T := TTimer.Create(nil); T.Interval := 10;\n"
      "  T.OnTimer := 'Tick'; Result := VarToStr(D.Execute%3);\n"
      "  Result := Format('%s %d %d %s', [Result, Ord(H <> 0), D.Handle, VarToStr(Ended)]);\n"
      "  %4 T.Free; D.Free; end.";
  auto run = [&](const char* AResult, const char* AClass, const char* AArgs, const char* ATail) {
    return VarToStr(RunScript(QString::fromUtf8(source)
                                  .arg(QLatin1String(AResult), QLatin1String(AClass),
                                       QLatin1String(AArgs), QLatin1String(ATail))
                                  .toUtf8()
                                  .constData()));
  };
  // The answers are the platform's IDCANCEL (2) and IDOK (1).
  EXPECT_EQ(run("2", "TOpenDialog", "(0)", ""), QStringLiteral("False 1 0 True"));
  EXPECT_EQ(run("2", "TTaskDialog", "",
                "Result := Result + ' ' + IntToStr(D.ModalResult);"),
            QStringLiteral("True 1 0 True 2"));
  EXPECT_EQ(run("1", "TColorDialog", "(0)", ""), QStringLiteral("True 1 0 True"));
  SetDialogProvider(std::move(previous));
}

TEST_F(WindowsGui, ClipboardOpensOnce) {
  EXPECT_EQ(Run("uses Windows; begin Result := VarToStr(OpenClipboard(0)) +"
                " VarToStr(OpenClipboard(0)) + VarToStr(CloseClipboard) + VarToStr(CloseClipboard);"
                " end."),
            QStringLiteral("TrueFalseTrueFalse"));
}

}  // namespace
}  // namespace orv
