// The IDE program as a user meets it, through the window's menus, keys and buttons only:
// closing every unit, a script that never ends, a paused run whose units are closed, a form a
// run shows and the user closes, the editing commands while a run stands paused, and cut and
// paste in the editor.

#include "ide/ide_actions.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_scripter.h"
#include "platform/gui/actions.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/timer.h"
#include "tests/case_names.h"
#include "tests/gui/qt_dialogs_watch.h"
#include "tests/ide/window/session_test.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace orv::idetest {
namespace {

using IdeSession = TIdeSessionTest;

// ---- closing every unit --------------------------------------------------------------

class IdeClosingEveryUnit : public IdeSession, public testing::WithParamInterface<int> {};

// Straight after a fresh start (a main unit and a form unit, nothing changed), File > Close all
// or File > Close file twice leaves no unit; the IDE then makes a new unit, opens a file,
// closes that unit when it is the last, and exits.
TEST_P(IdeClosingEveryUnit, LeavesAnIDEWithoutUnitsThatStaysUsable) {
  const bool closeAll = GetParam() == 0;
  if (closeAll) {
    Then("File > Close all", [&] { UserChoosesMenuItem(Window(), "&File", "Close all"); });
  } else {
    Then("File > Close file", [&] { UserChoosesMenuItem(Window(), "&File", "Close file"); });
    Then("File > Close file on the last unit",
         [&] { UserChoosesMenuItem(Window(), "&File", "Close file"); });
  }
  Then("nothing is open", [&] {
    EXPECT_EQ(Engine()->Files()->Count(), 0);
    EXPECT_EQ(Engine()->ActiveFile(), nullptr);
    ExpectMenuOpens();
    EXPECT_FALSE(Enabled(Actions()->acRun));
    EXPECT_FALSE(Enabled(Actions()->acReset));
  });
  Then("File > New Unit", [&] { UserChoosesMenuItem(Window(), "&File", "New Unit"); });
  Then("a unit to type in", [&] {
    ASSERT_EQ(Engine()->Files()->Count(), 1);
    EXPECT_TRUE(EditorFocused(Engine())) << "the new unit's editor has the keys";
    TypeLines(Engine(), {"{ kept }", "begin end;"});
    EXPECT_TRUE(Enabled(Actions()->acRun));
  });
  Then("File > Close file, not saved", [&] {
    FIde.Dialogs().Rule = TUserAnswer::No;
    UserChoosesMenuItem(Window(), "&File", "Close file");
    FIde.Dialogs().Rule = TUserAnswer::Yes;
  });
  Then("File > Open (add to project)", [&] {
    EXPECT_EQ(Engine()->Files()->Count(), 0);
    UserChoosesMenuItem(Window(), "&File", "Open (add to project)");
  });
  Then("the file is open", [&] {
    ASSERT_NE(Engine()->ActiveFile(), nullptr);
    EXPECT_EQ(Engine()->ActiveFile()->UnitName().toStdString(), "Extra");
    ExpectMenuOpens();
  });
  Then("File > Exit", [&] { UserChoosesMenuItem(Window(), "&File", "Exit"); });
  RunSession();
  EXPECT_EQ(Window(), nullptr) << "the program ended at Exit";
  EXPECT_TRUE(FIde.Dialogs().Asked.contains(
      QStringLiteral("message: Confirm: Save changes to Unit1? [No]")))
      << FIde.Dialogs().Asked.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commands, IdeClosingEveryUnit, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& AInfo) {
                           return std::string(AInfo.param == 0 ? "CloseAll" : "CloseFileTwice");
                         });

// ---- cut and paste in the editor ------------------------------------------------------

struct TCutPasteCase {
  const char* Name;
  std::function<void(TIDEEditorForm*)> Cut;
  std::function<void(TIDEEditorForm*)> Paste;
};
ORV_CASE_PRINTS_ITS_NAME(TCutPasteCase)

class IdeCutAndPaste : public IdeSession, public testing::WithParamInterface<TCutPasteCase> {};

// A selection cut goes to the clipboard and leaves the line; a paste puts it back once, each
// way the user gives the commands.
TEST_P(IdeCutAndPaste, CutFillsTheClipboardAndPastePutsItBackOnce) {
  const TCutPasteCase& c = GetParam();
  Then("a line typed, its middle selected", [&] {
    TypeLines(Engine(), {"Xmenu cut testY"});
    Clipboard()->SetAsText(QStringLiteral("before"));
    PlaceCaret(Engine(), 1, 0);
    for (int i = 0; i < 13; ++i) PressInEditor(Engine(), Qt::Key_Right, Qt::ShiftModifier);
  });
  Then("cut", [&] { c.Cut(Window()); });
  Then("the text is on the clipboard", [&] {
    EXPECT_EQ(MemoText(Engine()), "XY");
    EXPECT_EQ(Clipboard()->AsText().toStdString(), "menu cut test");
  });
  Then("paste", [&] { c.Paste(Window()); });
  Then("pasted once", [&] {
    EXPECT_EQ(MemoText(Engine()), "Xmenu cut testY");
    EXPECT_EQ(Clipboard()->AsText().toStdString(), "menu cut test");
    FIde.Session().CloseWindow();
  });
  RunSession();
}

const TCutPasteCase CutPasteCases[] = {
    {"Keys", [](TIDEEditorForm*) { UserKey(Qt::Key_X, Qt::ControlModifier); },
     [](TIDEEditorForm*) { UserKey(Qt::Key_V, Qt::ControlModifier); }},
    {"EditMenu", [](TIDEEditorForm* AWindow) { UserChoosesMenuItem(AWindow, "Edit", "Cut"); },
     [](TIDEEditorForm* AWindow) { UserChoosesMenuItem(AWindow, "Edit", "Paste"); }},
    {"KeysThenMenu", [](TIDEEditorForm*) { UserKey(Qt::Key_X, Qt::ControlModifier); },
     [](TIDEEditorForm* AWindow) { UserChoosesMenuItem(AWindow, "Edit", "Paste"); }},
    {"MenuThenKeys", [](TIDEEditorForm* AWindow) { UserChoosesMenuItem(AWindow, "Edit", "Cut"); },
     [](TIDEEditorForm*) { UserKey(Qt::Key_V, Qt::ControlModifier); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, IdeCutAndPaste, testing::ValuesIn(CutPasteCases),
                         test::CaseName());

// ---- a script that never ends --------------------------------------------------------

// F9 on an endless loop: the menus still open, Shift+F9 pauses it where it stands, F9 goes on,
// Ctrl+F2 stops it; then the IDE is as before the run.
TEST_F(IdeSession, AnEndlessLoopLeavesTheWindowAnsweringAndPauseAndResetAct) {
  Then("the loop typed", [&] { TypeEndlessLoop(Engine()); });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      "running: the menu opens",
      [&] {
        ExpectMenuOpens();
        EXPECT_TRUE(Enabled(Actions()->acPause));
        EXPECT_TRUE(Enabled(Actions()->acReset));
        EXPECT_FALSE(Enabled(Actions()->acRun));
      },
      WhenRunning());
  Then("Shift+F9", [&] { UserKey(Qt::Key_F9, Qt::ShiftModifier); });
  Then(
      "paused in the loop",
      [&] {
        const int line = ShownExecutionLine(Engine());
        EXPECT_TRUE(line == EndlessLoopBodyLine - 1 || line == EndlessLoopBodyLine) << line;
        EXPECT_TRUE(Enabled(Actions()->acRun));
        EXPECT_FALSE(Enabled(Actions()->acPause));
        ExpectMenuOpens();
      },
      WhenPaused());
  Then("F9 goes on", [&] { UserKey(Qt::Key_F9); });
  Then(
      "running again",
      [&] {
        EXPECT_TRUE(Running());
        EXPECT_EQ(ShownExecutionLine(Engine()), -1);
        EXPECT_TRUE(Enabled(Actions()->acPause));
      },
      [&] { return !Engine()->ScripterPaused(); });
  Then("Ctrl+F2", [&] { UserKey(Qt::Key_F2, Qt::ControlModifier); });
  Then(
      "stopped",
      [&] {
    EXPECT_EQ(ShownExecutionLine(Engine()), -1);
    EXPECT_TRUE(Enabled(Actions()->acRun));
    EXPECT_FALSE(Enabled(Actions()->acReset));
    EXPECT_EQ(UnitText(Engine()->ActiveFile()).find(EndlessLoopMarker), 0u);
      },
      WhenRunOver());
  Then("closed", [&] { FIde.Session().CloseWindow(); });
  // Without the window answering, the session cannot end: the watchdog ends the process.
  RunSession(5000);
}

// ---- closing the units of a paused or running script ----------------------------------

class IdeOpeningAProjectDuringARun : public IdeSession, public testing::WithParamInterface<bool> {};

struct TClosingCase {
  const char* Name;
  const char* Menu;
  const char* Item;
  bool Paused;
  // The project after the command: the units open, the window still open.
  int UnitsLeft;
  bool WindowOpen;
};

class IdeClosingARunsUnits : public IdeSession,
                             public testing::WithParamInterface<TClosingCase> {};

// The loop paused at a breakpoint on its body (or running on), then a command that closes,
// removes or replaces its unit, every question answered OK, Yes, and saved: the run stops
// first, as Stop stops it, and the command goes on.
TEST_P(IdeClosingARunsUnits, StopTheRunFirstAndGoOn) {
  const TClosingCase& c = GetParam();
  Then("the loop typed", [&] {
    TypeEndlessLoop(Engine());
    if (!c.Paused) return;
    PlaceCaret(Engine(), 2, EndlessLoopBodyLine);
    PressInEditor(Engine(), Qt::Key_F5);
    EXPECT_TRUE(BreakpointMarked(Engine(), EndlessLoopBodyLine));
  });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      std::string(c.Menu) + " > " + c.Item,
      [&] {
        EXPECT_EQ(Engine()->ScripterPaused(), c.Paused);
        UserChoosesMenuItem(Window(), QString::fromLatin1(c.Menu), QString::fromLatin1(c.Item));
      },
      c.Paused ? WhenPaused() : WhenRunning());
  Then(
      "the run has ended and the command gone on",
      [&] {
        EXPECT_EQ(Engine()->VisibleFileCount(), c.UnitsLeft)
            << FIde.Dialogs().Asked.join(u'\n').toStdString();
        ExpectMenuOpens();
        EXPECT_TRUE(Enabled(Actions()->acRun) || Engine()->Files()->Count() == 0);
        FIde.Session().CloseWindow();
      },
      WhenRunOver());
  RunSession();
  EXPECT_EQ(FIde.Dialogs().Cancelled, false);
  if (!c.WindowOpen) {
    EXPECT_EQ(Window(), nullptr);
  }
}

const TClosingCase ClosingCases[] = {
    {"PausedRemoveFromProject", "&File", "Remove from project", true, 1, true},
    {"PausedCloseAll", "&File", "Close all", true, 0, true},
    {"PausedCloseFile", "&File", "Close file", true, 1, true},
    {"PausedNewProject", "&File", "New project", true, 2, true},
    {"PausedOpenProject", "&File", "Open project", true, 1, true},
    {"PausedExit", "&File", "Exit", true, 2, false},
    {"RunningCloseAll", "&File", "Close all", false, 0, true},
    {"RunningNewProject", "&File", "New project", false, 2, true},
    {"RunningExit", "&File", "Exit", false, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Commands, IdeClosingARunsUnits, testing::ValuesIn(ClosingCases),
                         [](const testing::TestParamInfo<TClosingCase>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// File > Open project during a run: the file dialog and the question about the typed unit come
// while the run still stands; a Cancel leaves it standing. Once a file is chosen and the
// question answered, the run stops and the project opens after it has unwound.
TEST_P(IdeOpeningAProjectDuringARun, StopsNothingBeforeAFileIsChosenAndAnswered) {
  const bool paused = GetParam();
  QStringList runWhenAsked;
  FIde.Dialogs().WhenAsked = [&] {
    runWhenAsked << QString::fromLatin1(Running() ? "running" : "stopped");
  };
  Then("the loop typed", [&] {
    TypeEndlessLoop(Engine());
    if (!paused) return;
    PlaceCaret(Engine(), 2, EndlessLoopBodyLine);
    PressInEditor(Engine(), Qt::Key_F5);
  });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      "File > Open project, cancelled",
      [&] {
        FIde.Dialogs().Rule = TUserAnswer::Cancel;
        UserChoosesMenuItem(Window(), "&File", "Open project");
        FIde.Dialogs().Rule = TUserAnswer::Yes;
      },
      paused ? WhenPaused() : WhenRunning());
  Then("the run stands as it stood, the units open", [&] {
    EXPECT_TRUE(Running()) << "the Cancel stopped the run";
    EXPECT_EQ(Engine()->ScripterPaused(), paused);
    EXPECT_EQ(UnitText(Engine()->ActiveFile()).find(EndlessLoopMarker), 0u);
    ExpectMenuOpens();
  });
  Then("File > Open project, Other.ssproj, the unit saved",
       [&] { UserChoosesMenuItem(Window(), "&File", "Open project"); });
  Then(
      "the project opened once the run had unwound",
      [&] {
        ASSERT_NE(Engine()->ActiveFile(), nullptr);
        EXPECT_EQ(Engine()->ProjectName().toStdString(), "Other");
        EXPECT_EQ(Engine()->ActiveFile()->UnitName().toStdString(), "Other");
        ExpectMenuOpens();
        FIde.Session().CloseWindow();
      },
      WhenRunOver());
  RunSession();
  // The file dialogs, then the questions about the units and the project and the dialog that
  // saves the typed unit: each with the run still standing.
  EXPECT_GE(runWhenAsked.size(), 3) << FIde.Dialogs().Asked.join(u'\n').toStdString();
  EXPECT_FALSE(runWhenAsked.contains(QStringLiteral("stopped")))
      << runWhenAsked.join(u' ').toStdString() << "\n"
      << FIde.Dialogs().Asked.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Runs, IdeOpeningAProjectDuringARun, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& AInfo) {
                           return std::string(AInfo.param ? "Paused" : "RunningOn");
                         });

// ---- a form the run shows --------------------------------------------------------------

// F9 on a new project shows its form over the window's work area, below its menus and tool bars;
// closed with its own close button, the run is over: Script reset disabled, Run enabled.
TEST_F(IdeSession, AFormTheRunShowsOpensOverTheWorkAreaAndClosingItEndsTheRun) {
  TCustomForm* form = nullptr;
  Then("F9", [&] {
    Engine()->SetActiveFile(Engine()->MainUnit());
    FocusEditor(Engine());
    UserKey(Qt::Key_F9);
  });
  Then(
      "the form shows", [&] {
    ASSERT_EQ(Engine()->RunForms().size(), 1u);
    form = Engine()->RunForms()[0];
    EXPECT_TRUE(Enabled(Actions()->acReset));
    const TRect area = Window()->TabControl1->ClientRect();
    const TPoint origin = Window()->TabControl1->ClientToScreen(TPoint{area.Left, area.Top});
    EXPECT_GE(form->Top(), origin.Y) << "the form covers the window's menus and tool bars";
    EXPECT_GE(form->Left(), origin.X);
      },
      [&] { return !Running(); });
  Then("its close button", [&] {
    ASSERT_NE(form, nullptr);
    QCloseEvent close;
    QApplication::sendEvent(form->Widget()->windowHandle(), &close);
  });
  Then("the run is over", [&] {
    EXPECT_TRUE(Engine()->RunForms().empty());
    EXPECT_FALSE(Enabled(Actions()->acReset));
    EXPECT_TRUE(Enabled(Actions()->acRun));
    FIde.Session().CloseWindow();
  });
  RunSession();
}

// ---- a handler that loops for ever behind the run's modal window -------------------------

// Unit1 shows Unit2's form modally; the form's button marks its edit and loops for ever. The
// form blocks the window: only what reaches the run from the form itself can end it.
constexpr int LoopLine = 10;  // 0-based, the loop's body in Unit2
constexpr int LooperTypedLine = 1;
constexpr const char* TypedInLooper = "{ typed in Unit2 }";

void WriteLooperProject(const TProgramUnderTest& AIde) {
  AIde.WriteFile("Unit2.sfm",
                 "object Form2: TForm2\r\n  Left = 40\r\n  Top = 30\r\n  Width = 320\r\n"
                 "  Height = 180\r\n  Caption = 'Looper'\r\n"
                 "  object Button1: TButton\r\n    Left = 20\r\n    Top = 20\r\n"
                 "    Width = 90\r\n    Height = 28\r\n    Caption = 'Loop'\r\n"
                 "    OnClick = Button1Click\r\n  end\r\n"
                 "  object Edit1: TEdit\r\n    Left = 20\r\n    Top = 70\r\n"
                 "    Width = 120\r\n    Height = 24\r\n    Text = 'waiting'\r\n  end\r\n"
                 "end\r\n");
  AIde.WriteFile("Unit2.psc",
                 "{$FORM TForm2, Unit2.sfm}\r\n\r\nuses Dialogs;\r\n\r\n"
                 "procedure Button1Click(Sender: TObject);\r\nvar i: Integer;\r\nbegin\r\n"
                 "  Edit1.Text := 'looping';\r\n  i := 0;\r\n  while i >= 0 do\r\n"
                 "    i := (i + 1) mod 1000;\r\nend;\r\n\r\nbegin\r\nend;\r\n");
  AIde.WriteFile("Unit1.psc",
                 "uses\r\n  Classes, Forms, Dialogs, Unit2;\r\n\r\nvar\r\n  F: TForm2;\r\n"
                 "begin\r\n  F := TForm2.Create(Application);\r\n  F.ShowModal;\r\nend;\r\n");
  AIde.WriteFile("Looper.ssproj", "[Files]\r\nFile1=Unit1.psc\r\nLanguage1=0\r\n"
                                  "File2=Unit2.psc\r\nLanguage2=0\r\nFileCount=2\r\n"
                                  "MainUnit=Unit1\r\n");
}

TCustomForm* LooperForm() {
  for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i)
    if (TCustomForm* form = Screen->CustomForms(i);
        form->Caption() == QStringLiteral("Looper") && form->Visible() &&
        form->FormState().Contains(fsModal))
      return form;
  return nullptr;
}

bool LooperLoops() {
  TCustomForm* form = LooperForm();
  auto* edit = form ? Is<TEdit>(form->FindComponent(QStringLiteral("Edit1"))) : nullptr;
  return edit && edit->Text() == QStringLiteral("looping");
}

// The keys a user presses go to the window that has the focus: the looping form.
void KeyInLooperForm(int AKey, int AModifiers = 0) {
  TCustomForm* form = LooperForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(QGuiApplication::focusWindow(), form->Widget()->windowHandle())
      << "the looping form does not have the keys";
  UserKey(AKey, AModifiers);
}

class IdeLoopBehindTheRunsModalForm : public IdeSession {
protected:
  // The project opened, a line typed into Unit2, F9, and the form's button clicked: the run
  // loops in the handler with the form up.
  void StartTheLoop() {
    WriteLooperProject(FIde);
    FIde.Session().UserAnswers = [](TCustomForm* AForm) { return AForm == LooperForm(); };
    Then("the project opened", [&] { Engine()->OpenProject(FIde.Path("Looper.ssproj")); });
    Then("typed in Unit2", [&] {
      TIDEProjectFile* unit2 = Engine()->Files()->FindByUnitName(QStringLiteral("Unit2"));
      ASSERT_NE(unit2, nullptr);
      Engine()->SetActiveFile(unit2);
      unit2->SetViewMode(vmUnit);
      FocusEditor(Engine());
      PlaceCaret(Engine(), 0, LooperTypedLine);
      TypeInEditor(Engine(), TypedInLooper);
    });
    Then("F9", [&] { UserKey(Qt::Key_F9); });
    Then(
        "the form's button clicked",
        [&] {
          auto* button = Is<TButton>(LooperForm()->FindComponent(QStringLiteral("Button1")));
          ASSERT_NE(button, nullptr);
          UserClick(button, QPoint(button->Width() / 2, button->Height() / 2));
        },
        [] { return LooperForm() != nullptr; });
  }
  // Ctrl+F2 pressed in the looping form ends the run: the form goes, the window answers and
  // what was typed stays.
  void ResetInTheFormEndsTheRun(std::function<bool()> AReady) {
    Then("Ctrl+F2 in the form", [&] { KeyInLooperForm(Qt::Key_F2, Qt::ControlModifier); },
         std::move(AReady));
    Then(
        "the run is over",
        [&] {
          EXPECT_EQ(LooperForm(), nullptr);
          EXPECT_TRUE(Engine()->RunForms().empty());
          EXPECT_EQ(ShownExecutionLine(Engine()), -1);
          EXPECT_TRUE(Enabled(Actions()->acRun));
          EXPECT_FALSE(Enabled(Actions()->acReset));
          ExpectMenuOpens();
          TIDEProjectFile* unit2 = Engine()->Files()->FindByUnitName(QStringLiteral("Unit2"));
          ASSERT_NE(unit2, nullptr);
          EXPECT_NE(UnitText(unit2).find(TypedInLooper), std::string::npos)
              << "the typed text is gone";
          FIde.Session().CloseWindow();
        },
        WhenRunOver());
  }
};

// Ctrl+F2 in the form ends the loop and the form's modal loop; the IDE's other keys pressed
// there (F5, Toggle breakpoint) do not reach the window behind it.
TEST_F(IdeLoopBehindTheRunsModalForm, CtrlF2InTheFormEndsTheRun) {
  StartTheLoop();
  const auto marked = [&] {
    int count = 0;
    for (int line = 0; line < 20; ++line) count += BreakpointMarked(Engine(), line);
    return count;
  };
  Then("F5 in the form", [&] { KeyInLooperForm(Qt::Key_F5); }, LooperLoops);
  Then("no breakpoint was set", [&] {
    EXPECT_TRUE(Running());
    EXPECT_EQ(marked(), 0) << "F5 in the run's form reached the window behind it";
  });
  ResetInTheFormEndsTheRun(LooperLoops);
  RunSession(10000);
}

// Shift+F9 in the form pauses the loop where it stands; the paused form's own F9 goes on;
// Ctrl+F2 ends the run.
TEST_F(IdeLoopBehindTheRunsModalForm, ShiftF9InTheFormPausesTheLoopAndF9GoesOn) {
  StartTheLoop();
  Then("Shift+F9 in the form", [&] { KeyInLooperForm(Qt::Key_F9, Qt::ShiftModifier); },
       LooperLoops);
  Then(
      "paused in the handler's loop",
      [&] {
        ASSERT_NE(Engine()->ActiveFile(), nullptr);
        EXPECT_EQ(Engine()->ActiveFile()->UnitName().toStdString(), "Unit2");
        const int line = ShownExecutionLine(Engine());
        EXPECT_TRUE(line == LoopLine - 1 || line == LoopLine) << line;
        EXPECT_NE(LooperForm(), nullptr);
      },
      WhenPaused());
  // The pause brings the IDE window with the paused line in front; the user clicks the form
  // to give it the keys again.
  Then(
      "the form clicked",
      [&] {
        EXPECT_EQ(QGuiApplication::focusWindow(), FIde.Window()->Widget()->windowHandle())
            << "the pause left the IDE window behind the form";
        UserClick(LooperForm(), QPoint(4, 4));
        LooperForm()->Widget()->activateWindow();
      },
      HeldFor([&] {
        return QGuiApplication::focusWindow() == FIde.Window()->Widget()->windowHandle();
      }));
  Then("F9 in the form goes on", [&] { KeyInLooperForm(Qt::Key_F9); },
       [] { return QGuiApplication::focusWindow() == LooperForm()->Widget()->windowHandle(); });
  ResetInTheFormEndsTheRun(
      HeldFor([&] { return Running() && !Engine()->ScripterPaused() && LooperLoops(); }));
  RunSession(10000);
}

// A message box of the script's own (the platform's real one) over a timer's handler that
// loops for ever: Ctrl+F2 pressed in the box ends the loop and the box, and the run unwinds.
TEST_F(IdeSession, CtrlF2InAScriptsMessageBoxEndsTheLoopBelowIt) {
  FIde.WriteFile("Boxed.psc",
                 "uses Classes, Forms, Dialogs, ExtCtrls;\r\n\r\nvar T: TTimer;\r\n\r\n"
                 "procedure Tick(Sender: TObject);\r\nvar i: Integer;\r\nbegin\r\n"
                 "  T.Enabled := False;\r\n  T.Tag := 1;\r\n  i := 0;\r\n"
                 "  while i >= 0 do\r\n    i := (i + 1) mod 1000;\r\nend;\r\n\r\n"
                 "begin\r\n  T := TTimer.Create(Application);\r\n  T.Interval := 30;\r\n"
                 "  T.OnTimer := 'Tick';\r\n  ShowMessage('Boxed');\r\nend;\r\n");
  FIde.WriteFile("Boxed.ssproj", "[Files]\r\nFile1=Boxed.psc\r\nLanguage1=0\r\nFileCount=1\r\n"
                                 "MainUnit=Boxed\r\n");
  const test::TQtDialogsInUse qtDialogs;
  // A box left up is closed before the session gives up, and the test says so.
  bool leftUp = false;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      leftUp = true;
      box->close();
    }
  });
  guard.start(8000);
  const auto boxed = [] {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
  };
  const auto ticking = [] {
    for (int i = 0; i < Application->ComponentCount(); ++i)
      if (auto* timer = Is<TTimer>(Application->Components(i)); timer && timer->Tag() == 1)
        return true;
    return false;
  };
  Then("the project opened, typed in", [&] {
    Engine()->OpenProject(FIde.Path("Boxed.ssproj"));
    FocusEditor(Engine());
    PlaceCaret(Engine(), 0, 0);
    TypeInEditor(Engine(), "{ typed } ");
  });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      "Ctrl+F2 in the box",
      [&] {
        ASSERT_EQ(QGuiApplication::focusWindow(),
                  QApplication::activeModalWidget()->windowHandle())
            << "the box does not have the keys";
        UserKey(Qt::Key_F2, Qt::ControlModifier);
      },
      [&] { return Running() && boxed() && ticking(); });
  Then(
      "the run is over, the box gone",
      [&] {
        EXPECT_FALSE(boxed());
        EXPECT_TRUE(Enabled(Actions()->acRun));
        ExpectMenuOpens();
        EXPECT_EQ(UnitText(Engine()->ActiveFile()).find("{ typed } "), 0u);
        FIde.Session().CloseWindow();
      },
      WhenRunOver());
  RunSession(10000);
  EXPECT_FALSE(leftUp) << "the box stayed up after Ctrl+F2";
  for (int i = Application->ComponentCount() - 1; i >= 0; --i)
    if (auto* timer = Is<TTimer>(Application->Components(i)); timer && timer->Tag() == 1)
      delete timer;
}

// ---- editing while paused --------------------------------------------------------------

// Paused at a breakpoint, no editing command of the Edit menu or its keys changes the running
// unit's text, its breakpoint mark or where the run stands; the run goes on afterwards.
TEST_F(IdeSession, WhileARunIsPausedNoEditingCommandTouchesItsText) {
  std::string text;
  Then("the loop typed, a breakpoint in it", [&] {
    TypeEndlessLoop(Engine());
    PlaceCaret(Engine(), 2, EndlessLoopBodyLine);
    PressInEditor(Engine(), Qt::Key_F5);
    text = UnitText(Engine()->ActiveFile());
  });
  Then("F9", [&] { UserKey(Qt::Key_F9); });
  Then(
      "paused",
      [&] {
    EXPECT_FALSE(Enabled(Actions()->acUndo));
    EXPECT_FALSE(Enabled(Actions()->acRedo));
    EXPECT_FALSE(Enabled(Actions()->acReplace));
    EXPECT_FALSE(Enabled(Actions()->acCutClipboard));
    EXPECT_FALSE(Enabled(Actions()->acPasteClipboard));
      },
      WhenPaused());
  Then("Edit > Undo", [&] { UserChoosesMenuItem(Window(), "Edit", "Undo"); });
  Then("Edit > Redo", [&] { UserChoosesMenuItem(Window(), "Edit", "Redo"); });
  Then("Ctrl+Z", [&] { UserKey(Qt::Key_Z, Qt::ControlModifier); });
  Then("Ctrl+Shift+Z", [&] { UserKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); });
  Then("Edit > Replace", [&] { UserChoosesMenuItem(Window(), "Edit", "Replace"); });
  Then("Ctrl+R", [&] { UserKey(Qt::Key_R, Qt::ControlModifier); });
  Then("Ctrl+X, Ctrl+V", [&] {
    UserKey(Qt::Key_X, Qt::ControlModifier);
    UserKey(Qt::Key_V, Qt::ControlModifier);
  });
  Then("nothing changed", [&] {
    EXPECT_EQ(UnitText(Engine()->ActiveFile()), text);
    EXPECT_TRUE(BreakpointMarked(Engine(), EndlessLoopBodyLine));
    EXPECT_TRUE(Engine()->ScripterPaused()) << "the run goes on";
    EXPECT_EQ(ShownExecutionLine(Engine()), EndlessLoopBodyLine);
    UserKey(Qt::Key_F2, Qt::ControlModifier);
  });
  Then("stopped", [&] { FIde.Session().CloseWindow(); }, WhenRunOver());
  RunSession();
}

}  // namespace
}  // namespace orv::idetest
