#pragma once
// Check constraints: expressions (see filterexpr.h) that a record must not make false. A
// dataset checks its record constraints when a record is posted; a field checks its own
// CustomConstraint when it gets a value, where any name in the expression stands for that value.

#include "platform/classes/collections.h"
#include "platform/rtl/variant.h"

#include <memory>

namespace orv {

class TDataSet;
class TField;
class TDataExpression;

// The message of a failed constraint that has no ErrorMessage.
String ConstraintFailedMessage();

class TCheckConstraint : public TCollectionItem {
  ORV_CLASS(TCheckConstraint, TCollectionItem)
public:
  explicit TCheckConstraint(TCollection* ACollection);
  ~TCheckConstraint() override;

  const String& CustomConstraint() const { return FCustomConstraint; }
  void SetCustomConstraint(const String& Value);
  const String& ErrorMessage() const { return FErrorMessage; }
  void SetErrorMessage(const String& Value) { FErrorMessage = Value; Changed(false); }
  bool FromDictionary() const { return FFromDictionary; }
  void SetFromDictionary(bool Value) { FFromDictionary = Value; }
  // The server's own constraint, kept for display: the server enforces it.
  const String& ImportedConstraint() const { return FImportedConstraint; }
  void SetImportedConstraint(const String& Value) { FImportedConstraint = Value; }
  void Assign(TPersistent* Source) override;

  // EDatabaseError when CustomConstraint is false for the dataset's current record (or its
  // text is no expression, or names a field the dataset lacks).
  void Check(TDataSet* DataSet) const;

protected:
  String GetDisplayName() const override;

private:
  String FCustomConstraint, FErrorMessage, FImportedConstraint;
  mutable std::unique_ptr<TDataExpression> FExpression;
  bool FFromDictionary = true;
};

class TCheckConstraints : public TOwnedCollection {
  ORV_CLASS(TCheckConstraints, TOwnedCollection)
public:
  explicit TCheckConstraints(TPersistent* AOwner);
  TCheckConstraint* Items(int Index) const {
    return static_cast<TCheckConstraint*>(TCollection::Items(Index));
  }
  void SetItems(int Index, TCheckConstraint* Value) { TCollection::SetItems(Index, Value); }
  TCheckConstraint* Add() { return static_cast<TCheckConstraint*>(TCollection::Add()); }
};

// A field's CustomConstraint against a value it is to take; EDatabaseError with Message (or
// the general text) when the constraint is false.
void CheckFieldConstraint(const String& Constraint, const String& Message, const Variant& Value);

}  // namespace orv
