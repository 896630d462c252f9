#pragma once
// Calls into shared libraries. A library is named by its file name ("libm.so.6") or a path and
// loaded once per process; its functions are found by exported name and called with this
// platform's C calling convention through libffi. The caller describes every argument and the
// result by a TForeignType and hands over the argument values already in native form.
//
//   void* cosine = ForeignFunction("libm.so.6", "cos");
//   TForeignSignature signature(foDouble, {foDouble});
//   double x = 0.5;
//   void* values[] = {&x};
//   TForeignValue result = signature.Call(cosine, values);   // result.Double

#include "platform/rtl/types.h"

#include <cstdint>
#include <memory>
#include <span>

namespace orv {

enum TForeignType : uint8_t {
  foVoid,
  foUInt8,
  foSInt8,
  foUInt16,
  foSInt16,
  foUInt32,
  foSInt32,
  foUInt64,
  foSInt64,
  foFloat,
  foDouble,
  foLongDouble,  // the C long double: the 80-bit extended type on x86 processors
  foPointer,
};

// Whether the C long double of this processor is the 80-bit extended type.
constexpr bool ForeignLongDoubleIsExtended() {
#if defined(__x86_64__) || defined(__i386__)
  return true;
#else
  return false;
#endif
}

// A result as the called function left it, read by its declared type: narrow integers are cut
// to their width and extended to 64 bits by their signedness.
union TForeignValue {
  int64_t Int64;
  uint64_t UInt64;
  float Single;
  double Double;
  long double Extended;
  void* Pointer;
};

// The module of a library: one already in the process is used as it is; otherwise it is loaded,
// once. Exception "Cannot load library %s" (the name as given) when it cannot be loaded.
void* ForeignLibrary(const String& ALibraryName);
// The exported function of a library. Exception "Function %s not found in library %s".
void* ForeignFunction(const String& ALibraryName, const String& AFunctionName);
// How many modules ForeignLibrary has loaded itself (not found already in the process).
int ForeignLibraryLoadCount();

// A call interface prepared once for a result type and a list of argument types.
class TForeignSignature {
public:
  TForeignSignature(TForeignType AResult, std::span<const TForeignType> AArguments);
  TForeignSignature(TForeignType AResult, std::initializer_list<TForeignType> AArguments)
      : TForeignSignature(AResult, std::span<const TForeignType>(AArguments.begin(),
                                                                 AArguments.size())) {}
  ~TForeignSignature();
  TForeignSignature(const TForeignSignature&) = delete;
  TForeignSignature& operator=(const TForeignSignature&) = delete;

  int ArgumentCount() const;
  // Calls AEntry with one pointer per argument to its value in native form.
  TForeignValue Call(void* AEntry, void* const* AArgumentValues) const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace orv
