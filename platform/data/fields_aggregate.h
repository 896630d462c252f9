#pragma once
// TAggregateField: a value over all the records of its dataset, from an Expression such as
// "SUM(Price)" or "AVG(Qty * Price)": SUM, AVG, MIN, MAX or COUNT of a record expression (the
// filter language's operands and arithmetic; COUNT(*) counts records). Null values are left
// out, as SQL does; an aggregate over no value is Null (COUNT gives 0).

#include "platform/data/fields.h"

#include <memory>

namespace orv {

class TDataExpression;

class TAggregateField : public TField {
  ORV_CLASS(TAggregateField, TField)
public:
  explicit TAggregateField(TComponent* AOwner);
  ~TAggregateField() override;

  // EDatabaseError naming the text when it is no aggregate expression; checked when set.
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& Value);
  // An inactive aggregate reads as Null.
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  // The type of the value: ftFloat for AVG, ftInteger for COUNT, else as set.
  TFieldType ResultType() const { return FResultType; }
  void SetResultType(TFieldType Value) { FResultType = Value; }
  String GroupingLevelText;

protected:
  Variant ComputedValue() const override;

private:
  enum TFunction { afSum, afAvg, afMin, afMax, afCount };
  String FExpression;
  TFunction FFunction = afSum;
  std::unique_ptr<TDataExpression> FOperand;  // none for COUNT(*)
  TFieldType FResultType = ftUnknown;
  bool FActive = true;
};

}  // namespace orv
