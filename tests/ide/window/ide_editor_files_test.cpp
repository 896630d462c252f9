// The IDE window's editor as a user meets it through build/bin/ide: completion after the name
// of a component placed on the form and after part of a routine's name, and a script from
// another system saved with its own line ends.

#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/ide/window/window_input.h"
#include "tests/ide/window/window_memo.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {

class IdeEditor : public testing::Test {
protected:
  IdeEditor() {
    auto dialogs = std::make_unique<TScriptedDialogs>();
    FDialogs = dialogs.get();
    FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  }
  ~IdeEditor() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogProvider(std::move(FPreviousDialogs));
  }

  String Path(const char* AName) const { return FDir.path() + u'/' + QString::fromUtf8(AName); }

  // The program's window, shown and active, on a new project or the file.
  TIDEEditorForm* Start(const String& AFileName) {
    FProgram.Open(AFileName);
    TIDEEditorForm* window = FProgram.Dialog()->Show();
    QApplication::setActiveWindow(window->Widget());
    QApplication::processEvents();
    return window;
  }

  QTemporaryDir FDir;
  TScriptedDialogs* FDialogs = nullptr;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
  TIDEProgram FProgram{FDir.path()};
};

bool HasEntry(const std::vector<std::string>& AEntries, const std::string& AStart) {
  for (const std::string& entry : AEntries)
    if (entry.rfind(AStart, 0) == 0) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& AEntries) {
  std::string text;
  for (const std::string& entry : AEntries) text += entry + " | ";
  return text;
}

// An edit placed on the new project's form, its change handler opened by a double click, and
// "Edit1." typed in it: Ctrl+Space lists the edit's members. Without a dot the form's
// components and the form's own members are offered.
TEST_F(IdeEditor, CompletionAfterAComponentsNameListsItsMembers) {
  TIDEEditorForm* window = Start(String());
  TIDEEngine* engine = FProgram.Engine();
  TIDEProjectFile* formUnit = engine->Files()->Items(1);
  ASSERT_TRUE(formUnit->IsForm());
  engine->SetActiveFile(formUnit);
  formUnit->SetViewMode(vmForm);
  auto* designed = static_cast<TForm*>(formUnit->Form());
  window->IDEActions()->Designer()->PlaceComponentClassName(QStringLiteral("TEdit"));
  MouseClick(designed, QPoint(40, 40));
  auto* edit = Is<TEdit>(designed->FindComponent(QStringLiteral("Edit1")));
  ASSERT_NE(edit, nullptr);
  MouseDoubleClick(edit, QPoint(5, 5));
  ASSERT_EQ(formUnit->ViewMode(), vmUnit);
  ASSERT_NE(MemoText(engine).find("procedure Edit1Change(Sender: TObject);"), std::string::npos)
      << MemoText(engine);

  TypeInEditor(engine, "Edit1.");
  PressInEditor(engine, Qt::Key_Space, Qt::ControlModifier);
  std::vector<std::string> entries = ShownCompletion(engine);
  EXPECT_TRUE(HasEntry(entries, "property Text")) << Joined(entries);
  EXPECT_TRUE(HasEntry(entries, "procedure SelectAll")) << Joined(entries);
  // Each property once, though the edit's class defines some again.
  int align = 0;
  for (const std::string& entry : entries) align += entry.rfind("property Align:", 0) == 0 ||
                                                    entry == "property Align";
  EXPECT_EQ(align, 1) << Joined(entries);
  PressInEditor(engine, Qt::Key_Escape);

  TypeInEditor(engine, "Text := Edit1.Text + '!';");
  PressInEditor(engine, Qt::Key_Return);
  TypeInEditor(engine, "Ed");
  PressInEditor(engine, Qt::Key_Space, Qt::ControlModifier);
  entries = ShownCompletion(engine);
  EXPECT_TRUE(HasEntry(entries, "var Edit1: TEdit")) << Joined(entries);
  PressInEditor(engine, Qt::Key_Escape);
  for (int i = 0; i < 2; ++i) PressInEditor(engine, Qt::Key_Backspace);
  TypeInEditor(engine, "Capt");
  PressInEditor(engine, Qt::Key_Space, Qt::ControlModifier);
  entries = ShownCompletion(engine);
  EXPECT_TRUE(HasEntry(entries, "var Caption")) << Joined(entries);
  PressInEditor(engine, Qt::Key_Escape);
  window->SetCloseAllOnExit(false);
}

// "Show" and Ctrl+Space in the main unit: ShowMessage, which the system library and Dialogs
// both give, is offered once.
TEST_F(IdeEditor, ARoutineTwoLibrariesGiveIsOfferedOnce) {
  TIDEEditorForm* window = Start(String());
  TIDEEngine* engine = FProgram.Engine();
  engine->SetActiveFile(engine->MainUnit());
  FocusEditor(engine);
  PlaceCaret(engine, 16, 8);  // after "  MainForm.Show;"
  PressInEditor(engine, Qt::Key_Return);
  TypeInEditor(engine, "Show");
  PressInEditor(engine, Qt::Key_Space, Qt::ControlModifier);
  int showMessage = 0;
  const std::vector<std::string> entries = ShownCompletion(engine);
  for (const std::string& entry : entries)
    if (entry.find(" ShowMessage(") != std::string::npos) ++showMessage;
  EXPECT_EQ(showMessage, 1) << Joined(entries);
  PressInEditor(engine, Qt::Key_Escape);
  window->SetCloseAllOnExit(false);
}

// A script written elsewhere with LF line ends, opened, changed and saved with Ctrl+S: the file
// keeps its LF ends.
TEST_F(IdeEditor, AScriptWithLFLineEndsIsSavedWithThem) {
  {
    QFile file(Path("Tool.psc"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("begin\n  ShowMessage('T1');\nend.\n");
  }
  TIDEEditorForm* window = Start(Path("Tool.psc"));
  TIDEEngine* engine = FProgram.Engine();
  ASSERT_NE(engine->ActiveFile(), nullptr);
  FocusEditor(engine);
  PlaceCaret(engine, 0, 0);
  TypeInEditor(engine, "// tool change");
  PressInEditor(engine, Qt::Key_Return);
  UserKey(Qt::Key_S, Qt::ControlModifier);
  QFile file(Path("Tool.psc"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("// tool change\nbegin\n  ShowMessage('T1');\nend.\n"));
  EXPECT_FALSE(engine->ActiveFile()->Modified());
  window->SetCloseAllOnExit(false);
}

}  // namespace
}  // namespace orv::idetest
