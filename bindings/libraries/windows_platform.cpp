/*
 * Answers Windows API calls for scripts on Linux, with Qt, POSIX calls and the /proc files. The
 * first part turns three Windows records into objects with published properties and back: the
 * constructor copies a record in, and ObjToRec builds a new one. The routines in orv::win follow
 * the platform's conventions for results, so many failures come back as a false, 0 or -1 with the
 * reason in the last error, while the registry routines return the store's code itself. File
 * searches keep their state here, in a map from handle to listing, which FindFirstFile fills,
 * FindNextFile reads and FindClose empties. Script files, timer queues, the registry and gestures
 * are kept by other units, and the routines here translate arguments and results for them.
 */
#include "bindings/libraries/windows_platform.h"

#include "bindings/frame/script_files.h"
#include "bindings/libraries/sysutils_platform.h"
#include "bindings/libraries/windows_errors.h"
#include "platform/classes/file_handles.h"
#include "platform/classes/registry_store.h"
#include "platform/classes/timer_queues.h"
#include "platform/gui/gesture_input.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/filenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace orv {

// The constructor splits the record's dwOemId into its halves: the low 16 bits become
// wProcessorArchitecture, the high 16 bits wReserved. A dwOemId of 9 gives 9 and 0. The record's
// two application address bounds have no property.
ORV_IMPLEMENT_PUBLISHED(_SYSTEM_INFOWrapper, "Bindings", ORV_PROPERTY(dwOemId, dwOemId, dwOemId),
                        ORV_PROPERTY(wProcessorArchitecture, wProcessorArchitecture,
                                     wProcessorArchitecture),
                        ORV_PROPERTY(wReserved, wReserved, wReserved),
                        ORV_PROPERTY(dwPageSize, dwPageSize, dwPageSize),
                        ORV_PROPERTY(dwActiveProcessorMask, dwActiveProcessorMask,
                                     dwActiveProcessorMask),
                        ORV_PROPERTY(dwNumberOfProcessors, dwNumberOfProcessors,
                                     dwNumberOfProcessors),
                        ORV_PROPERTY(dwProcessorType, dwProcessorType, dwProcessorType),
                        ORV_PROPERTY(dwAllocationGranularity, dwAllocationGranularity,
                                     dwAllocationGranularity),
                        ORV_PROPERTY(wProcessorLevel, wProcessorLevel, wProcessorLevel),
                        ORV_PROPERTY(wProcessorRevision, wProcessorRevision, wProcessorRevision))

_SYSTEM_INFOWrapper::_SYSTEM_INFOWrapper(const TSystemInfo& ARecord)
    : dwOemId(ARecord.dwOemId),
      wProcessorArchitecture(uint16_t(ARecord.dwOemId)),
      wReserved(uint16_t(ARecord.dwOemId >> 16)),
      dwPageSize(ARecord.dwPageSize),
      dwActiveProcessorMask(ARecord.dwActiveProcessorMask),
      dwNumberOfProcessors(ARecord.dwNumberOfProcessors),
      dwProcessorType(ARecord.dwProcessorType),
      dwAllocationGranularity(ARecord.dwAllocationGranularity),
      wProcessorLevel(ARecord.wProcessorLevel),
      wProcessorRevision(ARecord.wProcessorRevision) {}

// Builds a fresh record from the properties. The address bounds are not among them, so they keep
// whatever a new TSystemInfo starts with.
TSystemInfo _SYSTEM_INFOWrapper::ObjToRec() const {
  TSystemInfo record;
  record.dwOemId = dwOemId;
  // Joins the two halves again, the reverse of the split in the constructor: architecture 12 and
  // reserved 1 give 65548, which is 1 * 65536 + 12.
  record.dwOemId = uint32_t(wProcessorArchitecture) | uint32_t(wReserved) << 16;
  record.dwPageSize = dwPageSize;
  record.dwActiveProcessorMask = dwActiveProcessorMask;
  record.dwNumberOfProcessors = dwNumberOfProcessors;
  record.dwProcessorType = dwProcessorType;
  record.dwAllocationGranularity = dwAllocationGranularity;
  record.wProcessorLevel = wProcessorLevel;
  record.wProcessorRevision = wProcessorRevision;
  return record;
}

// The size is published as two 32-bit halves, so a script gets the full size as nFileSizeHigh *
// 4294967296 + nFileSizeLow. The three file times that FillFindData sets in the record have no
// property here.
ORV_IMPLEMENT_PUBLISHED(_WIN32_FIND_DATAWWrapper, "Bindings",
                        ORV_PROPERTY(dwFileAttributes, dwFileAttributes, dwFileAttributes),
                        ORV_PROPERTY(nFileSizeHigh, nFileSizeHigh, nFileSizeHigh),
                        ORV_PROPERTY(nFileSizeLow, nFileSizeLow, nFileSizeLow),
                        ORV_PROPERTY(dwReserved0, dwReserved0, dwReserved0),
                        ORV_PROPERTY(dwReserved1, dwReserved1, dwReserved1),
                        ORV_PROPERTY(cFileName, cFileName, cFileName))

_WIN32_FIND_DATAWWrapper::_WIN32_FIND_DATAWWrapper(const TWin32FindData& ARecord)
    : dwFileAttributes(ARecord.dwFileAttributes),
      nFileSizeHigh(ARecord.nFileSizeHigh),
      nFileSizeLow(ARecord.nFileSizeLow),
      dwReserved0(ARecord.dwReserved0),
      dwReserved1(ARecord.dwReserved1),
      cFileName(String::fromUtf16(ARecord.cFileName)) {}

// Goes from the properties back to a record; the file times are not carried over and stay as a new
// record has them.
TWin32FindData _WIN32_FIND_DATAWWrapper::ObjToRec() const {
  TWin32FindData record;
  record.dwFileAttributes = dwFileAttributes;
  record.nFileSizeHigh = nFileSizeHigh;
  record.nFileSizeLow = nFileSizeLow;
  record.dwReserved0 = dwReserved0;
  record.dwReserved1 = dwReserved1;
  // At most 259 code units and the terminator, as the record holds.
  const qsizetype n = std::min<qsizetype>(cFileName.size(), 259);
  // Copies the name's own code units only. The zero that ends the text is not written here and has
  // to come from the record's initial content.
  std::copy_n(reinterpret_cast<const char16_t*>(cFileName.utf16()), n, record.cFileName);
  return record;
}

// Publishes the offsets and the switch only. The zone names that GetDynamicTimeZoneInformation
// fills into the record are not reachable through this object.
ORV_IMPLEMENT_PUBLISHED(_TIME_DYNAMIC_ZONE_INFORMATIONWrapper, "Bindings",
                        ORV_PROPERTY(Bias, Bias, Bias),
                        ORV_PROPERTY(StandardBias, StandardBias, StandardBias),
                        ORV_PROPERTY(DaylightBias, DaylightBias, DaylightBias),
                        ORV_PROPERTY(DynamicDaylightTimeDisabled, DynamicDaylightTimeDisabled,
                                     DynamicDaylightTimeDisabled))

_TIME_DYNAMIC_ZONE_INFORMATIONWrapper::_TIME_DYNAMIC_ZONE_INFORMATIONWrapper(
    const TDynamicTimeZoneInformation& ARecord)
    : Bias(ARecord.Bias),
      StandardBias(ARecord.StandardBias),
      DaylightBias(ARecord.DaylightBias),
      DynamicDaylightTimeDisabled(ARecord.DynamicDaylightTimeDisabled != 0) {}

// The names in the returned record are those of a new record, since the object does not hold them.
TDynamicTimeZoneInformation _TIME_DYNAMIC_ZONE_INFORMATIONWrapper::ObjToRec() const {
  TDynamicTimeZoneInformation record;
  record.Bias = Bias;
  record.StandardBias = StandardBias;
  record.DaylightBias = DaylightBias;
  // A true is written as 255, while the constructor takes any value other than 0 as true, so a
  // record that came in with 1 goes out with 255.
  record.DynamicDaylightTimeDisabled = DynamicDaylightTimeDisabled ? 255 : 0;
  return record;
}

}  // namespace orv

namespace orv::win {

// Takes date and time apart separately and overwrites the whole record. The RTL's DayOfWeek counts
// Sunday as 1 and the record counts it as 0, hence the subtraction: a Wednesday goes from 4 to 3.
void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime) {
  int year, month, day, hour, min, sec, msec;
  DecodeDate(DateTime, year, month, day);
  DecodeTime(DateTime, hour, min, sec, msec);
  SystemTime = {uint16_t(year), uint16_t(month), uint16_t(DayOfWeek(DateTime) - 1), uint16_t(day),
                uint16_t(hour), uint16_t(min), uint16_t(sec), uint16_t(msec)};
}

// The weekday in the record is ignored; the date follows from year, month and day alone.
TDateTime SystemTimeToDateTime(const TSystemTime& SystemTime) {
  const TDateTime date = EncodeDate(SystemTime.wYear, SystemTime.wMonth, SystemTime.wDay);
  const TDateTime time = EncodeTime(SystemTime.wHour, SystemTime.wMinute, SystemTime.wSecond,
                                    SystemTime.wMilliseconds);
  // In a TDateTime the fraction is the time of day whatever the sign of the date, so before day 0
  // it has to be subtracted. Day -1 at 06:00 is -1 - 0.25 = -1.25; adding would give -0.75, which
  // is another day.
  return date >= 0 ? date + time : date - time;
}

// Returns the value found before the call in both cases. A caller learns whether the exchange took
// place by comparing the result with Comperand.
int32_t InterlockedCompareExchange(int32_t& Destination, int32_t Exchange, int32_t Comperand) {
  const int32_t old = Destination;
  if (old == Comperand) Destination = Exchange;
  return old;
}

// Returns the value before the addition, not the sum.
int32_t InterlockedExchangeAdd(int32_t& Addend, int32_t Value) {
  const int32_t old = Addend;
  // The sum is formed unsigned because signed overflow is undefined in C++. 2147483647 plus 1 so
  // wraps to -2147483648, as a 32-bit counter does.
  Addend = int32_t(uint32_t(old) + uint32_t(Value));
  return old;
}

// Milliseconds of the monotonic clock, which setting the system time does not move. Only the low
// 32 bits are kept: the result turns negative at 2147483648 ms, after almost 25 days, and starts
// again from 0 after almost 50. Differences between two results should be taken in unsigned 32-bit
// arithmetic.
int32_t GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return int32_t(uint32_t(ms));
}

// Major 10, minor 0, build 0, as the SysUtils version properties report.
int32_t GetVersion() { return sysutils::Win32MajorVersion | (sysutils::Win32MinorVersion << 8); }

// Without an application object there are no arguments to ask for, so the answer is empty. The
// arguments are joined by single spaces and no quotes are added, so one that contains a space
// looks like two.
String GetCommandLine() {
  return QCoreApplication::instance() ? QCoreApplication::arguments().join(u' ') : String();
}

// Transaction handles and script file handles arrive through the same call. The transaction test
// comes first and everything else is passed on as a file. The result is true in either case.
bool CloseHandle(int32_t hObject) {
  if (IsTransactionHandle(hObject)) CloseTransactionHandle(hObject);
  else binding::CloseScriptFile(hObject);
  return true;
}

bool SetCurrentDirectory(const String& lpPathName) {
  return QDir::setCurrent(NormalizePathDelimiters(lpPathName));
}

namespace {
// Follows the convention of the path routines: a buffer that is too small yields the size needed
// with the terminator, a sufficient one the length without it. For "/home" a size of 5 returns 6
// and leaves ABuffer as it was, a size of 6 fills it and returns 5. The comparison is made in 64
// bits so that the addition cannot wrap.
int32_t IntoBuffer(const String& AText, uint32_t ASize, String& ABuffer) {
  if (uint64_t(AText.size()) + 1 > ASize) return int32_t(AText.size()) + 1;
  ABuffer = AText;
  return int32_t(AText.size());
}
}  // namespace

int32_t GetCurrentDirectory(uint32_t nBufferLength, String& lpBuffer) {
  return IntoBuffer(QDir::currentPath(), nBufferLength, lpBuffer);
}

// The result is the absolute path of an existing entry; links in it are not resolved. A 0 means
// failure, a value above cchBuffer that the buffer was too small.
int32_t GetLongPathName(const String& lpszShortPath, String& lpszLongPath, uint32_t cchBuffer) {
  const QFileInfo info(NormalizePathDelimiters(lpszShortPath));
  if (!info.exists()) {
    sysutils::SetLastError(2);  // file not found
    return 0;
  }
  return IntoBuffer(info.absoluteFilePath(), cchBuffer, lpszLongPath);
}

// QDir::rmdir removes empty folders only, so a folder with content gives false and stays.
bool RemoveDirectory(const String& lpPathName) {
  return QDir().rmdir(NormalizePathDelimiters(lpPathName));
}

// A negative answer of FileGetAttr becomes -1. A value of exactly 32 is reported as 128, while a
// combination such as 33 passes through unchanged.
int32_t GetFileAttributes(const String& lpFileName) {
  const int attr = sysutils::FileGetAttr(lpFileName);
  return attr < 0 ? -1 : attr == 32 ? 128 : attr;  // FILE_ATTRIBUTE_NORMAL alone
}

bool DeleteFile(const String& lpFileName) { return QFile::remove(NormalizePathDelimiters(lpFileName)); }

// Applies the share rules of open script files to the source before anything at the target is
// touched.
bool CopyFile(const String& lpExistingFileName, const String& lpNewFileName, bool bFailIfExists) {
  const String source = NormalizePathDelimiters(lpExistingFileName);
  // The check needs the handle of an open file; the QFile lives until the end of this statement
  // and closes itself then. When the source cannot be opened the check is skipped, and QFile::copy
  // decides the result.
  if (QFile file(source); file.open(QIODevice::ReadOnly))
    CheckFileOpenToScripts(file.handle(), lpExistingFileName);
  const String target = NormalizePathDelimiters(lpNewFileName);
  if (QFile::exists(target)) {
    if (bFailIfExists) return false;
    // QFile::copy does not overwrite, so an existing target has to go first or the copy below
    // would fail.
    QFile::remove(target);
  }
  return QFile::copy(source, target);
}

// QFile::rename refuses a target that already exists, so a move never replaces a file.
bool MoveFile(const String& lpExistingFileName, const String& lpNewFileName) {
  return QFile::rename(NormalizePathDelimiters(lpExistingFileName),
                       NormalizePathDelimiters(lpNewFileName));
}

void SetNotImplemented() { sysutils::SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

// For routines that return the error code itself: the last error is set and the same code is
// handed back.
int32_t NotImplementedCode() {
  SetNotImplemented();
  return ERROR_CALL_NOT_IMPLEMENTED;
}

// ---- Time -----------------------------------------------------------------------------------

namespace {

// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr int64_t UnixEpochFileTime = 116444736000000000LL;
// A day has 86400 seconds of 10000000 intervals each.
constexpr int64_t TicksPerDay = 864000000000LL;

// Joins the two halves to one count of 100 ns intervals, and FileTimeOf splits it again. A high
// half of 1 and a low half of 0 are 4294967296. All the arithmetic on file times goes through this
// pair.
uint64_t FileTime64(const TFileTime& T) {
  return uint64_t(T.dwHighDateTime) << 32 | T.dwLowDateTime;
}
TFileTime FileTimeOf(uint64_t V) { return {uint32_t(V), uint32_t(V >> 32)}; }

}  // namespace

// Reads the totals since system start from the first line of /proc/stat, which sums up all
// processors. The three outputs are written only after the line has been read successfully.
bool GetSystemTimes(TFileTime& lpIdleTime, TFileTime& lpKernelTime, TFileTime& lpUserTime) {
  FILE* stat = std::fopen("/proc/stat", "r");
  if (!stat) return NotImplemented(false);
  unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0;
  const int n = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system,
                            &idle, &iowait, &irq, &softirq);
  std::fclose(stat);
  // The first four counters are required. The later ones may be absent and then count as the 0
  // they were set to.
  if (n < 4) return NotImplemented(false);
  // The counters are in clock ticks, the results in 100 ns intervals. With the common 100 ticks
  // per second one tick is 100000 intervals.
  const uint64_t perTick = 10000000u / uint64_t(sysconf(_SC_CLK_TCK));
  lpIdleTime = FileTimeOf((idle + iowait) * perTick);
  // On Windows the kernel time includes the idle time, so a caller gets the busy time as kernel +
  // user - idle. Leaving the idle part out here would make that difference too small, even
  // negative.
  lpKernelTime = FileTimeOf((system + irq + softirq + idle + iowait) * perTick);
  lpUserTime = FileTimeOf((user + nice) * perTick);
  return true;
}

namespace {
// N is taken from the array itself, so the limit follows the field. At most N - 1 units are copied
// and the zero is always written, also for an empty text.
template <size_t N>
void CopyName(const String& AText, char16_t (&ATarget)[N]) {
  const qsizetype n = std::min<qsizetype>(AText.size(), qsizetype(N) - 1);
  std::copy_n(reinterpret_cast<const char16_t*>(AText.utf16()), n, ATarget);
  ATarget[n] = 0;
}
}  // namespace

// Returns 0 for a zone without daylight time, 1 while standard time is in force and 2 during
// daylight time. The record is built locally and handed over complete at the end.
int32_t GetDynamicTimeZoneInformation(TDynamicTimeZoneInformation& pTimeZoneInformation) {
  const QTimeZone zone = QTimeZone::systemTimeZone();
  const QDateTime now = QDateTime::currentDateTime();
  TDynamicTimeZoneInformation info;
  // Qt gives seconds east of UTC, Windows wants the minutes to add to local time to get UTC, so
  // the sign turns. One hour east is 3600, which becomes -60.
  info.Bias = -zone.standardTimeOffset(now) / 60;
  CopyName(zone.displayName(QTimeZone::StandardTime, QTimeZone::ShortName), info.StandardName);
  CopyName(QString::fromLatin1(zone.id()), info.TimeZoneKeyName);
  int32_t result = 0;
  if (zone.hasDaylightTime()) {
    CopyName(zone.displayName(QTimeZone::DaylightTime, QTimeZone::ShortName), info.DaylightName);
    // Outside daylight time the current moment has no daylight offset to read. The next transition
    // is then the start of daylight time and serves as the moment to ask about; if the zone knows
    // no further transition, the current moment is used.
    const QDateTime summer = zone.nextTransition(now).atUtc.isValid()
                                 ? zone.nextTransition(now).atUtc
                                 : now;
    info.DaylightBias = -zone.daylightTimeOffset(zone.isDaylightTime(now) ? now : summer) / 60;
    // When the moment asked about shows no daylight offset, the common one hour is assumed, so a
    // zone reported with daylight time does not get a bias of 0.
    if (info.DaylightBias == 0) info.DaylightBias = -60;
    result = zone.isDaylightTime(now) ? 2 : 1;
  }
  pTimeZoneInformation = info;
  return result;
}

// Uses the offset in force at the time converted, not the one in force now, so a summer time read
// in winter still gets the summer offset.
bool FileTimeToLocalFileTime(const TFileTime& lpFileTime, TFileTime& lpLocalFileTime) {
  const uint64_t value = FileTime64(lpFileTime);
  // Whole seconds are enough to look up the offset. The result is computed from the original
  // value, so the fraction of a second is kept.
  const int64_t unixSeconds = (int64_t(value) - UnixEpochFileTime) / 10000000;
  const int offset = QTimeZone::systemTimeZone().offsetFromUtc(
      QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC));
  lpLocalFileTime = FileTimeOf(uint64_t(int64_t(value) + int64_t(offset) * 10000000));
  return true;
}

// Splits the count into whole days since 1601-01-01 and the rest of the day. For 900000000000 that
// is 1 day and a rest of 36000000000, or 3600000 ms, which gives 1601-01-02 01:00.
bool FileTimeToSystemTime(const TFileTime& lpFileTime, TSystemTime& lpSystemTime) {
  const uint64_t value = FileTime64(lpFileTime);
  // A value with the top bit set would be negative as a signed count and is refused, with
  // lpSystemTime left untouched.
  if (value >= 0x8000000000000000ull) return Fail(ERROR_INVALID_PARAMETER);
  const QDate date = QDate(1601, 1, 1).addDays(qint64(value / TicksPerDay));
  const uint64_t inDay = value % TicksPerDay / 10000;  // milliseconds
  // Qt numbers the weekdays from Monday as 1 to Sunday as 7; the remainder by 7 turns Sunday into
  // the 0 the record wants and leaves the others.
  lpSystemTime = {uint16_t(date.year()),        uint16_t(date.month()),
                  uint16_t(date.dayOfWeek() % 7), uint16_t(date.day()),
                  uint16_t(inDay / 3600000),    uint16_t(inDay / 60000 % 60),
                  uint16_t(inDay / 1000 % 60),  uint16_t(inDay % 1000)};
  return true;
}

// Packs the time into the two 16-bit words of the FAT format. It goes through
// FileTimeToSystemTime, whose refusal and last error are passed on.
bool FileTimeToDosDateTime(const TFileTime& lpFileTime, int32_t& lpFatDate, int32_t& lpFatTime) {
  TSystemTime t;
  if (!FileTimeToSystemTime(lpFileTime, t)) return false;
  // The year has 7 bits and counts from 1980, so 1980 + 127 = 2107 is the last one that fits.
  if (t.wYear < 1980 || t.wYear > 2107) return Fail(ERROR_INVALID_PARAMETER);
  // Year, month and day take 7, 4 and 5 bits. For 2024-03-15 this is 44 * 512 + 3 * 32 + 15 =
  // 22639.
  lpFatDate = (t.wYear - 1980) << 9 | t.wMonth << 5 | t.wDay;
  // The seconds have only 5 bits and are stored in steps of two, so an odd second is rounded down:
  // 13:45:31 gives 13 * 2048 + 45 * 32 + 15 = 28079.
  lpFatTime = t.wHour << 11 | t.wMinute << 5 | t.wSecond / 2;
  return true;
}

// ---- System ---------------------------------------------------------------------------------

namespace {
// A value of /proc/meminfo in bytes; -1 when absent.
int64_t MemInfo(const char* AKey) {
  // The file is opened anew for each key, so values asked for one after another may come from
  // slightly different moments.
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return -1;
  char name[64];
  unsigned long long kb = 0;
  int64_t result = -1;
  // A line counts once its name and number are read. Lines without a unit therefore do not end the
  // loop, but the factor below holds only for keys given in kB.
  while (std::fscanf(f, "%63[^:]: %llu kB\n", name, &kb) == 2)
    if (std::strcmp(name, AKey) == 0) {
      result = int64_t(kb) * 1024;
      break;
    }
  std::fclose(f);
  return result;
}
}  // namespace

// The caller sets dwLength before the call, as on Windows. Total and available memory are
// required; swap and address space fall back to defaults when they cannot be read.
bool GlobalMemoryStatusEx(TMemoryStatusEx& lpBuffer) {
  if (lpBuffer.dwLength != 64) return Fail(ERROR_INVALID_PARAMETER);
  const int64_t total = MemInfo("MemTotal"), avail = MemInfo("MemAvailable");
  // A total of 0 is refused too, since the load below divides by it.
  if (total <= 0 || avail < 0) return NotImplemented(false);
  // An absent key gives -1 and is taken as no swap, so that it does not lower the sums.
  const int64_t swapTotal = std::max<int64_t>(MemInfo("SwapTotal"), 0);
  const int64_t swapFree = std::max<int64_t>(MemInfo("SwapFree"), 0);
  // The division cuts the available share down, so the load is rounded up: 5 of 16 units available
  // is 31 percent, which gives a load of 69.
  lpBuffer.dwMemoryLoad = uint32_t(100 - avail * 100 / total);
  lpBuffer.ullTotalPhys = uint64_t(total);
  lpBuffer.ullAvailPhys = uint64_t(avail);
  // The page file figures of Windows cover physical memory and paging space together, hence the
  // sums.
  lpBuffer.ullTotalPageFile = uint64_t(total + swapTotal);
  lpBuffer.ullAvailPageFile = uint64_t(avail + swapFree);
  rlimit limit{};
  uint64_t virtualTotal = 1ull << 47;  // the user half of the address space
  // A limit set on the address space of this process lowers the total; without one the full user
  // half stands.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    virtualTotal = std::min<uint64_t>(virtualTotal, limit.rlim_cur);
  uint64_t used = 0;
  // The first number of statm is the size of the process's address space in pages. If it cannot be
  // read, used stays 0 and the whole range counts as available.
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    unsigned long long pages = 0;
    if (std::fscanf(statm, "%llu", &pages) == 1) used = pages * uint64_t(sysconf(_SC_PAGESIZE));
    std::fclose(statm);
  }
  lpBuffer.ullTotalVirtual = virtualTotal;
  lpBuffer.ullAvailVirtual = virtualTotal > used ? virtualTotal - used : 0;
  lpBuffer.ullAvailExtendedVirtual = 0;
  return true;
}

void GetNativeSystemInfo(TSystemInfo& lpSystemInformation) {
  TSystemInfo info;
  const String arch = QSysInfo::currentCpuArchitecture();
  // PROCESSOR_ARCHITECTURE_AMD64, _ARM64, _INTEL; the processor type likewise.
  const bool x64 = arch == QLatin1String("x86_64"), arm64 = arch == QLatin1String("arm64");
  // The low half of dwOemId is the architecture, which _SYSTEM_INFOWrapper reads from there. Any
  // processor other than the two tested is answered as the third.
  info.dwOemId = x64 ? 9 : arm64 ? 12 : 0;
  info.dwProcessorType = x64 ? 8664 : arm64 ? 0 : 586;
  info.dwPageSize = uint32_t(sysconf(_SC_PAGESIZE));
  info.lpMinimumApplicationAddress = 0x10000;
  info.lpMaximumApplicationAddress = 0xFFFEFFFF;  // the low 32 bits of the platform's bound
  // sysconf gives -1 when it cannot tell, so at least one processor is assumed.
  const long cpus = std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L);
  info.dwNumberOfProcessors = uint32_t(cpus);
  // One bit for each processor: 4 give 15. A shift of a 32-bit value by 32 or more is undefined,
  // so from 32 processors on the full mask is set directly.
  info.dwActiveProcessorMask = cpus >= 32 ? 0xFFFFFFFFu : (1u << cpus) - 1;
  // The granularity and the processor level are fixed answers and are not read from the machine.
  info.dwAllocationGranularity = 65536;
  info.wProcessorLevel = 6;
  lpSystemInformation = info;
}

// Linux names the tracing process in the TracerPid line of the process status and writes 0 there
// when none is attached. An unreadable file or a missing line counts as not traced.
bool IsDebuggerPresent() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      traced = std::atoi(line + 10) != 0;
      break;
    }
  std::fclose(status);
  return traced;
}

// Only -1, the pseudo handle of the calling process, is accepted; the output is not written for
// any other handle.
bool CheckRemoteDebuggerPresent(int32_t hProcess, bool& pbDebuggerPresent) {
  if (hProcess != -1) return Fail(ERROR_INVALID_HANDLE);
  pbDebuggerPresent = IsDebuggerPresent();
  return true;
}

bool GetComputerNameEx(int32_t NameType, String& lpBuffer, int32_t& nSize) {
  // ComputerNameNetBIOS … ComputerNamePhysicalDnsFullyQualified; the domain forms are empty.
  if (NameType < 0 || NameType > 7) return Fail(ERROR_INVALID_PARAMETER);
  const String name = NameType == 2 || NameType == 6 ? String() : QSysInfo::machineHostName();
  // nSize is the capacity with the terminator on entry. For "host" a 4 fails and sets nSize to 5,
  // while a 5 succeeds and sets it to 4, the length without the terminator. An empty name still
  // needs a capacity of 1.
  if (nSize < 0 || name.size() + 1 > nSize) {
    nSize = int32_t(name.size()) + 1;
    return Fail(ERROR_MORE_DATA);
  }
  lpBuffer = name;
  nSize = int32_t(name.size());
  return true;
}

// ---- Files ----------------------------------------------------------------------------------

bool LockFile(int32_t hFile, uint32_t OffsetLow, uint32_t OffsetHigh, uint32_t LengthLow,
              uint32_t LengthHigh, bool ALock) {
  // The handle is resolved first, so also a call for no bytes goes through the lookup.
  QFile& file = binding::ScriptFile(hFile);
  const uint64_t offset = uint64_t(OffsetHigh) << 32 | OffsetLow;
  const uint64_t length = uint64_t(LengthHigh) << 32 | LengthLow;
  // No bytes: nothing to lock (a length of 0 would reach to the end of every file).
  if (length == 0) return true;
  // Ranges end before the bytes the share modes lock, so the usual whole-file lock (length
  // $FFFFFFFF $FFFFFFFF) takes all a file can hold and never meets them.
  const uint64_t start = std::min(offset, ShareLockBase - 1);
  // The sum of offset and length could wrap in 64 bits, so it is formed only after it is known to
  // stay below ShareLockBase. The length is tested first, which keeps the subtraction from going
  // below 0. Offset 100 and length 50 end at 150; an offset beyond the limit becomes the single
  // byte just before it.
  const uint64_t end = length >= ShareLockBase || offset >= ShareLockBase - length
                           ? ShareLockBase : offset + length;
  // Must be zeroed: the locks of an open file require l_pid to be 0.
  struct flock region{};
  region.l_type = ALock ? F_WRLCK : F_UNLCK;
  region.l_whence = SEEK_SET;
  region.l_start = off_t(start);
  // For fcntl a length of 0 means up to the end of the file, so the region is kept at one byte or
  // more.
  region.l_len = off_t(std::max(end, start + 1) - start);
  // Locks of the open file, not of the process: a second handle of this process conflicts.
  if (fcntl(file.handle(), F_OFD_SETLK, &region) != 0) return Fail(ERROR_LOCK_VIOLATION);
  return true;
}

int32_t GetFileType(int32_t hFile) {
  if (!binding::IsScriptFile(hFile)) {
    sysutils::SetLastError(ERROR_INVALID_HANDLE);
    return 0;  // FILE_TYPE_UNKNOWN
  }
  return 1;  // FILE_TYPE_DISK
}

namespace {

// One running search. The whole listing is taken by FindFirstFile, so files created later do not
// appear in it; Next is the index of the entry to deliver next.
struct TFindState {
  QFileInfoList Entries;
  qsizetype Next = 0;
};
// The searches live in a static inside a function, so the map exists from the first use on. It is
// ordered by handle, and FindFirstFile relies on that to find the greatest one.
std::map<int32_t, TFindState>& FindSearches() {
  static std::map<int32_t, TFindState> searches;
  return searches;
}

// Describes one entry for both search routines. The record is filled locally and assigned at the
// end, so nothing of the previous entry is left in it.
void FillFindData(const QFileInfo& AInfo, TWin32FindData& AData) {
  TWin32FindData data;
  data.dwFileAttributes = uint32_t(GetFileAttributes(AInfo.filePath()));
  // A folder's size on disk says nothing about its content, and is reported as 0.
  const uint64_t size = AInfo.isDir() ? 0 : uint64_t(AInfo.size());
  data.nFileSizeHigh = uint32_t(size >> 32);
  data.nFileSizeLow = uint32_t(size);
  // Qt's milliseconds since 1970 become 100 ns intervals since 1601. One second after the start of
  // 1970 is 1000 * 10000 + UnixEpochFileTime.
  const auto fileTime = [](const QDateTime& ATime) {
    return FileTimeOf(uint64_t(ATime.toMSecsSinceEpoch() * 10000 + UnixEpochFileTime));
  };
  // Not every file system records a creation time; the last write stands in for it then.
  data.ftCreationTime = fileTime(AInfo.birthTime().isValid() ? AInfo.birthTime()
                                                              : AInfo.lastModified());
  data.ftLastAccessTime = fileTime(AInfo.lastRead());
  data.ftLastWriteTime = fileTime(AInfo.lastModified());
  CopyName(AInfo.fileName(), data.cFileName);
  AData = data;
}

}  // namespace

// Splits the path at the last slash into a folder and a mask, lists all matches at once and stores
// them under a new handle. The caller gives the handle back with FindClose, which frees the
// listing.
int32_t FindFirstFile(const String& lpFileName, TWin32FindData& lpFindFileData) {
  const String path = NormalizePathDelimiters(lpFileName);
  const qsizetype slash = path.lastIndexOf(u'/');
  const String folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/")
                                                                       : path.left(slash);
  String mask = path.mid(slash + 1);
  // On Windows "*.*" matches each name, also one without a dot, but Qt's wildcard would insist on
  // the dot.
  if (mask == QLatin1String("*.*")) mask = QStringLiteral("*");
  TFindState state;
  if (!mask.isEmpty())
    state.Entries = QDir(folder).entryInfoList(
        {mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name);
  // A path that ends in a slash has no mask, leaves the list empty and is answered like a search
  // without a match. No handle is created, so there is nothing to close.
  if (state.Entries.isEmpty()) {
    sysutils::SetLastError(ERROR_FILE_NOT_FOUND);
    return -1;  // INVALID_HANDLE_VALUE
  }
  FillFindData(state.Entries[0], lpFindFileData);
  // Entry 0 has just been delivered, so FindNextFile starts at the second one.
  state.Next = 1;
  int32_t handle = 1;
  // One above the greatest open handle cannot collide with a search still running. Numbers are
  // used again after a close: with 1 and 2 open, closing 2 makes the next search 2.
  if (!FindSearches().empty()) handle = FindSearches().rbegin()->first + 1;
  FindSearches().emplace(handle, std::move(state));
  return handle;
}

// Reaching the end does not close the search: further calls give the same error until FindClose.
// On failure the record keeps its content.
bool FindNextFile(int32_t hFindFile, TWin32FindData& lpFindFileData) {
  const auto it = FindSearches().find(hFindFile);
  if (it == FindSearches().end()) return Fail(ERROR_INVALID_HANDLE);
  TFindState& state = it->second;
  if (state.Next >= state.Entries.size()) return Fail(ERROR_NO_MORE_FILES);
  FillFindData(state.Entries[state.Next++], lpFindFileData);
  return true;
}

// Erasing the entry frees its listing; a second close of the same handle finds nothing and fails.
bool FindClose(int32_t hFindFile) {
  if (FindSearches().erase(hFindFile) == 0) return Fail(ERROR_INVALID_HANDLE);
  return true;
}

// The style bits choose one action, tested in the order parse, exist, delete, open. Parsing
// returns 0 and the two tests return 1 on success, and these are not handles to close; only the
// last branch returns an open file. lpReOpenBuff is filled in every case, with the error code in
// it on failure.
int32_t OpenFile(const String& lpFileName, TOFStruct& lpReOpenBuff, uint32_t uStyle) {
  constexpr uint32_t OF_PARSE = 0x100, OF_DELETE = 0x200, OF_CREATE = 0x1000,
                     OF_EXIST = 0x4000;
  const String name = NormalizePathDelimiters(lpFileName);
  TOFStruct of;
  of.cBytes = uint8_t(sizeof(TOFStruct));
  // Cuts the path to 127 bytes of UTF-8, counted in bytes and not in characters, so that a
  // 128-byte field keeps room for its end.
  const QByteArray full = QFileInfo(name).absoluteFilePath().toUtf8().left(127);
  std::copy_n(full.constData(), full.size(), of.szPathName);
  int32_t result = -1;  // HFILE_ERROR
  if (uStyle & OF_PARSE) {
    result = 0;
  } else if (uStyle & OF_EXIST) {
    if (QFileInfo(name).isFile()) result = 1;
    else of.nErrCode = ERROR_FILE_NOT_FOUND;
  } else if (uStyle & OF_DELETE) {
    if (QFile::remove(name)) result = 1;
    else of.nErrCode = ERROR_FILE_NOT_FOUND;
  } else {
    // The mask 0x73 keeps the two lowest bits and bits 4 to 6, the access and share modes, and
    // drops the action flags. Creation is passed on as a separate argument.
    result = binding::OpenScriptFile(name, uStyle & 0x73, (uStyle & OF_CREATE) != 0);
    if (result < 0) of.nErrCode = uint16_t(sysutils::GetLastError());
  }
  // Sets the last error from the record, so that both tell the caller the same reason.
  if (result < 0) sysutils::SetLastError(of.nErrCode);
  lpReOpenBuff = of;
  return result;
}

bool CreateSymbolicLink(const String& lpSymlinkFileName, const String& lpTargetFileName,
                        uint32_t dwFlags) {
  (void)dwFlags;  // a directory link and a file link are one kind here
  // symlink takes the target first and the link second, the reverse of the Windows order. The
  // target need not exist. An existing link name is reported as 183, a missing folder as 3 and any
  // other failure as 5.
  if (symlink(NormalizePathDelimiters(lpTargetFileName).toLocal8Bit().constData(),
              NormalizePathDelimiters(lpSymlinkFileName).toLocal8Bit().constData()) != 0)
    return Fail(errno == EEXIST ? 183 : errno == ENOENT ? 3 : 5);
  return true;
}

int32_t GetFinalPathNameByHandle(int32_t hFile, String& lpszFilePath, uint32_t cchFilePath,
                                 uint32_t dwFlags) {
  (void)dwFlags;
  // The path is found through the name the file was opened with, not through the descriptor.
  const QFileInfo info(binding::ScriptFile(hFile).fileName());
  const String path = info.canonicalFilePath();
  // The canonical path has its links resolved but is empty when the file no longer exists under
  // its name; the absolute path is the answer then.
  return IntoBuffer(path.isEmpty() ? info.absoluteFilePath() : path, cchFilePath, lpszFilePath);
}

// ---- Code pages and locales -----------------------------------------------------------------

namespace {

// MaxCharSize of a code page this platform reads and writes, 0 for any other.
uint32_t MaxCharSizeOf(uint32_t& ACodePage) {
  // Changes the caller's variable, which is why the parameter is a reference: FillCPInfo goes on
  // with 65001 when it was given one of the symbolic pages.
  if (ACodePage <= 3) ACodePage = 65001;  // CP_ACP, CP_OEMCP, CP_MACCP, CP_THREAD_ACP
  switch (ACodePage) {
    case 65001: return 4;
    case 1252: case 28591: case 20127: return 1;
    default: return 0;
  }
}

// Serves both forms of the record, which differ in the character type of the code page name. The
// output is assigned only when the code page is known.
template <class R>
bool FillCPInfo(uint32_t ACodePage, R& AInfo) {
  R info;
  // Has to come before the other uses of ACodePage, since this call replaces a symbolic page by
  // the real one.
  info.MaxCharSize = MaxCharSizeOf(ACodePage);
  if (info.MaxCharSize == 0) return Fail(ERROR_INVALID_PARAMETER);
  info.Codepage = ACodePage;
  info.DefaultChar[0] = '?';
  info.UnicodeDefaultChar = ACodePage == 65001 ? 0xFFFD : u'?';
  const String name = ACodePage == 65001   ? QStringLiteral("65001  (UTF-8)")
                      : ACodePage == 1252  ? QStringLiteral("1252  (ANSI - Latin I)")
                      : ACodePage == 28591 ? QStringLiteral("28591  (ISO 8859-1 Latin I)")
                                           : QStringLiteral("20127  (US-ASCII)");
  using C = std::remove_extent_t<decltype(info.CodePageName)>;
  // The names are plain ASCII, so the conversion loses nothing in either character type.
  for (qsizetype i = 0; i < name.size(); ++i) info.CodePageName[i] = C(name[i].unicode());
  AInfo = info;
  return true;
}

// The locale routines count the terminator in both directions, unlike IntoBuffer. For "en-US" a
// count of 0 asks for the size and returns 6, a count of 5 fails with 0, and a count of 6 fills
// the buffer and returns 6.
int32_t IntoCountedBuffer(const String& AText, String& ABuffer, int32_t ACount) {
  const int32_t needed = int32_t(AText.size()) + 1;
  if (ACount == 0) return needed;
  if (ACount < needed) {
    sysutils::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  ABuffer = AText;
  return needed;
}

}  // namespace

bool GetCPInfoEx(uint32_t CodePage, uint32_t dwFlags, TCPInfoExW& lpCPInfoEx) {
  (void)dwFlags;
  return FillCPInfo(CodePage, lpCPInfoEx);
}

bool GetCPInfoEx(uint32_t CodePage, uint32_t dwFlags, TCPInfoExA& lpCPInfoEx) {
  (void)dwFlags;
  return FillCPInfo(CodePage, lpCPInfoEx);
}

int32_t LCIDToLocaleName(uint32_t Locale, String& lpName, int32_t cchName, uint32_t dwFlags) {
  (void)dwFlags;
  if (const char* name = sysutils::LocaleNameOfLCID(Locale))
    return IntoCountedBuffer(QLatin1String(name), lpName, cchName);
  sysutils::SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

int32_t LocaleNameToLCID(const String& lpName, uint32_t dwFlags) {
  (void)dwFlags;
  if (const int32_t lcid = sysutils::LCIDOfLocaleName(lpName)) return lcid;
  sysutils::SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

int32_t GetLocaleInfoEx(const String& lpLocaleName, uint32_t LCType, String& lpLCData,
                        int32_t cchData) {
  const int32_t lcid = LocaleNameToLCID(lpLocaleName, 0);
  // LocaleNameToLCID has already set the last error, so it is not set again.
  if (lcid == 0) return 0;
  // No answer of a locale is this text: it tells a type the locale does not know.
  const String unknown(QChar(0xFFFF));
  const String value = sysutils::GetLocaleStr(lcid, int(LCType), unknown);
  if (value == unknown) {
    sysutils::SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  return IntoCountedBuffer(value, lpLCData, cchData);
}

// Applies the chosen foldings in a fixed order and then answers with the length convention of the
// locale routines, except that the terminator counts only when cchSrc is negative.
int32_t FoldString(uint32_t dwMapFlags, const String& lpSrcStr, int32_t cchSrc,
                   String& lpDestStr, int32_t cchDest) {
  constexpr uint32_t MAP_FOLDCZONE = 0x10, MAP_PRECOMPOSED = 0x20, MAP_COMPOSITE = 0x40,
                     MAP_FOLDDIGITS = 0x80, MAP_EXPAND_LIGATURES = 0x2000;
  const uint32_t known =
      MAP_FOLDCZONE | MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_FOLDDIGITS | MAP_EXPAND_LIGATURES;
  // Refuses a call without flags, with an unknown flag, or with composed and decomposed form asked
  // for together, as these exclude each other.
  if (dwMapFlags == 0 || (dwMapFlags & ~known) ||
      (dwMapFlags & (MAP_PRECOMPOSED | MAP_COMPOSITE)) == (MAP_PRECOMPOSED | MAP_COMPOSITE)) {
    sysutils::SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  String text = cchSrc < 0 ? lpSrcStr : lpSrcStr.left(cchSrc);
  // The compatibility form also composes, so it has to run before the decomposition below, which
  // would otherwise be undone. It turns the single character for the ligature fi into the two
  // letters.
  if (dwMapFlags & (MAP_FOLDCZONE | MAP_EXPAND_LIGATURES))
    text = text.normalized(QString::NormalizationForm_KC);
  if (dwMapFlags & MAP_PRECOMPOSED) text = text.normalized(QString::NormalizationForm_C);
  if (dwMapFlags & MAP_COMPOSITE) text = text.normalized(QString::NormalizationForm_D);
  // Replaces decimal digits of other scripts by 0 to 9, one code unit at a time: the Arabic-Indic
  // three, U+0663, becomes "3".
  if (dwMapFlags & MAP_FOLDDIGITS)
    for (QChar& c : text)
      if (c.isDigit() && c.digitValue() >= 0) c = QChar(u'0' + c.digitValue());
  // A negative cchSrc means text up to its terminator, which is then part of the result: "ab"
  // counts 3 with -1 and 2 with 2.
  const int32_t count = int32_t(text.size()) + (cchSrc < 0 ? 1 : 0);
  if (cchDest == 0) return count;
  if (cchDest < count) {
    sysutils::SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  lpDestStr = text;
  return count;
}

// ---- Timer queues ---------------------------------------------------------------------------

namespace {
// Windows uses 0 for not waiting and -1 for waiting until running callbacks are done. Both are
// accepted alike, and the value is not passed on to the queues; an event handle is refused.
bool CompletionEventAccepted(int32_t AEvent) { return AEvent == 0 || AEvent == -1; }
}  // namespace

int32_t CreateTimerQueue() { return TTimerQueues::Instance().CreateQueue(); }

// The tests run from left to right, so a refused event or queue 0 is reported before anything is
// deleted.
bool DeleteTimerQueueEx(int32_t TimerQueue, int32_t CompletionEvent) {
  if (!CompletionEventAccepted(CompletionEvent) || TimerQueue == 0 ||
      !TTimerQueues::Instance().DeleteQueue(TimerQueue))
    return Fail(ERROR_INVALID_HANDLE);
  return true;
}

bool ChangeTimerQueueTimer(int32_t TimerQueue, int32_t Timer, uint32_t DueTime, uint32_t Period) {
  if (!TTimerQueues::Instance().ChangeTimer(TimerQueue, Timer, DueTime, Period))
    return Fail(ERROR_INVALID_HANDLE);
  return true;
}

// The event is checked first, so a refused call leaves the timer running.
bool DeleteTimerQueueTimer(int32_t TimerQueue, int32_t Timer, int32_t CompletionEvent) {
  if (!CompletionEventAccepted(CompletionEvent) ||
      !TTimerQueues::Instance().DeleteTimer(TimerQueue, Timer))
    return Fail(ERROR_INVALID_HANDLE);
  return true;
}

// ---- Registry -------------------------------------------------------------------------------

int32_t RegOpenCurrentUser(int32_t& phkResult) {
  // The empty subkey stands for the root key itself. The store's code is the result, and the last
  // error is not set here.
  return TRegistryStore::Instance().OpenKey(HKEY_CURRENT_USER, String(), phkResult);
}

int32_t RegOpenUserClassesRoot(int32_t& phkResult) {
  return TRegistryStore::Instance().OpenKey(HKEY_CLASSES_ROOT, String(), phkResult);
}

int32_t RegOverridePredefKey(int32_t hKey, int32_t hNewHKey) {
  return TRegistryStore::Instance().OverridePredefinedKey(hKey, hNewHKey);
}

// ---- Computed -------------------------------------------------------------------------------

int32_t GID_ROTATE_ANGLE_TO_ARGUMENT(double Arg) {
  // The header's decimal constants, rounded half to even.
  const double scaled = ((Arg + 6.2831853) / 12.5663706) * 65535.0;
  // An angle of 0 gives 0.5 * 65535 = 32767.5, which rounds to the even 32768. The steps through
  // int64_t and uint16_t keep the low 16 bits of an angle outside the range.
  return int32_t(uint16_t(int64_t(std::nearbyint(scaled))));
}

// Maps 0 to -6.2831853 and 65535 to 6.2831853; higher bits are ignored. The way there and back is
// not exact: an angle of 0 becomes 32768, which returns about 0.0001.
double GID_ROTATE_ANGLE_FROM_ARGUMENT(uint32_t Arg) {
  return ((Arg & 0xFFFF) / 65535.0) * 4.0 * 3.14159265 - 6.2831853;
}

// The two coordinates are in bits 32 to 47 and 48 to 63, and the low half is ignored. The step
// through uint16_t cuts out the 16 bits and int16_t gives them their sign, so 0xFFFF is -1.
TSmallPoint InertiaVectorFromArgument(uint64_t Arg) {
  return {int16_t(uint16_t(Arg >> 32)), int16_t(uint16_t(Arg >> 48))};
}

// ---- Text -----------------------------------------------------------------------------------

bool CharToOem(const String& lpszSrc, String& lpszDst) {
  // Scripts hold Unicode text, so the text is handed on unchanged and no character is lost to a
  // code page.
  lpszDst = lpszSrc;
  return true;
}

bool CharToOemBuff(const String& lpszSrc, String& lpszDst, uint32_t cchDstLength) {
  lpszDst = lpszSrc.left(qsizetype(std::min<uint64_t>(cchDstLength, uint64_t(lpszSrc.size()))));
  return true;
}

String CharUpper(const String& lpsz) { return lpsz.toUpper(); }
String CharLower(const String& lpsz) { return lpsz.toLower(); }

// Returns the number of source units converted, which can differ from the length of the new text:
// a sharp s becomes "SS" and still counts as 1. The part after cchLength is kept as it is.
int32_t CharUpperBuff(String& lpsz, uint32_t cchLength) {
  const qsizetype n = qsizetype(std::min<uint64_t>(cchLength, uint64_t(lpsz.size())));
  lpsz = lpsz.left(n).toUpper() + lpsz.mid(n);
  return int32_t(n);
}

int32_t CharLowerBuff(String& lpsz, uint32_t cchLength) {
  const qsizetype n = qsizetype(std::min<uint64_t>(cchLength, uint64_t(lpsz.size())));
  lpsz = lpsz.left(n).toLower() + lpsz.mid(n);
  return int32_t(n);
}

// A position in a text is represented by the text from there on, so a step forward drops the first
// character: "abc" gives "bc". A surrogate pair is one character and goes as a whole; an empty
// text stays empty.
String CharNext(const String& lpsz) {
  if (lpsz.isEmpty()) return {};
  const qsizetype step = lpsz.size() > 1 && lpsz[0].isHighSurrogate() &&
                                 lpsz[1].isLowSurrogate() ? 2 : 1;
  return lpsz.mid(step);
}

// The position is where lpszCurrent begins as the tail of lpszStart: for "abc" and "c" it is 2,
// one step back is 1, and the result is "bc". An empty lpszCurrent stands for the end. A text that
// is not a tail gives position 0 and so the whole lpszStart.
String CharPrev(const String& lpszStart, const String& lpszCurrent) {
  qsizetype pos = lpszStart.endsWith(lpszCurrent) ? lpszStart.size() - lpszCurrent.size() : 0;
  if (pos > 0) {
    --pos;
    // Landing on the second half of a surrogate pair takes one more step back, so the result does
    // not begin with half a character.
    if (pos > 0 && lpszStart[pos].isLowSurrogate() && lpszStart[pos - 1].isHighSurrogate())
      --pos;
  }
  return lpszStart.mid(pos);
}

// ---- Routines whose objects this platform has not ------------------------------------------
// Each answers as the platform does for a handle or a resource that is not there, with the
// reason in the last error.

namespace {
// The pseudo handle of the calling thread (GetCurrentThread).
constexpr int32_t CurrentThreadHandle = -2;
}  // namespace

// The system's time zone belongs to the system's administrator.
int32_t SetDynamicTimeZoneInformation(const TDynamicTimeZoneInformation&) {
  return Failed(ERROR_PRIVILEGE_NOT_HELD, 0);
}

// The program keeps no resources in its image: no type is there to find.
int32_t FindResource(int32_t, const String&, const String&) {
  return Failed(ERROR_RESOURCE_TYPE_NOT_FOUND, 0);
}

int32_t LoadString(int32_t, uint32_t, String&, int32_t) {
  return Failed(ERROR_RESOURCE_NAME_NOT_FOUND, 0);
}

// The registry's hives are files: the quota is what their disk leaves, the use their size.
bool GetSystemRegistryQuota(int32_t& pdwQuotaAllowed, int32_t& pdwQuotaUsed) {
  const TRegistryStore& store = TRegistryStore::Instance();
  qint64 used = 0;
  const QDir folder(store.Folder());
  for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) used += file.size();
  // The folder may not exist yet; the disk of the home folder is measured then.
  const QStorageInfo storage(folder.exists() ? folder.absolutePath() : QDir::homePath());
  // bytesAvailable is negative for a volume it cannot read, which must not lower the quota below
  // the use.
  const qint64 allowed = used + std::max<qint64>(storage.bytesAvailable(), 0);
  // Sizes are capped at the largest unsigned 32-bit value and handed out in a signed variable, so
  // 3221225472 bytes arrive as -1073741824.
  pdwQuotaUsed = int32_t(uint32_t(std::min<qint64>(used, UINT32_MAX)));
  pdwQuotaAllowed = int32_t(uint32_t(std::min<qint64>(allowed, UINT32_MAX)));
  return true;
}

// Scripts have the handle of their own thread only, which never waits on I/O of its own.
bool GetThreadIOPendingFlag(int32_t hThread, bool& lpIOIsPending) {
  if (hThread != CurrentThreadHandle) return Failed(ERROR_INVALID_HANDLE, false);
  lpIOIsPending = false;
  return true;
}

// No routine of the library opens an access token.
bool AdjustTokenPrivileges(int32_t, bool, const TTokenPrivileges&, uint32_t, TTokenPrivileges&,
                           int32_t&) {
  return Failed(ERROR_INVALID_HANDLE, false);
}

// No routine of the library registers a wait.
bool UnregisterWait(int32_t, int32_t) { return Failed(ERROR_INVALID_HANDLE, false); }

// Blocking the input of the whole desktop needs rights this program does not have; the
// platform answers the same to programs without them.
bool BlockInput(bool) { return Failed(ERROR_ACCESS_DENIED, false); }

// The handles WM_GESTURE and WM_TOUCH carry (the GUI layer's gesture input).
bool GetGestureInfo(int32_t hGestureInfo, TGestureInfo& pGestureInfo) {
  TGestureInfoRecord record;
  // The qualified name reaches the GUI layer's routine instead of the one being defined here. For
  // an unknown handle pGestureInfo is left as it was.
  if (!orv::GetGestureInfo(hGestureInfo, record)) return Failed(ERROR_INVALID_HANDLE, false);
  pGestureInfo.cbSize = 48;  // the platform's record in 32 bits
  pGestureInfo.dwFlags = record.Flags;
  pGestureInfo.dwID = record.ID;
  pGestureInfo.hwndTarget = uint32_t(record.Target);
  pGestureInfo.ptsLocation[0] = int16_t(record.Location.X);
  pGestureInfo.ptsLocation[1] = int16_t(record.Location.Y);
  pGestureInfo.dwInstanceID = record.InstanceID;
  pGestureInfo.dwSequenceID = record.SequenceID;
  pGestureInfo.ullArguments = record.Arguments;
  pGestureInfo.cbExtraArgs = 0;
  return true;
}

bool CloseGestureInfoHandle(int32_t hGestureInfo) {
  // Without orv:: the name would mean this very function, and the call would never end. The last
  // error is set only when the GUI layer refuses the handle.
  return orv::CloseGestureInfoHandle(hGestureInfo) || Fail(ERROR_INVALID_HANDLE);
}

bool CloseTouchInputHandle(int32_t hTouchInput) {
  return orv::CloseTouchInputHandle(hTouchInput) || Fail(ERROR_INVALID_HANDLE);
}

}  // namespace orv::win
