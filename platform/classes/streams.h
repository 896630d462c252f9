#pragma once
// Byte streams: the abstract TStream and its memory, file, bytes and string kinds. Component
// streaming (filer.h) reads and writes through these.

#include "platform/classes/object.h"
#include "platform/rtl/types.h"

#include <QByteArray>
#include <QStringConverter>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

class QFile;

namespace orv {

class TComponent;

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// File open modes: one access mode, optionally or-ed with a share mode. Share modes are accepted
// for compatibility and ignored (this platform has no mandatory file locking).
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

class TStream : public TObject {
  ORV_CLASS(TStream, TObject)
public:
  TStream() = default;

  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t newSize);
  // Bytes between the position and the end: what a reader may still expect to get.
  int64_t Remaining();

  // Read exactly count bytes or raise EReadError "Stream read error".
  void ReadBuffer(void* buffer, int64_t count);
  // Write exactly count bytes or raise EWriteError "Stream write error".
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's position; count <= 0 copies the whole source from its
  // start. Returns the number of bytes copied.
  int64_t CopyFrom(TStream& source, int64_t count, int64_t bufferSize = 0);

  // Little-endian scalars.
  template <typename T> T ReadLE() {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char raw[sizeof(T)];
    ReadBuffer(raw, sizeof(T));
    return FromLittleEndian<T>(raw);
  }
  template <typename T> void WriteLE(T value) {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char raw[sizeof(T)];
    ToLittleEndian(value, raw);
    WriteBuffer(raw, sizeof(T));
  }
  uint8_t ReadByte() { return ReadLE<uint8_t>(); }
  int16_t ReadInt16() { return ReadLE<int16_t>(); }
  int32_t ReadInt32() { return ReadLE<int32_t>(); }
  int64_t ReadInt64() { return ReadLE<int64_t>(); }
  void WriteByte(uint8_t value) { WriteLE(value); }
  void WriteInt16(int16_t value) { WriteLE(value); }
  void WriteInt32(int32_t value) { WriteLE(value); }
  void WriteInt64(int64_t value) { WriteLE(value); }
  // Exactly count bytes. A count beyond what the stream still holds raises EReadError before
  // anything is allocated, so a corrupt length never asks for gigabytes.
  QByteArray ReadBytes(int64_t count);
  void WriteBytes(const QByteArray& bytes) { WriteBuffer(bytes.constData(), bytes.size()); }

  // Component streaming (filer.h) in the binary form format, signature included.
  void WriteComponent(TComponent* instance);
  // Properties equal to the ancestor's are left out; ancestor's children are written as
  // inherited ones.
  void WriteDescendent(TComponent* instance, TComponent* ancestor);
  // Reads into instance, or creates the component of the stream's class when instance is null.
  TComponent* ReadComponent(TComponent* instance);

  template <typename T> static T FromLittleEndian(const unsigned char* raw) {
    T value;
    if constexpr (sizeof(T) == 1) {
      std::memcpy(&value, raw, 1);
    } else {
      unsigned char ordered[sizeof(T)];
      for (size_t i = 0; i < sizeof(T); ++i) ordered[i] = raw[IndexLE(i, sizeof(T))];
      std::memcpy(&value, ordered, sizeof(T));
    }
    return value;
  }
  template <typename T> static void ToLittleEndian(T value, unsigned char* raw) {
    unsigned char native[sizeof(T)];
    std::memcpy(native, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) raw[IndexLE(i, sizeof(T))] = native[i];
  }

private:
  static constexpr size_t IndexLE(size_t i, size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
      (void)size;
      return i;
    } else {
      return size - 1 - i;
    }
  }
};

// A stream over a growing block of memory.
// The streams that hold their bytes in memory.
class TCustomMemoryStream : public TStream {
  ORV_CLASS(TCustomMemoryStream, TStream)
};

class TMemoryStream : public TCustomMemoryStream {
  ORV_CLASS(TMemoryStream, TCustomMemoryStream)
public:
  TMemoryStream() = default;
  explicit TMemoryStream(const QByteArray& data);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return FSize; }
  void SetSize(int64_t newSize) override;

  void Clear();
  char* Memory() { return FData.data(); }
  const char* Memory() const { return FData.constData(); }
  int64_t Capacity() const { return FData.size(); }
  // A copy of the Size bytes of the stream.
  QByteArray Bytes() const { return FData.first(FSize); }

  void LoadFromStream(TStream& source);
  void LoadFromFile(const String& fileName);
  void SaveToStream(TStream& target);
  // Writes the file whole or not at all.
  void SaveToFile(const String& fileName);

protected:
  void SetCapacity(int64_t capacity);

  QByteArray FData;  // capacity bytes; the first FSize are the stream
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A memory stream whose contents are handed in and out as bytes.
class TBytesStream : public TMemoryStream {
  ORV_CLASS(TBytesStream, TMemoryStream)
public:
  TBytesStream() = default;
  explicit TBytesStream(const QByteArray& bytes) : TMemoryStream(bytes) {}
};

// Text held as bytes in a chosen encoding (UTF-8 by default, the system code page here).
class TStringStream : public TBytesStream {
  ORV_CLASS(TStringStream, TBytesStream)
public:
  explicit TStringStream(const String& text = {},
                         QStringConverter::Encoding encoding = QStringConverter::Utf8);
  explicit TStringStream(const QByteArray& bytes,
                         QStringConverter::Encoding encoding = QStringConverter::Utf8);

  QStringConverter::Encoding Encoding() const { return FEncoding; }
  // The text is held in that Windows code page instead (0: in Encoding()).
  int CodePage() const { return FCodePage; }
  void SetCodePage(int Value) { FCodePage = Value == 65001 ? 0 : Value; }
  // The whole content decoded.
  String DataString() const;
  // Reads count bytes from the position and decodes them.
  String ReadString(int64_t count);
  void WriteString(const String& text);

private:
  QByteArray Encode(const String& text) const;
  String Decode(const QByteArray& bytes) const;

  QStringConverter::Encoding FEncoding;
  int FCodePage = 0;
};

// A stream over a file.
// A stream over a file of the program's table of file handles (file_handles.h).
class THandleStream : public TStream {
  ORV_CLASS(THandleStream, TStream)
public:
  // EInOutError "Invalid file handle: %d" unless AHandle names an open file.
  explicit THandleStream(int32_t AHandle);

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t newSize) override;

  int32_t Handle() const { return FHandle; }

protected:
  THandleStream() = default;
  // The file the stream reads and writes (looked up by handle: its opener may close it).
  virtual QFile& File();

  int32_t FHandle = -1;
};

// A file opened by name; its handle is one of the program's, so the run-time library's file
// routines reach it too.
class TFileStream : public THandleStream {
  ORV_CLASS(TFileStream, THandleStream)
public:
  // Raises EFOpenError "Cannot open file \"%s\". %s" or, with fmCreate, EFCreateError
  // "Cannot create file \"%s\". %s" (the second part the system's reason).
  TFileStream(const String& fileName, uint16_t mode);
  ~TFileStream() override;

  const String& FileName() const { return FFileName; }

protected:
  // The stream's own file, also when a script closed its handle.
  QFile& File() override { return *FFile; }

private:
  String FFileName;
  std::shared_ptr<QFile> FFile;
};

}  // namespace orv
