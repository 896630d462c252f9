/*
 * Keeps the named definitions of a dataset's columns and indexes, and builds field objects from
 * the column definitions. Name lookups run through TDefCollection::IndexOf, a scan that ignores
 * case, and the typed Find methods turn its miss into an exception. A column definition may hold
 * child definitions, and CreateField walks that tree to make a parent field and its members. A
 * change notice ends in TDefCollection::Update, which drops the Updated flag, so code that fills a
 * collection has to set the flag after its last change.
 */
#include "platform/data/fielddefs.h"

#include "platform/data/fields_object.h"

#include "platform/classes/strings.h"
#include "platform/data/dataset.h"
#include "platform/rtl/identifiers.h"

#include <memory>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TNamedItem, "DB",
  ORV_PROPERTY(Name, Name, SetName))
ORV_IMPLEMENT_CLASS(TDefCollection, "DB")
ORV_IMPLEMENT_PUBLISHED(TFieldDef, "DB",
  ORV_PROPERTY(Attributes, Attributes, SetAttributes),
  ORV_PROPERTY(DataType, DataType, SetDataType).Default(ftUnknown),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(0),
  ORV_PROPERTY(Size, Size, SetSize).Default(0))
ORV_IMPLEMENT_CLASS(TFieldDefs, "DB")
ORV_IMPLEMENT_PUBLISHED(TIndexDef, "DB",
  ORV_PROPERTY(CaseInsFields, CaseInsFields, SetCaseInsFields),
  ORV_PROPERTY(DescFields, DescFields, SetDescFields),
  ORV_PROPERTY(Expression, Expression, SetExpression),
  ORV_PROPERTY(Fields, Fields, SetFields),
  ORV_PROPERTY(Options, Options, SetOptions),
  ORV_PROPERTY(Source, Source, SetSource),
  ORV_PROPERTY(GroupingLevel, GroupingLevel, SetGroupingLevel).Default(0))
ORV_IMPLEMENT_CLASS(TIndexDefs, "DB")

namespace {

// Child definitions are owned by a definition rather than by a dataset, so the dataset comes from
// the collection that holds the owner. That collection resolved its own dataset the same way, so
// one step is enough at any depth. Other owners give nullptr.
TDataSet* DataSetOf(TPersistent* owner) {
  if (auto* dataSet = Is<TDataSet>(owner)) return dataSet;
  if (auto* def = Is<TFieldDef>(owner))
    if (auto* defs = Is<TDefCollection>(def->Collection())) return defs->DataSet();
  return nullptr;
}

QStringList FieldNamesOf(const String& fields) {
  QStringList names;
  // Positions count from 1, and ExtractFieldName moves pos past the name it returns, which is what
  // ends the loop. "A;B" gives two names and an empty text gives none.
  int pos = 1;
  while (pos <= fields.size()) names << ExtractFieldName(fields, pos);
  return names;
}

// Whether the index's fields begin with the given ones.
bool Leads(const TIndexDef* index, const QStringList& fields, bool exactly) {
  const QStringList own = FieldNamesOf(index->Fields());
  // Refusing a shorter index first keeps own[i] within range below. For the fields A;B, an index
  // on A;B;C fits as a prefix but not exactly, and an index on A fits neither way.
  if (own.size() < fields.size() || (exactly && own.size() != fields.size())) return false;
  for (int i = 0; i < fields.size(); ++i)
    if (!SameIdentifier(own[i], fields[i])) return false;
  return true;
}

}  // namespace

void TNamedItem::SetName(const String& Value) {
  if (Value == FName) return;
  if (auto* defs = Is<TDefCollection>(Collection())) {
    TNamedItem* other = defs->Find(Value);
    // Unnamed items may repeat. Finding the item itself is no clash either, so a change of case
    // alone, such as id to ID, goes through.
    if (other && other != this && !Value.isEmpty())
      throw EDatabaseError(QStringLiteral("Duplicate name '%1' in %2")
                               .arg(Value, String(defs->ClassName())));
  }
  FName = Value;
  Changed(false);
}

TDefCollection::TDefCollection(TDataSet* ADataSet, TPersistent* AOwner, TClass AClass)
    : TOwnedCollection(AOwner, AClass), FDataSet(ADataSet) {}

TNamedItem* TDefCollection::Find(const String& AName) const {
  const int index = IndexOf(AName);
  // The cast relies on the item class given to the constructor being a descendant of TNamedItem.
  return index < 0 ? nullptr : static_cast<TNamedItem*>(Items(index));
}

int TDefCollection::IndexOf(const String& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(static_cast<TNamedItem*>(Items(i))->Name(), AName))
      return i;
  return -1;
}

void TDefCollection::GetItemNames(TStrings* List) const {
  // The bracket lets the list report one change at the end instead of one for each name.
  List->BeginUpdate();
  List->Clear();
  for (int i = 0; i < Count(); ++i) List->Add(static_cast<TNamedItem*>(Items(i))->Name());
  List->EndUpdate();
}

void TDefCollection::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  FUpdated = false;
}

TFieldDef::TFieldDef(TCollection* ACollection) : TNamedItem(ACollection) {
  // The base constructor has already put the item into the collection, so Count includes it and
  // the first definition gets column 1.
  if (auto* defs = Is<TFieldDefs>(ACollection)) FFieldNo = defs->Count();
}

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size,
                     bool Required, int FieldNo)
    : TFieldDef(Owner) {
  // By now the delegated constructor has completed, so if a duplicate name throws here the
  // destructor still runs and the item is taken down as a whole object.
  SetName(Name);
  FDataType = DataType;
  FSize = Size;
  if (Required) FAttributes.Include(faRequired);
  // Replaces the number that the delegated constructor took from Count.
  FFieldNo = FieldNo;
}

// Defined out of line because unique_ptr needs the complete TFieldDefs to delete it, and the
// header only declares that class ahead of TFieldDef.
TFieldDef::~TFieldDef() = default;

void TFieldDef::SetRequired(bool Value) {
  if (Value)
    FAttributes.Include(faRequired);
  else
    FAttributes.Exclude(faRequired);
  Changed(false);
}

// Asking for the collection creates it, so test with HasChildDefs when none should be made.
// Passing this definition as the owner is what gives the children their ParentDef and their
// dataset.
TFieldDefs* TFieldDef::ChildDefs() {
  if (!FChildDefs) FChildDefs = std::make_unique<TFieldDefs>(this);
  return FChildDefs.get();
}

bool TFieldDef::HasChildDefs() const { return FChildDefs && FChildDefs->Count() > 0; }

TFieldDef* TFieldDef::AddChild() { return ChildDefs()->AddFieldDef(); }

TFieldDef* TFieldDef::ParentDef() const {
  auto* defs = Is<TFieldDefs>(Collection());
  return defs ? defs->ParentDef() : nullptr;
}

TField* TFieldDef::CreateField(TComponent* Owner, TField* ParentField, const String& FieldName,
                               bool CreateChildren) {
  // Held here until each step has passed: if a setter or a member's creation throws, the field is
  // destroyed and its destructor takes it out of the list it joined.
  std::unique_ptr<TField> field(static_cast<TField*>(FieldClass()->CreateComponent(Owner)));
  field->SetFieldName(FieldName.isEmpty() ? Name() : FieldName);
  // The class alone does not settle the type: ftString and ftFixedChar both make a TStringField.
  field->SetDataType(FDataType);
  // A GUID's text is 38 characters long whatever the definition says.
  field->SetSize(FDataType == ftGuid && FSize == 0 ? 38 : FSize);
  field->SetRequired(Required());
  field->SetReadOnly(FAttributes.Contains(faReadonly));
  if (FInternalCalcField) field->SetFieldKind(fkInternalCalc);
  // A member gets its dataset through its parent, and SetDataSet refuses a different one, so only
  // a field without an object parent is attached to the dataset here.
  if (auto* parent = Is<TObjectField>(ParentField)) {
    field->SetParentField(parent);
  } else {
    auto* defs = Is<TDefCollection>(Collection());
    if (defs && defs->DataSet()) field->SetDataSet(defs->DataSet());
  }
  if (CreateChildren) CreateMembers(field.get());
  return field.release();
}

// An ADT's members are its child definitions; an array's Size elements are of its one child
// definition's type; a nested dataset's columns are the child definitions.
void TFieldDef::CreateMembers(TField* Field) {
  if (auto* nested = Is<TDataSetField>(Field)) {
    // A dataset field receives a copy of the definitions instead of member fields.
    if (HasChildDefs()) nested->NestedFieldDefs()->Assign(FChildDefs.get());
    return;
  }
  auto* object = Is<TObjectField>(Field);
  if (!object || !HasChildDefs()) return;
  if (Is<TArrayField>(object)) {
    // A dataset with sparse arrays keeps the elements in the array's value only.
    TField* top = Field;
    while (top->ParentField()) top = top->ParentField();
    // The array may itself be a member, so the setting is read from the dataset of the outermost
    // field. If that field has no dataset, the elements are made.
    if (top->DataSet() && top->DataSet()->SparseArrays()) return;
    TFieldDef* element = FChildDefs->Items(0);
    // A definition named Phone with Size 3 makes the fields Phone[0], Phone[1] and Phone[2], all
    // from the same child definition and with the array as their parent.
    for (int i = 0; i < FSize; ++i)
      element->CreateField(Field->Owner(), object, QStringLiteral("%1[%2]").arg(Name()).arg(i));
    return;
  }
  for (int i = 0; i < FChildDefs->Count(); ++i)
    FChildDefs->Items(i)->CreateField(Field->Owner(), object);
}

void TFieldDef::Assign(TPersistent* Source) {
  auto* other = Is<TFieldDef>(Source);
  if (!other) return TNamedItem::Assign(Source);
  // Holds back the collection's notices while the members are copied. The column number is not
  // among them: FFieldNo stays as it was.
  if (Collection()) Collection()->BeginUpdate();
  SetName(other->Name());
  FDataType = other->FDataType;
  FSize = other->FSize;
  FPrecision = other->FPrecision;
  FAttributes = other->FAttributes;
  FInternalCalcField = other->FInternalCalcField;
  if (other->HasChildDefs()) ChildDefs()->Assign(other->FChildDefs.get());
  if (Collection()) Collection()->EndUpdate();
}

TFieldDefs::TFieldDefs(TPersistent* AOwner)
    : TDefCollection(DataSetOf(AOwner), AOwner, TFieldDef::StaticClass()),
      FParentDef(Is<TFieldDef>(AOwner)) {}

void TFieldDefs::Add(const String& Name, TFieldType DataType, int Size, bool Required) {
  if (Name.isEmpty()) throw EDatabaseError(QStringLiteral("Field name missing"));
  // The qualified call reaches the search that returns nullptr, since this class's own Find throws
  // for a name that is not there yet.
  if (TDefCollection::Find(Name))
    throw EDatabaseError(QStringLiteral("Duplicate name '%1' in %2").arg(Name, "TFieldDefs"));
  // The item joins the collection in its constructor, so the pointer need not be kept. Count() + 1
  // is worked out before that, which makes the first column 1.
  new TFieldDef(this, Name, DataType, Size, Required, Count() + 1);
}

TFieldDef* TFieldDefs::Find(const String& Name) const {
  auto* def = static_cast<TFieldDef*>(TDefCollection::Find(Name));
  if (!def) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
  return def;
}

void TFieldDefs::Update() {
  // Only the top collection asks the dataset; child definitions are part of their parent's column
  // and are left alone.
  if (DataSet() && !FParentDef) DataSet()->InitFieldDefs();
}

TIndexDef::TIndexDef(TIndexDefs* Owner, const String& Name, const String& Fields,
                     TIndexOptions Options)
    : TNamedItem(Owner) {
  SetName(Name);
  FFields = Fields;
  FOptions = Options;
}

void TIndexDef::Assign(TPersistent* Source) {
  auto* other = Is<TIndexDef>(Source);
  if (!other) return TNamedItem::Assign(Source);
  SetName(other->Name());
  FFields = other->FFields;
  FOptions = other->FOptions;
  FExpression = other->FExpression;
  FDescFields = other->FDescFields;
  FCaseInsFields = other->FCaseInsFields;
  FSource = other->FSource;
  FGroupingLevel = other->FGroupingLevel;
  // The members above are written directly, and SetName sends no notice when the name is already
  // the same, so the notice is sent here.
  Changed(false);
}

TIndexDefs::TIndexDefs(TDataSet* ADataSet)
    : TDefCollection(ADataSet, ADataSet, TIndexDef::StaticClass()) {}

void TIndexDefs::Add(const String& Name, const String& Fields, TIndexOptions Options) {
  // Unlike a column, an index may be added without a name, and more than one such index may exist.
  if (!Name.isEmpty() && TDefCollection::Find(Name))
    throw EDatabaseError(QStringLiteral("Duplicate name '%1' in %2").arg(Name, "TIndexDefs"));
  new TIndexDef(this, Name, Fields, Options);
}

TIndexDef* TIndexDefs::Find(const String& Name) const {
  auto* def = static_cast<TIndexDef*>(TDefCollection::Find(Name));
  if (!def) throw EDatabaseError(QStringLiteral("Index '%1' not found").arg(Name));
  return def;
}

TIndexDef* TIndexDefs::FindIndexForFields(const String& Fields) const {
  // Passing false means that case-insensitive indexes are not considered.
  TIndexDef* index = GetIndexForFields(Fields, false);
  if (!index) throw EDatabaseError(QStringLiteral("No index for fields '%1'").arg(Fields));
  return index;
}

TIndexDef* TIndexDefs::GetIndexForFields(const String& Fields, bool CaseInsensitive) const {
  const QStringList fields = FieldNamesOf(Fields);
  // The exact pass covers the whole list before prefixes count. With indexes on A;B and then on A,
  // asking for A gives the second one.
  for (bool exactly : {true, false}) {
    for (int i = 0; i < Count(); ++i) {
      TIndexDef* index = Items(i);
      // Such an index is described by its expression, as FieldExpression shows, so its field list
      // is not compared.
      if (index->Options().Contains(ixExpression)) continue;
      // The option has to agree both ways: an ordinary index is also passed over when a
      // case-insensitive one is asked for.
      if (CaseInsensitive != index->Options().Contains(ixCaseInsensitive)) continue;
      if (Leads(index, fields, exactly)) return index;
    }
  }
  return nullptr;
}

void TIndexDefs::Update() {
  if (DataSet()) DataSet()->UpdateIndexDefs();
}

}  // namespace orv
