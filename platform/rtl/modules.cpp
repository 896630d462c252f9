#include "platform/rtl/modules.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace orv {

namespace {

// What makes a file the one noted: a file put in its place is another inode, or one made anew
// (a new change time, which no one but root can set); one written in place has a new change
// time too.
struct TModuleFile {
  dev_t Device;
  ino_t Inode;
  off_t Size;
  timespec Modified;
  timespec Changed;

  static TModuleFile Of(const struct stat& AStat) {
    return {AStat.st_dev, AStat.st_ino, AStat.st_size, AStat.st_mtim, AStat.st_ctim};
  }
  bool operator==(const TModuleFile& AOther) const {
    auto same = [](const timespec& A, const timespec& B) {
      return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
    };
    return Device == AOther.Device && Inode == AOther.Inode && Size == AOther.Size &&
           same(Modified, AOther.Modified) && same(Changed, AOther.Changed);
  }
};

struct TNotedModules {
  bool Noted = false;
  QByteArray Folder;
  std::map<QByteArray, TModuleFile> Files;  // by file name
};

TNotedModules& NotedModules() {
  static TNotedModules noted;
  return noted;
}

[[noreturn]] void ThrowLoadError() {
  const char* problem = dlerror();
  throw Exception(QString::fromLocal8Bit(problem ? problem : "unknown reason"));
}

}  // namespace

String OtherInterfaceReason(std::uint64_t AFound, std::uint64_t AExpected) {
  return QStringLiteral("it was built for another version of the program (interface %1, not %2)")
      .arg(QString::number(AFound, 16), QString::number(AExpected, 16));
}

String ProgramFolder() {
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void NoteProgramModules() {
  TNotedModules& noted = NotedModules();
  noted.Folder = QFile::encodeName(ProgramFolder());
  noted.Files.clear();
  noted.Noted = true;
  DIR* folder = ::opendir(noted.Folder.constData());
  if (!folder) return;  // nothing can be loaded from it then
  const auto closed = ScopeExit([folder] { ::closedir(folder); });
  while (const dirent* entry = ::readdir(folder)) {
    const QByteArray name(entry->d_name);
    if (!name.endsWith(".so")) continue;
    struct stat st;
    if (::fstatat(::dirfd(folder), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
      noted.Files.emplace(name, TModuleFile::Of(st));
  }
}

namespace {

// A descriptor of the module at APath when it lies beside the program and was noted there,
// checked to be that file still; -1 for a module elsewhere or when nothing was noted.
int CheckedProgramModule(const QByteArray& APath) {
  const TNotedModules& noted = NotedModules();
  const qsizetype slash = APath.lastIndexOf('/');
  if (!noted.Noted || slash < 0 || APath.left(slash) != noted.Folder) return -1;
  const auto found = noted.Files.find(APath.mid(slash + 1));
  if (found == noted.Files.end())
    throw Exception(QStringLiteral("it was not beside the program when the program started"));
  const int fd = ::open(APath.constData(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !(TModuleFile::Of(st) == found->second)) {
    if (fd >= 0) ::close(fd);
    throw Exception(QStringLiteral("the file has changed since the program started"));
  }
  return fd;
}

}  // namespace

void* LoadModule(const String& APath, const char* AEntry, void** AModule) {
  const QByteArray path = QFile::encodeName(APath);
  const int checked = CheckedProgramModule(path);
  const auto closed = ScopeExit([checked] {
    if (checked >= 0) ::close(checked);
  });
  // The file checked is the file loaded, whatever has come to its name since.
  const QByteArray loaded =
      checked >= 0 ? QByteArray("/proc/self/fd/") + QByteArray::number(checked) : path;
  // Bound at once: a module that lacks a symbol fails here with its name, not at a later call.
  void* module = dlopen(loaded.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) ThrowLoadError();
  dlerror();
  void* entry = dlsym(module, AEntry);
  if (!entry) {
    // The reason first: closing may overwrite it.
    const char* problem = dlerror();
    const String reason = QString::fromLocal8Bit(problem ? problem : "unknown reason");
    dlclose(module);
    throw Exception(reason);
  }
  if (AModule) *AModule = module;
  return entry;
}

void* LoadModuleBesideProgram(const String& AName, const char* AEntry, void** AModule) {
  return LoadModule(ProgramFolder() + QLatin1Char('/') + AName, AEntry, AModule);
}

void* ModuleEntry(void* AModule, const char* AEntry) {
  dlerror();
  void* entry = dlsym(AModule, AEntry);
  if (!entry) ThrowLoadError();
  return entry;
}

}  // namespace orv
