#pragma once
// Query parameters: values bound to the ":name" placeholders of a command. Values are always
// bound by the driver, never spliced into the command's text.

#include "platform/classes/collections.h"
#include "platform/data/fields.h"

#include <vector>

namespace orv {

ORV_ENUM(TParamType, ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult)

class TParam : public TCollectionItem {
  ORV_CLASS(TParam, TCollectionItem)
public:
  explicit TParam(TCollection* ACollection);

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  TParamType ParamType() const { return FParamType; }
  void SetParamType(TParamType Value) { FParamType = Value; }
  const Variant& Value() const { return FValue; }
  // Takes the value's type as the data type while none is set.
  void SetValue(const Variant& Value);
  bool IsNull() const { return VarIsNull(FValue) || VarIsClear(FValue); }
  void Clear() { FValue = Variant::Null(); }
  // Another parameter gives its name, types and value.
  void Assign(TPersistent* Source) override;

  String AsString() const { return IsNull() ? String() : VarToStr(FValue); }
  void SetAsString(const String& V) { SetTyped(ftWideString, Variant(V)); }
  int32_t AsInteger() const { return IsNull() ? 0 : FValue.AsInteger(); }
  void SetAsInteger(int32_t V) { SetTyped(ftInteger, Variant(V)); }
  int64_t AsLargeInt() const { return IsNull() ? 0 : FValue.AsInt64(); }
  void SetAsLargeInt(int64_t V) { SetTyped(ftLargeint, Variant(static_cast<long long>(V))); }
  double AsFloat() const { return IsNull() ? 0 : FValue.AsDouble(); }
  void SetAsFloat(double V) { SetTyped(ftFloat, Variant(V)); }
  bool AsBoolean() const { return IsNull() ? false : FValue.AsBoolean(); }
  void SetAsBoolean(bool V) { SetTyped(ftBoolean, Variant(V)); }
  TDateTime AsDateTime() const { return IsNull() ? 0 : FValue.AsDate(); }
  void SetAsDateTime(TDateTime V) { SetTyped(ftDateTime, Variant::FromDate(V)); }
  TBcd AsFMTBCD() const { return IsNull() ? NullBcd : StrToBcd(VarToStr(FValue)); }
  // Keeps every digit: the value travels as its decimal text.
  void SetAsFMTBCD(const TBcd& V) {
    SetTyped(ftFMTBcd, Variant(BcdToStr(V, TFormatSettings::Default())));
  }
  TSQLTimeStamp AsSQLTimeStamp() const {
    return IsNull() ? NullSQLTimeStamp : DateTimeToSQLTimeStamp(AsDateTime());
  }
  void SetAsSQLTimeStamp(const TSQLTimeStamp& V) {
    SetTyped(ftTimeStamp, Variant::FromDate(SQLTimeStampToDateTime(V)));
  }

private:
  void SetTyped(TFieldType Type, const Variant& V) {
    FDataType = Type;
    FValue = V;
  }
  String FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = ptInput;
  Variant FValue = Variant::Null();
};

class TParams : public TOwnedCollection {
  ORV_CLASS(TParams, TOwnedCollection)
public:
  explicit TParams(TPersistent* AOwner = nullptr);

  TParam* Items(int Index) const { return static_cast<TParam*>(TCollection::Items(Index)); }
  TParam* AddParam(const String& Name);
  // Without regard to case; nullptr when missing.
  TParam* FindParam(const String& Name) const;
  // EDatabaseError "Parameter '%s' not found".
  TParam* ParamByName(const String& Name) const;
  // Several names separated by semicolons read and write a Variant array.
  Variant ParamValues(const String& Names) const;
  void SetParamValues(const String& Names, const Variant& Value);

  // Reads the ":name" placeholders of a command (outside quotes, comments and "::" casts),
  // returns the text with each one replaced by "?" and their names in order. With
  // CreateParams the list afterwards holds one parameter per name, keeping the values of
  // those it already had.
  String ParseSQL(const String& SQL, bool CreateParams, std::vector<String>* Names = nullptr);
};

}  // namespace orv
