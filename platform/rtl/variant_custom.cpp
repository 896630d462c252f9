/*
 * Keeps the table of custom kinds and hands Variant operations to the kind that carries them out.
 * Constructing a TCustomVariantType enters it in the table and fixes its code;
 * FindCustomVariantType turns a code back into the object. The two-operand entries settle Null
 * first, then pick a kind from the operands and call its virtual method. A mutex guards both
 * entering and looking up.
 */
#include "platform/rtl/variant_custom.h"

#include "platform/rtl/exceptions.h"

#include <mutex>
#include <vector>

namespace orv {

namespace {

// The kinds by code, from varFirstCustom on. Kinds are made once, at start-up, and live as long
// as the program.
struct TCustomKinds {
  std::mutex Lock;
  std::vector<const TCustomVariantType*> Types;
};

// Built on first use, so kinds that are global objects in other source files can register whatever
// the order of initialization.
TCustomKinds& Kinds() {
  static TCustomKinds kinds;
  return kinds;
}

}  // namespace

TCustomVariantType::TCustomVariantType() {
  TCustomKinds& kinds = Kinds();
  std::lock_guard lock(kinds.Lock);
  // The code is the table position plus varFirstCustom, so the third kind gets 0x0111. Size and
  // push_back stay under one lock, or two kinds could draw the same code.
  FVarType = TVarType(varFirstCustom + kinds.Types.size());
  kinds.Types.push_back(this);
}

const TCustomVariantType* FindCustomVariantType(TVarType Code) {
  if (!IsCustomVarType(Code)) return nullptr;
  TCustomKinds& kinds = Kinds();
  std::lock_guard lock(kinds.Lock);
  const size_t index = size_t(Code - varFirstCustom);
  // A code in the custom range that no kind has taken yet also gives nullptr.
  return index < kinds.Types.size() ? kinds.Types[index] : nullptr;
}

TCustomVariantData* TCustomVariantType::DataOf(const Variant& Value) const {
  const Variant& v = Value.Deref();
  // The static_cast below checks nothing; this comparison is what vouches for the type.
  if (v.VType() != FVarType) return nullptr;
  return static_cast<TCustomVariantData*>(v.VUnknown());
}

Variant TCustomVariantType::BinaryOp(const Variant&, const Variant&, TVarOp) const {
  VarInvalidOp();
}

TVariantRelationship TCustomVariantType::Compare(const Variant&, const Variant&) const {
  VarInvalidOp();
}

Variant TCustomVariantType::UnaryOp(const Variant&, TVarOp) const { VarInvalidOp(); }

namespace {

const TCustomVariantType& KindOf(const Variant& Value) {
  const TCustomVariantType* type = FindCustomVariantType(Value.VType());
  if (!type) VarBadTypeError();
  return *type;
}

// The type an operation of two values runs in: the custom operand's (the left one's when both
// are custom).
const TCustomVariantType& OperationKind(const Variant& Left, const Variant& Right) {
  // When Left is not custom, Right has to be, otherwise KindOf raises the bad type error.
  return KindOf(IsCustomVarType(Left.VType()) ? Left : Right);
}

}  // namespace

Variant CustomCastTo(const Variant& Source, TVarType Dest) {
  return KindOf(Source).CastTo(Source, Dest);
}

Variant CustomBinaryOp(TVarOp Op, const Variant& Left, const Variant& Right) {
  if (Left.IsNull() || Right.IsNull()) return Variant::Null();
  return OperationKind(Left, Right).BinaryOp(Left, Right, Op);
}

TVariantRelationship CustomCompare(const Variant& Left, const Variant& Right) {
  if (Left.IsNull() || Right.IsNull()) {
    // Two Nulls compare equal here, although arithmetic on them gives Null.
    if (Left.IsNull() && Right.IsNull()) return vrEqual;
    return Left.IsNull() ? vrLessThan : vrGreaterThan;
  }
  return OperationKind(Left, Right).Compare(Left, Right);
}

Variant CustomUnaryOp(TVarOp Op, const Variant& Operand) {
  return KindOf(Operand).UnaryOp(Operand, Op);
}

}  // namespace orv
