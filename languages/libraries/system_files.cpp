// Text files of the system library.

#include "languages/libraries/system_files.h"

#include "languages/libraries/system_routines.h"
#include "platform/classes/file_handles.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/process_vars.h"
#include "platform/rtl/textcodec.h"
#include "source/core/script_values.h"
#include "source/core/scripter.h"
#include "source/core/virtual_machine.h"
#include "platform/rtl/scope_guard.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv {

ORV_IMPLEMENT_CLASS(TFileClass, "atScript")

namespace {

[[noreturn]] void RaiseInOutError(const char* AMessage) {
  throw EInOutError(QLatin1String(AMessage));
}

// The platform's I/O messages for what the operating system reported.
[[noreturn]] void RaiseSystemError(int AError, bool AFolderMissing) {
  switch (AError) {
    case ENOENT:
      RaiseInOutError(AFolderMissing ? "Path not found" : "File not found");
    case ENOTDIR:
      RaiseInOutError("Path not found");
    case ENAMETOOLONG:
      RaiseInOutError("Invalid filename");
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
      RaiseInOutError("File access denied");
    case EMFILE:
    case ENFILE:
      RaiseInOutError("Too many open files");
    case ENOSPC:
    case EDQUOT:
      RaiseInOutError("Disk full");
    default:
      throw EInOutError(QString::fromLocal8Bit(std::strerror(AError)));
  }
}

// Scripts name files as on Windows: either delimiter, and any case when the name as written
// does not exist. A file about to be created keeps its own name inside a folder found that way.
String ResolveFileName(const String& AName) {
  const String name = NormalizePathDelimiters(AName);
  if (QFile::exists(name)) return name;
  if (String found = FindFileNoCase(name); !found.isEmpty()) return found;
  const String dir = ExtractFileDir(name);
  if (!dir.isEmpty() && !DirectoryExists(dir))
    if (String foundDir = FindFileNoCase(dir); !foundDir.isEmpty())
      return IncludeTrailingPathDelimiter(foundDir) + ExtractFileName(name);
  return name;
}

bool FolderMissing(const String& AFileName) {
  const String dir = ExtractFileDir(AFileName);
  return !dir.isEmpty() && !DirectoryExists(dir);
}

}  // namespace

TFileClass::TFileClass(const String& AFileName) { FTextFile.Name = AFileName; }

void TFileClass::SetFileName(const String& AFileName) {
  if (IsOpen()) Close();
  FTextFile.Name = AFileName;
}

TFileClass::~TFileClass() {
  if (!IsOpen()) return;
  // Only an object deleted without Free gets here open: Free closes it first and reports a
  // failed last write. A destructor has no way to report one.
  try {
    if (FTextFile.Mode == fmOutput) FlushBuffer();
  } catch (const Exception&) {
  }
  CloseHandle();
}

void TFileClass::BeforeDestruction() {
  if (IsOpen()) Close();
}

void TFileClass::Open(int AFlags, TFileMode AMode) {
  if (IsOpen()) Close();
  if (FTextFile.Name.isEmpty()) RaiseInOutError("Invalid filename");
  const String name = ResolveFileName(FTextFile.Name);
  // Emptied only once the share modes let the open in.
  const bool empties = (AFlags & O_TRUNC) != 0;
  int handle;
  do {
    handle = ::open(QFile::encodeName(name).constData(), (AFlags & ~O_TRUNC) | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) RaiseSystemError(errno, FolderMissing(name));
  auto refused = ScopeExit([handle] { ::close(handle); });
  CheckFileOpenToScripts(handle, FTextFile.Name);
  auto shareMode = std::make_unique<TShareModeLock>();
  if (!shareMode->Take(name, AMode == fmInput ? 0 : 1)) RaiseInOutError("I/O error 32");
  // Devices and pipes (/dev/null) have no length to cut, as O_TRUNC passes them by.
  struct stat info{};
  if (empties && ::fstat(handle, &info) == 0 && S_ISREG(info.st_mode) &&
      ::ftruncate(handle, 0) != 0)
    RaiseSystemError(errno, false);
  refused.Dismiss();
  FShareMode = std::move(shareMode);
  FTextFile.Handle = handle;
  FTextFile.Mode = AMode;
  FTextFile.LineBreakCRLF = ProcessVars().DefaultTextLineBreakStyle != tlbsLF;
  FTextFile.BufPos = 0;
  FTextFile.BufEnd = 0;
  FTextFile.ReadBase = 0;
  FTextFile.RecordEnd = 0;
  if (AMode == fmInput && !FTextFile.ReadBuffer)
    FTextFile.ReadBuffer = std::make_unique<char[]>(ReadBufferSize);
}

void TFileClass::Reset() { Open(O_RDONLY, fmInput); }
void TFileClass::Rewrite() { Open(O_WRONLY | O_CREAT | O_TRUNC, fmOutput); }
void TFileClass::Append() { Open(O_WRONLY | O_APPEND, fmOutput); }

void TFileClass::WriteLineBreak() {
  Write(FTextFile.LineBreakCRLF ? QStringLiteral("\r\n") : QStringLiteral("\n"));
}

void TFileClass::CheckMode(TFileMode AMode) const {
  if (FTextFile.Mode == AMode) return;
  if (FTextFile.Mode == fmClosed) RaiseInOutError("File not open");
  RaiseInOutError(AMode == fmInput ? "File not open for input" : "File not open for output");
}

void TFileClass::Close() {
  if (!IsOpen()) RaiseInOutError("File not open");
  // The handle goes in any case; a failed last write is reported afterwards.
  int error = 0;
  if (FTextFile.Mode == fmOutput) {
    auto failed = ScopeExit([this] { CloseHandle(); });
    FlushBuffer();
    failed.Dismiss();
  }
  if (::close(FTextFile.Handle) != 0 && errno != EINTR) error = errno;
  FTextFile.Handle = -1;
  FTextFile.Mode = fmClosed;
  if (error) RaiseSystemError(error, false);
}

void TFileClass::CloseHandle() {
  ::close(FTextFile.Handle);
  FShareMode.reset();
  FTextFile.Handle = -1;
  FTextFile.Mode = fmClosed;
  FTextFile.BufPos = FTextFile.BufEnd = 0;
}

bool TFileClass::FillBuffer() {
  ssize_t count;
  do {
    count = ::read(FTextFile.Handle, FTextFile.ReadBuffer.get(), ReadBufferSize);
  } while (count < 0 && errno == EINTR);
  if (count < 0) RaiseSystemError(errno, false);
  FTextFile.ReadBase += FTextFile.BufEnd;
  FTextFile.BufPos = 0;
  FTextFile.BufEnd = int(count);
  return count > 0;
}

void TFileClass::RecordRefill() {
  if (FTextFile.ReadBase + FTextFile.BufPos >= FTextFile.RecordEnd)
    FTextFile.RecordEnd += BufferSize;
}

void TFileClass::RecordCover(int64_t AOffset) {
  if (FTextFile.RecordEnd < AOffset)
    FTextFile.RecordEnd += (AOffset - FTextFile.RecordEnd + BufferSize - 1) / BufferSize *
                           BufferSize;
}

void TFileClass::FlushBuffer() {
  int done = 0;
  while (done < FTextFile.BufPos) {
    const ssize_t count =
        ::write(FTextFile.Handle, FTextFile.Buffer + done, size_t(FTextFile.BufPos - done));
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      FTextFile.BufPos = 0;
      RaiseSystemError(error, false);
    }
    done += int(count);
  }
  FTextFile.BufPos = 0;
}

void TFileClass::Write(const String& AText) {
  CheckMode(fmOutput);
  const QByteArray bytes = EncodeText(AText, teUTF8);
  for (qsizetype from = 0; from < bytes.size();) {
    if (FTextFile.BufPos == BufferSize) FlushBuffer();
    const qsizetype count =
        std::min<qsizetype>(bytes.size() - from, BufferSize - FTextFile.BufPos);
    std::memcpy(FTextFile.Buffer + FTextFile.BufPos, bytes.constData() + from, size_t(count));
    FTextFile.BufPos += int(count);
    from += count;
  }
  if (FTextFile.BufPos == BufferSize) FlushBuffer();
}

namespace {

bool IsAscii(const char* AData, qsizetype ALength) {
  uint64_t high = 0;
  qsizetype i = 0;
  for (; i + 8 <= ALength; i += 8) {
    uint64_t word;
    std::memcpy(&word, AData + i, 8);
    high |= word;
  }
  for (; i < ALength; ++i) high |= uint8_t(AData[i]);
  return (high & 0x8080808080808080ull) == 0;
}

// A byte-order mark can only begin the file; anywhere else it is a character of the line.
String DecodeLine(const char* AData, qsizetype ALength, bool AFileStart) {
  if (ALength > 0 && AData[ALength - 1] == '\r') --ALength;
  if (IsAscii(AData, ALength)) return QString::fromLatin1(AData, ALength);
  const QByteArrayView bytes(AData, ALength);
  return AFileStart ? DecodeText(bytes, teUTF8) : DecodeUtf8(bytes);
}

}  // namespace

String TFileClass::ReadLn() {
  CheckMode(fmInput);
  if (Eof()) RaiseInOutError("Read beyond end of file");
  const bool fileStart = FTextFile.ReadBase + FTextFile.BufPos == 0;
  // Most lines end inside the buffer and are decoded straight from it.
  const char* start = FTextFile.ReadBuffer.get() + FTextFile.BufPos;
  int available = FTextFile.BufEnd - FTextFile.BufPos;
  auto* end = static_cast<const char*>(std::memchr(start, '\n', size_t(available)));
  if (end) {
    const int length = int(end - start);
    FTextFile.BufPos += length + 1;
    RecordCover(FTextFile.ReadBase + FTextFile.BufPos);
    return DecodeLine(start, length, fileStart);
  }
  QByteArray line;
  do {
    start = FTextFile.ReadBuffer.get() + FTextFile.BufPos;
    available = FTextFile.BufEnd - FTextFile.BufPos;
    end = static_cast<const char*>(std::memchr(start, '\n', size_t(available)));
    if (end) {
      line.append(start, end - start);
      FTextFile.BufPos += int(end - start) + 1;
      RecordCover(FTextFile.ReadBase + FTextFile.BufPos);
      return DecodeLine(line.constData(), line.size(), fileStart);
    }
    line.append(start, available);
    FTextFile.BufPos = FTextFile.BufEnd;
    RecordCover(FTextFile.ReadBase + FTextFile.BufEnd);
  } while (FillBuffer());
  return DecodeLine(line.constData(), line.size(), fileStart);
}

bool TFileClass::Eof() {
  if (FTextFile.Mode == fmOutput) return true;
  CheckMode(fmInput);
  RecordRefill();
  return FTextFile.BufPos >= FTextFile.BufEnd && !FillBuffer();
}

int64_t TFileClass::FilePos() const {
  if (!IsOpen()) RaiseInOutError("File not open");
  if (FTextFile.Mode == fmInput) {
    // What the record read is capped by the end of the file, which may lie beyond what the
    // large buffer has seen yet.
    struct stat info;
    if (::fstat(FTextFile.Handle, &info) != 0) RaiseSystemError(errno, false);
    const int64_t end = std::max<int64_t>(info.st_size, FTextFile.ReadBase + FTextFile.BufEnd);
    return std::min(FTextFile.RecordEnd, end) / BufferSize;
  }
  const off_t offset = ::lseek(FTextFile.Handle, 0, SEEK_CUR);
  if (offset < 0) RaiseSystemError(errno, false);
  return int64_t(offset) / BufferSize;
}

int64_t TFileClass::FileSize() const {
  if (!IsOpen()) RaiseInOutError("File not open");
  struct stat info;
  if (::fstat(FTextFile.Handle, &info) != 0) RaiseSystemError(errno, false);
  return int64_t(info.st_size) / BufferSize;
}

// ---- Routines -------------------------------------------------------------------------------

namespace {

// The file object a script variable holds. Anything else is an error: a value that names no
// live object, or an object of another class, is refused by the handle table.
TFileClass* FileArgument(TatVirtualMachine* AMachine) {
  auto* file = VarToObjectAs<TFileClass>(AMachine->InputArg(0));
  if (!file) RaiseInOutError("File not assigned");
  return file;
}

}  // namespace

void ChdirProc(void*, TatVirtualMachine* AMachine) {
  String dir = NormalizePathDelimiters(AMachine->GetInputArgAsString(0));
  if (!DirectoryExists(dir))
    if (String found = FindFileNoCase(dir); !found.isEmpty()) dir = found;
  if (::chdir(QFile::encodeName(dir).constData()) != 0) RaiseSystemError(errno, true);
}

void AssignFileProc(void*, TatVirtualMachine* AMachine) {
  const String name = AMachine->GetInputArgAsString(1);
  // A file variable keeps its one file object when it is assigned again, as a unit-level one
  // is on every run of its script; a new object each time would leave the old ones open.
  const Variant& held = AMachine->InputArg(0).Deref();
  if (auto* file = held.VType() == varInteger ? Is<TFileClass>(HandleToObject(held.AsInteger()))
                                              : nullptr) {
    file->SetFileName(name);
    return;
  }
  auto file = std::make_unique<TFileClass>(name);
  AMachine->SetInputArg(0, ScriptObjectToVar(AMachine, file.get()));
  file.release();
}

void ResetProc(void*, TatVirtualMachine* AMachine) { FileArgument(AMachine)->Reset(); }
void RewriteProc(void*, TatVirtualMachine* AMachine) { FileArgument(AMachine)->Rewrite(); }
void AppendProc(void*, TatVirtualMachine* AMachine) { FileArgument(AMachine)->Append(); }
void CloseFileProc(void*, TatVirtualMachine* AMachine) { FileArgument(AMachine)->Close(); }

void WriteProc(void*, TatVirtualMachine* AMachine) {
  FileArgument(AMachine)->Write(AMachine->GetInputArgAsString(1));
}

void WriteLnProc(void*, TatVirtualMachine* AMachine) {
  TFileClass* file = FileArgument(AMachine);
  if (AMachine->InputArgCount() >= 2) file->Write(AMachine->GetInputArgAsString(1));
  file->WriteLineBreak();
}

void ReadLnProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(FileArgument(AMachine)->ReadLn());
}

void EOFProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(FileArgument(AMachine)->Eof());
}

void FilePosProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(int32_t(FileArgument(AMachine)->FilePos()));
}

void FileSizeProc(void*, TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(int32_t(FileArgument(AMachine)->FileSize()));
}

}  // namespace orv
