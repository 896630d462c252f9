// The clipboard on QClipboard: formats by number, kept as MIME types.

#include "platform/gui/clipboard.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/images.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <vector>

namespace orv {

// Carries text, images, raw bytes and streamed components to and from the Qt clipboard. Setters
// call Adding between Open and Close: the first addition starts a pending QMimeData, later ones in
// the same block join it, and the outermost Close publishes it. Readers go through Current, which
// prefers that pending data over what Qt holds. Format numbers become MIME types through a
// process-wide list of registered names, and the image and component calls build on the same path.
ORV_IMPLEMENT_CLASS(TClipboard, "Clipbrd")

namespace {

constexpr uint16_t FirstRegisteredFormat = 0xC000;
const char* const TextMime = "text/plain";
const char* const ComponentFormatName = "Delphi Component";

// Registered names, their numbers being FirstRegisteredFormat + index.
std::vector<String>& RegisteredNames() {
  // A format number is an index into this list, so entries must keep their place: removing or
  // reordering one would change the meaning of numbers already handed out.
  static std::vector<String> names;
  return names;
}

// The MIME type of a registered name: RTF by its usual type, a name that is a MIME type as
// itself, the rest (the HTML clipboard block with its offset header among them) by a private
// type that carries the name.
String MimeForName(const String& name) {
  if (name.compare(QLatin1String("Rich Text Format"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("text/rtf");
  if (name.contains(QLatin1Char('/'))) return name;
  return QStringLiteral("application/x-orvantis-format;value=\"%1\"").arg(name);
}

uint16_t ComponentFormat() {
  static const uint16_t format = RegisterClipboardFormat(QLatin1String(ComponentFormatName));
  return format;
}

TClipboard* GClipboard = nullptr;

}  // namespace

// The search ignores case and an unknown name is appended, so the first name gets 0xC000 and the
// third 0xC002. Registering the third name again in other capitals still gives 0xC002.
uint16_t RegisterClipboardFormat(const String& Name) {
  std::vector<String>& names = RegisteredNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].compare(Name, Qt::CaseInsensitive) == 0)
      return uint16_t(FirstRegisteredFormat + i);
  names.push_back(Name);
  return uint16_t(FirstRegisteredFormat + names.size() - 1);
}

String GetClipboardFormatName(uint16_t Format) {
  const std::vector<String>& names = RegisteredNames();
  if (Format < FirstRegisteredFormat || size_t(Format - FirstRegisteredFormat) >= names.size())
    return {};
  return names[Format - FirstRegisteredFormat];
}

String ClipboardFormatMimeType(uint16_t Format) {
  switch (Format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return QLatin1String(TextMime);
    case CF_BITMAP:
    case CF_DIB:
    // CF_PICTURE lies above 0xC000, so it has to be caught here, before the lookup among
    // registered names.
    case CF_PICTURE: return QStringLiteral("application/x-qt-image");
    case CF_HDROP: return QStringLiteral("text/uri-list");
    default: break;
  }
  // Predefined numbers without a case above, such as CF_ENHMETAFILE, have no registered name and
  // end as an empty string, which callers take as unsupported.
  const String name = GetClipboardFormatName(Format);
  return name.isEmpty() ? String() : MimeForName(name);
}

// ---- TClipboard ----

TClipboard::TClipboard() = default;
// Defined here because the header only forward-declares QMimeData, and the unique_ptr needs the
// complete type to delete it.
TClipboard::~TClipboard() = default;

// Inside an open block, readers see the system clipboard until the first addition and the pending
// data after it.
const QMimeData* TClipboard::Current() const {
  if (FPending && FEmptied) return FPending.get();
  return QGuiApplication::clipboard()->mimeData();
}

QMimeData* TClipboard::Adding() {
  if (!FEmptied) {
    FPending = std::make_unique<QMimeData>();
    FEmptied = true;
  }
  return FPending.get();
}

void TClipboard::Open() { ++FOpenRefCount; }

// Qt takes the data over when it is set.
void TClipboard::Close() {
  // A Close without a matching Open is ignored, which keeps the count from going negative.
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount > 0) return;
  // Only the outermost Close gets here. A block that added nothing leaves the clipboard as it was;
  // otherwise release() gives up ownership, since Qt deletes the data itself.
  if (FEmptied && FPending) QGuiApplication::clipboard()->setMimeData(FPending.release());
  FPending.reset();
  FEmptied = false;
}

void TClipboard::Clear() {
  Open();
  Adding();
  Close();
}

bool TClipboard::HasFormat(uint16_t Format) const {
  const QMimeData* data = Current();
  if (!data) return false;
  if (Format == CF_BITMAP || Format == CF_DIB || Format == CF_PICTURE) return data->hasImage();
  const String mime = ClipboardFormatMimeType(Format);
  return !mime.isEmpty() && data->hasFormat(mime);
}

int TClipboard::FormatCount() const {
  const QMimeData* data = Current();
  return data ? int(data->formats().size()) : 0;
}

// Formats by their MIME type; a type nobody registered is registered under its own name.
uint16_t TClipboard::Formats(int Index) const {
  const QMimeData* data = Current();
  const QStringList formats = data ? data->formats() : QStringList();
  if (Index < 0 || Index >= formats.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  const String mime = formats[Index];
  if (mime == QLatin1String(TextMime)) return CF_TEXT;
  // Several image types can map to CF_BITMAP, so different indexes may return the same number:
  // image/png and image/bmp both give 2.
  if (mime == QLatin1String("application/x-qt-image") || mime.startsWith(QLatin1String("image/")))
    return CF_BITMAP;
  if (mime == QLatin1String("text/uri-list")) return CF_HDROP;
  const std::vector<String>& names = RegisteredNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (MimeForName(names[i]) == mime) return uint16_t(FirstRegisteredFormat + i);
  // The type contains a slash, so MimeForName returns it unchanged and the new number leads back
  // to the same data.
  return RegisterClipboardFormat(mime);
}

String TClipboard::AsText() const {
  const QMimeData* data = Current();
  return data ? data->text() : String();
}

void TClipboard::SetAsText(const String& Value) {
  Open();
  // If the caller already holds an Open, the count only goes from 1 to 2 and back, and the text
  // waits for the outer Close.
  Adding()->setText(Value);
  Close();
}

String TClipboard::GetTextBuf(int BufSize) const {
  if (BufSize <= 0) return {};
  // One place is kept for a terminator: a BufSize of 10 gives at most 9 characters, and 1 gives an
  // empty string.
  return AsText().left(BufSize - 1);
}

QByteArray TClipboard::AsBytes(uint16_t Format) const {
  const QMimeData* data = Current();
  if (!data) return {};
  if (Format == CF_TEXT) return data->text().toUtf8();
  if (Format == CF_UNICODETEXT) {
    const String text = data->text();
    // Size counts UTF-16 units, so three units give 6 bytes, with no terminator. The byte array
    // copies them before the local text goes away.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }
  const String mime = ClipboardFormatMimeType(Format);
  return mime.isEmpty() ? QByteArray() : data->data(mime);
}

void TClipboard::SetAsBytes(uint16_t Format, const QByteArray& Data) {
  const String mime = ClipboardFormatMimeType(Format);
  // Checked before Open, so the exception cannot leave the open count raised.
  if (mime.isEmpty())
    throw EInvalidOperation(QStringLiteral("Unsupported clipboard format"));
  Open();
  if (Format == CF_UNICODETEXT)
    Adding()->setText(String::fromUtf16(reinterpret_cast<const char16_t*>(Data.constData()),
                                        Data.size() / 2));
  else if (Format == CF_TEXT)
    Adding()->setText(String::fromUtf8(Data));
  else
    Adding()->setData(mime, Data);
  Close();
}

void TClipboard::SetBuffer(uint16_t Format, const void* Buffer, int Size) {
  SetAsBytes(Format, QByteArray(static_cast<const char*>(Buffer), Size));
}

void TClipboard::SetComponent(TComponent* Component) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteRootComponent(Component);
  // Ends the component list that GetComponent reads back through ReadComponents.
  writer.WriteListEnd();
  SetAsBytes(ComponentFormat(), stream.Bytes());
}

TComponent* TClipboard::GetComponent(TComponent* Owner, TComponent* Parent) {
  const QByteArray bytes = AsBytes(ComponentFormat());
  if (bytes.isEmpty()) return nullptr;
  TMemoryStream stream(bytes);
  TReader reader(stream);
  TComponent* result = nullptr;
  reader.ReadComponents(Owner, Parent, [&](TComponent* c) {
    // Keeps the first component the reader reports; the result stays nullptr if it reports none.
    if (!result) result = c;
  });
  return result;
}

void TClipboard::Assign(TPersistent* Source) {
  TGraphic* graphic = Is<TGraphic>(Source);
  // A picture stands for the graphic it holds. One without a graphic falls through to the
  // inherited Assign, like any other source.
  if (auto* picture = Is<TPicture>(Source)) graphic = picture->Graphic();
  if (graphic) {
    Open();
    Adding()->setImageData(graphic->Image());
    Close();
    return;
  }
  TPersistent::Assign(Source);
}

QImage TClipboard::AsImage() const {
  const QMimeData* data = Current();
  return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

void TClipboard::AssignTo(TPersistent* Dest) {
  const QImage image = AsImage();
  if (auto* picture = Is<TPicture>(Dest)) {
    if (image.isNull()) picture->Assign(nullptr);
    else picture->Bitmap()->SetImage(image);
    return;
  }
  if (auto* bitmap = Is<TBitmap>(Dest)) {
    bitmap->SetImage(image);
    return;
  }
  TPersistent::AssignTo(Dest);
}

TClipboard* Clipboard() {
  if (!GClipboard) GClipboard = new TClipboard;
  return GClipboard;
}

// Returns nullptr if no clipboard object existed yet. After nullptr is passed in, the next call to
// Clipboard makes a new object.
TClipboard* SetClipboard(TClipboard* NewClipboard) {
  TClipboard* old = GClipboard;
  GClipboard = NewClipboard;
  return old;
}

}  // namespace orv
