// Every command of the main window (menu items, tool buttons, shortcuts and the clicks a user
// makes on the window) in each state a user reaches, with every question answered Yes, No and
// Cancel in turn. Each cell checks that the window still responds (a menu opens) and that no
// typed script text and no changed NC text is gone unless a question naming it was answered No.
// A cell whose command asks nothing runs once: its other answers would repeat it.
//
// Where a run stands when the user stops it or closes what it works on: paused or running on in
// the click handler of a form the script shows, paused in a timer's handler, inside a modal form
// or a message box the script shows, in the endless loop of a modal form's click handler,
// inside Wait during a filter, in a filter that has edited lines of an NC text unchanged before
// it, and a data form the run shows with a value typed into a record and not posted. There the commands that stop the run or replace the script or
// the NC text are tried: each acts once the run has unwound, frees nothing the run stands on
// (the sanitizer build runs this table), and loses nothing unasked; a window that the run's
// modal window blocks gets none of them, then or later. With the run's modal form up, a line
// typed into another unit is kept there, or the editor refuses it and says why. Keys go where
// the user presses them, into the run's modal window: Stop Script's reaches the run from there.

#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ncops/nc_host.h"
#include "platform/data/dataset.h"
#include "platform/data/fields.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/shell.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "tests/app/gui/main_form_fixture.h"

#include <QCloseEvent>
#include <QDirIterator>
#include <QListView>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace orv {
namespace {

enum TUserState {
  usNothingOpen,
  usOneTypedUnit,
  usSeveralChangedUnits,
  usChangedNC,
  usFilterRunning,
  usPausedAtBreakpoint,
  usStepping,        // paused by Step Into, before the script's first line
  usCompiledRunning, // Run Compiled Script of a loop that never ends
  usFormShowing,     // a form a run showed stays up, its button bound to the script
  // Where a run of the form script stands.
  usPausedInClickHandler,
  usRunningInClickHandler,
  usPausedInTimerHandler,
  usInModalForm,
  usInMessageBox,
  usLoopingInModalForm,  // the modal form's click handler loops for ever
  usFilterWaiting,
  usFilterOverUnchangedNC,  // a filter editing lines of an NC text unchanged before the run
  usPausedInModalForm,      // paused in the click handler of the run's modal form
  usPendingRecord,          // the run's data form holds a typed record not yet posted
  usTypedBesideModalForm,   // a line typed into another unit while the run's modal form is up
};

bool RunGoesOn(TUserState State) {
  return State == usFilterRunning || State == usPausedAtBreakpoint || State == usStepping ||
         State == usCompiledRunning;
}

// The run stands where one of the form script's states puts it.
bool RunStands(TUserState State) { return State >= usPausedInClickHandler; }

// A modal window of the run's is up until the user ends it; the main window stays usable.
bool ModalRun(TUserState State) {
  return State == usInModalForm || State == usInMessageBox || State == usLoopingInModalForm ||
         State == usPausedInModalForm || State == usTypedBesideModalForm;
}

enum TUserAnswer { anYes, anNo, anCancel };

const char* AnswerName(TUserAnswer A) { return A == anYes ? "Yes" : A == anNo ? "No" : "Cancel"; }

// How a user gives the command.
enum TGesture { gMenu, gButton, gKey, gClick };

struct TCommand {
  TGesture Gesture;
  const char* Caption;  // menu item, tool button or the place clicked
  Qt::Key Key = Qt::Key_unknown;
  Qt::KeyboardModifiers Modifiers = {};
};

// What a user reaches every command through.
const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = [] {
    std::vector<TCommand> list;
    for (const char* caption :
         {"Open Script", "New Script", "Close Script", "Save Script", "Save Script As",
          "Compile Script", "Load NC", "Reload NC", "Save NC As", "Exit", "Cut", "Copy", "Paste",
          "Select All", "DNC Utilities", "Settings", "Run Script", "Pause Script", "Stop Script",
          "Step Into", "Step Over", "ToggleBreakpoint", "Clear All Breakpoints", "Add Watch",
          "Run Compiled Script", "Index", "About..."})
      list.push_back({gMenu, caption});
    for (const char* caption :
         {"Open Script", "New Unit", "Save File", "Save All", "Load NC", "Cut", "Copy", "Paste",
          "Run Script Once", "Run Filter On File", "Run On Button", "Pause Script",
          "Reset Script", "Step Into", "Step Over", "Toggle Breakpoint", "Add Watch"})
      list.push_back({gButton, caption});
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    list.push_back({gKey, "Ctrl+F6", Qt::Key_F6, ctrl});
    list.push_back({gKey, "Ctrl+F2", Qt::Key_F2, ctrl});
    list.push_back({gKey, "F7", Qt::Key_F7});
    list.push_back({gKey, "F8", Qt::Key_F8});
    list.push_back({gKey, "F9", Qt::Key_F9});
    list.push_back({gKey, "F10", Qt::Key_F10});
    list.push_back({gKey, "Ctrl+F9", Qt::Key_F9, ctrl});
    list.push_back({gKey, "F1", Qt::Key_F1});
    for (const char* place : {"the busy indicator", "the gutter's first row", "the unit tabs",
                              "an NC file in the file list", "the window's close button"})
      list.push_back({gClick, place});
    return list;
  }();
  return commands;
}

// What stops a run or replaces what it works on.
const std::vector<TCommand>& RunStoppingCommands() {
  static const std::vector<TCommand> commands = [] {
    std::vector<TCommand> list;
    for (const char* caption : {"Stop Script", "Close Script", "Open Script", "New Script",
                                "Load NC", "Reload NC", "Exit"})
      list.push_back({gMenu, caption});
    list.push_back({gButton, "Reset Script"});
    list.push_back({gKey, "Ctrl+F2", Qt::Key_F2, Qt::ControlModifier});
    list.push_back({gClick, "the window's close button"});
    return list;
  }();
  return commands;
}

constexpr const char* HeldMessage = "Held by the user";
constexpr const char* HeldCaption = "A held message box";

// The modal window a run shows: its form shown modally, or the held message box.
TCustomForm* RunModalWindow() {
  auto* form = Is<TCustomForm>(ControlOfWidget(QApplication::activeModalWidget()));
  const bool ours = form && (form->Name() == QStringLiteral("RunForm") ||
                             form->Caption() == QString::fromLatin1(HeldCaption));
  return ours ? form : nullptr;
}

// The click handler of the run's modal form loops.
bool ModalFormLoops() {
  TCustomForm* form = RunModalWindow();
  return form && form->Caption() == QStringLiteral("looping");
}

// A key where the user presses it: the run's modal window, which has the focus.
void PressInRunModalWindow(Qt::Key Key, Qt::KeyboardModifiers Modifiers) {
  if (TCustomForm* modal = RunModalWindow())
    QTest::keyClick(modal->Widget()->windowHandle(), Key, Modifiers);
}

// Typed text or NC edits that must not go without a question naming them.
struct TWork {
  String Mark;           // a text only this piece of work holds
  QStringList Names;     // what a question about it names (unit name, file)
};

// Dialogs of the provider, answered by the cell's answer: a file dialog takes a name (Yes, No)
// or is cancelled; a message takes the matching button, or its only one.
class TCellDialogs : public TScriptedDialogs {
public:
  TCellDialogs(TUserAnswer Answer, String Folder) : FAnswer(Answer), FFolder(std::move(Folder)) {}
  // Names the next open dialogs take, before the cell's answers (the state's set-up).
  QStringList SetUpFiles;
  QStringList Asked;

  TModalResult MessageDlg(const TMessageRequest& Request) override {
    if (Request.Text == QString::fromLatin1(HeldMessage)) {
      // The script's box stays up, modal as the real one, until the user closes it.
      TForm box(nullptr);
      box.SetCaption(QString::fromLatin1(HeldCaption));
      box.SetBounds(0, 0, 240, 80);
      box.ShowModal();
      return mrOk;
    }
    Asked << Request.Caption + QStringLiteral(": ") + Request.Text;
    const std::pair<TMsgDlgBtn, TModalResult> wanted[] = {
        {FAnswer == anYes ? mbYes : FAnswer == anNo ? mbNo : mbCancel,
         FAnswer == anYes ? mrYes : FAnswer == anNo ? mrNo : mrCancel},
        {mbOK, mrOk}, {mbCancel, mrCancel}};
    for (const auto& [button, result] : wanted)
      if (Request.Buttons.Contains(button)) return result;
    return mrCancel;
  }
  bool SelectFile(TFileRequest& Request) override {
    if (!SetUpFiles.isEmpty()) {
      Request.FileNames = {SetUpFiles.takeFirst()};
      return true;
    }
    Asked << QStringLiteral("file: ") + Request.Title;
    if (FAnswer == anCancel) return false;
    const String ext = Request.DefaultExt.isEmpty() ? QStringLiteral("txt") : Request.DefaultExt;
    if (Request.Save) {
      Request.FileNames = {FFolder + QStringLiteral("saved%1.").arg(++FSaved) + ext};
      return true;
    }
    const String wanted = Request.Filter.contains(QStringLiteral("*.psc")) ? QStringLiteral("psc")
                                                                           : ext;
    Request.FileNames = {FFolder + QStringLiteral("other.") + wanted};
    return true;
  }
  bool InputQuery(TInputRequest& Request) override {
    Asked << QStringLiteral("input: ") + Request.Caption;
    return false;
  }

private:
  TUserAnswer FAnswer;
  String FFolder;
  int FSaved = 0;
};

// The window's own modal boxes and forms, answered as a user answers them: the host's box by
// the button of the answer (or its only one), the settings dialog by OK or Escape, any other
// window by Escape, which each must take.
class TCellForms {
public:
  explicit TCellForms(TUserAnswer Answer) : FAnswer(Answer) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(2);
  }
  QStringList Asked;   // "title|body" of each box, the caption of each form
  QStringList Errors;  // boxes titled "Error"
  QStringList Faults;

private:
  void Poll() {
    auto* form = Is<TCustomForm>(ControlOfWidget(QApplication::activeModalWidget()));
    // The run's own modal window is the user's to end.
    if (!form || form->ModalResult() != mrNone || form == RunModalWindow()) return;
    if (auto* box = Is<TMy>(form)) {
      Asked << box->TitleLabel->Caption() + u'|' + box->BodyLabel->Caption();
      if (box->TitleLabel->Caption() == QStringLiteral("Error"))
        Errors << box->BodyLabel->Caption();
      const TModalResult wanted =
          FAnswer == anYes ? mrYes : FAnswer == anNo ? mrNo : mrCancel;
      TButton* only = nullptr;
      for (TButton* button : {box->Button1, box->Button2, box->Button3}) {
        if (!button->Visible()) continue;
        if (button->ModalResult() == wanted) {
          QTest::mouseClick(button->Widget(), Qt::LeftButton);
          return;
        }
        only = button;
      }
      // The box offers one button (OK): that is the answer.
      if (only) QTest::mouseClick(only->Widget(), Qt::LeftButton);
      return;
    }
    if (form == FLast) {
      Faults << QStringLiteral("the window \"%1\" stays up after Escape").arg(form->Caption());
      form->SetModalResult(mrCancel);
      return;
    }
    FLast = form;
    Asked << form->Caption();
    auto* settings = Is<TSettingsForm>(form);
    if (settings && FAnswer != anCancel)
      QTest::mouseClick(settings->BitBtn1->Widget(), Qt::LeftButton);
    else
      QTest::keyClick(form->Widget(), Qt::Key_Escape);
    if (form->ModalResult() != mrNone) FLast = nullptr;
  }

  TUserAnswer FAnswer;
  QTimer FTimer;
  TCustomForm* FLast = nullptr;
};

// Error boxes a command may rightly show: the user asked for what is not there.
bool ExpectedError(const String& Body) {
  return Body == QStringLiteral("No NC file has been loaded");
}

// The script of the run states: a loop that never ends, so the command comes during the run.
const char* EndlessScript =
    "var i: Integer; // %1\n"
    "begin\n"
    "  SetIOLine(GetIOLine);\n"
    "  i := 0;\n"
    "  while i >= 0 do\n"
    "    i := (i + 1) mod 1000;\n"
    "end.\n";
constexpr int EndlessLoopBodyLine = 5;

// The script of the states where the run stands: a form with a button, and a timer, a modal
// form or a message box as the state has it. Lines (0-based) where the states stop.
constexpr int ClickedStopLine = 7;
constexpr int TickedStopLine = 11;

String StandingScript(TUserState State, const String& Mark) {
  const bool modal = State == usInModalForm || State == usLoopingInModalForm ||
                     State == usPausedInModalForm || State == usTypedBesideModalForm;
  const char* show = modal                     ? "  F.ShowModal;\n"
                     : State == usInMessageBox ? "  ShowMessage('Held by the user');\n"
                     : State == usPausedInTimerHandler
                         ? "  T := TTimer.Create(F);\n  T.Interval := 30;\n"
                           "  T.OnTimer := 'Ticked';\n  F.Show;\n"
                         : "  F.Show;\n";
  return QString::fromLatin1(
             "uses Forms, StdCtrls, ExtCtrls, Dialogs; // %1\n"
             "var F: TForm; B: TButton; T: TTimer;\n"
             "procedure Clicked(Sender: TObject);\n"
             "var i: Integer;\n"
             "begin\n"
             "  i := 0;\n"
             "%2"
             "  SetLine(0, GetLine(0) + ' (CLICKED)');\n"
             "end;\n"
             "procedure Ticked(Sender: TObject);\n"
             "begin\n"
             "  SetLine(0, GetLine(0) + ' (TICKED)');\n"
             "end;\n")
             .arg(Mark,
                  QString::fromLatin1(
                      State == usRunningInClickHandler || State == usLoopingInModalForm
                          ? "  F.Caption := 'looping'; while i >= 0 do i := (i + 1) mod 1000;\n"
                          : "  i := 1;\n")) +
         RunFormMainBlock(show);
}

// What the user types into the data form's record.
constexpr const char* TypedRecord = "Quillon";
constexpr const char* RecordQuestion = "Save the changes to the record?";

// The edit of the data form the run shows.
TDBEdit* RecordEdit() {
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* form = Is<TForm>(Application->Components(i)); form && form->Visible())
      if (auto* edit = Is<TDBEdit>(form->FindComponent(QStringLiteral("NameEdit")))) return edit;
  return nullptr;
}

// A filter that edits each line and loops on the second: the first is edited by then.
const char* EditingScript =
    "var i: Integer; // %1\n"
    "begin\n"
    "  SetCurrentLine(GetIOLine + ' (RUNEDIT)');\n"
    "  if CurrentLineNum = 2 then begin i := 0; while i >= 0 do i := (i + 1) mod 1000; end;\n"
    "end.\n";

// A filter that waits on every line.
const char* WaitingScript =
    "var i: Integer; // %1\n"
    "begin\n"
    "  SetIOLine(GetIOLine);\n"
    "  Wait(20000);\n"
    "end.\n";

struct TCellResult {
  bool Asked = false;
  bool Skipped = false;
};

class MainWindowEveryCommandTest : public testing::TestWithParam<TUserState> {
protected:
  static void SetUpTestSuite() { InitializeHostScripting(); }

  String Folder;
  TMainForm* Form = nullptr;
  TCellDialogs* Dialogs = nullptr;
  std::vector<TWork> Work;

  String WriteFile(const char* Name, const QByteArray& Bytes) {
    const String name = Folder + QString::fromLatin1(Name);
    WriteBytes(name, Bytes);
    return name;
  }
  void TypeIn(TWinControl* Control, const QString& Text) {
    Control->Widget()->setFocus();
    QTest::keyClicks(Control->Widget(), Text);
  }
  // The unit just made active gets a line typed at its top naming it.
  void TypeMarkIntoActiveUnit(const String& Code) {
    TIDEProjectFile* file = Form->IDEEngine1->ActiveFile();
    const String mark = QStringLiteral("mark-") + file->UnitName();
    TypeIn(Form->ScriptEditor(), Code + QStringLiteral(" // ") + mark + u' ');
    TWork work{mark, {file->UnitName()}};
    if (file->Saved()) work.Names << file->GetScriptFileName(false);
    Work.push_back(work);
  }
  void LoadAndChangeNC() {
    Form->LoadNCFile(Folder + QStringLiteral("part.nc"));
    HostState().LastNCFile = Folder + QStringLiteral("part.nc");
    Form->display_filename(HostState().LastNCFile);
    TypeIn(Form->NCView(), QStringLiteral("(MARKNC) "));
    Work.push_back({QStringLiteral("(MARKNC)"),
                    {HostState().LastNCFile, QStringLiteral("Save the changes to the NC file?")}});
  }

  void SetUpState(TUserState State) {
    switch (State) {
      case usNothingOpen:
        Form->CloseScript1Click(Form);
        break;
      case usOneTypedUnit:
        TypeMarkIntoActiveUnit(QStringLiteral("SetIOLine(GetIOLine);"));
        break;
      case usSeveralChangedUnits:
        Dialogs->SetUpFiles << Folder + QStringLiteral("named.psc");
        Form->OpenFile1Click(Form);
        TypeMarkIntoActiveUnit(QStringLiteral("SetIOLine('changed');"));
        for (int i = 0; i < 2; ++i) {
          Form->IDEEngine1->NewUnit(slPascal, true);
          TypeMarkIntoActiveUnit(QStringLiteral("SetIOLine('new');"));
        }
        break;
      case usChangedNC:
        Dialogs->SetUpFiles << Folder + QStringLiteral("named.psc");
        Form->OpenFile1Click(Form);
        LoadAndChangeNC();
        break;
      case usFilterRunning:
      case usPausedAtBreakpoint:
      case usStepping:
      case usCompiledRunning: {
        LoadAndChangeNC();
        const String mark = QStringLiteral("mark-Unit1");
        Form->SetScriptText(QString::fromLatin1(EndlessScript).arg(mark));
        Work.push_back({mark, {QStringLiteral("Unit1")}});
        if (State == usPausedAtBreakpoint) {
          Form->SetScriptCaretLine(EndlessLoopBodyLine);
          Form->ToggleBreakpoint1Click(Form);
        }
        if (State == usCompiledRunning) {
          Dialogs->SetUpFiles << Folder + QStringLiteral("endless.pcu");
          Form->SaveCompiledFile1Click(Form);
          Dialogs->SetUpFiles << Folder + QStringLiteral("endless.pcu");
        }
        break;
      }
      case usFormShowing: {
        LoadAndChangeNC();
        const String mark = QStringLiteral("mark-Unit1");
        Form->SetScriptText(FormScript(mark));
        Work.push_back({mark, {QStringLiteral("Unit1")}});
        Click(ToolButton("Run On Button"));
        EXPECT_NE(RunForm(), nullptr) << "the run shows no form";
        break;
      }
      case usTypedBesideModalForm: {
        LoadAndChangeNC();
        const String mark = QStringLiteral("mark-Unit1");
        Form->SetScriptText(StandingScript(State, mark));
        Work.push_back({mark, {QStringLiteral("Unit1")}});
        Form->IDEEngine1->NewUnit(slPascal, true);
        TypeMarkIntoActiveUnit(QStringLiteral("SetIOLine('new');"));
        ClickUnitTab(0);
        break;
      }
      case usPendingRecord: {
        const String mark = QStringLiteral("mark-Unit1");
        Form->SetScriptText(DataFormScript(mark, Folder + QStringLiteral("parts.db")));
        Work.push_back({mark, {QStringLiteral("Unit1")}});
        Work.push_back({QString::fromLatin1(TypedRecord), {QString::fromLatin1(RecordQuestion)}});
        break;
      }
      case usFilterOverUnchangedNC: {
        Form->LoadNCFile(Folder + QStringLiteral("part.nc"));
        HostState().LastNCFile = Folder + QStringLiteral("part.nc");
        Form->display_filename(HostState().LastNCFile);
        const String mark = QStringLiteral("mark-Unit1");
        Form->SetScriptText(QString::fromLatin1(EditingScript).arg(mark));
        Work.push_back({mark, {QStringLiteral("Unit1")}});
        Work.push_back({QStringLiteral("(RUNEDIT)"),
                        {HostState().LastNCFile,
                         QStringLiteral("Save the changes to the NC file?")}});
        break;
      }
      default: {
        LoadAndChangeNC();
        const String mark = QStringLiteral("mark-Unit1");
        Form->SetScriptText(State == usFilterWaiting ? QString::fromLatin1(WaitingScript).arg(mark)
                                                     : StandingScript(State, mark));
        Work.push_back({mark, {QStringLiteral("Unit1")}});
        if (State == usPausedInClickHandler || State == usPausedInTimerHandler ||
            State == usPausedInModalForm) {
          Form->SetScriptCaretLine(State == usPausedInTimerHandler ? TickedStopLine
                                                                   : ClickedStopLine);
          Form->ToggleBreakpoint1Click(Form);
        }
        break;
      }
    }
  }

  // The user's way into the state: the run started, then the form's button clicked. Returns
  // once the run is over (the command and the user ended it).
  void StartStandingRun(TUserState State) {
    if (State == usFilterWaiting || State == usFilterOverUnchangedNC) {
      Click(ToolButton("Run Filter On File"));
      return;
    }
    Click(ToolButton("Run On Button"));
    if (State == usPendingRecord) {
      TDBEdit* edit = RecordEdit();
      ASSERT_NE(edit, nullptr) << "the run shows no data form; the status bar says "
                               << Form->StatusText().toStdString();
      QTest::mouseClick(edit->Widget(), Qt::LeftButton);
      edit->SelectAll();
      QTest::keyClicks(edit->Widget(), QString::fromLatin1(TypedRecord));
      return;
    }
    if (State == usPausedInClickHandler || State == usRunningInClickHandler) {
      TForm* shown = RunForm();
      ASSERT_NE(shown, nullptr) << "the run shows no form; the status bar says "
                                << Form->StatusText().toStdString();
      auto* button = Is<TButton>(shown->FindComponent(QStringLiteral("RunFormButton")));
      ASSERT_NE(button, nullptr);
      FClicked = true;
      QTest::mouseClick(button->Widget(), Qt::LeftButton);
    }
  }
  // With the run's modal form up, the user clicks the other unit's tab, types a second line
  // there, then clicks the first unit's tab and comes back.
  void TypeIntoTheOtherUnit() {
    ClickUnitTab(1);
    QWidget* editor = Form->ScriptEditor()->Widget();
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 2, 4));
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    const String typed = QStringLiteral("typed-beside-the-form");
    QTest::keyClicks(editor, QStringLiteral("// ") + typed);
    // The editor takes the line, or refuses typing visibly.
    const bool taken = Form->ScriptText().contains(typed);
    if (taken) {
      Work.push_back({typed, {QStringLiteral("Unit2")}});
    } else {
      EXPECT_TRUE(Form->ScriptReadOnly()) << "the typing went nowhere";
      EXPECT_TRUE(Form->StatusText().contains(QStringLiteral("no unit can be edited")))
          << "the editor refused the typing without a word: " << Form->StatusText().toStdString();
    }
    ClickUnitTab(0);
    ClickUnitTab(1);
    EXPECT_TRUE(Form->ScriptText().contains(QStringLiteral("mark-Unit2")));
    EXPECT_EQ(Form->ScriptText().contains(typed), taken) << "the typed line is gone";
  }
  // The form's button was clicked: a run now stands in its handler, not in the main block.
  bool FClicked = false;

  // The run stands where the state puts it.
  bool StandsWhereTheStateSays(TUserState State) const {
    TatCustomScripter* scripter = Form->IDEScripter1;
    const bool running = scripter->Running();
    switch (State) {
      case usPausedInClickHandler:
      case usPausedInTimerHandler:
        return running && scripter->Paused();
      case usRunningInClickHandler:
        return FClicked && running && !scripter->Paused();
      case usFilterWaiting:
        return running && !scripter->Paused() && Form->MessagePumps() > 0;
      case usFilterOverUnchangedNC:
        return running && !scripter->Paused() && Form->MessagePumps() > 0 &&
               Form->NCLine(0).contains(QStringLiteral("(RUNEDIT)"));
      case usLoopingInModalForm:
        return running && !scripter->Paused() && ModalFormLoops();
      case usPausedInModalForm:
        return running && scripter->Paused() && RunModalWindow();
      case usPendingRecord: {
        TDBEdit* edit = RecordEdit();
        return edit && edit->Field() && edit->Field()->DataSet()->State() == dsEdit;
      }
      default:
        return running && RunModalWindow();
    }
  }

  // The form the run shows (forms of earlier cells may still wait to be freed).
  static TForm* RunForm() {
    for (int i = 0; i < Application->ComponentCount(); ++i)
      if (auto* form = Is<TForm>(Application->Components(i));
          form && form->Name() == QStringLiteral("RunForm") && form->Visible())
        return form;
    return nullptr;
  }

  TSpeedButton* ToolButton(const char* Caption) const {
    for (int i = 0; i < Form->ComponentCount(); ++i)
      if (auto* button = Is<TSpeedButton>(Form->Components(i));
          button && button->Visible() && button->Caption() == QString::fromLatin1(Caption))
        return button;
    return nullptr;
  }
  void ClickUnitTab(int Index) {
    TTabControl* tabs = Form->UnitTabControl1;
    const TRect tab = tabs->TabRect(Index);
    QTest::mouseClick(tabs->Widget(), Qt::LeftButton, {},
                      QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    QApplication::processEvents();
  }
  void Click(TControl* Control) {
    QTest::mouseClick(Control->Parent()->Widget(), Qt::LeftButton, {},
                      QPoint(Control->Left() + Control->Width() / 2,
                             Control->Top() + Control->Height() / 2));
  }

  // Gives the command as a user does; false when it cannot be given in this state (and why).
  // The run's modal window leaves the main window usable: the mouse works there. Keys go where
  // the focus is: the modal window, unless a pause brought the main window in front.
  bool Perform(const TCommand& C, String& WhyNot) {
    if (C.Gesture == gKey && RunModalWindow() && !Form->IDEScripter1->Paused()) {
      PressInRunModalWindow(C.Key, C.Modifiers);
      return true;
    }
    switch (C.Gesture) {
      case gMenu:
        for (QAction* action : Form->Widget()->findChildren<QAction*>())
          if (action->menu() == nullptr &&
              action->text().section(u'\t', 0, 0).remove(u'&') == QString::fromLatin1(C.Caption)) {
            action->trigger();
            return true;
          }
        ADD_FAILURE() << "no menu item " << C.Caption;
        return false;
      case gButton:
        if (TSpeedButton* button = ToolButton(C.Caption)) {
          Click(button);
          return true;
        }
        if (Form->AdvWiiProgressBar1->Visible() &&
            QString::fromLatin1(C.Caption) == Form->RunButtonImage->Caption()) {
          WhyNot = QStringLiteral("the busy indicator stands in its place while a run goes on");
          return false;
        }
        ADD_FAILURE() << "no tool button " << C.Caption;
        return false;
      case gKey:
        Form->ScriptEditor()->Widget()->setFocus();
        QTest::keyClick(Form->ScriptEditor()->Widget(), C.Key, C.Modifiers);
        return true;
      case gClick:
        break;
    }
    const String place = QString::fromLatin1(C.Caption);
    if (place == QStringLiteral("the busy indicator")) {
      if (!Form->AdvWiiProgressBar1->Visible()) {
        WhyNot = QStringLiteral("the busy indicator shows only while a run goes on");
        return false;
      }
      Click(Form->AdvWiiProgressBar1);
    } else if (place == QStringLiteral("the gutter's first row")) {
      QTest::mouseClick(Form->ScriptEditor()->Widget(), Qt::LeftButton, {},
                        QPoint(4, Form->ScriptFirstCharPoint().Y));
    } else if (place == QStringLiteral("the unit tabs")) {
      QTest::mouseClick(Form->UnitTabControl1->Widget(), Qt::LeftButton, {}, QPoint(20, 6));
    } else if (place == QStringLiteral("an NC file in the file list")) {
      Form->AdvOfficePager1->SetActivePage(Form->AdvOfficePager1->Pages(1));
      QApplication::processEvents();
      const int row = Form->FileList->Items()->IndexOf(QStringLiteral("other.nc"));
      if (row < 0) {
        ADD_FAILURE() << "other.nc is not in the file list";
        return false;
      }
      auto* list = static_cast<QListView*>(Form->FileList->Widget());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                         list->visualRect(list->model()->index(row, 0)).center());
    } else {
      Form->Widget()->close();
    }
    return true;
  }

  // The command given while a run goes on. A command answered Cancel asked something (a
  // command that asks nothing runs once, answered Yes): the Cancel leaves the run going, and
  // nothing stopped it before the question.
  void PerformDuringTheRun(const TCommand& C, TUserAnswer Answer, String& WhyNot,
                           TCellResult& Result) {
    const bool running = Form->IDEScripter1->Running() || Form->RunCommandActive();
    if (!Perform(C, WhyNot)) Result.Skipped = true;
    if (Answer == anCancel && running) {
      // The run stands on the stack below until it unwinds: whether it was told to stop.
      TatVirtualMachine* machine = Form->IDEScripter1->CurrentMachine();
      EXPECT_FALSE(HostState().StopRequested || (machine && machine->Halted()))
          << "a Cancel stopped the run";
    }
  }

  // A menu of the menu bar still opens.
  void ExpectResponding(const char* When) {
    if (!Form->Visible()) return;
    QApplication::processEvents();
    auto* bar = Form->Widget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* menu = bar->actions().value(0) ? bar->actions()[0]->menu() : nullptr;
    ASSERT_NE(menu, nullptr);
    // Where a run stands, clicked through the window system, which gives a window a modal one
    // blocks no click.
    if (RunStands(GetParam())) {
      QWidget* window = Form->Widget()->window();
      const QPoint title = bar->actionGeometry(bar->actions()[0]).center();
      QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, bar->mapTo(window, title));
    } else {
      menu->popup(Form->Widget()->mapToGlobal(QPoint(10, 10)));
    }
    QApplication::processEvents();
    EXPECT_TRUE(menu->isVisible()) << "no menu opens " << When;
    menu->hide();
  }

  bool InWindow(const String& Mark) const {
    // A closed window has ended the program: what only it held is gone.
    if (!Form->Visible()) return false;
    TIDEEngine* engine = Form->IDEEngine1;
    for (int i = 0; i < engine->Files()->Count(); ++i)
      if (engine->Files()->Items(i)->Script()->SourceCode()->Text().contains(Mark)) return true;
    if (Form->ScriptText().contains(Mark)) return true;
    for (int i = 0; i < Form->NCLineCount(); ++i)
      if (Form->NCLine(i).contains(Mark)) return true;
    // A record kept being edited.
    if (TDBEdit* edit = RecordEdit(); edit && edit->Text().contains(Mark)) return true;
    return false;
  }
  bool OnDisk(const String& Mark) const {
    QDirIterator files(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(Mark.toUtf8())) return true;
    }
    return false;
  }

  TCellResult RunCell(TUserState State, const TCommand& C, TUserAnswer Answer) {
    TCellResult result;
    QTemporaryDir dir;
    Folder = dir.path() + u'/';
    WriteFile("Orvantis.ini", "[Orvantis]\r\nLanguageType=0\r\n");
    WriteFile("named.psc", "SetIOLine('named');\r\n");
    WriteFile("other.psc", "SetIOLine('other');\r\n");
    WriteFile("other.nc", "%\nO1001\nN10 G0 X0\n%\n");
    WriteFile("part.nc", "G21 G90 ; metric\n#41 = 10.5\nG1 X#41 Y2 F300\nG0 Z5\nM2\n");
    WriteFile("other.ssproj", "[Files]\r\nFile1=other.psc\r\nLanguage1=0\r\nFileCount=1\r\n"
                              "MainUnit=other\r\n");
    QFile::copy(CompiledScript(), Folder + QStringLiteral("other.pcu"));
    ResetHostState();
    Work.clear();
    FClicked = false;

    auto dialogs = std::make_unique<TCellDialogs>(Answer, Folder);
    Dialogs = dialogs.get();
    auto previousDialogs = SetDialogProvider(std::move(dialogs));
    TShellProviderScope shell(std::make_unique<TRecordingShell>());
    Form = new TMainForm(nullptr, Folder);
    Form->Show();
    QApplication::processEvents();
    SetUpState(State);

    TCellForms forms(Answer);
    // A cell that hangs is ended: the run stopped, any modal window cancelled.
    bool finished = false, hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      if (finished) return;
      hung = true;
      ADD_FAILURE() << "the cell hangs";
      if (auto* modal = Is<TCustomForm>(ControlOfWidget(QApplication::activeModalWidget())))
        modal->SetModalResult(mrCancel);
      Form->StopScript1Click(Form);
      watchdog.start(1000);
    });
    watchdog.start(20000);

    String whyNot;
    if (RunStands(State)) {
      bool given = false;
      QTimer trigger;
      QObject::connect(&trigger, &QTimer::timeout, [&] {
        if (given || !StandsWhereTheStateSays(State)) return;
        given = true;
        trigger.stop();
        if (State == usTypedBesideModalForm) TypeIntoTheOtherUnit();
        PerformDuringTheRun(C, Answer, whyNot, result);
        ExpectResponding("while the run stands");
        if (ModalRun(State) && C.Gesture == gKey && C.Key == Qt::Key_F2) {
          EXPECT_EQ(RunModalWindow(), nullptr) << "Ctrl+F2 in the run's modal window left it up";
        }
        // The user ends the run's modal window (its close button; a handler looping for ever
        // in it first by Stop Script's key pressed there), then stops the run, unless the
        // command did.
        if (ModalFormLoops() && !Form->IDEScripter1->Paused())
          PressInRunModalWindow(Qt::Key_F2, Qt::ControlModifier);
        if (TCustomForm* modal = RunModalWindow()) {
          QCloseEvent close;
          QApplication::sendEvent(modal->Widget()->windowHandle(), &close);
        }
        if (Form->Visible() && (Form->IDEScripter1->Running() || Form->RunCommandActive()))
          Click(ToolButton("Reset Script"));
      });
      trigger.start(2);
      // The modal form's button is clicked once the form is up; its handler's loop runs
      // inside the click.
      QTimer clicker;
      QObject::connect(&clicker, &QTimer::timeout, [&] {
        TCustomForm* modal = RunModalWindow();
        if (FClicked || (State != usLoopingInModalForm && State != usPausedInModalForm) ||
            !modal)
          return;
        FClicked = true;
        clicker.stop();
        auto* button = Is<TButton>(modal->FindComponent(QStringLiteral("RunFormButton")));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button->Widget(), Qt::LeftButton);
      });
      clicker.start(2);
      StartStandingRun(State);
      // A timer's handler comes after the run that started the timer.
      while (!given && !hung) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      EXPECT_TRUE(given) << "the run never stood where the state says";
    } else if (RunGoesOn(State)) {
      bool given = false;
      QTimer trigger;
      QObject::connect(&trigger, &QTimer::timeout, [&] {
        TatCustomScripter* scripter = Form->IDEScripter1;
        const bool paused = State == usPausedAtBreakpoint || State == usStepping;
        const bool ready =
            State == usCompiledRunning
                ? Form->RunCommandActive() && Form->MessagePumps() > 0
                : scripter->Running() && (paused ? scripter->Paused()
                                                 : !scripter->Paused() &&
                                                       Form->MessagePumps() > 0);
        if (given || !ready) return;
        given = true;
        trigger.stop();
        PerformDuringTheRun(C, Answer, whyNot, result);
        ExpectResponding("during the run");
        // The loop never ends: the user stops it, unless the command did.
        if (Form->Visible() && (Form->IDEScripter1->Running() || Form->RunCommandActive()))
          Click(ToolButton("Reset Script"));
      });
      trigger.start(2);
      if (State == usStepping)
        Click(ToolButton("Step Into"));
      else if (State == usCompiledRunning)
        Form->RunCompiledScript1Click(Form);
      else
        Click(ToolButton("Run Filter On File"));
      EXPECT_TRUE(given) << "the run ended before the command";
    } else {
      // A step leaves the script paused where it stands: the user looks, then stops it.
      QTimer stopper;
      QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (!Form->IDEScripter1->Running() || !Form->IDEScripter1->Paused()) return;
        stopper.stop();
        ExpectResponding("while the script is paused");
        Click(ToolButton("Reset Script"));
      });
      stopper.start(2);
      if (!Perform(C, whyNot)) result.Skipped = true;
      // A form left up by the run is still a form the user clicks.
      if (State == usFormShowing && Form->Visible())
        if (TForm* shown = RunForm())
          if (auto* button = Is<TButton>(shown->FindComponent(QStringLiteral("RunFormButton"))))
            QTest::mouseClick(button->Widget(), Qt::LeftButton);
    }
    finished = true;
    ExpectResponding("after the command");
    EXPECT_FALSE(Form->IDEScripter1->Running());
    EXPECT_FALSE(Form->Visible() && Form->RunCommandActive());
    if (result.Skipped && !whyNot.isEmpty())
      std::printf("[ SKIPPED  ] %s: %s\n", C.Caption, whyNot.toUtf8().constData());

    const QStringList asked = forms.Asked + Dialogs->Asked;
    result.Asked = !asked.isEmpty();
    for (const TWork& work : Work) {
      if (InWindow(work.Mark) || OnDisk(work.Mark)) continue;
      bool named = false;
      for (const String& question : asked)
        for (const String& name : work.Names) named = named || question.contains(name);
      EXPECT_TRUE(named && Answer == anNo)
          << work.Mark.toStdString() << " is gone; asked: " << asked.join(u'/').toStdString();
    }
    for (const String& error : forms.Errors)
      EXPECT_TRUE(ExpectedError(error)) << "error box: " << error.toStdString();
    for (const String& fault : forms.Faults) ADD_FAILURE() << fault.toStdString();

    // A record the cell kept is the user's to drop before the next cell.
    if (TDBEdit* edit = RecordEdit(); edit && edit->Field())
      edit->Field()->DataSet()->Cancel();
    Form->StopScript1Click(Form);
    delete Form;
    Form = nullptr;
    SetDialogProvider(std::move(previousDialogs));
    return result;
  }

  // A compiled script for Run Compiled Script, made once.
  static String CompiledScript() {
    static QTemporaryDir dir;
    static const String name = [] {
      const String file = dir.path() + QStringLiteral("/other.pcu");
      TatScripter scripter(nullptr);
      TatScript* script = scripter.AddScript(slPascal);
      script->SourceCode()->SetText(QStringLiteral("SetIOLine('compiled');"));
      scripter.SetCurrentScript(script);
      scripter.Compile();
      scripter.SaveCodeToFile(file);
      return file;
    }();
    return name;
  }
};

TEST_P(MainWindowEveryCommandTest, TheWindowRespondsAndNothingIsLostUnasked) {
  for (const TCommand& command : RunStands(GetParam()) ? RunStoppingCommands() : Commands()) {
    for (TUserAnswer answer : {anYes, anNo, anCancel}) {
      SCOPED_TRACE(std::string(command.Caption) + (command.Gesture == gMenu     ? " (menu)"
                                                   : command.Gesture == gButton ? " (button)"
                                                   : command.Gesture == gKey    ? " (key)"
                                                                                : " (click)") +
                   ", answered " + AnswerName(answer));
      const TCellResult cell = RunCell(GetParam(), command, answer);
      if (HasFatalFailure()) return;
      if (cell.Skipped || !cell.Asked) break;
    }
  }
}

std::string StateName(const testing::TestParamInfo<TUserState>& Info) {
  static const char* const names[] = {
      "NothingOpen",        "OneTypedUnit",         "SeveralChangedUnits",
      "ChangedNC",          "FilterRunning",        "PausedAtBreakpoint",
      "Stepping",           "CompiledRunning",      "FormShowing",
      "PausedInAClickHandler", "RunningOnInAClickHandler", "PausedInATimerHandler",
      "InAModalForm",       "InAMessageBox",        "LoopingInAModalFormsClickHandler",
      "FilterWaiting",      "FilterOverUnchangedNC", "PausedInAModalFormsClickHandler",
      "DataFormWithAnUnpostedRecord", "LineTypedIntoAnotherUnitBesideAModalForm"};
  return names[Info.param];
}

INSTANTIATE_TEST_SUITE_P(States, MainWindowEveryCommandTest,
                         testing::Values(usNothingOpen, usOneTypedUnit, usSeveralChangedUnits,
                                         usChangedNC, usFilterRunning, usPausedAtBreakpoint,
                                         usStepping, usCompiledRunning, usFormShowing,
                                         usPausedInClickHandler, usRunningInClickHandler,
                                         usPausedInTimerHandler, usInModalForm, usInMessageBox,
                                         usLoopingInModalForm, usFilterWaiting,
                                         usFilterOverUnchangedNC, usPausedInModalForm,
                                         usPendingRecord, usTypedBesideModalForm),
                         StateName);

}  // namespace
}  // namespace orv
