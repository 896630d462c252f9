#pragma once
// The dataset fields editor: a tool window that lists the persistent field components of a
// dataset on a designed form and adds (for the dataset's columns, or new data, calculated and
// lookup fields), cuts, copies, pastes, deletes and reorders them. Selecting fields there selects
// them in the form designer. Its two dialogs ask which columns to add and define a new field.

#include "designer/component_editors.h"
#include "platform/data/fields.h"
#include "platform/gui/forms.h"

#include <vector>

namespace orv {

class TAction;
class TActionList;
class TAdvCustomFormDesigner;
class TButton;
class TComboBox;
class TDataSet;
class TDataSource;
class TDBNavigator;
class TEdit;
class TFieldDef;
class TGroupBox;
class TLabel;
class TListBox;
class TPopupMenu;
class TRadioGroup;
class TSplitter;

// The dataset's field definitions, read anew from its source when it is closed.
std::vector<TFieldDef*> DatasetFieldDefinitions(TDataSet* DataSet);
// The platform's field class of a type; nullptr for the types that have none.
TClass DefaultFieldClass(TFieldType DataType);
// "String", "SmallInt" ...: the platform's names of the field types.
String FieldTypeName(TFieldType DataType);
// Makes the field classes known to form reading (clipboard and form files).
void RegisterDefaultFieldClasses();

// The component name for a field: the dataset's name, then the field name's letters, the
// underscore and (not first) digits; "Field" when no character is left; made unique in Owner
// with 2, 3, ... after it.
String MakeFieldComponentName(TComponent* Owner, TDataSet* DataSet, const String& FieldName);

// Where the fields window hands the fields selected in it. The IDE installs a handler that
// gives them to the inspector of the engine a designer is bound to (true: handled); without one,
// or when it declines, the designer's selection takes them.
using TFieldsSelectionHandler = bool (*)(TAdvCustomFormDesigner* Designer,
                                         const std::vector<TComponent*>& Fields);
void SetFieldsSelectionHandler(TFieldsSelectionHandler Handler);

class TfmDatasetFieldsEditor : public TForm {
  ORV_CLASS(TfmDatasetFieldsEditor, TForm)
public:
  explicit TfmDatasetFieldsEditor(TComponent* AOwner);
  ~TfmDatasetFieldsEditor() override;

  TDataSet* EditedDataset() const { return FEditedDataset; }
  void SetEditedDataset(TDataSet* Value);
  TComponent* FieldsOwner() const { return FFieldsOwner; }
  void SetFieldsOwner(TComponent* Value) { FFieldsOwner = Value; }
  TAdvCustomFormDesigner* FormDesigner() const { return FFormDesigner; }
  void SetFormDesigner(TAdvCustomFormDesigner* Value) { FFormDesigner = Value; }
  // The aggregates list when it shows and has the focus, else the fields list.
  TListBox* CurrentListBox() const;
  bool SelectionChanged() const { return FSelectionChanged; }

  // The commands of the pop-up menu.
  void AddFields();
  void NewField();
  void AddAllFields();
  void CutFields();
  void CopyFields();
  void PasteFields();
  void DeleteFields();
  void SelectAllFields();
  // Moves the selected rows of the list to the row Target (the row count: the end) and gives
  // every row's field its row number as its index in the dataset's fields.
  void MoveSelected(TListBox* List, int Target);
  // Lists the fields FieldsOwner owns, in field order.
  void FillLists();
  // The idle update: the actions' states, then the selection passed on when it changed.
  void InitiateAction() override;

  TDataSource* dsNavigator;
  TDBNavigator* DBNavigator;
  TListBox* lsFields;
  TSplitter* spAggregates;
  TListBox* lsAggregates;
  TPopupMenu* popFields;
  TActionList* alFields;
  TAction *acAddFields, *acNewField, *acAddAllFields, *acCut, *acCopy, *acPaste, *acDelete,
      *acSelectAll;

protected:
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void UpdateAggregatesVisibility();
  void PassSelectionOn();
  void ListClick(TObject* Sender);
  void ListDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                    bool& Accept);
  void ListDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void ActionUpdate(TObject* Sender);
  void ActionExecute(TObject* Sender);
  // Fields for the definitions (with OnlyMissing those the dataset has no field for), each
  // the fields list's current, selected row.
  void AddFieldsFor(const std::vector<TFieldDef*>& Definitions, bool OnlyMissing);
  // Adds the field as the list's current, selected row.
  void AddRow(TListBox* List, TField* Field);
  void DeselectAll(TListBox* List);

  TDataSet* FEditedDataset = nullptr;
  TComponent* FFieldsOwner = nullptr;
  TAdvCustomFormDesigner* FFormDesigner = nullptr;
  bool FSelectionChanged = false;
};

// "Add fields": the dataset's columns that have no field of FieldOwner yet, all selected.
class TfmDFEAddFields : public TForm {
  ORV_CLASS(TfmDFEAddFields, TForm)
public:
  explicit TfmDFEAddFields(TComponent* AOwner);
  TDataSet* FieldDataset() const { return FFieldDataset; }
  // Fills the list anew from the dataset's columns.
  void SetFieldDataset(TDataSet* Value);
  TComponent* FieldOwner() const { return FFieldOwner; }
  void SetFieldOwner(TComponent* Value) { FFieldOwner = Value; }
  int SelectedFieldCount() const;
  // The K-th selected row's definition, counting selected rows from 0; nullptr past the last.
  TFieldDef* SelectedFields(int K) const;

  TGroupBox* gbFields;
  TListBox* lsFieldDefs;
  TButton* btOk;
  TButton* btCancel;

private:
  void ListClick(TObject* Sender);
  TDataSet* FFieldDataset = nullptr;
  TComponent* FFieldOwner = nullptr;
  std::vector<TFieldDef*> FDefinitions;  // the rows' definitions, in row order
};

// "New field": name, component name, type, size, kind and the lookup definition of one field.
class TfmDFENewField : public TForm {
  ORV_CLASS(TfmDFENewField, TForm)
public:
  explicit TfmDFENewField(TComponent* AOwner);
  TDataSet* FieldDataset() const { return FFieldDataset; }
  void SetFieldDataset(TDataSet* Value) { FFieldDataset = Value; }
  TComponent* FieldOwner() const { return FFieldOwner; }
  void SetFieldOwner(TComponent* Value) { FFieldOwner = Value; }
  TFieldKind FieldKind() const;
  void SetFieldKind(TFieldKind Value);
  TFieldType FieldType() const;
  // The class the field is made of; nullptr for a type without one.
  TClass FieldClass() const;
  TDataSet* LookupDataset() const;
  // The checks of OK, in order; the first that fails focuses its control and raises.
  void CheckFields();
  // The field the dialog describes, owned by FieldOwner and joined to the dataset.
  TField* CreateNewField();

  TGroupBox* gbProperties;
  TLabel *lbName, *lbComponent, *lbType, *lbSize;
  TEdit* edName;
  TEdit* edComponent;
  TComboBox* cbType;
  TEdit* edSize;
  TRadioGroup* rgKind;
  TGroupBox* gbLookup;
  TLabel *lbKeyField, *lbLookupDataset, *lbLookupKey, *lbResultField;
  TComboBox* cbKeyField;
  TComboBox* cbLookupDataset;
  TComboBox* cbLookupKey;
  TComboBox* cbResultField;
  TButton* btOk;
  TButton* btCancel;

protected:
  void DoShow() override;
  bool CloseQuery() override;

private:
  void KindClick(TObject* Sender);
  void NameChange(TObject* Sender);
  void TypeChange(TObject* Sender);
  void LookupDatasetChange(TObject* Sender);
  void UpdateLookupStates();
  TDataSet* FFieldDataset = nullptr;
  TComponent* FFieldOwner = nullptr;
};

// Opens the fields window for the dataset, modeless; FieldsOwner nil means the dataset's owner.
TfmDatasetFieldsEditor* ShowDatasetFieldsEditor(TDataSet* DataSet, TComponent* FieldsOwner,
                                                TAdvCustomFormDesigner* Designer);

// Double-clicking a dataset on a designed form opens its fields window.
class TDatasetFieldsIDEEditor : public TIDEComponentEditor {
  ORV_CLASS(TDatasetFieldsIDEEditor, TIDEComponentEditor)
public:
  explicit TDatasetFieldsIDEEditor(TComponent* AOwner) : TIDEComponentEditor(AOwner) {}
  bool HasEditor() override { return true; }
  void Edit() override;
};

}  // namespace orv
