// The common-dialog record wrappers move their fields at the system's byte offsets, both ways.

#include "bindings/commdlg_library.h"

#include <cstring>
#include <gtest/gtest.h>

namespace orv {
namespace {

// Copying bytes lets a field be read at any offset, including 34, which is not a multiple of four
// and could not be read portably through a typed pointer.
template <class T, class R>
T At(const R& ARecord, size_t AOffset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(&ARecord) + AOffset, sizeof value);
  return value;
}

template <class T, class R>
void Put(R& ARecord, size_t AOffset, T AValue) {
  std::memcpy(reinterpret_cast<char*>(&ARecord) + AOffset, &AValue, sizeof AValue);
}

// The record is packed: the 16-bit field at 32 is followed at once by a 32-bit field at 34, where
// natural alignment would leave two bytes of padding.
TEST(CommDlgRecords, PrintRecordFieldsAtThePackedOffsets) {
  TPrintDlgW record{};
  Put<uint16_t>(record, 32, 3);
  Put<uint32_t>(record, 34, 4660);
  Put<int32_t>(record, 38, -2);
  Put<uint32_t>(record, 62, 77);
  const tagPDWWrapper wrapper(record);
  EXPECT_EQ(wrapper.nCopies, 3);
  EXPECT_EQ(wrapper.hInstance, 4660u);
  EXPECT_EQ(wrapper.lCustData, -2);
  EXPECT_EQ(wrapper.hSetupTemplate, 77u);
  const TPrintDlgW back = wrapper.ObjToRec();
  EXPECT_EQ((At<uint16_t>(back, 32)), 3);
  EXPECT_EQ((At<uint32_t>(back, 34)), 4660u);
  EXPECT_EQ((At<uint32_t>(back, 62)), 77u);
}

TEST(CommDlgRecords, HalfWordsOfTheFindAndOpenRecords) {
  TFindReplaceA find{};
  // Two 16-bit fields share this double word. On a little-endian machine the low half comes first,
  // so 10 lands in wFindWhatLen and 3 in wReplaceWithLen.
  Put<uint32_t>(find, 24, 10u | (3u << 16));
  const tagFINDREPLACEAWrapper findWrapper(find);
  EXPECT_EQ(findWrapper.wFindWhatLen, 10);
  EXPECT_EQ(findWrapper.wReplaceWithLen, 3);

  TOpenFilenameW open{};
  Put<uint32_t>(open, 56, 5u | (9u << 16));
  Put<uint32_t>(open, 84, 1u);
  const tagOFNWWrapper openWrapper(open);
  EXPECT_EQ(openWrapper.nFileOffset, 5);
  EXPECT_EQ(openWrapper.nFileExtension, 9);
  EXPECT_EQ(openWrapper.FlagsEx, 1u);

  TChooseFontW font{};
  Put<uint32_t>(font, 48, 1024u | (1u << 16));
  const tagCHOOSEFONTWWrapper fontWrapper(font);
  EXPECT_EQ(fontWrapper.nFontType, 1024);
  EXPECT_EQ(fontWrapper.wReserved, 1);
}

// What the wrappers do not carry (the page's size and margins) stays zero on the way in.
TEST(CommDlgRecords, PageSetupCarriesOnlyItsNumbers) {
  TPageSetupDlgW record{};
  record.lStructSize = 84;
  record.ptPaperSize = {210, 297};
  record.hPageSetupTemplate = 6;
  const TPageSetupDlgW back = tagPSDWWrapper(record).ObjToRec();
  EXPECT_EQ(back.lStructSize, 84u);
  EXPECT_EQ(back.hPageSetupTemplate, 6u);
  EXPECT_EQ(back.ptPaperSize.X, 0);
  // Offset 80 holds the last four bytes of the 84-byte record, so a wrong size in any earlier
  // field would show here.
  EXPECT_EQ((At<uint32_t>(back, 80)), 6u);
}

}  // namespace
}  // namespace orv
