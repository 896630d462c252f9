#pragma once
// TNCRunSession: the three ways of running a script over the NC text ("Run Script Once",
// "Run Filter On File", "Run On Button") and the Stop command, without any window. It is the
// NC operations' host while it lives (OpsMainForm), holds the NC text in an editor model (the NC
// view), the result list, the print list and the status text. The main window drives the same
// session; the command-line filter runner and the tests drive it directly.
//
// A run command is ignored while a run or a filter loop is going on (no nested loops); a run
// during which the Stop command ran neither moves the NC view nor appends its output line.

#include "ncops/nc_host.h"
#include "ncops/nc_result_list.h"
#include "platform/classes/strings.h"
#include "source/memo/memo_strings.h"

#include <functional>
#include <memory>

namespace orv {

class TatCustomScripter;

class TNCRunSession : public TNCOpsHost {
public:
  // The scripter runs the scripts. It gets the VBScript-style routines as a default library and
  // the NC operations last, so that their names win.
  explicit TNCRunSession(TatCustomScripter* AScripter);
  // With AView the session runs over a view it does not own (the main window's NC view).
  TNCRunSession(TatCustomScripter* AScripter, TScrMemoCore* AView);
  ~TNCRunSession() override;
  TNCRunSession(const TNCRunSession&) = delete;
  TNCRunSession& operator=(const TNCRunSession&) = delete;
  // Adds the VBScript-style library and moves the NC operations last. The constructor does it,
  // unless the scripter left its libraries for later: its owner calls this once they are
  // registered (the scripter's OnLibrariesLoaded).
  void PrepareScripter();
  // The same for a scripter of its own that runs over this session (a compiled script's).
  static void PrepareScripter(TatCustomScripter* AScripter);

  // ---- the run commands
  void RunScriptOnce();
  void RunFilterOnFile();
  void RunOnButton();
  void StopCommand();
  bool RunActive() const { return FRunDepth > 0; }
  // The user scrolled the NC view (wheel, scroll bars): until the run command ends the view
  // stays where the user put it, while the running line goes on out of sight. Outside a run
  // nothing changes.
  void ViewScrolledByUser();
  bool ViewHeldByUser() const { return FViewHeld; }

  // Whether there is a script to run (the IDE's active file); on by default.
  bool HasActiveFile = true;
  // Runs the active unit; by default the scripter's current script. A window replaces this
  // with its IDE engine's run of the project's main unit or of the active unit.
  std::function<void()> RunActiveUnit;
  // The Stop routine's question; by default the machine's message box with Abort, Retry and
  // Ignore, where Abort answers True.
  std::function<bool(const String&)> AbortQuestion;
  // A window shows the status text and the NC file name the scripts set.
  std::function<void(const String&)> OnStatus;
  std::function<void(const String&)> OnFileName;
  TNCFileList* FileListProvider = nullptr;
  TNCSpreadsheet* SpreadsheetProvider = nullptr;

  TatCustomScripter* Scripter() const { return FScripter; }
  TNCResultList& Results() { return FResults; }
  TStringList& PrintLines() { return FPrint; }
  const String& Status() const { return FStatus; }
  const String& DisplayedFileName() const { return FFileName; }
  void SetUserFilesFolder(const String& Folder) { FUserFilesFolder = Folder; }

  // ---- TNCOpsHost
  TScrMemoCore* NCView() override { return FView; }
  TStrings* ResultList() override { return &FResults; }
  TStrings* PrintList() override { return &FPrint; }
  void DisplayStatus(const String& Text) override;
  void DisplayFileName(const String& Text) override;
  String UserFilesFolder() const override { return FUserFilesFolder; }
  bool AskAbort(const String& Text) override;
  void DebugReset() override;
  void FinishedSending() override;
  TNCFileList* FileList() override { return FileListProvider; }
  TNCSpreadsheet* Spreadsheet() override { return SpreadsheetProvider; }
  void MoveCaret(int X, int Y) override;

private:
  void RunOnce();
  void MoveRunningLine(int ALine);
  // The view's top line and first column kept through Move, when the user holds the view.
  void KeepHeldView(const std::function<void()>& Move);
  void SetCurrentLine(int Index);

  TatCustomScripter* FScripter;
  std::unique_ptr<TScrMemoCore> FOwnView;
  TScrMemoCore* FView;
  TNCResultList FResults;
  TStringList FPrint;
  String FStatus;
  String FFileName;
  String FUserFilesFolder;
  int FRunDepth = 0;
  bool FViewHeld = false;
  int FStopCommands = 0;
  bool FFinishedSending = false;
  TLineSnapshot FLineRead;  // the NC line the current run was started on
};

}  // namespace orv
