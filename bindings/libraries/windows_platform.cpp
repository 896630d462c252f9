#include "bindings/libraries/windows_platform.h"

#include "bindings/frame/script_files.h"
#include "bindings/libraries/sysutils_platform.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/filenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace orv {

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

TSystemInfo _SYSTEM_INFOWrapper::ObjToRec() const {
  TSystemInfo record;
  record.dwOemId = dwOemId;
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

TDynamicTimeZoneInformation _TIME_DYNAMIC_ZONE_INFORMATIONWrapper::ObjToRec() const {
  TDynamicTimeZoneInformation record;
  record.Bias = Bias;
  record.StandardBias = StandardBias;
  record.DaylightBias = DaylightBias;
  record.DynamicDaylightTimeDisabled = DynamicDaylightTimeDisabled ? 255 : 0;
  return record;
}

}  // namespace orv

namespace orv::win {

void DateTimeToSystemTime(TDateTime DateTime, TSystemTime& SystemTime) {
  int year, month, day, hour, min, sec, msec;
  DecodeDate(DateTime, year, month, day);
  DecodeTime(DateTime, hour, min, sec, msec);
  SystemTime = {uint16_t(year), uint16_t(month), uint16_t(DayOfWeek(DateTime) - 1), uint16_t(day),
                uint16_t(hour), uint16_t(min), uint16_t(sec), uint16_t(msec)};
}

TDateTime SystemTimeToDateTime(const TSystemTime& SystemTime) {
  const TDateTime date = EncodeDate(SystemTime.wYear, SystemTime.wMonth, SystemTime.wDay);
  const TDateTime time = EncodeTime(SystemTime.wHour, SystemTime.wMinute, SystemTime.wSecond,
                                    SystemTime.wMilliseconds);
  return date >= 0 ? date + time : date - time;
}

int32_t InterlockedCompareExchange(int32_t& Destination, int32_t Exchange, int32_t Comperand) {
  const int32_t old = Destination;
  if (old == Comperand) Destination = Exchange;
  return old;
}

int32_t InterlockedExchangeAdd(int32_t& Addend, int32_t Value) {
  const int32_t old = Addend;
  Addend = int32_t(uint32_t(old) + uint32_t(Value));
  return old;
}

int32_t GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return int32_t(uint32_t(ms));
}

// Major 10, minor 0, build 0, as the SysUtils version properties report.
int32_t GetVersion() { return sysutils::Win32MajorVersion | (sysutils::Win32MinorVersion << 8); }

String GetCommandLine() {
  return QCoreApplication::instance() ? QCoreApplication::arguments().join(u' ') : String();
}

bool CloseHandle(int32_t hObject) {
  binding::CloseScriptFile(hObject);
  return true;
}

bool SetCurrentDirectory(const String& lpPathName) {
  return QDir::setCurrent(NormalizePathDelimiters(lpPathName));
}

namespace {
int32_t IntoBuffer(const String& AText, uint32_t ASize, String& ABuffer) {
  if (uint64_t(AText.size()) + 1 > ASize) return int32_t(AText.size()) + 1;
  ABuffer = AText;
  return int32_t(AText.size());
}
}  // namespace

int32_t GetCurrentDirectory(uint32_t nBufferLength, String& lpBuffer) {
  return IntoBuffer(QDir::currentPath(), nBufferLength, lpBuffer);
}

int32_t GetLongPathName(const String& lpszShortPath, String& lpszLongPath, uint32_t cchBuffer) {
  const QFileInfo info(NormalizePathDelimiters(lpszShortPath));
  if (!info.exists()) {
    sysutils::SetLastError(2);  // file not found
    return 0;
  }
  return IntoBuffer(info.absoluteFilePath(), cchBuffer, lpszLongPath);
}

bool RemoveDirectory(const String& lpPathName) {
  return QDir().rmdir(NormalizePathDelimiters(lpPathName));
}

int32_t GetFileAttributes(const String& lpFileName) {
  const int attr = sysutils::FileGetAttr(lpFileName);
  return attr < 0 ? -1 : attr == 32 ? 128 : attr;  // FILE_ATTRIBUTE_NORMAL alone
}

bool DeleteFile(const String& lpFileName) { return QFile::remove(NormalizePathDelimiters(lpFileName)); }

bool CopyFile(const String& lpExistingFileName, const String& lpNewFileName, bool bFailIfExists) {
  const String target = NormalizePathDelimiters(lpNewFileName);
  if (QFile::exists(target)) {
    if (bFailIfExists) return false;
    QFile::remove(target);
  }
  return QFile::copy(NormalizePathDelimiters(lpExistingFileName), target);
}

bool MoveFile(const String& lpExistingFileName, const String& lpNewFileName) {
  return QFile::rename(NormalizePathDelimiters(lpExistingFileName),
                       NormalizePathDelimiters(lpNewFileName));
}

void SetNotImplemented() { sysutils::SetLastError(ERROR_CALL_NOT_IMPLEMENTED); }

}  // namespace orv::win
