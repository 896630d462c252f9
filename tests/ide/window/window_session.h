#pragma once
// A user's session with the program build/bin/ide, in the test's process: the window opens as
// the program opens it, and the user's steps run one after another wherever the program waits
// for the user - its own message loop, a running script's message processing, a paused run's
// loop. A step that starts something that does not return (a run, a pause) has the next step
// run inside it, as the user's next click would. Every dialog is answered by one rule.

#include "platform/gui/dialogs.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QTimer;

namespace orv {
class TCustomForm;
class TIDEEditorForm;
class TIDEEngine;
class TIDEProgram;
class TIDEProjectFile;
}  // namespace orv

namespace orv::idetest {

// What the user answers to everything the program asks.
enum class TUserAnswer { Yes, No, Cancel };
const char* AnswerName(TUserAnswer AAnswer);

// Answers dialogs by a rule instead of a script. Yes: Yes, else OK; a save dialog takes the
// name offered, in the session's folder; an open dialog the file named for its title. No: No
// where a box has it, else as Yes. Cancel: Cancel where a box has it (a file dialog is
// cancelled), else No, else OK. Modal forms of the program's own (the language choice, the
// designer's dialogs) are answered by the session with their OK or Cancel button.
class TRuleDialogs : public TScriptedDialogs {
public:
  explicit TRuleDialogs(const String& AFolder) : FFolder(AFolder) {}

  TUserAnswer Rule = TUserAnswer::Yes;
  // The file an open dialog of this title chooses ("Open", "Open project").
  std::map<String, String> OpenFiles;
  // One line per dialog the program showed: its kind, caption and text or title, and the
  // answer given.
  QStringList Asked;
  // The texts of the error boxes (the application's report of an error).
  QStringList Errors;
  // A Cancel was answered.
  bool Cancelled = false;
  // Runs as each dialog shows, before it is answered: a test looks at the program then.
  std::function<void()> WhenAsked;
  // The message boxes the user leaves up a while (a script's, shown during a run): Hold picks
  // them; each shows as a modal window captioned HeldCaption until the user's steps close it.
  std::function<bool(const TMessageRequest&)> Hold;
  static constexpr const char* HeldCaption = "A held message box";

  TModalResult MessageDlg(const TMessageRequest& Request) override;
  bool InputQuery(TInputRequest& Request) override;
  bool SelectFile(TFileRequest& Request) override;
  bool ShowFind(TFindDialog* Dialog) override;
  void CloseFind(TFindDialog* Dialog) override;

private:
  String FFolder;
  int FSaveDialogs = 0;
};

class TUserSession : public TObject {
public:
  // The program's window opens as build/bin/ide opens it (closing it closes every unit,
  // asking), the answers coming from ADialogs.
  TUserSession(TIDEProgram& AProgram, TRuleDialogs& ADialogs);
  ~TUserSession();

  // Adds a step; steps run in order once the window shows, each when the program next waits
  // for the user and AReady (when given) holds.
  void Then(const std::string& AName, std::function<void()> AStep,
            std::function<bool()> AReady = {});
  // Opens the window and runs the steps until the window closes. False when the program ended
  // with an error nothing handled (what it said is in Escaped()) or did not finish within the
  // time given (the steps left are then abandoned).
  bool Run(int ATimeoutMs = 20000);

  TIDEEditorForm* Window() const;
  const String& Escaped() const { return FEscaped; }
  // The step that was running or due when the session ended.
  const std::string& CurrentStep() const { return FCurrent; }
  // Closes the window without questions: runs stop and what is not saved is dropped.
  void CloseWindow();
  // The modal forms the user's steps answer themselves (a form a script shows modally); the
  // session answers the others. The steps go on while only those are up.
  std::function<bool(TCustomForm*)> UserAnswers;

private:
  void Idle(TObject* Sender, bool& Done);
  void WindowShown(TObject* Sender);
  void AnswerModalForms();

  TIDEProgram& FProgram;
  TRuleDialogs& FDialogs;
  struct TStep {
    std::string Name;
    std::function<void()> Run;
    std::function<bool()> Ready;
  };
  std::vector<TStep> FSteps;
  size_t FNext = 0;
  std::string FCurrent;
  String FEscaped;
  int FWindowHandle = 0;
  std::unique_ptr<QTimer> FModalTimer;
  bool FStepPosted = false;
};

// The program build/bin/ide in a fresh folder, on a new project, its dialogs answered by a
// rule and a session ready to run. The folder holds a unit to open (Extra.psc) and a project
// (Other.ssproj, its unit Other.psc).
class TProgramUnderTest {
public:
  TProgramUnderTest();
  ~TProgramUnderTest();

  TIDEProgram& Program() const { return *FProgram; }
  TIDEEngine* Engine() const;
  TRuleDialogs& Dialogs() const { return *FDialogs; }
  TUserSession& Session() const { return *FSession; }
  TIDEEditorForm* Window() const { return FSession->Window(); }
  String Path(const char* AName) const;
  void WriteFile(const char* AName, const char* AText) const;

private:
  QTemporaryDir FFolder;
  TRuleDialogs* FDialogs = nullptr;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
  std::unique_ptr<TIDEProgram> FProgram;
  std::unique_ptr<TUserSession> FSession;
};

// Ready once ACondition has held for AMilliseconds on end: what the program does on its timers
// after a state is reached (a command put off until a run has unwound) is done by then.
std::function<bool()> HeldFor(std::function<bool()> ACondition, int AMilliseconds = 60);

// ---- the window as a user works it -------------------------------------------------------

QMenuBar* MenuBarOf(TIDEEditorForm* AWindow);
// Clicks the title of a menu in the window's menu bar ("&File"); the menu that opened, or
// nullptr when none shows.
QMenu* UserOpensMenu(TIDEEditorForm* AWindow, const String& ATitle);
// Opens the menu and clicks its item with the caption (without "&" and shortcut; a caption
// that begins so is enough: "Undo" for "Undo Move"). False when the menu or item is missing;
// a disabled item is clicked all the same, and the menu is then closed.
bool UserChoosesMenuItem(TIDEEditorForm* AWindow, const String& ATitle, const String& AItem);
// Clicks the item with the caption (as above) of the pop-up menu that shows; false when none
// shows or it has no such item.
bool UserChoosesPopupItem(const String& AItem);
// Whatever menu is open closes.
void CloseMenus();

}  // namespace orv::idetest
