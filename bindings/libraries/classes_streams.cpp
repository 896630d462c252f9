// The streams of the Classes library beyond platform/classes: resource streams (none here),
// the COM stream adapter, the stream reader, memory-stream saving and the resource headers of
// binary forms.

#include "bindings/libraries/classes_platform.h"

#include "bindings/frame/binding_frame.h"
#include "platform/classes/filer.h"
#include "platform/rtl/process_vars.h"
#include "platform/rtl/textcodec.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

// Always throws, so callers get no stream back.
TResourceStream* TResourceStream::NotFound(const String& AName) {
  throw EResNotFound(QStringLiteral("Resource %1 not found").arg(AName));
}

int32_t TResourceStream::ReadOnly() {
  throw EStreamError(QStringLiteral("Can't write to a read-only resource stream"));
}

namespace {

// A stream a script object holds by reference: gone when the script freed it.
TStream* Watched(TStream* AStream, int AHandle, const TObject* AHolder) {
  // The handle is looked up and only addresses are compared, so a freed stream is detected without
  // touching its memory. AHolder serves just to name the class in the message.
  if (!AStream || HandleToObject(AHandle) != AStream)
    throw EInvalidOperation(
        QStringLiteral("The stream of this %1 has been freed").arg(AHolder->ClassName()));
  return AStream;
}

// Turns a null pointer into an exception before a reference is made from it. Both constructors
// below call it while initialising their first field.
TStream& RequiredStream(TStream* AStream) {
  if (!AStream) throw EStreamError(QStringLiteral("Stream required"));
  return *AStream;
}

}  // namespace

// ---- TStreamAdapter ----------------------------------------------------------------------------

TStreamAdapter::TStreamAdapter(TStream* AStream, int32_t AOwnership)
    : FStream(&RequiredStream(AStream)), FStreamHandle(ObjectToHandle(AStream)),
      FOwnership(AOwnership ? 1 : 0) {}

// Frees the stream only if it is owned and its handle still leads to it, so one the script has
// already freed isn't freed twice. The test is made here rather than through Stream(), which would
// throw out of a destructor.
TStreamAdapter::~TStreamAdapter() {
  if (FOwnership && FStream && HandleToObject(FStreamHandle) == FStream) FStream->Free();
}

TStream* TStreamAdapter::Stream() const { return Watched(FStream, FStreamHandle, this); }

// The origin is checked before the cast to TSeekOrigin, and a bad one leaves libNewPosition
// unchanged. A freed stream raises an exception from Stream() rather than giving an error code.
int32_t TStreamAdapter::Seek(int64_t dlibMove, int32_t dwOrigin, int64_t& libNewPosition) {
  if (dwOrigin < 0 || dwOrigin > 2) return int32_t(0x80030001u);  // STG_E_INVALIDFUNCTION
  libNewPosition = Stream()->Seek(dlibMove, TSeekOrigin(dwOrigin));
  return 0;
}

int32_t TStreamAdapter::SetSize(int64_t libNewSize) {
  if (libNewSize < 0) return int32_t(0x80030001u);
  Stream()->SetSize(libNewSize);
  return 0;
}

// ---- TStreamReader -----------------------------------------------------------------------------

TStreamReader::TStreamReader(TStream* AStream)
    : FStream(&RequiredStream(AStream)), FStreamHandle(ObjectToHandle(AStream)) {}

TStreamReader::~TStreamReader() { Close(); }

// Can be called repeatedly, as the destructor does after an explicit Close: the cleared FStream
// makes the second call free nothing. FFilled is set so that Text() afterwards hands out the empty
// reader instead of trying to fill it.
void TStreamReader::Close() {
  if (FOwnsStream && FStream && HandleToObject(FStreamHandle) == FStream) FStream->Free();
  FStream = nullptr;
  FOwnsStream = false;
  FFilled = true;
  FText = TStringReader();
}

TStream* TStreamReader::BaseStream() const {
  return FStream ? Watched(FStream, FStreamHandle, this) : nullptr;
}

// Fills on first use: the whole rest of the stream is read and decoded at once, which also settles
// FEncoding. The base stream has therefore moved past all that text even if a script reads just
// one line. If the stream was freed, the exception leaves FFilled false.
TStringReader& TStreamReader::Text() {
  if (!FFilled && FStream) {
    TStream* stream = Watched(FStream, FStreamHandle, this);
    // With size 100 and position 40 the buffer is 60 bytes; a position beyond the end gives 0
    // rather than a negative size. The truncation below drops what Read didn't deliver.
    QByteArray bytes(qsizetype(std::max<int64_t>(stream->Size() - stream->Position(), 0)), '\0');
    bytes.truncate(qsizetype(stream->Read(bytes.data(), bytes.size())));
    const TDecodedText decoded = DecodeText(bytes);
    FEncoding = decoded.Encoding;
    FText = TStringReader(decoded.Text);
  }
  FFilled = true;
  return FText;
}

namespace {
TEncoding* EncodingObject(TTextEncoding AEncoding) {
  switch (AEncoding) {
    case teUTF16LE: return TEncoding::Unicode();
    case teUTF16BE: return TEncoding::BigEndianUnicode();
    case teWindows1252: {
      // Static, so code page 1252 is requested once and later calls share the object.
      static TEncoding* const ansi = TEncoding::GetEncoding(1252);  // lives with the process
      return ansi;
    }
    default: return TEncoding::UTF8();
  }
}
}  // namespace

TEncoding* TStreamReader::CurrentEncoding() {
  // FEncoding is known only after the text has been decoded, so the fill is forced first.
  Text();
  return EncodingObject(FEncoding);
}

namespace classes {

// A list without an encoding of its own answers TEncoding::Default(), the counterpart of what
// SetStringsEncoding stores for it.
TEncoding* StringsEncoding(TStrings* AStrings) {
  const std::optional<TTextEncoding> encoding = binding::NotNil(AStrings).DefaultEncoding();
  return encoding ? EncodingObject(*encoding) : TEncoding::Default();
}

TEncoding* LoadedEncoding(TStrings* AStrings) {
  const TStrings& strings = binding::NotNil(AStrings);
  const std::optional<TTextEncoding> loaded = strings.LoadedEncoding();
  // Null tells the caller that the list has no loaded encoding to report.
  if (!loaded) return nullptr;
  return strings.EncodingCodePage() != 0 ? TEncoding::Default() : EncodingObject(*loaded);
}

// Removes the list's fixed encoding, so that it follows the system code page. Null passes through,
// and the pointer is returned so that the call can wrap an expression.
TStrings* ScriptStrings(TStrings* AStrings) {
  if (AStrings) AStrings->SetDefaultEncoding(std::nullopt);
  return AStrings;
}

TObject* NewStringList(TatVirtualMachine* M) {
  TObject* list = binding::ConstructFor(
      M, TStringList::StaticClass(), true, nullptr,
      [](void*) -> TObject* { return new TStringList; }, nullptr);
  ScriptStrings(Is<TStrings>(list));
  return list;
}

TStringStream* NewStringStream() {
  auto* stream = new TStringStream;
  // The code page is taken from the process variable as it stands at creation.
  stream->SetCodePage(ProcessVars().DefaultSystemCodePage);
  return stream;
}

void SetStringsEncoding(TStrings* AStrings, TEncoding* AEncoding) {
  TStrings& strings = binding::NotNil(AStrings);
  // Nil and TEncoding.Default: the system code page, whichever it is when the list reads.
  if (!AEncoding || AEncoding == TEncoding::Default()) {
    strings.SetDefaultEncoding(std::nullopt);
    return;
  }
  const int codePage = AEncoding->CodePage();
  TTextEncoding encoding = teUTF8;
  switch (codePage) {
    case 65001: case 0: encoding = teUTF8; break;  // 0: the system code page, UTF-8 here
    case 1200: encoding = teUTF16LE; break;
    case 1201: encoding = teUTF16BE; break;
    case 1252: encoding = teWindows1252; break;
    // Thrown before the list is changed, so it keeps its former encoding.
    default: throw EConvertError(QStringLiteral("Text cannot be saved in code page %1").arg(codePage));
  }
  strings.SetDefaultEncoding(encoding);
}

}  // namespace classes

namespace classes {

// ---- Memory streams ----------------------------------------------------------------------------

void SaveStreamTo(TStream* AStream, TStream* ATarget) {
  TStream& source = RequiredStream(AStream);
  TStream& target = RequiredStream(ATarget);
  const int64_t position = source.Position();
  source.SetPosition(0);
  // Puts the source back where the caller had it, even when the copy throws.
  auto restore = ScopeExit([&source, position] { source.SetPosition(position); });
  target.CopyFrom(source, source.Size(), 1048576);
}

// The stream is gathered in memory first, so a failure while reading it happens before the file is
// touched.
void SaveStreamToFile(TStream* AStream, const String& AFileName) {
  TMemoryStream copy;
  SaveStreamTo(AStream, &copy);
  WriteFileAtomic(AFileName, QByteArrayView(copy.Memory(), qsizetype(copy.Size())));
}

// ---- Resource headers --------------------------------------------------------------------------

void WriteResourceHeader(TStream* AStream, const String& ResName, int32_t& FixupInfo) {
  orv::WriteResourceHeader(RequiredStream(AStream), ResName, FixupInfo);
}

void FixupResourceHeader(TStream* AStream, int32_t FixupInfo) {
  orv::FixupResourceHeader(RequiredStream(AStream), FixupInfo);
}

void ReadResHeader(TStream* AStream) { ReadResourceHeader(RequiredStream(AStream)); }

TComponent* ReadComponentRes(TStream* AStream, TComponent* Instance) {
  // Has to come first: it moves past the header to the component data, and it rejects a null
  // stream before the next line dereferences it.
  ReadResHeader(AStream);
  return AStream->ReadComponent(Instance);
}

void WriteDescendentRes(TStream* AStream, const String& ResName, TComponent* Instance,
                        TComponent* Ancestor) {
  // The size of the component data isn't known until it is written. WriteResourceHeader therefore
  // hands back fixup, and FixupResourceHeader completes the header after the data; the three calls
  // must keep this order.
  int32_t fixup = 0;
  WriteResourceHeader(AStream, ResName, fixup);
  AStream->WriteDescendent(Instance, Ancestor);
  FixupResourceHeader(AStream, fixup);
}

void ObjectResourceToText(TStream* Input, TStream* Output) {
  ReadResHeader(Input);
  orv::ObjectBinaryToText(*Input, RequiredStream(Output));
}

// The binary form is built in memory because the header in front of it needs its size.
void ObjectTextToResource(TStream* Input, TStream* Output) {
  TMemoryStream binary;
  orv::ObjectTextToBinary(RequiredStream(Input), binary);
  // WriteObjectResourceHeader counts from the current position, so without the rewind it would
  // record a size of 0. It also rejects a null Output before the copy below uses it.
  binary.SetPosition(0);
  WriteObjectResourceHeader(&binary, Output);
  Output->CopyFrom(binary, binary.Size(), 1048576);
}

// Looks ahead for the first string after the signature and prefix, in upper case: TForm1 gives
// TFORM1. The stream's position is restored whether or not a name is found, and on failure AName
// is normally empty.
bool GetResourceName(TStream* ObjStream, String& AName) {
  TStream& stream = RequiredStream(ObjStream);
  const int64_t position = stream.Position();
  AName.clear();
  bool found = false;
  try {
    // Declared inside the try block, so the reader is gone before the position is set back; its
    // buffering could otherwise leave the stream further on.
    TReader reader(stream, 256);
    reader.ReadSignature();
    TFilerFlags flags = 0;
    int childPos = 0;
    reader.ReadPrefix(flags, childPos);
    AName = reader.ReadStr().toUpper();
    found = true;
  } catch (const Exception&) {
    // No binary form here: the caller learns it from the result.
  }
  stream.SetPosition(position);
  return found;
}

// Writes only the header, with an empty name; the caller copies the data. The size is what lies
// after the source's position, so 300 bytes at position 20 give 280. It is written at the fixup
// position, and the target then returns to the end of the header, ready for the data.
void WriteObjectResourceHeader(TStream* ObjStream, TStream* Output) {
  TStream& source = RequiredStream(ObjStream);
  TStream& target = RequiredStream(Output);
  int32_t fixup = 0;
  WriteResourceHeader(&target, String(), fixup);
  const int32_t size = int32_t(source.Size() - source.Position());
  const int64_t end = target.Position();
  target.SetPosition(fixup);
  target.WriteBuffer(&size, 4);
  target.SetPosition(end);
}

TComponent* ReadComponentResFile(const String& FileName, TComponent* Instance) {
  TMemoryStream stream;
  const QByteArray bytes = ReadFileBytes(FileName);
  stream.WriteBuffer(bytes.constData(), bytes.size());
  // Writing left the position at the end, and the header is read from the start.
  stream.SetPosition(0);
  return ReadComponentRes(&stream, Instance);
}

void WriteComponentResFile(const String& FileName, TComponent* Instance) {
  if (!Instance) throw EInvalidOperation(QStringLiteral("WriteComponentResFile needs a component"));
  TMemoryStream stream;
  // The class name serves as resource name, and the null ancestor means that no inherited values
  // are compared against. The file is written only after the whole resource stands in memory.
  WriteDescendentRes(&stream, Instance->ClassName(), Instance, nullptr);
  SaveStreamToFile(&stream, FileName);
}

TComponent* ReadComponentResNamed(const String& ResName) {
  TResourceStream::NotFound(ResName);
}

bool InitComponentRes(const String& ResName, TComponent* Instance) {
  (void)ResName;
  (void)Instance;
  return false;  // the platform's answer for a resource that is not there
}

}  // namespace classes
}  // namespace orv
