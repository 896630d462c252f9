// The IDE action module over an engine with an editor: captions, shortcuts and images of the
// command set, which commands are enabled with no project, while editing, running and paused,
// the Undo and Redo captions, and where Copy goes.

#include "ide/ide_actions.h"
#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/forms.h"
#include "platform/gui/imglist.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/stdctrls.h"
#include "source/core/script.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace orv::idetest {
namespace {

// Engine and scripter events handed to test code.
struct TProbe : public TObject {
  // Either function may stay empty. The two methods test for that first, since calling an empty
  // std::function throws.
  std::function<void(bool)> OnRunning;
  std::function<void()> OnStop;
  // Bind takes a member function as a template argument, so a capturing lambda cannot be bound
  // directly. These methods have the event's signature and pass the call on to whatever the test
  // stored.
  void Running(TObject*, bool ARunning) { if (OnRunning) OnRunning(ARunning); }
  void Stopped(TObject*) { if (OnStop) OnStop(); }
};

// The editor control's headers and the dialog provider's cannot meet in one unit: the
// message boxes of these tests are not asked for.
class IdeActions : public testing::Test {
protected:
  // The form is shown and made active, and its events are processed, before a test asks for the
  // focus. The memo is bound to the engine here but the action module is not: tests that need it
  // call SetEngine themselves, and one relies on its absence.
  IdeActions() {
    FScripter = std::make_unique<TIDEScripter>(nullptr);
    FEngine = std::make_unique<TIDEEngine>(nullptr);
    FScripter->SetEngine(FEngine.get());
    FForm = new TForm(nullptr, 0);
    FForm->SetBounds(0, 0, 640, 400);
    FMemo = new TIDEMemo(FForm);
    FMemo->SetParent(FForm);
    FMemo->SetBounds(0, 0, 600, 300);
    FEdit = new TEdit(FForm);
    FEdit->SetParent(FForm);
    FEdit->SetBounds(0, 320, 200, 24);
    FForm->Show();
    QApplication::setActiveWindow(FForm->Widget());
    QCoreApplication::processEvents();
    FMemo->SetEngine(FEngine.get());
    FActions = new TdmIDEActions(FForm);
  }
  // The form goes first because the memo and the action module it owns refer to the engine. The
  // scripter goes last, as the engine was attached to it.
  ~IdeActions() override {
    delete FForm;
    FEngine.reset();
    FScripter.reset();
  }

  // Adds a Pascal unit and makes it the active one. The active file is set to null and back after
  // the source is in place, so that the activation takes place when the script already holds the
  // text the editor should show.
  void MakeUnit(const char* ASource) {
    TIDEProjectFile* file = FEngine->NewUnit(slPascal);
    TStringList lines;
    lines.SetText(QString::fromUtf8(ASource));
    file->Script()->SetSourceCode(&lines);
    FEngine->SetActiveFile(nullptr);
    FEngine->SetActiveFile(file);
  }

  // The names of the enabled actions among the run and debug commands, joined by ",".
  std::string RunCommandsEnabled() {
    // The enabled states are brought up to date first, so a caller may ask at any moment, even
    // from inside an engine event. The names come out in the order of the loop below, not in that
    // of the action list.
    FActions->UpdateActions();
    std::string names;
    for (TAction* action : {FActions->acRun, FActions->acCompile, FActions->acStepOver,
                            FActions->acTraceInto, FActions->acRunTo, FActions->acPause,
                            FActions->acReturn, FActions->acEvaluate, FActions->acReset,
                            FActions->acAddWatch, FActions->acToggleBreak}) {
      if (!action->Enabled()) continue;
      if (!names.empty()) names += ',';
      // Dropping two characters removes the "ac" prefix: acRun gives "Run".
      names += action->Name().mid(2).toStdString();
    }
    return names;
  }

  std::unique_ptr<TIDEScripter> FScripter;
  std::unique_ptr<TIDEEngine> FEngine;
  // Deleted by hand in the destructor. The memo, the edit and the action module are created with
  // this form as owner, so their pointers are not deleted separately.
  TForm* FForm = nullptr;
  TIDEMemo* FMemo = nullptr;
  TEdit* FEdit = nullptr;
  TdmIDEActions* FActions = nullptr;
};

TEST_F(IdeActions, TheCommandSetHasItsCaptionsShortcutsAndImages) {
  struct TRow {
    TAction* Action;
    const char* Caption;
    const char* Hint;
    const char* ShortCut;
    int Image;
  };
  // The expected shortcuts are compared as text, with the modifiers in the order ShortCutToText
  // writes them: "Shift+Ctrl+S", not "Ctrl+Shift+S". An empty string stands for no shortcut.
  const TdmIDEActions& a = *FActions;
  const TRow rows[] = {
      {a.acNewUnit, "New Unit...", "New unit", "", 33},
      {a.acOpenFile, "Open (add to project)...", "Open file", "", 34},
      {a.acSaveFile, "Save", "Save file", "Ctrl+S", 36},
      {a.acSaveAll, "Save all", "Save all", "Shift+Ctrl+S", 35},
      {a.acCompile, "Compile", "Compile", "Ctrl+F9", -1},
      {a.acRun, "Run", "Run", "F9", 9},
      {a.acStepOver, "Step over", "Step over", "F8", 11},
      {a.acTraceInto, "Trace into", "Trace into", "F7", 12},
      {a.acRunTo, "Run to cursor", "Run to cursor", "F4", 16},
      {a.acReturn, "Run until return", "Run until return", "Shift+F11", 13},
      {a.acPause, "Pause", "Pause", "Shift+F9", 7},
      {a.acReset, "Script reset", "Script reset", "Ctrl+F2", 8},
      {a.acAddWatch, "Add watch", "Add watch", "Ctrl+F5", 5},
      {a.acToggleBreak, "Toggle breakpoint", "Toggle breakpoint", "F5", 4},
      {a.acToggleFormUnit, "Toggle Form/Unit", "", "F12", -1},
      {a.acDeleteControl, "Delete", "", "Ctrl+Del", -1},
      {a.acRedo, "Redo", "", "Shift+Ctrl+Z", 41},
      {a.acUndo, "Undo", "", "Ctrl+Z", 38},
      {a.acReplace, "Replace", "", "Ctrl+R", 40},
      {a.acSearchAgain, "Search again", "", "F3", -1},
  };
  for (const TRow& row : rows) {
    // Adds the caption to each failure message, as the checks below are the same for every row.
    SCOPED_TRACE(row.Caption);
    EXPECT_EQ(row.Action->Caption().toStdString(), row.Caption);
    EXPECT_EQ(row.Action->Hint().toStdString(), row.Hint);
    EXPECT_EQ(ShortCutToText(row.Action->ShortCut()).toStdString(), row.ShortCut);
    EXPECT_EQ(row.Action->ImageIndex(), row.Image);
  }
  // With 45 actions the last index is 44, checked two lines down. With 42 images the last index is
  // 41, the one Redo uses above, so dropping an image from the end would leave Redo without its
  // picture.
  EXPECT_EQ(FActions->ActionList1->ActionCount(), 45);
  EXPECT_EQ(FActions->ActionList1->Actions(0), FActions->acNewUnit);
  EXPECT_EQ(FActions->ActionList1->Actions(44), FActions->acSearchAgain);
  EXPECT_EQ(FActions->ImageList1->Count(), 42);
  EXPECT_EQ(FActions->LastSearch(), lsNone);
}

TEST_F(IdeActions, OnlyTheFileCommandsAreEnabledWithoutAnEngine) {
  // The fixture has not called SetEngine on the module, so this refresh runs with no engine at
  // all.
  FActions->UpdateActions();
  std::string enabled;
  for (int i = 0; i < FActions->ActionList1->ActionCount(); ++i) {
    auto* action = static_cast<TAction*>(FActions->ActionList1->Actions(i));
    // Each name is followed by a comma, the last one included, which is why the expected text ends
    // in one.
    if (action->Enabled()) enabled += action->Name().mid(2).toStdString() + ',';
  }
  // The file commands have no rule: without an engine they do nothing.
  EXPECT_EQ(enabled,
            "NewUnit,NewForm,OpenFile,SaveFile,SaveAsFile,SaveAll,CloseFile,CloseAll,Exit,"
            "SaveProjectAs,RemoveFromProject,NewProject,OpenProject,");
}

// RunProject returns only when the run is over, so the states in between are recorded from events
// during the call and compared afterwards.
TEST_F(IdeActions, RunCommandsFollowTheScriptersState) {
  FActions->SetEngine(FEngine.get());
  EXPECT_EQ(RunCommandsEnabled(), "") << "no project";
  MakeUnit("var A;\nbegin\n  A := 1;\n  A := 2;\nend\n");
  EXPECT_EQ(RunCommandsEnabled(), "Run,Compile,StepOver,TraceInto,RunTo,AddWatch,ToggleBreak")
      << "editing";

  std::string running, paused;
  TProbe probe;
  // Only the first report of a start is kept. A later one, for example after a pause, cannot
  // overwrite the text.
  probe.OnRunning = [&](bool ARunning) {
    if (ARunning && running.empty()) running = RunCommandsEnabled();
  };
  // The first stop is recorded and then the run is reset, which lets RunProject return. The guard
  // ignores further reports of a stop, so the states seen after the reset are not taken for the
  // paused ones.
  probe.OnStop = [&] {
    if (!paused.empty()) return;
    paused = RunCommandsEnabled();
    FEngine->DebugReset();
  };
  FEngine->OnRunningChanged = Bind<&TProbe::Running>(&probe);
  FScripter->OnSingleDebugHook = Bind<&TProbe::Stopped>(&probe);
  FEngine->DebugToggleBreak(4);
  FEngine->RunProject();
  EXPECT_EQ(running, "Pause,Reset,AddWatch,ToggleBreak");
  // Not Compile: the paused run stands in the code a compile would replace.
  EXPECT_EQ(paused, "Run,StepOver,TraceInto,RunTo,Return,Evaluate,Reset,AddWatch,ToggleBreak");
  // After the reset the same commands as before the run are enabled, Compile among them.
  EXPECT_EQ(RunCommandsEnabled(), "Run,Compile,StepOver,TraceInto,RunTo,AddWatch,ToggleBreak");
}

TEST_F(IdeActions, CodeViewCommandsAndUndoCaptions) {
  FActions->SetEngine(FEngine.get());
  MakeUnit("begin\nend\n");
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acFind->Enabled());
  EXPECT_TRUE(FActions->acSelectAll->Enabled());
  EXPECT_FALSE(FActions->acToggleFormUnit->Enabled()) << "the unit has no form";
  EXPECT_FALSE(FActions->acLock->Enabled());
  EXPECT_FALSE(FActions->acAlignToGrid->Enabled());
  EXPECT_TRUE(FActions->acSetMainUnit->Enabled());
  EXPECT_FALSE(FActions->acUndo->Enabled());

  // Synthesized keys go to the memo's widget, but the focus is set and checked first so that the
  // editor is in the state a typing user would have it in.
  FMemo->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(FMemo->Focused());
  QTest::keyClicks(FMemo->Widget(), QStringLiteral("x"));
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acUndo->Enabled());
  EXPECT_EQ(FActions->acUndo->Caption().toStdString(), "Undo")
      << "the code view's caption names no step";
  // The typed "x" is the one edit made so far, so a single undo brings the first line back to
  // "begin" and gives Redo something to do.
  FActions->acUndo->Execute();
  EXPECT_EQ(FMemo->Lines()->Strings(0).toStdString(), "begin");
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acRedo->Enabled());
}

TEST_F(IdeActions, CopyGoesToTheFocusedView) {
  FActions->SetEngine(FEngine.get());
  MakeUnit("begin\nend\n");
  // Text left by an earlier test could otherwise satisfy the checks below.
  QGuiApplication::clipboard()->clear();

  // The editor has the focus and a selection: the editor copies.
  FMemo->SetFocus();
  QCoreApplication::processEvents();
  FMemo->SelectAll();
  FActions->UpdateActions();
  ASSERT_TRUE(FActions->acCopyClipboard->Enabled());
  FActions->acCopyClipboard->Execute();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("begin")));

  // An edit elsewhere has the focus: the copy is its own, by the window message.
  FEdit->SetText(QStringLiteral("edit text"));
  FEdit->SetFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(FEdit->Focused());
  FEdit->SelectAll();
  // The focus has moved since the last refresh, and whether Copy is enabled depends on which view
  // has it.
  FActions->UpdateActions();
  EXPECT_TRUE(FActions->acCopyClipboard->Enabled()) << "the editor has no focus";
  FActions->acCopyClipboard->Execute();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "edit text");

  // Paste into the edit, likewise.
  FEdit->SetText(QString());
  // The edit was emptied just before and still has the focus, so its text can only come from the
  // clipboard, where the copy above put it.
  FActions->acPasteClipboard->Execute();
  EXPECT_EQ(FEdit->Text().toStdString(), "edit text");
}

// The case of the word does not matter, but it must be the very first thing in the text: leading
// blanks make the answer false. "obj" covers a text shorter than the word itself.
TEST_F(IdeActions, FormTextOnTheClipboardIsTextStartingWithObject) {
  const std::pair<const char*, bool> cases[] = {
      {"object Button1: TButton\nend", true},
      {"OBJECT Form1: TForm\nend", true},
      {"  object Button1: TButton", false},
      {"obj", false},
      {"", false},
  };
  for (const auto& [text, expected] : cases) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    EXPECT_EQ(TdmIDEActions::ClipboardHasFormText(), expected) << text;
  }
  // A cleared clipboard is a case of its own, apart from the empty text set in the loop.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(TdmIDEActions::ClipboardHasFormText());
}

// The memo is detached by hand, but the action module still has its engine when that is destroyed,
// and must drop the pointer by itself.
TEST_F(IdeActions, TheModuleForgetsADestroyedEngine) {
  FActions->SetEngine(FEngine.get());
  MakeUnit("begin\nend\n");
  FMemo->SetEngine(nullptr);
  FEngine.reset();
  EXPECT_EQ(FActions->Engine(), nullptr);
  FActions->UpdateActions();
  EXPECT_FALSE(FActions->acRun->Enabled());
  // There is no expectation here: the point is that executing a command without an engine returns
  // quietly.
  FActions->acRun->Execute();
}

}  // namespace
}  // namespace orv::idetest
