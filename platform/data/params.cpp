#include "platform/data/params.h"

#include "platform/classes/lists.h"
#include "platform/classes/streams.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/textcodec.h"

#include "platform/data/db.h"

#include <QStringList>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TParam, "DB",
  ORV_PROPERTY(DataType, DataType, SetDataType).Default(ftUnknown),
  ORV_PROPERTY(Name, Name, SetName),
  ORV_PROPERTY(ParamType, ParamType, SetParamType).Default(ptInput))
ORV_IMPLEMENT_CLASS(TParams, "DB")

TFieldType FieldTypeOfValue(const Variant& V) {
  if (VarIsArray(V)) return (VarType(V) & varTypeMask) == varByte ? ftBlob : ftUnknown;
  switch (VarType(V) & varTypeMask) {
    case varSmallint:
    case varShortInt:
    case varByte: return ftSmallint;
    case varWord:
    case varInteger: return ftInteger;
    case varLongWord:
    case varInt64:
    case varUInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varUString:
    case varString:
    case varOleStr: return ftWideString;
    default: return ftUnknown;
  }
}

TParam::TParam(TCollection* ACollection) : TCollectionItem(ACollection) {}

void TParam::Assign(TPersistent* Source) {
  const auto* other = Is<TParam>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  FName = other->FName;
  FDataType = other->FDataType;
  FParamType = other->FParamType;
  FValue = other->FValue;
}

void TParam::AssignField(TField* Field) {
  FName = Field->FieldName();
  AssignFieldValue(Field, Field->Value());
}

void TParam::AssignFieldValue(TField* Field, const Variant& Value) {
  FDataType = Field->DataType();
  FValue = Value;
}

void TParam::LoadFromStream(TStream* Stream, TFieldType BlobType) {
  if (!Stream) throw EDatabaseError(QStringLiteral("No stream to load from"));
  FDataType = BlobType;
  FValue = BytesToVariant(Stream->ReadBytes(Stream->Remaining()));
}

void TParam::LoadFromFile(const String& FileName, TFieldType BlobType) {
  const QByteArray bytes = ReadFileBytes(FileName);
  FDataType = BlobType;
  FValue = BytesToVariant(bytes);
}

void TParam::SetValue(const Variant& V) {
  if (FDataType == ftUnknown) FDataType = FieldTypeOfValue(V);
  FValue = V;
}

TParams::TParams(TPersistent* AOwner) : TOwnedCollection(AOwner, TParam::StaticClass()) {}

TParam* TParams::AddParam(const String& Name) {
  auto* param = static_cast<TParam*>(Add());
  param->SetName(Name);
  return param;
}

TParam* TParams::FindParam(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0) return Items(i);
  return nullptr;
}

TParam* TParams::ParamByName(const String& Name) const {
  TParam* param = FindParam(Name);
  if (!param) throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(Name));
  return param;
}

void TParams::AssignValues(TParams* Value) {
  for (int i = 0; i < Value->Count(); ++i) {
    const TParam* source = Value->Items(i);
    if (TParam* param = FindParam(source->Name())) {
      param->SetDataType(source->DataType());
      param->SetValue(source->Value());
    }
  }
}

bool TParams::IsEqual(TParams* Value) const {
  if (!Value || Value->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TParam* a = Items(i);
    const TParam* b = Value->Items(i);
    if (a->Name() != b->Name() || a->DataType() != b->DataType() ||
        a->ParamType() != b->ParamType() || !SameStoredValue(a->Value(), b->Value()))
      return false;
  }
  return true;
}

void TParams::GetParamList(TList* List, const String& ParamNames) const {
  int pos = 1;
  while (pos <= ParamNames.size()) {
    const String name = ExtractFieldName(ParamNames, pos);
    if (!name.isEmpty()) List->Add(ParamByName(name));
  }
}

Variant TParams::ParamValues(const String& Names) const {
  return NamedParamValues(*this, Names);
}

void TParams::SetParamValues(const String& Names, const Variant& Value) {
  SetNamedParamValues(*this, Names, Value);
}

String ReplaceSQLPlaceholders(const String& SQL, std::vector<String>& found) {
  String text;
  const qsizetype n = SQL.size();
  auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  for (qsizetype i = 0; i < n;) {
    const QChar c = SQL[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      // Quoted text and quoted names pass unchanged, doubled quotes included.
      const QChar close = c == u'[' ? QChar(u']') : c;
      qsizetype j = i + 1;
      while (j < n && SQL[j] != close) ++j;
      text += SQL.mid(i, j + 1 - i);
      i = j + 1;
    } else if (c == u'-' && i + 1 < n && SQL[i + 1] == u'-') {
      const qsizetype end = SQL.indexOf(u'\n', i);
      text += SQL.mid(i, end < 0 ? -1 : end - i);
      i = end < 0 ? n : end;
    } else if (c == u'/' && i + 1 < n && SQL[i + 1] == u'*') {
      const qsizetype end = SQL.indexOf(QStringLiteral("*/"), i + 2);
      text += SQL.mid(i, end < 0 ? -1 : end + 2 - i);
      i = end < 0 ? n : end + 2;
    } else if (c == u':' && i + 1 < n && SQL[i + 1] == u':') {
      text += QStringLiteral("::");
      i += 2;
    } else if (c == u':' && i + 1 < n && isNameChar(SQL[i + 1])) {
      qsizetype j = i + 1;
      while (j < n && isNameChar(SQL[j])) ++j;
      found.push_back(SQL.mid(i + 1, j - i - 1));
      text += u'?';
      i = j;
    } else {
      text += c;
      ++i;
    }
  }
  return text;
}

String TParams::ParseSQL(const String& SQL, bool CreateParams, std::vector<String>* Names) {
  std::vector<String> found;
  const String text = ReplaceSQLPlaceholders(SQL, found);
  if (CreateParams) MatchParamNames(*this, found);
  if (Names) *Names = std::move(found);
  return text;
}

}  // namespace orv
