#pragma once
// The Windows routines on this platform's stand-ins. A routine with nothing to stand on gives
// its failure value and sets the last error to ERROR_CALL_NOT_IMPLEMENTED; none pretends.

#include "platform/rtl/geometry.h"
#include "source/core/record_wrapper.h"
#include "platform/rtl/types.h"

#include <cstdint>

namespace orv {

struct TMsg;

class TatCustomScripter;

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

// The found file's name travels too: a search that cannot tell what it found is no use.
class _WIN32_FIND_DATAWWrapper : public TatRecordWrapper {
  ORV_CLASS(_WIN32_FIND_DATAWWrapper, TatRecordWrapper)
public:
  using TRecord = TWin32FindData;
  _WIN32_FIND_DATAWWrapper() = default;
  explicit _WIN32_FIND_DATAWWrapper(const TWin32FindData& ARecord);
  TWin32FindData ObjToRec() const;
  uint32_t dwFileAttributes = 0, nFileSizeHigh = 0, nFileSizeLow = 0, dwReserved0 = 0,
           dwReserved1 = 0;
  String cFileName;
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

// The GUI layer's loop message as the platform's record, and back.
TWinMsg WinMsgOf(const TMsg& AMsg);
TMsg MsgOf(const TWinMsg& AMsg);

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

// An error-code result of a routine this platform cannot offer (ERROR_CALL_NOT_IMPLEMENTED).
int32_t NotImplementedCode();

// ---- Time -----------------------------------------------------------------------------------
// Idle, kernel (idle included) and user time of all processors, in 100 ns units.
bool GetSystemTimes(TFileTime& lpIdleTime, TFileTime& lpKernelTime, TFileTime& lpUserTime);
// The system time zone now: 0 without daylight saving time, 1 in standard, 2 in daylight time.
int32_t GetDynamicTimeZoneInformation(TDynamicTimeZoneInformation& pTimeZoneInformation);
bool FileTimeToLocalFileTime(const TFileTime& lpFileTime, TFileTime& lpLocalFileTime);
// False (ERROR_INVALID_PARAMETER) for a time beyond the 63 bits the platform accepts.
bool FileTimeToSystemTime(const TFileTime& lpFileTime, TSystemTime& lpSystemTime);
// False for a date outside 1980 to 2107, which the DOS format cannot hold.
bool FileTimeToDosDateTime(const TFileTime& lpFileTime, int32_t& lpFatDate, int32_t& lpFatTime);

// ---- System ---------------------------------------------------------------------------------
// False (ERROR_INVALID_PARAMETER) unless dwLength holds the record's size, 64.
bool GlobalMemoryStatusEx(TMemoryStatusEx& lpBuffer);
void GetNativeSystemInfo(TSystemInfo& lpSystemInformation);
bool IsDebuggerPresent();
// Only the current process (the pseudo handle -1) can be asked.
bool CheckRemoteDebuggerPresent(int32_t hProcess, bool& pbDebuggerPresent);
// The name into lpBuffer when nSize leaves room for it and its terminator (nSize becomes its
// length); else False with ERROR_MORE_DATA and the size needed in nSize.
bool GetComputerNameEx(int32_t NameType, String& lpBuffer, int32_t& nSize);

// ---- Files ----------------------------------------------------------------------------------
// Locks or unlocks a byte range of a script file; False (ERROR_LOCK_VIOLATION) when another
// handle holds a lock on it.
bool LockFile(int32_t hFile, uint32_t OffsetLow, uint32_t OffsetHigh, uint32_t LengthLow,
              uint32_t LengthHigh, bool ALock);
// FILE_TYPE_DISK for a script file, FILE_TYPE_UNKNOWN (ERROR_INVALID_HANDLE) otherwise.
int32_t GetFileType(int32_t hFile);
// Searches by a folder and a mask ("*" and "?"; "*.*" is everything); -1 when nothing matches
// (the record stays as it came). Handles are those of the table of searches.
int32_t FindFirstFile(const String& lpFileName, TWin32FindData& lpFindFileData);
bool FindNextFile(int32_t hFindFile, TWin32FindData& lpFindFileData);
bool FindClose(int32_t hFindFile);
// OF_EXIST, OF_DELETE and OF_PARSE act on the name; anything else opens or creates a script
// file and gives its handle (-1, HFILE_ERROR, with nErrCode set, on failure).
int32_t OpenFile(const String& lpFileName, TOFStruct& lpReOpenBuff, uint32_t uStyle);
bool CreateSymbolicLink(const String& lpSymlinkFileName, const String& lpTargetFileName,
                        uint32_t dwFlags);
// The canonical path of a script file, into the buffer as GetCurrentDirectory's.
int32_t GetFinalPathNameByHandle(int32_t hFile, String& lpszFilePath, uint32_t cchFilePath,
                                 uint32_t dwFlags);

// ---- Objects this platform has not -----------------------------------------------------------
// Each fails as the platform does for a handle or a resource that is not there, the reason in
// the last error: the system's time zone needs the administrator (ERROR_PRIVILEGE_NOT_HELD);
// the program keeps no resources (ERROR_RESOURCE_TYPE_NOT_FOUND, _NAME_NOT_FOUND); no routine
// opens an access token or registers a wait, and gestures reach controls as records, never by
// handle (ERROR_INVALID_HANDLE); blocking all input needs rights the program lacks
// (ERROR_ACCESS_DENIED).
int32_t SetDynamicTimeZoneInformation(const TDynamicTimeZoneInformation& lpTimeZoneInformation);
int32_t FindResource(int32_t hModule, const String& lpName, const String& lpType);
int32_t LoadString(int32_t hInstance, uint32_t uID, String& lpBuffer, int32_t nBufferMax);
// The registry's hive files: their size used, what their disk leaves allowed besides.
bool GetSystemRegistryQuota(int32_t& pdwQuotaAllowed, int32_t& pdwQuotaUsed);
// The calling thread (the pseudo handle -2) has no I/O pending; other handles are invalid.
bool GetThreadIOPendingFlag(int32_t hThread, bool& lpIOIsPending);
bool AdjustTokenPrivileges(int32_t TokenHandle, bool DisableAllPrivileges,
                           const TTokenPrivileges& NewState, uint32_t BufferLength,
                           TTokenPrivileges& PreviousState, int32_t& ReturnLength);
bool UnregisterWait(int32_t WaitHandle, int32_t CompletionEvent);
bool BlockInput(bool fBlockIt);
// The handles of WM_GESTURE and WM_TOUCH: false with ERROR_INVALID_HANDLE for a number that
// names none (never given, or closed already).
bool GetGestureInfo(int32_t hGestureInfo, TGestureInfo& pGestureInfo);
bool CloseGestureInfoHandle(int32_t hGestureInfo);
bool CloseTouchInputHandle(int32_t hTouchInput);

// ---- File transactions (windows_transactions.cpp) --------------------------------------------
// The transacted routines check a change when it is asked for and make it at CommitTransaction
// (in the order asked); RollbackTransaction, or closing the handle first, drops the changes.
// An unknown handle fails with ERROR_INVALID_HANDLE, a committed or rolled back one with
// ERROR_TRANSACTION_NOT_ACTIVE.
int32_t CreateTransaction(const String& Description);
bool CommitTransaction(int32_t TransactionHandle);
bool RollbackTransaction(int32_t TransactionHandle);
bool IsTransactionHandle(int32_t AHandle);
void CloseTransactionHandle(int32_t AHandle);
bool DeleteFileTransacted(const String& lpFileName, int32_t hTransaction);
bool RemoveDirectoryTransacted(const String& lpPathName, int32_t hTransaction);
bool SetFileAttributesTransacted(const String& lpFileName, uint32_t dwFileAttributes,
                                 int32_t hTransaction);
bool CreateSymbolicLinkTransacted(const String& lpSymlinkFileName, const String& lpTargetFileName,
                                  uint32_t dwFlags, int32_t hTransaction);
int32_t GetLongPathNameTransacted(const String& lpszShortPath, String& lpszLongPath,
                                  uint32_t cchBuffer, int32_t hTransaction);
// The full path into lpBuffer when it fits with its terminator (its length), else the length
// needed; lpFilePart receives the name after the last delimiter.
int32_t GetFullPathNameTransacted(const String& lpFileName, uint32_t nBufferLength,
                                  String& lpBuffer, String& lpFilePart, int32_t hTransaction);

// ---- Code pages and locales -----------------------------------------------------------------
// The system and OEM code pages are UTF-8 (65001); the single-byte pages this platform reads
// are 1252, 28591 and 20127.
bool GetCPInfoEx(uint32_t CodePage, uint32_t dwFlags, TCPInfoExW& lpCPInfoEx);
bool GetCPInfoEx(uint32_t CodePage, uint32_t dwFlags, TCPInfoExA& lpCPInfoEx);
// Locale names of the identifiers of a fixed table; the user and system defaults are "en-US",
// the locale of the format settings. Counts include the terminator; a count of 0 asks for it.
int32_t LCIDToLocaleName(uint32_t Locale, String& lpName, int32_t cchName, uint32_t dwFlags);
int32_t LocaleNameToLCID(const String& lpName, uint32_t dwFlags);
int32_t GetLocaleInfoEx(const String& lpLocaleName, uint32_t LCType, String& lpLCData,
                        int32_t cchData);
// Unicode normalization and digit folding of the first cchSrc characters (-1: all, and the
// count includes a terminator).
int32_t FoldString(uint32_t dwMapFlags, const String& lpSrcStr, int32_t cchSrc,
                   String& lpDestStr, int32_t cchDest);

// ---- Modules, images, help and clipboard listeners (windows_modules.cpp) ---------------------
// Shared libraries by handle of a table; the module stays loaded for the process (routines
// declared by scripts may point into it). A bare name is looked for first in the directory
// SetDllDirectory set (an empty text clears it). 0 with ERROR_MOD_NOT_FOUND when not found.
// ARoutine names the routine in the refusal when native code is not allowed.
int32_t LoadLibrary(const String& lpLibFileName, const char* ARoutine = "LoadLibrary");
bool FreeLibrary(int32_t hLibModule);
bool SetDllDirectory(const String& lpPathName);
// The directory into lpBuffer when it fits with its terminator (its length), else the length
// needed with the terminator; 0 and an empty text when none is set.
uint32_t GetDllDirectory(uint32_t nBufferLength, String& lpBuffer);
// A new bitmap (IMAGE_BITMAP) or icon (IMAGE_ICON, IMAGE_CURSOR) copied from a Graphics object
// of that kind, scaled to cx by cy (0: the source's size), LR_MONOCHROME honoured; nullptr with
// the last error set on failure. The copy belongs to the caller.
TObject* CopyImage(int32_t h, uint32_t type, int32_t cx, int32_t cy, uint32_t flags);
// A new metafile copied from one, also written to lpszFile when that names a file.
TObject* CopyMetaFile(int32_t hmfSrc, const String& lpszFile);
// Opens the help, "Help.chm" read as the HTML file "Help.html", in the desktop's browser through
// the shell provider ("::/topic.htm" becomes the address's fragment "topic"). -1 when opened
// (the browser's window is none of ours), 0 with ERROR_FILE_NOT_FOUND when the file is missing.
// HH_KEYWORD_LOOKUP and HH_ALINK_LOOKUP open it at the first keyword's anchor and
// HH_DISPLAY_TEXT_POPUP shows a pop-up at the mouse; scripts have no record for their link and
// pop-up structures, so dwData names a string list with the keywords (";" between them) or the
// pop-up's text. Other commands fail with ERROR_INVALID_PARAMETER.
int32_t HtmlHelp(int32_t hwndCaller, const String& pszFile, uint32_t uCommand, uint32_t dwData);
// The window receives WM_CLIPBOARDUPDATE, posted, whenever the clipboard's contents change.
bool AddClipboardFormatListener(int32_t hwnd);
bool RemoveClipboardFormatListener(int32_t hwnd);

// ---- Timer queues (windows_platform.cpp) ----------------------------------------------------
// Queues and timers of the platform's timer queues; an unknown handle fails with
// ERROR_INVALID_HANDLE. No routine of the library creates a timer (it takes no callback), so
// scripts can make and delete queues only. Completion events: 0 and INVALID_HANDLE_VALUE (-1)
// are accepted (callbacks run on the script's own thread, so none is ever still running);
// there are no event objects to signal, so any other number fails with ERROR_INVALID_HANDLE.
int32_t CreateTimerQueue();
bool DeleteTimerQueueEx(int32_t TimerQueue, int32_t CompletionEvent);
bool ChangeTimerQueueTimer(int32_t TimerQueue, int32_t Timer, uint32_t DueTime, uint32_t Period);
bool DeleteTimerQueueTimer(int32_t TimerQueue, int32_t Timer, int32_t CompletionEvent);

// ---- Registry (windows_platform.cpp) --------------------------------------------------------
// Keys of the registry store, by handle. The current user's key and the user's classes root
// open as new handles on those hives' roots.
int32_t RegOpenCurrentUser(int32_t& phkResult);
int32_t RegOpenUserClassesRoot(int32_t& phkResult);
// Maps a predefined key to an open key for the rest of the process; hNewHKey 0 restores it.
int32_t RegOverridePredefKey(int32_t hKey, int32_t hNewHKey);

// ---- Rectangles and message parameters ------------------------------------------------------
inline bool CopyRect(TRect& lprcDst, const TRect& lprcSrc) {
  lprcDst = lprcSrc;
  return true;
}
inline int32_t GET_APPCOMMAND_LPARAM(int32_t lParam) { return int8_t(uint32_t(lParam) >> 16); }
inline int32_t GET_DEVICE_LPARAM(int32_t lParam) { return (uint32_t(lParam) >> 16) & 0xF000; }
inline int32_t GET_KEYSTATE_LPARAM(int32_t lParam) { return lParam & 0xFFFF; }
inline int32_t PointToLParam(const TPoint& P) {
  return int32_t((uint32_t(P.X) & 0xFFFF) | (uint32_t(P.Y) << 16));
}
int32_t GID_ROTATE_ANGLE_TO_ARGUMENT(double Arg);
double GID_ROTATE_ANGLE_FROM_ARGUMENT(uint32_t Arg);
TSmallPoint InertiaVectorFromArgument(uint64_t Arg);

// ---- Device contexts (windows_gui.cpp) ------------------------------------------------------
// A device context is the handle of a canvas of the Graphics library; any other number fails
// with ERROR_INVALID_HANDLE. The offsets move the canvas's origins (for all drawing through it
// from then on) and give the previous origin back in Points.
bool OffsetViewportOrgEx(int32_t DC, int32_t X, int32_t Y, TPoint& Points);
bool OffsetWindowOrgEx(int32_t DC, int32_t X, int32_t Y, TPoint& Points);
// The canvas of a form or custom control, which covers its client area; 0 for a window without
// a canvas of its own (ERROR_INVALID_PARAMETER) or a number that names no window.
int32_t GetWindowDC(int32_t hWnd);
// Frames the rectangle with the brush (a TBrush handle), one pixel wide; 1, or 0 on failure.
int32_t FrameRect(int32_t hDC, const TRect& lprc, int32_t hbr);

// ---- Windows of the GUI layer (windows_gui.cpp) ---------------------------------------------
// A handle that names no window gives the failure value and ERROR_INVALID_WINDOW_HANDLE.
bool FlashWindow(int32_t hWnd, bool bInvert);
// Minimizes a form.
bool CloseWindow(int32_t hWnd);
bool GetWindowPlacement(int32_t hWnd, TWindowPlacement& lpwndpl);
// Applies showCmd only: the normal rectangle does not travel with the script's record.
bool SetWindowPlacement(int32_t hWnd, const TWindowPlacement& lpwndpl);
bool GetWindowDisplayAffinity(int32_t hWnd, int32_t& pdwAffinity);
bool SetWindowDisplayAffinity(int32_t hWnd, uint32_t dwAffinity);
// Ends a form shown modally with that modal result.
bool EndDialog(int32_t hDlg, int32_t nResult);
bool InvalidateRect(int32_t hWnd, const TRect& lpRect, bool bErase);
bool ValidateRect(int32_t hWnd, const TRect& lpRect);
bool RedrawWindow(int32_t hWnd, const TRect& lprcUpdate, int32_t hrgnUpdate, uint32_t flags);
// A form by its class name and caption; an empty text matches only an empty one.
int32_t FindWindow(const String& lpClassName, const String& lpWindowName);
int32_t GetWindowThreadProcessId(int32_t hWnd, int32_t& lpdwProcessId);
bool CalculatePopupWindowPosition(const TPoint& anchorPoint, const TSize& windowSize,
                                  uint32_t flags, const TRect& excludeRect,
                                  TRect& popupWindowPosition);
// GWL_STYLE reads the window's state, GWLP_USERDATA is kept per window.
int32_t GetWindowLong(int32_t hWnd, int32_t nIndex);
int32_t SetWindowLong(int32_t hWnd, int32_t nIndex, int32_t dwNewLong);
bool SetPhysicalCursorPos(int32_t X, int32_t Y);
bool GetPhysicalCursorPos(TPoint& lpPoint);
bool GetCaretPos(TPoint& lpPoint);
bool ClientToScreen(int32_t hWnd, TPoint& lpPoint);
bool ScreenToClient(int32_t hWnd, TPoint& lpPoint);
bool LogicalToPhysicalPoint(int32_t hWnd, TPoint& lpPoint);
bool PhysicalToLogicalPoint(int32_t hWnd, TPoint& lpPoint);
int32_t WindowFromPhysicalPoint(const TPoint& Point);
bool OpenClipboard(int32_t hWndNewOwner);
bool CloseClipboard();
int32_t GetClipboardFormatName(uint32_t format, String& lpszFormatName, int32_t cchMaxCount);
int32_t MessageBox(int32_t hWnd, const String& lpText, const String& lpCaption, uint32_t uType);
bool MessageBeep(uint32_t uType);
// The actions that have a value here: keyboard, mouse, menu and effect settings from Qt (read,
// and written where Qt takes them), and as new record wrappers that the script owns, the work
// area (a TRectWrapper) and the icon-title font (a tagLOGFONTWWrapper). Actions this platform
// has no value for fail with ERROR_NOT_SUPPORTED, unknown ones with ERROR_INVALID_PARAMETER;
// nothing is read or written through the one integer beyond its four bytes.
bool SystemParametersInfo(TatCustomScripter* AScripter, uint32_t uiAction, uint32_t uiParam,
                          int32_t& pvParam, uint32_t fWinIni);
bool RegisterTouchWindow(int32_t hwnd, bool ARegister);
// Paths of the canvases: false with ERROR_INVALID_HANDLE for a number that names no device
// context, with ERROR_CAN_NOT_COMPLETE when the path is not in the state the call needs.
bool BeginPath(int32_t hdc);
bool EndPath(int32_t hdc);
bool AbortPath(int32_t hdc);
bool CloseFigure(int32_t hdc);
bool StrokePath(int32_t hdc);
bool FillPath(int32_t hdc);
bool StrokeAndFillPath(int32_t hdc);
bool WidenPath(int32_t hdc);
bool FlattenPath(int32_t hdc);
bool SelectClipPath(int32_t hdc, int32_t iMode);
// A new region of the ended path, owned by the script (DeleteObject); 0 without a path.
int32_t PathToRegion(int32_t hdc);
// Regions by handle: the kinds NULLREGION to COMPLEXREGION, 0 (ERROR) with ERROR_INVALID_HANDLE
// for a number that names no region. DeleteObject deletes regions; other objects belong to
// their graphics objects and are not deleted (false).
int32_t CreateRectRgn(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t CombineRgn(int32_t hrgnDst, int32_t hrgnSrc1, int32_t hrgnSrc2, int32_t iMode);
int32_t GetRgnBox(int32_t hrgn, TRect& lprc);
bool PtInRegion(int32_t hrgn, int32_t x, int32_t y);
int32_t SelectClipRgn(int32_t hdc, int32_t hrgn);
bool DeleteObject(int32_t ho);
// Copies a region of the device context into hrgn: 1 (its clip region, also for APIRGN), 2 (no
// meta region here: 0) or SYSRGN 4 (the device's area, a window's in screen coordinates).
// 1 when copied, 0 for no such region, -1 with the last error set for bad handles.
int32_t GetRandomRgn(int32_t hdc, int32_t hrgn, int32_t i);
// The moves of the mouse the GUI layer recorded: lppt (its time 0 or the time of that move)
// found among the last 64, the newest such move into lpptBuf (which holds one point); -1 with
// ERROR_POINT_NOT_FOUND when it is not among them.
int32_t GetMouseMovePointsEx(uint32_t cbSize, const TMouseMovePoint& lppt,
                             TMouseMovePoint& lpptBuf, int32_t nBufPoints, uint32_t resolution);

// ---- Text -----------------------------------------------------------------------------------
// The OEM code page is the system's: conversions copy (the Buff forms cchDstLength characters).
bool CharToOem(const String& lpszSrc, String& lpszDst);
bool CharToOemBuff(const String& lpszSrc, String& lpszDst, uint32_t cchDstLength);
String CharUpper(const String& lpsz);
String CharLower(const String& lpsz);
// Converts the first cchLength characters in place; their count.
int32_t CharUpperBuff(String& lpsz, uint32_t cchLength);
int32_t CharLowerBuff(String& lpsz, uint32_t cchLength);
// The text from its second character (a surrogate pair is one); empty stays empty.
String CharNext(const String& lpsz);
// The start text from one character before the current position, which is read as a tail of the
// start text (its start when it is none).
String CharPrev(const String& lpszStart, const String& lpszCurrent);

}  // namespace orv::win
