/*
 * Stores the values bound to SQL placeholders or procedure arguments and looks them up by name.
 * ParseSQL turns command text into text with placeholders and can build the matching parameter
 * list; values then arrive through SetValue, LoadBytes or Assign, all of which end in the same
 * type and value fields. The loading methods funnel into LoadBytes, which sets type, value and
 * size together. Lookups by name run through FindParam, so its matching rule also governs
 * ParamByName, GetParamList and AssignValues.
 */
#include "platform/data/adoparams.h"

#include "platform/classes/lists.h"
#include "platform/classes/streams.h"
#include "platform/data/adodataset.h"
#include "platform/data/params.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/identifiers.h"

namespace orv {

// The defaults given here equal the initial values of the fields in the class; change the two
// together.
ORV_IMPLEMENT_PUBLISHED(TParameter, "ADODB",
  ORV_PROPERTY(Name, Name, SetName),
  ORV_PROPERTY(Attributes, Attributes, SetAttributes),
  ORV_PROPERTY(DataType, DataType, SetDataType).Default(ftUnknown),
  ORV_PROPERTY(Direction, Direction, SetDirection).Default(pdInput),
  ORV_PROPERTY(NumericScale, NumericScale, SetNumericScale).Default(0),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(0),
  ORV_PROPERTY(Size, Size, SetSize).Default(0))
ORV_IMPLEMENT_CLASS(TParameters, "ADODB")

TParameter::TParameter(TCollection* ACollection) : TCollectionItem(ACollection) {}

// The cast is unchecked, so a TParameter must only ever be placed in a TParameters.
TParameters* TParameter::Parameters() const { return static_cast<TParameters*>(Collection()); }

void TParameter::SetValue(const Variant& Value) {
  // The type is inferred only while it is ftUnknown. A later value of another kind is stored as it
  // is and leaves the type alone.
  if (FDataType == ftUnknown) FDataType = FieldTypeOfValue(Value);
  FValue = Value;
}

// Size counts the bytes read, not characters: an "é" in UTF-8 gives Size 2 for a text of one
// character.
void TParameter::LoadBytes(const QByteArray& Bytes, TFieldType DataType) {
  FDataType = DataType;
  FValue = IsBinaryFieldType(DataType) || DataType == ftUnknown
               ? BytesToVariant(Bytes)
               : Variant(DecodeText(Bytes, teUTF8));
  FSize = int(Bytes.size());
}

void TParameter::AppendChunk(const Variant& Val) {
  if (VarIsNull(FValue) || VarIsClear(FValue)) {
    // The first chunk decides the type: a binary type already set is kept, anything else becomes
    // ftBlob.
    LoadBytes(VariantToBytes(Val), IsBinaryFieldType(FDataType) ? FDataType : ftBlob);
    return;
  }
  if (VarIsBytes(FValue)) {
    // Going through LoadBytes renews the size as well: 3 bytes and a chunk of 2 give Size 5.
    LoadBytes(VariantToBytes(FValue) + VariantToBytes(Val), FDataType);
    return;
  }
  // A value that is not bytes is continued as text, so 12 and a chunk "3" give "123".
  FValue = Variant(VarToStr(FValue) + VarToStr(Val));
}

void TParameter::LoadFromFile(const String& FileName, TFieldType DataType) {
  LoadBytes(ReadFileBytes(FileName), DataType);
}

void TParameter::LoadFromStream(TStream* Stream, TFieldType DataType) {
  TMemoryStream bytes;
  bytes.LoadFromStream(*Stream);
  LoadBytes(bytes.Bytes(), DataType);
}

void TParameter::Assign(TPersistent* Source) {
  if (auto* other = Is<TParameter>(Source)) {
    // Fields are copied directly, not through SetValue, so an ftUnknown source stays ftUnknown
    // here.
    FName = other->FName;
    FDataType = other->FDataType;
    FDirection = other->FDirection;
    FAttributes = other->FAttributes;
    FSize = other->FSize;
    FPrecision = other->FPrecision;
    FNumericScale = other->FNumericScale;
    FValue = other->FValue;
    return;
  }
  if (auto* field = Is<TField>(Source)) {
    // A dataset field supplies only these four; direction, attributes, precision and scale keep
    // what they had.
    FName = field->FieldName();
    FDataType = field->DataType();
    FSize = field->Size();
    FValue = field->Value();
    return;
  }
  TCollectionItem::Assign(Source);
}

TParameters::TParameters(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TParameter::StaticClass()) {}

TParameter* TParameters::CreateParameter(const String& Name, TFieldType DataType,
                                         TParameterDirection Direction, int Size,
                                         const Variant& Value) {
  TParameter* param = AddParameter();
  param->SetName(Name);
  // The type is set before the value, so SetValue infers one only when ftUnknown was passed.
  param->SetDataType(DataType);
  param->SetDirection(Direction);
  param->SetSize(Size);
  param->SetValue(Value);
  return param;
}

TParameter* TParameters::FindParam(const String& Value) const {
  // With duplicate names the first in list order wins.
  for (int i = 0; i < Count(); ++i)
    if (SameIdentifier(Items(i)->Name(), Value)) return Items(i);
  return nullptr;
}

TParameter* TParameters::ParamByName(const String& Value) const {
  TParameter* param = FindParam(Value);
  if (!param) throw EADOError(QStringLiteral("Parameter %1 not found").arg(Value));
  return param;
}

Variant TParameters::ParamValues(const String& ParamName) const {
  return NamedParamValues(*this, ParamName);
}

void TParameters::SetParamValues(const String& ParamName, const Variant& Value) {
  SetNamedParamValues(*this, ParamName, Value);
}

void TParameters::GetParamList(TList* List, const String& ParamNames) const {
  // An unknown name throws from ParamByName; parameters found before it are already in the list by
  // then.
  for (const String& name : ParamNames.split(u';', Qt::SkipEmptyParts))
    List->Add(ParamByName(name.trimmed()));
}

// Names that this list lacks are skipped, and only values are taken over, not types or directions.
void TParameters::AssignValues(TParameters* Value) {
  for (int i = 0; i < Value->Count(); ++i)
    if (TParameter* own = FindParam(Value->Items(i)->Name()))
      own->SetValue(Value->Items(i)->Value());
}

bool TParameters::IsEqual(TParameters* Value) const {
  if (!Value || Value->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TParameter* a = Items(i);
    const TParameter* b = Value->Items(i);
    // Names are compared with regard to case here, unlike in FindParam. Size, precision, scale and
    // attributes do not count.
    if (a->Name() != b->Name() || a->DataType() != b->DataType() ||
        a->Direction() != b->Direction() || !SameStoredValue(a->Value(), b->Value()))
      return false;
  }
  return true;
}

String TParameters::ParseSQL(const String& SQL, bool DoCreate, std::vector<String>* Names) {
  std::vector<String> found;
  const String text = ReplaceSQLPlaceholders(SQL, found);
  // Must run before the move below, which empties the list of found names.
  if (DoCreate) MatchParamNames(*this, found);
  if (Names) *Names = std::move(found);
  return text;
}

TADOCommand* TParameters::Command() const { return Is<TADOCommand>(GetOwner()); }

}  // namespace orv
