#pragma once
// Fields: the typed view of one column (or of a looked-up value) of a dataset's current
// record, and the dataset's list of them.

#include "platform/classes/alignment.h"
#include "platform/classes/component.h"
#include "platform/data/db.h"
#include "platform/data/fmtbcd.h"
#include "platform/data/sqltimst.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <QUuid>
#include <bitset>
#include <memory>
#include <vector>

namespace orv {

class TDataSet;
class TFieldsEnumerator;
class TLookupList;
class TObjectField;
class TStream;
class TStrings;

// The field types. Two of their names (ftExtended, ftSingle) are also float types of the
// type information, so the enumeration has a namespace of its own: those two are written
// db::ftExtended and db::ftSingle, the others need no prefix.
namespace db {
ORV_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
         ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob,
         ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor,
         ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
         ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp,
         ftFMTBcd, ftFixedWideChar, ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord,
         ftShortint, ftByte, ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset,
         ftObject, ftSingle)
}  // namespace db
using db::TFieldType;
using db::ftUnknown; using db::ftString; using db::ftSmallint; using db::ftInteger;
using db::ftWord; using db::ftBoolean; using db::ftFloat; using db::ftCurrency; using db::ftBCD;
using db::ftDate; using db::ftTime; using db::ftDateTime; using db::ftBytes;
using db::ftVarBytes; using db::ftAutoInc; using db::ftBlob; using db::ftMemo;
using db::ftGraphic; using db::ftFmtMemo; using db::ftParadoxOle; using db::ftDBaseOle;
using db::ftTypedBinary; using db::ftCursor; using db::ftFixedChar; using db::ftWideString;
using db::ftLargeint; using db::ftADT; using db::ftArray; using db::ftReference;
using db::ftDataSet; using db::ftOraBlob; using db::ftOraClob; using db::ftVariant;
using db::ftInterface; using db::ftIDispatch; using db::ftGuid; using db::ftTimeStamp;
using db::ftFMTBcd; using db::ftFixedWideChar; using db::ftWideMemo; using db::ftOraTimeStamp;
using db::ftOraInterval; using db::ftLongWord; using db::ftShortint; using db::ftByte;
using db::ftConnection; using db::ftParams; using db::ftStream; using db::ftTimeStampOffset;
using db::ftObject;
ORV_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate)

// Types whose values are bytes (Variant arrays of varByte), never text.
bool IsBinaryFieldType(TFieldType DataType);
// Types whose values are whole numbers.
bool IsIntegerFieldType(TFieldType DataType);
// The field type that holds values of a Variant type code (a byte array: ftBlob); ftUnknown for
// codes no field holds.
TFieldType VarTypeToDataType(int VarType);

// Converts a value to what a column of that type holds: Null and Empty stay Null; integers
// keep 64 bits; BCD values are of the FMTBcd kind (data_variants.h). EConvertError or a Variant
// error when the value does not fit the type.
// Binary types keep bytes (a text gives its UTF-8 bytes); text types read bytes as text.
// Single values are rounded to single precision; GUIDs are kept as "{XXXXXXXX-...}" texts
// (EConvertError "'%s' is not a valid GUID value"); time stamps with an offset as
// "yyyy-mm-dd hh:nn:ss.zzz +hh:mm" texts; interfaces only as interface values.
Variant ConvertToFieldType(const Variant& Value, TFieldType DataType);

// The bytes one value of the type takes in a record buffer of the platform (for text and
// byte types, of that size); 0 for blobs and the types kept outside the record.
int FieldDataSize(TFieldType DataType, int Size);

// The characters a field accepts as typed input, as a set of the 256 single-byte ones.
using TFieldChars = std::bitset<256>;

class TField : public TComponent {
  ORV_CLASS(TField, TComponent)
public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Joins the dataset's field list (leaving the previous one). EDatabaseError
  // "Cannot perform this operation on an open dataset" while either is open. A member of an
  // object field reaches the dataset through its parent and joins no list.
  void SetDataSet(TDataSet* Value);
  // The object field this one is a member of; nullptr at the top level. Setting it moves the
  // field into the parent's list of members (EDatabaseError while the dataset is open).
  TObjectField* ParentField() const { return FParentField; }
  void SetParentField(TObjectField* Value);
  // The name with the parents' in front: "Address.Street", an array element "Phones[0]".
  String FullName() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  TFieldType DataType() const { return FDataType; }
  // Also gives the field the valid characters, the alignment and the Currency of the type.
  void SetDataType(TFieldType Value);
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value) { FFieldKind = Value; }
  // 1-based column of the dataset's records; 0 for fields that hold no column.
  int FieldNo() const { return FFieldNo; }
  int Index() const;
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  String DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& Value) { FDisplayLabel = Value; }
  // The characters a grid column of the field is wide (a string field's Size unless set;
  // 0 for a width the values decide). Setting it lays the data controls out anew.
  int DisplayWidth() const;
  void SetDisplayWidth(int Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  // The mask data-aware controls edit the field's text with (the mask edit's syntax).
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value) { FEditMask = Value; }
  // Where controls put the field's text: numbers to the right, other values to the left unless
  // set otherwise.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  // The pictures of DisplayText and Text (FormatFloat's for numbers, FormatDateTime's for
  // dates); empty for the plain text of the value. Published by the number and date classes.
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& Value) { FEditFormat = Value; }
  // Floating-point and decimal fields without a format: Currency shows the value as money,
  // Precision the significant digits shown (15 by default).
  bool IsCurrency() const { return FCurrency; }
  void SetCurrency(bool Value) { FCurrency = Value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  // The range a number field accepts; both 0 for no range. A value beyond it is refused with
  // EDatabaseError "%s is not a valid value for field '%s'. The allowed range is %s to %s".
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  // The name of the field's extended attribute set; kept for the designer.
  const String& AttributeSet() const { return FAttributeSet; }
  void SetAttributeSet(const String& Value) { FAttributeSet = Value; }

  // The bytes a value takes in the platform's record buffer (see FieldDataSize), and where it
  // starts there: the data fields' values in column order, then the calculated ones.
  int DataSize() const;
  int Offset() const;
  // Whether the field is among the index fields of its ADO dataset (IndexFieldNames, or the
  // fields of the index IndexName names).
  bool IsIndexField() const;
  // Whether the field's values live outside the record (blobs, memos, graphics).
  virtual bool IsBlob() const { return false; }
  // The characters typed input may hold: digits and signs for integers, also the decimal
  // separator and exponent for floating-point numbers, every character for the others.
  // Characters beyond the 256 are valid only where all 256 are.
  const TFieldChars& ValidChars() const { return FValidChars; }
  void SetValidChars(const TFieldChars& Value) { FValidChars = Value; }
  bool IsValidChar(QChar InputChar) const;
  // An expression every new value must not make false (any name in it stands for the value);
  // EDatabaseError with ConstraintErrorMessage (or "Record or field constraint failed.")
  // when it does. ImportedConstraint is the server's, which the server enforces.
  String CustomConstraint, ConstraintErrorMessage, ImportedConstraint;

  // Lookup fields: the value of LookupResultField in the LookupDataSet record whose
  // LookupKeyFields match this dataset's KeyFields.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* Value);
  String KeyFields, LookupKeyFields, LookupResultField;
  bool Lookup() const { return FFieldKind == fkLookup; }
  // True makes a lookup field, False a data field.
  void SetLookup(bool Value) { SetFieldKind(Value ? fkLookup : fkData); }
  // With LookupCache a lookup field reads its values from LookupList, which
  // RefreshLookupList fills from the lookup dataset (opening it); the list is made when
  // first asked for. EDatabaseError "Field '%s' is not a lookup field" (or "has no lookup
  // dataset") from RefreshLookupList.
  bool LookupCache() const { return FLookupCache; }
  void SetLookupCache(bool Value);
  TLookupList* LookupList();
  void RefreshLookupList();
  bool Calculated() const {
    return FFieldKind == fkCalculated || FFieldKind == fkInternalCalc;
  }

  // The current record's value. EDatabaseError "Dataset not in edit or insert mode" when
  // written in another state, "Field '%s' cannot be modified" for a read-only field.
  Variant Value() const;
  void SetValue(const Variant& Value);
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& V) { SetValue(V); }
  bool IsNull() const;
  virtual void Clear() { SetValue(Variant::Null()); }
  // Takes the value of another field (a string list gives its text; nullptr clears).
  void Assign(TPersistent* Source) override;
  // Stores a value by its kind: numbers, texts, Booleans, dates and byte arrays through the
  // typed accessors, Null and Empty clear. EDatabaseError "Invalid value type for field
  // '%s'" for kinds no field takes (objects, arrays of other than bytes).
  virtual void AssignValue(const Variant& Value);
  // Asks the data-aware controls that show the field to take the focus.
  void FocusControl();

  // Null reads as the empty text, 0 or False, as in the platform. Bytes read as text are
  // taken as UTF-8 (Windows-1252 where they are not).
  String AsString() const;
  // The value's bytes: a binary value unchanged, a text as UTF-8.
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& V);
  void SetAsString(const String& V);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t V) { SetValue(Variant(V)); }
  // The full unsigned range; EDatabaseError for values of another field's type that do not fit.
  uint32_t AsLongWord() const;
  void SetAsLongWord(int64_t V) { SetValue(Variant(static_cast<long long>(V))); }
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t V) { SetValue(Variant(static_cast<long long>(V))); }
  double AsFloat() const;
  void SetAsFloat(double V) { SetValue(Variant(V)); }
  // The value at single precision, whatever the field's own type keeps; EDatabaseError for a
  // value beyond the range of single precision.
  float AsSingle() const { return float(AsFloat()); }
  void SetAsSingle(double V);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency V) { SetValue(Variant(V)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool V) { SetValue(Variant(V)); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime V) { SetValue(Variant::FromDate(V)); }
  TBcd AsBCD() const;
  void SetAsBCD(const TBcd& V) { SetValue(Variant(BcdToStr(V))); }
  // The text of the value: OnGetText gives it when assigned (starting from AsString), else
  // AsString. Text is the editing text, DisplayText the text shown.
  // The value of the record as stored (while editing, before the edit; Null while
  // inserting), and the value being edited.
  Variant OldValue() const;
  Variant CurValue() const { return OldValue(); }
  Variant NewValue() const { return Value(); }
  void SetNewValue(const Variant& V) { SetValue(V); }
  // The value's bytes from and to a stream (from its position on) or a file, written whole or
  // not at all.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  String Text() const { return GetText(false); }
  String DisplayText() const { return GetText(true); }
  // OnSetText takes the text when assigned, else AsString does.
  void SetText(const String& Value);

  // OnValidate sees a new value stored and may refuse it by raising (the old value comes
  // back); OnChange follows a value that stands.
  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  TSQLTimeStamp AsSQLTimeStamp() const;
  void SetAsSQLTimeStamp(const TSQLTimeStamp& V);
  // The offset a time stamp field was given (another field's date and time at the local
  // offset); NullSQLTimeStampOffset for Null.
  TSQLTimeStampOffset AsSQLTimeStampOffset() const;
  void SetAsSQLTimeStampOffset(const TSQLTimeStampOffset& V);
  // The value as a GUID (a text read as one: EConvertError when it is none); null for Null.
  QUuid AsGuid() const;
  void SetAsGuid(const QUuid& V);

  // In form files a field is a child of its dataset: written inside it, joined to it on reading.
  bool HasParent() const override { return FDataSet != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReadState(TReader* Reader) override;
  // The value of an aggregate, which is no column of the dataset.
  virtual Variant ComputedValue() const { return Variant::Null(); }
  // Values a field's type refuses although they convert (out of range); EDatabaseError.
  void CheckRange(const Variant& Value) const;

private:
  friend class TDataSet;
  friend class TObjectField;
  String GetText(bool ADisplayText) const;
  // The value's text by DisplayFormat or EditFormat, Currency and Precision.
  String FormattedText(bool ADisplayText) const;
  static void CheckFieldsChangeable(const TDataSet* DataSet);

  TDataSet* FDataSet = nullptr;
  TObjectField* FParentField = nullptr;
  std::unique_ptr<TLookupList> FLookupList;
  TFieldChars FValidChars;
  String FEditMask;
  String FAttributeSet;
  String FDisplayFormat;
  String FEditFormat;
  double FMaxValue = 0;
  double FMinValue = 0;
  int FPrecision = 15;
  TAlignment FAlignment = taLeftJustify;
  bool FCurrency = false;
  TDataSet* FLookupDataSet = nullptr;
  String FFieldName;
  String FDisplayLabel;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FFieldNo = 0;
  int FCalcSlot = -1;  // index among the dataset's calculated values
  int FSize = 0;
  int FDisplayWidth = 0;
  bool FReadOnly = false;
  bool FRequired = false;
  bool FVisible = true;
  bool FLookupCache = false;
};

// The typed field classes; each fixes its data type.
#define ORV_DECLARE_FIELD_CLASS(Name, Parent, Type)                                             \
  class Name : public Parent {                                                                 \
    ORV_CLASS(Name, Parent)                                                                    \
  public:                                                                                      \
    explicit Name(TComponent* AOwner) : Parent(AOwner) { SetDataType(Type); }                  \
  };
ORV_DECLARE_FIELD_CLASS(TStringField, TField, ftString)
ORV_DECLARE_FIELD_CLASS(TWideStringField, TStringField, ftWideString)
// Numbers sit to the right.
class TNumericField : public TField {
  ORV_CLASS(TNumericField, TField)
public:
  explicit TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }
};
ORV_DECLARE_FIELD_CLASS(TIntegerField, TNumericField, ftInteger)
ORV_DECLARE_FIELD_CLASS(TSmallintField, TIntegerField, ftSmallint)
ORV_DECLARE_FIELD_CLASS(TShortintField, TIntegerField, ftShortint)
ORV_DECLARE_FIELD_CLASS(TByteField, TIntegerField, ftByte)
ORV_DECLARE_FIELD_CLASS(TWordField, TIntegerField, ftWord)
ORV_DECLARE_FIELD_CLASS(TAutoIncField, TIntegerField, ftAutoInc)
// Unsigned 32-bit values, 0 to 4294967295.
ORV_DECLARE_FIELD_CLASS(TLongWordField, TNumericField, ftLongWord)
// An unsigned key the store numbers: read-only to its users.
class TUnsignedAutoIncField : public TLongWordField {
  ORV_CLASS(TUnsignedAutoIncField, TLongWordField)
public:
  explicit TUnsignedAutoIncField(TComponent* AOwner) : TLongWordField(AOwner) {
    SetReadOnly(true);
  }
};
ORV_DECLARE_FIELD_CLASS(TLargeintField, TNumericField, ftLargeint)
ORV_DECLARE_FIELD_CLASS(TFloatField, TNumericField, ftFloat)
ORV_DECLARE_FIELD_CLASS(TCurrencyField, TFloatField, ftCurrency)
// Values rounded to single precision; EDatabaseError beyond its range.
ORV_DECLARE_FIELD_CLASS(TSingleField, TNumericField, db::ftSingle)
// 80-bit values of the platform, held here as doubles.
ORV_DECLARE_FIELD_CLASS(TExtendedField, TNumericField, db::ftExtended)
ORV_DECLARE_FIELD_CLASS(TBCDField, TNumericField, ftBCD)
ORV_DECLARE_FIELD_CLASS(TFMTBCDField, TNumericField, ftFMTBcd)
ORV_DECLARE_FIELD_CLASS(TBooleanField, TField, ftBoolean)
ORV_DECLARE_FIELD_CLASS(TDateTimeField, TField, ftDateTime)
ORV_DECLARE_FIELD_CLASS(TDateField, TDateTimeField, ftDate)
ORV_DECLARE_FIELD_CLASS(TTimeField, TDateTimeField, ftTime)
ORV_DECLARE_FIELD_CLASS(TSQLTimeStampField, TField, ftTimeStamp)
// A time stamp with its offset from UTC, which it keeps.
ORV_DECLARE_FIELD_CLASS(TSQLTimeStampOffsetField, TSQLTimeStampField, ftTimeStampOffset)
// Bytes: TBytesField of a fixed Size (shorter values are padded with zeros), TVarBytesField
// of at most Size; EDatabaseError for longer values.
ORV_DECLARE_FIELD_CLASS(TBinaryField, TField, ftUnknown)
ORV_DECLARE_FIELD_CLASS(TBytesField, TBinaryField, ftBytes)
ORV_DECLARE_FIELD_CLASS(TVarBytesField, TBytesField, ftVarBytes)
ORV_DECLARE_FIELD_CLASS(TVariantField, TField, ftVariant)
// Interface values (varUnknown); TIDispatchField automation objects (varDispatch).
ORV_DECLARE_FIELD_CLASS(TInterfaceField, TField, ftInterface)
ORV_DECLARE_FIELD_CLASS(TIDispatchField, TInterfaceField, ftIDispatch)
// A GUID as its 38-character text.
class TGuidField : public TStringField {
  ORV_CLASS(TGuidField, TStringField)
public:
  explicit TGuidField(TComponent* AOwner) : TStringField(AOwner) {
    SetDataType(ftGuid);
    SetSize(38);
  }
};

// Values kept outside the record: bytes, or text for memos.
class TBlobField : public TField {
  ORV_CLASS(TBlobField, TField)
public:
  explicit TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }
  bool IsBlob() const override { return true; }
  // Also takes a stream's remaining bytes, or the lines of a string list as text.
  void Assign(TPersistent* Source) override;
  // Whether the record being edited holds a value other than the stored one; setting False
  // puts the stored value back.
  bool Modified() const;
  void SetModified(bool Value);
  // Whether text is converted between character sets on its way to the store; texts are
  // Unicode throughout here, so it changes nothing and is kept for the designer.
  bool Transliterate() const { return FTransliterate; }
  void SetTransliterate(bool Value) { FTransliterate = Value; }

private:
  bool FTransliterate = true;
};
ORV_DECLARE_FIELD_CLASS(TMemoField, TBlobField, ftMemo)
ORV_DECLARE_FIELD_CLASS(TWideMemoField, TBlobField, ftWideMemo)
ORV_DECLARE_FIELD_CLASS(TGraphicField, TBlobField, ftGraphic)
#undef ORV_DECLARE_FIELD_CLASS

// Whether the field class keeps its values outside the record (TBlobField and below).
bool IsBlobFieldClass(TClass FieldClass);

// The field class that holds values of a data type (TField for the kinds without one).
TClass FieldClassOf(TFieldType DataType);

// A dataset's fields in their order (or an object field's members). The list does not own
// them.
class TFields : public TObject {
  ORV_CLASS(TFields, TObject)
public:
  explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
  TDataSet* DataSet() const { return FDataSet; }
  int Count() const { return int(FList.size()); }
  // EListError "List index out of bounds (%d)".
  TField* Fields(int Index) const;
  void Add(TField* Field);
  void Remove(TField* Field);
  int IndexOf(TField* Field) const;
  void Clear() { FList.clear(); }
  // Without regard to case; nullptr when missing. A name "Parent.Child" (or "Array[1]")
  // finds the member of an object field.
  TField* FindField(const String& FieldName) const;
  // EDatabaseError "Field '%s' not found".
  TField* FieldByName(const String& FieldName) const;
  // EDatabaseError "Field '%s' not found" when no field has the name (or one of the names of
  // a ";"-separated list).
  void CheckFieldName(const String& FieldName) const;
  void CheckFieldNames(const String& FieldNames) const;
  // By 1-based column; nullptr when missing.
  TField* FieldByNumber(int FieldNo) const;
  // A new enumerator of these fields; the caller frees it.
  TFieldsEnumerator* GetEnumerator();
  // Replaces the list's lines with the names of these fields, in their order.
  void GetFieldNames(TStrings* List) const;

private:
  TDataSet* FDataSet;
  std::vector<TField*> FList;
};

}  // namespace orv
