#include "platform/classes/resource_header.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

void Fill(TMemoryStream& AStream, const QByteArray& ABytes) {
  AStream.WriteBuffer(ABytes.constData(), ABytes.size());
  AStream.SetPosition(0);
}

TEST(ResourceHeader, WrittenHeadersReadBack) {
  TMemoryStream stream;
  int32_t fixup = 0;
  WriteResourceHeader(stream, QStringLiteral("tForm1"), fixup);
  EXPECT_EQ(fixup, 12);
  stream.WriteBuffer("DATA!", 5);
  FixupResourceHeader(stream, fixup);
  EXPECT_EQ(stream.Position(), 21);
  stream.SetPosition(0);
  const TResourceHeader header = ReadResourceHeader(stream);
  EXPECT_EQ(header.Name, QStringLiteral("TFORM1"));
  EXPECT_EQ(header.Flags, 0x1030);
  EXPECT_EQ(header.Size, 5u);
  EXPECT_EQ(stream.Position(), 16);
}

TEST(ResourceHeader, OrdinalNamesAreReadWhole) {
  // The ordinal $0100 has a zero low byte: it must not be read as the end of a name.
  TMemoryStream stream;
  Fill(stream, QByteArray("\xFF\x0A\x00\xFF\x00\x01\x30\x10\x07\x00\x00\x00X", 13));
  const TResourceHeader header = ReadResourceHeader(stream);
  EXPECT_EQ(header.Name, QString());
  EXPECT_EQ(header.NameId, 0x0100);
  EXPECT_EQ(header.Size, 7u);
  EXPECT_EQ(stream.Position(), 12);
}

TEST(ResourceHeader, AnythingElseIsAnInvalidFormat) {
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("\xFF\x0A", 2),                            // cut in the type
      QByteArray("\xFF\x03\x00NAME\0\x30\x10\0\0\0\0", 14),  // not RCDATA
      QByteArray("\xFF\x0A\x00NAME", 7),                    // no end of the name
      QByteArray("\xFF\x0A\x00N\0\x30\x10\0\0", 10),        // cut in the size
      QByteArray("TPF0", 4),                                // a form without a header
  };
  for (const QByteArray& bytes : cases) {
    TMemoryStream stream;
    Fill(stream, bytes);
    EXPECT_THROW(ReadResourceHeader(stream), EInvalidImage) << bytes.toHex().constData();
  }
  TMemoryStream stream;
  EXPECT_THROW(FixupResourceHeader(stream, 0), EStreamError);
}

}  // namespace
