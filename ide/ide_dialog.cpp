#include "ide/ide_dialog.h"

#include "ide/ide_editor_form.h"
#include "ide/ide_engine.h"
#include "platform/gui/forms.h"
#include "platform/rtl/scope_guard.h"

#include <functional>
#include <vector>

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEDialog, "IDEDialog")

TIDEDialog::TIDEDialog(TComponent* AOwner) : TComponent(AOwner) {}

TIDEDialog::~TIDEDialog() {
  // A modeless window may outlive its dialog: its browser stops calling this one.
  for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i) {
    auto* window = Is<TIDEEditorForm>(Screen->CustomForms(i));
    TfmLibraryBrowser* browser = window ? window->LibraryBrowser() : nullptr;
    if (browser && browser->OnAcceptClass == Bind<&TIDEDialog::BrowserAcceptClass>(this)) {
      browser->OnAcceptClass = {};
      browser->OnAcceptLibrary = {};
      browser->OnAcceptProperty = {};
      browser->OnAcceptMethod = {};
    }
  }
  SetEngine(nullptr);
}

void TIDEDialog::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  if (FEngine) FEngine->RemoveFreeNotification(this);
  FEngine = Value;
  if (FEngine) FEngine->FreeNotification(this);
}

void TIDEDialog::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

// Modal the way the class library's modal windows are to the windows open at the time: those
// are disabled until the IDE window closes. Windows that open later - the forms a script shows
// while it runs from the IDE - stay usable, which an application-modal window would forbid.
void TIDEDialog::Execute() {
  TIDEEditorForm* form = Open(true);
  std::vector<int> disabled;
  for (int i = 0; Screen && i < Screen->CustomFormCount(); ++i) {
    TCustomForm* other = Screen->CustomForms(i);
    // The window's own panels (docked into it, or owned by it) are part of it.
    const bool own = other == form || other->Parent() || other->Owner() == form;
    if (own || !other->Visible() || !other->Enabled()) continue;
    other->SetEnabled(false);
    disabled.push_back(ObjectToHandle(other));
  }
  // The window may be freed inside the loop (its engine went): it is then known by handle.
  const int handle = ObjectToHandle(form);
  auto alive = [handle]() { return Is<TIDEEditorForm>(HandleToObject(handle)); };
  auto end = ScopeExit([&alive, &disabled] {
    for (int other : disabled)
      if (auto* window = Is<TCustomForm>(HandleToObject(other))) window->SetEnabled(true);
    if (TIDEEditorForm* window = alive()) {
      window->DetachEngine();
      delete window;
    }
  });
  form->Show();
  // As the application's own loop does: an error of an idle step or of a message goes to the
  // application's handling and the window stays.
  while (alive() && form->Visible() && Application && !Application->Terminated()) {
    try {
      Application->HandleMessage();
    } catch (...) {
      Application->HandleException(form);
    }
  }
}

TIDEEditorForm* TIDEDialog::Show() { return Open(false); }

TIDEEditorForm* TIDEDialog::Open(bool AModal) {
  if (!FEngine)
    throw EIDEException(QStringLiteral("Engine component not defined in TIDEDialog component."));
  if (!AModal && Screen) {
    for (int i = 0; i < Screen->CustomFormCount(); ++i) {
      auto* open = Is<TIDEEditorForm>(Screen->CustomForms(i));
      if (open && open->Engine() == FEngine) {
        open->Show();
        open->BringToFront();
        return open;
      }
    }
  }
  auto* form = new TIDEEditorForm(Application, FShowInTaskBar);
  if (FPaletteStyle == psOldTabs) form->SetForceOldPalette(true);
  form->AttachEngine(FEngine);
  if (OnCreateIDEForm) OnCreateIDEForm(form);
  form->OnNotifyShow = OnShowIDEForm;
  TfmLibraryBrowser* browser = form->LibraryBrowser();
  browser->OnAcceptClass = Bind<&TIDEDialog::BrowserAcceptClass>(this);
  browser->OnAcceptLibrary = Bind<&TIDEDialog::BrowserAcceptLibrary>(this);
  browser->OnAcceptProperty = Bind<&TIDEDialog::BrowserAcceptProperty>(this);
  browser->OnAcceptMethod = Bind<&TIDEDialog::BrowserAcceptMethod>(this);
  form->SetTitle(FTitle);
  form->SetCloseAllOnExit(FIDECloseAction == icaCloseAll);
  form->SetDestroyOnClose(!AModal);
  if (!AModal) form->Show();
  return form;
}

void TIDEDialog::BrowserAcceptLibrary(TObject*, const String& LibName, bool& Accept) {
  if (OnAcceptLibrary) OnAcceptLibrary(this, LibName, Accept);
}

void TIDEDialog::BrowserAcceptClass(TObject*, TatClass* AClass, bool& Accept) {
  if (OnAcceptClass) OnAcceptClass(this, AClass, Accept);
}

void TIDEDialog::BrowserAcceptMethod(TObject*, TatMethod* AMethod, bool& Accept) {
  if (OnAcceptMethod) OnAcceptMethod(this, AMethod, Accept);
}

void TIDEDialog::BrowserAcceptProperty(TObject*, TatProperty* AProp, bool& Accept) {
  if (OnAcceptProperty) OnAcceptProperty(this, AProp, Accept);
}

}  // namespace orv
