// The Classes library's parser object, interface and action members, and the global routines
// that are not a plain call.

#include "bindings/libraries/classes_platform.h"
#include "bindings/libraries/windows_platform.h"
#include "bindings/frame/script_files.h"
#include "platform/rtl/variant.h"

#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"

namespace orv {

// Only the IUnknown id is answered, with the object itself. For any other id Obj is set to null
// before the error code is returned, so a caller's old pointer doesn't survive a refusal.
int32_t TInterfacedPersistent::QueryInterface(const TGUID& IID, TObject*& Obj) {
  // {00000000-0000-0000-C000-000000000046}
  static constexpr uint8_t unknown[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  if (IID.D1 == 0 && IID.D2 == 0 && IID.D3 == 0 && std::equal(unknown, unknown + 8, IID.D4)) {
    Obj = this;
    return 0;  // S_OK
  }
  Obj = nullptr;
  return int32_t(0x80004002u);  // E_NOINTERFACE
}

namespace classesobj {

// The null test has to come first, because the wrapped parser takes the stream by reference.
TParser::TParser(TStream* AStream) {
  if (!AStream) throw orv::EInvalidOperation(QStringLiteral("A parser needs a stream"));
  FParser = std::make_unique<orv::TParser>(*AStream);
}

TParser::TParser(const String& AText) : FParser(std::make_unique<orv::TParser>(AText)) {}

// Defined here because unique_ptr needs the complete orv::TParser to delete it, and this file
// includes its header.
TParser::~TParser() = default;

// Access to the wrapped parser goes through this check, so an object without one raises an
// exception instead of dereferencing null.
orv::TParser& TParser::Parser() const {
  if (!FParser) throw orv::EInvalidOperation(QStringLiteral("This TParser has no text to parse"));
  return *FParser;
}

// OnError gets the message first. If it sets handled, this returns normally and parsing goes on at
// the same token; otherwise the wrapped parser reports the error.
void TParser::ErrorStr(const String& Message) {
  bool handled = false;
  if (OnError) OnError(this, Message, handled);
  if (!handled) Parser().Error(Message);
}

void TParser::CheckToken(char16_t T) {
  if (Parser().Token() == T) return;
  switch (T) {
    case orv::toSymbol: ErrorStr(QStringLiteral("Identifier expected")); break;
    case orv::toString:
    case orv::toWString: ErrorStr(QStringLiteral("String expected")); break;
    case orv::toInteger:
    case orv::toFloat: ErrorStr(QStringLiteral("Number expected")); break;
    // Other tokens are plain characters, so a missing '=' gives "'=' expected".
    default: ErrorStr(QStringLiteral("'%1' expected").arg(QChar(T)));
  }
}

void TParser::CheckTokenSymbol(const String& S) {
  if (!Parser().TokenSymbolIs(S)) ErrorStr(QStringLiteral("'%1' expected").arg(S));
}

// The target is checked before the parser moves. All bytes are decoded before the first is
// written, so a decoding error leaves the stream untouched.
void TParser::HexToBinary(TStream* Stream) {
  if (!Stream) throw orv::EInvalidOperation(QStringLiteral("HexToBinary needs a stream"));
  const QByteArray bytes = Parser().HexToBinary();
  Stream->WriteBuffer(bytes.constData(), bytes.size());
}

}  // namespace classesobj

namespace classes {

// True means that the action accepted the target and was run. A null action or a refused target
// gives false, and a caller can then try another target.
bool ExecuteAction(TComponent* AComponent, TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(AComponent)) return false;
  Action->ExecuteTarget(AComponent);
  return true;
}

bool UpdateAction(TComponent* AComponent, TBasicAction* Action) {
  if (!Action || !Action->HandlesTarget(AComponent)) return false;
  Action->UpdateTarget(AComponent);
  return true;
}

TComponent* FindGlobalComponent(const String& Name) { return orv::FindGlobalComponent(Name); }

// Walks the path one name at a time: "A.B" looks up A in Root, then B in A. A name that isn't
// found makes current null, which ends the walk and is the result.
TComponent* FindNestedComponent(TComponent* Root, const String& NamePath) {
  TComponent* current = Root;
  for (const String& name : NamePath.split(u'.')) {
    if (!current) break;
    current = current->FindComponent(name);
  }
  return current;
}

namespace {
// The inner block destroys the writer before the bytes are taken, so whatever its destructor still
// writes is included. A null collection gives an empty array.
QByteArray StreamedCollection(TCollection* ACollection, TComponent* AOwner) {
  TMemoryStream stream;
  if (ACollection) {
    TWriter writer(stream);
    writer.SetRoot(AOwner);
    writer.WriteCollection(ACollection);
  }
  return QByteArray(stream.Memory(), qsizetype(stream.Size()));
}
}  // namespace

// The cheap tests come first: the same pointer (two nulls included) is equal, and a differing
// class or count is not. Otherwise both are streamed, each with its own owner as root, and the
// bytes are compared.
bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2) {
  if (C1 == C2) return true;
  if (!C1 || !C2 || C1->ClassType() != C2->ClassType() || C1->Count() != C2->Count())
    return false;
  return StreamedCollection(C1, Owner1) == StreamedCollection(C2, Owner2);
}

// The owner of the item's collection; through items of nested collections to the first owner
// that is no collection item.
TPersistent* GetUltimateOwner(TCollectionItem* ACollectionItem) {
  TCollection* collection = ACollectionItem ? ACollectionItem->Collection() : nullptr;
  TPersistent* owner = collection ? collection->Owner() : nullptr;
  while (auto* item = Is<TCollectionItem>(owner)) {
    // An item outside any collection has no owner to go on to, so it is itself the result.
    if (!item->Collection()) break;
    owner = item->Collection()->Owner();
  }
  return owner;
}

bool AncestorIsValid(TPersistent* Ancestor, TComponent* Root, TComponent* RootAncestor) {
  return Ancestor && RootAncestor && Root && Root->InheritsFrom(RootAncestor->ClassType());
}

// BufPos is the rest of the text from the current position, so its length gives the offset. With
// "ab\ncd" and "d", pos is 4, the line break is found at 2 and "cd" is returned. Without a break,
// -1 + 1 gives the start of the buffer. Position 0 is handled apart, since lastIndexOf takes -1 as
// the last character.
String LineStart(const String& Buffer, const String& BufPos) {
  const qsizetype pos = Buffer.endsWith(BufPos) ? Buffer.size() - BufPos.size() : Buffer.size();
  const qsizetype lineStart = pos == 0 ? 0 : Buffer.lastIndexOf(u'\n', pos - 1) + 1;
  return Buffer.mid(lineStart);
}

void BinToHex(const String& Buffer, String& Text, int32_t BufSize) {
  const QByteArray bytes = binding::BufferBytes(Variant(Buffer));
  // A negative size converts nothing and one that is too large stops at the end of the data. Text
  // gets two digits per byte.
  const qsizetype n = std::clamp<qsizetype>(BufSize, 0, bytes.size());
  Text = QString::fromLatin1(bytes.left(n).toHex().toUpper());
}

// Converts pairs of digits until BufSize bytes are made, the text runs out or a character is no
// hex digit, and returns the number of bytes. "4A6" gives one byte, 0x4A, as the odd digit is left
// over. Buffer holds each byte as one Latin-1 character.
int32_t HexToBin(const String& Text, String& Buffer, int32_t BufSize) {
  const auto digit = [](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
  };
  QByteArray bytes;
  for (qsizetype i = 0; bytes.size() < BufSize && i + 1 < Text.size(); i += 2) {
    const int high = digit(Text[i]), low = digit(Text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.append(char(high << 4 | low));
  }
  Buffer = QString::fromLatin1(bytes);
  return int32_t(bytes.size());
}

void DeallocateHWnd(int32_t Wnd) {
  (void)Wnd;
  win::SetNotImplemented();
}

}  // namespace classes
}  // namespace orv
