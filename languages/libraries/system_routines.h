/*
 * Declares the script-callable routines as plain functions of one shape, so that a registration
 * table can hold them as function pointers. A routine takes its arguments by index from the
 * machine it is given and answers through that machine, either as a result or by writing back into
 * an argument. Errors leave as exceptions, not as return codes. The VBScript-style table registers
 * several of these functions under its own names, so a change to one of those shows in both
 * libraries.
 */
#pragma once
// The routines of the system library, by group. Each group's source file implements its own;
// system_library.cpp registers them all in one table.

#include "platform/rtl/types.h"

namespace orv {

// Forward declarations are enough here because both types appear only behind pointers and
// references. A source file that calls into them includes their headers itself.
class TatVirtualMachine;
class Variant;

// Registers the fast forms of the common routines (system_fast_calls.cpp); once is enough.
void RegisterSystemFastCalls();
// IntToHex of a script's value read as a 64-bit integer: one within the 32-bit range shows its
// 32 bits (-1 gives FFFFFFFF), a larger one all it has.
String IntToHexOfValue(const Variant& AValue, int ADigits);

// Strings (system_strings.cpp)
void UpperCaseProc(void*, TatVirtualMachine* AMachine);
// Also registered as LCase, as UpperCaseProc is as UCase.
void LowerCaseProc(void*, TatVirtualMachine* AMachine);
// Hands back the comparison's integer as it comes; callers may rely on its sign only, while
// StrComp narrows it to -1, 0 or 1.
void CompareStrProc(void*, TatVirtualMachine* AMachine);
void CompareTextProc(void*, TatVirtualMachine* AMachine);
void AnsiUpperCaseProc(void*, TatVirtualMachine* AMachine);
void AnsiLowerCaseProc(void*, TatVirtualMachine* AMachine);
void AnsiCompareStrProc(void*, TatVirtualMachine* AMachine);
void AnsiCompareTextProc(void*, TatVirtualMachine* AMachine);
void TrimProc(void*, TatVirtualMachine* AMachine);
// Serves LTrim as well, and TrimRightProc serves RTrim.
void TrimLeftProc(void*, TatVirtualMachine* AMachine);
void TrimRightProc(void*, TatVirtualMachine* AMachine);
void IsValidIdentProc(void*, TatVirtualMachine* AMachine);
// The count may be left out, which copies to the end of the text.
void CopyProc(void*, TatVirtualMachine* AMachine);
// Changes argument 0 in place and returns no result, so that argument has to be registered as
// by-reference for the script's variable to change.
void DeleteProc(void*, TatVirtualMachine* AMachine);
// Argument 0 is the text put in and argument 1 the one changed, so here the by-reference position
// is 1, not 0.
void InsertProc(void*, TatVirtualMachine* AMachine);
void PosProc(void*, TatVirtualMachine* AMachine);
// Accepts an array too and then counts the elements of its first dimension.
void LengthProc(void*, TatVirtualMachine* AMachine);
void ChrProc(void*, TatVirtualMachine* AMachine);
// Returns a 64-bit value, since an ordinal argument may be wider than 32 bits.
void OrdProc(void*, TatVirtualMachine* AMachine);

// Conversions and formatting (system_conversions.cpp)
void IntToStrProc(void*, TatVirtualMachine* AMachine);
void IntToHexProc(void*, TatVirtualMachine* AMachine);
void StrToIntProc(void*, TatVirtualMachine* AMachine);
void StrToIntDefProc(void*, TatVirtualMachine* AMachine);
void FloatToStrProc(void*, TatVirtualMachine* AMachine);
void FormatProc(void*, TatVirtualMachine* AMachine);
void FormatFloatProc(void*, TatVirtualMachine* AMachine);
void StrToFloatProc(void*, TatVirtualMachine* AMachine);
// Also registered as IsNull.
void VarIsNullProc(void*, TatVirtualMachine* AMachine);
// Also registered as CStr.
void VarToStrProc(void*, TatVirtualMachine* AMachine);

// Dates and times (system_dates.cpp)
void EncodeDateProc(void*, TatVirtualMachine* AMachine);
void EncodeTimeProc(void*, TatVirtualMachine* AMachine);
void DecodeDateProc(void*, TatVirtualMachine* AMachine);
void DecodeTimeProc(void*, TatVirtualMachine* AMachine);
void DayOfWeekProc(void*, TatVirtualMachine* AMachine);
void DateProc(void*, TatVirtualMachine* AMachine);
void TimeProc(void*, TatVirtualMachine* AMachine);
void NowProc(void*, TatVirtualMachine* AMachine);
void IncMonthProc(void*, TatVirtualMachine* AMachine);
void IsLeapYearProc(void*, TatVirtualMachine* AMachine);
void DateToStrProc(void*, TatVirtualMachine* AMachine);
void TimeToStrProc(void*, TatVirtualMachine* AMachine);
void DateTimeToStrProc(void*, TatVirtualMachine* AMachine);
void StrToDateProc(void*, TatVirtualMachine* AMachine);
void StrToTimeProc(void*, TatVirtualMachine* AMachine);
void StrToDateTimeProc(void*, TatVirtualMachine* AMachine);
void FormatDateTimeProc(void*, TatVirtualMachine* AMachine);

// Numbers (system_maths.cpp)
void RoundProc(void*, TatVirtualMachine* AMachine);
void TruncProc(void*, TatVirtualMachine* AMachine);
// Steps by exactly 1 and writes the result into argument 0; a second argument would not be read.
void DecProc(void*, TatVirtualMachine* AMachine);
void IncProc(void*, TatVirtualMachine* AMachine);
// Runs with or without a range. Rnd registers it with no parameters and so gets the floating form.
void RandomProc(void*, TatVirtualMachine* AMachine);
void SinProc(void*, TatVirtualMachine* AMachine);
void CosProc(void*, TatVirtualMachine* AMachine);
// Goes through a double, so the absolute value of an integer comes back as a floating number.
void AbsProc(void*, TatVirtualMachine* AMachine);
// Also registered as Atn.
void ArcTanProc(void*, TatVirtualMachine* AMachine);
void ExpProc(void*, TatVirtualMachine* AMachine);
void FracProc(void*, TatVirtualMachine* AMachine);
// Cuts toward zero, so -2.5 gives -2. The VBScript-style Int is a different routine that rounds
// down and gives -3.
void IntProc(void*, TatVirtualMachine* AMachine);
// The natural logarithm, also registered as Log.
void LnProc(void*, TatVirtualMachine* AMachine);
// Reads its argument as a 32-bit integer before testing it.
void OddProc(void*, TatVirtualMachine* AMachine);
void SqrProc(void*, TatVirtualMachine* AMachine);
void SqrtProc(void*, TatVirtualMachine* AMachine);

// Variant arrays and sets (system_arrays.cpp)
void HighProc(void*, TatVirtualMachine* AMachine);
void LowProc(void*, TatVirtualMachine* AMachine);
void VarArrayHighBoundProc(void*, TatVirtualMachine* AMachine);
void VarArrayLowBoundProc(void*, TatVirtualMachine* AMachine);
void VarArrayCreateProc(void*, TatVirtualMachine* AMachine);
void SetOfProc(void*, TatVirtualMachine* AMachine);

// Dialogs (system_dialogs.cpp)
void ShowMessageProc(void*, TatVirtualMachine* AMachine);
void InputQueryProc(void*, TatVirtualMachine* AMachine);
void BeepProc(void*, TatVirtualMachine* AMachine);

// Automation objects (system_automation.cpp)
void GetActiveOleObjectProc(void*, TatVirtualMachine* AMachine);

// The engine and its last exception (system_engine.cpp)
void RaiseProc(void*, TatVirtualMachine* AMachine);
void RunningMachineProc(void*, TatVirtualMachine* AMachine);
void RunningScripterProc(void*, TatVirtualMachine* AMachine);
void AssignedProc(void*, TatVirtualMachine* AMachine);
void InterpretProc(void*, TatVirtualMachine* AMachine);
void LastExceptionMessageProc(void*, TatVirtualMachine* AMachine);
void LastExceptionHelpContextProc(void*, TatVirtualMachine* AMachine);
void LastExceptionClassNameProc(void*, TatVirtualMachine* AMachine);
void LastExceptionLineProc(void*, TatVirtualMachine* AMachine);
void LastExceptionColProc(void*, TatVirtualMachine* AMachine);
void ObjectCreateProc(void*, TatVirtualMachine* AMachine);
void ObjectFreeProc(void*, TatVirtualMachine* AMachine);

// Text files (system_files.cpp)
void ChdirProc(void*, TatVirtualMachine* AMachine);
void AssignFileProc(void*, TatVirtualMachine* AMachine);
void ResetProc(void*, TatVirtualMachine* AMachine);
void RewriteProc(void*, TatVirtualMachine* AMachine);
void AppendProc(void*, TatVirtualMachine* AMachine);
void CloseFileProc(void*, TatVirtualMachine* AMachine);
void WriteProc(void*, TatVirtualMachine* AMachine);
void WriteLnProc(void*, TatVirtualMachine* AMachine);
void ReadLnProc(void*, TatVirtualMachine* AMachine);
void EOFProc(void*, TatVirtualMachine* AMachine);
void FilePosProc(void*, TatVirtualMachine* AMachine);
void FileSizeProc(void*, TatVirtualMachine* AMachine);

}  // namespace orv
