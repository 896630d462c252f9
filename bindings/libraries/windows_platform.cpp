#include "bindings/libraries/windows_platform.h"

#include "bindings/frame/script_files.h"
#include "bindings/libraries/sysutils_platform.h"
#include "platform/rtl/filenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace orv::win {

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
