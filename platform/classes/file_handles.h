#pragma once
// The program's file handles: files opened by number (the run-time library's FileOpen and
// FileCreate, handle and file streams). A handle is a number of this table, never an operating
// system descriptor, so a number that names no open file is refused with a clear error instead
// of reaching some other file.

#include "platform/rtl/types.h"

#include <cstdint>
#include <memory>

class QFile;

namespace orv {

// Enters an open file; its handle. The table keeps the file open until the handle is closed
// (and as long as any other holder keeps it).
int32_t AddFileHandle(std::shared_ptr<QFile> AFile);
// The file of a handle; EInOutError "Invalid file handle: %d" for a number that names none.
QFile& HandleFile(int32_t AHandle);
bool IsFileHandle(int32_t AHandle);
// Takes the handle out of the table; an unknown handle is refused like HandleFile.
void CloseFileHandle(int32_t AHandle);

}  // namespace orv
