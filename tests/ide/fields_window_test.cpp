// The dataset fields window opened from a form in design on the engine's surface: the fields
// chosen in it go to the engine's inspector.

#include "tests/ide/bound_views_fixture.h"

#include "designer/dataset_fields_editor.h"
#include "ide/ide_property_grid.h"
#include "platform/data/dataset.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls_lists.h"

namespace orv::idetest {

namespace {

// Two columns and no records.
class TTwoColumns : public TDataSet {
  ORV_CLASS(TTwoColumns, TDataSet)
public:
  explicit TTwoColumns(TComponent* AOwner) : TDataSet(AOwner) {}

protected:
  void InternalOpen(std::vector<TColumnInfo>& Columns, TRecordStore& Records) override {
    Columns = {{QStringLiteral("Part"), ftString, 10}, {QStringLiteral("Qty"), ftInteger}};
    Records.Reset(2);
  }
};

}  // namespace

ORV_IMPLEMENT_CLASS(TTwoColumns, "IDETests")

TEST_F(BoundViews, FieldsChosenInTheFieldsWindowGoToTheInspector) {
  OpenFormUnit(slPascal);
  auto* parts = new TTwoColumns(Form);
  parts->SetName(QStringLiteral("Parts"));
  TfmDatasetFieldsEditor* window = ShowDatasetFieldsEditor(parts, nullptr, Designer());
  window->AddAllFields();
  window->InitiateAction();
  ASSERT_EQ(Inspector->InstanceCount(), 2);
  EXPECT_EQ(Inspector->Instances(0)->Name(), "PartsPart");
  EXPECT_EQ(Inspector->Instances(1)->Name(), "PartsQty");
  window->lsFields->ClearSelection();
  window->lsFields->SetSelected(1, true);
  window->lsFields->OnClick(window->lsFields);
  window->InitiateAction();
  ASSERT_EQ(Inspector->InstanceCount(), 1);
  EXPECT_EQ(Inspector->Instance(), parts->FieldByName("Qty"));
  delete window;
}

}  // namespace orv::idetest
