#include "app/host_mutex.h"

#include "platform/rtl/filenames.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <pwd.h>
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

// The lock file, made when missing. A file already there is taken only when it is a regular
// file of the user's own with one link: no file of anybody else's, and none linked into its
// place (a symbolic or a hard link), is ever emptied or written. -1 when there is none to take;
// errno is ENOENT when the file went away meanwhile.
int OpenLockFile(const QByteArray& Path) {
  const int made = ::open(Path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
  if (made >= 0 || errno != EEXIST) return made;
  // Neither blocks on a pipe nor becomes the terminal of a device put in its place.
  const int handle =
      ::open(Path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) return -1;
  struct stat info {};
  if (::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      info.st_nlink == 1)
    return handle;
  ::close(handle);
  errno = EPERM;
  return -1;
}

// The user's name, as Qt names its runtime folder after it (the number without one).
String UserName() {
  const passwd* user = ::getpwuid(::geteuid());
  return user ? QFile::decodeName(user->pw_name) : QString::number(::geteuid());
}

// "FOLDER belongs to another user (uid N, NAME)"; empty when it is missing or the user's.
String OtherUsersFolder(const String& Folder) {
  struct stat info {};
  if (Folder.isEmpty() || ::lstat(QFile::encodeName(Folder).constData(), &info) != 0 ||
      info.st_uid == ::geteuid())
    return {};
  const passwd* owner = ::getpwuid(info.st_uid);
  return QStringLiteral("%1 belongs to another user (uid %2%3)")
      .arg(Folder, QString::number(info.st_uid),
           owner ? QStringLiteral(", ") + QFile::decodeName(owner->pw_name) : String());
}

bool PrivateFolder(const QByteArray& Path) {
  struct stat info {};
  return ::lstat(Path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The runtime folder, where Qt has one of the user's own. Else the shared temporary folder
// would let anybody put a file of their choosing in the lock's place: the lock goes to a folder
// of the user's alone there, made when missing, and a fresh one (AMade, removed with the lock)
// when another user took that name too.
String LockFolder(String& AMade) {
  const String runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime;
  const String temp = QDir::tempPath();
  String folder = temp + QStringLiteral("/orvantis-") + QString::number(::geteuid());
  const QByteArray path = QFile::encodeName(folder);
  if ((::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) || !PrivateFolder(path)) {
    QByteArray pattern = path + "-XXXXXX";
    folder = ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : String();
    AMade = folder;
  }
  // Qt has said what it found; this says what that means for the lock.
  String why = OtherUsersFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
  if (why.isEmpty()) why = OtherUsersFolder(temp + QStringLiteral("/runtime-") + UserName());
  if (why.isEmpty()) why = QStringLiteral("no runtime folder of the user's own");
  else why = QStringLiteral("the runtime folder ") + why;
  qWarning().noquote()
      << QStringLiteral("%1: %2: the lock file %3 goes to %4")
             .arg(QCoreApplication::applicationName(), why,
                  QStringLiteral("DNCOrvantisMutex.lock"),
                  folder.isEmpty() ? QStringLiteral("no folder (none could be made in ") + temp +
                                         u')'
                                   : QStringLiteral("the private folder ") + folder +
                                         QStringLiteral(" instead"));
  return folder;
}

// What SIGTERM, SIGHUP and SIGINT (Ctrl+C in the terminal that started the program) release,
// laid out before they can come: the handler may only unlink and remove what it finds here
// (nothing that allocates or locks is safe in it).
constexpr int ReleasingSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct TSignalRelease {
  char Lock[PATH_MAX];
  char Folder[PATH_MAX];  // empty when no folder was made for the lock
  const THostMutex* Owner;
  bool Installed[std::size(ReleasingSignals)];  // whether the handler took Previous's place
  struct sigaction Previous[std::size(ReleasingSignals)];
};
TSignalRelease SignalRelease;
std::atomic<bool> SignalReleaseArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void ReleaseAndEnd(int Signal) {
  if (SignalReleaseArmed.load()) {
    ::unlink(SignalRelease.Lock);
    if (SignalRelease.Folder[0]) ::rmdir(SignalRelease.Folder);
  }
  // The signal is blocked while this runs: raised again with its default action, it ends the
  // program as soon as this returns, with the status the signal gives.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(Signal, &plain, nullptr);
  ::raise(Signal);
}

bool CopyPath(char (&ATarget)[PATH_MAX], const String& APath) {
  const QByteArray path = QFile::encodeName(APath);
  if (path.size() >= PATH_MAX) return false;
  std::memcpy(ATarget, path.constData(), size_t(path.size()) + 1);
  return true;
}

// Only signals that would end the program as they are: one ignored (nohup's SIGHUP) or handled
// by someone else keeps its meaning.
void ArmSignalRelease(const THostMutex* AOwner, const String& ALock, const String& AFolder) {
  if (SignalReleaseArmed.load() || !CopyPath(SignalRelease.Lock, ALock) ||
      !CopyPath(SignalRelease.Folder, AFolder))
    return;
  SignalRelease.Owner = AOwner;
  SignalReleaseArmed.store(true);
  struct sigaction release {};
  release.sa_handler = ReleaseAndEnd;
  ::sigemptyset(&release.sa_mask);
  for (size_t i = 0; i < std::size(ReleasingSignals); ++i) {
    struct sigaction& previous = SignalRelease.Previous[i];
    SignalRelease.Installed[i] = ::sigaction(ReleasingSignals[i], nullptr, &previous) == 0 &&
                                 !(previous.sa_flags & SA_SIGINFO) &&
                                 previous.sa_handler == SIG_DFL &&
                                 ::sigaction(ReleasingSignals[i], &release, nullptr) == 0;
  }
}

// Before the file goes: a signal from now on ends the program as it did before.
void DisarmSignalRelease(const THostMutex* AOwner) {
  if (!SignalReleaseArmed.load() || SignalRelease.Owner != AOwner) return;
  for (size_t i = 0; i < std::size(ReleasingSignals); ++i)
    if (SignalRelease.Installed[i])
      ::sigaction(ReleasingSignals[i], &SignalRelease.Previous[i], nullptr);
  SignalReleaseArmed.store(false);
  SignalRelease.Owner = nullptr;
}

}  // namespace

// The kernel's lock on the open file: it goes with the process however the process ends, so a
// file left by a crash is simply taken over, and the file is never written to disk in haste (a
// lock that means something only while its holder runs needs no sync at every start).
THostMutex::THostMutex(const String& Folder) {
  const String folder = Folder.isEmpty() ? LockFolder(FMadeFolder) : Folder;
  if (folder.isEmpty()) return;
  FFileName = IncludeTrailingPathDelimiter(folder) + QStringLiteral("DNCOrvantisMutex.lock");
  const QByteArray path = QFile::encodeName(FFileName);
  // A few rounds at most: each is lost only to a holder that ended meanwhile.
  for (int round = 0; round < 16 && FHandle < 0; ++round) {
    const int handle = OpenLockFile(path);
    if (handle < 0 && errno == ENOENT) continue;
    if (handle < 0) return;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
      ::close(handle);
      return;
    }
    // A holder that ended between our open and our lock has removed the name: that file is
    // nobody's to find, so take the one the name now stands for.
    if (SameFile(handle, path))
      FHandle = handle;
    else
      ::close(handle);
  }
  if (FHandle < 0) return;
  ArmSignalRelease(this, FFileName, FMadeFolder);
  // The holder's process number, for whoever looks inside: once it is there, a signal takes
  // the file along.
  const std::string pid = std::to_string(::getpid()) + '\n';
  if (::ftruncate(FHandle, 0) == 0) (void)!::write(FHandle, pid.data(), pid.size());
}

THostMutex::~THostMutex() {
  DisarmSignalRelease(this);
  if (FHandle >= 0) {
    ::unlink(QFile::encodeName(FFileName).constData());
    ::close(FHandle);
  }
  if (!FMadeFolder.isEmpty()) ::rmdir(QFile::encodeName(FMadeFolder).constData());
}

}  // namespace orv
