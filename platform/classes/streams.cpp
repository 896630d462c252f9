/*
 * Moves bytes between callers and two kinds of storage, memory blocks and open files, through the
 * same Read, Write and Seek calls. The base class builds the rest on those three: exact-length
 * transfers loop over partial ones, and a copy alternates reading and writing through a buffer.
 * Memory streams keep a buffer whose length is the capacity, with FSize and FPosition marking the
 * used part and the cursor; the text kind encodes on the way in and decodes on the way out. File
 * streams work on a handle from the program's table, and one opened by name registers its file
 * there only after the open has succeeded.
 */
#include "platform/classes/streams.h"

#include "platform/classes/file_handles.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/fileio.h"
#include "platform/rtl/textcodec.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <new>
#include <vector>

namespace orv {

namespace {

// 1 << 20 is 1,048,576 bytes, the chunk size CopyFrom uses when the caller passes no positive
// bufferSize.
constexpr int64_t DefaultCopyBuffer = 1 << 20;

[[noreturn]] void RaiseReadError() { throw EReadError(QStringLiteral("Stream read error")); }
[[noreturn]] void RaiseWriteError() { throw EWriteError(QStringLiteral("Stream write error")); }

}  // namespace

ORV_IMPLEMENT_CLASS(TStream, "Classes")
ORV_IMPLEMENT_CLASS(TCustomMemoryStream, "Classes")
ORV_IMPLEMENT_CLASS(TMemoryStream, "Classes")
ORV_IMPLEMENT_CLASS(TBytesStream, "Classes")
ORV_IMPLEMENT_CLASS(TStringStream, "Classes")
ORV_IMPLEMENT_CLASS(THandleStream, "Classes")
ORV_IMPLEMENT_CLASS(TFileStream, "Classes")

// ---- TStream ----

int64_t TStream::Size() {
  // The position is taken before the jump to the end and put back afterwards, so the caller sees
  // no move.
  const int64_t position = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {
  throw EStreamError(QStringLiteral("Stream size cannot be changed"));
}

int64_t TStream::Remaining() {
  const int64_t rest = Size() - Position();
  // A position past the end, which a memory stream's Seek permits, gives 0 here instead of a
  // negative count.
  return rest > 0 ? rest : 0;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0) RaiseReadError();
  auto* target = static_cast<char*>(buffer);
  while (count > 0) {
    const int64_t got = Read(target, count);
    // Zero counts as failure too, since a Read that keeps returning 0 would loop without end.
    // Bytes already received stay in the buffer, and the position stays advanced.
    if (got <= 0) RaiseReadError();
    target += got;
    count -= got;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0) RaiseWriteError();
  auto* source = static_cast<const char*>(buffer);
  while (count > 0) {
    const int64_t done = Write(source, count);
    if (done <= 0) RaiseWriteError();
    source += done;
    count -= done;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count, int64_t bufferSize) {
  // Size is asked for only in this case. An empty source leaves count at 0, so the loop is skipped
  // and 0 is returned.
  if (count <= 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (bufferSize <= 0) bufferSize = DefaultCopyBuffer;
  // The buffer is no larger than the data to copy, and at least one byte when there is none.
  // Copying 3,000,000 bytes at the default size takes chunks of 1,048,576, 1,048,576 and 902,848.
  std::vector<char> buffer(static_cast<size_t>(std::min(bufferSize, std::max<int64_t>(count, 1))));
  const int64_t total = count;
  while (count > 0) {
    const int64_t chunk = std::min<int64_t>(count, static_cast<int64_t>(buffer.size()));
    source.ReadBuffer(buffer.data(), chunk);
    WriteBuffer(buffer.data(), chunk);
    count -= chunk;
  }
  return total;
}

QByteArray TStream::ReadBytes(int64_t count) {
  if (count < 0 || count > Remaining()) RaiseReadError();
  QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
  ReadBuffer(bytes.data(), count);
  return bytes;
}

// ---- TMemoryStream ----

TMemoryStream::TMemoryStream(const QByteArray& data) : FData(data), FSize(data.size()) {}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // Seek may have left the position beyond the end; testing it here keeps the subtraction below
  // positive.
  if (count <= 0 || FPosition >= FSize) return 0;
  const int64_t n = std::min(count, FSize - FPosition);
  std::memcpy(buffer, FData.constData() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0 || FPosition < 0) return 0;
  const int64_t end = FPosition + count;
  if (end > FSize) {
    if (end > Capacity()) {
      // Grow geometrically so that many small writes stay linear overall.
      SetCapacity(std::max(end, Capacity() + Capacity() / 2 + 256));
    }
    // Writing after a seek past the end leaves a gap, which is zeroed because the spare capacity
    // holds arbitrary bytes. With size 4 and position 10, writing 2 bytes clears bytes 4 to 9 and
    // makes the size 12.
    if (FPosition > FSize) std::memset(FData.data() + FSize, 0, FPosition - FSize);
    FSize = end;
  }
  std::memcpy(FData.data() + FPosition, buffer, static_cast<size_t>(count));
  FPosition = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: FPosition = offset; break;
    case soCurrent: FPosition += offset; break;
    case soEnd: FPosition = FSize + offset; break;
  }
  // Only the lower bound is enforced. A position past the end is kept, and the next Write fills
  // the gap.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
  if (newSize < 0) newSize = 0;
  const int64_t oldSize = FSize;
  if (newSize > Capacity()) SetCapacity(newSize);
  // Shrinking keeps the buffer, so growing again could uncover old content; the fill replaces it
  // with zeros.
  if (newSize > oldSize) std::memset(FData.data() + oldSize, 0, newSize - oldSize);
  FSize = newSize;
  if (FPosition > newSize) FPosition = newSize;
}

void TMemoryStream::SetCapacity(int64_t capacity) {
  // Both callers ask for more than the present capacity, so the resize does not cut into the first
  // FSize bytes.
  if (capacity > std::numeric_limits<qsizetype>::max() / 2)
    throw EOutOfMemory(QStringLiteral("Out of memory while expanding memory stream"));
  try {
    FData.resize(static_cast<qsizetype>(capacity));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(QStringLiteral("Out of memory while expanding memory stream"));
  }
}

void TMemoryStream::Clear() {
  FData.clear();
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const int64_t count = source.Size();
  // The size is set before reading so that ReadBuffer has room to fill. If the read raises, the
  // old content is already gone.
  SetSize(count);
  if (count != 0) source.ReadBuffer(FData.data(), count);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& fileName) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target) {
  // Writes the content from its first byte whatever the position is, and leaves the position
  // alone.
  if (FSize != 0) target.WriteBuffer(FData.constData(), FSize);
}

void TMemoryStream::SaveToFile(const String& fileName) {
  WriteFileAtomic(fileName, QByteArrayView(FData.constData(), FSize));
}

// ---- TStringStream ----

TStringStream::TStringStream(const String& text, QStringConverter::Encoding encoding)
    : FEncoding(encoding) {
  const QByteArray bytes = Encode(text);
  WriteBuffer(bytes.constData(), bytes.size());
  // WriteBuffer left the position at the end; rewinding lets the first ReadString start at the
  // beginning.
  FPosition = 0;
}

TStringStream::TStringStream(const QByteArray& bytes, QStringConverter::Encoding encoding)
    : TBytesStream(bytes), FEncoding(encoding) {}

QByteArray TStringStream::Encode(const String& text) const {
  // A nonzero code page takes precedence over FEncoding. Changing it does not convert the bytes
  // already held, only how later calls read and write them.
  if (FCodePage != 0) return EncodeCodePage(text, FCodePage);
  QStringEncoder encoder(FEncoding);
  return encoder.encode(text);
}

String TStringStream::Decode(const QByteArray& bytes) const {
  if (FCodePage != 0) return DecodeCodePage(bytes, FCodePage);
  QStringDecoder decoder(FEncoding);
  return decoder.decode(bytes);
}

String TStringStream::DataString() const { return Decode(Bytes()); }

String TStringStream::ReadString(int64_t count) {
  // The count is in bytes, not characters. The inner max keeps the upper bound from going below 0
  // when the position is past the end, as std::clamp requires.
  count = std::clamp<int64_t>(count, 0, std::max<int64_t>(FSize - FPosition, 0));
  QByteArray bytes(FData.constData() + FPosition, static_cast<qsizetype>(count));
  FPosition += count;
  return Decode(bytes);
}

void TStringStream::WriteString(const String& text) {
  const QByteArray bytes = Encode(text);
  WriteBuffer(bytes.constData(), bytes.size());
}

// ---- TFileStream ----

THandleStream::THandleStream(int32_t AHandle) : FHandle(AHandle) { HandleFile(AHandle); }

QFile& THandleStream::File() { return HandleFile(FHandle); }

int64_t THandleStream::Read(void* buffer, int64_t count) {
  QFile& file = File();
  // Returning 0 for a file not open for reading makes ReadBuffer raise EReadError.
  if (count <= 0 || !file.isReadable()) return 0;
  const int64_t n = file.read(static_cast<char*>(buffer), count);
  return n < 0 ? 0 : n;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  QFile& file = File();
  if (count <= 0 || !file.isWritable()) return 0;
  const int64_t n = file.write(static_cast<const char*>(buffer), count);
  return n < 0 ? 0 : n;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
  QFile& file = File();
  int64_t target = offset;
  if (origin == soCurrent) target += file.pos();
  else if (origin == soEnd) target += file.size();
  if (target < 0) target = 0;
  // Seeking is skipped when the file is already there, so Position(), a seek by 0 from the current
  // place, does not touch the file's position.
  if (target != file.pos() && !file.seek(target))
    throw EStreamError(QStringLiteral("Cannot seek in file \"%1\". %2")
                           .arg(file.fileName(), file.errorString()));
  return file.pos();
}

int64_t THandleStream::Size() { return File().size(); }

void THandleStream::SetSize(int64_t newSize) {
  QFile& file = File();
  const int64_t position = file.pos();
  if (!file.resize(newSize < 0 ? 0 : newSize))
    throw EStreamError(QStringLiteral("Cannot change the size of file \"%1\". %2")
                           .arg(file.fileName(), file.errorString()));
  // A position beyond the new end is pulled back to it, as the memory stream does.
  if (position > file.size()) file.seek(file.size());
}

TFileStream::TFileStream(const String& fileName, uint16_t mode)
    : FFileName(fileName), FFile(std::make_shared<TShareModeFile>(fileName)) {
  auto& file = static_cast<TShareModeFile&>(*FFile);
  // fmCreate is a pattern of eight bits, so all of them must be set. Its two low bits are 0, the
  // same as fmOpenRead, which is why create is tested separately from the access mode below.
  const bool create = (mode & fmCreate) == fmCreate;
  if (const int access = mode & 0x0003;
      create || access == fmOpenWrite || access == fmOpenReadWrite) {
    if (!file.OpenShared(mode, create, QIODevice::Unbuffered)) {
      const String reason = file.Refused() ? SharingViolation() : file.errorString();
      if (create)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
      throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason));
    }
  } else {
    // A pipe or device would block the open or never end: only regular files are read.
    OpenRegularFile(file, fileName, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!file.TakeShareMode(fileName, mode))
      throw EFOpenError(
          QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, SharingViolation()));
  }
  // Registration comes last because a constructor that throws does not run this class's
  // destructor, and a handle added earlier would stay in the table.
  FHandle = AddFileHandle(FFile);
}

TFileStream::~TFileStream() {
  // The handle may have been closed through the table already, so it is checked first.
  if (IsFileHandle(FHandle)) CloseFileHandle(FHandle);
}

}  // namespace orv
