#pragma once
// Fields: the typed view of one column (or of a looked-up value) of a dataset's current
// record, and the dataset's list of them.

#include "platform/classes/component.h"
#include "platform/data/db.h"
#include "platform/data/fmtbcd.h"
#include "platform/data/sqltimst.h"
#include "platform/rtl/variant.h"

#include <QByteArray>
#include <vector>

namespace orv {

class TDataSet;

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
// The field type that holds values of a Variant type code (a byte array: ftBlob); ftUnknown for
// codes no field holds.
TFieldType VarTypeToDataType(int VarType);

// Converts a value to what a column of that type holds: Null and Empty stay Null; integers
// keep 64 bits; BCD values travel as their exact decimal text. EConvertError or a Variant
// error when the value does not fit the type.
// Binary types keep bytes (a text gives its UTF-8 bytes); text types read bytes as text.
Variant ConvertToFieldType(const Variant& Value, TFieldType DataType);

class TField : public TComponent {
  ORV_CLASS(TField, TComponent)
public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Joins the dataset's field list (leaving the previous one). EDatabaseError
  // "Cannot perform this operation on an open dataset" while either is open.
  void SetDataSet(TDataSet* Value);
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind Value) { FFieldKind = Value; }
  // 1-based column of the dataset's records; 0 for fields that hold no column.
  int FieldNo() const { return FFieldNo; }
  int Index() const;
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  String DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& Value) { FDisplayLabel = Value; }
  int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : FSize; }
  void SetDisplayWidth(int Value) { FDisplayWidth = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool Value) { FRequired = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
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
  void Clear() { SetValue(Variant::Null()); }

  // Null reads as the empty text, 0 or False, as in the platform. Bytes read as text are
  // taken as UTF-8 (Windows-1252 where they are not).
  String AsString() const;
  // The value's bytes: a binary value unchanged, a text as UTF-8.
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& V);
  void SetAsString(const String& V);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t V) { SetValue(Variant(V)); }
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t V) { SetValue(Variant(static_cast<long long>(V))); }
  double AsFloat() const;
  void SetAsFloat(double V) { SetValue(Variant(V)); }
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
  void SetAsSQLTimeStamp(const TSQLTimeStamp& V) {
    SetValue(Variant::FromDate(SQLTimeStampToDateTime(V)));
  }

  // In form files a field is a child of its dataset: written inside it, joined to it on reading.
  bool HasParent() const override { return FDataSet != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ReadState(TReader* Reader) override;

private:
  friend class TDataSet;
  String GetText(bool ADisplayText) const;

  TDataSet* FDataSet = nullptr;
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
ORV_DECLARE_FIELD_CLASS(TNumericField, TField, ftUnknown)
ORV_DECLARE_FIELD_CLASS(TIntegerField, TNumericField, ftInteger)
ORV_DECLARE_FIELD_CLASS(TSmallintField, TIntegerField, ftSmallint)
ORV_DECLARE_FIELD_CLASS(TAutoIncField, TIntegerField, ftAutoInc)
ORV_DECLARE_FIELD_CLASS(TLargeintField, TNumericField, ftLargeint)
ORV_DECLARE_FIELD_CLASS(TFloatField, TNumericField, ftFloat)
ORV_DECLARE_FIELD_CLASS(TCurrencyField, TFloatField, ftCurrency)
ORV_DECLARE_FIELD_CLASS(TBCDField, TNumericField, ftBCD)
ORV_DECLARE_FIELD_CLASS(TFMTBCDField, TNumericField, ftFMTBcd)
ORV_DECLARE_FIELD_CLASS(TBooleanField, TField, ftBoolean)
ORV_DECLARE_FIELD_CLASS(TDateTimeField, TField, ftDateTime)
ORV_DECLARE_FIELD_CLASS(TDateField, TDateTimeField, ftDate)
ORV_DECLARE_FIELD_CLASS(TTimeField, TDateTimeField, ftTime)
ORV_DECLARE_FIELD_CLASS(TSQLTimeStampField, TField, ftTimeStamp)
ORV_DECLARE_FIELD_CLASS(TBlobField, TField, ftBlob)
ORV_DECLARE_FIELD_CLASS(TMemoField, TBlobField, ftMemo)
ORV_DECLARE_FIELD_CLASS(TWideMemoField, TBlobField, ftWideMemo)
ORV_DECLARE_FIELD_CLASS(TVariantField, TField, ftVariant)
#undef ORV_DECLARE_FIELD_CLASS

// The field class that holds values of a data type (TField for the kinds without one).
TClass FieldClassOf(TFieldType DataType);

// A dataset's fields in their order. The list does not own them.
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
  // Without regard to case; nullptr when missing.
  TField* FindField(const String& FieldName) const;
  // EDatabaseError "Field '%s' not found".
  TField* FieldByName(const String& FieldName) const;
  // By 1-based column; nullptr when missing.
  TField* FieldByNumber(int FieldNo) const;

private:
  TDataSet* FDataSet;
  std::vector<TField*> FList;
};

}  // namespace orv
