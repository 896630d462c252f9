/*
 * Implements script-facing class-library helpers: enumerators, a growable bit array, text and
 * binary readers, script filers and a few free functions. Enumerators and binary readers borrow
 * the object they work on; a null one ends the walk in the former and raises at first use in the
 * latter. In classesobj a script filer wraps a platform filer: Attach stores it with its stream
 * and the stream's handle, and Filer() checks that handle before handing the platform filer out.
 * The stream conversions in classes reject null streams and then hand over to the platform.
 */
#include "bindings/libraries/classes_platform.h"

#include "bindings/frame/script_files.h"
#include "platform/classes/filer.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/variant.h"

#include <QFile>
#include <QStringDecoder>

namespace orv {

ORV_IMPLEMENT_CLASS(TListEnumerator, "Classes")
ORV_IMPLEMENT_CLASS(TThreadList, "Classes")
ORV_IMPLEMENT_CLASS(TInterfaceList, "Classes")
ORV_IMPLEMENT_CLASS(TInterfaceListEnumerator, "Classes")
ORV_IMPLEMENT_CLASS(TBits, "Classes")
ORV_IMPLEMENT_CLASS(TInterfacedPersistent, "Classes")
ORV_IMPLEMENT_CLASS(TCollectionEnumerator, "Classes")
ORV_IMPLEMENT_CLASS(TStringsEnumerator, "Classes")
ORV_IMPLEMENT_CLASS(TComponentEnumerator, "Classes")
ORV_IMPLEMENT_CLASS(TResourceStream, "Classes")
ORV_IMPLEMENT_CLASS(TStreamAdapter, "Classes")
ORV_IMPLEMENT_CLASS(TClassFinder, "Classes")
ORV_IMPLEMENT_CLASS(TThread, "Classes")
ORV_IMPLEMENT_CLASS(TTextReader, "Classes")
ORV_IMPLEMENT_CLASS(TStringReader, "Classes")
ORV_IMPLEMENT_CLASS(TStreamReader, "Classes")
ORV_IMPLEMENT_CLASS(TBinaryReader, "Classes")
ORV_IMPLEMENT_CLASS(TBinaryWriter, "Classes")

bool TListEnumerator::MoveNext() { return FList && ++FIndex < FList->Count(); }
// FIndex starts at -1, so the first call moves to item 0. With two items the calls give true,
// true, false. Count is asked anew each time, so a list that grows during the walk is followed to
// its new end.
bool TInterfaceListEnumerator::MoveNext() { return FList && ++FIndex < FList->Count(); }

bool TBits::Bits(int Index) const {
  if (Index < 0) throw EListError(QStringLiteral("Bits index out of range"));
  // An index past the end reads as false and does not grow the array; only a negative one raises.
  return Index < int(FBits.size()) && FBits[size_t(Index)];
}

void TBits::SetBits(int Index, bool Value) {
  if (Index < 0) throw EListError(QStringLiteral("Bits index out of range"));
  // Setting bit 9 of an empty array makes Size 10 with bits 0 to 8 false. Writing false past the
  // end grows it too.
  if (Index >= int(FBits.size())) FBits.resize(size_t(Index) + 1);
  FBits[size_t(Index)] = Value;
}

void TBits::SetSize(int Value) {
  if (Value < 0) throw EListError(QStringLiteral("Bits index out of range"));
  // Shrinking drops the bits past the new size; growing adds false ones.
  FBits.resize(size_t(Value));
}

int TBits::OpenBit() const {
  for (size_t i = 0; i < FBits.size(); ++i)
    if (!FBits[i]) return int(i);
  // With all bits set, or none held, this is one past the last index, which SetBits accepts by
  // growing the array.
  return int(FBits.size());
}

TCollectionItem* TCollectionEnumerator::GetCurrent() const {
  // FIndex is passed on as it stands, so a current item exists only after MoveNext has returned
  // true.
  return FCollection ? FCollection->Items(FIndex) : nullptr;
}
bool TCollectionEnumerator::MoveNext() { return FCollection && ++FIndex < FCollection->Count(); }

String TStringsEnumerator::GetCurrent() const { return FStrings ? FStrings->Strings(FIndex) : String(); }
bool TStringsEnumerator::MoveNext() { return FStrings && ++FIndex < FStrings->Count(); }

TComponent* TComponentEnumerator::GetCurrent() const {
  return FComponent ? FComponent->Components(FIndex) : nullptr;
}
bool TComponentEnumerator::MoveNext() {
  return FComponent && ++FIndex < FComponent->ComponentCount();
}

namespace {
// Being noreturn lets the four methods below, which have a result type, end in this call without a
// return statement.
[[noreturn]] void AbstractReader() {
  throw EAbstractError(QStringLiteral("Abstract error: a plain TTextReader has nothing to read"));
}
}  // namespace

int TTextReader::Peek() { AbstractReader(); }
int TTextReader::Read() { AbstractReader(); }
String TTextReader::ReadLine() { AbstractReader(); }
String TTextReader::ReadToEnd() { AbstractReader(); }

// A UTF-16 unit lies in 0 to 65535, so -1 cannot be mistaken for a character.
int TStringReader::Peek() { return FPosition < FText.size() ? FText.at(FPosition).unicode() : -1; }

int TStringReader::Read() {
  return FPosition < FText.size() ? FText.at(FPosition++).unicode() : -1;
}

String TStringReader::ReadLine() {
  // An empty line also gives the empty text; Peek returning -1 is what tells the end apart.
  if (FPosition >= FText.size()) return {};
  qsizetype end = FPosition;
  while (end < FText.size() && FText.at(end) != u'\r' && FText.at(end) != u'\n') ++end;
  const String line = FText.mid(FPosition, end - FPosition);
  // CR and LF are tested in this order so that CR LF counts as one line end. In "ab\r\ncd" end
  // stops at 2, moves to 3 and then 4, and the next call returns "cd". LF followed by CR is two
  // line ends.
  if (end < FText.size() && FText.at(end) == u'\r') ++end;
  if (end < FText.size() && FText.at(end) == u'\n') ++end;
  FPosition = end;
  return line;
}

String TStringReader::ReadToEnd() {
  const String rest = FText.mid(FPosition);
  FPosition = FText.size();
  return rest;
}

// No encoding, or one whose code page is 0, falls back to 65001, the UTF-8 code page.
TBinaryReader::TBinaryReader(TStream* AStream, TEncoding* AEncoding)
    : FStream(AStream), FCodePage(AEncoding && AEncoding->CodePage() ? AEncoding->CodePage()
                                                                      : 65001) {}

TStream& TBinaryReader::Stream() {
  if (!FStream) throw EStreamError(QStringLiteral("The reader has no stream"));
  return *FStream;
}

int TBinaryReader::Read() {
  // The end is tested before a byte is asked for, so it comes back as -1.
  if (Stream().Position() >= Stream().Size()) return -1;
  return ReadChar().front().unicode();
}

int TBinaryReader::PeekChar() {
  // Peeking is a real read followed by a seek back, so the stream must be able to set its
  // position.
  const int64_t position = Stream().Position();
  const int c = Read();
  Stream().SetPosition(position);
  return c;
}

String TBinaryReader::ReadChar() {
  // Bytes go to the decoder one at a time until they make a character (a UTF-16 unit).
  const QByteArray name = CodePageName(FCodePage);
  // The decoder keeps an unfinished sequence between calls. For the UTF-8 bytes C3 A9 the first
  // call gives nothing and the second gives U+00E9. Four bytes is the longest UTF-8 sequence,
  // which bounds the loop.
  QStringDecoder decoder(name.isEmpty() ? "UTF-8" : name.constData());
  for (int i = 0; i < 4; ++i) {
    const char byte = char(Stream().ReadByte());
    const String c = decoder.decode(QByteArrayView(&byte, 1));
    if (!c.isEmpty()) return c.left(1);
  }
  return String(QChar::ReplacementCharacter);
}

String TBinaryReader::ReadString() {
  int32_t length = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = Stream().ReadByte();
    // Each byte carries seven bits of the length, lowest group first, and its high bit says that
    // another follows. AC 02 gives 44 + (2 << 7) = 300.
    length |= int32_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
    if (shift > 28) throw EStreamError(QStringLiteral("Invalid string length"));
  }
  // The length counts encoded bytes, not characters, so the bytes are read first and decoded as a
  // whole.
  return DecodeCodePage(Stream().ReadBytes(length), FCodePage);
}

TStream& TBinaryWriter::Stream() {
  if (!FStream) throw EStreamError(QStringLiteral("The writer has no stream"));
  return *FStream;
}

int64_t TBinaryWriter::Seek(int64_t Offset, int Origin) {
  // An origin outside 0 to 2 becomes the nearest valid one before the cast: -1 acts as 0 and 7 as
  // 2.
  return Stream().Seek(Offset, TSeekOrigin(std::clamp(Origin, 0, 2)));
}

void TBinaryWriter::Write(int32_t Value) { Stream().WriteInt32(Value); }

namespace classesobj {
ORV_IMPLEMENT_CLASS(TFiler, "Classes")
ORV_IMPLEMENT_CLASS(TReader, "Classes")
ORV_IMPLEMENT_CLASS(TWriter, "Classes")
ORV_IMPLEMENT_CLASS(TParser, "Classes")
ORV_IMPLEMENT_CLASS(EStreamError, "Classes")
ORV_IMPLEMENT_CLASS(EFileStreamError, "Classes")
ORV_IMPLEMENT_CLASS(EFCreateError, "Classes")
ORV_IMPLEMENT_CLASS(EFOpenError, "Classes")
ORV_IMPLEMENT_CLASS(EFilerError, "Classes")
ORV_IMPLEMENT_CLASS(EReadError, "Classes")
ORV_IMPLEMENT_CLASS(EWriteError, "Classes")
ORV_IMPLEMENT_CLASS(EClassNotFound, "Classes")
ORV_IMPLEMENT_CLASS(EMethodNotFound, "Classes")
ORV_IMPLEMENT_CLASS(EInvalidImage, "Classes")
ORV_IMPLEMENT_CLASS(EResNotFound, "Classes")
ORV_IMPLEMENT_CLASS(EListError, "Classes")
ORV_IMPLEMENT_CLASS(EBitsError, "Classes")
ORV_IMPLEMENT_CLASS(EStringListError, "Classes")
ORV_IMPLEMENT_CLASS(EComponentError, "Classes")
ORV_IMPLEMENT_CLASS(EParserError, "Classes")
ORV_IMPLEMENT_CLASS(EOutOfResources, "Classes")
ORV_IMPLEMENT_CLASS(EInvalidOperation, "Classes")
ORV_IMPLEMENT_CLASS(EThread, "Classes")
ORV_IMPLEMENT_CLASS(EThreadExternalException, "Classes")

TFiler::~TFiler() {
  // A reader puts its stream back when it goes; with the stream freed there is nothing to put
  // back, and the platform filer must not reach it.
  if (FFiler && FStreamHandle && HandleToObject(FStreamHandle) != FStream)
    static_cast<void>(FFiler.release());
}

// The handle is taken while the stream is alive. Once the stream is freed the handle no longer
// resolves to FStream, which is how Filer() and the destructor notice it without touching the
// stream.
void TFiler::Attach(TStream* AStream, std::unique_ptr<orv::TFiler> AFiler) {
  FStream = AStream;
  FStreamHandle = ObjectToHandle(AStream);
  FFiler = std::move(AFiler);
}

// Inside classesobj the plain names TFiler, TReader, TWriter and EInvalidOperation mean the script
// classes, so the platform's own need the orv:: prefix.
orv::TFiler& TFiler::Filer() const {
  // A default-constructed filer has no platform filer and ends here.
  if (!FFiler) throw orv::EInvalidOperation(QStringLiteral("%1 has no stream").arg(ClassName()));
  if (HandleToObject(FStreamHandle) != FStream)
    throw orv::EInvalidOperation(QStringLiteral("The stream of this %1 has been freed").arg(ClassName()));
  return *FFiler;
}

// Runs while the arguments of Attach are being built, so a null stream raises before the filer
// stores anything.
static TStream& FilerStream(TStream* AStream) {
  if (!AStream) throw orv::EInvalidOperation(QStringLiteral("A filer needs a stream"));
  return *AStream;
}

TReader::TReader(TStream* AStream, int ABufSize) {
  // The platform reader reads ahead in blocks of this size; a script's odd size gets a sane one.
  const int size = ABufSize > 0 && ABufSize <= (1 << 20) ? ABufSize : 4096;
  Attach(AStream, std::make_unique<orv::TReader>(FilerStream(AStream), size));
}

TValueType TReader::ValueType(int32_t AValue) {
  if (AValue < vaNull || AValue > vaDouble) orv::TReader::ReadError(QStringLiteral("Invalid property value"));
  return TValueType(AValue);
}

void TReader::ReadCollection(TCollection* Collection) {
  if (!Collection) throw orv::EInvalidOperation(QStringLiteral("ReadCollection needs a collection"));
  Reader().ReadCollection(Collection);
}

Variant TReader::ReadVariant() { return Reader().ReadVariant(); }

QByteArray TReader::Read(int32_t Count) {
  // A negative count becomes an empty buffer.
  QByteArray bytes(std::max(Count, 0), '\0');
  Reader().Read(bytes.data(), bytes.size());
  return bytes;
}

void TReader::ReadPrefix(int32_t& Flags, int32_t& AChildPos) {
  // The platform call takes its own flag type and an int by reference, so the script's values are
  // copied in and the results copied back.
  TFilerFlags flags = TFilerFlags(Flags);
  int childPos = AChildPos;
  Reader().ReadPrefix(flags, childPos);
  Flags = flags;
  AChildPos = childPos;
}

void TReader::CopyValue(TWriter* Writer) {
  if (!Writer) throw orv::EInvalidOperation(QStringLiteral("CopyValue needs a writer"));
  orv::TReader& r = Reader();
  orv::TWriter& w = Writer->Writer();
  // NextValue only looks at the type marker. A case whose read method does not take the marker
  // itself must call ReadValue first, as vaNull, vaSet and vaCollection do.
  switch (r.NextValue()) {
    case vaNull: r.ReadValue(); w.WriteValue(vaNull); break;
    case vaList:
      r.ReadListBegin();
      w.WriteListBegin();
      while (!r.EndOfList()) CopyValue(Writer);
      r.ReadListEnd();
      w.WriteListEnd();
      break;
    case vaInt8: case vaInt16: case vaInt32: w.WriteInteger(r.ReadInteger()); break;
    case vaInt64: w.WriteInteger(r.ReadInt64()); break;
    case vaExtended: w.WriteFloat(r.ReadFloat()); break;
    case vaDouble: w.WriteDouble(r.ReadDouble()); break;
    case vaSingle: w.WriteSingle(r.ReadSingle()); break;
    case vaCurrency: w.WriteCurrency(r.ReadCurrency()); break;
    case vaDate: w.WriteDate(r.ReadDate()); break;
    case vaWString: w.WriteWideString(r.ReadString()); break;
    case vaString: case vaLString: case vaUTF8String: w.WriteString(r.ReadString()); break;
    case vaIdent: case vaFalse: case vaTrue: case vaNil: w.WriteIdent(r.ReadIdent()); break;
    case vaBinary: w.WriteBinary(r.ReadBinary()); break;
    case vaSet: r.ReadValue(); w.WriteSet(r.ReadSetElements()); break;
    case vaCollection:
      // The collection marker itself opens the list of items, so no WriteListBegin matches the
      // final WriteListEnd. Each item is an optional integer, then a list of name and value pairs
      // whose values are copied recursively.
      r.ReadValue();
      w.WriteValue(vaCollection);
      while (!r.EndOfList()) {
        const TValueType next = r.NextValue();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) w.WriteInteger(r.ReadInteger());
        r.ReadListBegin();
        w.WriteListBegin();
        while (!r.EndOfList()) {
          w.WriteStr(r.ReadStr());
          CopyValue(Writer);
        }
        r.ReadListEnd();
        w.WriteListEnd();
      }
      r.ReadListEnd();
      w.WriteListEnd();
      break;
    default: orv::TReader::ReadError(QStringLiteral("Invalid property value"));
  }
}

TWriter::TWriter(TStream* AStream) {
  Attach(AStream, std::make_unique<orv::TWriter>(FilerStream(AStream)));
}

}  // namespace classesobj

namespace classes {

int CurrentGroup = 0;

bool InvalidPoint(int X, int Y) { return X == -1 && Y == -1; }

bool PointsEqual(const TPoint& P1, const TPoint& P2) { return P1 == P2; }

int ExtractStrings(const String& Separators, const String& WhiteSpace, const String& Content,
                   TStrings* Strings) {
  if (Content.isEmpty() || !Strings) return 0;
  int count = 0;
  qsizetype i = 0;
  const qsizetype n = Content.size();
  UpdateBlock(*Strings, [&] {
    // Each pass takes one item and then steps over its separator. With "," as separator and a
    // space as white space, "a, b,,c" adds a, b and c and returns 3, as empty items are dropped.
    // White space is skipped only before an item, so "a ,b" keeps the space after a.
    while (i <= n) {
      while (i < n && WhiteSpace.contains(Content.at(i))) ++i;
      String item;
      QChar quote;
      while (i < n && !Separators.contains(Content.at(i))) {
        const QChar c = Content.at(i++);
        // An opening quote is remembered and left out of the item, and so is the matching one that
        // closes it. The other kind is kept as text, so "it's" in double quotes gives it's.
        if (quote.isNull() && (c == u'"' || c == u'\'')) quote = c;
        else if (!quote.isNull() && c == quote) quote = QChar();
        else item += c;
      }
      if (!item.isEmpty()) {
        Strings->Add(item);
        ++count;
      }
      ++i;
    }
  });
  return count;
}

namespace {
// ObjectBinaryToText and ObjectTextToBinary pass both streams through here, so a missing one
// raises before the conversion reads or writes anything.
TStream& Required(TStream* AStream) {
  if (!AStream) throw EStreamError(QStringLiteral("Stream required"));
  return *AStream;
}
}  // namespace

int TestStreamFormat(TStream* Stream) { return int(orv::TestStreamFormat(Required(Stream))); }
void ObjectBinaryToText(TStream* Input, TStream* Output) {
  orv::ObjectBinaryToText(Required(Input), Required(Output));
}
void ObjectTextToBinary(TStream* Input, TStream* Output) {
  orv::ObjectTextToBinary(Required(Input), Required(Output));
}

// Scripts queue no calls from other threads, so there is nothing to run and the timeout is
// ignored.
bool CheckSynchronize(int) { return false; }

String InterfaceID(PTypeInfo AIntf) {
  const TIntfTypeData* data = GetIntfTypeData(AIntf);
  // A type without interface data gives the empty text.
  return data ? sysutils::GUIDToString(data->Guid) : String();
}

void ListError(const String& Msg, int Data) {
  // The replacement works on a copy, as Msg is const, and fills in each %d: "Index %d" with 7
  // reads "Index 7".
  throw EListError(QString(Msg).replace(QStringLiteral("%d"), QString::number(Data)));
}

}  // namespace classes
}  // namespace orv
