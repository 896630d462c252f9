#pragma once
// Late-bound automation objects. The platform reached such objects through COM; here an object
// that scripts can call by member name implements IDispatch, and a Variant of kind varDispatch
// holds a counted reference to it. The registry that creates automation objects by class name
// sits above this layer.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <atomic>
#include <span>

namespace orv {

// A reference-counted interface. The object frees itself when the last reference is released.
class IUnknown {
public:
  virtual int AddRef() = 0;
  virtual int Release() = 0;

protected:
  virtual ~IUnknown() = default;
};

enum TDispatchKind { dkMethod, dkPropertyGet, dkPropertyPut };

class IDispatch : public IUnknown {
public:
  // Calls the member Name: a method, or reads or writes a property (for dkPropertyPut the last
  // argument is the value). An empty name is the object's default member, which the variant
  // conversions read when a Dispatch value is used as a plain value. By-reference arguments are
  // Variants of kind varByRef | varVariant and may be written through. Unknown members raise.
  virtual Variant Invoke(const String& Name, TDispatchKind Kind, std::span<const Variant> Args) = 0;
};

// The usual implementation of the reference count: the object starts unreferenced and is deleted
// when the count returns to zero.
class TInterfacedDispatch : public IDispatch {
public:
  int AddRef() override { return ++FRefCount; }
  int Release() override {
    int count = --FRefCount;
    if (count == 0) delete this;
    return count;
  }
  int RefCount() const { return FRefCount; }

private:
  std::atomic<int> FRefCount{0};
};

}  // namespace orv
