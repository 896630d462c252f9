/*
 * Keeps a process-wide list of live data modules and fires their create and destroy events. The
 * constructor appends a module and the destructor takes it out, so lookups by name or index find
 * it in between. BeforeDestruction and the destructor both lead to OnDestroy, which a flag limits
 * to one run.
 */
#include "platform/classes/datamodule.h"

#include "platform/classes/filer.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {
// Modules are made and freed on the GUI thread only.
std::vector<TDataModule*>& LiveModules() {
  static std::vector<TDataModule*> modules;
  return modules;
}

TComponent* FindModule(const String& name) {
  // Of two modules with one name, the earlier created is found.
  for (TDataModule* module : LiveModules())
    if (!name.isEmpty() && SameIdentifier(module->Name(), name)) return module;
  return nullptr;
}
}  // namespace

ORV_IMPLEMENT_PUBLISHED(TDataModule, "Classes",
  ORV_PROPERTY(OldCreateOrder, OldCreateOrder, SetOldCreateOrder).Default(false),
  ORV_PROPERTY(OnCreate, OnCreate, OnCreate),
  ORV_PROPERTY(OnDestroy, OnDestroy, OnDestroy))

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) {
  // References into modules ("DataModule1.Table1") find them by name.
  [[maybe_unused]] static const bool findable =
      (RegisterFindGlobalComponentProc(&FindModule), true);
  LiveModules().push_back(this);
}

TDataModule::~TDataModule() {
  DoDestroy();
  auto& modules = LiveModules();
  modules.erase(std::remove(modules.begin(), modules.end(), this), modules.end());
}

void TDataModule::AfterConstruction() {
  TComponent::AfterConstruction();
  if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction() {
  // Marks the module and its owned components csDestroying first; they still exist when OnDestroy
  // runs.
  TComponent::BeforeDestruction();
  DoDestroy();
}

void TDataModule::DoDestroy() {
  if (FDestroyDone) return;
  // Set before the call, so a handler that leads back here is not run again.
  FDestroyDone = true;
  if (OnDestroy) OnDestroy(this);
}

int DataModuleCount() { return int(LiveModules().size()); }

TDataModule* DataModuleAt(int AIndex) {
  const auto& modules = LiveModules();
  // With two modules, 0 and 1 pass; -1 must be caught before the cast makes it huge.
  if (AIndex < 0 || AIndex >= int(modules.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return modules[size_t(AIndex)];
}

}  // namespace orv
