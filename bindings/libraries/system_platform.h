#pragma once
// What the System library wraps beyond platform/rtl: the records of the memory and variant
// managers, the classes without members, and the System unit's routines and variables as this
// platform offers them (one thread, so monitors never wait; process-wide switches that scripts
// may set are kept and read back, never applied to the processor or the memory manager).

#include "bindings/libraries/sysutils_platform.h"
#include "platform/gui/messages.h"
#include "platform/rtl/process_vars.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

#include <cstdint>
#include <optional>

namespace orv {

class TatVirtualMachine;

struct TVariantManager {};
struct TMemoryManager {};
struct THeapStatus {
  uint32_t TotalAddrSpace = 0, TotalUncommitted = 0, TotalCommitted = 0, TotalAllocated = 0,
           TotalFree = 0, FreeSmall = 0, FreeBig = 0, Unused = 0, Overhead = 0,
           HeapErrorCode = 0;
};
struct TMemoryManagerState {
  uint32_t AllocatedMediumBlockCount = 0, TotalAllocatedMediumBlockSize = 0,
           ReservedMediumBlockAddressSpace = 0, AllocatedLargeBlockCount = 0,
           TotalAllocatedLargeBlockSize = 0, ReservedLargeBlockAddressSpace = 0;
};

class TAggregatedObject : public TObject {
  ORV_CLASS(TAggregatedObject, TObject)
};
class TContainedObject : public TAggregatedObject {
  ORV_CLASS(TContainedObject, TAggregatedObject)
};
class TClassHelperBase : public TInterfacedObject {
  ORV_CLASS(TClassHelperBase, TInterfacedObject)
};

namespace sys {

// The System unit's variables that scripts read and write.
// ExitCode, IsConsole and DefaultTextLineBreakStyle are the process's (ProcessVars); the
// machine's processor count and the main thread's id stand until a script sets others.
struct TSystemVars {
  int32_t HPrevInst = 0, MainInstance = 0;
  std::optional<int32_t> MainThreadID, CPUCount;
  bool IsLibrary = false;
  int32_t CmdShow = 10;
  bool IsMultiThread = false;
  int32_t FileMode = 2, Test8086 = 2, Test8087 = 3, TestFDIV = 0;
  int32_t Default8087CW = kDefaultFloatControlWord, HeapAllocFlags = 2, DebugHook = 0,
          JITEnable = 0;
  bool NoErrMsg = false;
  int32_t DefaultUnicodeCodePage = 1200;
  int32_t UTF8CompareLocale = 0x0409;
  int32_t AllocMemCount = 0, AllocMemSize = 0;
  bool ReportMemoryLeaksOnShutdown = false, NeverSleepOnMMThreadContention = false;
};
extern TSystemVars Vars;
extern int32_t InOutRes;
// The control word whose exception masks the script's float arithmetic and math routines
// follow; it becomes the default control word too.
void Set8087CW(int32_t ANewCW);
extern int32_t MinimumBlockAlignment;
// The processor's hint that the caller spins waiting.
void YieldProcessor();

// The platform class of the class the script named (the machine's current class).
TClass HostClass(TatVirtualMachine* M);
// A new object of that class; EAbstractError for a class that cannot be made (an abstract one).
TObject* CreateObject(TatVirtualMachine* M);
THeapStatus GetHeapStatus();
void GetMemoryManagerState(TMemoryManagerState& AState);
void ChDir(const String& S);
void MkDir(const String& S);
void RmDir(const String& S);
int32_t IOResult();
int32_t ParamCount();
String ParamStr(int32_t Index);
// The program's command line: its arguments joined by blanks, those holding a blank or a quote
// in double quotes (a quote doubled inside), until a script sets another.
String CmdLine();
void SetCmdLine(const String& AValue);
// A new exception object standing for the exception the running except part handles (of its
// class where the script knows that class), owned by the script; nil outside an except part.
TObject* ExceptObject(TatVirtualMachine* M);
// Text through the system code page and back: the characters it lacks become "?".
String AnsiText(const String& S);
// The script's text as 8-bit text of the system code page, given another code page: converted
// (the characters stay, those the code page lacks become "?") or relabelled (its bytes read in
// the new code page).
void SetCodePage(String& S, int32_t CodePage, bool Convert = true);
String UpCase(char Ch);
void Randomize();
String UpToZero(const String& S);
String ShortUtf8(const String& S);
String StringToWideChar(const String& Source, const String& Dest, int32_t DestSize);
// The converted text reaches the script through Dest; the result counts it with its
// terminating zero, 0 when nothing was converted.
int32_t UnicodeToUtf8(String& Dest, const String& Source, int32_t MaxBytes);
int32_t Utf8ToUnicode(String& Dest, const String& Source, int32_t MaxChars);
String StringOfChar(char Ch, int32_t Count);
[[noreturn]] void InvalidPointer();
// The run-time error of that code as the platform's exception.
[[noreturn]] void RunError(uint8_t ACode);
// TObject's message methods: controls have message handlers; any other object has none, so
// the message goes to a default handler that does nothing.
void Dispatch(TObject* AObject, TMessage& AMessage);
void DefaultHandler(TObject* AObject, TMessage& AMessage);

}  // namespace sys
}  // namespace orv
