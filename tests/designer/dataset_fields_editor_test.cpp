// The dataset fields editor: component names for fields, the window listing the fields a form
// owns, adding fields for the dataset's columns (all, or those chosen in "Add fields"), the
// "New field" dialog and its checks, cut, copy, paste, delete and reordering, the selection
// passed on to the designer, and the fields stored in the form.

#include "form_designer_fixture.h"
#include "property_grid_fixture.h"

#include "designer/component_editors.h"
#include "designer/dataset_fields_editor.h"
#include "platform/classes/streams.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dbgrid_columns.h"
#include "platform/dbctrls/dbgrids.h"
#include "platform/gui/dialogs.h"
#include "designer/property_model.h"
#include "platform/data/fielddefs.h"
#include "platform/gui/actions.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "platform/gui/shortcuts.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"

#include <QMenu>

#include <algorithm>
#include <memory>

namespace orv::test {
using inspectortest::WhenModalShows;

namespace {

// Three columns and two records held in memory; "Customer No" has a space, as many do.
class TMemoryDataSet : public TDataSet {
  ORV_CLASS(TMemoryDataSet, TDataSet)
public:
  explicit TMemoryDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

protected:
  void InternalOpen(std::vector<TColumnInfo>& Columns, TRecordStore& Records) override {
    // The position in this list is the index of the value in each record: 0 is the number, 1 the
    // name, 2 the paid flag. The name alone has a size, which the created field must take over.
    Columns = {{QStringLiteral("Customer No"), ftInteger},
               {QStringLiteral("Name"), ftString, 20},
               {QStringLiteral("Paid"), ftBoolean}};
    // The 3 has to match the number of columns, since the records below are written at indexes 0
    // to 2. The reset comes before the first Append.
    Records.Reset(3);
    Variant* first = Records.Append();
    first[0] = Variant(1);
    first[1] = Variant(QStringLiteral("Acme"));
    first[2] = Variant(true);
    Variant* second = Records.Append();
    second[0] = Variant(2);
    second[1] = Variant(QStringLiteral("Brill"));
    second[2] = Variant(false);
  }
};

ORV_IMPLEMENT_CLASS(TMemoryDataSet, "DesignerTests")

TEST(FieldComponentNames, FollowTheDatasetAndTheFieldName) {
  TComponent owner(nullptr);
  // Declared after its owner on purpose: locals are destroyed in reverse order, so the dataset is
  // gone before the owner would free what it owns.
  TMemoryDataSet orders(&owner);
  orders.SetName(QStringLiteral("Orders"));
  // The dataset's name goes in front and the space is dropped, since a component name must be an
  // identifier.
  EXPECT_EQ(MakeFieldComponentName(&owner, &orders, "Customer No"), "OrdersCustomerNo");
  auto* taken = new TComponent(&owner);
  taken->SetName(QStringLiteral("OrdersCustomerNo"));
  // A taken name gets a number, counting from 2. With "OrdersCustomerNo2" taken as well, the next
  // call moves on to 3.
  EXPECT_EQ(MakeFieldComponentName(&owner, &orders, "Customer No"), "OrdersCustomerNo2");
  (new TComponent(&owner))->SetName(QStringLiteral("OrdersCustomerNo2"));
  EXPECT_EQ(MakeFieldComponentName(&owner, &orders, "Customer No"), "OrdersCustomerNo3");
  // Without a dataset name digits cannot come first.
  EXPECT_EQ(MakeFieldComponentName(nullptr, nullptr, "123"), "Field");
  // Leading digits are dropped when nothing stands before them: "2nd" leaves "nd", while "123"
  // leaves nothing and falls back to "Field". Behind "Orders" the digit may stay.
  EXPECT_EQ(MakeFieldComponentName(nullptr, nullptr, "2nd"), "nd");
  EXPECT_EQ(MakeFieldComponentName(nullptr, &orders, "2nd"), "Orders2nd");
  // The hyphen is dropped and the underscore kept, as the latter is allowed in an identifier.
  EXPECT_EQ(MakeFieldComponentName(nullptr, nullptr, "a-b_c"), "ab_c");
  // An empty field name gives an empty result and not the fallback "Field", so a caller can tell
  // that there is no name yet.
  EXPECT_EQ(MakeFieldComponentName(nullptr, nullptr, ""), "");
}

TEST(FieldTypes, HaveThePlatformsNamesAndClasses) {
  // These names are what the "New field" dialog offers and what its type box is matched against.
  EXPECT_EQ(FieldTypeName(ftSmallint), "SmallInt");
  EXPECT_EQ(FieldTypeName(db::ftSingle), "Single");
  EXPECT_EQ(DefaultFieldClass(ftString), TStringField::StaticClass());
  EXPECT_EQ(DefaultFieldClass(ftMemo), TMemoField::StaticClass());
  // Types without a field class give null, so a caller has to test before making a field. The
  // dialog turns this case into its "has no field class" message.
  for (TFieldType type : {ftUnknown, ftCursor, ftConnection, ftParams, ftStream, ftObject})
    EXPECT_EQ(DefaultFieldClass(type), nullptr) << FieldTypeName(type).toStdString();
  // Reading a form finds classes by their name in the text, so a field class has to be registered
  // to be read back.
  EXPECT_NE(FindClass(QStringLiteral("TIntegerField")), nullptr) << "registered for reading";
}

class DatasetFieldsEditor : public DesignerFixture {
protected:
  void SetUp() override {
    // The base goes first because it provides the form and the designer used below.
    DesignerFixture::SetUp();
    Data = new TMemoryDataSet(Form);
    // The name is given before the window opens: both the window's caption and the names of new
    // field components are built from it.
    Data->SetName(QStringLiteral("Orders"));
    Window = ShowDatasetFieldsEditor(Data, nullptr, Designer);
  }
  void TearDown() override {
    // The window is deleted while the form and dataset it works on still exist, so this comes
    // before the base's TearDown.
    delete Window;
    DesignerFixture::TearDown();
  }
  // Gives the texts shown in the window, which are field names such as "Customer No", not
  // component names.
  QStringList Rows(TListBox* List) const {
    QStringList rows;
    for (int i = 0; i < List->Items()->Count(); ++i) rows << List->Items()->Strings(i);
    return rows;
  }
  // Gives the component names in the dataset's own order. Compared with Rows, it shows whether the
  // list and the dataset agree.
  QStringList FieldOrder() const {
    QStringList names;
    for (int i = 0; i < Data->Fields()->Count(); ++i) names << Data->Fields()->Fields(i)->Name();
    return names;
  }
  TMemoryDataSet* Data = nullptr;
  TfmDatasetFieldsEditor* Window = nullptr;
};

TEST_F(DatasetFieldsEditor, OpensOnTheDatasetAndNamesItsCaption) {
  EXPECT_EQ(Window->Caption(), Form->Name() + ".Orders");
  // The form owns the dataset, and the fields made here will belong to it too, which lets them be
  // stored with it.
  EXPECT_EQ(Window->FieldsOwner(), Form);
  EXPECT_TRUE(Window->Visible());
  EXPECT_FALSE(Window->lsAggregates->Visible()) << "no client dataset, no aggregates";
  EXPECT_EQ(Window->CurrentListBox(), Window->lsFields);
  EXPECT_EQ(Rows(Window->lsFields), QStringList());
  // The pop-up menu: the three add commands, a separator, then the edit commands.
  TMenuItem* items = Window->popFields->Items();
  // Positions 0 to 2 are the add commands, 3 is the separator and 4 to 8 the edit commands, which
  // makes nine.
  ASSERT_EQ(items->Count(), 9);
  EXPECT_EQ(items->Items(1)->Caption(), "New field...");
  EXPECT_EQ(items->Items(3)->Caption(), "-");
  EXPECT_EQ(items->Items(8)->Caption(), "Select all");
  EXPECT_EQ(Window->acNewField->ShortCut(), ShortCut(VK_INSERT, {}));
  EXPECT_EQ(Window->acDelete->ShortCut(), ShortCut(VK_DELETE, {}));
  EXPECT_EQ(Window->acAddFields->ShortCut(), ShortCut('A', {ssCtrl}));
  // The component editor of a dataset opens the window as a double click does.
  TIDEComponentEditor* editor = FindComponentEditor(Data, Designer);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->HasEditor());
}

TEST_F(DatasetFieldsEditor, AddAllFieldsMakesAFieldPerColumnAndSelectsThem) {
  // The dataset is opened first so that there is a state to restore after the fields have been
  // made.
  Data->Open();
  Window->AddAllFields();
  EXPECT_TRUE(Data->Active()) << "the dataset's state comes back";
  EXPECT_EQ(Rows(Window->lsFields), QStringList({"Customer No", "Name", "Paid"}));
  // The list shows the plain field names, while the components carry the dataset's name and lose
  // the space.
  EXPECT_EQ(FieldOrder(), QStringList({"OrdersCustomerNo", "OrdersName", "OrdersPaid"}));
  EXPECT_EQ(Data->FieldByName("Name")->ClassName(), "TStringField");
  // The size comes from the column, where it was given as 20.
  EXPECT_EQ(Data->FieldByName("Name")->Size(), 20);
  EXPECT_EQ(Data->FieldByName("Name")->Owner(), Form);
  // Reading a value shows that the new field is connected to its column and that the dataset
  // stands on its first record.
  EXPECT_EQ(Data->FieldByName("Name")->AsString(), "Acme");
  EXPECT_EQ(Window->lsFields->SelCount(), 3);
  // The selection reaches the designer at the idle update, once: the form's controls are no
  // longer selected (fields have no place on the form to be marked at).
  Designer->AddComponent(Button1);
  // The change is only noted at first. The designer keeps its old selection until the idle update
  // passes the new one on.
  EXPECT_TRUE(Window->SelectionChanged());
  // Called directly in place of the idle update, so the test need not wait for the event loop.
  Window->InitiateAction();
  EXPECT_FALSE(Window->SelectionChanged());
  EXPECT_EQ(Selection(), std::vector<std::string>());
  // Nothing left to add.
  Window->AddAllFields();
  // Columns that have a field already are skipped, so a repeated call makes no duplicates.
  EXPECT_EQ(Window->lsFields->Items()->Count(), 3);
}

TEST_F(DatasetFieldsEditor, AddFieldsOffersTheColumnsWithoutAFieldAndAddsTheChosenOnes) {
  // The handler has to be set before AddFields, because that call does not return until the modal
  // dialog is closed.
  WhenModalShows([](TCustomForm* AForm) {
    auto* dialog = Is<TfmDFEAddFields>(AForm);
    // The cast gives null for another kind of form, so a wrong dialog stops the handler before its
    // controls are used.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "Add fields");
    ASSERT_EQ(dialog->lsFieldDefs->Items()->Count(), 3);
    EXPECT_EQ(dialog->SelectedFieldCount(), 3) << "all offered rows start selected";
    dialog->lsFieldDefs->SetSelected(0, false);
    // SelectedFields counts the selected rows, not the rows of the list. With row 0 deselected, 0
    // is "Name", 1 is "Paid", and 2 is past the end and gives null.
    EXPECT_EQ(dialog->SelectedFields(0)->Name(), "Name");
    EXPECT_EQ(dialog->SelectedFields(2), nullptr);
    dialog->btOk->Click();
  });
  Window->AddFields();
  EXPECT_EQ(Rows(Window->lsFields), QStringList({"Name", "Paid"}));
  // Only the column left is offered now; with none left, OK is disabled.
  TfmDFEAddFields dialog(nullptr);
  // This dialog is never shown. Giving it the owner and then the dataset is enough to fill its
  // list.
  dialog.SetFieldOwner(Form);
  dialog.SetFieldDataset(Data);
  ASSERT_EQ(dialog.lsFieldDefs->Items()->Count(), 1);
  EXPECT_EQ(dialog.lsFieldDefs->Items()->Strings(0), "Customer No");
  Window->AddAllFields();
  // Setting the same dataset again is not ignored: it refills the list, which is needed after the
  // last column got its field.
  dialog.SetFieldDataset(Data);
  EXPECT_EQ(dialog.lsFieldDefs->Items()->Count(), 0);
  EXPECT_FALSE(dialog.btOk->Enabled());
  // Cancel adds nothing.
  WhenModalShows([](TCustomForm* AForm) { AForm->SetModalResult(mrCancel); });
  Window->AddFields();
  EXPECT_EQ(Window->lsFields->Items()->Count(), 3);
}

class NewFieldDialog : public DatasetFieldsEditor {
protected:
  void SetUp() override {
    DatasetFieldsEditor::SetUp();
    // The fields are made first, so the key field box has three entries and the check for
    // duplicate names has something to find.
    Window->AddAllFields();
    // A second dataset is needed for lookups, since the dialog refuses the edited dataset as its
    // own lookup source.
    Customers = new TMemoryDataSet(Form);
    Customers->SetName(QStringLiteral("Customers"));
    Dialog = new TfmDFENewField(nullptr);
    Dialog->SetFieldDataset(Data);
    Dialog->SetFieldOwner(Form);
    // Shown without being modal, so the tests can work its controls step by step and call the
    // checks themselves.
    Dialog->Show();
  }
  void TearDown() override {
    // The dialog refers to both the dataset and the form, so it goes before the base takes those
    // down.
    delete Dialog;
    DatasetFieldsEditor::TearDown();
  }
  // Turns the exception of a failed check into its text, and a passed check into an empty string.
  // Exceptions of other kinds pass through and fail the test.
  String CheckMessage() {
    try {
      Dialog->CheckFields();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  TMemoryDataSet* Customers = nullptr;
  TfmDFENewField* Dialog = nullptr;
};

TEST_F(NewFieldDialog, OffersTheTypesKindsAndDatasets) {
  EXPECT_EQ(Dialog->Caption(), "New field");
  EXPECT_EQ(Dialog->cbType->Items()->Count(), 51) << "every type but Unknown";
  EXPECT_EQ(Dialog->cbType->Items()->IndexOf("Unknown"), -1);
  EXPECT_EQ(Dialog->rgKind->Items()->Count(), 3) << "no client dataset: three kinds";
  EXPECT_EQ(Dialog->rgKind->Items()->Strings(2), "&Lookup");
  EXPECT_EQ(Dialog->FieldKind(), fkData);
  EXPECT_EQ(Dialog->cbLookupDataset->Items()->IndexOf("Customers"), 1);
  EXPECT_EQ(Dialog->cbKeyField->Items()->Count(), 3);
  // The lookup controls open up in stages: the lookup kind enables the key field, and a chosen
  // lookup dataset then enables the lookup key.
  EXPECT_FALSE(Dialog->cbKeyField->Enabled());
  Dialog->SetFieldKind(fkLookup);
  EXPECT_TRUE(Dialog->cbKeyField->Enabled());
  EXPECT_FALSE(Dialog->cbLookupKey->Enabled()) << "no lookup dataset yet";
  Dialog->cbLookupDataset->SetText("Customers");
  // The handler is called by hand, so that the dialog reacts as it does after a choice by the
  // user.
  Dialog->cbLookupDataset->OnChange(Dialog->cbLookupDataset);
  EXPECT_TRUE(Dialog->cbLookupKey->Enabled());
  // Typing a name proposes the component name; a type without Size greys the size.
  Dialog->edName->SetText("Total Due");
  // The proposal follows the same rule as MakeFieldComponentName: dataset name first, space
  // removed.
  EXPECT_EQ(Dialog->edComponent->Text(), "OrdersTotalDue");
  Dialog->cbType->SetText("Boolean");
  Dialog->cbType->OnChange(Dialog->cbType);
  EXPECT_EQ(Dialog->FieldType(), ftBoolean);
  EXPECT_EQ(Dialog->FieldClass(), TBooleanField::StaticClass());
}

TEST_F(NewFieldDialog, ChecksReportTheFirstProblem) {
  // The checks stop at the first problem, so their order is part of what is tested. Each step
  // below repairs just the problem reported, which lets the next check speak.
  EXPECT_EQ(CheckMessage(), "Name must be specified");
  Dialog->edName->SetText("Total");
  // Typing the name has filled in a component name, so it must be emptied by hand to reach this
  // check.
  Dialog->edComponent->SetText("");
  EXPECT_EQ(CheckMessage(), "Component must be specified");
  Dialog->edComponent->SetText("OrdersTotal");
  EXPECT_EQ(CheckMessage(), "Type must be specified");
  // A type with no field class is refused rather than failing while the field is made.
  Dialog->cbType->SetText("Cursor");
  EXPECT_EQ(CheckMessage(), "Type 'Cursor' has no field class");
  // The type is written in lower case here and is still accepted.
  Dialog->cbType->SetText("float");
  EXPECT_EQ(CheckMessage(), "");
  // The dataset got a field "Name" in SetUp. The message starts with the dataset's name, so the
  // user sees where the clash is.
  Dialog->edName->SetText("Name");
  EXPECT_EQ(CheckMessage(), "Orders: Duplicate field name 'Name'");
  Dialog->edName->SetText("Customer");
  // "Customer" is still free, so the duplicate check passes, and the lookup kind brings in the
  // further checks on keys, dataset and result field.
  Dialog->SetFieldKind(fkLookup);
  Dialog->cbType->SetText("String");
  EXPECT_EQ(CheckMessage(), "Key fields must be specified");
  Dialog->cbKeyField->SetText("Customer No");
  EXPECT_EQ(CheckMessage(), "Dataset must be specified");
  // "Orders" is the dataset being edited, and a field looking up in its own dataset would depend
  // on itself.
  Dialog->cbLookupDataset->SetText("Orders");
  EXPECT_EQ(CheckMessage(), "Circular datalinks are not allowed");
  Dialog->cbLookupDataset->SetText("Customers");
  EXPECT_EQ(CheckMessage(), "Lookup keys must be specified");
  Dialog->cbLookupKey->SetText("Customer No");
  EXPECT_EQ(CheckMessage(), "Result field must be specified");
  Dialog->cbResultField->SetText("Name");
  EXPECT_EQ(CheckMessage(), "");
  // Called once the checks have passed, since it relies on the type having a class and on the
  // lookup parts being filled in.
  TField* field = Dialog->CreateNewField();
  EXPECT_EQ(field->FieldKind(), fkLookup);
  EXPECT_EQ(field->LookupDataSet(), Customers);
  // The component name set by hand was "OrdersTotal". Typing "Customer" afterwards replaced it
  // with a fresh proposal.
  EXPECT_EQ(field->Name(), "OrdersCustomer");
  EXPECT_EQ(field->DataSet(), Data);
  EXPECT_EQ(field->Owner(), Form);
}


TEST_F(DatasetFieldsEditor, NewFieldMakesACalculatedFieldAndAFailedCheckKeepsTheDialogOpen) {
  // Opened beforehand, so the test can see at the end that the dataset is active again.
  Data->Open();
  WhenModalShows([](TCustomForm* AForm) {
    auto* dialog = Is<TfmDFENewField>(AForm);
    ASSERT_NE(dialog, nullptr);
    dialog->edName->SetText("Total");
    dialog->cbType->SetText("Currency");
    dialog->SetFieldKind(fkCalculated);
    // The name is emptied again after the rest is filled in, so that the name check is what fails
    // on OK.
    dialog->edName->SetText("");
    dialog->btOk->Click();
    // The check runs as the dialog closes; it stays open, the error going to the application.
    WhenModalShows([](TCustomForm* AForm) {
      // Must still be the same kind of dialog: the failed check has cancelled the closing, and the
      // same NewField call is still waiting.
      auto* again = Is<TfmDFENewField>(AForm);
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(again->edName->Focused()) << "the failing check's control has the focus";
      again->edName->SetText("Total");
      again->btOk->Click();
    });
  });
  // Returns only after the second handler has clicked OK with a valid name, so one call covers
  // both the refused and the accepted attempt.
  Window->NewField();
  EXPECT_TRUE(Data->Active());
  TField* total = Data->FindField("Total");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->ClassName(), "TCurrencyField");
  EXPECT_EQ(total->FieldKind(), fkCalculated);
  // The new field stands last in the list and is the one selected row.
  EXPECT_EQ(Rows(Window->lsFields).last(), "Total");
  EXPECT_EQ(Window->lsFields->SelCount(), 1);
}

TEST_F(DatasetFieldsEditor, CopyPasteCutDeleteAndSelectAll) {
  Window->AddAllFields();
  // Adding the fields leaves the three rows selected. Without clearing, the copy would hold all of
  // them and not just "Name".
  Window->lsFields->ClearSelection();
  Window->lsFields->SetSelected(1, true);
  Window->CopyFields();
  const String text = Clipboard()->AsText();
  // Fields are copied as form text, the same notation a stored form uses.
  EXPECT_TRUE(text.startsWith("object OrdersName: TStringField")) << text.toStdString();
  // The enabled state of the commands is worked out at the idle update, so it has to run before
  // they are tested.
  Window->InitiateAction();
  EXPECT_TRUE(Window->acPaste->Enabled());
  EXPECT_TRUE(Window->acCopy->Enabled());
  // Pasting makes another field, named anew; the field name stays, so the dataset refuses to
  // open with it twice only when it opens.
  Window->PasteFields();
  EXPECT_EQ(Rows(Window->lsFields), QStringList({"Customer No", "Name", "Paid", "Name"}));
  // The copy would clash with "OrdersName" in the form, so the component takes the next free name.
  EXPECT_EQ(FieldOrder().last(), "OrdersName2");
  EXPECT_EQ(Form->FindComponent("OrdersName2")->ClassName(), "TStringField");
  // Cut takes it away again.
  Window->lsFields->ClearSelection();
  // Row 3 is the pasted field. The selection is cleared first so that the cut takes no other row
  // with it.
  Window->lsFields->SetSelected(3, true);
  Window->CutFields();
  // Cutting frees the component, so the form no longer finds it.
  EXPECT_EQ(Form->FindComponent("OrdersName2"), nullptr);
  EXPECT_EQ(Window->lsFields->Items()->Count(), 3);
  // Text that is no form text is not offered for pasting.
  Clipboard()->SetAsText("Name");
  Window->InitiateAction();
  EXPECT_FALSE(Window->acPaste->Enabled());
  Window->SelectAllFields();
  EXPECT_EQ(Window->lsFields->SelCount(), 3);
  Window->DeleteFields();
  EXPECT_EQ(Window->lsFields->Items()->Count(), 0);
  EXPECT_EQ(Data->Fields()->Count(), 0);
  Window->InitiateAction();
  EXPECT_FALSE(Window->acDelete->Enabled());
  Data->Open();
  // The count was 0 just before, so these three were made by the opening itself.
  EXPECT_EQ(Data->Fields()->Count(), 3) << "without fields of its own the dataset makes them";
}

TEST_F(DatasetFieldsEditor, DraggingRowsReordersTheFields) {
  Window->AddAllFields();
  Window->lsFields->ClearSelection();
  Window->lsFields->SetSelected(2, true);
  // The second argument is the position to insert at, here in front of the first row.
  Window->MoveSelected(Window->lsFields, 0);
  EXPECT_EQ(Rows(Window->lsFields), QStringList({"Paid", "Customer No", "Name"}));
  // Moving rows also moves the fields in the dataset, so both orders are checked.
  EXPECT_EQ(FieldOrder(), QStringList({"OrdersPaid", "OrdersCustomerNo", "OrdersName"}));
  Window->lsFields->ClearSelection();
  Window->lsFields->SetSelected(0, true);
  Window->lsFields->SetSelected(1, true);
  // The target counts rows as they were before the move, so 3 means behind the last one. Rows 0
  // and 1, "Paid" and "Customer No", end up after "Name" and keep their order.
  Window->MoveSelected(Window->lsFields, 3);
  EXPECT_EQ(Rows(Window->lsFields), QStringList({"Name", "Paid", "Customer No"}));
  EXPECT_EQ(Data->Fields()->Fields(0)->Name(), "OrdersName");
  Data->Open();
  // "Customer No" is now field 2 but still reads 1, its own column's value. Fields find their
  // column by name, since column 2 of the data is "Paid".
  EXPECT_EQ(Data->Fields()->Fields(2)->AsInteger(), 1);
}

TEST(DatasetFieldsInForms, AreStoredInsideTheirDatasetAndReadBack) {
  // Reading the text back makes the dataset from its class name, so the class has to be registered
  // before ReadForm.
  RegisterClasses({TMemoryDataSet::StaticClass()});
  TForm form(nullptr, 0);
  form.SetName(QStringLiteral("DataForm"));
  auto* data = new TMemoryDataSet(&form);
  data->SetName(QStringLiteral("Orders"));
  // The window is opened without a designer here, and adding and moving fields has to work all the
  // same.
  TfmDatasetFieldsEditor* window = ShowDatasetFieldsEditor(data, nullptr, nullptr);
  window->AddAllFields();
  window->lsFields->ClearSelection();
  window->lsFields->SetSelected(2, true);
  // The order is changed before writing, so the text can show that the fields follow the dataset's
  // order and not that of the columns.
  window->MoveSelected(window->lsFields, 0);
  // The window goes first, as the form and its dataset are destroyed at the end of the test.
  delete window;
  const QByteArray text = WriteFormText(&form);
  // The fields are written inside their dataset, in field order.
  const qsizetype orders = text.indexOf("object Orders: TMemoryDataSet");
  const qsizetype paid = text.indexOf("object OrdersPaid: TBooleanField");
  const qsizetype name = text.indexOf("object OrdersName: TStringField");
  // A text not found gives -1, so the chain of comparisons also fails when one of the three
  // objects is missing.
  EXPECT_TRUE(orders >= 0 && orders < paid && paid < name) << text.toStdString();
  EXPECT_TRUE(text.contains("FieldName = 'Customer No'"));

  TForm again(nullptr, 0);
  ReadForm(&again, text);
  auto* read = Is<TDataSet>(again.FindComponent("Orders"));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->Fields()->Count(), 3);
  EXPECT_EQ(read->Fields()->Fields(0)->Name(), "OrdersPaid");
  // Although the text nests the fields inside the dataset, the form being read owns them.
  EXPECT_EQ(read->Fields()->Fields(0)->Owner(), &again);
  read->Open();
  EXPECT_EQ(read->FieldByName("Name")->AsString(), "Acme");
}


// "Add All Fields to Columns..." asks first: Cancel changes nothing, No keeps the grid's
// columns and adds one per field, Yes replaces them.
TEST_F(DatasetFieldsEditor, AddAllFieldsToColumnsAsksAboutTheColumnsThereAre) {
  auto* source = new TDataSource(Form);
  source->SetDataSet(Data);
  auto* grid = new TDBGrid(Form);
  grid->SetName(QStringLiteral("DBGrid1"));
  grid->SetParent(Form);
  // The grid gets a column of its own before the verb runs, so there is something to ask about.
  grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  grid->SetDataSource(source);
  Data->Open();
  TIDEComponentEditor* editor = FindComponentEditor(grid, Designer);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->GetVerbCount(), 1);
  EXPECT_EQ(editor->GetVerb(0).toStdString(), "Add All Fields to Columns...");
  // The names are read anew at each call, so the same helper serves after each answer.
  auto columns = [&] {
    QStringList names;
    for (int i = 0; i < grid->Columns()->Count(); ++i)
      names << grid->Columns()->Items(i)->FieldName();
    return names.join(u',').toStdString();
  };
  auto answers = std::make_unique<TScriptedDialogs>();
  // The plain pointer is kept because ownership moves to the provider in the next step. It stays
  // usable until the previous provider is put back.
  TScriptedDialogs* scripted = answers.get();
  auto previous = SetDialogProvider(std::move(answers));
  // The answers are used up in this order, one for each time the verb runs.
  scripted->AnswerMessage(mrCancel).AnswerMessage(mrNo).AnswerMessage(mrYes);
  editor->ExecuteVerb(0);
  EXPECT_EQ(columns(), "Name");
  ASSERT_FALSE(scripted->Log().isEmpty());
  EXPECT_TRUE(scripted->Log().last().contains(
      QStringLiteral("Delete existing columns before adding the new ones?")))
      << scripted->Log().last().toStdString();
  editor->ExecuteVerb(0);
  // "Name" appears twice: the old column stays in front, and the three new ones follow without a
  // check for duplicates.
  EXPECT_EQ(columns(), "Name,Customer No,Name,Paid");
  editor->ExecuteVerb(0);
  EXPECT_EQ(columns(), "Customer No,Name,Paid");
  // Nothing left over means that the question was asked each of the three times.
  EXPECT_EQ(scripted->Pending(), 0);
  // The previous provider is restored for later tests. The scripted one must not be used after
  // this.
  SetDialogProvider(std::move(previous));
  // The form counts as changed.
  EXPECT_EQ(std::count(Designer->Operations.begin(), Designer->Operations.end(), "Columns"), 2);
}

// A DataField row offers the field names of the dataset behind the control's data source.
TEST_F(DatasetFieldsEditor, TheDataFieldDropDownListsTheLinkedDatasetsFields) {
  auto* source = new TDataSource(Form);
  source->SetDataSet(Data);
  auto* edit = new TDBEdit(Form);
  edit->SetName(QStringLiteral("DBEdit1"));
  TPropertyList list;
  // The root is set before the instance, so the row already knows the form it belongs to.
  list.SetRoot(Form);
  list.SetInstance(edit);
  TProperty* field = list.FindProperty(QStringLiteral("DataField"));
  ASSERT_NE(field, nullptr);
  TStringList values;
  field->ValuesList(&values);
  EXPECT_EQ(values.Count(), 0) << "no data source yet";
  edit->SetDataSource(source);
  // The same list is used for each call, so the row has to replace what the list held before. The
  // empty result at the end depends on that.
  field->ValuesList(&values);
  // The test neither opens the dataset nor adds fields to it, so the names come from its columns.
  // The quotes are CommaText's way of writing an entry with a space.
  EXPECT_EQ(values.CommaText().toStdString(), "\"Customer No\",Name,Paid");
  source->SetDataSet(nullptr);
  field->ValuesList(&values);
  EXPECT_EQ(values.Count(), 0);
}

}  // namespace

}  // namespace orv::test
