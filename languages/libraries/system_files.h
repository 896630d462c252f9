#pragma once
// TFileClass: the text file a script opens with AssignFile and Reset, Rewrite or Append. Scripts
// hold it in a variable as an object reference; every file routine takes it from there, so a
// value that names no file object is an error, never a stray pointer.
//
// Text goes out as UTF-8 (the platform's 8-bit code page) with lines ended by CR LF, and comes
// in line by line with CR LF or LF as the end of a line. The platform's text-file record goes
// through a 128-byte buffer, which is what FilePos counts in. Writing keeps that buffer, so
// written text reaches the file at the moments it always did; reading goes through a large
// buffer (one system call per 64 KB, not per 128 bytes) and keeps count of the offset the
// record would have read up to, so FilePos reports what it always did.

#include "platform/classes/object.h"
#include "platform/rtl/types.h"

#include <cstdint>
#include <memory>

namespace orv {

class TShareModeLock;

class TFileClass : public TObject {
  ORV_CLASS(TFileClass, TObject)
public:
  static constexpr int BufferSize = 128;
  static constexpr int ReadBufferSize = 64 * 1024;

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
  // The line break of the default text line break style when the file was opened.
  void WriteLineBreak();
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
    bool LineBreakCRLF = true;
    int Handle = -1;
    int BufPos = 0;  // reading: next byte of ReadBuffer; writing: bytes waiting in Buffer
    int BufEnd = 0;  // reading: bytes in ReadBuffer
    char Buffer[BufferSize];
    std::unique_ptr<char[]> ReadBuffer;
    int64_t ReadBase = 0;   // offset in the file of ReadBuffer[0]
    int64_t RecordEnd = 0;  // offset the 128-byte record would have read up to, before the
                            // end of the file caps it
  };

  void Open(int AFlags, TFileMode AMode);
  void CheckMode(TFileMode AMode) const;
  bool FillBuffer();
  // The 128-byte record reads a block when it finds its buffer exhausted, and reads on until
  // its buffer holds the byte before AOffset.
  void RecordRefill();
  void RecordCover(int64_t AOffset);
  void FlushBuffer();
  void CloseHandle();

  TTextFileRecord FTextFile;
  // Reading or writing, as the share modes of the program's other opens see it.
  std::unique_ptr<TShareModeLock> FShareMode;
};

}  // namespace orv
