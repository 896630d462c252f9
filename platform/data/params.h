#pragma once
// Query parameters: values bound to the ":name" placeholders of a command. Values are always
// bound by the driver, never spliced into the command's text.

#include "platform/classes/collections.h"
#include "platform/data/fields.h"

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace orv {

class TDataSet;
class TList;
class TParams;
class TStream;

ORV_ENUM(TParamType, ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult)

// Replaces the ":name" placeholders of a command (outside quotes, comments and "::" casts)
// by "?" and gives their names in order.
String ReplaceSQLPlaceholders(const String& SQL, std::vector<String>& Names);

// The data type a parameter takes from its first value.
TFieldType FieldTypeOfValue(const Variant& V);

// What the two parameter lists (TParams, TParameters) share. Names are separated by
// semicolons; several give a Variant array.
template <class TList>
Variant NamedParamValues(const TList& List, const String& Names) {
  const QStringList names = Names.split(u';', Qt::SkipEmptyParts);
  if (names.size() == 1) return List.ParamByName(names[0].trimmed())->Value();
  std::vector<Variant> values;
  for (const String& name : names) values.push_back(List.ParamByName(name.trimmed())->Value());
  return VarArrayOf(std::span<const Variant>(values));
}
template <class TList>
void SetNamedParamValues(TList& List, const String& Names, const Variant& Value) {
  const QStringList names = Names.split(u';', Qt::SkipEmptyParts);
  if (names.size() == 1) {
    List.ParamByName(names[0].trimmed())->SetValue(Value);
    return;
  }
  for (int i = 0; i < names.size(); ++i)
    List.ParamByName(names[i].trimmed())
        ->SetValue(Value.GetElement({VarArrayLowBound(Value, 1) + i}));
}
// Leaves one parameter per name: those still named keep their values, new ones are added.
template <class TList>
void MatchParamNames(TList& List, const std::vector<String>& Names) {
  List.BeginUpdate();
  for (int i = List.Count() - 1; i >= 0; --i) {
    const String name = List.Items(i)->Name();
    if (std::none_of(Names.begin(), Names.end(), [&](const String& n) {
          return n.compare(name, Qt::CaseInsensitive) == 0;
        }))
      List.Delete(i);
  }
  for (const String& name : Names)
    if (!List.FindParam(name)) static_cast<decltype(List.Items(0))>(List.Add())->SetName(name);
  List.EndUpdate();
}

// An object that a parameter carries (a dataset, a parameter list, a stream, any object). It
// frees the object with itself when it owns it; an object freed elsewhere first reads as nil
// (the object is known by its handle), so neither side frees it twice.
class TParamObject : public TObject {
  ORV_CLASS(TParamObject, TObject)
public:
  TParamObject(TObject* AObject, TFieldType ADataType, bool AInstanceOwner);
  ~TParamObject() override;
  TObject* Instance() const { return HandleToObject(FHandle); }
  TFieldType DataType() const { return FDataType; }
  bool InstanceOwner() const { return FInstanceOwner; }

private:
  friend class TParam;
  int FHandle;
  TFieldType FDataType;
  bool FInstanceOwner;
};

// A stream a parameter carries, with the number of its bytes to use (0: all to its end).
class TParamStreamObject : public TParamObject {
  ORV_CLASS(TParamStreamObject, TParamObject)
public:
  TParamStreamObject(TStream* AStream, TFieldType ADataType, bool AInstanceOwner,
                     int64_t AKnownSize = 0);
  int64_t KnownSize() const { return FKnownSize; }

private:
  int64_t FKnownSize;
};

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
  // The digits and decimals of a decimal value, and the characters or bytes of a text or
  // binary one, as the command declares them; a field gives its own (AssignField).
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  int NumericScale() const { return FNumericScale; }
  void SetNumericScale(int Value) { FNumericScale = Value; }
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  const Variant& Value() const { return FValue; }
  // Takes the value's type as the data type while none is set.
  void SetValue(const Variant& Value);
  bool IsNull() const { return !FObject && (VarIsNull(FValue) || VarIsClear(FValue)); }
  void Clear() {
    FValue = Variant::Null();
    FObject.reset();
    FBound = false;
  }
  // The bytes the value takes as the type (text with its terminating zero, in the 8-bit code
  // page or as UTF-16 for the wide types); 0 for objects. EDatabaseError "Parameter '%s' is
  // of an unknown type" without a type.
  int GetDataSize() const;
  // Whether the parameter holds a value of its own (any value set makes it bound, Clear
  // unbinds it), and the value in the store's own text, kept for the command.
  bool Bound() const { return FBound; }
  void SetBound(bool Value) { FBound = Value; }
  const String& NativeStr() const { return FNativeStr; }
  void SetNativeStr(const String& Value) { FNativeStr = Value; }

  // Objects carried (types ftDataSet, ftParams, ftStream, ftObject), freed with the parameter
  // when it owns them. A stream's bytes (from its position; KnownSize of them when above 0)
  // are read when it is set and are the value bound to a command.
  void SetDataSet(TDataSet* DataSet, bool InstanceOwner);
  void SetParams(TParams* Params, bool InstanceOwner);
  void SetStream(TStream* Stream, bool InstanceOwner, int64_t KnownSize = 0);
  // Nil when the parameter carries no object of that kind.
  TObject* AsObject() const;
  void SetAsObject(TObject* Value);
  TDataSet* AsDataSet() const;
  void SetAsDataSet(TDataSet* Value) { SetDataSet(Value, false); }
  TParams* AsParams() const;
  void SetAsParams(TParams* Value) { SetParams(Value, false); }
  TStream* AsStream() const;
  void SetAsStream(TStream* Value) { SetStream(Value, false); }
  // Another parameter gives its name, types and value.
  void Assign(TPersistent* Source) override;
  // The field's name, type and value; AssignFieldValue the field's type with the value given.
  void AssignField(TField* Field);
  void AssignFieldValue(TField* Field, const Variant& Value);
  // The bytes of a stream (from its position on) or a file, as a value of the blob type.
  void LoadFromStream(TStream* Stream, TFieldType BlobType);
  void LoadFromFile(const String& FileName, TFieldType BlobType);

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
  // The narrow and other typed values each set their own data type.
  void SetAsSmallInt(int32_t V) { SetTyped(ftSmallint, Variant(V)); }
  void SetAsShortInt(int32_t V) { SetTyped(ftShortint, Variant(V)); }
  void SetAsByte(int32_t V) { SetTyped(ftByte, Variant(V)); }
  void SetAsWord(int32_t V) { SetTyped(ftWord, Variant(V)); }
  void SetAsLongWord(int64_t V) { SetTyped(ftLongWord, Variant(static_cast<long long>(V))); }
  void SetAsSingle(double V) { SetTyped(db::ftSingle, Variant(double(float(V)))); }
  void SetAsDate(TDateTime V) { SetTyped(ftDate, Variant::FromDate(V)); }
  void SetAsTime(TDateTime V) { SetTyped(ftTime, Variant::FromDate(V)); }
  void SetAsMemo(const String& V) { SetTyped(ftMemo, Variant(V)); }
  void SetAsAnsiString(const String& V) { SetTyped(ftString, Variant(V)); }
  Currency AsCurrency() const { return IsNull() ? Currency{} : FValue.AsCurrency(); }
  void SetAsCurrency(Currency V) { SetTyped(ftCurrency, Variant(V)); }
  // The value as Currency (type ftBCD).
  Currency AsBCD() const { return IsNull() ? Currency{} : FValue.AsCurrency(); }
  void SetAsBCD(Currency V) { SetTyped(ftBCD, Variant(V)); }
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
  // The offset travels in the value's text, which keeps it.
  TSQLTimeStampOffset AsSQLTimeStampOffset() const;
  void SetAsSQLTimeStampOffset(const TSQLTimeStampOffset& V);

private:
  void SetTyped(TFieldType Type, const Variant& V) {
    FDataType = Type;
    FValue = V;
    FObject.reset();
    FBound = true;
  }
  void SetObject(TObject* Object, TFieldType Type, bool InstanceOwner);
  // Puts the holder in place of the one held; an object both hold is not freed by the old.
  void Hold(std::shared_ptr<TParamObject> Holder);
  TObject* ObjectOf(TFieldType Type) const;
  std::shared_ptr<TParamObject> FObject;
  String FNativeStr;
  bool FBound = false;
  String FName;
  TFieldType FDataType = ftUnknown;
  TParamType FParamType = ptInput;
  int FPrecision = 0;
  int FNumericScale = 0;
  int FSize = 0;
  Variant FValue = Variant::Null();
};

class TParams : public TOwnedCollection {
  ORV_CLASS(TParams, TOwnedCollection)
public:
  explicit TParams(TPersistent* AOwner = nullptr);

  TParam* Items(int Index) const { return static_cast<TParam*>(TCollection::Items(Index)); }
  TParam* AddParam(const String& Name);
  // Moves the parameter into this list (out of the one it was in); RemoveParam takes it out
  // of this list without freeing it, which the caller then owns.
  void AddParam(TParam* Value);
  void RemoveParam(TParam* Value);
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
  // Copies the type and value of each parameter of Value to the one of its name here.
  void AssignValues(TParams* Value);
  // The same parameters (names, types and values) in the same order.
  bool IsEqual(TParams* Value) const;
  // Adds the parameters named in the ";"-separated list to the list. EDatabaseError
  // "Parameter '%s' not found" for a name that is not there.
  void GetParamList(TList* List, const String& ParamNames) const;
};

}  // namespace orv
