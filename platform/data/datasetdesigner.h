#pragma once
// The designer of a dataset: follows its data events while a form designer edits it, and
// keeps it closed and its controls quiet while its fields or definitions change.

#include "platform/data/datasource.h"

namespace orv {

class TDataSetDesigner : public TObject {
  ORV_CLASS(TDataSetDesigner, TObject)
public:
  // Becomes the dataset's Designer; the dataset frees it with itself. EDatabaseError "The
  // dataset already has a designer" when it has one.
  explicit TDataSetDesigner(TDataSet* ADataSet);
  ~TDataSetDesigner() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Closes the dataset and disables its controls; EndDesign enables them and opens the
  // dataset again when it was open. Pairs nest: only the outermost acts.
  void BeginDesign();
  void EndDesign();
  // Each data event of the dataset; here nothing is done with it.
  virtual void DataEvent(TDataEvent Event, intptr_t Info);

private:
  TDataSet* FDataSet;
  int FDesignCount = 0;
  bool FSaveActive = false;
};

}  // namespace orv
