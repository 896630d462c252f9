#pragma once
// What the Classes library wraps beyond platform/classes: the enumerators, bit array, thread and
// interface lists, handle streams, binary reader and writer and the other classes of the
// general class-library unit that the rest of the system does not use, written for this
// platform. Classes whose platform counterparts are not built yet stand here as empty shells so
// that scripts see the whole class tree; their members say clearly that they are not available.

#include "bindings/libraries/sysutils_platform.h"
#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/classes/datamodule.h"
#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"
#include "platform/classes/interfaces.h"
#include "platform/classes/lists.h"
#include "platform/classes/persistent.h"
#include "platform/classes/resource_header.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/graphics.h"
#include "platform/rtl/geometry.h"

#include "platform/rtl/textcodec.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

class TatVirtualMachine;

// Errors of the class library that the run-time library does not know; scripts catch them by
// these names.
ORV_DECLARE_EXCEPTION(EThread, Exception)
ORV_DECLARE_EXCEPTION(EResNotFound, Exception)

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
  TInterfaceList* Expand() {
    FList.Expand();
    return this;
  }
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
public:
  // S_OK for IInterface (the object itself), E_NOINTERFACE for any other identifier.
  int32_t QueryInterface(const TGUID& IID, TObject*& Obj);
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

// Resources are not part of this platform: no resource is ever found, so no resource stream
// is ever made.
class TResourceStream : public TCustomMemoryStream {
  ORV_CLASS(TResourceStream, TCustomMemoryStream)
public:
  // EResNotFound "Resource %s not found".
  [[noreturn]] static TResourceStream* NotFound(const String& AName);
  // EStreamError: a resource is read-only.
  [[noreturn]] static int32_t ReadOnly();
};

// A stream offered through the COM stream calls; results are HRESULTs. The stream is watched
// by its handle, so an adapter whose stream was freed first raises instead of touching it, and
// an owned stream is freed with the adapter only while it is still there.
class TStreamAdapter : public TInterfacedObject {
  ORV_CLASS(TStreamAdapter, TInterfacedObject)
public:
  TStreamAdapter() = default;
  // Ownership: soReference 0, soOwned 1.
  TStreamAdapter(TStream* AStream, int32_t AOwnership = 0);
  ~TStreamAdapter() override;
  // Origin STREAM_SEEK_SET 0, _CUR 1, _END 2; the new position in libNewPosition.
  int32_t Seek(int64_t dlibMove, int32_t dwOrigin, int64_t& libNewPosition);
  int32_t SetSize(int64_t libNewSize);
  int32_t Commit(int32_t) { Stream(); return 0; }
  // A plain stream keeps no transaction to revert, and locks no regions.
  int32_t Revert() { return int32_t(0x80030102u); }                  // STG_E_REVERTED
  int32_t LockRegion(int64_t, int64_t, int32_t) { return int32_t(0x80030001u); }
  int32_t UnlockRegion(int64_t, int64_t, int32_t) { return int32_t(0x80030001u); }
  TStream* Stream() const;
  int32_t StreamOwnership() const { return FOwnership; }
  void SetStreamOwnership(int32_t AValue) { FOwnership = AValue ? 1 : 0; }

private:
  TStream* FStream = nullptr;
  int FStreamHandle = 0;
  int32_t FOwnership = 0;
};

class TClassFinder : public TObject {
  ORV_CLASS(TClassFinder, TObject)
};

// Scripts run on the GUI thread and run nothing on another. A script cannot give a thread an
// Execute, so constructing one raises EAbstractError where the platform would start it; the
// thread object scripts do meet is CurrentThread, the thread that runs them, which refuses
// what would stop, suspend or wait for it.
class TThread : public TObject {
  ORV_CLASS(TThread, TObject)
public:
  TThread() = default;
  ~TThread() override;
  // EAbstractError: a thread without Execute cannot start.
  [[noreturn]] static TThread* Create();
  void Resume() { Start(); }
  void Start();
  void Suspend();
  void Terminate();
  int32_t WaitFor();
  static bool CheckTerminated();
  static void SetReturnValue(int32_t Value);
  static void RemoveQueuedEvents(TThread*) {}  // scripts queue nothing
  static void NameThreadForDebugging(const String& AThreadName, uint32_t AThreadID = 0xFFFFFFFF);
  static void SpinWait(int32_t Iterations);
  // A negative time sleeps not at all rather than forever.
  static void Sleep(int32_t Timeout);
  static void Yield();
  bool ExternalThread() const { return true; }
  TObject* FatalException() const { return nullptr; }
  bool FreeOnTerminate() const { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool AValue) { FFreeOnTerminate = AValue; }
  bool Finished() const { return false; }
  // No handle of a thread travels in a script value.
  int32_t Handle() const { return 0; }
  int32_t Priority() const { return FPriority; }
  // tpIdle 0 to tpTimeCritical 6; the thread of the whole program keeps its own.
  void SetPriority(int32_t AValue);
  bool Suspended() const { return false; }
  void SetSuspended(bool AValue);
  uint32_t ThreadID() const { return FThreadID; }
  static TThread* CurrentThread();
  static int32_t ProcessorCount();
  static bool IsSingleProcessor() { return ProcessorCount() == 1; }

private:
  bool FFreeOnTerminate = false;
  int32_t FPriority = 3;  // tpNormal
  uint32_t FThreadID = 0;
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
  TStringReader(const TStringReader& AOther) : TTextReader(), FText(AOther.FText),
                                                FPosition(AOther.FPosition) {}
  TStringReader& operator=(const TStringReader& AOther) {
    FText = AOther.FText;
    FPosition = AOther.FPosition;
    return *this;
  }
  void Close() override { FText.clear(); FPosition = 0; }
  int Peek() override;
  int Read() override;
  String ReadLine() override;
  String ReadToEnd() override;

private:
  String FText;
  qsizetype FPosition = 0;
};

// Reads the text of a stream from its position: byte-order mark, else UTF-8 (invalid bytes as
// Windows-1252). The stream is read when the first character is asked for, and again after
// DiscardBufferedData; it stays the script's unless OwnStream hands it over.
class TStreamReader : public TTextReader {
  ORV_CLASS(TStreamReader, TTextReader)
public:
  TStreamReader() = default;
  explicit TStreamReader(TStream* AStream);
  ~TStreamReader() override;
  void Close() override;
  void DiscardBufferedData() { FFilled = false; FText = TStringReader(); }
  void OwnStream() { FOwnsStream = true; }
  int Peek() override { return Text().Peek(); }
  int Read() override { return Text().Read(); }
  String ReadLine() override { return Text().ReadLine(); }
  String ReadToEnd() override { return Text().ReadToEnd(); }
  TStream* BaseStream() const;
  TEncoding* CurrentEncoding();
  bool EndOfStream() { return Peek() < 0; }

private:
  TStringReader& Text();
  TStream* FStream = nullptr;
  int FStreamHandle = 0;
  bool FOwnsStream = false;
  bool FFilled = false;
  TTextEncoding FEncoding = teUTF8;
  TStringReader FText;
};

// Binary values on a stream, little-endian; characters and texts (a 7-bit-encoded byte length,
// then the bytes) in the reader's encoding, UTF-8 unless one is given.
class TBinaryReader : public TObject {
  ORV_CLASS(TBinaryReader, TObject)
public:
  explicit TBinaryReader(TStream* AStream = nullptr, TEncoding* AEncoding = nullptr);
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
  int FCodePage;  // kept, not the encoding object, which stays the script's to free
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
  // A reader gives back what it read ahead; a writer writes straight through.
  virtual void FlushBuffer() { Filer(); }

protected:
  void Attach(TStream* AStream, std::unique_ptr<orv::TFiler> AFiler);
  orv::TFiler& Filer() const;

private:
  std::unique_ptr<orv::TFiler> FFiler;
  TStream* FStream = nullptr;
  int FStreamHandle = 0;
};

class TWriter;

class TReader : public TFiler {
  ORV_CLASS(TReader, TFiler)
public:
  TReader() = default;
  TReader(TStream* AStream, int ABufSize);
  void CheckValue(int32_t Value) { Reader().CheckValue(ValueType(Value)); }
  void FlushBuffer() override { Reader().FlushBuffer(); }
  void BeginReferences() { Reader().BeginReferences(); }
  void FixupReferences() { Reader().FixupReferences(); }
  void EndReferences() { Reader().EndReferences(); }
  // Count bytes, as a text of one byte per character (fewer at the stream's end: EReadError).
  QByteArray Read(int32_t Count);
  // The flags come back as a bit mask (ffInherited 1, ffChildPos 2, ffInline 4).
  void ReadPrefix(int32_t& Flags, int32_t& AChildPos);
  // One value, lists, sets, binary data and collections included, from this reader to Writer.
  void CopyValue(TWriter* Writer);
  int32_t Position() const { return int32_t(Reader().Position()); }
  void SetPosition(int32_t AValue) { Reader().SetPosition(AValue); }
  bool EndOfList() { return Reader().EndOfList(); }
  int32_t NextValue() { return Reader().NextValue(); }
  int32_t ReadValue() { return Reader().ReadValue(); }
  bool ReadBoolean() { return Reader().ReadBoolean(); }
  char16_t ReadChar() { return Reader().ReadChar().unicode(); }
  // A wide character passes as zero-terminated text: #0 comes back as the empty string.
  String ReadWideChar() {
    const QChar c = Reader().ReadChar();
    return c.isNull() ? String() : String(c);
  }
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
  void FlushBuffer() override { Writer(); }
  void Write(const QByteArray& Buf) { Writer().Write(Buf.constData(), Buf.size()); }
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
  TComponent* RootAncestor() const { return Writer().RootAncestor(); }
  void SetRootAncestor(TComponent* AValue) { Writer().SetRootAncestor(AValue); }
  // References to components of other forms are always written with their form's name here;
  // the flag is kept for scripts that read it back.
  bool UseQualifiedNames() const { return FUseQualifiedNames; }
  void SetUseQualifiedNames(bool AValue) { FUseQualifiedNames = AValue; }
  int64_t Position() const { return Writer().Position(); }
  void SetPosition(int64_t AValue) { Writer().SetPosition(AValue); }

private:
  friend class TReader;
  orv::TWriter& Writer() const { return static_cast<orv::TWriter&>(Filer()); }
  bool FUseQualifiedNames = false;
};
// The parser of form text as a script object. Scripts cannot create one; host code hands it
// over. Errors go to OnError first, which may mark them handled.
class TParser : public TObject {
  ORV_CLASS(TParser, TObject)
public:
  TParser() = default;
  explicit TParser(TStream* AStream);
  explicit TParser(const String& AText);
  ~TParser() override;
  void CheckToken(char16_t T);
  void CheckTokenSymbol(const String& S);
  void Error(const String& Ident) { ErrorStr(Ident); }
  void ErrorStr(const String& Message);
  void HexToBinary(TStream* Stream);
  char16_t NextToken() { return Parser().NextToken(); }
  int32_t SourcePos() const { return Parser().SourcePos(); }
  String TokenComponentIdent() { return Parser().TokenComponentIdent(); }
  double TokenFloat() const { return Parser().TokenFloat(); }
  int64_t TokenInt() const { return Parser().TokenInt(); }
  String TokenString() const { return Parser().TokenString(); }
  String TokenWideString() const { return Parser().TokenWideString(); }
  bool TokenSymbolIs(const String& S) const { return Parser().TokenSymbolIs(S); }
  char16_t FloatType() const { return Parser().FloatType(); }
  int32_t SourceLine() const { return Parser().SourceLine(); }
  int32_t LinePos() const { return Parser().LinePos(); }
  char16_t Token() const { return Parser().Token(); }

  std::function<void(TParser* Sender, const String& Message, bool& Handled)> OnError;

private:
  orv::TParser& Parser() const;
  std::unique_ptr<orv::TParser> FParser;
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
// The registered identifier of an interface in its text form, "{XXXXXXXX-...}".
String InterfaceID(PTypeInfo AIntf);

// TStrings' DefaultEncoding: the encoding a load reads bytes without a byte-order mark in, and
// that saves use until a load finds one; an encoding this platform cannot write raises
// EConvertError.
TEncoding* StringsEncoding(TStrings* AStrings);
// The lists scripts make read bytes without a byte-order mark in the system code page.
TStrings* ScriptStrings(TStrings* AStrings);
TObject* NewStringList(TatVirtualMachine* M);
// A script's string stream holds its text in the system code page as it stands now.
TStringStream* NewStringStream();
// TStrings' Encoding: the encoding the last load found; nil before any load.
TEncoding* LoadedEncoding(TStrings* AStrings);
void SetStringsEncoding(TStrings* AStrings, TEncoding* AEncoding);

// TComponent's action members: the action acts on the component when it handles it.
bool ExecuteAction(TComponent* AComponent, TBasicAction* Action);
bool UpdateAction(TComponent* AComponent, TBasicAction* Action);

// Memory streams save all they hold, wherever their position stands; files whole or not at all.
void SaveStreamTo(TStream* AStream, TStream* ATarget);
void SaveStreamToFile(TStream* AStream, const String& AFileName);

// Resource entries (platform/classes/resource_header.h) on the stream of a script's call.
void WriteResourceHeader(TStream* AStream, const String& ResName, int32_t& FixupInfo);
void FixupResourceHeader(TStream* AStream, int32_t FixupInfo);
// EInvalidImage "Invalid stream format" unless a resource header stands at the position.
void ReadResHeader(TStream* AStream);
TComponent* ReadComponentRes(TStream* AStream, TComponent* Instance);
void WriteDescendentRes(TStream* AStream, const String& ResName, TComponent* Instance,
                        TComponent* Ancestor);
void ObjectResourceToText(TStream* Input, TStream* Output);
void ObjectTextToResource(TStream* Input, TStream* Output);
// The class name of the binary form at the position, upper-cased (the stream's position is
// kept); False, with AName empty, when no binary form stands there.
bool GetResourceName(TStream* ObjStream, String& AName);
void WriteObjectResourceHeader(TStream* ObjStream, TStream* Output);
TComponent* ReadComponentResFile(const String& FileName, TComponent* Instance);
void WriteComponentResFile(const String& FileName, TComponent* Instance);
// This platform has no resources: the named ones are never found.
TComponent* ReadComponentResNamed(const String& ResName);
bool InitComponentRes(const String& ResName, TComponent* Instance);

// Forms and data modules by name.
TComponent* FindGlobalComponent(const String& Name);
TComponent* FindNestedComponent(TComponent* Root, const String& NamePath);
// Equal when both collections stream to the same bytes.
bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2);
TPersistent* GetUltimateOwner(TCollectionItem* ACollectionItem);
bool AncestorIsValid(TPersistent* Ancestor, TComponent* Root, TComponent* RootAncestor);
using orv::BeginGlobalLoading;
using orv::EndGlobalLoading;
using orv::GetFixupInstanceNames;
using orv::GetFixupReferenceNames;
using orv::GlobalFixupReferences;
using orv::NotifyGlobalLoading;
using orv::RedirectFixupReferences;
using orv::RemoveFixupReferences;
using orv::RemoveFixups;
// The current position is read as a tail of the buffer text; the text from its line's start.
String LineStart(const String& Buffer, const String& BufPos);
// The hexadecimal text of the first BufSize bytes of Buffer (no more than it holds); buffers
// are texts of one byte per character.
void BinToHex(const String& Buffer, String& Text, int32_t BufSize);
// The bytes of up to BufSize digit pairs of Text, stopping at the first that is not one; their
// count.
int32_t HexToBin(const String& Text, String& Buffer, int32_t BufSize);
// Modules bring no classes here: there is never anything for this to act on.
inline void UnRegisterModuleClasses(int32_t) {}
// Only windows of AllocateHWnd could be freed, and scripts have none: error 120.
void DeallocateHWnd(int32_t Wnd);
// "Error" of TList: EListError with the message formatted with Data.
[[noreturn]] void ListError(const String& Msg, int Data);

}  // namespace classes
}  // namespace orv
