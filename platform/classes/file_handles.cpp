#include "platform/classes/file_handles.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"

#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

namespace {
// One lock byte each, far past any file's end: held shared by every open that reads, writes,
// denies reading, denies writing.
enum TShareByte : int { sbRead, sbWrite, sbDenyRead, sbDenyWrite };

flock ShareLock(short AType, TShareByte AByte) {
  flock lock{};
  lock.l_type = AType;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(ShareLockBase) + AByte;
  lock.l_len = 1;
  return lock;
}

// Another open holds the byte.
bool HeldElsewhere(int AHandle, TShareByte AByte) {
  flock lock = ShareLock(F_WRLCK, AByte);
  return ::fcntl(AHandle, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

struct TShareNeeds {
  bool Reads, Writes, DeniesRead, DeniesWrite;
};

TShareNeeds ShareNeeds(uint32_t AMode) {
  const uint32_t access = AMode & 3, share = AMode & 0xF0;
  const bool created = (AMode & 0xFF00) == 0xFF00;
  return {created || access == 0 || access == 2, created || access == 1 || access == 2,
          share == 0x10 || share == 0x30, share == 0x10 || share == 0x20};
}

bool Conflicts(int AHandle, const TShareNeeds& ANeeds) {
  return (ANeeds.Reads && HeldElsewhere(AHandle, sbDenyRead)) ||
         (ANeeds.Writes && HeldElsewhere(AHandle, sbDenyWrite)) ||
         (ANeeds.DeniesRead && HeldElsewhere(AHandle, sbRead)) ||
         (ANeeds.DeniesWrite && HeldElsewhere(AHandle, sbWrite));
}

// Share modes are of files: a device or pipe (a serial port an NC program is sent to) is not
// opened again for them.
int OpenForLocks(const String& AFileName) {
  const QByteArray name = QFile::encodeName(AFileName);
  struct stat info{};
  if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}
}  // namespace

TShareModeLock::~TShareModeLock() { Release(); }

void TShareModeLock::Release() {
  if (FLockHandle >= 0) ::close(FLockHandle);
  FLockHandle = -1;
}

bool TShareModeLock::Take(const String& AFileName, uint32_t AMode) {
  const int handle = OpenForLocks(AFileName);
  if (handle < 0) return true;
  const TShareNeeds needs = ShareNeeds(AMode);
  if (Conflicts(handle, needs)) {
    ::close(handle);
    return false;
  }
  Release();
  FLockHandle = handle;
  const std::pair<bool, TShareByte> held[] = {{needs.Reads, sbRead},
                                              {needs.Writes, sbWrite},
                                              {needs.DeniesRead, sbDenyRead},
                                              {needs.DeniesWrite, sbDenyWrite}};
  for (const auto& [takes, byte] : held) {
    flock lock = ShareLock(F_RDLCK, byte);
    if (takes) ::fcntl(FLockHandle, F_OFD_SETLK, &lock);
  }
  return true;
}

bool ShareModeRefuses(const String& AFileName, uint32_t AMode) {
  const int handle = OpenForLocks(AFileName);
  if (handle < 0) return false;
  const bool refused = Conflicts(handle, ShareNeeds(AMode));
  ::close(handle);
  return refused;
}

String SharingViolation() {
  return QStringLiteral(
      "The process cannot access the file because it is being used by another process.");
}

bool TShareModeFile::OpenShared(uint32_t AMode, bool ACreate, QIODevice::OpenMode AExtra) {
  FRefused = false;
  const uint32_t access = AMode & 3;
  // Qt empties a file opened only for writing: such an open is made for both and then serves
  // writes alone.
  QIODevice::OpenMode mode = AExtra;
  if (ACreate) mode |= QIODevice::ReadWrite;
  else if (access == 1 || access == 2) mode |= QIODevice::ReadWrite | QIODevice::ExistingOnly;
  else mode |= QIODevice::ReadOnly;
  if (!open(mode)) return false;
  if (!FShareMode.Take(fileName(), ACreate ? 0xFF00 | (AMode & 0xF0) : AMode)) {
    close();
    FRefused = true;
    return false;
  }
  if (ACreate && !resize(0)) return false;
  if (!ACreate && access == 1) setOpenMode(openMode() & ~QIODevice::ReadOnly);
  return true;
}

namespace {

// Handles start well above the descriptors a process has, so a stray descriptor number is
// never mistaken for one of these.
constexpr int32_t FirstHandle = 0x4000;

struct TFileHandles {
  std::mutex Lock;
  std::map<int32_t, std::shared_ptr<QFile>> Files;
  int32_t Next = FirstHandle;
};

TFileHandles& Handles() {
  static TFileHandles handles;
  return handles;
}

[[noreturn]] void InvalidHandle(int32_t AHandle) {
  throw EInOutError(QStringLiteral("Invalid file handle: %1").arg(AHandle));
}

}  // namespace

// A file scripts may not open is refused here, the one way into the table.
int32_t AddFileHandle(std::shared_ptr<QFile> AFile) {
  CheckFileOpenToScripts(AFile->handle(), AFile->fileName());
  TFileHandles& handles = Handles();
  std::lock_guard guard(handles.Lock);
  const int32_t handle = handles.Next++;
  handles.Files.emplace(handle, std::move(AFile));
  return handle;
}

QFile& HandleFile(int32_t AHandle) {
  TFileHandles& handles = Handles();
  std::lock_guard guard(handles.Lock);
  auto it = handles.Files.find(AHandle);
  if (it == handles.Files.end()) InvalidHandle(AHandle);
  return *it->second;
}

bool IsFileHandle(int32_t AHandle) {
  TFileHandles& handles = Handles();
  std::lock_guard guard(handles.Lock);
  return handles.Files.count(AHandle) != 0;
}

void CloseFileHandle(int32_t AHandle) {
  std::shared_ptr<QFile> file;  // closed after the lock is given up
  TFileHandles& handles = Handles();
  std::lock_guard guard(handles.Lock);
  auto it = handles.Files.find(AHandle);
  if (it == handles.Files.end()) InvalidHandle(AHandle);
  file = std::move(it->second);
  handles.Files.erase(it);
}

}  // namespace orv
