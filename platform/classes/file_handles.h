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

// A file opened with a Windows share mode (fmShareExclusive, fmShareDenyWrite, fmShareDenyRead
// in bits 4 to 6 of the open mode). Its access and what it denies are held as open file
// description locks, which the program's own opens and other programs honouring the same locks
// see, until the file is destroyed.
class TShareModeFile : public QFile {
public:
  using QFile::QFile;
  ~TShareModeFile() override;
  // After the file (AFileName) is opened: false when an open of the file conflicts with this
  // one's access or share mode (the caller then closes it). A file that cannot be read for the
  // locks takes none.
  bool TakeShareMode(const String& AFileName, uint32_t AMode);

private:
  int FLockHandle = -1;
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
