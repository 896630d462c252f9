#pragma once
// What the SysUtils library wraps beyond platform/rtl: the routines, records and classes of the
// system-utilities unit that the rest of the system does not use, written for this platform
// (files and directories on the C library and Qt, single-byte texts in the UTF-8 code page, no
// packages, one language). Names that the run-time library already uses for other signatures
// live in the nested namespace sysutils.

#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/guid.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/types.h"

#include <QByteArray>
#include <cstdint>

namespace orv {

class TatVirtualMachine;
class TLanguages;

// ---- Records ---------------------------------------------------------------------------------

struct TSearchRec {
  int32_t Time = 0;
  int64_t Size = 0;
  int32_t Attr = 0;
  String Name;
  int32_t ExcludeAttr = 0;
  uint32_t FindHandle = 0;
};

struct TFloatRec {
  int16_t Exponent = 0;
  bool Negative = false;
  char Digits[21] = {};
};

struct TTimeStamp {
  int32_t Time = 0;  // milliseconds since midnight
  int32_t Date = 0;  // days since 1 January of year 1, plus one
};

struct TSysLocale {
  int32_t DefaultLCID = 0x0409;
  int32_t PriLangID = 9;
  int32_t SubLangID = 1;
  bool FarEast = false;
  bool MiddleEast = false;
};
extern TSysLocale SysLocale;


ORV_DECLARE_EXCEPTION(EOSError, Exception)
ORV_DECLARE_EXCEPTION(EPackageError, Exception)

namespace sysutils {

// ---- Process-wide values ---------------------------------------------------------------------

inline constexpr int32_t Win32Platform = 2;
inline constexpr int32_t Win32MajorVersion = 10;
inline constexpr int32_t Win32MinorVersion = 0;
inline constexpr int32_t Win32BuildNumber = 0;
extern String EmptyStr;
extern String EmptyWideStr;
extern String EmptyAnsiStr;
extern String HexDisplayPrefix;
// Lead bytes of the system code page as scripts see and set them (codes 0 to 31 only); the
// text readers never consult it.
extern uint32_t LeadBytesMask;

// ---- Text --------------------------------------------------------------------------------

int AnsiPos(const String& Substr, const String& S);
// Style 0 ends lines with LF, anything else with CR LF.
String AdjustLineBreaks(const String& S, int Style = 1);
bool IsDelimiter(const String& Delimiters, const String& S, int Index);
int LastDelimiter(const String& Delimiters, const String& S);
bool CharInSet(char C, const String& CharSet);
int ByteLength(const String& S);
Currency FloatToCurr(double Value);
bool TryFloatToCurr(double Value, Currency& AResult);
String LoadStr(int Ident);
void AppendStr(String& Dest, const String& S);
// The quoted text at the start of Src; Src keeps what follows it.
String AnsiExtractQuotedStr(String& Src, char Quote);
String AnsiLastChar(const String& S);

// Zero-terminated single-byte texts, each given as the text it holds. Results are what the
// platform's routine leaves at the address it returns.
int StrLen(const String& Str);
int StrBufSize(const String& Str);
String StrEnd(const String& Str);
String StrUpper(const String& Str);
String StrLower(const String& Str);
String StrNew(const String& Str);
String StrMove(const String& Dest, const String& Source, int Count);
String StrCopy(const String& Dest, const String& Source);
String StrECopy(const String& Dest, const String& Source);
String StrCat(const String& Dest, const String& Source);
String StrLCopy(const String& Dest, const String& Source, int MaxLen);
String StrLCat(const String& Dest, const String& Source, int MaxLen);
String StrPCopy(const String& Dest, const String& Source);
String StrPLCopy(const String& Dest, const String& Source, int MaxLen);
int StrComp(const String& Str1, const String& Str2);
int StrIComp(const String& Str1, const String& Str2);
int StrLComp(const String& Str1, const String& Str2, int MaxLen);
int StrLIComp(const String& Str1, const String& Str2, int MaxLen);
String StrScan(const String& Str, char Chr);
String StrRScan(const String& Str, char Chr);
String AnsiStrScan(const String& Str, char Chr);
String AnsiStrRScan(const String& Str, char Chr);
String StrPos(const String& Str1, const String& Str2);
String TextPos(const String& Str, const String& SubStr);
String AnsiStrPos(const String& Str, const String& SubStr);
String StrPas(const String& Str);
int AnsiStrComp(const String& S1, const String& S2);
int AnsiStrIComp(const String& S1, const String& S2);
int AnsiStrLComp(const String& S1, const String& S2, int MaxLen);
int AnsiStrLIComp(const String& S1, const String& S2, int MaxLen);
String AnsiStrLower(const String& Str);
String AnsiStrUpper(const String& Str);
String AnsiStrLastChar(const String& P);
String StrAlloc(int Size);
String AnsiStrAlloc(int Size);
String WideStrAlloc(int Size);
void StrDispose(const String& Str);
int HashName(const String& Name);

// Character positions in UTF-16 texts: a surrogate pair is one character of two elements.
int ByteType(const String& S, int Index);
int StrByteType(const String& Str, int Index);
int ByteToCharLen(const String& S, int MaxLen);
int ElementToCharLen(const String& S, int MaxLen);
int CharToByteLen(const String& S, int MaxLen);
int CharToElementLen(const String& S, int MaxLen);
int ByteToCharIndex(const String& S, int Index);
int ElementToCharIndex(const String& S, int Index);
int CharToByteIndex(const String& S, int Index);
int CharToElementIndex(const String& S, int Index);
int CharLength(const String& S, int Index);
int StrCharLength(const String& Str);
String StrNextChar(const String& Str);
int NextCharIndex(const String& S, int Index);
bool IsLeadChar(char C);

// ---- Files -----------------------------------------------------------------------------------

int FileAge(const String& FileName);
int FileGetAttr(const String& FileName);
int FileSetAttr(const String& FileName, int Attr);
bool FileIsReadOnly(const String& FileName);
bool FileSetReadOnly(const String& FileName, bool ReadOnly);
int FileSetDate(const String& FileName, int Age);
bool IsAssembly(const String& FileName);
String FileSearch(const String& Name, const String& DirList);
int64_t DiskFree(int Drive);
int64_t DiskSize(int Drive);
TDateTime FileDateToDateTime(int FileDate);
int DateTimeToFileDate(TDateTime DateTime);
String ChangeFilePath(const String& FileName, const String& Path);
String ExtractFileDrive(const String& FileName);
String ExtractRelativePath(const String& BaseName, const String& DestName);
String ExpandFileNameCase(const String& FileName, int& MatchFound);

// ---- Dates -----------------------------------------------------------------------------------

TTimeStamp DateTimeToTimeStamp(TDateTime DateTime);
TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp);
TTimeStamp MSecsToTimeStamp(double MSecs);
double TimeStampToMSecs(const TTimeStamp& TimeStamp);
bool DecodeDateFully(TDateTime DateTime, int& Year, int& Month, int& Day, int& DOW);
int CurrentYear();
TDateTime ReplaceDate(TDateTime DateTime, TDateTime NewDate);
TDateTime FloatToDateTime(double Value);
bool TryFloatToDateTime(double Value, TDateTime& AResult);
void DateTimeToString(String& Result, const String& Format, TDateTime DateTime);
void IncAMonth(int& Year, int& Month, int& Day, int NumberOfMonths = 1);

// ---- Locale, GUIDs, packages, system ---------------------------------------------------------

// The locales of the Windows locale ids this platform knows: the user's and the system's
// default (and 0) are en-US, as are the format settings; 0x7F is the invariant locale ("").
// Null for an id it does not know; 0 for a name it does not know.
const char* LocaleNameOfLCID(uint32_t Lcid);
int32_t LCIDOfLocaleName(const String& AName);
// The format settings of a locale: en-US's are the fixed defaults, another's its own.
TFormatSettings LocaleFormatSettings(uint32_t Lcid);
// The locale's value of a LOCALE_* type (names, separators, formats, currency); Default for an
// unknown locale or type.
String GetLocaleStr(int Locale, int LocaleType, const String& Default);
String GetLocaleChar(int Locale, int LocaleType, char16_t Default);
void GetFormatSettings();
void GetLocaleFormatSettings(int LCID, TFormatSettings& FormatSettings);
int CreateGUID(TGUID& Guid);
TGUID StringToGUID(const String& S);
String GUIDToString(const TGUID& GUID);
bool IsEqualGUID(const TGUID& guid1, const TGUID& guid2);
// Whether the object implements the interface of that identifier: one of the platform's own
// (IInterface, IStream, ISequentialStream, IInterfaceComponentReference) or one of the
// interface registry (IStreamPersist and what the host registers). An identifier whose D4 is
// all zero, as a record made without it gives, matches on D1, D2 and D3.
bool Supports(TObject* Instance, const TGUID& IID);
// An interface identifier that a script passes: a GUID record, or the identifier's text, as
// the interface constants (IStreamPersist) give it; EConvertError for text that is no GUID.
TGUID ArgInterfaceID(TatVirtualMachine* M, int I);
int LoadPackage(const String& Name);
void FinalizePackage(int Module);
// No package is ever loaded here, so every module handle is invalid.
void UnloadPackage(int Module);
void InitializePackage(int Module);
String GetPackageDescription(const String& ModuleName);
bool CheckWin32Version(int AMajor, int AMinor = 0);
int GetFileVersion(const String& AFileName);
String SysErrorMessage(uint32_t ErrorCode);
void Sleep(uint32_t Milliseconds);
String GetModuleName(int Module);
[[noreturn]] void Abort();
[[noreturn]] void OutOfMemoryError();
// The desktop's bell, through the dialog provider (tests hear it in their log).
void Beep();
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastWin32Error();
bool Win32Check(bool RetVal);
bool CallTerminateProcs();
void RCS();
// No licence limit applies: 0.
uint32_t GDAL();
// LoadLibrary of the Windows library, under the same switch for native code. The error mode
// has nothing to keep quiet here: no loader shows boxes of its own.
int SafeLoadLibrary(const String& FileName, uint32_t ErrorMode = 0x8000);
void RPR();
String GetEnvironmentVariable(const String& Name);
// Chars holds the switch characters (a text of members, or characters 0 to 31 by mask).
bool FindCmdLineSwitch(const String& Switch, const String& Chars, bool IgnoreCase);
TLanguages* Languages();
// The operating system's last error as the Windows routines report it.
int GetLastError();
void SetLastError(int Code);

}  // namespace sysutils

// ---- Classes ---------------------------------------------------------------------------------

// The installed languages: this platform offers the one its format settings follow.
class TLanguages : public TObject {
  ORV_CLASS(TLanguages, TObject)
public:
  TLanguages() = default;
  // The locales GetLocaleStr knows, en-US first.
  int IndexOf(int ID) const;
  int Count() const;
  String Name(int Index) const;
  String NameFromLocaleID(int ID) const;
  String NameFromLCID(const String& ID) const;
  String ID(int Index) const;
  int LocaleID(int Index) const;
  String Ext(int Index) const;
};

// Reference-counted objects of the System unit; scripts hold them as plain objects.
class TInterfacedObject : public TObject {
  ORV_CLASS(TInterfacedObject, TObject)
public:
  int RefCount() const { return FRefCount; }
  int _AddRef() { return ++FRefCount; }
  int _Release() { return --FRefCount; }

private:
  int FRefCount = 0;
};

// Synchronizers: the system runs scripts on one thread, so they count and never wait.
class TSimpleRWSync : public TInterfacedObject {
  ORV_CLASS(TSimpleRWSync, TInterfacedObject)
public:
  void BeginRead() { ++FReaders; }
  void EndRead() { --FReaders; }
  bool BeginWrite() { ++FWriters; return true; }
  void EndWrite() { --FWriters; }

private:
  int FReaders = 0;
  int FWriters = 0;
};

class TMultiReadExclusiveWriteSynchronizer : public TInterfacedObject {
  ORV_CLASS(TMultiReadExclusiveWriteSynchronizer, TInterfacedObject)
public:
  void BeginRead() { ++FReaders; }
  void EndRead() { --FReaders; }
  // True when no other writer changed the protected data meanwhile, as here always.
  bool BeginWrite() { ++FRevisionLevel; return true; }
  void EndWrite() {}
  int RevisionLevel() const { return int(FRevisionLevel); }

private:
  int FReaders = 0;
  uint32_t FRevisionLevel = 0;
};

class TThreadLocalCounter : public TObject {
  ORV_CLASS(TThreadLocalCounter, TObject)
};

// Text encodings: scripts reach their byte counts only.
class TEncoding : public TObject {
  ORV_CLASS(TEncoding, TObject)
public:
  TEncoding() = default;
  virtual int GetMaxByteCount(int CharCount) const { return CharCount * 4; }
  virtual int GetMaxCharCount(int ByteCount) const { return ByteCount; }
  virtual int GetByteCount(const String& S) const;
  virtual bool IsSingleByte() const { return false; }
  virtual int CodePage() const { return 0; }

  static void FreeEncodings();
  static bool IsStandardEncoding(TEncoding* AEncoding);
  static TEncoding* GetEncoding(int CodePage);
  static TEncoding* ASCII();
  static TEncoding* BigEndianUnicode();
  static TEncoding* Default();
  static TEncoding* Unicode();
  static TEncoding* UTF7();
  static TEncoding* UTF8();
};

class TMBCSEncoding : public TEncoding {
  ORV_CLASS(TMBCSEncoding, TEncoding)
public:
  TMBCSEncoding() = default;
  explicit TMBCSEncoding(int ACodePage) : FCodePage(ACodePage) {}
  int GetMaxByteCount(int CharCount) const override;
  int GetMaxCharCount(int ByteCount) const override { return ByteCount; }
  int GetByteCount(const String& S) const override;
  bool IsSingleByte() const override;
  int CodePage() const override { return FCodePage; }

private:
  int FCodePage = 65001;
};

class TUTF7Encoding : public TMBCSEncoding {
  ORV_CLASS(TUTF7Encoding, TMBCSEncoding)
public:
  TUTF7Encoding() : TMBCSEncoding(65000) {}
  explicit TUTF7Encoding(int ACodePage) : TMBCSEncoding(ACodePage) {}
  int GetMaxByteCount(int CharCount) const override { return CharCount * 3 + 2; }
  int GetByteCount(const String& S) const override;
};

class TUTF8Encoding : public TUTF7Encoding {
  ORV_CLASS(TUTF8Encoding, TUTF7Encoding)
public:
  TUTF8Encoding() : TUTF7Encoding(65001) {}
  int GetMaxByteCount(int CharCount) const override { return (CharCount + 1) * 3; }
  int GetMaxCharCount(int ByteCount) const override { return ByteCount + 1; }
  int GetByteCount(const String& S) const override { return int(S.toUtf8().size()); }
};

class TUnicodeEncoding : public TEncoding {
  ORV_CLASS(TUnicodeEncoding, TEncoding)
public:
  int GetMaxByteCount(int CharCount) const override { return (CharCount + 1) * 2; }
  int GetMaxCharCount(int ByteCount) const override { return ByteCount / 2 + ByteCount % 2 + 1; }
  int GetByteCount(const String& S) const override { return int(S.size()) * 2; }
  int CodePage() const override { return 1200; }
};

class TBigEndianUnicodeEncoding : public TUnicodeEncoding {
  ORV_CLASS(TBigEndianUnicodeEncoding, TUnicodeEncoding)
public:
  int CodePage() const override { return 1201; }
};

// The exception objects scripts create (Exception.Create and its descendants). Raising one
// (RaiseOuterException) throws a platform exception that carries the object's class name, so
// that the script's except part and LastExceptionClassName see that class.
namespace sysobj {

class Exception : public TObject {
  ORV_CLASS(Exception, TObject)
public:
  Exception() = default;
  explicit Exception(const String& AMessage, int AHelpContext = 0)
      : FMessage(AMessage), FHelpContext(AHelpContext) {}

  const String& Message() const { return FMessage; }
  void SetMessage(const String& AValue) { FMessage = AValue; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int AValue) { FHelpContext = AValue; }
  Exception* InnerException() const { return FInnerException; }
  virtual Exception* GetBaseException();
  Exception* BaseException() { return GetBaseException(); }
  String StackTrace() const { return {}; }
  String ToString() const override { return FMessage; }
  // Raises E, the exception being handled becoming its inner exception.
  [[noreturn]] static void RaiseOuterException(Exception* E);
  [[noreturn]] static void ThrowOuterException(Exception* E) { RaiseOuterException(E); }

private:
  String FMessage;
  int FHelpContext = 0;
  Exception* FInnerException = nullptr;
};

#define ORV_SCRIPT_EXCEPTION(Name, Parent)                                                     \
  class Name : public Parent {                                                                 \
    ORV_CLASS(Name, Parent)                                                                    \
  public:                                                                                      \
    Name() = default;                                                                          \
    explicit Name(const String& AMessage, int AHelpContext = 0)                                \
        : inherited(AMessage, AHelpContext) {}                                                 \
  };
ORV_SCRIPT_EXCEPTION(EArgumentException, Exception)
ORV_SCRIPT_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ORV_SCRIPT_EXCEPTION(ENoConstructException, Exception)
ORV_SCRIPT_EXCEPTION(EAbort, Exception)
ORV_SCRIPT_EXCEPTION(EHeapException, Exception)
ORV_SCRIPT_EXCEPTION(EOutOfMemory, EHeapException)
ORV_SCRIPT_EXCEPTION(EInOutError, Exception)
ORV_SCRIPT_EXCEPTION(EExternal, Exception)
ORV_SCRIPT_EXCEPTION(EExternalException, EExternal)
ORV_SCRIPT_EXCEPTION(EIntError, EExternal)
ORV_SCRIPT_EXCEPTION(EDivByZero, EIntError)
ORV_SCRIPT_EXCEPTION(ERangeError, EIntError)
ORV_SCRIPT_EXCEPTION(EIntOverflow, EIntError)
ORV_SCRIPT_EXCEPTION(EMathError, EExternal)
ORV_SCRIPT_EXCEPTION(EInvalidOp, EMathError)
ORV_SCRIPT_EXCEPTION(EZeroDivide, EMathError)
ORV_SCRIPT_EXCEPTION(EOverflow, EMathError)
ORV_SCRIPT_EXCEPTION(EUnderflow, EMathError)
ORV_SCRIPT_EXCEPTION(EInvalidPointer, EHeapException)
ORV_SCRIPT_EXCEPTION(EInvalidCast, Exception)
ORV_SCRIPT_EXCEPTION(EConvertError, Exception)
ORV_SCRIPT_EXCEPTION(EAccessViolation, EExternal)
ORV_SCRIPT_EXCEPTION(EPrivilege, EExternal)
ORV_SCRIPT_EXCEPTION(EStackOverflow, EExternal)
ORV_SCRIPT_EXCEPTION(EControlC, EExternal)
ORV_SCRIPT_EXCEPTION(EVariantError, Exception)
ORV_SCRIPT_EXCEPTION(EPropReadOnly, Exception)
ORV_SCRIPT_EXCEPTION(EPropWriteOnly, Exception)
ORV_SCRIPT_EXCEPTION(EAssertionFailed, Exception)
ORV_SCRIPT_EXCEPTION(EAbstractError, Exception)
ORV_SCRIPT_EXCEPTION(EIntfCastError, Exception)
ORV_SCRIPT_EXCEPTION(EInvalidContainer, Exception)
ORV_SCRIPT_EXCEPTION(EInvalidInsert, Exception)
ORV_SCRIPT_EXCEPTION(EPackageError, Exception)
ORV_SCRIPT_EXCEPTION(EOSError, Exception)
ORV_SCRIPT_EXCEPTION(EWin32Error, EOSError)
ORV_SCRIPT_EXCEPTION(ESafecallException, Exception)
ORV_SCRIPT_EXCEPTION(EMonitor, Exception)
ORV_SCRIPT_EXCEPTION(EMonitorLockException, EMonitor)
ORV_SCRIPT_EXCEPTION(ENoMonitorSupportException, EMonitor)
ORV_SCRIPT_EXCEPTION(EProgrammerNotFound, Exception)
ORV_SCRIPT_EXCEPTION(EEncodingError, Exception)

// The platform exception thrown for a raised exception object; it takes the object over.
class EScriptException : public orv::Exception {
public:
  explicit EScriptException(TObject* AObject);
  String ClassName() const override { return FClassName; }
  bool InheritsFrom(const String& AClassName) const override;
  orv::Exception* Clone() const override { return new EScriptException(*this); }
  [[noreturn]] void Raise() const override { throw *this; }

private:
  String FClassName;
  TClass FClass = nullptr;
};

// An exception object of the machine's current class (Exception or a descendant), for the
// constructors that scripts call through any exception class.
Exception* NewException(TatVirtualMachine* M, const String& AMessage, int AHelpContext);

}  // namespace sysobj
}  // namespace orv
