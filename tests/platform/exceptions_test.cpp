/*
 * Checks that an exception held through a base pointer keeps its concrete class when it is cloned
 * and raised again, and that ancestor lookup by name ignores case, reaches the root class and
 * rejects an unrelated one.
 */
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Exceptions, CloneKeepsClassAndMessage) {
  EConvertError original(QStringLiteral("bad value"));
  std::unique_ptr<Exception> copy(original.Clone());
  EXPECT_EQ(copy->ClassName(), QStringLiteral("EConvertError"));
  EXPECT_EQ(copy->Message(), QStringLiteral("bad value"));
  EXPECT_THROW(copy->Raise(), EConvertError);
}

TEST(Exceptions, InheritsFromMatchesAncestorsWithoutCase) {
  EFOpenError e(QStringLiteral("x"));
  EXPECT_TRUE(e.InheritsFrom(QStringLiteral("estreamerror")));
  EXPECT_TRUE(e.InheritsFrom(QStringLiteral("Exception")));
  EXPECT_FALSE(e.InheritsFrom(QStringLiteral("EConvertError")));
}
