// Text files of any content read line by line, with and without EOF before each ReadLn: the
// lines and every FilePos must be those of the platform's 128-byte text-file record, which is
// modelled here over the bytes in memory. Inputs with the top bit of their first byte set are
// repeated past the reader's own buffer size, so its refills fall inside lines too.

#include "languages/libraries/system_files.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace orv;

namespace {

// The record: reads a 128-byte block whenever its buffer is exhausted.
class TRecordModel {
public:
  explicit TRecordModel(const QByteArray& ABytes) : FBytes(ABytes) {}

  bool Eof() { return FBufPos >= FBufEnd && !Fill(); }
  QByteArray ReadLn() {
    QByteArray line;
    while (FBufPos < FBufEnd || Fill()) {
      const char* start = FBytes.constData() + FBufStart + FBufPos;
      const int available = FBufEnd - FBufPos;
      const auto* end = static_cast<const char*>(std::memchr(start, '\n', size_t(available)));
      if (end) {
        line.append(start, end - start);
        FBufPos += int(end - start) + 1;
        break;
      }
      line.append(start, available);
      FBufPos = FBufEnd;
    }
    if (line.endsWith('\r')) line.chop(1);
    return line;
  }
  int64_t FilePos() const { return FOffset / TFileClass::BufferSize; }

private:
  bool Fill() {
    const int count = int(std::min<int64_t>(TFileClass::BufferSize, FBytes.size() - FOffset));
    FBufStart = FOffset;
    FOffset += count;
    FBufPos = 0;
    FBufEnd = count;
    return count > 0;
  }

  const QByteArray& FBytes;
  int64_t FOffset = 0;
  int64_t FBufStart = 0;
  int FBufPos = 0;
  int FBufEnd = 0;
};

void Check(bool ACondition) {
  if (!ACondition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize == 0 || ASize > 8192) return 0;
  const uint8_t mode = AData[0];
  QByteArray bytes(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1));
  if ((mode & 0x80) && !bytes.isEmpty())
    while (bytes.size() < TFileClass::ReadBufferSize + 300) bytes += bytes;
  static const String path =
      QDir::temp().filePath(QStringLiteral("text_file_fuzz_%1.txt").arg(::getpid()));
  {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(bytes) == bytes.size());
  }
  TFileClass reader(path);
  TRecordModel model(bytes);
  reader.Reset();
  Check(reader.FilePos() == model.FilePos());
  for (int step = 0;; ++step) {
    // Bits of the mode byte choose when the loop asks for EOF.
    if ((mode >> (step % 7)) & 1) {
      const bool eof = reader.Eof();
      Check(eof == model.Eof());
      Check(reader.FilePos() == model.FilePos());
      if (eof) break;
    }
    if (model.Eof()) {
      try {
        reader.ReadLn();
        Check(false);
      } catch (const EInOutError&) {
      }
      break;
    }
    // Only the first line may lose a byte-order mark.
    const QByteArray line = model.ReadLn();
    Check(reader.ReadLn() == (step == 0 ? DecodeText(line, teUTF8) : DecodeUtf8(line)));
    Check(reader.FilePos() == model.FilePos());
  }
  reader.Close();
  return 0;
}
