/*
 * Turns QPainter drawing into a flat list of records (polygons, polylines, text, images) and moves
 * that list to and from metafile bytes. RecordDrawing paints onto a device whose engine appends to
 * a TMetaRecording, PlayRecording draws the list back, and WriteEnhancedMetafile serialises it as
 * EMF. The EMF and WMF readers walk their input record by record, keep the current pen, brush,
 * font, position and object table in a TBuilder, and let its methods turn that state into the same
 * kind of records. A reader returns once it meets the end record; malformed input ends in
 * EInvalidGraphic, thrown by Invalid. Records hold final coordinates and text baselines together
 * with their own pen, brush or font, so playback needs no earlier state.
 */
#include "platform/gui/metafile_records.h"

#include "platform/gui/images.h"
#include "platform/rtl/exceptions.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace orv {

namespace {

// Being noreturn, it can close a function that returns a value, as it does in both readers,
// without a return statement after it.
[[noreturn]] void Invalid() { throw EInvalidGraphic(QStringLiteral("Metafile is not valid")); }

QColor QtColor(TColor Color) { return ColorToQColor(Color); }
// Keeps red, green and blue; the alpha of a QColor has no place in the result.
TColor FromQt(const QColor& Color) { return RGB(uint8_t(Color.red()), uint8_t(Color.green()),
                                                uint8_t(Color.blue())); }

// ---- Recording from a QPainter ---------------------------------------------------------------

// Takes what a QPainter draws apart into records. Transforms are applied here, so the painter
// passes its primitives untouched.
class TRecordEngine : public QPaintEngine {
public:
  explicit TRecordEngine(TMetaRecording& Out) : QPaintEngine(AllFeatures), FOut(Out) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }

  // Qt flags what changed since the last call, so unflagged members keep their earlier values. The
  // draw methods read these members rather than asking the painter.
  void updateState(const QPaintEngineState& State) override {
    if (State.state() & DirtyPen) FPen = State.pen();
    if (State.state() & DirtyBrush) FBrush = State.brush();
    if (State.state() & DirtyFont) FFont = State.font();
    if (State.state() & DirtyTransform) FTransform = State.transform();
  }

  // Each subpath becomes a record of its own. With a brush set, a closed subpath of more than two
  // points is a polygon; otherwise it is a polyline, whose repeated first point still closes the
  // outline. Qt's base class turns rectangles, lines and ellipses into calls to this method or
  // drawPolygon.
  void drawPath(const QPainterPath& Path) override {
    const QPainterPath mapped = FTransform.map(Path);
    const bool filled = FBrush.style() != Qt::NoBrush;
    for (const QPolygonF& polygon : mapped.toSubpathPolygons()) {
      const bool closed = polygon.size() > 2 && polygon.isClosed();
      Add(filled && closed ? TMetaRecord::mkPolygon : TMetaRecord::mkPolyline, polygon);
    }
  }

  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode Mode) override {
    QPolygonF polygon(Count);
    for (int i = 0; i < Count; ++i) polygon[i] = FTransform.map(Points[i]);
    // Every mode but PolylineMode is stored as a polygon, so the fill rule is not part of the
    // record.
    Add(Mode == PolylineMode ? TMetaRecord::mkPolyline : TMetaRecord::mkPolygon, polygon);
  }

  void drawPixmap(const QRectF& Target, const QPixmap& Pixmap, const QRectF& Source) override {
    drawImage(Target, Pixmap.toImage(), Source, Qt::AutoColor);
  }

  void drawImage(const QRectF& Target, const QImage& Image, const QRectF& Source,
                 Qt::ImageConversionFlags) override {
    TMetaRecord r;
    r.Kind = TMetaRecord::mkImage;
    // Cuts out the source part, widened to whole pixels, as a deep copy. The record therefore
    // stays valid when the caller changes or frees its image.
    r.Image = Image.copy(Source.toAlignedRect());
    // mapRect gives the upright bounding rectangle of the transformed target, which is the form a
    // record can hold.
    r.Target = FTransform.mapRect(Target);
    FOut.Records.push_back(std::move(r));
  }

  void drawTextItem(const QPointF& Point, const QTextItem& Item) override {
    TMetaRecord r;
    r.Kind = TMetaRecord::mkText;
    r.Text = Item.text();
    // Qt passes the left end of the baseline, which is also what PlayRecording hands to drawText,
    // so no ascent is added here.
    r.Origin = FTransform.map(Point);
    r.Font = Item.font();
    // Qt draws text in the pen's colour, so the brush plays no part.
    r.TextColor = FromQt(FPen.color());
    FOut.Records.push_back(std::move(r));
  }

private:
  // Stores the points, already transformed by the caller, with a snapshot of the current pen and
  // brush. An empty polygon adds nothing.
  void Add(TMetaRecord::TKind Kind, const QPolygonF& Points) {
    if (Points.isEmpty()) return;
    TMetaRecord r;
    r.Kind = Kind;
    r.Points = Points;
    r.PenNull = FPen.style() == Qt::NoPen;
    r.PenColor = FromQt(FPen.color());
    // Whole pixels, at least 1: Qt's width 0, a hairline, becomes 1, and 2.5 becomes 3.
    r.PenWidth = std::max(1, int(std::lround(FPen.widthF())));
    r.BrushNull = FBrush.style() == Qt::NoBrush;
    r.BrushColor = FromQt(FBrush.color());
    FOut.Records.push_back(std::move(r));
  }

  TMetaRecording& FOut;
  QPen FPen;
  QBrush FBrush;
  QFont FFont;
  QTransform FTransform;
};

// Gives QPainter a surface of Out.Size at 96 DPI that has no pixels, just the recording engine.
// The engine keeps a reference to Out, so the recording must outlive the device.
class TRecordDevice : public QPaintDevice {
public:
  TRecordDevice(TMetaRecording& Out) : FEngine(Out), FSize(Out.Size) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }

protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
      case PdmWidth: return FSize.width();
      case PdmHeight: return FSize.height();
      // At 96 DPI, 960 pixels are 254 mm; integer division rounds down, so 96 pixels report 25 mm.
      case PdmWidthMM: return FSize.width() * 254 / 960;
      case PdmHeightMM: return FSize.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return INT_MAX;
      case PdmDevicePixelRatio: return 1;
      // Qt asks for the ratio as a fixed-point number here, so a ratio of 1 is the scale factor
      // itself.
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  // Mutable because paintEngine is const in Qt but must hand out a pointer through which the
  // engine is changed.
  mutable TRecordEngine FEngine;
  QSize FSize;
};

// ---- Little-endian writing and bounded reading -----------------------------------------------

class TByteWriter {
public:
  // The number writers copy the value's bytes as they lie in memory, which gives the little-endian
  // order of the format on a little-endian machine.
  void U16(uint16_t V) { Raw(&V, 2); }
  void U32(uint32_t V) { Raw(&V, 4); }
  void I32(int32_t V) { Raw(&V, 4); }
  void F32(float V) { Raw(&V, 4); }
  void Raw(const void* P, size_t N) { FData.append(static_cast<const char*>(P), qsizetype(N)); }
  // Fills with zeros to a multiple of four, so 10 bytes become 12. Since records start on such a
  // boundary, this also aligns positions within a record.
  void Pad() { while (FData.size() % 4) FData.append('\0'); }
  qsizetype Size() const { return FData.size(); }
  // Overwrites a placeholder once its value is known. At must be the start of four bytes already
  // written.
  void PatchU32(qsizetype At, uint32_t V) { std::memcpy(FData.data() + At, &V, 4); }
  QByteArray& Data() { return FData; }

private:
  QByteArray FData;
};

// Reads forward through the bytes From up to, but not including, To. It keeps a reference to Data,
// which must outlive it, and checks against To alone, so a caller must first make sure that To
// lies within Data.
class TByteReader {
public:
  TByteReader(const QByteArray& Data, qsizetype From, qsizetype To)
      : FData(Data), FPos(From), FEnd(To) {}
  template <class T>
  T Get() {
    // Compares the room left instead of adding to the position, so the test cannot overflow. The
    // memcpy that follows also allows values at odd offsets.
    if (FPos < 0 || FEnd - FPos < qsizetype(sizeof(T))) Invalid();
    T value;
    // gcc follows an empty array's one-byte stand-in without the size of zero that goes with
    // it; the check above bounds the read for every array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    std::memcpy(&value, FData.constData() + FPos, sizeof(T));
#pragma GCC diagnostic pop
    FPos += qsizetype(sizeof(T));
    return value;
  }
  void Skip(qsizetype N) {
    if (N < 0 || FEnd - FPos < N) Invalid();
    FPos += N;
  }
  // At is an offset in the whole data, not relative to From; the end itself is allowed and leaves
  // nothing to read.
  void Seek(qsizetype At) {
    if (At < 0 || At > FEnd) Invalid();
    FPos = At;
  }
  qsizetype Left() const { return FEnd - FPos; }
  qsizetype Pos() const { return FPos; }

private:
  const QByteArray& FData;
  qsizetype FPos, FEnd;
};

// ---- The drawing state both readers keep -------------------------------------------------

struct TGdiObject {
  // Type tells which fields count: Null and Color for a pen or brush, Width for a pen, Font for a
  // font.
  enum TType { otPen, otBrush, otFont } Type = otPen;
  bool Null = false;
  TColor Color = clBlack;
  int Width = 1;
  QFont Font{};
};

// The drawing context of a file being read. Position and the points passed to the methods are in
// file coordinates; Map is applied when a record is made, so it must be set before the shapes that
// depend on it.
class TBuilder {
public:
  TMetaRecording Out;
  TGdiObject Pen{TGdiObject::otPen};
  TGdiObject Brush{TGdiObject::otBrush, false, clWhite};
  QFont Font;
  TColor TextColor = clBlack;
  QPointF Position;
  std::map<uint32_t, TGdiObject> Objects;
  // Maps file coordinates to the frame (a WMF's window); identity for an EMF.
  QTransform Map;

  // Copies the object, so deleting or replacing its table entry later leaves the current pen,
  // brush or font alone. An unknown index changes nothing. The copy includes Null, so selecting a
  // real pen also ends an earlier null pen.
  void Select(uint32_t Index) {
    auto it = Objects.find(Index);
    if (it == Objects.end()) return;
    if (it->second.Type == TGdiObject::otPen) Pen = it->second;
    else if (it->second.Type == TGdiObject::otBrush) Brush = it->second;
    else Font = it->second.Font;
  }
  void Shape(TMetaRecord::TKind Kind, QPolygonF Points) {
    if (Points.isEmpty()) return;
    TMetaRecord r;
    r.Kind = Kind;
    r.Points = Map.map(Points);
    r.PenNull = Pen.Null;
    r.PenColor = Pen.Color;
    // The width scales with the horizontal factor of Map and stays at least 1: 30 units at 96/1440
    // give 2 pixels, and 5 units give 1.
    r.PenWidth = std::max(1, int(std::lround(Pen.Width * std::abs(Map.m11()))));
    r.BrushNull = Brush.Null;
    r.BrushColor = Brush.Color;
    Out.Records.push_back(std::move(r));
  }
  // Flattens the curve to a polygon, since records have no ellipse kind. Normalising accepts
  // corners given in the wrong order.
  void Ellipse(const QRectF& R) {
    QPainterPath path;
    path.addEllipse(R.normalized());
    Shape(TMetaRecord::mkPolygon, path.toFillPolygon());
  }
  void Rectangle(const QRectF& R) { Shape(TMetaRecord::mkPolygon, QPolygonF(R.normalized())); }
  void LineTo(QPointF To) {
    Shape(TMetaRecord::mkPolyline, QPolygonF{Position, To});
    // Moving the position lets a run of line records continue from point to point. It stays in
    // file coordinates, as Shape maps a copy.
    Position = To;
  }
  void Text(QPointF At, const String& S) {
    if (S.isEmpty()) return;
    TMetaRecord r;
    r.Kind = TMetaRecord::mkText;
    r.Text = S;
    r.Font = Font;
    // Files give the top of the text; the records keep the baseline.
    r.Origin = Map.map(At) + QPointF(0, QFontMetricsF(Font).ascent());
    r.TextColor = TextColor;
    Out.Records.push_back(std::move(r));
  }
};

// Drops the top byte, so 0x020000FF becomes 0x000000FF and no flag bits reach TColor.
TColor ColorRef(uint32_t V) { return TColor(int32_t(V & 0xFFFFFF)); }

// A device-independent bitmap of 24 or 32 bits, uncompressed; a null image for other kinds.
QImage ReadDib(const QByteArray& Data, qsizetype InfoAt, qsizetype InfoSize, qsizetype BitsAt,
               qsizetype BitsSize) {
  TByteReader info(Data, InfoAt, InfoAt + InfoSize);
  const uint32_t headerSize = info.Get<uint32_t>();
  const int32_t width = info.Get<int32_t>();
  const int32_t height = info.Get<int32_t>();
  info.Get<uint16_t>();
  const uint16_t bits = info.Get<uint16_t>();
  const uint32_t compression = info.Get<uint32_t>();
  // A kind this function does not handle yields a null image, which the caller leaves out while
  // reading on. Sizes that do not fit the data throw instead.
  if (headerSize < 40 || width <= 0 || height == 0 || compression != 0) return {};
  if (bits != 24 && bits != 32) return {};
  // Widened to 64 bits first, since the lowest 32-bit height has no positive counterpart in 32
  // bits.
  const int64_t rows = std::llabs(int64_t(height));
  // Limits the pixel count before anything is allocated, and keeps the stride times rows below far
  // from overflow.
  if (int64_t(width) * rows > 16 * 1024 * 1024) Invalid();
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
  const int64_t stride = (int64_t(width) * bits / 8 + 3) & ~int64_t(3);
  if (BitsAt < 0 || BitsSize < stride * rows || BitsAt > Data.size() ||
      Data.size() - BitsAt < stride * rows)
    Invalid();
  QImage image(width, int(rows), QImage::Format_RGB32);
  for (int64_t y = 0; y < rows; ++y) {
    const auto* src = reinterpret_cast<const uint8_t*>(Data.constData() + BitsAt + y * stride);
    const int line = height > 0 ? int(rows - 1 - y) : int(y);
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(line));
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = src + x * (bits / 8);
      // Pixels are stored blue, green, red. A fourth byte in 32-bit data is ignored, and qRgb
      // makes the pixel opaque.
      dst[x] = qRgb(p[2], p[1], p[0]);
    }
  }
  return image;
}

// The sign of Height is dropped, so -16 and 16 both give 16 pixels, and 0 becomes 1 because Qt
// needs a positive size. Weights from 600 up are bold, which matches the 700 and 400 that
// WriteEnhancedMetafile stores.
QFont FontFrom(int32_t Height, int32_t Weight, bool Italic, bool Underline, bool StrikeOut,
               const String& Face) {
  QFont font(Face.isEmpty() ? QStringLiteral("Sans Serif") : Face);
  font.setPixelSize(std::clamp(std::abs(Height), 1, 1000));
  font.setWeight(Weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(Italic);
  font.setUnderline(Underline);
  font.setStrikeOut(StrikeOut);
  return font;
}

// EMF record types.
enum : uint32_t {
  EMR_HEADER = 1, EMR_POLYGON = 3, EMR_POLYLINE = 4, EMR_EOF = 14, EMR_SETBKMODE = 18,
  EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_MOVETOEX = 27, EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43, EMR_LINETO = 54, EMR_STRETCHDIBITS = 81, EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86, EMR_POLYLINE16 = 87
};
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
// The top bit marks a stock object rather than one the file created. Of these the EMF reader acts
// on the null brush and null pen and leaves the current objects as they are for the rest.
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kNullBrush = 0x80000005, kNullPen = 0x80000008;
// Two bits, 8 and 16. Bottom alignment is 8 alone, so a test has to compare with the whole value,
// not just for non-zero.
constexpr uint32_t kTextAlignBaseline = 24;

// Keeps coordinates within 16 bits for the polygon records. Without it, 40000 would wrap to -25536
// when cast; with it, it stops at 32767.
QPointF ClampedPoint(const QPointF& P) {
  return QPointF(std::clamp(P.x(), -32768.0, 32767.0), std::clamp(P.y(), -32768.0, 32767.0));
}

// Right and bottom are inclusive in QRect, as in the EMF header: a width of 100 from 0 is written
// as 0 and 99, and ReadEnhancedMetafile adds the 1 back.
void BoundsOf(TByteWriter& W, const QRectF& R) {
  const QRect r = R.toAlignedRect();
  W.I32(r.left());
  W.I32(r.top());
  W.I32(r.right());
  W.I32(r.bottom());
}

// Starts a record; returns where its size goes.
qsizetype Begin(TByteWriter& W, uint32_t Type) {
  W.U32(Type);
  const qsizetype at = W.Size();
  W.U32(0);
  return at;
}

// The size field lies four bytes into the record, hence the 4. A record with one value has SizeAt
// 4 and ends at 12, so its size is 12 - 4 + 4 = 12. Padding comes first because the size must
// include it.
void End(TByteWriter& W, qsizetype SizeAt, int& Count) {
  W.Pad();
  W.PatchU32(SizeAt, uint32_t(W.Size() - SizeAt + 4));
  ++Count;
}

void Simple(TByteWriter& W, uint32_t Type, uint32_t Value, int& Count) {
  const qsizetype at = Begin(W, Type);
  W.U32(Value);
  End(W, at, Count);
}

}  // namespace

TMetaRecording RecordDrawing(QSize Size, const std::function<void(QPainter&)>& Draw) {
  TMetaRecording recording;
  // Must be set before the device is made, as the device copies the size when constructed.
  recording.Size = Size;
  TRecordDevice device(recording);
  QPainter painter(&device);
  Draw(painter);
  // Ends painting while the device and its engine still exist and before the recording is handed
  // out.
  painter.end();
  return recording;
}

// Draws in recorded order, so later records cover earlier ones. The painter's own transform still
// applies, which lets a caller scale or move the drawing, and its state is restored afterwards.
void PlayRecording(const TMetaRecording& Recording, QPainter& Painter) {
  Painter.save();
  for (const TMetaRecord& r : Recording.Records) {
    switch (r.Kind) {
      case TMetaRecord::mkPolygon:
      case TMetaRecord::mkPolyline: {
        QPen pen(QtColor(r.PenColor));
        pen.setWidth(r.PenWidth);
        Painter.setPen(r.PenNull ? QPen(Qt::NoPen) : pen);
        if (r.Kind == TMetaRecord::mkPolyline) {
          Painter.drawPolyline(r.Points);
        } else {
          Painter.setBrush(r.BrushNull ? QBrush(Qt::NoBrush) : QBrush(QtColor(r.BrushColor)));
          Painter.drawPolygon(r.Points);
        }
        break;
      }
      case TMetaRecord::mkText:
        Painter.setFont(r.Font);
        Painter.setPen(QtColor(r.TextColor));
        Painter.drawText(r.Origin, r.Text);
        break;
      case TMetaRecord::mkImage: Painter.drawImage(r.Target, r.Image); break;
    }
  }
  Painter.restore();
}

bool IsEnhancedMetafile(const QByteArray& Data) {
  // The signature ends at byte 44, so shorter data cannot be tested. This identifies the format
  // only; the records are checked while reading.
  if (Data.size() < 44) return false;
  uint32_t type, signature;
  std::memcpy(&type, Data.constData(), 4);
  std::memcpy(&signature, Data.constData() + 40, 4);
  return type == EMR_HEADER && signature == kEmfSignature;
}

bool IsWindowsMetafile(const QByteArray& Data) {
  // 18 bytes is the standard header that ReadWindowsMetafile skips before the first record.
  if (Data.size() < 18) return false;
  if (Data.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4))) return true;
  return (Data.startsWith(QByteArray("\1\0\x09\0", 4)) ||
          Data.startsWith(QByteArray("\2\0\x09\0", 4)));
}

// Every record carries its own pen and brush, made, selected and deleted around it: simple,
// and any reader shows it the same.
QByteArray WriteEnhancedMetafile(const TMetaRecording& Recording) {
  // "CreatedBy\0Description\0", as the platform writes it.
  String Description;
  if (!Recording.CreatedBy.isEmpty() || !Recording.Description.isEmpty())
    Description = Recording.CreatedBy + QChar(0) + Recording.Description;
  TByteWriter w;
  // Grows in End, so it takes in the header and the end record too, as the header field requires.
  int count = 0;
  const QSize size = Recording.Size;
  {
    const qsizetype at = Begin(w, EMR_HEADER);
    BoundsOf(w, QRectF(0, 0, size.width(), size.height()));
    // The frame in hundredths of a millimetre.
    w.I32(0);
    w.I32(0);
    // 96 pixels are one inch, or 2540 hundredths of a millimetre.
    w.I32(size.width() * 2540 / 96);
    w.I32(size.height() * 2540 / 96);
    w.U32(kEmfSignature);
    w.U32(0x10000);
    w.U32(0);  // bytes, patched at the end
    w.U32(0);  // records, patched at the end
    w.U16(4);  // handles: none, a pen, a brush, a font
    w.U16(0);
    // Counted in UTF-16 units with the closing zero: "A" with an empty description is "A", a
    // separator and the terminator, so 3.
    w.U32(uint32_t(Description.isEmpty() ? 0 : Description.size() + 1));
    // The fixed fields of the header take 88 bytes, so the text written after them starts there.
    // Adding a field means changing this offset.
    w.U32(Description.isEmpty() ? 0 : 88);
    w.U32(0);
    // The reference device in pixels, then in millimetres: 1920 pixels over 508 mm is 96 DPI, in
    // agreement with the frame.
    w.I32(1920);
    w.I32(1080);
    w.I32(508);
    w.I32(286);
    if (!Description.isEmpty()) {
      w.Raw(Description.utf16(), size_t(Description.size()) * 2);
      w.U16(0);
    }
    End(w, at, count);
  }
  Simple(w, EMR_SETBKMODE, 1, count);
  // Set once for the whole file, because the records keep text baselines and nothing written later
  // changes the alignment.
  Simple(w, EMR_SETTEXTALIGN, kTextAlignBaseline, count);
  for (const TMetaRecord& r : Recording.Records) {
    switch (r.Kind) {
      case TMetaRecord::mkPolygon:
      case TMetaRecord::mkPolyline: {
        // The pen is object 1, the brush 2 and the font 3 throughout; they are deleted after use
        // so that the next record can take the same numbers.
        qsizetype at = Begin(w, EMR_CREATEPEN);
        w.U32(1);
        w.U32(r.PenNull ? 5 : 0);
        w.I32(r.PenWidth);
        w.I32(0);
        w.U32(uint32_t(ColorToRGB(r.PenColor)));
        End(w, at, count);
        at = Begin(w, EMR_CREATEBRUSHINDIRECT);
        w.U32(2);
        w.U32(r.BrushNull ? 1 : 0);
        w.U32(uint32_t(ColorToRGB(r.BrushColor)));
        w.U32(0);
        End(w, at, count);
        Simple(w, EMR_SELECTOBJECT, 1, count);
        Simple(w, EMR_SELECTOBJECT, r.Kind == TMetaRecord::mkPolyline ? kNullBrush : 2, count);
        at = Begin(w, r.Kind == TMetaRecord::mkPolygon ? EMR_POLYGON16 : EMR_POLYLINE16);
        BoundsOf(w, r.Points.boundingRect());
        w.U32(uint32_t(r.Points.size()));
        for (const QPointF& p : r.Points) {
          const QPointF c = ClampedPoint(p);
          w.U16(uint16_t(int16_t(std::lround(c.x()))));
          w.U16(uint16_t(int16_t(std::lround(c.y()))));
        }
        End(w, at, count);
        // A selected object cannot be deleted in GDI, so stock objects take the place of the pen
        // and brush first.
        Simple(w, EMR_SELECTOBJECT, kNullPen, count);
        Simple(w, EMR_SELECTOBJECT, kNullBrush, count);
        Simple(w, EMR_DELETEOBJECT, 1, count);
        Simple(w, EMR_DELETEOBJECT, 2, count);
        break;
      }
      case TMetaRecord::mkText: {
        qsizetype at = Begin(w, EMR_EXTCREATEFONTINDIRECTW);
        w.U32(3);
        // Qt reports no positive pixel size for a font set in points; it is then converted at 96
        // DPI, so 12 points give 16 pixels.
        const int pixels = r.Font.pixelSize() > 0
                               ? r.Font.pixelSize()
                               : int(std::lround(r.Font.pointSizeF() * 96 / 72));
        // A negative height means the height of the characters, without the internal leading,
        // which is how Qt measures a pixel size.
        w.I32(-pixels);
        w.I32(0);
        w.I32(0);
        w.I32(0);
        w.I32(r.Font.bold() ? 700 : 400);
        const uint8_t flags[8] = {uint8_t(r.Font.italic()), uint8_t(r.Font.underline()),
                                  uint8_t(r.Font.strikeOut()), 1, 0, 0, 0, 0};
        w.Raw(flags, 8);
        char16_t face[32] = {};
        // 31 units at most, so the zero-filled array of 32 keeps its terminator.
        const String family = r.Font.family().left(31);
        std::memcpy(face, family.utf16(), size_t(family.size()) * 2);
        w.Raw(face, sizeof face);
        End(w, at, count);
        Simple(w, EMR_SELECTOBJECT, 3, count);
        Simple(w, EMR_SETTEXTCOLOR, uint32_t(ColorToRGB(r.TextColor)), count);
        at = Begin(w, EMR_EXTTEXTOUTW);
        // Offsets inside a record count from its type field, four bytes before the size field that
        // Begin returns.
        const qsizetype recordStart = at - 4;
        const QPointF o = ClampedPoint(r.Origin);
        const QFontMetricsF metrics(r.Font);
        BoundsOf(w, QRectF(o.x(), o.y() - metrics.ascent(), metrics.horizontalAdvance(r.Text),
                           metrics.height()));
        w.U32(1);
        w.F32(0);
        w.F32(0);
        w.I32(int32_t(std::lround(o.x())));
        w.I32(int32_t(std::lround(o.y())));
        w.U32(uint32_t(r.Text.size()));
        // The two offsets are patched once their data has a place. The string starts at byte 76 of
        // the record; "abc" ends at 82, and padding puts the advances at 84.
        const qsizetype offStringAt = w.Size();
        w.U32(0);
        w.U32(0);
        BoundsOf(w, QRectF());
        const qsizetype offDxAt = w.Size();
        w.U32(0);
        w.PatchU32(offStringAt, uint32_t(w.Size() - recordStart));
        w.Raw(r.Text.utf16(), size_t(r.Text.size()) * 2);
        w.Pad();
        w.PatchU32(offDxAt, uint32_t(w.Size() - recordStart));
        // One advance for each UTF-16 unit, to match the character count above.
        for (QChar c : r.Text) w.U32(uint32_t(std::lround(metrics.horizontalAdvance(c))));
        End(w, at, count);
        Simple(w, EMR_DELETEOBJECT, 3, count);
        break;
      }
      case TMetaRecord::mkImage: {
        const QImage image = r.Image.convertToFormat(QImage::Format_RGB32);
        // Leaves before Begin, so an image that cannot be converted puts no half-written record in
        // the file.
        if (image.isNull()) break;
        const qsizetype at = Begin(w, EMR_STRETCHDIBITS);
        const qsizetype recordStart = at - 4;
        const QRect target = r.Target.toAlignedRect();
        BoundsOf(w, target);
        w.I32(target.left());
        w.I32(target.top());
        w.I32(0);
        w.I32(0);
        w.I32(image.width());
        w.I32(image.height());
        // Four values patched below: offset and size of the bitmap header, then offset and size of
        // the pixels. For a 2 by 2 image they are 80, 40, 120 and 16.
        const qsizetype offsets = w.Size();
        for (int i = 0; i < 4; ++i) w.U32(0);
        w.U32(0);           // DIB_RGB_COLORS
        w.U32(0x00CC0020);  // SRCCOPY
        w.I32(target.width());
        w.I32(target.height());
        const qsizetype info = w.Size();
        w.U32(40);
        w.I32(image.width());
        w.I32(image.height());
        w.U16(1);
        w.U16(32);
        w.U32(0);
        w.U32(uint32_t(image.width() * image.height() * 4));
        w.I32(3780);
        w.I32(3780);
        w.U32(0);
        w.U32(0);
        const qsizetype bits = w.Size();
        // The positive height written above calls for the bottom row first. At four bytes a pixel
        // the rows need no padding.
        for (int y = image.height() - 1; y >= 0; --y)
          w.Raw(image.constScanLine(y), size_t(image.width()) * 4);
        w.PatchU32(offsets, uint32_t(info - recordStart));
        w.PatchU32(offsets + 4, 40);
        w.PatchU32(offsets + 8, uint32_t(bits - recordStart));
        w.PatchU32(offsets + 12, uint32_t(w.Size() - bits));
        End(w, at, count);
        break;
      }
    }
  }
  {
    const qsizetype at = Begin(w, EMR_EOF);
    w.U32(0);
    w.U32(16);
    w.U32(20);
    End(w, at, count);
  }
  // Total bytes and record count sit at 48 and 52, after the signature at 40 and the version at
  // 44. Both are known only after the end record.
  w.PatchU32(48, uint32_t(w.Size()));
  w.PatchU32(52, uint32_t(count));
  return w.Data();
}

TMetaRecording ReadEnhancedMetafile(const QByteArray& Data) {
  if (!IsEnhancedMetafile(Data)) Invalid();
  TBuilder b;
  qsizetype pos = 0;
  bool first = true;
  bool baseline = false;
  while (pos < Data.size()) {
    TByteReader head(Data, pos, Data.size());
    const uint32_t type = head.Get<uint32_t>();
    const uint32_t size = head.Get<uint32_t>();
    // At least 8 bytes for type and size, in whole units of four and within the data. The minimum
    // also makes the loop advance on every pass.
    if (size < 8 || size % 4 || qsizetype(size) > Data.size() - pos) Invalid();
    // Bounded to this record, so a field missing from a short record throws instead of being taken
    // from the next one.
    TByteReader r(Data, pos + 8, pos + qsizetype(size));
    // The header must be the first record and may not appear again.
    if (first != (type == EMR_HEADER)) Invalid();
    first = false;
    switch (type) {
      case EMR_HEADER: {
        const int32_t left = r.Get<int32_t>(), top = r.Get<int32_t>();
        const int32_t right = r.Get<int32_t>(), bottom = r.Get<int32_t>();
        // In 64 bits because the difference of two 32-bit edges may not fit in 32. The 1 is there
        // because the edges are inclusive: 0 to 99 is 100.
        const int64_t w = int64_t(right) - left + 1, h = int64_t(bottom) - top + 1;
        b.Out.Size = QSize(int(std::clamp<int64_t>(w, 0, 65535)),
                           int(std::clamp<int64_t>(h, 0, 65535)));
        // The frame, signature, version, sizes, handle count: then the description.
        r.Skip(16 + 16 + 4);
        const uint32_t chars = r.Get<uint32_t>(), offset = r.Get<uint32_t>();
        // A description that does not fit its record is passed over and the drawing is still read.
        // Dividing the room by two, not doubling the count, avoids overflow.
        if (chars > 0 && offset >= 8 && offset <= size && (size - offset) / 2 >= chars) {
          TByteReader text(Data, pos + qsizetype(offset), pos + qsizetype(size));
          String all;
          for (uint32_t i = 0; i < chars; ++i) all += QChar(text.Get<char16_t>());
          const QStringList parts = all.split(QChar(0));
          b.Out.CreatedBy = parts.value(0);
          b.Out.Description = parts.value(1);
        }
        break;
      }
      // Whatever follows the end record is ignored. The move is needed because a member, unlike a
      // local variable, would be copied on return.
      case EMR_EOF: return std::move(b.Out);
      case EMR_SETTEXTCOLOR: b.TextColor = ColorRef(r.Get<uint32_t>()); break;
      case EMR_SETTEXTALIGN: baseline = (r.Get<uint32_t>() & kTextAlignBaseline) ==
                                        kTextAlignBaseline;
        break;
      case EMR_CREATEPEN: {
        const uint32_t index = r.Get<uint32_t>();
        TGdiObject pen;
        // The low four bits hold the line style, and 5 is the null pen. Other styles are read as
        // solid.
        pen.Null = (r.Get<uint32_t>() & 0xF) == 5;
        pen.Width = std::clamp(r.Get<int32_t>(), 1, 100);
        r.Get<int32_t>();
        pen.Color = ColorRef(r.Get<uint32_t>());
        b.Objects[index] = pen;
        break;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        const uint32_t index = r.Get<uint32_t>();
        TGdiObject brush{TGdiObject::otBrush};
        brush.Null = r.Get<uint32_t>() == 1;
        brush.Color = ColorRef(r.Get<uint32_t>());
        b.Objects[index] = brush;
        break;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        const uint32_t index = r.Get<uint32_t>();
        const int32_t height = r.Get<int32_t>();
        r.Skip(12);
        const int32_t weight = r.Get<int32_t>();
        const uint8_t italic = r.Get<uint8_t>(), underline = r.Get<uint8_t>();
        const uint8_t strike = r.Get<uint8_t>();
        r.Skip(5);
        String face;
        for (int i = 0; i < 32; ++i) {
          const char16_t c = r.Get<char16_t>();
          if (!c) break;
          face += QChar(c);
        }
        TGdiObject font{TGdiObject::otFont};
        font.Font = FontFrom(height, weight, italic, underline, strike, face);
        b.Objects[index] = font;
        break;
      }
      case EMR_SELECTOBJECT: {
        const uint32_t index = r.Get<uint32_t>();
        // Sets just the flag on the current pen; a later Select replaces the whole pen and clears
        // it.
        if (index == kNullPen) b.Pen.Null = true;
        else if (index == kNullBrush) b.Brush.Null = true;
        else if (!(index & kStockObject)) b.Select(index);
        break;
      }
      case EMR_DELETEOBJECT: b.Objects.erase(r.Get<uint32_t>()); break;
      case EMR_MOVETOEX: {
        const int32_t x = r.Get<int32_t>(), y = r.Get<int32_t>();
        b.Position = QPointF(x, y);
        break;
      }
      case EMR_LINETO: {
        const int32_t x = r.Get<int32_t>(), y = r.Get<int32_t>();
        b.LineTo(QPointF(x, y));
        break;
      }
      case EMR_RECTANGLE:
      case EMR_ELLIPSE: {
        const int32_t l = r.Get<int32_t>(), t = r.Get<int32_t>();
        const int32_t rt = r.Get<int32_t>(), bm = r.Get<int32_t>();
        const QRectF rect(QPointF(l, t), QPointF(rt, bm));
        if (type == EMR_RECTANGLE) b.Rectangle(rect);
        else b.Ellipse(rect);
        break;
      }
      case EMR_POLYGON:
      case EMR_POLYLINE:
      case EMR_POLYGON16:
      case EMR_POLYLINE16: {
        r.Skip(16);
        const uint32_t n = r.Get<uint32_t>();
        const bool wide = type == EMR_POLYGON || type == EMR_POLYLINE;
        // Checks the count against the bytes left, 8 for a 32-bit point and 4 for a 16-bit one,
        // before reserve, so a false count cannot claim a large amount of memory.
        if (qsizetype(n) > r.Left() / (wide ? 8 : 4)) Invalid();
        QPolygonF points;
        points.reserve(qsizetype(n));
        for (uint32_t i = 0; i < n; ++i) {
          if (wide) {
            const int32_t x = r.Get<int32_t>(), y = r.Get<int32_t>();
            points << QPointF(x, y);
          } else {
            const int16_t x = r.Get<int16_t>(), y = r.Get<int16_t>();
            points << QPointF(x, y);
          }
        }
        const bool polygon = type == EMR_POLYGON || type == EMR_POLYGON16;
        b.Shape(polygon ? TMetaRecord::mkPolygon : TMetaRecord::mkPolyline, points);
        break;
      }
      case EMR_EXTTEXTOUTW: {
        r.Skip(16 + 12);
        const int32_t x = r.Get<int32_t>(), y = r.Get<int32_t>();
        const uint32_t chars = r.Get<uint32_t>();
        const uint32_t offString = r.Get<uint32_t>();
        if (chars > 65536 || offString < 8 || offString > size ||
            (size - offString) / 2 < chars)
          Invalid();
        TByteReader text(Data, pos + qsizetype(offString), pos + qsizetype(size));
        String s;
        for (uint32_t i = 0; i < chars; ++i) s += QChar(text.Get<char16_t>());
        const QFontMetricsF metrics(b.Font);
        // Text expects the top and adds the ascent, so a baseline is moved up first: 50 with an
        // ascent of 12 goes in as 38 and is stored as 50 again.
        b.Text(QPointF(x, y) - QPointF(0, baseline ? metrics.ascent() : 0), s);
        break;
      }
      case EMR_STRETCHDIBITS: {
        r.Skip(16);
        const int32_t xDest = r.Get<int32_t>(), yDest = r.Get<int32_t>();
        r.Skip(16);
        const uint32_t offInfo = r.Get<uint32_t>(), infoSize = r.Get<uint32_t>();
        const uint32_t offBits = r.Get<uint32_t>(), bitsSize = r.Get<uint32_t>();
        r.Skip(8);
        const int32_t cx = r.Get<int32_t>(), cy = r.Get<int32_t>();
        // Each size is compared with the room after its offset, since adding the two as 32-bit
        // numbers could wrap round.
        if (offInfo > size || infoSize > size - offInfo || offBits > size ||
            bitsSize > size - offBits)
          Invalid();
        const QImage image = ReadDib(Data, pos + offInfo, infoSize, pos + offBits, bitsSize);
        if (!image.isNull()) {
          TMetaRecord rec;
          rec.Kind = TMetaRecord::mkImage;
          rec.Image = image;
          // No mapping is applied, as Map stays the identity for an EMF.
          rec.Target = QRectF(xDest, yDest, cx, cy);
          b.Out.Records.push_back(std::move(rec));
        }
        break;
      }
      // Unknown records are stepped over by their size.
      default: break;
    }
    pos += qsizetype(size);
  }
  // No EMR_EOF: the file was cut short.
  Invalid();
}

// Windows metafile functions.
enum : uint16_t {
  META_EOF = 0x0000, META_SETBKMODE = 0x0102, META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213,
  META_MOVETO = 0x0214, META_SELECTOBJECT = 0x012D, META_DELETEOBJECT = 0x01F0,
  META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324, META_POLYLINE = 0x0325,
  META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_TEXTOUT = 0x0521
};

TMetaRecording ReadWindowsMetafile(const QByteArray& Data) {
  if (!IsWindowsMetafile(Data)) Invalid();
  TBuilder b;
  TByteReader r(Data, 0, Data.size());
  QRectF window;
  int inch = 1440;
  if (Data.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4))) {
    r.Skip(6);
    const int16_t l = r.Get<int16_t>(), t = r.Get<int16_t>();
    const int16_t rt = r.Get<int16_t>(), bm = r.Get<int16_t>();
    // At least 1, because the scale divides by it.
    inch = std::max<int>(r.Get<uint16_t>(), 1);
    b.Out.Inch = inch;
    r.Skip(6);
    window = QRectF(QPointF(l, t), QPointF(rt, bm)).normalized();
  }
  r.Skip(18);
  // The frame: the placeable box at 96 DPI, or the window extent once it is set.
  auto updateFrame = [&] {
    // Until the window has an area, Map stays the identity and the frame size is left as it was.
    if (window.width() <= 0 || window.height() <= 0) return;
    const double scale = 96.0 / inch;
    b.Out.Size = QSize(int(std::min(window.width() * scale, 65535.0)),
                       int(std::min(window.height() * scale, 65535.0)));
    // Moves the window's corner to the origin, then scales. With 192 units per inch the scale is
    // 0.5: a window from x 100 to 500 gives a frame 200 wide, and x 300 lands at 100.
    b.Map = QTransform::fromTranslate(-window.left(), -window.top()) *
            QTransform::fromScale(scale, scale);
  };
  updateFrame();
  // Taken before any record is read: with a box from the file header the window records below are
  // ignored, while an empty box leaves the frame to them.
  const bool placeable = window.width() > 0;
  // Objects take the lowest free slot of the table.
  auto addObject = [&](const TGdiObject& Object) {
    uint32_t slot = 0;
    while (b.Objects.count(slot)) ++slot;
    b.Objects[slot] = Object;
  };
  while (r.Left() >= 6) {
    const qsizetype start = r.Pos();
    const uint32_t words = r.Get<uint32_t>();
    const uint16_t function = r.Get<uint16_t>();
    // The size counts 16-bit words including the 3 of the record header, which has been read
    // already; hence the 6 added back. With 10 bytes left at the start, 4 remain and at most 5
    // words pass.
    if (words < 3 || qsizetype(words) > (r.Left() + 6) / 2) Invalid();
    const qsizetype end = start + qsizetype(words) * 2;
    TByteReader p(Data, r.Pos(), end);
    auto point = [&p]() {
      // Parameters are stored last first, so y precedes x. Separate declarators run in order,
      // which arguments of a single call would not guarantee.
      const int16_t y = p.Get<int16_t>(), x = p.Get<int16_t>();
      return QPointF(x, y);
    };
    switch (function) {
      case META_EOF: return std::move(b.Out);
      case META_SETTEXTCOLOR: b.TextColor = ColorRef(p.Get<uint32_t>()); break;
      case META_SETWINDOWORG:
        if (!placeable) {
          const QPointF at = point();
          // Keeps the extent, so origin and extent may come in either order.
          window.moveTopLeft(at);
          updateFrame();
        }
        break;
      case META_SETWINDOWEXT:
        if (!placeable) {
          const QPointF ext = point();
          window.setSize(QSizeF(std::abs(ext.x()), std::abs(ext.y())));
          // One window unit becomes one pixel: an extent of 300 by 200 gives a frame of that size.
          inch = 96;
          updateFrame();
        }
        break;
      case META_MOVETO: b.Position = point(); break;
      case META_LINETO: b.LineTo(point()); break;
      case META_RECTANGLE:
      case META_ELLIPSE: {
        const int16_t bottom = p.Get<int16_t>(), right = p.Get<int16_t>();
        const int16_t top = p.Get<int16_t>(), left = p.Get<int16_t>();
        const QRectF rect(QPointF(left, top), QPointF(right, bottom));
        if (function == META_RECTANGLE) b.Rectangle(rect);
        else b.Ellipse(rect);
        break;
      }
      case META_POLYGON:
      case META_POLYLINE: {
        const int16_t n = p.Get<int16_t>();
        if (n < 0 || n > p.Left() / 4) Invalid();
        QPolygonF points;
        for (int i = 0; i < n; ++i) {
          // Points in an array have x first, unlike the single parameters read by point.
          const int16_t x = p.Get<int16_t>(), y = p.Get<int16_t>();
          points << QPointF(x, y);
        }
        b.Shape(function == META_POLYGON ? TMetaRecord::mkPolygon : TMetaRecord::mkPolyline,
                points);
        break;
      }
      case META_TEXTOUT: {
        const int16_t n = p.Get<int16_t>();
        if (n < 0 || n > p.Left()) Invalid();
        QByteArray text(n, '\0');
        for (int i = 0; i < n; ++i) text[i] = p.Get<char>();
        // An odd-length string is followed by a filler byte, so the coordinates start on a whole
        // word.
        if (n % 2) p.Skip(1);
        const QPointF at = point();
        b.Text(at, String::fromLatin1(text));
        break;
      }
      case META_CREATEPENINDIRECT: {
        TGdiObject pen;
        pen.Null = (p.Get<uint16_t>() & 0xF) == 5;
        pen.Width = std::clamp<int>(p.Get<int16_t>(), 1, 100);
        p.Get<int16_t>();
        pen.Color = ColorRef(p.Get<uint32_t>());
        addObject(pen);
        break;
      }
      case META_CREATEBRUSHINDIRECT: {
        TGdiObject brush{TGdiObject::otBrush};
        brush.Null = p.Get<uint16_t>() == 1;
        brush.Color = ColorRef(p.Get<uint32_t>());
        addObject(brush);
        break;
      }
      case META_CREATEFONTINDIRECT: {
        const int16_t height = p.Get<int16_t>();
        p.Skip(6);
        const int16_t weight = p.Get<int16_t>();
        const uint8_t italic = p.Get<uint8_t>(), underline = p.Get<uint8_t>();
        const uint8_t strike = p.Get<uint8_t>();
        p.Skip(5);
        QByteArray face;
        // The name may end at a zero, at 32 characters or with the record, since a file need not
        // store the full field.
        while (p.Left() > 0 && face.size() < 32) {
          const char c = p.Get<char>();
          if (!c) break;
          face += c;
        }
        TGdiObject font{TGdiObject::otFont};
        // Text does not scale the font, so the height is scaled here, with Map as it stands when
        // the font is created: -32 at a scale of 0.5 gives 16 pixels. A later window change leaves
        // it as it is.
        const double scale = b.Map.m22() != 0 ? std::abs(b.Map.m22()) : 1.0;
        font.Font = FontFrom(int(height * scale), weight, italic, underline, strike,
                             String::fromLatin1(face));
        addObject(font);
        break;
      }
      case META_SELECTOBJECT: b.Select(p.Get<uint16_t>()); break;
      case META_DELETEOBJECT: b.Objects.erase(p.Get<uint16_t>()); break;
      default: break;
    }
    // Goes to the end given by the record's size, however much of it p has read, so unknown
    // functions and extra parameters are skipped.
    r.Seek(end);
  }
  // Reached when the data runs out before an end record, which counts as a damaged file.
  Invalid();
}

}  // namespace orv
