/*
 * Builds the window that edits the persistent fields of a dataset, with one dialog for adding
 * fields from its definitions and one for describing a new field. The list rows carry the field
 * objects themselves, so the actions work on rows and dataset together. Adding, creating and
 * deleting close the dataset inside KeepingActive, which reopens it if it was open. Such actions
 * mark the selection as changed, and InitiateAction later passes it to a registered handler or to
 * the designer. Owner and dataset must be set before a window or dialog is shown.
 */
#include "designer/dataset_fields_editor.h"

#include "designer/designer_form_building.h"
#include "designer/form_designer.h"
#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"
#include "platform/classes/streams.h"
#include "platform/data/datasource.h"
#include "platform/data/db.h"
#include "platform/data/fielddefs.h"
#include "platform/data/dataset.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/actions.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/identifiers.h"

#include <QMenu>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <memory>

namespace orv {

using namespace designer_forms;

ORV_IMPLEMENT_CLASS(TfmDatasetFieldsEditor, "DatasetFieldsEditor")
ORV_IMPLEMENT_CLASS(TfmDFEAddFields, "DFEAddFields")
ORV_IMPLEMENT_CLASS(TfmDFENewField, "DFENewField")
ORV_IMPLEMENT_CLASS(TDatasetFieldsIDEEditor, "DatasetFieldsEditor")

// ---- Field types and classes -----------------------------------------------------------------

namespace {

// Holds while ftSingle is the last type and the types count up from 0 without gaps: the loops over
// the types and the names table depend on it.
constexpr int kFieldTypeCount = int(db::ftSingle) + 1;

// The position is the TFieldType value, so the order must follow that type. A name too many does
// not compile, but one too few leaves a null pointer at the end.
const std::array<const char*, kFieldTypeCount> kFieldTypeNames = {
    "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency", "BCD",
    "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic",
    "FmtMemo", "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor", "FixedChar", "WideString",
    "LargeInt", "ADT", "Array", "Reference", "DataSet", "OraBlob", "OraClob", "Variant",
    "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd", "FixedWideChar", "WideMemo",
    "OraTimeStamp", "OraInterval", "LongWord", "ShortInt", "Byte", "Extended", "Connection",
    "Params", "Stream", "TimeStampOffset", "Object", "Single"};

// The position is the TFieldKind value, as FieldKind casts the chosen row to it. The last two are
// offered for a client dataset, the first three for any dataset.
const char* const kKindCaptions[] = {"&Data", "&Calculated", "&Lookup", "&InternalCalc",
                                     "A&ggregate"};

bool IsClientDataset(const TDataSet* DataSet) {
  return DataSet &&
         SameIdentifier(DataSet->ClassName(), QLatin1String("TClientDataset"));
}

// The platform's table of default field classes, as the data layer keeps it; the types with
// no field class in the platform's table have none here either.
TClass FieldClassTable(TFieldType DataType) {
  switch (DataType) {
    case ftUnknown: case ftCursor: case ftConnection: case ftParams: case ftStream: case ftObject:
      return nullptr;
    default: return FieldClassOf(DataType);
  }
}

}  // namespace

TClass DefaultFieldClass(TFieldType DataType) { return FieldClassTable(DataType); }

String FieldTypeName(TFieldType DataType) {
  const int index = int(DataType);
  return index >= 0 && index < kFieldTypeCount ? QString::fromLatin1(kFieldTypeNames[index])
                                               : String();
}

void RegisterDefaultFieldClasses() {
  // Registered classes can be made from their names, which PasteFields needs to read a field back
  // from text. Types without a class are passed over.
  for (int type = 0; type < kFieldTypeCount; ++type)
    if (TClass cls = FieldClassTable(TFieldType(type))) RegisterClasses({cls});
}

std::vector<TFieldDef*> DatasetFieldDefinitions(TDataSet* DataSet) {
  std::vector<TFieldDef*> definitions;
  if (!DataSet) return definitions;
  // Brings the definitions up to date before they are listed. The pointers returned belong to the
  // dataset's own collection, so they hold as long as that is not rebuilt.
  DataSet->FieldDefs()->Update();
  for (int i = 0; i < DataSet->FieldDefs()->Count(); ++i)
    definitions.push_back(DataSet->FieldDefs()->Items(i));
  return definitions;
}

// The dataset's name and the usable characters of the field name are joined: Query1 and "Order No"
// give Query1OrderNo, or Query1OrderNo2 if the owner already has that name. An empty field name
// gives an empty result.
String MakeFieldComponentName(TComponent* Owner, TDataSet* DataSet, const String& FieldName) {
  if (FieldName.isEmpty()) return {};
  const String prefix = DataSet ? DataSet->Name() : String();
  String taken;
  for (const QChar c : FieldName) {
    const char16_t u = c.unicode();
    const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
    const bool digit = u >= '0' && u <= '9';
    // A digit cannot start a component name: with no prefix "2nd" becomes "nd", while after the
    // prefix Query1 it is kept whole, giving Query12nd.
    if (letter || (digit && !(prefix.isEmpty() && taken.isEmpty()))) taken += c;
  }
  // Reached when no character is usable, as in a name written wholly in Cyrillic letters.
  if (taken.isEmpty()) taken = QStringLiteral("Field");
  String name = prefix + taken;
  if (!Owner) return name;
  for (int n = 2; Owner->FindComponent(name); ++n)
    name = QStringLiteral("%1%2%3").arg(prefix, taken).arg(n);
  return name;
}

// ---- The fields window -----------------------------------------------------------------------

namespace {

TAction* NewAction(TActionList* List, const char* Name, const char* Caption,
                   const char* Category, const char* ShortCutText) {
  // The action belongs to the list's owner, here the window, and joins the end of the list, so the
  // order of the calls is the order of the menu.
  auto* action = new TAction(List->Owner());
  action->SetName(QString::fromLatin1(Name));
  action->SetCaption(QString::fromUtf8(Caption));
  action->SetCategory(QString::fromLatin1(Category));
  action->SetShortCut(TextToShortCut(QString::fromLatin1(ShortCutText)));
  action->SetActionList(List);
  return action;
}

TField* RowField(TListBox* List, int Row) {
  // The cast is unchecked: it counts on each row having been added with its field as the object.
  return static_cast<TField*>(List->Items()->Objects(Row));
}

// Runs Body with the dataset's Active state put back afterwards, also when Body fails (an
// error while reopening then gives way to Body's own, the one worth reporting).
template <class F>
void KeepingActive(TDataSet* DataSet, F&& Body) {
  const bool active = DataSet->Active();
  try {
    Body();
  } catch (...) {
    try {
      DataSet->SetActive(active);
    } catch (...) {
    }
    throw;
  }
  // Outside the try, so an error while reopening after a successful Body reaches the caller.
  DataSet->SetActive(active);
}

}  // namespace

TfmDatasetFieldsEditor::TfmDatasetFieldsEditor(TComponent* AOwner) : TForm(AOwner, 0) {
  SetBorderStyle(bsSizeToolWin);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetWidth(142);
  SetHeight(251);
  Constraints()->SetMinWidth(125);
  Constraints()->SetMinHeight(125);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  Font()->SetHeight(-11);

  dsNavigator = new TDataSource(this);
  dsNavigator->SetName(QStringLiteral("dsNavigator"));
  DBNavigator = Place<TDBNavigator>(this, this, "DBNavigator", 0, 0, 126, 25);
  DBNavigator->SetAlign(alTop);
  DBNavigator->SetDataSource(dsNavigator);
  DBNavigator->SetVisibleButtons(TNavButtonSet{nbFirst, nbPrior, nbNext, nbLast});
  DBNavigator->SetShowHint(true);

  lsAggregates = Place<TListBox>(this, this, "lsAggregates", 0, 140, 126, 60);
  lsAggregates->SetAlign(alBottom);
  lsAggregates->SetVisible(false);
  spAggregates = Place<TSplitter>(this, this, "spAggregates", 0, 137, 126, 3);
  spAggregates->SetAlign(alBottom);
  spAggregates->SetHeight(3);
  spAggregates->SetVisible(false);
  lsFields = Place<TListBox>(this, this, "lsFields", 0, 25, 126, 112);
  lsFields->SetAlign(alClient);
  lsFields->SetHint(QStringLiteral("Fields"));
  lsAggregates->SetHint(QStringLiteral("Aggregates"));

  alFields = new TActionList(this);
  alFields->SetName(QStringLiteral("alFields"));
  acAddFields = NewAction(alFields, "acAddFields", "Add fields...", "Add", "Ctrl+A");
  acNewField = NewAction(alFields, "acNewField", "New field...", "Add", "Ins");
  acAddAllFields = NewAction(alFields, "acAddAllFields", "Add all fields", "Add", "Ctrl+F");
  acCut = NewAction(alFields, "acCut", "Cut", "Edit", "Ctrl+X");
  acCopy = NewAction(alFields, "acCopy", "Copy", "Edit", "Ctrl+C");
  acPaste = NewAction(alFields, "acPaste", "Paste", "Edit", "Ctrl+V");
  acDelete = NewAction(alFields, "acDelete", "Delete", "Edit", "Del");
  acSelectAll = NewAction(alFields, "acSelectAll", "Select all", "Edit", "Ctrl+L");
  popFields = new TPopupMenu(this);
  popFields->SetName(QStringLiteral("popFields"));
  for (int i = 0; i < alFields->ActionCount(); ++i) {
    auto* action = static_cast<TAction*>(alFields->Actions(i));
    action->OnExecute = Bind<&TfmDatasetFieldsEditor::ActionExecute>(this);
    action->OnUpdate = Bind<&TfmDatasetFieldsEditor::ActionUpdate>(this);
    auto* item = new TMenuItem(popFields);
    item->SetAction(action);
    popFields->Items()->Add(item);
    // Row 2 is "Add all fields": the separator parts the adding actions from the editing ones, and
    // the number must change when another adding action is put in.
    if (i == 2) {
      auto* separator = new TMenuItem(popFields);
      separator->SetCaption(QStringLiteral("-"));
      popFields->Items()->Add(separator);
    }
  }
  for (TListBox* list : {lsFields, lsAggregates}) {
    list->SetMultiSelect(true);
    list->SetDragMode(dmAutomatic);
    list->SetShowHint(true);
    list->SetPopupMenu(popFields);
    list->OnClick = Bind<&TfmDatasetFieldsEditor::ListClick>(this);
    list->OnDragOver = Bind<&TfmDatasetFieldsEditor::ListDragOver>(this);
    list->OnDragDrop = Bind<&TfmDatasetFieldsEditor::ListDragDrop>(this);
  }
}

// Unhooks the dataset while the window's controls still exist, as SetEditedDataset uses the data
// source and the aggregates list.
TfmDatasetFieldsEditor::~TfmDatasetFieldsEditor() { SetEditedDataset(nullptr); }

void TfmDatasetFieldsEditor::SetEditedDataset(TDataSet* Value) {
  if (FEditedDataset) FEditedDataset->RemoveFreeNotification(this);
  FEditedDataset = Value;
  if (Value) Value->FreeNotification(this);
  dsNavigator->SetDataSet(Value);
  UpdateAggregatesVisibility();
}

// A dataset freed under the window leaves the window with nothing to edit: it closes.
void TfmDatasetFieldsEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FEditedDataset) return;
  // The rows point at fields of the dataset, so they are cleared along with it. The pointer goes
  // first, and closing then finds no dataset to touch.
  FEditedDataset = nullptr;
  if (lsFields) lsFields->Items()->Clear();
  if (lsAggregates) lsAggregates->Items()->Clear();
  if (!ComponentState().Contains(csDestroying)) Close();
}

TListBox* TfmDatasetFieldsEditor::CurrentListBox() const {
  // Falls back to the fields list unless the aggregates list is both visible and focused.
  return lsAggregates->Visible() && lsAggregates->Focused() ? lsAggregates : lsFields;
}

void TfmDatasetFieldsEditor::DoShow() {
  String caption;
  // The title reads like Form1.Query1. The lists are filled on show, so the dataset and the fields
  // owner have to be set by then.
  if (FFieldsOwner && !FFieldsOwner->Name().isEmpty()) caption = FFieldsOwner->Name() + ".";
  caption += FEditedDataset && !FEditedDataset->Name().isEmpty() ? FEditedDataset->Name()
                                                                 : QStringLiteral("???");
  SetCaption(caption);
  FillLists();
  TForm::DoShow();
}

void TfmDatasetFieldsEditor::DoClose(TCloseAction& Action) {
  TForm::DoClose(Action);
  // Set after the base call, so that nothing done there changes it: closing frees the window,
  // which was made without an owner to do so.
  Action = caFree;
}

void TfmDatasetFieldsEditor::FillLists() {
  lsFields->Items()->Clear();
  lsAggregates->Items()->Clear();
  if (!FEditedDataset) return;
  TFields* fields = FEditedDataset->Fields();
  for (int i = 0; i < fields->Count(); ++i) {
    TField* field = fields->Fields(i);
    // Default fields that an open dataset makes for itself have another owner and are left out;
    // fields of the fields owner are the persistent ones.
    if (field->Owner() == FFieldsOwner) lsFields->Items()->AddObject(field->FieldName(), field);
  }
  UpdateAggregatesVisibility();
}

// This platform has no client dataset and so no aggregate fields: the list stays hidden
// unless a dataset of that class name brings rows there.
void TfmDatasetFieldsEditor::UpdateAggregatesVisibility() {
  if (!lsAggregates) return;
  const bool visible = IsClientDataset(FEditedDataset) && lsAggregates->Items()->Count() > 0;
  lsAggregates->SetVisible(visible);
  spAggregates->SetVisible(visible);
}

// Marks the change; InitiateAction passes it on, so several changes in between cost one update of
// the designer.
void TfmDatasetFieldsEditor::ListClick(TObject*) { FSelectionChanged = true; }

void TfmDatasetFieldsEditor::InitiateAction() {
  UpdateActionLists(this);
  if (!FSelectionChanged) return;
  PassSelectionOn();
  FSelectionChanged = false;
}

namespace {
TFieldsSelectionHandler FieldsSelectionHandler = nullptr;
}  // namespace

void SetFieldsSelectionHandler(TFieldsSelectionHandler Handler) {
  FieldsSelectionHandler = Handler;
}

void TfmDatasetFieldsEditor::PassSelectionOn() {
  TListBox* list = CurrentListBox();
  std::vector<TComponent*> fields;
  for (int row = 0; row < list->Items()->Count(); ++row)
    if (list->Selected(row)) fields.push_back(RowField(list, row));
  // The handler comes first and is called even without a designer. Answering true means it has
  // dealt with the selection, and the designer's is left alone.
  if (FieldsSelectionHandler && FieldsSelectionHandler(FFormDesigner, fields)) return;
  if (!FFormDesigner) return;
  FFormDesigner->UnselectAll();
  for (TComponent* field : fields) FFormDesigner->AddComponent(field);
}

void TfmDatasetFieldsEditor::ActionUpdate(TObject* Sender) {
  auto* action = static_cast<TAction*>(Sender);
  // Paste looks at the first word of the clipboard alone, the one that starts a component written
  // as text. The rest is checked by parsing in PasteFields, which may still throw.
  if (action == acCut || action == acCopy || action == acDelete)
    action->SetEnabled(CurrentListBox()->SelCount() > 0);
  else if (action == acPaste)
    action->SetEnabled(Clipboard()->AsText().startsWith(QLatin1String("object ")));
  else
    action->SetEnabled(true);
}

void TfmDatasetFieldsEditor::ActionExecute(TObject* Sender) {
  if (Sender == acAddFields) AddFields();
  else if (Sender == acNewField) NewField();
  else if (Sender == acAddAllFields) AddAllFields();
  else if (Sender == acCut) CutFields();
  else if (Sender == acCopy) CopyFields();
  else if (Sender == acPaste) PasteFields();
  else if (Sender == acDelete) DeleteFields();
  else if (Sender == acSelectAll) SelectAllFields();
}

void TfmDatasetFieldsEditor::DeselectAll(TListBox* List) {
  for (int row = 0; row < List->Items()->Count(); ++row) List->SetSelected(row, false);
}

void TfmDatasetFieldsEditor::AddRow(TListBox* List, TField* Field) {
  // Earlier selections stay, so calls in a row select all the added fields; callers clear the list
  // with DeselectAll first.
  const int row = List->Items()->AddObject(Field->FieldName(), Field);
  List->SetItemIndex(row);
  List->SetSelected(row, true);
}

void TfmDatasetFieldsEditor::AddFields() {
  if (!FEditedDataset) return;
  TfmDFEAddFields dialog(nullptr);
  // The owner has to be set before the dataset, because SetFieldDataset compares field owners as
  // it fills the list.
  dialog.SetFieldOwner(FFieldsOwner);
  dialog.SetFieldDataset(FEditedDataset);
  if (dialog.ShowModal() != mrOk) return;
  std::vector<TFieldDef*> chosen;
  // SelectedFields answers nullptr past the last selected row, which ends the loop.
  for (int k = 0; TFieldDef* definition = dialog.SelectedFields(k); ++k)
    chosen.push_back(definition);
  AddFieldsFor(chosen, false);
}

// Makes a field for each definition and leaves just the new ones selected. With OnlyMissing,
// definitions whose name already has a field are passed over, so a second "Add all fields" adds
// nothing.
void TfmDatasetFieldsEditor::AddFieldsFor(const std::vector<TFieldDef*>& Definitions,
                                          bool OnlyMissing) {
  FSelectionChanged = true;
  UpdateBlock(*lsFields->Items(), [&] {
    KeepingActive(FEditedDataset, [&] {
      // Fields are joined to a closed dataset; KeepingActive then opens it again, now with the new
      // fields.
      FEditedDataset->Close();
      DeselectAll(lsFields);
      for (TFieldDef* definition : Definitions) {
        // Asked once the dataset is closed: its default fields are gone then.
        if (OnlyMissing && FEditedDataset->FindField(definition->Name())) continue;
        TField* field = definition->CreateField(FFieldsOwner);
        // Each name is checked against the owner with the earlier fields already in it: "A B" and
        // then "AB" in Query1 become Query1AB and Query1AB2.
        field->SetName(MakeFieldComponentName(FFieldsOwner, FEditedDataset, field->FieldName()));
        AddRow(lsFields, field);
      }
    });
  });
}

void TfmDatasetFieldsEditor::AddAllFields() {
  if (!FEditedDataset) return;
  AddFieldsFor(DatasetFieldDefinitions(FEditedDataset), true);
}

void TfmDatasetFieldsEditor::NewField() {
  if (!FEditedDataset) return;
  TfmDFENewField dialog(nullptr);
  dialog.SetFieldDataset(FEditedDataset);
  dialog.SetFieldOwner(FFieldsOwner);
  if (dialog.ShowModal() != mrOk) return;
  FSelectionChanged = true;
  KeepingActive(FEditedDataset, [&] {
    FEditedDataset->Close();
    // The dialog is closed but still holds what was entered. The field is made here, once the
    // dataset is closed, and not on OK.
    TField* field = dialog.CreateNewField();
    TListBox* list =
        field->FieldKind() == fkAggregate && lsAggregates->Visible() ? lsAggregates : lsFields;
    DeselectAll(list);
    AddRow(list, field);
  });
}

void TfmDatasetFieldsEditor::CopyFields() {
  TListBox* list = CurrentListBox();
  String text;
  for (int row = 0; row < list->Items()->Count(); ++row) {
    if (!list->Selected(row)) continue;
    // Each field is written alone and its text appended, so the clipboard holds one object after
    // another, which PasteFields reads back in turn.
    TMemoryStream binary;
    binary.WriteComponent(RowField(list, row));
    text += ObjectBinaryToText(binary.Bytes());
  }
  Clipboard()->SetAsText(text);
}

void TfmDatasetFieldsEditor::CutFields() {
  // Copying comes first, as deleting frees the fields it reads.
  CopyFields();
  DeleteFields();
}

// Each object read becomes a field of the fields owner joined to the dataset; fields pasted
// before one that fails stay.
void TfmDatasetFieldsEditor::PasteFields() {
  if (!FEditedDataset) return;
  TParser parser(Clipboard()->AsText());
  // ObjectTextToBinary reads one object and leaves the parser at the next, so several copied
  // fields come in one after another.
  while (parser.Token() != toEOF) {
    TMemoryStream binary;
    const QByteArray bytes = ObjectTextToBinary(parser);
    binary.WriteBuffer(bytes.constData(), bytes.size());
    binary.SetPosition(0);
    // Read without an owner, so the smart pointer frees the object if anything below throws before
    // the release.
    std::unique_ptr<TComponent> read(binary.ReadComponent(nullptr));
    auto* field = Is<TField>(read.get());
    if (!field) throw EDatabaseError(QStringLiteral("%1 is not a field").arg(read->ClassName()));
    // Renamed before joining the owner, where the name it was copied with may still be in use.
    field->SetName(MakeFieldComponentName(FFieldsOwner, FEditedDataset, field->FieldName()));
    if (FFieldsOwner) FFieldsOwner->InsertComponent(field);
    field->SetDataSet(FEditedDataset);
    // By now the field is joined to the dataset, so it must not be freed when this round of the
    // loop ends.
    read.release();
    const int row = lsFields->Items()->AddObject(field->FieldName(), field);
    lsFields->SetItemIndex(row);
    lsFields->SetSelected(row, true);
  }
  FSelectionChanged = true;
}

void TfmDatasetFieldsEditor::DeleteFields() {
  if (!FEditedDataset) return;
  TListBox* list = CurrentListBox();
  std::vector<int> rows;
  for (int row = 0; row < list->Items()->Count(); ++row)
    if (list->Selected(row)) rows.push_back(row);
  FSelectionChanged = true;
  KeepingActive(FEditedDataset, [&] {
    if (!rows.empty()) FEditedDataset->Close();
    for (int row : rows) delete RowField(list, row);
    // The rows go from the bottom up, so the numbers still to come stay right: with rows 1 and 3,
    // deleting 1 first would make 3 mean the old row 4. The fields are freed before, while the
    // rows still lead to them.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) list->Items()->Delete(*row);
    UpdateAggregatesVisibility();
  });
}

void TfmDatasetFieldsEditor::SelectAllFields() {
  TListBox* list = CurrentListBox();
  for (int row = 0; row < list->Items()->Count(); ++row) list->SetSelected(row, true);
  FSelectionChanged = true;
}

void TfmDatasetFieldsEditor::ListDragOver(TObject* Sender, TObject* Source, int, int,
                                          TDragState, bool& Accept) {
  Accept = Sender == Source;
}

void TfmDatasetFieldsEditor::ListDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
  auto* list = Is<TListBox>(Sender);
  if (!list || Sender != Source) return;
  // A drop below the last row answers a negative number and means the end of the list.
  int target = list->ItemAtPos(TPoint{X, Y}, true);
  if (target < 0) target = list->Items()->Count();
  MoveSelected(list, target);
}

// Splits the rows into selected and kept ones, then puts the selected ones back as one block. With
// rows A B C D E, B and D selected and Target 4 (E), kept is A C E and before is 2, giving A C B D
// E with rows 2 and 3 selected.
void TfmDatasetFieldsEditor::MoveSelected(TListBox* List, int Target) {
  TStrings* items = List->Items();
  const int count = items->Count();
  // Selected rows in row order, each taken out and put at the target (or last).
  std::vector<std::pair<String, TObject*>> moved;
  std::vector<std::pair<String, TObject*>> kept;
  for (int row = 0; row < count; ++row) {
    auto entry = std::make_pair(items->Strings(row), items->Objects(row));
    (List->Selected(row) ? moved : kept).push_back(entry);
  }
  if (moved.empty()) return;
  int before = 0;  // kept rows above the target
  // Counted before the list is cleared, as that loses the selection. The limit covers a Target
  // past the end.
  for (int row = 0; row < std::min(Target, count); ++row) before += List->Selected(row) ? 0 : 1;
  items->BeginUpdate();
  items->Clear();
  kept.insert(kept.begin() + before, moved.begin(), moved.end());
  for (const auto& [text, object] : kept) items->AddObject(text, object);
  items->EndUpdate();
  for (int row = before; row < before + int(moved.size()); ++row) List->SetSelected(row, true);
  // The dataset's fields follow the rows: the listed ones first, in row order.
  if (!FEditedDataset) return;
  TFields* fields = FEditedDataset->Fields();
  std::vector<TField*> order;
  for (int row = 0; row < items->Count(); ++row) order.push_back(RowField(List, row));
  // Fields not in this list, such as those of another owner, follow in their old order; left out,
  // they would be missing when the collection is filled again.
  for (int i = 0; i < fields->Count(); ++i)
    if (std::find(order.begin(), order.end(), fields->Fields(i)) == order.end())
      order.push_back(fields->Fields(i));
  fields->Clear();
  for (TField* field : order) fields->Add(field);
}

// ---- Add fields ------------------------------------------------------------------------------

TfmDFEAddFields::TfmDFEAddFields(TComponent* AOwner) : TForm(AOwner, 0) {
  SetCaption(QStringLiteral("Add fields"));
  SetBorderIcons({});
  SetFormStyle(fsStayOnTop);
  SetPosition(poOwnerFormCenter);
  SetWidth(250);
  SetHeight(250);
  Constraints()->SetMinWidth(200);
  Constraints()->SetMinHeight(150);
  gbFields = Place<TGroupBox>(this, this, "gbFields", 8, 8, 218, 160);
  gbFields->SetCaption(QStringLiteral("Available fields"));
  gbFields->SetAnchors({akLeft, akTop, akRight, akBottom});
  lsFieldDefs = Place<TListBox>(gbFields, this, "lsFieldDefs", 8, 18, 202, 134);
  lsFieldDefs->SetAlign(alClient);
  lsFieldDefs->SetMultiSelect(true);
  lsFieldDefs->OnClick = Bind<&TfmDFEAddFields::ListClick>(this);
  btOk = PlaceButton(this, "btOk", "OK", 70, 176, mrOk);
  btCancel = PlaceButton(this, "btCancel", "Cancel", 151, 176, mrCancel);
  for (TButton* button : {btOk, btCancel}) button->SetAnchors({akRight, akBottom});
}

void TfmDFEAddFields::SetFieldDataset(TDataSet* Value) {
  FFieldDataset = Value;
  // Definitions and rows are filled side by side, so row n stands for FDefinitions[n], which
  // SelectedFields relies on; the list must stay unsorted.
  FDefinitions.clear();
  lsFieldDefs->Items()->Clear();
  if (Value) {
    for (TFieldDef* definition : DatasetFieldDefinitions(Value)) {
      TField* field = Value->FindField(definition->Name());
      // A field of another owner, such as a default field of an open dataset, does not count as
      // present, so its definition is still offered.
      if (field && field->Owner() == FFieldOwner) continue;
      FDefinitions.push_back(definition);
      lsFieldDefs->Items()->Add(definition->Name());
    }
  }
  // The rows all start selected, so OK at once adds everything on offer; with no rows OK is
  // disabled.
  for (int row = 0; row < lsFieldDefs->Items()->Count(); ++row)
    lsFieldDefs->SetSelected(row, true);
  lsFieldDefs->SetItemIndex(-1);
  btOk->SetEnabled(lsFieldDefs->Items()->Count() > 0);
}

void TfmDFEAddFields::ListClick(TObject*) { btOk->SetEnabled(lsFieldDefs->SelCount() > 0); }

int TfmDFEAddFields::SelectedFieldCount() const { return lsFieldDefs->SelCount(); }

// K counts the selected rows from 0 and goes down at those rows alone. With rows 0 and 2 selected
// and K 1, row 0 brings K to 0 and row 2 is the answer.
TFieldDef* TfmDFEAddFields::SelectedFields(int K) const {
  for (int row = 0; row < lsFieldDefs->Items()->Count(); ++row)
    if (lsFieldDefs->Selected(row) && K-- == 0) return FDefinitions[size_t(row)];
  return nullptr;
}

// ---- New field -------------------------------------------------------------------------------

namespace {

// A captioned control: its label at the left, the control 72 pixels on, the label's
// accelerator focusing the control.
template <class T>
T* PlaceCaptioned(TWinControl* Parent, TForm* Form, TLabel*& Label, const char* LabelName,
                  const char* Caption, const char* Name, int Left, int Top) {
  Label = Place<TLabel>(Parent, Form, LabelName, Left, Top + 4, 70, 15);
  Label->SetCaption(QString::fromUtf8(Caption));
  auto* control = Place<T>(Parent, Form, Name, Left + 72, Top, 110, 21);
  Label->SetFocusControl(control);
  return control;
}

}  // namespace

TfmDFENewField::TfmDFENewField(TComponent* AOwner) : TForm(AOwner, 0) {
  SetupDialog(this, "New field", 412, 233);
  SetFormStyle(fsStayOnTop);
  SetPosition(poOwnerFormCenter);
  SetKeyPreview(true);
  gbProperties = Place<TGroupBox>(this, this, "gbProperties", 8, 4, 396, 72);
  gbProperties->SetCaption(QStringLiteral("Field properties"));
  edName = PlaceCaptioned<TEdit>(gbProperties, this, lbName, "lbName", "&Name:", "edName", 8,
                                 16);
  edComponent = PlaceCaptioned<TEdit>(gbProperties, this, lbComponent, "lbComponent",
                                      "C&omponent:", "edComponent", 206, 16);
  cbType = PlaceCaptioned<TComboBox>(gbProperties, this, lbType, "lbType", "&Type:", "cbType",
                                     8, 42);
  // Sorted rows do not match the TFieldType values, so FieldType goes by the text and not by the
  // row number.
  cbType->SetSorted(true);
  edSize = PlaceCaptioned<TEdit>(gbProperties, this, lbSize, "lbSize", "&Size:", "edSize", 206,
                                 42);
  rgKind = Place<TRadioGroup>(this, this, "rgKind", 8, 80, 396, 40);
  rgKind->SetCaption(QStringLiteral("Field type"));
  gbLookup = Place<TGroupBox>(this, this, "gbLookup", 8, 124, 396, 72);
  gbLookup->SetCaption(QStringLiteral("Lookup definition"));
  cbKeyField = PlaceCaptioned<TComboBox>(gbLookup, this, lbKeyField, "lbKeyField",
                                         "&Key fields:", "cbKeyField", 8, 16);
  cbLookupDataset = PlaceCaptioned<TComboBox>(gbLookup, this, lbLookupDataset,
                                              "lbLookupDataset", "D&ataset:", "cbLookupDataset",
                                              206, 16);
  cbLookupKey = PlaceCaptioned<TComboBox>(gbLookup, this, lbLookupKey, "lbLookupKey",
                                          "Look&up keys:", "cbLookupKey", 8, 42);
  cbResultField = PlaceCaptioned<TComboBox>(gbLookup, this, lbResultField, "lbResultField",
                                            "&Result field:", "cbResultField", 206, 42);
  btOk = PlaceButton(this, "btOk", "OK", 248, 202, mrOk);
  btCancel = PlaceButton(this, "btCancel", "Cancel", 329, 202, mrCancel);
  rgKind->OnClick = Bind<&TfmDFENewField::KindClick>(this);
  edName->OnChange = Bind<&TfmDFENewField::NameChange>(this);
  cbType->OnChange = Bind<&TfmDFENewField::TypeChange>(this);
  cbLookupDataset->OnChange = Bind<&TfmDFENewField::LookupDatasetChange>(this);
}

void TfmDFENewField::DoShow() {
  cbType->Items()->Clear();
  // Starts at 1 to leave out Unknown, which is no type a field can be made with.
  for (int type = 1; type < kFieldTypeCount; ++type)
    cbType->Items()->Add(FieldTypeName(TFieldType(type)));
  rgKind->Items()->Clear();
  const int kinds = IsClientDataset(FFieldDataset) ? 5 : 3;
  for (int k = 0; k < kinds; ++k) rgKind->Items()->Add(QString::fromUtf8(kKindCaptions[k]));
  rgKind->SetColumns(kinds);
  // Offers the datasets of the fields owner by name, the same names LookupDataset looks up in that
  // owner.
  cbLookupDataset->Items()->Clear();
  if (FFieldOwner)
    for (int i = 0; i < FFieldOwner->ComponentCount(); ++i)
      if (auto* dataset = Is<TDataSet>(FFieldOwner->Components(i)))
        cbLookupDataset->Items()->AddObject(dataset->Name(), dataset);
  cbKeyField->Items()->Clear();
  if (FFieldDataset)
    for (int i = 0; i < FFieldDataset->Fields()->Count(); ++i)
      cbKeyField->Items()->Add(FFieldDataset->Fields()->Fields(i)->FieldName());
  // Comes after the kinds are filled, as it selects one of them. It also runs KindClick, so the
  // lookup boxes start disabled.
  SetFieldKind(fkData);
  TypeChange(this);
  TForm::DoShow();
}

// With no row selected the index is -1, which counts as fkData.
TFieldKind TfmDFENewField::FieldKind() const { return TFieldKind(std::max(0, rgKind->ItemIndex())); }

void TfmDFENewField::SetFieldKind(TFieldKind Value) {
  rgKind->SetItemIndex(int(Value));
  KindClick(this);
}

void TfmDFENewField::KindClick(TObject*) {
  UpdateLookupStates();
  // "Aggregate" is not in the names table, so FieldType answers ftUnknown for it.
  if (FieldKind() == fkAggregate) cbType->SetText(QStringLiteral("Aggregate"));
}

void TfmDFENewField::UpdateLookupStates() {
  const bool lookup = FieldKind() == fkLookup;
  // The key and dataset boxes need the lookup kind; the other two need a dataset found as well,
  // because their lists come from its fields.
  const bool withDataset = lookup && LookupDataset();
  for (TControl* control : std::initializer_list<TControl*>{lbKeyField, cbKeyField,
                                                            lbLookupDataset, cbLookupDataset})
    control->SetEnabled(lookup);
  for (TControl* control : std::initializer_list<TControl*>{lbLookupKey, cbLookupKey,
                                                            lbResultField, cbResultField})
    control->SetEnabled(withDataset);
}

void TfmDFENewField::LookupDatasetChange(TObject*) {
  UpdateLookupStates();
  TDataSet* lookup = LookupDataset();
  if (!lookup) return;
  cbLookupKey->Items()->Clear();
  for (int i = 0; i < lookup->Fields()->Count(); ++i)
    cbLookupKey->Items()->Add(lookup->Fields()->Fields(i)->FieldName());
  cbResultField->Items()->Assign(cbLookupKey->Items());
}

// The platform's invalid-cast error for a component of that name that is no dataset.
TDataSet* TfmDFENewField::LookupDataset() const {
  if (FieldKind() != fkLookup || !FFieldOwner) return nullptr;
  TComponent* component = FFieldOwner->FindComponent(cbLookupDataset->Text());
  if (!component) return nullptr;
  auto* dataset = Is<TDataSet>(component);
  if (!dataset) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return dataset;
}

TFieldType TfmDFENewField::FieldType() const {
  const String text = cbType->Text();
  // The text is compared and not the row, so a typed name works too. Text matching no type gives
  // ftUnknown.
  for (int type = 0; type < kFieldTypeCount; ++type)
    if (SameIdentifier(FieldTypeName(TFieldType(type)), text))
      return TFieldType(type);
  return ftUnknown;
}

// No aggregate field class on this platform: an aggregate without a type has no class either.
TClass TfmDFENewField::FieldClass() const { return DefaultFieldClass(FieldType()); }

void TfmDFENewField::NameChange(TObject*) {
  // Each change of the field name writes the component name anew, replacing one typed by hand.
  edComponent->SetText(MakeFieldComponentName(FFieldOwner, FFieldDataset, edName->Text()));
}

void TfmDFENewField::TypeChange(TObject*) {
  TClass cls = FieldClass();
  // A class without a Size property gets a disabled box set to 0, the size CreateNewField then
  // reads. With no class yet the box stays enabled.
  const bool sized = !cls || GetPropInfo(cls, QStringLiteral("Size")) != nullptr;
  edSize->SetEnabled(sized);
  if (!sized) edSize->SetText(QStringLiteral("0"));
}

namespace {

[[noreturn]] void Refuse(TWinControl* Control, const String& Message) {
  // Focus moves to the refused box first, since the throw ends the function. A control that cannot
  // take the focus is passed over.
  if (Control->CanFocus()) Control->SetFocus();
  throw EDatabaseError(Message);
}

}  // namespace

// Each failing check throws at once, so the first one is what the user sees, with its box focused.
// CloseQuery catches the error.
void TfmDFENewField::CheckFields() {
  const String name = edName->Text();
  if (name.isEmpty()) Refuse(edName, QStringLiteral("Name must be specified"));
  if (edComponent->Text().isEmpty())
    Refuse(edComponent, QStringLiteral("Component must be specified"));
  const TFieldKind kind = FieldKind();
  if (FieldType() == ftUnknown && kind != fkAggregate)
    Refuse(cbType, QStringLiteral("Type must be specified"));
  // A type with no field class (a cursor, a connection ...) cannot be made: say so here
  // rather than fail later while the field is made.
  if (!FieldClass())
    Refuse(cbType, QStringLiteral("Type '%1' has no field class").arg(cbType->Text()));
  if (FFieldDataset && FFieldDataset->FindField(name))
    Refuse(edName,
           QStringLiteral("%1: Duplicate field name '%2'").arg(FFieldDataset->Name(), name));
  if (kind != fkLookup) return;
  if (cbKeyField->Text().isEmpty()) Refuse(cbKeyField, QStringLiteral("Key fields must be specified"));
  TDataSet* lookup = LookupDataset();
  if (!lookup) Refuse(cbLookupDataset, QStringLiteral("Dataset must be specified"));
  if (lookup == FFieldDataset)
    Refuse(cbLookupDataset, QStringLiteral("Circular datalinks are not allowed"));
  if (cbLookupKey->Text().isEmpty())
    Refuse(cbLookupKey, QStringLiteral("Lookup keys must be specified"));
  if (cbResultField->Text().isEmpty())
    Refuse(cbResultField, QStringLiteral("Result field must be specified"));
}

// A failing check keeps the dialog open: the error is reported and the result taken back.
bool TfmDFENewField::CloseQuery() {
  if (ModalResult() != mrOk) return TForm::CloseQuery();
  try {
    CheckFields();
  } catch (...) {
    // The modal loop ends once the result is not mrNone, so it is reset to keep the dialog
    // running.
    SetModalResult(mrNone);
    if (Application) Application->HandleException(this);
    return false;
  }
  return TForm::CloseQuery();
}

TField* TfmDFENewField::CreateNewField() {
  TClass cls = FieldClass();
  if (!cls) throw EDatabaseError(QStringLiteral("Type '%1' has no field class").arg(cbType->Text()));
  // The field owner gets the field at once; until the release, a throw from a setter, such as for
  // a name in use, frees it again.
  std::unique_ptr<TField> field(static_cast<TField*>(cls->CreateComponent(FFieldOwner)));
  field->SetFieldKind(FieldKind());
  field->SetFieldName(edName->Text());
  field->SetName(edComponent->Text());
  bool ok = false;
  const int size = edSize->Text().toInt(&ok);
  // Text that is no whole number, or is out of range, counts as size 0.
  field->SetSize(ok ? size : 0);
  // Joining needs the dataset closed, which NewField has done. Kind, name and size are set before,
  // so the dataset meets a described field.
  field->SetDataSet(FFieldDataset);
  if (FieldKind() == fkLookup) {
    field->KeyFields = cbKeyField->Text();
    field->SetLookupDataSet(LookupDataset());
    field->LookupKeyFields = cbLookupKey->Text();
    field->LookupResultField = cbResultField->Text();
  }
  return field.release();
}

// ---- Opening the window ----------------------------------------------------------------------

TfmDatasetFieldsEditor* ShowDatasetFieldsEditor(TDataSet* DataSet, TComponent* FieldsOwner,
                                                TAdvCustomFormDesigner* Designer) {
  // Frees the window if setting up or showing it throws. Once shown it frees itself on closing,
  // through DoClose.
  auto window = std::make_unique<TfmDatasetFieldsEditor>(nullptr);
  window->SetEditedDataset(DataSet);
  // Without a fields owner the dataset's own owner is used, and DataSet must not be null then. Set
  // before Show, which fills the lists by owner.
  window->SetFieldsOwner(FieldsOwner ? FieldsOwner : DataSet->Owner());
  window->SetFormDesigner(Designer);
  window->Show();
  return window.release();
}

void TDatasetFieldsIDEEditor::Edit() {
  if (auto* dataset = Is<TDataSet>(Component()))
    ShowDatasetFieldsEditor(dataset, dataset->Owner(), Designer());
}

namespace {
// The field classes are known to form reading from the start, as the unit registers them.
const bool FieldClassesRegistered = (RegisterDefaultFieldClasses(), true);
}  // namespace

}  // namespace orv
