#pragma once
// The program's file handles: files opened by number (the run-time library's FileOpen and
// FileCreate, handle and file streams). A handle is a number of this table, never an operating
// system descriptor, so a number that names no open file is refused with a clear error instead
// of reaching some other file.

#include "platform/rtl/types.h"

#include <QFile>

#include <cstdint>
#include <memory>

namespace orv {

// A Windows share mode (fmShareExclusive, fmShareDenyWrite, fmShareDenyRead in bits 4 to 6 of
// the open mode) and the access of the open (bits 0 and 1; fmCreate both). They are held as open
// file description locks on bytes far past any file's end, which the program's own opens and
// other programs honouring the same locks see (advisory: other programs may ignore them), until
// the object is destroyed.
class TShareModeLock {
public:
  TShareModeLock() = default;
  TShareModeLock(const TShareModeLock&) = delete;
  TShareModeLock& operator=(const TShareModeLock&) = delete;
  ~TShareModeLock();
  // False when an open of the file is held against this one's access or share mode; nothing
  // is taken then. A file that cannot be read for the locks, or no regular file, takes none.
  bool Take(const String& AFileName, uint32_t AMode);
  void Release();

private:
  int FLockHandle = -1;
};

// An open of the file with AMode would be refused by a share mode the program's opens hold;
// nothing is taken.
bool ShareModeRefuses(const String& AFileName, uint32_t AMode);

// The system's reason for an open a share mode refused.
String SharingViolation();

// Where the share-mode bytes begin: byte-range locks of scripts end before it, so a script's
// own locks never meet them.
constexpr uint64_t ShareLockBase = 0x7FFFFFFF00000000ULL;

// A file opened by the platform's open mode, with its share mode.
class TShareModeFile : public QFile {
public:
  using QFile::QFile;
  // Opens an existing file for reading, writing or both (bits 0 and 1 of AMode), or for a
  // create (ACreate) the file made or emptied; AExtra adds flags (Unbuffered). Only a create
  // empties the file, and only once the share modes let the open in: an open for writing keeps
  // every byte it does not overwrite. An open that a share mode refuses is closed, with
  // Refused set.
  bool OpenShared(uint32_t AMode, bool ACreate, QIODevice::OpenMode AExtra = {});
  // A closed file holds no share mode.
  void close() override {
    QFile::close();
    FShareMode.Release();
  }
  bool Refused() const { return FRefused; }
  // After the file is opened some other way: false (and nothing taken) when a share mode
  // refuses it.
  bool TakeShareMode(const String& AFileName, uint32_t AMode) {
    return FShareMode.Take(AFileName, AMode);
  }

private:
  TShareModeLock FShareMode;
  bool FRefused = false;
};

// Enters an open file; its handle. The table keeps the file open until the handle is closed
// (and as long as any other holder keeps it).
int32_t AddFileHandle(std::shared_ptr<QFile> AFile);
// The file of a handle; EInOutError "Invalid file handle: %d" for a number that names none.
QFile& HandleFile(int32_t AHandle);
bool IsFileHandle(int32_t AHandle);
// Takes the handle out of the table; an unknown handle is refused like HandleFile.
void CloseFileHandle(int32_t AHandle);

}  // namespace orv
