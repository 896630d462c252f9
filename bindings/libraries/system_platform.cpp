/*
 * Backs the System unit's routines for scripts with Qt and the C library: code-page conversion,
 * heap figures, folders, the command line, object creation and run-time errors. Vars, InOutRes and
 * CommandLineSet are single values for the whole process, so what one script sets the next one
 * reads. The folder routines report failure through InOutRes alone, and IOResult hands that code
 * over and clears it. Routines that take the machine work from its current class or from the
 * exception it is handling, and fall back to TObject or the plain exception class when no usable
 * platform class is known.
 */
#include "bindings/libraries/system_platform.h"

#include "bindings/frame/binding_frame.h"

#include "platform/gui/controls.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/random.h"
#include "platform/rtl/textcodec.h"
#include "source/core/class_registry.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"

#include <QCoreApplication>
#include <QDir>

#include <optional>

#include <malloc.h>

namespace orv {

ORV_IMPLEMENT_CLASS(TAggregatedObject, "System")
ORV_IMPLEMENT_CLASS(TContainedObject, "System")
ORV_IMPLEMENT_CLASS(TClassHelperBase, "System")

namespace sys {

TSystemVars Vars;
int32_t InOutRes = 0;
int32_t MinimumBlockAlignment = 1;

// Both steps keep the low 16 bits, so the active word and the stored default agree: 0x1133F is
// applied and read back as 0x133F.
void Set8087CW(int32_t ANewCW) {
  SetFloatControlWord(uint16_t(ANewCW));
  Vars.Default8087CW = ANewCW & 0xFFFF;
}

void YieldProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Code page 65001 is UTF-8, which holds every character, so the round trip is skipped for it.
String AnsiText(const String& S) {
  const int codePage = ProcessVars().DefaultSystemCodePage;
  return codePage == 65001 ? S : DecodeCodePage(EncodeCodePage(S, codePage), codePage);
}

// Both modes decode with the new code page; they differ in the code page that makes the bytes.
// With a system code page of 1252, "é" is byte E9, and relabelling it as 1251 turns it into "й".
void SetCodePage(String& S, int32_t CodePage, bool Convert) {
  const int codePage = uint16_t(CodePage);
  const QByteArray bytes = Convert ? EncodeCodePage(S, codePage)
                                   : EncodeCodePage(S, ProcessVars().DefaultSystemCodePage);
  S = DecodeCodePage(bytes, codePage);
}

TClass HostClass(TatVirtualMachine* M) {
  const TatClass* current = M->CurrentClass();
  if (current && current->ClassRef()) return current->ClassRef();
  return TObject::StaticClass();
}

// CanCreate is asked first so that an abstract class ends in an exception naming it. No owner is
// set here for the new object.
TObject* CreateObject(TatVirtualMachine* M) {
  const TClass cls = HostClass(M);
  if (!cls->CanCreate())
    throw EAbstractError(QStringLiteral("Abstract error: %1 cannot be created").arg(cls->ClassName()));
  return cls->Create();
}

// In mallinfo2, arena counts heap bytes and hblkhd the separately mapped blocks. Mapped blocks are
// in use but missing from uordblks, so they are added to the allocated total as well. The casts
// keep the low 32 bits of each figure: 5 GiB reads as 1 GiB.
THeapStatus GetHeapStatus() {
  const struct mallinfo2 info = mallinfo2();
  THeapStatus status;
  status.TotalAddrSpace = uint32_t(info.arena + info.hblkhd);
  status.TotalCommitted = status.TotalAddrSpace;
  status.TotalAllocated = uint32_t(info.uordblks + info.hblkhd);
  status.TotalFree = uint32_t(info.fordblks);
  status.FreeSmall = uint32_t(info.fsmblks);
  status.FreeBig = uint32_t(info.fordblks - info.fsmblks);
  status.Overhead = uint32_t(info.keepcost);
  return status;
}

// Mapped blocks are reported as the large ones and the ordinary heap as the medium ones. The reset
// comes first, so the medium block count, which is not filled in, reads 0.
void GetMemoryManagerState(TMemoryManagerState& AState) {
  const struct mallinfo2 info = mallinfo2();
  AState = TMemoryManagerState{};
  AState.AllocatedLargeBlockCount = uint32_t(info.hblks);
  AState.TotalAllocatedLargeBlockSize = uint32_t(info.hblkhd);
  AState.ReservedLargeBlockAddressSpace = uint32_t(info.hblkhd);
  AState.TotalAllocatedMediumBlockSize = uint32_t(info.uordblks);
  AState.ReservedMediumBlockAddressSpace = uint32_t(info.arena);
}

namespace {
// Success leaves an earlier failure standing: after a failed MkDir and a good ChDir, IOResult
// still gives 5.
void SetIOResult(bool AOk) {
  if (!AOk) InOutRes = 5;  // access denied, or no such folder
}
}  // namespace

void ChDir(const String& S) { SetIOResult(QDir::setCurrent(NormalizePathDelimiters(S))); }
void MkDir(const String& S) { SetIOResult(QDir().mkdir(NormalizePathDelimiters(S))); }
void RmDir(const String& S) { SetIOResult(QDir().rmdir(NormalizePathDelimiters(S))); }

int32_t IOResult() {
  const int32_t result = InOutRes;
  InOutRes = 0;
  return result;
}

// Argument 0 is the program itself and is not counted, so "prog a b" gives 2, while ParamStr(0)
// still returns the program.
int32_t ParamCount() {
  return QCoreApplication::instance() ? int32_t(QCoreApplication::arguments().size()) - 1 : 0;
}

String ParamStr(int32_t Index) {
  const QStringList args =
      QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
  return Index >= 0 && Index < args.size() ? args.at(Index) : String();
}

namespace {
// Optional, so that a command line set to an empty text differs from one never set.
std::optional<String> CommandLineSet;

// An empty argument is quoted too, or it would vanish between the joining blanks. The text a"b
// becomes "a""b".
String QuotedArgument(const String& AArgument) {
  if (!AArgument.isEmpty() && !AArgument.contains(QLatin1Char(' ')) &&
      !AArgument.contains(QLatin1Char('"')))
    return AArgument;
  String quoted = AArgument;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}
}  // namespace

String CmdLine() {
  if (CommandLineSet) return *CommandLineSet;
  QStringList parts;
  if (QCoreApplication::instance())
    for (const String& argument : QCoreApplication::arguments()) parts << QuotedArgument(argument);
  return parts.join(QLatin1Char(' '));
}

void SetCmdLine(const String& AValue) { CommandLineSet = AValue; }

TObject* ExceptObject(TatVirtualMachine* M) {
  if (!M->HandlingException()) return nullptr;
  TClass cls = sysobj::Exception::StaticClass();
  const TatClass* known = M->Scripter()->Classes()->ClassByName(M->LastExceptionClassName());
  // The static_cast below relies on this test: a class outside the Exception family, or one that
  // cannot be created, leaves the plain exception class in place.
  if (known && known->ClassRef() && known->ClassRef()->InheritsFrom(cls) &&
      known->ClassRef()->CanCreate())
    cls = known->ClassRef();
  auto* exception = static_cast<sysobj::Exception*>(cls->Create());
  exception->SetMessage(M->LastExceptionMessage());
  exception->SetHelpContext(M->LastExceptionHelpContext());
  binding::ScriptOwnedResult(M->Scripter(), exception);
  return exception;
}

// Changes the letters a to z alone. The step through uint8_t stops a negative char from being
// sign-extended: byte E9 becomes U+00E9, not U+FFE9.
String UpCase(char Ch) {
  const char c = Ch >= 'a' && Ch <= 'z' ? char(Ch - 32) : Ch;
  return String(QChar(char16_t(uint8_t(c))));
}

// The qualifier is needed: without it the function would call itself.
void Randomize() { orv::Randomize(); }

String UpToZero(const String& S) {
  const qsizetype zero = S.indexOf(QChar(u'\0'));
  return zero < 0 ? S : S.left(zero);
}

String ShortUtf8(const String& S) {
  QByteArray bytes = S.toUtf8();
  if (bytes.size() > 255) bytes.truncate(255);
  return QString::fromUtf8(bytes);
}

// All or nothing, with room required for the terminating zero: "abc" passes with DestSize 4 and
// gives an empty text with 3.
String StringToWideChar(const String& Source, const String&, int32_t DestSize) {
  return Source.size() + 1 <= DestSize ? Source : String();
}

// Copies whole characters while they and a terminating zero fit. For "aéb" and MaxBytes 4, "a" and
// "é" take 3 bytes, "b" would need a fifth, and the result is 4. Dest is untouched when MaxBytes
// is not positive.
int32_t UnicodeToUtf8(String& Dest, const String& Source, int32_t MaxBytes) {
  if (MaxBytes <= 0) return 0;
  QByteArray bytes;
  for (qsizetype i = 0; i < Source.size(); ++i) {
    const qsizetype len = Source.at(i).isHighSurrogate() && i + 1 < Source.size() ? 2 : 1;
    const QByteArray next = Source.mid(i, len).toUtf8();
    if (bytes.size() + next.size() + 1 > MaxBytes) break;
    bytes += next;
    // A surrogate pair was encoded as one character, so its second unit is stepped over here.
    i += len - 1;
  }
  Dest = QString::fromUtf8(bytes);
  return int32_t(bytes.size()) + 1;
}

int32_t Utf8ToUnicode(String& Dest, const String& Source, int32_t MaxChars) {
  if (MaxChars <= 0) return 0;
  Dest = Source.left(MaxChars - 1);
  return int32_t(Dest.size()) + 1;
}

String StringOfChar(char Ch, int32_t Count) {
  return orv::StringOfChar(QChar(char16_t(uint8_t(Ch))), std::max(Count, 0));
}

void InvalidPointer() { throw EInvalidPointer(QStringLiteral("Invalid pointer operation")); }

void RunError(uint8_t ACode) {
  switch (ACode) {
    case 1: throw EOutOfMemory(QStringLiteral("Out of memory"));
    // No break is needed: InvalidPointer never returns.
    case 2: InvalidPointer();
    case 3: throw EDivByZero(QStringLiteral("Division by zero"));
    case 4: throw ERangeError(QStringLiteral("Range check error"));
    case 5: throw EIntOverflow(QStringLiteral("Integer overflow"));
    case 6: throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    case 7: throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    case 8: throw EOverflow(QStringLiteral("Floating point overflow"));
    case 9: throw EUnderflow(QStringLiteral("Floating point underflow"));
    case 10: throw EInvalidCast(QStringLiteral("Invalid class typecast"));
    case 11: throw EAccessViolation(QStringLiteral("Access violation"));
    default: throw Exception(QStringLiteral("Runtime error %1").arg(ACode));
  }
}

void Dispatch(TObject* AObject, TMessage& AMessage) {
  if (auto* control = Is<TControl>(AObject)) control->Dispatch(AMessage);
}

void DefaultHandler(TObject* AObject, TMessage& AMessage) {
  if (auto* control = Is<TControl>(AObject)) control->DefaultHandler(AMessage);
}

}  // namespace sys
}  // namespace orv
