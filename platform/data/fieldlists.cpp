/*
 * Builds flat name lists of a dataset's fields and field definitions, each name carrying its
 * object, and steps through a field list. Update empties a list and has the subclass refill it
 * from the dataset; lookups then search the names and return the object beside the match. The
 * objects are plain pointers, so a list shows the dataset as it was at the last Update.
 */
#include "platform/data/fieldlists.h"

#include "platform/data/fields_object.h"

#include "platform/data/dataset.h"
#include "platform/data/fielddefs.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TFlatList, "DB")
ORV_IMPLEMENT_CLASS(TFieldDefList, "DB")
ORV_IMPLEMENT_CLASS(TFieldList, "DB")
ORV_IMPLEMENT_CLASS(TFieldsEnumerator, "DB")

namespace {

[[noreturn]] void FieldNotFound(const String& Name) {
  throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(Name));
}

}  // namespace

void TFlatList::Update() {
  BeginUpdate();
  Clear();
  // Ends the update even if UpdateList throws. Without a dataset the list stays empty.
  auto updated = ScopeExit([this] { EndUpdate(); });
  if (FDataSet) UpdateList();
}

TFieldDef* TFieldDefList::FieldDefs(int Index) const {
  return static_cast<TFieldDef*>(Objects(Index));
}

TFieldDef* TFieldDefList::Find(const String& Name) const {
  const int index = IndexOf(Name);
  return index < 0 ? nullptr : FieldDefs(index);
}

TFieldDef* TFieldDefList::FieldByName(const String& Name) const {
  TFieldDef* def = Find(Name);
  if (!def) FieldNotFound(Name);
  return def;
}

void TFieldDefList::UpdateList() {
  // Only the top definitions are listed; child definitions are not followed.
  const TFieldDefs* defs = DataSet()->FieldDefs();
  for (int i = 0; i < defs->Count(); ++i) AddObject(defs->Items(i)->Name(), defs->Items(i));
}

TField* TFieldList::Fields(int Index) const { return static_cast<TField*>(Objects(Index)); }

TField* TFieldList::Find(const String& Name) const {
  const int index = IndexOf(Name);
  return index < 0 ? nullptr : Fields(index);
}

TField* TFieldList::FieldByName(const String& Name) const {
  TField* field = Find(Name);
  if (!field) FieldNotFound(Name);
  return field;
}

// Members of object fields follow their parent, by their full names.
void TFieldList::UpdateList() { AddFields(DataSet()->Fields()); }

// The recursion reaches members at any depth: a structure Address with a member City adds Address
// and then Address.City.
void TFieldList::AddFields(const TFields* Fields) {
  for (int i = 0; i < Fields->Count(); ++i) {
    TField* field = Fields->Fields(i);
    AddObject(field->FullName(), field);
    if (auto* object = Is<TObjectField>(field)) AddFields(object->Fields());
  }
}

bool TFieldsEnumerator::MoveNext() {
  // Stopping at Count keeps further calls past the end returning false.
  if (FIndex < FFields->Count()) ++FIndex;
  return FIndex < FFields->Count();
}

TField* TFieldsEnumerator::GetCurrent() const { return FFields->Fields(FIndex); }

}  // namespace orv
