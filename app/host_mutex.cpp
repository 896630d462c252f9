#include "app/host_mutex.h"

#include "platform/rtl/filenames.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace orv {

THostMutex::THostMutex(const String& Folder) {
  String folder = Folder;
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  FFileName = IncludeTrailingPathDelimiter(folder) + QStringLiteral("DNCOrvantisMutex.lock");
  FLock = std::make_unique<QLockFile>(FFileName);
  FLock->setStaleLockTime(0);
  FOwned = FLock->tryLock(0);
}

THostMutex::~THostMutex() = default;

}  // namespace orv
