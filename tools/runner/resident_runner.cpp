#include "tools/runner/resident_runner.h"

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
#include <sched.h>
#include <string>
#include <sys/file.h>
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

// A descriptor closed with its owner.
class TDescriptor {
public:
  explicit TDescriptor(int AFd = -1) : FFd(AFd) {}
  TDescriptor(TDescriptor&& AOther) noexcept : FFd(AOther.Release()) {}
  TDescriptor& operator=(TDescriptor&& AOther) noexcept {
    Reset(AOther.Release());
    return *this;
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() { Reset(); }
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  int Release() {
    const int fd = FFd;
    FFd = -1;
    return fd;
  }
  void Reset(int AFd = -1) {
    if (FFd >= 0) close(FFd);
    FFd = AFd;
  }

private:
  int FFd;
};

// The CPU milliseconds and page faults of this process or of its ended children.
std::string Usage(const char* AWhat, int AWho) {
  rusage usage = {};
  getrusage(AWho, &usage);
  char text[160];
  std::snprintf(text, sizeof text, "%s CPU ms: %.1f\n%s page faults: %ld\n", AWhat,
                double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
                AWhat, usage.ru_minflt + usage.ru_majflt);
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

// One request as received: the header, the descriptors that came with it and the payload.
struct TReceived {
  TRequest Header;
  std::vector<TDescriptor> Descriptors;
  std::vector<char> Payload;
  ucred Peer = {};
};

// What a run's payload holds, pointing into it.
struct TRunDescription {
  const uint32_t* Numbers = nullptr;  // targets of Descriptors[1..]
  const gid_t* Groups = nullptr;
  const char* Tool = nullptr;
  std::vector<char*> Arguments;    // ends with nullptr
  std::vector<char*> Environment;  // ends with nullptr
};

bool Describe(TReceived& ARequest, TRunDescription& AOut) {
  const TRequest& header = ARequest.Header;
  TRunPayload payload;
  if (!DecodeRunPayload(header, ARequest.Descriptors.size(), ARequest.Payload.data(),
                        ARequest.Payload.size(), payload))
    return false;
  AOut.Numbers = payload.Numbers;
  AOut.Groups = payload.Groups;
  std::vector<char*> strings;
  const char* end = ARequest.Payload.data() + ARequest.Payload.size();
  for (char* at = payload.Strings; at < end; at += std::strlen(at) + 1) strings.push_back(at);
  AOut.Tool = strings[0];
  AOut.Arguments.assign(strings.begin() + 1, strings.begin() + 1 + header.ArgumentCount);
  AOut.Arguments.push_back(nullptr);
  AOut.Environment.assign(strings.begin() + 1 + header.ArgumentCount, strings.end());
  AOut.Environment.push_back(nullptr);
  return true;
}

[[noreturn]] void ChildFails(const char* ATool, const char* AWhat) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%s: the resident runner cannot %s: %s\n", ATool,
                              AWhat, std::strerror(errno));
  if (n > 0) (void)!write(2, text, std::min(size_t(n), sizeof text - 1));
  _exit(127);
}

// In the forked child: becomes the process the launcher would have started, and runs the tool.
[[noreturn]] void BecomeLaunchersChild(const TRequest& AHeader, std::vector<TDescriptor>& AFds,
                                       const TRunDescription& ARun, TToolMain ATool,
                                       pid_t ARunner) {
  // Gone with the runner: nobody would be left to report the run's end to the launcher.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != ARunner) _exit(127);

  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal == SIGKILL || signal == SIGSTOP) continue;
    struct sigaction action = {};
    action.sa_handler = signal <= 64 && (AHeader.IgnoredSignals & (1ull << (signal - 1)))
                            ? SIG_IGN
                            : SIG_DFL;
    sigaction(signal, &action, nullptr);  // the C library's own signals refuse; no matter
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal = 1; signal <= 64 && signal < NSIG; ++signal)
    if (AHeader.BlockedSignals & (1ull << (signal - 1))) sigaddset(&blocked, signal);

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
  close_range(0, unsigned(top), 0);
  for (size_t i = 1; i < AFds.size(); ++i)
    if (dup2(lifted[i], int(ARun.Numbers[i - 1])) < 0)
      ChildFails(ARun.Tool, "take over the descriptors");
  if (fchdir(lifted[0]) != 0) ChildFails(ARun.Tool, "enter the working folder");
  close_range(unsigned(top) + 1, ~0u, 0);

  umask(mode_t(AHeader.Umask));
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    if (setrlimit(static_cast<__rlimit_resource_t>(limit), &AHeader.Limits[limit]) != 0)
      ChildFails(ARun.Tool, "set a resource limit");
  // Priority and processors only change the speed: as near as the runner may come.
  setpriority(PRIO_PROCESS, 0, AHeader.Nice);
  if (AHeader.HasAffinity) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    std::memcpy(&cpus, AHeader.Affinity, sizeof AHeader.Affinity);
    sched_setaffinity(0, sizeof cpus, &cpus);
  }
  environ = const_cast<char**>(ARun.Environment.data());
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  ATool(int(ARun.Arguments.size()) - 1, const_cast<char**>(ARun.Arguments.data()));
  _exit(127);
}

// What a spare child hands the runner with a connection it has accepted.
enum THandoffKind : uint32_t {
  hoRunning = 1,  // the child runs the request: the runner reports its end
  hoOther,        // the runner answers (Refusal: 0, a TRefusal, or rfStale)
};
constexpr int32_t rfStale = -1;

struct THandoff {
  uint32_t Kind = 0;
  int32_t Refusal = 0;
  uint32_t RequestKind = 0;
};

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
  };

  void StopListening();
  // The next run's process is forked ahead of its request, so that a run does not wait for the
  // fork (on a virtual machine the copy of the page tables costs milliseconds).
  void ForkSpare();
  [[noreturn]] void ServeAsSpare(int AChannel);
  // In the spare: the run it takes, or the handoff for the runner to answer.
  THandoff Take(int AConnection, TReceived& ARequest, TRunDescription& ARun, TToolMain& ATool);
  // False when there was none.
  bool TakeHandoff();
  bool Reply(int AConnection, uint32_t AKind, int32_t AValue) {
    const TMessage message{AKind, AValue};
    return SendAll(AConnection, &message, sizeof message);
  }
  void ReapChildren();
  void ReadFromLauncher(pid_t APid, TChild& AChild);
  std::string StatusText() const;

  TToolFinder FFindTool;
  unsigned FIdleSeconds;
  std::string FProgram, FSocketPath;
  TFileIdentity FIdentity;
  TRequest FOwn;  // this process's namespace and limits, for comparison
  ino_t FSocketInode = 0;
  TDescriptor FLock, FListener, FSignals, FChannel;
  pid_t FSpare = 0;
  int FSparesLost = 0;
  std::vector<std::string> FStartVariables;
  std::vector<gid_t> FGroups;
  std::map<pid_t, TChild> FChildren;
  time_t FLastActivity = Now();
  unsigned long FRuns = 0, FRefused = 0;
};

bool TResidentRunner::Open(const char* ATool, const char* AFolder, const char* AProgram,
                           std::string& AError) {
  FProgram = AProgram;
  char path[PATH_MAX], lockPath[PATH_MAX];
  if (!FileIdentityOf("/proc/self/exe", FIdentity) ||
      !RunnerSocketPath(AFolder, AProgram, path, sizeof path) ||
      !RunnerLockPath(AFolder, AProgram, lockPath, sizeof lockPath)) {
    AError = std::string(ATool) + ": no socket for the resident runner in " + AFolder;
    return false;
  }
  FSocketPath = path;
  FLock.Reset(open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!FLock.Valid() || flock(FLock.Get(), LOCK_EX | LOCK_NB) != 0) {
    AError = std::string(ATool) + ": cannot lock " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  // A socket left by a runner that was killed is ours to replace under the lock.
  unlink(path);
  FListener.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path);
  struct stat info;
  if (!FListener.Valid() ||
      bind(FListener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(FListener.Get(), 64) != 0 || stat(path, &info) != 0) {
    AError = std::string(ATool) + ": cannot listen on " + path + ": " + std::strerror(errno);
    return false;
  }
  FSocketInode = info.st_ino;
  NamespaceOf(FOwn);
  FStartVariables = StartVariables(environ);
  FGroups = OwnGroups();
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    getrlimit(static_cast<__rlimit_resource_t>(limit), &FOwn.Limits[limit]);
  return true;
}

void TResidentRunner::StopListening() {
  if (!FListener.Valid()) return;
  FListener.Reset();
  // Only our own socket: a runner of a new build may have taken the place already.
  struct stat info;
  if (stat(FSocketPath.c_str(), &info) == 0 && info.st_ino == FSocketInode)
    unlink(FSocketPath.c_str());
  FLock.Reset();
  if (FSpare > 0) kill(FSpare, SIGKILL);
}

void TResidentRunner::ForkSpare() {
  if (!FListener.Valid() || FSpare > 0) return;
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, channel) != 0) {
    StopListening();
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(channel[0]);
    ServeAsSpare(channel[1]);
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
        TakeHandoff();
      } else if (auto found = FChildren.find(owners[i]); found != FChildren.end()) {
        ReadFromLauncher(found->first, found->second);
      }
    }
    ForkSpare();
  }
}

void TResidentRunner::ServeAsSpare(int AChannel) {
  // Gone with the runner: nobody would be left to report the run's end to the launcher.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) _exit(0);
  const pid_t runner = getppid();
  FSignals.Reset();
  for (;;) {
    pollfd listener = {FListener.Get(), POLLIN, 0};
    if (poll(&listener, 1, -1) < 0 && errno != EINTR) _exit(0);
    TDescriptor connection(accept4(FListener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.Valid()) continue;
    TReceived request;
    TRunDescription run;
    TToolMain tool = nullptr;
    const THandoff handoff = Take(connection.Get(), request, run, tool);
    if (handoff.Kind == 0) continue;
    if (handoff.Kind == hoRunning && !Reply(connection.Get(), rpRunning, int32_t(getpid())))
      _exit(0);
    // The connection goes to the runner, which answers for us or reports our end.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    iovec part = {const_cast<THandoff*>(&handoff), sizeof handoff};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(int));
    const int fd = connection.Get();
    std::memcpy(CMSG_DATA(rights), &fd, sizeof fd);
    ssize_t sent;
    do sent = sendmsg(AChannel, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent != ssize_t(sizeof handoff)) _exit(0);
    if (handoff.Kind == hoRunning) BecomeLaunchersChild(request.Header, request.Descriptors, run, tool, runner);
  }
}

THandoff TResidentRunner::Take(int AConnection, TReceived& ARequest, TRunDescription& ARun,
                               TToolMain& ATool) {
  socklen_t size = sizeof ARequest.Peer;
  if (getsockopt(AConnection, SOL_SOCKET, SO_PEERCRED, &ARequest.Peer, &size) != 0 ||
      ARequest.Peer.uid != getuid())
    return {};
  // A launcher sends its request at once; one that does not is not waited for long.
  const timeval patience = {5, 0};
  setsockopt(AConnection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);

  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * (MaxPassedDescriptors + 1))];
  iovec part = {&ARequest.Header, sizeof ARequest.Header};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t received;
  do received = recvmsg(AConnection, &message, MSG_CMSG_CLOEXEC);
  while (received < 0 && errno == EINTR);
  if (received <= 0) return {};
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      ARequest.Descriptors.emplace_back(fd);
    }
  }
  const TRequest& header = ARequest.Header;
  THandoff handoff{hoOther, rfMalformed, header.Kind};
  if ((message.msg_flags & MSG_CTRUNC) ||
      !ReceiveAll(AConnection, reinterpret_cast<char*>(&ARequest.Header) + received,
                  sizeof ARequest.Header - size_t(received)) ||
      header.Magic != ProtocolMagic)
    return handoff;
  handoff.RequestKind = header.Kind;
  // A launcher of a new build finds this runner stale: it runs the new full runner itself, and
  // this runner makes way.
  if ((header.Kind == rkRun || header.Kind == rkStatus) && !(header.Runner == FIdentity)) {
    handoff.Refusal = rfStale;
    return handoff;
  }
  if (header.Kind != rkRun) {
    handoff.Refusal = header.Kind == rkStatus || header.Kind == rkStop ? 0 : rfMalformed;
    return handoff;
  }
  if (header.PayloadSize > MaxPayload) return handoff;
  ARequest.Payload.resize(header.PayloadSize);
  if (!ReceiveAll(AConnection, ARequest.Payload.data(), ARequest.Payload.size()) ||
      !Describe(ARequest, ARun) || !(ATool = FFindTool(ARun.Tool)))
    return handoff;
  if (ARequest.Peer.gid != getegid() || SortedGroups(ARun.Groups, header.GroupCount) != FGroups ||
      header.MountNamespace != FOwn.MountNamespace || header.RootDevice != FOwn.RootDevice ||
      header.RootInode != FOwn.RootInode) {
    handoff.Refusal = rfIdentity;
    return handoff;
  }
  if (StartVariables(ARun.Environment.data()) != FStartVariables) {
    handoff.Refusal = rfLoader;
    return handoff;
  }
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    if (header.Limits[limit].rlim_max > FOwn.Limits[limit].rlim_max ||
        header.Limits[limit].rlim_cur > header.Limits[limit].rlim_max) {
      handoff.Refusal = rfLimits;
      return handoff;
    }
  return {hoRunning, 0, rkRun};
}

bool TResidentRunner::TakeHandoff() {
  THandoff handoff;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  iovec part = {&handoff, sizeof handoff};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t received;
  do received = recvmsg(FChannel.Get(), &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  while (received < 0 && errno == EINTR);
  if (received < 0 && errno == EAGAIN) return false;
  TDescriptor connection;
  if (const cmsghdr* c = CMSG_FIRSTHDR(&message);
      c && c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
    int fd;
    std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    connection.Reset(fd);
  }
  if (received != ssize_t(sizeof handoff) || !connection.Valid()) {
    // The spare has gone: its end is reaped, and another takes its place.
    FChannel.Reset();
    return false;
  }
  const int socket = connection.Get();
  if (handoff.Kind == hoRunning) {
    // The spare is now the run's child; a new spare is forked after this round.
    ++FRuns;
    FLastActivity = Now();
    FChildren[FSpare].Connection = std::move(connection);
    FSpare = 0;
    FSparesLost = 0;
    FChannel.Reset();
    return true;
  }
  if (handoff.Refusal == rfStale) {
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
  TMessage message;
  const ssize_t n = recv(AChild.Connection.Get(), &message, sizeof message, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n == ssize_t(sizeof message) && message.Kind == rkSignal && message.Value > 0 &&
      message.Value < NSIG) {
    kill(APid, message.Value);
    return;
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
    while (pid == FSpare && FChannel.Valid() && TakeHandoff()) {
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
  return text + Usage("ended runs", RUSAGE_CHILDREN) + Usage("runner", RUSAGE_SELF);
}

// Sends a request without a payload and gives the reply; false when no runner answers.
bool Ask(const char* ASocketPath, uint32_t AKind, TMessage& AReply, std::string* AText = nullptr) {
  TDescriptor socket(ConnectToRunner(ASocketPath));
  if (!socket.Valid()) return false;
  TRequest request;
  request.Kind = AKind;
  FileIdentityOf("/proc/self/exe", request.Runner);
  if (!SendAll(socket.Get(), &request, sizeof request) ||
      !ReceiveAll(socket.Get(), &AReply, sizeof AReply))
    return false;
  if (AReply.Kind == rpStatus && AText && AReply.Value > 0) {
    AText->resize(size_t(AReply.Value));
    if (!ReceiveAll(socket.Get(), AText->data(), AText->size())) return false;
  }
  return true;
}

int Start(const char* ATool, const char* AFolder, const char* AProgram, const char* ASocketPath,
          unsigned AIdleSeconds, TToolFinder AFindTool) {
  // The runner keeps no descriptor of whoever started it (a caller waiting for the end of a
  // pipe would wait for ever).
  close_range(3, ~0u, 0);
  // One of this build already listening is fine; one of another build makes way when asked.
  TMessage reply;
  const time_t deadline = Now() + 10;
  TResidentRunner runner(AFindTool, AIdleSeconds);
  std::string error;
  for (;;) {
    if (Ask(ASocketPath, rkStatus, reply) && reply.Kind == rpStatus) return 0;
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
  runner.Serve();
  _exit(0);
}

}  // namespace

int ManageResident(const char* ATool, int ACount, char** AArguments, TToolFinder AFindTool) {
  const auto usage = [ATool]() {
    std::fprintf(stderr,
                 "usage: %s --resident [--idle SECONDS] | --resident-stop | --resident-status\n",
                 ATool);
    return 1;
  };
  if (ACount < 1) return usage();
  const std::string option = AArguments[0];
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
      if (option != "--resident-status" && option != "--resident-stop") return usage();
      if (option == "--resident-status") std::printf("no resident runner\n");
      return option == "--resident-status" ? 1 : 0;
    }
    std::fprintf(stderr, "%s: no private folder for the resident runner (%s): %s\n", ATool,
                 folder, std::strerror(errno));
    return 1;
  }
  if (!RunnerSocketPath(folder, program, socketPath, sizeof socketPath)) {
    std::fprintf(stderr, "%s: the folder's name is too long for a socket: %s\n", ATool, folder);
    return 1;
  }
  if (start) return Start(ATool, folder, program, socketPath, idle, AFindTool);

  TMessage reply;
  if (option == "--resident-stop") {
    Ask(socketPath, rkStop, reply);
    return 0;
  }
  if (option == "--resident-status") {
    std::string text;
    if (Ask(socketPath, rkStatus, reply, &text) && reply.Kind == rpStatus) {
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
    std::printf("no resident runner\n");
    return 1;
  }
  return usage();
}

}  // namespace orv::runner
