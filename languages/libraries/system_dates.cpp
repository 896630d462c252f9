// Date and time routines of the system library. Dates travel as the variant date type.

#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_routines.h"

#include "platform/rtl/dateutils.h"
#include "source/core/virtual_machine.h"

namespace orv {

namespace {

using TDateText = String (*)(TDateTime);
using TTextDate = TDateTime (*)(const String&);

// Shared body of the date-to-text routines, which differ only in the function they pass in.
void ReturnDateText(TatVirtualMachine* AMachine, TDateText AFunction) {
  AMachine->ReturnOutputArg(AFunction(AMachine->GetInputArgAsDateTime(0)));
}

// The opposite direction to ReturnDateText. The result goes through ReturnDate, so the script
// receives a date variant and not a bare number.
void ReturnTextDate(TatVirtualMachine* AMachine, TTextDate AFunction) {
  ReturnDate(AMachine, AFunction(AMachine->GetInputArgAsString(0)));
}

// The platform writes decoded parts as words.
Variant WordValue(int AValue) { return Variant(uint16_t(AValue)); }

}  // namespace

// Takes year, month and day at positions 0 to 2. DecodeDateProc hands them back one position
// later, at 1 to 3, because its position 0 holds the date.
void EncodeDateProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine, EncodeDate(AMachine->GetInputArgAsInteger(0),
                                  AMachine->GetInputArgAsInteger(1),
                                  AMachine->GetInputArgAsInteger(2)));
}

// The result is a fraction of a day: 6, 0, 0, 0 gives 0.25.
void EncodeTimeProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine, EncodeTime(AMachine->GetInputArgAsInteger(0),
                                  AMachine->GetInputArgAsInteger(1),
                                  AMachine->GetInputArgAsInteger(2),
                                  AMachine->GetInputArgAsInteger(3)));
}

void DecodeDateProc(void*, TatVirtualMachine* AMachine) {
  int year, month, day;
  // Decodes into locals first, so the date at position 0 has been read before any argument is
  // overwritten.
  DecodeDate(AMachine->GetInputArgAsDateTime(0), year, month, day);
  AMachine->SetInputArg(1, WordValue(year));
  AMachine->SetInputArg(2, WordValue(month));
  AMachine->SetInputArg(3, WordValue(day));
}

void DecodeTimeProc(void*, TatVirtualMachine* AMachine) {
  int hour, min, sec, msec;
  DecodeTime(AMachine->GetInputArgAsDateTime(0), hour, min, sec, msec);
  AMachine->SetInputArg(1, WordValue(hour));
  AMachine->SetInputArg(2, WordValue(min));
  AMachine->SetInputArg(3, WordValue(sec));
  AMachine->SetInputArg(4, WordValue(msec));
}

void DayOfWeekProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(WordValue(DayOfWeek(AMachine->GetInputArgAsDateTime(0))));
}

// Date and Time are separate readings of the clock, so a script that adds the two around midnight
// can combine different days; NowProc gets both from one call.
void DateProc(void*, TatVirtualMachine* AMachine) { ReturnDate(AMachine, Date()); }
void TimeProc(void*, TatVirtualMachine* AMachine) { ReturnDate(AMachine, Time()); }
void NowProc(void*, TatVirtualMachine* AMachine) { ReturnDate(AMachine, Now()); }

// The month count is read as a signed integer, so a negative count reaches IncMonth as it is.
void IncMonthProc(void*, TatVirtualMachine* AMachine) {
  ReturnDate(AMachine,
             IncMonth(AMachine->GetInputArgAsDateTime(0), AMachine->GetInputArgAsInteger(1)));
}

// Expects a year number such as 2024, not a date; a date value would be read as an integer and
// tested as if it were a year.
void IsLeapYearProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(IsLeapYear(AMachine->GetInputArgAsInteger(0)));
}

void DateToStrProc(void*, TatVirtualMachine* AMachine) { ReturnDateText(AMachine, DateToStr); }
void TimeToStrProc(void*, TatVirtualMachine* AMachine) { ReturnDateText(AMachine, TimeToStr); }
void DateTimeToStrProc(void*, TatVirtualMachine* AMachine) {
  ReturnDateText(AMachine, DateTimeToStr);
}

void StrToDateProc(void*, TatVirtualMachine* AMachine) { ReturnTextDate(AMachine, StrToDate); }
void StrToTimeProc(void*, TatVirtualMachine* AMachine) { ReturnTextDate(AMachine, StrToTime); }
void StrToDateTimeProc(void*, TatVirtualMachine* AMachine) {
  ReturnTextDate(AMachine, StrToDateTime);
}

// The format text comes first and the value second, the same order as in FormatFloatProc.
void FormatDateTimeProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(
      FormatDateTime(AMachine->GetInputArgAsString(0), AMachine->GetInputArgAsDateTime(1)));
}

}  // namespace orv
