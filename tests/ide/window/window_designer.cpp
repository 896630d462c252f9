/*
 * Drives the form designer through the shown IDE window. TShownIDE installs dialogs answered by
 * rule, opens a program and keeps its window; UserShowsForm then brings a unit's form into view,
 * and UserPlaces puts components on it with clicks whose points come from CentreOf. SelectionFault
 * afterwards compares what the designer and the inspector hold with that form.
 */
#include "tests/ide/window/window_designer.h"

#include "designer/form_designer.h"
#include "ide/ide_actions.h"
#include "ide/ide_dialog.h"
#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_tool_palette.h"
#include "platform/data/adodb.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "tests/ide/window/window_session.h"
#include "tests/ide/window/window_user.h"
#include "tools/ide/ide_program.h"

#include <QApplication>

namespace orv::idetest {

TShownIDE::TShownIDE(const String& AFolder) {
  auto dialogs = std::make_unique<TRuleDialogs>(AFolder);
  // The plain pointer has to be taken before the move: from then on the installed provider belongs
  // to the dialog registry, and Dialogs() only borrows it.
  FDialogs = dialogs.get();
  FPreviousDialogs = SetDialogProvider(std::move(dialogs));
  FProgram = std::make_unique<TIDEProgram>(AFolder);
  FProgram->Open(String());
  FWindow = FProgram->Dialog()->Show();
  QApplication::setActiveWindow(FWindow->Widget());
}

TShownIDE::~TShownIDE() {
  FWindow->SetCloseAllOnExit(false);
  FWindow->Close();
  // Outside a running event loop Qt keeps objects given to deleteLater until DeferredDelete is
  // asked for by name, so the closed window's leftovers go here, while the program still exists.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  FProgram.reset();
  // The earlier provider returns last, so a question raised while the window or the program goes
  // down still meets the rule dialogs.
  SetDialogProvider(std::move(FPreviousDialogs));
}

TAdvCustomFormDesigner* TShownIDE::Designer() const { return FWindow->IDEActions()->Designer(); }

void WritePartsDatabase(const String& APath) {
  TADOConnection setup(nullptr);
  setup.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + APath);
  setup.Open();
  int rows = 0;
  setup.Execute(QStringLiteral("create table parts (part_no integer, name text)"), rows);
  setup.Execute(QStringLiteral("insert into parts values (1, 'Flange'), (2, 'Bolt')"), rows);
}

QPoint CentreOf(const TRect& ARect) {
  return Centre(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
}

TForm* UserShowsForm(TIDEEditorForm* AWindow, int AUnitTab) {
  TIDEEngine* engine = AWindow->Engine();
  if (auto* unitTabs = Is<TTabControl>(engine->TabControl()))
    UserClick(unitTabs, CentreOf(unitTabs->TabRect(AUnitTab)));
  // With a single tab there is no second one to click, and the view mode test below decides the
  // result.
  if (AWindow->TabSet1->Tabs()->Count() > 1)
    UserClick(AWindow->TabSet1, CentreOf(AWindow->TabSet1->TabRect(1)));
  TIDEProjectFile* unit = engine->ActiveFile();
  if (!unit || unit->ViewMode() != vmForm) return nullptr;
  return static_cast<TForm*>(unit->Form());
}

TComponent* UserPlaces(TIDEEditorForm* AWindow, const TMetaClass* AClass, TControl* AOn,
                       QPoint AAt) {
  TAdvCustomFormDesigner* designer = AWindow->IDEActions()->Designer();
  TIDEPaletteButtons* palette = AWindow->PaletteForm()->PaletteButtons();
  if (TIDEPaletteButtonItem* item = palette->FindButton(AClass)) {
    // The button's rectangle is read after the scrolling, since a click lands only on what the
    // palette currently shows.
    palette->ScrollIntoView(item);
    UserClick(palette, CentreOf(palette->GetButtonRect(item)));
  } else {
    designer->PlaceComponentClass(AClass);
  }
  // If the class was not armed, a click on the form would do something other than place it, so the
  // function gives up before clicking.
  if (designer->PlacedComponentClass() != AClass) return nullptr;
  UserClick(AOn, AAt);
  TComponent* placed = designer->Component();
  return placed && placed->ClassType() == AClass ? placed : nullptr;
}

std::string SelectionFault(TIDEEditorForm* AWindow, TForm* AForm) {
  TAdvCustomFormDesigner* designer = AWindow->IDEActions()->Designer();
  std::string fault;
  for (int i = 0; i < designer->ControlCount(); ++i) {
    TControl* control = designer->GetControlByIndex(i);
    TComponent* component = designer->GetComponentByIndex(i);
    // A selected control may stand for another component, so both the control and its component
    // must belong to the form.
    if (control->Owner() != AForm || !component || component->Owner() != AForm)
      fault += "selected: " + control->ClassName().toStdString() + " \"" +
               control->Name().toStdString() + "\" owned by " +
               (control->Owner() ? control->Owner()->ClassName().toStdString() : "nobody") +
               "; ";
  }
  TPersistent* shown = AWindow->InspectorForm()->IDEInspector->Instance();
  auto* component = Is<TComponent>(shown);
  if (shown && shown != AForm && (!component || component->Owner() != AForm))
    fault += "inspected: " + shown->ClassName().toStdString() + " \"" +
             (component ? component->Name().toStdString() : std::string()) + "\"";
  return fault;
}

}  // namespace orv::idetest
