#pragma once
// The graphics unit of the class library: colours, fonts, pens, brushes and the canvas that
// draws with them. Colours keep the platform's encoding ($00BBGGRR, system colours as
// $FF000000 plus an index); sizes follow the 96-DPI conventions (a font's Size in points, its
// Height in negative pixels at 96 DPI). The canvas draws through a QPainter that either a
// subclass opens on its own device (a bitmap) or a paint event lends it.

#include "platform/classes/component.h"
#include "platform/rtl/geometry.h"

#include <memory>
#include <span>

class QPainter;
class QFont;
class QFontMetrics;
class QPen;
class QBrush;
class QColor;
class QRect;
class QRectF;
class QTextLayout;
class QImage;
class QPainterPath;
class QRegion;

namespace orv {

class TGraphic;
class TBitmap;

// ---- Colours -------------------------------------------------------------------------------

// A colour: $00BBGGRR for plain colours (red in the low byte), $FF000000 plus the system colour
// index for system colours (negative values), and the two special values clNone and clDefault.
enum TColor : int32_t {
  clScrollBar = -16777216, clBackground, clActiveCaption, clInactiveCaption, clMenu, clWindow,
  clWindowFrame, clMenuText, clWindowText, clCaptionText, clActiveBorder, clInactiveBorder,
  clAppWorkSpace, clHighlight, clHighlightText, clBtnFace, clBtnShadow, clGrayText, clBtnText,
  clInactiveCaptionText, clBtnHighlight, cl3DDkShadow, cl3DLight, clInfoText, clInfoBk,
  clHotLight = clScrollBar + 26, clGradientActiveCaption, clGradientInactiveCaption,
  clMenuHighlight, clMenuBar,

  clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
  clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
  clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
  clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
  clDkGray = 0x808080, clWhite = 0xFFFFFF,
  clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0,

  clNone = 0x1FFFFFFF, clDefault = 0x20000000,
};
inline constexpr uint32_t clSystemColor = 0xFF000000;
inline constexpr int StandardColorsCount = 16;
inline constexpr int ExtendedColorsCount = 4;

inline constexpr TTypeInfo TColor_OrvTypeInfo{
    tkInteger, "TColor", {.OrdType = otSLong, .MinValue = INT32_MIN, .MaxValue = INT32_MAX}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TColor>) { return &TColor_OrvTypeInfo; }

// A plain colour from its three components.
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) {
  return TColor(R | (G << 8) | (B << 16));
}
constexpr uint8_t GetRValue(int32_t Color) { return uint8_t(Color); }
constexpr uint8_t GetGValue(int32_t Color) { return uint8_t(Color >> 8); }
constexpr uint8_t GetBValue(int32_t Color) { return uint8_t(Color >> 16); }

// The plain RGB value of a colour: system colours through the system colour table, the rest
// with the high byte cleared (clNone and clDefault give their low 24 bits, as the platform's).
int32_t ColorToRGB(TColor Color);
// The system colour table ($00BBGGRR per index 0 .. 30). The defaults are those of a plain
// desktop theme; a host may load its own.
int32_t GetSysColor(int Index);
void SetSysColor(int Index, int32_t RGBValue);

// Colour names ("clRed", "clBtnFace" ...) both ways, without regard to case on reading.
bool ColorToIdent(int32_t Color, String& Ident);
bool IdentToColor(const String& Ident, int32_t& Color);
// The name when the colour has one, else "$" and eight hex digits ("$00123456").
String ColorToString(TColor Color);
// A colour name or a number ("$FF", "255"); EConvertError for anything else.
TColor StringToColor(const String& S);

struct TIdentMapEntry {
  int32_t Value;
  const char* Name;
};
// A map's name of a value, and the value of a name (without regard to case); false when the
// map has none.
bool MapToIdent(std::span<const TIdentMapEntry> map, int32_t value, String& ident);
bool MapToInt(std::span<const TIdentMapEntry> map, const String& ident, int32_t& value);
// The named colours of the platform's colour map, in its order (what the colour pickers list).
std::span<const TIdentMapEntry> ColorIdents();
// The 140 web colours (clWebSnow ... clWebBlack), in the platform's order.
std::span<const TIdentMapEntry> WebColors();
inline constexpr int WebColorsCount = 140;

// Qt colours of our colours (system colours resolved; clNone transparent).
QColor ColorToQColor(TColor Color);
TColor QColorToColor(const QColor& Color);

// Font family names: strings with their own type record, so that editors offer the fonts.
using TFontName = String;
inline constexpr TTypeInfo TFontName_OrvTypeInfo{tkUString, "TFontName", {}};

// ---- Character sets ------------------------------------------------------------------------

enum TFontCharset : uint8_t {};
inline constexpr TFontCharset ANSI_CHARSET{0}, DEFAULT_CHARSET{1}, SYMBOL_CHARSET{2},
    MAC_CHARSET{77}, SHIFTJIS_CHARSET{128}, HANGEUL_CHARSET{129}, JOHAB_CHARSET{130},
    GB2312_CHARSET{134}, CHINESEBIG5_CHARSET{136}, GREEK_CHARSET{161}, TURKISH_CHARSET{162},
    VIETNAMESE_CHARSET{163}, HEBREW_CHARSET{177}, ARABIC_CHARSET{178}, BALTIC_CHARSET{186},
    RUSSIAN_CHARSET{204}, THAI_CHARSET{222}, EASTEUROPE_CHARSET{238}, OEM_CHARSET{255};
inline constexpr TTypeInfo TFontCharset_OrvTypeInfo{
    tkInteger, "TFontCharset", {.OrdType = otUByte, .MinValue = 0, .MaxValue = 255}};
constexpr PTypeInfo TypeInfoFor(std::type_identity<TFontCharset>) {
  return &TFontCharset_OrvTypeInfo;
}
bool CharsetToIdent(int32_t Charset, String& Ident);
bool IdentToCharset(const String& Ident, int32_t& Charset);
// Text is Unicode here: every font takes the default character set.
TFontCharset GetDefFontCharSet();

// ---- Styles --------------------------------------------------------------------------------

ORV_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;
ORV_SET_TYPEINFO(TFontStyles, TFontStyle)
ORV_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)
ORV_ENUM(TFontQuality, fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased,
         fqClearType, fqClearTypeNatural)
ORV_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame,
         psUserStyle, psAlternate)
ORV_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot,
         pmMaskPenNot, pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask,
         pmXor, pmNotXor)
ORV_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal,
         bsCross, bsDiagCross)
ORV_ENUM(TFillStyle, fsSurface, fsBorder)
ORV_ENUM(TFillMode, fmAlternate, fmWinding)
ORV_ENUM(TCanvasStates, csHandleValid, csFontValid, csPenValid, csBrushValid)
using TCanvasState = TSet<TCanvasStates>;
ORV_ENUM(TCanvasOrientation, coLeftToRight, coRightToLeft)
ORV_ENUM(TTextFormats, tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis,
         tfPathEllipsis, tfExpandTabs, tfExternalLeading, tfLeft, tfModifyString, tfNoClip,
         tfNoPrefix, tfRight, tfRtlReading, tfSingleLine, tfTop, tfVerticalCenter, tfWordBreak,
         tfHidePrefix, tfNoFullWidthCharBreak, tfPrefixOnly, tfTabStop, tfWordEllipsis,
         tfComposited)
using TTextFormat = TSet<TTextFormats>;
ORV_SET_TYPEINFO(TTextFormat, TTextFormats)

// Raster operations of CopyRect (the platform's codes).
inline constexpr int32_t cmBlackness = 0x000042, cmDstInvert = 0x550009,
                         cmMergeCopy = 0xC000CA, cmMergePaint = 0xBB0226,
                         cmNotSrcCopy = 0x330008, cmNotSrcErase = 0x1100A6,
                         cmPatCopy = 0xF00021, cmPatInvert = 0x5A0049, cmPatPaint = 0xFB0A09,
                         cmSrcAnd = 0x8800C6, cmSrcCopy = 0xCC0020, cmSrcErase = 0x440328,
                         cmSrcInvert = 0x660046, cmSrcPaint = 0xEE0086,
                         cmWhiteness = 0xFF0062;

// The resolution the platform's pixel sizes are given at.
inline constexpr int ScreenLogPixels = 96;

// ---- Default font -------------------------------------------------------------------------

// What a new font starts from; process-wide, so a change reaches every font made later.
struct TFontData {
  int32_t Handle = 0;
  int32_t Height = -11;
  int32_t Orientation = 0;
  TFontPitch Pitch = fpDefault;
  TFontStyles Style;
  TFontCharset Charset = DEFAULT_CHARSET;
  String Name = QStringLiteral("Tahoma");
  TFontQuality Quality = fqDefault;
};
TFontData& DefFontData();

// Counts the changes of the machine's fonts: a measure taken under another count is stale.
unsigned FontsGeneration();

// ---- Graphics objects ----------------------------------------------------------------------

// Base of fonts, pens and brushes: a change fires OnChange (a canvas listens to its own).
class TGraphicsObject : public TPersistent {
  ORV_CLASS(TGraphicsObject, TPersistent)
public:
  TGraphicsObject() = default;
  // Whether the object has its handle: made when its handle is asked for or it is drawn with,
  // given up when it changes.
  bool HandleAllocated() const { return FHandleMade; }
  TNotifyEvent OnChange;

protected:
  virtual void Changed();
  void HandleMade() const { FHandleMade = true; }

private:
  mutable bool FHandleMade = false;
};

class TFont : public TGraphicsObject {
  ORV_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Negative: the character height in pixels at PixelsPerInch; positive: the cell height.
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  // Tenths of a degree, counter-clockwise.
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  // Points: -Height * 72 / PixelsPerInch, rounded.
  int Size() const;
  void SetSize(int Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  // A number standing for the font (the platform's font handle); setting the number of another
  // font takes that font's properties (other numbers are ignored).
  int Handle() const;
  void SetHandle(int Value);

  // The Qt font: the family mapped to one on this machine (a fixed-pitch request falls back to
  // the system's monospace font), pixel size from Height. Cached until the font changes.
  const QFont& QtFont() const;
  // Its metrics, cached with it (text measuring is on every painter's hot path).
  const QFontMetrics& Metrics() const;
  // A line of text in fractional pixels, as Qt's text engine sees it: the glyphs' advance.
  struct TLineMeasure {
    double Advance = 0;
  };
  // Remembered by font and text for every font: a caption is measured and then drawn, and many
  // controls measure the same texts in the same font.
  TLineMeasure MeasureLine(const String& Text) const;
  // A line of text laid out as Qt's text formatting lays out one line (left aligned, left to
  // right, unwrapped), to be measured and drawn alike; remembered by font and text as above.
  // Null for an empty text.
  std::shared_ptr<const QTextLayout> LayLine(const String& Text) const;

protected:
  void Changed() override;

private:
  TFontCharset FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  int FHeight = -11;
  String FName;
  int FOrientation = 0;
  TFontPitch FPitch = fpDefault;
  TFontStyles FStyle;
  TFontQuality FQuality = fqDefault;
  int FPixelsPerInch = ScreenLogPixels;
  mutable std::unique_ptr<QFont> FQtFont;
  mutable std::unique_ptr<QFontMetrics> FMetrics;
};

class TPen : public TGraphicsObject {
  ORV_CLASS(TPen, TGraphicsObject)
public:
  TPen() = default;
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  // As the font's: setting another pen's number takes its properties.
  int Handle() const;
  void SetHandle(int Value);

  QPen QtPen() const;

private:
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  int FWidth = 1;
};

class TBrush : public TGraphicsObject {
  ORV_CLASS(TBrush, TGraphicsObject)
public:
  TBrush() = default;
  ~TBrush() override;
  void Assign(TPersistent* Source) override;

  TColor Color() const { return FColor; }
  // Setting a colour on a clear brush makes it solid, as the platform's brush does.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // The pattern bitmap, or nullptr. The brush keeps its own copy.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  // As the font's: setting another brush's number takes its properties.
  int Handle() const;
  void SetHandle(int Value);

  QBrush QtBrush() const;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// Keeps a copy of a graphics object and assigns it back when destroyed, unless Forget was
// called: a routine that changes a canvas's font restores it on every way out.
class TRecall : public TObject {
  ORV_CLASS(TRecall, TObject)
public:
  TRecall(TPersistent* Storage, TPersistent* Reference);
  ~TRecall() override;
  void Store();
  void Forget();
  TPersistent* Reference() const { return FReference; }

private:
  TPersistent* FStorage;
  TPersistent* FReference;
};

class TFontRecall : public TRecall {
  ORV_CLASS(TFontRecall, TRecall)
public:
  explicit TFontRecall(TFont* AFont) : TRecall(new TFont, AFont) {}
};
class TPenRecall : public TRecall {
  ORV_CLASS(TPenRecall, TRecall)
public:
  explicit TPenRecall(TPen* APen) : TRecall(new TPen, APen) {}
};
class TBrushRecall : public TRecall {
  ORV_CLASS(TBrushRecall, TRecall)
public:
  explicit TBrushRecall(TBrush* ABrush) : TRecall(new TBrush, ABrush) {}
};

// ---- Canvas --------------------------------------------------------------------------------

// ETO_RTLREADING of TextFlags: the text reads right to left.
constexpr int EtoRtlReading = 0x80;

// Drawing on a device. Coordinates are logical pixels; a device-pixel ratio above 1 is applied
// by the painter, never by callers. Outlines follow the platform: a rectangle (X1, Y1, X2, Y2)
// covers X1 .. X2 - 1, and a line stops before its end point.
class TCustomCanvas : public TPersistent {
  ORV_CLASS(TCustomCanvas, TPersistent)
public:
  TCustomCanvas() = default;

  // A counter of nested locks (the GUI has one thread: locking never waits).
  void Lock() { ++FLockCount; }
  bool TryLock() { ++FLockCount; return true; }
  void Unlock() { if (FLockCount > 0) --FLockCount; }
  int LockCount() const { return FLockCount; }

  // ExtTextOut's options (ETO_...) that text drawing follows.
  int TextFlags() const { return FTextFlags; }
  void SetTextFlags(int Value) { FTextFlags = Value; }
  TCanvasOrientation CanvasOrientation() const { return coLeftToRight; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  virtual void Changing();
  virtual void Changed();

  int FLockCount = 0;
  int FTextFlags = 0;
};

class TCanvas : public TCustomCanvas {
  ORV_CLASS(TCanvas, TCustomCanvas)
public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  int32_t CopyMode() const { return FCopyMode; }
  void SetCopyMode(int32_t Value) { FCopyMode = Value; }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint Value) { FPenPos = Value; }

  // Lines and shapes.
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Polyline(std::span<const TPoint> Points);
  void Polygon(std::span<const TPoint> Points);
  void PolyBezier(std::span<const TPoint> Points);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Arcs of the ellipse in (X1, Y1, X2, Y2), counter-clockwise from the ray towards (X3, Y3)
  // to the ray towards (X4, Y4).
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void ArcTo(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  // A line from the pen position to the start of the arc, then the arc (degrees,
  // counter-clockwise); the pen ends at the arc's end.
  void AngleArc(int X, int Y, uint32_t Radius, float StartAngle, float SweepAngle);
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  void FloodFill(int X, int Y, TColor Color, TFillStyle FillStyle);

  // Text: the top-left corner of the text at (X, Y); the background is filled with the brush
  // unless the brush is clear.
  void TextOut(int X, int Y, const String& Text);
  void TextRect(const TRect& R, int X, int Y, const String& Text);
  // Text laid out in Rect by the format; tfCalcRect only measures (Rect gets the extent) and
  // tfModifyString with an ellipsis gives back the shortened text.
  void TextRect(TRect& Rect, String& Text, TTextFormat TextFormat = {});
  TSize TextExtent(const String& Text);
  int TextWidth(const String& Text);
  int TextHeight(const String& Text);

  // Pixels: the colour at a point (-1 where the device cannot be read back or the point lies
  // outside it).
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Color);

  // Images.
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Copies Source of another canvas's device into Dest, scaled, by CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // A copy of the pixels of Source (null when the device cannot be read back).
  QImage CopyImage(const TRect& Source);
  // Dest gets Source of the bitmap, with the bitmap's pixels of Color drawn in the brush.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

  // Clipping, in logical coordinates. ClipRect is the current clip (the device when none).
  TRect ClipRect();
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  void SetClipRect(const TRect& R);
  void ResetClip();

  // The device: the canvas has one while a painter is open. Handle is a number standing for
  // it (0 without one); setting 0 closes what the canvas opened itself, setting another
  // canvas's handle draws on that canvas's device for as long as it stays open.
  bool HandleAllocated() const { return FPainter != nullptr; }
  int Handle();
  void SetHandle(int Value);
  // Forgets the state given to the painter, so the next drawing sets it again.
  void Refresh();
  // The origins of the platform's mapping of logical to device pixels: what is drawn at (X, Y)
  // lands at (X - WindowOrg.X + ViewportOrg.X, Y - WindowOrg.Y + ViewportOrg.Y). They belong
  // to the canvas and hold for every painter it draws through.
  TPoint ViewportOrg() const { return FViewportOrg; }
  void SetViewportOrg(TPoint Value);
  TPoint WindowOrg() const { return FWindowOrg; }
  void SetWindowOrg(TPoint Value);

  // Paths. Between BeginPath and EndPath the lines, shapes and text drawn are not painted but
  // make up the canvas's path (a move begins a new figure). The ended path is then stroked with
  // the pen, filled with the brush (alternate filling, open figures closed), made part of the
  // clip or an area, each of which uses it up. A call that needs an ended path answers false
  // without one; EndPath and CloseFigure answer false outside the bracket.
  void BeginPath();
  bool EndPath();
  void AbortPath();
  bool CloseFigure();
  bool StrokePath();
  bool FillPath();
  bool StrokeAndFillPath();
  // The path becomes the outline the pen would draw, or its curves become lines.
  bool WidenPath();
  bool FlattenPath();
  // Combines the clip with the path's area by a region mode (RGN_AND 1 .. RGN_COPY 5).
  bool SelectClipPath(int Mode);
  // The path's area, in device pixels.
  bool PathToRegion(QRegion& Region);
  // Clipping by regions in device pixels: the clip (false when there is none), a new clip
  // (nullptr: none), and the whole device (a window's in screen coordinates).
  bool GetClipRegion(QRegion& Region);
  void SelectClipRegion(const QRegion* Region);
  QRegion DeviceRegion();

  // Draws through a painter that belongs to the caller (a paint event), until DetachPainter.
  void AttachPainter(QPainter* Painter);
  void DetachPainter();
  // The painter with the canvas's font, pen and brush; opens the device when needed. EInvalid-
  // Operation "Canvas does not allow drawing" when there is none.
  QPainter* Painter();

protected:
  // Opens the device (subclasses set a painter of their own with SetOwnPainter).
  virtual void CreateHandle() {}
  // Closes what CreateHandle opened.
  virtual void DestroyHandle();
  void SetOwnPainter(std::unique_ptr<QPainter> Painter);
  // The painter's device size in logical pixels (for ClipRect and pixel reads).
  TSize DeviceSize() const;

private:
  enum TUse : uint8_t { uPen = 1, uBrush = 2, uFont = 4 };
  QPainter* Prepare(int Uses);
  void ObjectChanged(TObject* Sender);
  void ApplyPenMode(QPainter* Painter);
  void ArcShape(int Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void FillBackground(QPainter* Painter, const TRect& R);
  // The canvas lent its device, while it still has that device open.
  TCanvas* Lender() const;
  // Lines laid out one by one, for the edit control's and the external leading's rules.
  void TextLines(QPainter* Painter, TRect& Rect, const String& Text, int Flags,
                 TTextFormat TextFormat);
  // One plain line of text in Area by Qt's alignment Flags, with the background box and clip
  // Qt's formatting gives it.
  void DrawPlainLine(QPainter* Painter, const QRect& Area, int Flags, const String& Text);
  void TranslateOrigin(QPainter* Painter, int DX, int DY);
  enum TPathState : uint8_t { pathNone, pathOpen, pathEnded };
  bool InPath() const { return FPathState == pathOpen; }
  // Adds a closed figure, or a line from the pen position, to the open path.
  void AddToPath(const QPainterPath& Figure);
  void PathLineTo(int X, int Y);
  void PathArcTo(const QRectF& Box, double StartAngle, double SweepAngle);
  // The ended path, or nullptr (and false from the callers) without one.
  QPainterPath* EndedPath();
  bool PaintPath(int Uses);
  void DiscardPath();
  QRegion DeviceToLogical(const QRegion& Region);

  TFont* FFont;
  TPen* FPen;
  TBrush* FBrush;
  TPoint FPenPos;
  TPoint FViewportOrg, FWindowOrg;
  int32_t FCopyMode = cmSrcCopy;
  QPainter* FPainter = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  // The canvas whose device this one draws on (its handle; 0: none).
  int FBorrowedFrom = 0;
  TCanvasState FState;
  std::unique_ptr<QPainterPath> FPath;
  TPathState FPathState = pathNone;
};

// Converts between platform rectangles and Qt's (Right and Bottom exclusive here, inclusive in
// QRect::right()).
QRect ToQRect(const TRect& R);
TRect FromQRect(const QRect& R);

}  // namespace orv
