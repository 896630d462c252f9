/*
 * Binds the NC operations to the names scripts call. Two tables pair a name with its parameter
 * count, result type, wrapper and, where it takes arguments, their declaration. A wrapper converts
 * the arguments it reads from the machine, calls the operation and hands a result back through Ret
 * or RetBool. Where a word operation comes as a pair, the _S form works on a line given as an
 * argument, while the plain form reads the current line or edits the selection. Values that
 * outlive a call, such as the folders, Global1 to Global9 and the rotation's modal state, live in
 * HostState(), not in the library object.
 */
#include "ncops/ops_library.h"

#include "languages/libraries/library_routines.h"
#include "languages/libraries/system_library.h"
#include "ncops/nc_host.h"
#include "ncops/nc_numbers.h"
#include "ncops/nc_operations.h"
#include "ncops/nc_rotation.h"
#include "ncops/nc_words.h"
#include "source/core/virtual_machine.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TatOrvantisOpsLibrary, "OrvantisOps")

namespace {

using M = TatVirtualMachine;

// Argument conversions as every wrapper applies them, so that an argument that cannot be
// converted raises even where the operation does not use it.
String Str(M* m, int i) { return m->GetInputArgAsString(i); }
// C++ does not fix the order in which the arguments of one call are evaluated. A wrapper that
// needs its conversions in parameter order therefore reads them into locals first, as ExcelAdd
// does with row and column. For the selection operations the locals also mean that a bad argument
// raises once, before the first line is edited, and that nothing is converted again for each line.
int Int(M* m, int i) { return m->GetInputArgAsInteger(i); }
double Dbl(M* m, int i) { return m->GetInputArgAsFloat(i); }

// The overload is picked by the C++ type of the operation's result, so a change of an operation's
// return type also changes the kind of Variant the script receives. GetAddressValue gives a
// double, for instance, and LineCount an int.
void Ret(M* m, const String& v) { m->ReturnOutputArg(Variant(v)); }
void Ret(M* m, double v) { m->ReturnOutputArg(Variant(v)); }
// The cast pins the Variant to a 32-bit integer, whatever constructors Variant offers for int.
void Ret(M* m, int v) { m->ReturnOutputArg(Variant(int32_t(v))); }
// Has a name of its own because a bool passed to Ret would be promoted to int and choose that
// overload without any warning: the script would then get 1 or 0 as a number instead of a Boolean.
// New wrappers for yes/no operations have to call this one.
void RetBool(M* m, bool v) { m->ReturnOutputArg(Variant(v)); }

// Current-line reads and selection edits of the word operations.
void ApplyToSelection(const std::function<String(const String&)>& Edit) {
  // Edit maps the text of one line to its new text. That is the shape of the _S functions, so
  // those with no further argument, such as StripSpaces_S, are passed directly, and the others go
  // through a lambda that holds the converted arguments.
  ApplySelectionOperation(Edit);
}

// Wraps body in a lambda without captures, so whatever a wrapper needs has to come from m or from
// HostState(). The cast to void keeps the empty bodies, such as SendXon, free of an
// unused-parameter warning. The preprocessor splits body at any comma that is not inside round
// brackets, and braces do not protect it: this is why ChangeV declares o and n in two statements,
// since "const double o = ..., n = ..." would count as two macro arguments.
#define ORV_OP(body) [](void*, M* m) { (void)m; body; }

// The 82 methods registered before the three folder properties.
const TRoutineDef FirstMethods[] = {
    {"release_excel", 0, 0, tkNone, ORV_OP(ReleaseExcel())},
    {"GetValue", 1, 0, tkVariant, ORV_OP(Ret(m, GetAddressValue(Str(m, 0), CurrentLine()))),
     "Address: string"},
    {"GetValue_S", 2, 0, tkVariant, ORV_OP(Ret(m, GetAddressValue(Str(m, 0), Str(m, 1)))),
     "Address: string; S: string"},
    {"GetMachineName", 0, 0, tkVariant, ORV_OP(Ret(m, QStringLiteral("Default")))},
    {"GetMachineNumber", 1, 0, tkInteger, ORV_OP(Str(m, 0); Ret(m, 2)), "Name:string"},
    {"Stop", 1, 0, tkNone, ORV_OP(Stop(Str(m, 0))), "S: string"},
    {"ScriptReset", 0, 0, tkNone, ORV_OP(ScriptReset())},
    {"GetLine", 1, 0, tkVariant, ORV_OP(Ret(m, GetLine(Int(m, 0)))), "Index: Integer"},
    {"StripComment", 0, 0, tkNone, ORV_OP(ApplyToSelection(StripComment_S))},
    {"StripComment_S", 1, 0, tkVariant, ORV_OP(Ret(m, StripComment_S(Str(m, 0)))),
     "Line: string"},
    {"StripSpaces", 0, 0, tkNone, ORV_OP(ApplyToSelection(StripSpaces_S))},
    {"StripSpaces_S", 1, 0, tkVariant, ORV_OP(Ret(m, StripSpaces_S(Str(m, 0)))), "Line: string"},
    {"CurrentLine", 0, 0, tkVariant, ORV_OP(Ret(m, CurrentLine()))},
    {"SetCurrentLine", 1, 0, tkNone, ORV_OP(SetCurrentLine(Str(m, 0))), "S: string"},
    {"Punch", 1, 0, tkNone, ORV_OP(Int(m, 0)), "Option: Integer"},
    {"ExecuteFile", 2, 0, tkNone, ORV_OP(ExecuteFile(Str(m, 0), Str(m, 1))),
     "Filename: string; Param: string"},
    {"CreateFile", 1, 0, tkNone, ORV_OP(CreateOutputFile(Str(m, 0))), "Filename: string"},
    {"OpenFile", 1, 0, tkNone, ORV_OP(OpenOutputFile(Str(m, 0))), "Filename: string"},
    {"WriteToFile", 1, 0, tkNone, ORV_OP(WriteToFile(Str(m, 0))), "S: string"},
    {"CloseFile", 0, 0, tkNone, ORV_OP(CloseOutputFile())},
    {"PunchManRead", 1, 0, tkNone, ORV_OP(Str(m, 0)), "S: string"},
    {"PunchLeader", 1, 0, tkNone, ORV_OP(Int(m, 0)), "Inches: Integer"},
    {"Wait", 1, 0, tkNone, ORV_OP(Wait(Int(m, 0), [m] {
       // The window answers while the script waits, as during any run; Stop ends the wait,
       // and a pause holds it on the Wait's line.
       m->ExecHookIfDue();
       // A halted machine is not asked to pause: the short circuit skips PauseInHostCall, so a
       // script that was stopped in the hook above ends its wait at once.
       const bool held = !m->Halted() && m->PauseInHostCall();
       // Halted is read a second time because the machine may have been halted while
       // PauseInHostCall ran. Stop is tested first and so wins over Held; with the order reversed,
       // a script stopped during a pause would report one more held slice before it ended.
       return m->Halted() ? TWaitSlice::Stop : held ? TWaitSlice::Held : TWaitSlice::GoOn;
     })),
     "Milliseconds: Integer"},
    {"Rotate_S", 2, 0, tkVariant,
     ORV_OP(const double a = Dbl(m, 0); Ret(m, Rotate_S(a, Str(m, 1), HostState().RotateModal))),
     "Angle: Double; Line: string"},
    {"Rotate", 1, 0, tkNone,
     ORV_OP(const double a = Dbl(m, 0); ApplyToSelection([a](const String& l) {
       // Only the angle is captured. The modal state is fetched from HostState() for each line,
       // and Rotate_S as called by scripts uses the same one, so both forms work from one shared
       // state and not from a fresh one per call.
       return Rotate_S(a, l, HostState().RotateModal);
     })),
     "Angle: Double"},
    {"GetComment_S", 1, 0, tkVariant, ORV_OP(Ret(m, ExtractComment(Str(m, 0)))), "Line: string"},
    {"GetComment", 0, 0, tkVariant, ORV_OP(Ret(m, ExtractComment(CurrentLine())))},
    {"FormatNumber", 1, 0, tkVariant, ORV_OP(Ret(m, FormatNumber(Dbl(m, 0)))), "Value: Double"},
    {"ReplaceValue_S", 3, 0, tkVariant,
     ORV_OP(Ret(m, ReplaceValue_S(Str(m, 0), Dbl(m, 1), Str(m, 2)))),
     "Address: string; Value: Double; Line: string"},
    {"ReplaceValue", 2, 0, tkVariant,
     ORV_OP(const String a = Str(m, 0); const double v = Dbl(m, 1);
            ApplyToSelection([&](const String& l) { return ReplaceValue_S(a, v, l); });
            Ret(m, String())),
     "Address: string; Value: Double"},
    {"SelectStart", 0, 0, tkInteger, ORV_OP(Ret(m, SelectStart()))},
    {"SelectEnd", 0, 0, tkInteger, ORV_OP(Ret(m, SelectEnd()))},
    {"SetLine", 2, 0, tkNone, ORV_OP(const int i = Int(m, 0); SetLine(i, Str(m, 1))),
     "Index: Integer; Line: string"},
    {"Output", 2, 0, tkNone, ORV_OP(const String s = Str(m, 0); Int(m, 1); Output(s)),
     "S: string; Machine:Integer=0"},
    {"Cancel", 0, 0, tkNone, ORV_OP()},
    {"CurrentLineNum", 0, 0, tkInteger, ORV_OP(Ret(m, CurrentLineNum()))},
    {"GotoLine", 1, 0, tkNone, ORV_OP(GotoLine(Int(m, 0))), "Index: Integer"},
    {"LineCount", 0, 0, tkInteger, ORV_OP(Ret(m, LineCount()))},
    {"SendXon", 0, 0, tkNone, ORV_OP()},
    {"SendXoff", 0, 0, tkNone, ORV_OP()},
    {"Print", 1, 0, tkNone, ORV_OP(Print(Str(m, 0))), "S: string"},
    {"SavePrint", 1, 0, tkNone, ORV_OP(SavePrint(Str(m, 0))), "Filename: string"},
    {"ClearPrint", 0, 0, tkNone, ORV_OP(ClearPrint())},
    {"IsFirstLine", 0, 0, tkVariant, ORV_OP(RetBool(m, IsFirstLine()))},
    {"IsLastLine", 0, 0, tkVariant, ORV_OP(RetBool(m, IsLastLine()))},
    {"Scale", 2, 0, tkNone,
     ORV_OP(const String a = Str(m, 0); const double v = Dbl(m, 1);
            ApplyToSelection([&](const String& l) { return Scale_S(a, v, l); })),
     "Address: string; Value: Double"},
    {"Scale_S", 3, 0, tkVariant, ORV_OP(Ret(m, Scale_S(Str(m, 0), Dbl(m, 1), Str(m, 2)))),
     "Address: string; Value: Double; Line: string"},
    {"Offset", 2, 0, tkNone,
     ORV_OP(const String a = Str(m, 0); const double v = Dbl(m, 1);
            ApplyToSelection([&](const String& l) { return Offset_S(a, v, l); })),
     "Address: string; Value: Double"},
    {"Offset_S", 3, 0, tkVariant, ORV_OP(Ret(m, Offset_S(Str(m, 0), Dbl(m, 1), Str(m, 2)))),
     "Address: string; Value: Double; Line: string"},
    {"HasAddress_S", 2, 0, tkVariant, ORV_OP(RetBool(m, HasAddress_S(Str(m, 0), Str(m, 1)))),
     "Address: string; Line: string"},
    {"HasAddress", 1, 0, tkVariant, ORV_OP(RetBool(m, HasAddress_S(Str(m, 0), CurrentLine()))),
     "Address: string"},
    {"ChangeV_S", 5, 0, tkVariant,
     ORV_OP(Ret(m, ChangeV_S(Str(m, 0), Dbl(m, 1), Dbl(m, 2), Int(m, 3), Str(m, 4)))),
     "Address: string; OldValue: Double; NewValue: Double; NumFormat: Integer; S: string"},
    {"ChangeV", 4, 0, tkNone,
     ORV_OP(const String a = Str(m, 0); const double o = Dbl(m, 1); const double n = Dbl(m, 2);
            const int f = Int(m, 3);
            ApplyToSelection([&](const String& l) { return ChangeV_S(a, o, n, f, l); })),
     "Address: string; OldValue: Double; NewValue: Double; NumFormat: Integer"},
    {"InsertLine", 1, 0, tkNone, ORV_OP(InsertLine(Str(m, 0))), "S: string"},
    {"AddSpaces_S", 1, 0, tkVariant, ORV_OP(Ret(m, AddSpaces_S(Str(m, 0)))), "Line: string"},
    {"AddSpaces", 0, 0, tkNone, ORV_OP(ApplyToSelection(AddSpaces_S))},
    {"Rear_S", 2, 0, tkVariant, ORV_OP(Ret(m, Rear_S(Str(m, 0), Str(m, 1)))),
     "S: string; Line: string"},
    {"Rear", 1, 0, tkNone,
     ORV_OP(const String s = Str(m, 0);
            ApplyToSelection([&](const String& l) { return Rear_S(s, l); })),
     "r: string"},
    {"Front_S", 2, 0, tkVariant, ORV_OP(Ret(m, Front_S(Str(m, 0), Str(m, 1)))),
     "S: string; Line: string"},
    {"Front", 1, 0, tkNone,
     ORV_OP(const String s = Str(m, 0);
            ApplyToSelection([&](const String& l) { return Front_S(s, l); })),
     "f: string"},
    {"Remove_S", 2, 0, tkVariant, ORV_OP(Ret(m, Remove_S(Str(m, 0), Str(m, 1)))),
     "Address: string; Line: string"},
    {"Remove", 1, 0, tkNone,
     ORV_OP(const String a = Str(m, 0);
            ApplyToSelection([&](const String& l) { return Remove_S(a, l); })),
     "Address: string"},
    {"ExcelAdd", 3, 0, tkNone,
     ORV_OP(const int r = Int(m, 0); const int c = Int(m, 1); ExcelAdd(r, c, Str(m, 2))),
     "Row: Integer; Col: Integer; S: string"},
    {"ExcelGet", 2, 0, tkVariant,
     ORV_OP(const int r = Int(m, 0); Ret(m, ExcelGet(r, Int(m, 1)))),
     "Row: Integer; Col: Integer"},
    {"ExcelColor", 3, 0, tkNone,
     ORV_OP(const int r = Int(m, 0); const int c = Int(m, 1); ExcelColor(r, c, Int(m, 2))),
     "Row: Integer; Col: Integer; Color: Integer"},
    {"SelectLines", 2, 0, tkNone,
     ORV_OP(const int s = Int(m, 0); SelectLines(s, Int(m, 1))),
     "StartLine: Integer; EndLine: Integer"},
    {"FirstListFile", 0, 0, tkNone, ORV_OP(FirstListFile())},
    {"NextListFile", 0, 0, tkNone, ORV_OP(NextListFile())},
    {"ListFileCount", 0, 0, tkInteger, ORV_OP(Ret(m, ListFileCount()))},
    {"SetListFolder", 1, 0, tkVariant, ORV_OP(RetBool(m, SetListFolder(Str(m, 0)))),
     "FolderName: string"},
    {"FileNameFromList", 0, 0, tkVariant, ORV_OP(Ret(m, FileNameFromList()))},
    {"IsLastListFile", 0, 0, tkVariant, ORV_OP(RetBool(m, IsLastListFile()))},
    {"ListFileFilter", 1, 0, tkNone, ORV_OP(ListFileFilter(Str(m, 0))), "Filter: string"},
    {"LoadFile", 1, 0, tkNone, ORV_OP(LoadFile(Str(m, 0))), "Filename: string"},
    {"GetIOLine", 0, 0, tkVariant, ORV_OP(Ret(m, CurrentLine()))},
    {"SetIOLine", 1, 0, tkNone, ORV_OP(SetIOLine(Str(m, 0))), "Line: string"},
    {"TriggerAutoSave", 1, 0, tkNone, ORV_OP(TriggerAutoSave(Str(m, 0))), "Filename: string"},
    {"Note", 1, 0, tkNone, ORV_OP(Note(Str(m, 0))), "S: string"},
    {"AddLine", 1, 0, tkNone, ORV_OP(AddLine(Str(m, 0))), "Line: string"},
    {"SelectAll", 0, 0, tkNone, ORV_OP(SelectAll())},
    {"SendFile", 1, 0, tkNone, ORV_OP(RetBool(m, SendFile(Str(m, 0)))), "Filename: string"},
    {"DNCSetting", 2, 0, tkNone, ORV_OP(const int i = Int(m, 0); DNCSetting(i, Int(m, 1))),
     "integer;Item, setting: integer"},
};

// Methods 83 to 91, registered between the folder properties and Global1 to Global9.
const TRoutineDef LastMethods[] = {
    {"GetSelectedFileCount", 0, 0, tkVariant, ORV_OP(Ret(m, GetSelectedFileCount()))},
    {"GetSelectedFilename", 1, 0, tkVariant, ORV_OP(Ret(m, GetSelectedFilename(Int(m, 0)))),
     "Index: integer"},
    {"AddFile", 1, 0, tkVariant, ORV_OP(AddFile(Str(m, 0))), "Filename: String"},
    {"ClearEditor", 0, 0, tkVariant, ORV_OP(ClearEditor())},
    {"PunchMulti", 0, 0, tkVariant, ORV_OP()},
    {"AddMultiFile", 1, 0, tkVariant, ORV_OP(), "Filename: String"},
    {"AddBatchFile", 1, 0, tkVariant, ORV_OP(AddBatchFile(Str(m, 0))), "Filename: String"},
    {"FinishedSending", 0, 0, tkNone, ORV_OP(FinishedSending())},
    {"DeleteLine", 1, 0, tkNone, ORV_OP(DeleteLine(Int(m, 0))), "Index: Integer"},
};

#undef ORV_OP

// The member pointer is a template argument, so each folder property gets a plain function of its
// own and needs no captured data to know its field. Another text property only needs a String
// member in TNCHostState and one more DefineProp in Init.
template <String TNCHostState::*Field> void GetFolderProc(void*, M* m) {
  Ret(m, HostState().*Field);
}
template <String TNCHostState::*Field> void SetFolderProc(void*, M* m) {
  // The new value is converted to text before it is stored, so these properties read back as
  // strings whatever the script assigned. The Global properties below differ: they keep the
  // Variant itself.
  HostState().*Field = Str(m, 0);
}
// N counts from 0 while the script names count from 1: Global1 is Globals[0] and Global9 is
// Globals[8].
template <int N> void GetGlobalProc(void*, M* m) { m->ReturnOutputArg(HostState().Globals[N]); }
template <int N> void SetGlobalProc(void*, M* m) {
  // Deref is applied before storing, so that the slot holds the value behind the argument and not
  // a reference to the place the script passed it from.
  HostState().Globals[N] = m->GetInputArg(0).Deref();
}

// The fold runs over the comma operator, which evaluates from left to right, so the properties are
// defined in ascending order: N = 0 defines Global1 first and N = 8 defines Global9 last. The
// sequence passed by Init sets how many there are, and Globals needs at least that many elements.
template <int... N>
void DefineGlobals(TatClass* ALibrary, void* AData, std::integer_sequence<int, N...>) {
  (ALibrary->DefineProp(QStringLiteral("Global%1").arg(N + 1), tkVariant,
                        TMachineProc(GetGlobalProc<N>, AData),
                        TMachineProc(SetGlobalProc<N>, AData)),
   ...);
}

}  // namespace

// The order of definition is deliberate: first table, three folder properties, second table,
// globals. A new method added to FirstMethods shifts the position of everything defined after it.
// The library object is passed along as the data pointer of each entry, but the wrappers and
// accessors here ignore it.
void TatOrvantisOpsLibrary::Init() {
  TatClass* library = DefineLibraryClass(this);
  DefineRoutines(library, this, FirstMethods);
  library->DefineProp(QStringLiteral("DefaultSaveDir"), tkVariant,
                      TMachineProc(GetFolderProc<&TNCHostState::DefaultSaveDir>, this),
                      TMachineProc(SetFolderProc<&TNCHostState::DefaultSaveDir>, this));
  library->DefineProp(QStringLiteral("DefaultReadDir"), tkVariant,
                      TMachineProc(GetFolderProc<&TNCHostState::DefaultReadDir>, this),
                      TMachineProc(SetFolderProc<&TNCHostState::DefaultReadDir>, this));
  library->DefineProp(QStringLiteral("DefaultExt"), tkVariant,
                      TMachineProc(GetFolderProc<&TNCHostState::DefaultExt>, this),
                      TMachineProc(SetFolderProc<&TNCHostState::DefaultExt>, this));
  DefineRoutines(library, this, LastMethods);
  DefineGlobals(library, this, std::make_integer_sequence<int, 9>());
}

// The work sits in the initialiser of a local static, which C++ runs once even when several
// callers arrive together, so further calls do nothing. If a registration throws, the static stays
// uninitialised and the next call tries again. RegisterRoutineLibraries comes first, which puts
// those libraries ahead of this one.
void RegisterOrvantisOpsLibrary() {
  static const bool registered = [] {
    RegisterRoutineLibraries();
    RegisterScripterLibrary<TatOrvantisOpsLibrary>(false);
    return true;
  }();
  (void)registered;
}

namespace {
// Registers the library during static initialisation, as soon as this object file is part of the
// program. The comma expression discards the void call and yields true, since a constant needs a
// value. An explicit call from elsewhere may come earlier or later; the local static above makes
// the order irrelevant.
const bool OpsLibraryRegistered = (RegisterOrvantisOpsLibrary(), true);
}

}  // namespace orv
