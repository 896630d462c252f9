/*
 * Publishes the system routines to scripts from one table, whose rows pair a script name with the
 * procedure that runs it, its result kind, its argument hint and the arguments passed by
 * reference. Initialising the library turns the rows into methods of a library class, adds the
 * last-exception properties beside them, and gives TObject its Create and Free. The procedures are
 * free functions that take their arguments from the running machine and hand their results back to
 * it. Registration of the library itself happens earlier, while the program starts, and must come
 * before a scripter can be given the library by that route.
 */
#include "languages/libraries/system_library.h"

#include "languages/libraries/dll_calls.h"
#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_files.h"
#include "languages/libraries/system_routines.h"
#include "languages/libraries/vbscript_library.h"
#include "source/core/scripter.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatSystemLibrary, "atScript")

namespace {

// Registered in this order. Routines whose kind differs from what they hand back are noted;
// the value a routine hands back is what a script sees.
const TRoutineDef SystemRoutines[] = {
    {"UpperCase", -1, 0, tkString, UpperCaseProc, "S: string"},
    {"LowerCase", -1, 0, tkString, LowerCaseProc, "S: string"},
    {"CompareStr", -1, 0, tkInteger, CompareStrProc, "S1:string;S2:string"},
    {"CompareText", -1, 0, tkInteger, CompareTextProc, "S1:string;S2:string"},
    {"AnsiUpperCase", -1, 0, tkString, AnsiUpperCaseProc, "S: string"},
    {"AnsiLowerCase", -1, 0, tkString, AnsiLowerCaseProc, "S: string"},
    {"AnsiCompareStr", -1, 0, tkInteger, AnsiCompareStrProc, "S1:string;S2:string"},
    {"AnsiCompareText", -1, 0, tkInteger, AnsiCompareTextProc, "S1:string;S2:string"},
    {"Trim", -1, 0, tkString, TrimProc, "S: string"},
    {"TrimLeft", -1, 0, tkString, TrimLeftProc, "S: string"},
    {"TrimRight", -1, 0, tkString, TrimRightProc, "S: string"},
    {"IsValidIdent", -1, 0, tkInteger, IsValidIdentProc, "Ident: string"},  // a Boolean
    {"IntToStr", -1, 0, tkString, IntToStrProc, "Value: integer"},
    {"IntToHex", -1, 0, tkString, IntToHexProc, "Value: integer; Digits: integer"},
    {"StrToInt", -1, 0, tkInteger, StrToIntProc, "S: string"},
    {"StrToIntDef", -1, 0, tkInteger, StrToIntDefProc, "S: string; Default: integer"},
    {"FloatToStr", -1, 0, tkString, FloatToStrProc, "Value: extended"},
    {"Format", -1, 0, tkString, FormatProc, "Format: string; Args: VariantArray"},
    {"FormatFloat", -1, 0, tkString, FormatFloatProc, "Format: string; Value: extended"},
    {"StrToFloat", -1, 0, tkFloat, StrToFloatProc, "S: string"},
    {"EncodeDate", -1, 0, tkFloat, EncodeDateProc, "Year: Word; Month: Word; Day: Word"},
    {"EncodeTime", -1, 0, tkFloat, EncodeTimeProc,
     "Hour: Word; Min: Word; Sec: Word; MSec: Word"},
    // DecodeDate and DecodeTime hand back nothing; they write their by-reference arguments.
    {"DecodeDate", -1, 0, tkInteger, DecodeDateProc,
     "DateTime: TDateTime; Year: Word; Month: Word; Day: Word", ByRef({1, 2, 3})},
    {"DecodeTime", -1, 0, tkInteger, DecodeTimeProc,
     "DateTime: TDateTime; Hour: Word; Min: Word; Sec: Word; MSec: Word", ByRef({1, 2, 3, 4})},
    {"DayOfWeek", -1, 0, tkInteger, DayOfWeekProc, "Datetime: TDateTime"},
    {"Date", -1, 0, tkFloat, DateProc},
    {"Time", -1, 0, tkFloat, TimeProc},
    {"Now", -1, 0, tkFloat, NowProc},
    {"IncMonth", -1, 0, tkFloat, IncMonthProc, "DateTime: TDateTime; NumberOfMonths: integer"},
    {"IsLeapYear", -1, 0, tkInteger, IsLeapYearProc, "Year: Word"},  // a Boolean
    {"DateToStr", -1, 0, tkString, DateToStrProc, "DateTime: TDateTime"},
    {"TimeToStr", -1, 0, tkString, TimeToStrProc, "DateTime: TDateTime"},
    {"DateTimeToStr", -1, 0, tkString, DateTimeToStrProc, "DateTime: TDateTime"},
    {"StrToDate", -1, 0, tkFloat, StrToDateProc, "S: string"},
    {"StrToTime", -1, 0, tkFloat, StrToTimeProc, "S: string"},
    {"StrToDateTime", -1, 0, tkFloat, StrToDateTimeProc, "S: string"},
    {"FormatDateTime", -1, 0, tkString, FormatDateTimeProc, "Format: string; DateTime: TDateTime"},
    {"Beep", -1, 0, tkNone, BeepProc},
    {"VarIsNull", -1, 0, tkInteger, VarIsNullProc, "V: Variant"},  // a Boolean
    {"Round", -1, 0, tkInt64, RoundProc, "X: Real"},
    {"Trunc", -1, 0, tkInt64, TruncProc, "X: Real"},
    {"Copy", -1, 1, tkString, CopyProc, "S: string; Index: integer; Count: integer"},
    {"Delete", -1, 0, tkString, DeleteProc, "S: string; Index: integer; Count: integer",
     ByRef({0})},
    {"Insert", -1, 0, tkString, InsertProc, "SubStr: string; Dest: string; Index: integer",
     ByRef({1})},
    {"Pos", -1, 0, tkInteger, PosProc, "SubStr: string; Str: string"},
    {"Length", -1, 0, tkInteger, LengthProc, "S: string or array"},
    {"ShowMessage", -1, 0, tkString, ShowMessageProc, "Msg: string"},
    {"InputQuery", -1, 0, tkString, InputQueryProc,
     "ACaption: string; APrompt: string; Value: string", ByRef({2})},  // a Boolean
    {"Raise", -1, 0, tkNone, RaiseProc, "ExceptionMsg: string"},
    {"CreateOleObject", -1, 0, tkVariant, CreateOleObjectProc, "ClassName: string"},
    {"GetActiveOleObject", -1, 0, tkVariant, GetActiveOleObjectProc, "ClassName: string"},
    {"VarToStr", -1, 0, tkString, VarToStrProc, "V: Variant"},
    {"Dec", -1, 0, tkInteger, DecProc, "X: Ordinal", ByRef({0})},
    {"Inc", -1, 0, tkInteger, IncProc, "X: Ordinal", ByRef({0})},
    {"High", -1, 0, tkInteger, HighProc, "X: VariantArray or Array"},
    {"Low", -1, 0, tkInteger, LowProc, "X: VariantArray or Array"},
    {"VarArrayHighBound", -1, 0, tkInteger, VarArrayHighBoundProc, "A: variant; Dim: integer"},
    {"VarArrayLowBound", -1, 0, tkInteger, VarArrayLowBoundProc, "A: variant; Dim: integer"},
    {"VarArrayCreate", -1, 0, tkVariant, VarArrayCreateProc,
     "Bounds: VariantArray; AVarType: integer"},
    {"Random", -1, 1, tkFloat, RandomProc, "ARange: integer"},
    {"Machine", -1, 0, tkClass, RunningMachineProc},
    {"Scripter", -1, 0, tkClass, RunningScripterProc},
    {"Assigned", -1, 0, tkInteger, AssignedProc, "P: Variant"},  // a Boolean
    {"Interpret", -1, 0, tkNone, InterpretProc, "ScriptCode: string"},
    {"SetOf", -1, 0, tkSet, SetOfProc, "Values: VariantArray"},
    {"Sin", -1, 0, tkFloat, SinProc, "X: extended"},
    {"Cos", -1, 0, tkFloat, CosProc, "X: extended"},
    {"Abs", -1, 0, tkFloat, AbsProc, "X: Real"},
    {"ArcTan", -1, 0, tkFloat, ArcTanProc, "X: extended"},
    {"Chdir", -1, 0, tkNone, ChdirProc, "S: string"},
    {"Chr", -1, 0, tkString, ChrProc, "X: Byte"},
    {"Exp", -1, 0, tkFloat, ExpProc, "X: extended"},
    {"Frac", -1, 0, tkFloat, FracProc, "X: extended"},
    // Hands back a floating value: registered as tkFloat so that hints say Double.
    {"Int", -1, 0, tkFloat, IntProc, "X: extended"},
    {"Ln", -1, 0, tkFloat, LnProc, "X: extended"},
    {"Odd", -1, 0, tkEnumeration, OddProc, "X: integer"},
    {"Ord", -1, 0, tkInteger, OrdProc, "X: Ordinal"},
    {"Sqr", -1, 0, tkFloat, SqrProc, "X: Real"},
    {"Sqrt", -1, 0, tkFloat, SqrtProc, "X: extended"},
    {"AssignFile", -1, 0, tkClass, AssignFileProc, "F: File; FileName: string", ByRef({0}),
     TFileClass::StaticClass()},
    {"Reset", -1, 0, tkNone, ResetProc, "F: File"},
    {"Rewrite", -1, 0, tkNone, RewriteProc, "F: File"},
    {"Append", -1, 0, tkNone, AppendProc, "F: File"},
    {"CloseFile", -1, 0, tkNone, CloseFileProc, "F: File"},
    {"Write", -1, 0, tkNone, WriteProc, "F: File; Value"},
    // The value is optional, so that WriteLn(F) writes an empty line.
    {"WriteLn", -1, 1, tkNone, WriteLnProc, "F: File; Value"},
    {"ReadLn", -1, 0, tkVariant, ReadLnProc, "F: File"},
    {"EOF", -1, 0, tkVariant, EOFProc, "F: File"},
    {"FilePos", -1, 0, tkInteger, FilePosProc, "F: File"},
    {"FileSize", -1, 0, tkInteger, FileSizeProc, "F: File"},
};

}  // namespace

// Hands out a view of the table, not a copy. The rows have static storage, so the span stays valid
// for as long as the program runs, and it lists them in the order in which Init defines them.
std::span<const TRoutineDef> SystemRoutineTable() { return SystemRoutines; }

// The library class has to exist first, because the routines and the properties are both added to
// it. Create and Free are kept apart from it: they go to TObject, so that they are called on a
// class or an object and not as free-standing routines.
void TatSystemLibrary::Init() {
  TatClass* library = DefineLibraryClass(this);
  // A change to a row changes what scripts can call. The count of optional arguments and the
  // by-reference set must match what the procedure reads and writes: Copy has one optional
  // argument, so it runs with two or three, and Delete marks argument 0, the string it changes.
  DefineRoutines(library, this, SystemRoutines);
  // Fast forms are tied to the addresses of the routines and not to this library object, so one
  // registration serves every scripter. It is repeated here on each Init at no cost, since the
  // work is done once.
  RegisterSystemFastCalls();

  // The five properties hold no value of their own. Reading one runs its procedure, which asks the
  // machine that is executing the script, so two machines sharing this library each see their own
  // last exception.
  library->DefineProp(QStringLiteral("LastExceptionMessage"), tkString,
                      TMachineProc(LastExceptionMessageProc, this));
  library->DefineProp(QStringLiteral("LastExceptionHelpContext"), tkInteger,
                      TMachineProc(LastExceptionHelpContextProc, this));
  // The class is given by name, as text, so a script can compare it or show it without holding a
  // reference to the exception object.
  library->DefineProp(QStringLiteral("LastExceptionClassName"), tkString,
                      TMachineProc(LastExceptionClassNameProc, this));
  // Line and column are separate integers; a script that wants the full position reads both before
  // another exception replaces them.
  library->DefineProp(QStringLiteral("LastExceptionLine"), tkInteger,
                      TMachineProc(LastExceptionLineProc, this));
  library->DefineProp(QStringLiteral("LastExceptionCol"), tkInteger,
                      TMachineProc(LastExceptionColProc, this));

  // TObject is the root of the class tree, so methods defined on it can serve the classes derived
  // from it without a definition for each.
  TatClass* object = Scripter()->DefineClass(TObject::StaticClass());
  // The closing true makes this a method of the class, called before there is an object.
  // ObjectCreateProc takes the class from the machine's CurrentClass, so the call creates an
  // object of the class it was made on, not a bare TObject, and raises a script error when there
  // is no class reference.
  object->DefineMethod(QStringLiteral("Create"), 0, tkClass, nullptr,
                       TMachineProc(ObjectCreateProc, this), true);
  // The closing false makes this a method of an object. ObjectFreeProc does nothing when the
  // current object is null, and raises an error for a machine, scripter, script or library:
  // freeing what Scripter returns fails and leaves the running engine intact.
  object->DefineMethod(QStringLiteral("Free"), 0, tkNone, nullptr,
                       TMachineProc(ObjectFreeProc, this), false);
}

// May be called explicitly as well as by the constant below. The guard is a local static, so it
// works even when a caller in another unit gets here during start-up, before this unit's own
// constants are set.
void RegisterRoutineLibraries() {
  static const bool registered = [] {
    RegisterScripterLibrary<TatSystemLibrary>(false);
    RegisterScripterLibrary<TatVBScriptLibrary>(true);
    RegisterDLLCalls();
    // The value only gives the static something to hold. Should a registration throw, the static
    // stays unset and the next call runs the whole list again.
    return true;
  }();
  (void)registered;
}

namespace {
// Registers the libraries while the program starts whenever this unit is linked in.
const bool LibrariesRegistered = (RegisterRoutineLibraries(), true);
}  // namespace

}  // namespace orv
