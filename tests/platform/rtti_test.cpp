// Extended type information: typed values, declared members and their invocation.

#include "platform/classes/rtti.h"
#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// Label holds a shared string, so a value that copies this record has to run its copy constructor
// rather than copy raw bytes.
struct TRttiPoint {
  int32_t X = 0;
  int32_t Y = 0;
  String Label;
  int32_t Sum() const { return X + Y; }
  void Scale(int32_t AFactor) { X *= AFactor; Y *= AFactor; }
};
ORV_RECORD_TYPEINFO(TRttiPoint)

class TRttiShape : public TObject {
  ORV_CLASS(TRttiShape, TObject)
public:
  TRttiShape() = default;
  // This is the constructor registered below as "Create"; FTag shows afterwards whether the
  // invoked argument arrived.
  explicit TRttiShape(int32_t ATag) : FTag(ATag) {}

  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  int32_t Add(int32_t A) { return FTag + A; }
  // It is registered under the name "Add" as well, so the two methods can be told apart only by
  // their parameters.
  int32_t Add2(int32_t A, int32_t B) { return FTag + A + B; }
  // The non-const references are what the test expects to see reported as pfVar, with the swapped
  // numbers written back into the argument array.
  void Swap(int32_t& A, int32_t& B) { std::swap(A, B); }
  // Neither index is checked here or in SetCell: row and column must both be 0 or 1 to stay inside
  // FCells.
  String Cell(int32_t ARow, int32_t ACol) const { return FCells[ARow][ACol]; }
  void SetCell(int32_t ARow, int32_t ACol, const String& AValue) { FCells[ARow][ACol] = AValue; }
  TRttiPoint Origin() const { return FOrigin; }
  void SetOrigin(const TRttiPoint& APoint) { FOrigin = APoint; }
  static int32_t Twice(int32_t A) { return 2 * A; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool AValue) { FFlag = AValue; }

  int32_t FTag = 0;
  bool FFlag = false;
  TRttiPoint FOrigin;
  String FCells[2][2];
};

// Flag is declared here and is absent from the ORV_RTTI_CLASS list, so finding it through
// GetRttiType shows that published properties are looked up too.
ORV_IMPLEMENT_PUBLISHED(TRttiShape, "RttiTest", ORV_PROPERTY(Flag, Flag, SetFlag))

ORV_RTTI_CLASS(TRttiShape,
               RttiConstructor<TRttiShape, int32_t>("Create", {"ATag"}),
               RttiMethod<&TRttiShape::Add>("Add", {"A"}),
               RttiMethod<&TRttiShape::Add2>("Add", {"A", "B"}),
               RttiMethod<&TRttiShape::Swap>("Swap", {"A", "B"}),
               RttiClassMethod<&TRttiShape::Twice>("Twice", {"A"}),
               RttiProperty<&TRttiShape::Tag, &TRttiShape::SetTag>("Tag"),
               RttiProperty<&TRttiShape::Origin, &TRttiShape::SetOrigin>("Origin"),
               RttiIndexedProperty<&TRttiShape::Cell, &TRttiShape::SetCell>("Cells", {"ARow", "ACol"})
                   .Default(),
               RttiField<&TRttiShape::FTag>("FTag", mvPrivate))

ORV_RTTI_RECORD(TRttiPoint,
                RttiField<&TRttiPoint::X>("X"),
                RttiField<&TRttiPoint::Y>("Y"),
                RttiField<&TRttiPoint::Label>("Label"),
                RttiMethod<&TRttiPoint::Sum>("Sum"),
                RttiMethod<&TRttiPoint::Scale>("Scale", {"AFactor"}))

TEST(Rtti, ValuesConvertAndCastLikeThePlatform) {
  EXPECT_EQ(TValue::From<int32_t>(7).AsOrdinal(), 7);
  EXPECT_EQ(TValue::From<String>(QStringLiteral("a")).AsString(), QStringLiteral("a"));
  EXPECT_TRUE(TValue::From<bool>(true).AsBoolean());
  EXPECT_EQ(TValue::FromVariant(Variant(5)).TypeInfo(), TypeInfo<int32_t>());
  EXPECT_DOUBLE_EQ(TValue::FromVariant(Variant(5)).Cast(TypeInfo<double>()).AsExtended(), 5.0);
  EXPECT_THROW(TValue::FromVariant(Variant(QStringLiteral("x"))).Cast(TypeInfo<int32_t>()),
               EInvalidCast);
  // An empty value casts to a string type without raising and gives the empty string, unlike the
  // text above that cannot become an integer.
  EXPECT_EQ(TValue().Cast(TypeInfo<String>()).AsString(), String());
  EXPECT_EQ(TValue::From<int32_t>(3).AsVariant().VType(), varInteger);
}

TEST(Rtti, RecordValuesAreCopies) {
  TRttiPoint p{1, 2, QStringLiteral("p")};
  TValue v = TValue::From(p);
  TValue copy = v;
  // Writes straight into the record held by copy. If copy and v shared one buffer, v would read 10
  // below instead of 1.
  static_cast<TRttiPoint*>(copy.GetReferenceToRawData())->X = 10;
  EXPECT_EQ(v.AsType<TRttiPoint>().X, 1);
  EXPECT_EQ(copy.AsType<TRttiPoint>().X, 10);
  EXPECT_EQ(p.X, 1);
  const TRttiType* type = GetRttiType(TypeInfo<TRttiPoint>());
  ASSERT_TRUE(type);
  // The field is registered as "Y", so this lookup also depends on names being matched without
  // regard to case.
  EXPECT_EQ(type->GetField(QStringLiteral("y"))->GetValue(v.GetReferenceToRawData()).AsOrdinal(), 2);
  std::vector<TValue> args{TValue::From<int32_t>(3)};
  // Scale changes the record in place through the raw pointer: copy goes from (10, 2) to (30, 6),
  // and no instance of a class is involved.
  type->GetMethod(QStringLiteral("Scale"))->Invoke(copy.GetReferenceToRawData(), nullptr, args);
  EXPECT_EQ(copy.AsType<TRttiPoint>().Y, 6);

  // A moved value hands its record over; the source holds none any more.
  TValue moved = std::move(copy);
  EXPECT_EQ(copy.GetReferenceToRawData(), nullptr);
  EXPECT_EQ(moved.AsType<TRttiPoint>().Y, 6);
  // The target already holds the record (1, 2, "p"); the move has to replace it with (30, 6), not
  // merely fill an empty value.
  v = std::move(moved);
  EXPECT_EQ(v.AsType<TRttiPoint>().Y, 6);
}

TEST(Rtti, MethodsInvokeWithOverloadsAndVarParameters) {
  const TRttiType* type = GetRttiType(TRttiShape::StaticClass());
  TRttiShape shape(10);
  // The overloads come back in the order of registration: adds[0] takes one argument and adds[1]
  // takes two.
  auto adds = type->GetMethods(QStringLiteral("add"));
  ASSERT_EQ(adds.size(), 2u);
  std::vector<TValue> two{TValue::From<int32_t>(1), TValue::From<int32_t>(2)};
  // The tag 10 plus 1 plus 2 gives 13. The one-parameter overload must refuse the same two
  // arguments instead of dropping the second.
  EXPECT_EQ(adds[1]->Invoke(&shape, nullptr, two).AsOrdinal(), 13);
  EXPECT_THROW(adds[0]->Invoke(&shape, nullptr, two), EInvalidOperation);

  const TRttiMethod* swap = type->GetMethod(QStringLiteral("Swap"));
  EXPECT_TRUE(swap->GetParameters()[0].Flags.Contains(pfVar));
  // The arguments are passed as a non-const vector because var parameters are written back to it:
  // (1, 2) becomes (2, 1).
  swap->Invoke(&shape, nullptr, two);
  EXPECT_EQ(two[0].AsOrdinal(), 2);
  EXPECT_EQ(two[1].AsOrdinal(), 1);

  std::vector<TValue> one{TValue::From<int32_t>(21)};
  EXPECT_TRUE(type->GetMethod(QStringLiteral("Twice"))->IsClassMethod());
  // A class method needs neither an instance nor a class reference, so both are null here.
  EXPECT_EQ(type->GetMethod(QStringLiteral("Twice"))->Invoke(nullptr, nullptr, one).AsOrdinal(), 42);

  const TRttiMethod* create = type->GetMethod(QStringLiteral("Create"));
  EXPECT_TRUE(create->IsConstructor());
  std::vector<TValue> tag{TValue::From<int32_t>(5)};
  // A constructor takes the class in place of an instance and returns the new object, which the
  // caller owns and has to free.
  TObject* made = create->Invoke(nullptr, TRttiShape::StaticClass(), tag).AsObject();
  ASSERT_TRUE(made);
  EXPECT_EQ(static_cast<TRttiShape*>(made)->Tag(), 5);
  made->Free();
}

TEST(Rtti, PropertiesIndexedPropertiesAndFields) {
  const TRttiType* type = GetRttiType(TRttiShape::StaticClass());
  TRttiShape shape;
  type->GetProperty(QStringLiteral("Tag"))->SetValue(&shape, TValue::From<int32_t>(4));
  EXPECT_EQ(shape.Tag(), 4);
  const TRttiProperty* flag = type->GetProperty(QStringLiteral("Flag"));
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->Visibility(), mvPublished);
  flag->SetValue(&shape, TValue::From<bool>(true));
  EXPECT_TRUE(shape.Flag());
  EXPECT_TRUE(flag->GetValue(&shape).AsBoolean());

  const TRttiIndexedProperty* cells = type->GetIndexedProperty(QStringLiteral("Cells"));
  ASSERT_TRUE(cells);
  EXPECT_TRUE(cells->IsDefault());
  EXPECT_EQ(cells->ReadMethod()->GetParameters().size(), 2u);
  // Index values follow the parameter order, row then column. Reading FCells[1][0] directly would
  // expose an exchange of the two, which a round trip through the property would hide.
  std::vector<TValue> at{TValue::From<int32_t>(1), TValue::From<int32_t>(0)};
  cells->SetValue(&shape, at, TValue::From<String>(QStringLiteral("b")));
  EXPECT_EQ(shape.FCells[1][0], QStringLiteral("b"));
  EXPECT_EQ(cells->GetValue(&shape, at).AsString(), QStringLiteral("b"));

  const TRttiField* field = type->GetField(QStringLiteral("FTag"));
  EXPECT_EQ(field->Visibility(), mvPrivate);
  // The 4 was stored through the Tag property above, so the field and the property are shown to
  // reach the same storage.
  EXPECT_EQ(field->GetValue(&shape).AsOrdinal(), 4);

  TRttiPoint origin{3, 4, {}};
  type->GetProperty(QStringLiteral("Origin"))->SetValue(&shape, TValue::From(origin));
  EXPECT_EQ(shape.Origin().Y, 4);
}

}  // namespace
}  // namespace orv
