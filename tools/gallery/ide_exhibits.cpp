// Exhibits of the IDE engine's forms: the language and the main-unit selection forms as the
// file commands show them, the engine-bound editor with the watch list, and the watch dialog.

#include "tools/gallery/gallery.h"

#include "ide/ide_engine.h"
#include "ide/ide_memo.h"
#include "ide/ide_scripter.h"
#include "ide/ide_select_forms.h"
#include "ide/ide_watch_dialog.h"
#include "ide/ide_watch_list.h"
#include "source/core/debugger.h"
#include "source/core/script.h"
#include "platform/classes/strings.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QCoreApplication>

ORV_EXHIBIT(ide_select_language) {
  auto* form = Scope.Own(new orv::TfmSelectLanguage(nullptr));
  form->SetItemName(QStringLiteral("unit"));
  form->SetItemIndex(0);
  return form->Widget();
}

ORV_EXHIBIT(ide_select_unit) {
  auto* form = Scope.Own(new orv::TfmSelectUnit(nullptr));
  form->lbSelect()->SetCaption(QStringLiteral("Select main unit of the project"));
  for (const char* name : {"Drilling", "Main", "Unit2"})
    form->cbItems()->Items()->Add(QString::fromLatin1(name));
  form->SetItemIndex(1);
  return form->Widget();
}

// The engine-bound editor with a breakpoint and a compile error's red line, over the watch list.
ORV_EXHIBIT(ide_editor_and_watches) {
  using namespace orv;
  auto* scripter = Scope.Own(new TIDEScripter(nullptr));
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  scripter->SetEngine(engine);
  TIDEProjectFile* unit = engine->NewUnit(slPascal);
  TStringList source;
  source.SetText(QStringLiteral("var Depth, Holes;\nbegin\n  Holes := 12;\n  Depth := 4.5;\n"
                                "  Depth := Depth * ;\nend.\n"));
  unit->Script()->SetSourceCode(&source);
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 480, 300);
  auto* watches = new TIDEWatchListView(form);
  watches->SetParent(form);
  watches->SetAlign(alBottom);
  watches->SetHeight(100);
  auto* memo = new TIDEMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetEngine(engine);
  watches->SetEngine(engine);
  engine->DebugToggleBreak(3);
  for (const char* e : {"Holes", "Depth"}) watches->AddWatch()->SetExpression(e);
  scripter->Watches()->Items(1)->SetEnabled(false);
  watches->UpdateList();
  memo->ShowErrorLine(4);
  form->Show();
  QCoreApplication::processEvents();
  return form->Widget();
}

ORV_EXHIBIT(ide_watch_properties) {
  auto* form = Scope.Own(new orv::TfmWatchProperties(nullptr));
  form->edExpression()->SetText(QStringLiteral("Depth * 2"));
  return form->Widget();
}
