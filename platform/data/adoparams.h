#pragma once
// The parameters of ADO commands and datasets: values bound to the ":name" placeholders (or,
// for stored procedures, to the procedure's arguments in order), with a direction. Values are
// always bound by the driver, never spliced into the command's text.

#include "platform/classes/collections.h"
#include "platform/data/fields.h"

#include <vector>

namespace orv {

class TADOCommand;
class TList;
class TStream;

ORV_ENUM(TParameterDirection, pdUnknown, pdInput, pdOutput, pdInputOutput, pdReturnValue)
ORV_ENUM(TParameterAttribute, paSigned, paNullable, paLong)
using TParameterAttributes = TSet<TParameterAttribute>;
ORV_SET_TYPEINFO(TParameterAttributes, TParameterAttribute)

class TParameters;

class TParameter : public TCollectionItem {
  ORV_CLASS(TParameter, TCollectionItem)
public:
  explicit TParameter(TCollection* ACollection);

  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType Value) { FDataType = Value; }
  TParameterDirection Direction() const { return FDirection; }
  void SetDirection(TParameterDirection Value) { FDirection = Value; }
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  int NumericScale() const { return FNumericScale; }
  void SetNumericScale(int Value) { FNumericScale = Value; }
  TParameterAttributes Attributes() const { return FAttributes; }
  void SetAttributes(TParameterAttributes Value) { FAttributes = Value; }
  const Variant& Value() const { return FValue; }
  // Takes the value's type as the data type while none is set.
  void SetValue(const Variant& Value);
  bool IsInput() const { return FDirection != pdOutput && FDirection != pdReturnValue; }
  TParameters* Parameters() const;

  // Binary values: appended to, or read whole from a file or stream (as bytes; a text type
  // reads them as UTF-8 text).
  void AppendChunk(const Variant& Val);
  void LoadFromFile(const String& FileName, TFieldType DataType);
  void LoadFromStream(TStream* Stream, TFieldType DataType);
  void Assign(TPersistent* Source) override;

private:
  void LoadBytes(const QByteArray& Bytes, TFieldType DataType);
  String FName;
  TFieldType FDataType = ftUnknown;
  TParameterDirection FDirection = pdInput;
  TParameterAttributes FAttributes;
  int FSize = 0;
  int FPrecision = 0;
  int FNumericScale = 0;
  Variant FValue = Variant::Null();
};

class TParameters : public TOwnedCollection {
  ORV_CLASS(TParameters, TOwnedCollection)
public:
  explicit TParameters(TPersistent* AOwner = nullptr);

  TParameter* Items(int Index) const {
    return static_cast<TParameter*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TParameter* Value) { TCollection::SetItems(Index, Value); }
  TParameter* AddParameter() { return static_cast<TParameter*>(Add()); }
  TParameter* CreateParameter(const String& Name, TFieldType DataType,
                              TParameterDirection Direction, int Size, const Variant& Value);
  // Without regard to case; nullptr when missing.
  TParameter* FindParam(const String& Value) const;
  // EADOError "Parameter %s not found".
  TParameter* ParamByName(const String& Value) const;
  // Several names separated by semicolons read and write a Variant array.
  Variant ParamValues(const String& ParamName) const;
  void SetParamValues(const String& ParamName, const Variant& Value);
  // Adds the parameters named (separated by semicolons) to the list.
  void GetParamList(TList* List, const String& ParamNames) const;
  // The values of the parameters of the same names.
  void AssignValues(TParameters* Value);
  // Same names, types and values, in the same order.
  bool IsEqual(TParameters* Value) const;
  // The command text with "?" for each ":name"; with DoCreate the list afterwards holds one
  // parameter per name, keeping the values of those it already had.
  String ParseSQL(const String& SQL, bool DoCreate, std::vector<String>* Names = nullptr);
  // Reads a stored procedure's arguments from the database; False where nothing can tell
  // them (the owner is no stored procedure, or the driver has no catalog of procedures).
  bool Refresh();
  // The command that owns the list; nullptr for a dataset's.
  TADOCommand* Command() const;
};

}  // namespace orv
