#pragma once
// Images: TGraphic and its kinds (bitmaps, icons, PNG and JPEG images, metafiles) and TPicture,
// which holds any of them and streams it in form files. Pixels live in a QImage and go to and
// from files through Qt's image formats.

#include "platform/gui/graphics.h"
#include "platform/rtl/exceptions.h"

#include <QImage>
#include <memory>

class QPicture;

namespace orv {

class TStream;
class TGraphic;
using TGraphicClass = TClass;

ORV_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
ORV_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

ORV_ENUM(TProgressStage, psStarting, psRunning, psEnding)
ORV_ENUM(TBitmapHandleType, bmDIB, bmDDB)
ORV_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit,
         pfCustom)
ORV_ENUM(TAlphaFormat, afIgnored, afDefined, afPremultiplied)
ORV_ENUM(TTransparentMode, tmAuto, tmFixed)

ORV_EVENT(TProgressEvent, void(TObject* Sender, TProgressStage Stage, uint8_t PercentDone,
                               bool RedrawNow, const TRect& R, const String& Msg))

class TGraphic : public TPersistent {
  ORV_CLASS(TGraphic, TPersistent)
public:
  TGraphic() = default;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual void SetWidth(int Value) { SetSize(Value, Height()); }
  virtual int Height() const = 0;
  virtual void SetHeight(int Value) { SetSize(Width(), Value); }
  virtual void SetSize(int AWidth, int AHeight) = 0;
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  virtual bool SupportsPartialTransparency() const { return false; }
  // Palettes do not exist on this platform: always 0, and setting one is ignored.
  int Palette() const { return 0; }
  void SetPalette(int) {}
  bool PaletteModified() const { return FPaletteModified; }
  void SetPaletteModified(bool Value) { FPaletteModified = Value; }
  // Same class and the same image data.
  virtual bool Equals(TGraphic* Graphic);

  void LoadFromFile(const String& Filename);
  // Written whole or not at all.
  void SaveToFile(const String& Filename);
  virtual void LoadFromStream(TStream& Stream) = 0;
  virtual void SaveToStream(TStream& Stream) = 0;
  // A graphic and the clipboard: saving puts the graphic on the clipboard (scripts have no
  // other way there) and gives its format and its own handle as the data; loading takes the
  // graphic a handle names, or with AData 0 the picture the clipboard carries. Kinds without a
  // clipboard format (icons, PNG and JPEG images) raise EInvalidGraphic "Unsupported clipboard
  // format", as does a format the kind does not read.
  virtual void LoadFromClipboardFormat(uint16_t AFormat, int AData, int APalette);
  virtual void SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette);

  // The pixels as they are drawn (null for an empty graphic).
  virtual QImage Image() const = 0;
  // Draws the graphic scaled into Rect of the canvas.
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect);

  // The form-file image data (TPicture's "Data" property carries it after the class name).
  virtual void ReadData(TStream& Stream) { LoadFromStream(Stream); }
  virtual void WriteData(TStream& Stream) { SaveToStream(Stream); }

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  virtual void Changed(TObject* Sender);
  // A graphic property of its own (a button's glyph) carries its image as "Data".
  void DefineProperties(TFiler* Filer) override;

  bool FModified = false;
  bool FTransparent = false;
  bool FPaletteModified = false;
};

// A picture held as raster pixels in a QImage; the kinds differ in their file format.
class TRasterGraphic : public TGraphic {
  ORV_CLASS(TRasterGraphic, TGraphic)
public:
  TRasterGraphic() = default;
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return FImage.isNull(); }
  int Width() const override { return FImage.isNull() ? FEmptyWidth : FImage.width(); }
  int Height() const override { return FImage.isNull() ? FEmptyHeight : FImage.height(); }
  // New pixels (growing) are white; the old picture keeps its place at the top left. A size
  // with one side 0 leaves the graphic empty but keeps the other side, so that setting Width
  // and then Height of an empty graphic gives it that size.
  void SetSize(int AWidth, int AHeight) override;
  bool Equals(TGraphic* Graphic) override;
  bool SupportsPartialTransparency() const override { return FImage.hasAlphaChannel(); }
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  QImage Image() const override;
  // Replaces the pixels (a null image empties the graphic).
  virtual void SetImage(const QImage& Image);
  void ReadData(TStream& Stream) override;
  void WriteData(TStream& Stream) override;

protected:
  // Whether the form-file data carries the byte count before the file.
  virtual bool CountedData() const { return false; }
  // The Qt format name the kind writes ("BMP", "PNG" ...) and its error for unreadable data.
  virtual const char* FileFormat() const = 0;
  virtual String InvalidMessage() const = 0;
  virtual QByteArray EncodeImage() const;
  // Gives the image up to a writer (the bitmap's canvas closes its painter first).
  virtual void ReleaseDevice() {}
  // The pixel format of an image made by SetSize.
  virtual QImage::Format SizedImageFormat() const {
    return FImage.isNull() ? QImage::Format_ARGB32 : FImage.format();
  }
  // Replaces the pixels without a change notification; an empty graphic has no size.
  void PutImage(const QImage& AImage) {
    FImage = AImage;
    FEmptyWidth = FEmptyHeight = 0;
  }

  QImage FImage;

private:
  int FEmptyWidth = 0, FEmptyHeight = 0;
};

class TBitmapCanvas;

class TBitmap : public TRasterGraphic {
  ORV_CLASS(TBitmap, TRasterGraphic)
public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  void SetImage(const QImage& Image) override;
  QImage Image() const override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  // With DDBsOnly set, a bitmap read in is device-dependent (HandleType bmDDB).
  void LoadFromStream(TStream& Stream) override;

  // Drawing on the bitmap's pixels.
  TCanvas* Canvas();
  // The pixels in place (after the canvas's painter has finished).
  QImage& Pixels();

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value);
  // Every bitmap is true colour here, device-dependent or not: the type is kept as set and
  // goes with the pixels to a bitmap that takes them.
  TBitmapHandleType HandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType Value);
  bool IgnorePalette() const { return FIgnorePalette; }
  void SetIgnorePalette(bool Value) { FIgnorePalette = Value; }
  // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  // Turns the bitmap into a two-colour mask: pixels of TransparentColor white, others black.
  void Mask(TColor TransparentColor);
  // The platform's memory-saving calls; pixels live in one place here, so they keep them.
  void Dormant() {}
  void FreeImage() {}
  // Numbers standing for the bitmap's handles (0 when empty). Releasing one hands it over and
  // leaves the bitmap as it is. Setting a bitmap's handle takes a copy of that bitmap (0
  // empties this one); EInvalidGraphic for a number that names no bitmap.
  int Handle() const;
  void SetHandle(int Value);
  int MaskHandle() const { return Handle(); }
  int ReleaseHandle() { return Handle(); }
  int ReleaseMaskHandle() { return Handle(); }
  int ReleasePalette() { return 0; }
  bool HandleAllocated() const { return !Empty(); }
  void LoadFromResourceName(int Instance, const String& ResName);
  void LoadFromResourceID(int Instance, int ResID);
  // CF_BITMAP (also CF_DIB and CF_PICTURE).
  void LoadFromClipboardFormat(uint16_t AFormat, int AData, int APalette) override;
  void SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette) override;

protected:
  const char* FileFormat() const override { return "BMP"; }
  bool CountedData() const override { return true; }
  String InvalidMessage() const override;
  QByteArray EncodeImage() const override;
  void ReleaseDevice() override;
  QImage::Format SizedImageFormat() const override { return ImageFormat(); }

private:
  friend class TBitmapCanvas;
  QImage::Format ImageFormat() const;

  std::unique_ptr<TBitmapCanvas> FCanvas;
  TPixelFormat FPixelFormat = pfDevice;
  TAlphaFormat FAlphaFormat = afIgnored;
  bool FIgnorePalette = false;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  TBitmapHandleType FHandleType = bmDIB;
};

// The canvas of a bitmap: opens a painter on the bitmap's pixels when drawing starts.
class TBitmapCanvas : public TCanvas {
  ORV_CLASS(TBitmapCanvas, TCanvas)
public:
  explicit TBitmapCanvas(TBitmap* Bitmap);
  ~TBitmapCanvas() override;
  TBitmap* Bitmap() const { return FBitmap; }

protected:
  void CreateHandle() override;

private:
  TBitmap* FBitmap;
};

class TIcon : public TRasterGraphic {
  ORV_CLASS(TIcon, TRasterGraphic)
public:
  TIcon() { FTransparent = true; }
  bool SupportsPartialTransparency() const override { return true; }
  int Handle() const;
  // A copy of the icon the number names (0 empties); EInvalidGraphic when it names none.
  void SetHandle(int Value);
  bool HandleAllocated() const { return !Empty(); }
  int ReleaseHandle() { return Handle(); }
  void LoadFromResourceName(int Instance, const String& ResName);
  void LoadFromResourceID(int Instance, int ResID);
  // Copies the icon into a bitmap (other destinations: the usual assignment error).
  void AssignTo(TPersistent* Dest) override;

protected:
  const char* FileFormat() const override { return "ICO"; }
  String InvalidMessage() const override { return QStringLiteral("Invalid icon"); }
  QByteArray EncodeImage() const override;
};

class TPngImage : public TRasterGraphic {
  ORV_CLASS(TPngImage, TRasterGraphic)
public:
  TPngImage() = default;

protected:
  const char* FileFormat() const override { return "PNG"; }
  String InvalidMessage() const override { return QStringLiteral("Invalid PNG image"); }
};

class TJPEGImage : public TRasterGraphic {
  ORV_CLASS(TJPEGImage, TRasterGraphic)
public:
  TJPEGImage() = default;
  // 1 .. 100; what SaveToStream encodes with.
  int CompressionQuality() const { return FCompressionQuality; }
  void SetCompressionQuality(int Value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);

protected:
  const char* FileFormat() const override { return "JPEG"; }
  bool CountedData() const override { return true; }
  String InvalidMessage() const override { return QStringLiteral("JPEG error #53"); }
  QByteArray EncodeImage() const override;

private:
  int FCompressionQuality = 90;
  bool FGrayscale = false;
};

struct TMetaRecording;

// A recorded drawing, played back scaled. An enhanced metafile saves as EMF (the records of
// metafile_records.h) and loads EMF, Windows metafiles (WMF) and Qt's picture format; one that
// is not Enhanced saves in Qt's picture format.
class TMetafile : public TGraphic {
  ORV_CLASS(TMetafile, TGraphic)
public:
  TMetafile();
  ~TMetafile() override;
  void Assign(TPersistent* Source) override;
  void Clear();

  bool Empty() const override;
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetSize(int AWidth, int AHeight) override;
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;
  QImage Image() const override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  const String& CreatedBy() const { return FCreatedBy; }
  const String& Description() const { return FDescription; }
  bool Enhanced() const { return FEnhanced; }
  void SetEnhanced(bool Value) { FEnhanced = Value; }
  // In hundredths of a millimetre, at the resolution of the device the metafile was recorded
  // for (the screen unless a metafile canvas was given another).
  int MMWidth() const;
  void SetMMWidth(int Value);
  int MMHeight() const;
  void SetMMHeight(int Value);
  // A placeable Windows metafile's units an inch (0 for the others); a new value gives the
  // picture the size its frame has at that many units an inch.
  uint16_t Inch() const { return FInch; }
  void SetInch(uint16_t Value);
  int Handle() const;
  // A copy of the metafile the number names (0 clears); EInvalidGraphic when it names none.
  void SetHandle(int Value);
  bool HandleAllocated() const { return !Empty(); }
  int ReleaseHandle() { return Handle(); }
  // CF_ENHMETAFILE (also CF_METAFILEPICT); the clipboard's picture loads as a recording of it.
  void LoadFromClipboardFormat(uint16_t AFormat, int AData, int APalette) override;
  void SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette) override;

  QPicture& Recording() { return *FPicture; }
  // The drawing as our own records (what SaveToStream writes as EMF).
  TMetaRecording Records() const;

private:
  friend class TMetafileCanvas;
  std::unique_ptr<QPicture> FPicture;
  int FWidth = 0;
  int FHeight = 0;
  String FCreatedBy;
  String FDescription;
  bool FEnhanced = true;
  uint16_t FInch = 0;
  int FLogPixels = ScreenLogPixels;
};

// Records drawing into a metafile; the recording replaces the metafile's when the canvas is
// destroyed. The reference device (a canvas's handle; 0: the screen) gives the recording its
// resolution: the canvas's font and the metafile's millimetre size follow it.
class TMetafileCanvas : public TCanvas {
  ORV_CLASS(TMetafileCanvas, TCanvas)
public:
  TMetafileCanvas(TMetafile* AMetafile, int ReferenceDevice);
  TMetafileCanvas(TMetafile* AMetafile, int ReferenceDevice, const String& CreatedBy,
                  const String& Description);
  ~TMetafileCanvas() override;

protected:
  void CreateHandle() override;

private:
  TMetafile* FMetafile;
  std::unique_ptr<QPicture> FRecording;
  String FCreatedBy;
  String FDescription;
  int FLogPixels;
};

// Holds one graphic of any kind; picks the kind from a file's extension or a stream's first
// bytes, and streams it in form files as the "Data" property (class name, then its data).
class TPicture : public TPersistent {
  ORV_CLASS(TPicture, TPersistent)
public:
  TPicture() = default;
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic; }
  // A copy of Value (nullptr empties the picture).
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap, icon or metafile: replaces another kind by an empty one.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  TIcon* Icon();
  void SetIcon(TIcon* Value) { SetGraphic(Value); }
  TMetafile* Metafile();
  void SetMetafile(TMetafile* Value) { SetGraphic(Value); }
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // EInvalidGraphic "Unknown picture file extension (.%s)" for an extension no kind claims.
  void LoadFromFile(const String& Filename);
  void SaveToFile(const String& Filename);
  // By the data's signature; EInvalidGraphic "Unknown picture format" when none fits.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);
  // A bitmap format loads a bitmap, a metafile format a metafile.
  void LoadFromClipboardFormat(uint16_t AFormat, int AData, int APalette);
  void SaveToClipboardFormat(uint16_t& AFormat, int& AData, int& APalette);
  static bool SupportsClipboardFormat(uint16_t AFormat);

  // File extensions (without the dot) and the graphic kinds that read them.
  static void RegisterFileFormat(const String& Extension, const String& Description,
                                 TGraphicClass GraphicClass);
  static void UnregisterGraphicClass(TGraphicClass GraphicClass);

  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  virtual void Changed(TObject* Sender);

private:
  void ForceType(TGraphicClass GraphicClass);
  void TakeGraphic(TGraphic* Graphic);
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream);

  TGraphic* FGraphic = nullptr;
};

// "All (*.bmp;*.png...)|*.bmp;*.png...|Bitmaps (*.bmp)|*.bmp|..." for the open and save
// dialogs; only the kinds of GraphicClass (and its descendants).
String GraphicFilter(TGraphicClass GraphicClass);
// The default extension of a kind ("bmp") and its file mask ("*.bmp").
String GraphicExtension(TGraphicClass GraphicClass);
String GraphicFileMask(TGraphicClass GraphicClass);

// ---- Bitmap and device routines by handle ----
// A bitmap's handle is its TBitmap's number, a device context's its canvas's (Handle()).

// Palettes do not exist on this platform (every bitmap is true colour): these keep the
// platform's calls working with no palette at all.
extern int SystemPalette16;
inline int CopyPalette(int) { return 0; }
inline void PaletteChanged() {}
// Bitmaps read from files and streams become device-dependent (bmDDB) while this is set.
extern bool DDBsOnly;
// Closes the drawing of every bitmap canvas that is not locked; the pixels stay.
void FreeMemoryContexts();
// The sizes of a bitmap as a device-independent bitmap: a 40-byte header (true colour needs no
// colour table) and 32-bit rows. EInvalidGraphic "Bitmap image is not valid" for a handle that
// names no bitmap.
void GetDIBSizes(int Bitmap, uint32_t& InfoHeaderSize, uint32_t& ImageSize);
// The header and the bottom-up BGRA rows, sized as GetDIBSizes says; false for a handle that
// names no bitmap.
bool GetDIB(int Bitmap, int Palette, QByteArray& BitmapInfo, QByteArray& Bits);
// Copies a part of one canvas's device into another, scaled, leaving out the pixels that are
// white in the mask canvas (sampled at MaskX, MaskY onwards at the source's scale); false when a
// handle names no canvas that can be read.
bool TransparentStretchBlt(int DstDC, int DstX, int DstY, int DstW, int DstH, int SrcDC,
                           int SrcX, int SrcY, int SrcW, int SrcH, int MaskDC, int MaskX,
                           int MaskY);

// A small bitmap with a two-colour checker pattern (what the platform uses for hatched
// selections); owned by the library.
TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor);
// Bytes in one row of a device-independent bitmap.
int BytesPerScanline(int PixelsPerScanline, int BitsPerPixel, int Alignment);

}  // namespace orv
