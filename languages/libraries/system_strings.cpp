// Text routines of the system library.

#include "languages/libraries/system_routines.h"

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "source/core/virtual_machine.h"

#include <climits>

namespace orv {

namespace {

using TTextFunction = String (*)(const String&);
using TCompareFunction = int (*)(const String&, const String&);

// Shared body of the one-text routines. The parameter type also selects the overload when a
// function name such as Trim is passed, so a function used here must take one constant String
// reference and return a String.
void ReturnText(TatVirtualMachine* AMachine, TTextFunction AFunction) {
  AMachine->ReturnOutputArg(AFunction(AMachine->GetInputArgAsString(0)));
}

// The comparison's integer is passed on unchanged, so only its sign has a meaning for the script.
void ReturnComparison(TatVirtualMachine* AMachine, TCompareFunction AFunction) {
  AMachine->ReturnOutputArg(
      AFunction(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsString(1)));
}

}  // namespace

void UpperCaseProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, UpperCase); }
void LowerCaseProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, LowerCase); }
void AnsiUpperCaseProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, AnsiUpperCase); }
void AnsiLowerCaseProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, AnsiLowerCase); }
void TrimProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, Trim); }
void TrimLeftProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, TrimLeft); }
void TrimRightProc(void*, TatVirtualMachine* AMachine) { ReturnText(AMachine, TrimRight); }

void CompareStrProc(void*, TatVirtualMachine* AMachine) {
  ReturnComparison(AMachine, CompareStr);
}
void CompareTextProc(void*, TatVirtualMachine* AMachine) {
  ReturnComparison(AMachine, CompareText);
}
void AnsiCompareStrProc(void*, TatVirtualMachine* AMachine) {
  ReturnComparison(AMachine, AnsiCompareStr);
}
void AnsiCompareTextProc(void*, TatVirtualMachine* AMachine) {
  ReturnComparison(AMachine, AnsiCompareText);
}

void IsValidIdentProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(IsValidIdent(AMachine->GetInputArgAsString(0), false));
}

void CopyProc(void*, TatVirtualMachine* AMachine) {
  // INT_MAX stands for the rest of the text: Copy of 'abcdef' from 3 without a count gives 'cdef'.
  const int count = AMachine->InputArgCount() < 3 ? INT_MAX : AMachine->GetInputArgAsInteger(2);
  const int index = AMachine->GetInputArgAsInteger(1);
  // The text handed back may lie in this buffer, so it has to live until Copy has returned.
  String converted;
  AMachine->ReturnOutputArg(Copy(AMachine->InputArgText(0, converted), index, count));
}

// Positions count from 1: deleting 3 characters at 2 from 'abcdef' leaves 'aef'. The edit is made
// on a local text and reaches the script only through SetInputArg.
void DeleteProc(void*, TatVirtualMachine* AMachine) {
  String text = AMachine->GetInputArgAsString(0);
  Delete(text, AMachine->GetInputArgAsInteger(1), AMachine->GetInputArgAsInteger(2));
  AMachine->SetInputArg(0, text);
}

void InsertProc(void*, TatVirtualMachine* AMachine) {
  String dest = AMachine->GetInputArgAsString(1);
  const String source = AMachine->GetInputArgAsString(0);
  // The combined length is checked before Insert builds the text, so a result that is too long
  // fails with the script's variable unchanged.
  CheckStringLength(dest.size() + source.size());
  Insert(source, dest, AMachine->GetInputArgAsInteger(2));
  AMachine->SetInputArg(1, dest);
}

void PosProc(void*, TatVirtualMachine* AMachine) {
  // Each argument needs its own buffer, because both texts are in use during the one call to Pos.
  String convertedPart, convertedText;
  AMachine->ReturnOutputArg(Pos(AMachine->InputArgText(0, convertedPart),
                                AMachine->InputArgText(1, convertedText)));
}

void LengthProc(void*, TatVirtualMachine* AMachine) {
  const Variant& value = AMachine->InputArg(0);
  if (VarIsArray(value)) {
    // Both bounds are inclusive, hence the 1: an array from 0 to 4 has 5 elements.
    AMachine->ReturnOutputArg(VarArrayHighBound(value, 1) - VarArrayLowBound(value, 1) + 1);
    return;
  }
  // A string's length is read without a copy of its text.
  if (value.VType() == varUString) {
    // The check comes before the cast, which would cut a larger size down to 32 bits.
    CheckStringLength(value.VString().size());
    AMachine->ReturnOutputArg(int32_t(value.VString().size()));
    return;
  }
  // Other values are measured by their text, so the number 12345 has length 5.
  const String text = AMachine->GetInputArgAsString(0);
  CheckStringLength(text.size());
  AMachine->ReturnOutputArg(int32_t(text.size()));
}

void ChrProc(void*, TatVirtualMachine* AMachine) {
  // Keeps the low 16 bits, one UTF-16 code unit: 65 and 65601 both give 'A'.
  const auto code = char16_t(uint32_t(AMachine->GetInputArgAsInteger(0)) & 0xFFFF);
  AMachine->ReturnOutputArg(String(QChar(code)));
}

void OrdProc(void*, TatVirtualMachine* AMachine) {
  const Variant& value = AMachine->InputArg(0);
  // The 0 stays for an empty text and for a value that is neither ordinal nor text.
  int64_t result = 0;
  if (VarIsOrdinal(value)) {
    result = AMachine->GetInputArgAsInt64(0);  // Boolean True is 1
  } else if (value.IsString() && !value.VString().isEmpty()) {
    result = value.VString().at(0).unicode();
  }
  AMachine->ReturnOutputArg(result);
}

}  // namespace orv
