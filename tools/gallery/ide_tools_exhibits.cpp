// Exhibits of the IDE's tool windows: the library browser over a scripter with the routine and
// binding libraries loaded, and the script debugger dialog and its watch list while a script
// is paused at a breakpoint.

#include "tools/gallery/gallery.h"

#include "bindings/libraries/binding_libraries.h"
#include "ide/ide_debugger_dialog.h"
#include "ide/ide_engine.h"
#include "ide/ide_library_browser.h"
#include "ide/ide_scripter.h"
#include "ide/ide_watch_viewer.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/images.h"
#include "platform/gui/timer.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "source/memo/control/memo_control.h"
#include "source/vcl/scripter_init.h"

#include <QCoreApplication>

namespace {

using namespace orv;

TTreeNode* ChildByText(TTreeNode* AFirst, const char* APrefix) {
  for (TTreeNode* n = AFirst; n; n = n->getNextSibling())
    if (n->Text().startsWith(QLatin1String(APrefix))) return n;
  return nullptr;
}

constexpr const char* DrillScript =
    "var Depth, Holes, I;\n"
    "\n"
    "procedure Drill(Z);\n"
    "begin\n"
    "  Depth := Depth + Z;\n"
    "end;\n"
    "\n"
    "begin\n"
    "  Holes := 12;\n"
    "  Depth := 0;\n"
    "  for I := 1 to 3 do\n"
    "    Drill(4.5);\n"
    "  ShowMessage('Depth: ' + FloatToStr(Depth));\n"
    "end.\n";

// Takes the picture at the stop, then ends the run.
struct TSnapshot : public TObject {
  TDebugForm* Form = nullptr;
  TForm* Window = nullptr;
  TBitmap* Picture = nullptr;
  int Stops = 0;
  void Hook(TObject*) {
    ++Stops;
    if (Stops == 2) {
      Form->TraceInto();  // into Drill on the loop's second pass
    } else if (Stops == 3) {
      for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
      Picture->SetImage(Window->Widget()->grab().toImage());
      Form->Reset();
    } else {
      Form->Run();
    }
  }
};

// The debugger on the drilling script, paused at the breakpoint in the loop, with three
// watches; AWindow picks the window to show (the dialog or its watch list).
QWidget* PausedDebugger(gallery::TScope& Scope, bool AWatchList) {
  RegisterPascalScript();
  RegisterRoutineLibraries();
  InitializeScripterGUI();
  auto* scripter = Scope.Own(new TatScripter(nullptr));
  scripter->SetCurrentScript(scripter->AddScript(slPascal));
  scripter->SourceCode()->SetText(QString::fromLatin1(DrillScript));
  auto* form = new TDebugForm(nullptr);
  form->Timer1()->SetInterval(5);
  form->SetScripter(scripter);
  form->SetBounds(0, 0, 566, 460);
  form->AdvMemo1()->SetCurY(11);
  form->ToggleBreakpoint();
  TfmWatchViewer* viewer = form->WatchViewer();
  for (const char* expression : {"Holes", "Depth", "I"}) {
    TatDebugWatch* watch = scripter->CurrentScript()->VirtualMachine()->DebugWatches()->Add();
    watch->SetExpression(QString::fromLatin1(expression));
    viewer->AddDebugWatch(watch);
  }
  form->Show();
  viewer->SetBounds(0, 0, 449, 136);
  viewer->Show();
  TSnapshot snapshot;
  snapshot.Form = form;
  snapshot.Window = AWatchList ? static_cast<TForm*>(viewer) : form;
  snapshot.Picture = Scope.Own(new TBitmap());
  scripter->OnDebugHook = Bind<&TSnapshot::Hook>(&snapshot);
  form->Run();
  scripter->OnDebugHook = {};
  delete form;
  return Scope.Show(snapshot.Picture);
}

}  // namespace

ORV_EXHIBIT(ide_script_debugger) { return PausedDebugger(Scope, false); }

ORV_EXHIBIT(ide_debugger_watch_list) { return PausedDebugger(Scope, true); }

// The Classes library's classes with TStringList opened on its members, and the constants.
ORV_EXHIBIT(ide_library_browser) {
  RegisterPascalScript();
  RegisterRoutineLibraries();
  RegisterBindingLibraries();
  InitializeScripterGUI();
  auto* scripter = Scope.Own(new TIDEScripter(nullptr));
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  scripter->SetEngine(engine);
  scripter->LoadLibrary(QStringLiteral("Classes"), false, true);
  scripter->AddConstant(QStringLiteral("MaxSpindleSpeed"), 12000);
  auto* browser = Scope.Own(new TfmLibraryBrowser(nullptr));
  browser->SetEngine(engine);
  browser->RefreshTree();
  TTreeNodes* nodes = browser->TreeView1()->Items();
  if (TTreeNode* classes = ChildByText(nodes->GetFirstNode(), "Classes")) {
    classes->SetExpanded(true);
    if (TTreeNode* list = ChildByText(classes->getFirstChild(), "TStringList(")) {
      list->SetExpanded(true);
      if (TTreeNode* methods = ChildByText(list->getFirstChild(), "Methods")) {
        methods->SetExpanded(true);
        browser->TreeView1()->SetTopItem(list);
      }
    }
  }
  browser->Show();
  QCoreApplication::processEvents();
  return browser->Widget();
}
