// The Types library from scripts: record results read as objects, by-reference rectangles,
// the rectangle routines' edges, and its registrations.

#include "bindings/libraries/geometry_events.h"
#include "bindings/types_library.h"
#include "tests/bindings/binding_test_support.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::RunScript;
using test::ScriptCases;
using test::ScriptError;

TEST(TypesLibrary, RegistersWhatItsTableLists) {
  const test::TBindingCounts counts =
      test::LoadAndCount("types", TatTypesLibrary::Registrations());
  // The script reads record results as objects, so this class count covers what the library
  // registers itself and changes if a record gets a class registration here.
  EXPECT_EQ(counts.Classes, 1);
  EXPECT_EQ(counts.Methods, 16);
  EXPECT_EQ(counts.Properties, 0);
  EXPECT_EQ(counts.Constants, 7);
}

// A rectangle an event passes by reference comes back from the rectangle object the routine
// leaves; anything else leaves it as it was.
TEST(TypesLibrary, AnEventsRectangleComesBackFromTheRoutinesRectangle) {
  // The wrapper and the plain object live on the stack, and the variants in the table only refer
  // to them. Both must therefore stay declared before the table and outlive the loop.
  TRectWrapper changed(TRect{1, 2, 30, 40});
  TObject other;
  const struct {
    const char* Name;
    Variant Value;
    TRect Expected;
  } cases[] = {{"a rectangle", ObjectToVar(&changed), TRect{1, 2, 30, 40}},
               {"another object", ObjectToVar(&other), TRect{5, 6, 7, 8}},
               {"nothing", Variant(), TRect{5, 6, 7, 8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The rectangle is set anew on each pass, so a value written by one case cannot pass for the
    // result of the next. Its numbers differ from those of the wrapper, which makes an unwanted
    // write visible.
    TRect rect{5, 6, 7, 8};
    TatEventValue<TRect>::FromVariant(c.Value, rect);
    EXPECT_EQ(rect, c.Expected);
  }
}

// PtInRect leaves out the right and bottom edges, while PtInCircle counts a point on the edge, as
// (3, 4) at radius 5, but nothing at radius 0. SmallPoint keeps the low 16 bits: 70000 - 65536 =
// 4464. CenterPoint truncates half the width and adds it to Left: -3 + 3 div 2 = -2, not the -1
// that truncating the midpoint -1.5 would give. CenteredRect puts a width of 3 at 5 - 1 = 4, so it
// ends at 7. UnionRect still counts the corner of an empty rectangle, hence a left edge of 0.
const test::TScriptCase TypesCases[] = {
    {"RectFieldIsAProperty", "uses Types; var R; begin R := Rect(1, 2, 3, 4); Result := R.Right; end.",
     "3"},
    {"RecordResultReadDirectly", "uses Types; begin Result := Rect(0, 0, 5, 5).Bottom; end.", "5"},
    {"QualifiedByLibraryName", "uses Types; begin Result := Types.Point(7, 8).Y; end.", "8"},
    {"PtInRectEdges",
     "uses Types; var R; begin R := Rect(0, 0, 10, 10);"
     " Result := IntToStr(Ord(PtInRect(R, Point(0, 0)))) + IntToStr(Ord(PtInRect(R, Point(10, 5))))"
     " + IntToStr(Ord(PtInRect(R, Point(5, 10)))); end.",
     "100"},
    {"PtInCircleZeroRadiusAndEdge",
     "uses Types; begin Result := PtInCircle(Point(0, 0), Point(0, 0), 0) or"
     " not PtInCircle(Point(3, 4), Point(0, 0), 5); end.",
     "0"},
    {"IntersectRectWritesBack",
     "uses Types; var R; begin IntersectRect(R, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20));"
     " Result := IntToStr(R.Left) + ',' + IntToStr(R.Top) + ',' + IntToStr(R.Right) + ','"
     " + IntToStr(R.Bottom); end.",
     "5,5,10,10"},
    {"DisjointIntersectionIsZero",
     "uses Types; var R, B; begin B := IntersectRect(R, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10));"
     " Result := IntToStr(Ord(B)) + ':' + IntToStr(R.Right); end.",
     "0:0"},
    {"UnionWithEmptyFirst",
     "uses Types; var R; begin UnionRect(R, Rect(0, 0, 0, 0), Rect(5, 5, 10, 10));"
     " Result := IntToStr(R.Left) + ',' + IntToStr(R.Right); end.",
     "0,10"},
    {"OffsetRectOfNothing",
     "uses Types; var R; begin OffsetRect(R, 2, 3);"
     " Result := IntToStr(R.Left) + ',' + IntToStr(R.Top) + ',' + IntToStr(R.Bottom); end.",
     "2,3,3"},
    {"SmallPointCutsTo16Bits",
     "uses Types; var P; begin P := SmallPoint(70000, -1); Result := IntToStr(P.x) + ','"
     " + IntToStr(P.y); end.",
     "4464,-1"},
    {"CenterPointRoundsTowardZero",
     "uses Types; var P; begin P := CenterPoint(Rect(-3, -3, 0, 0)); Result := P.X; end.", "-2"},
    {"CenteredRect",
     "uses Types; var R; begin R := CenteredRect(Rect(0, 0, 10, 10), Rect(0, 0, 3, 3));"
     " Result := IntToStr(R.Left) + ',' + IntToStr(R.Right); end.",
     "4,7"},
    {"SplitRectUnknownType",
     "uses Types; begin Result := EqualRect(SplitRect(Rect(1, 2, 3, 4), 7, 1), Rect(1, 2, 3, 4));"
     " end.",
     "True"},
    {"FieldAssignmentReachesTheNextCall",
     "uses Types; var R; begin R := Rect(0, 0, 1, 1); R.Right := 9; Result := RectWidth(R); end.",
     "9"},
    {"NilRecordIsAllZero", "uses Types; begin Result := IsRectEmpty(0); end.", "True"},
    {"ConstantsKeepTheirValues",
     "uses Types; begin Result := IntToStr(LessThanValue) + IntToStr(srBottom); end.", "-13"},
};

INSTANTIATE_TEST_SUITE_P(Types, ScriptCases, ::testing::ValuesIn(TypesCases),
                         test::CaseName());

TEST(TypesLibrary, ByReferenceConstantIsRefused) {
  // Bound early, the compiler refuses the constant; bound late, the routine runs and its
  // write-back fails.
  EXPECT_TRUE(ScriptError("uses Types; begin IntersectRect(Rect(0, 0, 1, 1), Rect(0, 0, 10, 10),"
                          " Rect(5, 5, 20, 20)); end.")
                  .contains(QLatin1String("expects variable reference")));
  // Holding the library in the variable T hides the routine from the compiler, so the call is
  // resolved only at run time. That makes this the late-bound half of the test.
  const String error = ScriptError(
      "uses Types; var T; begin T := Types; T.IntersectRect(Rect(0, 0, 1, 1), Rect(0, 0, 10, 10),"
      " Rect(5, 5, 20, 20)); end.");
  // The message counts arguments from 0, so argument 0 is the rectangle that was to receive the
  // intersection.
  EXPECT_TRUE(error.contains(QLatin1String("Method expects argument 0 as variable reference")))
      << error.toStdString();
}

TEST(TypesLibrary, BasicReachesTheLibrary) {
  // In Basic the result is assigned to Main instead of Result, and line ends separate the
  // statements, so the \n in the literals are needed. Right is 3 and Left is 1, which gives 4.
  EXPECT_EQ(RunScript("uses Types\n"
                      "Dim Box\n"
                      "Box = Rect(1, 2, 3, 4)\n"
                      "Main = Box.Right + Box.Left\n",
                      slBasic)
                .AsInteger(),
            4);
}

TEST(TypesLibrary, AFreedRecordIsAClearError) {
  // R keeps its reference after R.Free, and RectWidth receives it as an argument. The routine must
  // refuse it before reading any field of the rectangle.
  const String error =
      ScriptError("uses Types; var R; begin R := Rect(1, 2, 3, 4); R.Free; Result := RectWidth(R); end.");
  EXPECT_TRUE(error.contains(QLatin1String("Invalid object reference"))) << error.toStdString();
}

}  // namespace
}  // namespace orv
