#pragma once
// Flat lists of a dataset's fields and field definitions by name (each name with its object),
// and the enumerator that walks a field list.

#include "platform/classes/strings.h"

namespace orv {

class TDataSet;
class TField;
class TFieldDef;
class TFields;

// Names of a dataset's members with the members as their objects, read again by Update.
class TFlatList : public TStringList {
  ORV_CLASS(TFlatList, TStringList)
public:
  explicit TFlatList(TDataSet* ADataSet) : FDataSet(ADataSet) {}
  TDataSet* DataSet() const { return FDataSet; }
  void Update();

protected:
  virtual void UpdateList() {}

private:
  TDataSet* FDataSet;
};

class TFieldDefList : public TFlatList {
  ORV_CLASS(TFieldDefList, TFlatList)
public:
  using TFlatList::TFlatList;
  // EListError "List index out of bounds (%d)".
  TFieldDef* FieldDefs(int Index) const;
  // Without regard to case; nullptr when missing.
  TFieldDef* Find(const String& Name) const;
  using TFlatList::Find;  // the string list's search for a name's index
  // EDatabaseError "Field '%s' not found".
  TFieldDef* FieldByName(const String& Name) const;

protected:
  void UpdateList() override;
};

class TFieldList : public TFlatList {
  ORV_CLASS(TFieldList, TFlatList)
public:
  using TFlatList::TFlatList;
  TField* Fields(int Index) const;
  TField* Find(const String& Name) const;
  using TFlatList::Find;  // the string list's search for a name's index
  TField* FieldByName(const String& Name) const;

protected:
  void UpdateList() override;

private:
  void AddFields(const TFields* Fields);
};

// Walks the fields of a list: MoveNext first, then Current while it answers True.
class TFieldsEnumerator : public TObject {
  ORV_CLASS(TFieldsEnumerator, TObject)
public:
  explicit TFieldsEnumerator(TFields* AFields) : FFields(AFields) {}
  bool MoveNext();
  // EListError before the first MoveNext or after the last.
  TField* GetCurrent() const;
  TField* Current() const { return GetCurrent(); }

private:
  TFields* FFields;
  int FIndex = -1;
};

}  // namespace orv
