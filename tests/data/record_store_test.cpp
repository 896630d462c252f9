// The flat record store: records keep their values while others are put in before them and
// taken out, and rows freed by erased records are taken again.

#include "platform/data/record_store.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

int64_t First(const TRecordStore& AStore, int ARecord) {
  return AStore.Values(ARecord)[0].AsInt64();
}

TEST(RecordStore, KeepsValuesInOrderThroughInsertsAndErases) {
  TRecordStore store;
  store.Reset(2);
  // More than one block of rows.
  for (int i = 0; i < 10000; ++i) {
    Variant* values = store.Append();
    values[0] = Variant(int64_t(i));
    values[1] = Variant(QStringLiteral("row %1").arg(i));
  }
  ASSERT_EQ(store.Count(), 10000);
  EXPECT_EQ(First(store, 4097), 4097);
  EXPECT_EQ(store.Values(9999)[1].AsString(), QStringLiteral("row 9999"));

  store.Insert(1, {Variant(int64_t(-1)), Variant(QStringLiteral("new"))});
  EXPECT_EQ(First(store, 0), 0);
  EXPECT_EQ(First(store, 1), -1);
  EXPECT_EQ(First(store, 2), 1);
  store.Erase(0);
  EXPECT_EQ(First(store, 0), -1);
  EXPECT_EQ(store.Count(), 10000);

  // The erased record's row is taken again, empty.
  store.Insert(store.Count(), {Variant(int64_t(77))});
  EXPECT_EQ(First(store, store.Count() - 1), 77);
  EXPECT_TRUE(store.Values(store.Count() - 1)[1].IsEmpty());

  store.Assign(0, {Variant(int64_t(5)), Variant(QStringLiteral("five"))});
  const TRecordValues copy = store.Copy(0);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1].AsString(), QStringLiteral("five"));

  store.Reset(1);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.Columns(), 1);
}

}  // namespace
}  // namespace orv
