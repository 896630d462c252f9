// Number routines of the system library. Floating results are doubles; a finite argument that
// has no finite result raises the platform's math errors rather than giving NaN or infinity.

#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_routines.h"

#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "source/core/virtual_machine.h"

#include <cmath>

namespace orv {

namespace {

using TMathFunction = double (*)(double);

// Reads argument 0 as a double, so an integer argument also gives a floating result. CheckedFloat
// gets the argument beside the result to tell a failure of the function from a bad input: Ln of 0
// makes std::log return minus infinity from a finite argument, which raises.
void ReturnMath(TatVirtualMachine* AMachine, TMathFunction AFunction) {
  const double x = AMachine->GetInputArgAsFloat(0);
  AMachine->ReturnOutputArg(CheckedFloat(x, AFunction(x)));
}

// Adds ADelta to a by-reference ordinal with 32-bit wrap-around.
void StepOrdinal(TatVirtualMachine* AMachine, int32_t ADelta) {
  // The sum is unsigned because signed overflow is undefined in C++. A delta of -1 becomes
  // 4294967295, so 5 wraps to 4, and stepping 2147483647 up gives -2147483648.
  const uint32_t value = uint32_t(AMachine->GetInputArgAsInteger(0)) + uint32_t(ADelta);
  AMachine->SetInputArg(0, int32_t(value));
}

}  // namespace

void RoundProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Round(AMachine->GetInputArgAsFloat(0)));
}

void TruncProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Trunc(AMachine->GetInputArgAsFloat(0)));
}

void DecProc(void*, TatVirtualMachine* AMachine) { StepOrdinal(AMachine, -1); }
void IncProc(void*, TatVirtualMachine* AMachine) { StepOrdinal(AMachine, 1); }

void RandomProc(void*, TatVirtualMachine* AMachine) {
  // The argument count picks the overload: a range goes to the integer form, no argument to the
  // floating one.
  if (AMachine->InputArgCount() >= 1)
    AMachine->ReturnOutputArg(Random(AMachine->GetInputArgAsInteger(0)));
  else
    AMachine->ReturnOutputArg(Random());
}

void SinProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::sin(x); });
}
void CosProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::cos(x); });
}
void AbsProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::fabs(x); });
}
void ArcTanProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::atan(x); });
}
void ExpProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::exp(x); });
}
// Truncation is toward zero, so the fraction keeps the sign: -2.75 gives -0.75.
void FracProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return x - std::trunc(x); });
}
void IntProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::trunc(x); });
}
void LnProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::log(x); });
}
// A finite argument can still overflow: 1e200 squared is infinite, which CheckedFloat turns into
// an error.
void SqrProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return x * x; });
}
void SqrtProc(void*, TatVirtualMachine* AMachine) {
  ReturnMath(AMachine, [](double x) { return std::sqrt(x); });
}

// Testing the low bit also works for negative numbers, where a remainder would be -1 for -3.
void OddProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg((AMachine->GetInputArgAsInteger(0) & 1) != 0);
}

}  // namespace orv
