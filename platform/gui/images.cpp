// Graphics kinds over QImage and Qt's image formats, and the picture that holds one of them.

#include "platform/gui/images.h"

#include "platform/gui/metafile_records.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/controls.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/textcodec.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace orv {

// Raster graphics hold their pixels in a QImage and metafiles hold a recorded QPicture, while
// TPicture owns one graphic of any kind and swaps it whole. Loading reads the stream to its end,
// decodes it and stores the result; saving encodes the stored image or replays the recording. A
// bitmap's canvas paints straight onto the bitmap's own image, so ReleaseDevice has to end that
// painter before the pixels are read, converted or replaced. TPicture picks the graphic's class
// from the file extension, the leading bytes, the clipboard format or the class name in form data.
// Each change ends in Changed, which a graphic inside a picture passes on to the picture's
// OnChange.
ORV_IMPLEMENT_EVENT(TProgressEvent, "Sender", "Stage", "PercentDone", "RedrawNow", "R", "Msg")
ORV_IMPLEMENT_CLASS(TGraphic, "Graphics")
ORV_IMPLEMENT_CLASS(TRasterGraphic, "Graphics")
ORV_IMPLEMENT_CLASS(TBitmap, "Graphics")
ORV_IMPLEMENT_CLASS(TBitmapCanvas, "Graphics")
ORV_IMPLEMENT_CLASS(TIcon, "Graphics")
ORV_IMPLEMENT_CLASS(TPngImage, "pngimage")
ORV_IMPLEMENT_CLASS(TJPEGImage, "jpeg")
ORV_IMPLEMENT_CLASS(TMetafile, "Graphics")
ORV_IMPLEMENT_CLASS(TMetafileCanvas, "Graphics")
ORV_IMPLEMENT_CLASS(TPicture, "Graphics")

namespace {

// One entry per extension, so a class can appear several times. Order counts: searches stop at the
// first match, which is why GraphicExtension gives "jpg" and not "jpeg" for TJPEGImage.
struct TFileFormat {
  // Lower case and without the dot, since TPicture::LoadFromFile compares it with an extension
  // brought to that form.
  String Extension;
  String Description;
  TGraphicClass GraphicClass;
};

std::vector<TFileFormat>& FileFormats() {
  // Built on first use, so code running during static initialization can already register a
  // format. The reference is to the live list, which RegisterFileFormat and UnregisterGraphicClass
  // change.
  static std::vector<TFileFormat> formats = {
      {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), TBitmap::StaticClass()},
      {QStringLiteral("png"), QStringLiteral("Portable Network Graphics"),
       TPngImage::StaticClass()},
      {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
      {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
      {QStringLiteral("ico"), QStringLiteral("Icons"), TIcon::StaticClass()},
      {QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), TMetafile::StaticClass()},
      {QStringLiteral("wmf"), QStringLiteral("Metafiles"), TMetafile::StaticClass()},
  };
  return formats;
}

// The graphic kinds a form file may name in a picture's data.
const bool GraphicClassesRegistered = [] {
  // Runs during static initialization. TPicture::ReadData looks the class up by name and refuses
  // the data if the name is not found.
  RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TPngImage::StaticClass(),
                   TJPEGImage::StaticClass(), TMetafile::StaticClass(),
                   TPicture::StaticClass()});
  return true;
}();

// Leaves the stream at its end. A caller that must keep what follows the image has to set the
// position itself, as TRasterGraphic::LoadFromStream does.
QByteArray ReadRest(TStream& stream) {
  const int64_t count = stream.Remaining();
  QByteArray bytes(qsizetype(count), Qt::Uninitialized);
  if (count > 0) stream.ReadBuffer(bytes.data(), count);
  return bytes;
}

// The bytes the image at the start of data occupies, when its format says (BMP and ICO carry
// it in their headers; others run to the end).
qsizetype EncodedLength(const QByteArray& data) {
  if (data.size() >= 6 && data.startsWith("BM")) {
    const auto* b = reinterpret_cast<const uint8_t*>(data.constData());
    // The file size is little-endian at offsets 2 to 5: the bytes 36 04 00 00 give 0x436, or 1078.
    // The last byte is widened before the shift so that a high bit does not make the result
    // negative.
    const qsizetype size = b[2] | (b[3] << 8) | (b[4] << 16) | (qsizetype(b[5]) << 24);
    // A size smaller than the 14-byte file header or larger than the data at hand is not believed;
    // the image then counts as running to the end.
    if (size >= 14 && size <= data.size()) return size;
  }
  return data.size();
}

// Images larger than this on either side are refused before they are decoded: a few bytes of
// header can otherwise ask for millions of rows.
constexpr int MaxImageSide = 32768;

QImage DecodeAs(const QByteArray& data, const char* format) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  // A null format lets Qt recognise the format from the content. Asking for the size needs only
  // the header, so the limit is checked before memory for the pixels is taken.
  QImageReader reader(&buffer, format);
  // A top-down bitmap gives its height as a negative number.
  const QSize size = reader.size();
  // Widened to 64 bits before abs, because the most negative int has no positive counterpart in 32
  // bits. A side of exactly 32768 still passes. An unknown size comes back as -1 by -1, passes
  // too, and is left for read() to settle.
  const int64_t width = std::abs(int64_t(size.width()));
  const int64_t height = std::abs(int64_t(size.height()));
  if (width > MaxImageSide || height > MaxImageSide)
    throw EInvalidGraphic(
        QStringLiteral("Image too large (%1 x %2 pixels)").arg(width).arg(height));
  return reader.read();
}

// Tries the expected format first and then whatever the content looks like, so a PNG file named
// .bmp still loads. The result is null when both fail, and callers must test for that; an
// oversized image throws instead.
QImage Decode(const QByteArray& data, const char* format) {
  QImage image = DecodeAs(data, format);
  if (image.isNull()) image = DecodeAs(data, nullptr);
  return image;
}

QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // A negative quality leaves the writer's own default in place; only TJPEGImage passes one.
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image))
    throw EInvalidGraphicOperation(
        QStringLiteral("Cannot write the image: %1").arg(writer.errorString()));
  return bytes;
}

// The sixteen colours of a 4-bit bitmap.
const QList<QRgb>& SixteenColors() {
  // The order fixes the stored indices: pure red is entry 9, so a red pixel is written as the
  // nibble 9 by EncodeBmp, which also writes this table to the file.
  static const QList<QRgb> colors{
      qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
      qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return colors;
}

// The image in the colours a pixel format can hold (true colour for the others).
QImage ReducedImage(const QImage& Image, TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return Image.convertToFormat(QImage::Format_Mono);
    // QImage has no 4-bit format, so the indices sit one to a byte. With sixteen colours they stay
    // within 0 to 15, which lets EncodeBmp pack two into a byte.
    case pf4bit: return Image.convertToFormat(QImage::Format_Indexed8, SixteenColors());
    case pf8bit: return Image.convertToFormat(QImage::Format_Indexed8);
    case pf15bit: return Image.convertToFormat(QImage::Format_RGB555);
    case pf16bit: return Image.convertToFormat(QImage::Format_RGB16);
    default: return Image;
  }
}

// A BMP file of 4 bits a pixel (Indexed, at most 16 colours) or 16 (555, or 565 by bit fields),
// which Qt's writer does not make.
QByteArray EncodeBmp(const QImage& Image, int Bits, bool Rgb565) {
  const int width = Image.width(), height = Image.height();
  // Rows are padded to whole groups of 4 bytes. Nine pixels at 4 bits are 36 bits: (36 + 31) / 32
  // * 4 gives 8 bytes.
  const int stride = (width * Bits + 31) / 32 * 4;
  const int colors = Bits == 4 ? 16 : 0, masks = Rgb565 ? 3 : 0;
  // The pixels start after the 14-byte file header, the 40-byte info header and either the masks
  // or the colours: 54 + 64 = 118 for 4 bits, 54 + 12 = 66 for 565, and 54 for 555.
  const int offset = 14 + 40 + masks * 4 + colors * 4;
  QByteArray out;
  // Writes the low byte first whatever the machine's byte order: put(40, 4) appends 28 00 00 00.
  auto put = [&](uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) out.append(char((Value >> (8 * i)) & 0xFF));
  };
  out.append("BM");
  // The whole file's length. EncodedLength reads this field back to find where the bitmap ends
  // inside a longer stream.
  put(uint32_t(offset + stride * height), 4);
  put(0, 4);
  put(uint32_t(offset), 4);
  put(40, 4);
  put(uint32_t(width), 4);
  // A positive height means the rows run from the bottom up, so the pixel loop below must count y
  // downwards.
  put(uint32_t(height), 4);
  put(1, 2);
  put(uint32_t(Bits), 2);
  put(Rgb565 ? 3 : 0, 4);  // BI_BITFIELDS or BI_RGB
  put(uint32_t(stride * height), 4);
  put(2835, 4);
  put(2835, 4);
  put(uint32_t(colors), 4);
  put(0, 4);
  if (Rgb565) {
    put(0xF800, 4);
    put(0x07E0, 4);
    put(0x001F, 4);
  }
  const QList<QRgb> table = Image.colorTable();
  for (int i = 0; i < colors; ++i) {
    // A colour table shorter than sixteen is filled up with black, since the header has promised
    // sixteen entries and the pixel offset counts them.
    const QRgb c = i < table.size() ? table[i] : 0;
    // Entries are stored blue first: pure red becomes the value 0x00FF0000 and so the bytes 00 00
    // FF 00.
    put(uint32_t(qBlue(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qRed(c)) << 16, 4);
  }
  for (int y = height - 1; y >= 0; --y) {
    // Starting from zeros supplies the padding at the end of the row and lets the two nibbles of a
    // byte be combined with OR.
    QByteArray row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      if (Bits == 4) {
        const int index = Image.pixelIndex(x, y) & 0x0F;
        // The left pixel of a pair takes the high nibble: indices 9 and 12 at x = 0 and 1 give the
        // byte 0x9C.
        row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
      } else {
        const QRgb c = Image.pixel(x, y);
        // The low bits of each channel are dropped, and green keeps six bits in 565 but five in
        // 555. For (255, 128, 0) that is 31, 32, 0 and 0xFC00 in 565, but 31, 16, 0 and 0x7E00 in
        // 555.
        const uint32_t v = Rgb565 ? (qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3
                                  : (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3;
        row[2 * x] = char(v & 0xFF);
        row[2 * x + 1] = char(v >> 8);
      }
    }
    out.append(row);
  }
  return out;
}

// Returns null for bytes it does not know, and TPicture::LoadFromStream turns that into an
// exception. It may be given fewer bytes than a signature has; startsWith then simply fails.
TGraphicClass ClassForSignature(const QByteArray& head) {
  if (head.startsWith("BM")) return TBitmap::StaticClass();
  if (head.startsWith("\x89PNG")) return TPngImage::StaticClass();
  if (head.startsWith("\xFF\xD8")) return TJPEGImage::StaticClass();
  // The length is given because the signature begins with a zero byte, at which a plain C string
  // would end.
  if (head.startsWith(QByteArray("\0\0\1\0", 4))) return TIcon::StaticClass();
  if (head.startsWith("QPIC") || IsEnhancedMetafile(head) || IsWindowsMetafile(head))
    return TMetafile::StaticClass();
  return nullptr;
}

// The caller owns the result. A class that does not produce a TGraphic has its object freed before
// the exception, so nothing leaks.
TGraphic* NewGraphic(TGraphicClass cls) {
  TObject* object = cls->Create();
  if (auto* graphic = Is<TGraphic>(object)) return graphic;
  delete object;
  throw EInvalidGraphic(QStringLiteral("Invalid graphic format"));
}

}  // namespace

// ---- TGraphic ----

void TGraphic::SetModified(bool Value) {
  // Setting the flag goes through Changed and so notifies OnChange; clearing it is silent.
  if (Value) Changed(this);
  else FModified = false;
}

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::Changed(TObject*) {
  // The flag is set before the handler runs, so a handler that looks at it already sees the
  // graphic as modified.
  FModified = true;
  if (OnChange) OnChange(this);
}

bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  // Two empty graphics of one class are equal, and an empty one never equals a filled one.
  // Settling this first leaves only filled graphics to be saved and compared byte by byte.
  if (Empty() || Graphic->Empty()) return Empty() == Graphic->Empty();
  TMemoryStream a, b;
  SaveToStream(a);
  Graphic->SaveToStream(b);
  return a.Bytes() == b.Bytes();
}

void TGraphic::LoadFromFile(const String& Filename) {
  // The file is read into memory as a whole, so LoadFromStream may take everything up to the end
  // of the stream as its image.
  TMemoryStream stream(ReadFileBytes(Filename));
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const String& Filename) {
  // Encoding into memory first means that an encoding error is thrown before the file is touched.
  TMemoryStream stream;
  SaveToStream(stream);
  WriteFileAtomic(Filename, stream.Bytes());
}

namespace {

bool IsBitmapFormat(uint16_t AFormat) {
  return AFormat == CF_BITMAP || AFormat == CF_DIB || AFormat == CF_PICTURE;
}

bool IsMetafileFormat(uint16_t AFormat) {
  return AFormat == CF_ENHMETAFILE || AFormat == CF_METAFILEPICT;
}

[[noreturn]] void UnsupportedClipboardFormat() {
  throw EInvalidGraphic(QStringLiteral("Unsupported clipboard format"));
}

// A graphic takes a copy of the graphic of its kind that a handle names (0 empties it);
// EInvalidGraphic for a number that names none (forged, or the handle of a graphic since
// freed). AKind names the kind with its article.
template <class C>
void TakeHandle(C* AGraphic, int AHandle, const char* AKind) {
  if (AHandle == 0) {
    AGraphic->Assign(nullptr);
    return;
  }
  auto* source = static_cast<C*>(HandleToObject(AHandle, C::StaticClass()));
  if (!source)
    throw EInvalidGraphic(
        QStringLiteral("%1 is not the handle of %2").arg(AHandle).arg(QLatin1String(AKind)));
  // Given its own handle, a graphic stays as it is and sends no change notice.
  if (source != AGraphic) AGraphic->Assign(source);
}

QImage ClipboardImage() {
  const QImage image = Clipboard()->AsImage();
  if (image.isNull()) UnsupportedClipboardFormat();
  return image;
}

}  // namespace

void TGraphic::LoadFromClipboardFormat(uint16_t, int, int) { UnsupportedClipboardFormat(); }

void TGraphic::SaveToClipboardFormat(uint16_t&, int&, int&) { UnsupportedClipboardFormat(); }

void TGraphic::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  QPainter* p = ACanvas->Painter();
  // The painter belongs to the canvas and goes on being used, so the composition mode changed here
  // has to be put back. The image is stretched to fill Rect.
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(ToQRect(Rect), Image());
  p->restore();
}

// ---- TRasterGraphic ----

void TRasterGraphic::Assign(TPersistent* Source) {
  if (auto* graphic = Is<TGraphic>(Source)) {
    // Image() is virtual, so any kind of graphic can be the source; a metafile, for example, is
    // rendered to pixels at its own size.
    SetImage(graphic->Image());
    FTransparent = graphic->Transparent();
    // SetImage has already sent one notice, but before FTransparent was taken over. This one
    // reports the finished state.
    Changed(this);
    return;
  }
  if (!Source) {
    SetImage(QImage());
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TRasterGraphic::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  // Ends the canvas's painter while the image it draws on still exists; both branches below
  // replace that image.
  ReleaseDevice();
  // A QImage with a side of zero is null and cannot remember the other side, so both numbers are
  // kept apart from it.
  if (AWidth == 0 || AHeight == 0) {
    FImage = QImage();
    FEmptyWidth = AWidth;
    FEmptyHeight = AHeight;
  } else {
    QImage image(AWidth, AHeight, SizedImageFormat());
    image.fill(Qt::white);
    if (!FImage.isNull()) {
      QPainter p(&image);
      // Source mode copies the old pixels together with their alpha; the default mode would blend
      // translucent ones into the white. Content beyond a smaller size is cut off, and new area
      // stays white.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FImage);
    }
    PutImage(image);
  }
  Changed(this);
}

bool TRasterGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  // Pixels are compared directly instead of as encoded files. Settings such as Transparent or a
  // JPEG's compression quality do not count.
  return Image() == Graphic->Image();
}

void TRasterGraphic::SetImage(const QImage& Image) {
  ReleaseDevice();
  PutImage(Image);
  Changed(this);
}

QImage TRasterGraphic::Image() const { return FImage; }

void TRasterGraphic::LoadFromStream(TStream& Stream) {
  const int64_t start = Stream.Position();
  const QByteArray data = ReadRest(Stream);
  const QImage image = Decode(data, FileFormat());
  if (image.isNull()) throw EInvalidGraphic(InvalidMessage());
  // ReadRest went to the end, so the position is set just behind the image. A 1078-byte bitmap
  // read from position 100 leaves the stream at 1178, ready for whatever follows.
  Stream.SetPosition(start + EncodedLength(data));
  SetImage(image);
}

QByteArray TRasterGraphic::EncodeImage() const { return Encode(FImage, FileFormat()); }

// A kind with counted data has its byte count before its file in form files (bitmaps, JPEG).
void TRasterGraphic::ReadData(TStream& Stream) {
  if (!CountedData()) {
    LoadFromStream(Stream);
    return;
  }
  const int32_t size = Stream.ReadLE<int32_t>();
  // Checked before the buffer is allocated, so a count that exceeds what the stream holds cannot
  // ask for that much memory.
  if (size < 0 || size > Stream.Remaining()) throw EInvalidGraphic(InvalidMessage());
  // A count of zero stands for an empty graphic; WriteData writes it when SaveToStream has
  // produced nothing.
  if (size == 0) {
    SetImage(QImage());
    return;
  }
  QByteArray bytes(size, Qt::Uninitialized);
  Stream.ReadBuffer(bytes.data(), size);
  // LoadFromStream reads to the end of its stream. A stream of just the counted bytes keeps it
  // from swallowing the form data that follows.
  TMemoryStream data(bytes);
  LoadFromStream(data);
}

void TRasterGraphic::WriteData(TStream& Stream) {
  if (!CountedData()) {
    SaveToStream(Stream);
    return;
  }
  // The count comes before the data, so the image is encoded into memory first to learn its
  // length.
  TMemoryStream data;
  SaveToStream(data);
  Stream.WriteLE<int32_t>(int32_t(data.Size()));
  Stream.WriteBuffer(data.Memory(), data.Size());
}

void TRasterGraphic::SaveToStream(TStream& Stream) {
  if (Empty()) return;
  // EncodeImage reads FImage directly, so the painter has to be finished by then.
  ReleaseDevice();
  const QByteArray bytes = EncodeImage();
  Stream.WriteBuffer(bytes.constData(), bytes.size());
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }
TBitmap::~TBitmap() {
  // The canvas's painter must end before the pixels it draws on go.
  FCanvas.reset();
}

void TBitmap::Assign(TPersistent* Source) {
  if (auto* bitmap = Is<TBitmap>(Source)) {
    // The formats are taken over before the pixels, because SetImage asks ImageFormat, which
    // depends on both of them, how to store the image. Other kinds of source leave these settings
    // alone.
    FPixelFormat = bitmap->FPixelFormat;
    FAlphaFormat = bitmap->FAlphaFormat;
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    FIgnorePalette = bitmap->FIgnorePalette;
    FHandleType = bitmap->FHandleType;
  }
  TRasterGraphic::Assign(Source);
}

void TBitmap::LoadFromStream(TStream& Stream) {
  TRasterGraphic::LoadFromStream(Stream);
  if (DDBsOnly) SetHandleType(bmDDB);
}

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == FHandleType) return;
  FHandleType = Value;
  Changed(this);
}

void TBitmap::SetHandle(int Value) { TakeHandle(this, Value, "a bitmap"); }

void TBitmap::LoadFromClipboardFormat(uint16_t AFormat, int AData, int) {
  if (!IsBitmapFormat(AFormat)) UnsupportedClipboardFormat();
  // A nonzero number is the handle of a bitmap to copy; zero means the image is fetched from the
  // clipboard.
  if (AData != 0) SetHandle(AData);
  else SetImage(ClipboardImage());
}

void TBitmap::SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette) {
  AFormat = CF_BITMAP;
  // The handle names this very bitmap, not a copy. It is 0 for an empty bitmap, and then the
  // clipboard is left unchanged as well.
  AData = Handle();
  APalette = 0;
  if (!Empty()) Clipboard()->Assign(this);
}

QImage::Format TBitmap::ImageFormat() const {
  // Alpha is kept only when the bitmap is 32-bit and its alpha is not ignored. Both possible
  // results use 32 bits a pixel, which the loops that read rows as QRgb rely on.
  if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored) return QImage::Format_ARGB32;
  return QImage::Format_RGB32;
}

void TBitmap::SetImage(const QImage& Image) {
  ReleaseDevice();
  if (Image.isNull()) PutImage(QImage());
  else if (Image.hasAlphaChannel()) {
    PutImage(Image.convertToFormat(QImage::Format_ARGB32));
    // An image with alpha makes the bitmap 32-bit with defined alpha, whatever it was before.
    // Otherwise ImageFormat would answer RGB32 at the next conversion and the alpha would be lost.
    FPixelFormat = pf32bit;
    FAlphaFormat = afDefined;
  } else {
    // The pixel format stays as it was, and the image is stored in full colour even for a format
    // such as pf1bit; EncodeImage reduces it on saving.
    PutImage(Image.convertToFormat(ImageFormat()));
  }
  Changed(this);
}

QImage TBitmap::Image() const {
  // Even a reader needs the painter ended first, hence the cast in a const method. The canvas
  // object itself survives.
  const_cast<TBitmap*>(this)->ReleaseDevice();
  return FImage;
}

// Gives direct access to the stored image, so writing through the reference sends no change
// notice. Do not keep it across a call that replaces the image.
QImage& TBitmap::Pixels() {
  ReleaseDevice();
  return FImage;
}

void TBitmap::ReleaseDevice() {
  // Only the painter goes; pointers to the canvas stay valid, and CreateHandle can begin a new
  // painter on the image of that time.
  if (FCanvas && FCanvas->HandleAllocated()) FCanvas->SetHandle(0);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (FPixelFormat == Value) return;
  FPixelFormat = Value;
  // The pixels keep only the colours the format holds; they stay true colour to draw on.
  if (!FImage.isNull()) {
    ReleaseDevice();
    // FPixelFormat is already the new one here, so ImageFormat answers for it. The colours lost
    // are gone for good: going to pf1bit and back to pf32bit leaves a two-colour image.
    FImage = ReducedImage(FImage, Value).convertToFormat(ImageFormat());
  }
  Changed(this);
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (FAlphaFormat == Value) return;
  FAlphaFormat = Value;
  if (!FImage.isNull()) {
    ReleaseDevice();
    FImage = FImage.convertToFormat(ImageFormat());
  }
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  // Turning monochrome off gives pfDevice, not the format the bitmap had before.
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (FImage.isNull()) return clDefault;
  // Without a fixed colour the bottom left pixel decides. Its alpha is forced to full so that only
  // its colour counts.
  return QColorToColor(QColor(FImage.pixel(0, FImage.height() - 1) | 0xFF000000u));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  // Choosing a colour also chooses the mode: clDefault goes back to following the bottom left
  // pixel, and any other value stays fixed.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (FTransparentMode == Value) return;
  // Switching from automatic to fixed freezes the colour the bottom left pixel has now, so later
  // drawing there no longer changes it.
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

void TBitmap::Mask(TColor TransparentColor) {
  if (FImage.isNull()) return;
  ReleaseDevice();
  // Both sides of the comparison get full alpha, so 0x80FF00FF matches the key FF00FF. Matching
  // pixels become white and the rest black, the form in which TransparentStretchBlt expects a
  // mask.
  const QRgb key = ColorToQColor(TransparentColor).rgb() | 0xFF000000u;
  for (int y = 0; y < FImage.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
    for (int x = 0; x < FImage.width(); ++x)
      line[x] = (line[x] | 0xFF000000u) == key ? 0xFFFFFFFFu : 0xFF000000u;
  }
  Changed(this);
}

int TBitmap::Handle() const {
  // Zero for an empty bitmap fits TakeHandle, where a handle of 0 empties the receiver.
  return Empty() ? 0 : ObjectToHandle(const_cast<TBitmap*>(this));
}

void TBitmap::LoadFromResourceName(int, const String& ResName) {
  throw EInvalidGraphic(QStringLiteral("Resource %1 not found").arg(ResName));
}

void TBitmap::LoadFromResourceID(int, int ResID) {
  throw EInvalidGraphic(QStringLiteral("Resource %1 not found").arg(ResID));
}

String TBitmap::InvalidMessage() const { return QStringLiteral("Bitmap image is not valid"); }

QByteArray TBitmap::EncodeImage() const {
  // The file has the bitmap's depth; BMP keeps no alpha unless the bitmap has it.
  switch (FPixelFormat) {
    case pf1bit: case pf8bit: return Encode(ReducedImage(FImage, FPixelFormat), "BMP");
    case pf4bit: return EncodeBmp(ReducedImage(FImage, pf4bit), 4, false);
    // The 16-bit cases pass the true colour image, as EncodeBmp packs the channels itself. The
    // 4-bit case above must be reduced first because EncodeBmp reads palette indices there.
    case pf15bit: return EncodeBmp(FImage, 16, false);
    case pf16bit: return EncodeBmp(FImage, 16, true);
    default: break;
  }
  const QImage image = FImage.hasAlphaChannel() ? FImage
                                                : FImage.convertToFormat(QImage::Format_RGB888);
  return Encode(image, "BMP");
}

// A transparent bitmap leaves the pixels of its transparent colour out.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  if (!Transparent()) {
    TRasterGraphic::Draw(ACanvas, Rect);
    return;
  }
  // Works on a copy: scanLine detaches it from the bitmap's pixels, which stay unchanged. A
  // matching pixel is set to 0, fully transparent, so the blend below leaves the target visible
  // there.
  QImage image = Image().convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ColorToQColor(TransparentColor()).rgb() | 0xFF000000u;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = 0;
  }
  QPainter* p = ACanvas->Painter();
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(ToQRect(Rect), image);
  p->restore();
}

// ---- TBitmapCanvas ----

namespace {
// The bitmap canvases there are, for FreeMemoryContexts.
std::set<TBitmapCanvas*>& BitmapCanvases() {
  static std::set<TBitmapCanvas*> canvases;
  return canvases;
}
}  // namespace

TBitmapCanvas::TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {
  BitmapCanvases().insert(this);
}

TBitmapCanvas::~TBitmapCanvas() {
  // Leaving the set first keeps FreeMemoryContexts from reaching a canvas that is being destroyed.
  BitmapCanvases().erase(this);
  SetHandle(0);
}

void FreeMemoryContexts() {
  // A locked canvas is in use and keeps its painter. Ending a painter does not destroy its canvas,
  // so the set is not altered while it is walked.
  for (TBitmapCanvas* canvas : BitmapCanvases())
    if (canvas->HandleAllocated() && canvas->LockCount() == 0) canvas->SetHandle(0);
}

void TBitmapCanvas::CreateHandle() {
  // An empty bitmap has nothing to paint on, so the canvas is left without a painter; a failed
  // begin ends the same way. Otherwise the painter draws on the bitmap's image in place.
  if (FBitmap->FImage.isNull()) return;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(&FBitmap->FImage)) return;
  SetOwnPainter(std::move(painter));
}

// ---- TIcon ----

int TIcon::Handle() const { return Empty() ? 0 : ObjectToHandle(const_cast<TIcon*>(this)); }

void TIcon::SetHandle(int Value) { TakeHandle(this, Value, "an icon"); }

void TIcon::LoadFromResourceName(int, const String& ResName) {
  throw EInvalidGraphic(QStringLiteral("Resource %1 not found").arg(ResName));
}

void TIcon::LoadFromResourceID(int, int ResID) {
  throw EInvalidGraphic(QStringLiteral("Resource %1 not found").arg(ResID));
}

void TIcon::AssignTo(TPersistent* Dest) {
  if (auto* bitmap = Is<TBitmap>(Dest)) {
    bitmap->SetImage(Image());
    return;
  }
  TRasterGraphic::AssignTo(Dest);
}

// Icons are at most 256 pixels a side.
QByteArray TIcon::EncodeImage() const {
  // Only the copy to be written is scaled, and its proportions are kept: 512 x 128 is saved as 256
  // x 64.
  QImage image = FImage;
  if (image.width() > 256 || image.height() > 256)
    image = image.scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return Encode(image, "ICO");
}

// ---- TJPEGImage ----

void TJPEGImage::SetCompressionQuality(int Value) {
  // Out-of-range values are pulled in, so 0 becomes 1 and 150 becomes 100. The value matters only
  // when the image is next encoded, and no change notice is sent.
  FCompressionQuality = std::clamp(Value, 1, 100);
}

void TJPEGImage::SetGrayscale(bool Value) {
  if (FGrayscale == Value) return;
  FGrayscale = Value;
  // The stored pixels themselves lose their colour, so setting the property back to false does not
  // bring it back.
  if (Value && !FImage.isNull()) FImage = FImage.convertToFormat(QImage::Format_Grayscale8);
  Changed(this);
}

QByteArray TJPEGImage::EncodeImage() const {
  return Encode(FImage, "JPEG", FCompressionQuality);
}

// ---- TMetafile ----

TMetafile::TMetafile() : FPicture(std::make_unique<QPicture>()) {}
TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source) {
  if (auto* metafile = Is<TMetafile>(Source)) {
    *FPicture = *metafile->FPicture;
    FWidth = metafile->FWidth;
    FHeight = metafile->FHeight;
    FCreatedBy = metafile->FCreatedBy;
    FDescription = metafile->FDescription;
    FEnhanced = metafile->FEnhanced;
    FInch = metafile->FInch;
    FLogPixels = metafile->FLogPixels;
    Changed(this);
    return;
  }
  if (!Source) {
    Clear();
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::Clear() {
  *FPicture = QPicture();
  FWidth = FHeight = 0;
  FInch = 0;
  FLogPixels = ScreenLogPixels;
  FCreatedBy.clear();
  FDescription.clear();
  Changed(this);
}

// The recording decides, not the size: after SetSize alone a metafile is still empty, and one with
// a recording may still have a side of zero.
bool TMetafile::Empty() const { return FPicture->isNull(); }

void TMetafile::SetSize(int AWidth, int AHeight) {
  // The recording is not touched; the size is the frame Draw fits into its rectangle. Doubling the
  // width from 100 to 200 therefore halves the drawing's width in the same rectangle.
  FWidth = std::max(0, AWidth);
  FHeight = std::max(0, AHeight);
  Changed(this);
}

// Hundredths of a millimetre at 96 DPI.
void TMetafile::SetInch(uint16_t Value) {
  if (Value == FInch) return;
  if (FInch > 0 && Value > 0) {
    // Width times inch stays the same: 200 at 1440 becomes 400 at 720. The product is formed in 64
    // bits so that it cannot overflow, and a zero on either side changes only FInch.
    FWidth = int(int64_t(FWidth) * FInch / Value);
    FHeight = int(int64_t(FHeight) * FInch / Value);
  }
  FInch = Value;
  Changed(this);
}

// In hundredths of a millimetre, 2540 to the inch: 96 pixels at 96 pixels an inch give 2540. The
// division drops fractions, so a value set and read back can come out smaller.
int TMetafile::MMWidth() const { return FWidth * 2540 / FLogPixels; }
void TMetafile::SetMMWidth(int Value) { SetSize(Value * FLogPixels / 2540, FHeight); }
int TMetafile::MMHeight() const { return FHeight * 2540 / FLogPixels; }
void TMetafile::SetMMHeight(int Value) { SetSize(FWidth, Value * FLogPixels / 2540); }

int TMetafile::Handle() const {
  return Empty() ? 0 : ObjectToHandle(const_cast<TMetafile*>(this));
}

void TMetafile::SetHandle(int Value) { TakeHandle(this, Value, "a metafile"); }

void TMetafile::LoadFromClipboardFormat(uint16_t AFormat, int AData, int) {
  if (!IsMetafileFormat(AFormat)) UnsupportedClipboardFormat();
  if (AData != 0) {
    SetHandle(AData);
    return;
  }
  const QImage image = ClipboardImage();
  QPicture recording;
  {
    // The inner block ends the painter, which completes the recording before it is copied. The
    // clipboard's image becomes a recording with a single drawing step.
    QPainter painter(&recording);
    painter.drawImage(0, 0, image);
  }
  *FPicture = recording;
  FWidth = image.width();
  FHeight = image.height();
  FCreatedBy.clear();
  FDescription.clear();
  Changed(this);
}

void TMetafile::SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette) {
  AFormat = CF_ENHMETAFILE;
  AData = Handle();
  APalette = 0;
  if (!Empty()) Clipboard()->Assign(this);
}

void TMetafile::LoadFromStream(TStream& Stream) {
  const QByteArray data = ReadRest(Stream);
  const bool enhanced = IsEnhancedMetafile(data);
  if (enhanced || IsWindowsMetafile(data)) {
    // Everything is read and replayed into local objects first, so an exception on the way leaves
    // the metafile as it was.
    const TMetaRecording recording =
        enhanced ? ReadEnhancedMetafile(data) : ReadWindowsMetafile(data);
    QPicture picture;
    {
      QPainter painter(&picture);
      PlayRecording(recording, painter);
    }
    *FPicture = picture;
    FWidth = recording.Size.width();
    FHeight = recording.Size.height();
    FCreatedBy = recording.CreatedBy;
    FDescription = recording.Description;
    FInch = uint16_t(recording.Inch);
    FEnhanced = enhanced;
    FLogPixels = ScreenLogPixels;
    Changed(this);
    return;
  }
  QPicture picture;
  picture.setData(data.constData(), uint(data.size()));
  if (picture.isNull())
    throw EInvalidGraphic(QStringLiteral("Metafile is not valid"));
  *FPicture = picture;
  FInch = 0;
  const QRect bounds = picture.boundingRect();
  // Drawing starts at (0, 0), so the size runs from there to the far edge and not just over the
  // bounds. Contents from x = 10 to 49 give a width of 50.
  FWidth = bounds.right() + 1;
  FHeight = bounds.bottom() + 1;
  Changed(this);
}

// An enhanced metafile is written as EMF; the other kind keeps Qt's picture format, as
// Windows metafiles are only read here.
void TMetafile::SaveToStream(TStream& Stream) {
  if (Empty()) return;
  if (!FEnhanced) {
    Stream.WriteBuffer(FPicture->data(), FPicture->size());
    return;
  }
  // The recording is replayed to produce the records to write; see Records.
  const QByteArray emf = WriteEnhancedMetafile(Records());
  Stream.WriteBuffer(emf.constData(), emf.size());
}

TMetaRecording TMetafile::Records() const {
  const QSize size(FWidth, FHeight);
  TMetaRecording recording =
      RecordDrawing(size, [this](QPainter& Painter) { Painter.drawPicture(0, 0, *FPicture); });
  recording.CreatedBy = FCreatedBy;
  recording.Description = FDescription;
  return recording;
}

QImage TMetafile::Image() const {
  if (Empty() || FWidth <= 0 || FHeight <= 0) return QImage();
  QImage image(FWidth, FHeight, QImage::Format_ARGB32);
  // Places the recording does not paint stay transparent. The drawing is not scaled here, so
  // whatever lies beyond the metafile's size is cut off.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.drawPicture(0, 0, *FPicture);
  return image;
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || FWidth <= 0 || FHeight <= 0) return;
  QPainter* p = ACanvas->Painter();
  p->save();
  // Moving before scaling keeps the offset in the target's units. A metafile 100 wide in a
  // rectangle 200 wide is scaled by 2, and the test above keeps zero out of the divisions.
  p->translate(Rect.Left, Rect.Top);
  p->scale(double(Rect.Width()) / FWidth, double(Rect.Height()) / FHeight);
  p->drawPicture(0, 0, *FPicture);
  p->restore();
}

// ---- TMetafileCanvas ----

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, int ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, {}, {}) {}

namespace {
// The resolution of a reference device: its canvas's font's (a printer's page has the
// printer's); the screen's for 0 or a number that names no canvas.
int ReferenceLogPixels(int ReferenceDevice) {
  auto* canvas = static_cast<TCanvas*>(HandleToObject(ReferenceDevice, TCanvas::StaticClass()));
  const int pixels = canvas ? canvas->Font()->PixelsPerInch() : 0;
  return pixels > 0 ? pixels : ScreenLogPixels;
}
}  // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, int ReferenceDevice,
                                 const String& CreatedBy, const String& Description)
    : FMetafile(AMetafile),
      FCreatedBy(CreatedBy),
      FDescription(Description),
      FLogPixels(ReferenceLogPixels(ReferenceDevice)) {
  // The font keeps its size in points, in the device's pixels.
  const int size = Font()->Size();
  // Setting the size again recomputes the height for the new resolution: 12 points are 16 pixels
  // at 96 an inch and 100 at 600.
  Font()->SetPixelsPerInch(FLogPixels);
  Font()->SetSize(size);
}

TMetafileCanvas::~TMetafileCanvas() {
  // The drawing reaches the metafile only when the canvas is destroyed, so the metafile must
  // outlive it. A canvas that was never drawn on leaves the metafile as it was.
  if (!FRecording) return;
  // Ends the painter first; until then the recording is not complete.
  SetHandle(0);
  if (FMetafile) {
    *FMetafile->FPicture = *FRecording;
    FMetafile->FCreatedBy = FCreatedBy;
    FMetafile->FDescription = FDescription;
    FMetafile->FLogPixels = FLogPixels;
    // A size set beforehand is kept; otherwise it is taken from what was drawn, measured from the
    // origin.
    if (FMetafile->FWidth <= 0 || FMetafile->FHeight <= 0) {
      const QRect bounds = FRecording->boundingRect();
      FMetafile->FWidth = bounds.right() + 1;
      FMetafile->FHeight = bounds.bottom() + 1;
    }
    FMetafile->Changed(FMetafile);
  }
}

void TMetafileCanvas::CreateHandle() {
  // A recording that exists is also the destructor's sign that there is something to hand over.
  if (!FRecording) FRecording = std::make_unique<QPicture>();
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(FRecording.get())) return;
  SetOwnPainter(std::move(painter));
}

// ---- TPicture ----

TPicture::~TPicture() { delete FGraphic; }

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// Takes ownership of the new graphic and frees the old one, so pointers got earlier from Bitmap,
// Icon or Metafile become invalid. Passing the current graphic would free it, which SetGraphic
// avoids by checking first.
void TPicture::TakeGraphic(TGraphic* Graphic) {
  delete FGraphic;
  FGraphic = Graphic;
  if (FGraphic) {
    FGraphic->OnChange = Bind<&TPicture::Changed>(this);
    FGraphic->OnProgress = OnProgress;
  }
  Changed(this);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    TakeGraphic(nullptr);
  } else if (auto* picture = Is<TPicture>(Source)) {
    SetGraphic(picture->FGraphic);
  } else if (auto* graphic = Is<TGraphic>(Source)) {
    SetGraphic(graphic);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  // The caller keeps its graphic and the picture stores a copy. The copy is finished before the
  // current graphic is freed, so an exception from Assign leaves the picture unchanged.
  std::unique_ptr<TGraphic> copy;
  if (Value) {
    copy.reset(NewGraphic(Value->ClassType()));
    copy->Assign(Value);
  }
  TakeGraphic(copy.release());
}

void TPicture::ForceType(TGraphicClass GraphicClass) {
  // A graphic of another kind is not converted but replaced by a new, empty one. Asking a picture
  // that holds a PNG for its Bitmap therefore discards the PNG. The casts in Bitmap, Icon and
  // Metafile rest on this check.
  if (FGraphic && FGraphic->InheritsFrom(GraphicClass)) return;
  TakeGraphic(NewGraphic(GraphicClass));
}

TBitmap* TPicture::Bitmap() {
  ForceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  ForceType(TIcon::StaticClass());
  return static_cast<TIcon*>(FGraphic);
}

TMetafile* TPicture::Metafile() {
  ForceType(TMetafile::StaticClass());
  return static_cast<TMetafile*>(FGraphic);
}

void TPicture::LoadFromFile(const String& Filename) {
  // The extension comes with its dot, so "Photo.JPG" yields ".JPG" and then "jpg". It only picks
  // the class; a raster graphic may still recognise another format from the content.
  const String ext = ExtractFileExt(Filename).mid(1).toLower();
  TGraphicClass cls = nullptr;
  for (const TFileFormat& f : FileFormats())
    if (f.Extension == ext) {
      cls = f.GraphicClass;
      break;
    }
  if (!cls) throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(ext));
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  // Set by hand because TakeGraphic, which also sets it, runs only after loading. Until then the
  // old graphic stays, so a failed load loses nothing.
  graphic->OnProgress = OnProgress;
  graphic->LoadFromFile(Filename);
  TakeGraphic(graphic.release());
}

void TPicture::SaveToFile(const String& Filename) {
  if (FGraphic) FGraphic->SaveToFile(Filename);
}

void TPicture::LoadFromStream(TStream& Stream) {
  const int64_t start = Stream.Position();
  QByteArray head(44, '\0');
  // A short stream gives fewer than 44 bytes, and the signature test must not see the filling
  // zeros. The position is then put back, because the graphic reads its own header again.
  head.truncate(int(Stream.Read(head.data(), 44)));
  Stream.SetPosition(start);
  const TGraphicClass cls = ClassForSignature(head);
  if (!cls) throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  graphic->LoadFromStream(Stream);
  TakeGraphic(graphic.release());
}

void TPicture::SaveToStream(TStream& Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::LoadFromClipboardFormat(uint16_t AFormat, int AData, int APalette) {
  if (!SupportsClipboardFormat(AFormat)) UnsupportedClipboardFormat();
  std::unique_ptr<TGraphic> graphic(NewGraphic(
      IsMetafileFormat(AFormat) ? TMetafile::StaticClass() : TBitmap::StaticClass()));
  graphic->LoadFromClipboardFormat(AFormat, AData, APalette);
  TakeGraphic(graphic.release());
}

void TPicture::SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette) {
  if (FGraphic) FGraphic->SaveToClipboardFormat(AFormat, AData, APalette);
}

bool TPicture::SupportsClipboardFormat(uint16_t AFormat) {
  return IsBitmapFormat(AFormat) || IsMetafileFormat(AFormat);
}

void TPicture::RegisterFileFormat(const String& Extension, const String& Description,
                                  TGraphicClass GraphicClass) {
  // Added at the end, so an earlier entry with the same extension goes on winning in LoadFromFile.
  // The extension is to be given without its dot.
  FileFormats().push_back({Extension.toLower(), Description, GraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
  // Removes entries for descendants of the class too. Form data can still name the class, as that
  // lookup does not use this list.
  std::erase_if(FileFormats(),
                [&](const TFileFormat& f) { return f.GraphicClass->InheritsFrom(GraphicClass); });
}

void TGraphic::DefineProperties(TFiler* Filer) {
  Filer->DefineBinaryProperty(
      QStringLiteral("Data"), [this](TStream& s) { ReadData(s); },
      [this](TStream& s) { WriteData(s); }, !Empty());
}

void TPicture::DefineProperties(TFiler* Filer) {
  // WriteData uses the graphic without testing for null and relies on this flag to be called only
  // when there is one.
  const bool hasData = FGraphic && !FGraphic->Empty();
  Filer->DefineBinaryProperty(
      QStringLiteral("Data"), [this](TStream& s) { ReadData(s); },
      [this](TStream& s) { WriteData(s); }, hasData);
}

void TPicture::ReadData(TStream& Stream) {
  // The data starts with the length of a class name and the name itself, such as 7 and "TBitmap",
  // followed by the graphic's own data.
  const uint8_t length = Stream.ReadByte();
  QByteArray name(length, Qt::Uninitialized);
  Stream.ReadBuffer(name.data(), length);
  const TClass cls = GetClass(String::fromLatin1(name));
  // Being registered is not enough: TPicture is registered as well, but it is not a graphic and is
  // refused here.
  if (!cls || !cls->InheritsFrom(TGraphic::StaticClass()))
    throw EInvalidGraphic(QStringLiteral("Invalid graphic format"));
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  graphic->ReadData(Stream);
  TakeGraphic(graphic.release());
}

void TPicture::WriteData(TStream& Stream) {
  const QByteArray name = FGraphic->ClassName().toLatin1();
  Stream.WriteByte(uint8_t(name.size()));
  Stream.WriteBuffer(name.constData(), name.size());
  FGraphic->WriteData(Stream);
}

// ---- routines ----

String GraphicFilter(TGraphicClass GraphicClass) {
  // For TPngImage the result is "All (*.png)|*.png|Portable Network Graphics (*.png)|*.png".
  // Descendants of the class are included, and a class without entries gives an empty text.
  QStringList masks, parts;
  for (const TFileFormat& f : FileFormats()) {
    if (!f.GraphicClass->InheritsFrom(GraphicClass)) continue;
    const String mask = QStringLiteral("*.") + f.Extension;
    masks << mask;
    parts << QStringLiteral("%1 (%2)|%2").arg(f.Description, mask);
  }
  if (masks.isEmpty()) return {};
  const String all = masks.join(QLatin1Char(';'));
  return QStringLiteral("All (%1)|%1|").arg(all) + parts.join(QLatin1Char('|'));
}

String GraphicExtension(TGraphicClass GraphicClass) {
  // Looks for exactly this class, so a base class such as TGraphic gives an empty text, unlike in
  // GraphicFilter and GraphicFileMask.
  for (const TFileFormat& f : FileFormats())
    if (f.GraphicClass == GraphicClass) return f.Extension;
  return {};
}

String GraphicFileMask(TGraphicClass GraphicClass) {
  QStringList masks;
  for (const TFileFormat& f : FileFormats())
    if (f.GraphicClass->InheritsFrom(GraphicClass)) masks << QStringLiteral("*.") + f.Extension;
  return masks.join(QLatin1Char(';'));
}

int SystemPalette16 = 0;
bool DDBsOnly = false;

namespace {
TBitmap* BitmapOfHandle(int handle) {
  return static_cast<TBitmap*>(HandleToObject(handle, TBitmap::StaticClass()));
}
TCanvas* CanvasOfHandle(int handle) {
  return static_cast<TCanvas*>(HandleToObject(handle, TCanvas::StaticClass()));
}
constexpr uint32_t DIBHeaderSize = 40;
}  // namespace

void GetDIBSizes(int Bitmap, uint32_t& InfoHeaderSize, uint32_t& ImageSize) {
  TBitmap* bitmap = BitmapOfHandle(Bitmap);
  if (!bitmap) throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
  InfoHeaderSize = DIBHeaderSize;
  // Sizes are for 32 bits a pixel whatever the bitmap's own format, as GetDIB writes it: 10 x 5
  // pixels take 40 * 5 = 200 bytes.
  ImageSize = uint32_t(BytesPerScanline(bitmap->Width(), 32, 32)) * uint32_t(bitmap->Height());
}

bool GetDIB(int Bitmap, int, QByteArray& BitmapInfo, QByteArray& Bits) {
  TBitmap* bitmap = BitmapOfHandle(Bitmap);
  // An unknown handle is reported by the result here, whereas GetDIBSizes throws for it.
  if (!bitmap) return false;
  uint32_t headerSize = 0, imageSize = 0;
  GetDIBSizes(Bitmap, headerSize, imageSize);
  const QImage image = bitmap->Image().convertToFormat(QImage::Format_ARGB32);
  TMemoryStream header;
  header.WriteLE<uint32_t>(DIBHeaderSize);
  header.WriteLE<int32_t>(image.width());
  header.WriteLE<int32_t>(image.height());  // positive: rows run bottom-up
  header.WriteLE<uint16_t>(1);
  header.WriteLE<uint16_t>(32);
  header.WriteLE<uint32_t>(0);  // uncompressed
  header.WriteLE<uint32_t>(imageSize);
  for (int i = 0; i < 4; ++i) header.WriteLE<uint32_t>(0);
  BitmapInfo = header.Bytes();
  Bits = QByteArray(qsizetype(imageSize), '\0');
  const int stride = BytesPerScanline(image.width(), 32, 32);
  for (int y = 0; y < image.height(); ++y) {
    // The first row written is the image's last, matching the positive height in the header.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(image.height() - 1 - y));
    uint8_t* out = reinterpret_cast<uint8_t*>(Bits.data()) + qsizetype(y) * stride;
    for (int x = 0; x < image.width(); ++x) {
      // Bytes go out as blue, green, red, alpha: the pixel 0x80FF4020 becomes 20 40 FF 80.
      out[4 * x] = uint8_t(qBlue(line[x]));
      out[4 * x + 1] = uint8_t(qGreen(line[x]));
      out[4 * x + 2] = uint8_t(qRed(line[x]));
      out[4 * x + 3] = uint8_t(qAlpha(line[x]));
    }
  }
  return true;
}

bool TransparentStretchBlt(int DstDC, int DstX, int DstY, int DstW, int DstH, int SrcDC,
                           int SrcX, int SrcY, int SrcW, int SrcH, int MaskDC, int MaskX,
                           int MaskY) {
  TCanvas* target = CanvasOfHandle(DstDC);
  TCanvas* source = CanvasOfHandle(SrcDC);
  TCanvas* mask = CanvasOfHandle(MaskDC);
  if (!target || !source || !mask || SrcW <= 0 || SrcH <= 0) return false;
  QImage part = source->CopyImage(Bounds(SrcX, SrcY, SrcW, SrcH));
  // The mask part has the source's size, not the target's, so the two match pixel for pixel.
  // Stretching comes only with the final drawing, after the holes are cut.
  const QImage holes = mask->CopyImage(Bounds(MaskX, MaskY, SrcW, SrcH));
  if (part.isNull() || holes.isNull()) return false;
  part = part.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < part.height() && y < holes.height(); ++y) {
    // Where the mask is white the source pixel becomes fully transparent and the target shows
    // through. The loops stop at the smaller of the two images.
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width() && x < holes.width(); ++x)
      if ((holes.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) line[x] = 0;
  }
  QPainter* p = target->Painter();
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->drawImage(QRect(DstX, DstY, DstW, DstH), part);
  p->restore();
  return true;
}

TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor) {
  struct TPattern {
    TColor Bk, Fg;
    std::unique_ptr<TBitmap> Bitmap;
  };
  // Bitmaps are kept for the life of the program and shared by everyone asking for the same two
  // colours, so callers must neither free nor paint on them. A growing vector moves only the
  // owning pointers, so bitmaps handed out stay where they are.
  static std::vector<TPattern> patterns;
  for (TPattern& p : patterns)
    if (p.Bk == BkColor && p.Fg == FgColor) return p.Bitmap.get();
  auto bitmap = std::make_unique<TBitmap>(8, 8);
  QImage& image = bitmap->Pixels();
  const QRgb bk = ColorToQColor(BkColor).rgb(), fg = ColorToQColor(FgColor).rgb();
  // A checkerboard: (0, 0) takes the background, (1, 0) and (0, 1) the foreground.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixel(x, y, ((x + y) & 1) ? fg : bk);
  patterns.push_back({BkColor, FgColor, std::move(bitmap)});
  return patterns.back().Bitmap.get();
}

int BytesPerScanline(int PixelsPerScanline, int BitsPerPixel, int Alignment) {
  if (Alignment <= 0) Alignment = 32;
  // Alignment is in bits, and zero or less means 32. Five pixels of 24 bits are 120 bits, rounded
  // up to 128, or 16 bytes.
  const int bits = (PixelsPerScanline * BitsPerPixel + Alignment - 1) / Alignment * Alignment;
  return bits / 8;
}

}  // namespace orv
