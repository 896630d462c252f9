/*
 * Keeps typed values for the named placeholders of a command and rewrites the command's text to
 * positional marks. A plain value enters through SetValue, a typed setter, a field, a stream or a
 * file, and these routes drop any object carried before. Objects enter through SetObject or
 * SetStream, which hand a shared holder to Hold. ParseSQL joins the two halves:
 * ReplaceSQLPlaceholders collects the names in order, and MatchParamNames then fits the list to
 * them, so that values can be set by name.
 */
#include "platform/data/params.h"

#include "platform/classes/lists.h"
#include "platform/classes/rtti.h"
#include "platform/classes/streams.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/textcodec.h"

#include "platform/data/dataset.h"
#include "platform/data/db.h"
#include "platform/rtl/identifiers.h"

#include <QStringList>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TParam, "DB",
  ORV_PROPERTY(DataType, DataType, SetDataType).Default(ftUnknown),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(0),
  ORV_PROPERTY(NumericScale, NumericScale, SetNumericScale).Default(0),
  ORV_PROPERTY(Name, Name, SetName),
  ORV_PROPERTY(ParamType, ParamType, SetParamType).Default(ptInput),
  ORV_PROPERTY(Size, Size, SetSize).Default(0),
  ORV_PROPERTY(Value, Value, SetValue))
ORV_IMPLEMENT_CLASS(TParams, "DB")
ORV_IMPLEMENT_CLASS(TParamObject, "DB")
ORV_IMPLEMENT_CLASS(TParamStreamObject, "DB")

TParamObject::TParamObject(TObject* AObject, TFieldType ADataType, bool AInstanceOwner)
    : FHandle(ObjectToHandle(AObject)), FDataType(ADataType), FInstanceOwner(AInstanceOwner) {}

TParamStreamObject::TParamStreamObject(TStream* AStream, TFieldType ADataType,
                                       bool AInstanceOwner, int64_t AKnownSize)
    : TParamObject(AStream, ADataType, AInstanceOwner), FKnownSize(AKnownSize) {}

// Runs when the last parameter sharing this holder lets it go, since TParam::Assign copies the
// shared pointer and not the object.
TParamObject::~TParamObject() {
  if (!FInstanceOwner) return;
  if (TObject* object = Instance()) object->Free();
}

// An unsigned kind of up to 32 bits goes to a signed type that holds its whole range: a Word
// reaches 65535, past the 32767 of a Smallint, so it becomes ftInteger. Null and empty values give
// ftUnknown, which lets SetValue settle the type from a later value.
TFieldType FieldTypeOfValue(const Variant& V) {
  // Tested before the switch because the mask strips the array flag: an array of bytes would
  // otherwise pass for a single Byte and give ftSmallint.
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

// The holder in FObject is shared, not copied, so an owned object lives until both parameters have
// let it go. A source that is no TParam is left to the base class.
void TParam::Assign(TPersistent* Source) {
  const auto* other = Is<TParam>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  FName = other->FName;
  FDataType = other->FDataType;
  FParamType = other->FParamType;
  FPrecision = other->FPrecision;
  FNumericScale = other->FNumericScale;
  FSize = other->FSize;
  FValue = other->FValue;
  FObject = other->FObject;
}

void TParam::AssignField(TField* Field) {
  FName = Field->FieldName();
  AssignFieldValue(Field, Field->Value());
}

// A decimal field with precision 10 and size 2 sets FPrecision to 10 and FNumericScale to 2 and
// leaves FSize alone; a text field of size 50 sets just FSize.
void TParam::AssignFieldValue(TField* Field, const Variant& Value) {
  FDataType = Field->DataType();
  // A decimal field's Size is its decimals; a text or binary field's, its length.
  if (FDataType == ftBCD || FDataType == ftFMTBcd) {
    FPrecision = Field->Precision();
    FNumericScale = Field->Size();
  } else {
    FSize = Field->Size();
  }
  FValue = Value;
  FObject.reset();
}

// Copies the bytes and keeps no hold on the stream, which stays the caller's, unlike SetStream.
void TParam::LoadFromStream(TStream* Stream, TFieldType BlobType) {
  if (!Stream) throw EDatabaseError(QStringLiteral("No stream to load from"));
  FDataType = BlobType;
  FValue = BytesToVariant(Stream->ReadBytes(Stream->Remaining()));
  FObject.reset();
  FBound = true;
}

void TParam::LoadFromFile(const String& FileName, TFieldType BlobType) {
  // Read before any member changes, so a file that cannot be read leaves the parameter as it was.
  const QByteArray bytes = ReadFileBytes(FileName);
  FDataType = BlobType;
  FValue = BytesToVariant(bytes);
  FObject.reset();
  FBound = true;
}

void TParam::SetValue(const Variant& V) {
  // The type sticks once set: after a first value of 5 it is ftInteger, and a later text value
  // does not change it.
  if (FDataType == ftUnknown) FDataType = FieldTypeOfValue(V);
  FValue = V;
  FObject.reset();
  FBound = !VarIsClear(V);
}

int TParam::GetDataSize() const {
  switch (FDataType) {
    case ftUnknown:
      throw EDatabaseError(QStringLiteral("Parameter '%1' is of an unknown type").arg(FName));
    case ftString:
    case ftFixedChar:
    case ftMemo:
    // Counted in UTF-8 bytes, not characters: "é" takes two bytes and the zero one, so 3.
    case ftADT: return int(AsString().toUtf8().size()) + 1;
    case ftWideString:
    case ftFixedWideChar:
    // Two bytes for each UTF-16 unit, the closing zero included: "ab" gives (2 + 1) * 2 = 6.
    case ftWideMemo: return (int(AsString().size()) + 1) * 2;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob: return IsNull() ? 0 : int(VariantToBytes(FValue).size());
    case ftStream:
    case ftDataSet:
    case ftParams:
    case ftObject:
    case ftArray:
    case ftReference:
    case ftCursor: return 0;
    default: return FieldDataSize(FDataType, 0);
  }
}

TSQLTimeStampOffset TParam::AsSQLTimeStampOffset() const {
  if (IsNull()) return NullSQLTimeStampOffset;
  // Text is parsed directly because it carries the offset; going through AsDateTime would lose it.
  if (VarIsStr(FValue)) return StrToSQLTimeStampOffset(VarToStr(FValue));
  return DateTimeToSQLTimeStampOffset(AsDateTime());
}

void TParam::SetAsSQLTimeStampOffset(const TSQLTimeStampOffset& V) {
  CheckSqlTimeStampOffset(V);
  // A zero year, month and day together stand for no value. The parameter then holds Null but
  // still takes the type and counts as bound.
  const bool null = V.Year == 0 && V.Month == 0 && V.Day == 0;
  SetTyped(ftTimeStampOffset,
           null ? Variant::Null()
                : Variant(SQLTimeStampOffsetToStr(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), V)));
}

// A null Object still sets the type, but leaves the parameter unbound and without a holder. With
// an object, FValue is Null while IsNull answers false, because IsNull looks at FObject first.
void TParam::SetObject(TObject* Object, TFieldType Type, bool InstanceOwner) {
  std::shared_ptr<TParamObject> holder;
  if (Object) holder = std::make_shared<TParamObject>(Object, Type, InstanceOwner);
  FDataType = Type;
  FValue = Variant::Null();
  Hold(std::move(holder));
  FBound = Object != nullptr;
}

void TParam::Hold(std::shared_ptr<TParamObject> Holder) {
  // Setting the same owned object twice would otherwise free it as the old holder goes, and the
  // new holder's handle would lead nowhere. Whether it is owned from then on depends on the new
  // holder alone.
  if (FObject && Holder && FObject->FHandle == Holder->FHandle) FObject->FInstanceOwner = false;
  FObject = std::move(Holder);
}

TObject* TParam::ObjectOf(TFieldType Type) const {
  // Asks the holder for its type rather than FDataType, which SetDataType can change at any time.
  // The static casts in AsDataSet, AsParams and AsStream rest on this check.
  return FObject && FObject->DataType() == Type ? FObject->Instance() : nullptr;
}

void TParam::SetDataSet(TDataSet* DataSet, bool InstanceOwner) {
  SetObject(DataSet, ftDataSet, InstanceOwner);
}

void TParam::SetParams(TParams* Params, bool InstanceOwner) {
  // A list held by its own item would form a cycle, and with InstanceOwner the item would free the
  // very list that contains it.
  if (Params && Params == Collection())
    throw EDatabaseError(QStringLiteral("A parameter cannot hold its own list"));
  SetObject(Params, ftParams, InstanceOwner);
}

void TParam::SetStream(TStream* Stream, bool InstanceOwner, int64_t KnownSize) {
  Variant bytes = Variant::Null();
  if (Stream) {
    // The position is put back after reading, so a user of the carried stream finds it where it
    // was. From position 10 of 100 bytes, a KnownSize of 200 is cut to the 90 that remain, and 0
    // reads those 90 too.
    const int64_t start = Stream->Position();
    const int64_t count =
        KnownSize > 0 ? std::min(KnownSize, Stream->Remaining()) : Stream->Remaining();
    bytes = BytesToVariant(Stream->ReadBytes(count));
    Stream->SetPosition(start);
  }
  std::shared_ptr<TParamObject> holder;
  if (Stream)
    holder = std::make_shared<TParamStreamObject>(Stream, ftStream, InstanceOwner, KnownSize);
  FDataType = ftStream;
  FValue = bytes;
  Hold(std::move(holder));
  FBound = Stream != nullptr;
}

TObject* TParam::AsObject() const { return FObject ? FObject->Instance() : nullptr; }

void TParam::SetAsObject(TObject* Value) { SetObject(Value, ftObject, false); }

TDataSet* TParam::AsDataSet() const { return static_cast<TDataSet*>(ObjectOf(ftDataSet)); }

TParams* TParam::AsParams() const { return static_cast<TParams*>(ObjectOf(ftParams)); }

TStream* TParam::AsStream() const { return static_cast<TStream*>(ObjectOf(ftStream)); }

// The item class passed here makes Add create TParam objects, which the casts in AddParam and
// Items rely on.
TParams::TParams(TPersistent* AOwner) : TOwnedCollection(AOwner, TParam::StaticClass()) {}

TParam* TParams::AddParam(const String& Name) {
  auto* param = static_cast<TParam*>(Add());
  param->SetName(Name);
  return param;
}

void TParams::AddParam(TParam* Value) {
  if (Value) Value->SetCollection(this);
}

void TParams::RemoveParam(TParam* Value) {
  // A parameter that sits in another list is left there.
  if (Value && Value->Collection() == this) Value->SetCollection(nullptr);
}

// Searches from the front, so the first of several parameters with the same name wins.
TParam* TParams::FindParam(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->Name(), Name)) return Items(i);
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
      // Set before the value, so SetValue derives a type just when the source has none. Carried
      // objects do not come along: a stream arrives as its bytes, a dataset as Null.
      param->SetDataType(source->DataType());
      param->SetValue(source->Value());
    }
  }
}

// Compares position by position, and names with their case, unlike FindParam. Sizes, precision and
// carried objects play no part.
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
  // Positions count from 1, and ExtractFieldName moves pos past the name it returns. Names found
  // before a missing one are already in List when ParamByName throws.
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

// Makes one pass, copying everything but placeholders. "a = :x or b = :x" becomes "a = ? or b = ?"
// with x found twice, since each mark needs its own value.
String ReplaceSQLPlaceholders(const String& SQL, std::vector<String>& found) {
  String text;
  const qsizetype n = SQL.size();
  auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  for (qsizetype i = 0; i < n;) {
    const QChar c = SQL[i];
    if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
      // Quoted text and quoted names pass unchanged, doubled quotes included.
      const QChar close = c == u'[' ? QChar(u']') : c;
      // A doubled quote needs no case of its own: 'it''s' passes as two quoted runs side by side.
      // Without a closing quote the rest of the text is copied and the loop ends.
      qsizetype j = i + 1;
      while (j < n && SQL[j] != close) ++j;
      text += SQL.mid(i, j + 1 - i);
      i = j + 1;
    } else if (c == u'-' && i + 1 < n && SQL[i + 1] == u'-') {
      // The comment stops before the line break, which the next round copies as an ordinary
      // character.
      const qsizetype end = SQL.indexOf(u'\n', i);
      text += SQL.mid(i, end < 0 ? -1 : end - i);
      i = end < 0 ? n : end;
    } else if (c == u'/' && i + 1 < n && SQL[i + 1] == u'*') {
      const qsizetype end = SQL.indexOf(QStringLiteral("*/"), i + 2);
      text += SQL.mid(i, end < 0 ? -1 : end + 2 - i);
      i = end < 0 ? n : end + 2;
    } else if (c == u':' && i + 1 < n && SQL[i + 1] == u':') {
      // Both colons are taken at once; otherwise the second one in "x::int" would start a
      // placeholder named int.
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

// Names can be longer than the list: a name used twice appears twice there but has one parameter,
// so the marks are matched through Names and not through list positions.
String TParams::ParseSQL(const String& SQL, bool CreateParams, std::vector<String>* Names) {
  std::vector<String> found;
  const String text = ReplaceSQLPlaceholders(SQL, found);
  // Has to come before the move below, which empties found.
  if (CreateParams) MatchParamNames(*this, found);
  if (Names) *Names = std::move(found);
  return text;
}

}  // namespace orv
