/*
 * Ties one designer to one dataset and brackets design changes with a nesting count, so that the
 * outermost pair closes the dataset and later restores it.
 */
#include "platform/data/datasetdesigner.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TDataSetDesigner, "DB")

TDataSetDesigner::TDataSetDesigner(TDataSet* ADataSet) : FDataSet(ADataSet) {
  if (!FDataSet) throw EDatabaseError(QStringLiteral("No dataset to design"));
  if (FDataSet->FDesigner)
    throw EDatabaseError(QStringLiteral("The dataset already has a designer"));
  FDataSet->FDesigner = this;
}

TDataSetDesigner::~TDataSetDesigner() {
  if (FDataSet->FDesigner == this) FDataSet->FDesigner = nullptr;
}

void TDataSetDesigner::BeginDesign() {
  if (FDesignCount++ > 0) return;
  FSaveActive = FDataSet->Active();
  FDataSet->DisableControls();
  // When Close throws, the count returns to 0 and the controls come back, so a later EndDesign
  // does nothing.
  auto failed = ScopeExit([this] {
    FDesignCount = 0;
    FDataSet->EnableControls();
  });
  FDataSet->Close();
  failed.Dismiss();
}

void TDataSetDesigner::EndDesign() {
  if (FDesignCount == 0 || --FDesignCount > 0) return;
  // Controls come back before Open, so a failing Open cannot leave them disabled.
  FDataSet->EnableControls();
  if (FSaveActive) FDataSet->Open();
}

void TDataSetDesigner::DataEvent(TDataEvent Event, intptr_t Info) {
  (void)Event;
  (void)Info;
}

}  // namespace orv
