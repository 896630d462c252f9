#pragma once
// What every binding library shares: reading a host call's arguments by the platform type they
// stand for, handing results and by-reference arguments back, record wrappers, and the checks
// that keep a stale or forged object reference from reaching host code.
//
// The generated wrappers (bindings/gen/bindgen.py) are written against these helpers only, so
// the conversion rules live in one place:
//
//   void TatTypesLibrary::__PtInRect(TatVirtualMachine* M) {
//     const TRect a0 = binding::ArgRecord<TRectWrapper>(M, 0);
//     const TPoint a1 = binding::ArgRecord<TPointWrapper>(M, 1);
//     M->ReturnOutputArg(Variant(bool(PtInRect(a0, a1))));
//   }

#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"
#include "source/core/record_wrapper.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"

#include <QByteArray>
#include <cstdint>
#include <span>

namespace orv {

class TatCustomScripter;
class TatScripterLibrary;
class TCollection;

namespace binding {

// ---- Arguments -------------------------------------------------------------------------------

inline int32_t ArgInteger(TatVirtualMachine* M, int I) { return VarToInteger(M->InputArg(I)); }
inline int64_t ArgInt64(TatVirtualMachine* M, int I) { return VarToInt64(M->InputArg(I)); }
inline uint64_t ArgUInt64(TatVirtualMachine* M, int I) { return M->InputArg(I).AsUInt64(); }
inline bool ArgBoolean(TatVirtualMachine* M, int I) { return M->InputArg(I).AsBoolean(); }
inline double ArgFloat(TatVirtualMachine* M, int I) { return M->InputArg(I).AsDouble(); }
inline Currency ArgCurrency(TatVirtualMachine* M, int I) { return M->InputArg(I).AsCurrency(); }
// A Comp: the number rounded to a 64-bit integer.
int64_t ArgComp(TatVirtualMachine* M, int I);
inline TDateTime ArgDateTime(TatVirtualMachine* M, int I) { return M->InputArg(I).AsDouble(); }
// Lenient text: Null gives the empty text.
inline String ArgString(TatVirtualMachine* M, int I) { return VarToString(M->InputArg(I)); }
// Strict text: Null is the value type's conversion error.
inline String ArgStrictString(TatVirtualMachine* M, int I) { return M->InputArg(I).AsString(); }
// The first UTF-16 unit of the text; character 0 for the empty text.
char16_t ArgChar(TatVirtualMachine* M, int I);
// The first byte of the text in the system code page; 0 for the empty text.
char ArgAnsiChar(TatVirtualMachine* M, int I);
inline Variant ArgVariant(TatVirtualMachine* M, int I) { return M->GetInputArg(I); }
// A character set: a text names its member characters; a number is a mask whose bit n stands
// for the character of code n (0 to 31). The members come back as a text.
String ArgCharSet(TatVirtualMachine* M, int I);

// The object an argument names (nullptr for 0). A value that names no live object, or an
// object that is not a C, is a run-time error rather than a crash.
template <class C>
C* ArgObject(TatVirtualMachine* M, int I) {
  return VarToObjectAs<C>(M->InputArg(I));
}
// An object argument that the member cannot do without: nil is a clear error.
[[noreturn]] void RaiseNilArgument();
template <class C>
C& NotNil(C* AObject) {
  if (!AObject) RaiseNilArgument();
  return *AObject;
}
// The object of a method call or property access, of class C.
TObject* SelfOf(TatVirtualMachine* M, TClass AClass);
template <class C>
C* Self(TatVirtualMachine* M) {
  return static_cast<C*>(SelfOf(M, C::StaticClass()));
}

// A record argument: the wrapper's record, or an all-zero record when the value is 0 or names
// an object of another class. A by-value record is read strictly (Null is a conversion error);
// a by-reference one starts from zero too when its variable holds nothing yet (Null or empty,
// as a fresh script variable does).
TObject* RecordWrapperArg(const Variant& V, bool AByRef);
template <class W>
typename W::TRecord ArgRecord(TatVirtualMachine* M, int I, bool AByRef = false) {
  if (W* wrapper = Is<W>(RecordWrapperArg(M->InputArg(I), AByRef))) return wrapper->ObjToRec();
  return typename W::TRecord{};
}

// A set argument: an integer mask whose bit n stands for member n, or an array of members (as
// a script writes a set: [loCaseInsensitive]); members 0 to 31 only. Bits beyond the bytes the
// platform's set occupies (1, 2 or 4) are dropped, as storing the mask into such a set drops
// them.
template <class S>
S ArgSet(TatVirtualMachine* M, int I) {
  const Variant& value = M->InputArg(I);
  uint32_t bits;
  if constexpr (requires { TypeInfoFor(std::type_identity<S>{}); })
    bits = uint32_t(VarIsArray(value) ? VarToSet(value, TypeInfoFor(std::type_identity<S>{}))
                                    : VarToInteger(value));
  else
    bits = uint32_t(VarIsArray(value) ? VarToSet(value, nullptr) : VarToInteger(value));
  if constexpr (requires { TypeInfoFor(std::type_identity<S>{}); }) {
    const uint8_t size = TypeInfoFor(std::type_identity<S>{})->Data.SetSize;
    if (size == 1) bits &= 0xFFu;
    if (size == 2) bits &= 0xFFFFu;
  }
  return S::FromBits(uint64_t(bits));
}

// An indexed property's index d.
inline int32_t IndexInteger(TatVirtualMachine* M, int D) { return VarToInteger(M->ArrayIndex(D)); }
inline String IndexString(TatVirtualMachine* M, int D) { return VarToString(M->ArrayIndex(D)); }

// ---- Results ---------------------------------------------------------------------------------

inline Variant CharResult(char16_t C) { return Variant(String(QChar(C))); }
// A set as the mask of its members 0 to 31.
template <class S>
Variant SetResult(const S& ASet) {
  return Variant(int32_t(uint32_t(ASet.Bits())));
}
inline Variant DateResult(TDateTime D) { return Variant::FromDate(D); }
// A new record wrapper for the record. The script owns it; what it still holds when its
// scripter goes is freed then.
Variant RecordWrapperResult(TatCustomScripter* AScripter, TatRecordWrapper* AWrapper);
// A new object that a routine hands to the script, as its reference (0 for nullptr). The script
// owns it; what it still holds when its scripter goes is freed then.
int32_t ScriptOwnedResult(TatCustomScripter* AScripter, TObject* AObject);
template <class W>
Variant RecordResult(TatCustomScripter* AScripter, const typename W::TRecord& ARecord) {
  return RecordWrapperResult(AScripter, new W(ARecord));
}

// ---- Objects ---------------------------------------------------------------------------------

// Creates an object for a constructor called on the machine's current class: the class named in
// the script's call when it is C or a descendant that the class reference can create with the
// same arguments, else by AMake. AfterConstruction runs before the object is returned.
TObject* ConstructFor(TatVirtualMachine* M, TClass AClass, bool APlain, TComponent* AOwner,
                      TObject* (*AMake)(void*), void* AContext);
template <class C, class F>
Variant Construct(TatVirtualMachine* M, F&& AMake, bool APlain = false,
                  TComponent* AOwner = nullptr) {
  auto make = [](void* AContext) -> TObject* { return (*static_cast<F*>(AContext))(); };
  return ObjectToVar(ConstructFor(M, C::StaticClass(), APlain, AOwner, make, &AMake));
}
// The class a constructor called through the script's class builds: that class when it is
// ABase or descends from it, else ABase.
TClass ClassToBuild(TatVirtualMachine* M, TClass ABase);
// A collection item of the class a constructor called through the script's class builds (see
// ClassToBuild), added to ACollection; an error when that class makes no items.
TObject* ConstructItem(TatVirtualMachine* M, TClass ABase, TCollection* ACollection);
// Frees the object of the call (Destroy).
void DestroySelf(TatVirtualMachine* M);

// ---- Refusals --------------------------------------------------------------------------------

// A routine this platform cannot offer: raises ENotSupportedException "'<name>' is not
// available on this platform".
[[noreturn]] void NotAvailable(const char* AName);
// A routine the system refuses for safety: raises EInvalidOperation with the reason.
[[noreturn]] void Refuse(const char* AName, const char* AReason);

// ---- Event adapters ------------------------------------------------------------------------

// Puts the adapter of an event type into the engine's shared adapter list (replacing one of the
// same type), so that scripts can bind routines to events of that type on any host object.
void RegisterEventAdapter(const char* AEventType, PTypeInfo ARttiInfo,
                          TClass ADispatcherClass, TMethodCode AHandler);
// The event type has an adapter in the engine's list.
bool IsEventAdapterRegistered(const String& AEventType);

// ---- Registration bookkeeping ----------------------------------------------------------------

// One registration of a library's table, as the generator records it (for tests and tools).
enum TBindingSort : uint8_t {
  bsClass, bsMethod, bsProperty, bsConstant, bsAdapter
};
struct TBindingRow {
  TBindingSort Sort;
  const char* ClassName;  // the script class the member is registered on
  const char* Name;
  // Registered although the library's own list has no such row (see the table).
  bool Extra = false;
  // Its wrapper answers "not available on this platform" (NotAvailable).
  bool NotAvailable = false;
};
// What a library has in full, by sort; -1 where its table states no total.
struct TBindingTotals {
  int Classes, Methods, Properties, Constants, Adapters;
};

}  // namespace binding
}  // namespace orv
