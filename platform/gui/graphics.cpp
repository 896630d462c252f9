// Fonts, pens, brushes and recall objects.

#include "platform/gui/graphics.h"

#include "platform/gui/images.h"

#include <QBrush>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTextLayout>
#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace orv {

ORV_IMPLEMENT_CLASS(TGraphicsObject, "Graphics")
ORV_IMPLEMENT_PUBLISHED(TFont, "Graphics",
    ORV_PROPERTY(Charset, Charset, SetCharset),
    ORV_PROPERTY(Color, Color, SetColor),
    ORV_PROPERTY(Height, Height, SetHeight),
    ORV_PROPERTY(Name, Name, SetName).Type(&TFontName_OrvTypeInfo),
    ORV_PROPERTY(Orientation, Orientation, SetOrientation).Default(0),
    ORV_PROPERTY(Pitch, Pitch, SetPitch).Default(fpDefault),
    ORV_PROPERTY(Size, Size, SetSize).Stored(false),
    ORV_PROPERTY(Style, Style, SetStyle),
    ORV_PROPERTY(Quality, Quality, SetQuality).Default(fqDefault))
ORV_IMPLEMENT_PUBLISHED(TPen, "Graphics",
    ORV_PROPERTY(Color, Color, SetColor).Default(clBlack),
    ORV_PROPERTY(Mode, Mode, SetMode).Default(pmCopy),
    ORV_PROPERTY(Style, Style, SetStyle).Default(psSolid),
    ORV_PROPERTY(Width, Width, SetWidth).Default(1))
ORV_IMPLEMENT_PUBLISHED(TBrush, "Graphics",
    ORV_PROPERTY(Color, Color, SetColor).Default(clWhite),
    ORV_PROPERTY(Style, Style, SetStyle).Default(bsSolid))
ORV_IMPLEMENT_CLASS(TRecall, "Graphics")
ORV_IMPLEMENT_CLASS(TFontRecall, "Graphics")
ORV_IMPLEMENT_CLASS(TPenRecall, "Graphics")
ORV_IMPLEMENT_CLASS(TBrushRecall, "Graphics")

namespace {

// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  const int64_t product = int64_t(a) * b;
  const int64_t half = std::abs(c) / 2;
  const int64_t r = (product >= 0) == (c > 0) ? (std::abs(product) + half) / std::abs(c)
                                            : -((std::abs(product) + half) / std::abs(c));
  return int(r);
}

bool IsFixedPitchName(const String& name) {
  static const char* const names[] = {"Courier New", "Courier", "Consolas", "Lucida Console",
                                      "Fixedsys", "Terminal", "Monospace", "Fixed"};
  for (const char* n : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Whether the machine has Family, itself or as an alias. An installed family answers for itself;
// only the others need fontconfig's substitution rules, which take about a million
// instructions a name. Qt lists the generic families among the installed ones, but whether the
// machine has them is what their aliases resolve to.
bool HasFamily(const QString& Family) {
  static const char* const generic[] = {"Serif", "Sans Serif", "Monospace"};
  const bool isGeneric = std::any_of(std::begin(generic), std::end(generic), [&](const char* g) {
    return Family.compare(QLatin1String(g), Qt::CaseInsensitive) == 0;
  });
  if (!isGeneric && QFontDatabase::families().contains(Family, Qt::CaseInsensitive)) return true;
  return QFontDatabase::hasFamily(Family);
}

// Whether Family draws with a fixed pitch. Asked at the pixel size the font is about to get, so
// that the face loaded to answer is the one that then draws (a scalable face's pitch does not
// change with its size).
bool DrawsFixed(const QString& Family, int PixelSize) {
  QFont font(Family);
  font.setPixelSize(PixelSize);
  return QFontInfo(font).fixedPitch();
}

void ForgetFontsOnChange();

// The fixed-pitch family found (empty: not looked for since the machine's fonts last changed).
QString& FixedFamilyFound() {
  static auto& family = *new QString;
  ForgetFontsOnChange();
  return family;
}

// The families found for font names ("|f" marks a fixed-pitch request).
QHash<QString, QString>& ResolvedFamilies() {
  static auto& families = *new QHash<QString, QString>;
  ForgetFontsOnChange();
  return families;
}

// A family Qt itself reports as fixed pitch. The system's monospace family comes first, but
// on some machines it resolves to a font whose metrics Qt does not call fixed (fontconfig's
// aliases for Courier, say), so well-known monospace families and then any fixed family follow.
QString FixedPitchFamily(int PixelSize) {
  QString& family = FixedFamilyFound();
  if (!family.isEmpty()) return family;
  family = [PixelSize] {
    const auto isFixed = [PixelSize](const QString& f) {
      return !f.isEmpty() && HasFamily(f) && DrawsFixed(f, PixelSize);
    };
    QStringList candidates{QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                           QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                           QStringLiteral("Nimbus Mono PS")};
    for (const QString& f : candidates)
      if (isFixed(f)) return f;
    for (const QString& f : QFontDatabase::families())
      if (QFontDatabase::isFixedPitch(f) && isFixed(f)) return f;
    return candidates.front();
  }();
  return family;
}

// The family to draw a font name with: the name itself when the machine has it, a fixed-pitch
// family for a fixed-pitch request, else empty (Qt's default sans family).
String ResolveFamily(const String& name, bool fixedPitch, int PixelSize) {
  QHash<QString, QString>& cache = ResolvedFamilies();
  const QString key = name + (fixedPitch ? QStringLiteral("|f") : QString());
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QString family;
  // A monospace name the machine maps to a proportional face would break column layouts.
  const bool fixedName = IsFixedPitchName(name);
  if (!name.isEmpty() && HasFamily(name) &&
      (!fixedName || DrawsFixed(name, PixelSize)))
    family = name;
  else if (fixedPitch || fixedName)
    family = FixedPitchFamily(PixelSize);
  cache.insert(key, family);
  return family;
}

struct TMeasureKey {
  QFont Font;
  QString Text;
  bool operator==(const TMeasureKey& Other) const {
    return Text == Other.Text && Font == Other.Font;
  }
};

size_t qHash(const TMeasureKey& Key, size_t Seed = 0) noexcept {
  return qHashMulti(Seed, Key.Font, Key.Text);
}

// What the Qt font of a TFont is made of.
struct TFontKey {
  QString Name;
  int Height;
  int Pitch;
  uint64_t Style;
  int Quality;
  bool operator==(const TFontKey&) const = default;
};

size_t qHash(const TFontKey& Key, size_t Seed = 0) noexcept {
  return qHashMulti(Seed, Key.Name, Key.Height, Key.Pitch, Key.Style, Key.Quality);
}

// Answers remembered by key. Bounded, as ever new keys come: when full, all are forgotten.
template <class Key, class Value, qsizetype Limit>
class TBoundedCache {
public:
  const Value* Find(const Key& K) const {
    const auto it = FItems.constFind(K);
    return it == FItems.constEnd() ? nullptr : &*it;
  }
  void Insert(const Key& K, const Value& V) {
    if (FItems.size() >= Limit) FItems.clear();
    FItems.insert(K, V);
  }
  void Clear() { FItems.clear(); }

private:
  QHash<Key, Value> FItems;
};

// The Qt fonts made so far. Fonts alike share one: its face is looked up once rather than by
// every canvas's copy. They start from the application font, so a new one starts afresh.
struct TMadeFonts {
  TBoundedCache<TFontKey, QFont, 256> Fonts;
  // The family the application font draws with. Asking costs a font match each time, and
  // every font without a name of its own asks.
  const QString& ApplicationFamily() {
    if (!FFamilyKnown) {
      FFamily = QFontInfo(QFont()).family();
      FFamilyKnown = true;
    }
    return FFamily;
  }
  void Clear() {
    Fonts.Clear();
    FFamilyKnown = false;
  }

private:
  QString FFamily;
  bool FFamilyKnown = false;
};

TMadeFonts& MadeFonts() {
  // Never destroyed: the fonts must not outlive the application's font cache at exit.
  static auto& fonts = *new TMadeFonts;
  static QFont& base = *new QFont;
  ForgetFontsOnChange();
  if (const QFont application; !application.isCopyOf(base)) {
    fonts.Clear();
    base = application;
  }
  return fonts;
}

// The lines measured so far. Fonts that compare equal shape alike. Bounded: a long-running
// editor measures ever new texts.
using TMeasuredLines = TBoundedCache<TMeasureKey, TFont::TLineMeasure, 1024>;

TMeasuredLines& MeasuredLines() {
  // Never destroyed: the fonts must not outlive the application's font cache at exit.
  static auto& lines = *new TMeasuredLines;
  ForgetFontsOnChange();
  return lines;
}

// The lines laid out so far. Bounded more tightly: layouts hold their glyphs.
using TLaidLines = TBoundedCache<TMeasureKey, std::shared_ptr<const QTextLayout>, 256>;

TLaidLines& LaidLines() {
  static auto& lines = *new TLaidLines;
  ForgetFontsOnChange();
  return lines;
}

// Fonts, families and measures remembered here hold while the machine's fonts stay: when the
// application's font database changes, they are made afresh.
unsigned FontsChanges = 0;

void ForgetFontsOnChange() {
  static auto& watched = *new QPointer<QGuiApplication>;
  if (watched == qGuiApp) return;
  watched = qGuiApp;
  const auto forget = [] {
    ++FontsChanges;
    FixedFamilyFound().clear();
    ResolvedFamilies().clear();
    MadeFonts().Clear();
    MeasuredLines().Clear();
    LaidLines().Clear();
  };
  forget();
  if (qGuiApp) QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, forget);
}

}  // namespace

unsigned FontsGeneration() {
  ForgetFontsOnChange();
  return FontsChanges;
}

// ---- TGraphicsObject ----

void TGraphicsObject::Changed() {
  FHandleMade = false;
  if (OnChange) OnChange(this);
}

// ---- TFont ----

TFontData& DefFontData() {
  static TFontData data;
  return data;
}

TFont::TFont() {
  const TFontData& data = DefFontData();
  FCharset = data.Charset;
  FHeight = data.Height;
  FName = data.Name;
  FOrientation = data.Orientation;
  FPitch = data.Pitch;
  FStyle = data.Style;
  FQuality = data.Quality;
}
TFont::~TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* font = Is<TFont>(Source)) {
    FCharset = font->FCharset;
    FColor = font->FColor;
    FHeight = MulDiv(font->FHeight, FPixelsPerInch, font->FPixelsPerInch);
    FName = font->FName;
    FOrientation = font->FOrientation;
    FPitch = font->FPitch;
    FStyle = font->FStyle;
    FQuality = font->FQuality;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::Changed() {
  FMetrics.reset();
  FQtFont.reset();
  TGraphicsObject::Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (FCharset == Value) return;
  FCharset = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // The colour is not part of the Qt font: keep the cached one.
  TGraphicsObject::Changed();
}

void TFont::SetHeight(int Value) {
  if (FHeight == Value) return;
  FHeight = Value;
  Changed();
}

void TFont::SetName(const String& Value) {
  if (Value.isEmpty() || FName == Value) return;
  FName = Value;
  Changed();
}

void TFont::SetOrientation(int Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (FPitch == Value) return;
  FPitch = Value;
  Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (FQuality == Value) return;
  FQuality = Value;
  Changed();
}

int TFont::Handle() const {
  HandleMade();
  return ObjectToHandle(const_cast<TFont*>(this));
}

void TFont::SetHandle(int Value) {
  if (TObject* font = HandleToObject(Value, TFont::StaticClass()); font && font != this)
    Assign(static_cast<TFont*>(font));
}

const QFont& TFont::QtFont() const {
  HandleMade();
  if (FQtFont) return *FQtFont;
  auto& made = MadeFonts();
  const TFontKey key{FName, FHeight, int(FPitch), FStyle.Bits(), int(FQuality)};
  if (const QFont* known = made.Fonts.Find(key)) {
    FQtFont = std::make_unique<QFont>(*known);
    return *FQtFont;
  }
  auto font = std::make_unique<QFont>();
  // A positive height is the whole cell, fitted below; no height is the platform's small face.
  // In 64 bits: a form file may give the smallest integer, whose negation an int cannot hold.
  const int pixels = FHeight < 0   ? int(std::min<int64_t>(-int64_t(FHeight), INT32_MAX))
                     : FHeight > 0 ? FHeight
                                   : 11;
  const String family = ResolveFamily(FName, FPitch == fpFixed, pixels);
  // Named, so that a painter on a widget with a font of its own draws the face measured here
  // rather than the widget's.
  if (!family.isEmpty()) {
    font->setFamily(family);
  } else if (FPitch == fpFixed) {
    font->setStyleHint(QFont::Monospace);
    font->setFamily(QFontInfo(*font).family());
  } else {
    // The application font's family, which the hint does not change while the family exists;
    // asked of the application font itself, whose face the widgets load anyway.
    font->setStyleHint(QFont::SansSerif);
    font->setFamily(made.ApplicationFamily());
  }
  font->setPixelSize(pixels);
  if (FHeight > 0) {
    // Scale the em so ascent plus descent fill the cell.
    const int cell = QFontMetrics(*font).height();
    if (cell > 0)
      font->setPixelSize(int(std::clamp<int64_t>(int64_t(FHeight) * FHeight / cell, 1, INT32_MAX)));
  }
  font->setBold(FStyle.Contains(fsBold));
  font->setItalic(FStyle.Contains(fsItalic));
  font->setUnderline(FStyle.Contains(fsUnderline));
  font->setStrikeOut(FStyle.Contains(fsStrikeOut));
  if (FQuality == fqNonAntialiased || FQuality == fqDraft)
    font->setStyleStrategy(QFont::NoAntialias);
  else if (FQuality != fqDefault)
    font->setStyleStrategy(QFont::PreferAntialias);
  // Complete: a painter otherwise takes what is not set here (the style hint, say) from the
  // widget's font, and draws with another face than the one measured.
  font->setResolveMask(QFont::AllPropertiesResolved);
  made.Fonts.Insert(key, *font);
  FQtFont = std::move(font);
  return *FQtFont;
}

const QFontMetrics& TFont::Metrics() const {
  if (!FMetrics) FMetrics = std::make_unique<QFontMetrics>(QtFont());
  return *FMetrics;
}

TFont::TLineMeasure TFont::MeasureLine(const String& Text) const {
  const QFont& font = QtFont();
  auto& lines = MeasuredLines();
  const TMeasureKey key{font, Text};
  if (const TLineMeasure* known = lines.Find(key)) return *known;
  const QFontMetricsF metrics(font);
  TLineMeasure measure;
  measure.Advance = metrics.horizontalAdvance(Text);
  lines.Insert(key, measure);
  return measure;
}

std::shared_ptr<const QTextLayout> TFont::LayLine(const String& Text) const {
  if (Text.isEmpty()) return nullptr;
  const QFont& font = QtFont();
  auto& lines = LaidLines();
  const TMeasureKey key{font, Text};
  if (const auto* known = lines.Find(key)) return *known;
  auto layout = std::make_shared<QTextLayout>(Text, font);
  // Kept whole: the glyphs shaped for measuring are the ones drawn.
  layout->setCacheEnabled(true);
  QTextOption option;
  option.setAlignment(Qt::AlignLeft);
  option.setTextDirection(Qt::LeftToRight);
  layout->setTextOption(option);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  // Unwrapped, as Qt's formatting lays out a line it does not wrap.
  line.setLineWidth(0x01000000);
  line.setPosition(QPointF(0, 0));
  layout->endLayout();
  lines.Insert(key, layout);
  return layout;
}

// ---- TPen ----

void TPen::Assign(TPersistent* Source) {
  if (auto* pen = Is<TPen>(Source)) {
    FColor = pen->FColor;
    FMode = pen->FMode;
    FStyle = pen->FStyle;
    FWidth = pen->FWidth;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FWidth == Value) return;
  FWidth = Value;
  Changed();
}

int TPen::Handle() const {
  HandleMade();
  return ObjectToHandle(const_cast<TPen*>(this));
}

void TPen::SetHandle(int Value) {
  if (TObject* pen = HandleToObject(Value, TPen::StaticClass()); pen && pen != this)
    Assign(static_cast<TPen*>(pen));
}

QPen TPen::QtPen() const {
  HandleMade();
  if (FStyle == psClear) return QPen(Qt::NoPen);
  QPen pen(ColorToQColor(FColor));
  // Widths 0 and 1 are the one-pixel cosmetic pen; wider pens are geometric, with the round
  // ends and joins of the platform's geometric pens.
  pen.setWidth(FWidth <= 1 ? 0 : FWidth);
  if (FWidth > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
  } else {
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
  }
  switch (FStyle) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case psAlternate: pen.setDashPattern({1, 1}); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}

// ---- TBrush ----

TBrush::~TBrush() { delete FBitmap; }

void TBrush::Assign(TPersistent* Source) {
  if (auto* brush = Is<TBrush>(Source)) {
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    if (brush->FBitmap) {
      if (!FBitmap) FBitmap = new TBitmap;
      FBitmap->Assign(brush->FBitmap);
    } else {
      delete FBitmap;
      FBitmap = nullptr;
    }
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  if (FColor == Value && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Changed();
}

// The brush copies the bitmap, so freeing the caller's bitmap never leaves the brush holding a
// dangling pattern.
void TBrush::SetBitmap(TBitmap* Value) {
  if (!Value) {
    if (!FBitmap) return;
    delete FBitmap;
    FBitmap = nullptr;
  } else {
    if (!FBitmap) FBitmap = new TBitmap;
    FBitmap->Assign(Value);
  }
  Changed();
}

int TBrush::Handle() const {
  HandleMade();
  return ObjectToHandle(const_cast<TBrush*>(this));
}

void TBrush::SetHandle(int Value) {
  if (TObject* brush = HandleToObject(Value, TBrush::StaticClass()); brush && brush != this)
    Assign(static_cast<TBrush*>(brush));
}

QBrush TBrush::QtBrush() const {
  HandleMade();
  if (FBitmap && !FBitmap->Empty()) return QBrush(FBitmap->Image());
  const QColor color = ColorToQColor(FColor);
  switch (FStyle) {
    case bsClear: return QBrush(Qt::NoBrush);
    case bsHorizontal: return QBrush(color, Qt::HorPattern);
    case bsVertical: return QBrush(color, Qt::VerPattern);
    case bsFDiagonal: return QBrush(color, Qt::BDiagPattern);
    case bsBDiagonal: return QBrush(color, Qt::FDiagPattern);
    case bsCross: return QBrush(color, Qt::CrossPattern);
    case bsDiagCross: return QBrush(color, Qt::DiagCrossPattern);
    default: return QBrush(color);
  }
}

// ---- TRecall ----

TRecall::TRecall(TPersistent* Storage, TPersistent* Reference)
    : FStorage(Storage), FReference(Reference) {
  Store();
}

TRecall::~TRecall() {
  if (FReference) {
    try {
      FReference->Assign(FStorage);
    } catch (...) {
      // A destructor must not throw; the copy is of the same class, so Assign cannot fail.
    }
  }
  delete FStorage;
}

void TRecall::Store() {
  if (FReference) FStorage->Assign(FReference);
}

void TRecall::Forget() { FReference = nullptr; }

}  // namespace orv
