// The Graphics wrappers that are not mechanical, and the default-font record's wrapper.

#include "bindings/graphics_library.h"
#include "bindings/frame/script_files.h"
#include "platform/rtl/exceptions.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TFontDataWrapper, "Bindings", ORV_PROPERTY(Handle, Handle, Handle),
                        ORV_PROPERTY(Height, Height, Height),
                        ORV_PROPERTY(Orientation, Orientation, Orientation),
                        ORV_PROPERTY(Pitch, Pitch, Pitch), ORV_PROPERTY(Charset, Charset, Charset),
                        ORV_PROPERTY(Quality, Quality, Quality))

TFontDataWrapper::TFontDataWrapper(const TFontData& ARecord)
    : Handle(ARecord.Handle),
      Height(ARecord.Height),
      Orientation(ARecord.Orientation),
      Pitch(uint8_t(ARecord.Pitch)),
      Charset(uint8_t(ARecord.Charset)),
      Quality(uint8_t(ARecord.Quality)) {}

TFontData TFontDataWrapper::ObjToRec(TFontData ARecord) const {
  ARecord.Handle = Handle;
  ARecord.Height = Height;
  ARecord.Orientation = Orientation;
  ARecord.Pitch = TFontPitch(Pitch);
  ARecord.Charset = TFontCharset(Charset);
  ARecord.Quality = TFontQuality(Quality);
  return ARecord;
}

namespace graphicsobj {
ORV_IMPLEMENT_CLASS(EInvalidGraphic, "Graphics")
ORV_IMPLEMENT_CLASS(EInvalidGraphicOperation, "Graphics")
}  // namespace graphicsobj

namespace binding {

void StoreFontData(const TFontData& AData) {
  TFontDataWrapper carried(AData);
  DefFontData() = carried.ObjToRec(DefFontData());
}

void DIBSizes(int32_t Bitmap, int32_t& InfoHeaderSize, int32_t& ImageSize) {
  uint32_t header = uint32_t(InfoHeaderSize), image = uint32_t(ImageSize);
  GetDIBSizes(Bitmap, header, image);
  InfoHeaderSize = int32_t(header);
  ImageSize = int32_t(image);
}

// An alignment that is no power of two would pad nonsensically, so it is refused.
int32_t BytesPerScanline(int32_t PixelsPerScanline, int32_t BitsPerPixel, int32_t Alignment) {
  if (Alignment <= 0 || Alignment > 64 || (Alignment & (Alignment - 1)))
    throw EInvalidOperation(QStringLiteral("Invalid scan line alignment: %1").arg(Alignment));
  const int64_t bits = int64_t(PixelsPerScanline) * BitsPerPixel;
  return int32_t(((bits + Alignment - 1) & ~int64_t(Alignment - 1)) / 8);
}

}  // namespace binding

// The header and the pixel rows come back as texts of one byte per character, as untyped
// buffers do; nothing is written into storage of the script's.
void TatGraphicsLibrary::__GetDIB(TatVirtualMachine* M) {
  QByteArray info, bits;
  const bool done = GetDIB(binding::ArgInteger(M, 0), binding::ArgInteger(M, 1), info, bits);
  M->ReturnOutputArg(Variant(done));
  M->SetInputArg(2, binding::BufferValue(info));
  M->SetInputArg(3, binding::BufferValue(bits));
}

namespace {

// TextRect with its rectangle and text written back as the platform left them: the rectangle
// first, as a new record object, then the text.
void CanvasTextRect(TatVirtualMachine* M, TCanvas* ACanvas) {
  TRect rect = binding::ArgRecord<TRectWrapper>(M, 0, true);
  String text = binding::ArgString(M, 1);
  TTextFormat format;
  if (M->InputArgCount() > 2) format = binding::ArgSet<TTextFormat>(M, 2);
  ACanvas->TextRect(rect, text, format);
  M->SetInputArg(0, binding::RecordResult<TRectWrapper>(M->Scripter(), rect));
  M->SetInputArg(1, Variant(text));
}

}  // namespace

void TatGraphicsLibrary::__TCustomCanvasTextRect(TatVirtualMachine* M) {
  CanvasTextRect(M, binding::Self<TCanvas>(M));
}

void TatGraphicsLibrary::__TCanvasTextRect(TatVirtualMachine* M) {
  CanvasTextRect(M, binding::Self<TCanvas>(M));
}

// A graphic is made of the class the script named; TGraphic itself is abstract.
void TatGraphicsLibrary::__TGraphicCreate(TatVirtualMachine* M) {
  const TClass ref = binding::ClassToBuild(M, TGraphic::StaticClass());
  if (!ref->CanCreate())
    throw EAbstractError(
        QStringLiteral("Abstract error: %1 cannot be created").arg(ref->ClassName()));
  TObject* object = ref->Create();
  object->AfterConstruction();
  M->ReturnOutputArg(ObjectToVar(object));
}

}  // namespace orv
