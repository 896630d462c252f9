// The object inspector panel (apart: the inspector's headers and the tool bar's clash).
#include "ide/ide_panel_forms.h"

#include "designer/designer_form_building.h"
#include "designer/property_grid.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_engine.h"
#include "ide/ide_property_grid.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "platform/rtl/scope_guard.h"
#include "source/memo/control/memo_styles.h"

namespace orv {

// Builds the inspector panel, with a component picker above a two-tab control that holds the
// inspector, and keeps tab and inspector mode in step both ways. A tab click sets the mode, while
// an update message from the inspector sets the tab, and FUpdatingTab keeps the second from
// answering the first. The engine is not stored here but read from the inspector, whose pointer
// Notification clears if it goes before the panel.
ORV_IMPLEMENT_CLASS(TfmObjectInspector, "fObjectInspector")

using designer_forms::Place;

// ---- object inspector ------------------------------------------------------------------------

TfmObjectInspector::TfmObjectInspector(TComponent* AOwner)
    : TIDEPanelForm(AOwner, "fmObjectInspector", "Object Inspector", 239, 463) {
  TopPanel = Place<TPanel>(this, this, "TopPanel", 0, 0, ClientWidth(), 26);
  TopPanel->SetAlign(alTop);
  TopPanel->SetBevelOuter(bvNone);
  TopPanel->SetCaption(String());
  TopPanel->OnResize = Bind<&TfmObjectInspector::TopPanelResize>(this);
  IDEComponentCombo =
      Place<TIDEComponentComboBox>(TopPanel, this, "IDEComponentCombo", 2, 2, 235, 21);
  IDEComponentCombo->SetSorted(true);
  TabControl1 = Place<TTabControl>(this, this, "TabControl1", 0, 26, ClientWidth(), 437);
  TabControl1->SetAlign(alClient);
  // The order of the tabs is fixed by their use elsewhere: TabControl1Change and WndProc take
  // index 1 for events and 0 for properties.
  TabControl1->Tabs()->Add(QStringLiteral("Properties"));
  TabControl1->Tabs()->Add(QStringLiteral("Events"));
  TabControl1->OnChange = Bind<&TfmObjectInspector::TabControl1Change>(this);
  IDEInspector = Place<TIDEInspector>(TabControl1, this, "IDEInspector", 4, 24, 231,
                                               409);
  IDEInspector->SetAlign(alClient);
  IDEInspector->SetParentColor(true);
  // Under a visual style the panel's face is the style's; the rows stand out on white.
  if (StyleServices()->Enabled()) IDEInspector->SetColor(TColor(0xFFFFFF));
  IDEInspector->SetPaintStyle(psVeskarn);
  // Asks to be told when the inspector is destroyed, which lets Notification clear the pointer.
  IDEInspector->AddNotification(this);
  IDEComponentCombo->SetComponentInspector(IDEInspector);
}

TIDEEngine* TfmObjectInspector::Engine() const {
  // Null both when no engine is linked and when the inspector is already gone.
  return IDEInspector ? IDEInspector->Engine() : nullptr;
}

void TfmObjectInspector::SetEngine(TIDEEngine* Value) {
  if (IDEInspector) IDEInspector->SetEngine(Value);
  IDEComponentCombo->SetEngine(Value);
}

void TfmObjectInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TIDEPanelForm::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == IDEInspector) IDEInspector = nullptr;
}

void TfmObjectInspector::TabControl1Change(TObject*) {
  if (!IDEInspector) return;
  // Set before SetMode, since the update it causes may reach WndProc while the mode is still
  // changing. The scope guard clears the flag even if SetMode raises.
  FUpdatingTab = true;
  auto updated = ScopeExit([this] { FUpdatingTab = false; });
  IDEInspector->SetMode(TabControl1->TabIndex() == 1 ? imEvents : imProperties);
}

// After each update of the inspector the tab follows its mode (the mode may be set in code).
void TfmObjectInspector::WndProc(TMessage& Message) {
  // The message is only observed here and still goes on to the inherited handler. The pointer
  // tests cover messages that arrive while either control does not exist.
  if (Message.Msg == WM_INSPECTORUPDATED && !FUpdatingTab && IDEInspector && TabControl1)
    TabControl1->SetTabIndex(IDEInspector->Mode() == imEvents ? 1 : 0);
  TIDEPanelForm::WndProc(Message);
}

void TfmObjectInspector::TopPanelResize(TObject*) {
  // Leaves 2 pixels free on each side: the combo starts at 2, so a panel 239 wide gives it 235.
  IDEComponentCombo->SetWidth(TopPanel->Width() - 4);
}

}  // namespace orv
