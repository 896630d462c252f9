#pragma once
// What the Classes library wraps beyond platform/classes: the enumerators, bit array, thread and
// interface lists, handle streams, binary reader and writer and the other classes of the
// general class-library unit that the rest of the system does not use, written for this
// platform. Classes whose platform counterparts are not built yet stand here as empty shells so
// that scripts see the whole class tree; their members say clearly that they are not available.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/lists.h"
#include "platform/classes/persistent.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/graphics.h"
#include "platform/rtl/geometry.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace orv {

class TListEnumerator : public TObject {
  ORV_CLASS(TListEnumerator, TObject)
public:
  explicit TListEnumerator(TList* AList = nullptr) : FList(AList) {}
  bool MoveNext();

private:
  TList* FList;
  int FIndex = -1;
};

// One list behind a lock; the system's scripts run on one thread, so the lock only counts.
class TThreadList : public TObject {
  ORV_CLASS(TThreadList, TObject)
public:
  TThreadList() = default;
  void Clear() { FList.Clear(); }
  TList* LockList() { ++FLocks; return &FList; }
  void UnlockList() { --FLocks; }
  uint8_t FDuplicates = 0;

private:
  TList FList;
  int FLocks = 0;
};

class TInterfaceList : public TInterfacedObject {
  ORV_CLASS(TInterfaceList, TInterfacedObject)
public:
  TInterfaceList() = default;
  void Clear() { FList.Clear(); }
  void Delete(int Index) { FList.Delete(Index); }
  void Exchange(int Index1, int Index2) { FList.Exchange(Index1, Index2); }
  TInterfaceList* Expand() { return this; }
  void Lock() {}
  void Unlock() {}
  int Capacity() const { return FList.Capacity(); }
  void SetCapacity(int Value) { FList.SetCapacity(Value); }
  int Count() const { return FList.Count(); }
  void SetCount(int Value) { FList.SetCount(Value); }

private:
  friend class TInterfaceListEnumerator;
  TList FList;
};

class TInterfaceListEnumerator : public TObject {
  ORV_CLASS(TInterfaceListEnumerator, TObject)
public:
  explicit TInterfaceListEnumerator(TInterfaceList* AList = nullptr) : FList(AList) {}
  bool MoveNext();

private:
  TInterfaceList* FList;
  int FIndex = -1;
};

// Bits that grow as they are set; EBitsError for a negative index.
class TBits : public TObject {
  ORV_CLASS(TBits, TObject)
public:
  bool Bits(int Index) const;
  void SetBits(int Index, bool Value);
  int Size() const { return int(FBits.size()); }
  void SetSize(int Value);
  // The first bit that is not set (Size when all are).
  int OpenBit() const;

private:
  std::vector<bool> FBits;
};

class TInterfacedPersistent : public TPersistent {
  ORV_CLASS(TInterfacedPersistent, TPersistent)
};

class TCollectionEnumerator : public TObject {
  ORV_CLASS(TCollectionEnumerator, TObject)
public:
  explicit TCollectionEnumerator(TCollection* ACollection = nullptr) : FCollection(ACollection) {}
  TCollectionItem* GetCurrent() const;
  bool MoveNext();
  TCollectionItem* Current() const { return GetCurrent(); }

private:
  TCollection* FCollection;
  int FIndex = -1;
};

class TStringsEnumerator : public TObject {
  ORV_CLASS(TStringsEnumerator, TObject)
public:
  explicit TStringsEnumerator(TStrings* AStrings = nullptr) : FStrings(AStrings) {}
  String GetCurrent() const;
  bool MoveNext();
  String Current() const { return GetCurrent(); }

private:
  TStrings* FStrings;
  int FIndex = -1;
};

class TComponentEnumerator : public TObject {
  ORV_CLASS(TComponentEnumerator, TObject)
public:
  explicit TComponentEnumerator(TComponent* AComponent = nullptr) : FComponent(AComponent) {}
  TComponent* GetCurrent() const;
  bool MoveNext();
  TComponent* Current() const { return GetCurrent(); }

private:
  TComponent* FComponent;
  int FIndex = -1;
};

// A stream over a file that a script opened by handle (FileOpen, FileCreate); the handle stays
// the script's to close.
class THandleStream : public TStream {
  ORV_CLASS(THandleStream, TStream)
public:
  // EInOutError "Invalid file handle" unless AHandle names a file that a script opened.
  explicit THandleStream(int32_t AHandle);
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int32_t Handle() const { return FHandle; }

private:
  int32_t FHandle;
};

class TCustomMemoryStream : public TStream {
  ORV_CLASS(TCustomMemoryStream, TStream)
};

// Resources are not part of this platform: no resource is ever found.
class TResourceStream : public TCustomMemoryStream {
  ORV_CLASS(TResourceStream, TCustomMemoryStream)
};

class TStreamAdapter : public TInterfacedObject {
  ORV_CLASS(TStreamAdapter, TInterfacedObject)
};

class TClassFinder : public TObject {
  ORV_CLASS(TClassFinder, TObject)
};

// Scripts run on the GUI thread and run nothing on another: a thread object's Execute never
// runs, and one without an Execute of its own raises EAbstractError where the platform would
// call it.
class TThread : public TObject {
  ORV_CLASS(TThread, TObject)
};

class TDataModule : public TComponent {
  ORV_CLASS(TDataModule, TComponent)
public:
  using TComponent::TComponent;
};

// Readers of text: a plain text reader has nothing to read from and says so (EAbstractError).
class TTextReader : public TObject {
  ORV_CLASS(TTextReader, TObject)
public:
  virtual void Close() {}
  virtual int Peek();
  virtual int Read();
  virtual String ReadLine();
  virtual String ReadToEnd();
};

// Reads a text by characters and lines; -1 and the empty text at its end. A line ends at CR,
// LF or CR LF.
class TStringReader : public TTextReader {
  ORV_CLASS(TStringReader, TTextReader)
public:
  explicit TStringReader(const String& S = {}) : FText(S) {}
  void Close() override { FText.clear(); FPosition = 0; }
  int Peek() override;
  int Read() override;
  String ReadLine() override;
  String ReadToEnd() override;

private:
  String FText;
  qsizetype FPosition = 0;
};

class TStreamReader : public TTextReader {
  ORV_CLASS(TStreamReader, TTextReader)
};

// Binary values on a stream, little-endian; texts as a 7-bit-encoded byte length and UTF-8.
class TBinaryReader : public TObject {
  ORV_CLASS(TBinaryReader, TObject)
public:
  explicit TBinaryReader(TStream* AStream = nullptr, TEncoding* AEncoding = nullptr)
      : FStream(AStream) {
    (void)AEncoding;
  }
  void Close() {}
  int PeekChar();
  int Read();
  bool ReadBoolean() { return Stream().ReadByte() != 0; }
  uint8_t ReadByte() { return Stream().ReadByte(); }
  String ReadChar();
  double ReadDouble() { return Stream().ReadLE<double>(); }
  int8_t ReadShortInt() { return int8_t(Stream().ReadByte()); }
  int16_t ReadInt16() { return Stream().ReadInt16(); }
  int32_t ReadInteger() { return Stream().ReadInt32(); }
  int32_t ReadInt32() { return Stream().ReadInt32(); }
  int64_t ReadInt64() { return Stream().ReadInt64(); }
  int16_t ReadSmallInt() { return Stream().ReadInt16(); }
  int8_t ReadSByte() { return int8_t(Stream().ReadByte()); }
  double ReadSingle() { return Stream().ReadLE<float>(); }
  String ReadString();
  uint16_t ReadWord() { return uint16_t(Stream().ReadInt16()); }
  uint16_t ReadUInt16() { return uint16_t(Stream().ReadInt16()); }
  uint32_t ReadCardinal() { return uint32_t(Stream().ReadInt32()); }
  uint32_t ReadUInt32() { return uint32_t(Stream().ReadInt32()); }
  uint64_t ReadUInt64() { return uint64_t(Stream().ReadInt64()); }
  TStream* BaseStream() const { return FStream; }

private:
  TStream& Stream();
  TStream* FStream;
};

class TBinaryWriter : public TObject {
  ORV_CLASS(TBinaryWriter, TObject)
public:
  explicit TBinaryWriter(TStream* AStream = nullptr) : FStream(AStream) {}
  void Close() {}
  int64_t Seek(int64_t Offset, int Origin);
  // Scripts hand integers over as 32-bit values: four bytes, little-endian.
  void Write(int32_t Value);
  TStream* BaseStream() const { return FStream; }

private:
  TStream& Stream();
  TStream* FStream;
};

// The parser, filer, reader and writer as script classes: the platform's own (platform/classes)
// are not objects that scripts can hold, so these stand for them.
namespace classesobj {

// A script's reader or writer: the platform filer over a stream that the script holds. The
// stream is watched by its handle, so a filer whose stream was freed first raises instead of
// touching it.
class TFiler : public TObject {
  ORV_CLASS(TFiler, TObject)
public:
  TFiler() = default;
  ~TFiler() override;
  TComponent* Root() const { return Filer().Root(); }
  void SetRoot(TComponent* AValue) { Filer().SetRoot(AValue); }
  TComponent* LookupRoot() const { return Filer().LookupRoot(); }
  TPersistent* Ancestor() const { return Filer().Ancestor(); }
  void SetAncestor(TPersistent* AValue) { Filer().SetAncestor(AValue); }
  bool IgnoreChildren() const { return Filer().IgnoreChildren(); }
  void SetIgnoreChildren(bool AValue) { Filer().SetIgnoreChildren(AValue); }

protected:
  void Attach(TStream* AStream, std::unique_ptr<orv::TFiler> AFiler);
  orv::TFiler& Filer() const;

private:
  std::unique_ptr<orv::TFiler> FFiler;
  TStream* FStream = nullptr;
  int FStreamHandle = 0;
};

class TReader : public TFiler {
  ORV_CLASS(TReader, TFiler)
public:
  TReader() = default;
  TReader(TStream* AStream, int ABufSize);
  void CheckValue(int32_t Value) { Reader().CheckValue(ValueType(Value)); }
  bool EndOfList() { return Reader().EndOfList(); }
  int32_t NextValue() { return Reader().NextValue(); }
  int32_t ReadValue() { return Reader().ReadValue(); }
  bool ReadBoolean() { return Reader().ReadBoolean(); }
  char16_t ReadChar() { return Reader().ReadChar().unicode(); }
  char16_t ReadWideChar() { return Reader().ReadChar().unicode(); }
  void ReadCollection(TCollection* Collection);
  TComponent* ReadComponent(TComponent* Component) { return Reader().ReadComponent(Component); }
  TComponent* ReadRootComponent(TComponent* Root) { return Reader().ReadRootComponent(Root); }
  double ReadFloat() { return Reader().ReadFloat(); }
  double ReadSingle() { return Reader().ReadSingle(); }
  double ReadDouble() { return Reader().ReadDouble(); }
  Currency ReadCurrency() { return Reader().ReadCurrency(); }
  TDateTime ReadDate() { return Reader().ReadDate(); }
  String ReadIdent() { return Reader().ReadIdent(); }
  int32_t ReadInteger() { return Reader().ReadInteger(); }
  int64_t ReadInt64() { return Reader().ReadInt64(); }
  void ReadListBegin() { Reader().ReadListBegin(); }
  void ReadListEnd() { Reader().ReadListEnd(); }
  void ReadSignature() { Reader().ReadSignature(); }
  String ReadStr() { return Reader().ReadStr(); }
  String ReadString() { return Reader().ReadString(); }
  String ReadWideString() { return Reader().ReadString(); }
  Variant ReadVariant();
  void SkipValue() { Reader().SkipValue(); }
  TComponent* Owner() const { return Reader().Owner(); }
  void SetOwner(TComponent* AValue) { Reader().SetOwner(AValue); }
  TComponent* Parent() const { return Reader().Parent(); }
  void SetParent(TComponent* AValue) { Reader().SetParent(AValue); }

private:
  orv::TReader& Reader() const { return static_cast<orv::TReader&>(Filer()); }
  // A value type the format knows; any other is a read error, not an out-of-range enum.
  static TValueType ValueType(int32_t AValue);
};

class TWriter : public TFiler {
  ORV_CLASS(TWriter, TFiler)
public:
  TWriter() = default;
  explicit TWriter(TStream* AStream);
  // The platform writer writes straight through: nothing is held back.
  void FlushBuffer() { Writer(); }
  void WriteBoolean(bool Value) { Writer().WriteBoolean(Value); }
  void WriteCollection(TCollection* Value) { Writer().WriteCollection(Value); }
  void WriteComponent(TComponent* Component) { Writer().WriteComponent(Component); }
  void WriteChar(char16_t Value) { Writer().WriteChar(QChar(Value)); }
  void WriteWideChar(char16_t Value) { Writer().WriteChar(QChar(Value)); }
  void WriteDescendent(TComponent* Root, TComponent* AAncestor) {
    Writer().WriteDescendent(Root, AAncestor);
  }
  void WriteFloat(double Value) { Writer().WriteFloat(Value); }
  void WriteSingle(double Value) { Writer().WriteSingle(float(Value)); }
  void WriteDouble(double Value) { Writer().WriteDouble(Value); }
  void WriteCurrency(Currency Value) { Writer().WriteCurrency(Value); }
  void WriteDate(TDateTime Value) { Writer().WriteDate(Value); }
  void WriteIdent(const String& Ident) { Writer().WriteIdent(Ident); }
  void WriteInteger(int32_t Value) { Writer().WriteInteger(Value); }
  void WriteListBegin() { Writer().WriteListBegin(); }
  void WriteListEnd() { Writer().WriteListEnd(); }
  void WriteProperties(TPersistent* Instance) { Writer().WriteProperties(Instance); }
  void WriteRootComponent(TComponent* Root) { Writer().WriteRootComponent(Root); }
  void WriteSignature() { Writer().WriteSignature(); }
  void WriteStr(const String& Value) { Writer().WriteStr(Value); }
  void WriteUTF8Str(const String& Value) { Writer().WriteUTF8Str(Value); }
  void WriteString(const String& Value) { Writer().WriteString(Value); }
  void WriteWideString(const String& Value) { Writer().WriteWideString(Value); }
  void WriteVariant(const Variant& Value) { Writer().WriteVariant(Value); }
  int64_t Position() const { return Writer().Position(); }
  void SetPosition(int64_t AValue) { Writer().SetPosition(AValue); }

private:
  orv::TWriter& Writer() const { return static_cast<orv::TWriter&>(Filer()); }
};
class TParser : public TObject {
  ORV_CLASS(TParser, TObject)
};

ORV_SCRIPT_EXCEPTION(EStreamError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EFileStreamError, EStreamError)
ORV_SCRIPT_EXCEPTION(EFCreateError, EFileStreamError)
ORV_SCRIPT_EXCEPTION(EFOpenError, EFileStreamError)
ORV_SCRIPT_EXCEPTION(EFilerError, EStreamError)
ORV_SCRIPT_EXCEPTION(EReadError, EFilerError)
ORV_SCRIPT_EXCEPTION(EWriteError, EFilerError)
ORV_SCRIPT_EXCEPTION(EClassNotFound, EFilerError)
ORV_SCRIPT_EXCEPTION(EMethodNotFound, EFilerError)
ORV_SCRIPT_EXCEPTION(EInvalidImage, EFilerError)
ORV_SCRIPT_EXCEPTION(EResNotFound, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EListError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EBitsError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EStringListError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EComponentError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EParserError, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EOutOfResources, sysobj::EOutOfMemory)
ORV_SCRIPT_EXCEPTION(EInvalidOperation, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EThread, sysobj::Exception)
ORV_SCRIPT_EXCEPTION(EThreadExternalException, EThread)

}  // namespace classesobj

namespace classes {

// The class group that RegisterClass files classes under (scripts may read and set it).
extern int CurrentGroup;
bool InvalidPoint(int X, int Y);
bool PointsEqual(const TPoint& P1, const TPoint& P2);
// Separators and white space are texts of member characters.
int ExtractStrings(const String& Separators, const String& WhiteSpace, const String& Content,
                   TStrings* Strings);
int TestStreamFormat(TStream* Stream);
void ObjectBinaryToText(TStream* Input, TStream* Output);
void ObjectTextToBinary(TStream* Input, TStream* Output);
bool CheckSynchronize(int Timeout = 0);
// "Error" of TList: EListError with the message formatted with Data.
[[noreturn]] void ListError(const String& Msg, int Data);

}  // namespace classes
}  // namespace orv
