// AVI clips as the animation control reads them: uncompressed and RLE8 frames, palettes, the
// frame rate, and the files it refuses.

#include "platform/gui/avi_reader.h"
#include "platform/gui/common_avis.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/avi_files.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::MakeAvi;
using test::TAviVideo;

// Written as 0xRRGGBB with no alpha, to match what Pixel returns.
constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

// Takes ints so that values above 127, such as 255, can be listed without a narrowing error.
QByteArray Bytes(std::initializer_list<int> AValues) {
  QByteArray bytes;
  for (int v : AValues) bytes.append(char(v));
  return bytes;
}

// QImage returns the alpha in the top byte; masking it off turns an opaque red, 0xFFFF0000, into
// 0xFF0000.
QRgb Pixel(const QImage& AImage, int X, int Y) { return AImage.pixel(X, Y) & RGB_MASK; }

TEST(AviReader, ReadsUncompressedPaletteFramesBottomUp) {
  TAviVideo video{3, 2, 8, 0, {Red, Green, Blue}, 25, {}};
  // Each row is three indexes and a padding byte, as rows fill up to a multiple of 4. The bottom
  // row comes first, so 0, 1, 2 are red, green and blue at y = 1, and the 2, 2, 2 after it is the
  // blue row at y = 0.
  video.Frames << Bytes({0, 1, 2, 0, 2, 2, 2, 0}) << Bytes({1, 1, 1, 0, 0, 0, 0, 0});
  const TAviClip clip = ReadAviClip(MakeAvi(video));
  ASSERT_EQ(clip.Frames.size(), 2u);
  // 25 frames a second make 1000 / 25 = 40 ms for each.
  EXPECT_EQ(clip.FrameInterval, 40);
  EXPECT_EQ(clip.Frames[0].size(), QSize(3, 2));
  EXPECT_EQ(Pixel(clip.Frames[0], 0, 1), Red);
  EXPECT_EQ(Pixel(clip.Frames[0], 2, 1), Blue);
  EXPECT_EQ(Pixel(clip.Frames[0], 0, 0), Blue);
  EXPECT_EQ(Pixel(clip.Frames[1], 1, 0), Red);
  EXPECT_EQ(Pixel(clip.Frames[1], 1, 1), Green);
}

TEST(AviReader, ReadsTrueColourFrames) {
  TAviVideo video{2, 2, 24, 0, {}, 10, {}};
  // Bottom row: blue, white; top row: red, green (B G R per pixel, rows padded to 8 bytes).
  video.Frames << Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
  const TAviClip clip = ReadAviClip(MakeAvi(video));
  ASSERT_EQ(clip.Frames.size(), 1u);
  EXPECT_EQ(clip.FrameInterval, 100);
  EXPECT_EQ(Pixel(clip.Frames[0], 0, 0), Red);
  EXPECT_EQ(Pixel(clip.Frames[0], 1, 0), Green);
  EXPECT_EQ(Pixel(clip.Frames[0], 0, 1), Blue);
  EXPECT_EQ(Pixel(clip.Frames[0], 1, 1), White);
}

// Each RLE8 frame is drawn over the one before: runs, line ends, a delta and a literal run.
TEST(AviReader, DecodesRle8FramesOverTheFrameBefore) {
  TAviVideo video{4, 2, 8, 1, {0x000000, White, Red}, 10, {}};
  // The first frame is four of index 1 on the bottom row, a line end, two of index 2, two of index
  // 1, and the end mark. The second moves one right and one up, then draws one pixel of index 0.
  // The fourth is a literal run of three, 2, 0, 1, with a byte to keep its length even.
  video.Frames << Bytes({4, 1, 0, 0, 2, 2, 2, 1, 0, 1})
               << Bytes({0, 2, 1, 1, 1, 0, 0, 1})
               << QByteArray()
               << Bytes({0, 3, 2, 0, 1, 0, 0, 1});
  const TAviClip clip = ReadAviClip(MakeAvi(video));
  ASSERT_EQ(clip.Frames.size(), 4u);
  const QImage& first = clip.Frames[0];
  EXPECT_EQ(Pixel(first, 0, 1), White);
  EXPECT_EQ(Pixel(first, 3, 1), White);
  EXPECT_EQ(Pixel(first, 1, 0), Red);
  EXPECT_EQ(Pixel(first, 2, 0), White);
  const QImage& second = clip.Frames[1];
  EXPECT_EQ(Pixel(second, 1, 0), 0u) << "the delta moved to the top row's second pixel";
  EXPECT_EQ(Pixel(second, 0, 0), Red) << "the rest stays as it was";
  EXPECT_EQ(clip.Frames[2], second) << "an empty chunk repeats the frame";
  const QImage& fourth = clip.Frames[3];
  EXPECT_EQ(Pixel(fourth, 0, 1), Red);
  EXPECT_EQ(Pixel(fourth, 1, 1), 0u);
  EXPECT_EQ(Pixel(fourth, 2, 1), White);
}

TEST(AviReader, RefusesWhatItCannotPlay) {
  TAviVideo good{2, 2, 8, 0, {Red}, 10, {Bytes({0, 0, 0, 0, 0, 0, 0, 0})}};
  const QByteArray valid = MakeAvi(good);
  // Shows that the base clip opens, so that each variant below is refused for its one change.
  ASSERT_NO_THROW(ReadAviClip(valid));

  TAviVideo rle4 = good;
  rle4.Compression = 2;
  TAviVideo huge = good;
  huge.Width = AviMaxSide + 1;
  TAviVideo shortFrame = good;
  // Two rows of 2 pixels padded to 4 bytes need 8 bytes; this frame has 3.
  shortFrame.Frames = {Bytes({0, 0, 0})};
  TAviVideo noFrames = good;
  noFrames.Frames.clear();
  // The header is given its length of 12 because it contains zero bytes, at the first of which a
  // plain string would end.
  const QByteArray cases[] = {QByteArray(),
                              QByteArray("RIFF\x04\0\0\0AVI ", 12),
                              valid.left(valid.size() / 2),
                              MakeAvi(rle4),
                              MakeAvi(huge),
                              MakeAvi(shortFrame),
                              MakeAvi(noFrames)};
  for (const QByteArray& data : cases) {
    try {
      ReadAviClip(data);
      ADD_FAILURE() << "read " << data.size() << " bytes";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Cannot open AVI"));
    }
  }
}

TEST(AviReader, CommonAnimationsMoveOnTheirBackground) {
  for (int kind = 0; kind <= int(TCommonAnimation::DeleteFile); ++kind) {
    const TAviClip clip = CommonAviClip(TCommonAnimation(kind));
    ASSERT_GT(clip.Frames.size(), 1u);
    EXPECT_EQ(clip.Frames.front().pixel(0, 0), CommonAviBackground.rgb());
    // Compares the first frame with the middle one, which is a different frame from two frames up:
    // 2 / 2 is index 1.
    EXPECT_NE(clip.Frames.front(), clip.Frames[clip.Frames.size() / 2]) << kind;
  }
}

}  // namespace
}  // namespace orv
