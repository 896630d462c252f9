// The interned texts of an instruction list: numbers stay stable across the storage's chunks,
// and texts are released with the list (a leak or a double release shows under the sanitizers).

#include "source/core/simplified_code.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CodeStringsTest, TextsKeepTheirNumbersAcrossChunks) {
  TCodeStrings strings;
  EXPECT_EQ(strings.Intern(String()), 0u);
  EXPECT_TRUE(strings.At(0).isEmpty());
  std::vector<uint32_t> ids;
  // More texts than one chunk holds, so that later ones land in fresh chunks.
  for (int i = 0; i < 2500; ++i) ids.push_back(strings.Intern(QStringLiteral("text %1").arg(i)));
  EXPECT_EQ(strings.Count(), 2501);
  for (int i = 0; i < 2500; ++i) {
    EXPECT_EQ(strings.At(ids[size_t(i)]), QStringLiteral("text %1").arg(i));
    EXPECT_EQ(strings.Intern(QStringLiteral("text %1").arg(i)), ids[size_t(i)]) << i;
  }
  EXPECT_EQ(strings.Count(), 2501);
}

// A compiled unit lets go of its lookup by text; a text asked for later (a breakpoint copying
// an instruction back) still finds its number, across chunks too, and new ones follow on.
TEST(CodeStringsTest, TextsKeepTheirNumbersAfterTheLookupIsReleased) {
  TCodeStrings strings;
  for (int i = 0; i < 2500; ++i) strings.Intern(QStringLiteral("text %1").arg(i));
  strings.ReleaseIndex();
  EXPECT_EQ(strings.At(2000), QStringLiteral("text 1999"));
  EXPECT_EQ(strings.Intern(QStringLiteral("text 1999")), 2000u);
  EXPECT_EQ(strings.Intern(QStringLiteral("text 0")), 1u);
  EXPECT_EQ(strings.Intern(QStringLiteral("new")), 2501u);
  EXPECT_EQ(strings.Intern(String()), 0u);
  EXPECT_EQ(strings.Count(), 2502);
}

// Texts are found by their storage too: the held text itself is its number, while a shorter
// text read in place in the same storage, or a changed copy, is a text of its own.
TEST(CodeStringsTest, TextsSharingAHeldTextsStorage) {
  const String built = QStringLiteral("other %1").arg(1);
  TCodeStrings strings;
  const uint32_t id = strings.Intern(built);
  EXPECT_EQ(strings.Intern(strings.At(id)), id);
  EXPECT_EQ(strings.Intern(built), id);
  const String head = QString::fromRawData(built.constData(), 5);
  const uint32_t headId = strings.Intern(head);
  EXPECT_NE(headId, id);
  EXPECT_EQ(strings.At(headId), QStringLiteral("other"));
  EXPECT_EQ(strings.Intern(built), id);
  EXPECT_EQ(strings.Intern(head), headId);
  String changed = built;
  changed[0] = u'O';
  const uint32_t changedId = strings.Intern(changed);
  EXPECT_NE(changedId, id);
  EXPECT_EQ(strings.At(changedId), QStringLiteral("Other 1"));
  EXPECT_EQ(strings.Intern(built), id);
  EXPECT_EQ(strings.At(id), QStringLiteral("other 1"));
}

TEST(CodeStringsTest, AClearedListTakesNewTexts) {
  TSimplifiedCodeList list;
  for (int i = 0; i < 3; ++i) {
    TSimplifiedCode* code = list.Append(inPushConst);
    code->SetVString(QStringLiteral("run %1").arg(i));
    EXPECT_EQ(code->vString(), QStringLiteral("run %1").arg(i));
    EXPECT_EQ(list.Last()->vString(), QStringLiteral("run %1").arg(i));
    list.Clear();
  }
}

}  // namespace
}  // namespace orv
