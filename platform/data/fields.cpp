/*
 * Implements the field objects through which a column of a dataset is read, written, checked and
 * shown as text. Reads go through TField::Value, which picks the dataset, the parent field or a
 * lookup as the source, and the typed getters convert what it returns. Writes come together in
 * TField::SetValue, which converts, checks and then stores. The data type steers conversion,
 * limits and formatting more than the class does, so SetDataType has to come before values are
 * set. TFields holds plain pointers, which fields enter and leave by themselves.
 */
#include "platform/data/fields.h"

#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/data/fieldlists.h"
#include "platform/rtl/textcodec.h"

#include "platform/classes/filer.h"
#include "platform/data/adodataset.h"
#include "platform/data/constraints.h"
#include "platform/data/data_variants.h"
#include "platform/data/datasource.h"
#include "platform/data/dataset.h"
#include "platform/data/fields_object.h"
#include "platform/data/lookuplist.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/identifiers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TField, "DB",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment),
  ORV_PROPERTY(ConstraintErrorMessage, ConstraintErrorMessage, ConstraintErrorMessage),
  ORV_PROPERTY(CustomConstraint, CustomConstraint, CustomConstraint),
  ORV_PROPERTY(DisplayLabel, DisplayLabel, SetDisplayLabel),
  ORV_PROPERTY(DisplayWidth, DisplayWidth, SetDisplayWidth),
  ORV_PROPERTY(EditMask, EditMask, SetEditMask),
  ORV_PROPERTY(FieldKind, FieldKind, SetFieldKind).Default(fkData),
  ORV_PROPERTY(FieldName, FieldName, SetFieldName),
  ORV_PROPERTY(ImportedConstraint, ImportedConstraint, ImportedConstraint),
  ORV_PROPERTY(KeyFields, KeyFields, KeyFields),
  ORV_PROPERTY(LookupDataSet, LookupDataSet, SetLookupDataSet),
  ORV_PROPERTY(LookupCache, LookupCache, SetLookupCache).Default(false),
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
ORV_IMPLEMENT_PUBLISHED(TNumericField, "DB",
  ORV_PROPERTY(DisplayFormat, DisplayFormat, SetDisplayFormat),
  ORV_PROPERTY(EditFormat, EditFormat, SetEditFormat))
ORV_IMPLEMENT_PUBLISHED(TIntegerField, "DB",
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0))
ORV_IMPLEMENT_CLASS(TSmallintField, "DB")
ORV_IMPLEMENT_CLASS(TShortintField, "DB")
ORV_IMPLEMENT_CLASS(TByteField, "DB")
ORV_IMPLEMENT_CLASS(TWordField, "DB")
ORV_IMPLEMENT_CLASS(TAutoIncField, "DB")
ORV_IMPLEMENT_PUBLISHED(TLongWordField, "DB",
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0))
ORV_IMPLEMENT_CLASS(TUnsignedAutoIncField, "DB")
ORV_IMPLEMENT_PUBLISHED(TLargeintField, "DB",
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0))
ORV_IMPLEMENT_PUBLISHED(TFloatField, "DB",
  ORV_PROPERTY(Currency, IsCurrency, SetCurrency),
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(15))
ORV_IMPLEMENT_CLASS(TCurrencyField, "DB")
ORV_IMPLEMENT_PUBLISHED(TSingleField, "DB",
  ORV_PROPERTY(Currency, IsCurrency, SetCurrency),
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(15))
ORV_IMPLEMENT_PUBLISHED(TExtendedField, "DB",
  ORV_PROPERTY(Currency, IsCurrency, SetCurrency),
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(15))
ORV_IMPLEMENT_PUBLISHED(TBCDField, "DB",
  ORV_PROPERTY(Currency, IsCurrency, SetCurrency),
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(15))
ORV_IMPLEMENT_PUBLISHED(TFMTBCDField, "DB",
  ORV_PROPERTY(Currency, IsCurrency, SetCurrency),
  ORV_PROPERTY(MaxValue, MaxValue, SetMaxValue).Default(0),
  ORV_PROPERTY(MinValue, MinValue, SetMinValue).Default(0),
  ORV_PROPERTY(Precision, Precision, SetPrecision).Default(15))
ORV_IMPLEMENT_CLASS(TBooleanField, "DB")
ORV_IMPLEMENT_PUBLISHED(TDateTimeField, "DB",
  ORV_PROPERTY(DisplayFormat, DisplayFormat, SetDisplayFormat))
ORV_IMPLEMENT_CLASS(TDateField, "DB")
ORV_IMPLEMENT_CLASS(TTimeField, "DB")
ORV_IMPLEMENT_PUBLISHED(TSQLTimeStampField, "DB",
  ORV_PROPERTY(DisplayFormat, DisplayFormat, SetDisplayFormat))
ORV_IMPLEMENT_CLASS(TSQLTimeStampOffsetField, "DB")
ORV_IMPLEMENT_CLASS(TBinaryField, "DB")
ORV_IMPLEMENT_CLASS(TBytesField, "DB")
ORV_IMPLEMENT_CLASS(TVarBytesField, "DB")
ORV_IMPLEMENT_PUBLISHED(TBlobField, "DB",
  ORV_PROPERTY(Transliterate, Transliterate, SetTransliterate).Default(true))
ORV_IMPLEMENT_CLASS(TMemoField, "DB")
ORV_IMPLEMENT_CLASS(TWideMemoField, "DB")
ORV_IMPLEMENT_CLASS(TGraphicField, "DB")
ORV_IMPLEMENT_CLASS(TVariantField, "DB")
ORV_IMPLEMENT_CLASS(TInterfaceField, "DB")
ORV_IMPLEMENT_CLASS(TIDispatchField, "DB")
ORV_IMPLEMENT_CLASS(TGuidField, "DB")
ORV_IMPLEMENT_CLASS(TFields, "DB")

namespace {

bool IsBcdType(TFieldType t) { return t == ftBCD || t == ftFMTBcd; }

bool IsFloatFieldType(TFieldType t) {
  return t == ftFloat || t == ftCurrency || t == db::ftSingle || t == db::ftExtended;
}

// Decides which fields are aligned to the right, held to MinValue and MaxValue, and formatted as
// numbers.
bool IsNumberType(TFieldType t) {
  return IsIntegerFieldType(t) || IsFloatFieldType(t) || IsBcdType(t);
}

const char* const TimeStampOffsetFormat = "yyyy-mm-dd hh:nn:ss.zzz";

// The result has one form, with braces and in upper case, so a GUID given without braces or in
// lower case ends up as the same text.
String GuidText(const Variant& v) {
  const String text = v.Deref().AsString().trimmed();
  const QUuid uuid(text);
  // QUuid reads a malformed text as the null GUID: only the all-zero text may give that.
  const bool zero = !text.isEmpty() && text.count(u'0') == 32;
  if (uuid.isNull() && !zero)
    throw EConvertError(QStringLiteral("'%1' is not a valid GUID value").arg(text));
  return uuid.toString(QUuid::WithBraces).toUpper();
}

// A text is parsed and written again rather than kept as it came, so values of this type share one
// layout whatever the input looked like.
String TimeStampOffsetText(const Variant& v) {
  const TSQLTimeStampOffset stamp = v.Deref().IsString()
                                        ? StrToSQLTimeStampOffset(v.Deref().AsString())
                                        : DateTimeToSQLTimeStampOffset(v.AsDate());
  return SQLTimeStampOffsetToStr(QString::fromLatin1(TimeStampOffsetFormat), stamp);
}

TFieldChars CharsOf(const char* Chars) {
  TFieldChars set;
  // The step through uint8_t matters because a plain char above 127 may be negative and would turn
  // into a huge index.
  for (const char* c = Chars; *c; ++c) set.set(uint8_t(*c));
  return set;
}

// The characters typed input of the type may hold.
TFieldChars ValidCharsOf(TFieldType t) {
  switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftShortint:
    case ftAutoInc:
    case ftLargeint: return CharsOf("+-0123456789");
    case ftWord:
    case ftByte:
    case ftLongWord: return CharsOf("+0123456789");
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case db::ftSingle:
    case db::ftExtended: {
      TFieldChars set = CharsOf("+-0123456789Ee");
      // The separator is read when the data type is set, so a later change in FormatSettings does
      // not reach fields that already have their type. One beyond code 255 has no place in the set
      // and is left out.
      const QChar separator = FormatSettings.DecimalSeparator;
      if (separator.unicode() < 256) set.set(separator.unicode());
      return set;
    }
    // A full set means no restriction, and IsValidChar also relies on it to let characters above
    // 255 through.
    default: return TFieldChars().set();
  }
}

// Both bounds are inclusive, and 64 bits wide so that the unsigned 32-bit maximum fits.
struct TIntegerRange {
  int64_t Min, Max;
};

bool IntegerRangeOf(TFieldType t, TIntegerRange& range) {
  switch (t) {
    case ftShortint: range = {-128, 127}; return true;
    case ftByte: range = {0, 255}; return true;
    case ftSmallint: range = {-32768, 32767}; return true;
    case ftWord: range = {0, 65535}; return true;
    case ftInteger:
    case ftAutoInc: range = {INT32_MIN, INT32_MAX}; return true;
    case ftLongWord: range = {0, UINT32_MAX}; return true;
    // This includes ftLargeint, whose values already span the whole of int64_t. The range is left
    // untouched.
    default: return false;
  }
}

[[noreturn]] void RangeError(const String& Value, const String& Field, const String& Min,
                             const String& Max) {
  // Giving arg all four texts at once fills the places in one pass, so a percent sign in the value
  // or the label is not taken for another place.
  throw EDatabaseError(
      QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
          .arg(Value, Field, Min, Max));
}

// Bytes read as text, as the platform reads them: UTF-8, else Windows-1252.
String BytesToText(const Variant& v) { return DecodeText(VariantToBytes(v), teUTF8); }

}  // namespace

bool IsIntegerFieldType(TFieldType DataType) {
  switch (DataType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte: return true;
    default: return false;
  }
}

// The memo types are absent because they hold text: ConvertToFieldType decodes bytes for them
// instead of keeping them.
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
    // Of the arrays only one of bytes has a field type; the others end as ftUnknown.
    case varArray | varByte: return ftBlob;
    default: return ftUnknown;
  }
}

// Brings a value to the kind of Variant in which the type is stored. Integers of every width
// become 64-bit values, and whether they fit is left to CheckRange. An empty value comes out as
// Null too, so later steps need to test for Null alone.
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
    case db::ftExtended: return Variant(Value.AsDouble());
    case db::ftSingle: {
      const double d = Value.AsDouble();
      // Out of range stays as it is, for the field to report.
      if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX)) return Variant(d);
      // The trip through float drops the digits a single cannot hold, so the field gives back what
      // would be stored: 0.1 becomes about 0.1000000015.
      return Variant(double(float(d)));
    }
    case ftCurrency: return Variant(Value.AsCurrency());
    case ftGuid: return Variant(GuidText(Value));
    case ftTimeStampOffset: return Variant(TimeStampOffsetText(Value));
    case ftInterface:
    case ftIDispatch:
      // Nothing is converted into an interface. Either interface kind is accepted for both types,
      // and other values raise a cast error.
      if (Value.BaseType() != varUnknown && Value.BaseType() != varDispatch)
        VarCastError(Value.VType(), DataType == ftInterface ? varUnknown : varDispatch);
      return Value;
    case ftADT:
    case ftArray:
    case ftDataSet:
    case ftReference:
      // Structured values are held as arrays, and a single value is refused rather than wrapped in
      // one.
      if (!Value.IsArray()) VarCastError(Value.VType(), varArray | varVariant);
      return Value;
    case ftBCD:
    case ftFMTBcd:
      // A decimal value of its own kind, which compares and sorts as the number it is; from
      // the text, so that no digit goes through a double.
      if (VarIsFMTBcd(Value)) return Value;
      return VarFMTBcdCreate(VarIsStr(Value) ? StrToBcd(Value.AsString())
                                             : StrToBcd(VarToStr(Value)));
    case ftBoolean: return Variant(Value.AsBoolean());
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp: return Variant::FromDate(Value.AsDate());
    case ftVariant:
    case ftUnknown: return Value;
    default:
      // What is left is either binary or text. Binary types turn other values into bytes, and text
      // types turn bytes into text.
      if (IsBinaryFieldType(DataType))
        return VarIsBytes(Value) ? Value : BytesToVariant(VariantToBytes(Value));
      return Variant(VarIsBytes(Value) ? BytesToText(Value) : Value.AsString());
  }
}

// Gives the bytes one value takes, which Offset adds up. Text types count one character more than
// Size: with Size 20, ftString takes 21 bytes and ftWideString takes 42. Types without a case,
// blobs and memos among them, give 0.
int FieldDataSize(TFieldType DataType, int Size) {
  switch (DataType) {
    case ftString:
    case ftFixedChar:
    case ftGuid: return Size + 1;
    case ftWideString:
    case ftFixedWideChar: return (Size + 1) * 2;
    case ftShortint:
    case ftByte: return 1;
    case ftSmallint:
    case ftWord:
    case ftBoolean: return 2;
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
    case ftDate:
    case ftTime:
    case db::ftSingle: return 4;
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftDateTime: return 8;
    case db::ftExtended: return 10;
    case ftBCD:
    case ftFMTBcd: return int(sizeof(TBcd));
    case ftTimeStamp: return 16;
    case ftTimeStampOffset: return 20;
    case ftBytes: return Size;
    case ftVarBytes: return Size + 2;
    case ftVariant: return 16;
    case ftInterface:
    case ftIDispatch:
    case ftDataSet:
    case ftReference: return int(sizeof(void*));
    default: return 0;
  }
}

// Until SetDataType narrows the set, every character is accepted.
TField::TField(TComponent* AOwner) : TComponent(AOwner) { FValidChars.set(); }

TField::~TField() {
  // A member stands in its parent's list and not in the dataset's, so the parent is tried first.
  // The lists hold plain pointers, and without this step one would keep pointing at the destroyed
  // field.
  if (FParentField)
    FParentField->Fields()->Remove(this);
  else if (FDataSet)
    FDataSet->Fields()->Remove(this);
}

void TField::SetDataType(TFieldType Value) {
  FDataType = Value;
  FValidChars = ValidCharsOf(Value);
  if (IsNumberType(Value)) FAlignment = taRightJustify;
  // Overwrites whatever was set before, so a currency setting has to be made after the data type.
  FCurrency = Value == ftCurrency;
}

// Fields come and go while a dataset is closed, or while it opens and makes its own.
void TField::CheckFieldsChangeable(const TDataSet* DataSet) {
  // A null dataset passes, which lets callers hand in a field that is not attached to one.
  if (DataSet && DataSet->State() != dsOpening) DataSet->CheckInactive();
}

void TField::SetParentField(TObjectField* Value) {
  if (Value == FParentField) return;
  // Both sides are checked before anything changes, so a refusal by either dataset leaves the
  // field where it was.
  CheckFieldsChangeable(FDataSet);
  CheckFieldsChangeable(Value ? Value->DataSet() : nullptr);
  if (FParentField) {
    FParentField->Fields()->Remove(this);
  } else if (FDataSet) {
    FDataSet->Fields()->Remove(this);
  }
  FParentField = Value;
  FDataSet = nullptr;
  if (Value) {
    // The field joins the list first, so that it is among the members when the parent's dataset is
    // passed on to them.
    Value->Fields()->Add(this);
    Value->SetMembersDataSet(Value->DataSet());
  }
}

// Builds the name from the outermost field inwards: City in Address is Address.City, and the third
// element of Phones is Phones[2]. An element is numbered by its position in the parent's list, not
// by its own name.
String TField::FullName() const {
  if (!FParentField) return FFieldName;
  if (Is<TArrayField>(FParentField))
    return FParentField->FullName() +
           QStringLiteral("[%1]").arg(FParentField->Fields()->IndexOf(const_cast<TField*>(this)));
  return FParentField->FullName() + u'.' + FFieldName;
}

void TField::SetDataSet(TDataSet* Value) {
  if (FParentField) {
    // A member follows its parent.
    if (Value != FParentField->DataSet())
      throw EDatabaseError(
          QStringLiteral("Field '%1' is a member of '%2'").arg(FFieldName, FParentField->FieldName()));
    return;
  }
  if (Value == FDataSet) return;
  // Aggregates hold no column: they join and leave an open dataset.
  const bool aggregate = FFieldKind == fkAggregate;
  if (FDataSet) {
    // Leaving needs a closed dataset, while joining is also allowed during opening, when a dataset
    // makes its own fields.
    if (!aggregate) FDataSet->CheckInactive();
    FDataSet->Fields()->Remove(this);
  }
  if (Value) {
    if (!aggregate) CheckFieldsChangeable(Value);
    Value->Fields()->Add(this);
  }
  FDataSet = Value;
  // Members share their parent's dataset, so they are moved along with it, and detached with it
  // when Value is nullptr.
  if (auto* object = Is<TObjectField>(this)) object->SetMembersDataSet(Value);
}

void TField::SetLookupDataSet(TDataSet* Value) {
  // The old registration is dropped before the new one is made. FreeNotification has the lookup
  // dataset announce its destruction, upon which Notification clears the pointer that Value would
  // otherwise still follow.
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

int TField::Index() const {
  // A member also gives -1, because it stands in its parent's list.
  return FDataSet ? FDataSet->Fields()->IndexOf(const_cast<TField*>(this)) : -1;
}

Variant TField::Value() const {
  // Members come first: their value is a part of the parent's value, and the dataset is not asked
  // for it directly.
  if (FParentField) return FParentField->MemberValue(this);
  if (!FDataSet) return Variant::Null();
  if (FFieldKind == fkLookup) {
    // A closed lookup dataset reads as null; it is not opened just because a value is read.
    if (!FLookupDataSet || !FLookupDataSet->Active()) return Variant::Null();
    const Variant keys = FDataSet->FieldValues(KeyFields);
    // The cached list is used as it was last filled, so later changes in the lookup dataset show
    // only after RefreshLookupList. While no list exists, each read searches the dataset even with
    // the cache switched on.
    if (FLookupCache && FLookupList) return FLookupList->ValueOfKey(keys);
    return FLookupDataSet->Lookup(LookupKeyFields, keys, LookupResultField);
  }
  if (FFieldKind == fkAggregate) return ComputedValue();
  return FDataSet->GetFieldValue(this);
}

void TField::SetAsSingle(double V) {
  // Checked before the value is narrowed, because afterwards the number needed for the message is
  // gone and CheckRange lets values that are not finite pass.
  if (std::isfinite(V) && std::fabs(V) > double(FLT_MAX))
    RangeError(QString::number(V, 'g', 17), DisplayLabel(),
               QString::number(-double(FLT_MAX), 'g', 9), QString::number(double(FLT_MAX), 'g', 9));
  SetAsFloat(double(float(V)));
}

void TField::CheckRange(const Variant& Value) const {
  // Null passes here; it has no magnitude to compare.
  if (Value.IsNull()) return;
  TIntegerRange range;
  // The limits of the type come first and the field's own MinValue and MaxValue after them, so 300
  // in an ftByte field is reported with the range 0 to 255.
  if (IntegerRangeOf(FDataType, range)) {
    const int64_t v = Value.AsInt64();
    if (v < range.Min || v > range.Max)
      RangeError(QString::number(v), DisplayLabel(), QString::number(range.Min),
                 QString::number(range.Max));
  } else if (FDataType == db::ftSingle) {
    const double v = Value.AsDouble();
    if (std::isfinite(v) && std::fabs(v) > double(FLT_MAX))
      RangeError(QString::number(v, 'g', 17), DisplayLabel(),
                 QString::number(-double(FLT_MAX), 'g', 9),
                 QString::number(double(FLT_MAX), 'g', 9));
  }
  // Two zeros mean that no limits are set. Once either differs from zero, both apply: with
  // MinValue 0 and MaxValue 100, the value -1 is refused.
  if ((FMaxValue != 0 || FMinValue != 0) && IsNumberType(FDataType)) {
    const double v = Value.AsDouble();
    if (v < FMinValue || v > FMaxValue) {
      const auto text = [this](double d) {
        return IsIntegerFieldType(FDataType) ? QString::number(int64_t(d)) : FloatToStr(d);
      };
      // A decimal value is shown from its own text, so the message has all its digits; only the
      // comparison goes through a double.
      RangeError(IsBcdType(FDataType) ? Value.AsString() : text(v), DisplayLabel(),
                 text(FMinValue), text(FMaxValue));
    }
  }
  // A Size of 0 sets no limit on the bytes.
  if ((FDataType == ftBytes || FDataType == ftVarBytes) && FSize > 0 &&
      VariantToBytes(Value).size() > FSize) {
    throw EDatabaseError(QStringLiteral("Field '%1' holds at most %2 bytes, not %3")
                             .arg(DisplayLabel())
                             .arg(FSize)
                             .arg(VariantToBytes(Value).size()));
  }
}

void TField::SetValue(const Variant& V) {
  if (FFieldKind == fkAggregate)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayLabel()));
  if (!FDataSet && !FParentField)
    throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(FFieldName));
  // Conversion has to come first, since the checks below expect the kind of value the type is
  // stored as.
  Variant value = ConvertToFieldType(V, FDataType);
  CheckRange(value);
  // Fixed-length bytes are padded to their size.
  if (FDataType == ftBytes && FSize > 0 && !value.IsNull()) {
    QByteArray bytes = VariantToBytes(value);
    // With Size 4, two bytes are stored as those two followed by two zero bytes. Longer values
    // were already refused by CheckRange.
    if (bytes.size() < FSize) value = BytesToVariant(bytes.leftJustified(FSize, '\0'));
  }
  CheckFieldConstraint(CustomConstraint, ConstraintErrorMessage, value);
  if (FParentField && FReadOnly)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayLabel()));
  const auto store = [this](const Variant& v) {
    if (FParentField)
      FParentField->SetMemberValue(this, v);
    else
      FDataSet->SetFieldValue(this, v);
  };
  if (!OnValidate) {
    store(value);
  } else {
    // The old value has to be read before the store replaces it.
    const Variant old = FParentField ? Value() : FDataSet->GetFieldValue(this);
    store(value);
    // The handler runs after the store, so it sees the new value when it reads the field. If it
    // throws, the guard puts the old value back and OnChange is not reached; Dismiss keeps the new
    // value once the handler has returned.
    auto failed = ScopeExit([&] { store(old); });
    OnValidate(this);
    failed.Dismiss();
  }
  // Called after each successful store, even when the new value equals the old one.
  if (OnChange) OnChange(this);
}

void TField::Assign(TPersistent* Source) {
  // Assigning nullptr clears the field. Another field is copied by value and a string list by its
  // whole text; other sources are left to the base class.
  if (!Source) return Clear();
  if (auto* field = Is<TField>(Source)) return SetValue(field->Value());
  if (auto* strings = Is<TStrings>(Source)) return SetAsString(strings->Text());
  TComponent::Assign(Source);
}

// Picks a setter by the kind of the value, so the special rules of that setter apply. An empty
// text clears a number field here because SetAsString does so, whereas SetValue would try to
// convert it.
void TField::AssignValue(const Variant& V) {
  const Variant& v = V.Deref();
  switch (v.BaseType()) {
    case varEmpty:
    case varNull: return Clear();
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return SetAsLargeInt(v.AsInt64());
    case varSingle:
    case varDouble: return SetAsFloat(v.AsDouble());
    case varCurrency: return SetAsCurrency(v.AsCurrency());
    case varDate: return SetAsDateTime(v.AsDate());
    case varBoolean: return SetAsBoolean(v.AsBoolean());
    case varOleStr:
    case varString:
    case varUString: return SetAsString(v.AsString());
    case varVariant: return SetValue(v);
    default:
      // Of the remaining kinds only bytes are accepted; other arrays and interfaces are refused.
      if (VarIsBytes(v)) return SetAsBytes(VariantToBytes(v));
      throw EDatabaseError(QStringLiteral("Invalid value type for field '%1'").arg(DisplayLabel()));
  }
}

void TField::FocusControl() {
  // The field travels as an integer, so whoever handles the event has to cast it back to TField*.
  // Without a dataset nothing is sent.
  if (FDataSet) FDataSet->Notify(deFocusControl, reinterpret_cast<intptr_t>(this));
}

int TField::DataSize() const { return FieldDataSize(FDataType, FSize); }

int TField::Offset() const {
  // Members have no place of their own in this layout and give 0, like fields without a dataset.
  if (!FDataSet || FParentField) return 0;
  // Data fields in column order first, then the calculated and lookup ones in list order.
  const TFields* fields = FDataSet->Fields();
  // Sizes are added without padding. After an ftInteger column and an ftString column of Size 20,
  // the third column starts at 4 + 21 = 25.
  int offset = 0;
  const bool data = FFieldKind == fkData;
  for (int i = 0; i < fields->Count(); ++i) {
    const TField* other = fields->Fields(i);
    if (other == this) continue;
    // A data field counts the data fields with a lower column number. Any other field counts all
    // data fields plus those before it in the list, aggregates left out.
    if (data ? other->FFieldKind == fkData && other->FFieldNo < FFieldNo
             : other->FFieldKind == fkData ||
                   (other->FFieldKind != fkAggregate && i < fields->IndexOf(
                                                            const_cast<TField*>(this))))
      offset += other->DataSize();
  }
  return offset;
}

bool TField::IsIndexField() const {
  if (FParentField || FFieldKind != fkData) return false;
  // Index columns are known for ADO datasets only, so fields of other datasets answer false.
  const auto* dataSet = Is<TCustomADODataSet>(FDataSet);
  if (!dataSet) return false;
  for (int i = 0; i < dataSet->IndexFieldCount(); ++i)
    if (dataSet->IndexFields(i) == this) return true;
  return false;
}

int TField::DisplayWidth() const {
  // A width set by hand wins. Otherwise a text field is as wide as its Size, and 0 means that the
  // field names no width.
  if (FDisplayWidth > 0) return FDisplayWidth;
  const bool text = FDataType == ftString || FDataType == ftWideString ||
                    FDataType == ftFixedChar || FDataType == ftFixedWideChar;
  return text ? FSize : 0;
}

void TField::SetDisplayWidth(int Value) {
  if (FDisplayWidth == Value) return;
  FDisplayWidth = Value;
  if (FDataSet && FDataSet->Active()) FDataSet->Notify(deLayoutChange);
}

bool TField::IsValidChar(QChar InputChar) const {
  // The set covers codes 0 to 255 only. A character beyond them passes just when the set is full,
  // that is when the type does not restrict its input.
  if (InputChar.unicode() > 255) return FValidChars.all();
  return FValidChars.test(InputChar.unicode());
}

void TField::SetLookupCache(bool Value) {
  FLookupCache = Value;
  // Fills the list at once only if the lookup dataset is already open. Switching the cache off
  // keeps the list, but Value stops reading it.
  if (Value && FLookupDataSet && FLookupDataSet->Active() && FFieldKind == fkLookup)
    RefreshLookupList();
}

TLookupList* TField::LookupList() {
  if (!FLookupList) FLookupList = std::make_unique<TDefaultLookupList>();
  return FLookupList.get();
}

void TField::RefreshLookupList() {
  if (FFieldKind != fkLookup)
    throw EDatabaseError(QStringLiteral("Field '%1' is not a lookup field").arg(DisplayLabel()));
  if (!FLookupDataSet)
    throw EDatabaseError(QStringLiteral("Field '%1' has no lookup dataset").arg(DisplayLabel()));
  // A closed lookup dataset is opened here, unlike in Value, because its rows have to be read.
  FLookupDataSet->Open();
  TLookupList* list = LookupList();
  // Emptied first, so a refresh replaces the old pairs instead of adding to them.
  list->Clear();
  // Rows are read in place: the lookup dataset's cursor stays where it is.
  for (int row = 0; row < FLookupDataSet->DisplayRowCount(); ++row) {
    TDataSet::TDisplayRowScope scope(FLookupDataSet, row);
    list->Add(FLookupDataSet->FieldValues(LookupKeyFields),
              FLookupDataSet->FieldValues(LookupResultField));
  }
}

Variant TField::OldValue() const {
  if (!FDataSet) return Variant::Null();
  return FDataSet->GetOldFieldValue(this);
}

void TField::LoadFromStream(TStream* Stream) {
  if (!Stream) throw EDatabaseError(QStringLiteral("No stream to load from"));
  // Reads from the stream's current position to its end, so a stream that has just been written
  // must be rewound before it is loaded.
  SetAsBytes(Stream->ReadBytes(Stream->Remaining()));
}

void TField::SaveToStream(TStream* Stream) const {
  if (!Stream) throw EDatabaseError(QStringLiteral("No stream to save to"));
  Stream->WriteBytes(AsBytes());
}

void TField::LoadFromFile(const String& FileName) { SetAsBytes(ReadFileBytes(FileName)); }

void TField::SaveToFile(const String& FileName) const { WriteFileAtomic(FileName, AsBytes()); }

String TField::FormattedText(bool ADisplayText) const {
  // Text for editing uses the edit format and falls back on the display format when that one is
  // empty. Text for display uses the display format alone.
  const String& format = ADisplayText || FEditFormat.isEmpty() ? FDisplayFormat : FEditFormat;
  const bool number = IsNumberType(FDataType);
  const bool date = FDataType == ftDate || FDataType == ftTime || FDataType == ftDateTime ||
                    FDataType == ftTimeStamp;
  // A moment with its offset shows its own date and time, then the offset.
  if (FDataType == ftTimeStampOffset && ADisplayText && !FDisplayFormat.isEmpty() && !IsNull())
    return SQLTimeStampOffsetToStr(FDisplayFormat, AsSQLTimeStampOffset());
  // An object field shows its members' texts (a structure or an array has no text of its
  // own).
  auto* object = Is<TObjectField>(const_cast<TField*>(this));
  // A dataset field is left out here and ends in AsString below.
  if (object && !Is<TDataSetField>(object)) {
    // Each member formats itself, so structures within structures give nested brackets, such as
    // (Oslo, (1, 2)).
    QStringList members;
    for (int i = 0; i < object->FieldCount(); ++i)
      members << object->Fields()->Fields(i)->FormattedText(ADisplayText);
    return QLatin1Char('(') + members.join(QLatin1String(", ")) + QLatin1Char(')');
  }
  if (!number && !date) return AsString();
  // This has to come before the typed getters, which read null as 0: a null number would otherwise
  // show as zero and a null date as a real day.
  if (IsNull()) return String();
  // The display format is the only one applied to dates; text for editing is the plain one.
  if (date) return ADisplayText && !FDisplayFormat.isEmpty()
                       ? FormatDateTime(FDisplayFormat, AsDateTime())
                       : AsString();
  if (IsIntegerFieldType(FDataType))
    return format.isEmpty() ? AsString() : FormatFloat(format, double(AsLargeInt()));
  if (IsBcdType(FDataType)) {
    // Decimal values are formatted from their BCD form, so their digits do not pass through a
    // double as those of the float types do.
    if (!format.isEmpty()) return FormatBcd(format, AsBCD());
    if (FCurrency)
      return BcdToStrF(AsBCD(), ADisplayText ? ffCurrency : ffFixed, FPrecision,
                       FormatSettings.CurrencyDecimals);
    // 15 is the published default of Precision. At that setting the value's own text is used, and
    // only another setting goes through the general format.
    return FPrecision == 15 ? AsString() : BcdToStrF(AsBCD(), ffGeneral, FPrecision, 0);
  }
  if (!format.isEmpty()) return FormatFloat(format, AsFloat());
  // Display text uses the currency form and text for editing the fixed one, both with the number
  // of decimals from FormatSettings.
  if (FCurrency)
    return FloatToStrF(AsFloat(), ADisplayText ? ffCurrency : ffFixed, FPrecision,
                       FormatSettings.CurrencyDecimals);
  return FPrecision == 15 ? AsString() : FloatToStrF(AsFloat(), ffGeneral, FPrecision, 0);
}

String TField::GetText(bool ADisplayText) const {
  String text = FormattedText(ADisplayText);
  // The handler gets the finished text and may replace it, for display and for editing alike; the
  // last argument tells it which is wanted.
  if (OnGetText) OnGetText(const_cast<TField*>(this), text, ADisplayText);
  return text;
}

void TField::SetText(const String& Value) {
  // With a handler the field stores nothing by itself, so the handler has to set the value.
  if (OnSetText)
    OnSetText(this, Value);
  else
    SetAsString(Value);
}

bool TField::IsNull() const {
  // Reads the full value, which for a lookup field without a cached list means a search in the
  // lookup dataset.
  const Variant v = Value();
  return VarIsNull(v) || VarIsClear(v);
}

String TField::AsString() const {
  const Variant v = Value();
  return VarIsBytes(v) ? BytesToText(v) : VarToStr(v);
}

QByteArray TField::AsBytes() const { return VariantToBytes(Value()); }

void TField::SetAsBytes(const QByteArray& V) { SetValue(BytesToVariant(V)); }

namespace {

// A text no number or date of the field's kind reads from is refused with the message of the
// routine that reads such a text, naming what was typed.
void CheckText(const String& Text, TFieldType DataType) {
  const auto refuse = [&](const char* Kind) {
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(Text, Kind));
  };
  // The parsed results are thrown away: only whether the text can be read matters here, and
  // SetValue does the conversion afterwards.
  TDateTime moment;
  double number;
  bool flag;
  switch (DataType) {
    case ftDate:
      // Dates, times and moments share one parser, and only the word in the message differs.
      if (!TryStrToDateTime(Text, moment)) refuse("date");
      break;
    case ftTime:
      if (!TryStrToDateTime(Text, moment)) refuse("time");
      break;
    case ftDateTime:
    case ftTimeStamp:
      if (!TryStrToDateTime(Text, moment)) refuse("date and time");
      break;
    case ftCurrency: {
      Currency amount;
      // Texts that read as a boolean are also let through for the number types checked here.
      if (!TryStrToCurr(Text, amount) && !TryStrToBool(Text, flag)) refuse("floating point value");
      break;
    }
    case ftFloat:
    case db::ftExtended:
    case db::ftSingle:
      if (!TryStrToFloat(Text, number) && !TryStrToBool(Text, flag))
        refuse("floating point value");
      break;
    default:
      // Integers are tested with the float parser, so 1.5 passes and is left to the conversion.
      // Types without a case, such as BCD and GUID, also pass, and ConvertToFieldType reads their
      // text.
      if (IsIntegerFieldType(DataType) && !TryStrToFloat(Text, number) && !TryStrToBool(Text, flag))
        refuse("integer value");
  }
}

}  // namespace

void TField::SetAsString(const String& V) {
  // An empty text clears every field but a text one.
  const bool textType = FDataType == ftString || FDataType == ftWideString ||
                        FDataType == ftFixedChar || FDataType == ftFixedWideChar ||
                        FDataType == ftMemo || FDataType == ftWideMemo;
  // Emptying the editor of a number or date thus stores null, while a text field keeps an empty
  // text, which is not the same as null.
  if (V.isEmpty() && !textType) return SetValue(Variant::Null());
  CheckText(V, FDataType);
  SetValue(Variant(V));
}

namespace {

// Works on a value already read. The getters use it in place of IsNull, which would fetch the
// value a second time.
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
    // Converts straight from the decimal value, and an amount too large for Currency raises an
    // exception rather than being cut.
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
  // 0 is also a real date, 30 December 1899, so a caller that has to tell the two apart needs
  // IsNull.
  if (IsEmptyValue(v)) return 0;
  // A moment with its offset, as the local date and time.
  if (FDataType == ftTimeStampOffset && v.IsString())
    return SQLTimeStampOffsetToDateTime(StrToSQLTimeStampOffset(v.AsString()));
  return v.AsDate();
}

TBcd TField::AsBCD() const {
  if (IsNull()) return NullBcd;
  const Variant v = Value();
  // The kind of the value decides the route, not the type of the field. Decimal values and texts
  // keep their digits, floating point values have their own conversion, and the rest go through
  // their text.
  if (VarIsFMTBcd(v)) return VarToBcd(v);
  if (VarIsStr(v)) return StrToBcd(v.AsString());
  if ((VarType(v) & varTypeMask) == varDouble || (VarType(v) & varTypeMask) == varSingle)
    return DoubleToBcd(v.AsDouble());
  return StrToBcd(VarToStr(v));
}

TSQLTimeStamp TField::AsSQLTimeStamp() const {
  if (IsNull()) return NullSQLTimeStamp;
  if (FDataType == ftTimeStampOffset) {
    const TSQLTimeStampOffset o = AsSQLTimeStampOffset();
    // The parts are copied as they stand and the offset is dropped, so 10:00 at +02:00 gives
    // 10:00.
    return TSQLTimeStamp{o.Year, o.Month, o.Day, o.Hour, o.Minute, o.Second, o.Fractions};
  }
  return DateTimeToSQLTimeStamp(AsDateTime());
}

void TField::SetAsSQLTimeStamp(const TSQLTimeStamp& V) {
  // The counterpart of AsSQLTimeStamp, which returns this constant for null, so a null copied from
  // field to field stays null.
  if (V == NullSQLTimeStamp) return Clear();
  SetValue(Variant::FromDate(SQLTimeStampToDateTime(V)));
}

TSQLTimeStampOffset TField::AsSQLTimeStampOffset() const {
  const Variant v = Value();
  if (IsEmptyValue(v)) return NullSQLTimeStampOffset;
  if (v.IsString()) return StrToSQLTimeStampOffset(v.AsString());
  return DateTimeToSQLTimeStampOffset(v.AsDate());
}

void TField::SetAsSQLTimeStampOffset(const TSQLTimeStampOffset& V) {
  if (V == NullSQLTimeStampOffset) return Clear();
  // Only this type can keep the offset, which it holds as text. Other fields get the moment
  // converted to a plain date and time.
  if (FDataType == ftTimeStampOffset)
    return SetValue(Variant(SQLTimeStampOffsetToStr(QString::fromLatin1(TimeStampOffsetFormat), V)));
  SetValue(Variant::FromDate(SQLTimeStampOffsetToDateTime(V)));
}

uint32_t TField::AsLongWord() const {
  const Variant v = Value();
  if (IsEmptyValue(v)) return 0;
  const int64_t n = v.AsInt64();
  // Values outside 32 unsigned bits are reported rather than wrapped; a plain cast would turn -1
  // into 4294967295.
  if (n < 0 || n > int64_t(UINT32_MAX))
    RangeError(QString::number(n), DisplayLabel(), QStringLiteral("0"),
               QString::number(UINT32_MAX));
  return uint32_t(n);
}

QUuid TField::AsGuid() const {
  const Variant v = Value();
  // Null and a stored GUID of all zeros give the same result here; IsNull tells them apart.
  if (IsEmptyValue(v)) return QUuid();
  return QUuid(GuidText(v));
}

void TField::SetAsGuid(const QUuid& V) {
  // Writes the same form as GuidText, so a text field that holds a GUID gets that form as well.
  SetValue(Variant(V.toString(QUuid::WithBraces).toUpper()));
}

bool IsBlobFieldClass(TClass FieldClass) {
  return FieldClass && FieldClass->InheritsFrom(TBlobField::StaticClass());
}

void TBlobField::Assign(TPersistent* Source) {
  // Streams are caught here because TField::Assign has no case for them.
  if (auto* stream = Is<TStream>(Source)) return LoadFromStream(stream);
  TField::Assign(Source);
}

bool TBlobField::Modified() const {
  // A change is only looked for while a record is being edited or inserted; in other states the
  // answer is false.
  if (!DataSet() || (DataSet()->State() != dsEdit && DataSet()->State() != dsInsert))
    return false;
  // Compares values instead of keeping a flag, so putting the old content back makes the field
  // unmodified again. The second test separates null from an empty value, which the bytes alone
  // may not show.
  return VariantToBytes(Value()) != VariantToBytes(OldValue()) ||
         IsNull() != VarIsNull(OldValue());
}

void TBlobField::SetModified(bool Value) {
  // Setting false takes the edit back by storing the old value through SetValue, so the field's
  // events run for it. Setting true does nothing.
  if (!Value && Modified()) SetValue(OldValue());
}

TClass FieldClassOf(TFieldType DataType) {
  switch (DataType) {
    case ftString:
    case ftFixedChar: return TStringField::StaticClass();
    case ftWideString:
    case ftFixedWideChar: return TWideStringField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftShortint: return TShortintField::StaticClass();
    case ftByte: return TByteField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftLongWord: return TLongWordField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case db::ftExtended: return TExtendedField::StaticClass();
    case db::ftSingle: return TSingleField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftTimeStampOffset: return TSQLTimeStampOffsetField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle: return TBlobField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob: return TMemoField::StaticClass();
    case ftWideMemo: return TWideMemoField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    case ftInterface: return TInterfaceField::StaticClass();
    case ftIDispatch: return TIDispatchField::StaticClass();
    case ftADT: return TADTField::StaticClass();
    case ftArray: return TArrayField::StaticClass();
    case ftDataSet: return TDataSetField::StaticClass();
    case ftReference: return TReferenceField::StaticClass();
    // Types without a case, ftUnknown among them, get a plain TField.
    default: return TField::StaticClass();
  }
}

TField* TFields::Fields(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FList[Index];
}

void TFields::Add(TField* Field) {
  // A field already in the list keeps its place and is not entered twice.
  if (IndexOf(Field) < 0) FList.push_back(Field);
}

// Takes the pointer out without destroying the field. A field that is not in the list is ignored,
// so the destructor may call this at any time.
void TFields::Remove(TField* Field) { std::erase(FList, Field); }

int TFields::IndexOf(TField* Field) const {
  const auto it = std::find(FList.begin(), FList.end(), Field);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

TField* TFields::FindField(const String& FieldName) const {
  // Top fields are tried by their own names first, so a column whose name contains a dot is found
  // before any member.
  for (TField* field : FList)
    if (SameIdentifier(field->FieldName(), FieldName)) return field;
  // Members of object fields by their full names.
  if (!FieldName.contains(u'.') && !FieldName.contains(u'[')) return nullptr;
  for (TField* field : FList) {
    auto* object = Is<TObjectField>(field);
    if (!object) continue;
    const String prefix = object->FullName();
    // Only a quick filter: Addr is also a prefix of Address.City, so the full names are still
    // compared below and the search goes on when none fits.
    if (!FieldName.startsWith(prefix, Qt::CaseInsensitive)) continue;
    for (int i = 0; i < object->FieldCount(); ++i) {
      TField* member = object->Fields()->Fields(i);
      if (SameIdentifier(member->FullName(), FieldName)) return member;
    }
    // The text is handed down whole because FullName starts at the outermost field on every level.
    if (TField* nested = object->Fields()->FindField(FieldName)) return nested;
  }
  return nullptr;
}

void TFields::CheckFieldName(const String& FieldName) const {
  if (FieldName.isEmpty()) throw EDatabaseError(QStringLiteral("Field name missing"));
  // Called only for its exception; the field it returns is not needed.
  FieldByName(FieldName);
}

void TFields::CheckFieldNames(const String& FieldNames) const {
  // An empty list passes without a check, unlike an empty name in CheckFieldName.
  for (int pos = 1; pos <= FieldNames.size();) FieldByName(ExtractFieldName(FieldNames, pos));
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* field = FindField(FieldName);
  if (!field) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName));
  return field;
}

// The enumerator is a new object for each call, and the caller has to delete it.
TFieldsEnumerator* TFields::GetEnumerator() { return new TFieldsEnumerator(this); }

void TFields::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  List->Clear();
  for (TField* field : FList) List->Add(field->FieldName());
  List->EndUpdate();
}

TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* field : FList)
    if (field->FieldNo() == FieldNo) return field;
  return nullptr;
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

void TField::SetParentComponent(TComponent* Value) {
  // A parent that is not a dataset is ignored, and the field stays where it is.
  if (auto* dataSet = Is<TDataSet>(Value)) SetDataSet(dataSet);
}

void TField::ReadState(TReader* Reader) {
  // The field joins its dataset before the base class reads the stored properties, so their
  // setters already find it attached.
  if (auto* dataSet = Is<TDataSet>(Reader->Parent())) SetDataSet(dataSet);
  TComponent::ReadState(Reader);
}

}  // namespace orv
