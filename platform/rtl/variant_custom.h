#pragma once
// Kinds of value that libraries add to the Variant (the platform's custom variant types): each
// has a type code from varFirstCustom on, keeps its data in a reference-counted object, and
// knows its conversions, arithmetic and comparisons. The Variant's general rules hand a value of
// such a kind to its type; the inline fast paths of numbers never see one.

#include "platform/rtl/dispatch.h"
#include "platform/rtl/variant.h"

#include <atomic>

namespace orv {

constexpr TVarType varFirstCustom = 0x010F;
constexpr TVarType varLastCustom = 0x07FF;

inline bool IsCustomVarType(TVarType Code) noexcept {
  return Code >= varFirstCustom && Code <= varLastCustom;
}

// The data of a custom value; copies of the value share it.
class TCustomVariantData : public IUnknown {
public:
  int AddRef() override { return FRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  int Release() override {
    const int count = FRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }

protected:
  ~TCustomVariantData() override = default;

private:
  std::atomic<int> FRefCount{0};
};

class TCustomVariantType {
public:
  // Registers the kind under the next free code.
  TCustomVariantType();
  virtual ~TCustomVariantType() = default;
  TCustomVariantType(const TCustomVariantType&) = delete;
  TCustomVariantType& operator=(const TCustomVariantType&) = delete;

  TVarType VarType() const { return FVarType; }
  // The kind's name, as VarTypeAsText gives it.
  virtual String Name() const = 0;
  // A value of this kind holding Data.
  Variant Make(TCustomVariantData* Data) const { return Variant::FromCustom(FVarType, Data); }
  // The data of a value of this kind (nullptr for a value of another kind).
  TCustomVariantData* DataOf(const Variant& Value) const;

  // A value of this kind as a value of a standard kind (varDouble, varUString, ...).
  // EVariantTypeCastError where it has none.
  virtual Variant CastTo(const Variant& Source, TVarType Dest) const = 0;
  // A value of another kind as a value of this one (VarAsType). EVariantTypeCastError where it
  // cannot be one.
  virtual Variant CastFrom(const Variant& Source) const = 0;
  // One operand (at least) of this kind, neither Null; the other as the script gave it. The
  // defaults refuse ("Invalid variant operation").
  virtual Variant BinaryOp(const Variant& Left, const Variant& Right, TVarOp Op) const;
  virtual TVariantRelationship Compare(const Variant& Left, const Variant& Right) const;
  virtual Variant UnaryOp(const Variant& Operand, TVarOp Op) const;

private:
  TVarType FVarType;
};

// The kind of a type code; nullptr for the standard ones.
const TCustomVariantType* FindCustomVariantType(TVarType Code);

// The general rules' entries for values of a custom kind. An operation runs in the custom
// operand's kind (of two custom kinds, the left one's); Null with anything gives Null, and is
// lower than every value.
Variant CustomCastTo(const Variant& Source, TVarType Dest);
Variant CustomBinaryOp(TVarOp Op, const Variant& Left, const Variant& Right);
TVariantRelationship CustomCompare(const Variant& Left, const Variant& Right);
Variant CustomUnaryOp(TVarOp Op, const Variant& Operand);

}  // namespace orv
