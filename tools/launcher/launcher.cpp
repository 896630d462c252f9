// The launcher of a command-line tool (scriptrun, ncfilter; ORV_TOOL names it). The work is done
// by the full runner beside it: by the user's resident runner when one of this build listens,
// which forks a child with this process's standard streams, arguments, folder and environment,
// and otherwise by the full runner executed in this process's place. Either way the tool
// behaves the same; the resident runner only spares each run the loading of Qt and the system.
//
//   TOOL --resident [--idle SECONDS]   starts the resident runner in the background
//   TOOL --resident-stop               stops it (runs under way end first)
//   TOOL --resident-status             says whether one runs and what it has done
//
// The launcher links the C library alone, statically where the system allows it.

#include "tools/launcher/runner_protocol.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ORV_TOOL
#error ORV_TOOL names the tool
#endif

extern char** environ;

using namespace orv::runner;

namespace {

int RunnerSocket = -1;

// Every signal sent to this process goes to the child instead; the child's end ends this process
// the same way. Not SIGCHLD (this process has no children of its own) and not a fault of this
// process itself, which must end it.
bool Forwarded(int ASignal) {
  return ASignal != SIGKILL && ASignal != SIGSTOP && ASignal != SIGCHLD;
}

bool FaultSignal(int ASignal) {
  return ASignal == SIGSEGV || ASignal == SIGBUS || ASignal == SIGILL || ASignal == SIGFPE ||
         ASignal == SIGTRAP || ASignal == SIGSYS;
}

void Forward(int ASignal, siginfo_t* AInfo, void*) {
  if (FaultSignal(ASignal) && AInfo && AInfo->si_code > 0) {
    // Our own fault: it recurs when the handler returns, and then ends this process.
    signal(ASignal, SIG_DFL);
    return;
  }
  const int saved = errno;
  // A stop of this process stops the child; the child then stops us.
  const TMessage message{rkSignal, ASignal == SIGTSTP || ASignal == SIGTTIN || ASignal == SIGTTOU
                                       ? SIGSTOP
                                       : ASignal};
  SendAll(RunnerSocket, &message, sizeof message);
  if (message.Value == SIGSTOP) raise(SIGSTOP);
  errno = saved;
}

// Every descriptor a program started from here would inherit, with its number; false when
// there are more than a request carries.
bool InheritedDescriptors(int* ANumbers, unsigned& ACount) {
  ACount = 0;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) {
    // Without /proc: the standard streams, as far as they are open.
    for (int fd = 0; fd < 3; ++fd)
      if (fcntl(fd, F_GETFD) >= 0) ANumbers[ACount++] = fd;
    return true;
  }
  const int own = dirfd(folder);
  bool fits = true;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd == own) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC)) continue;
    if (ACount == MaxPassedDescriptors) {
      fits = false;
      break;
    }
    ANumbers[ACount++] = fd;
  }
  closedir(folder);
  return fits;
}

// What the child must take over from this process to behave as a program started from here.
void AddInheritedSettings(TRequest& ARequest) {
  const mode_t mask = umask(0);
  umask(mask);
  ARequest.Umask = mask;
  errno = 0;
  ARequest.Nice = getpriority(PRIO_PROCESS, 0);
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (int signal = 1; signal < NSIG && SignalBit(signal); ++signal) {
    if (sigismember(&blocked, signal) == 1) ARequest.BlockedSignals |= SignalBit(signal);
    struct sigaction action;
    if (signal != SIGKILL && signal != SIGSTOP && sigaction(signal, nullptr, &action) == 0 &&
        action.sa_handler == SIG_IGN)
      ARequest.IgnoredSignals |= SignalBit(signal);
  }
  GetLimits(ARequest.Limits);
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    ARequest.HasAffinity = 1;
    static_assert(sizeof ARequest.Affinity <= sizeof cpus);
    std::memcpy(ARequest.Affinity, &cpus, sizeof ARequest.Affinity);
  }
}

// Appends AText and its NUL to the payload at AAt (sized beforehand).
char* Append(char* AAt, const char* AText) {
  const size_t size = std::strlen(AText) + 1;
  std::memcpy(AAt, AText, size);
  return AAt + size;
}

// True when a core of this process would go elsewhere than the child's: to a program, or to a
// file named with the process id. A plain "core" would replace the child's.
bool OwnCoreIsApart() {
  char pattern[256] = {};
  const int file = open("/proc/sys/kernel/core_pattern", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const ssize_t n = read(file, pattern, sizeof pattern - 1);
  close(file);
  if (n <= 0) return false;
  if (pattern[0] == '|' || std::strstr(pattern, "%p") || std::strstr(pattern, "%P")) return true;
  char usesPid = '0';
  const int flag = open("/proc/sys/kernel/core_uses_pid", O_RDONLY | O_CLOEXEC);
  if (flag < 0) return false;
  const bool read1 = read(flag, &usesPid, 1) == 1;
  close(flag);
  return read1 && usesPid == '1';
}

// Ends this process as the child ended.
[[noreturn]] void EndAs(int AStatus) {
  if (WIFEXITED(AStatus)) _exit(WEXITSTATUS(AStatus));
  const int signal = WIFSIGNALED(AStatus) ? WTERMSIG(AStatus) : SIGKILL;
  // The child has dumped its core if it was to. This process dumps one too only where that
  // keeps the "core dumped" of its status without replacing the child's core; else none.
  if (!(WIFSIGNALED(AStatus) && WCOREDUMP(AStatus) && OwnCoreIsApart())) {
    const struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
  }
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// Why the full runner runs here rather than the resident runner, on standard error when the
// user asks (ORVANTIS_RUNNER_VERBOSE set); else nothing, as the run is the same either way.
void SayWhy(const char* AReason) {
  const char* asked = std::getenv("ORVANTIS_RUNNER_VERBOSE");
  if (asked && *asked) std::fprintf(stderr, ORV_TOOL ": %s: running without it\n", AReason);
}

const char* RefusalText(int32_t ARefusal) {
  switch (ARefusal) {
    case rfIdentity:
      return "the resident runner cannot take a run of this user, group or confinement";
    case rfLoader: return "the resident runner was started with other loader settings";
    case rfLimits: return "the resident runner cannot give this process's limits or priority";
    case rfStopping: return "the resident runner is stopping";
    case rfFork: return "the resident runner cannot start a run";
    case rfTerminal:
      return "the resident runner cannot take a run in the background of its terminal";
    default: return "the resident runner refused the run";
  }
}

void SayWhyNot(const TMessage& AReply) {
  if (AReply.Kind == rpStale) SayWhy("the resident runner is of another build");
  else if (AReply.Kind == rpRefused) SayWhy(RefusalText(AReply.Value));
  else SayWhy("the resident runner gave an answer out of turn");
}

// The run's claim: a pipe holding one byte, read by whoever runs the tool (see runner_protocol.h).
// Its read end, non-blocking; -1 when it cannot be made.
int MakeClaim() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  const bool written = write(ends[1], "r", 1) == 1;
  close(ends[1]);
  if (!written) {
    close(ends[0]);
    return -1;
  }
  return ends[0];
}

// Runs the tool in a child of the resident runner. Returns (to run the full runner instead)
// when no runner of this build takes the run; once it has, it never returns.
void RunResident(const char* AFullRunner, int argc, char** argv) {
  char folder[PATH_MAX], socketPath[PATH_MAX];
  if (!ResidentFolder(folder, sizeof folder, false) ||
      !RunnerSocketPath(folder, AFullRunner, socketPath, sizeof socketPath))
    return SayWhy("no private folder for a resident runner");
  TRequest request;
  request.Kind = rkRun;
  if (!FileIdentityOf(AFullRunner, request.Runner)) return;
  // Connected first: a runner's process accepts while this one gathers the request.
  TDescriptor socket(ConnectToRunner(socketPath));
  if (!socket.Valid()) return SayWhy("no resident runner listens");

  int descriptors[MaxAttachedDescriptors];
  unsigned inherited = 0;
  TDescriptor folderHere(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  TDescriptor claim(MakeClaim());
  descriptors[0] = folderHere.Get();
  descriptors[1] = claim.Get();
  if (!folderHere.Valid() || !claim.Valid() ||
      !InheritedDescriptors(descriptors + FixedDescriptors, inherited))
    return SayWhy("the request cannot carry this process's descriptors");
  request.DescriptorCount = inherited + FixedDescriptors;
  AddInheritedSettings(request);
  const int groupCount = getgroups(0, nullptr);
  request.GroupCount = groupCount > 0 ? unsigned(groupCount) : 0;
  request.ArgumentCount = unsigned(argc);
  size_t size = inherited * sizeof(uint32_t) + request.GroupCount * sizeof(gid_t) +
                sizeof ORV_TOOL;
  for (int i = 0; i < argc; ++i) size += std::strlen(argv[i]) + 1;
  for (char** variable = environ; *variable; ++variable) {
    size += std::strlen(*variable) + 1;
    ++request.EnvironmentCount;
  }
  std::unique_ptr<char, void (*)(void*)> payload(
      size <= MaxPayload ? static_cast<char*>(std::malloc(size)) : nullptr, &std::free);
  if (!payload) return SayWhy("the request is too large");
  request.PayloadSize = uint32_t(size);
  char* at = payload.get();
  for (unsigned i = 0; i < inherited; ++i) {
    const uint32_t number = uint32_t(descriptors[i + FixedDescriptors]);
    std::memcpy(at, &number, sizeof number);
    at += sizeof number;
  }
  if (request.GroupCount > 0 &&
      getgroups(int(request.GroupCount), reinterpret_cast<gid_t*>(at)) != int(request.GroupCount))
    return;
  at += request.GroupCount * sizeof(gid_t);
  at = Append(at, ORV_TOOL);
  for (int i = 0; i < argc; ++i) at = Append(at, argv[i]);
  for (char** variable = environ; *variable; ++variable) at = Append(at, *variable);

  // The header alone, until the runner shows it is there to take the descriptors.
  int left = AnswerMilliseconds;
  TMessage reply;
  if (!SendAll(socket.Get(), &request, sizeof request))
    return SayWhy("the resident runner hung up");
  switch (ReceiveWithin(socket.Get(), &reply, sizeof reply, left)) {
    case rsLate: return SayWhy("the resident runner does not answer");
    case rsEnded: return SayWhy("the resident runner hung up");
    case rsReceived: break;
  }
  if (reply.Kind != rpReady) return SayWhyNot(reply);
  // The descriptors go with the payload's first bytes.
  const ssize_t sent = SendWithDescriptors(socket.Get(), payload.get(), size, descriptors,
                                           request.DescriptorCount);
  const bool delivered =
      sent > 0 && SendAll(socket.Get(), payload.get() + sent, size - size_t(sent));
  payload.reset();
  folderHere.Reset();
  if (!delivered) return SayWhy("the resident runner hung up");
  switch (ReceiveWithin(socket.Get(), &reply, sizeof reply, left)) {
    case rsLate: {
      // Whoever takes the claim's byte runs the tool: taken here, the runner never will.
      char byte;
      if (read(claim.Get(), &byte, 1) == 1) return SayWhy("the resident runner does not answer");
      // The runner has taken the run: its answer comes, however late.
      if (!ReceiveAll(socket.Get(), &reply, sizeof reply))
        return SayWhy("the resident runner hung up");
      break;
    }
    case rsEnded: return SayWhy("the resident runner hung up");
    case rsReceived: break;
  }
  if (reply.Kind != rpRunning) return SayWhyNot(reply);
  claim.Reset();

  RunnerSocket = socket.Release();
  struct sigaction forward = {};
  forward.sa_sigaction = Forward;
  forward.sa_flags = SA_RESTART | SA_SIGINFO;
  sigfillset(&forward.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!Forwarded(signal) || (request.IgnoredSignals & SignalBit(signal))) continue;
    sigaction(signal, &forward, nullptr);  // the C library's own signals refuse; no matter
  }
  for (;;) {
    if (!ReceiveAll(RunnerSocket, &reply, sizeof reply)) {
      static const char lost[] = ORV_TOOL ": the resident runner ended during the run\n";
      (void)!write(2, lost, sizeof lost - 1);
      _exit(3);
    }
    if (reply.Kind == rpExit) EndAs(reply.Value);
  }
}

// A large unit's compile and a million NC lines fill the heap as fast as it grows; on small
// pages that is a page fault for each 4 KiB, which cost a virtual machine a third of the
// compile. The C library puts its heap on huge pages when told so at the program's start. The
// user's own setting is handed over beside it and put back by the runner before anything reads
// the environment, so the run and the programs it starts see the user's environment as it was.
void AskForHugePageHeap() {
  const char* user = std::getenv(TunablesVariable);
  if (user && std::strstr(user, "glibc.malloc.hugetlb")) return;  // the user decides
  static const char setting[] = "glibc.malloc.hugetlb=1";
  const size_t userLength = user ? std::strlen(user) : 0;
  char* tunables = static_cast<char*>(std::malloc(userLength + sizeof setting + 1));
  char* handed = static_cast<char*>(std::malloc(userLength + 2));
  if (!tunables || !handed) return;
  if (user && *user) {
    std::memcpy(tunables, user, userLength);
    tunables[userLength] = ':';
    std::memcpy(tunables + userLength + 1, setting, sizeof setting);
  } else {
    std::memcpy(tunables, setting, sizeof setting);
  }
  handed[0] = user ? '=' : '-';
  if (user) std::memcpy(handed + 1, user, userLength + 1);
  else handed[1] = '\0';
  if (setenv(UserTunablesVariable, handed, 1) == 0) setenv(TunablesVariable, tunables, 1);
}

[[noreturn]] void RunFull(const char* AFullRunner, int argc, char** argv) {
  AskForHugePageHeap();
  // The full runner takes the tool's name after its own; argv[0] stays the launcher's, as
  // scripts see it.
  char** arguments = static_cast<char**>(std::malloc(sizeof(char*) * size_t(argc + 2)));
  if (arguments) {
    arguments[0] = argv[0];
    arguments[1] = const_cast<char*>(ORV_TOOL);
    for (int i = 1; i <= argc; ++i) arguments[i + 1] = argv[i];
    execv(AFullRunner, arguments);
  }
  std::fprintf(stderr, ORV_TOOL ": cannot start %s: %s\n", AFullRunner, std::strerror(errno));
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  char fullRunner[PATH_MAX];
  if (!FullRunnerPath(fullRunner, sizeof fullRunner)) {
    std::fprintf(stderr, ORV_TOOL ": cannot find the program's folder\n");
    return 127;
  }
  // The resident runner's own options are the full runner's business.
  const bool managing = argc > 1 && std::strncmp(argv[1], "--resident", 10) == 0;
  if (!managing) RunResident(fullRunner, argc, argv);
  RunFull(fullRunner, argc, argv);
}
