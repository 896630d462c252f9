// Number and text conversions of the system library, and Format over a variant vector.

#include "languages/libraries/system_routines.h"

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"

#include <deque>
#include <limits>
#include <vector>

namespace orv {

void IntToStrProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(IntToStr(AMachine->GetInputArgAsInt64(0)));
}

// Picks the 32-bit or 64-bit conversion by the value, not by the variant's type. -1 lies in the
// 32-bit range and is converted as an int32_t, while 4294967295 exceeds INT32_MAX and stays 64
// bits wide. Reading through int64_t first keeps large values whole for that test.
String IntToHexOfValue(const Variant& AValue, int ADigits) {
  const int64_t value = VarToInt64(AValue);
  const bool wide = value < INT32_MIN || value > INT32_MAX;
  return wide ? IntToHex(value, ADigits) : IntToHex(int32_t(value), ADigits);
}

void IntToHexProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      IntToHexOfValue(AMachine->InputArg(0), AMachine->GetInputArgAsInteger(1)));
}

void StrToIntProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(StrToInt(AMachine->GetInputArgAsString(0)));
}

// The default is read as an integer on every call, even when the text converts and the default
// goes unused.
void StrToIntDefProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      StrToIntDef(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsInteger(1)));
}

void FloatToStrProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(FloatToStr(AMachine->GetInputArgAsFloat(0)));
}

void FormatFloatProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      FormatFloat(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsFloat(1)));
}

void StrToFloatProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(StrToFloat(AMachine->GetInputArgAsString(0)));
}

// Tests the variant itself, since a typed reader would convert the argument before the test could
// see it.
void VarIsNullProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarIsNull(AMachine->InputArg(0)));
}

// The conversion to text is done entirely by the argument reader.
void VarToStrProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(AMachine->GetInputArgAsString(0));
}

// ---- Format ---------------------------------------------------------------------------------

namespace {

// The argument vector of the platform's Format, made from the elements of a variant array.
// Strings are held here, so that the vector's references stay valid during the call.
class TFormatArguments {
public:
  // Element i lands at position i - low, so an array with bounds 1..3 fills items 0 to 2. An array
  // whose high bound is below its low bound gives no items.
  explicit TFormatArguments(const Variant& AArray) {
    const int low = VarArrayLowBound(AArray, 1);
    const int high = VarArrayHighBound(AArray, 1);
    for (int i = low; i <= high; ++i) Add(AArray.GetElement({i}));
  }

  std::span<const TVarRec> Items() const { return FItems; }

private:
  // Follows a reference to the value behind it first, so that the switch sees the real type. Each
  // supported type returns after adding one item; a break leads to the error at the end.
  void Add(const Variant& AElement) {
    const Variant& e = AElement.Deref();
    switch (e.VType()) {
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
        FItems.emplace_back(e.AsInteger());
        return;
      case varLongWord:
        // Above the 32-bit range a long word goes as a 64-bit integer, keeping its value.
        if (e.VLongWord() > uint32_t(std::numeric_limits<int32_t>::max()))
          FItems.push_back(TVarRec::Int64(e.VLongWord()));
        else
          FItems.emplace_back(int(e.VLongWord()));
        return;
      case varSingle:
      case varDouble:
      case varDate:
        // A date goes in as its plain floating-point value, so the format string has to treat it
        // as a number.
        FItems.emplace_back(e.AsDouble());
        return;
      case varCurrency:
        FItems.emplace_back(e.VCurrency());
        return;
      case varOleStr:
      case varString:
      case varUString:
        FItems.emplace_back(FStrings.emplace_back(e.VString()));
        return;
      case varBoolean:
        FItems.emplace_back(e.VBoolean());
        return;
      case varInt64:
        FItems.push_back(TVarRec::Int64(e.VInt64()));
        return;
      case varUInt64:
        // The item holds a signed 64-bit integer, so 9223372036854775807 is the largest value
        // accepted; one more would turn negative and is rejected instead.
        if (e.VUInt64() <= uint64_t(std::numeric_limits<int64_t>::max())) {
          FItems.push_back(TVarRec::Int64(int64_t(e.VUInt64())));
          return;
        }
        break;
      default:
        break;
    }
    RaiseRuntimeError(QStringLiteral("Illegal argument to Format function"));
  }

  // Growing a deque at its end leaves the existing elements in place; a vector could move them and
  // break the items already made from them.
  std::deque<String> FStrings;  // stable addresses
  std::vector<TVarRec> FItems;
};

}  // namespace

void FormatProc(void*, TatVirtualMachine* AMachine) {
  const Variant& args = AMachine->InputArg(1);
  // Checked before the arguments are built, because their constructor walks dimension 1 with a
  // single index.
  if (VarArrayDimCount(args) != 1)
    RaiseRuntimeError(
        QStringLiteral("Format function expects second argument as a variant vector"));
  // Kept as a named local because Items() returns only a view into it, which has to last until
  // Format is done.
  const TFormatArguments arguments(args);
  AMachine->ReturnOutputArg(Format(AMachine->GetInputArgAsString(0), arguments.Items()));
}

}  // namespace orv
