// Image lists: cutting bitmaps into images, masks, the index rules, drawing enabled and
// disabled, change links, and the images in form files.

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/imglist.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls.h"
#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace orv;

namespace {

// Width x Height, one solid colour per 16-pixel cell.
std::unique_ptr<TBitmap> Strip(std::initializer_list<TColor> Colors, int Height = 16) {
  // The width follows from the number of colours: three make a bitmap 48 pixels wide. The cells
  // match the default image width of the list, so each colour becomes one image.
  auto bitmap = std::make_unique<TBitmap>(int(Colors.size()) * 16, Height);
  int x = 0;
  for (TColor color : Colors) {
    bitmap->Canvas()->Brush()->SetColor(color);
    bitmap->Canvas()->FillRect(Rect(x, 0, x + 16, Height));
    x += 16;
  }
  return bitmap;
}

QRgb PixelOf(const QImage& Image, int X, int Y) { return Image.pixel(X, Y); }

class ImageLists : public testing::Test {
protected:
  // Without an owner, the list is destroyed with the fixture alone, and each test starts with an
  // empty one.
  TImageList list{nullptr};
};

TEST_F(ImageLists, AWideBitmapIsCutIntoImagesOfTheListsWidth) {
  auto bitmap = Strip({clRed, clLime, clBlue});
  // Add returns the index of the first image it made, not the number of images: 0 for the empty
  // list, then 3 after the first three.
  EXPECT_EQ(list.Add(bitmap.get(), nullptr), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Add(bitmap.get(), nullptr), 3);
  EXPECT_EQ(qRed(PixelOf(list.Image(0), 5, 5)), 255);
  EXPECT_EQ(qGreen(PixelOf(list.Image(1), 5, 5)), 255);
  EXPECT_EQ(qBlue(PixelOf(list.Image(2), 5, 5)), 255);
}

TEST_F(ImageLists, MasksMakePixelsTransparent) {
  auto bitmap = Strip({clRed});
  // White mask pixels are transparent: the left half.
  TBitmap mask(16, 16);
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 8, 16));
  list.Add(bitmap.get(), &mask);
  // Column 2 lies under the white half of the mask and column 12 under the black half.
  EXPECT_EQ(qAlpha(PixelOf(list.Image(0), 2, 2)), 0);
  EXPECT_EQ(qAlpha(PixelOf(list.Image(0), 12, 2)), 255);
  // A mask colour: the red of the second cell drops out, the blue stays.
  auto two = Strip({clBlue, clRed});
  // The strip is cut as with Add, so its two cells become images 1 and 2 after the one already
  // there.
  list.AddMasked(two.get(), clRed);
  EXPECT_EQ(qAlpha(PixelOf(list.Image(1), 2, 2)), 255);
  EXPECT_EQ(qAlpha(PixelOf(list.Image(2), 2, 2)), 0);
}

TEST_F(ImageLists, IndexesOutsideTheListAreRefused) {
  auto bitmap = Strip({clRed, clBlue});
  list.Add(bitmap.get(), nullptr);
  try {
    // With two images the valid indexes are 0 and 1, so 2 is the first one past the end.
    list.Delete(2);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message().toStdString(), "Invalid ImageList Index");
  }
  EXPECT_THROW(list.Delete(-1), EInvalidOperation);
  EXPECT_THROW(list.Replace(2, bitmap.get(), nullptr), EInvalidOperation);
  TBitmap out;
  // GetBitmap reports a bad index by returning false, where Delete and Replace throw, and it
  // leaves the target bitmap empty.
  EXPECT_FALSE(list.GetBitmap(list.Count(), &out));
  EXPECT_TRUE(out.Empty());
  EXPECT_TRUE(list.GetBitmap(1, &out));
  EXPECT_EQ(out.Width(), 16);
  // Insert at Count appends; Move and Delete keep the others in order.
  list.Insert(2, Strip({clLime}).get(), nullptr);
  // The order goes from red, blue, lime to lime, red, blue. Deleting index 0 then brings red back
  // to the front.
  list.Move(2, 0);
  EXPECT_EQ(qGreen(PixelOf(list.Image(0), 1, 1)), 255);
  list.Delete(0);
  EXPECT_EQ(qRed(PixelOf(list.Image(0), 1, 1)), 255);
}

TEST_F(ImageLists, ANewSizeEmptiesTheList) {
  list.Add(Strip({clRed}).get(), nullptr);
  // The images were cut for the old width, so anyone who changes the size has to add them again.
  list.SetSize(24, 16);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 24);
  EXPECT_THROW(list.SetWidth(0), EInvalidOperation);
  // CreateSize returns an object that the caller owns. It creates an instance of the class passed
  // in, which the ClassType check confirms.
  std::unique_ptr<TCustomImageList> sized(
      TCustomImageList::CreateSize(TCustomImageList::StaticClass(), 24, 16));
  EXPECT_EQ(sized->Width(), 24);
  EXPECT_EQ(sized->Height(), 16);
  EXPECT_EQ(sized->ClassType(), TCustomImageList::StaticClass());
}

TEST_F(ImageLists, DrawsEnabledInColourAndDisabledInGrey) {
  list.Add(Strip({clRed}).get(), nullptr);
  TBitmap target(40, 20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 40, 20));
  list.Draw(target.Canvas(), 0, 0, 0);
  // Drawn at x 20, clear of the first image, which ends before x 16, so that the two can be
  // sampled separately.
  list.Draw(target.Canvas(), 20, 0, 0, false);
  const QImage pixels = target.Image();
  EXPECT_EQ(pixels.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  const QRgb grey = pixels.pixel(25, 5);
  // Grey is recognised by three equal channels; the exact shade is left open.
  EXPECT_EQ(qRed(grey), qGreen(grey));
  EXPECT_EQ(qGreen(grey), qBlue(grey));
  // An index out of range draws nothing.
  list.Draw(target.Canvas(), 0, 0, 5);
}

TEST_F(ImageLists, OverlaysAreLaidOverTheImage) {
  TBitmap mask(16, 16);
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(8, 8, 16, 16));
  list.Add(Strip({clRed}).get(), nullptr);
  list.Add(Strip({clBlue}).get(), &mask);
  // Makes image 1 overlay number 0. The lower right quarter is the black part of its mask, so only
  // there does blue cover the red. Number 15 is out of range and refused.
  EXPECT_TRUE(list.Overlay(1, 0));
  EXPECT_FALSE(list.Overlay(1, 15));
  TBitmap target(16, 16);
  list.DrawOverlay(target.Canvas(), 0, 0, 0, 0);
  EXPECT_EQ(target.Image().pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(target.Image().pixel(12, 12) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ImageLists, ChangeLinksHearOfChangesOnceAfterAnUpdate) {
  TChangeLink link;
  test::TEventLog log;
  link.OnChange = Bind<&test::TEventLog::Changed>(&log);
  // The log writes the sender's name in front of the event, so the list needs this name for its
  // entries to be counted.
  list.SetName(QStringLiteral("Images"));
  auto changes = [&] { return log.Count(QStringLiteral("Images change")); };
  list.RegisterChanges(&link);
  EXPECT_EQ(link.Sender(), &list);
  list.Add(Strip({clRed}).get(), nullptr);
  EXPECT_EQ(changes(), 1);
  // Between BeginUpdate and EndUpdate changes are held back. The count stays at 1 through both
  // additions and rises to 2, not 3, when the update ends.
  list.BeginUpdate();
  list.Add(Strip({clRed}).get(), nullptr);
  list.Add(Strip({clRed}).get(), nullptr);
  EXPECT_EQ(changes(), 1);
  list.EndUpdate();
  EXPECT_EQ(changes(), 2);
  list.UnRegisterChanges(&link);
  list.Clear();
  EXPECT_EQ(changes(), 2);
  // A link freed while registered leaves the list.
  {
    TChangeLink gone;
    list.RegisterChanges(&gone);
  }
  // This change notifies the registered links, so it would reach the destroyed one if that were
  // still among them.
  list.Add(Strip({clRed}).get(), nullptr);
}

// A list freed while controls show it: each forgets it, and none reaches into the list being
// destroyed (its links are gone by the time the controls hear of it).
TEST_F(ImageLists, FreedWhileControlsShowIt) {
  TForm form(nullptr, 0);
  auto* images = new TImageList(&form);
  auto* button = new TButton(&form);
  auto* other = new TButton(&form);
  button->SetImages(images);
  other->SetImages(images);
  // Freed ahead of the form that owns it, while both buttons still refer to it.
  images->Free();
  EXPECT_EQ(button->Images(), nullptr);
  EXPECT_EQ(other->Images(), nullptr);
  // A new list is taken up and heard from as before.
  TImageList again(nullptr);
  button->SetImages(&again);
  again.Add(Strip({clRed}).get(), nullptr);
  // The list is declared after the form and so is destroyed before the buttons; here the button
  // lets go of it while both still exist.
  button->SetImages(nullptr);
}

TEST_F(ImageLists, ImagesTravelThroughFormFiles) {
  TComponent root(nullptr);
  root.SetName(QStringLiteral("Form1"));
  auto* images = new TImageList(&root);
  images->SetName(QStringLiteral("Images"));
  // The size has to be set before the images are added, because a new size empties the list.
  images->SetSize(16, 8);
  // The mask spans both cells. White covers only x 0 to 3, so the first image loses four columns
  // and the second none.
  TBitmap mask(32, 8);
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 4, 8));
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(4, 0, 32, 8));
  images->Add(Strip({clRed, clBlue}, 8).get(), &mask);
  TMemoryStream stream;
  stream.WriteComponent(images);
  const String text = ObjectBinaryToText(stream.Bytes());
  EXPECT_TRUE(text.contains(QStringLiteral("Bitmap = {"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Height = 8")));
  // Starts at the default size, so the height of 8 checked below can only have come from the
  // stream.
  TImageList copy(nullptr);
  stream.SetPosition(0);
  stream.ReadComponent(&copy);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Height(), 8);
  EXPECT_EQ(qAlpha(copy.Image(0).pixel(1, 1)), 0);
  EXPECT_EQ(copy.Image(0).pixel(6, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(copy.Image(1).pixel(6, 1) & 0xFFFFFF, 0x0000FFu);
}

struct TBadData {
  const char* Name;
  QByteArray Bytes;
};
ORV_CASE_PRINTS_ITS_NAME(TBadData)

class ImageListData : public testing::TestWithParam<TBadData> {};

QByteArray Header(int32_t Count, int32_t Width, int32_t Height, int32_t Size) {
  // Builds the 20 bytes in front of the image data: four letters, then four 32-bit integers in the
  // byte order of the machine. No value is checked, so cases can ask for impossible ones.
  QByteArray bytes("OIL1");
  for (int32_t v : {Count, Width, Height, Size})
    bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

TEST_P(ImageListData, BadDataIsRefusedAndLeavesTheListAsItWas) {
  TImageList list(nullptr);
  // One image is put in first, so that a failed read that had already cleared or resized the list
  // would be noticed.
  list.Add(Strip({clRed}).get(), nullptr);
  TMemoryStream stream(GetParam().Bytes);
  EXPECT_THROW(list.ReadData(stream), EReadError);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Width(), 16);
}

// Each case breaks one thing. WrongMagic swaps the four letters and keeps the numbers. HugeStrip
// asks for 1048576 images of 4096 pixels, a strip 4294967296 pixels wide, more than 32 bits can
// hold. SizePastTheEnd announces 1000 bytes with none following. NotAPng gives the right size, 4,
// but its bytes are no image.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListData,
    testing::Values(TBadData{"WrongMagic", QByteArray("XIL1") + Header(0, 16, 16, 0).mid(4)},
                    TBadData{"Truncated", QByteArray("OIL1\x01")},
                    TBadData{"NegativeCount", Header(-1, 16, 16, 0)},
                    TBadData{"ZeroWidth", Header(1, 0, 16, 0)},
                    TBadData{"HugeStrip", Header(1 << 20, 4096, 4096, 0)},
                    TBadData{"SizePastTheEnd", Header(1, 16, 16, 1000)},
                    TBadData{"NotAPng", Header(1, 16, 16, 4) + QByteArray("abcd")}),
    test::CaseName());

}  // namespace

namespace orv_depth {

struct TDepthCase {
  const char* Name;
  TColorDepth Depth;
  QRgb Expected;        // the colour of (100, 150, 200), as the list holds it
  int HalfAlphaHeld;    // the alpha a pixel of alpha 100 keeps
};
ORV_CASE_PRINTS_ITS_NAME(TDepthCase)

class ImageListDepths : public testing::TestWithParam<TDepthCase> {};

// Left half opaque (100, 150, 200), right half the same at alpha 100.
std::unique_ptr<TBitmap> HalfSeeThrough() {
  // This format stores colour without multiplying it by alpha, so the half at alpha 100 keeps
  // exactly (100, 150, 200).
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(qRgba(100, 150, 200, 255));
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) image.setPixel(x, y, qRgba(100, 150, 200, 100));
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image);
  return bitmap;
}

TEST_P(ImageListDepths, HoldFewerColoursAndAnOnOffMaskBelow32Bits) {
  const TDepthCase& c = GetParam();
  auto bitmap = HalfSeeThrough();
  // Set before adding and after: the result is the same.
  TImageList before(nullptr), after(nullptr);
  before.SetColorDepth(c.Depth);
  before.Add(bitmap.get(), nullptr);
  after.Add(bitmap.get(), nullptr);
  after.SetColorDepth(c.Depth);
  for (TImageList* list : {&before, &after}) {
    // Converted so that alpha and colour read the same way, whatever format the list uses at this
    // depth.
    const QImage held = list->Image(0).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(held.pixel(2, 2) & 0xFFFFFFu, c.Expected & 0xFFFFFFu);
    EXPECT_EQ(qAlpha(held.pixel(12, 2)), c.HalfAlphaHeld);
  }
}

// At 16 bits each channel keeps 5 bits: 100 >> 3 = 12, widened again to 12 << 3 | 12 >> 2 = 99. At
// 8 bits the channels land on multiples of 51: 102, 153 and 204. At 4 bits the closest colour is
// the middle grey. Below 32 bits the mask only knows on and off, and alpha 100 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListDepths,
    testing::Values(TDepthCase{"Default", cdDeviceDependent, qRgb(100, 150, 200), 100},
                    TDepthCase{"Bits32", cd32Bit, qRgb(100, 150, 200), 100},
                    TDepthCase{"Bits24", cd24Bit, qRgb(100, 150, 200), 0},
                    TDepthCase{"Bits16", cd16Bit, qRgb(99, 148, 206), 0},
                    TDepthCase{"Bits8", cd8Bit, qRgb(102, 153, 204), 0},
                    TDepthCase{"Bits4", cd4Bit, qRgb(128, 128, 128), 0}),
    test::CaseName());

struct TLoadCase {
  const char* Name;
  TLoadResources Flags;
  TColor Grey128, Grey192, DarkRed;  // what the three cells of the file become
};
ORV_CASE_PRINTS_ITS_NAME(TLoadCase)

constexpr TColor kGrey128 = TColor(0x808080), kGrey192 = TColor(0xC0C0C0);
// A TColor has red in its lowest byte, so 0x64 is red 100, the third cell of the test strip.
constexpr TColor kDarkRed = TColor(0x000064);

class ImageListLoadFlags : public testing::TestWithParam<TLoadCase> {};

TEST_P(ImageListLoadFlags, MapTheStandardGreysOrMakeTheImageMonochrome) {
  const TLoadCase& c = GetParam();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("cells.png"));
  QImage strip(48, 16, QImage::Format_RGB32);
  const QRgb cells[] = {qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(100, 0, 0)};
  for (int i = 0; i < 3; ++i)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) strip.setPixel(i * 16 + x, y, cells[i]);
  // Saved as png, which is lossless; the greys have to arrive exactly to be recognised as the
  // standard ones.
  ASSERT_TRUE(strip.save(file));
  TImageList list(nullptr);
  TLoadResources flags = c.Flags;
  // Added to a copy of the case's flags, so that the name is taken as a file path; the cases list
  // only the flags under test.
  flags.Include(lrFromFile);
  // A width of 16 cuts the 48-pixel strip into three images, and clNone names no transparent
  // colour.
  ASSERT_TRUE(list.GetResource(rtBitmap, file, 16, flags, clNone));
  ASSERT_EQ(list.Count(), 3);
  const TColor expected[] = {c.Grey128, c.Grey192, c.DarkRed};
  // The expected colours go through ColorToQColor because clBtnShadow and clBtnFace stand for
  // system colours, not for fixed RGB values.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list.Image(i).pixel(4, 4) & 0xFFFFFFu, ColorToQColor(expected[i]).rgb() & 0xFFFFFFu)
        << i;
}

// Mapping turns grey 128 into the button shadow and 192 into the button face, and leaves other
// colours such as the dark red alone. In monochrome both greys count as light and become white,
// while the dark red becomes black.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageListLoadFlags,
    testing::Values(
        TLoadCase{"AsLoaded", {}, kGrey128, kGrey192, kDarkRed},
        TLoadCase{"Map3DColors", TLoadResources{lrMap3DColors}, clBtnShadow, clBtnFace,
                  kDarkRed},
        TLoadCase{"MonoChrome", TLoadResources{lrMonoChrome}, clWhite, clWhite, clBlack}),
    test::CaseName());

}  // namespace orv_depth
