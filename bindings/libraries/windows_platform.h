#pragma once
// The Windows routines on this platform's stand-ins. A routine with nothing to stand on gives
// its failure value and sets the last error to ERROR_CALL_NOT_IMPLEMENTED; none pretends.

#include "platform/rtl/geometry.h"
#include "source/core/record_wrapper.h"
#include "platform/rtl/types.h"

#include <cstdint>

namespace orv {

// The Windows records that scripts reach, with the fields this platform fills; the fields the
// record wrappers do not carry are kept so that a copy back leaves them as they were.
struct TTokenPrivileges { uint32_t PrivilegeCount = 0; uint32_t Privileges[3] = {}; };
struct TFileTime { uint32_t dwLowDateTime = 0; uint32_t dwHighDateTime = 0; };
struct TSystemTime {
  uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0,
           wMilliseconds = 0;
};
struct TSystemInfo {
  uint32_t dwOemId = 0;  // wProcessorArchitecture in the low word, wReserved in the high word
  uint32_t dwPageSize = 0;
  uint32_t lpMinimumApplicationAddress = 0, lpMaximumApplicationAddress = 0;
  uint32_t dwActiveProcessorMask = 0, dwNumberOfProcessors = 0, dwProcessorType = 0;
  uint32_t dwAllocationGranularity = 0;
  uint16_t wProcessorLevel = 0, wProcessorRevision = 0;
};
struct TMemoryStatusEx {
  uint32_t dwLength = 0, dwMemoryLoad = 0;
  uint64_t ullTotalPhys = 0, ullAvailPhys = 0, ullTotalPageFile = 0, ullAvailPageFile = 0,
           ullTotalVirtual = 0, ullAvailVirtual = 0, ullAvailExtendedVirtual = 0;
};
struct TOFStruct {
  uint8_t cBytes = 0, fFixedDisk = 0;
  uint16_t nErrCode = 0, Reserved1 = 0, Reserved2 = 0;
  char szPathName[128] = {};
};
struct TDynamicTimeZoneInformation {
  int32_t Bias = 0;
  char16_t StandardName[32] = {};
  TSystemTime StandardDate;
  int32_t StandardBias = 0;
  char16_t DaylightName[32] = {};
  TSystemTime DaylightDate;
  int32_t DaylightBias = 0;
  char16_t TimeZoneKeyName[128] = {};
  uint8_t DynamicDaylightTimeDisabled = 0;
};
struct TWin32FindData {
  uint32_t dwFileAttributes = 0;
  TFileTime ftCreationTime, ftLastAccessTime, ftLastWriteTime;
  uint32_t nFileSizeHigh = 0, nFileSizeLow = 0, dwReserved0 = 0, dwReserved1 = 0;
  char16_t cFileName[260] = {};
  char16_t cAlternateFileName[14] = {};
};
struct TLogFontW {
  int32_t lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = 0;
  uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0, lfOutPrecision = 0,
          lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char16_t lfFaceName[32] = {};
};
struct TMouseMovePoint { int32_t x = 0, y = 0; uint32_t time = 0, dwExtraInfo = 0; };
struct TWinMsg {
  uint32_t hwnd = 0, message = 0, wParam = 0;
  int32_t lParam = 0;
  uint32_t time = 0;
  TPoint pt;
};
struct TWindowPlacement {
  uint32_t length = 0, flags = 0, showCmd = 0;
  TPoint ptMinPosition, ptMaxPosition;
  TRect rcNormalPosition;
};
struct TCPInfoExA {
  uint32_t MaxCharSize = 0;
  uint8_t DefaultChar[2] = {}, LeadByte[12] = {};
  char16_t UnicodeDefaultChar = 0;
  uint32_t Codepage = 0;
  char CodePageName[260] = {};
};
struct TCPInfoExW {
  uint32_t MaxCharSize = 0;
  uint8_t DefaultChar[2] = {}, LeadByte[12] = {};
  char16_t UnicodeDefaultChar = 0;
  uint32_t Codepage = 0;
  char16_t CodePageName[260] = {};
};
struct TGestureInfo {
  uint32_t cbSize = 0, dwFlags = 0, dwID = 0, hwndTarget = 0;
  int16_t ptsLocation[2] = {};
  uint32_t dwInstanceID = 0, dwSequenceID = 0;
  uint64_t ullArguments = 0;
  uint32_t cbExtraArgs = 0;
};

// The two record wrappers that are not a plain copy: the processor architecture and its
// reserved word share dwOemId's bytes (the words are copied back last and win), and the time
// zone's one-byte flag reads True for any nonzero byte and is written back as 255.
class _SYSTEM_INFOWrapper : public TatRecordWrapper {
  ORV_CLASS(_SYSTEM_INFOWrapper, TatRecordWrapper)
public:
  using TRecord = TSystemInfo;
  _SYSTEM_INFOWrapper() = default;
  explicit _SYSTEM_INFOWrapper(const TSystemInfo& ARecord);
  TSystemInfo ObjToRec() const;
  uint32_t dwOemId = 0;
  uint16_t wProcessorArchitecture = 0, wReserved = 0;
  uint32_t dwPageSize = 0, dwActiveProcessorMask = 0, dwNumberOfProcessors = 0,
           dwProcessorType = 0, dwAllocationGranularity = 0;
  uint16_t wProcessorLevel = 0, wProcessorRevision = 0;
};

class _TIME_DYNAMIC_ZONE_INFORMATIONWrapper : public TatRecordWrapper {
  ORV_CLASS(_TIME_DYNAMIC_ZONE_INFORMATIONWrapper, TatRecordWrapper)
public:
  using TRecord = TDynamicTimeZoneInformation;
  _TIME_DYNAMIC_ZONE_INFORMATIONWrapper() = default;
  explicit _TIME_DYNAMIC_ZONE_INFORMATIONWrapper(const TDynamicTimeZoneInformation& ARecord);
  TDynamicTimeZoneInformation ObjToRec() const;
  int32_t Bias = 0, StandardBias = 0, DaylightBias = 0;
  bool DynamicDaylightTimeDisabled = false;
};

}  // namespace orv

namespace orv::win {

inline constexpr int ERROR_CALL_NOT_IMPLEMENTED = 120;

inline int32_t MAKELANGID(uint16_t p, uint16_t s) { return uint16_t((s << 10) | p); }
inline int32_t PRIMARYLANGID(uint16_t lgid) { return lgid & 0x3FF; }
inline int32_t SUBLANGID(uint16_t lgid) { return (lgid & 0xFFFF) >> 10; }
inline int32_t MAKELCID(uint16_t lgid, uint16_t srtid) {
  return int32_t((uint32_t(srtid) << 16) | lgid);
}
inline int32_t MAKESORTLCID(uint16_t lgid, uint16_t srtid, uint16_t ver) {
  return int32_t(uint32_t(MAKELCID(lgid, srtid)) | (uint32_t(ver) << 20));
}
inline int32_t LANGIDFROMLCID(uint32_t lcid) { return int32_t(lcid & 0xFFFF); }
inline int32_t SORTIDFROMLCID(uint32_t lcid) { return int32_t((lcid >> 16) & 0xF); }
inline int32_t SORTVERSIONFROMLCID(uint32_t lcid) { return int32_t((lcid >> 20) & 0xF); }
inline int32_t WT_SET_MAX_THREADPOOL_THREADS(uint32_t Flags, uint32_t Limit) {
  return int32_t(Flags | (Limit << 16));
}
int32_t InterlockedCompareExchange(int32_t& Destination, int32_t Exchange, int32_t Comperand);
int32_t InterlockedExchangeAdd(int32_t& Addend, int32_t Value);

// Milliseconds since the system started, wrapping at 32 bits.
int32_t GetTickCount();
int32_t GetVersion();
String GetCommandLine();
// Handles are those of the table of script files; any other number is refused.
bool CloseHandle(int32_t hObject);
bool SetCurrentDirectory(const String& lpPathName);
// The folder goes into lpBuffer when it fits in nBufferLength characters with its terminator;
// the result is its length, or the length needed (terminator included) when it does not fit.
int32_t GetCurrentDirectory(uint32_t nBufferLength, String& lpBuffer);
// The full path of an existing file into lpszLongPath, sized as above; 0 when it does not exist.
int32_t GetLongPathName(const String& lpszShortPath, String& lpszLongPath, uint32_t cchBuffer);
bool RemoveDirectory(const String& lpPathName);
// The file's attributes, -1 (INVALID_FILE_ATTRIBUTES) when it does not exist.
int32_t GetFileAttributes(const String& lpFileName);
bool DeleteFile(const String& lpFileName);
bool CopyFile(const String& lpExistingFileName, const String& lpNewFileName, bool bFailIfExists);
bool MoveFile(const String& lpExistingFileName, const String& lpNewFileName);
// SysUtils' conversions between dates and system-time records ("Invalid argument to date
// encode" for a record that holds no valid date).
void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime);
TDateTime SystemTimeToDateTime(const TSystemTime& SystemTime);
// The failure value of a routine this platform cannot offer, with the last error set.
template <class T>
T NotImplemented(T AFailure);
void SetNotImplemented();
template <class T>
T NotImplemented(T AFailure) {
  SetNotImplemented();
  return AFailure;
}

}  // namespace orv::win
