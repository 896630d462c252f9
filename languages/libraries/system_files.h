#pragma once
// TFileClass: the text file a script opens with AssignFile and Reset, Rewrite or Append. Scripts
// hold it in a variable as an object reference; every file routine takes it from there, so a
// value that names no file object is an error, never a stray pointer.
//
// Text goes out as UTF-8 (the platform's 8-bit code page) with lines ended by CR LF, and comes
// in line by line with CR LF or LF as the end of a line. The file is read and written through
// a 128-byte buffer, as the platform's text-file record does, which is what FilePos counts in.

#include "platform/classes/object.h"
#include "platform/rtl/types.h"

#include <cstdint>

namespace orv {

class TFileClass : public TObject {
  ORV_CLASS(TFileClass, TObject)
public:
  static constexpr int BufferSize = 128;

  // Binds the object to the file name; nothing is opened yet.
  explicit TFileClass(const String& AFileName);
  // Closes the file when it is still open (errors of that last write are lost: prefer Free,
  // which closes first and reports them).
  ~TFileClass() override;
  void BeforeDestruction() override;

  const String& FileName() const { return FTextFile.Name; }
  // Binds the object to another file name, closing the file it has open first (a failed last
  // write is reported).
  void SetFileName(const String& AFileName);
  bool IsOpen() const { return FTextFile.Mode != fmClosed; }

  // Open the file: for reading from the start, for writing after emptying or creating it, or
  // for writing at its end. An open file is closed first.
  void Reset();
  void Rewrite();
  void Append();
  // Writes out the buffer and closes the file.
  void Close();

  void Write(const String& AText);
  // The rest of the current line, without its line break; moves to the next line.
  String ReadLn();
  // The end of the file is reached (always for a file open for writing).
  bool Eof();
  // The operating system's offset in the file and the file's size, in buffer-size units.
  int64_t FilePos() const;
  int64_t FileSize() const;

private:
  enum TFileMode : uint8_t { fmClosed, fmInput, fmOutput };

  // The platform's text-file record.
  struct TTextFileRecord {
    String Name;
    TFileMode Mode = fmClosed;
    int Handle = -1;
    int BufPos = 0;  // reading: next byte; writing: bytes waiting
    int BufEnd = 0;  // reading: bytes in the buffer
    char Buffer[BufferSize];
  };

  void Open(int AFlags, TFileMode AMode);
  void CheckMode(TFileMode AMode) const;
  bool FillBuffer();
  void FlushBuffer();
  void CloseHandle();

  TTextFileRecord FTextFile;
};

}  // namespace orv
