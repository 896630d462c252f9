#include "tools/ide/ide_program.h"

#include "app/start/script_libraries.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_scripter.h"
#include "platform/classes/inifiles.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/rtl/control_characters.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/sysutils.h"
#include "source/core/virtual_machine.h"
#include "source/vcl/scripter_init.h"
#include "tools/common/tool_support.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace orv {

namespace {

const String WindowSection = QStringLiteral("Window");

// A kept place smaller than this is no place the user chose.
constexpr int SmallestKeptWidth = 320;
constexpr int SmallestKeptHeight = 240;

}  // namespace

// Places the IDE window when the dialog creates it and keeps its place when it closes.
class TIDEWindowPlace : public TObject {
  ORV_CLASS(TIDEWindowPlace, TObject)
public:
  explicit TIDEWindowPlace(const String& AFileName) : FFileName(AFileName) {}

  void WindowCreated(TObject* Sender) {
    auto* window = Is<TIDEEditorForm>(Sender);
    if (!window) return;
    TRect kept;
    if (FileExists(FFileName)) {
      const TMemIniFile settings(FFileName);
      const int left = settings.ReadInteger(WindowSection, QStringLiteral("Left"), 0);
      const int top = settings.ReadInteger(WindowSection, QStringLiteral("Top"), 0);
      kept = Bounds(left, top, settings.ReadInteger(WindowSection, QStringLiteral("Width"), 0),
                    settings.ReadInteger(WindowSection, QStringLiteral("Height"), 0));
    }
    const TMonitor* monitor = Screen->MonitorFromRect(kept);
    const TRect workArea = monitor ? monitor->WorkareaRect() : Screen->WorkAreaRect();
    const TRect place = IDEWindowPlace(kept, workArea);
    window->SetPosition(poDesigned);
    // Its menu bar first, which would otherwise grow the window when it shows.
    window->HandleNeeded();
    window->SetBounds(place.Left, place.Top, place.Width(), place.Height());
    FWindowClose = window->OnClose;
    window->OnClose = Bind<&TIDEWindowPlace::WindowClose>(this);
  }

private:
  void WindowClose(TObject* Sender, TCloseAction& Action) {
    if (auto* window = Is<TCustomForm>(Sender)) Keep(window->BoundsRect());
    if (FWindowClose) FWindowClose(Sender, Action);
  }

  // A place that cannot be kept costs the user only the window's size next time: said, not
  // raised, so that closing goes on.
  void Keep(const TRect& APlace) {
    try {
      ForceDirectories(ExtractFilePath(FFileName));
      TMemIniFile settings(FFileName);
      settings.WriteInteger(WindowSection, QStringLiteral("Left"), APlace.Left);
      settings.WriteInteger(WindowSection, QStringLiteral("Top"), APlace.Top);
      settings.WriteInteger(WindowSection, QStringLiteral("Width"), APlace.Width());
      settings.WriteInteger(WindowSection, QStringLiteral("Height"), APlace.Height());
      settings.UpdateFile();
    } catch (const Exception& e) {
      tools::WriteError(QStringLiteral("The window's place was not kept: %1").arg(e.Message()));
    }
  }

  String FFileName;
  TCloseEvent FWindowClose;
};

ORV_IMPLEMENT_CLASS(TIDEWindowPlace, "IDEProgram")

class TIDEErrorReport : public TObject {
  ORV_CLASS(TIDEErrorReport, TObject)
public:
  explicit TIDEErrorReport(TIDEEngine* AEngine) : FEngine(AEngine) {}
  void Show(TObject*, Exception* E) {
    tools::WriteError(E->Message());
    const String text = QuoteControlCharacters(E->Message());
    FEngine->ShowRunErrorBox([&text] { MessageDlg(text, mtError, {mbOK}, 0); });
  }

private:
  TIDEEngine* FEngine;
};

ORV_IMPLEMENT_CLASS(TIDEErrorReport, "IDEProgram")

// Keeps the window answering while a script runs, as the main program does: every machine that
// starts a run (a unit's, a running form's) processes the window's messages from its exec hook
// by the clock, which leaves the machine's fast paths on. Menus open, and Pause and Script reset
// act, during any run; the idle step keeps the tool bars' buttons in step with the run.
class TIDERunResponder : public TObject {
  ORV_CLASS(TIDERunResponder, TObject)
public:
  void BeforeExecute(TatVirtualMachine* AMachine, const String&) {
    if (!AMachine || AMachine->OnExecHook) return;
    AMachine->OnExecHook = Bind<&TIDERunResponder::ExecHook>(this);
    AMachine->SetExecHookInterval(PumpIntervalMs);
    AMachine->SetCallExecHookEvent(true);
  }

private:
  // Often enough for Pause and Stop to act at once and the views to repaint, rarely enough to
  // cost the run nothing.
  static constexpr int PumpIntervalMs = 40;

  void ExecHook(TObject*) {
    if (!Application) return;
    // An error of the window's own must not become the script's.
    try {
      Application->ProcessMessages();
      Application->DoApplicationIdle();
    } catch (...) {
      Application->HandleException(this);
    }
  }
};

ORV_IMPLEMENT_CLASS(TIDERunResponder, "IDEProgram")

String IDESettingsFileName() {
  return IncludeTrailingPathDelimiter(
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
         QStringLiteral("Orvantis/ide.ini");
}

TRect IDEWindowPlace(const TRect& AKept, const TRect& AWorkArea) {
  if (AKept.Width() < SmallestKeptWidth || AKept.Height() < SmallestKeptHeight) {
    const int width = AWorkArea.Width() * 9 / 10, height = AWorkArea.Height() * 9 / 10;
    return CenteredRect(AWorkArea, Bounds(0, 0, width, height));
  }
  const int width = std::min(AKept.Width(), AWorkArea.Width());
  const int height = std::min(AKept.Height(), AWorkArea.Height());
  const int left = std::clamp(AKept.Left, AWorkArea.Left, AWorkArea.Right - width);
  const int top = std::clamp(AKept.Top, AWorkArea.Top, AWorkArea.Bottom - height);
  return Bounds(left, top, width, height);
}

void InitializeIDEProgram() {
  static const bool done = [] {
    RegisterScriptLibraries();
    InitializeScripterGUI();
    return true;
  }();
  (void)done;
}

TIDEProgram::TIDEProgram(const String& ABasePath) {
  InitializeIDEProgram();
  FScripter = std::make_unique<TIDEScripter>(nullptr);
  FScripter->SetName(QStringLiteral("IDEScripter1"));
  tools::PrepareRunnerLibraries(*FScripter);
  FScripter->AddObject(QStringLiteral("Application"), Application);
  FRunResponder = std::make_unique<TIDERunResponder>();
  FScripter->OnBeforeExecute = Bind<&TIDERunResponder::BeforeExecute>(FRunResponder.get());
  FEngine = std::make_unique<TIDEEngine>(nullptr);
  FEngine->SetName(QStringLiteral("IDEEngine1"));
  FEngine->SetFileExtPascalUnit(QStringLiteral(".psc"));
  FEngine->SetFileExtBasicUnit(QStringLiteral(".bsc"));
  FEngine->SetFileExtForm(QStringLiteral(".sfm"));
  FEngine->SetProjectExt(QStringLiteral(".ssproj"));
  FEngine->RegisterSystemTab();
  FEngine->RegisterDataTabs();
  FEngine->RegisterScrMemoTab();
  FEngine->SetBasePath(IncludeTrailingPathDelimiter(
      ABasePath.isEmpty() ? QDir::currentPath() : ABasePath));
  FScripter->SetEngine(FEngine.get());
  FDialog = std::make_unique<TIDEDialog>(nullptr);
  FDialog->SetName(QStringLiteral("IDEDialog1"));
  FDialog->SetEngine(FEngine.get());
}

TIDEProgram::~TIDEProgram() {
  if (Application && FErrorReport && Application->OnException.Data == FErrorReport.get())
    Application->OnException = {};
  FDialog.reset();
  FWindowPlace.reset();
  FEngine.reset();
  FScripter.reset();
  FRunResponder.reset();
}

void TIDEProgram::KeepWindowPlace(const String& AFileName) {
  FWindowPlace = std::make_unique<TIDEWindowPlace>(AFileName);
  FDialog->OnCreateIDEForm = Bind<&TIDEWindowPlace::WindowCreated>(FWindowPlace.get());
}

void TIDEProgram::ShowErrors() {
  FErrorReport = std::make_unique<TIDEErrorReport>(FEngine.get());
  Application->OnException = Bind<&TIDEErrorReport::Show>(FErrorReport.get());
}

void TIDEProgram::Open(const String& AFileName) {
  FEngine->NewProject();
  if (AFileName.isEmpty()) return;
  const String fileName = ExpandFileName(AFileName);
  if (!FileExists(fileName))
    throw EIDEException(QStringLiteral("File \"%1\" not found.").arg(fileName));
  if (SameText(ExtractFileExt(fileName), FEngine->ProjectExt())) {
    FEngine->OpenProject(fileName);
  } else {
    FEngine->SetBasePath(ExtractFilePath(fileName));
    FEngine->OpenFile(fileName);
  }
}

}  // namespace orv
