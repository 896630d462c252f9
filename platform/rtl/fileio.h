#pragma once
// Whole files in and out, the way every part of the system reads and saves them.
//
// Reading never waits: a pipe, device, socket or folder given where a file is expected is
// refused ("not a regular file") instead of blocking in open() or reading without end.
// Saving goes through a temporary file beside the target; every write, the sync to disk and the
// close are checked before it is renamed over the target, so the target is either the old file,
// untouched, or the whole new one.

#include "platform/rtl/types.h"

#include <QIODevice>

class QFile;

namespace orv {

// Opens an existing regular file into AFile (not open yet) with AMode (read, or read and write).
// EFOpenError "Cannot open file \"%s\". %s", the second part the system's reason.
void OpenRegularFile(QFile& AFile, const String& AFileName,
                     QIODevice::OpenMode AMode = QIODevice::ReadOnly);

// Without consent to native code (native_code.h), refuses a file on proc or sysfs, or a memory
// device (/dev/mem, /dev/kmem, /dev/port): through them a script could read and rewrite the
// memory of its own process (or of another) and so run native code. Judged on the open
// descriptor AFd, whatever name or link led there; other devices (serial ports) pass.
// EFOpenError "Cannot open file \"%s\". %s" naming AFileName. Every open of a file for scripts
// goes through it, OpenRegularFile included.
void CheckFileOpenToScripts(int AFd, const String& AFileName);

// ReadFileBytes and WriteFileAtomic (textcodec.h) are built on this unit: every reader of
// whole files refuses what is no regular file, and WriteFileAtomic raises EWriteError
// "Cannot write file \"%s\". %s" with the system's reason when a write, the sync or the close
// fails (a full disk, the file-size limit), leaving the old file as it was.

}  // namespace orv
