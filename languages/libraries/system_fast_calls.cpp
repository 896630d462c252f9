// Fast forms of the system library's common routines (fast_host_call.h): the same results as
// the routines for the argument kinds that need no conversion; anything else goes to the
// routine itself.

#include "languages/libraries/system_routines.h"

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "source/core/fast_host_call.h"

#include <climits>
#include <cmath>

namespace orv {

namespace {

// An integer argument as GetInputArgAsInteger reads it (an Int64 keeps its low 32 bits).
bool ReadInt32(const Variant& AValue, int32_t& AResult) {
  if (AValue.VType() == varInteger) {
    AResult = AValue.VInteger();
    return true;
  }
  if (AValue.VType() == varInt64) {
    // The cast drops the upper half without a range check: 4294967298 (2^32 + 2) reads as 2, and
    // 4294967295 reads as -1.
    AResult = int32_t(uint64_t(AValue.VInt64()));
    return true;
  }
  return false;
}

// VString() is read below only after this test has passed; a text held in another variant kind is
// left to the routine.
bool IsText(const Variant& AValue) { return AValue.VType() == varUString; }

// False means that no answer was given and AResult is untouched, so the routine can still run on
// the same arguments. Arrays, which Length also takes, go that way.
bool FastLength(const Variant* const* AArgs, int ACount, Variant& AResult) {
  if (ACount != 1 || !IsText(*AArgs[0])) return false;
  const qsizetype length = AArgs[0]->VString().size();
  if (length > MaxStringLength) return false;
  AResult.SetInteger(int32_t(length));
  return true;
}

// The result is a Double for whole numbers too: -3 gives 3.0. Widening before fabs keeps the
// lowest Integer in range, so -2147483648 gives 2147483648.0.
bool FastAbs(const Variant* const* AArgs, int ACount, Variant& AResult) {
  if (ACount != 1) return false;
  const Variant& x = *AArgs[0];
  double value;
  switch (x.VType()) {
    case varInteger: value = double(x.VInteger()); break;
    case varInt64: value = double(x.VInt64()); break;
    case varDouble: value = x.VDouble(); break;
    default: return false;
  }
  AResult.SetDouble(std::fabs(value));
  return true;
}

bool FastCopy(const Variant* const* AArgs, int ACount, Variant& AResult) {
  // A call with two arguments keeps this count, which asks for everything from index on. ACount is
  // tested first, so AArgs[2] is read only when there is a third argument.
  int32_t index, count = INT_MAX;
  if ((ACount != 2 && ACount != 3) || !IsText(*AArgs[0]) || !ReadInt32(*AArgs[1], index) ||
      (ACount == 3 && !ReadInt32(*AArgs[2], count)))
    return false;
  AResult = Variant(Copy(AArgs[0]->VString(), index, count));
  return true;
}

bool FastPos(const Variant* const* AArgs, int ACount, Variant& AResult) {
  if (ACount != 2 || !IsText(*AArgs[0]) || !IsText(*AArgs[1])) return false;
  AResult.SetInteger(Pos(AArgs[0]->VString(), AArgs[1]->VString()));
  return true;
}

// With the text function as a template argument, each instance is a plain function of the
// signature that RegisterFastHostCall takes.
template <String (*AFunction)(const String&)>
bool FastText(const Variant* const* AArgs, int ACount, Variant& AResult) {
  if (ACount != 1 || !IsText(*AArgs[0])) return false;
  AResult = Variant(AFunction(AArgs[0]->VString()));
  return true;
}

// An Int64 is taken whole, unlike in ReadInt32: 4294967298 becomes a text of ten digits, not "2".
bool FastIntToStr(const Variant* const* AArgs, int ACount, Variant& AResult) {
  if (ACount != 1) return false;
  const Variant& x = *AArgs[0];
  int64_t value;
  if (x.VType() == varInteger)
    value = x.VInteger();
  else if (x.VType() == varInt64)
    value = x.VInt64();
  else
    return false;
  AResult = Variant(IntToStr(value));
  return true;
}

// A text that is no integer raises in the routine, with its message.
bool FastStrToInt(const Variant* const* AArgs, int ACount, Variant& AResult) {
  int32_t value;
  if (ACount != 1 || !IsText(*AArgs[0]) || !TryStrToInt(AArgs[0]->VString(), value))
    return false;
  AResult.SetInteger(value);
  return true;
}

}  // namespace

// The local static runs the registrations on the first call only, so every library that is
// initialised may call this.
void RegisterSystemFastCalls() {
  static const bool registered = [] {
    // The last argument must agree with what the fast form writes: Number for SetInteger and
    // SetDouble, Text for a string.
    RegisterFastHostCall(LengthProc, FastLength, TFastHostResult::Number);
    RegisterFastHostCall(AbsProc, FastAbs, TFastHostResult::Number);
    RegisterFastHostCall(CopyProc, FastCopy, TFastHostResult::Text);
    RegisterFastHostCall(PosProc, FastPos, TFastHostResult::Number);
    RegisterFastHostCall(TrimProc, FastText<Trim>, TFastHostResult::Text);
    RegisterFastHostCall(TrimLeftProc, FastText<TrimLeft>, TFastHostResult::Text);
    RegisterFastHostCall(TrimRightProc, FastText<TrimRight>, TFastHostResult::Text);
    RegisterFastHostCall(UpperCaseProc, FastText<UpperCase>, TFastHostResult::Text);
    RegisterFastHostCall(LowerCaseProc, FastText<LowerCase>, TFastHostResult::Text);
    RegisterFastHostCall(IntToStrProc, FastIntToStr, TFastHostResult::Text);
    RegisterFastHostCall(StrToIntProc, FastStrToInt, TFastHostResult::Number);
    return true;
  }();
  (void)registered;
}

}  // namespace orv
