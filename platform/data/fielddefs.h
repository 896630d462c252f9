#pragma once
// Field and index definitions: what a dataset's columns and indexes are, apart from the field
// objects that show their values. A dataset fills its FieldDefs when it opens (or on
// FieldDefs->Update() while closed); field editors make persistent fields from them with
// CreateField.

#include "platform/classes/collections.h"
#include "platform/data/fields.h"

namespace orv {

class TStrings;

ORV_ENUM(TIndexOption, ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression,
         ixNonMaintained)
using TIndexOptions = TSet<TIndexOption>;
ORV_SET_TYPEINFO(TIndexOptions, TIndexOption)
ORV_ENUM(TFieldAttribute, faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed)
using TFieldAttributes = TSet<TFieldAttribute>;
ORV_SET_TYPEINFO(TFieldAttributes, TFieldAttribute)

// An item with a name that is unique in its collection (without regard to case).
class TNamedItem : public TCollectionItem {
  ORV_CLASS(TNamedItem, TCollectionItem)
public:
  explicit TNamedItem(TCollection* ACollection) : TCollectionItem(ACollection) {}
  const String& Name() const { return FName; }
  // EDatabaseError "Duplicate name '%s' in %s" when another item has the name.
  void SetName(const String& Value);

protected:
  String GetDisplayName() const override { return FName; }

private:
  String FName;
};

// The definitions of a dataset (or of a parent definition's children).
class TDefCollection : public TOwnedCollection {
  ORV_CLASS(TDefCollection, TOwnedCollection)
public:
  TDefCollection(TDataSet* ADataSet, TPersistent* AOwner, TClass AClass);
  TDataSet* DataSet() const { return FDataSet; }
  // Whether the definitions are those of the dataset's current command; a change clears it.
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool Value) { FUpdated = Value; }
  // Without regard to case; nullptr / -1 when missing.
  TNamedItem* Find(const String& AName) const;
  int IndexOf(const String& AName) const;
  void GetItemNames(TStrings* List) const;

protected:
  void Update(TCollectionItem* Item) override;

private:
  TDataSet* FDataSet;
  bool FUpdated = false;
};

class TFieldDefs;

class TFieldDef : public TNamedItem {
  ORV_CLASS(TFieldDef, TNamedItem)
public:
  explicit TFieldDef(TCollection* ACollection);
  TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size,
            bool Required, int FieldNo);
  ~TFieldDef() override;

  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; Changed(false); }
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; Changed(false); }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; Changed(false); }
  // 1-based column; set by the dataset that fills the definitions.
  int FieldNo() const { return FFieldNo; }
  void SetFieldNo(int Value) { FFieldNo = Value; }
  bool Required() const { return FAttributes.Contains(faRequired); }
  void SetRequired(bool Value);
  TFieldAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TFieldAttributes Value) { FAttributes = Value; Changed(false); }
  bool InternalCalcField() const { return FInternalCalcField; }
  void SetInternalCalcField(bool Value) { FInternalCalcField = Value; }
  // The field class CreateField makes for the data type.
  TClass FieldClass() const { return FieldClassOf(FDataType); }

  // Child definitions of structured types; made on first use.
  TFieldDefs* ChildDefs();
  bool HasChildDefs() const;
  TFieldDef* AddChild();
  // The definition whose child this one is; nullptr at the top.
  TFieldDef* ParentDef() const;

  // A field of FieldClass owned by Owner, named FieldName (the definition's name when empty),
  // in the definitions' dataset. ParentField and CreateChildren serve structured fields, which
  // no driver here reports.
  TField* CreateField(TComponent* Owner, TField* ParentField = nullptr,
                      const String& FieldName = {}, bool CreateChildren = true);
  void Assign(TPersistent* Source) override;

private:
  void CreateMembers(TField* Field);
  std::unique_ptr<TFieldDefs> FChildDefs;
  TFieldType FDataType = ftUnknown;
  int FSize = 0;
  int FPrecision = 0;
  int FFieldNo = 0;
  TFieldAttributes FAttributes;
  bool FInternalCalcField = false;
};

class TFieldDefs : public TDefCollection {
  ORV_CLASS(TFieldDefs, TDefCollection)
public:
  // AOwner is the dataset, or the parent definition for child definitions.
  explicit TFieldDefs(TPersistent* AOwner);

  TFieldDef* Items(int Index) const {
    return static_cast<TFieldDef*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TFieldDef* Value) { TCollection::SetItems(Index, Value); }
  TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }
  // EDatabaseError "Duplicate name '%s' in %s" for a name already there.
  void Add(const String& Name, TFieldType DataType, int Size = 0, bool Required = false);
  // EDatabaseError "Field '%s' not found".
  TFieldDef* Find(const String& Name) const;
  // Reads the definitions of the dataset's command again.
  void Update();
  bool HiddenFields() const { return FHiddenFields; }
  void SetHiddenFields(bool Value) { FHiddenFields = Value; }
  TFieldDef* ParentDef() const { return FParentDef; }

protected:
  // The collection's notice of a changed item keeps its place beside the reread above.
  using TDefCollection::Update;

private:
  TFieldDef* FParentDef = nullptr;
  bool FHiddenFields = false;
};

class TIndexDefs;

class TIndexDef : public TNamedItem {
  ORV_CLASS(TIndexDef, TNamedItem)
public:
  explicit TIndexDef(TCollection* ACollection) : TNamedItem(ACollection) {}
  TIndexDef(TIndexDefs* Owner, const String& Name, const String& Fields, TIndexOptions Options);

  // Field names separated by semicolons.
  const String& Fields() const { return FFields; }
  void SetFields(const String& Value) { FFields = Value; Changed(false); }
  TIndexOptions Options() const { return FOptions; }
  void SetOptions(TIndexOptions Value) { FOptions = Value; Changed(false); }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value) { FExpression = Value; Changed(false); }
  const String& DescFields() const { return FDescFields; }
  void SetDescFields(const String& Value) { FDescFields = Value; }
  const String& CaseInsFields() const { return FCaseInsFields; }
  void SetCaseInsFields(const String& Value) { FCaseInsFields = Value; }
  const String& Source() const { return FSource; }
  void SetSource(const String& Value) { FSource = Value; }
  int GroupingLevel() const { return FGroupingLevel; }
  void SetGroupingLevel(int Value) { FGroupingLevel = Value; }
  // The expression of an expression index, else the fields.
  const String& FieldExpression() const {
    return FOptions.Contains(ixExpression) ? FExpression : FFields;
  }
  void Assign(TPersistent* Source) override;

private:
  String FFields, FExpression, FDescFields, FCaseInsFields, FSource;
  TIndexOptions FOptions;
  int FGroupingLevel = 0;
};

// Where a dataset reads its indexes from (a table's, for ADO tables).
class TIndexDefs : public TDefCollection {
  ORV_CLASS(TIndexDefs, TDefCollection)
public:
  explicit TIndexDefs(TDataSet* ADataSet);

  TIndexDef* Items(int Index) const {
    return static_cast<TIndexDef*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TIndexDef* Value) { TCollection::SetItems(Index, Value); }
  TIndexDef* AddIndexDef() { return static_cast<TIndexDef*>(TCollection::Add()); }
  void Add(const String& Name, const String& Fields, TIndexOptions Options);
  // EDatabaseError "Index '%s' not found".
  TIndexDef* Find(const String& Name) const;
  // The first index whose leading fields are these; EDatabaseError
  // "No index for fields '%s'" when none is.
  TIndexDef* FindIndexForFields(const String& Fields) const;
  // Prefers an index of exactly these fields, then one that starts with them; a
  // case-insensitive one when asked. nullptr when none fits.
  TIndexDef* GetIndexForFields(const String& Fields, bool CaseInsensitive) const;
  // Reads the indexes again from the dataset (when it knows them).
  void Update();

protected:
  // The collection's notice of a changed item keeps its place beside the reread above.
  using TDefCollection::Update;
};

}  // namespace orv
