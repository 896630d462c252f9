#pragma once
// The program's named mutex "DNCOrvantisMutex": a lock file in the runtime folder that an
// installer can look for while the program runs. Nothing refuses a second start.
//
// The program may also end by SIGTERM, SIGHUP or SIGINT (a kill, a logout, Ctrl+C in its
// terminal) while it holds the lock: where one would end it, the first owned mutex removes its
// file (and the private folder made for it) on that signal, and the program then ends as the
// signal ends it.

#include "platform/rtl/types.h"

namespace orv {

class THostMutex {
public:
  // Folder "" is the runtime folder ($XDG_RUNTIME_DIR, else Qt's own in the temporary folder).
  // Where no runtime folder of the user's own can be had (one another user made first), the
  // lock goes to a private folder in the temporary folder, and standard error says so.
  explicit THostMutex(const String& Folder = String());
  ~THostMutex();
  THostMutex(const THostMutex&) = delete;
  THostMutex& operator=(const THostMutex&) = delete;

  const String& FileName() const { return FFileName; }
  // False when another running program holds it, or when something else lies in its place.
  bool Owned() const { return FHandle >= 0; }

private:
  String FFileName;
  String FMadeFolder;  // a private folder made for this lock alone, removed with it
  int FHandle = -1;    // the locked file, while owned
};

}  // namespace orv
