// The foreign-call layer on its own: finding libraries and functions, and calls with every
// native type, against the test library and the C library.

#include "platform/ffi/foreign_call.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/ffi/dll_test_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

namespace orv {
namespace {

// Built from the directory of the running executable, so the tests do not depend on the working
// directory.
String Library() { return test::DllTestLibraryPath(); }

// Covers three failures: a library that cannot be loaded, an empty name, which leaves the
// message's end blank, and a missing function in a library that does load.
TEST(ForeignLibraries, MissingLibrariesAndFunctionsAreNamedInTheError) {
  EXPECT_EQ(ErrorText([] { ForeignLibrary(QStringLiteral("kernel32.dll")); }),
            "Exception: Cannot load library kernel32.dll");
  EXPECT_EQ(ErrorText([] { ForeignLibrary(QString()); }), "Exception: Cannot load library ");
  EXPECT_EQ(ErrorText([] { ForeignFunction(Library(), QStringLiteral("orv_missing")); }),
            "Exception: Function orv_missing not found in library " + Library().toStdString());
}

// Repeated requests must give the same handle without a new load.
TEST(ForeignLibraries, ALibraryIsLoadedOnceAndOneInTheProcessIsNotLoadedAgain) {
  void* first = ForeignLibrary(Library());
  // Read after the first request and compared as a difference, since earlier tests in the process
  // may have loaded libraries too.
  const int loads = ForeignLibraryLoadCount();
  EXPECT_EQ(ForeignLibrary(Library()), first);
  ForeignFunction(Library(), QStringLiteral("orv_add_int"));
  ForeignLibrary(QStringLiteral("libc.so.6"));
  EXPECT_EQ(ForeignLibraryLoadCount(), loads);
}

// The function returns 0x12345678 while the signature claims narrower types, so the call layer has
// to cut the result: 0x78 for 8 bits, 0x5678 for 16. The top bit of both is clear, so signed and
// unsigned agree.
TEST(ForeignCalls, NarrowResultsAreCutToTheirWidth) {
  void* entry = ForeignFunction(Library(), QStringLiteral("orv_wide_garbage"));
  struct TCase {
    TForeignType Type;
    int64_t Expected;
  } cases[] = {{foUInt8, 0x78}, {foSInt8, 0x78}, {foUInt16, 0x5678}, {foSInt16, 0x5678},
               {foUInt32, 0x12345678}, {foSInt32, 0x12345678}};
  for (const TCase& c : cases)
    EXPECT_EQ(TForeignSignature(c.Type, {}).Call(entry, nullptr).Int64, c.Expected)
        << int(c.Type);

  void* negate = ForeignFunction(Library(), QStringLiteral("orv_shortint_neg"));
  int8_t five = 5;
  // Arguments are passed as an array of addresses of the values, in order, and the variable's type
  // has to match the one in the signature.
  void* args[] = {&five};
  EXPECT_EQ(TForeignSignature(foSInt8, {foSInt8}).Call(negate, args).Int64, -5);
  // The same byte 0xFB, read as unsigned, is 256 - 5 = 251; read as signed it is -5.
  EXPECT_EQ(TForeignSignature(foUInt8, {foSInt8}).Call(negate, args).Int64, 251);
}

// Each result is read from the member that fits its type: Double, Single, Extended or Int64.
TEST(ForeignCalls, FloatingAndWideArgumentsAndResults) {
  double x = 1.5, factor = 4;
  void* doubles[] = {&x, &factor};
  EXPECT_DOUBLE_EQ(TForeignSignature(foDouble, {foDouble, foDouble})
                       .Call(ForeignFunction(Library(), QStringLiteral("orv_scale_double")),
                             doubles)
                       .Double,
                   6.0);
  float single = 3;
  void* singles[] = {&single};
  EXPECT_FLOAT_EQ(TForeignSignature(foFloat, {foFloat})
                      .Call(ForeignFunction(Library(), QStringLiteral("orv_half_single")), singles)
                      .Single,
                  1.5f);
  // The comparison is exact, so a result that passed through a double on the way would lose bits
  // and fail.
  long double extended = 1;
  void* extendeds[] = {&extended};
  EXPECT_EQ(TForeignSignature(foLongDouble, {foLongDouble})
                .Call(ForeignFunction(Library(), QStringLiteral("orv_third_extended")),
                      extendeds)
                .Extended,
            1.0L / 3);
  // 2 to the 40th has only zeros in its low 32 bits, so an argument cut to 32 bits would give 3.
  int64_t a = int64_t(1) << 40, b = 3;
  void* int64s[] = {&a, &b};
  EXPECT_EQ(TForeignSignature(foSInt64, {foSInt64, foSInt64})
                .Call(ForeignFunction(Library(), QStringLiteral("orv_add_int64")), int64s)
                .Int64,
            (int64_t(1) << 40) + 3);
}

TEST(ForeignCalls, ArgumentsBeyondTheRegistersKeepTheirOrder) {
  // orv_sum8 weights its arguments by 1, 10, 100 and so on, so 1 to 8 give 87654321, and a swapped
  // or lost argument shows as a wrong digit. On x86-64 Linux six integers travel in registers and
  // the last two on the stack.
  int32_t ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  void* eight[8];
  for (int i = 0; i < 8; ++i) eight[i] = &ints[i];
  const std::vector<TForeignType> types(8, foSInt32);
  EXPECT_EQ(TForeignSignature(foSInt32, types)
                .Call(ForeignFunction(Library(), QStringLiteral("orv_sum8")), eight)
                .Int64,
            87654321);

  // The values count the positions from 1 to 13, so the sum is 13 * 14 / 2 = 91. Nine of them are
  // floating, one more than the eight such registers of x86-64 Linux.
  int32_t a = 1, e = 5, m = 13;
  double b = 2, f = 6, g = 7, h = 8, i = 9, j = 10, k = 11, l = 12;
  int64_t c = 3;
  float d = 4;
  void* mixed[] = {&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k, &l, &m};
  EXPECT_DOUBLE_EQ(
      TForeignSignature(foDouble, {foSInt32, foDouble, foSInt64, foFloat, foSInt32, foDouble,
                                   foDouble, foDouble, foDouble, foDouble, foDouble, foDouble,
                                   foSInt32})
          .Call(ForeignFunction(Library(), QStringLiteral("orv_mixed")), mixed)
          .Double,
      91.0);
}

TEST(ForeignCalls, TheCLibrary) {
  const char* text = "four";
  // strlen takes a pointer, so the array holds the address of the pointer variable, not the text's
  // address itself.
  void* strlenArgs[] = {&text};
  EXPECT_EQ(TForeignSignature(foUInt64, {foPointer})
                .Call(ForeignFunction(QStringLiteral("libc.so.6"), QStringLiteral("strlen")),
                      strlenArgs)
                .UInt64,
            4u);
  // With no parameters the argument array may be null. The process id is compared with a direct
  // call.
  EXPECT_EQ(TForeignSignature(foSInt32, {})
                .Call(ForeignFunction(QStringLiteral("libc.so.6"), QStringLiteral("getpid")),
                      nullptr)
                .Int64,
            getpid());
  double x = 0.5;
  void* cosArgs[] = {&x};
  EXPECT_DOUBLE_EQ(TForeignSignature(foDouble, {foDouble})
                       .Call(ForeignFunction(QStringLiteral("libm.so.6"), QStringLiteral("cos")),
                             cosArgs)
                       .Double,
                   std::cos(0.5));
}

}  // namespace
}  // namespace orv
