// Exhibits of the data-aware controls: a form over a SQLite table of tools with a navigator, a
// grid of the rows (the second one current, the date column as wide as its dates) and an edit,
// a check box, a label, a memo and a lookup combo box (the machine's name for the tool's
// machine number) for the current record; a grid with columns of its own beside a picture and a
// lookup list; the dataset fields window and its "New field" dialog; a grid's columns in the
// collection editor.

#include "tools/gallery/gallery.h"

#include "designer/dataset_fields_editor.h"
#include "designer/dbgrid_editor.h"
#include "designer/item_editors.h"
#include "designer/property_grid.h"
#include "platform/classes/strings.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/dbctrls/dbimage.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"

#include <QTemporaryDir>

#include <memory>

namespace {

using namespace orv;

template <class T>
T* Place(TForm* Form, TDataSource* Source, const char* Field, int Left, int Top, int Width) {
  auto* control = new T(Form);
  control->SetParent(Form);
  control->SetBounds(Left, Top, Width, control->Height());
  control->SetDataSource(Source);
  control->SetDataField(QString::fromLatin1(Field));
  return control;
}

// A connection to a fresh SQLite file of the exhibit's own, with the statements run on it.
TADOConnection* ExhibitDatabase(gallery::TScope& Scope, const char* File,
                                std::initializer_list<const char*> Statements) {
  static QTemporaryDir folder;
  auto* connection = Scope.Own(new TADOConnection(nullptr));
  connection->SetConnectionString("Provider=SQLite;Data Source=" +
                                  folder.filePath(QString::fromLatin1(File)));
  int affected = 0;
  for (const char* statement : Statements)
    connection->Execute(QString::fromUtf8(statement), affected);
  return connection;
}

// A table of the connection, owned by the form, and a data source over it.
TDataSource* TableSource(TForm* Form, TADOConnection* Connection, const char* Table) {
  auto* table = new TADOTable(Form);
  table->SetConnection(Connection);
  table->SetTableName(QString::fromLatin1(Table));
  auto* source = new TDataSource(Form);
  source->SetDataSet(table);
  return source;
}

// A lookup box showing the machine's name for the record's machine number.
TDBLookupComboBox* MachineLookup(TForm* Form, TDataSource* Source, TDataSource* Machines,
                                 int Left, int Top) {
  auto* machine = Place<TDBLookupComboBox>(Form, Source, "machine", Left, Top, 150);
  machine->SetListSource(Machines);
  machine->SetKeyField("id");
  machine->SetListField("name");
  return machine;
}

void Caption(TForm* Form, const char* Text, int Left, int Top) {
  auto* label = new TLabel(Form);
  label->SetParent(Form);
  label->SetCaption(QString::fromLatin1(Text));
  label->SetBounds(Left, Top, 60, 15);
}

}  // namespace

ORV_EXHIBIT(data_form) {
  TADOConnection* connection = ExhibitDatabase(Scope, "tools.db", {
      "drop table if exists tools", "drop table if exists machines",
      "create table tools (tool integer primary key, name text, length real, coolant text, "
      "note text, machine integer, sharpened datetime)",
      "insert into tools values (1, 'Face mill', 125.4, 'yes', 'Inserts', 1, "
      "'2026-03-02 07:45:00'), (2, 'Drill 8.5', 98.15, 'yes', 'Through coolant', 2, "
      "'2026-11-28 14:30:00'), (3, 'Tap M10', 101.3, 'no', null, 2, null),"
      " (4, 'End mill', 110.02, 'yes', null, 1, '2026-12-01 10:00:00')",
      "create table machines (id integer primary key, name text)",
      "insert into machines values (1, 'Mill VF-2'), (2, 'Lathe ST-10')"});
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Tools"));
  form->SetBounds(0, 0, 620, 330);
  TDataSource* source = TableSource(form, connection, "tools");
  TDataSet* table = source->DataSet();
  auto* nav = new TDBNavigator(form);
  nav->SetParent(form);
  nav->SetBounds(8, 8, 260, 25);
  nav->SetDataSource(source);
  auto* grid = new TDBGrid(form);
  grid->SetParent(form);
  grid->SetBounds(8, 40, 604, 130);
  grid->SetDataSource(source);
  auto* name = Place<TDBEdit>(form, source, "name", 72, 180, 160);
  name->EditLabel()->SetCaption(QStringLiteral("Name"));
  name->SetLabelPosition(TLabelPosition::lpLeft);
  name->SetLabelSpacing(72 - 8 - name->EditLabel()->Width());
  Caption(form, "Length", 8, 212);
  Place<TDBText>(form, source, "length", 72, 212, 100);
  auto* coolant = Place<TDBCheckBox>(form, source, "coolant", 250, 180, 120);
  coolant->SetCaption(QStringLiteral("Coolant"));
  coolant->SetValueChecked("yes");
  coolant->SetValueUnchecked("no");
  Caption(form, "Note", 8, 240);
  auto* memo = Place<TDBMemo>(form, source, "note", 72, 236, 300);
  memo->SetHeight(60);
  TDataSource* machineSource = TableSource(form, connection, "machines");
  TDataSet* machines = machineSource->DataSet();
  MachineLookup(form, source, machineSource, 250, 208);
  machines->Open();
  table->Open();
  table->Next();
  return form->Widget();
}

// The grid with columns of its own (titles, widths, a coloured title), a picture from a BLOB
// field and a lookup list of the machines with the current tool's machine chosen.
ORV_EXHIBIT(data_columns) {
  TADOConnection* connection = ExhibitDatabase(Scope, "parts.db", {
      "drop table if exists parts", "drop table if exists machines",
      "create table parts (id integer primary key, name text, qty integer, machine integer, "
      "photo blob)",
      "insert into parts (id, name, qty, machine) values (1, 'Bolt M8', 250, 1), "
      "(2, 'Nut M8', 1200, 2), (3, 'Washer 8', 75, 1), (4, 'Pin 4x20', 9, 2)",
      "create table machines (id integer primary key, name text)",
      "insert into machines values (1, 'Mill VF-2'), (2, 'Lathe ST-10'), (3, 'Press P-40')"});
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Parts"));
  form->SetBounds(0, 0, 480, 300);
  TDataSource* source = TableSource(form, connection, "parts");
  TDataSet* table = source->DataSet();
  auto* grid = new TDBGrid(form);
  grid->SetParent(form);
  grid->SetBounds(8, 8, 464, 130);
  grid->SetDataSource(source);
  TColumn* name = grid->Columns()->Add();
  name->SetFieldName("name");
  name->Title()->SetCaption(QStringLiteral("Part"));
  name->SetWidth(160);
  TColumn* qty = grid->Columns()->Add();
  qty->SetFieldName("qty");
  qty->Title()->SetCaption(QStringLiteral("Quantity"));
  qty->Title()->SetAlignment(taRightJustify);
  qty->SetWidth(90);
  TColumn* machineColumn = grid->Columns()->Add();
  machineColumn->SetFieldName("machine");
  machineColumn->Title()->SetCaption(QStringLiteral("Machine"));
  machineColumn->Title()->SetColor(clInfoBk);
  machineColumn->SetColor(clInfoBk);
  auto* image = new TDBImage(form);
  image->SetParent(form);
  image->SetBounds(8, 150, 140, 140);
  image->SetDataSource(source);
  image->SetDataField("photo");
  TDataSource* machineSource = TableSource(form, connection, "machines");
  TDataSet* machines = machineSource->DataSet();
  auto* list = new TDBLookupListBox(form);
  list->SetParent(form);
  list->SetBounds(160, 150, 180, 0);
  list->SetRowCount(3);
  list->SetDataSource(source);
  list->SetDataField("machine");
  list->SetListSource(machineSource);
  list->SetKeyField("id");
  list->SetListField("name");
  machines->Open();
  table->Open();
  table->Next();
  // A picture drawn here and stored in the record, as a user pasting one would.
  TBitmap bitmap;
  bitmap.SetSize(120, 80);
  TCanvas* c = bitmap.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 120, 80});
  c->Brush()->SetColor(clNavy);
  c->Ellipse(10, 10, 110, 70);
  c->Brush()->SetColor(clSilver);
  c->Ellipse(40, 25, 80, 55);
  image->Picture()->Assign(&bitmap);
  table->Post();
  return form->Widget();
}

// A data grid's column with a pick list, its cell editor open with the list dropped down, and
// a lookup combo box with its list of machines dropped down over the form.
ORV_EXHIBIT(data_dropdowns) {
  TADOConnection* connection = ExhibitDatabase(Scope, "steps.db", {
      "drop table if exists steps", "drop table if exists machines",
      "create table steps (n integer primary key, operation text, machine integer)",
      "insert into steps values (10, 'Face', 1), (20, 'Drill', 2), (30, 'Mill', 1)",
      "create table machines (id integer primary key, name text)",
      "insert into machines values (1, 'Mill VF-2'), (2, 'Lathe ST-10'), (3, 'Press P-40')"});
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Steps"));
  form->SetBounds(0, 0, 480, 300);
  TDataSource* source = TableSource(form, connection, "steps");
  TDataSet* table = source->DataSet();
  auto* grid = new TDBGrid(form);
  grid->SetParent(form);
  grid->SetBounds(8, 8, 300, 130);
  grid->SetDataSource(source);
  TColumn* n = grid->Columns()->Add();
  n->SetFieldName("n");
  n->SetWidth(40);
  TColumn* operation = grid->Columns()->Add();
  operation->SetFieldName("operation");
  operation->SetWidth(120);
  operation->PickList()->SetText(QStringLiteral("Face\nDrill\nMill\nTap\nBore"));
  TDataSource* machineSource = TableSource(form, connection, "machines");
  TDataSet* machines = machineSource->DataSet();
  Caption(form, "Machine", 320, 12);
  TDBLookupComboBox* machine = MachineLookup(form, source, machineSource, 320, 30);
  machines->Open();
  table->Open();
  table->Next();
  grid->ShowPopupEditor(operation);
  machine->DropDown();
  return form->Widget();
}

namespace {

// The fields editor's exhibits: a form holding a parts table and a suppliers table.
TForm* PartsForm(gallery::TScope& Scope) {
  TADOConnection* connection = ExhibitDatabase(Scope, "fields.db", {
      "drop table if exists parts", "drop table if exists suppliers",
      "create table parts (\"Part No\" integer primary key, name text, qty integer, "
      "supplier integer)",
      "create table suppliers (id integer primary key, company text)"});
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetName(QStringLiteral("PartsForm"));
  auto* parts = new TADOTable(form);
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
  dialog->cbLookupDataset->OnChange(dialog->cbLookupDataset);
  dialog->cbLookupKey->SetText(QStringLiteral("id"));
  dialog->cbResultField->SetText(QStringLiteral("company"));
  return dialog->Widget();
}

// A data grid's columns as "Add All Fields to Columns..." makes them, in the collection editor
// that the grid's Columns property opens, the second column chosen.
ORV_EXHIBIT(data_grid_columns_editor) {
  TForm* form = PartsForm(Scope);
  auto* parts = static_cast<TDataSet*>(form->FindComponent(QStringLiteral("Parts")));
  auto* source = new TDataSource(form);
  source->SetDataSet(parts);
  auto* grid = new TDBGrid(form);
  grid->SetName(QStringLiteral("PartsGrid"));
  grid->SetParent(form);
  grid->SetDataSource(source);
  parts->Open();
  {
    // The editor's question answered as the user would: the grid has no columns to keep.
    auto answers = std::make_unique<TScriptedDialogs>();
    answers->AnswerMessage(mrYes);
    auto previous = SetDialogProvider(std::move(answers));
    TDBGridIDEEditor editor(nullptr);
    editor.Bind(grid, nullptr);
    editor.ExecuteVerb(0);
    SetDialogProvider(std::move(previous));
  }
  auto* window = Scope.Own(new TfrmCollectionEditor(nullptr));
  window->SetCollection(grid->Columns());
  window->cinItemProperties()->SetRoot(form);
  window->Show();
  window->lsbItems()->ClearSelection();
  window->lsbItems()->SetSelected(1, true);
  window->lsbItems()->SetItemIndex(1);
  window->SyncInspector();
  return window->Widget();
}
