// Component streaming: component trees written and read through the binary and the text form.

#include "platform/classes/filer.h"
#include "platform/classes/filer_parser.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"
#include "tests/platform/fixtures/decimal_comma.h"
#include "tests/platform/fixtures/filer_fixture.h"
#include "tests/platform/fixtures/fixture_classes.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;
using namespace orv::fixtures;

namespace {

// Releases the held object through Free instead of delete. Use it for components without an owner:
// those created with one are left to that owner, and holding them here too would free them twice.
struct TFree {
  void operator()(TObject* object) const { object->Free(); }
};
template <class T>
using TOwned = std::unique_ptr<T, TFree>;

// Write and Read are the two halves of a round trip through the binary form, and TextOf shows the
// same bytes as text. A test can so compare bytes, text or the values of the tree read back.
class Filer : public ::testing::Test {
protected:
  // Runs once, before the first test of the suite. The reader creates nested components from the
  // class names in the stream and fails with "not found" for a name it does not know.
  static void SetUpTestSuite() { RegisterFilerFixtureClasses(); }

  static QByteArray Write(TComponent* root) {
    TMemoryStream stream;
    stream.WriteComponent(root);
    return stream.Bytes();
  }
  // Supplies the root, so only the components below it are created from the stream. If reading
  // throws, the root is released on the way out, which the tests that read broken data thousands
  // of times depend on.
  static TOwned<TFixtureRoot> Read(const QByteArray& binary) {
    TOwned<TFixtureRoot> root(new TFixtureRoot(nullptr));
    TMemoryStream stream(binary);
    stream.ReadComponent(root.get());
    return root;
  }
  static String TextOf(TComponent* root) { return ObjectBinaryToText(Write(root)); }
};

// A tree with nested components, a collection, enumerations, sets, Int64, doubles, non-ASCII
// strings, a sub-object, event handlers and component references.
TOwned<TFixtureRoot> MakeTree() {
  // Two calls have to give equal trees: the descendent test builds one as ancestor and one as
  // descendant and expects only its own changes to be written.
  TOwned<TFixtureRoot> root(new TFixtureRoot(nullptr));
  root->SetName(QStringLiteral("Form1"));
  root->FInt = -5;
  root->FByte = 200;
  root->FInt64 = int64_t(1) << 40;
  root->FDouble = 3.25;
  root->FSingle = 1.5f;
  root->FCurrency = Currency{123456};
  root->FDate = 45000.25;
  // Covers in one value what the text form treats specially: characters outside ASCII, quotes, a
  // line break, and a length that needs splitting.
  root->FString = QStringLiteral("Grüße, 日本 'q'\r\n") + QString(80, u'z');
  root->FCaption = QStringLiteral("Main");
  root->FChar = QChar(u'Z');
  root->FBool = true;
  root->FEnabled = false;
  root->FKind = fkThird;
  root->FStyles = {fsItalic, fsStrikeOut};
  root->Font()->FName = QStringLiteral("Mono");
  root->Font()->FSize = 12;
  root->Font()->FStyle = {fsBold};
  auto* first = static_cast<TFixtureItem*>(root->Items()->Add());
  first->FCaption = QStringLiteral("one");
  first->FValue = 1;
  first->FKind = fkSecond;
  auto* second = static_cast<TFixtureItem*>(root->Items()->Add());
  second->FCaption = QStringLiteral("zwei ü");
  // A handler is streamed as the name of its method, here RootClick, and looked up again by that
  // name when read.
  root->FOnChange = Bind<&TFixtureRoot::RootClick>(root.get());
  root->FOnQuery = Bind<&TFixtureRoot::RootQuery>(root.get());

  // The root given as owner is what puts the child into the stream, below the root and in order of
  // creation.
  auto* child = new TFixtureComponent(root.get());
  child->SetName(QStringLiteral("Child1"));
  child->FString = QStringLiteral("child");
  // A second level of nesting: Button1 below is owned by this panel and not by the form.
  auto* panel = new TFixtureRoot(root.get());
  panel->SetName(QStringLiteral("Panel1"));
  panel->FDouble = -0.125;
  auto* button = new TFixtureComponent(panel);
  button->SetName(QStringLiteral("Button1"));
  button->FInt64 = -(int64_t(1) << 50);
  // The link leaves the panel and points to a component one level up, so reading has to resolve
  // the name beyond the button's own owner. The handler set next likewise belongs to the outer
  // root.
  button->SetLink(child);
  button->FOnChange = Bind<&TFixtureRoot::RootClick>(root.get());
  auto* blob = new TFilerBlob(root.get());
  blob->SetName(QStringLiteral("Blob1"));
  // The explicit length is needed because the data starts with a zero byte: 4 bytes plus the 7 of
  // " binary" make 11.
  blob->FBlob = QByteArray("\x00\x01\xFE\xFF binary", 11);
  blob->FNumbers = {1, -200, 70000};
  blob->Lines()->Add(QStringLiteral("first line"));
  // An empty line between two others has to survive as a line of its own.
  blob->Lines()->Add(QString());
  blob->Lines()->Add(QStringLiteral("Ünïcode ✓"));
  root->SetLink(blob);  // a reference to a component read after the one that names it
  return root;
}

TEST_F(Filer, TreeRoundTripsThroughBinaryAndText) {
  const auto tree = MakeTree();
  const QByteArray binary = Write(tree.get());
  const String text = ObjectBinaryToText(binary);
  const QByteArray again = ObjectTextToBinary(text);
  // Compared as hex so that a mismatch prints legibly.
  EXPECT_EQ(again.toHex(), binary.toHex());

  // Reads the bytes that have been through the text form, so a loss in either converter would show
  // in the values below too.
  const auto read = Read(again);
  EXPECT_EQ(Write(read.get()).toHex(), binary.toHex());  // everything streamed came back

  // And the values themselves, so that a fault shared by writer and reader shows too.
  EXPECT_EQ(read->Name(), QStringLiteral("Form1"));
  EXPECT_EQ(read->FInt, -5);
  EXPECT_EQ(read->FByte, 200);
  EXPECT_EQ(read->FInt64, int64_t(1) << 40);
  EXPECT_EQ(read->FDouble, 3.25);
  EXPECT_EQ(read->FSingle, 1.5f);
  EXPECT_EQ(read->FCurrency.Scaled, 123456);
  EXPECT_EQ(read->FDate, 45000.25);
  EXPECT_EQ(read->FString, tree->FString);
  EXPECT_EQ(read->FCaption, QStringLiteral("Main"));
  EXPECT_EQ(read->FChar, QChar(u'Z'));
  EXPECT_TRUE(read->FBool);
  EXPECT_FALSE(read->FEnabled);
  EXPECT_EQ(read->FKind, fkThird);
  EXPECT_TRUE(read->FStyles == (TFixtureStyles{fsItalic, fsStrikeOut}));
  EXPECT_EQ(read->Font()->FName, QStringLiteral("Mono"));
  EXPECT_EQ(read->Font()->FSize, 12);
  ASSERT_EQ(read->Items()->Count(), 2);
  EXPECT_EQ(static_cast<TFixtureItem*>(read->Items()->Items(1))->FCaption, QStringLiteral("zwei ü"));
  EXPECT_EQ(static_cast<TFixtureItem*>(read->Items()->Items(0))->FKind, fkSecond);

  // Child1, Panel1 and Blob1. Button1 is not counted, as it belongs to the panel.
  ASSERT_EQ(read->ComponentCount(), 3);
  // Reading also fills the root's field that has the same name as the component.
  EXPECT_EQ(read->Child1, read->FindComponent(QStringLiteral("Child1")));
  auto* panel = Is<TFixtureRoot>(read->FindComponent(QStringLiteral("Panel1")));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->FDouble, -0.125);
  auto* button = Is<TFixtureComponent>(panel->FindComponent(QStringLiteral("Button1")));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->Owner(), panel);
  EXPECT_EQ(button->FInt64, -(int64_t(1) << 50));
  EXPECT_EQ(button->Link(), read->Child1);
  auto* blob = Is<TFilerBlob>(read->FindComponent(QStringLiteral("Blob1")));
  ASSERT_TRUE(blob);
  // Blob1 comes last in the stream while the root's Link is among the first values read, so the
  // reference had to wait until the component existed.
  EXPECT_EQ(read->Link(), blob);
  EXPECT_EQ(blob->FBlob, QByteArray("\x00\x01\xFE\xFF binary", 11));
  EXPECT_EQ(blob->FNumbers, (std::vector<int>{1, -200, 70000}));
  EXPECT_EQ(blob->Lines()->ToStringList(),
            (QStringList{QStringLiteral("first line"), QString(), QStringLiteral("Ünïcode ✓")}));

  // Handlers found by name on the root; Loaded ran once for every component, csLoading is gone.
  ASSERT_TRUE(button->FOnChange);
  // The click is counted on the root just read, which shows that the handler was bound to the new
  // tree and not to the one written.
  button->FOnChange(button);
  EXPECT_EQ(read->FClicks, 1);
  EXPECT_EQ(read->FLastSender, button);
  // Starts as false, so it can turn true only if RootQuery really ran and passed its answer back.
  bool accept = false;
  read->FOnQuery(read.get(), QStringLiteral("yes"), accept);
  EXPECT_TRUE(accept);
  EXPECT_EQ(read->FLoadedCount, 1);
  EXPECT_EQ(button->FLoadedCount, 1);
  EXPECT_FALSE(button->ComponentState().Contains(csLoading));
  EXPECT_FALSE(read->ComponentState().Contains(csReading));
}

TEST_F(Filer, TextFormOfASmallTree) {
  TOwned<TFixtureRoot> root(new TFixtureRoot(nullptr));
  root->SetName(QStringLiteral("Form1"));
  root->FInt = 8;
  root->FDouble = 2.5;
  root->FString = QStringLiteral("Héllo");
  root->FStyles = {fsBold, fsItalic};
  auto* item = static_cast<TFixtureItem*>(root->Items()->Add());
  item->FCaption = QStringLiteral("one");
  item->FValue = 3;
  root->FOnChange = Bind<&TFixtureRoot::RootClick>(root.get());
  auto* child = new TFixtureComponent(root.get());
  child->SetName(QStringLiteral("Child1"));
  root->SetLink(child);
  auto* blob = new TFilerBlob(root.get());
  blob->SetName(QStringLiteral("Blob1"));
  blob->FBlob = QByteArray("\x01\x02", 2);
  blob->FNumbers = {7};
  blob->Lines()->Add(QStringLiteral("a"));
  blob->Lines()->Add(QStringLiteral("it's"));
  // Of what the test did not set, only Font.Name and the empty Items of Child1 appear. References
  // and handlers stand as bare names, without quotes, and an object's properties come before its
  // nested objects.
  EXPECT_EQ(TextOf(root.get()).toStdString(),
            "object Form1: TFixtureRoot\r\n"
            "  IntProp = 8\r\n"
            "  DoubleProp = 2.500000000000000000\r\n"
            "  StringProp = 'H'#233'llo'\r\n"
            "  Styles = [fsBold, fsItalic]\r\n"
            "  Font.Name = 'Sans'\r\n"
            "  Items = <\r\n"
            "    item\r\n"
            "      Caption = 'one'\r\n"
            "      Value = 3\r\n"
            "    end>\r\n"
            "  Link = Child1\r\n"
            "  OnChange = RootClick\r\n"
            "  object Child1: TFixtureComponent\r\n"
            "    Font.Name = 'Sans'\r\n"
            "    Items = <>\r\n"
            "  end\r\n"
            "  object Blob1: TFilerBlob\r\n"
            "    Lines.Strings = (\r\n"
            "      'a'\r\n"
            "      'it'#39's')\r\n"
            "    Blob = {0102}\r\n"
            "    Numbers = (\r\n"
            "      7)\r\n"
            "  end\r\n"
            "end\r\n");
}

// A user's locale with a decimal comma must not reach form files: the text would not read back.
TEST_F(Filer, FloatsAreWrittenWithAPointUnderADecimalCommaLocale) {
  TDecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale sources to build a decimal-comma locale from";
  TOwned<TFixtureRoot> root(new TFixtureRoot(nullptr));
  root->SetName(QStringLiteral("Form1"));
  root->FDouble = 1234.5;
  const QString text = TextOf(root.get());
  EXPECT_TRUE(text.contains(QStringLiteral("DoubleProp = 1234.500000000000000000"))) << text.toStdString();
  // Small enough to switch to exponent notation, which has to use the point as well.
  root->FDouble = 1.5e-30;
  EXPECT_TRUE(TextOf(root.get()).contains(QStringLiteral("DoubleProp = 1.5E-30")))
      << TextOf(root.get()).toStdString();
}

TEST_F(Filer, ReadingCreatesTheRootWhenNoneIsGiven) {
  const auto tree = MakeTree();
  TMemoryStream stream(Write(tree.get()));
  // The class name in the stream decides what is created, and the caller owns the result, hence
  // the holder around it.
  TOwned<TComponent> read(stream.ReadComponent(nullptr));
  ASSERT_TRUE(Is<TFixtureRoot>(read.get()));
  EXPECT_EQ(read->Name(), QStringLiteral("Form1"));
  EXPECT_EQ(read->ComponentCount(), 3);
}

TEST_F(Filer, DescendentLeavesOutWhatTheAncestorHas) {
  const auto ancestor = MakeTree();
  const auto descendant = MakeTree();
  descendant->FInt = 99;
  auto* extra = new TFixtureComponent(descendant.get());
  extra->SetName(QStringLiteral("Extra"));
  TMemoryStream stream;
  // Child1, Panel1 and Blob1 equal their counterparts in the ancestor and are left out altogether.
  // Links and handlers count as equal too, although they point into two different trees, and the
  // root is marked "inherited".
  stream.WriteDescendent(descendant.get(), ancestor.get());
  EXPECT_EQ(ObjectBinaryToText(stream.Bytes()).toStdString(),
            "inherited Form1: TFixtureRoot\r\n"
            "  IntProp = 99\r\n"
            "  object Extra: TFixtureComponent\r\n"
            "    Font.Name = 'Sans'\r\n"
            "    Items = <>\r\n"
            "  end\r\n"
            "end\r\n");
}

TEST_F(Filer, ReadErrorsNameComponentAndProperty) {
  // The path in a message follows the nesting, as in F.Font.Bogus, and an error inside a
  // collection item is wrapped in that of the collection property. The last three cases concern a
  // whole component and have no such prefix. "A" and "a" clash because component names ignore
  // case.
  struct Case {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"object F: TFixtureRoot\r\n  Bogus = 1\r\nend",
       "Error reading F.Bogus: Property Bogus does not exist"},
      {"object F: TFixtureRoot\r\n  Kind = fkNinth\r\nend",
       "Error reading F.Kind: Invalid property value"},
      {"object F: TFixtureRoot\r\n  IntProp = 'text'\r\nend",
       "Error reading F.IntProp: Invalid property value"},
      {"object F: TFixtureRoot\r\n  Styles = [fsBold, fsWide]\r\nend",
       "Error reading F.Styles: Invalid property element: fsWide"},
      {"object F: TFixtureRoot\r\n  OnChange = NoSuchHandler\r\nend",
       "Error reading F.OnChange: Invalid property value"},
      {"object F: TFixtureRoot\r\n  Font.Bogus = 1\r\nend",
       "Error reading F.Font.Bogus: Property Bogus does not exist"},
      {"object F: TFixtureRoot\r\n  IntProp.X = 1\r\nend",
       "Error reading F.IntProp.X: Invalid property path"},
      {"object F: TFixtureRoot\r\n  Items = <\r\n    item\r\n      Value = 'x'\r\n    end>\r\nend",
       "Error reading F.Items: Error reading TFixtureItem.Value: Invalid property value"},
      {"object F: TFixtureRoot\r\n  Link = Nobody\r\nend",
       "Error reading F.Link: Unresolved reference to Nobody"},
      {"object F: TFixtureRoot\r\n  object A: TNoSuchClass\r\n  end\r\nend",
       "Class TNoSuchClass not found"},
      {"object F: TFixtureRoot\r\n  object A: TFixtureComponent\r\n  end\r\n"
       "  object a: TFixtureComponent\r\n  end\r\nend",
       "A component named a already exists"},
      {"inherited F: TFixtureRoot\r\n  inherited Gone: TFixtureComponent\r\n  end\r\nend",
       "Ancestor for 'Gone' not found"},
  };
  for (const Case& c : cases) {
    // The conversion accepts these texts, since it checks only the syntax. Classes, properties and
    // values are first looked at when the form is read.
    const QByteArray binary = ObjectTextToBinary(QString::fromLatin1(c.Text));
    try {
      Read(binary);
      ADD_FAILURE() << "no error for " << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message)) << c.Text;
      // Reading errors are stream errors; a clashing name is the component's own error.
      EXPECT_TRUE(e.InheritsFrom(QStringLiteral("EStreamError")) ||
                  e.ClassName() == QStringLiteral("EComponentError"))
          << e.ClassName().toStdString();
    }
  }
}

TEST_F(Filer, OnErrorSkipsAndOnFindMethodRecordsHandlers) {
  // As the script form loader does: note the handler name asked for, then let the reader's
  // error for it pass and keep reading.
  const QByteArray binary = ObjectTextToBinary(QStringLiteral(
      "object F: TFixtureRoot\r\n"
      "  OnChange = ScriptHandler\r\n"
      "  Bogus = 5\r\n"
      "  IntProp = 7\r\n"
      "  object Gone: TNoSuchClass\r\n"
      "    IntProp = 1\r\n"
      "  end\r\n"
      "  object Kept: TFixtureComponent\r\n"
      "    OnQuery = RootQuery\r\n"
      "  end\r\n"
      "end\r\n"));
  TOwned<TFixtureRoot> root(new TFixtureRoot(nullptr));
  TMemoryStream stream(binary);
  // The reader is made by hand here because its callbacks have to be set before reading starts.
  TReader reader(stream);
  QStringList asked, errors;
  // Records the name and leaves the method unset, so the normal lookup on the root still counts:
  // it finds RootQuery but not ScriptHandler, which then ends up in OnError.
  reader.OnFindMethod = [&](TReader&, const String& name, TMethod&, bool&) { asked << name; };
  reader.OnError = [&](TReader&, const String& message, bool& handled) {
    errors << message;
    // Marking the error as handled makes the reader drop the faulty part and go on. Left unset,
    // the error would end the reading.
    handled = true;
  };
  reader.ReadRootComponent(root.get());
  EXPECT_EQ(asked, (QStringList{QStringLiteral("ScriptHandler"), QStringLiteral("RootQuery")}));
  EXPECT_EQ(errors, (QStringList{QStringLiteral("Error reading F.OnChange: Invalid property value"),
                                 QStringLiteral("Error reading F.Bogus: Property Bogus does not exist"),
                                 QStringLiteral("Class TNoSuchClass not found")}));
  // IntProp follows both faulty properties, so the 7 shows that the reader took up again at the
  // right place. It also shows that the IntProp = 1 of the skipped object did not land on the
  // root.
  EXPECT_EQ(root->FInt, 7);
  EXPECT_FALSE(root->FOnChange);
  // The object of the unknown class is skipped together with its contents, and its sibling is
  // still read.
  ASSERT_EQ(root->ComponentCount(), 1);
  auto* kept = static_cast<TFixtureComponent*>(root->Components(0));
  EXPECT_EQ(kept->Name(), QStringLiteral("Kept"));
  EXPECT_TRUE(kept->FOnQuery);
}

TEST_F(Filer, BrokenBinaryNeverCrashes) {
  // Only the bytes are kept; the tree is freed at the end of this statement.
  const QByteArray good = Write(MakeTree().get());
  // Stops one short of the full size, so each proper prefix has to fail, even the one that lacks
  // nothing but the final byte.
  for (int n = 0; n < good.size(); ++n) {
    try {
      Read(good.left(n));
      ADD_FAILURE() << "truncated at " << n << " was read";
    } catch (const Exception& e) {
      EXPECT_FALSE(e.Message().isEmpty());
    }
  }
  // Every byte replaced by a few values: either it still reads or it fails cleanly.
  for (int i = 0; i < good.size(); ++i) {
    for (char value : {char(0), char(1), char(0x7F), char(0xFF)}) {
      // A new copy for each value, so that exactly one byte differs from the good form.
      QByteArray bad = good;
      bad[i] = value;
      // The outcome is not checked, as a changed byte inside a string or number can still give a
      // valid form. What would fail the test is a crash or an error that does not derive from
      // Exception.
      try {
        Read(bad);
      } catch (const Exception&) {
      }
    }
  }
}

TEST_F(Filer, HostileNestingIsRefused) {
  QString text;
  // 300 levels against the limit of 200. The numbered names keep a clash of names from being
  // reported first.
  for (int i = 0; i < 300; ++i) text += QStringLiteral("object A%1: TFilerBlob\n").arg(i);
  for (int i = 0; i < 300; ++i) text += QStringLiteral("end\n");
  EXPECT_THROW(ObjectTextToBinary(text), EParserError);
  // The same depth in binary, made by hand, is refused by the reader.
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteSignature();
  for (int i = 0; i < 300; ++i) {
    writer.WriteStr(QStringLiteral("TFilerBlob"));
    writer.WriteStr(QStringLiteral("A%1").arg(i));
    // Ends only the properties. The object's list of children stays open, so the next object is
    // nested inside it.
    writer.WriteListEnd();
  }
  // 300 marks would close the open objects. With more than enough of them, reading cannot fail
  // merely because the stream ends early.
  for (int i = 0; i < 600; ++i) writer.WriteListEnd();
  try {
    stream.SetPosition(0);
    // Should reading succeed against expectation, the temporary holder still frees the component
    // before the failure is recorded.
    TOwned<TComponent>(stream.ReadComponent(nullptr));
    ADD_FAILURE();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Form nesting too deep (more than 200 levels)"));
  }
}

// Short strings (names, identifiers) hold at most 255 UTF-8 bytes. Bytes that are not UTF-8 are
// read as Windows-1252, whose characters may need more bytes: what the reader gives back must
// always be writable again.
TEST_F(Filer, ShortStringsReadAreWritableAgain) {
  // What counts is the length in UTF-8 after decoding. Byte 0x80 is the euro sign in Windows-1252
  // and takes three bytes, so 85 of them make exactly 255 and pass, while 86 make 258 and are
  // refused. 255 bytes of 0xFF become letters of two bytes each, 510 in all.
  struct Case {
    const char* Name;
    QByteArray Bytes;
    String Text;  // empty: refused
  };
  const Case cases[] = {
      {"255 ASCII", QByteArray(255, 'n'), QString(255, u'n')},
      {"85 UTF-8 letters of two bytes", QByteArray("\xC3\xBF").repeated(85),
       QString(85, QChar(0xFF))},
      {"127 UTF-8 letters of two bytes", QByteArray("\xC3\xBF").repeated(127),
       QString(127, QChar(0xFF))},
      {"85 Windows-1252 bytes", QByteArray(85, '\x80'), QString(85, QChar(0x20AC))},
      {"86 Windows-1252 euro signs", QByteArray(86, '\x80'), {}},
      {"255 Windows-1252 bytes", QByteArray(255, '\xFF'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Builds a short string by hand: one length byte, then the text. A size of 255 still fits, as
    // the cast keeps all eight bits.
    TMemoryStream stream(char(c.Bytes.size()) + c.Bytes);
    TReader reader(stream);
    if (c.Text.isEmpty()) {
      try {
        reader.ReadStr();
        ADD_FAILURE() << "read";
      } catch (const EReadError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Name too long to be streamed: ")));
      }
      continue;
    }
    const String text = reader.ReadStr();
    EXPECT_EQ(text, c.Text);
    TMemoryStream out;
    TWriter(out).WriteStr(text);
    // One length byte plus the text as UTF-8, which can be longer than what was read: the 85 bytes
    // of Windows-1252 go out as 1 + 255.
    EXPECT_EQ(out.Size(), 1 + text.toUtf8().size());
  }
}

TEST_F(Filer, VariantPropertiesKeepTypeAndValue) {
  // An integer comes back in the smallest type that holds it, 5 as varShortInt and 70000, being
  // above 32767, as varInteger. The suffixes s, c and d carry single, currency and date through
  // the text. An empty variant is not written, and the property of the new component simply stays
  // empty.
  struct Case {
    Variant Value;
    const char* Text;  // the property's line in form text; null: not written
    TVarType ReadType;
  } cases[] = {
      {Variant(), nullptr, varEmpty},
      {Variant::Null(), "Value = Null", varNull},
      {Variant(5), "Value = 5", varShortInt},
      {Variant(70000), "Value = 70000", varInteger},
      {Variant(static_cast<long long>(1) << 40), "Value = 1099511627776", varInt64},
      {Variant(2.5), "Value = 2.500000000000000000", varDouble},
      {Variant(1.5f), "Value = 1.5s", varSingle},
      {Variant(Currency{25000}), "Value = 25000c", varCurrency},
      {Variant::FromDate(45000.5), "Value = 45000.5d", varDate},
      {Variant(true), "Value = True", varBoolean},
      {Variant(QStringLiteral("naïve")), "Value = 'na'#239've'", varUString},
      {VarArrayOf({Variant(1), Variant(QStringLiteral("a"))}),
       "Value = (\r\n    1\r\n    'a')", varArray | varVariant},
  };
  for (const Case& c : cases) {
    TOwned<TFilerBlob> blob(new TFilerBlob(nullptr));
    blob->SetName(QStringLiteral("B"));
    blob->FValue = c.Value;
    const QByteArray binary = Write(blob.get());
    const String text = ObjectBinaryToText(binary);
    const String expected = c.Text ? QStringLiteral("object B: TFilerBlob\r\n  %1\r\nend\r\n")
                                         .arg(QLatin1String(c.Text))
                                   : QStringLiteral("object B: TFilerBlob\r\nend\r\n");
    EXPECT_EQ(text, expected);
    TOwned<TFilerBlob> read(new TFilerBlob(nullptr));
    // Reads from the converted text and not from the first bytes, so the type has to survive the
    // text form as well.
    TMemoryStream stream(ObjectTextToBinary(text));
    stream.ReadComponent(read.get());
    EXPECT_EQ(read->FValue.VType(), c.ReadType) << text.toStdString();
    if (!c.Value.IsArray()) {
      EXPECT_EQ(VarToStr(read->FValue), VarToStr(c.Value)) << text.toStdString();
    } else {
      // Elements count from 0, so index 1 is the second one, the string.
      EXPECT_EQ(VarToStr(read->FValue.GetElement({1})), QStringLiteral("a"));
    }
  }
}

TEST_F(Filer, SeveralComponentsAsAClipboardHoldsThem) {
  // Form text of two components, converted one object at a time, read into an existing form.
  TParser parser(QStringLiteral("object A: TFixtureComponent\r\n  Link = B\r\nend\r\n"
                                "object B: TFixtureComponent\r\n  IntProp = 2\r\nend\r\n"));
  // Each conversion takes one object from the parser and leaves it at the start of the next, so
  // the loop appends one complete binary form per object.
  TMemoryStream clipboard;
  while (parser.Token() != toEOF) clipboard.WriteBytes(ObjectTextToBinary(parser));
  // This mark tells ReadComponents that no further component follows.
  TWriter(clipboard).WriteListEnd();

  TOwned<TFixtureRoot> form(new TFixtureRoot(nullptr));
  std::vector<TComponent*> pasted;
  clipboard.SetPosition(0);
  TReader reader(clipboard);
  // The callback receives the components in the order of the stream. A names B before B has been
  // read, so its link can only be set once both exist.
  reader.ReadComponents(form.get(), form.get(), [&](TComponent* c) { pasted.push_back(c); });
  ASSERT_EQ(pasted.size(), 2u);
  auto* a = static_cast<TFixtureComponent*>(pasted[0]);
  auto* b = static_cast<TFixtureComponent*>(pasted[1]);
  EXPECT_EQ(a->Owner(), form.get());
  EXPECT_EQ(a->Link(), b);
  EXPECT_EQ(b->FInt, 2);
  EXPECT_EQ(b->FLoadedCount, 1);
  // The closing mark has been consumed as well, and nothing read ahead is left over.
  EXPECT_EQ(clipboard.Position(), clipboard.Size());
}

TEST_F(Filer, ReaderGivesBackWhatItReadAheadAndDefersReferences) {
  TMemoryStream values;
  {
    TWriter writer(values);
    writer.WriteInteger(5);
    writer.WriteString(QStringLiteral("x"));
  }
  values.SetPosition(0);
  {
    // The buffer of 64 bytes holds more than the whole stream, so the first read takes in
    // everything at once.
    TReader reader(values, 64);
    EXPECT_EQ(reader.ReadInteger(), 5);
    // The reader's own position counts only what was handed out: a type byte and one byte of
    // value. The stream underneath already stands at its end.
    EXPECT_EQ(reader.Position(), 2);
    EXPECT_EQ(values.Position(), values.Size()) << "the reader read ahead";
    // Moves the stream back to where the reader logically is. Other code may then use the stream,
    // and the reader itself can carry on with the next value.
    reader.FlushBuffer();
    EXPECT_EQ(values.Position(), 2);
    EXPECT_EQ(reader.ReadString(), QStringLiteral("x"));
  }

  // A reference to a component that does not exist yet resolves once FixupReferences runs.
  TFixtureRoot source(nullptr);
  source.SetName(QStringLiteral("Root"));
  auto* a = new TFixtureComponent(&source);
  a->SetName(QStringLiteral("A"));
  auto* b = new TFixtureComponent(&source);
  b->SetName(QStringLiteral("B"));
  a->SetLink(b);
  TMemoryStream stream;
  {
    TWriter writer(stream);
    // Writing a single component this way bypasses the root handling, so the root has to be named
    // before the component is written.
    writer.SetRoot(&source);
    writer.WriteComponent(a);
  }
  stream.SetPosition(0);
  TFixtureRoot target(nullptr);
  target.SetName(QStringLiteral("Root"));
  auto* a2 = new TFixtureComponent(&target);
  TReader reader(stream, 64);
  reader.SetRoot(&target);
  reader.SetOwner(&target);
  // The order matters from here on: BeginReferences before the read, then FixupReferences, then
  // EndReferences. Between the first two a link to an unknown name is only remembered and stays
  // null.
  reader.BeginReferences();
  reader.ReadComponent(a2);
  EXPECT_EQ(a2->Link(), nullptr);
  // Created after the read, so that only the fixup can connect the link to it, and given the name
  // the reference asks for.
  auto* b2 = new TFixtureComponent(&target);
  b2->SetName(QStringLiteral("B"));
  reader.FixupReferences();
  reader.EndReferences();
  EXPECT_EQ(a2->Link(), b2);
}

}  // namespace
