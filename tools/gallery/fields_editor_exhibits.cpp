// Exhibits of the dataset fields editor: the window over a table of parts with all its columns
// added as fields (the second selected), and the "New field" dialog defining a lookup field.

#include "tools/gallery/gallery.h"

#include "designer/dataset_fields_editor.h"
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QTemporaryDir>

namespace {

using namespace orv;

// A form holding a parts table and a suppliers table over a fresh SQLite file.
TForm* PartsForm(gallery::TScope& Scope) {
  // Being static, the folder lasts until the program ends. A local one would be deleted on return,
  // while the connection still needs the database file in it.
  static QTemporaryDir folder;
  // The connection enters Scope before the form. Scope frees in reverse, so the tables go with the
  // form while their connection still exists.
  auto* connection = Scope.Own(new TADOConnection(nullptr));
  connection->SetConnectionString("Provider=SQLite;Data Source=" + folder.filePath("fe.db"));
  int affected = 0;
  // Each exhibit that calls this opens the same file, so tables left by an earlier call are
  // dropped before they are created again.
  connection->Execute("drop table if exists parts", affected);
  connection->Execute("drop table if exists suppliers", affected);
  connection->Execute("create table parts (\"Part No\" integer primary key, name text, "
                      "qty integer, supplier integer)", affected);
  connection->Execute("create table suppliers (id integer primary key, company text)",
                      affected);
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetName(QStringLiteral("PartsForm"));
  auto* parts = new TADOTable(form);
  // The component names matter: the exhibits find this table as "Parts", and the lookup field
  // refers to the other one as "Suppliers".
  parts->SetName(QStringLiteral("Parts"));
  parts->SetConnection(connection);
  parts->SetTableName("parts");
  auto* suppliers = new TADOTable(form);
  suppliers->SetName(QStringLiteral("Suppliers"));
  suppliers->SetConnection(connection);
  suppliers->SetTableName("suppliers");
  return form;
}

}  // namespace

ORV_EXHIBIT(dataset_fields_editor) {
  TForm* form = PartsForm(Scope);
  auto* parts = static_cast<TDataSet*>(form->FindComponent(QStringLiteral("Parts")));
  auto* window = Scope.Own(ShowDatasetFieldsEditor(parts, nullptr, nullptr));
  window->AddAllFields();
  window->lsFields->ClearSelection();
  // Index 1 is the name column, second of the four in the table. Selection and item index are set
  // separately, since a list with multiple selection keeps them apart.
  window->lsFields->SetSelected(1, true);
  window->lsFields->SetItemIndex(1);
  window->SetBounds(0, 0, 160, 251);
  return window->Widget();
}

ORV_EXHIBIT(dataset_new_field_dialog) {
  TForm* form = PartsForm(Scope);
  auto* parts = static_cast<TDataSet*>(form->FindComponent(QStringLiteral("Parts")));
  auto* dialog = Scope.Own(new TfmDFENewField(nullptr));
  dialog->SetFieldDataset(parts);
  dialog->SetFieldOwner(form);
  dialog->Show();
  dialog->edName->SetText(QStringLiteral("Company"));
  dialog->cbType->SetText(QStringLiteral("String"));
  dialog->edSize->SetText(QStringLiteral("30"));
  dialog->SetFieldKind(fkLookup);
  dialog->cbKeyField->SetText(QStringLiteral("supplier"));
  dialog->cbLookupDataset->SetText(QStringLiteral("Suppliers"));
  // The handler is called directly so that the dialog takes in the chosen dataset before the
  // lookup key and result field, both columns of suppliers, are filled in.
  dialog->cbLookupDataset->OnChange(dialog->cbLookupDataset);
  dialog->cbLookupKey->SetText(QStringLiteral("id"));
  dialog->cbResultField->SetText(QStringLiteral("company"));
  return dialog->Widget();
}
