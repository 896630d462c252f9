/*
 * Publishes the properties of two small classes and checks what the run-time type information says
 * about them and does with them. The registrations tie property names to fields or accessor
 * methods; the tests then go through those names or a PPropInfo and compare the result with the
 * public fields. They move from enumeration and set types, through property lists and typed
 * accessors, to access by Variant, which converts between kinds. The registrations are shared by
 * all tests, but each test makes its own objects.
 */
#include "platform/classes/object.h"
#include "platform/classes/rtti.h"
#include "platform/classes/typinfo_variant.h"
#include "platform/rtl/exceptions.h"

#include <QStringList>
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The order of the names matters: it gives the ordinals 0, 1, 2 and, for the options below, the
// set bits 1, 2, 4 that the tests use as plain numbers.
ORV_ENUM(TShapeKind, skCircle, skSquare, skTriangle)
ORV_ENUM(TShapeOption, soFilled, soShadow, soOutline)
using TShapeOptions = TSet<TShapeOption>;
ORV_SET_TYPEINFO(TShapeOptions, TShapeOption)

class TShape : public TObject {
  ORV_CLASS(TShape, TObject)
public:
  TShape() = default;
  int Width() const { return FWidth; }
  void SetWidth(int value) { FWidth = value; }
  // Serves both Left and Top, which pass the index from their registration; only 0 and 1 are
  // within the array.
  int Coord(int index) const { return FCoords[index]; }
  void SetCoord(int index, int value) { FCoords[index] = value; }
  // Asked through StoredBy when the Caption property is checked for storing, so an empty caption
  // is not stored.
  bool IsCaptionStored() const { return !FCaption.isEmpty(); }

  // The fields are public so that tests can check them without going through the property
  // accessors under test.
  int FWidth = 10;
  int FCoords[2] = {0, 0};
  String FCaption;
  TShapeKind FKind = skCircle;
  TShapeOptions FOptions;
  double FRatio = 0.5;
  int64_t FBig = 0;
  bool FVisible = true;
  TShape* FPartner = nullptr;
  TNotifyEvent FOnChange;
  int FHidden = 0;
  Variant FAny;
  // A plain double; only the Type given in its registration makes the property a date.
  double FWhen = 0;
  uint8_t FSmall = 0;
};

class TSquare : public TShape {
  ORV_CLASS(TSquare, TShape)
public:
  // Leaves FWidth at 10. The default of 20 published for this class describes the property and
  // assigns nothing.
  TSquare() = default;
  int FCorner = 0;
};

}  // namespace

// Each entry names the property, then how it is read and written, by a field or by a method.
// Default records the value as an ordinal, so a set holding soFilled becomes 1. Entries without
// it, such as Ratio, report NoDefault.
ORV_IMPLEMENT_PUBLISHED(TShape, "Shapes",
  ORV_PROPERTY(Width, Width, SetWidth).Default(10),
  ORV_PROPERTY(Left, Coord, SetCoord).Index(0).Default(0),
  ORV_PROPERTY(Top, Coord, SetCoord).Index(1).Default(0),
  ORV_PROPERTY(Caption, FCaption, FCaption).StoredBy<&TShape::IsCaptionStored>(),
  ORV_PROPERTY(Kind, FKind, FKind).Default(skCircle),
  ORV_PROPERTY(Options, FOptions, FOptions).Default(TShapeOptions{soFilled}),
  ORV_PROPERTY(Ratio, FRatio, FRatio),
  ORV_PROPERTY(Big, FBig, FBig),
  ORV_PROPERTY(Visible, FVisible, FVisible).Default(true),
  ORV_PROPERTY(Partner, FPartner, FPartner),
  ORV_READONLY(Hidden, FHidden).Stored(false),
  ORV_PROPERTY(OnChange, FOnChange, FOnChange),
  ORV_PROPERTY(Any, FAny, FAny),
  ORV_PROPERTY(When, FWhen, FWhen).Type(&typeinfo::TDateTime),
  ORV_PROPERTY(Small, FSmall, FSmall))
ORV_IMPLEMENT_PUBLISHED(TSquare, "Shapes",
  ORV_PROPERTY(Corner, FCorner, FCorner),
  ORV_PROPERTY(Width, Width, SetWidth).Default(20))

TEST(TypInfo, Enumerations) {
  PTypeInfo t = TypeInfo<TShapeKind>();
  EXPECT_EQ(t->Kind, tkEnumeration);
  EXPECT_EQ(t->Data.OrdType, otUByte);
  EXPECT_EQ(t->Data.MaxValue, 2);
  EXPECT_EQ(GetEnumName(t, 1), QStringLiteral("skSquare"));
  // An ordinal past the last name gives an empty string, while an unknown name gives -1 in the
  // other direction. Names are matched without regard to case.
  EXPECT_EQ(GetEnumName(t, 3), QString());
  EXPECT_EQ(GetEnumValue(t, QStringLiteral("SKTRIANGLE")), 2);
  EXPECT_EQ(GetEnumValue(t, QStringLiteral("skHexagon")), -1);
  EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), QStringLiteral("True"));
  // Integer types have no names, so their values are turned into digits and back.
  EXPECT_EQ(GetEnumName(TypeInfo<int>(), -7), QStringLiteral("-7"));
  EXPECT_EQ(GetEnumValue(TypeInfo<int>(), QStringLiteral("42")), 42);
  // long long and int64_t can be distinct C++ types of the same size; both must lead to the same
  // type information.
  EXPECT_EQ(TypeInfo<long long>(), TypeInfo<int64_t>());
  EXPECT_EQ(TypeInfo<unsigned long long>(), &typeinfo::UInt64);
}

TEST(TypInfo, Sets) {
  PTypeInfo t = TypeInfo<TShapeOptions>();
  EXPECT_EQ(t->Kind, tkSet);
  EXPECT_EQ(t->Data.CompType, TypeInfo<TShapeOption>());
  EXPECT_EQ(t->Data.SetSize, 1);
  // 5 is binary 101: bit 0 is soFilled and bit 2 is soOutline.
  EXPECT_EQ(SetToString(t, 5), QStringLiteral("soFilled,soOutline"));
  EXPECT_EQ(SetToString(t, 5, true), QStringLiteral("[soFilled,soOutline]"));
  EXPECT_EQ(SetToString(t, 0, true), QStringLiteral("[]"));
  // Blanks, case and order do not matter: soShadow adds 2 and soFilled adds 1, giving 3.
  EXPECT_EQ(StringToSet(t, QStringLiteral(" [ soshadow , soFilled ] ")), 3);
  EXPECT_THROW(StringToSet(t, QStringLiteral("[soGlow]")), EPropertyConvertError);
}

TEST(TypInfo, PropertyListsInDeclarationAndNameOrder) {
  const TPropList& decl = GetPropInfos(TSquare::StaticClass());
  QStringList names;
  for (PPropInfo p : decl) names << PropName(p);
  // The redeclared Width keeps its ancestor's place.
  EXPECT_EQ(names.join(QLatin1Char(' ')),
            QStringLiteral("Width Left Top Caption Kind Options Ratio Big Visible Partner Hidden "
                           "OnChange Any When Small Corner"));
  // The entry in the ancestor's place is the redeclared one, with 20 and not 10 as its default.
  EXPECT_EQ(decl[0]->Default, 20);
  EXPECT_EQ(decl[0]->NameIndex, 0);
  // TShape publishes 15 properties, numbered 0 to 14, so Corner is number 15.
  EXPECT_EQ(decl[15]->NameIndex, 15);
  TPropList sorted = GetPropList(TSquare::StaticClass(), tkProperties);
  names.clear();
  for (PPropInfo p : sorted) names << PropName(p);
  EXPECT_EQ(names.join(QLatin1Char(' ')),
            QStringLiteral("Any Big Caption Corner Hidden Kind Left Options Partner Ratio Small "
                           "Top Visible When Width"));  // OnChange is a method
  EXPECT_EQ(GetPropList(TShape::StaticClass(), tkMethods).size(), 1u);
}

TEST(TypInfo, AccessorsReadAndWriteEveryKind) {
  TShape s;
  TShape other;
  EXPECT_EQ(GetOrdProp(&s, QStringLiteral("width")), 10);
  SetOrdProp(&s, QStringLiteral("Width"), 33);
  EXPECT_EQ(s.Width(), 33);
  // Reaches SetCoord with index 1, so the second coordinate changes and Left stays 0.
  SetOrdProp(&s, QStringLiteral("Top"), 7);
  EXPECT_EQ(s.FCoords[1], 7);
  EXPECT_EQ(GetOrdProp(&s, QStringLiteral("Left")), 0);
  SetStrProp(&s, QStringLiteral("Caption"), QStringLiteral("Größe"));
  EXPECT_EQ(s.FCaption, QStringLiteral("Größe"));
  SetEnumProp(&s, QStringLiteral("Kind"), QStringLiteral("skTriangle"));
  EXPECT_EQ(s.FKind, skTriangle);
  EXPECT_EQ(GetEnumProp(&s, QStringLiteral("Kind")), QStringLiteral("skTriangle"));
  // The highest ordinal of the enumeration is 2, and a value outside the range is refused.
  EXPECT_THROW(SetOrdProp(&s, QStringLiteral("Kind"), 9), ERangeError);
  SetSetProp(&s, QStringLiteral("Options"), QStringLiteral("[soShadow]"));
  EXPECT_TRUE(s.FOptions.Contains(soShadow));
  EXPECT_EQ(GetSetProp(&s, QStringLiteral("Options")), QStringLiteral("soShadow"));
  SetFloatProp(&s, QStringLiteral("Ratio"), 2.25);
  EXPECT_EQ(s.FRatio, 2.25);
  // Needs more than 32 bits, so any narrowing on the way in or out would lose it.
  SetInt64Prop(&s, GetPropInfo(&s, QStringLiteral("Big")), INT64_C(1) << 40);
  EXPECT_EQ(GetInt64Prop(&s, GetPropInfo(&s, QStringLiteral("Big"))), INT64_C(1) << 40);
  SetOrdProp(&s, QStringLiteral("Visible"), 0);
  EXPECT_FALSE(s.FVisible);
  SetObjectProp(&s, QStringLiteral("Partner"), &other);
  EXPECT_EQ(s.FPartner, &other);
  EXPECT_EQ(GetObjectProp(&s, QStringLiteral("Partner")), &other);
  TObject plain;
  // The object's class must be TShape or derived from it; a plain TObject is neither.
  EXPECT_THROW(SetObjectProp(&s, QStringLiteral("Partner"), &plain), EInvalidCast);
  EXPECT_EQ(GetObjectPropClass(GetPropInfo(&s, QStringLiteral("Partner"))), TShape::StaticClass());

  PPropInfo onChange = GetPropInfo(&s, QStringLiteral("OnChange"));
  EXPECT_EQ(onChange->PropType, TypeInfo<TNotifyEvent>());
  // The code address is a made-up value that is only stored and compared; this method must never
  // be called.
  TMethod m{reinterpret_cast<TMethodCode>(1), &other};
  SetMethodProp(&s, onChange, m);
  EXPECT_EQ(GetMethodProp(&s, onChange), m);
}

TEST(TypInfo, AccessorErrors) {
  TShape s;
  EXPECT_THROW(GetOrdProp(&s, QStringLiteral("Nope")), EPropertyError);
  // Width exists but is no string, and Hidden below has no way to be written; both raise the same
  // error class as an unknown name.
  EXPECT_THROW(GetStrProp(&s, QStringLiteral("Width")), EPropertyError);
  EXPECT_THROW(SetOrdProp(&s, QStringLiteral("Hidden"), 1), EPropertyError);
  // That the call throws is checked above; this block looks only at the message.
  try {
    GetOrdProp(&s, QStringLiteral("Nope"));
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Property Nope does not exist"));
  }
}

TEST(TypInfo, StoredAndDefaults) {
  TShape s;
  PPropInfo caption = GetPropInfo(&s, QStringLiteral("Caption"));
  EXPECT_FALSE(IsStoredProp(&s, caption));
  s.FCaption = QStringLiteral("x");
  EXPECT_TRUE(IsStoredProp(&s, caption));
  // Stored(false) is fixed, so here the value of the field plays no part.
  EXPECT_FALSE(IsStoredProp(&s, GetPropInfo(&s, QStringLiteral("Hidden"))));
  EXPECT_EQ(GetPropInfo(&s, QStringLiteral("Options"))->Default, 1);
  EXPECT_EQ(GetPropInfo(&s, QStringLiteral("Visible"))->Default, 1);
  EXPECT_EQ(GetPropInfo(&s, QStringLiteral("Ratio"))->Default, NoDefault);
  EXPECT_EQ(GetPropInfo(&s, QStringLiteral("Top"))->Index, 1);
  EXPECT_TRUE(IsPublishedProp(&s, QStringLiteral("ratio")));
  // Corner is published by the descendant, and an ancestor does not see it.
  EXPECT_FALSE(IsPublishedProp(TShape::StaticClass(), QStringLiteral("Corner")));
  EXPECT_EQ(PropType(&s, QStringLiteral("Big")), tkInt64);
  EXPECT_EQ(PropType(&s, QStringLiteral("Ratio")), tkFloat);
  EXPECT_EQ(PropType(&s, QStringLiteral("Caption")), tkUString);
  EXPECT_EQ(PropType(&s, QStringLiteral("Partner")), tkClass);
}

TEST(TypInfo, VariantValuedAccess) {
  TShape s;
  TShape* other = new TShape;
  s.FKind = skSquare;
  s.FOptions = {soFilled, soOutline};
  s.FWhen = 45000.5;
  s.FPartner = other;
  // The flag decides how enumerations and sets come back: Kind is "skSquare" with it and 1
  // without, Options is a list of names or 5, from bits 1 and 4. An object comes back as its
  // integer handle, and a method property as the name of its type.
  struct Case { const char* name; bool preferStrings; Variant expected; } cases[] = {
      {"Width", true, Variant(10)},
      {"Kind", true, Variant(QStringLiteral("skSquare"))},
      {"Kind", false, Variant(1)},
      {"Visible", true, Variant(true)},
      {"Options", true, Variant(QStringLiteral("soFilled,soOutline"))},
      {"Options", false, Variant(5)},
      {"Ratio", true, Variant(0.5)},
      {"When", true, Variant::FromDate(45000.5)},
      {"Big", true, Variant(int64_t(0))},
      {"Caption", true, Variant(QString())},
      {"OnChange", true, Variant(QStringLiteral("TNotifyEvent"))},
      {"Partner", true, Variant(ObjectToHandle(other))},
  };
  for (const Case& c : cases) {
    Variant v = GetPropValue(&s, QLatin1String(c.name), c.preferStrings);
    // The type is compared first because the text alone could not tell the number 1 from the
    // string "1".
    EXPECT_EQ(VarType(v), VarType(c.expected)) << c.name;
    EXPECT_EQ(VarToStr(v), VarToStr(c.expected)) << c.name;
  }

  SetPropValue(&s, QStringLiteral("Kind"), Variant(QStringLiteral("sktriangle")));
  EXPECT_EQ(s.FKind, skTriangle);
  SetPropValue(&s, QStringLiteral("Kind"), Variant(0));
  EXPECT_EQ(s.FKind, skCircle);
  // A number out of range and an unknown name fail with different exceptions.
  EXPECT_THROW(SetPropValue(&s, QStringLiteral("Kind"), Variant(7)), ERangeError);
  EXPECT_THROW(SetPropValue(&s, QStringLiteral("Kind"), Variant(QStringLiteral("skNone"))),
               EPropertyConvertError);
  SetPropValue(&s, QStringLiteral("Visible"), Variant(false));
  EXPECT_FALSE(s.FVisible);
  SetPropValue(&s, QStringLiteral("Options"), Variant(QStringLiteral("[soShadow]")));
  EXPECT_EQ(s.FOptions, TShapeOptions{soShadow});
  // 3 is 1 + 2, the bits of soFilled and soShadow.
  SetPropValue(&s, QStringLiteral("Options"), Variant(3));
  EXPECT_EQ(s.FOptions, (TShapeOptions{soFilled, soShadow}));
  SetPropValue(&s, QStringLiteral("Width"), Variant(QStringLiteral("42")));
  EXPECT_EQ(s.Width(), 42);
  // One more than a uint8_t can hold; it must be refused and not wrap to 0.
  EXPECT_THROW(SetPropValue(&s, QStringLiteral("Small"), Variant(256)), ERangeError);
  SetPropValue(&s, QStringLiteral("Caption"), Variant(3.5));
  EXPECT_EQ(s.FCaption, QStringLiteral("3.5"));
  SetPropValue(&s, QStringLiteral("Any"), Variant(QStringLiteral("held")));
  EXPECT_EQ(VarToStr(GetVariantProp(&s, GetPropInfo(&s, QStringLiteral("Any")))), QStringLiteral("held"));

  int handle = ObjectToHandle(other);
  // Handle 0 stands for no object and clears the property.
  SetPropValue(&s, QStringLiteral("Partner"), Variant(0));
  EXPECT_EQ(s.FPartner, nullptr);
  SetPropValue(&s, QStringLiteral("Partner"), Variant(handle));
  EXPECT_EQ(s.FPartner, other);
  other->Free();
  s.FPartner = nullptr;
  // The object is gone, so its old handle must no longer lead to it. FPartner is cleared first so
  // that the shape keeps no pointer to freed memory.
  EXPECT_THROW(SetPropValue(&s, QStringLiteral("Partner"), Variant(handle)), EInvalidCast);
  TObject plain;
  // This handle belongs to a live object, but one of the wrong class.
  EXPECT_THROW(SetPropValue(&s, QStringLiteral("Partner"), Variant(ObjectToHandle(&plain))),
               EInvalidCast);
  // Reading a method property gives its type name, but a number cannot be written to it.
  EXPECT_THROW(SetPropValue(&s, QStringLiteral("OnChange"), Variant(1)), EPropertyConvertError);
  EXPECT_THROW(GetPropValue(&s, QStringLiteral("Nope")), EPropertyError);
}
