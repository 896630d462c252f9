/*
 * Fields whose value is a variant array, seen either as member fields or as the rows of a nested
 * dataset. Members read and write elements of the parent's array by position, and each write
 * replaces the whole array through SetValue. A dataset field loads its array into a
 * TNestedDataSet, which writes the rows back after a post or delete. A TNestedLink watches the
 * owning dataset in the other direction, closing or reloading the nested one, and the Writing flag
 * keeps the two directions from feeding each other.
 */
#include "platform/data/fields_object.h"

#include "platform/data/datasource.h"
#include "platform/data/dataset.h"
#include "platform/data/fielddefs.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TObjectField, "DB",
  ORV_PROPERTY(ObjectType, ObjectType, ObjectType))
ORV_IMPLEMENT_CLASS(TADTField, "DB")
ORV_IMPLEMENT_CLASS(TArrayField, "DB")
ORV_IMPLEMENT_CLASS(TDataSetField, "DB")
ORV_IMPLEMENT_PUBLISHED(TReferenceField, "DB",
  ORV_PROPERTY(ReferenceTableName, ReferenceTableName, ReferenceTableName))

namespace {

[[noreturn]] void IndexError(int Index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

// The elements of an object value (Null and Empty have none).
std::vector<Variant> ElementsOf(const Variant& Value) {
  std::vector<Variant> elements;
  const Variant& v = Value.Deref();
  if (!v.IsArray()) return elements;
  // The lower bound need not be 0: an array with bounds 1 to 3 becomes elements 0 to 2.
  const int low = VarArrayLowBound(v, 1), high = VarArrayHighBound(v, 1);
  for (int i = low; i <= high; ++i) elements.push_back(v.GetElement({i}));
  return elements;
}

}  // namespace

// ---- TObjectField ----------------------------------------------------------------------------

TObjectField::TObjectField(TComponent* AOwner)
    : TField(AOwner), FFields(std::make_unique<TFields>(nullptr)) {}

// Each member is taken off the list and loses its parent and dataset pointers before it is
// deleted, so its destructor finds no links back to this half-destroyed object.
TObjectField::~TObjectField() {
  while (FFields->Count() > 0) {
    TField* member = FFields->Fields(FFields->Count() - 1);
    FFields->Remove(member);
    member->FParentField = nullptr;
    member->FDataSet = nullptr;
    delete member;
  }
}

void TObjectField::SetMembersDataSet(TDataSet* Value) {
  for (int i = 0; i < FFields->Count(); ++i) {
    TField* member = FFields->Fields(i);
    member->FDataSet = Value;
    // The member's own dataset is set above before this call, because a nested dataset field reads
    // DataSet() in ParentChanged.
    if (auto* object = Is<TObjectField>(member)) object->SetMembersDataSet(Value);
  }
  if (auto* nested = Is<TDataSetField>(this)) nested->ParentChanged();
}

// Indexes below FieldCount() go through the member field, the rest read the array directly. With 2
// members, an ElementCount() of 5 and 3 stored elements, index 1 uses a member, index 2 the array,
// and index 4 is Null.
Variant TObjectField::FieldValues(int Index) const {
  if (Index < 0 || Index >= ElementCount()) IndexError(Index);
  if (Index < FieldCount()) return FFields->Fields(Index)->Value();
  const std::vector<Variant> elements = ElementsOf(Value());
  return size_t(Index) < elements.size() ? elements[size_t(Index)] : Variant::Null();
}

void TObjectField::SetFieldValues(int Index, const Variant& Value) {
  if (Index < 0 || Index >= ElementCount()) IndexError(Index);
  if (Index < FieldCount()) return FFields->Fields(Index)->SetValue(Value);
  std::vector<Variant> elements = ElementsOf(this->Value());
  // A Null or short value is padded to full length first: setting index 3 of 4 on a Null value
  // stores three Nulls and then the new element.
  elements.resize(size_t(ElementCount()), Variant::Null());
  elements[size_t(Index)] = Value;
  SetValue(VarArrayOf(elements));
}

// A member's place in FFields is its element index, so reordering the members changes which
// element each one reads. A field that is not a member reads as Null here, while SetMemberValue
// throws for it.
Variant TObjectField::MemberValue(const TField* Member) const {
  const int index = FFields->IndexOf(const_cast<TField*>(Member));
  const std::vector<Variant> elements = ElementsOf(Value());
  return index >= 0 && size_t(index) < elements.size() ? elements[size_t(index)]
                                                        : Variant::Null();
}

void TObjectField::SetMemberValue(TField* Member, const Variant& Value) {
  const int index = FFields->IndexOf(Member);
  if (index < 0) IndexError(index);
  std::vector<Variant> elements = ElementsOf(this->Value());
  elements.resize(size_t(ElementCount()), Variant::Null());
  elements[size_t(index)] = Value;
  SetValue(VarArrayOf(elements));
}

TADTField::TADTField(TComponent* AOwner) : TObjectField(AOwner) { SetDataType(ftADT); }

TArrayField::TArrayField(TComponent* AOwner) : TObjectField(AOwner) { SetDataType(ftArray); }

// ---- The nested dataset ----------------------------------------------------------------------

// Rows read from the field's value when it opens or the field's record changes, and written
// back whole after each post and delete.
class TNestedDataSet : public TDataSet {
public:
  explicit TNestedDataSet(TDataSetField* AField) : TDataSet(nullptr), FField(AField) {}

  void Reload() {
    if (!Active()) return;
    // An edit in progress is dropped, since its record belongs to the rows about to be replaced.
    if (State() == dsEdit || State() == dsInsert) Cancel();
    Refresh();
  }
  bool Writing() const { return FWriting; }

protected:
  void InternalOpen(std::vector<TColumnInfo>& Columns, TRecordStore& Records) override {
    for (int i = 0; i < FieldDefs()->Count(); ++i) {
      const TFieldDef* def = FieldDefs()->Items(i);
      Columns.push_back({.Name = def->Name(), .DataType = def->DataType(), .Size = def->Size(),
                         .Required = def->Required(),
                         .Hidden = def->Attributes().Contains(faHiddenCol)});
    }
    // Field definitions take precedence; the dataset's own fields serve only when there are none.
    // Fields of a kind other than fkData get no column, so they have no place in the stored rows.
    if (Columns.empty())
      for (int i = 0; i < Fields()->Count(); ++i) {
        const TField* field = Fields()->Fields(i);
        if (field->FieldKind() == fkData)
          Columns.push_back({.Name = field->FieldName(), .DataType = field->DataType(),
                             .Size = field->Size(), .Required = field->Required()});
      }
    if (Columns.empty())
      throw EDatabaseError(QStringLiteral("No fields defined. Cannot create dataset"));
    Records.Reset(int(Columns.size()));
    // The columns are complete at this point, and the parent's value is not read.
    if (DefinitionsOnly()) return;
    for (const Variant& row : Rows()) {
      const std::vector<Variant> values = ElementsOf(row);
      Variant* target = Records.Append();
      // Values are matched to columns by position. With 3 columns, a row of 2 values gets Null in
      // the third, and values beyond the last column are ignored.
      for (size_t c = 0; c < Columns.size(); ++c)
        target[c] = c < values.size() ? ConvertToFieldType(values[c], Columns[c].DataType)
                                      : Variant::Null();
    }
  }

  void RecordStored(int Row, bool Inserted) override {
    (void)Row;
    (void)Inserted;
    // No row is skipped: -1 is passed as an id that matches no record. The whole array is rebuilt,
    // so neither the row nor the kind of change matters.
    WriteBack(-1);
  }

  void InternalDelete(const TRecordValues& Values) override {
    (void)Values;
    // The record being deleted is left out by its id, as the store is still read in full here.
    WriteBack(CurrentRecordId());
  }

private:
  // The rows of the field's current value.
  std::vector<Variant> Rows() const {
    const Variant value = FField->DataSet() && FField->DataSet()->Active() ? FField->Value()
                                                                           : Variant::Null();
    // A reference holds the row itself, not an array of rows: a value of 2 elements is one row of
    // 2 columns.
    if (Is<TReferenceField>(FField))
      return value.IsArray() ? std::vector<Variant>{value} : std::vector<Variant>{};
    return ElementsOf(value);
  }

  // The records (but the one of SkipRow) into the field's value.
  void WriteBack(int SkipRow) {
    std::vector<Variant> rows;
    const TRecordStore& records = Records();
    for (int r = 0; r < records.Count(); ++r) {
      if (records.RowOf(r) == SkipRow) continue;
      const Variant* values = records.Values(r);
      rows.push_back(VarArrayOf(std::span<const Variant>(values, size_t(records.Columns()))));
    }
    // Checked before the parent is touched, so its value stays as it was when this throws.
    if (Is<TReferenceField>(FField) && rows.size() > 1)
      throw EDatabaseError(
          QStringLiteral("Field '%1' refers to one object").arg(FField->DisplayLabel()));
    TDataSet* parent = FField->DataSet();
    if (!parent || !parent->Active())
      throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Raised before Edit and SetValue, because a change notice from either would make the link
    // reload this dataset in the middle of its own post or delete. The scope guard lowers it on
    // exceptions too.
    FWriting = true;
    auto written = ScopeExit([this] { FWriting = false; });
    // The parent is put into edit state but not posted here; posting or cancelling it is left to
    // its user.
    if (parent->State() != dsEdit && parent->State() != dsInsert) parent->Edit();
    if (Is<TReferenceField>(FField))
      FField->SetValue(rows.empty() ? Variant::Null() : rows.front());
    else
      FField->SetValue(VarArrayOf(rows));
  }

  TDataSetField* FField;
  bool FWriting = false;
};

// Follows the field's dataset: opens and closes the nested dataset with it and reads the
// rows again when its record changes.
class TNestedLink : public TDataLink {
public:
  explicit TNestedLink(TDataSetField* AField) : FField(AField), FSource(nullptr) {
    SetDataSource(&FSource);
  }
  // Detached here because FSource, a member, is destroyed before the TDataLink base.
  ~TNestedLink() override { SetDataSource(nullptr); }
  void Follow(TDataSet* DataSet) { FSource.SetDataSet(DataSet); }

protected:
  // Opening is left to NestedDataSet: while the field's dataset opens, its members are not
  // made yet.
  void ActiveChanged() override {
    if (!Active() && FField->FNested) FField->FNested->Close();
  }
  void RecordChanged(TField* Field) override {
    // A null Field stands for the whole record and reloads; a change to some other field does not
    // concern these rows.
    if (Field && Field != FField) return;
    if (FField->FNested && !FField->FNested->Writing()) FField->FNested->Reload();
  }

private:
  TDataSetField* FField;
  TDataSource FSource;
};

// ---- TDataSetField ---------------------------------------------------------------------------

TDataSetField::TDataSetField(TComponent* AOwner) : TObjectField(AOwner) {
  SetDataType(ftDataSet);
}

TDataSetField::~TDataSetField() {
  // The link goes first, as its callbacks reach FNested through this field.
  FLink.reset();
  FNested.reset();
}

// The nested dataset opens when first asked for while the field's dataset is open.
TDataSet* TDataSetField::NestedDataSet() const {
  auto* self = const_cast<TDataSetField*>(this);
  if (!FNested) self->FNested = std::make_unique<TNestedDataSet>(self);
  TNestedDataSet* nested = FNested.get();
  const TDataSet* parent = DataSet();
  // Without definitions or fields InternalOpen would throw, so the dataset is returned closed and
  // can still be given them. A parent in dsOpening is also left for a later call.
  if (!nested->Active() && parent && parent->Active() && parent->State() != dsOpening &&
      (nested->FieldDefs()->Count() > 0 || nested->FieldCount() > 0))
    nested->Open();
  return nested;
}

TFieldDefs* TDataSetField::NestedFieldDefs() const {
  // Called only to create the dataset. A new one has no definitions yet, so it stays closed and
  // the caller can fill them in.
  if (!FNested) NestedDataSet();
  return FNested->FieldDefs();
}

void TDataSetField::ParentChanged() {
  if (!FLink) FLink = std::make_unique<TNestedLink>(this);
  // DataSet() may be null here, which detaches the link from the former dataset.
  FLink->Follow(DataSet());
}

void TDataSetField::Assign(TPersistent* Source) {
  if (auto* other = Is<TDataSetField>(Source)) return TakeRows(other);
  TObjectField::Assign(Source);
}

void TDataSetField::TakeRows(const TDataSetField* Source) {
  if (!DataSet()) return;
  if (DataSet()->State() != dsEdit && DataSet()->State() != dsInsert) DataSet()->Edit();
  // Writing() is not raised here, so a change notice for this field reloads the nested dataset
  // with the rows taken over.
  SetValue(Source->Value());
}

TReferenceField::TReferenceField(TComponent* AOwner) : TDataSetField(AOwner) {
  // Runs after the base constructor has set ftDataSet, and replaces it.
  SetDataType(ftReference);
}

// Only another reference: the rows of a nested table are no one object.
void TReferenceField::Assign(TPersistent* Source) {
  // Tested before TDataSetField, since a reference is one too and would otherwise be refused
  // below.
  if (auto* other = Is<TReferenceField>(Source)) return TakeRows(other);
  if (Is<TDataSetField>(Source))
    throw EDatabaseError(QStringLiteral("Field '%1' refers to one object").arg(DisplayLabel()));
  TDataSetField::Assign(Source);
}

}  // namespace orv
