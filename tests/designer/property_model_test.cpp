// The property model: the list of an object's properties, the text form of every kind (read
// and written), sub-properties, drop-down values, method types and custom registrations.

#include "designer/property_model.h"

#include "platform/classes/file_link.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/sysutils.h"
#include "tests/case_names.h"
#include "tests/designer/fixtures/property_fixtures.h"
#include "tests/platform/fixtures/error_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv::idetest {
namespace {

using fixtures::TFixtureComponent;
using fixtures::TFixtureFont;
using fixtures::TFixtureRoot;

// A root with published handlers owning the object under test and a second component.
class PropertyModel : public testing::Test {
protected:
  // Both components are created with the root as owner, so it frees them. The names matter as much
  // as the objects: component properties are read and written by name, so "Other" and "Kinds" are
  // what the Link cases type in.
  PropertyModel() {
    FRoot = std::make_unique<TFixtureRoot>();
    FRoot->SetName(QStringLiteral("Root"));
    FKinds = new TPropKinds(FRoot.get());
    FKinds->SetName(QStringLiteral("Kinds"));
    FOther = new TFixtureComponent(FRoot.get());
    FOther->SetName(QStringLiteral("Other"));
    FList.SetRoot(FRoot.get());
    FList.SetInstance(FKinds);
  }

  // A missing path is reported as a non-fatal failure and still returns nil. Tests that keep the
  // pointer therefore assert it first where it could be nil; the short helpers below dereference
  // it at once.
  TProperty* Prop(const char* APath) {
    TProperty* p = FList.FindProperty(QString::fromLatin1(APath));
    if (!p) ADD_FAILURE() << "no property " << APath;
    return p;
  }
  // Reads the current value through AsString and writes nothing, so it can check the effect of a
  // write made through another property or straight into a field.
  std::string Text(const char* APath) { return Prop(APath)->AsString().toStdString(); }
  // The drop-down entries as one comma-separated string, which pins their content and their order
  // together. Kinds without entries give "".
  std::string Values(const char* APath) {
    TStringList values;
    Prop(APath)->ValuesList(&values);
    return values.CommaText().toStdString();
  }
  int ValueCount(const char* APath) {
    TStringList values;
    Prop(APath)->ValuesList(&values);
    return values.Count();
  }

  // Members are destroyed in reverse order, so FList goes first and the root, with the components
  // it owns, last. Keep the list declared after the root: otherwise it would outlive the instance
  // it describes. FKinds and FOther are plain views of owned objects and must not be deleted here.
  std::unique_ptr<TFixtureRoot> FRoot;
  TPropKinds* FKinds;
  TFixtureComponent* FOther;
  TPropertyList FList;
};

// Joins the names of one level only, in list order. Sub-properties show up only when their own
// list is passed in, as with Prop("Font")->Properties().
std::string Names(const TPropertyList* AList) {
  QStringList names;
  for (int i = 0; i < AList->Count(); ++i) names << AList->Properties(i)->Name();
  return names.join(u',').toStdString();
}

// ---- The text form of each kind: write a text, read the text back --------------------------

struct TextCase {
  const char* Name;
  // A dotted path reaches a sub-property: "Font.Size" goes into the font object,
  // "Styles.fsStrikeOut" to one element of the set.
  const char* Path;
  const char* Written;
  // What reads back, or the error ("EPropertyException: ...") when the write fails.
  const char* Expected;
};
ORV_CASE_PRINTS_ITS_NAME(TextCase)

const TextCase TextCases[] = {
    {"IntegerDecimal", "Int", "-42", "-42"},
    {"IntegerHex", "Int", "$10", "16"},
    {"IntegerNotANumber", "Int", "4x",
     "EPropertyException: Invalid property value. '4x' is not a valid integer value"},
    {"ByteInRange", "Byte", "255", "255"},
    {"ByteOutOfRange", "Byte", "256",
     "EPropertyException: Invalid property value. Range check error"},
    {"Int64", "Big", "9000000000", "9000000000"},
    {"Float", "Ratio", "1.25", "1.25"},
    {"FloatBad", "Ratio", "1,2.5",
     "EPropertyException: Invalid property value. '1,2.5' is not a valid floating point value"},
    {"Single", "Small", "0.5", "0.5"},
    {"Currency", "Money", "12.3456", "12.3456"},
    {"CurrencyRounded", "Money", "0.00005", "0.0001"},
    {"DateTime", "Stamp", "3/5/2024 2:07:09 PM", "3/5/2024 2:07:09 PM"},
    // The zero date shows as "" and "" writes it back.
    {"DateTimeEmpty", "Stamp", "", ""},
    {"DateEmpty", "Day", " ", ""},
    {"DateTimeBad", "Stamp", "noon",
     "EPropertyException: Invalid property value. 'noon' is not a valid date and time"},
    {"Date", "Day", "12/24/2023", "12/24/2023"},
    {"Time", "Clock", "6:30:00 AM", "6:30:00 AM"},
    {"String", "Text", " two words ", " two words "},
    {"CharFirstOfText", "Letter", "xyz", "x"},
    // Control characters show and are typed as their code.
    {"CharNulByCode", "Letter", "#0", "#0"},
    {"CharTabByCode", "Letter", "#9", "#9"},
    {"CharHashAlone", "Letter", "#", "#"},
    {"EnumByName", "Align", "alClient", "alClient"},
    {"EnumAnyCase", "Align", "ALTOP", "alTop"},
    {"EnumUnknownName", "Align", "alMiddle", "EPropertyException: Invalid property value. "},
    {"Boolean", "Flag", "True", "True"},
    {"SetEmpty", "Styles", "[]", "[]"},
    {"SetTwo", "Styles", "[fsBold,fsItalic]", "[fsBold,fsItalic]"},
    {"SetPiecesTrimmed", "Styles", "[ fsUnderline , fsBold ]", "[fsBold,fsUnderline]"},
    {"SetWithoutBrackets", "Styles", "fsItalic", "[fsItalic]"},
    {"SetUnknownElement", "Styles", "[fsBold,fsWide]",
     "EPropertyException: Invalid property value. 'fsWide' is not a member of the set"},
    {"ColorByName", "Color", "clRed", "clRed"},
    {"ColorSystem", "Color", "clBtnFace", "clBtnFace"},
    {"ColorByNumber", "Color", "$00123456", "$00123456"},
    {"ColorUnknown", "Color", "clNope",
     "EPropertyException: Invalid property value. 'clNope' is not a valid integer value"},
    {"CursorByName", "Cursor", "crHandPoint", "crHandPoint"},
    {"ShortCut", "ShortCut", "Ctrl+S", "Ctrl+S"},
    {"ShortCutShifted", "ShortCut", "Shift+Ctrl+F5", "Shift+Ctrl+F5"},
    {"ShortCutNone", "ShortCut", "(None)", "(None)"},
    {"ShortCutUnknown", "ShortCut", "Ctrl+Nope",
     "EPropertyException: Invalid property value. 'Ctrl+Nope' is not a valid shortcut"},
    {"ModalResultByName", "ModalResult", "mrCancel", "mrCancel"},
    {"ModalResultNumber", "ModalResult", "42", "42"},
    {"CharsetByName", "Charset", "RUSSIAN_CHARSET", "RUSSIAN_CHARSET"},
    {"CharsetDefault", "Charset", "1", "DEFAULT_CHARSET"},
    {"CharsetByNumber", "Charset", "7", "7"},
    {"VariantText", "Value", "abc", "abc"},
    {"ComponentByName", "Link", "Other", "Other"},
    {"ComponentCleared", "Link", "", "0"},
    {"ComponentClearedByZero", "Link", "0", "0"},
    {"ComponentUnknown", "Link", "Missing",
     "EPropertyException: Invalid property value. Component 'Missing' not found"},
    {"ComponentItself", "Link", "Kinds", "Kinds"},
    {"ObjectNil", "Plain", "0", "0"},
    {"ObjectNumberRefused", "Plain", "140737488355328",
     "EPropertyException: Invalid property value. '140737488355328' is not an object "
     "reference"},
    {"MethodOfRoot", "OnClick", "RootClick", "RootClick"},
    {"MethodUnknownClears", "OnClick", "NoSuchHandler", ""},
    {"SubPropertyOfObject", "Font.Size", "14", "14"},
    {"SubPropertyFontName", "Font.Name", "Courier", "Courier"},
    {"SetElementOn", "Styles.fsStrikeOut", "True", "True"},
};

// GoogleTest builds a new fixture for every row, so each write starts from a fresh object and the
// order of the rows does not matter.
class TextForms : public PropertyModel, public testing::WithParamInterface<TextCase> {};

// Writes through SetStringValue because SetAsString skips a text equal to the current one. The
// SetEmpty row, for instance, writes "[]" over a set that already reads "[]", and would otherwise
// never reach the parser.
TEST_P(TextForms, WriteThenRead) {
  const TextCase& c = GetParam();
  TProperty* p = Prop(c.Path);
  // Prop has already reported a missing path; this stops the row before the nil pointer is used.
  ASSERT_NE(p, nullptr);
  // Must be taken before the write, since it is the reference for the check that a refused text
  // leaves the value alone.
  const String before = p->AsString();
  const std::string error = ErrorText([&] { p->SetStringValue(QString::fromUtf8(c.Written)); });
  // One Expected column serves both outcomes. If a row that should fail is accepted, control falls
  // through and the text read back is compared with the "EPropertyException: ..." string, which
  // fails. If a row that should succeed throws, the error is compared with the plain value and
  // fails too.
  if (error != "no error") {
    // The whole message is compared, so the EnumUnknownName row depends on the trailing space left
    // where other kinds put their detail.
    EXPECT_EQ(error, c.Expected);
    EXPECT_EQ(p->AsString(), before) << "a failed write leaves the value";
    return;
  }
  // The text read back may differ from the one written: "$10" comes back as "16", "xyz" as "x",
  // "ALTOP" as "alTop". An unknown handler name raises nothing and reads back empty.
  EXPECT_EQ(p->AsString().toStdString(), c.Expected);
}

// The last argument generates the case names. GoogleTest demands that they be unique within the
// suite and hold only letters, digits and underscores, so a new row has to keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, TextForms, testing::ValuesIn(TextCases),
                         test::CaseName());

// Nothing is written first, so these are the texts of a newly built object. Nil object and
// component references read "0", while an unassigned method reads as an empty text. A Null variant
// also reads as empty, and only its Type element tells it apart from an empty string.
TEST_F(PropertyModel, ZeroValuesReadAsTheirEmptyForms) {
  EXPECT_EQ(Text("Stamp"), "");
  EXPECT_EQ(Text("Day"), "");
  EXPECT_EQ(Text("ShortCut"), "(None)");
  EXPECT_EQ(Text("Styles"), "[]");
  EXPECT_EQ(Text("Value"), "") << "Null";
  EXPECT_EQ(Text("Value.Type"), "Null");
  EXPECT_EQ(Text("Link"), "0") << "nil";
  EXPECT_EQ(Text("Plain"), "0");
  EXPECT_EQ(Text("OnClick"), "");
  EXPECT_EQ(Text("Cursor"), "crDefault");
  EXPECT_EQ(Text("Color"), "clWindow");
  EXPECT_EQ(Text("ModalResult"), "mrNone");
}

TEST_F(PropertyModel, ObjectsReadAsHandlesNeverAsAddresses) {
  // Lives on the stack and is put straight into the field. The write of an empty text at the end
  // of the test sets the field back to nil before the font goes out of scope.
  TFixtureFont plain;
  FKinds->FPlain = &plain;
  // The field was changed without going through the property, so the list is brought up to date
  // before Plain is looked at again.
  FList.Update();
  EXPECT_EQ(Prop("Plain")->AsString(), String::number(ObjectToHandle(&plain)));
  EXPECT_EQ(Prop("Plain")->AsObject(), &plain);
  // The handle read back is not accepted as text: only nil is.
  EXPECT_EQ(ErrorText([&] { Prop("Plain")->SetStringValue(Prop("Plain")->AsString()); }),
            ("EPropertyException: Invalid property value. '" +
             Prop("Plain")->AsString().toStdString() + "' is not an object reference"));
  // The refused write must not have cleared the reference on the way to raising the error.
  EXPECT_EQ(FKinds->FPlain, &plain);
  // Writing the same text through AsString changes nothing and raises nothing.
  Prop("Plain")->SetAsString(Prop("Plain")->AsString());
  // An empty text means nil here, just as "0" does in the ObjectNil row.
  Prop("Plain")->SetStringValue(QStringLiteral(""));
  EXPECT_EQ(FKinds->FPlain, nullptr);
}

// FIntWrites counts the setter calls. Int starts at 0, so SetAsString("0") leaves the count at 0,
// "5" raises it to 1, and repeating "5" through SetStringValue raises it to 2. Code that relies on
// a setter's side effects has to pick the right one of the two.
TEST_F(PropertyModel, EqualTextCallsNoSetter) {
  Prop("Int")->SetAsString(QStringLiteral("0"));
  EXPECT_EQ(FKinds->FIntWrites, 0);
  Prop("Int")->SetAsString(QStringLiteral("5"));
  EXPECT_EQ(FKinds->FIntWrites, 1);
  Prop("Int")->SetStringValue(QStringLiteral("5"));
  EXPECT_EQ(FKinds->FIntWrites, 2) << "SetStringValue always writes";
}

TEST_F(PropertyModel, MethodsWithoutRootReadEmptyAndIgnoreWrites) {
  FRoot->FClicks = 0;
  // A second list over the same object, never given a root. A method's text is the name of a
  // handler published by the root, so this list has nothing to translate with in either direction.
  TPropertyList list;
  list.SetInstance(FKinds);
  FKinds->FOnClick = Bind<&TFixtureRoot::RootClick>(FRoot.get());
  EXPECT_EQ(list.FindProperty(QStringLiteral("OnClick"))->AsString(), String());
  // RootQuery is dropped without an error, and the next line proves that the old handler is still
  // bound.
  list.FindProperty(QStringLiteral("OnClick"))->SetStringValue(QStringLiteral("RootQuery"));
  EXPECT_EQ(FKinds->FOnClick, Bind<&TFixtureRoot::RootClick>(FRoot.get()));
  // The same field read through the fixture's list, which does have a root, yields the name. The
  // empty text above therefore came from the missing root and not from the binding.
  EXPECT_EQ(Text("OnClick"), "RootClick");
  Prop("OnClick")->SetStringValue(QStringLiteral(""));
  EXPECT_EQ(FKinds->FOnClick.Code, nullptr);
}

TEST_F(PropertyModel, VariantTypeElement) {
  // The pointer is fetched once and used to the end, across writes that change what kind of value
  // the variant holds.
  TProperty* type = Prop("Value.Type");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->TypeKind(), tkUnknown);
  EXPECT_EQ(type->FullName().toStdString(), "Value.Type");
  // A text written to a variant is stored as a string even when it looks like a number; only the
  // Type element turns it into one.
  Prop("Value")->SetStringValue(QStringLiteral("42"));
  EXPECT_EQ(type->AsString().toStdString(), "String");
  // Changing the type converts the present content: the string "42" becomes the integer 42, and
  // Value still reads "42".
  type->SetStringValue(QStringLiteral("Integer"));
  EXPECT_EQ(FKinds->FVariant.VType(), varInteger);
  EXPECT_EQ(Text("Value"), "42");
  type->SetStringValue(QStringLiteral("Unassigned"));
  EXPECT_EQ(type->AsString().toStdString(), "Unassigned");
  EXPECT_EQ(ErrorText([&] { type->SetStringValue(QStringLiteral("Pointer")); }),
            "EPropertyException: Invalid property value. 'Pointer' is not a variant type");
  Prop("Value")->SetStringValue(QStringLiteral("x"));
  // Searching backwards from position 0 only tests for a prefix. The start of the message is
  // pinned and the conversion detail after it is left open.
  EXPECT_EQ(ErrorText([&] { type->SetStringValue(QStringLiteral("Double")); })
                .rfind("EPropertyException: Invalid property value. ", 0),
            0u);
  // "x" cannot become a Double, and the failed conversion keeps the old content.
  EXPECT_EQ(Text("Value"), "x");
  EXPECT_EQ(ValueCount("Value.Type"), 13);
}

// ---- The list and its sub-lists ------------------------------------------------------------

TEST_F(PropertyModel, ListIsSortedByNameAndFoundByPath) {
  // The order is alphabetical and covers the inherited Name and Tag as well as the object's own
  // properties. A property added to the fixture class has to be entered here, and it may shift the
  // index checked below.
  EXPECT_EQ(Names(&FList),
            "Align,Big,Byte,Charset,Clock,Color,Cursor,Day,Flag,Font,Int,Letter,Link,"
            "ModalResult,Money,Name,OnClick,OnQuery,Plain,Ratio,ShortCut,Small,Stamp,Styles,"
            "Tag,Text,Value");
  // Counting from Align at 0, Text is the 26th of 27 names. The lookup is case-sensitive, so
  // "text" gives -1, the result for not found.
  EXPECT_EQ(FList.IndexOfName(QStringLiteral("Text")), 25);
  EXPECT_EQ(FList.IndexOfName(QStringLiteral("text")), -1);
  EXPECT_EQ(FList.FindProperty(QStringLiteral("Font.Name"))->FullName().toStdString(),
            "Font.Name");
  // The level belongs to the sub-list: properties inside Font are at level 1, and those inside
  // Font.Style are at level 2.
  EXPECT_EQ(FList.FindProperty(QStringLiteral("Font.Name"))->Level(), 1);
  // An empty path, a path ending in a dot and a path through an unknown property all give nil
  // instead of raising.
  EXPECT_EQ(FList.FindProperty(QString()), nullptr);
  EXPECT_EQ(FList.FindProperty(QStringLiteral("Font.")), nullptr);
  EXPECT_EQ(FList.FindProperty(QStringLiteral("Nothing.Name")), nullptr);
  // Indexes just outside both ends also give nil, so a caller may probe without checking Count
  // first.
  EXPECT_EQ(FList.Properties(-1), nullptr);
  EXPECT_EQ(FList.Properties(FList.Count()), nullptr);
}

TEST_F(PropertyModel, SubPropertiesOfObjectsSetsAndVariants) {
  EXPECT_EQ(Names(Prop("Font")->Properties()),
            "Charset,Color,Height,Name,Orientation,Pitch,Quality,Size,Style");
  EXPECT_EQ(Prop("Font")->Properties()->Level(), 1);
  EXPECT_EQ(Prop("Font.Style")->Properties()->Level(), 2);
  // Set elements keep the order of their enumeration and are not sorted: fsUnderline stands before
  // fsStrikeOut, unlike the alphabetical object lists above.
  EXPECT_EQ(Names(Prop("Styles")->Properties()), "fsBold,fsItalic,fsUnderline,fsStrikeOut");
  EXPECT_EQ(Prop("Link")->Properties()->Count(), 0) << "component references have none";
  EXPECT_EQ(Prop("Plain")->Properties()->Count(), 0) << "nil has none";
  EXPECT_EQ(Names(Prop("Value")->Properties()), "Type");
  // The display text of an object is its class name in parentheses, a form meant for showing and
  // not the one AsString gives.
  EXPECT_EQ(Prop("Font")->DisplayValue().toStdString(), "(TFont)");
}

TEST_F(PropertyModel, SetElementsReadAndWriteTheirBit) {
  // Each element of a set acts as a Boolean property of its own: an enumeration running from 0 to
  // 1, whose value is membership in the set.
  TProperty* italic = Prop("Styles.fsItalic");
  EXPECT_EQ(italic->AsString().toStdString(), "False");
  EXPECT_EQ(italic->TypeKind(), tkEnumeration);
  EXPECT_EQ(italic->TypeName().toStdString(), "Boolean");
  EXPECT_EQ(italic->MinValue(), 0);
  EXPECT_EQ(italic->MaxValue(), 1);
  // Writing the element changes the set in the owning object, so the parent's text follows at
  // once.
  italic->SetStringValue(QStringLiteral("True"));
  EXPECT_EQ(FKinds->FStyles, TFontStyles{fsItalic});
  EXPECT_EQ(Text("Styles"), "[fsItalic]");
  // The Boolean names are accepted in any case. Taking out the only element leaves the set empty.
  italic->SetAsString(QStringLiteral("false"));
  EXPECT_TRUE(FKinds->FStyles.Empty());
  EXPECT_EQ(Values("Styles.fsBold"), "False,True");
}

TEST_F(PropertyModel, ChangingInstanceOrRootRebuilds) {
  // Kept to compare pointers: getting the same TProperty back shows that setting an unchanged
  // instance did not rebuild the list.
  TProperty* before = Prop("Int");
  FList.SetInstance(FKinds);
  EXPECT_EQ(Prop("Int"), before) << "the same instance keeps the list";
  // A different instance brings the properties of its own class, so Int disappears and IntProp
  // appears. A nil instance leaves an empty list.
  FList.SetInstance(FOther);
  EXPECT_EQ(FList.IndexOfName(QStringLiteral("Int")), -1);
  EXPECT_GE(FList.IndexOfName(QStringLiteral("IntProp")), 0);
  FList.SetInstance(nullptr);
  EXPECT_EQ(FList.Count(), 0);
}

// ---- Information about a property ----------------------------------------------------------

TEST_F(PropertyModel, TypeInformation) {
  // The values are numbered in declaration order from alNone at 0, so alBottom is 2 and alLeft is
  // 3. Names and Values are the two directions of that mapping.
  EXPECT_EQ(Prop("Align")->EnumCount(), 7);
  EXPECT_EQ(Prop("Align")->Names(2).toStdString(), "alBottom");
  EXPECT_EQ(Prop("Align")->Values(QStringLiteral("alLeft")), 3);
  EXPECT_EQ(Prop("Align")->Values(QStringLiteral("alNowhere")), -1);
  // Asking a property that is no enumeration gives 0, whereas an unknown name in a real
  // enumeration gives -1.
  EXPECT_EQ(Prop("Int")->Values(QStringLiteral("alLeft")), 0);
  EXPECT_EQ(Prop("Byte")->MaxValue(), 255);
  EXPECT_EQ(Prop("Styles")->CompType()->Name, std::string("TFontStyle"));
  // For a set the limit is that of its elements: four font styles, numbered 0 to 3.
  EXPECT_EQ(Prop("Styles")->MaxValue(), 3);
  EXPECT_EQ(Prop("Font")->PropClassType(), TFont::StaticClass());
  EXPECT_EQ(Prop("Font")->UnitName().toStdString(), "Graphics");
  EXPECT_EQ(Prop("Font")->TypeKind(), tkClass);
  EXPECT_TRUE(Prop("Link")->IsCompatibleObject(FOther));
  EXPECT_FALSE(Prop("Font")->IsCompatibleObject(FOther));
  // The two questions run in opposite directions. IsType asks whether the property's class
  // descends from the given one, and a TFont is a TPersistent. IsCompatibleType asks whether the
  // given type could fill the property, and a bare TPersistent is not a TFont.
  EXPECT_TRUE(Prop("Font")->IsType(TPersistent::StaticClass()->ClassInfo()));
  EXPECT_FALSE(Prop("Font")->IsCompatibleType(TPersistent::StaticClass()->ClassInfo()));
  EXPECT_TRUE(Prop("Int")->IsStored());
  EXPECT_FALSE(Prop("Int")->Emulated());
  EXPECT_FALSE(Prop("Int")->Custom());
  EXPECT_EQ(Prop("Int")->TypeName().toStdString(), "Integer");
  EXPECT_EQ(Prop("Big")->MaxInt64Value(), INT64_MAX);
  EXPECT_EQ(Prop("Text")->MinValue(), 0);
  EXPECT_EQ(Prop("Int")->AsObject(), nullptr) << "a kind mismatch reads nil";
  EXPECT_EQ(Prop("Text")->AsInteger(), 0);
}

TEST_F(PropertyModel, MethodTypes) {
  TProperty* click = Prop("OnClick");
  EXPECT_EQ(click->MethodDeclaration().toStdString(), "procedure (Sender: TObject) of object;");
  TProperty* query = Prop("OnQuery");
  // Parameters are counted from 0: Sender, Question, Accept. Index 3 is already past the end and
  // gives an empty text.
  EXPECT_EQ(query->ParamCount(), 3);
  EXPECT_EQ(query->Parameters(2).toStdString(), "var Accept: Boolean");
  EXPECT_EQ(query->Parameters(1).toStdString(), "const Question: string");
  EXPECT_EQ(query->ParamNames(0).toStdString(), "Sender");
  EXPECT_EQ(query->Parameters(3).toStdString(), "");
  EXPECT_TRUE(query->ParamFlags(2).Contains(pfVar));
  EXPECT_EQ(query->MethodDeclaration().toStdString(),
            "procedure (Sender: TObject; const Question: string; var Accept: Boolean) of "
            "object;");
  EXPECT_EQ(query->ResultType().toStdString(), "");
  // A property that is not a method has an empty declaration and raises nothing.
  EXPECT_EQ(Prop("Int")->MethodDeclaration().toStdString(), "");
}

// ---- Drop-down values ----------------------------------------------------------------------

TEST_F(PropertyModel, DropDownValues) {
  // Of the 83 entries, "(None)" is 0, Ctrl+A is 1 and F1 is 27, which leaves 26 places for the
  // Ctrl entries. The last one, Shift+Alt+BkSp, is at 82. An entry added in the middle moves every
  // later index checked here.
  EXPECT_EQ(ValueCount("ShortCut"), 83);
  EXPECT_EQ(ValueCount("ModalResult"), 15);
  EXPECT_EQ(ValueCount("Cursor"), 21);
  TStringList cursors;
  Prop("Cursor")->ValuesList(&cursors);
  EXPECT_EQ(cursors.Strings(0).toStdString(), "crDefault");
  EXPECT_EQ(cursors.Strings(20).toStdString(), "crSizeAll");
  TStringList shortcuts;
  Prop("ShortCut")->ValuesList(&shortcuts);
  EXPECT_EQ(shortcuts.Strings(0).toStdString(), "(None)");
  EXPECT_EQ(shortcuts.Strings(1).toStdString(), "Ctrl+A");
  EXPECT_EQ(shortcuts.Strings(27).toStdString(), "F1");
  EXPECT_EQ(shortcuts.Strings(82).toStdString(), "Shift+Alt+BkSp");
  TStringList colors;
  Prop("Color")->ValuesList(&colors);
  EXPECT_EQ(colors.Strings(0).toStdString(), "clBlack");
  EXPECT_EQ(colors.Strings(15).toStdString(), "clWhite");
  EXPECT_EQ(colors.Strings(16).toStdString(), "clScrollBar");
  // The last colour is found through Count because the total is not fixed by this test. Sixteen
  // colours from clBlack to clWhite come first, and the system colours begin at 16.
  EXPECT_EQ(colors.Strings(colors.Count() - 1).toStdString(), "clMenuBar");
  EXPECT_EQ(Values("Align"), "alNone,alTop,alBottom,alLeft,alRight,alClient,alCustom");
  EXPECT_EQ(Values("Flag"), "False,True");
  // The choices are the components owned by the root. The object being edited is among them and
  // the root itself is not.
  EXPECT_EQ(Values("Link"), "Kinds,Other");
  // Kinds with an open range of values, such as integers and strings, offer nothing to pick.
  EXPECT_EQ(Values("Int"), "");
  EXPECT_EQ(Values("Text"), "");
  // The installed fonts differ between machines, so only a non-empty list can be expected.
  EXPECT_GT(ValueCount("Font.Name"), 0) << "the screen's fonts";
  EXPECT_GT(ValueCount("Charset"), 10);
  // There is nothing to compare here: the call passes if a nil list is tolerated.
  Prop("Int")->ValuesList(nullptr);
}

TEST_F(PropertyModel, DisplayValues) {
  // Nil shows as an empty text for display, although AsString gives "0" for the same property.
  EXPECT_EQ(Prop("Link")->DisplayValue().toStdString(), "");
  // Set behind the list's back and without Update; the next line still sees the new value, because
  // the text is produced when it is asked for.
  FKinds->FLink = FOther;
  EXPECT_EQ(Prop("Link")->DisplayValue().toStdString(), "Other");
  EXPECT_EQ(Prop("Align")->DisplayValue().toStdString(), "alNone");
  EXPECT_EQ(Prop("Plain")->DisplayValue().toStdString(), "");
}

// ---- Custom properties ---------------------------------------------------------------------

String GCustomText = QStringLiteral("7");
// Counts the calls to SetCustom. It is shared by the whole file, so a test resets it right before
// the write it wants to watch.
int GCustomWrites = 0;
// Ignores both arguments, so every property registered with this getter reads the same global
// text. Tests have to set that text before relying on it.
String GetCustom(TPersistent*, TProperty*) { return GCustomText; }
void SetCustom(TPersistent*, TProperty*, const String& Value) {
  GCustomText = Value;
  ++GCustomWrites;
}
// A fixed text that neither GCustomText nor a published property holds in these tests, so reading
// "other" proves which registration was used.
String GetOther(TPersistent*, TProperty*) { return QStringLiteral("other"); }

// Classes of their own, so registrations made here touch no other test.
class TCustomBase : public TComponent {
  ORV_CLASS(TCustomBase, TComponent)
public:
  explicit TCustomBase(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // A published getter is const but has to hand out an object that can be edited, hence the cast.
  // The font is a member, so the result is never nil.
  TFixtureFont* Font() const { return const_cast<TFixtureFont*>(&FFont); }
  // Copies the contents of the given font. FFont stays the same object, so pointers to it remain
  // valid after a write.
  void SetFont(TFixtureFont* Value) { FFont.Assign(Value); }
  TFixtureFont FFont;
};
class TCustomDerived : public TCustomBase {
  ORV_CLASS(TCustomDerived, TCustomBase)
public:
  // This class has a registration of its own for the name property, which stands nearer to
  // TCustomLeaf than the one on TCustomBase.
  explicit TCustomDerived(TComponent* AOwner = nullptr) : TCustomBase(AOwner) {}
};
class TCustomLeaf : public TCustomDerived {
  ORV_CLASS(TCustomLeaf, TCustomDerived)
public:
  // Nothing is registered for this class directly, so whatever it gets has come down from an
  // ancestor.
  explicit TCustomLeaf(TComponent* AOwner = nullptr) : TCustomDerived(AOwner) {}
};
}  // namespace

// Only Font is published here; Name and Tag in the expected lists come from TComponent. The
// unnamed namespace is closed around these macros and opened again after them.
ORV_IMPLEMENT_PUBLISHED(TCustomBase, "PropTests", ORV_PROPERTY(Font, Font, SetFont))
ORV_IMPLEMENT_CLASS(TCustomDerived, "PropTests")
ORV_IMPLEMENT_CLASS(TCustomLeaf, "PropTests")

namespace {

class CustomProperties : public testing::Test {
protected:
  // Runs once before the first test of the suite. The registrations go into a registry shared by
  // the process and are not removed afterwards.
  static void SetUpTestSuite() {
    // Exact class only.
    RegisterCustomProperty(TCustomBase::StaticClass(), QStringLiteral("Secret"),
                           &typeinfo::Integer, false, &GetCustom, &SetCustom);
    // For descendants, replacing the published Name; a nearer class's record wins.
    RegisterCustomProperty(TCustomBase::StaticClass(), QStringLiteral("Name"),
                           &typeinfo::String, true, &GetCustom, &SetCustom);
    // There is no setter, only the getter. The capitals matter later: names are matched without
    // regard to case, but the row in the list shows the spelling used here.
    RegisterCustomProperty(TCustomDerived::StaticClass(), QStringLiteral("NAME"),
                           &typeinfo::String, true, &GetOther, nullptr);
    // A repeat is ignored.
    RegisterCustomProperty(TCustomBase::StaticClass(), QStringLiteral("secret"),
                           &typeinfo::String, true, &GetOther, nullptr);
    // Sub-lists never take custom properties.
    RegisterCustomProperty(TFixtureFont::StaticClass(), QStringLiteral("Size"),
                           &typeinfo::Integer, true, &GetOther, nullptr);
  }
};

TEST_F(CustomProperties, RegistrationsApplyByClass) {
  EXPECT_TRUE(HasCustomProperty(TCustomBase::StaticClass(), QStringLiteral("SECRET")));
  // Secret was registered for the exact class, so a descendant does not have it, although the base
  // finds it even as "SECRET".
  EXPECT_FALSE(HasCustomProperty(TCustomDerived::StaticClass(), QStringLiteral("Secret")));
  EXPECT_TRUE(HasCustomProperty(TCustomLeaf::StaticClass(), QStringLiteral("Name")));
  TCustomPropertiesList* registry = orv::CustomProperties();
  // This lookup climbs through the ancestors and stops at the nearest record, so the leaf gets the
  // one from TCustomDerived and not the one from TCustomBase.
  EXPECT_EQ(registry->GetPropertyData(TCustomLeaf::StaticClass(), QStringLiteral("name"))
                ->InstanceType,
            TCustomDerived::StaticClass());
  // FindProperty does not climb: it sees only records made for exactly this class, and the leaf
  // has none.
  EXPECT_EQ(registry->FindProperty(TCustomLeaf::StaticClass(), QStringLiteral("Name")), nullptr);
  // The type is still Integer, which shows that the repeated "secret" registration with the String
  // type was ignored.
  EXPECT_EQ(registry->FindProperty(TCustomBase::StaticClass(), QStringLiteral("Secret"))
                ->PropType,
            &typeinfo::Integer);
}

TEST_F(CustomProperties, ListsTakeThemInPlaceOfPublishedOnes) {
  TCustomBase base;
  TPropertyList list;
  list.SetInstance(&base);
  // The custom Secret is sorted in among the published names, and the custom Name takes the place
  // of the published one without a second row.
  EXPECT_EQ(Names(&list), "Font,Name,Secret,Tag");
  TProperty* secret = list.FindProperty(QStringLiteral("Secret"));
  EXPECT_TRUE(secret->Emulated());
  EXPECT_TRUE(secret->Custom());
  EXPECT_EQ(secret->TypeKind(), tkInteger);
  // The text is global and may have been changed by an earlier write, so it is set again before it
  // is read.
  GCustomText = QStringLiteral("7");
  EXPECT_EQ(secret->AsInteger(), 7);
  // Custom accessors deal in text only. The integer is turned into "9" on its way to the setter,
  // just as "7" was turned into 7 on reading.
  secret->SetAsInteger(9);
  EXPECT_EQ(GCustomText.toStdString(), "9");
  GCustomWrites = 0;
  // The current text is already "9", so the rule that equal text calls no setter holds for custom
  // properties too.
  secret->SetAsString(QStringLiteral("9"));
  EXPECT_EQ(GCustomWrites, 0);
  // The font's Size stays the published one in the sub-list.
  EXPECT_EQ(Names(list.FindProperty(QStringLiteral("Font"))->Properties()), "Name,Size,Style");
  // Index 1 in the sorted sub-list is Size, the very property registered for the font's class.
  EXPECT_FALSE(list.FindProperty(QStringLiteral("Font"))->Properties()->Properties(1)->Custom());

  TCustomLeaf leaf;
  // Gives the published name a text different from "other", so the two sources can be told apart
  // below.
  leaf.SetName(QStringLiteral("Leaf"));
  list.SetInstance(&leaf);
  // Secret is gone because it was meant for the exact base class, and the name row now carries the
  // spelling "NAME".
  EXPECT_EQ(Names(&list), "Font,NAME,Tag");
  // The row takes the spelling of the registration that applies.
  TProperty* name = list.FindProperty(QStringLiteral("NAME"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->AsString().toStdString(), "other");
  // Switching off reads the published property underneath.
  name->SetEmulatedOff();
  EXPECT_EQ(name->AsString().toStdString(), "Leaf");
  // The switch belongs to the row and works both ways; the same TProperty pointer is used
  // throughout.
  name->SetEmulatedOn();
  EXPECT_EQ(name->AsString().toStdString(), "other");
}

// An interface-typed property: the file link's Source, over a form whose memo and list box
// implement its interface and whose button does not.
class InterfaceProperty : public testing::Test {
protected:
  // The order of creation is visible later: the choices come out as Memo1 and then List1, not
  // sorted by name. The button is placed to be left out of them.
  InterfaceProperty() {
    FForm.SetName(QStringLiteral("Form1"));
    FMemo = Place<TMemo>("Memo1");
    FList = Place<TListBox>("List1");
    Place<TButton>("Button1");
    Place<TMemo>("");  // unnamed: never offered
    FLink = Place<TFileLink>("Link1");
    FProps.SetRoot(&FForm);
    FProps.SetInstance(FLink);
  }
  template <class C>
  C* Place(const char* AName) {
    // The form owns the component and frees it, so the returned pointer must not be deleted.
    auto* c = new C(&FForm);
    c->SetName(QString::fromLatin1(AName));
    return c;
  }
  // Looked up on each call, so it follows the current instance and gives nil when that instance
  // has no Source property.
  TProperty* Source() { return FProps.FindProperty(QStringLiteral("Source")); }

  // Declared first and therefore destroyed last: the property list is gone before the form frees
  // the components it refers to.
  TForm FForm{nullptr, 0};
  TMemo* FMemo;
  TListBox* FList;
  TFileLink* FLink;
  TPropertyList FProps;
};

TEST_F(InterfaceProperty, DescribesItsInterface) {
  TProperty* p = Source();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->TypeKind(), tkInterface);
  EXPECT_EQ(p->TypeName(), QStringLiteral("IStreamPersist"));
  EXPECT_EQ(p->IntfParent(), &IInterfaceTypeInfo);
  EXPECT_EQ(p->IntfFlags(), TIntfFlagsBase{ifHasGuid});
  EXPECT_EQ(p->IntfUnit(), QStringLiteral("Classes"));
  EXPECT_EQ(p->GUID(), (TGUID{0xB8CD12A3, 0x267A, 0x11D4,
                              {0x83, 0xDA, 0x00, 0xC0, 0x4F, 0x60, 0xB2, 0xDD}}));
  EXPECT_EQ(p->Properties()->Count(), 0);
  // Other kinds have none of it.
  TProperty* name = FProps.FindProperty(QStringLiteral("FileName"));
  // For a kind without an interface the answers are empty ones: a zero GUID, nil pointers and an
  // empty unit name.
  EXPECT_EQ(name->GUID(), TGUID{});
  EXPECT_EQ(name->IntfParent(), nullptr);
  EXPECT_TRUE(name->IntfUnit().isEmpty());
  EXPECT_EQ(name->AsInterface(), nullptr);
}

TEST_F(InterfaceProperty, OffersAndTakesTheComponentsThatImplementIt) {
  TProperty* p = Source();
  TStringList values;
  p->ValuesList(&values);
  // Only named components that implement the interface are offered, which drops the button, the
  // unnamed memo and the link itself.
  EXPECT_EQ(values.CommaText(), QStringLiteral("Memo1,List1"));
  EXPECT_TRUE(p->AsString().isEmpty());
  // The component is found in any case, and reading back gives its real name, "List1".
  p->SetAsString(QStringLiteral("list1"));
  EXPECT_EQ(FLink->Source().Object, FList);
  EXPECT_EQ(p->AsInterface(), FList);
  EXPECT_EQ(p->AsString(), QStringLiteral("List1"));
  EXPECT_EQ(p->DisplayValue(), QStringLiteral("List1"));
  // A component without the interface, or no component of that name, changes nothing.
  p->SetAsString(QStringLiteral("Button1"));
  p->SetAsString(QStringLiteral("Nothing"));
  // Both refused names are passed over in silence. An ordinary component property differs here: an
  // unknown name written to Link raises an error.
  EXPECT_EQ(FLink->Source().Object, FList);
  p->SetAsInterface(FMemo);
  EXPECT_EQ(p->AsString(), QStringLiteral("Memo1"));
  // An empty text takes the link away.
  p->SetAsString(String());
  EXPECT_EQ(FLink->Source().Object, nullptr);
}

// A control keeps its pop-up menu as a plain component: only pop-up menus are offered and taken.
TEST_F(InterfaceProperty, APopupMenuLinkOffersAndTakesOnlyPopupMenus) {
  auto* popup = Place<TPopupMenu>("PopupMenu1");
  // A menu as well, but not a pop-up menu, so it must be neither offered nor accepted.
  Place<TMainMenu>("MainMenu1");
  // The form stays the root; only the edited object changes from the link to the memo.
  FProps.SetInstance(FMemo);
  TProperty* p = FProps.FindProperty(QStringLiteral("PopupMenu"));
  ASSERT_NE(p, nullptr);
  TStringList values;
  p->ValuesList(&values);
  EXPECT_EQ(values.CommaText(), QStringLiteral("PopupMenu1"));
  // Two controls and a menu of the wrong kind. Unlike the interface property above, this one
  // raises an error for a component that does not fit.
  for (const char* other : {"Memo1", "List1", "MainMenu1"}) {
    SCOPED_TRACE(other);
    const std::string error = ErrorText([&] { p->SetAsString(QString::fromLatin1(other)); });
    // Only the fixed part of the message is searched for, and the full text is printed if it is
    // absent.
    EXPECT_NE(error.find("is not a TPopupMenu"), std::string::npos) << error;
    EXPECT_EQ(FMemo->PopupMenu(), nullptr);
  }
  p->SetAsString(QStringLiteral("PopupMenu1"));
  EXPECT_EQ(FMemo->PopupMenu(), popup);
}

TEST_F(InterfaceProperty, WithoutARootItHasNoTextAndTakesNone) {
  // Linked directly on the component, so there is a value to protect before the root is taken
  // away.
  FLink->SetSource({FMemo});
  FProps.SetRoot(nullptr);
  TProperty* p = Source();
  EXPECT_TRUE(p->AsString().isEmpty());
  TStringList values;
  p->ValuesList(&values);
  // The choices are drawn from the root's components, so without a root there are none.
  EXPECT_EQ(values.Count(), 0);
  p->SetAsString(QStringLiteral("List1"));
  // With a root an empty text would remove the link. Without one it is ignored like any other
  // text, and the memo stays linked.
  p->SetAsString(String());
  EXPECT_EQ(FLink->Source().Object, FMemo);
  // Only the name needs the root. The interface itself is read from the component and stays
  // available.
  EXPECT_EQ(p->AsInterface(), FMemo);
}

}  // namespace
}  // namespace orv::idetest
