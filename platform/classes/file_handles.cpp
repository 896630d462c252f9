#include "platform/classes/file_handles.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"

#include <QFile>

#include <map>
#include <mutex>

namespace orv {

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
