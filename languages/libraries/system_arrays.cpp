// Variant array and set routines of the system library.

#include "languages/libraries/system_routines.h"

#include "platform/rtl/variant.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"

#include <vector>

namespace orv {

// Asks about dimension 1 only, so an array with several dimensions gives the upper bound of its
// first; VarArrayHighBoundProc takes the dimension from the script.
void HighProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarArrayHighBound(AMachine->InputArg(0), 1));
}

void LowProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(VarArrayLowBound(AMachine->InputArg(0), 1));
}

void VarArrayHighBoundProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      VarArrayHighBound(AMachine->InputArg(0), AMachine->GetInputArgAsInteger(1)));
}

void VarArrayLowBoundProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      VarArrayLowBound(AMachine->InputArg(0), AMachine->GetInputArgAsInteger(1)));
}

void VarArrayCreateProc(void*, TatVirtualMachine* AMachine) {
  const Variant& bounds = AMachine->InputArg(0);
  // The bounds must form a vector, because the loop below reads them with a single index.
  if (VarArrayDimCount(bounds) != 1) RaiseRuntimeError(QStringLiteral("Invalid array dimension"));
  std::vector<int> pairs;
  // Starts at the vector's own low bound, so it need not be zero-based. The elements stay in order
  // as low and high pairs: 0, 4, 1, 3 describes dimensions 0..4 and 1..3.
  for (int i = VarArrayLowBound(bounds, 1); i <= VarArrayHighBound(bounds, 1); ++i)
    pairs.push_back(VarToInteger(bounds.GetElement({i})));
  const auto elementType = TVarType(AMachine->GetInputArgAsInteger(1));
  AMachine->ReturnOutputArgAsVariant(VarArrayCreate(pairs, elementType));
}

void SetOfProc(void*, TatVirtualMachine* AMachine) {
  const Variant& values = AMachine->InputArg(0);
  // Members 0 to 31; like the by-reference masks, member m sets bit m mod 32.
  auto bit = [](const Variant& AMember) { return uint32_t(1) << (VarToInteger(AMember) & 31); };
  uint32_t mask = 0;
  if (VarIsArray(values)) {
    // Or-ing makes duplicates harmless: 1, 3, 3 gives 2 | 8 = 10.
    for (const Variant& member : values.ArrayElements()) mask |= bit(member);
  } else {
    mask = bit(values);
  }
  // The result is signed, so a set holding member 31 comes back negative.
  AMachine->ReturnOutputArg(int32_t(mask));
}

}  // namespace orv
