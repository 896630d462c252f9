// Host classes and records reached by scripts through type information: published properties of
// every kind, classes defined from extended type information with their generic procedures,
// record wrappers.

#include "platform/classes/rtti.h"
#include "source/core/record_wrapper.h"
#include "source/core/script_exceptions.h"
#include "tests/core/scripter_fixture.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {

// The order matters to the tests, which use the ordinals 0, 1 and 2: rcGreen is read back by a
// script as 1.
ORV_ENUM(TRtColor, rcRed, rcGreen, rcBlue)
using TRtColors = TSet<TRtColor>;
// Scripts see such a set as an integer with one bit per ordinal, so {rcRed, rcBlue} is 1 + 4 = 5
// and the value 2 means {rcGreen}.
ORV_SET_TYPEINFO(TRtColors, TRtColor)

namespace {

using namespace scriptertest;

struct TRtPoint {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Sum() const { return X + Y; }
  // Leaves the record itself alone and returns a shifted copy, which lets the tests check that a
  // record result arrives in a wrapper of its own.
  TRtPoint Moved(int32_t ADelta) const { return {X + ADelta, Y + ADelta}; }
};
ORV_RECORD_TYPEINFO(TRtPoint)

// Published properties of every kind the registry reads and writes.
class TRtKinds : public TObject {
  ORV_CLASS(TRtKinds, TObject)
public:
  TRtKinds() = default;
  int32_t FInt = 1;
  // Reaches the script as the integer code of the character, not as text.
  QChar FWide = QLatin1Char('w');
  TRtColor FColor = rcGreen;
  bool FBool = true;
  double FFloat = 1.5;
  TDateTime FDate = 2.0;
  String FText = QStringLiteral("t");
  TRtColors FSet{rcRed, rcBlue};
  TObject* FObject = nullptr;
  TNotifyEvent FOnChange;
  Variant FAny = Variant(QStringLiteral("any"));
  // 2 to the power of 40 does not fit in 32 bits, so a path that narrows the value to an Integer
  // would be noticed.
  int64_t FBig = int64_t(1) << 40;
};

// A class defined from extended type information.
class TRtShape : public TObject {
  ORV_CLASS(TRtShape, TObject)
public:
  TRtShape() = default;
  explicit TRtShape(int32_t ATag) : FTag(ATag) {}
  int32_t Add(int32_t A) { return FTag + A; }
  // Registered under the name "Add" as well, which gives scripts two overloads that differ in
  // their number of parameters.
  int32_t Add2(int32_t A, int32_t B) { return FTag + A + B; }
  // The only method here with var parameters. Both must come back changed, so the by-reference
  // mask and the write-back into script variables are tested with it.
  void Swap(int32_t& A, int32_t& B) { std::swap(A, B); }
  bool IsOn(bool AFlag) const { return AFlag; }
  // Public in C++ but registered with mvProtected: the visibility that scripts are held to comes
  // from the registration below, not from the C++ access section. The same goes for FTag, which is
  // registered with mvPrivate.
  int32_t Hidden() const { return 1; }
  static int32_t Twice(int32_t A) { return 2 * A; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  TRtPoint Origin() const { return FOrigin; }
  void SetOrigin(const TRtPoint& AValue) { FOrigin = AValue; }
  // Both indexes must lie in 0 to 2, the bounds of FCells; nothing checks them on the way.
  String Cell(int32_t ARow, int32_t ACol) const { return FCells[ARow][ACol]; }
  void SetCell(int32_t ARow, int32_t ACol, const String& AValue) { FCells[ARow][ACol] = AValue; }
  String Label() const { return FLabel; }

  int32_t FTag = 0;
  TRtPoint FOrigin;
  String FCells[3][3];
  String FLabel = QStringLiteral("shape");
};

// Fields serve directly as getter and setter, so the tests can compare what a script did with the
// C++ member. Date names its type explicitly and has to read back as varDate, while Float is a
// plain number.
ORV_IMPLEMENT_PUBLISHED(TRtKinds, "RttiTest",
                        ORV_PROPERTY(Int, FInt, FInt), ORV_PROPERTY(Wide, FWide, FWide),
                        ORV_PROPERTY(Color, FColor, FColor), ORV_PROPERTY(Bool, FBool, FBool),
                        ORV_PROPERTY(Float, FFloat, FFloat),
                        ORV_PROPERTY(Date, FDate, FDate).Type(&typeinfo::TDateTime),
                        ORV_PROPERTY(Text, FText, FText), ORV_PROPERTY(Set, FSet, FSet),
                        ORV_PROPERTY(Object, FObject, FObject),
                        ORV_PROPERTY(OnChange, FOnChange, FOnChange),
                        ORV_PROPERTY(Any, FAny, FAny), ORV_PROPERTY(Big, FBig, FBig))

ORV_IMPLEMENT_PUBLISHED(TRtShape, "RttiTest", ORV_READONLY(Label, Label))

ORV_RTTI_CLASS(TRtShape,
               RttiConstructor<TRtShape, int32_t>("Create", {"ATag"}),
               RttiMethod<&TRtShape::Add>("Add", {"A"}),
               RttiMethod<&TRtShape::Add2>("Add", {"A", "B"}),
               RttiMethod<&TRtShape::Swap>("Swap", {"A", "B"}),
               RttiMethod<&TRtShape::IsOn>("IsOn", {"AFlag"}),
               RttiMethod<&TRtShape::Hidden>("Hidden", {}, mvProtected),
               RttiClassMethod<&TRtShape::Twice>("Twice", {"A"}),
               RttiProperty<&TRtShape::Tag, &TRtShape::SetTag>("Tag"),
               RttiProperty<&TRtShape::Origin, &TRtShape::SetOrigin>("Origin"),
               RttiIndexedProperty<&TRtShape::Cell, &TRtShape::SetCell>("Cells", {"ARow", "ACol"})
                   .Default(),
               RttiField<&TRtShape::FTag>("FTag", mvPrivate))

ORV_RTTI_RECORD(TRtPoint, RttiField<&TRtPoint::X>("X"), RttiField<&TRtPoint::Y>("Y"),
                RttiMethod<&TRtPoint::Sum>("Sum"), RttiMethod<&TRtPoint::Moved>("Moved", {"ADelta"}))

class RttiClasses : public ::testing::Test {
protected:
  // googletest builds a new fixture for each test, so classes, objects and the event mode set on
  // this scripter do not leak from one test into the next.
  TAsmScripter S;
  Variant Run(const String& AText) {
    // Wraps the text as the main routine. Prepare 2 goes with the two variables, 0 and 1, that the
    // Swap text uses. The closing part starts with a line break, so AText needs none at its end.
    S.SetCode(QStringLiteral("Prepare 2 '___MAIN___'\n") + AText + QStringLiteral("\nRet"));
    return S.Execute();
  }
  // Pushes the scripter-level object named AName.
  static String Push(const String& AName) {
    // Both %1 markers take the same name. The text ends with a line break, so further instructions
    // can be appended directly.
    return QStringLiteral("CallProc 0 '%1' m=TatInternalObject.%1:get\nPushOutput 0\n").arg(AName);
  }
};

TEST_F(RttiClasses, PublishedPropertiesOfEveryKind) {
  TRtKinds kinds;
  S.DefineClass(TRtKinds::StaticClass());
  S.AddObject(QStringLiteral("K"), &kinds);
  auto get = [&](const char* AProp) {
    return Run(Push(QStringLiteral("K")) + QStringLiteral("CallProc '%1' m=TRtKinds.%1:get\nPushOutput 0").arg(QLatin1String(AProp)));
  };
  // A setter takes its value from below the object, so AValue's instructions are placed before the
  // push of K. The lone %2 works because arg fills the lowest-numbered marker present.
  auto set = [&](const char* AProp, const String& AValue) {
    Run(QStringLiteral("%2\n").arg(AValue) + Push(QStringLiteral("K")) +
        QStringLiteral("CallProc '%1' b=255 m=TRtKinds.%1:set").arg(QLatin1String(AProp)));
  };
  EXPECT_EQ(get("Int"), Variant(1));
  EXPECT_EQ(get("Wide"), Variant(int32_t('w')));
  EXPECT_EQ(get("Color"), Variant(1));
  EXPECT_EQ(get("Bool"), Variant(true));
  EXPECT_EQ(get("Float"), Variant(1.5));
  EXPECT_EQ(get("Date").VType(), varDate);
  EXPECT_EQ(get("Text"), Variant(QStringLiteral("t")));
  // rcRed is bit 0 and rcBlue is bit 2, so the mask is 1 + 4.
  EXPECT_EQ(get("Set"), Variant(5));
  EXPECT_EQ(get("Any"), Variant(QStringLiteral("any")));
  EXPECT_EQ(get("Big"), Variant(int64_t(1) << 40)) << "64-bit values keep their high bits";
  // FOnChange is still unset at this point, yet reading it gives text that starts with '@' and not
  // an error.
  EXPECT_TRUE(VarToString(get("OnChange")).startsWith(QLatin1Char('@')));

  set("Int", QStringLiteral("PushString '2,5'"));
  // The comma is taken as the decimal sign, as with '0,25' below. The fraction of 2.5 is lost and
  // 2 is stored; rounding half up would give 3.
  EXPECT_EQ(kinds.FInt, 2);
  set("Color", QStringLiteral("PushString 'rcBlue'"));
  // An enumeration accepts the name of a value as text, although reading it gives the ordinal.
  EXPECT_EQ(kinds.FColor, rcBlue);
  set("Bool", QStringLiteral("PushInteger 0"));
  EXPECT_FALSE(kinds.FBool);
  set("Float", QStringLiteral("PushString '0,25'"));
  EXPECT_DOUBLE_EQ(kinds.FFloat, 0.25);
  set("Text", QStringLiteral("PushInteger 12"));
  EXPECT_EQ(kinds.FText, QStringLiteral("12"));
  set("Set", QStringLiteral("PushInteger 2"));
  // Mask 2 has only bit 1 set, which is rcGreen; the earlier members rcRed and rcBlue are
  // replaced, not added to.
  EXPECT_EQ(kinds.FSet, TRtColors{rcGreen});
  set("Big", QStringLiteral("PushInteger 5"));
  EXPECT_EQ(kinds.FBig, 5);
  set("Any", QStringLiteral("PushDouble 2.5"));
  EXPECT_EQ(kinds.FAny, Variant(2.5));
  TRtKinds other;
  S.AddObject(QStringLiteral("Other"), &other);
  set("Object", Push(QStringLiteral("Other")));
  // The object itself is passed, not a copy, so the addresses must match.
  EXPECT_EQ(kinds.FObject, &other);

  // An event binds a script routine only through an event adapter; none is registered.
  try {
    set("OnChange", QStringLiteral("PushString 'Foo'"));
    FAIL();
  } catch (const EatScripterRuntime& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Event adapter not defined for 'OnChange' property (TNotifyEvent)")))
        << e.Message().toStdString();
  }
  // A handler is bound first so that clearing it can be observed; it is never called here. The
  // unset mode has to be chosen before the assignment, since it decides what assigning 0 to an
  // event does.
  kinds.FOnChange = Bind<&TRtKinds::AfterConstruction>(&kinds);
  S.SetEventUnsetMode(euClearEvent);
  set("OnChange", QStringLiteral("PushInteger 0"));
  EXPECT_FALSE(kinds.FOnChange);
}

TEST_F(RttiClasses, AnotherNameMakesTwoEntries) {
  // Asking for a name other than the class's own also creates the entry TRtShape, which holds the
  // members. "Shape" becomes its descendant and finds them by inheritance.
  TatClass* named = S.DefineClassByRTTI(TRtShape::StaticClass(), QStringLiteral("Shape"));
  TatClass* own = S.ClassByName(QStringLiteral("TRtShape"));
  ASSERT_TRUE(own);
  ASSERT_NE(named, own);
  EXPECT_EQ(named->Ancestor(), own);
  EXPECT_TRUE(own->MethodByName(QStringLiteral("Swap")));
  EXPECT_TRUE(named->MethodByName(QStringLiteral("Swap"))) << "inherited";
  EXPECT_FALSE(own->MethodByName(QStringLiteral("Hidden"))) << "protected methods need mvProtected";
  EXPECT_FALSE(own->PropertyByName(QStringLiteral("FTag"))) << "private fields need mvPrivate";
  TatMethod* swap = own->MethodByName(QStringLiteral("Swap"));
  // One bit per parameter: bit 0 for A and bit 1 for B, so 1 + 2 = 3 when both are var parameters.
  EXPECT_EQ(swap->ByRefArgMask(), 3);
  EXPECT_EQ(swap->ArgDefs().Items(1).Name(), QStringLiteral("B"));
  EXPECT_EQ(swap->ArgDefs().Items(1).DataTypeName(), QStringLiteral("Integer"));
  TatMethod* create = own->MethodByName(QStringLiteral("Create"));
  ASSERT_TRUE(create);
  // A constructor is called on the class and not on an instance, so it is registered as a class
  // method whose result is an object of that class.
  EXPECT_TRUE(create->IsClassMethod());
  EXPECT_EQ(create->ResultDataType(), tkClass);
  EXPECT_EQ(create->ResultClass(), TRtShape::StaticClass());
  EXPECT_EQ(own->DefaultProperty(), own->PropertyByName(QStringLiteral("Cells")));
  // One index each for ARow and ACol.
  EXPECT_EQ(own->DefaultProperty()->IndexCount(), 2);
  EXPECT_TRUE(own->PropertyByName(QStringLiteral("Label"))) << "published properties too";
  EXPECT_FALSE(own->PropertyByName(QStringLiteral("Label"))->Writeable());

  // Asking for every visibility does not rebuild the existing TRtShape entry; the new one is
  // simply placed below it.
  TatClass* all = S.DefineClassByRTTI(TRtShape::StaticClass(), QStringLiteral("AllShape"),
                                      {mvPrivate, mvProtected, mvPublic, mvPublished});
  EXPECT_EQ(all->Ancestor(), own) << "the entry under the own name was there already";
}

TEST_F(RttiClasses, RedefiningKeepsIncludesOrRebuilds) {
  TatClass* cls = S.DefineClassByRTTI(TRtShape::StaticClass());
  // With N methods at the start, deleting Swap and adding Extra leaves N. Including brings Swap
  // back for N + 1, and overwriting drops Extra for N again. The sum works only if the count is
  // taken before the deletion.
  int methods = cls->Methods()->Count();
  delete cls->MethodByName(QStringLiteral("Swap"));
  cls->DefineMethod(QStringLiteral("Extra"), 0, tkNone, nullptr, {});
  // The same entry must come back, because cls is used for the rest of the test.
  EXPECT_EQ(S.DefineClassByRTTI(TRtShape::StaticClass()), cls);
  EXPECT_FALSE(cls->MethodByName(QStringLiteral("Swap"))) << "roNone adds nothing";

  S.DefineClassByRTTI(TRtShape::StaticClass(), roInclude, false);
  EXPECT_TRUE(cls->MethodByName(QStringLiteral("Swap"))) << "roInclude adds what is missing";
  EXPECT_EQ(cls->Methods()->Count(), methods + 1);

  S.DefineClassByRTTI(TRtShape::StaticClass(), roOverwrite, false);
  EXPECT_FALSE(cls->MethodByName(QStringLiteral("Extra"))) << "roOverwrite rebuilds";
  EXPECT_EQ(cls->Methods()->Count(), methods);
}

TEST_F(RttiClasses, MethodsRunThroughTheGenericCaller) {
  S.DefineClassByRTTI(TRtShape::StaticClass());
  TRtShape shape(10);
  S.AddObject(QStringLiteral("Sh"), &shape);
  // For a method call the object is pushed first and the arguments follow in declared order. The
  // tag 10 plus 1 and 2 gives 13; the overload with one parameter could not reach that.
  const String call2 = Push(QStringLiteral("Sh")) +
                       QStringLiteral("PushInteger 1\nPushInteger 2\nCallProc 'Add' b=2 s=1 m=TRtShape.Add:call\nPushOutput 0");
  EXPECT_EQ(Run(call2), Variant(int64_t(13))) << "the overload with two parameters";
  const String call3 = Push(QStringLiteral("Sh")) +
                       QStringLiteral("PushInteger 1\nPushInteger 2\nPushInteger 3\n"
                                      "CallProc 'Add' b=3 s=1 m=TRtShape.Add:call\nPushOutput 0");
  // A mismatch in the number of arguments raises no error: the call is skipped and its output
  // stays null.
  EXPECT_TRUE(Run(call3).IsNull()) << "no overload with three parameters: nothing happens";

  // A bool parameter also takes values that are not booleans: the number 5 and the text '2' count
  // as true. The check with 0 after the loop shows that the result really depends on the argument.
  for (const char* arg : {"PushInteger 5", "PushConst b=0", "PushString '2'"})
    EXPECT_EQ(Run(Push(QStringLiteral("Sh")) + QString::fromLatin1(arg) +
                  QStringLiteral("\nCallProc 'IsOn' b=1 s=1 m=TRtShape.IsOn:call\nPushOutput 0")),
              Variant(true))
        << arg;
  EXPECT_EQ(Run(Push(QStringLiteral("Sh")) +
                QStringLiteral("PushInteger 0\nCallProc 'IsOn' b=1 s=1 m=TRtShape.IsOn:call\nPushOutput 0")),
            Variant(false));

  // var parameters are written back into the script's variables.
  EXPECT_EQ(Run(QStringLiteral("StoreVarInteger 0 1\nStoreVarInteger 1 2\n") + Push(QStringLiteral("Sh")) +
                QStringLiteral("PushVarByRef 0\nPushVarByRef 1\nCallProc 'Swap' b=2 s=1 m=TRtShape.Swap:call\n"
                               "PushVar 0")),
            Variant(int64_t(2)));

  // Class methods and constructors run on the class.
  const int cls = S.ClassByName(QStringLiteral("TRtShape"))->Index();
  // No object is pushed; the class is found through its index in the instruction. Twice doubles 21
  // to 42.
  EXPECT_EQ(Run(QStringLiteral("PushInteger 21\nCallClassProc %1 'Twice' 'TRtShape' b=1 s=1 m=TRtShape.Twice:call\n"
                               "PushOutput 0").arg(cls)),
            Variant(int64_t(42)));
  Variant made = Run(QStringLiteral("PushInteger 7\nCallClassProc %1 'Create' 'TRtShape' b=1 s=1 m=TRtShape.Create:call\n"
                                    "PushOutput 0").arg(cls));
  // The cast gives null if the constructor returned an object of another class, so the assertion
  // guards the use of Tag.
  auto* created = Is<TRtShape>(VarToObject(made));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->Tag(), 7);
  // The script only returned the object, so the test has to release it.
  created->Free();
}

TEST_F(RttiClasses, PropertiesIndexedPropertiesAndFields) {
  // FTag is registered as private, so the entry must be defined with mvPrivate for the assignments
  // to FTag below to find it.
  S.DefineClassByRTTI(TRtShape::StaticClass(), QString(), {mvPrivate, mvPublic, mvPublished});
  TRtShape shape(3);
  S.AddObject(QStringLiteral("Sh"), &shape);
  EXPECT_EQ(Run(Push(QStringLiteral("Sh")) + QStringLiteral("CallProc 'Tag' m=TRtShape.Tag:get\nPushOutput 0")),
            Variant(int64_t(3)));
  Run(QStringLiteral("PushInteger 9\n") + Push(QStringLiteral("Sh")) +
      QStringLiteral("CallProc 'FTag' b=255 m=TRtShape.FTag:set"));
  EXPECT_EQ(shape.FTag, 9);
  // Values reach typed members through the platform's typed cast, which takes no text for a
  // number.
  EXPECT_THROW(Run(QStringLiteral("PushString '9'\n") + Push(QStringLiteral("Sh")) +
                   QStringLiteral("CallProc 'FTag' b=255 m=TRtShape.FTag:set")),
               EatScripterRuntime);
  // The value comes first, then the object, then the indexes in declared order. Row 2 and column 1
  // differ on purpose: swapped indexes would write FCells[1][2] and the next check would fail.
  Run(QStringLiteral("PushString 'x'\n") + Push(QStringLiteral("Sh")) +
      QStringLiteral("PushInteger 2\nPushInteger 1\nCallProc 'Cells' b=255 i1=2 m=TRtShape.Cells:set"));
  EXPECT_EQ(shape.FCells[2][1], QStringLiteral("x"));
  EXPECT_EQ(Run(Push(QStringLiteral("Sh")) +
                QStringLiteral("PushInteger 2\nPushInteger 1\nCallProc 'Cells' i1=2 m=TRtShape.Cells:get\nPushOutput 0")),
            Variant(QStringLiteral("x")));
}

TEST_F(RttiClasses, RecordsTravelAsWrappers) {
  S.DefineClassByRTTI(TRtShape::StaticClass());
  // Nothing here defines TRtPoint by name; defining TRtShape brings it in through the type of
  // Origin.
  TatClass* point = S.ClassByName(QStringLiteral("TRtPoint"));
  ASSERT_TRUE(point) << "a record-typed property makes its record known";
  // Create and Free are not in the record's registered member list. They are added for each record
  // so that scripts can make and release wrappers.
  ASSERT_TRUE(point->MethodByName(QStringLiteral("Create")));
  EXPECT_TRUE(point->MethodByName(QStringLiteral("Create"))->IsClassMethod());
  ASSERT_TRUE(point->MethodByName(QStringLiteral("Free")));
  EXPECT_TRUE(point->PropertyByName(QStringLiteral("X")));
  EXPECT_EQ(S.ClassByName(QStringLiteral("TRtShape"))->PropertyByName(QStringLiteral("Origin"))->PropertyClassName(),
            QStringLiteral("TRtPoint"));

  TRtShape shape;
  shape.FOrigin = {1, 2};
  S.AddObject(QStringLiteral("Sh"), &shape);
  Variant wrapped = Run(Push(QStringLiteral("Sh")) + QStringLiteral("CallProc 'Origin' m=TRtShape.Origin:get\nPushOutput 0"));
  auto* wrapper = Is<TGenericRecordWrapper>(VarToObject(wrapped));
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->RecordTypeName(), QStringLiteral("TRtPoint"));
  // Rec gives an untyped pointer, so the cast relies on the record type name checked just before.
  static_cast<TRtPoint*>(wrapper->Rec())->X = 50;
  EXPECT_EQ(shape.FOrigin.X, 1) << "the wrapper holds a copy";
  S.AddObject(QStringLiteral("W"), wrapper);
  // X is 50 from the direct write above and Y is still 2 from the copied origin, which makes 52.
  EXPECT_EQ(Run(Push(QStringLiteral("W")) + QStringLiteral("CallProc 'Sum' s=1 m=TRtPoint.Sum:call\nPushOutput 0")),
            Variant(int64_t(52)));
  Run(QStringLiteral("PushInteger 8\n") + Push(QStringLiteral("W")) + QStringLiteral("CallProc 'Y' b=255 m=TRtPoint.Y:set"));
  EXPECT_EQ(static_cast<TRtPoint*>(wrapper->Rec())->Y, 8);
  Variant moved = Run(Push(QStringLiteral("W")) +
                      QStringLiteral("PushInteger 1\nCallProc 'Moved' b=1 s=1 m=TRtPoint.Moved:call\nPushOutput 0"));
  auto* movedWrapper = Is<TGenericRecordWrapper>(VarToObject(moved));
  ASSERT_TRUE(movedWrapper) << "a record result is a new wrapper";
  // Moving by 1 turns 50 into 51 in the result, while the wrapper it was called on keeps 50 for
  // the assignment to Origin below.
  EXPECT_EQ(static_cast<TRtPoint*>(movedWrapper->Rec())->X, 51);
  movedWrapper->Free();
  // The wrapper W is the value, so it is pushed before the object that receives it.
  Run(Push(QStringLiteral("W")) + Push(QStringLiteral("Sh")) +
      QStringLiteral("CallProc 'Origin' b=255 m=TRtShape.Origin:set"));
  EXPECT_EQ(shape.FOrigin.X, 50) << "a wrapper passed to a record parameter gives its value";

  Variant fresh = Run(QStringLiteral("CallClassProc %1 'Create' 'TRtPoint' s=1 m=TRtPoint.Create:call\nPushOutput 0")
                          .arg(point->Index()));
  auto* freshWrapper = Is<TGenericRecordWrapper>(VarToObject(fresh));
  ASSERT_TRUE(freshWrapper);
  // A record made by a script starts from its member initialisers, so X is 0.
  EXPECT_EQ(static_cast<TRtPoint*>(freshWrapper->Rec())->X, 0);
  S.AddObject(QStringLiteral("F"), freshWrapper);
  Run(Push(QStringLiteral("F")) + QStringLiteral("CallProc 'Free' s=1 m=TRtPoint.Free:call"));
  // The variant still refers to the released object, and converting it must raise, not hand out a
  // stale pointer. After this point freshWrapper must not be used or freed again.
  EXPECT_THROW(VarToObject(fresh), Exception) << "freed by the script";

  try {
    // Sh is a plain object and not a record wrapper, so the generic record caller finds no record
    // type to work with and raises.
    Run(Push(QStringLiteral("Sh")) + QStringLiteral("CallProc 'Sum' s=1 m=TRtPoint.Sum:call"));
    FAIL();
  } catch (const EatScripterRuntime& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Cannot execute record method. No type info available.")));
  }
  // Released last, because the scripter object W refers to this wrapper in the calls above.
  wrapper->Free();
}

}  // namespace
}  // namespace orv
