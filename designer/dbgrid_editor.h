#pragma once
// The component editor of a data grid: "Add All Fields to Columns..." gives the grid one
// column per field of its dataset, after asking whether the columns it has go first.

#include "designer/component_editors.h"

namespace orv {

class TDBGridIDEEditor : public TIDEComponentEditor {
  ORV_CLASS(TDBGridIDEEditor, TIDEComponentEditor)
public:
  explicit TDBGridIDEEditor(TComponent* AOwner) : TIDEComponentEditor(AOwner) {}
  void ExecuteVerb(int Index) override;
  String GetVerb(int Index) override;
  int GetVerbCount() override { return 1; }
};

}  // namespace orv
