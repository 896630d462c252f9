/*
 * Computes one value over the rows a dataset displays, from a function name and a record
 * expression. SetExpression splits and parses the text once; ComputedValue then scans the rows on
 * each call and keeps no result between calls. The two share FFunction and FOperand, where a null
 * FOperand means that rows are counted without evaluating anything.
 */
#include "platform/data/fields_aggregate.h"

#include "platform/data/dataset.h"
#include "platform/data/filterexpr.h"

#include <QRegularExpression>

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TAggregateField, "DB",
  ORV_PROPERTY(Active, Active, SetActive).Default(true),
  ORV_PROPERTY(Expression, Expression, SetExpression))

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner) {
  SetFieldKind(fkAggregate);
  SetVisible(false);
}

TAggregateField::~TAggregateField() = default;

void TAggregateField::SetExpression(const String& Value) {
  // The greedy group runs to the last closing parenthesis, so "SUM((A + B) * C)" gives the operand
  // "(A + B) * C".
  static const QRegularExpression call(QStringLiteral(R"(^\s*(\w+)\s*\((.*)\)\s*$)"),
                                       QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = call.match(Value);
  const String name = match.captured(1).toUpper();
  // The order must match TFunction, because the index found is cast to it: "MAX" gives 3, which is
  // afMax.
  static const char* const Names[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
  int function = -1;
  for (int i = 0; i < 5; ++i)
    if (name == QLatin1String(Names[i])) function = i;
  // Blank text clears the aggregate; tested before the validity check, which would reject it.
  if (Value.trimmed().isEmpty()) {
    FExpression.clear();
    FOperand.reset();
    return;
  }
  if (!match.hasMatch() || function < 0)
    throw EDatabaseError(
        QStringLiteral("Invalid aggregate expression '%1': SUM, AVG, MIN, MAX or COUNT of a "
                       "record expression expected").arg(Value));
  const String operand = match.captured(2).trimmed();
  // Parsed into a local first, so a parse error leaves the previous expression in force.
  std::unique_ptr<TDataExpression> parsed;
  if (!(function == afCount && operand == QLatin1String("*")))
    parsed = std::make_unique<TDataExpression>(operand);
  FFunction = TFunction(function);
  FOperand = std::move(parsed);
  FExpression = Value;
  if (FFunction == afAvg) FResultType = ftFloat;
  if (FFunction == afCount) FResultType = ftInteger;
}

Variant TAggregateField::ComputedValue() const {
  TDataSet* dataSet = DataSet();
  if (!FActive || FExpression.isEmpty() || !dataSet || !dataSet->Active())
    return Variant::Null();
  // Looked up once, in the order of Names(), since Evaluate asks for operands by that index.
  std::vector<TField*> fields;
  if (FOperand)
    for (const String& name : FOperand->Names()) fields.push_back(dataSet->FieldByName(name));
  Variant result = Variant::Null();
  int64_t count = 0;
  for (int row = 0; row < dataSet->DisplayRowCount(); ++row) {
    TDataSet::TDisplayRowScope scope(dataSet, row);
    if (!FOperand) {
      ++count;
      continue;
    }
    const Variant v =
        FOperand->Evaluate([&](int i) { return fields[size_t(i)]->Value(); });
    if (v.IsNull() || v.IsEmpty()) continue;
    ++count;
    // The first value seeds the result, so no zero of a particular type is needed. Values 2, Null
    // and 4 give sum 6 and count 2, hence an AVG of 3.
    if (result.IsNull()) {
      result = v;
    } else if (FFunction == afSum || FFunction == afAvg) {
      result = result + v;
    } else if (FFunction == afMin ? v < result : FFunction == afMax && v > result) {
      result = v;
    }
  }
  if (FFunction == afCount) return Variant(static_cast<long long>(count));
  // With no values the result is still Null, and the division by zero is avoided.
  if (FFunction == afAvg) return count ? Variant(result.AsDouble() / double(count)) : result;
  return result;
}

}  // namespace orv
