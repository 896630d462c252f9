/*
 * Holds what both ends of the runner's socket share: finding the socket, telling one build's file
 * from another, and moving bytes and descriptors across. ResidentFolder yields the folder,
 * RunnerSocketPath adds a name derived from the full runner's path, and ConnectToRunner opens the
 * result and checks who listens. The transfer functions then work on that stream, where one call
 * may move only part of the data, so the whole-buffer ones loop. No function keeps state between
 * calls.
 */
#include "tools/launcher/runner_protocol.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orv::runner {

namespace {

template <typename... TArguments>
bool Format(char* AOut, size_t ASize, const char* AFormat, TArguments... AArguments) {
  // snprintf returns the length the whole text needs without its NUL, so a result equal to ASize
  // already means the text was cut.
  const int n = std::snprintf(AOut, ASize, AFormat, AArguments...);
  return n > 0 && size_t(n) < ASize;
}

// A folder of ours that nobody else may enter: another user must not be able to put a socket
// there that a launcher would hand its standard streams to.
bool Private(const char* APath) {
  struct stat info;
  // lstat does not follow a symbolic link, so a link fails the S_ISDIR test. When lstat fails, its
  // errno stays for ResidentFolder, which looks for ENOENT.
  if (lstat(APath, &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
    errno = EPERM;
    return false;
  }
  return true;
}

uint64_t PathHash(const char* APath) {
  uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  // The cast keeps bytes above 127 from being sign-extended into the hash's upper bits where char
  // is signed.
  for (const char* c = APath; *c; ++c) hash = (hash ^ uint8_t(*c)) * 0x100000001b3ull;
  return hash;
}

void CopyIdentity(const struct stat& AInfo, TFileIdentity& AOut) {
  AOut.Device = uint64_t(AInfo.st_dev);
  AOut.Inode = uint64_t(AInfo.st_ino);
  AOut.Size = uint64_t(AInfo.st_size);
  AOut.ModifiedSeconds = int64_t(AInfo.st_mtim.tv_sec);
  AOut.ModifiedNanoseconds = int64_t(AInfo.st_mtim.tv_nsec);
}

}  // namespace

bool ResidentFolder(char* AOut, size_t ASize, bool ACreate) {
  const char* chosen = std::getenv("ORVANTIS_RUNNER_DIR");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  bool made;
  // An empty variable counts as unset, and XDG_RUNTIME_DIR is used only when absolute.
  if (chosen && *chosen)
    made = Format(AOut, ASize, "%s", chosen);
  else if (runtime && *runtime == '/')
    made = Format(AOut, ASize, "%s/orvantis", runtime);
  else
    made = Format(AOut, ASize, "/tmp/orvantis-%u", unsigned(getuid()));
  if (!made) {
    errno = ENAMETOOLONG;
    return false;
  }
  if (Private(AOut)) return true;
  if (!ACreate || errno != ENOENT) return false;
  // Another process may make the folder between the check and mkdir. EEXIST is therefore no
  // failure, and the second Private call judges whatever now lies there.
  if (mkdir(AOut, 0700) != 0 && errno != EEXIST) return false;
  return Private(AOut);
}

bool FullRunnerPath(char* AOut, size_t ASize) {
  const ssize_t n = readlink("/proc/self/exe", AOut, ASize);
  // readlink writes no NUL and cuts silently. A result that fills the buffer may be incomplete and
  // leaves no room for the terminator.
  if (n <= 0 || size_t(n) >= ASize) return false;
  AOut[n] = 0;
  char* slash = std::strrchr(AOut, '/');
  if (!slash) return false;
  // Cuts after the slash: "/opt/x/ncfilter" becomes "/opt/x/", used is 7, and the runner's name is
  // written from there.
  slash[1] = 0;
  const size_t used = size_t(slash + 1 - AOut);
  return Format(AOut + used, ASize - used, "%s", FullRunnerName);
}

bool RunnerSocketPath(const char* AFolder, const char* APath, char* AOut, size_t ASize) {
  // Capped at sun_path even for a larger buffer, so that an accepted path fits the address in
  // ConnectToRunner.
  const size_t size = ASize < sizeof(sockaddr_un::sun_path) ? ASize : sizeof(sockaddr_un::sun_path);
  return Format(AOut, size, "%s/runner-%016llx", AFolder, (unsigned long long)PathHash(APath));
}

void GetLimits(struct rlimit (&AOut)[RLIM_NLIMITS]) {
  for (int limit = 0; limit < RLIM_NLIMITS; ++limit)
    getrlimit(static_cast<__rlimit_resource_t>(limit), &AOut[limit]);
}

bool FileIdentityOf(const char* APath, TFileIdentity& AOut) {
  struct stat info;
  if (stat(APath, &info) != 0) return false;
  CopyIdentity(info, AOut);
  return true;
}

bool FileIdentityOf(int ADescriptor, TFileIdentity& AOut) {
  struct stat info;
  // Describes the open file itself, even if its path has since come to name another one.
  if (fstat(ADescriptor, &info) != 0) return false;
  CopyIdentity(info, AOut);
  return true;
}

bool SendAll(int ASocket, const void* AData, size_t ASize) {
  const char* data = static_cast<const char*>(AData);
  while (ASize > 0) {
    // With MSG_NOSIGNAL a vanished peer gives an error here instead of a SIGPIPE that could end
    // the process.
    const ssize_t n = send(ASocket, data, ASize, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    ASize -= size_t(n);
  }
  return true;
}

bool ReceiveAll(int ASocket, void* AData, size_t ASize) {
  char* data = static_cast<char*>(AData);
  while (ASize > 0) {
    const ssize_t n = recv(ASocket, data, ASize, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    ASize -= size_t(n);
  }
  return true;
}

TReceiveState ReceiveWithin(int ASocket, void* AData, size_t ASize, int& ALeft) {
  char* data = static_cast<char*>(AData);
  timespec start = {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  // Time left is always worked out from this start value, so rounding does not add up over the
  // rounds: 350 ms into a budget of 2000 leaves 1650.
  const int budget = ALeft;
  while (ASize > 0) {
    pollfd watched = {ASocket, POLLIN, 0};
    // With nothing left, poll still looks once without waiting, so bytes that have already arrived
    // are taken.
    const int ready = poll(&watched, 1, ALeft > 0 ? ALeft : 0);
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The nanosecond part may be negative: from 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
    const long long spent = (now.tv_sec - start.tv_sec) * 1000ll +
                            (now.tv_nsec - start.tv_nsec) / 1000000;
    ALeft = spent >= budget ? 0 : budget - int(spent);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return rsEnded;
    if (ready == 0) {
      if (ALeft == 0) return rsLate;
      continue;
    }
    // MSG_DONTWAIT keeps recv from blocking past the budget should poll's readiness prove false.
    const ssize_t n = recv(ASocket, data, ASize, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return rsEnded;
    data += n;
    ASize -= size_t(n);
  }
  return rsReceived;
}

ssize_t SendWithDescriptors(int ASocket, const void* AData, size_t ASize,
                            const int* ADescriptors, size_t ACount) {
  // On a stream socket, descriptors need at least one byte of data to travel with.
  if (ACount > MaxAttachedDescriptors || ASize == 0) {
    errno = EINVAL;
    return -1;
  }
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MaxAttachedDescriptors)] = {};
  iovec part = {const_cast<void*>(AData), ASize};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  if (ACount > 0) {
    message.msg_control = control;
    message.msg_controllen = CMSG_SPACE(sizeof(int) * ACount);
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    // The length leaves out the trailing padding that CMSG_SPACE counts above.
    rights->cmsg_len = CMSG_LEN(sizeof(int) * ACount);
    std::memcpy(CMSG_DATA(rights), ADescriptors, sizeof(int) * ACount);
  }
  ssize_t sent;
  do sent = sendmsg(ASocket, &message, MSG_NOSIGNAL);
  while (sent < 0 && errno == EINTR);
  // May be less than ASize. The descriptors went with the first bytes, so the rest must be sent
  // without them.
  return sent;
}

ssize_t ReceiveWithDescriptors(int ASocket, void* AData, size_t ASize, int* ADescriptors,
                               size_t& ACount, bool& ATruncated, int AFlags) {
  ACount = 0;
  ATruncated = false;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * MaxAttachedDescriptors)];
  iovec part = {AData, ASize};
  msghdr message = {};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t received;
  do received = recvmsg(ASocket, &message, AFlags | MSG_CMSG_CLOEXEC);
  while (received < 0 && errno == EINTR);
  if (received < 0) return received;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    // The length includes the aligned header: with one of 16 bytes, 28 means (28 - 16) / 4 = 3
    // descriptors.
    const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
      if (ACount < MaxAttachedDescriptors)
        ADescriptors[ACount++] = fd;
      else {
        close(fd);
        ATruncated = true;
      }
    }
  }
  if (message.msg_flags & MSG_CTRUNC) ATruncated = true;
  // An incomplete set is closed as a whole, so the caller has no descriptors to clean up.
  if (ATruncated) {
    for (size_t i = 0; i < ACount; ++i) close(ADescriptors[i]);
    ACount = 0;
  }
  return received;
}

int ConnectToRunner(const char* APath) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (std::strlen(APath) >= sizeof address.sun_path) return -1;
  std::strcpy(address.sun_path, APath);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return -1;
  }
  ucred peer = {};
  socklen_t size = sizeof peer;
  // Checked before the socket is handed out, so nothing is sent to another user's process.
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
    close(socket);
    return -1;
  }
  return socket;
}

}  // namespace orv::runner
