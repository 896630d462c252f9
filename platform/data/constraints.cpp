/*
 * Evaluates constraint expressions against a record or a single value and raises an error when the
 * result is false. TCheckConstraint compiles its text at the first Check and keeps the compiled
 * form until the text changes. CheckFieldConstraint does the same test for one value without
 * keeping anything. Both share IsFalse and Failed, so Null results and missing messages are
 * treated alike.
 */
#include "platform/data/constraints.h"

#include "platform/data/dataset.h"
#include "platform/data/filterexpr.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TCheckConstraint, "DB",
  ORV_PROPERTY(CustomConstraint, CustomConstraint, SetCustomConstraint),
  ORV_PROPERTY(ErrorMessage, ErrorMessage, SetErrorMessage),
  ORV_PROPERTY(FromDictionary, FromDictionary, SetFromDictionary).Default(true),
  ORV_PROPERTY(ImportedConstraint, ImportedConstraint, SetImportedConstraint))
ORV_IMPLEMENT_CLASS(TCheckConstraints, "DB")

String ConstraintFailedMessage() { return QStringLiteral("Record or field constraint failed."); }

namespace {

[[noreturn]] void Failed(const String& message) {
  throw EDatabaseError(message.isEmpty() ? ConstraintFailedMessage() : message);
}

// False fails; unknown (a Null in the expression) passes, as in SQL.
bool IsFalse(const Variant& v) { return !VarIsNull(v) && !VarIsClear(v) && !v.AsBoolean(); }

}  // namespace

TCheckConstraint::TCheckConstraint(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Defined here because the unique_ptr member needs the complete TDataExpression to delete it, and
// the header only declares that class.
TCheckConstraint::~TCheckConstraint() = default;

void TCheckConstraint::SetCustomConstraint(const String& Value) {
  FCustomConstraint = Value;
  // The compiled expression belongs to the old text; if it were kept, Check would go on testing
  // the old constraint.
  FExpression.reset();
  Changed(false);
}

void TCheckConstraint::Assign(TPersistent* Source) {
  auto* other = Is<TCheckConstraint>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  FErrorMessage = other->FErrorMessage;
  FFromDictionary = other->FFromDictionary;
  FImportedConstraint = other->FImportedConstraint;
  // Goes through the setter so that the compiled expression of the old text is dropped.
  SetCustomConstraint(other->FCustomConstraint);
}

String TCheckConstraint::GetDisplayName() const {
  return FCustomConstraint.isEmpty() ? FImportedConstraint : FCustomConstraint;
}

void TCheckConstraint::Check(TDataSet* DataSet) const {
  if (FCustomConstraint.trimmed().isEmpty()) return;
  // Compiled on first use, so text that cannot be parsed raises here and not when it is set.
  if (!FExpression) FExpression = std::make_unique<TDataExpression>(FCustomConstraint);
  std::vector<TField*> fields;
  // The evaluator asks for values by index into Names(), so the fields must be collected in that
  // same order. They are looked up on each call, as the dataset may differ.
  for (const String& name : FExpression->Names()) fields.push_back(DataSet->FieldByName(name));
  const Variant result =
      FExpression->Evaluate([&](int i) { return fields[size_t(i)]->Value(); });
  if (IsFalse(result)) Failed(FErrorMessage);
}

TCheckConstraints::TCheckConstraints(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TCheckConstraint::StaticClass()) {}

void CheckFieldConstraint(const String& Constraint, const String& Message, const Variant& Value) {
  if (Constraint.trimmed().isEmpty()) return;
  const TDataExpression expression(Constraint);
  // The index is ignored: every name gets the same value, so "x > 0" with -1 is false and raises.
  if (IsFalse(expression.Evaluate([&](int) { return Value; }))) Failed(Message);
}

}  // namespace orv
