#pragma once
// The program's named mutex "DNCOrvantisMutex": a lock file in the runtime folder that an
// installer can look for while the program runs. Nothing refuses a second start.

#include "platform/rtl/types.h"

namespace orv {

class THostMutex {
public:
  // Folder "" is $XDG_RUNTIME_DIR (the temporary folder without one).
  explicit THostMutex(const String& Folder = String());
  ~THostMutex();
  THostMutex(const THostMutex&) = delete;
  THostMutex& operator=(const THostMutex&) = delete;

  const String& FileName() const { return FFileName; }
  // False when another running program holds it.
  bool Owned() const { return FHandle >= 0; }

private:
  String FFileName;
  int FHandle = -1;  // the locked file, while owned
};

}  // namespace orv
