#pragma once
// What the launchers (scriptrun, ncfilter) and the resident runner say to each other over the
// user's private socket. Only the C library is used here: the launchers link nothing else, so
// that their start costs no more than any small program's.
//
// A launcher connects and sends one request: the header alone first; once the runner has
// answered rpReady, the payload with the descriptors attached (its working folder, the run's
// claim, then every descriptor a new program of its would inherit). The runner answers
// rpRunning and forks the child that runs the tool, or refuses (rpStale, rpRefused) and the
// launcher runs the full runner itself. While the child runs, the launcher sends the signals it
// gets (rkSignal) and the runner sends the child's wait status (rpExit) at its end. A launcher
// that goes away takes its child with it.
//
// A runner that is stopped (kill -STOP, a frozen control group, a debugger) still has its
// socket accept connections, and would keep a launcher waiting for ever. A launcher waits
// AnswerMilliseconds for the answers and then runs the full runner itself. No descriptor of its
// goes to a runner that has not answered rpReady (a stopped runner would hold them, and with
// them the end of the launcher's output pipe). And a run is never done twice: the claim is a
// pipe holding one byte, which the runner's child reads before it answers rpRunning and a
// launcher whose time is up reads before it runs the full runner. One of them gets the byte;
// a launcher that finds it gone waits for the run the runner has taken.

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace orv::runner {

// The program that does the work, beside the launchers in the same folder.
inline constexpr const char* FullRunnerName = "orvantis-runner";

// The launcher asks the full runner's C library for a heap on huge pages through the tunables
// variable, and hands over the user's own value ("=" VALUE, or "-" for none) in the second.
inline constexpr char TunablesVariable[] = "GLIBC_TUNABLES";
inline constexpr char UserTunablesVariable[] = "ORV_USER_GLIBC_TUNABLES";

// Seconds without a run after which a resident runner ends unless told otherwise.
inline constexpr unsigned DefaultIdleSeconds = 30 * 60;

// Descriptors a request may carry besides the working folder and the claim (the kernel passes
// 253 at most).
inline constexpr unsigned MaxPassedDescriptors = 250;
// The descriptors every run's request carries first: the working folder, then the claim.
inline constexpr unsigned FixedDescriptors = 2;

// How long a launcher waits for a runner's answers before it runs the full runner itself, and
// a management request (status, stop) for its reply. A runner that listens answers within a
// few milliseconds, also while it readies the next run's process.
inline constexpr int AnswerMilliseconds = 2000;

// The largest payload a runner accepts: arguments and environment as the kernel limits them.
inline constexpr uint32_t MaxPayload = 8u << 20;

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

enum TRequestKind : uint32_t {
  rkRun = 1,     // run a tool (the header and payload describe the process)
  rkStop,        // stop listening; end once the running children have ended
  rkStatus,      // report what the runner has done
  rkSignal,      // while running: send the signal in Value to the child
};

enum TReplyKind : uint32_t {
  rpRunning = 1,  // the child runs (Value: its process id)
  rpStale,        // another build: the launcher runs the full runner, this runner ends
  rpRefused,      // this process cannot be reproduced here (Value: TRefusal)
  rpExit,         // the child ended (Value: its wait status)
  rpStatus,       // Value bytes of text follow
  rpStopping,     // the runner stops listening
  rpReady,        // a run's header is taken: the payload and descriptors may follow
};

enum TRefusal : int32_t {
  rfMalformed = 1,  // not a request of this protocol
  rfIdentity,       // other user, groups, namespaces, control group, root folder or confinement
  rfLoader,         // the dynamic loader's or the allocator's settings differ
  rfLimits,         // a resource limit above the runner's, another stack limit or priority
  rfStopping,       // the runner no longer takes runs
  rfFork,           // the child could not be made
  rfTerminal,       // the launcher's streams are its terminal, in whose background it is
};

// The full runner's file as it lies on disk: a rebuild changes it.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  uint64_t Size = 0;
  int64_t ModifiedSeconds = 0;
  int64_t ModifiedNanoseconds = 0;
  bool operator==(const TFileIdentity&) const = default;
};

inline constexpr uint32_t ProtocolMagic = 0x3152564f;  // "OVR1"

struct TRequest {
  uint32_t Magic = ProtocolMagic;
  uint32_t Kind = 0;
  uint32_t PayloadSize = 0;
  uint32_t DescriptorCount = 0;  // passed descriptors, the FixedDescriptors first
  TFileIdentity Runner;
  // What a program started by the launcher would inherit.
  uint32_t Umask = 0;
  int32_t Nice = 0;
  uint64_t BlockedSignals = 0;  // SignalBit of each
  uint64_t IgnoredSignals = 0;
  struct rlimit Limits[RLIM_NLIMITS] = {};
  uint32_t GroupCount = 0;
  uint32_t ArgumentCount = 0;  // the tool's name is not counted
  uint32_t EnvironmentCount = 0;
  uint32_t HasAffinity = 0;
  uint64_t Affinity[16] = {};  // CPUs 0..1023
  // Payload: the descriptors' numbers (uint32_t each, without the FixedDescriptors'), the
  // supplementary groups (gid_t each), then NUL-ended strings: the tool's name, the arguments
  // (argv[0] first), the environment.
};

// A signal's bit in the sets a request carries (bit N-1 for signal N); none above signal 64.
inline uint64_t SignalBit(int ASignal) {
  return ASignal >= 1 && ASignal <= 64 ? 1ull << (ASignal - 1) : 0;
}

// This process's resource limits, each at its resource's index.
void GetLimits(struct rlimit (&AOut)[RLIM_NLIMITS]);

// A run's payload, checked against its header: pointers into it. (The launchers never read
// one: the decoding lies apart, so that they link none of it.)
struct TRunPayload {
  const uint32_t* Numbers = nullptr;  // the inherited descriptors' numbers, after the fixed
  const gid_t* Groups = nullptr;      // GroupCount
  const char* Tool = nullptr;
  std::vector<char*> Arguments;    // argv[0] first, ended by nullptr
  std::vector<char*> Environment;  // ended by nullptr
};

// False unless the payload holds what the header says, for ADescriptors descriptors received
// (the fixed ones among them): the counts, the descriptors' numbers and every string ended
// within it.
bool DecodeRunPayload(const TRequest& AHeader, size_t ADescriptors, char* APayload, size_t ASize,
                      TRunPayload& AOut);

struct TMessage {
  uint32_t Kind = 0;
  int32_t Value = 0;
};

// The folder of the user's resident runners: $ORVANTIS_RUNNER_DIR when set, else
// $XDG_RUNTIME_DIR/orvantis, else /tmp/orvantis-UID. With ACreate it is made (mode 0700) when
// missing. False when it is missing or not private to the user (owned by another, open to
// others, a symbolic link); the reason then lies in errno (EPERM for a folder not private).
bool ResidentFolder(char* AOut, size_t ASize, bool ACreate);

// The full runner's path: the launcher's or the runner's own folder and FullRunnerName.
bool FullRunnerPath(char* AOut, size_t ASize);

// The socket of the runner of the full runner at APath, in AFolder: named after the path, so
// that runners of several builds can live side by side. Its lock file is the socket's name with
// LockSuffix.
bool RunnerSocketPath(const char* AFolder, const char* APath, char* AOut, size_t ASize);
inline constexpr char LockSuffix[] = ".lock";

bool FileIdentityOf(const char* APath, TFileIdentity& AOut);
bool FileIdentityOf(int ADescriptor, TFileIdentity& AOut);

// Whole writes and reads on a stream socket, retried after signals; false on an error or (for
// reads) the end of the stream.
bool SendAll(int ASocket, const void* AData, size_t ASize);
bool ReceiveAll(int ASocket, void* AData, size_t ASize);

// ReceiveAll within the milliseconds left in ALeft (counted down): rsReceived, rsEnded (an
// error or the end of the stream) or rsLate once ALeft is used up.
enum TReceiveState { rsReceived, rsEnded, rsLate };
TReceiveState ReceiveWithin(int ASocket, void* AData, size_t ASize, int& ALeft);

// One message with descriptors attached. The largest number of descriptors is a request's.
inline constexpr size_t MaxAttachedDescriptors = MaxPassedDescriptors + FixedDescriptors;

// Sends the first bytes of AData (at least one) with the ACount descriptors of ADescriptors;
// the number of bytes sent, -1 on an error. Retried after signals.
ssize_t SendWithDescriptors(int ASocket, const void* AData, size_t ASize,
                            const int* ADescriptors, size_t ACount);

// Receives up to ASize bytes and the descriptors attached (closed on exec), at most
// MaxAttachedDescriptors, into ADescriptors; ACount says how many came. The number of bytes,
// 0 at the end of the stream, -1 on an error (errno, EAGAIN with MSG_DONTWAIT in AFlags when
// nothing waits). ATruncated is set when descriptors were dropped: those that came are closed
// then and ACount is 0.
ssize_t ReceiveWithDescriptors(int ASocket, void* AData, size_t ASize, int* ADescriptors,
                               size_t& ACount, bool& ATruncated, int AFlags = 0);

// Connects to the resident runner on APath, whose peer must be of the user. -1 when none
// listens there.
int ConnectToRunner(const char* APath);

}  // namespace orv::runner
