#include "app/host_mutex.h"

#include "platform/rtl/filenames.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace orv {

namespace {

bool SameFile(int Handle, const QByteArray& Path) {
  struct stat opened {}, named {};
  return ::fstat(Handle, &opened) == 0 && ::stat(Path.constData(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

// The kernel's lock on the open file: it goes with the process however the process ends, so a
// file left by a crash is simply taken over, and the file is never written to disk in haste (a
// lock that means something only while its holder runs needs no sync at every start).
THostMutex::THostMutex(const String& Folder) {
  String folder = Folder;
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  FFileName = IncludeTrailingPathDelimiter(folder) + QStringLiteral("DNCOrvantisMutex.lock");
  const QByteArray path = QFile::encodeName(FFileName);
  for (;;) {
    // Not through a link: in a shared temporary folder it could lead to anybody's file.
    const int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0) return;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
      ::close(handle);
      return;
    }
    // A holder that ended between our open and our lock has removed the name: that file is
    // nobody's to find, so take the one the name now stands for.
    if (SameFile(handle, path)) {
      FHandle = handle;
      break;
    }
    ::close(handle);
  }
  // The holder's process number, for whoever looks inside.
  const std::string pid = std::to_string(::getpid()) + '\n';
  if (::ftruncate(FHandle, 0) == 0) (void)!::write(FHandle, pid.data(), pid.size());
}

THostMutex::~THostMutex() {
  if (FHandle < 0) return;
  ::unlink(QFile::encodeName(FFileName).constData());
  ::close(FHandle);
}

}  // namespace orv
