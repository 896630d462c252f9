#include "platform/data/fields.h"

#include "platform/classes/filer.h"
#include "platform/data/constraints.h"
#include "platform/data/dataset.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/textcodec.h"

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TField, "DB",
  ORV_PROPERTY(ConstraintErrorMessage, ConstraintErrorMessage, ConstraintErrorMessage),
  ORV_PROPERTY(CustomConstraint, CustomConstraint, CustomConstraint),
  ORV_PROPERTY(DisplayLabel, DisplayLabel, SetDisplayLabel),
  ORV_PROPERTY(DisplayWidth, DisplayWidth, SetDisplayWidth),
  ORV_PROPERTY(FieldKind, FieldKind, SetFieldKind).Default(fkData),
  ORV_PROPERTY(FieldName, FieldName, SetFieldName),
  ORV_PROPERTY(ImportedConstraint, ImportedConstraint, ImportedConstraint),
  ORV_PROPERTY(KeyFields, KeyFields, KeyFields),
  ORV_PROPERTY(LookupDataSet, LookupDataSet, SetLookupDataSet),
  ORV_PROPERTY(LookupKeyFields, LookupKeyFields, LookupKeyFields),
  ORV_PROPERTY(LookupResultField, LookupResultField, LookupResultField),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(Required, Required, SetRequired).Default(false),
  ORV_PROPERTY(Size, Size, SetSize).Default(0),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnGetText, OnGetText, OnGetText),
  ORV_PROPERTY(OnSetText, OnSetText, OnSetText),
  ORV_PROPERTY(OnValidate, OnValidate, OnValidate))
ORV_IMPLEMENT_CLASS(TStringField, "DB")
ORV_IMPLEMENT_CLASS(TWideStringField, "DB")
ORV_IMPLEMENT_CLASS(TNumericField, "DB")
ORV_IMPLEMENT_CLASS(TIntegerField, "DB")
ORV_IMPLEMENT_CLASS(TSmallintField, "DB")
ORV_IMPLEMENT_CLASS(TAutoIncField, "DB")
ORV_IMPLEMENT_CLASS(TLargeintField, "DB")
ORV_IMPLEMENT_CLASS(TFloatField, "DB")
ORV_IMPLEMENT_CLASS(TCurrencyField, "DB")
ORV_IMPLEMENT_CLASS(TBCDField, "DB")
ORV_IMPLEMENT_CLASS(TFMTBCDField, "DB")
ORV_IMPLEMENT_CLASS(TBooleanField, "DB")
ORV_IMPLEMENT_CLASS(TDateTimeField, "DB")
ORV_IMPLEMENT_CLASS(TDateField, "DB")
ORV_IMPLEMENT_CLASS(TTimeField, "DB")
ORV_IMPLEMENT_CLASS(TSQLTimeStampField, "DB")
ORV_IMPLEMENT_CLASS(TBlobField, "DB")
ORV_IMPLEMENT_CLASS(TMemoField, "DB")
ORV_IMPLEMENT_CLASS(TWideMemoField, "DB")
ORV_IMPLEMENT_CLASS(TVariantField, "DB")
ORV_IMPLEMENT_CLASS(TFields, "DB")

namespace {

bool IsBcdType(TFieldType t) { return t == ftBCD || t == ftFMTBcd; }

// Bytes read as text, as the platform reads them: UTF-8, else Windows-1252.
String BytesToText(const Variant& v) { return DecodeText(VariantToBytes(v), teUTF8); }

}  // namespace

bool IsBinaryFieldType(TFieldType DataType) {
  switch (DataType) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle: return true;
    default: return false;
  }
}

TFieldType VarTypeToDataType(int VarType) {
  switch (VarType) {
    case varSmallint: return ftSmallint;
    case varInteger: return ftInteger;
    case varSingle: return db::ftSingle;
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varOleStr:
    case varUString: return ftWideString;
    case varString: return ftString;
    case varBoolean: return ftBoolean;
    case varVariant: return ftVariant;
    case varDispatch: return ftIDispatch;
    case varUnknown: return ftInterface;
    case varShortInt: return ftShortint;
    case varByte: return ftByte;
    case varWord: return ftWord;
    case varLongWord: return ftLongWord;
    case varInt64:
    case varUInt64: return ftLargeint;
    case varArray | varByte: return ftBlob;
    default: return ftUnknown;
  }
}

Variant ConvertToFieldType(const Variant& Value, TFieldType DataType) {
  if (VarIsClear(Value) || VarIsNull(Value)) return Variant::Null();
  switch (DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte: return Variant(static_cast<long long>(Value.AsInt64()));
    case ftFloat:
    case db::ftExtended:
    case db::ftSingle: return Variant(Value.AsDouble());
    case ftCurrency: return Variant(Value.AsCurrency());
    case ftBCD:
    case ftFMTBcd:
      // Through the text, so that no digit goes through a double.
      return Variant(BcdToStr(VarIsStr(Value) ? StrToBcd(Value.AsString())
                                              : StrToBcd(VarToStr(Value))));
    case ftBoolean: return Variant(Value.AsBoolean());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return Variant::FromDate(Value.AsDate());
    case ftVariant:
    case ftUnknown: return Value;
    default:
      if (IsBinaryFieldType(DataType))
        return VarIsBytes(Value) ? Value : BytesToVariant(VariantToBytes(Value));
      return Variant(VarIsBytes(Value) ? BytesToText(Value) : Value.AsString());
  }
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField() {
  if (FDataSet) FDataSet->Fields()->Remove(this);
}

void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    FDataSet->Fields()->Remove(this);
  }
  if (Value) {
    // An opening dataset makes its default fields.
    if (Value->State() != dsOpening) Value->CheckInactive();
    Value->Fields()->Add(this);
  }
  FDataSet = Value;
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

int TField::Index() const {
  return FDataSet ? FDataSet->Fields()->IndexOf(const_cast<TField*>(this)) : -1;
}

Variant TField::Value() const {
  if (!FDataSet) return Variant::Null();
  if (FFieldKind == fkLookup) {
    if (!FLookupDataSet || !FLookupDataSet->Active()) return Variant::Null();
    const Variant keys = FDataSet->FieldValues(KeyFields);
    return FLookupDataSet->Lookup(LookupKeyFields, keys, LookupResultField);
  }
  return FDataSet->GetFieldValue(this);
}

void TField::SetValue(const Variant& V) {
  if (!FDataSet) throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  const Variant value = ConvertToFieldType(V, FDataType);
  CheckFieldConstraint(CustomConstraint, ConstraintErrorMessage, value);
  if (!OnValidate) {
    FDataSet->SetFieldValue(this, value);
  } else {
    const Variant old = FDataSet->GetFieldValue(this);
    FDataSet->SetFieldValue(this, value);
    try {
      OnValidate(this);
    } catch (...) {
      FDataSet->SetFieldValue(this, old);
      throw;
    }
  }
  if (OnChange) OnChange(this);
}

String TField::GetText(bool ADisplayText) const {
  String text = AsString();
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, ADisplayText);
  return text;
}

void TField::SetText(const String& Value) {
  if (OnSetText)
    OnSetText(this, Value);
  else
    SetAsString(Value);
}

bool TField::IsNull() const {
  const Variant v = Value();
  return VarIsNull(v) || VarIsClear(v);
}

String TField::AsString() const {
  const Variant v = Value();
  return VarIsBytes(v) ? BytesToText(v) : VarToStr(v);
}

QByteArray TField::AsBytes() const { return VariantToBytes(Value()); }

void TField::SetAsBytes(const QByteArray& V) { SetValue(BytesToVariant(V)); }

void TField::SetAsString(const String& V) {
  // An empty text clears every field but a text one.
  const bool textType = FDataType == ftString || FDataType == ftWideString ||
                        FDataType == ftFixedChar || FDataType == ftFixedWideChar ||
                        FDataType == ftMemo || FDataType == ftWideMemo;
  SetValue(V.isEmpty() && !textType ? Variant::Null() : Variant(V));
}

namespace {

bool IsEmptyValue(const Variant& v) { return VarIsNull(v) || VarIsClear(v); }

}  // namespace

// One read of the value each: these run once per field per record in a loop over a dataset.
int32_t TField::AsInteger() const {
  const Variant v = Value();
  return IsEmptyValue(v) ? 0 : v.AsInteger();
}

int64_t TField::AsLargeInt() const {
  const Variant v = Value();
  return IsEmptyValue(v) ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
  const Variant v = Value();
  return IsEmptyValue(v) ? 0 : v.AsDouble();
}

Currency TField::AsCurrency() const {
  if (IsNull()) return Currency{};
  if (IsBcdType(FDataType)) {
    Currency c{};
    if (!BCDToCurr(AsBCD(), c)) throw EBcdOverflowException(QStringLiteral("BCD overflow"));
    return c;
  }
  return Value().AsCurrency();
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  return IsEmptyValue(v) ? false : v.AsBoolean();
}

TDateTime TField::AsDateTime() const {
  const Variant v = Value();
  return IsEmptyValue(v) ? 0 : v.AsDate();
}

TBcd TField::AsBCD() const {
  if (IsNull()) return NullBcd;
  const Variant v = Value();
  if (VarIsStr(v)) return StrToBcd(v.AsString());
  if ((VarType(v) & varTypeMask) == varDouble || (VarType(v) & varTypeMask) == varSingle)
    return DoubleToBcd(v.AsDouble());
  return StrToBcd(VarToStr(v));
}

TSQLTimeStamp TField::AsSQLTimeStamp() const {
  return IsNull() ? NullSQLTimeStamp : DateTimeToSQLTimeStamp(AsDateTime());
}

TClass FieldClassOf(TFieldType DataType) {
  switch (DataType) {
    case ftString:
    case ftFixedChar: return TStringField::StaticClass();
    case ftWideString:
    case ftFixedWideChar: return TWideStringField::StaticClass();
    case ftSmallint:
    case ftShortint:
    case ftByte:
    case ftWord: return TSmallintField::StaticClass();
    case ftInteger:
    case ftLongWord: return TIntegerField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftFloat:
    case db::ftExtended:
    case db::ftSingle: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftBlob:
    case ftBytes:
    case ftVarBytes: return TBlobField::StaticClass();
    case ftMemo: return TMemoField::StaticClass();
    case ftWideMemo: return TWideMemoField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    default: return TField::StaticClass();
  }
}

TField* TFields::Fields(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FList[Index];
}

void TFields::Add(TField* Field) {
  if (IndexOf(Field) < 0) FList.push_back(Field);
}

void TFields::Remove(TField* Field) { std::erase(FList, Field); }

int TFields::IndexOf(TField* Field) const {
  const auto it = std::find(FList.begin(), FList.end(), Field);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

TField* TFields::FindField(const String& FieldName) const {
  for (TField* field : FList)
    if (field->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0) return field;
  return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* field = FindField(FieldName);
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName));
  return field;
}

TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* field : FList)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* Value) {
  if (auto* dataSet = Is<TDataSet>(Value)) SetDataSet(dataSet);
}

void TField::ReadState(TReader* Reader) {
  if (auto* dataSet = Is<TDataSet>(Reader->Parent())) SetDataSet(dataSet);
  TComponent::ReadState(Reader);
}

}  // namespace orv
