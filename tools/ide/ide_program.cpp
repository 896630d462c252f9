#include "tools/ide/ide_program.h"

#include "app/start/script_libraries.h"
#include "ide/ide_dialog.h"
#include "ide/ide_engine.h"
#include "ide/ide_scripter.h"
#include "platform/gui/forms.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/sysutils.h"
#include "source/vcl/scripter_init.h"
#include "tools/common/tool_support.h"

#include <QDir>

namespace orv {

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
  FEngine = std::make_unique<TIDEEngine>(nullptr);
  FEngine->SetName(QStringLiteral("IDEEngine1"));
  FEngine->SetFileExtPascalUnit(QStringLiteral(".psc"));
  FEngine->SetFileExtBasicUnit(QStringLiteral(".bsc"));
  FEngine->SetFileExtForm(QStringLiteral(".sfm"));
  FEngine->SetProjectExt(QStringLiteral(".ssproj"));
  FEngine->RegisterSystemTab();
  FEngine->RegisterScrMemoTab();
  FEngine->SetBasePath(IncludeTrailingPathDelimiter(
      ABasePath.isEmpty() ? QDir::currentPath() : ABasePath));
  FScripter->SetEngine(FEngine.get());
  FDialog = std::make_unique<TIDEDialog>(nullptr);
  FDialog->SetName(QStringLiteral("IDEDialog1"));
  FDialog->SetEngine(FEngine.get());
}

TIDEProgram::~TIDEProgram() {
  FDialog.reset();
  FEngine.reset();
  FScripter.reset();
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
