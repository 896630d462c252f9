/*
 * Gives each test a new scripter and run session over host state put back to its starting values.
 * A test fills the session's view with LoadNC, compiles a script with UseScript and runs it
 * through FSession. It then compares the edited program from NCText and the script's output from
 * Results.
 */
#pragma once
// A run session over a scripter with the NC operations, for tests that drive the operations
// from small Pascal and Basic scripts.

#include "languages/basic/basic_script.h"
#include "languages/libraries/console_machine.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "ncops/nc_host.h"
#include "ncops/nc_session.h"
#include "ncops/ops_library.h"
#include "source/core/machine_proc.h"
#include "source/core/scripter.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_strings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>

namespace orv {

class NCSessionTest : public testing::Test {
protected:
  // GoogleTest calls this once before the first test of a suite, so the registrations are not
  // repeated in SetUp.
  static void SetUpTestSuite() {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterRoutineLibraries();
    RegisterOrvantisOpsLibrary();
    SetDefaultMachineClass(TConsoleMachine::StaticClass());
  }

  void SetUp() override {
    // The host state is not a member of the fixture, so leftovers of an earlier test, such as an
    // open output file, are cleared here.
    TNCHostState& state = HostState();
    state.LineJumped = state.StartAtCurrentLine = state.StopRequested = false;
    state.OutputLine.clear();
    state.BatchList.reset();
    state.SpreadsheetConnection = TNCSpreadsheet::scNoApplication;
    if (state.OutputFile.IsOpen()) state.OutputFile.Close();
    FScripter = std::make_unique<TatScripter>(nullptr);
    FScripter->SetOptionExplicit(false);
    FSession = std::make_unique<TNCRunSession>(FScripter.get());
    FSession->SetUserFilesFolder(FFolder.path() + u'/');
  }

  void LoadNC(const QStringList& ALines) {
    TScrMemoStrings& lines = *View().Lines();
    lines.Clear();
    for (const String& line : ALines) lines.Add(line);
  }

  void UseScript(const char* ASource, TScriptLanguage ALanguage = slPascal) {
    // Basic gets a script of its own, made current first, because SourceCode and Compile then work
    // on it.
    if (ALanguage == slBasic) FScripter->SetCurrentScript(FScripter->AddScript(slBasic));
    FScripter->SourceCode()->SetText(QString::fromUtf8(ASource));
    FScripter->Compile();
  }

  // A script routine that runs a host action from inside the run.
  void DefineHostAction(const char* AName, std::function<void()> AAction) {
    // The machine procedure keeps a raw pointer to the stored action; a std::list never moves its
    // elements when more are added.
    FActions.push_back(std::move(AAction));
    FScripter->DefineMethod(QLatin1String(AName), 0, tkNone, nullptr,
                            TMachineProc(
                                [](void* AData, TatVirtualMachine*) {
                                  (*static_cast<std::function<void()>*>(AData))();
                                },
                                &FActions.back()));
  }

  TScrMemoCore& View() { return *FSession->NCView(); }
  QStringList NCText() {
    QStringList text;
    for (int i = 0; i < View().Lines()->Count(); ++i) text << View().Lines()->Strings(i);
    return text;
  }
  QStringList Results() {
    QStringList text;
    for (int i = 0; i < FSession->Results().Count(); ++i) text << FSession->Results().Strings(i);
    return text;
  }

  QTemporaryDir FFolder;
  std::unique_ptr<TatScripter> FScripter;
  // Declared after FScripter, whose raw pointer it was given, so it is destroyed first.
  std::unique_ptr<TNCRunSession> FSession;
  std::list<std::function<void()>> FActions;
};

// A file that cannot be opened gives "<missing>", which keeps it distinct from an empty one.
inline QByteArray FileBytes(const String& AName) {
  QFile file(AName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace orv
