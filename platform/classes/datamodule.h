#pragma once
// Data modules: components that hold a program's non-visual components (connections, datasets,
// timers) in one place. Every live module is listed process-wide in the order of creation,
// which is what the screen's module list shows.

#include "platform/classes/component.h"
#include "platform/rtl/geometry.h"

namespace orv {

class TDataModule : public TComponent {
  ORV_CLASS(TDataModule, TComponent)
public:
  explicit TDataModule(TComponent* AOwner = nullptr);
  ~TDataModule() override;
  // OnCreate runs once the module is built, OnDestroy before it goes (also when its owner
  // frees it).
  void AfterConstruction() override;
  void BeforeDestruction() override;

  // Where the designer shows the module and how large; the module keeps them for it.
  TPoint DesignOffset() const { return FDesignOffset; }
  void SetDesignOffset(const TPoint& AValue) { FDesignOffset = AValue; }
  TPoint DesignSize() const { return FDesignSize; }
  void SetDesignSize(const TPoint& AValue) { FDesignSize = AValue; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool AValue) { FOldCreateOrder = AValue; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

private:
  void DoDestroy();

  TPoint FDesignOffset;
  TPoint FDesignSize;
  bool FOldCreateOrder = false;
  bool FDestroyDone = false;
};

// The live data modules, in the order they were created.
int DataModuleCount();
TDataModule* DataModuleAt(int AIndex);

}  // namespace orv
