// How the designer, the inspector, the picker and the unit tabs stay in step through the
// engine: each view reports to the engine, which passes the report on to the others under a
// lock that keeps it from travelling back (the designer's and the picker's synchro locks, and
// FLockDesigner while the engine sets the inspector from the designer).

#include "ide/ide_links.h"

#include "designer/design_surface.h"
#include "designer/nonvisual_icons.h"
#include "ide/event_bindings.h"
#include "ide/ide_component_combo.h"
#include "ide/ide_designer.h"
#include "ide/ide_property_grid.h"
#include "ide/ide_tool_palette.h"
#include "platform/classes/strings.h"
#include "platform/gui/comctrls_tabs.h"

#include <algorithm>

namespace orv {

namespace {

// Runs AWork inside a view's synchro lock.
template <class TView, class F> void SynchroLocked(TView* AView, F&& AWork) {
  // The unlock runs on scope exit, so an exception in AWork cannot leave the view locked and deaf
  // to later changes.
  AView->SynchroLock();
  auto unlock = ScopeExit([AView] { AView->SynchroUnlock(); });
  AWork();
}

}  // namespace

// ---- Binding -----------------------------------------------------------------------------------

void TIDEEngine::SetDesignControl(TIDEFormDesignControl* Value) {
  if (FDesignControl == Value) return;
  // The old surface gives up its form while it is still the linked one; after LinkView the engine
  // has no pointer left to reach it by.
  if (FDesignControl) FDesignControl->SetEditForm(nullptr);
  if (LinkView(this, FDesignControl, Value)) ShowActiveForm();
}

void TIDEEngine::SetFormDesigner(TIDEFormDesigner* Value) {
  LinkView(this, FFormDesigner, Value);
}

void TIDEEngine::SetInspector(TIDEInspector* Value) { LinkView(this, FInspector, Value); }

void TIDEEngine::SetComponentCombo(TIDEComponentComboBox* Value) {
  LinkView(this, FComponentCombo, Value);
}

TAdvCustomFormDesigner* TIDEEngine::Designer() const {
  if (FDesignControl) return FDesignControl->Designer();
  return FFormDesigner;
}

void TIDEEngine::ForgetBoundControl(TComponent* AComponent) {
  if (AComponent == FDesignControl) FDesignControl = nullptr;
  if (AComponent == FFormDesigner) FFormDesigner = nullptr;
  if (AComponent == FInspector) FInspector = nullptr;
  if (AComponent == FComponentCombo) FComponentCombo = nullptr;
  if (AComponent == FPaletteToolbar) FPaletteToolbar = nullptr;
  if (AComponent == FPaletteButtons) FPaletteButtons = nullptr;
  // The tab control needs more than a cleared pointer: SetTabControl also drops the saved OnChange
  // handler that belonged to it.
  if (AComponent == FTabControl) SetTabControl(nullptr);
}

// The bound views outlive the engine: none keeps a reference to it.
void TIDEEngine::UnbindAll() {
  SetTabControl(nullptr);
  SetDesignControl(nullptr);
  SetFormDesigner(nullptr);
  SetInspector(nullptr);
  SetComponentCombo(nullptr);
  // The category palette only forgets the engine when it goes (free notification).
  SetPaletteToolbar(nullptr);
}

// ---- The active unit's form --------------------------------------------------------------------

void TIDEEngine::ShowActiveForm() {
  TForm* form = FActiveFile ? Is<TForm>(FActiveFile->Form()) : nullptr;
  if (form) {
    // Without a design surface there is nothing to put the form on, and the other views stay as
    // they are.
    if (!FDesignControl) return;
    FDesignControl->SetEditForm(form);
    DesignerSelectionChanged();
    return;
  }
  if (FDesignControl) FDesignControl->SetEditForm(nullptr);
  DesignerSelectionChanged();
  // Comes after the selection report, because that report can put a free-standing designer's form
  // into the inspector. With no active form the inspector must end up empty.
  if (FInspector) FInspector->SetInstance(nullptr);
}

namespace {

// Looks at the root, the instances and their direct owners. A component owned by something inside
// the form is not recognised as part of it.
bool HoldsPartOf(TIDEInspector* AInspector, TComponent* AForm) {
  if (AInspector->Root() == AForm) return true;
  for (int i = 0; i < AInspector->InstanceCount(); ++i)
    if (TComponent* c = AInspector->Instances(i); c && (c == AForm || c->Owner() == AForm))
      return true;
  return false;
}

}  // namespace

void TIDEEngine::ReleaseFormViews(TComponent* AForm, bool ADetachSurface) {
  // Raised before the null check because ShowFormViews lowers it before its own. The two calls
  // must stay paired even for a null form, or selection reports would remain switched off.
  ++FReadingForm;
  if (!AForm) return;
  TAdvCustomFormDesigner* designer = Designer();
  if (designer && designer->ParentForm() == AForm)
    SynchroLocked(designer, [&] { designer->SetControl(nullptr); });
  if (ADetachSurface && FDesignControl && FDesignControl->EditForm() == AForm)
    FDesignControl->SetEditForm(nullptr);
  // Views are cleared only if they show this form; an inspector or picker busy with another one
  // keeps its contents.
  if (FInspector && HoldsPartOf(FInspector, AForm)) {
    auto locked = ScopedIncrement(FLockDesigner);
    FInspector->SetInstance(nullptr);
    FInspector->SetRoot(nullptr);
  }
  if (FComponentCombo && FComponentCombo->Root() == AForm)
    SynchroLocked(FComponentCombo, [&] {
      FComponentCombo->SetInstance(nullptr);
      FComponentCombo->SetRoot(nullptr);
    });
}

void TIDEEngine::ShowFormViews(TComponent* AForm) {
  // Releases nest: after two of them the counter is 2, the first call here lowers it to 1 and
  // returns, and only the second refreshes the views. The test for zero keeps an unmatched call
  // from making the counter negative.
  if (FReadingForm > 0) --FReadingForm;
  if (FReadingForm > 0 || !AForm || !FActiveFile || FActiveFile->Form() != AForm) return;
  // The picker lists the form as it now is, children of restored pages included.
  ShowActiveForm();
}

// ---- Reports of the views ----------------------------------------------------------------------

void TIDEEngine::DesignerModified() {
  if (Designer()) {
    // A locked designer is being set by the engine, so the inspector is not refreshed then. The
    // file is marked modified either way, and the notification goes out even without a designer.
    if (!Designer()->SynchroLocked() && FInspector) FInspector->Update();
    ActiveFileModified();
  }
  NotifyAll(ntDesignerChanged);
}

// For a finished change that should be one undo step. DesignerModified alone marks the file and
// tells the views but records no undo state.
void TIDEEngine::NotifyDesignerChange(const String& AOperationName) {
  DesignerModified();
  PushUndoState(AOperationName);
}

void TIDEEngine::UpdateDesignerViews(TAdvCustomFormDesigner* ADesigner) {
  ADesigner->Update();
  if (auto* surface = dynamic_cast<TIDEFormDesignControl*>(ADesigner->DesignControl()))
    surface->UpdateFrame();
}

void TIDEEngine::InspectorModified() {
  if (TAdvCustomFormDesigner* designer = Designer()) {
    UpdateDesignerViews(designer);
    ActiveFileModified();
  }
  NotifyAll(ntInspectorChanged);
}

void TIDEEngine::NotifyInspectorChange(const String& AOperationName) {
  InspectorModified();
  PushUndoState(AOperationName);
}

void TIDEEngine::DesignerSelectionChanged() {
  if (FReadingForm > 0) return;
  if (TAdvCustomFormDesigner* designer = Designer()) {
    {
      // While this is raised, InspectorSelectionChanged does not write the selection back into the
      // designer that is just reporting it.
      auto locked = ScopedIncrement(FLockDesigner);
      TCustomForm* form = designer->ParentForm();
      // A locked designer means the engine made the selection itself, so inspector and picker are
      // left alone. Stale events are still purged and the notifications below still go out.
      if (!designer->SynchroLocked()) {
        if (FInspector) {
          FInspector->SetRoot(form);
          const int count = designer->ControlCount();
          if (count == 0) {
            FInspector->SetInstance(form);
          } else if (count == 1) {
            FInspector->SetInstance(designer->Component());
          } else {
            // The inspector is adjusted rather than refilled. Going from the form to A and B gives
            // form, A, B and then A, B; going on to B and C adds C and then drops A. Adding first
            // means that it is not emptied on the way.
            for (int i = 0; i < count; ++i)
              if (TComponent* c = designer->GetComponentByIndex(i);
                  c && FInspector->IndexOfInstance(c) < 0)
                FInspector->AddInstance(c);
            if (FInspector->InstanceCount() > 1 && form) FInspector->DeleteInstance(form);
            // Objects no longer selected in the designer leave the inspector.
            for (int i = FInspector->InstanceCount() - 1; i >= 0; --i) {
              TComponent* object = FInspector->Instances(i);
              TControl* control = Is<TControl>(object);
              // The designer holds a non-visual component by its icon container, so the container
              // is what has to be looked up in the selection.
              if (!control && object) control = designer->FindComponentContainer(object);
              if (!control || designer->ControlIndex(control) < 0)
                FInspector->DeleteInstance(object);
            }
          }
        }
        if (FComponentCombo)
          SynchroLocked(FComponentCombo, [&] {
            FComponentCombo->SetRoot(form);
            const int count = designer->ControlCount();
            // The picker can show one component only: the form when nothing is selected, the
            // component when one is, and nothing for two or more.
            FComponentCombo->SetInstance(count == 0   ? form
                                         : count == 1 ? designer->Component()
                                                      : nullptr);
          });
      }
      PurgeStaleEvents();
    }
  }
  NotifyAll(ntComponentSelected);
  DoDesignerSelectionChanged();
}

void TIDEEngine::InspectorSelectionChanged() {
  if (FReadingForm > 0) return;
  TAdvCustomFormDesigner* designer = Designer();
  // A raised FLockDesigner means that the designer caused this report, so only the picker is
  // brought up to date below.
  if (designer && FInspector && FLockDesigner == 0) {
    // The synchro lock makes DesignerSelectionChanged leave the inspector alone while it is the
    // source. Both locks are released in reverse order on leaving the block.
    designer->SynchroLock();
    designer->Lock();
    auto unlock = ScopeExit([designer] {
      designer->Unlock();
      designer->SynchroUnlock();
    });
    // Several instances match neither branch, so the designer then keeps the selection it has.
    const int count = FInspector->InstanceCount();
    if (count == 0) {
      designer->SetControl(nullptr);
    } else if (count == 1) {
      TComponent* object = FInspector->Instance();
      if (object && object != designer->Control()) {
        if (auto* control = Is<TControl>(object))
          designer->SetControl(control);
        else
          designer->SetComponent(object);
      }
    }
  }
  if (FComponentCombo && FInspector && designer)
    SynchroLocked(FComponentCombo, [&] {
      FComponentCombo->SetRoot(designer->ParentForm());
      const int count = FInspector->InstanceCount();
      FComponentCombo->SetInstance(count == 0   ? designer->ParentForm()
                                   : count == 1 ? FInspector->Instance()
                                                : nullptr);
    });
}

void TIDEEngine::ComponentComboChanged() {
  if (!FComponentCombo || FReadingForm > 0) return;
  // SetSelectedComponent also sets this picker's instance; under the lock its Change does not
  // report that back here.
  SynchroLocked(FComponentCombo,
                [&] { SetSelectedComponent(FComponentCombo->Instance()); });
  // The chosen component is the designer's: its keys and the Edit commands act on it.
  if (FDesignControl && FDesignControl->EditForm() && FDesignControl->CanFocus())
    FDesignControl->SetFocus();
}

TComponent* TIDEEngine::SelectedComponent() const {
  // A bound inspector has the last word: with no instance or several the answer is null, even if
  // the picker or the designer has a component.
  if (FInspector) return FInspector->InstanceCount() == 1 ? FInspector->Instance() : nullptr;
  if (FComponentCombo) return FComponentCombo->Instance();
  if (TAdvCustomFormDesigner* designer = Designer()) return designer->Component();
  return nullptr;
}

void TIDEEngine::SetSelectedComponent(TComponent* AComponent) {
  if (TAdvCustomFormDesigner* designer = Designer())
    SynchroLocked(designer, [&] {
      // The designer expresses the form itself as an empty selection, which
      // DesignerSelectionChanged turns back into the form.
      designer->SetComponent(AComponent == designer->ParentForm() ? nullptr : AComponent);
    });
  if (FInspector) FInspector->SetInstance(AComponent);
  if (FComponentCombo) FComponentCombo->SetInstance(AComponent);
  NotifyAll(ntComponentSelected);
}

void TIDEEngine::CreateDefaultEvent(TComponent* AComponent) {
  if (!FInspector || FPreventDefaultEventCreation) return;
  if (FInspector->InstanceCount() != 1 || FInspector->Instance() != AComponent)
    FInspector->SetInstance(AComponent);
  FInspector->SetMode(imEvents);
  int row = -1;
  // The first name present wins, in this order: a component with both OnChange and OnClick opens
  // OnChange. With none of them the first row is used, and an empty list opens nothing.
  for (const char* name : {"OnCreate", "OnChange", "OnClick"})
    if (row < 0) row = FInspector->IndexOfPropertyName(QString::fromLatin1(name));
  if (row < 0) row = 0;
  if (row < FInspector->PropertyCount()) FInspector->CallEditor(row);
}

// ---- Unit tabs ---------------------------------------------------------------------------------

void TIDEEngine::SetTabControl(TControl* Value) {
  if (Value == FTabControl) return;
  // A control of another kind is refused before the present binding is touched.
  if (Value && !Is<TTabControl>(Value)) return;
  if (TControl* old = FTabControl) {
    FTabControl = nullptr;
    old->RemoveFreeNotification(this);
    // The control gets back the handler it had before it was bound.
    if (auto* tabs = Is<TTabControl>(old)) tabs->OnChange = FOldTabChange;
    FOldTabChange = {};
  }
  FTabControl = Value;
  if (auto* tabs = Is<TTabControl>(FTabControl)) {
    tabs->FreeNotification(this);
    // The control's own handler is only kept for its return; UnitTabChange does not call it while
    // the binding lasts.
    FOldTabChange = tabs->OnChange;
    tabs->OnChange = Bind<&TIDEEngine::UnitTabChange>(this);
  }
  UpdateUnitTabs();
}

void TIDEEngine::UpdateUnitTabs() {
  auto* tabControl = Is<TTabControl>(FTabControl);
  if (FDestroying || !tabControl) return;
  TStrings* tabs = tabControl->Tabs();
  auto visibleUnit = [&](const String& AName) {
    TIDEProjectFile* file = FFiles->FindByUnitName(AName);
    return file && file->Visible();
  };
  {
    // Editing the tabs can fire OnChange. While this is raised UnitTabChange ignores it, so a
    // half-updated list cannot switch the active file.
    auto updatingTab = ScopedIncrement(FUpdatingTab);
    // The index moves on only past a tab that stays, because a deletion brings the next tab to the
    // same index.
    for (int i = 0; i < tabs->Count();)
      if (visibleUnit(tabs->Strings(i)))
        ++i;
      else
        tabs->Delete(i);
    // Only missing units are appended, so tabs already there keep their order.
    for (int i = 0; i < FFiles->Count(); ++i) {
      TIDEProjectFile* file = FFiles->Items(i);
      if (!file->Visible()) continue;
      bool present = false;
      for (int t = 0; t < tabs->Count() && !present; ++t)
        present = SameIdentifier(tabs->Strings(t), file->UnitName());
      if (!present) tabs->Add(file->UnitName());
    }
    if (FActiveFile)
      for (int t = 0; t < tabs->Count(); ++t)
        if (SameIdentifier(tabs->Strings(t), FActiveFile->UnitName())) {
          tabControl->SetTabIndex(t);
          break;
        }
  }
  // Without the option the control's visibility is left as it is.
  if (FOptions->AutoHideTabControl()) tabControl->SetVisible(tabs->Count() > 0);
}

void TIDEEngine::UnitTabChange(TObject*) {
  auto* tabControl = Is<TTabControl>(FTabControl);
  if (FUpdatingTab > 0 || !tabControl) return;
  const int index = tabControl->TabIndex();
  // The index is negative when no tab is selected, and there is then no unit to activate.
  if (index < 0 || index >= tabControl->Tabs()->Count()) return;
  if (TIDEProjectFile* file = FFiles->FindByUnitName(tabControl->Tabs()->Strings(index)))
    SetActiveFile(file);
}

void TIDEEngine::RenameUnitTab(const String& AOldName, const String& ANewName) {
  auto* tabControl = Is<TTabControl>(FTabControl);
  if (AOldName.isEmpty() || ANewName.isEmpty() || !tabControl) return;
  TStrings* tabs = tabControl->Tabs();
  for (int t = 0; t < tabs->Count(); ++t)
    if (SameIdentifier(tabs->Strings(t), AOldName)) {
      {
        // Renaming in place keeps the tab's position. UpdateUnitTabs alone would delete the old
        // name as unknown and append the new one at the end.
        auto updatingTab = ScopedIncrement(FUpdatingTab);
        tabs->SetStrings(t, ANewName);
      }
      return;
    }
}

}  // namespace orv
