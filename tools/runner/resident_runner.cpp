#include "tools/runner/resident_runner.h"

#include "tools/common/tool_support.h"
#include "tools/launcher/runner_protocol.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orv::runner {

namespace {

long long Microseconds(const rusage& AUsage) {
  return (long long)(AUsage.ru_utime.tv_sec + AUsage.ru_stime.tv_sec) * 1000000 +
         AUsage.ru_utime.tv_usec + AUsage.ru_stime.tv_usec;
}

// The CPU milliseconds and page faults of this process or of its ended children.
std::string Usage(const char* AWhat, int AWho) {
  rusage usage = {};
  getrusage(AWho, &usage);
  char text[160];
  std::snprintf(text, sizeof text, "%s CPU ms: %.1f\n%s page faults: %ld\n", AWhat,
                double(Microseconds(usage)) / 1e3, AWhat, usage.ru_minflt + usage.ru_majflt);
  return text;
}

time_t Now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

// The variables the dynamic loader and the C library read once, at a program's start: a run
// whose launcher has others than the runner had at its own start would not be the same run.
bool ReadAtStart(const char* AVariable) {
  return std::strncmp(AVariable, "LD_", 3) == 0 || std::strncmp(AVariable, "MALLOC_", 7) == 0 ||
         std::strncmp(AVariable, "GLIBC_TUNABLES=", 15) == 0 ||
         std::strncmp(AVariable, "QT_HASH_SEED=", 13) == 0;
}

std::vector<std::string> StartVariables(char** AEnvironment) {
  std::vector<std::string> found;
  for (char** variable = AEnvironment; *variable; ++variable)
    if (ReadAtStart(*variable)) found.emplace_back(*variable);
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<gid_t> SortedGroups(const gid_t* AGroups, size_t ACount) {
  std::vector<gid_t> groups(AGroups, AGroups + ACount);
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::vector<gid_t> OwnGroups() {
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(size_t(std::max(count, 0)));
  if (count > 0) groups.resize(size_t(std::max(getgroups(count, groups.data()), 0)));
  return SortedGroups(groups.data(), groups.size());
}

// A file of /proc, whole; AOk is cleared when it cannot be read.
std::string ReadSmallFile(const std::string& APath, bool& AOk) {
  TDescriptor file(open(APath.c_str(), O_RDONLY | O_CLOEXEC));
  std::string text;
  if (!file.Valid()) {
    AOk = false;
    return text;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) AOk = false;
    if (n <= 0) break;
    text.append(buffer, size_t(n));
    if (text.size() > (1u << 20)) {
      AOk = false;
      break;
    }
  }
  return text;
}

// What confines a process besides its user and groups: its root folder, every namespace, its
// control groups, its effective capabilities, its security label and whether it runs under
// no_new_privs or seccomp. A run forked by the runner has the runner's; empty when the process
// cannot be read (gone, or not ours to inspect).
std::string ConfinementOf(pid_t APid) {
  if (APid <= 0) return {};
  const std::string process = "/proc/" + std::to_string(APid);
  std::string found;
  struct stat root;
  if (stat((process + "/root").c_str(), &root) != 0) return {};
  found += "root " + std::to_string(root.st_dev) + ":" + std::to_string(root.st_ino) + "\n";
  static const char* const namespaces[] = {"cgroup", "ipc",  "mnt",  "net", "pid",
                                           "pid_for_children", "time", "time_for_children",
                                           "user", "uts"};
  for (const char* name : namespaces) {
    char link[128];
    const ssize_t n = readlink((process + "/ns/" + name).c_str(), link, sizeof link - 1);
    if (n < 0 && errno == ENOENT) continue;  // not in this kernel
    if (n <= 0) return {};
    found.append(link, size_t(n)).append("\n");
  }
  bool ok = true;
  found += ReadSmallFile(process + "/cgroup", ok);
  if (!ok) return {};
  const std::string status = ReadSmallFile(process + "/status", ok);
  if (!ok) return {};
  for (const char* field : {"CapEff:", "NoNewPrivs:", "Seccomp:"}) {
    const size_t at = status.find(std::string("\n") + field);
    if (at == std::string::npos) {
      if (std::strcmp(field, "CapEff:") == 0) return {};
      continue;  // an older kernel knows neither
    }
    found += status.substr(at + 1, status.find('\n', at + 1) - at);
  }
  // No security module: no label, for the runner as for the launcher.
  bool labelled = true;
  found += "label " + ReadSmallFile(process + "/attr/current", labelled) + "\n";
  return found;
}

// A launcher under no_new_privs or seccomp filters is being sandboxed: its runs are not done by
// a runner outside the sandbox, even one started the same way.
bool Sandboxed(const std::string& AConfinement) {
  for (const char* field : {"\nNoNewPrivs:", "\nSeccomp:"}) {
    const size_t at = AConfinement.find(field);
    if (at == std::string::npos) continue;
    const size_t value = AConfinement.find_first_not_of(" \t", at + std::strlen(field));
    if (value == std::string::npos || AConfinement[value] != '0') return true;
  }
  return false;
}

// The controlling terminal of a process in its background, else 0. A child of the runner has no
// controlling terminal: reading or writing the terminal would not stop it as it stops a
// background job, so such a launcher whose standard streams are the terminal runs the full
// runner itself.
unsigned long long BackgroundTerminal(pid_t APid, bool& AKnown) {
  bool ok = true;
  const std::string stat = ReadSmallFile("/proc/" + std::to_string(APid) + "/stat", ok);
  const size_t name = stat.rfind(')');
  long long group = 0, session = 0, terminal = 0, foreground = 0;
  AKnown = ok && name != std::string::npos &&
           std::sscanf(stat.c_str() + name + 1, " %*c %*d %lld %lld %lld %lld", &group, &session,
                       &terminal, &foreground) == 4;
  return AKnown && terminal != 0 && foreground != group ? (unsigned long long)terminal : 0;
}

// The priority a process of ours may take: lower values than its own only as RLIMIT_NICE or
// the capability to raise priorities allows.
bool MayTakePriority(int ANice, const rlimit& ANiceLimit) {
  errno = 0;
  const int own = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return false;
  if (ANice >= own || geteuid() == 0) return true;
  return ANiceLimit.rlim_cur == RLIM_INFINITY || 20 - (long long)ANiceLimit.rlim_cur <= ANice;
}

// One request as received: the header, the descriptors that came with it and the payload.
struct TReceived {
  TRequest Header;
  std::vector<TDescriptor> Descriptors;
  std::vector<char> Payload;
  ucred Peer = {};
};

[[noreturn]] void ChildFails(const char* ATool, const char* AWhat) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%s: the resident runner cannot %s: %s\n", ATool,
                              AWhat, std::strerror(errno));
  if (n > 0) (void)!write(2, text, std::min(size_t(n), sizeof text - 1));
  _exit(127);
}

// Pages of the runner's that a run reads or writes. A forked child maps none of the files' pages
// (each first touch maps them again) and shares the written ones until it writes them (then
// copies each): on a virtual machine those faults cost a run more than its instructions. Once
// prepared, the runner has mapped what a run touches; a spare maps and copies the same pages
// ahead of its request.
struct TPageRange {
  uintptr_t Start = 0;
  size_t Size = 0;
  bool Writable = false;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool AddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool AddressSanitizer = false;
#endif

// The process keeps its memory from other processes, which also closes its page map to its
// own user. It is opened with the memory open for that one call: the runner has run no script
// yet, so nothing a script started can be waiting for the moment, and the descriptor reads
// only which pages are present.
int OpenOwnPageMap() {
  int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES || prctl(PR_GET_DUMPABLE) != 0) return fd;
  if (prctl(PR_SET_DUMPABLE, 1) != 0) return -1;
  fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (prctl(PR_SET_DUMPABLE, 0) != 0) _exit(70);  // never serve runs with the memory open
  return fd;
}

std::vector<TPageRange> PresentPages() {
  std::vector<TPageRange> found;
  // The sanitizer's shadow is terabytes of private mappings: walking their page entries keeps a
  // new runner from answering for tens of seconds, and a sanitized run is not about speed.
  if (AddressSanitizer) return found;
  bool ok = true;
  const std::string maps = ReadSmallFile("/proc/self/maps", ok);
  TDescriptor pagemap(OpenOwnPageMap());
  if (!ok || !pagemap.Valid()) return found;
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  // A few pages not present between present ones are taken along: one call instead of two.
  const uintptr_t gap = 16 * page;
  size_t at = 0;
  while (at < maps.size()) {
    const size_t end = std::min(maps.find('\n', at), maps.size());
    const std::string line = maps.substr(at, end - at);
    at = end + 1;
    unsigned long long first = 0, last = 0;
    char access[5] = {};
    int name = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx %4s %*s %*s %*s %n", &first, &last, access, &name) <
        3)
      continue;
    // Private and readable; not the kernel's own pages ([vvar], [vdso], [vsyscall]).
    if (access[0] != 'r' || access[3] != 'p' || line.compare(size_t(name), 2, "[v") == 0)
      continue;
    const bool writable = access[1] == 'w';
    uint64_t entries[512];
    for (uintptr_t address = uintptr_t(first); address < uintptr_t(last);) {
      const size_t count = std::min<size_t>(512, (uintptr_t(last) - address) / page);
      const ssize_t n = pread(pagemap.Get(), entries, count * sizeof(uint64_t),
                              off_t(address / page * sizeof(uint64_t)));
      if (n <= 0) break;
      for (size_t i = 0; i < size_t(n) / sizeof(uint64_t); ++i, address += page) {
        if (!(entries[i] >> 63)) continue;  // not present
        TPageRange* previous = found.empty() ? nullptr : &found.back();
        if (previous && previous->Writable == writable && previous->Start >= uintptr_t(first) &&
            address - (previous->Start + previous->Size) <= gap)
          previous->Size = address + page - previous->Start;
        else
          found.push_back({address, page, writable});
      }
    }
  }
  return found;
}

// Where the run's child reports the run's end to its launcher, -1 elsewhere; and the run's own
// process: a copy the script forks shares both, and its end is not the run's.
int EndReport = -1;
pid_t EndReporter = 0;

// Closes every descriptor from AFirst up except AKept.
void CloseAllBut(unsigned AFirst, int AKept) {
  if (unsigned(AKept) > AFirst) close_range(AFirst, unsigned(AKept) - 1, 0);
  close_range(unsigned(AKept) + 1, ~0u, 0);
}

// The run's end goes to the launcher straight from the child, its output written: the launcher
// does not wait for the system to take the child's memory down. Nothing of the run stays open
// once the launcher has ended (locks, pipes), so its caller sees the run over.
void ReportEnd(int AExitCode) {
  if (EndReport < 0 || getpid() != EndReporter) return;
  CloseAllBut(0, EndReport);
  const TMessage message{rpExit, (AExitCode & 0xff) << 8};  // the wait status of that exit
  SendAll(EndReport, &message, sizeof message);
}

// In the forked child: becomes the process the launcher would have started, and runs the tool.
[[noreturn]] void BecomeLaunchersChild(const TRequest& AHeader, std::vector<TDescriptor>& AFds,
                                       const TRunPayload& ARun, TToolMain ATool,
                                       pid_t ARunner, TDescriptor& AConnection) {
  // Gone with the runner: nobody would be left to report the run's end to the launcher.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != ARunner) _exit(127);

  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal == SIGKILL || signal == SIGSTOP) continue;
    struct sigaction action = {};
    action.sa_handler = AHeader.IgnoredSignals & SignalBit(signal) ? SIG_IGN : SIG_DFL;
    sigaction(signal, &action, nullptr);  // the C library's own signals refuse; no matter
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal = 1; signal < NSIG; ++signal)
    if (AHeader.BlockedSignals & SignalBit(signal)) sigaddset(&blocked, signal);

  // The descriptors go to their numbers, and nothing of the runner's stays open: first every
  // received one above the highest number, then all below closed, then each to its number.
  // The launcher's own limits come once its descriptors are in place (the runner's limit of
  // open files is raised as far as it goes, for numbers above the one it was started with).
  int top = 2;
  for (size_t i = 1; i < AFds.size(); ++i) top = std::max(top, int(ARun.Numbers[i - 1]));
  std::vector<int> lifted(AFds.size());
  for (size_t i = 0; i < AFds.size(); ++i) {
    lifted[i] = fcntl(AFds[i].Release(), F_DUPFD_CLOEXEC, top + 1);
    if (lifted[i] < 0) ChildFails(ARun.Tool, "take over the descriptors");
  }
  // The report stays out of the run's sight: at or above the run's limit of open files (the
  // runner's own goes higher), where the script neither meets it nor loses a number to it.
  const rlim_t files = AHeader.Limits[RLIMIT_NOFILE].rlim_cur;
  if (files != RLIM_INFINITY && files > rlim_t(top) && files <= rlim_t(INT_MAX))
    EndReport = fcntl(AConnection.Get(), F_DUPFD_CLOEXEC, int(files));
  if (EndReport < 0) EndReport = fcntl(AConnection.Get(), F_DUPFD_CLOEXEC, top + 1);
  if (EndReport < 0) ChildFails(ARun.Tool, "take over the descriptors");
  EndReporter = getpid();
  close_range(0, unsigned(top), 0);
  for (size_t i = 1; i < AFds.size(); ++i)
    if (dup2(lifted[i], int(ARun.Numbers[i - 1])) < 0)
      ChildFails(ARun.Tool, "take over the descriptors");
  if (fchdir(lifted[0]) != 0) ChildFails(ARun.Tool, "enter the working folder");
  CloseAllBut(unsigned(top) + 1, EndReport);

  umask(mode_t(AHeader.Umask));
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    if (setrlimit(static_cast<__rlimit_resource_t>(limit), &AHeader.Limits[limit]) != 0)
      ChildFails(ARun.Tool, "set a resource limit");
  // The priority was found possible before the run was taken; processors only change the
  // speed, as near as the runner may come.
  setpriority(PRIO_PROCESS, 0, AHeader.Nice);
  if (AHeader.HasAffinity) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    std::memcpy(&cpus, AHeader.Affinity, sizeof AHeader.Affinity);
    sched_setaffinity(0, sizeof cpus, &cpus);
  }
  environ = const_cast<char**>(ARun.Environment.data());
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  tools::SetRunEndReport(&ReportEnd);
  ATool(int(ARun.Arguments.size()) - 1, const_cast<char**>(ARun.Arguments.data()));
  _exit(127);
}

// What a spare child hands the runner with a connection it has accepted.
enum THandoffKind : uint32_t {
  hoRunning = 1,  // the child runs the request: the runner reports its end
  hoOther,        // the runner answers (Refusal: 0 or a TRefusal)
  hoStale,        // a launcher of another build: the runner sends it away and makes way
};

struct THandoff {
  uint32_t Kind = 0;
  int32_t Refusal = 0;
  uint32_t RequestKind = 0;
  // What the spare spent getting ready before the request came (hoRunning).
  uint32_t ReadyMicroseconds = 0;
  uint32_t ReadyFaults = 0;
};

// Takes the run's claim (see runner_protocol.h) and leaves the descriptors as the run's
// process takes them over: the working folder, then the inherited ones. False when the
// launcher has taken the claim back to run the tool itself.
bool TakeClaim(std::vector<TDescriptor>& ADescriptors) {
  char byte;
  ssize_t n;
  // A claim that waited would keep the spare from its next run.
  fcntl(ADescriptors[1].Get(), F_SETFL, O_NONBLOCK);
  do n = read(ADescriptors[1].Get(), &byte, 1);
  while (n < 0 && errno == EINTR);
  ADescriptors.erase(ADescriptors.begin() + 1);
  return n == 1;
}

// Why AFolder cannot hold a runner: what makes it not private to the user.
std::string WhyNotPrivate(const char* AFolder, int AError) {
  struct stat info;
  if (lstat(AFolder, &info) != 0) return std::string(AFolder) + ": " + std::strerror(errno);
  char text[PATH_MAX + 160];
  if (S_ISLNK(info.st_mode)) {
    std::snprintf(text, sizeof text, "%s is a symbolic link", AFolder);
  } else if (!S_ISDIR(info.st_mode)) {
    std::snprintf(text, sizeof text, "%s is not a folder", AFolder);
  } else if (info.st_uid != getuid()) {
    const passwd* owner = getpwuid(info.st_uid);
    std::snprintf(text, sizeof text, "%s belongs to another user (uid %u%s%s)", AFolder,
                  unsigned(info.st_uid), owner ? ", " : "", owner ? owner->pw_name : "");
  } else if ((info.st_mode & 077) != 0) {
    std::snprintf(text, sizeof text, "%s is open to other users (mode %03o)", AFolder,
                  unsigned(info.st_mode & 0777));
  } else {
    std::snprintf(text, sizeof text, "%s: %s", AFolder, std::strerror(AError));
  }
  return text;
}

class TResidentRunner {
public:
  TResidentRunner(TToolFinder AFindTool, unsigned AIdleSeconds)
      : FFindTool(AFindTool), FIdleSeconds(AIdleSeconds) {}

  // Takes the lock and the socket; an error message for the user when it cannot.
  bool Open(const char* ATool, const char* AFolder, const char* AProgram, std::string& AError);
  // Serves runs until stopped or idle, and all runs have ended.
  void Serve();

private:
  struct TChild {
    TDescriptor Connection;  // invalid once the launcher has gone
    TMessage Pending;        // a message from the launcher, as far as it has come
    size_t PendingSize = 0;
  };

  void StopListening();
  // The next run's process is forked ahead of its request, so that a run does not wait for the
  // fork (on a virtual machine the copy of the page tables costs milliseconds).
  void ForkSpare();
  [[noreturn]] void ServeAsSpare(int AChannel, pid_t ARunner);
  // In the spare: the run it takes, or the handoff for the runner to answer.
  THandoff TakeRequest(int AConnection, TReceived& ARequest, TRunPayload& ARun,
                       TToolMain& ATool);
  // False when there was none.
  bool ReceiveHandoff();
  bool Reply(int AConnection, uint32_t AKind, int32_t AValue) {
    const TMessage message{AKind, AValue};
    return SendAll(AConnection, &message, sizeof message);
  }
  void ReapChildren();
  void ReadFromLauncher(pid_t APid, TChild& AChild);
  std::string StatusText() const;

  TToolFinder FFindTool;
  unsigned FIdleSeconds;
  std::string FProgram, FSocketName;
  TFileIdentity FIdentity;
  struct rlimit FLimits[RLIM_NLIMITS] = {};  // this process's own, for comparison
  std::string FConfinement;
  ino_t FSocketInode = 0;
  TDescriptor FFolder, FLock, FListener, FSignals, FChannel;
  pid_t FSpare = 0;
  int FSparesLost = 0;
  std::vector<std::string> FStartVariables;
  std::vector<gid_t> FGroups;
  std::map<pid_t, TChild> FChildren;
  std::vector<TPageRange> FPresent;  // what each spare maps and copies ahead
  time_t FLastActivity = Now();
  unsigned long FRuns = 0, FRefused = 0;
  unsigned long long FReadyMicroseconds = 0, FReadyFaults = 0;  // the runs' spares', summed
};

bool TResidentRunner::Open(const char* ATool, const char* AFolder, const char* AProgram,
                           std::string& AError) {
  FProgram = AProgram;
  char path[PATH_MAX];
  if (!FileIdentityOf("/proc/self/exe", FIdentity) ||
      !RunnerSocketPath(AFolder, AProgram, path, sizeof path)) {
    AError = std::string(ATool) + ": no socket for the resident runner in " + AFolder;
    return false;
  }
  // The folder is checked and used as one object, and nothing in it is followed: the files are
  // named relative to it.
  FFolder.Reset(open(AFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info;
  if (!FFolder.Valid() || fstat(FFolder.Get(), &info) != 0 || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    AError = std::string(ATool) + ": no private folder for the resident runner: " +
             WhyNotPrivate(AFolder, FFolder.Valid() ? EPERM : errno);
    return false;
  }
  FSocketName = std::strrchr(path, '/') + 1;
  const std::string lockPath = path + std::string(LockSuffix);
  const std::string lockName = FSocketName + LockSuffix;
  FLock.Reset(openat(FFolder.Get(), lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                     0600));
  if (!FLock.Valid() || flock(FLock.Get(), LOCK_EX | LOCK_NB) != 0) {
    AError = std::string(ATool) + ": cannot lock " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  // A socket left by a runner that was killed is ours to replace under the lock.
  unlinkat(FFolder.Get(), FSocketName.c_str(), 0);
  FListener.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Bound through the folder's descriptor where /proc allows, else by its path.
  char bound[sizeof address.sun_path];
  const int n = std::snprintf(bound, sizeof bound, "/proc/self/fd/%d/%s", FFolder.Get(),
                              FSocketName.c_str());
  const bool byDescriptor = n > 0 && size_t(n) < sizeof bound && access("/proc/self/fd", X_OK) == 0;
  std::strcpy(address.sun_path, byDescriptor ? bound : path);
  if (!FListener.Valid() ||
      bind(FListener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(FListener.Get(), 64) != 0 ||
      fstatat(FFolder.Get(), FSocketName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    AError = std::string(ATool) + ": cannot listen on " + path + ": " + std::strerror(errno);
    return false;
  }
  FSocketInode = info.st_ino;
  FConfinement = ConfinementOf(getpid());
  if (FConfinement.empty()) {
    AError = std::string(ATool) + ": cannot read this process's settings in /proc";
    return false;
  }
  FStartVariables = StartVariables(environ);
  FGroups = OwnGroups();
  GetLimits(FLimits);
  return true;
}

void TResidentRunner::StopListening() {
  if (!FListener.Valid()) return;
  FListener.Reset();
  // Only our own socket: a runner of a new build may have taken the place already.
  struct stat info;
  if (fstatat(FFolder.Get(), FSocketName.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      info.st_ino == FSocketInode)
    unlinkat(FFolder.Get(), FSocketName.c_str(), 0);
  FLock.Reset();
  // The spare may have answered a launcher already: it is told to end, and its handoff is still
  // read until it has ended, so that a run it took is served to its end.
  if (FChannel.Valid()) shutdown(FChannel.Get(), SHUT_WR);
}

void TResidentRunner::ForkSpare() {
  if (!FListener.Valid() || FSpare > 0) return;
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) {
    StopListening();
    return;
  }
  const pid_t runner = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    ServeAsSpare(channel[1], runner);
  }
  close(channel[1]);
  if (pid < 0) {
    close(channel[0]);
    StopListening();
    return;
  }
  FSpare = pid;
  FChannel.Reset(channel[0]);
}

void TResidentRunner::Serve() {
  // A request may carry more descriptors, and higher numbers, than the starting shell allowed.
  rlimit files = {};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  sigset_t handled;
  sigemptyset(&handled);
  for (const int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&handled, signal);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  signal(SIGPIPE, SIG_IGN);
  FSignals.Reset(signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK));
  // Whoever finds this runner silent names it by the number in its lock file.
  const std::string pid = std::to_string(getpid()) + '\n';
  if (ftruncate(FLock.Get(), 0) == 0) (void)!pwrite(FLock.Get(), pid.data(), pid.size(), 0);
  FPresent = PresentPages();
  ForkSpare();

  while (FListener.Valid() || !FChildren.empty() || FSpare > 0) {
    std::vector<pollfd> watched;
    std::vector<pid_t> owners;
    watched.push_back({FSignals.Get(), POLLIN, 0});
    owners.push_back(0);
    if (FChannel.Valid()) {
      watched.push_back({FChannel.Get(), POLLIN, 0});
      owners.push_back(-1);
    }
    for (auto& [pid, child] : FChildren)
      if (child.Connection.Valid()) {
        watched.push_back({child.Connection.Get(), POLLIN, 0});
        owners.push_back(pid);
      }
    int timeout = -1;
    if (FListener.Valid() && FChildren.empty() && FIdleSeconds > 0) {
      const time_t left = FLastActivity + time_t(FIdleSeconds) - Now();
      if (left <= 0) {
        StopListening();
        continue;
      }
      timeout = int(std::min<time_t>(left, 3600)) * 1000;
    }
    if (poll(watched.data(), watched.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      if (owners[i] == 0) {
        signalfd_siginfo info;
        while (read(FSignals.Get(), &info, sizeof info) == ssize_t(sizeof info))
          if (info.ssi_signo != SIGCHLD) StopListening();
        ReapChildren();
      } else if (owners[i] < 0) {
        ReceiveHandoff();
      } else if (auto found = FChildren.find(owners[i]); found != FChildren.end()) {
        ReadFromLauncher(found->first, found->second);
      }
    }
    ForkSpare();
  }
}

void TResidentRunner::ServeAsSpare(int AChannel, pid_t ARunner) {
  // Gone with the runner: nobody would be left to report the run's end to the launcher. (Under
  // a subreaper an orphan's parent is not 1: the runner's own pid tells.)
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != ARunner) _exit(0);
  // Nothing of the runner's runs stays open here: a launcher whose run the runner gives up must
  // see its connection end.
  FSignals.Reset();
  FChildren.clear();
  FLock.Reset();
  FFolder.Reset();
  // Only a run's speed depends on it (a system without it maps and copies on first touch).
  for (const TPageRange& range : FPresent)
    madvise(reinterpret_cast<void*>(range.Start), range.Size,
            range.Writable ? MADV_POPULATE_WRITE : MADV_POPULATE_READ);
  for (;;) {
    // The runner ends the channel when it stops taking runs.
    pollfd watched[2] = {{FListener.Get(), POLLIN, 0}, {AChannel, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      _exit(0);
    }
    if (watched[1].revents != 0) _exit(0);
    TDescriptor connection(accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.Valid()) continue;
    rusage ready = {};
    getrusage(RUSAGE_SELF, &ready);
    TReceived request;
    TRunPayload run;
    TToolMain tool = nullptr;
    THandoff handoff = TakeRequest(connection.Get(), request, run, tool);
    if (handoff.Kind == 0) continue;
    // A launcher whose time ran out may have taken the claim and run the tool itself.
    if (handoff.Kind == hoRunning && !TakeClaim(request.Descriptors)) continue;
    handoff.ReadyMicroseconds = uint32_t(Microseconds(ready));
    handoff.ReadyFaults = uint32_t(ready.ru_minflt + ready.ru_majflt);
    // A launcher gone before its answer takes nothing with it: the spare waits for the next.
    if (handoff.Kind == hoRunning && !Reply(connection.Get(), rpRunning, int32_t(getpid())))
      continue;
    // The connection goes to the runner, which answers for us or reports our end.
    const int fd = connection.Get();
    if (SendWithDescriptors(AChannel, &handoff, sizeof handoff, &fd, 1) != ssize_t(sizeof handoff))
      _exit(0);
    if (handoff.Kind == hoRunning)
      BecomeLaunchersChild(request.Header, request.Descriptors, run, tool, ARunner, connection);
  }
}

THandoff TResidentRunner::TakeRequest(int AConnection, TReceived& ARequest,
                                      TRunPayload& ARun, TToolMain& ATool) {
  socklen_t size = sizeof ARequest.Peer;
  if (getsockopt(AConnection, SOL_SOCKET, SO_PEERCRED, &ARequest.Peer, &size) != 0 ||
      ARequest.Peer.uid != getuid())
    return {};
  // A launcher sends its request at once; one that does not is not waited for long.
  const timeval patience = {5, 0};
  setsockopt(AConnection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);

  // The header comes alone: descriptors sent with it are dropped by the kernel.
  if (!ReceiveAll(AConnection, &ARequest.Header, sizeof ARequest.Header)) return {};
  const TRequest& header = ARequest.Header;
  THandoff handoff{hoOther, rfMalformed, header.Kind};
  if (header.Magic != ProtocolMagic) return handoff;
  // A launcher of a new build finds this runner stale: it runs the new full runner itself, and
  // this runner makes way.
  if ((header.Kind == rkRun || header.Kind == rkStatus) && !(header.Runner == FIdentity)) {
    handoff.Kind = hoStale;
    return handoff;
  }
  if (header.Kind != rkRun) {
    handoff.Refusal = header.Kind == rkStatus || header.Kind == rkStop ? 0 : rfMalformed;
    return handoff;
  }
  if (header.PayloadSize == 0 || header.PayloadSize > MaxPayload) return handoff;
  // A launcher gone before it hears this takes nothing with it.
  if (!Reply(AConnection, rpReady, 0)) return {};
  ARequest.Payload.resize(header.PayloadSize);
  int fds[MaxAttachedDescriptors];
  size_t count = 0;
  bool truncated = false;
  const ssize_t received = ReceiveWithDescriptors(AConnection, ARequest.Payload.data(),
                                                  ARequest.Payload.size(), fds, count, truncated);
  if (received <= 0) return {};
  for (size_t i = 0; i < count; ++i) ARequest.Descriptors.emplace_back(fds[i]);
  if (truncated ||
      !ReceiveAll(AConnection, ARequest.Payload.data() + received,
                  ARequest.Payload.size() - size_t(received)) ||
      !DecodeRunPayload(header, ARequest.Descriptors.size(), ARequest.Payload.data(),
                        ARequest.Payload.size(), ARun) ||
      !(ATool = FFindTool(ARun.Tool)))
    return handoff;
  // The launcher's confinement is read from its process, not from what it says of itself.
  const std::string confinement = ConfinementOf(ARequest.Peer.pid);
  if (ARequest.Peer.gid != getegid() || SortedGroups(ARun.Groups, header.GroupCount) != FGroups ||
      confinement.empty() || confinement != FConfinement || Sandboxed(confinement)) {
    handoff.Refusal = rfIdentity;
    return handoff;
  }
  if (StartVariables(ARun.Environment.data()) != FStartVariables) {
    handoff.Refusal = rfLoader;
    return handoff;
  }
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    if (header.Limits[limit].rlim_max > FLimits[limit].rlim_max ||
        header.Limits[limit].rlim_cur > header.Limits[limit].rlim_max) {
      handoff.Refusal = rfLimits;
      return handoff;
    }
  // The main thread's stack and the default stack of threads were laid out when the runner
  // started: another stack limit is not the launcher's run. Nor is a priority not to be had.
  if (header.Limits[RLIMIT_STACK].rlim_cur != FLimits[RLIMIT_STACK].rlim_cur ||
      !MayTakePriority(header.Nice, header.Limits[RLIMIT_NICE])) {
    handoff.Refusal = rfLimits;
    return handoff;
  }
  bool known = false;
  const unsigned long long terminal = BackgroundTerminal(ARequest.Peer.pid, known);
  bool usesTerminal = false;
  for (size_t i = FixedDescriptors; i < ARequest.Descriptors.size() && terminal != 0; ++i) {
    struct stat info;
    if (ARun.Numbers[i - FixedDescriptors] <= 2 &&
        fstat(ARequest.Descriptors[i].Get(), &info) == 0 &&
        S_ISCHR(info.st_mode) && (unsigned long long)info.st_rdev == terminal)
      usesTerminal = true;
  }
  if (!known || usesTerminal) {
    handoff.Refusal = rfTerminal;
    return handoff;
  }
  return {hoRunning, 0, rkRun};
}

bool TResidentRunner::ReceiveHandoff() {
  THandoff handoff;
  int fds[MaxAttachedDescriptors];
  size_t count = 0;
  bool truncated = false;
  const ssize_t received = ReceiveWithDescriptors(FChannel.Get(), &handoff, sizeof handoff, fds,
                                                  count, truncated, MSG_DONTWAIT);
  if (received < 0 && errno == EAGAIN) return false;
  std::vector<TDescriptor> descriptors;
  for (size_t i = 0; i < count; ++i) descriptors.emplace_back(fds[i]);
  TDescriptor connection(count == 1 ? descriptors[0].Release() : -1);
  if (received != ssize_t(sizeof handoff) || !connection.Valid()) {
    // The spare has gone: its end is reaped, and another takes its place.
    FChannel.Reset();
    return false;
  }
  const int socket = connection.Get();
  FSparesLost = 0;
  if (handoff.Kind == hoRunning) {
    // The spare is now the run's child; a new spare is forked after this round.
    ++FRuns;
    FReadyMicroseconds += handoff.ReadyMicroseconds;
    FReadyFaults += handoff.ReadyFaults;
    FLastActivity = Now();
    FChildren[FSpare].Connection = std::move(connection);
    FSpare = 0;
    FChannel.Reset();
    return true;
  }
  if (handoff.Kind == hoStale) {
    Reply(socket, rpStale, 0);
    StopListening();
  } else if (handoff.Refusal > 0) {
    ++FRefused;
    Reply(socket, rpRefused, handoff.Refusal);
  } else if (handoff.RequestKind == rkStatus) {
    const std::string text = StatusText();
    if (Reply(socket, rpStatus, int32_t(text.size()))) SendAll(socket, text.data(), text.size());
  } else if (handoff.RequestKind == rkStop) {
    Reply(socket, rpStopping, 0);
    StopListening();
  }
  return true;
}

void TResidentRunner::ReadFromLauncher(pid_t APid, TChild& AChild) {
  char* const into = reinterpret_cast<char*>(&AChild.Pending);
  const ssize_t n = recv(AChild.Connection.Get(), into + AChild.PendingSize,
                         sizeof AChild.Pending - AChild.PendingSize, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n > 0) {
    AChild.PendingSize += size_t(n);
    if (AChild.PendingSize < sizeof AChild.Pending) return;
    AChild.PendingSize = 0;
    const TMessage& message = AChild.Pending;
    if (message.Kind == rkSignal && message.Value > 0 && message.Value < NSIG) {
      kill(APid, message.Value);
      return;
    }
  }
  // The launcher has gone (or talks nonsense): its run goes with it.
  kill(APid, SIGKILL);
  AChild.Connection.Reset();
}

void TResidentRunner::ReapChildren() {
  int status;
  pid_t pid;
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    // A run may end before its handoff has been read.
    while (pid == FSpare && FChannel.Valid() && ReceiveHandoff()) {
    }
    if (pid == FSpare) {
      // A spare that ends without a run: another takes its place, unless they keep failing.
      FSpare = 0;
      FChannel.Reset();
      if (++FSparesLost >= 3) StopListening();
      continue;
    }
    const auto found = FChildren.find(pid);
    if (found == FChildren.end()) continue;
    if (found->second.Connection.Valid()) Reply(found->second.Connection.Get(), rpExit, status);
    FChildren.erase(found);
    FLastActivity = Now();
  }
}

std::string TResidentRunner::StatusText() const {
  char text[PATH_MAX + 256];
  std::snprintf(text, sizeof text,
                "program: %s\npid: %d\nruns: %lu\nrunning: %zu\nrefused: %lu\nidle seconds: %u\n",
                FProgram.c_str(), int(getpid()), FRuns, FChildren.size(), FRefused, FIdleSeconds);
  // Of the runs' figures, what their processes spent before their requests, getting ready.
  char ready[128];
  std::snprintf(ready, sizeof ready, "readied CPU ms: %.1f\nreadied page faults: %llu\n",
                double(FReadyMicroseconds) / 1e3, FReadyFaults);
  return text + Usage("ended runs", RUSAGE_CHILDREN) + ready + Usage("runner", RUSAGE_SELF);
}

enum TAnswer { anReplied, anNoRunner, anSilent };

// Sends a request without a payload and takes the reply. A runner that has not replied within
// AnswerMilliseconds is silent (stopped, frozen).
TAnswer Ask(const char* ASocketPath, uint32_t AKind, TMessage& AReply,
            std::string* AText = nullptr) {
  TDescriptor socket(ConnectToRunner(ASocketPath));
  if (!socket.Valid()) return anNoRunner;
  TRequest request;
  request.Kind = AKind;
  FileIdentityOf("/proc/self/exe", request.Runner);
  if (!SendAll(socket.Get(), &request, sizeof request)) return anNoRunner;
  int left = AnswerMilliseconds;
  TReceiveState state = ReceiveWithin(socket.Get(), &AReply, sizeof AReply, left);
  if (state == rsReceived && AReply.Kind == rpStatus && AText && AReply.Value > 0) {
    AText->resize(size_t(AReply.Value));
    state = ReceiveWithin(socket.Get(), AText->data(), AText->size(), left);
  }
  return state == rsReceived ? anReplied : state == rsLate ? anSilent : anNoRunner;
}

// A silent runner named by the process number in its lock file (the socket's peer is the
// process that started it, gone since).
void SaySilent(const char* ATool, const char* ASocketPath) {
  bool read = true;
  const std::string pid = ReadSmallFile(std::string(ASocketPath) + LockSuffix, read);
  std::fprintf(stderr, "%s: the resident runner (process %s) does not answer\n", ATool,
               read && !pid.empty() ? pid.substr(0, pid.find('\n')).c_str() : "?");
}

int Start(const char* ATool, const char* AFolder, const char* AProgram, const char* ASocketPath,
          unsigned AIdleSeconds, TToolFinder AFindTool, TPrepare APrepare) {
  // The runner keeps no descriptor of whoever started it (a caller waiting for the end of a
  // pipe would wait for ever).
  close_range(3, ~0u, 0);
  // One of this build already listening is fine; one of another build makes way when asked.
  TMessage reply;
  const time_t deadline = Now() + 10;
  TResidentRunner runner(AFindTool, AIdleSeconds);
  std::string error;
  for (;;) {
    const TAnswer answer = Ask(ASocketPath, rkStatus, reply);
    if (answer == anReplied && reply.Kind == rpStatus) return 0;
    if (answer == anSilent) {
      SaySilent(ATool, ASocketPath);
      return 1;
    }
    error.clear();
    if (runner.Open(ATool, AFolder, AProgram, error)) break;
    if (Now() > deadline) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    usleep(50000);
  }

  // In the background, in a session of its own, holding nothing of the terminal's.
  std::fflush(nullptr);
  const pid_t first = fork();
  if (first < 0) {
    std::fprintf(stderr, "%s: cannot start the resident runner: %s\n", ATool,
                 std::strerror(errno));
    return 1;
  }
  if (first > 0) {
    int status = 0;
    waitpid(first, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  setsid();
  if (fork() != 0) _exit(0);
  if (chdir("/") != 0) _exit(1);
  const int null = open("/dev/null", O_RDWR);
  if (null < 0) _exit(1);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  if (null > 2) close(null);
  if (APrepare) APrepare();
  runner.Serve();
  _exit(0);
}

}  // namespace

int ManageResident(const char* ATool, int ACount, char** AArguments, TToolFinder AFindTool,
                   TPrepare APrepare) {
  const auto usage = [ATool]() {
    std::fprintf(stderr,
                 "usage: %s --resident [--idle SECONDS] | --resident-stop | --resident-status\n",
                 ATool);
    return 1;
  };
  if (ACount < 1) return usage();
  const std::string option = AArguments[0];
  if (option != "--resident" && option != "--resident-stop" && option != "--resident-status")
    return usage();
  unsigned idle = DefaultIdleSeconds;
  if (option == "--resident" && ACount == 3 && std::strcmp(AArguments[1], "--idle") == 0) {
    char* end = nullptr;
    errno = 0;
    const unsigned long seconds = std::strtoul(AArguments[2], &end, 10);
    if (errno != 0 || !end || *end || end == AArguments[2] || seconds > 10ul * 365 * 86400 ||
        AArguments[2][0] == '-')
      return usage();
    idle = unsigned(seconds);
  } else if (ACount != 1) {
    return usage();
  }

  char folder[PATH_MAX], program[PATH_MAX], socketPath[PATH_MAX];
  if (!FullRunnerPath(program, sizeof program)) {
    std::fprintf(stderr, "%s: cannot find the program's folder\n", ATool);
    return 1;
  }
  const bool start = option == "--resident";
  if (!ResidentFolder(folder, sizeof folder, start)) {
    if (!start) {
      if (option == "--resident-status") std::printf("no resident runner\n");
      return option == "--resident-status" ? 1 : 0;
    }
    std::fprintf(stderr, "%s: no private folder for the resident runner: %s\n", ATool,
                 WhyNotPrivate(folder, errno).c_str());
    return 1;
  }
  if (!RunnerSocketPath(folder, program, socketPath, sizeof socketPath)) {
    std::fprintf(stderr, "%s: the folder's name is too long for a socket: %s\n", ATool, folder);
    return 1;
  }
  if (start) return Start(ATool, folder, program, socketPath, idle, AFindTool, APrepare);

  TMessage reply;
  std::string text;
  const TAnswer answer = option == "--resident-stop" ? Ask(socketPath, rkStop, reply)
                                                     : Ask(socketPath, rkStatus, reply, &text);
  if (answer == anSilent) {
    SaySilent(ATool, socketPath);
    return 1;
  }
  if (option == "--resident-stop") return 0;
  if (answer == anReplied && reply.Kind == rpStatus) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::printf("no resident runner\n");
  return 1;
}

}  // namespace orv::runner
