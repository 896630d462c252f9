// Exhibits of the engine-bound design views: a form unit in design on the design surface, with
// the component picker and the object inspector beside it showing the selected button, once
// with its properties and once with its events bound to the unit's handlers.

#include "tools/gallery/gallery.h"

#include "designer/design_surface.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_designer.h"
#include "ide/ide_engine.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_scripter.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/classes/strings.h"
#include "source/core/script_based_form.h"
#include "source/vcl/scripter_init.h"

#include <QCoreApplication>

namespace {

// Builds a form designer window in code and returns its widget. One engine links the views:
// scripter, design surface, inspector and picker are attached to it first, then a new form unit is
// created, filled with controls, and one button is selected through the engine. The second exhibit
// starts from the same window and reaches the engine through the inspector to add event bindings.
template <class T>
T* Place(orv::TWinControl* AParent, const char* AName, int ALeft, int ATop, int AWidth) {
  // The control joins its parent's owner; a parent that has none becomes the owner itself.
  auto* control = new T(AParent->Owner() ? AParent->Owner() : AParent);
  control->SetName(QString::fromLatin1(AName));
  control->SetParent(AParent);
  control->SetBounds(ALeft, ATop, AWidth, 25);
  return control;
}

// The host with its views bound to a new engine; the inspector is handed back.
QWidget* BuildFormDesign(orv::gallery::TScope& Scope, orv::TIDEInspector*& AInspector) {
  using namespace orv;
  InitializeScripterGUI();  // the designed form is a script form
  auto* host = Scope.Own(new TForm(nullptr, 0));
  host->SetBounds(0, 0, 780, 440);
  host->SetCaption(QStringLiteral("Form design"));
  auto* scripter = Scope.Own(new TIDEScripter(nullptr));
  auto* engine = Scope.Own(new TIDEEngine(nullptr));
  scripter->SetEngine(engine);

  auto* left = new TPanel(host);
  left->SetParent(host);
  left->SetAlign(alLeft);
  left->SetWidth(250);
  left->SetBevelOuter(bvNone);
  auto* picker = new TIDEComponentComboBox(host);
  picker->SetParent(left);
  picker->SetAlign(alTop);
  auto* inspector = new TIDEInspector(host);
  inspector->SetParent(left);
  inspector->SetAlign(alClient);
  picker->SetComponentInspector(inspector);
  auto* surface = new TIDEFormDesignControl(host, TIDEFormDesigner::StaticClass());
  surface->SetParent(host);
  surface->SetAlign(alClient);
  // The views are attached before NewFormUnit, so the engine already has its surface, inspector
  // and picker when the unit is made.
  engine->SetDesignControl(surface);
  inspector->SetEngine(engine);
  picker->SetEngine(engine);
  host->Show();

  TIDEProjectFile* unit = engine->NewFormUnit(slPascal);
  auto* form = Is<TForm>(unit->Form());
  // Takes the edited form off the surface before it is resized and filled; UpdateIDE runs once the
  // controls are in place.
  surface->SetEditForm(nullptr);
  form->SetBounds(0, 0, 420, 260);
  form->SetCaption(QStringLiteral("Drill cycle"));
  Place<TLabel>(form, "Label1", 16, 20, 80)->SetCaption(QStringLiteral("Depth"));
  Place<TEdit>(form, "Edit1", 110, 16, 120)->SetText(QStringLiteral("4.5"));
  Place<TCheckBox>(form, "CheckBox1", 16, 56, 180)->SetCaption(QStringLiteral("Peck drilling"));
  auto* ok = Place<TButton>(form, "Button1", 230, 200, 80);
  ok->SetCaption(QStringLiteral("OK"));
  Place<TButton>(form, "Button2", 320, 200, 80)->SetCaption(QStringLiteral("Cancel"));
  engine->UpdateIDE(unit);
  engine->SetSelectedComponent(ok);
  // Only lent to the caller: the inspector was created with the host as its owner, and the scope
  // owns the host.
  AInspector = inspector;
  QCoreApplication::processEvents();
  return host->Widget();
}

}  // namespace

ORV_EXHIBIT(ide_form_design) {
  orv::TIDEInspector* inspector = nullptr;
  return BuildFormDesign(Scope, inspector);
}

ORV_EXHIBIT(ide_form_design_events) {
  using namespace orv;
  TIDEInspector* inspector = nullptr;
  QWidget* widget = BuildFormDesign(Scope, inspector);
  TIDEEngine* engine = inspector->Engine();
  IScriptBasedForm* form = AsScriptBasedForm(engine->ActiveFile()->Form());
  // An entry reads component.event=handler and names Button1, the control BuildFormDesign left
  // selected. Both go in before the inspector turns to its events.
  form->GetSaveEvents()->Add(QStringLiteral("Button1.OnClick=Button1Click"));
  form->GetSaveEvents()->Add(QStringLiteral("Button1.OnEnter=ShowHelp"));
  inspector->SetMode(imEvents);
  inspector->SelectProperty(QStringLiteral("OnClick"));
  // BuildFormDesign handled pending events before the mode changed, so they are handled once more
  // for the new state.
  QCoreApplication::processEvents();
  return widget;
}
