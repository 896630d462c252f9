// Metafiles: a drawing recorded on a metafile canvas saves as EMF and loads back to the same
// pixels; Windows metafiles load; damaged files give a clear error.

#include "tests/case_names.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/streams.h"
#include "platform/gui/images.h"
#include "platform/gui/metafile_records.h"

#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

QByteArray Saved(TGraphic& Graphic) {
  TMemoryStream stream;
  Graphic.SaveToStream(stream);
  return stream.Bytes();
}

void Load(TGraphic& Graphic, const QByteArray& Data) {
  TMemoryStream stream(Data);
  Graphic.LoadFromStream(stream);
}

// The white fill comes first, so a pixel the metafile does not touch is clWhite, which Ink relies
// on. StretchDraw fits the picture to the given size, whatever the metafile's own.
QImage Rendered(TMetafile& Metafile, int Width, int Height) {
  TBitmap bitmap(Width, Height);
  bitmap.Canvas()->Brush()->SetColor(clWhite);
  bitmap.Canvas()->FillRect(Rect(0, 0, Width, Height));
  bitmap.Canvas()->StretchDraw(Rect(0, 0, Width, Height), &Metafile);
  return bitmap.Image();
}

// A drawing of a red square, a blue circle, a green line and black text, 200 x 100.
void DrawSample(TMetafile& Metafile) {
  Metafile.SetSize(200, 100);
  // The canvas is local to this function, so it is destroyed, and the recording over, before a
  // caller saves or draws the metafile.
  TMetafileCanvas canvas(&Metafile, 0, QStringLiteral("Orvantis"), QStringLiteral("Part 7"));
  canvas.Brush()->SetColor(clRed);
  canvas.Pen()->SetColor(clRed);
  canvas.Rectangle(10, 10, 50, 50);
  canvas.Brush()->SetColor(clBlue);
  canvas.Pen()->SetColor(clBlue);
  canvas.Ellipse(60, 10, 100, 50);
  canvas.Pen()->SetColor(clGreen);
  canvas.Pen()->SetWidth(3);
  canvas.MoveTo(110, 30);
  canvas.LineTo(190, 30);
  // A clear brush keeps TextOut from filling the box behind the letters, which Ink would count as
  // text.
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->SetColor(clBlack);
  canvas.Font()->SetSize(14);
  canvas.TextOut(10, 60, QStringLiteral("G01 X10"));
}

// QRect's right() and bottom() are the last column and row inside it, hence the <=. The area must
// lie within the image.
int Ink(const QImage& Image, const QRect& Area) {
  int n = 0;
  for (int y = Area.top(); y <= Area.bottom(); ++y)
    for (int x = Area.left(); x <= Area.right(); ++x)
      if (PixelColor(Image, x, y) != int32_t(clWhite)) ++n;
  return n;
}

TEST(Metafiles, ARecordingSavesAsEmfAndLoadsBackToTheSamePicture) {
  TMetafile original;
  DrawSample(original);
  const QByteArray emf = Saved(original);
  ASSERT_TRUE(IsEnhancedMetafile(emf));
  TMetafile copy;
  Load(copy, emf);
  EXPECT_TRUE(copy.Enhanced());
  EXPECT_EQ(copy.Width(), 200);
  EXPECT_EQ(copy.Height(), 100);
  EXPECT_EQ(copy.CreatedBy(), QStringLiteral("Orvantis"));
  EXPECT_EQ(copy.Description(), QStringLiteral("Part 7"));
  const QImage before = Rendered(original, 200, 100);
  const QImage after = Rendered(copy, 200, 100);
  // The points are the middle of the square, the middle of the circle, a spot on the line, and one
  // ten pixels above the line that must stay blank.
  for (const QImage* image : {&before, &after}) {
    EXPECT_EQ(PixelColor(*image, 30, 30), int32_t(clRed));
    EXPECT_EQ(PixelColor(*image, 80, 30), int32_t(clBlue));
    EXPECT_EQ(PixelColor(*image, 150, 30), int32_t(clGreen));
    EXPECT_EQ(PixelColor(*image, 150, 20), int32_t(clWhite));
  }
  // The text is there, about where it was.
  EXPECT_GT(Ink(after, QRect(10, 60, 120, 30)), 30);
  // The letters need not match pixel for pixel. The loaded text may differ by a third: for 300
  // inked pixels before, from 200 to 400 after.
  EXPECT_NEAR(Ink(after, QRect(10, 60, 120, 30)), Ink(before, QRect(10, 60, 120, 30)),
              Ink(before, QRect(10, 60, 120, 30)) / 3);
  // Saving what was loaded gives the same file.
  EXPECT_EQ(Saved(copy), emf);
}

TEST(Metafiles, StretchDrawScalesTheRecordsAndAPictureKnowsEmf) {
  TMetafile original;
  DrawSample(original);
  TPicture picture;
  {
    // The stream carries no file name, so the picture has to tell the format from the data.
    TMemoryStream stream(Saved(original));
    picture.LoadFromStream(stream);
  }
  auto* loaded = Is<TMetafile>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  // Twice the recorded size, so the points double too: 30,30 in the square becomes 60,60, and
  // 80,30 in the circle becomes 160,60.
  const QImage big = Rendered(*loaded, 400, 200);
  EXPECT_EQ(PixelColor(big, 60, 60), int32_t(clRed));
  EXPECT_EQ(PixelColor(big, 160, 60), int32_t(clBlue));
}

TEST(Metafiles, APlainMetafileKeepsQtsPictureFormat) {
  TMetafile original;
  DrawSample(original);
  // The flag selects the format SaveToStream writes; "QPIC" is the signature of QPicture data.
  original.SetEnhanced(false);
  const QByteArray data = Saved(original);
  EXPECT_TRUE(data.startsWith("QPIC"));
  TMetafile copy;
  Load(copy, data);
  EXPECT_EQ(PixelColor(Rendered(copy, 200, 100), 30, 30), int32_t(clRed));
}

// A Windows metafile with a placeable header (1440 units an inch, a 1440 x 720 box): a green
// rectangle, a red polyline and a text.
QByteArray SampleWmf() {
  QByteArray d;
  // Words are stored low byte first, and the calls below rely on it: 0x0325 becomes the bytes 25
  // 03.
  auto u16 = [&d](int v) { d.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
  auto u32 = [&](uint32_t v) {
    u16(int(v & 0xFFFF));
    u16(int(v >> 16));
  };
  u32(0x9AC6CDD7);
  u16(0);
  // The box as left, top, right, bottom. The units an inch follow, then a reserved field and the
  // checksum, which is left at 0, so a reader that insisted on it would refuse this sample.
  u16(0), u16(0), u16(1440), u16(720);
  u16(1440);
  u32(0);
  u16(0);
  // The standard header.
  u16(1), u16(9), u16(0x300), u32(0), u16(2), u32(0), u16(0);
  // The size is counted in words and includes its own two and the function's one, so the brush
  // with four parameters has size 7. The first record starts at byte 40, after headers of 22 and
  // 18 bytes; the WmfRecordOfTwoWords case writes there.
  auto record = [&](int function, std::initializer_list<int> words) {
    u32(uint32_t(3 + words.size()));
    u16(function);
    for (int w : words) u16(w);
  };
  record(0x02FC, {0, 0xFF00, 0x0000, 0});   // brush: solid green (00FF00)
  // Objects are numbered in the order they are created: the brush is 0 and the pen below is 1.
  record(0x012D, {0});                       // select it
  // Parameters are stored last one first: bottom, right, top, left.
  record(0x041B, {360, 720, 0, 0});          // rectangle 0,0 - 720,360
  record(0x02FA, {0, 30, 0, 0x00FF, 0});     // pen: red, 30 units wide
  record(0x012D, {1});
  // The count of points, then x and y of each: a line from 800,100 to 1400,100.
  record(0x0325, {2, 800, 100, 1400, 100});  // polyline
  record(0x0209, {0, 0});                    // text colour black
  // The length, the two characters packed in one word with the first in the low byte, then y and
  // x.
  record(0x0521, {2, 'G' | ('1' << 8), 400, 800});
  record(0x0000, {});
  return d;
}

TEST(Metafiles, AWindowsMetafileLoadsAtItsPlaceableSize) {
  TMetafile wmf;
  Load(wmf, SampleWmf());
  EXPECT_FALSE(wmf.Enhanced());
  // 1440 units at 1440 an inch are one inch, or 96 pixels; the height of 720 units gives 48.
  EXPECT_EQ(wmf.Width(), 96);
  EXPECT_EQ(wmf.Height(), 48);
  EXPECT_EQ(wmf.Inch(), 1440);
  // At half the units an inch the frame is twice the size.
  wmf.SetInch(720);
  EXPECT_EQ(wmf.Width(), 192);
  EXPECT_EQ(wmf.Height(), 96);
  wmf.SetInch(1440);
  // One pixel is 15 units here. The rectangle covers 48 x 24 pixels, and the line at y 100 falls
  // on row 6, so 70,6 is on it and 70,20 is below it.
  const QImage image = Rendered(wmf, 96, 48);
  EXPECT_EQ(PixelColor(image, 20, 10), int32_t(clLime));
  EXPECT_EQ(PixelColor(image, 70, 6), int32_t(clRed));
  EXPECT_EQ(PixelColor(image, 70, 20), int32_t(clWhite));
  // Once loaded it saves as an enhanced metafile when asked to.
  wmf.SetEnhanced(true);
  EXPECT_TRUE(IsEnhancedMetafile(Saved(wmf)));
}

// One way to spoil a good file. Apply changes the bytes in place.
struct TDamage {
  const char* Name;
  std::function<void(QByteArray&)> Apply;
};
ORV_CASE_PRINTS_ITS_NAME(TDamage)

class DamagedMetafiles : public testing::TestWithParam<TDamage> {};

TEST_P(DamagedMetafiles, GiveAClearErrorAndLeaveTheMetafileAsItWas) {
  TMetafile original;
  DrawSample(original);
  // The first letter of the case's name picks the sample, so a case for a Windows metafile must
  // have a name that starts with W.
  QByteArray data = GetParam().Name[0] == 'W' ? SampleWmf() : Saved(original);
  GetParam().Apply(data);
  TMetafile target;
  // The target holds a drawing before the load, so a load that cleared or half replaced it before
  // failing would change the bytes compared at the end.
  DrawSample(target);
  const QByteArray before = Saved(target);
  try {
    Load(target, data);
    FAIL() << "no error";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Metafile is not valid"));
  }
  EXPECT_EQ(Saved(target), before);
}

// Overwrites four bytes in place in the machine's own byte order, which must be little-endian to
// match the files. At + 4 must not pass the end of D.
void PutU32(QByteArray& D, qsizetype At, uint32_t V) { std::memcpy(D.data() + At, &V, 4); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMetafiles,
    testing::Values(
        TDamage{"EmfCutShort", [](QByteArray& d) { d.truncate(d.size() / 2); }},
        TDamage{"EmfWithoutEnd", [](QByteArray& d) { d.chop(20); }},
        TDamage{"EmfRecordSizeOdd", [](QByteArray& d) { PutU32(d, 4, 87); }},
        TDamage{"EmfRecordPastTheEnd", [](QByteArray& d) { PutU32(d, 4, 0x7FFFFFF0); }},
        TDamage{"EmfHugePointCount",
                [](QByteArray& d) {
                  // The first polygon record after the header and two settings.
                  for (qsizetype at = 0; at + 8 <= d.size();) {
                    uint32_t type, size;
                    std::memcpy(&type, d.constData() + at, 4);
                    std::memcpy(&size, d.constData() + at + 4, 4);
                    if (type == 86) {
                      // The count follows type, size and a 16-byte bounds box, hence offset 24. At
                      // four bytes a point, 0x40000000 points make 2 to the 32nd bytes, which
                      // wraps to 0 in 32-bit arithmetic, so a size check done that way would pass.
                      PutU32(d, at + 24, 0x40000000);
                      return;
                    }
                    // The walk trusts the sizes because the file was just saved and is still
                    // whole; a size of 0 would loop for ever.
                    at += size;
                  }
                }},
        TDamage{"WmfCutShort", [](QByteArray& d) { d.truncate(d.size() - 8); }},
        TDamage{"WmfRecordOfTwoWords", [](QByteArray& d) { PutU32(d, 40, 2); }},
        TDamage{"WmfPolylineCountTooBig", [](QByteArray& d) {
                  // Finds the polyline by its function number, 0x0325 low byte first. The next
                  // byte is the low half of the point count, which goes from 2 to 127, far more
                  // points than the record holds.
                  const qsizetype at = d.indexOf(QByteArray("\x25\x03", 2));
                  d[at + 2] = char(0x7F);
                }}),
    test::CaseName());

}  // namespace
