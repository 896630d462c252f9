#pragma once
// Late-bound automation objects. The platform reached such objects through COM; here an object
// that scripts can call by member name implements IDispatch, and a Variant of kind varDispatch
// holds a counted reference to it. The registry that creates automation objects by class name
// sits above this layer.

#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <atomic>
#include <cstdint>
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

// The automation side of a dispatch object: members by number, arguments in automation order,
// failures as status codes with an exception record.
using TDispID = int32_t;
constexpr TDispID DISPID_VALUE = 0;         // the default member (empty name)
constexpr TDispID DISPID_UNKNOWN = -1;
constexpr TDispID DISPID_PROPERTYPUT = -3;  // names the assigned value of a property put

// Invocation flags; late binding passes method and property get together when it cannot tell.
constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;

// Status codes (HRESULT values, negative for failures).
constexpr int32_t S_OK = 0;
constexpr int32_t DISP_E_MEMBERNOTFOUND = int32_t(0x80020003u);
constexpr int32_t DISP_E_PARAMNOTFOUND = int32_t(0x80020004u);
constexpr int32_t DISP_E_UNKNOWNNAME = int32_t(0x80020006u);
constexpr int32_t DISP_E_EXCEPTION = int32_t(0x80020009u);
constexpr int32_t DISP_E_BADPARAMCOUNT = int32_t(0x8002000Eu);

// The arguments of an invocation: named arguments first, then the positional ones from the
// last to the first, as automation passes them. An argument of kind varByRef | varVariant may
// be written through.
struct TDispParams {
  Variant* Args = nullptr;
  const TDispID* NamedArgs = nullptr;
  int ArgCount = 0;       // named and positional together
  int NamedArgCount = 0;
};

// What an object reports about a failed invocation (status DISP_E_EXCEPTION).
struct TExcepInfo {
  String Source;
  String Description;
};

class IDispatch : public IUnknown {
public:
  // Calls the member Name: a method, or reads or writes a property (for dkPropertyPut the last
  // argument is the value). An empty name is the object's default member, which the variant
  // conversions read when a Dispatch value is used as a plain value. By-reference arguments are
  // Variants of kind varByRef | varVariant and may be written through. Unknown members raise.
  virtual Variant Invoke(const String& Name, TDispatchKind Kind, std::span<const Variant> Args) = 0;

  // The automation entry points, which late binding uses. The defaults serve an object that
  // implements only Invoke above: every name gets a process-wide number (so every name is
  // found; an object that knows its members answers DISP_E_UNKNOWNNAME itself), the arguments
  // are put back in written order with a property put's value last, and an exception raised
  // by Invoke becomes DISP_E_EXCEPTION with the exception's class as the source and its
  // message as the description.
  virtual int32_t GetIDsOfNames(const String& AName, TDispID& ADispID);
  virtual int32_t InvokeByID(TDispID ADispID, uint16_t AFlags, TDispParams& AParams,
                             Variant* AResult, TExcepInfo* AExcepInfo);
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
