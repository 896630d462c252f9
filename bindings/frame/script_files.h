#pragma once
// The files that scripts opened by handle (FileOpen, FileCreate, CreateFile, handle and file
// streams), in the program's table of file handles (platform/classes/file_handles.h). Scripts
// never reach the host's own file descriptors: any other number is refused with a clear error.

#include "platform/rtl/types.h"

#include <QByteArray>
#include <cstdint>

class QFile;

namespace orv {
class Variant;
}

namespace orv::binding {

// Opens a file for a script; -1 when it cannot be opened (the last error says why). AMode is
// the platform's open mode (fmOpenRead 0, fmOpenWrite 1, fmOpenReadWrite 2, and a share mode:
// an open that conflicts fails with last error 32); ACreate creates or empties the file, once
// the share modes let it in. Any other open keeps the bytes it does not overwrite.
int32_t OpenScriptFile(const String& AFileName, uint32_t AMode, bool ACreate);
// The file of a handle; EInOutError "Invalid file handle: %d" for a number that names none.
QFile& ScriptFile(int32_t AHandle);
bool IsScriptFile(int32_t AHandle);
// Closes the file; an unknown handle is refused like ScriptFile.
void CloseScriptFile(int32_t AHandle);

// Reads up to ACount bytes; -1 on failure.
int32_t ReadScriptFile(int32_t AHandle, QByteArray& ABuffer, int32_t ACount);
int32_t WriteScriptFile(int32_t AHandle, const QByteArray& ABuffer);
// Moves the position (origin 0 start, 1 current, 2 end); the new position, -1 on failure.
int64_t SeekScriptFile(int32_t AHandle, int64_t AOffset, int32_t AOrigin);

// An untyped buffer argument's bytes: a text's code units as bytes (each below 256, else its
// UTF-8 form), a number's own little-endian bytes; never more than the value holds.
QByteArray BufferBytes(const Variant& AValue);
// Bytes read into a buffer, as the text that holds one byte per character.
Variant BufferValue(const QByteArray& ABytes);

}  // namespace orv::binding
