/*
 * Keeps a list of equally sized images as separate premultiplied QImages and draws them with
 * styles, backgrounds and overlays. Pictures from bitmaps and icons first get their mask or key
 * colour turned into alpha, are cut or scaled to the cell size, and reach the list through
 * InsertImages or ReplaceImage, which reduce them to the list's colour depth. No mask is stored:
 * it is worked out from alpha when asked for. Modifications end in Change, which tells the
 * registered links and OnChange, or waits while BeginUpdate is in force. Streams hold all the
 * images as one PNG strip behind a short header.
 */
#include "platform/gui/imglist.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/images.h"
#include "platform/rtl/filenames.h"
#include "platform/rtl/scope_guard.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace orv {

namespace {
// Four plain bytes without a terminating zero, compared one by one in ReadData.
constexpr char kDataMagic[4] = {'O', 'I', 'L', '1'};
// Form files come from outside: a strip larger than this is refused before it is decoded.
constexpr int64_t kMaxDataPixels = int64_t(1) << 26;
// Bounds each side of a cell, and of a picture loaded from a file. Four cells of the full size, 4
// x 4096 x 4096, just reach the stream limit of 1 << 26 pixels.
constexpr int kMaxImageSide = 4096;

// The fill is needed: a QImage made from a size alone has uninitialized pixels.
QImage Blank(int Width, int Height) {
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// The image's pixels of Color become transparent.
QImage KeyedOut(const QImage& Source, TColor Color) {
  // Unpremultiplied, because in premultiplied pixels the colour is scaled by alpha and a
  // translucent pixel would not equal the key.
  QImage image = Source.convertToFormat(QImage::Format_ARGB32);
  // Alpha is cut off on both sides of the comparison, so a pixel matches whatever its opacity.
  const QRgb key = ColorToQColor(Color).rgb() & 0xFFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFFu) == key) line[x] = 0;
  }
  return image;
}

// White pixels of Mask are transparent, as the platform's masks are.
QImage Masked(const QImage& Source, const QImage& Mask) {
  QImage image = Source.convertToFormat(QImage::Format_ARGB32);
  const QImage mask = Mask.convertToFormat(QImage::Format_RGB32);
  // Where the mask is smaller than the image, the pixels beyond it keep their own alpha.
  const int w = std::min(image.width(), mask.width());
  const int h = std::min(image.height(), mask.height());
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const auto* bits = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    // Any grey from 128 up counts as white, so a mask need not be strictly black and white.
    for (int x = 0; x < w; ++x)
      if (qGray(bits[x]) >= 128) line[x] = 0;
  }
  return image;
}

QImage BlendedWith(const QImage& Image, TColor Color, int Percent) {
  QImage result = Image;
  QPainter p(&result);
  // SourceAtop keeps the alpha of the image below, so transparent pixels stay transparent and the
  // tint covers the shape alone.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  QColor c = ColorToQColor(Color);
  // 25 percent gives an alpha of 6375 / 100 = 63, and 50 percent gives 127.
  c.setAlpha(255 * Percent / 100);
  p.fillRect(result.rect(), c);
  return result;
}
}  // namespace

QImage DisabledImage(const QImage& Image) {
  QImage result = Image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      // Squeezes brightness into the upper half: black becomes 128 and white 128 + 127 = 255.
      // Alpha is kept, so the shape does not change.
      const int grey = 128 + qGray(line[x]) / 2;
      line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
    }
  }
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

namespace {
// Calls Map on every pixel (unpremultiplied) of a copy of Image.
template <class F>
QImage MapPixels(const QImage& Image, F Map) {
  // Map must see true colours, so the copy is unpremultiplied for the walk and converted back at
  // the end to the format the list stores.
  QImage result = Image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) line[x] = Map(line[x]);
  }
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The sixteen colours of a 4-bit list.
constexpr QRgb kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Takes the smallest squared distance in RGB; on a tie the earlier table entry stays. For (200,
// 200, 200), 0xC0C0C0 is at 3 * 64 = 192 and white at 3 * 3025 = 9075, so the light grey wins. The
// result has zero alpha, which AtColorDepth fills in.
QRgb NearestOfSixteen(QRgb Pixel) {
  QRgb best = 0;
  int bestDistance = INT32_MAX;
  for (QRgb c : kSixteen) {
    const int dr = qRed(c) - qRed(Pixel), dg = qGreen(c) - qGreen(Pixel);
    const int db = qBlue(c) - qBlue(Pixel);
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) bestDistance = distance, best = c;
  }
  return best;
}
}  // namespace

QImage AtColorDepth(const QImage& Image, TColorDepth Depth) {
  // These depths keep the image as it is, partial transparency included.
  if (Depth == cdDefault || Depth == cdDeviceDependent || Depth == cd32Bit) return Image;
  const auto channel = [Depth](int v) {
    // Rounds to the nearest of six levels, 51 apart: 100 becomes 125 / 51 * 51 = 102, and 255
    // stays 255.
    if (Depth == cd8Bit) return (v + 25) / 51 * 51;
    // Keeps the top five bits and repeats the top three at the bottom, so the range still ends at
    // 255: 100 becomes 96 | 3 = 99, 255 becomes 248 | 7 = 255.
    if (Depth == cd16Bit) return (v & 0xF8) | (v >> 5);
    return v;
  };
  return MapPixels(Image, [&](QRgb p) {
    // Reduced depths have no partial transparency: alpha below 128 drops the pixel, and the rest
    // becomes fully opaque.
    if (qAlpha(p) < 128) return QRgb(0);
    const QRgb c = Depth == cd4Bit ? NearestOfSixteen(p)
                                   : qRgb(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)));
    return c | 0xFF000000u;
  });
}

// The grey mapping runs before the monochrome step, so with both flags black or white is chosen
// from the system colours already put in.
QImage WithLoadFlags(const QImage& Image, TLoadResources LoadFlags) {
  QImage result = Image;
  if (LoadFlags.Contains(lrMap3DColors)) {
    const std::pair<QRgb, TColor> greys[] = {
        {qRgb(128, 128, 128), clBtnShadow}, {qRgb(192, 192, 192), clBtnFace},
        {qRgb(223, 223, 223), cl3DLight}};
    result = MapPixels(result, [&](QRgb p) {
      for (const auto& [grey, color] : greys)
        if ((p & 0xFFFFFFu) == (grey & 0xFFFFFFu))
          return (ColorToQColor(color).rgb() & 0xFFFFFFu) | (p & 0xFF000000u);
      return p;
    });
  }
  if (LoadFlags.Contains(lrMonoChrome))
    result = MapPixels(result, [](QRgb p) {
      // Splits at grey 128 and leaves alpha alone, so transparent areas do not turn into solid
      // black.
      return (qGray(p) >= 128 ? 0xFFFFFFu : 0u) | (p & 0xFF000000u);
    });
  return result;
}

// ---- Change links --------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TChangeLink, "ImgList")

TChangeLink::~TChangeLink() {
  // FSender is null once the list has let go of the link, so link and list may be destroyed in
  // either order.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(FSender);
}

// ---- Image lists ---------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TBaseImageList, "ImgList")
ORV_IMPLEMENT_CLASS(TCustomImageList, "ImgList")
ORV_IMPLEMENT_PUBLISHED(TImageList, "ImgList",
  ORV_PROPERTY(AllocBy, AllocBy, SetAllocBy).Default(4),
  ORV_PROPERTY(BlendColor, BlendColor, SetBlendColor).Default(clNone),
  ORV_PROPERTY(BkColor, BkColor, SetBkColor).Default(clNone),
  ORV_PROPERTY(ColorDepth, ColorDepth, SetColorDepth).Default(cdDeviceDependent),
  ORV_PROPERTY(DrawingStyle, DrawingStyle, SetDrawingStyle).Default(dsNormal),
  ORV_PROPERTY(Height, Height, SetHeight).Default(16),
  ORV_PROPERTY(ImageType, ImageType, SetImageType).Default(itImage),
  ORV_PROPERTY(Masked, Masked, SetMasked).Default(true),
  ORV_PROPERTY(ShareImages, ShareImages, SetShareImages).Default(false),
  ORV_PROPERTY(Width, Width, SetWidth).Default(16),
  ORV_PROPERTY(OnChange, OnChange, OnChange))

TCustomImageList::TCustomImageList(TComponent* AOwner) : TBaseImageList(AOwner) {
  // -1 marks a free overlay slot, since 0 is the index of the first image.
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
}

TCustomImageList::~TCustomImageList() {
  // Every link is unregistered here, while the list of them still exists: the controls hear
  // that this list goes only later, from the component's destructor, and must not call back.
  for (TChangeLink* link : FLinks) link->SetSender(nullptr);
}

// The new list has no owner, so the caller must free it.
TCustomImageList* TCustomImageList::CreateSize(TClass Class, int AWidth, int AHeight) {
  // This test is what makes the static_cast below valid.
  if (!Class || !Class->InheritsFrom(TCustomImageList::StaticClass()))
    throw EInvalidOperation(QStringLiteral("Invalid image list class"));
  auto* list = static_cast<TCustomImageList*>(Class->CreateComponent(nullptr));
  // SetSize throws on a bad size; the guard then frees the list, and Dismiss hands it to the
  // caller on success.
  auto drop = ScopeExit([list] { list->Free(); });
  list->SetSize(AWidth, AHeight);
  drop.Dismiss();
  return list;
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* other = Is<TCustomImageList>(Source);
  if (!other) {
    TBaseImageList::Assign(Source);
    return;
  }
  // Fields are copied directly and not through the setters: SetSize would clear the images, and
  // each setter would announce its own change. Links and OnChange stay those of this list.
  FWidth = other->FWidth;
  FHeight = other->FHeight;
  // QImage shares its pixels until one side writes, so this copy is cheap and the lists stay
  // independent.
  FImages = other->FImages;
  std::copy(std::begin(other->FOverlays), std::end(other->FOverlays), std::begin(FOverlays));
  FAllocBy = other->FAllocBy;
  FBkColor = other->FBkColor;
  FBlendColor = other->FBlendColor;
  FColorDepth = other->FColorDepth;
  FDrawingStyle = other->FDrawingStyle;
  FImageType = other->FImageType;
  FMasked = other->FMasked;
  FShareImages = other->FShareImages;
  Change();
}

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  // Refused before anything is touched, so after the exception the list is as it was.
  if (AWidth < 1 || AHeight < 1 || AWidth > kMaxImageSide || AHeight > kMaxImageSide)
    throw EInvalidOperation(QStringLiteral("Invalid image size"));
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  // Stored images must match the cell size, so a new size empties the list and frees the overlay
  // slots. Setting the size it already has keeps everything.
  FImages.clear();
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
  Change();
}

void TCustomImageList::SetColorDepth(TColorDepth Value) {
  if (FColorDepth == Value) return;
  FColorDepth = Value;
  // The stored pixels themselves are reduced, so going back to a deeper setting does not bring the
  // lost colours back.
  for (QImage& image : FImages) image = AtColorDepth(image, Value);
  Change();
}

// Affects drawing and GetBitmap; the stored images keep their transparency.
void TCustomImageList::SetBkColor(TColor Value) {
  if (FBkColor == Value) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (FBlendColor == Value) return;
  FBlendColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (FDrawingStyle == Value) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (FImageType == Value) return;
  FImageType = Value;
  Change();
}

// Stored images are not reworked: the flag decides whether masks and key colours apply to pictures
// added later, and whether Styled and GetMaskBitmap honour transparency.
void TCustomImageList::SetMasked(bool Value) {
  if (FMasked == Value) return;
  FMasked = Value;
  Change();
}

int TCustomImageList::Handle() const {
  return ObjectToHandle(const_cast<TCustomImageList*>(this));
}

// Copies the contents of the list behind the handle rather than sharing it, so later changes to
// either do not reach the other. Zero empties this list.
void TCustomImageList::SetHandle(int Value) {
  if (Value == 0) {
    Clear();
    return;
  }
  auto* source =
      static_cast<TCustomImageList*>(HandleToObject(Value, TCustomImageList::StaticClass()));
  if (!source)
    throw EInvalidOperation(QStringLiteral("%1 is not the handle of an image list").arg(Value));
  if (source != this) Assign(source);
}

// Image i starts at x = i * FWidth: three images of 16 x 16 make a strip of 48 x 16.
QImage TCustomImageList::Strip() const {
  QImage strip = Blank(FWidth * Count(), FHeight);
  QPainter p(&strip);
  for (int i = 0; i < Count(); ++i) p.drawImage(i * FWidth, 0, FImages[size_t(i)]);
  return strip;
}

// The handle belongs to a bitmap this list owns and refills on each call, so a caller that needs
// the picture for longer must copy it. An empty list gives 0.
int TCustomImageList::GetImageBitmap() const {
  if (!Count()) return 0;
  if (!FImageBitmap) FImageBitmap = std::make_unique<TBitmap>();
  FImageBitmap->SetImage(Strip().convertToFormat(QImage::Format_ARGB32));
  return FImageBitmap->Handle();
}

int TCustomImageList::GetMaskBitmap() const {
  if (!Count() || !FMasked) return 0;
  const QImage strip = Strip();
  QImage mask(strip.size(), QImage::Format_RGB32);
  for (int y = 0; y < strip.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    // Just the fully transparent pixels become white; a translucent one counts as part of the
    // image and turns black.
    for (int x = 0; x < strip.width(); ++x)
      out[x] = qAlpha(in[x]) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  if (!FMaskBitmap) FMaskBitmap = std::make_unique<TBitmap>();
  FMaskBitmap->SetImage(mask);
  return FMaskBitmap->Handle();
}

void TCustomImageList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EInvalidOperation(QStringLiteral("Invalid ImageList Index"));
}

// A bitmap narrower than Width still makes one image, placed at the top left.
std::vector<QImage> TCustomImageList::Cut(const QImage& Source) const {
  std::vector<QImage> images;
  if (Source.isNull()) return images;
  // Whole cells are counted and leftover columns ignored: with a Width of 16, a bitmap 50 wide
  // gives 3 images, and one 10 wide gives 0, raised to 1.
  const int n = std::max(Source.width() / FWidth, 1);
  images.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    QImage image = Blank(FWidth, FHeight);
    QPainter p(&image);
    p.drawImage(QPoint(0, 0), Source, QRect(i * FWidth, 0, FWidth, FHeight));
    // The painter must finish before the image it paints on is moved away.
    p.end();
    images.push_back(std::move(image));
  }
  return images;
}

// Callers guarantee an Index from 0 to Count(). Returns the position of the first new image, or -1
// without any notification when there is nothing to insert.
int TCustomImageList::InsertImages(int Index, std::vector<QImage> Images) {
  if (Images.empty()) return -1;
  for (QImage& image : Images) image = AtColorDepth(image, FColorDepth);
  // The whole batch goes in at once, so a bitmap cut into many images causes a single Change.
  FImages.insert(FImages.begin() + Index, std::make_move_iterator(Images.begin()),
                 std::make_move_iterator(Images.end()));
  Change();
  return Index;
}

namespace {
// A null result means no picture: Cut turns it into an empty vector and InsertImages into -1.
QImage WithMask(TBitmap* Image, TBitmap* Mask, bool UseMask) {
  if (!Image || Image->Empty()) return {};
  if (UseMask && Mask && !Mask->Empty()) return Masked(Image->Image(), Mask->Image());
  return Image->Image();
}

QImage WithMaskColor(TBitmap* Image, TColor MaskColor, bool UseMask) {
  if (!Image || Image->Empty()) return {};
  if (!UseMask) return Image->Image();
  // clDefault leaves the choice of key to the bitmap.
  const TColor key = MaskColor == clDefault ? Image->TransparentColor() : MaskColor;
  return KeyedOut(Image->Image(), key);
}

QImage IconImage(TIcon* Image) {
  if (!Image || Image->Empty()) return {};
  return Image->Image();
}
}  // namespace

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  return InsertImages(Count(), Cut(WithMask(Image, Mask, FMasked)));
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  return InsertImages(Count(), Cut(WithMaskColor(Image, MaskColor, FMasked)));
}

// An icon is scaled to the list's size, as the platform's lists do.
int TCustomImageList::AddIcon(TIcon* Image) {
  const QImage icon = IconImage(Image);
  if (icon.isNull()) return -1;
  // The aspect ratio is not kept: a 32 x 16 icon in a 16 x 16 list is squeezed to half its width.
  return InsertImages(Count(), {icon.scaled(FWidth, FHeight).convertToFormat(
                                   QImage::Format_ARGB32_Premultiplied)});
}

int TCustomImageList::AddImage(TCustomImageList* Value, int Index) {
  if (!Value) return -1;
  // The index belongs to the other list, so that list checks it and throws if it is out of range.
  Value->CheckIndex(Index);
  // Cut fits the image to this list's cells without scaling: one 32 wide gives two images in a
  // list 16 wide, and a taller one loses its lower part.
  return InsertImages(Count(), Cut(Value->FImages[size_t(Index)]));
}

void TCustomImageList::AddImages(TCustomImageList* Value) {
  // A list cannot be added to itself here, because the loop would insert into the vector it is
  // walking.
  if (!Value || Value == this) return;
  BeginUpdate();
  for (const QImage& image : Value->FImages) InsertImages(Count(), Cut(image));
  EndUpdate();
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  // An Index equal to Count() appends; CheckIndex would refuse it, so it is let through first.
  if (Index != Count()) CheckIndex(Index);
  InsertImages(Index, Cut(WithMask(Image, Mask, FMasked)));
}

void TCustomImageList::InsertMasked(int Index, TBitmap* Image, TColor MaskColor) {
  if (Index != Count()) CheckIndex(Index);
  InsertImages(Index, Cut(WithMaskColor(Image, MaskColor, FMasked)));
}

void TCustomImageList::InsertIcon(int Index, TIcon* Image) {
  if (Index != Count()) CheckIndex(Index);
  const QImage icon = IconImage(Image);
  if (icon.isNull()) return;
  InsertImages(Index, {icon.scaled(FWidth, FHeight).convertToFormat(
                          QImage::Format_ARGB32_Premultiplied)});
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  std::vector<QImage> images = Cut(WithMask(Image, Mask, FMasked));
  // The first cut alone is used, however wide the bitmap; an empty bitmap leaves the old image in
  // place.
  if (!images.empty()) ReplaceImage(Index, images.front());
}

// The caller has checked Index and brings an image of the cell size. Format and depth are settled
// here as InsertImages does for new ones.
void TCustomImageList::ReplaceImage(int Index, QImage Image) {
  FImages[size_t(Index)] =
      AtColorDepth(Image.convertToFormat(QImage::Format_ARGB32_Premultiplied), FColorDepth);
  Change();
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index);
  std::vector<QImage> images = Cut(WithMaskColor(NewImage, MaskColor, FMasked));
  if (!images.empty()) ReplaceImage(Index, images.front());
}

void TCustomImageList::ReplaceIcon(int Index, TIcon* Image) {
  CheckIndex(Index);
  const QImage icon = IconImage(Image);
  if (icon.isNull()) return;
  ReplaceImage(Index, icon.scaled(FWidth, FHeight));
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  // Overlays follow their images.
  for (int& overlay : FOverlays) {
    // Deleting image 2 frees a slot that pointed at 2 and moves one that pointed at 5 to 4.
    if (overlay == Index) overlay = -1;
    else if (overlay > Index) --overlay;
  }
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  QImage image = std::move(FImages[size_t(CurIndex)]);
  FImages.erase(FImages.begin() + CurIndex);
  // NewIndex counts in the list without the moved image, which is also where it ends up: moving 0
  // to 2 in A B C D gives B C A D.
  FImages.insert(FImages.begin() + NewIndex, std::move(image));
  Change();
}

void TCustomImageList::Clear() {
  // An empty list returns early, so clearing it again notifies no one.
  if (FImages.empty()) return;
  FImages.clear();
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
  Change();
}

bool TCustomImageList::Overlay(int ImageIndex, TOverlay Overlay) {
  // A bad slot or image index is answered with False and leaves the slots as they were.
  if (Overlay >= std::size(FOverlays) || ImageIndex < 0 || ImageIndex >= Count()) return false;
  FOverlays[Overlay] = ImageIndex;
  return true;
}

QImage TCustomImageList::Image(int Index) const {
  CheckIndex(Index);
  return FImages[size_t(Index)];
}

QImage TCustomImageList::OverlaidImage(int ImageIndex, TOverlay Overlay) const {
  // A bad ImageIndex throws here, while an unknown or free overlay slot simply gives the plain
  // image. Painting on this copy leaves the stored one untouched.
  QImage image = Image(ImageIndex);
  const int overlay = Overlay < std::size(FOverlays) ? FOverlays[Overlay] : -1;
  if (overlay >= 0 && overlay < Count())
    QPainter(&image).drawImage(0, 0, FImages[size_t(overlay)]);
  return image;
}

// Index is not checked here; Draw and DrawOverlay do it first. The greying comes before the focus
// or selection tint, so a disabled image can still show as selected.
QImage TCustomImageList::Styled(int Index, TDrawingStyle Style, TImageType Type,
                                bool Enabled) const {
  QImage image = FImages[size_t(Index)];
  if (Type == itMask) {
    // The mask itself: black where the image is, white where it is transparent.
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    // The mask depends on alpha alone and splits at 128; style and Enabled play no part in it.
    for (int y = 0; y < image.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      auto* dst = reinterpret_cast<QRgb*>(mask.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        dst[x] = qAlpha(src[x]) >= 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return mask;
  }
  if (!Enabled) image = DisabledImage(image);
  // Without a blend colour the system highlight colour is used.
  const TColor blend = FBlendColor == clNone ? TColor(clHighlight) : FBlendColor;
  if (Style == dsFocus) image = BlendedWith(image, blend, 25);
  else if (Style == dsSelected) image = BlendedWith(image, blend, 50);
  if (!FMasked) {
    // Without a mask the image covers its whole cell, background and all.
    QImage opaque(image.size(), QImage::Format_ARGB32_Premultiplied);
    // White stands in when no background colour is set.
    opaque.fill(ColorToQColor(FBkColor == clNone ? TColor(clWhite) : FBkColor));
    QPainter(&opaque).drawImage(0, 0, image);
    return opaque;
  }
  return image;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index,
                            TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled) {
  // Drawing ignores a bad index quietly, unlike Image, which throws.
  if (!Canvas || Index < 0 || Index >= Count()) return;
  QPainter* p = Canvas->Painter();
  // A background colour fills the cell unless the style asks for transparency.
  if (FBkColor != clNone && ADrawingStyle != dsTransparent && FMasked)
    p->fillRect(QRect(X, Y, FWidth, FHeight), ColorToQColor(FBkColor));
  p->drawImage(QPoint(X, Y), Styled(Index, ADrawingStyle, AImageType, Enabled));
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, int X, int Y, int ImageIndex,
                                   TOverlay Overlay, bool Enabled) {
  Draw(Canvas, X, Y, ImageIndex, Enabled);
  if (Overlay >= std::size(FOverlays)) return;
  const int overlay = FOverlays[Overlay];
  // The slot's index is tested against the current count before it is used to reach an image.
  if (overlay < 0 || overlay >= Count()) return;
  // The overlay follows Enabled but gets no focus or selection tint, whatever style the base image
  // was drawn in.
  Canvas->Painter()->drawImage(QPoint(X, Y),
                               Styled(overlay, dsTransparent, itImage, Enabled));
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  if (!Image || Index < 0 || Index >= Count()) return false;
  // This format has no alpha, so transparent parts take the background colour, or white when there
  // is none.
  QImage cell(FWidth, FHeight, QImage::Format_RGB32);
  cell.fill(ColorToQColor(FBkColor == clNone ? TColor(clWhite) : FBkColor));
  // The temporary painter is gone at the end of this statement, before the cell is passed on.
  QPainter(&cell).drawImage(0, 0, FImages[size_t(Index)]);
  Image->SetImage(cell);
  return true;
}

void TCustomImageList::GetIcon(int Index, TIcon* Image) const {
  if (!Image || Index < 0 || Index >= Count()) return;
  // Unlike GetBitmap, this keeps the transparency.
  Image->SetImage(FImages[size_t(Index)].convertToFormat(QImage::Format_ARGB32));
}

bool TCustomImageList::FileLoad(TResType ResType, const String& Name, TColor MaskColor) {
  // Width 0 makes the images as wide as the bitmap is tall.
  return GetResource(ResType, Name, 0, TLoadResources{lrFromFile}, MaskColor);
}

// The program keeps no resources, so only a file (lrFromFile) can be loaded. The list's images
// are replaced: a bitmap is cut into images Width wide (its height when Width is 0) as tall as
// the bitmap; an icon or cursor gives the list its size and becomes its one image.
bool TCustomImageList::GetResource(TResType ResType, const String& Name, int Width,
                                   TLoadResources LoadFlags, TColor MaskColor) {
  if (!LoadFlags.Contains(lrFromFile)) return false;
  QImageReader reader(NormalizePathDelimiters(Name));
  QImage image = reader.read();
  if (image.isNull() || image.width() > kMaxImageSide || image.height() > kMaxImageSide)
    return false;
  // Done before the first pixel is read, so a key colour taken from it is one the converted image
  // really contains.
  image = WithLoadFlags(image, LoadFlags);
  // The platform's loader makes the colour of the first pixel transparent.
  if (LoadFlags.Contains(lrTransparent) && MaskColor == clNone)
    MaskColor = QColorToColor(image.pixelColor(0, 0));
  // Clear, SetSize and the addition would each announce a change; held together they make one,
  // released on every way out, exceptions included. The file has been read and checked by now, so
  // an unreadable one leaves the list alone.
  BeginUpdate();
  auto updated = ScopeExit([this] { EndUpdate(); });
  Clear();
  if (ResType == rtBitmap) {
    // With Width 0, a file of 64 x 16 sets cells of 16 x 16 and gives 4 images.
    SetSize(Width > 0 ? std::min(Width, kMaxImageSide) : image.height(), image.height());
    TBitmap bitmap;
    bitmap.SetImage(image);
    // Without a key colour the picture keeps the alpha it came with.
    return (MaskColor == clNone ? Add(&bitmap, nullptr) : AddMasked(&bitmap, MaskColor)) >= 0;
  }
  SetSize(image.width(), image.height());
  TIcon icon;
  icon.SetImage(image);
  return AddIcon(&icon) >= 0;
}

// Answers False because there are no resources to load from.
bool TCustomImageList::ResourceLoad(TResType, const String&, TColor) { return false; }

bool TCustomImageList::ResInstLoad(int, TResType, const String&, TColor) { return false; }

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  // Registering a link again does not add it twice, so it hears each change once.
  if (std::find(FLinks.begin(), FLinks.end(), Value) == FLinks.end()) FLinks.push_back(Value);
  Value->SetSender(this);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Value);
  // A link that is not in this list keeps its sender, which may be another list.
  if (it == FLinks.end()) return;
  FLinks.erase(it);
  Value->SetSender(nullptr);
}

void TCustomImageList::BeginUpdate() { ++FUpdateCount; }

// Calls nest, and the outermost one announces a change if any was held back. A surplus call is
// ignored and does not take the counter below zero.
void TCustomImageList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  // A link may unregister itself from its handler: walk a copy.
  const std::vector<TChangeLink*> links = FLinks;
  // A handler may also have unregistered or destroyed a later link in the copy, so each pointer is
  // looked up in FLinks before it is used.
  for (TChangeLink* link : links)
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->Change();
  // Links hear changes during loading as well; the OnChange event waits until the component has
  // been loaded.
  if (OnChange && !ComponentState().Contains(csLoading)) OnChange(this);
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TBaseImageList::DefineProperties(Filer);
  // The last argument keeps the data of an empty list out of the form file.
  Filer->DefineBinaryProperty(
      QStringLiteral("Bitmap"), [this](TStream& s) { ReadData(s); },
      [this](TStream& s) { WriteData(s); }, Count() > 0);
}

void TCustomImageList::WriteData(TStream& Stream) const {
  const QImage strip = Strip();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  strip.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  // The layout is 4 magic bytes, then count, width, height and PNG size as 32-bit integers, 20
  // bytes in all, then the PNG. ReadData reads in the same order, so the two must change together.
  Stream.WriteBuffer(kDataMagic, 4);
  Stream.WriteInt32(Count());
  Stream.WriteInt32(FWidth);
  Stream.WriteInt32(FHeight);
  Stream.WriteInt32(int32_t(png.size()));
  Stream.WriteBuffer(png.constData(), png.size());
}

// Everything is checked before the list changes: a bad stream leaves the list as it was.
void TCustomImageList::ReadData(TStream& Stream) {
  const auto bad = [] { return EReadError(QStringLiteral("Invalid image list data")); };
  char magic[4];
  Stream.ReadBuffer(magic, 4);
  if (!std::equal(magic, magic + 4, kDataMagic)) throw bad();
  const int32_t count = Stream.ReadInt32(), width = Stream.ReadInt32();
  const int32_t height = Stream.ReadInt32(), size = Stream.ReadInt32();
  // The product is taken in 64 bits so that large values cannot wrap round below the limit, and
  // the size is held against what the stream has left before memory is allocated for it.
  if (count < 0 || width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide ||
      int64_t(count) * width * height > kMaxDataPixels || size < 0 || size > Stream.Remaining())
    throw bad();
  QByteArray png(size, Qt::Uninitialized);
  Stream.ReadBuffer(png.data(), size);
  std::vector<QImage> images;
  if (count > 0) {
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "PNG");
    // The reader takes the size from the PNG header, so a strip that does not fit the stated count
    // is refused before its pixels are decoded. count * width fits an int because the product was
    // bounded above.
    if (reader.size() != QSize(count * width, height)) throw bad();
    const QImage strip = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (strip.isNull()) throw bad();
    // Each copy has its own pixels, so the strip can go when the function ends.
    for (int i = 0; i < count; ++i) images.push_back(strip.copy(i * width, 0, width, height));
  }
  // Set directly, since SetSize would announce a change halfway through.
  FWidth = width;
  FHeight = height;
  FImages = std::move(images);
  // The stream holds no overlays, and old slots would point at images that are gone.
  std::fill(std::begin(FOverlays), std::end(FOverlays), -1);
  Change();
}

// Points a control's list slot at another list and moves the link and the free notification with
// it. Returns whether the slot changed, so the caller knows if it has to react.
bool ReplaceImageList(TCustomImageList*& ASlot, TCustomImageList* AValue, TChangeLink* ALink,
                      TComponent* AOwner) {
  if (ASlot == AValue) return false;
  // A link without its sender belongs to a list being destroyed: it unregistered the link
  // already, and its component part drops the free notification itself.
  if (ASlot && ALink->Sender() == ASlot) {
    ASlot->UnRegisterChanges(ALink);
    ASlot->RemoveFreeNotification(AOwner);
  }
  ASlot = AValue;
  // Null is allowed and just empties the slot. For a new list the link brings its changes and the
  // notification tells AOwner when the list is destroyed.
  if (AValue) {
    AValue->RegisterChanges(ALink);
    AValue->FreeNotification(AOwner);
  }
  return true;
}

void RegisterImageLists() {
  // Later calls do nothing, so several callers may ask for the registration.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TImageList::StaticClass()});
}

}  // namespace orv
