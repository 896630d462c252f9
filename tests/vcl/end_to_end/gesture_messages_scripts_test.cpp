// Gesture and touch messages in scripts: a zoom, a rotation and a touch on a script's form
// reach Application.OnMessage as WM_GESTURE and WM_TOUCH, whose handles the Windows library
// reads and closes; what the handler leaves goes on to OnGesture, and the control closes it.

#include "tests/vcl/end_to_end/gui_script_run.h"

#include "platform/gui/forms.h"
#include "platform/gui/gestures.h"
#include "tools/formrun/form_runner.h"

#include <QPointingDevice>
#include <QTest>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

const char* const GestureScript =
    "uses Forms, Controls, Windows, Messages;\n"
    "var F, Info, Seen;\n"
    "procedure AppMessage(var Msg, Handled);\n"
    "begin\n"
    "  if Msg.message = WM_GESTURE then begin\n"
    "    PrintLn('gesture ' + VarToStr(GetGestureInfo(Msg.lParam, Info)) + ' ' +\n"
    "      IntToStr(Info.dwID) + ' ' + IntToStr(Info.dwFlags) + ' ' + IntToStr(Msg.wParam) +\n"
    "      ' ' + VarToStr(Info.hwndTarget = F.Handle) + ' ' + VarToStr(Info.ullArguments > 0));\n"
    "    Seen := Msg.lParam;\n"
    "    if Info.dwID = 5 then begin Handled := True;\n"
    "      PrintLn('closed ' + VarToStr(CloseGestureInfoHandle(Msg.lParam)) +\n"
    "        VarToStr(CloseGestureInfoHandle(Msg.lParam))); end;\n"
    "  end else if Msg.message = WM_TOUCH then begin Handled := True;\n"
    "    PrintLn('touch ' + IntToStr(Msg.wParam) + ' ' +\n"
    "      VarToStr(CloseTouchInputHandle(Msg.lParam)) +\n"
    "      VarToStr(CloseTouchInputHandle(Msg.lParam)));\n"
    "  end;\n"
    "end;\n"
    "procedure Gesture(Sender, EventInfo; var Handled);\n"
    "begin PrintLn('OnGesture ' + IntToStr(EventInfo.GestureID) + ' ' +\n"
    "  VarToStr(GetGestureInfo(Seen, Info))); Handled := True; end;\n"
    "begin F := TForm.Create(Application); F.Name := 'Touched';\n"
    "  F.Touch.InteractiveGestures := [igZoom, igRotate]; F.OnGesture := 'Gesture';\n"
    "  Application.OnMessage := 'AppMessage'; F.Show; end.";

// The script's form of that name and its gesture engine, once two fingers have spread apart
// on it (a zoom).
TForm* Zoomed(const char* AForm, TCustomGestureEngine*& AEngine) {
  auto* form = Is<TForm>(Application->FindComponent(QString::fromLatin1(AForm)));
  AEngine = form ? form->Touch()->GestureEngine() : nullptr;
  if (!AEngine) {
    ADD_FAILURE() << "no form " << AForm << " taking gestures";
    return nullptr;
  }
  AEngine->TouchPoints({{20, 50}, {60, 50}});
  AEngine->TouchPoints({{10, 50}, {70, 50}});
  return form;
}

TEST(ScriptGestures, MessagesCarryHandlesTheScriptReadsAndCloses) {
  const TGuiScriptRun run = RunGuiScript(GestureScript, "", [&](TFormRunner&) {
    TCustomGestureEngine* engine = nullptr;
    TForm* form = Zoomed("Touched", engine);
    if (!form) return;
    // The fingers turned: a rotation, which the script takes.
    engine->TouchPoints({{40, 20}, {40, 80}});
    engine->TouchPoints({});
    // A finger on the window: WM_TOUCH with one point.
    QPointingDevice* device = QTest::createTouchDevice();
    QTest::touchEvent(form->Widget(), device).press(0, QPoint(30, 30));
    QTest::touchEvent(form->Widget(), device).release(0, QPoint(30, 30));
  });
  EXPECT_EQ(run.Error.toStdString(), "");
  const String output = run.Output;
  // The zoom goes on to OnGesture, during which its handle can still be read; the rotation is
  // taken and closed by the script (once: a second close fails).
  EXPECT_TRUE(output.startsWith(QStringLiteral("gesture True 3 1 3 True True\nOnGesture 259 True\n")))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("gesture True 5 1 5 True True\nclosed TrueFalse\n")))
      << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("OnGesture 261"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("touch 1 TrueFalse\n"))) << output.toStdString();
}

// The handle of a gesture the control handled is closed once the control is done with it.
TEST(ScriptGestures, TheControlClosesWhatItHandles) {
  const TGuiScriptRun run = RunGuiScript(
      "uses System, Forms, Controls, Windows, Messages;\n"
      "var F, Info, Seen;\n"
      "procedure AppMessage(var Msg, Handled);\n"
      "begin if Msg.message = WM_GESTURE then Seen := Msg.lParam; end;\n"
      "procedure Check(Sender);\n"
      "begin PrintLn(VarToStr(GetGestureInfo(Seen, Info)) + ' ' + IntToStr(GetLastError) + ' ' +\n"
      "  VarToStr(GetGestureInfo(0, Info)) + ' ' + VarToStr(CloseTouchInputHandle(77))); end;\n"
      "begin F := TForm.Create(Application); F.Name := 'Handled'; Seen := 0;\n"
      "  F.Touch.InteractiveGestures := [igZoom]; F.OnClick := 'Check';\n"
      "  Application.OnMessage := 'AppMessage'; F.Show; end.",
      "", [&](TFormRunner&) {
        TCustomGestureEngine* engine = nullptr;
        TForm* form = Zoomed("Handled", engine);
        if (!form) return;
        engine->TouchPoints({});
        form->Click();
      });
  EXPECT_EQ(run.Error.toStdString(), "");
  EXPECT_EQ(run.Output.toStdString(), "False 6 False False\n");
}

}  // namespace
}  // namespace orv::test
