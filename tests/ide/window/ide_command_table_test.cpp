// Every menu command, tool-bar button and shortcut of the IDE program, tried in each state a
// user reaches: nothing open; one new unit with typed text; several changed units, some named,
// some not; a script running on that never ends; a run paused at a breakpoint; stepping; a form
// a run shows; a form in design with a control placed on it. Each cell runs the command as the
// user gives it, answering every question Yes, and again No and Cancel when it asked anything.
// After it the program still runs and answers (its File menu opens), nothing the user typed is
// gone unless a question named its unit, a Cancel closed nothing, and no error reached the user.
//
// Where a form project's run stands when the user stops it or closes what it runs on: paused or
// running on in a form's click handler, paused in a timer's handler, inside a modal form or a
// message box the script shows, in the endless loop of a modal form's click handler, inside
// Wait, and a data form it shows over a SQLite file with a value typed into a grid's cell and not
// posted. There the commands that stop the run or close, remove or replace its units are tried:
// each waits until the run has unwound, frees nothing the run stands on (the sanitizer build
// runs this table), and loses nothing typed unasked. Behind the run's modal window the user
// presses keys in that window: Script reset's reaches the run from there. A typed record is
// kept (being edited, or posted to the file) unless "Save the changes to the record?" was asked.
//
// The test program runs in shards (CMake): each cell starts the program afresh.

#include "ide/ide_actions.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_tool_palette.h"
#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/forms.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/filenames.h"
#include "source/core/script.h"
#include "tests/ide/window/window_designer.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <set>

namespace orv::idetest {
namespace {

// ---- the states -----------------------------------------------------------------------------

enum class TState {
  Nothing,
  OneUnit,
  SeveralChanged,
  Running,
  Paused,
  Stepping,
  FormRunning,
  FormDesigned,
  // Where a form project's run stands.
  PausedInClick,
  RunningInClick,
  PausedInTimer,
  InModalForm,
  InMessageBox,
  LoopingInModalForm,
  InWait,
  PausedInModalClick,  // paused in the click handler of the run's modal form
  PendingRecord,       // the run's data form holds a value typed into a grid cell, not posted
};

// The run stands in a form project's code the state opened.
bool InFormProject(TState AState) { return AState >= TState::PausedInClick; }
// A modal window of the run's is up until the user ends it; the IDE window stays usable.
bool ModalRun(TState AState) {
  return AState == TState::InModalForm || AState == TState::InMessageBox ||
         AState == TState::LoopingInModalForm || AState == TState::PausedInModalClick;
}

const char* StateName(TState AState) {
  switch (AState) {
    case TState::Nothing: return "NothingOpen";
    case TState::OneUnit: return "OneNewUnitTyped";
    case TState::SeveralChanged: return "SeveralChangedUnits";
    case TState::Running: return "RunningOn";
    case TState::Paused: return "PausedAtBreakpoint";
    case TState::Stepping: return "Stepping";
    case TState::FormRunning: return "FormRunning";
    case TState::FormDesigned: return "FormDesignedAndChanged";
    case TState::PausedInClick: return "PausedInAClickHandler";
    case TState::RunningInClick: return "RunningOnInAClickHandler";
    case TState::PausedInTimer: return "PausedInATimerHandler";
    case TState::InModalForm: return "InAModalForm";
    case TState::InMessageBox: return "InAMessageBox";
    case TState::LoopingInModalForm: return "LoopingInAModalFormsClickHandler";
    case TState::InWait: return "InWait";
    case TState::PausedInModalClick: return "PausedInAModalFormsClickHandler";
    case TState::PendingRecord: return "DataFormWithAnUnpostedRecord";
  }
  return "";
}

// ---- the commands ---------------------------------------------------------------------------

enum class TTrigger { Menu, Button, Key, CloseButton };

struct TCommand {
  TTrigger Trigger;
  const char* Menu;  // Menu: the menu's title
  const char* Item;  // Menu: the item's caption; Button: the button's hint; Key: the keys
};

constexpr TCommand Commands[] = {
    {TTrigger::Menu, "&File", "New Unit..."},
    {TTrigger::Menu, "&File", "New Form..."},
    {TTrigger::Menu, "&File", "New project..."},
    {TTrigger::Menu, "&File", "Open project..."},
    {TTrigger::Menu, "&File", "Open (add to project)..."},
    {TTrigger::Menu, "&File", "Remove from project"},
    {TTrigger::Menu, "&File", "Save"},
    {TTrigger::Menu, "&File", "Save as..."},
    {TTrigger::Menu, "&File", "Save project as..."},
    {TTrigger::Menu, "&File", "Save all"},
    {TTrigger::Menu, "&File", "Close file"},
    {TTrigger::Menu, "&File", "Close all"},
    {TTrigger::Menu, "&File", "Exit"},
    {TTrigger::Menu, "Edit", "Undo"},
    {TTrigger::Menu, "Edit", "Redo"},
    {TTrigger::Menu, "Edit", "Cut"},
    {TTrigger::Menu, "Edit", "Copy"},
    {TTrigger::Menu, "Edit", "Paste"},
    {TTrigger::Menu, "Edit", "Delete"},
    {TTrigger::Menu, "Edit", "Select All"},
    {TTrigger::Menu, "Edit", "Find"},
    {TTrigger::Menu, "Edit", "Replace"},
    {TTrigger::Menu, "Edit", "Search again"},
    {TTrigger::Menu, "Edit", "Align to Grid"},
    {TTrigger::Menu, "Edit", "Bring to Front"},
    {TTrigger::Menu, "Edit", "Send to Back"},
    {TTrigger::Menu, "Edit", "Align..."},
    {TTrigger::Menu, "Edit", "Size..."},
    {TTrigger::Menu, "Edit", "Tab Order..."},
    {TTrigger::Menu, "Edit", "Lock controls"},
    {TTrigger::Menu, "View", "Object Inspector"},
    {TTrigger::Menu, "View", "Tool Palette"},
    {TTrigger::Menu, "View", "Watches"},
    {TTrigger::Menu, "View", "Library Browser"},
    {TTrigger::Menu, "View", "Toggle Form/Unit"},
    {TTrigger::Menu, "&Run", "Run"},
    {TTrigger::Menu, "&Run", "Compile"},
    {TTrigger::Menu, "&Run", "Step over"},
    {TTrigger::Menu, "&Run", "Trace into"},
    {TTrigger::Menu, "&Run", "Run to cursor"},
    {TTrigger::Menu, "&Run", "Run until return"},
    {TTrigger::Menu, "&Run", "Pause"},
    {TTrigger::Menu, "&Run", "Script reset"},
    {TTrigger::Menu, "&Run", "Add watch"},
    {TTrigger::Menu, "&Run", "Toggle breakpoint"},
    {TTrigger::Menu, "Project", "Select Main Unit..."},
    {TTrigger::Menu, "Tools", "Designer Options..."},
    {TTrigger::Button, nullptr, "New project"},
    {TTrigger::Button, nullptr, "Open project"},
    {TTrigger::Button, nullptr, "Save all"},
    {TTrigger::Button, nullptr, "New unit"},
    {TTrigger::Button, nullptr, "New form"},
    {TTrigger::Button, nullptr, "Open file"},
    {TTrigger::Button, nullptr, "Save file"},
    {TTrigger::Button, nullptr, "Cut"},
    {TTrigger::Button, nullptr, "Copy"},
    {TTrigger::Button, nullptr, "Paste"},
    {TTrigger::Button, nullptr, "Run"},
    {TTrigger::Button, nullptr, "Pause"},
    {TTrigger::Button, nullptr, "Script reset"},
    {TTrigger::Button, nullptr, "Trace into"},
    {TTrigger::Button, nullptr, "Step over"},
    {TTrigger::Button, nullptr, "Toggle breakpoint"},
    {TTrigger::Button, nullptr, "Add watch"},
    {TTrigger::Key, nullptr, "Ctrl+S"},
    {TTrigger::Key, nullptr, "Shift+Ctrl+S"},
    {TTrigger::Key, nullptr, "Ctrl+F9"},
    {TTrigger::Key, nullptr, "F9"},
    {TTrigger::Key, nullptr, "F8"},
    {TTrigger::Key, nullptr, "F7"},
    {TTrigger::Key, nullptr, "F4"},
    {TTrigger::Key, nullptr, "Shift+F11"},
    {TTrigger::Key, nullptr, "Shift+F9"},
    {TTrigger::Key, nullptr, "Ctrl+F2"},
    {TTrigger::Key, nullptr, "Ctrl+F7"},
    {TTrigger::Key, nullptr, "Ctrl+F5"},
    {TTrigger::Key, nullptr, "F5"},
    {TTrigger::Key, nullptr, "F12"},
    {TTrigger::Key, nullptr, "Ctrl+C"},
    {TTrigger::Key, nullptr, "Ctrl+X"},
    {TTrigger::Key, nullptr, "Ctrl+V"},
    {TTrigger::Key, nullptr, "Ctrl+Del"},
    {TTrigger::Key, nullptr, "Shift+Ctrl+Z"},
    {TTrigger::Key, nullptr, "Ctrl+Z"},
    {TTrigger::Key, nullptr, "Ctrl+F"},
    {TTrigger::Key, nullptr, "Ctrl+R"},
    {TTrigger::Key, nullptr, "F3"},
    {TTrigger::Key, nullptr, "F11"},
    {TTrigger::Key, nullptr, "Ctrl+Alt+P"},
    {TTrigger::Key, nullptr, "Ctrl+Alt+W"},
};

// What stops a run or closes, removes or replaces what it runs on.
constexpr TCommand RunStoppingCommands[] = {
    {TTrigger::Key, nullptr, "Ctrl+F2"},
    {TTrigger::Menu, "&Run", "Script reset"},
    {TTrigger::Menu, "&File", "Close all"},
    {TTrigger::Menu, "&File", "Close file"},
    {TTrigger::Menu, "&File", "Remove from project"},
    {TTrigger::Menu, "&File", "New project..."},
    {TTrigger::Menu, "&File", "Open project..."},
    {TTrigger::Menu, "&File", "Exit"},
    {TTrigger::CloseButton, nullptr, "the window's close button"},
};

std::string CommandName(const TCommand& ACommand) {
  std::string text;
  switch (ACommand.Trigger) {
    case TTrigger::Menu: text = std::string("Menu ") + ACommand.Menu + ' ' + ACommand.Item; break;
    case TTrigger::Button: text = std::string("Button ") + ACommand.Item; break;
    case TTrigger::Key: text = std::string("Key ") + ACommand.Item; break;
    case TTrigger::CloseButton: text = std::string("Click ") + ACommand.Item; break;
  }
  std::string name;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    else if (c == ' ' || c == '+' || c == '/') name += '_';
  return name;
}

// The keys of a shortcut text as Qt gives them.
void QtKeys(const char* AText, int& AKey, int& AModifiers) {
  uint16_t vk = 0;
  TShiftState shift;
  ShortCutToKey(TextToShortCut(QString::fromLatin1(AText)), vk, shift);
  AKey = vk >= VK_F1 && vk <= VK_F12 ? Qt::Key_F1 + (vk - VK_F1)
         : vk == VK_DELETE           ? int(Qt::Key_Delete)
                                     : int(Qt::Key_A) + (vk - 'A');
  AModifiers = (shift.Contains(ssCtrl) ? int(Qt::ControlModifier) : 0) |
               (shift.Contains(ssShift) ? int(Qt::ShiftModifier) : 0) |
               (shift.Contains(ssAlt) ? int(Qt::AltModifier) : 0);
}

// ---- the cells --------------------------------------------------------------------------------

struct TCell {
  TState State;
  const TCommand* Command;
};

void PrintTo(const TCell& ACell, std::ostream* AStream) {
  *AStream << StateName(ACell.State) << ' ' << CommandName(*ACell.Command);
}

// Undo and Redo take back the user's own typing, and on a form in design Cut and Delete take
// away the control the user selected: what goes is no loss.
bool TakesBackTyping(const TCell& ACell) {
  const std::string item = ACell.Command->Item;
  if (item == "Undo" || item == "Redo" || item == "Ctrl+Z" || item == "Shift+Ctrl+Z") return true;
  return ACell.State == TState::FormDesigned &&
         (item == "Cut" || item == "Delete" || item == "Ctrl+X" || item == "Ctrl+Del");
}

std::vector<TCell> AllCells() {
  std::vector<TCell> cells;
  for (TState state : {TState::Nothing, TState::OneUnit, TState::SeveralChanged, TState::Running,
                       TState::Paused, TState::Stepping, TState::FormRunning,
                       TState::FormDesigned})
    for (const TCommand& command : Commands) cells.push_back({state, &command});
  for (TState state : {TState::PausedInClick, TState::RunningInClick, TState::PausedInTimer,
                       TState::InModalForm, TState::InMessageBox,
                       TState::LoopingInModalForm, TState::InWait,
                       TState::PausedInModalClick, TState::PendingRecord})
    for (const TCommand& command : RunStoppingCommands) cells.push_back({state, &command});
  return cells;
}

// What the sound behaviour of a cell awaits, when it is not there yet: a failure names it.
const char* Awaits(const TCell& ACell) {
  const std::string item = ACell.Command->Item;
  const bool replacesProject = item.starts_with("New project") || item.starts_with("Open project");
  if (replacesProject && ACell.State != TState::Nothing && !InFormProject(ACell.State))
    return "the per-unit questions before a project is replaced (the branch wip/mainwin)";
  return nullptr;
}

struct TTyped {
  std::string Marker;
  String Unit;
  // The marker names a component placed on the unit's form rather than typed text.
  bool Placed = false;
  // The marker was typed into a record of the run's data form.
  bool Record = false;
};

class IdeCommandTable : public testing::TestWithParam<TCell> {
protected:
  // Runs the cell with every question answered AAnswer; true when the command asked anything.
  bool RunCell(TUserAnswer AAnswer);

private:
  void BuildState(TProgramUnderTest& AIde, std::vector<TTyped>& ATyped);
  void Trigger(TProgramUnderTest& AIde);
};

// ---- the form project of the run states -----------------------------------------------------

// Unit1 shows TForm2 (or waits, or shows a message); Unit2's form has a button and an edit, and
// in the timer state a timer its OnShow starts. Lines of Unit2 (0-based) where the states stop.
constexpr int ClickStopLine = 9;   // ShowMessage(Edit1.Text) in Button1Click
constexpr int TimerStopLine = 22;  // in Timer1Timer
constexpr int TypedLine = 1;       // an empty line the user types into
constexpr const char* TypedInUnit2 = "{ typed in Unit2 }";
constexpr const char* HeldMessage = "Held by the user";

void WriteFormProject(const TProgramUnderTest& AIde, TState AState) {
  const bool ticks = AState == TState::PausedInTimer;
  const std::string form =
      std::string("object Form2: TForm2\r\n  Left = 40\r\n  Top = 30\r\n  Width = 320\r\n"
                  "  Height = 180\r\n  Caption = 'Clicker'\r\n") +
      (ticks ? "  OnShow = FormShow\r\n" : "") +
      "  object Button1: TButton\r\n    Left = 20\r\n    Top = 20\r\n    Width = 90\r\n"
      "    Height = 28\r\n    Caption = 'Press'\r\n    OnClick = Button1Click\r\n  end\r\n"
      "  object Edit1: TEdit\r\n    Left = 20\r\n    Top = 70\r\n    Width = 120\r\n"
      "    Height = 24\r\n    Text = 'hello'\r\n  end\r\nend\r\n";
  AIde.WriteFile("Unit2.sfm", form.c_str());
  const std::string unit2 =
      std::string("{$FORM TForm2, Unit2.sfm}\r\n\r\nuses Dialogs, ExtCtrls;\r\n\r\n"
                  "procedure Button1Click(Sender: TObject);\r\nvar i: Integer;\r\nbegin\r\n"
                  "  i := 0;\r\n") +
      (AState == TState::RunningInClick || AState == TState::LoopingInModalForm
           ? "  Edit1.Text := 'looping'; while i >= 0 do i := (i + 1) mod 1000;\r\n"
           : "  i := 1;\r\n") +
      "  ShowMessage(Edit1.Text);\r\nend;\r\n\r\n"
      "procedure FormShow(Sender: TObject);\r\nvar T: TTimer;\r\nbegin\r\n"
      "  T := TTimer.Create(Self);\r\n  T.Interval := 30;\r\n  T.OnTimer := 'Timer1Timer';\r\n"
      "end;\r\n\r\nprocedure Timer1Timer(Sender: TObject);\r\nbegin\r\n"
      "  Edit1.Text := 'ticked';\r\nend;\r\n\r\nbegin\r\nend;\r\n";
  AIde.WriteFile("Unit2.psc", unit2.c_str());
  const bool modal = AState == TState::InModalForm || AState == TState::LoopingInModalForm ||
                     AState == TState::PausedInModalClick;
  const char* main = modal                            ? "  MainForm.ShowModal;\r\n"
                     : AState == TState::InMessageBox ? "  ShowMessage('Held by the user');\r\n"
                     : AState == TState::InWait       ? "  Wait(600000);\r\n"
                                                      : "  MainForm.Show;\r\n";
  const std::string unit1 =
      std::string("uses\r\n  Classes, Graphics, Controls, Forms, Dialogs, Unit2;\r\n\r\n"
                  "var\r\n  MainForm: TForm2;\r\nbegin\r\n"
                  "  MainForm := TForm2.Create(Application);\r\n") +
      main + "end;\r\n";
  AIde.WriteFile("Unit1.psc", unit1.c_str());
  AIde.WriteFile("Clicker.ssproj", "[Files]\r\nFile1=Unit1.psc\r\nLanguage1=0\r\n"
                                   "File2=Unit2.psc\r\nLanguage2=0\r\nFileCount=2\r\n"
                                   "MainUnit=Unit1\r\n");
}

constexpr const char* TypedRecord = "Quillon";
constexpr const char* RecordQuestion = "Save the changes to the record?";

// Unit2's form is a data form: a grid over the table of a SQLite file, open from the form file.
void WriteDataFormProject(const TProgramUnderTest& AIde) {
  WritePartsDatabase(AIde.Path("parts.db"));
  const std::string form =
      "object Form2: TForm2\r\n  Left = 40\r\n  Top = 30\r\n  Width = 360\r\n"
      "  Height = 220\r\n  Caption = 'Clicker'\r\n"
      "  object ADOConnection1: TADOConnection\r\n"
      "    ConnectionString = 'Provider=SQLite;Data Source=" +
      AIde.Path("parts.db").toStdString() +
      "'\r\n    Left = 8\r\n    Top = 8\r\n  end\r\n"
      "  object ADOTable1: TADOTable\r\n    Connection = ADOConnection1\r\n"
      "    TableName = 'parts'\r\n    Active = True\r\n    Left = 40\r\n    Top = 8\r\n"
      "  end\r\n"
      "  object DataSource1: TDataSource\r\n    DataSet = ADOTable1\r\n    Left = 72\r\n"
      "    Top = 8\r\n  end\r\n"
      "  object DBGrid1: TDBGrid\r\n    Left = 8\r\n    Top = 40\r\n    Width = 330\r\n"
      "    Height = 130\r\n    DataSource = DataSource1\r\n  end\r\nend\r\n";
  AIde.WriteFile("Unit2.sfm", form.c_str());
  AIde.WriteFile("Unit2.psc", "{$FORM TForm2, Unit2.sfm}\r\n\r\nuses DB, ADODB, DBGrids;\r\n"
                              "\r\nbegin\r\nend;\r\n");
  AIde.WriteFile("Unit1.psc", "uses\r\n  Classes, Forms, Unit2;\r\n\r\nvar\r\n"
                              "  MainForm: TForm2;\r\nbegin\r\n"
                              "  MainForm := TForm2.Create(Application);\r\n"
                              "  MainForm.Show;\r\nend;\r\n");
  AIde.WriteFile("Clicker.ssproj", "[Files]\r\nFile1=Unit1.psc\r\nLanguage1=0\r\n"
                                   "File2=Unit2.psc\r\nLanguage2=0\r\nFileCount=2\r\n"
                                   "MainUnit=Unit1\r\n");
}

// The run's form (the one Unit1 shows), or nullptr.
TCustomForm* RunForm(TIDEEngine* AEngine) {
  for (TCustomForm* form : AEngine->RunForms())
    if (form->Caption() == QStringLiteral("Clicker")) return form;
  return nullptr;
}

// The grid of the run's data form, or nullptr.
TDBGrid* RunGrid(TIDEEngine* AEngine) {
  TCustomForm* form = RunForm(AEngine);
  return form ? Is<TDBGrid>(form->FindComponent(QStringLiteral("DBGrid1"))) : nullptr;
}

// The modal window the run shows: its form shown modally, or the held message box.
TCustomForm* RunModalWindow() {
  for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    const bool ours = form->Caption() == QStringLiteral("Clicker") ||
                      form->Caption() == QString::fromLatin1(TRuleDialogs::HeldCaption);
    if (ours && form->Visible() && form->FormState().Contains(fsModal)) return form;
  }
  return nullptr;
}

// The run's modal window is up and has the keys, as the window system gives it them.
bool ModalWindowFocused() {
  TCustomForm* modal = RunModalWindow();
  return modal && QGuiApplication::focusWindow() == modal->Widget()->windowHandle();
}

// The handler of the run's modal form loops.
bool ModalFormLoops() {
  TCustomForm* form = RunModalWindow();
  auto* edit = form ? Is<TEdit>(form->FindComponent(QStringLiteral("Edit1"))) : nullptr;
  return edit && edit->Text() == QStringLiteral("looping");
}

// A modal window other than AWindow blocks it: one modal over every window, or one over
// AWindow's family only.
bool BlockedByModal(QWindow* AWindow) {
  for (QWindow* modal : QGuiApplication::topLevelWindows()) {
    if (modal == AWindow || !modal->isVisible() || modal->modality() == Qt::NonModal) continue;
    if (modal->modality() == Qt::ApplicationModal) return true;
    for (QWindow* w = modal->transientParent(); w; w = w->transientParent())
      if (w == AWindow) return true;
  }
  return false;
}

// What the window system does with a click on a window's close button: the window is asked to
// close, unless a modal window blocks it.
void UserClosesWindow(TCustomForm* AForm) {
  QWindow* handle = AForm->Widget()->windowHandle();
  if (!handle || BlockedByModal(handle)) return;
  QCloseEvent close;
  QApplication::sendEvent(handle, &close);
  QApplication::processEvents();
}

void TypeAtStart(TIDEEngine* AEngine, const char* AText) {
  FocusEditor(AEngine);
  PressInEditor(AEngine, Qt::Key_Home, Qt::ControlModifier);
  TypeInEditor(AEngine, AText);
}

void IdeCommandTable::BuildState(TProgramUnderTest& AIde, std::vector<TTyped>& ATyped) {
  TUserSession& session = AIde.Session();
  TIDEEngine* engine = AIde.Engine();
  auto typed = [&ATyped, engine](const char* AMarker) {
    TypeAtStart(engine, AMarker);
    ATyped.push_back({AMarker, engine->ActiveFile()->UnitName()});
  };
  auto menu = [&AIde](const char* ATitle, const char* AItem) {
    EXPECT_TRUE(UserChoosesMenuItem(AIde.Window(), QString::fromLatin1(ATitle),
                                    QString::fromLatin1(AItem)));
  };
  switch (GetParam().State) {
    case TState::Nothing:
    case TState::OneUnit:
      session.Then("File > Close all", [=] { menu("&File", "Close all"); });
      if (GetParam().State == TState::Nothing) break;
      session.Then("File > New Unit", [=] { menu("&File", "New Unit..."); });
      session.Then("typed", [=] { typed("{ typed in a new unit } begin end;"); });
      break;
    case TState::SeveralChanged:
      session.Then("typed in the main unit", [=] { typed("{ typed in the main unit } "); });
      session.Then("File > Open (add to project)",
                   [=] { menu("&File", "Open (add to project)..."); });
      session.Then("typed in the opened file", [=] { typed("{ typed in a file } "); });
      session.Then("File > New Unit", [=] { menu("&File", "New Unit..."); });
      session.Then("typed in a new unit", [=] { typed("{ typed in Unit3 } begin end;"); });
      break;
    case TState::Running:
    case TState::Paused:
      session.Then("the loop typed", [&ATyped, engine, this] {
        TypeEndlessLoop(engine);
        ATyped.push_back({EndlessLoopMarker, engine->ActiveFile()->UnitName()});
        if (GetParam().State != TState::Paused) return;
        PlaceCaret(engine, 2, EndlessLoopBodyLine);
        PressInEditor(engine, Qt::Key_F5);
      });
      session.Then("F9", [] { UserKey(Qt::Key_F9); });
      break;
    case TState::Stepping:
      session.Then("the loop typed", [&ATyped, engine] {
        TypeEndlessLoop(engine);
        ATyped.push_back({EndlessLoopMarker, engine->ActiveFile()->UnitName()});
      });
      session.Then("F8", [] { UserKey(Qt::Key_F8); });
      // Pressed again once the line where the run stands shows.
      session.Then("F8 again", [] { UserKey(Qt::Key_F8); },
                   [engine] { return ShownExecutionLine(engine) >= 0; });
      break;
    case TState::FormRunning:
      session.Then("typed in the main unit", [=] { typed("{ typed in the main unit } "); });
      session.Then("F9", [] { UserKey(Qt::Key_F9); });
      break;
    case TState::PausedInClick:
    case TState::RunningInClick:
    case TState::PausedInTimer:
    case TState::InModalForm:
    case TState::InMessageBox:
    case TState::LoopingInModalForm:
    case TState::InWait:
    case TState::PausedInModalClick:
    case TState::PendingRecord: {
      const TState state = GetParam().State;
      WriteFormProject(AIde, state);
      if (state == TState::PendingRecord) WriteDataFormProject(AIde);
      AIde.Dialogs().Hold = [](const TMessageRequest& ARequest) {
        return ARequest.Text == QString::fromLatin1(HeldMessage);
      };
      session.UserAnswers = [](TCustomForm* AForm) { return AForm == RunModalWindow(); };
      session.Then("the form project opened", [engine, &AIde] {
        engine->OpenProject(AIde.Path("Clicker.ssproj"));
      });
      session.Then("typed in Unit2, a breakpoint set", [engine, state, &ATyped] {
        TIDEProjectFile* unit2 = engine->Files()->FindByUnitName(QStringLiteral("Unit2"));
        ASSERT_NE(unit2, nullptr);
        engine->SetActiveFile(unit2);
        unit2->SetViewMode(vmUnit);
        FocusEditor(engine);
        PlaceCaret(engine, 0, TypedLine);
        TypeInEditor(engine, TypedInUnit2);
        ATyped.push_back({TypedInUnit2, unit2->UnitName()});
        if (state != TState::PausedInClick && state != TState::PausedInTimer &&
            state != TState::PausedInModalClick)
          return;
        PlaceCaret(engine, 2, state == TState::PausedInTimer ? TimerStopLine : ClickStopLine);
        PressInEditor(engine, Qt::Key_F5);
      });
      session.Then("F9", [] { UserKey(Qt::Key_F9); });
      if (state == TState::PendingRecord) {
        session.Then(
            "a name typed into the grid's second row",
            [engine, &ATyped] {
              TDBGrid* grid = RunGrid(engine);
              ASSERT_NE(grid, nullptr);
              const TRect cell = grid->CellRect(2, 2);
              UserClick(grid, Centre(cell.Left, cell.Top, cell.Right, cell.Bottom));
              UserType(TypedRecord);
              ATyped.push_back({TypedRecord, String(), false, true});
            },
            [engine] { return !engine->ScripterRunning() && RunGrid(engine); });
        break;
      }
      if (state != TState::PausedInClick && state != TState::RunningInClick &&
          state != TState::LoopingInModalForm && state != TState::PausedInModalClick)
        break;
      // The modal form is up while the run stands in its main block; the other form is left
      // up by a run that has ended.
      const bool modal =
          state == TState::LoopingInModalForm || state == TState::PausedInModalClick;
      session.Then(
          "the form's button clicked",
          [engine] {
            TCustomForm* form = RunForm(engine);
            ASSERT_NE(form, nullptr);
            auto* button = Is<TButton>(form->FindComponent(QStringLiteral("Button1")));
            ASSERT_NE(button, nullptr);
            UserClick(button, QPoint(button->Width() / 2, button->Height() / 2));
          },
          [engine, modal] {
            return engine->ScripterRunning() == modal && RunForm(engine) &&
                   (!modal || RunModalWindow());
          });
      break;
    }
    case TState::FormDesigned:
      session.Then("the form in design, TButton chosen in the palette", [engine, &AIde] {
        TIDEProjectFile* formUnit = engine->Files()->Items(1);
        engine->SetActiveFile(formUnit);
        formUnit->SetViewMode(vmForm);
        TIDEPaletteButtons* palette = AIde.Window()->PaletteForm()->PaletteButtons();
        TIDEPaletteButtonItem* item = palette->FindButton(GetClass(QStringLiteral("TButton")));
        ASSERT_NE(item, nullptr);
        const TRect r = palette->GetButtonRect(item);
        UserClick(palette, Centre(r.Left, r.Top, r.Right, r.Bottom));
      });
      session.Then("placed on the form", [&ATyped, engine] {
        TIDEProjectFile* formUnit = engine->ActiveFile();
        UserClick(static_cast<TControl*>(formUnit->Form()), QPoint(40, 40));
        ASSERT_NE(formUnit->Form()->FindComponent(QStringLiteral("Button1")), nullptr);
        ATyped.push_back({"Button1", formUnit->UnitName(), true});
      });
      break;
  }
}

void IdeCommandTable::Trigger(TProgramUnderTest& AIde) {
  const TCommand& command = *GetParam().Command;
  TIDEEditorForm* window = AIde.Window();
  switch (command.Trigger) {
    case TTrigger::Menu: {
      const bool chosen = UserChoosesMenuItem(window, QString::fromLatin1(command.Menu),
                                              QString::fromLatin1(command.Item));
      // The run's modal window leaves the IDE window usable: its menus open.
      EXPECT_TRUE(chosen) << "no such menu item, or its menu does not open";
      break;
    }
    case TTrigger::CloseButton:
      UserClosesWindow(window);
      break;
    case TTrigger::Button: {
      TControl* button = nullptr;
      for (TToolBar* bar : {window->ToolBar1, window->ToolBar2, window->ToolBar3,
                            window->ToolBar4})
        for (int i = 0; i < bar->ButtonCount() && !button; ++i)
          if (bar->Buttons(i)->Hint() == QString::fromLatin1(command.Item))
            button = bar->Buttons(i);
      ASSERT_NE(button, nullptr) << "no such button";
      UserClick(button, QPoint(button->Width() / 2, button->Height() / 2));
      break;
    }
    case TTrigger::Key: {
      // The user gives the IDE window the keys: a form a run shows may have had them. With the
      // run's modal window up the user presses them in that window, which has the focus; a
      // pause has brought the IDE window with the paused line in front.
      if (GetParam().State == TState::PausedInModalClick) {
        // The window system hands the activation over after the pause asked for it.
        QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == window->Widget()->windowHandle(); },
            2000);
        EXPECT_EQ(QGuiApplication::focusWindow(), window->Widget()->windowHandle())
            << "the pause did not bring the IDE window in front";
      } else if (ModalRun(GetParam().State)) {
        TCustomForm* modal = RunModalWindow();
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(QGuiApplication::focusWindow(), modal->Widget()->windowHandle())
            << "the run's modal window does not have the keys";
      } else if (QGuiApplication::focusWindow() != window->Widget()->windowHandle()) {
        window->Widget()->activateWindow();
        QApplication::processEvents();
      }
      int key = 0, modifiers = 0;
      QtKeys(command.Item, key, modifiers);
      UserKey(key, modifiers);
      break;
    }
  }
}

// A unit's text, in the project (open or closed) or in a file of the folder; a placed
// component on a unit's form or in a form file of the folder.
bool TextKept(TProgramUnderTest& AIde, const TTyped& ATyped) {
  const std::string& AMarker = ATyped.Marker;
  TIDEEngine* engine = AIde.Engine();
  // A record still being edited in the grid's cell or in the dataset.
  if (TDBGrid* grid = ATyped.Record ? RunGrid(engine) : nullptr) {
    const String marker = QString::fromStdString(AMarker);
    if (grid->EditorMode() && grid->InplaceEditor()->Text().contains(marker)) return true;
    TDataSet* data = grid->DataSource()->DataSet();
    if (data->State() == dsEdit && data->FieldByName(QStringLiteral("name"))->AsString() == marker)
      return true;
  }
  for (int i = 0; i < engine->Files()->Count(); ++i) {
    TIDEProjectFile* file = engine->Files()->Items(i);
    if (ATyped.Placed) {
      if (file->Form() && file->Form()->FindComponent(QString::fromStdString(AMarker)))
        return true;
      continue;
    }
    if (UnitText(file).find(AMarker) != std::string::npos) return true;
    if (file->Script() &&
        file->Script()->SourceCode()->Text().contains(QString::fromStdString(AMarker)))
      return true;
  }
  QDirIterator files(AIde.Path(""), QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.open(QIODevice::ReadOnly) && file.readAll().contains(AMarker.c_str())) return true;
  }
  return false;
}

bool Named(const QStringList& AAsked, const String& AUnit) {
  const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(AUnit)));
  for (const String& line : AAsked)
    if (line.contains(word)) return true;
  return false;
}

QStringList OpenUnits(TIDEEngine* AEngine) {
  QStringList names;
  for (int i = 0; i < AEngine->VisibleFileCount(); ++i)
    names << AEngine->VisibleFiles(i)->UnitName();
  return names;
}

bool IdeCommandTable::RunCell(TUserAnswer AAnswer) {
  const TCell& cell = GetParam();
  TProgramUnderTest ide;
  TRuleDialogs& dialogs = ide.Dialogs();
  TUserSession& session = ide.Session();
  TIDEEngine* engine = ide.Engine();
  std::vector<TTyped> typed;
  BuildState(ide, typed);

  std::function<bool()> stateReached;
  switch (cell.State) {
    case TState::Running:
      stateReached = [engine] { return engine->ScripterRunning(); };
      break;
    case TState::Paused:
      stateReached = [engine] { return engine->ScripterPaused(); };
      break;
    case TState::Stepping:
      stateReached = [engine] {
        return engine->ScripterPaused() && ShownExecutionLine(engine) > EndlessLoopBodyLine - 2;
      };
      break;
    case TState::FormRunning:
      stateReached = HeldFor([engine] { return !engine->ScripterRunning() && engine->HasRunForms(); });
      break;
    case TState::PausedInClick:
    case TState::PausedInTimer:
      stateReached = [engine] { return engine->ScripterPaused(); };
      break;
    case TState::PausedInModalClick:
      stateReached = [engine] { return engine->ScripterPaused() && RunModalWindow(); };
      break;
    case TState::PendingRecord:
      stateReached = [engine] {
        TDBGrid* grid = RunGrid(engine);
        return grid && grid->EditorMode() &&
               grid->InplaceEditor()->Text() == QString::fromLatin1(TypedRecord);
      };
      break;
    case TState::RunningInClick:
      // The click entered the handler's loop: the run goes on below the user's steps.
      stateReached = [engine] { return engine->ScripterRunning() && !engine->ScripterPaused(); };
      break;
    case TState::InModalForm:
    case TState::InMessageBox:
      stateReached = [engine] { return engine->ScripterRunning() && ModalWindowFocused(); };
      break;
    case TState::LoopingInModalForm:
      stateReached = [engine] {
        return engine->ScripterRunning() && ModalFormLoops() && ModalWindowFocused();
      };
      break;
    case TState::InWait:
      // Held long after the main block's first lines: the run waits.
      stateReached = HeldFor([engine] { return engine->ScripterRunning(); }, 200);
      break;
    default:
      break;
  }
  qsizetype askedBefore = 0;
  QStringList unitsBefore;
  bool checked = false;
  // The text of the unit a run stands in, which no command may edit while the run goes on.
  TIDEProjectFile* running = nullptr;
  std::string runningText;
  // A run stood when the command came: a Cancel leaves it standing.
  bool runStood = false;
  session.Then(
      "the command",
      [&] {
        askedBefore = dialogs.Asked.size();
        unitsBefore = OpenUnits(engine);
        dialogs.Errors.clear();
        dialogs.Rule = AAnswer;
        dialogs.Cancelled = false;
        // Closing the run's modal window, as the user does next, ends the run.
        runStood = engine->ScripterRunning() && !ModalRun(cell.State);
        if (engine->ScripterRunning() && engine->ActiveFile()) {
          running = engine->ActiveFile();
          runningText = UnitText(running);
        }
        Trigger(ide);
      },
      stateReached);
  // The run's modal window stays up until the user ends it (its close button) or a command
  // stops the run. A handler that loops for ever holds the window: Script reset's key, pressed
  // in it, ends the loop first. Once the program has settled from a Ctrl+F2, the window is gone.
  const bool resetKey = cell.Command->Trigger == TTrigger::Key &&
                        std::string(cell.Command->Item) == "Ctrl+F2";
  if (ModalRun(cell.State))
    session.Then(
        "the run's modal window closed",
        [engine, resetKey] {
          if (resetKey) {
            EXPECT_EQ(RunModalWindow(), nullptr)
                << "Ctrl+F2 in the run's modal window left it up";
          }
          if (ModalFormLoops() && engine->ScripterRunning() && !engine->ScripterPaused())
            UserKey(Qt::Key_F2, Qt::ControlModifier);
          if (TCustomForm* modal = RunModalWindow()) UserClosesWindow(modal);
        },
        resetKey ? HeldFor([] { return !RunModalWindow(); }, 50) : std::function<bool()>());
  // Once the program has settled: a command put off until a run unwound has gone on, a run or
  // step the command started stands.
  auto settled = HeldFor([engine, last = std::string()]() mutable {
    const std::string now = std::to_string(engine->ScripterRunning()) +
                            std::to_string(engine->ScripterPaused()) +
                            std::to_string(engine->Files()->Count()) +
                            std::to_string(engine->RunForms().size());
    const bool same = now == last;
    last = now;
    return same && !QApplication::activePopupWidget();
  }, 100);
  session.Then(
      "the program answers",
      [&] {
        dialogs.Rule = TUserAnswer::Yes;
        checked = true;
        EXPECT_NE(UserOpensMenu(ide.Window(), QStringLiteral("&File")), nullptr)
            << "the File menu does not open";
        CloseMenus();
        if (dialogs.Cancelled) {
          EXPECT_EQ(OpenUnits(engine), unitsBefore) << "a Cancel closed units";
          if (runStood) {
            EXPECT_TRUE(engine->ScripterRunning()) << "a Cancel stopped the run";
          }
        }
        if (running && engine->ScripterRunning() && engine->HasFile(running)) {
          EXPECT_EQ(UnitText(running), runningText) << "the running unit's text was edited";
        }
        session.CloseWindow();
      },
      settled);

  const bool ended = session.Run(10000);
  const QStringList asked = dialogs.Asked.mid(askedBefore);
  const std::string log = asked.join(u'\n').toStdString();
  const bool exits = std::string(cell.Command->Item) == "Exit" ||
                     cell.Command->Trigger == TTrigger::CloseButton;
  EXPECT_TRUE(ended) << "the program ended: " << session.Escaped().toStdString() << "\n" << log;
  if (!checked && !(exits && !dialogs.Cancelled)) ADD_FAILURE() << "the window closed";
  if (dialogs.Cancelled && exits) {
    EXPECT_TRUE(checked) << "Cancel did not keep the window";
  }
  EXPECT_TRUE(dialogs.Errors.isEmpty())
      << "errors shown:\n" << dialogs.Errors.join(u'\n').toStdString() << "\nasked:\n" << log;
  for (const TTyped& text : typed) {
    if (TakesBackTyping(cell)) continue;
    const bool named = text.Record ? asked.join(u'\n').contains(QString::fromLatin1(RecordQuestion))
                                   : Named(asked, text.Unit);
    EXPECT_TRUE(TextKept(ide, text) || named)
        << "the text typed into " << (text.Record ? "the record" : text.Unit.toStdString())
        << " is gone, and no question named it; asked:\n" << log;
  }
  return !asked.isEmpty();
}

TEST_P(IdeCommandTable, TheProgramAnswersAndKeepsWhatWasTyped) {
  const TCell& cell = GetParam();
  if (const char* awaits = Awaits(cell))
    RecordProperty("Awaits", awaits);
  std::vector<TUserAnswer> answers{TUserAnswer::Yes};
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(std::string("every question answered ") + AnswerName(answers[i]) +
                 (Awaits(cell) ? std::string(" (awaits ") + Awaits(cell) + ")" : ""));
    const bool asked = RunCell(answers[i]);
    if (i == 0 && asked) answers = {TUserAnswer::Yes, TUserAnswer::No, TUserAnswer::Cancel};
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, IdeCommandTable, testing::ValuesIn(AllCells()),
                         [](const testing::TestParamInfo<TCell>& AInfo) {
                           return std::string(StateName(AInfo.param.State)) + '_' +
                                  CommandName(*AInfo.param.Command);
                         });

// ---- the table covers the window ------------------------------------------------------------

// Every menu item, tool button and shortcut of the window is a command of the table.
TEST(IdeCommandTableCoverage, TheTableHoldsEveryMenuItemButtonAndShortcut) {
  TProgramUnderTest ide;
  ide.Session().Then("look", [&] {
    TIDEEditorForm* window = ide.Window();
    std::set<std::string> table;
    for (const TCommand& c : Commands)
      table.insert(std::to_string(int(c.Trigger)) + (c.Menu ? c.Menu : "") + '|' + c.Item);
    auto expect = [&](TTrigger ATrigger, const String& AMenu, const String& AItem) {
      const std::string key = std::to_string(int(ATrigger)) + AMenu.toStdString() + '|' +
                              AItem.toStdString();
      EXPECT_TRUE(table.count(key)) << "not in the table: " << key;
    };
    for (QAction* title : MenuBarOf(window)->actions())
      for (QAction* item : title->menu()->actions())
        if (!item->isSeparator()) {
          String caption = item->text().section(u'\t', 0, 0);
          caption.remove(u'&');
          // The Undo and Redo captions name the designer's next step.
          expect(TTrigger::Menu, title->text(), caption);
        }
    for (TToolBar* bar : {window->ToolBar1, window->ToolBar2, window->ToolBar3,
                          window->ToolBar4})
      for (int i = 0; i < bar->ButtonCount(); ++i)
        if (bar->Buttons(i)->Style() != tbsSeparator)
          expect(TTrigger::Button, String(), bar->Buttons(i)->Hint());
    for (TActionList* list : {window->ActionList1, window->IDEActions()->ActionList1})
      for (int i = 0; i < list->ActionCount(); ++i)
        if (auto* action = Is<TAction>(list->Actions(i)); action && action->ShortCut())
          expect(TTrigger::Key, String(), ShortCutToText(action->ShortCut()));
    ide.Session().CloseWindow();
  });
  EXPECT_TRUE(ide.Session().Run());
}

}  // namespace
}  // namespace orv::idetest
