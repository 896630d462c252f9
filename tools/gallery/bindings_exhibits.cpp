// Exhibits of the GUI binding libraries: the three sample scripts' windows, built by the scripts
// themselves through the Forms, StdCtrls, Grids, Graphics and ExtCtrls libraries.

#include "tools/gallery/gallery.h"

#include "bindings/libraries/binding_libraries.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/rtl/scope_guard.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/vcl/scripter_init.h"
#include "tools/build_paths.h"
#include "tools/gui_support/console_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace orv;

// The samples print what they found; the gallery has no console for it.
struct TSilentPrint {
  void Print(TatVirtualMachine*) {}
};

// A scripter with the sample's text loaded and compiled.
TatScripter* SampleScripter(gallery::TScope& Scope, const char* AFileName) {
  RegisterPascalScript();
  RegisterRoutineLibraries();
  RegisterBindingLibraries();
  InitializeScripterGUI();
  static TSilentPrint silent;
  auto* scripter = Scope.Own(new TatScripter(nullptr));
  scripter->SetOptionExplicit(true);
  scripter->SetShortBooleanEval(true);
  for (const char* name : {"Print", "PrintLn"})
    scripter->DefineMethod(QString::fromLatin1(name), 1, tkNone, nullptr,
                           MachineProc<&TSilentPrint::Print>(&silent));
  QFile file(orv::build::Path("ORV_SAMPLES_DIR") + QStringLiteral("/") +
             QString::fromLatin1(AFileName));
  if (!file.open(QIODevice::ReadOnly)) return scripter;
  scripter->SourceCode()->SetText(QString::fromUtf8(file.readAll()));
  scripter->Compile();
  return scripter;
}

// The form the sample made, named by the sample; the application frees it.
QWidget* SampleForm(const char* AName) {
  auto* form = Is<TCustomForm>(Application->FindComponent(QString::fromLatin1(AName)));
  return form ? form->Widget() : nullptr;
}

}  // namespace

ORV_EXHIBIT(script_feed_dialog) {
  SampleScripter(Scope, "feed_dialog.psc")->ExecuteSubroutine(QStringLiteral("BuildDialog"));
  return SampleForm("FeedDialog");
}

ORV_EXHIBIT(script_file_browser) {
  // A folder of its own, so that the picture is the same on every machine.
  static QTemporaryDir dir;
  const struct {
    const char* Name;
    int Lines;
  } files[] = {{"part1.nc", 120}, {"part2.nc", 4800}, {"README.txt", 3}};
  for (const auto& f : files) {
    QFile file(dir.filePath(QString::fromLatin1(f.Name)));
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray("G01 X10 Y20\n").repeated(f.Lines));
  }
  QDir(dir.path()).mkdir(QStringLiteral("fixtures"));
  qputenv("ORVANTIS_BROWSE", dir.path().toUtf8());
  SampleScripter(Scope, "file_browser.psc")->Execute();
  qunsetenv("ORVANTIS_BROWSE");
  return SampleForm("Browser");
}

ORV_EXHIBIT(script_canvas_drawing) {
  // The sample tells what it found in a message box; here it is answered without a user.
  auto previous = SetDialogProvider(std::make_unique<TConsoleDialogs>());
  auto restore = ScopeExit([&] { SetDialogProvider(std::move(previous)); });
  SampleScripter(Scope, "canvas_drawing.psc")->Execute();
  return SampleForm("DrawingWindow");
}
