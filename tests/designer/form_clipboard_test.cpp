// Components copied and pasted as form text: clashing names renamed after the class, references
// among the pasted components following the new names, and text that pastes nothing.

#include "designer/form_clipboard.h"
#include "tests/case_names.h"

#include "platform/classes/strings.h"
#include "tests/platform/fixtures/error_text.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using fixtures::TFixtureComponent;
using fixtures::TFixtureRoot;

// One object block of a fixture component, optionally linked to another by name.
String Object(const char* AName, const char* ALink = nullptr) {
  String text = QStringLiteral("object %1: TFixtureComponent\r\n").arg(QLatin1String(AName));
  // Without a link the property line is left out altogether, so the component is read with no
  // reference to resolve.
  if (ALink) text += QStringLiteral("  Link = %1\r\n").arg(QLatin1String(ALink));
  // The closing line break lets blocks be joined with + or placed inside another object.
  return text + QStringLiteral("end\r\n");
}

class FormClipboard : public testing::Test {
protected:
  FormClipboard() {
    // The reader finds classes by their registered names, so this has to come before the first
    // paste.
    fixtures::RegisterFixtureClasses();
    FForm.SetName(QStringLiteral("Form1"));
  }
  TFixtureComponent* Add(const char* AName) {
    // The form owns the component and frees it, so tests hold plain pointers and delete nothing.
    auto* c = new TFixtureComponent(&FForm);
    c->SetName(QString::fromLatin1(AName));
    return c;
  }
  // The names of the form's components in order, joined by ",".
  std::string Names() const {
    QStringList names;
    for (int i = 0; i < FForm.ComponentCount(); ++i) names << FForm.Components(i)->Name();
    return names.join(u',').toStdString();
  }
  std::vector<TComponent*> Paste(const String& AText) {
    return PasteComponents(&FForm, nullptr, AText, &FChanged);
  }
  static TComponent* LinkOf(TComponent* AComponent) {
    // The cast is unchecked. It holds because the texts pasted in these tests create only
    // TFixtureComponent objects.
    return static_cast<TFixtureComponent*>(AComponent)->Link();
  }

  TFixtureRoot FForm;
  TStringList FChanged;
};

// One paste onto a form that already has the Present names. When Expected equals Pasted, the name
// was free and no rename may be recorded.
struct TRenameCase {
  const char* Name;
  std::vector<const char*> Present;  // names on the form before the paste
  const char* Pasted;
  const char* Expected;  // the name the pasted component gets
};
ORV_CASE_PRINTS_ITS_NAME(TRenameCase)

class PasteRenaming : public FormClipboard, public testing::WithParamInterface<TRenameCase> {};

TEST_P(PasteRenaming, GivesTheFirstFreeNameAfterTheClass) {
  for (const char* name : GetParam().Present) Add(name);
  const auto pasted = Paste(Object(GetParam().Pasted));
  ASSERT_EQ(pasted.size(), 1u);
  EXPECT_EQ(pasted[0]->Name().toStdString(), GetParam().Expected);
  EXPECT_EQ(pasted[0]->Owner(), &FForm);
  // Text ends the entry with a line break, which is trimmed so that a single pair can be compared
  // directly.
  const std::string changed = FChanged.Text().trimmed().toStdString();
  // A kept name leaves the list empty. A renamed one gives old=new, for example
  // "Feed=FixtureComponent2".
  if (std::string(GetParam().Pasted) == GetParam().Expected)
    EXPECT_EQ(changed, "");
  else
    EXPECT_EQ(changed, std::string(GetParam().Pasted) + "=" + GetParam().Expected);
}

// In the last case the new name ends in 2 although the form has no FixtureComponent1. In the
// case-blind row, "fixturecomponent1" blocks "FixtureComponent1", since component names ignore
// case.
const TRenameCase RenameCases[] = {
    {"FreeNameIsKept", {"FixtureComponent1"}, "FixtureComponent7", "FixtureComponent7"},
    {"ClashTakesNextNumber", {"FixtureComponent1"}, "FixtureComponent1", "FixtureComponent2"},
    {"TakenNumbersAreSkipped",
     {"FixtureComponent1", "FixtureComponent2", "FixtureComponent3"},
     "FixtureComponent1",
     "FixtureComponent4"},
    {"ClashIsCaseBlind", {"fixturecomponent1"}, "FixtureComponent1", "FixtureComponent2"},
    // A name of the user's own, when taken, falls back to the class name.
    {"OwnNameFallsBackToTheClass", {"Feed"}, "Feed", "FixtureComponent2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PasteRenaming, testing::ValuesIn(RenameCases),
                         test::CaseName());

TEST_F(FormClipboard, ReferencesAmongPastedComponentsFollowTheirNewNames) {
  TFixtureComponent* oldA = Add("FixtureComponent1");
  TFixtureComponent* oldB = Add("FixtureComponent2");
  TFixtureComponent* keep = Add("Keep");
  // A links forward to B, B back to A, C to a component that was not copied, D to B by the
  // form's dotted name.
  const auto pasted = Paste(Object("FixtureComponent1", "FixtureComponent2") +
                            Object("FixtureComponent2", "FixtureComponent1") +
                            Object("C", "Keep") + Object("D", "Form1.FixtureComponent2"));
  ASSERT_EQ(pasted.size(), 4u);
  // Numbers 1 and 2 are taken, so the first two pasted components become 3 and 4. C and D are free
  // and stay as they are.
  EXPECT_EQ(Names(), "FixtureComponent1,FixtureComponent2,Keep,FixtureComponent3,"
                     "FixtureComponent4,C,D");
  // The text says FixtureComponent2, which on the form is still the old component. The reference
  // must go through the new names, or the pasted A would link to oldB.
  EXPECT_EQ(LinkOf(pasted[0]), pasted[1]);
  EXPECT_EQ(LinkOf(pasted[1]), pasted[0]);
  // Keep is not among the pasted objects, so its name is looked up on the form.
  EXPECT_EQ(LinkOf(pasted[2]), keep);
  EXPECT_EQ(LinkOf(pasted[3]), pasted[1]);
  EXPECT_EQ(oldA->Link(), nullptr);
  EXPECT_EQ(oldB->Link(), nullptr);
  // Only renamed components are listed, so C and D have no entry.
  EXPECT_EQ(FChanged.Text().toStdString(),
            "FixtureComponent1=FixtureComponent3\r\nFixtureComponent2=FixtureComponent4\r\n");
}

TEST_F(FormClipboard, CopiedComponentsPasteBackBesideThemselves) {
  TFixtureComponent* a = Add("FixtureComponent1");
  TFixtureComponent* b = Add("Spindle");
  a->SetLink(b);
  a->FInt = 42;
  const String text = ComponentsToText(&FForm, {a, b});
  EXPECT_TRUE(CanPasteComponents(text));
  EXPECT_EQ(text.count(QStringLiteral("object ")), 2);
  // The reference is written as the plain component name, without the form's name in front.
  EXPECT_NE(text.indexOf(QStringLiteral("Link = Spindle")), -1) << text.toStdString();
  const auto first = Paste(text);
  const auto second = Paste(text);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // The first paste takes 2 and 3, the second 4 and 5. Spindle is taken both times, so its copies
  // are numbered after the class.
  EXPECT_EQ(Names(), "FixtureComponent1,Spindle,FixtureComponent2,FixtureComponent3,"
                     "FixtureComponent4,FixtureComponent5");
  EXPECT_EQ(LinkOf(first[0]), first[1]);
  // Each pasted pair is linked within itself. The second pair must not point at the first or at
  // the originals.
  EXPECT_EQ(LinkOf(second[0]), second[1]);
  EXPECT_EQ(static_cast<TFixtureComponent*>(second[0])->FInt, 42);
  EXPECT_EQ(a->Link(), b);
}

TEST_F(FormClipboard, ReadErrorsAreSkippedUnlessTheHostObjects) {
  // Three objects in one text: A has an unknown property before a good one, B has an unknown
  // class, and C has no error.
  const String text = QStringLiteral("object A: TFixtureComponent\r\n  Bogus = 1\r\n"
                                     "  IntProp = 3\r\nend\r\n") +
                      QStringLiteral("object B: TNoSuchClass\r\nend\r\n") + Object("C");
  const auto pasted = Paste(text);
  // B is dropped as a whole, while A loses just the Bogus line. IntProp, which follows it, is
  // still read.
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(Names(), "A,C");
  EXPECT_EQ(static_cast<TFixtureComponent*>(pasted[0])->FInt, 3);

  // A host that refuses read errors gets the error and an unchanged form.
  QStringList reported;
  auto refuse = [&](TReader&, const String& AMessage, bool& AHandled) {
    reported << AMessage;
    // Setting AHandled to false makes the reader raise the error where it would otherwise skip it.
    AHandled = false;
  };
  const String nested = QStringLiteral("object D: TFixtureComponent\r\n") + Object("E") +
                        QStringLiteral("end\r\n");
  // D and its nested E are read before A fails, so the unchanged names below show that finished
  // objects are taken back as well. A is already on the form, so the new one was renamed before
  // its properties were read, and the message names FixtureComponent2.
  EXPECT_EQ(ErrorText([&] { PasteComponents(&FForm, nullptr, nested + text, nullptr, refuse); }),
            "EReadError: Error reading FixtureComponent2.Bogus: Property Bogus does not exist");
  // Just one message arrives, because reading stops at Bogus and does not get as far as the
  // unknown class of B.
  EXPECT_EQ(reported.join(u'|').toStdString(),
            "Error reading FixtureComponent2.Bogus: Property Bogus does not exist");
  EXPECT_EQ(Names(), "A,C");
}

struct TBadTextCase {
  const char* Name;
  const char* Text;
  const char* Error;  // the start of the error text
};
ORV_CASE_PRINTS_ITS_NAME(TBadTextCase)

class BadPasteText : public FormClipboard, public testing::WithParamInterface<TBadTextCase> {};

TEST_P(BadPasteText, PastesNothing) {
  Add("Keep");
  const String text = QString::fromLatin1(GetParam().Text);
  const std::string error = ErrorText([&] { Paste(text); });
  // Only as many characters as the expected text has are compared, so a case can name the
  // exception class and leave the message open.
  EXPECT_EQ(error.substr(0, strlen(GetParam().Error)), GetParam().Error) << error;
  EXPECT_EQ(Names(), "Keep");
}

// In the last two cases the first object is complete and valid, yet it must not stay on the form
// when the text after it fails.
const TBadTextCase BadTexts[] = {
    {"NotFormText", "hello", "EParserError"},
    {"SecondObjectCutShort",
     "object A: TFixtureComponent\r\nend\r\nobject B: TFixtureComponent\r\n", "EParserError"},
    {"TextAfterTheObjects", "object A: TFixtureComponent\r\nend\r\n42", "EParserError"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadPasteText, testing::ValuesIn(BadTexts),
                         test::CaseName());

// The check is exact: a leading space or a capital O is enough to refuse the text.
TEST_F(FormClipboard, OnlyTextBeginningWithAnObjectCanBePasted) {
  EXPECT_TRUE(CanPasteComponents(QStringLiteral("object A: TFixtureComponent\r\nend\r\n")));
  EXPECT_FALSE(CanPasteComponents(QStringLiteral(" object A: TFixtureComponent")));
  EXPECT_FALSE(CanPasteComponents(QStringLiteral("Object A: TFixtureComponent")));
  EXPECT_FALSE(CanPasteComponents(QString()));
  // Empty text pastes nothing and raises no error, unlike text such as "hello", which gives a
  // parser error.
  EXPECT_TRUE(Paste(QString()).empty());
  EXPECT_EQ(Names(), "");
}

}  // namespace
}  // namespace orv
