// Images in files, streams and form files; the picture that picks the kind.

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/images.h"
#include "platform/gui/shared_images.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textcodec.h"
#include "tests/case_names.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace orv;

namespace {

// A 16 x 8 bitmap: red left half, blue right half.
std::unique_ptr<TBitmap> TwoColorBitmap() {
  // The two rectangles meet at x 8 and together cover the whole bitmap, so no pixel keeps its
  // initial colour. The tests sample well inside either half.
  auto bitmap = std::make_unique<TBitmap>(16, 8);
  TCanvas* c = bitmap->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(Rect(0, 0, 8, 8));
  c->Brush()->SetColor(clBlue);
  c->FillRect(Rect(8, 0, 16, 8));
  return bitmap;
}

// A component with a picture, to stream in a form.
class TPictureHolder : public TComponent {
  ORV_CLASS(TPictureHolder, TComponent)
public:
  explicit TPictureHolder(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  TPicture* Picture() const { return FPicture.get(); }
  // Copies the graphic through Assign instead of taking the pointer over, so the caller still owns
  // Value. FPicture itself is not replaced, which keeps a pointer got from Picture() usable as
  // long as the holder lives.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

private:
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

}  // namespace

// Publishing the property is what puts the picture into the form stream. Reading goes through
// Picture, writing through SetPicture.
ORV_IMPLEMENT_PUBLISHED(TPictureHolder, "ImagesTest",
                        ORV_PROPERTY(Picture, Picture, SetPicture))

namespace {

// The extension serves twice, as the suffix of the temporary file and, through CaseNameOf, as the
// name of the case. It therefore has to be unique in the suite and use only characters that
// GoogleTest accepts in a test name.
struct TFormatCase {
  const char* Extension;
  TClass Kind;
  // True demands the exact colours back; false only asks that each half is still clearly red or
  // blue.
  bool Lossless;
};
std::string CaseNameOf(const TFormatCase& ACase) { return ACase.Extension; }
ORV_CASE_PRINTS_ITS_NAME(TFormatCase)

class ImageFiles : public testing::TestWithParam<TFormatCase> {};

TEST_P(ImageFiles, SaveAndLoadThroughTheirFormat) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("image.") + GetParam().Extension);
  auto bitmap = TwoColorBitmap();
  TPicture picture;
  picture.Assign(bitmap.get());
  // The picture converts to the kind of the extension by assigning into a new graphic of it.
  std::unique_ptr<TGraphic> graphic(static_cast<TGraphic*>(GetParam().Kind->Create()));
  graphic->Assign(bitmap.get());
  graphic->SaveToFile(file);

  TPicture loaded;
  loaded.LoadFromFile(file);
  ASSERT_NE(loaded.Graphic(), nullptr);
  EXPECT_EQ(loaded.Graphic()->ClassType(), GetParam().Kind);
  EXPECT_EQ(loaded.Width(), 16);
  EXPECT_EQ(loaded.Height(), 8);
  // Assigning into a TBitmap gives one way to read pixels, whichever kind was loaded.
  TBitmap back;
  back.Assign(loaded.Graphic());
  // The points at x 2 and x 13 keep away from the edge at x 8, where lossy compression blends the
  // two colours.
  const QColor left = back.Image().pixelColor(2, 4), right = back.Image().pixelColor(13, 4);
  if (GetParam().Lossless) {
    EXPECT_EQ(QColorToColor(left), clRed);
    EXPECT_EQ(QColorToColor(right), clBlue);
  } else {
    // A jpg does not promise 255 and 0 back, so the strong channel must stay above 200 and the
    // weak one below 60.
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.blue(), 60);
    EXPECT_GT(right.blue(), 200);
    EXPECT_LT(right.red(), 60);
  }
  // The stream form picks the kind by signature.
  TMemoryStream stream(ReadFileBytes(file));
  // A fresh picture that is given only the bytes: no file name reaches it, so the extension cannot
  // help in choosing the class.
  TPicture fromStream;
  fromStream.LoadFromStream(stream);
  EXPECT_EQ(fromStream.Graphic()->ClassType(), GetParam().Kind);
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, ImageFiles,
    testing::Values(TFormatCase{"bmp", TBitmap::StaticClass(), true},
                    TFormatCase{"png", TPngImage::StaticClass(), true},
                    TFormatCase{"jpg", TJPEGImage::StaticClass(), false},
                    TFormatCase{"ico", TIcon::StaticClass(), true}),
    test::CaseName());

TEST(Images, BadInputGivesTheKindsError) {
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("broken.bmp"));
  // The two signature letters are those of a bitmap file, but the text after them is no valid
  // header.
  WriteFileAtomic(file, QByteArray("BM this is not a bitmap"));
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile(file);
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Bitmap image is not valid"));
  }
  TPicture picture;
  try {
    // No x.xyz was written to the directory, so the message about the extension also shows that
    // the name is judged before a missing file is reported.
    picture.LoadFromFile(dir.filePath(QStringLiteral("x.xyz")));
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unknown picture file extension (.xyz)"));
  }
  TMemoryStream junk(QByteArray("plain text"));
  EXPECT_THROW(picture.LoadFromStream(junk), EInvalidGraphic);
  // Neither refused load left a graphic behind: the picture is as empty as when it was created.
  EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Images, AHeaderAskingForMillionsOfRowsIsRefusedBeforeDecoding) {
  struct Case {
    const char* Name;
    const char* Base64;
    // The text is compared because EInvalidGraphic is also thrown for other faults, such as
    // "Bitmap image is not valid". It gives the height as a positive count of rows, for the
    // top-down case too.
    const char* Message;
  };
  const Case cases[] = {
      {"bottom-up, 2 x 9,699,330 in 82 bytes",
       "Qk1GAAAAAAAAAMsAAgAoAAAAAgAAAAIAlAABABgAAAAAAAABEACJULa2tra2tra2tra2tra2tk5HDQoaCgAAAAAN"
       "SQAAAAAAAAAAAAACAAAAAA==",
       "Image too large (2 x 9699330 pixels)"},
      // A negative height is a top-down bitmap of that many rows.
      {"top-down, 2 x 16,776,958 in 70 bytes",
       "Qk1GAAAAAAAAADYAAAAoAAAAAgAAAAIBAP8BABgAAAAAABAAAAAAAAAAAAAAAAAAAAAAAAAAAAD//wAAAAAAAP//"
       "AAAAAA==",
       "Image too large (2 x 16776958 pixels)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream stream(QByteArray::fromBase64(c.Base64));
    TBitmap bitmap;
    try {
      bitmap.LoadFromStream(stream);
      // Unlike FAIL, ADD_FAILURE does not return from the test, so the remaining case still runs.
      ADD_FAILURE() << "no error";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), QLatin1String(c.Message));
    }
  }
}

TEST(Images, BitmapSizeKeepsThePictureAndWhitensNewPixels) {
  auto bitmap = TwoColorBitmap();
  // Grows the bitmap from 16 x 8. The point (18, 9) lies beyond both old edges, while (1, 1)
  // belongs to the old red half.
  bitmap->SetSize(20, 10);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), clRed);
  EXPECT_EQ(bitmap->Canvas()->Pixels(18, 9), clWhite);
  // Shrinking crops from the right and bottom and does not scale: (3, 3) is still the red that was
  // there before.
  bitmap->SetSize(4, 4);
  EXPECT_EQ(bitmap->Width(), 4);
  EXPECT_EQ(bitmap->Canvas()->Pixels(3, 3), clRed);
  // Zero by zero is a valid size that leaves an empty bitmap, not an error.
  bitmap->SetSize(0, 0);
  EXPECT_TRUE(bitmap->Empty());
}

// A pixel format keeps only the colours it holds, and the bitmap saves at its depth; the file
// reads back the same picture.
TEST(Images, PixelFormatsReduceTheColoursAndSaveAtTheirDepth) {
  struct TCase {
    TPixelFormat Format;
    // Two to the power of the colour bits, so 15 bits allow 32768 although the file stores such
    // pixels in 16.
    int Colors;      // at most this many
    int Bits;        // in the file's header
    // With 15 or 16 bits, red has 5 bits and so 32 levels. With a palette the limit is simply the
    // number of its entries.
    int RedLevels;   // distinct reds at most
    // What the file's pixels match in (the low bits of 15 and 16 bits may read back other).
    QImage::Format Compare;
  };
  const TCase cases[] = {
      {pf1bit, 2, 1, 2, QImage::Format_RGB32},
      {pf4bit, 16, 4, 16, QImage::Format_RGB32},
      {pf8bit, 256, 8, 256, QImage::Format_RGB32},
      {pf15bit, 32768, 16, 32, QImage::Format_RGB555},
      {pf16bit, 65536, 16, 32, QImage::Format_RGB16},
      {pf24bit, 1 << 24, 24, 256, QImage::Format_RGB32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Format));
    // 64 x 64 pixels of 4096 colours.
    TBitmap bitmap(64, 64);
    QImage& pixels = bitmap.Pixels();
    // Red takes 64 values from 1 to 253 along x and green 64 from 2 to 254 along y, so no two
    // pixels share a colour: 64 x 64 = 4096. That is more than the palette formats can hold, which
    // forces them to reduce.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) pixels.setPixel(x, y, qRgb(x * 4 + 1, y * 4 + 2, (x + y) * 2));
    bitmap.SetPixelFormat(c.Format);
    auto count = [](const QImage& Image) {
      std::set<QRgb> colors, reds;
      for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
          // Alpha is forced to opaque so that pixels differing in nothing else count as one
          // colour.
          colors.insert(Image.pixel(x, y) | 0xFF000000u);
          reds.insert(qRed(Image.pixel(x, y)));
        }
      return std::pair{int(colors.size()), int(reds.size())};
    };
    const auto [colors, reds] = count(bitmap.Image());
    EXPECT_LE(colors, c.Colors);
    EXPECT_LE(reds, c.RedLevels);
    // The upper limits alone would also accept a bitmap flattened to a single colour.
    EXPECT_GT(colors, 1);
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    const QByteArray bytes(static_cast<const char*>(stream.Memory()), int(stream.Size()));
    // The next check reads bytes 28 and 29, so a shorter file has to stop the test here.
    ASSERT_GT(bytes.size(), 30);
    // The bit count is a little-endian 16-bit field, 14 bytes into the info header that follows
    // the 14-byte file header. For pf24bit the bytes 24 and 0 give 24 | 0 << 8 = 24.
    EXPECT_EQ(uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8, c.Bits);
    // Saving left the position at the end of the stream, so it is rewound before the load.
    stream.SetPosition(0);
    TBitmap read;
    read.LoadFromStream(stream);
    EXPECT_EQ(read.Width(), 64);
    EXPECT_EQ(read.Height(), 64);
    EXPECT_EQ(read.Image().convertToFormat(c.Compare), bitmap.Image().convertToFormat(c.Compare));
  }
}

TEST(Images, BitmapStreamsAfterItsOwnLength) {
  // Two bitmaps back to back in one stream each read their own bytes.
  auto first = TwoColorBitmap();
  TBitmap second(3, 3);
  TMemoryStream stream;
  first->SaveToStream(stream);
  second.SaveToStream(stream);
  stream.SetPosition(0);
  TBitmap a, b;
  a.LoadFromStream(stream);
  // Starts where the first load stopped. Had that one read on to the end of the stream, nothing
  // would be left here; the widths 16 and 3 tell the two bitmaps apart.
  b.LoadFromStream(stream);
  EXPECT_EQ(a.Width(), 16);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_TRUE(a.Equals(first.get()));
}

TEST(Images, PictureStreamsInFormText) {
  TPictureHolder holder;
  holder.SetName(QStringLiteral("Holder1"));
  auto bitmap = TwoColorBitmap();
  holder.Picture()->Assign(bitmap.get());

  TMemoryStream binary;
  // The writer is a temporary that is gone at the end of this statement, before Bytes() is read.
  TWriter(binary).WriteRootComponent(&holder);
  const String text = ObjectBinaryToText(binary.Bytes());
  EXPECT_TRUE(text.contains(QStringLiteral("Picture.Data = {")));
  // The class name goes in front of the graphic's own data: 07 is its length and 54 42 69 74 6D 61
  // 70 are its letters. It tells the reader which class to create, which the ClassType check below
  // relies on.
  EXPECT_TRUE(text.contains(QStringLiteral("07544269746D6170")));  // "\7TBitmap"

  RegisterClass(TPictureHolder::StaticClass());
  TPictureHolder copy;
  TMemoryStream input(ObjectTextToBinary(text));
  TReader(input).ReadRootComponent(&copy);
  ASSERT_NE(copy.Picture()->Graphic(), nullptr);
  EXPECT_EQ(copy.Picture()->Graphic()->ClassType(), TBitmap::StaticClass());
  EXPECT_TRUE(copy.Picture()->Graphic()->Equals(bitmap.get()));

  // Written back, the text is the same.
  TMemoryStream again;
  TWriter(again).WriteRootComponent(&copy);
  // The copy was never given a name here, so equal text also proves that "Holder1" arrived with
  // the stream.
  EXPECT_EQ(ObjectBinaryToText(again.Bytes()), text);

  // An empty picture writes nothing.
  TPictureHolder empty;
  empty.SetName(QStringLiteral("Empty1"));
  TMemoryStream none;
  TWriter(none).WriteRootComponent(&empty);
  EXPECT_FALSE(ObjectBinaryToText(none.Bytes()).contains(QStringLiteral("Picture.")));
}

TEST(Images, PictureKindsAndChangeNotification) {
  // Declared ahead of the picture and so destroyed after it, which keeps the bound handler's
  // target alive for as long as the picture can call it.
  struct TCounter : TObject {
    int Count = 0;
    void Changed(TObject*) { ++Count; }
  } counter;
  TPicture picture;
  picture.OnChange = Bind<&TCounter::Changed>(&counter);
  // On a picture without a graphic, Bitmap() creates one and returns the very object the picture
  // holds, so changes made through this pointer are changes to the picture.
  TBitmap* bitmap = picture.Bitmap();
  EXPECT_EQ(picture.Graphic(), bitmap);
  // Taken after Bitmap(), since installing the new graphic may already have notified. Only an
  // increase is asked for, not an exact number of calls.
  const int before = counter.Count;
  bitmap->SetSize(5, 5);
  EXPECT_GT(counter.Count, before);
  EXPECT_EQ(picture.Width(), 5);
  // From here on the pointer in bitmap must not be used, as the picture no longer holds that
  // object.
  TIcon* icon = picture.Icon();  // another kind replaces the bitmap
  EXPECT_EQ(picture.Graphic(), icon);
  EXPECT_TRUE(icon->Empty());
  // Assigning null clears the picture, and its width then reads as 0 instead of failing for want
  // of a graphic.
  picture.Assign(nullptr);
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
}

TEST(Images, MetafileCanvasRecordsAndPlaysBack) {
  TMetafile metafile;
  metafile.SetSize(20, 20);
  {
    // The inner block destroys the canvas before the metafile is queried or drawn. Keep that order
    // when changing the test.
    TMetafileCanvas canvas(&metafile, 0, QStringLiteral("tests"), QStringLiteral("a square"));
    canvas.Brush()->SetColor(clGreen);
    canvas.Pen()->SetColor(clGreen);
    canvas.Rectangle(0, 0, 10, 10);
  }
  EXPECT_FALSE(metafile.Empty());
  EXPECT_EQ(metafile.CreatedBy(), QStringLiteral("tests"));
  TBitmap target(40, 40);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, 40, 40));
  // Drawing 20 x 20 into 40 x 40 doubles every coordinate. The square recorded up to 10 now
  // reaches 20, so it covers (5, 5) and leaves (30, 30) white.
  target.Canvas()->StretchDraw(Rect(0, 0, 40, 40), &metafile);
  EXPECT_EQ(target.Canvas()->Pixels(5, 5), clGreen);
  EXPECT_EQ(target.Canvas()->Pixels(30, 30), clWhite);
}

TEST(Images, GraphicFilterListsTheKinds) {
  const String filter = GraphicFilter(TGraphic::StaticClass());
  EXPECT_TRUE(filter.startsWith(QStringLiteral("All (*.bmp;*.png;*.jpg;*.jpeg;*.ico")));
  EXPECT_TRUE(filter.contains(QStringLiteral("Bitmaps (*.bmp)|*.bmp")));
  // Even a single kind gets the "All" entry first, followed by its own pair of description and
  // pattern.
  EXPECT_EQ(GraphicFilter(TBitmap::StaticClass()),
            QStringLiteral("All (*.bmp)|*.bmp|Bitmaps (*.bmp)|*.bmp"));
  EXPECT_EQ(GraphicExtension(TIcon::StaticClass()), QStringLiteral("ico"));
  // 10 pixels of 24 bits are 240 bits; rounded up to a multiple of 32 that is 256 bits, or 32
  // bytes.
  EXPECT_EQ(BytesPerScanline(10, 24, 32), 32);
}

}  // namespace

namespace {

TEST(DeviceRoutines, DibOfABitmapByHandle) {
  TBitmap bitmap(3, 2);
  bitmap.Canvas()->SetPixels(0, 0, clRed);   // top-left
  bitmap.Canvas()->SetPixels(2, 1, clBlue);  // bottom-right
  uint32_t header = 0, image = 0;
  // The sizes come first, as they are what the buffers of GetDIB are checked against. At 4 bytes a
  // pixel the image takes 3 x 4 = 12 bytes a row, 24 for both.
  GetDIBSizes(bitmap.Handle(), header, image);
  EXPECT_EQ(header, 40u);
  EXPECT_EQ(image, 3u * 4 * 2);
  QByteArray info, bits;
  ASSERT_TRUE(GetDIB(bitmap.Handle(), 0, info, bits));
  ASSERT_EQ(uint32_t(info.size()), header);
  ASSERT_EQ(uint32_t(bits.size()), image);
  // There is no file header here, so the bit count sits at offset 14 and not at 28 as in a saved
  // file.
  EXPECT_EQ(uint8_t(info[14]), 32);  // bits per pixel
  // Rows run bottom-up, pixels as blue, green, red, alpha.
  EXPECT_EQ(uint8_t(bits[8]), 255);           // bottom row, x 2: blue
  // The top row is the second in memory and starts at byte 12; red is the third byte of its first
  // pixel. The blue pixel above is at 2 x 4 = 8 in the first row.
  EXPECT_EQ(uint8_t(bits[12 + 2]), 255);      // top row, x 0: red
  EXPECT_EQ(uint8_t(bits[12 + 0]), 0);
  // The two routines refuse differently: GetDIBSizes throws for an unknown handle, while GetDIB
  // returns false for a zero one.
  EXPECT_THROW(GetDIBSizes(123456, header, image), EInvalidGraphic);
  EXPECT_FALSE(GetDIB(0, 0, info, bits));
}

TEST(DeviceRoutines, TransparentStretchBltLeavesTheMaskedPixelsOut) {
  TBitmap source(2, 2), mask(2, 2), target(4, 4);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(Rect(0, 0, 2, 2));
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(0, 0, 2, 2));
  mask.Canvas()->SetPixels(1, 1, clWhite);  // the one transparent pixel
  target.Canvas()->Brush()->SetColor(clLime);
  target.Canvas()->FillRect(Rect(0, 0, 4, 4));
  ASSERT_TRUE(TransparentStretchBlt(target.Canvas()->Handle(), 0, 0, 4, 4,
                                    source.Canvas()->Handle(), 0, 0, 2, 2,
                                    mask.Canvas()->Handle(), 0, 0));
  // Each source pixel covers 2 x 2 target pixels. Target (1, 3) comes from source (0, 1), which is
  // black in the mask and drawn; (3, 3) comes from (1, 1), which is white, so the lime stays.
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(1, 3), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(3, 3), clLime);
  EXPECT_FALSE(TransparentStretchBlt(0, 0, 0, 4, 4, source.Canvas()->Handle(), 0, 0, 2, 2,
                                     mask.Canvas()->Handle(), 0, 0));
}

}  // namespace

namespace {

TEST(SharedImages, TheLastHolderFreesTheImage) {
  QImage pixels(2, 2, QImage::Format_ARGB32);
  pixels.fill(Qt::red);
  // Held by a raw pointer because the last Release frees it; deleting it here as well would free
  // it twice. The count starts at 0, as two calls of Reference bring it to 2.
  auto* image = new orv::TBitmapImage(pixels);
  // The handle is a way to ask whether the object still exists without touching the pointer after
  // it was freed.
  const int handle = orv::ObjectToHandle(image);
  image->Reference();
  image->Reference();
  EXPECT_EQ(image->RefCount(), 2);
  EXPECT_EQ(image->Image().pixel(1, 1), QColor(Qt::red).rgb());
  image->Release();
  EXPECT_EQ(orv::HandleToObject(handle), image);
  image->Release();
  EXPECT_EQ(orv::HandleToObject(handle), nullptr);
}

}  // namespace
