/*
 * Offers a single design-time verb that fills a data grid's columns from its dataset's field list.
 * The verb asks first, changes the columns inside one update bracket and reports the change to the
 * designer last.
 */
#include "designer/dbgrid_editor.h"

#include "designer/form_designer.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/data/fieldlists.h"
#include "platform/data/fields.h"
#include "platform/dbctrls/dbgrid_columns.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TDBGridIDEEditor, "DBGridIDEEditor")

String TDBGridIDEEditor::GetVerb(int Index) {
  return Index == 0 ? QStringLiteral("Add All Fields to Columns...") : String();
}

void TDBGridIDEEditor::ExecuteVerb(int Index) {
  auto* grid = Is<TCustomDBGrid>(Component());
  if (Index != 0 || !grid) return;
  const TModalResult answer =
      MessageDlg(QStringLiteral("Delete existing columns before adding the new ones?"),
                 mtConfirmation, {mbYes, mbNo, mbCancel}, 0);
  // Any answer but Yes or No ends here, before a column is touched.
  if (answer != mrYes && answer != mrNo) return;
  TDBGridColumns* columns = grid->Columns();
  TDataSet* dataset = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
  {
    columns->BeginUpdate();
    // EndUpdate runs when the block is left, even by an exception, and so before the designer is
    // notified.
    auto updated = ScopeExit([columns] { columns->EndUpdate(); });
    // Yes clears even when the grid has no dataset; nothing is added afterwards then.
    if (answer == mrYes) columns->Clear();
    if (dataset) {
      TFieldList* fields = dataset->FieldList();
      for (int i = 0; i < fields->Count(); ++i)
        columns->Add()->SetFieldName(fields->Fields(i)->FullName());
    }
  }
  // The form changed without any component coming or going: say so, or it would not count
  // as modified and the columns could be lost unsaved.
  if (Designer()) Designer()->NotifyChange(QStringLiteral("Columns"));
}

}  // namespace orv
