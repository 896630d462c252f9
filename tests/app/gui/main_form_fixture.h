#pragma once
// The main window's test fixture: a window over a temporary user-files folder, driven through
// its actions, the dialog provider and the host's message boxes, offscreen.

#include "app/gui/host_start.h"
#include "app/gui/main_form.h"
#include "app/gui/message_form.h"
#include "app/gui/settings_form.h"
#include "ide/ide_scripter.h"
#include "ide/ide_watch_dialog.h"
#include "ncops/nc_host.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/controls_qt.h"
#include "platform/rtl/exceptions.h"
#include "tests/app/gui/scripted_dialogs_test.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace orv {

inline void WriteBytes(const String& FileName, const QByteArray& Bytes) {
  QFile file(FileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Bytes);
}

inline QByteArray ReadBytes(const String& FileName) {
  QFile file(FileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the modal windows other than the host's message box as they show: Act gets each one
// and answers it (a click, a key). One still up on the next look is closed with Cancel and
// reported, so that nothing waits.
class TModalFormAnswers {
public:
  explicit TModalFormAnswers(std::function<void(TCustomForm*)> Act) : FAct(std::move(Act)) {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(5);
  }
  // The captions of the windows answered, in order; "!" before one that ignored its answer.
  const QStringList& Seen() const { return FSeen; }

private:
  void Poll() {
    auto* form = Is<TCustomForm>(ControlOfWidget(QApplication::activeModalWidget()));
    if (!form || Is<TMy>(form) || form->ModalResult() != mrNone) return;
    if (form == FLast) {
      FSeen.last().prepend(u'!');
      form->SetModalResult(mrCancel);
      return;
    }
    FLast = form;
    FSeen << form->Caption();
    FAct(form);
    if (form->ModalResult() != mrNone) FLast = nullptr;
  }

  std::function<void(TCustomForm*)> FAct;
  QTimer FTimer;
  TCustomForm* FLast = nullptr;
  QStringList FSeen;
};

// The main block of the scripts that show a form (named RunForm) with a button (RunFormButton)
// whose click runs Clicked; the script declares F and B. Show is what shows the form.
inline String RunFormMainBlock(const char* Show) {
  return QStringLiteral("begin\n"
                        "  F := TForm.Create(Application);\n"
                        "  F.Name := 'RunForm';\n"
                        "  B := TButton.Create(F);\n"
                        "  B.Parent := F;\n"
                        "  B.Name := 'RunFormButton';\n"
                        "  B.OnClick := 'Clicked';\n") +
         QString::fromLatin1(Show) + QStringLiteral("end.\n");
}

// A script that shows a form with a button whose click edits the NC text; Mark is in its first
// line's comment.
inline String FormScript(const String& Mark) {
  return QStringLiteral("uses Forms, StdCtrls; // %1\n"
                        "var F: TForm; B: TButton;\n"
                        "procedure Clicked(Sender: TObject);\n"
                        "begin\n"
                        "  SetLine(0, GetLine(0) + ' (CLICKED)');\n"
                        "end;\n")
             .arg(Mark) +
         RunFormMainBlock("  F.Show;\n");
}
// The line (0-based) of FormScript's click handler that edits the NC text.
inline constexpr int ClickedBodyLine = 4;

// A script that shows a data form over the table "parts" of the SQLite file Database: an edit
// (NameEdit) shows the name of its one record, "bolt" at the start of every run. Mark is in its
// first line's comment.
inline String DataFormScript(const String& Mark, const String& Database) {
  return QStringLiteral(
             "uses Forms, DB, ADODB, DBCtrls; // %1\n"
             "var F: TForm; C: TADOConnection; T: TADOTable; S: TDataSource; E: TDBEdit;\n"
             "  n: Integer;\n"
             "begin\n"
             "  F := TForm.Create(Application);\n"
             "  C := TADOConnection.Create(F);\n"
             "  C.ConnectionString := 'Provider=SQLite;Data Source=%2';\n"
             "  C.Connected := True;\n"
             "  C.Execute('create table if not exists parts (id integer primary key, name text)',"
             " n);\n"
             "  C.Execute('insert or replace into parts values (1, ''bolt'')', n);\n"
             "  T := TADOTable.Create(F);\n"
             "  T.Connection := C;\n"
             "  T.TableName := 'parts';\n"
             "  S := TDataSource.Create(F);\n"
             "  S.DataSet := T;\n"
             "  E := TDBEdit.Create(F);\n"
             "  E.Name := 'NameEdit';\n"
             "  E.Parent := F;\n"
             "  E.DataSource := S;\n"
             "  E.DataField := 'name';\n"
             "  T.Open;\n"
             "  F.Show;\n"
             "end.\n")
      .arg(Mark, Database);
}

// The host state as the program starts with it: no files, no file type, no flags.
inline void ResetHostState() {
  TNCHostState& host = HostState();
  host.LastNCFile.clear();
  host.LastScriptFile.clear();
  host.LastProjectFile.clear();
  host.FileType = 0;
  host.StartAtCurrentLine = false;
  host.LineJumped = false;
  host.StopRequested = false;
}

class MainFormTest : public HostDialogsTest {
protected:
  static void SetUpTestSuite() { InitializeHostScripting(); }
  void SetUp() override {
    HostDialogsTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    ResetHostState();
    Folder = Dir.path() + u'/';
    Form = new TMainForm(nullptr, Folder);
  }
  void TearDown() override {
    delete Form;
    HostDialogsTest::TearDown();
  }
  void Run(const char* Caption) {
    TAction* action = Form->Action(QString::fromLatin1(Caption));
    ASSERT_NE(action, nullptr) << Caption;
    action->Execute();
  }
  // Runs Start; Body runs once, when the run stands paused (looked at every 10 ms, however
  // slowly the run gets there). A run still going after 20 s is stopped, so that a test whose
  // run never pauses fails instead of waiting for ever.
  void WhenPaused(const std::function<void()>& Start, const std::function<void()>& Body) {
    bool done = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (done || !Form->IDEScripter1->Running() || !Form->IDEScripter1->Paused()) return;
      done = true;
      Body();
    });
    watch.start(10);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the run did not pause, or did not go on";
      Run("Stop Script");
    });
    guard.start(20000);
    Start();
  }
  String File(const char* Name, const QByteArray& Bytes) {
    const String name = Folder + QString::fromLatin1(Name);
    WriteBytes(name, Bytes);
    return name;
  }
  void LoadNC(const QByteArray& Bytes) {
    Dialogs->AnswerFile({File("part.nc", Bytes)});
    Run("Load NC");
  }
  void OpenScript(const QByteArray& Source) {
    Dialogs->AnswerFile({File("filter.psc", Source)});
    Run("Open Script");
  }
  QStringList Results() const { return Form->ResultLines(); }
  void PressInNCView(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
    QWidget* view = Form->NCView()->Widget();
    view->setFocus();
    QTest::keyClick(view, Key, Modifiers);
  }
  void TypeInNCView(const QString& Text) {
    QWidget* view = Form->NCView()->Widget();
    view->setFocus();
    QTest::keyClicks(view, Text);
  }
  // Types into the script editor as a user does.
  void TypeInScript(const QString& Text) {
    QWidget* editor = Form->ScriptEditor()->Widget();
    editor->setFocus();
    QTest::keyClicks(editor, Text);
  }
  // A key in the script editor, as a user presses it (the window's shortcuts included).
  void PressInScript(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* editor = Form->ScriptEditor()->Widget();
    editor->setFocus();
    QTest::keyClick(editor, Key, Modifiers);
  }
  // The script editor's caret to the start of a line, with keys.
  void ScriptCaretToLine(int Line) {
    PressInScript(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < Line; ++i) PressInScript(Qt::Key_Down);
    PressInScript(Qt::Key_Home);
  }
  // New Unit from the tool bar, its settings dialog answered with OK.
  void NewUnitAsAUser() {
    TModalFormAnswers ok([](TCustomForm* Form) {
      if (auto* settings = Is<TSettingsForm>(Form))
        QTest::mouseClick(settings->BitBtn1->Widget(), Qt::LeftButton);
    });
    ClickToolButton("New Unit");
  }
  // A tool button clicked as a user clicks it (the window shown): an exception of its command
  // goes the way of every window message's, to the application's exception handling.
  void ClickToolButton(const char* Caption) {
    for (int i = 0; i < Form->ComponentCount(); ++i) {
      auto* button = Is<TSpeedButton>(Form->Components(i));
      if (!button || !button->Visible() || button->Caption() != QString::fromLatin1(Caption))
        continue;
      QTest::mouseClick(button->Parent()->Widget(), Qt::LeftButton, {},
                        QPoint(button->Left() + button->Width() / 2,
                               button->Top() + button->Height() / 2));
      return;
    }
    ADD_FAILURE() << "no tool button " << Caption;
  }
  // A menu command chosen as a user chooses it: through the menu bar's own Qt action, so an
  // exception of the command reaches the application's exception handling.
  void ChooseMenuItem(const char* Caption) {
    for (QAction* action : Form->Widget()->findChildren<QAction*>())
      if (action->text().section(u'\t', 0, 0).remove(u'&') == QString::fromLatin1(Caption)) {
        action->trigger();
        return;
      }
    ADD_FAILURE() << "no menu item " << Caption;
  }
  // Answers the next watch dialog once it shows; any other modal window is closed and fails
  // the test, so that nothing waits.
  static void AnswerWatchDialog(const char* Expression, bool Ok) {
    QTimer::singleShot(0, [Expression, Ok] {
      TControl* shown = ControlOfWidget(QApplication::activeModalWidget());
      auto* dialog = Is<TfmWatchProperties>(shown);
      if (!dialog) {
        ADD_FAILURE() << "no watch dialog is showing";
        if (auto* form = Is<TCustomForm>(shown)) form->SetModalResult(mrCancel);
        return;
      }
      dialog->edExpression()->SetText(QString::fromLatin1(Expression));
      QTest::mouseClick((Ok ? dialog->btOk() : dialog->btCancel())->Widget(), Qt::LeftButton);
      if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrCancel);
    });
  }

  QTemporaryDir Dir;
  String Folder;
  TMainForm* Form = nullptr;
};

// The window on screen, as a user meets it; new scripts are Pascal (without a settings file
// they would be Basic).
class MainFormShownTest : public MainFormTest {
protected:
  void SetUp() override {
    WriteBytes(Dir.path() + QStringLiteral("/Orvantis.ini"), "[Orvantis]\r\nLanguageType=0\r\n");
    MainFormTest::SetUp();
    Form->Show();
    QApplication::processEvents();
  }
};

}  // namespace orv
