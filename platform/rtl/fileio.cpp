#include "platform/rtl/fileio.h"

#include "platform/rtl/bulk_memory.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/native_code.h"
#include "platform/rtl/textcodec.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace orv {

namespace {

// A write past the file-size limit then fails with EFBIG and is reported like a full disk,
// instead of the signal ending the program and taking the user's unsaved work with it. A handler
// the program installed itself is left alone.
[[maybe_unused]] const bool FileSizeSignalIgnored = [] {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}();

String SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void RaiseOpenError(const String& fileName, const String& reason) {
  throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
}

[[noreturn]] void RaiseCreateError(const String& fileName, int error) {
  throw EFCreateError(
      QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, SystemReason(error)));
}

[[noreturn]] void RaiseWriteError(const String& fileName, int error) {
  throw EWriteError(
      QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, SystemReason(error)));
}

// A descriptor that is closed when it goes out of scope, unless Close() took it.
class TDescriptor {
public:
  explicit TDescriptor(int fd = -1) : FFd(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  int Get() const { return FFd; }
  void Reset(int fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = fd;
  }
  int Release() { return std::exchange(FFd, -1); }
  // The error of the close, 0 when it worked. Linux frees the descriptor even when close is
  // interrupted, and what was written had been synced before, so EINTR is no failure.
  int Close() {
    const int fd = Release();
    return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
  }

private:
  int FFd;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// 0 when all bytes went, else the error.
int WriteAll(int fd, QByteArrayView data) {
  const char* p = data.data();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(left, qsizetype(1) << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    p += n;
    left -= n;
  }
  return 0;
}

// The file a name stands for once symbolic links are followed; also a link to a file that is
// not there yet gives the file it would make.
QByteArray FollowLinks(QByteArray path, const String& fileName) {
  for (int hops = 0; hops < 40; ++hops) {
    char target[4096];
    const ssize_t n = ::readlink(path.constData(), target, sizeof target);
    if (n < 0 || n == ssize_t(sizeof target)) return path;
    QByteArray next(target, qsizetype(n));
    const qsizetype slash = path.lastIndexOf('/');
    if (!next.startsWith('/') && slash >= 0) next.prepend(path.left(slash + 1));
    path = next;
  }
  RaiseCreateError(fileName, ELOOP);
}

// A device, pipe or socket cannot be replaced by a rename, which would put a regular file in its
// place: it takes the data directly. A pipe nobody reads is an error, not an endless wait.
void WriteSpecialFile(const String& fileName, const QByteArray& path, QByteArrayView data) {
  TDescriptor file(OpenRetrying(path.constData(), O_WRONLY | O_NONBLOCK));
  if (file.Get() < 0) RaiseCreateError(fileName, errno);
  CheckFileOpenToScripts(file.Get(), fileName);
  ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
  if (const int error = WriteAll(file.Get(), data)) RaiseWriteError(fileName, error);
  if (const int error = file.Close()) RaiseWriteError(fileName, error);
}

// The temporary file of a save: removed when it goes, unless it was renamed over the target.
struct TTemporaryFile {
  QByteArray Path;
  TDescriptor File;
  bool Renamed = false;
  ~TTemporaryFile() {
    if (!Renamed && !Path.isEmpty()) ::unlink(Path.constData());
  }
};

void CreateTemporaryFile(TTemporaryFile& temporary, const QByteArray& target,
                         const String& fileName) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray path = target + '.';
    for (int i = 0; i < 6; ++i) path += Letters[QRandomGenerator::global()->bounded(36)];
    // The mode is the one a new file gets (the umask applies); an existing target's follows.
    const int fd = OpenRetrying(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      temporary.Path = path;
      temporary.File.Reset(fd);
      return;
    }
    if (errno != EEXIST) RaiseCreateError(fileName, errno);
  }
  RaiseCreateError(fileName, EEXIST);
}

}  // namespace

void CheckFileOpenToScripts(int AFd, const String& AFileName) {
  // With consent to native code a script may do all these files allow anyway.
  if (NativeCodeAllowed()) return;
  struct statfs system;
  struct stat info;
  if (::fstatfs(AFd, &system) != 0 || ::fstat(AFd, &info) != 0)
    RaiseOpenError(AFileName, SystemReason(errno));
  const bool tables = system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC;
  // Character devices of major 1: 1 mem, 2 kmem, 4 port.
  const unsigned minor = ::minor(info.st_rdev);
  const bool memory = S_ISCHR(info.st_mode) && ::major(info.st_rdev) == 1 &&
                      (minor == 1 || minor == 2 || minor == 4);
  if (tables || memory)
    RaiseOpenError(AFileName, QStringLiteral("Scripts may not open the files of proc or sysfs "
                                             "or a memory device."));
}

void OpenRegularFile(QFile& AFile, const String& AFileName, QIODevice::OpenMode AMode) {
  const int access = AMode & QIODevice::WriteOnly ? O_RDWR : O_RDONLY;
  // Without O_NONBLOCK, opening a pipe nobody writes to waits for ever.
  TDescriptor fd(OpenRetrying(QFile::encodeName(AFileName).constData(), access | O_NONBLOCK));
  if (fd.Get() < 0) RaiseOpenError(AFileName, SystemReason(errno));
  CheckFileOpenToScripts(fd.Get(), AFileName);
  struct stat info;
  if (::fstat(fd.Get(), &info) != 0) RaiseOpenError(AFileName, SystemReason(errno));
  if (!S_ISREG(info.st_mode)) RaiseOpenError(AFileName, QStringLiteral("not a regular file"));
  ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  if (!AFile.open(fd.Get(), AMode, QFileDevice::AutoCloseHandle))
    RaiseOpenError(AFileName, AFile.errorString());
  fd.Release();
}

QByteArray ReadFileBytes(const String& fileName) {
  QFile file;
  OpenRegularFile(file, fileName);
  QByteArray bytes;
  const qint64 size = file.size();
  if (size >= qint64(BulkThreshold) && size < qint64(1) << 40) {
    // Read straight into a buffer of the file's size backed by huge pages.
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    AdviseHugePages(bytes.data(), size_t(size));
    qint64 done = 0;
    for (qint64 got; done < size && (got = file.read(bytes.data() + done, size - done)) > 0;)
      done += got;
    bytes.truncate(qsizetype(done));
    // A file that grew meanwhile is read to its end.
    if (done == size && file.error() == QFileDevice::NoError) bytes += file.readAll();
  } else {
    bytes = file.readAll();
  }
  if (file.error() != QFileDevice::NoError)
    throw EReadError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  return bytes;
}

// The one place that decides how the system saves a file. Nothing counts as saved before the
// data is synced to disk and the temporary file closed without error: a full disk or the
// file-size limit can show at any of those steps, and the rename would otherwise put a
// truncated file in the place of a good one.
void WriteFileAtomic(const String& fileName, QByteArrayView data) {
  const QByteArray target = FollowLinks(QFile::encodeName(fileName), fileName);
  struct stat old;
  const bool exists = ::stat(target.constData(), &old) == 0;
  if (exists) {
    TDescriptor file(OpenRetrying(target.constData(), O_PATH));
    if (file.Get() >= 0) CheckFileOpenToScripts(file.Get(), fileName);
  }
  if (exists && !S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))
    return WriteSpecialFile(fileName, target, data);

  TTemporaryFile temporary;
  CreateTemporaryFile(temporary, target, fileName);
  const int fd = temporary.File.Get();
  if (exists) {
    // The saved file keeps the old one's permissions and, where allowed, its owner; a user who
    // may not give files away keeps the file as their own, as any editor's save does.
    if (::fchmod(fd, old.st_mode & 07777) != 0) RaiseCreateError(fileName, errno);
    const bool sameOwner = old.st_uid == ::geteuid() && old.st_gid == ::getegid();
    if (!sameOwner && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed: the new file stays the user's own.
    }
  }
  if (const int error = WriteAll(fd, data)) RaiseWriteError(fileName, error);
  if (::fsync(fd) != 0) RaiseWriteError(fileName, errno);
  if (const int error = temporary.File.Close()) RaiseWriteError(fileName, error);
  if (::rename(temporary.Path.constData(), target.constData()) != 0)
    RaiseCreateError(fileName, errno);
  temporary.Renamed = true;
  // The rename itself reaches the disk with the folder. Some file systems cannot sync a folder;
  // the file is in place either way.
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash > 0 ? target.left(slash) : slash == 0 ? "/" : ".";
  TDescriptor dir(OpenRetrying(folder.constData(), O_RDONLY | O_DIRECTORY));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace orv
