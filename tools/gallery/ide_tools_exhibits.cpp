// Exhibits of the IDE's tool windows: the library browser over a scripter with the routine and
// binding libraries loaded.

#include "tools/gallery/gallery.h"

#include "bindings/libraries/binding_libraries.h"
#include "ide/ide_engine.h"
#include "ide/ide_library_browser.h"
#include "ide/ide_scripter.h"
#include "languages/libraries/system_library.h"
#include "languages/pascal/pascal_script.h"
#include "platform/gui/comctrls_tree.h"
#include "source/vcl/scripter_init.h"

#include <QCoreApplication>

namespace {

using namespace orv;

TTreeNode* ChildByText(TTreeNode* AFirst, const char* APrefix) {
  for (TTreeNode* n = AFirst; n; n = n->getNextSibling())
    if (n->Text().startsWith(QLatin1String(APrefix))) return n;
  return nullptr;
}

}  // namespace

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
