#pragma once
// Object fields: a structure of member fields (TADTField), an array of Size elements
// (TArrayField), a dataset nested in each record (TDataSetField) and a reference to one object
// (TReferenceField).
//
// SQLite and PostgreSQL have no such columns: these fields are made by code or from field
// definitions with child definitions (a client dataset's CreateDataSet), and their values are
// kept in memory, in the record's one column of the object field (recordset files do not
// carry them):
//   ADT and array: a Variant array with one element per member or element;
//   dataset: a Variant array of rows, each a Variant array of the nested dataset's columns;
//   reference: the referenced object's row (a Variant array), or Null.
// Members read and write their element of the parent's value; they are not in the dataset's
// field list but are found there by their full names ("Address.Street", "Phones[1]").

#include "platform/data/fields.h"

#include <memory>

namespace orv {

class TFieldDefs;
class TNestedDataSet;
class TNestedLink;

class TObjectField : public TField {
  ORV_CLASS(TObjectField, TField)
public:
  explicit TObjectField(TComponent* AOwner);
  // Frees the members.
  ~TObjectField() override;

  // The members, in order.
  TFields* Fields() const { return FFields.get(); }
  int FieldCount() const { return FFields->Count(); }
  // The value of member (element) Index: EListError "List index out of bounds (%d)" outside
  // the members (elements).
  Variant FieldValues(int Index) const;
  void SetFieldValues(int Index, const Variant& Value);
  // Whether the field has no name of its own (the object of an object table).
  bool UnNamed() const { return FieldName().isEmpty(); }
  // The name of the object's type in the store.
  String ObjectType;

  // For members: their element of this field's value, and its change.
  Variant MemberValue(const TField* Member) const;
  void SetMemberValue(TField* Member, const Variant& Value);
  // Gives the members (and theirs) the dataset.
  void SetMembersDataSet(TDataSet* Value);

protected:
  // The number of elements the value holds.
  virtual int ElementCount() const { return FieldCount(); }

private:
  std::unique_ptr<TFields> FFields;
};

class TADTField : public TObjectField {
  ORV_CLASS(TADTField, TObjectField)
public:
  explicit TADTField(TComponent* AOwner);
};

// Size is the number of elements; members, where made, are the typed elements "Name[i]".
class TArrayField : public TObjectField {
  ORV_CLASS(TArrayField, TObjectField)
public:
  explicit TArrayField(TComponent* AOwner);

protected:
  int ElementCount() const override { return std::max(Size(), FieldCount()); }
};

// The rows of one record's nested table, shown by NestedDataSet: it follows the record of the
// field's dataset, and what is posted or deleted in it goes into the field's value (putting
// the field's dataset in edit mode when it browses).
class TDataSetField : public TObjectField {
  ORV_CLASS(TDataSetField, TObjectField)
public:
  explicit TDataSetField(TComponent* AOwner);
  ~TDataSetField() override;

  // The nested dataset, made on first use and owned by the field; its FieldDefs define the
  // nested columns. It opens with the field's dataset.
  TDataSet* NestedDataSet() const;
  TFieldDefs* NestedFieldDefs() const;
  // Takes the rows of another dataset field.
  void Assign(TPersistent* Source) override;

protected:
  // The value of Source, putting the field's dataset in edit mode when it browses.
  void TakeRows(const TDataSetField* Source);

private:
  friend class TNestedDataSet;
  friend class TNestedLink;
  friend class TObjectField;
  // The field's dataset moved, changed or opened: the nested rows are read again.
  void ParentChanged();

  std::unique_ptr<TNestedDataSet> FNested;
  std::unique_ptr<TNestedLink> FLink;
};

// One referenced object: its nested dataset has one row, or none for a Null reference.
class TReferenceField : public TDataSetField {
  ORV_CLASS(TReferenceField, TDataSetField)
public:
  explicit TReferenceField(TComponent* AOwner);
  // The table the referenced objects are in.
  String ReferenceTableName;
  void Assign(TPersistent* Source) override;
};

}  // namespace orv
