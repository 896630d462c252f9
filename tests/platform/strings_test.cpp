/*
 * Checks string lists and the packed line store they use for text. One group covers the list's own
 * rules: splitting and joining, delimited text, names and values, sorting, change events, owned
 * objects and file encodings. The other covers lines that are shared or packed, where a change to
 * one holder must not show in another. Packed results are compared with lists built line by line
 * or with a plain join, so the simple form serves as the reference.
 */
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace orv;

namespace {

QStringList Lines(const TStrings& s) { return s.ToStringList(); }

// Adds the lines one at a time instead of through SetText, so the result is a list built line by
// line. The caller owns it.
TStringList* Make(std::initializer_list<const char*> lines) {
  auto* list = new TStringList;
  for (const char* l : lines) list->Add(QString::fromUtf8(l));
  return list;
}

// Counts change events.
class TChangeCounter : public TObject {
  ORV_CLASS(TChangeCounter, TObject)
public:
  TChangeCounter() = default;
  // Both handlers take a TObject* that they ignore, as they only count the calls bound to
  // OnChanging and OnChange.
  void Changing(TObject*) { ++FChanging; }
  void Change(TObject*) { ++FChange; }
  int FChanging = 0, FChange = 0;
};

}  // namespace

ORV_IMPLEMENT_CLASS(TChangeCounter, "Tests")

TEST(Strings, TextJoinsWithLineBreaksAndSplitsAnyBreak) {
  std::unique_ptr<TStringList> s(Make({"a", "b"}));
  EXPECT_EQ(s->Text(), QStringLiteral("a\r\nb\r\n"));
  s->SetTrailingLineBreak(false);
  EXPECT_EQ(s->Text(), QStringLiteral("a\r\nb"));
  // A break ends a line rather than separating two, so "x\r\n" is one line and "\r\n" is one empty
  // line. In "a\r\r\nb" the first CR stands alone and CR LF is the second break, which leaves an
  // empty line between.
  struct Case { const char* text; QStringList lines; } cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"x\r\n", {"x"}},
      {"\r\n", {""}},
      {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"nul\0inside", {QString::fromUtf8("nul\0inside", 10)}},
  };
  for (const Case& c : cases) {
    // The text starting with "n" contains a NUL, so its length of 10 is given; without it the
    // conversion would stop after "nul". A new case that starts with "n" would be read as 10 bytes
    // too.
    const QString text =
        c.text[0] == 'n' ? QString::fromUtf8(c.text, 10) : QString::fromUtf8(c.text);
    TStringList l;
    l.SetText(text);
    EXPECT_EQ(Lines(l), c.lines) << c.text;
    // A sorted list reads the text line by line: the same lines, in their places.
    TStringList sorted, expected;
    sorted.SetSorted(true);
    expected.SetSorted(true);
    sorted.SetText(text);
    for (const QString& line : c.lines) expected.Add(line);
    EXPECT_EQ(Lines(sorted), Lines(expected)) << c.text;
  }
  TStringList custom;
  // With a break of its own the list splits at that alone, so the CR LF stays inside the second
  // line.
  custom.SetLineBreak(QStringLiteral("|"));
  custom.SetText(QStringLiteral("a|b\r\nc|"));
  EXPECT_EQ(Lines(custom), QStringList({"a", "b\r\nc"}));
}

TEST(Strings, DelimitedTextQuoting) {
  // A single empty line is written as a pair of quotes, because an empty result already means an
  // empty list. Two empty lines need no quotes, as the comma tells them apart. Blanks, tabs,
  // commas and quotes force quoting, and a quote inside is doubled.
  struct Case { QStringList lines; const char* comma; } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "b c", "d\"e", ""}, "a,\"b c\",\"d\"\"e\","},
      {{"a,b"}, "\"a,b\""},
      {{"tab\there"}, "\"tab\there\""},
      {{QStringLiteral("Größe"), "x"}, "Größe,x"},
  };
  for (const Case& c : cases) {
    TStringList l;
    l.AddStrings(c.lines);
    EXPECT_EQ(l.CommaText(), QString::fromUtf8(c.comma)) << c.comma;
  }
  TStringList strict;
  // In strict mode a blank no longer forces quotes; only the delimiter and the quote character do,
  // so "a b" is written as it is while "it's" has its quote doubled.
  strict.SetStrictDelimiter(true);
  strict.SetDelimiter(QLatin1Char(';'));
  strict.SetQuoteChar(QLatin1Char('\''));
  strict.AddStrings(QStringList({"a b", "c;d", "it's"}));
  EXPECT_EQ(strict.DelimitedText(), QStringLiteral("a b;'c;d';'it''s'"));
  EXPECT_EQ(strict.CommaText(), QStringLiteral("a b,c;d,it's"));  // , and " for CommaText only
  EXPECT_EQ(strict.Delimiter(), QLatin1Char(';'));
}

TEST(Strings, DelimitedTextReading) {
  // Outside strict mode blanks around an item are dropped and a blank also separates items, so "a
  // b" is two lines. A closing quote ends its item even with no comma after it, which makes
  // "ab"cd,e three lines. A final comma adds an empty line, an unclosed quote runs to the end, and
  // a NUL ends the reading.
  struct Case { const char* text; QStringList lines; } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a", {"a"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"a b", {"a", "b"}},
      {"  a , b ,\"c d\",\"e\"\"f\",,g,", {"a", "b", "c d", "e\"f", "", "g", ""}},
      {"\"ab\"cd,e", {"ab", "cd", "e"}},
      {"\"unclosed, still", {"unclosed, still"}},
      {"\"\"", {""}},
      {"x\0,y", {"x"}},
  };
  for (const Case& c : cases) {
    TStringList l;
    // The case starting with "x" has a NUL at index 1, where strlen would stop; passing 4 hands
    // over the ",y" behind it, so the case proves that the reader itself stops there.
    l.SetCommaText(QString::fromUtf8(c.text, c.text[0] == 'x' ? 4 : qsizetype(strlen(c.text))));
    EXPECT_EQ(Lines(l), c.lines) << c.text;
  }
  TStringList strict;
  strict.SetStrictDelimiter(true);
  strict.SetDelimiter(QLatin1Char(';'));
  // Strict reading keeps the blanks as part of the lines, yet a quoted item still protects the
  // delimiter inside it.
  strict.SetDelimitedText(QStringLiteral(" a ; b;\"c;d\""));
  EXPECT_EQ(Lines(strict), QStringList({" a ", " b", "c;d"}));
  // What is written reads back the same.
  TStringList round;
  round.AddStrings(QStringList({"", " lead", "a\"b", "x,y", "plain"}));
  TStringList back;
  back.SetCommaText(round.CommaText());
  EXPECT_EQ(Lines(back), Lines(round));
}

TEST(Strings, NamesAndValues) {
  // The lines cover a plain pair, a value that contains the separator, a line with no separator
  // and a pair with an empty name.
  std::unique_ptr<TStringList> s(Make({"a=1", "b=2=3", "c", "=empty"}));
  EXPECT_EQ(s->Names(1), QStringLiteral("b"));
  EXPECT_EQ(s->Names(2), QString());
  // Names match without regard to case, and the line is split at its first separator, so the value
  // keeps the second "=".
  EXPECT_EQ(s->Values(QStringLiteral("B")), QStringLiteral("2=3"));
  EXPECT_EQ(s->Values(QStringLiteral("c")), QString());
  EXPECT_EQ(s->ValueFromIndex(2), QString());  // no separator: no value
  EXPECT_EQ(s->ValueFromIndex(3), QStringLiteral("empty"));
  EXPECT_EQ(s->IndexOfName(QStringLiteral("A")), 0);
  // SetValues does one of three things: it replaces the line of a known name, appends a pair for
  // an unknown one, or deletes the line when the value is empty, as the next calls show in turn.
  s->SetValues(QStringLiteral("a"), QStringLiteral("9"));
  EXPECT_EQ(s->Strings(0), QStringLiteral("a=9"));
  s->SetValues(QStringLiteral("new"), QStringLiteral("x"));
  EXPECT_EQ(s->Strings(4), QStringLiteral("new=x"));
  s->SetValues(QStringLiteral("b"), QString());
  EXPECT_EQ(s->IndexOfName(QStringLiteral("b")), -1);
  s->SetValueFromIndex(0, QStringLiteral("7"));
  EXPECT_EQ(s->Strings(0), QStringLiteral("a=7"));
  // AddPair joins with the separator now in force, so the lookup finds "k" only if it splits at
  // ":" as well.
  s->SetNameValueSeparator(QLatin1Char(':'));
  s->AddPair(QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_EQ(s->Values(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(Strings, SortedListsAndDuplicates) {
  TStringList s;
  s.SetSorted(true);
  for (const char* x : {"pear", "Apple", "fig"}) s.Add(QLatin1String(x));
  EXPECT_EQ(Lines(s), QStringList({"Apple", "fig", "pear"}));
  // The list compares without regard to case, so "FIG" counts as the "fig" already at index 1, and
  // Add returns that index instead of a new one.
  EXPECT_EQ(s.Add(QStringLiteral("FIG")), 1);  // dupIgnore: the existing one
  EXPECT_EQ(s.Count(), 3);
  s.SetDuplicates(dupError);
  try {
    s.Add(QStringLiteral("pear"));
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("String list does not allow duplicates"));
  }
  s.SetDuplicates(dupAccept);
  s.Add(QStringLiteral("fig"));
  s.Add(QStringLiteral("Fig"));
  int index = -1;
  // The list is now Apple, three spellings of fig, and pear. An equal match reports the first of
  // the run, index 1; a miss reports where the text would go, so "grape" gives 4, just before
  // "pear".
  EXPECT_TRUE(s.Find(QStringLiteral("FIG"), index));
  EXPECT_EQ(index, 1);  // the first of the equal ones
  EXPECT_FALSE(s.Find(QStringLiteral("grape"), index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(s.IndexOf(QStringLiteral("PEAR")), 4);
  try {
    s.Insert(0, QStringLiteral("x"));
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Operation not allowed on sorted list"));
  }
  EXPECT_THROW(s.SetStrings(0, QStringLiteral("x")), EStringListError);
  s.SetCaseSensitive(true);  // re-sorts: lower case first among equals
  EXPECT_EQ(s.Strings(0), QStringLiteral("Apple"));
  EXPECT_EQ(s.IndexOf(QStringLiteral("PEAR")), -1);
}

TEST(Strings, UnsortedIgnoresDuplicatesSetting) {
  TStringList s;
  // The setting acts on sorted lists only; here both equal lines are accepted and no error is
  // raised.
  s.SetDuplicates(dupError);
  s.Add(QStringLiteral("a"));
  s.Add(QStringLiteral("a"));
  EXPECT_EQ(s.Count(), 2);
  s.Add(QStringLiteral("B"));
  EXPECT_EQ(s.IndexOf(QStringLiteral("b")), 2);
  s.SetCaseSensitive(true);
  EXPECT_EQ(s.IndexOf(QStringLiteral("b")), -1);
}

TEST(Strings, SortIsTheQuickSortOfTheList) {
  std::unique_ptr<TStringList> s(Make({"b", "A", "a", "c", "B", "a"}));
  s->Sort();
  // The order among lines that differ only in case is not fixed, so the joined result is lowered
  // before it is compared.
  EXPECT_EQ(Lines(*s).join(QString()).toLower(), QStringLiteral("aaabbc"));
  // An inconsistent comparison must not run off the list.
  std::unique_ptr<TStringList> t(Make({"1", "2", "3", "4", "5", "6", "7"}));
  t->CustomSort([](TStringList*, int, int) { return -1; });
  t->CustomSort([](TStringList*, int, int) { return 1; });
  EXPECT_EQ(t->Count(), 7);
  std::unique_ptr<TStringList> n(Make({"10", "9", "100"}));
  // The callback receives two indexes into the list, not the strings. Comparing as numbers puts 9
  // first, where comparing as text would put it last.
  n->CustomSort([](TStringList* l, int a, int b) {
    return l->Strings(a).toInt() - l->Strings(b).toInt();
  });
  EXPECT_EQ(Lines(*n), QStringList({"9", "10", "100"}));
}

TEST(Strings, ChangeEventsFireOncePerUpdate) {
  TChangeCounter counter;
  TStringList s;
  s.OnChange = Bind<&TChangeCounter::Change>(&counter);
  s.OnChanging = Bind<&TChangeCounter::Changing>(&counter);
  s.Add(QStringLiteral("a"));
  EXPECT_EQ(counter.FChange, 1);
  EXPECT_EQ(counter.FChanging, 1);
  // The add, the delete and the new text inside the update count as one change, so each counter
  // goes from 1 to 2.
  s.BeginUpdate();
  s.Add(QStringLiteral("b"));
  s.Delete(0);
  s.SetText(QStringLiteral("x\r\ny"));
  s.EndUpdate();
  EXPECT_EQ(counter.FChange, 2);
  EXPECT_EQ(counter.FChanging, 2);
  s.Clear();
  s.Clear();  // nothing to clear: no event
  EXPECT_EQ(counter.FChange, 3);
}

TEST(Strings, ListOperations) {
  std::unique_ptr<TStringList> s(Make({"a", "b", "c", "d"}));
  TObject marker;
  s->SetObjects(1, &marker);
  // The target index is the place after the line has been taken out: "b" leaves index 1 and ends
  // at 3. Its object has to travel with it, here and in the exchange below.
  s->Move(1, 3);
  EXPECT_EQ(Lines(*s), QStringList({"a", "c", "d", "b"}));
  EXPECT_EQ(s->IndexOfObject(&marker), 3);
  s->Exchange(0, 3);
  EXPECT_EQ(s->Objects(0), &marker);
  s->InsertObject(1, QStringLiteral("x"), &marker);
  EXPECT_EQ(s->Strings(1), QStringLiteral("x"));
  try {
    s->Strings(9);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (9)"));
  }
  EXPECT_THROW(s->Delete(-1), EStringListError);
  // The list holds five lines by now, so 7 lies past its end, and a capacity of 2 would not hold
  // the lines it has.
  EXPECT_THROW(s->Insert(7, QString()), EStringListError);
  EXPECT_THROW(s->SetCapacity(2), EStringListError);

  std::unique_ptr<TStringList> copy(new TStringList);
  // Gives the copy a delimiter of its own so that the check below can show Assign replacing it
  // with the source's comma, along with the separator ":".
  copy->SetDelimiter(QLatin1Char('|'));
  s->SetNameValueSeparator(QLatin1Char(':'));
  copy->Assign(s.get());
  EXPECT_TRUE(copy->Equals(s.get()));
  EXPECT_EQ(copy->NameValueSeparator(), QLatin1Char(':'));
  EXPECT_EQ(copy->Delimiter(), QLatin1Char(','));
  EXPECT_EQ(copy->Objects(0), &marker);
  copy->SetStrings(0, QStringLiteral("B"));
  EXPECT_FALSE(copy->Equals(s.get()));  // case counts
}

// A list hands its lines on without copying them (to another list, to ToStringList): changes
// on either side must stay on that side, and objects must stay with their lines however they
// are first given.
TEST(Strings, SharedLinesAndObjectsStayApart) {
  std::unique_ptr<TStringList> source(Make({"a", "b", "c"}));
  TStringList copy;
  copy.Assign(source.get());
  QStringList handed = source->ToStringList();
  // By now three holders have the same lines: copy, source and handed. Each of the two changes
  // must show in its own list only, and handed must keep the original three.
  copy.SetStrings(0, QStringLiteral("x"));
  source->Delete(1);
  EXPECT_EQ(Lines(copy), QStringList({"x", "b", "c"}));
  EXPECT_EQ(Lines(*source), QStringList({"a", "c"}));
  EXPECT_EQ(handed, QStringList({"a", "b", "c"}));

  TObject first, last;
  copy.SetObjects(2, &last);  // the first object, given to a line other than the first
  // Each insertion moves the object of the last line along: from index 2 to 3 here, then to 4 with
  // the next one, whose own line gets no object.
  copy.InsertObject(0, QStringLiteral("w"), &first);
  copy.Insert(1, QStringLiteral("v"));
  EXPECT_EQ(Lines(copy), QStringList({"w", "v", "x", "b", "c"}));
  EXPECT_EQ(copy.Objects(0), &first);
  EXPECT_EQ(copy.Objects(1), nullptr);
  EXPECT_EQ(copy.Objects(4), &last);
  copy.AddStrings(source.get());  // lines without objects after lines with them
  copy.AddObject(QStringLiteral("z"), &first);
  EXPECT_EQ(Lines(copy), QStringList({"w", "v", "x", "b", "c", "a", "c", "z"}));
  EXPECT_EQ(copy.IndexOfObject(&last), 4);
  EXPECT_EQ(copy.Objects(6), nullptr);
  EXPECT_EQ(copy.Objects(7), &first);
  copy.Sort();
  EXPECT_EQ(Lines(copy), QStringList({"a", "b", "c", "c", "v", "w", "x", "z"}));
  EXPECT_EQ(copy.Objects(copy.IndexOf(QStringLiteral("w"))), &first);
  EXPECT_EQ(copy.Objects(copy.IndexOf(QStringLiteral("z"))), &first);
  // Two lines read "c" after the sort and only one carries the object, so the search goes from the
  // object to the line; looking up the text could land on the other one.
  EXPECT_EQ(copy.Strings(copy.IndexOfObject(&last)), QStringLiteral("c"));

  TStringList target;
  target.Add(QStringLiteral("t"));
  target.AddStrings(&copy);  // lines with objects after lines without
  EXPECT_EQ(target.Count(), 9);
  EXPECT_EQ(target.Objects(0), nullptr);
  EXPECT_EQ(target.Objects(target.IndexOf(QStringLiteral("w"))), &first);
  EXPECT_EQ(target.Strings(target.IndexOfObject(&last)), QStringLiteral("c"));
}

// The lines read from a text share one block: each must still behave as a string of its own,
// outliving the list and changing without touching its neighbours.
TEST(Strings, LinesReadFromTextAreStringsOfTheirOwn) {
  QString first, last;
  {
    TStringList s;
    // LF followed by CR is two breaks, not one, so an empty line stands between "two" and "three".
    s.SetText(QStringLiteral("one\r\ntwo\n\rthree\rfour"));
    ASSERT_EQ(Lines(s), QStringList({"one", "two", "", "three", "four"}));
    for (int i = 0; i < s.Count(); ++i) {
      const QString line = s.Strings(i);
      EXPECT_EQ(line.utf16()[line.size()], 0) << i;  // NUL-terminated like any string
      // An empty line has to be an empty string, which Qt tells apart from a null one.
      EXPECT_FALSE(line.isNull()) << i;
    }
    s.SetStrings(1, s.Strings(1) + QStringLiteral("!"));
    QString grown = s.Strings(0);
    // Grows a copy of the first line beyond its own length. If that wrote in place, it would run
    // over "two" in the shared block.
    grown.append(QStringLiteral("-and-more-than-fits"));
    EXPECT_EQ(Lines(s), QStringList({"one", "two!", "", "three", "four"}));
    first = s.Strings(0);
    last = s.Strings(4);
  }
  // The list is gone: only these two hold the block, and changing one leaves the other.
  first.append(QStringLiteral(" plus a text longer than the rest of the block"));
  last.append(QStringLiteral("!"));
  EXPECT_EQ(first, QStringLiteral("one plus a text longer than the rest of the block"));
  EXPECT_EQ(last, QStringLiteral("four!"));
  last.clear();
  first.replace(0, 3, QStringLiteral("1"));
  EXPECT_EQ(first.left(6), QStringLiteral("1 plus"));
}

TEST(Strings, OwnsObjectsFreesThem) {
  int freed = 0;
  class TCounted : public TObject {
  public:
    // Keeps a pointer to the test's counter, which the destructor raises, so the count can still
    // be read after the objects are gone.
    explicit TCounted(int* c) : FCount(c) {}
    ~TCounted() override { ++*FCount; }
    int* FCount;
  };
  {
    // The argument makes the list own its objects. Delete frees one, Clear the two that remain,
    // and the destructor of the list frees the fourth.
    TStringList s(true);
    s.AddObject(QStringLiteral("a"), new TCounted(&freed));
    s.AddObject(QStringLiteral("b"), new TCounted(&freed));
    s.AddObject(QStringLiteral("c"), new TCounted(&freed));
    s.Delete(0);
    EXPECT_EQ(freed, 1);
    s.Clear();
    EXPECT_EQ(freed, 3);
    s.AddObject(QStringLiteral("d"), new TCounted(&freed));
  }
  EXPECT_EQ(freed, 4);
}

TEST(Strings, FilesKeepTheirEncoding) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
  // ASSERT_TRUE returns from the function around it and so needs one that returns void. That holds
  // for this lambda; the one below returns bytes and uses EXPECT_TRUE instead. The file is closed
  // when the lambda ends, before anything reads it.
  auto write = [&](const char* name, const QByteArray& bytes) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  auto read = [&](const char* name) {
    QFile f(path(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  };
  // UTF-8 with a byte-order mark keeps it; LF line ends are written back as CR LF.
  write("bom.txt", QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\nx\n"));
  TStringList s;
  s.LoadFromFile(path("bom.txt"));
  EXPECT_EQ(Lines(s), QStringList({QStringLiteral("Größe"), "x"}));
  EXPECT_TRUE(s.EncodingHasBOM());
  // No encoding is passed, so the list writes with what it remembered from loading, including the
  // mark.
  s.SaveToFile(path("bom.txt"));
  EXPECT_EQ(read("bom.txt"), QByteArray("\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e\r\nx\r\n"));
  // Bytes that are not UTF-8 read as Windows-1252, and are saved as UTF-8 without a mark.
  write("ansi.txt", QByteArray("caf\xE9 \x80\r\n"));
  // The byte E9 would start a longer UTF-8 sequence, but a blank follows it, so the text cannot be
  // UTF-8. In Windows-1252 E9 is "é" and 80 is the euro sign.
  s.LoadFromFile(path("ansi.txt"));
  EXPECT_EQ(s.Strings(0), QStringLiteral("café €"));
  s.SaveToFile(path("ansi.txt"));
  EXPECT_EQ(read("ansi.txt"), QByteArray("caf\xC3\xA9 \xE2\x82\xAC\r\n"));
  // UTF-16 with its mark round-trips.
  s.SaveToFile(path("wide.txt"), teUTF16LE, true);
  TStringList w;
  w.LoadFromFile(path("wide.txt"));
  EXPECT_EQ(w.Encoding(), teUTF16LE);
  EXPECT_EQ(w.Strings(0), QStringLiteral("café €"));
  EXPECT_THROW(s.LoadFromFile(path("missing.txt")), EFOpenError);
}

TEST(Strings, Streams) {
  TMemoryStream stream;
  stream.WriteBytes(QByteArray("skip|"));
  std::unique_ptr<TStringList> s(Make({"one", "two"}));
  s->SaveToStream(&stream);
  // Loading starts at the current position, not at the start of the stream; 5 is just behind
  // "skip|".
  stream.SetPosition(5);
  TStringList back;
  back.LoadFromStream(&stream);
  EXPECT_EQ(Lines(back), QStringList({"one", "two"}));
  EXPECT_EQ(stream.Position(), stream.Size());
}

// Lines split from a text are held packed: one byte a character where all fit in Latin-1, two
// otherwise. Every way of reading them must give the lines a plain split gives.
TEST(TextLines, SplitGivesTheLinesOfTheText) {
  const QString wide = QString::fromUtf8("\xe2\x82\xac");     // euro sign, beyond Latin-1
  const QString latin1 = QString::fromUtf8("\xc3\xa9\xc3\xbf");  // e acute, y diaeresis
  const QString nul = QString::fromUtf8("a\0b", 3);
  struct Case {
    const char* name;
    QString text;
    QStringList lines;
  } cases[] = {
      {"empty", QString(), {}},
      {"one break", QStringLiteral("\r\n"), {QString()}},
      {"breaks of each kind", QStringLiteral("a\nb\r\nc\rd"), {"a", "b", "c", "d"}},
      {"final break ends the last line", QStringLiteral("a\r\n\r\n"), {"a", ""}},
      {"CR then CR LF", QStringLiteral("a\r\r\nb"), {"a", "", "b"}},
      {"Latin-1 beyond ASCII", latin1 + QStringLiteral("\r\nx") + latin1,
       {latin1, QStringLiteral("x") + latin1}},
      {"a character beyond Latin-1", QStringLiteral("abc\r\n") + wide + QStringLiteral("\r\n"),
       {QStringLiteral("abc"), wide}},
      {"embedded NUL", nul + QStringLiteral("\n") + nul, {nul, nul}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTextLines lines = TTextLines::Split(c.text);
    // Being packed and having no list go together: List() gives null until the lines are held as
    // strings.
    EXPECT_TRUE(lines.IsPacked());
    EXPECT_EQ(lines.List(), nullptr);
    ASSERT_EQ(lines.Count(), c.lines.size());
    qsizetype total = 0;
    for (int i = 0; i < lines.Count(); ++i) {
      EXPECT_EQ(lines.Line(i), c.lines[i]) << i;
      EXPECT_EQ(lines.LineLength(i), c.lines[i].size()) << i;
      // The buffer is one character longer than the line and filled with "#", so a write past the
      // end of the line would destroy the last "#".
      QString copied(c.lines[i].size() + 1, QLatin1Char('#'));
      QChar* end = lines.CopyLine(i, copied.data());
      EXPECT_EQ(end - copied.constData(), c.lines[i].size()) << i;
      EXPECT_EQ(copied, c.lines[i] + QLatin1Char('#')) << i;  // nothing written past the line
      const QString held = QStringLiteral("held elsewhere");
      // Qt shares the characters between the two strings until one is written, so a ReadLine that
      // reused the buffer without checking would change held as well.
      QString read = held;
      lines.ReadLine(i, read);
      EXPECT_EQ(read, c.lines[i]) << i;
      EXPECT_EQ(held, QStringLiteral("held elsewhere")) << i;  // a shared buffer is left alone
      total += c.lines[i].size();
    }
    // TextLength counts the characters of the lines without their breaks, for the packed form and
    // for the list form below.
    EXPECT_EQ(lines.TextLength(), total);
    EXPECT_EQ(lines.ToStringList(), c.lines);
    // Equality has to compare the lines and not how they are stored: the left side is packed and
    // the right side holds a list.
    EXPECT_TRUE(lines == TTextLines(c.lines));
    EXPECT_EQ(TTextLines(c.lines).TextLength(), total);
  }
  EXPECT_FALSE(TTextLines::Split(QStringLiteral("a\r\nb")) == TTextLines::Split(QStringLiteral("a\r\nc")));
  // The shorter text is the beginning of the longer one, so a comparison that ignored the number
  // of lines would call them equal.
  EXPECT_FALSE(TTextLines::Split(QStringLiteral("a")) == TTextLines::Split(QStringLiteral("a\r\nb")));
}

// Joined lines are the lines with the break after each, after the last only when asked for,
// whether packed or held as a list; a list's Text is that join with its own break.
TEST(TextLines, JoinPutsTheBreakAfterTheLines) {
  const QString wide = QString::fromUtf8("\xe2\x82\xac");
  struct Case {
    const char* name;
    QString text;
  } cases[] = {
      {"empty", QString()},
      {"one empty line", QStringLiteral("\r\n")},
      {"empty lines", QStringLiteral("\r\n\r\n\r\n")},
      {"lines", QStringLiteral("ab\r\nc\r\n\r\nd")},
      {"a character beyond Latin-1", QStringLiteral("x\r\ny") + wide},
  };
  for (const Case& c : cases) {
    // The empty break is a case of its own: the lines run together, and the trailing setting then
    // makes no difference.
    for (const QString& lineBreak : {QStringLiteral("\r\n"), QStringLiteral("|"), QString()}) {
      for (const bool trailing : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + ", break '" + lineBreak.toStdString() +
                     (trailing ? "', trailing" : "', none trailing"));
        const TTextLines packed = TTextLines::Split(c.text);
        const QStringList list = packed.ToStringList();
        QString expected;
        // Builds the reference from single lines, adding the break after the last one only when
        // trailing is set.
        for (int i = 0; i < list.size(); ++i) {
          expected += list[i];
          if (trailing || i + 1 < list.size()) expected += lineBreak;
        }
        EXPECT_EQ(packed.Join(lineBreak, trailing), expected);
        EXPECT_EQ(TTextLines(list).Join(lineBreak, trailing), expected);
        TStringList read;
        read.SetText(c.text);
        read.SetLineBreak(lineBreak);
        read.SetTrailingLineBreak(trailing);
        EXPECT_EQ(read.Text(), expected);
      }
    }
  }
  // Writing stops at the first line end that reaches the stop, never within a line.
  const TTextLines lines = TTextLines::Split(QStringLiteral("ab\r\nc\r\nd"));
  QString out(12, QLatin1Char('#'));
  // The stop lies one character in, inside "ab". The line is still finished and its break written,
  // so the end is at 4 and the rest of the buffer keeps its "#".
  QChar* end = lines.WriteJoined(out.data(), out.constData() + 1, u"\r\n");
  EXPECT_EQ(end - out.constData(), 4);
  EXPECT_EQ(out, QStringLiteral("ab\r\n########"));
}

// A list read from a text holds its lines packed until it changes. Whatever is done to it, it
// must end as a list built line by line ends after the same steps.
TEST(Strings, ListsReadFromTextBehaveAsListsBuiltLineByLine) {
  // It is static so that the steps can use it without capturing it, and so that both lists are
  // given the same object for the comparison of Objects.
  static TObject marker;
  struct Case {
    const char* name;
    std::function<void(TStringList&)> step;
  } cases[] = {
      {"add", [](TStringList& l) { l.Add(QStringLiteral("e")); }},
      {"insert first", [](TStringList& l) { l.Insert(0, QStringLiteral("e")); }},
      {"delete", [](TStringList& l) { l.Delete(1); }},
      {"put", [](TStringList& l) { l.SetStrings(2, QStringLiteral("C")); }},
      {"exchange", [](TStringList& l) { l.Exchange(0, 3); }},
      {"move", [](TStringList& l) { l.Move(0, 2); }},
      {"sort", [](TStringList& l) { l.Sort(); }},
      {"sorted, then add", [](TStringList& l) { l.SetSorted(true); l.Add(QStringLiteral("b2")); }},
      {"object on a line", [](TStringList& l) { l.SetObjects(2, &marker); }},
      {"object, then delete before it",
       [](TStringList& l) { l.SetObjects(2, &marker); l.Delete(0); }},
      {"clear, then add", [](TStringList& l) { l.Clear(); l.Add(QStringLiteral("z")); }},
      {"capacity", [](TStringList& l) { l.SetCapacity(100); l.Add(QStringLiteral("z")); }},
      {"values", [](TStringList& l) { l.SetValues(QStringLiteral("k"), QStringLiteral("v")); }},
      {"text again", [](TStringList& l) { l.SetText(QStringLiteral("p\r\nq")); }},
      {"comma text", [](TStringList& l) { l.SetCommaText(l.CommaText() + QStringLiteral(",x")); }},
      {"add own lines", [](TStringList& l) { l.AddStrings(&l); }},
      {"lines added to a copy stay there", [](TStringList& l) {
         // The copy shares its lines with the list at first. Adding to it and deleting from it
         // must leave the list alone, which then gains one line, "copy only".
         TStringList copy;
         copy.Assign(&l);
         copy.Add(QStringLiteral("copy only"));
         copy.Delete(0);
         l.Add(copy.Strings(copy.Count() - 1));
       }},
      {"custom sort", [](TStringList& l) {
         l.CustomSort([](TStringList* AList, int A, int B) {
           // Comparing B with A instead of A with B sorts in descending order.
           return AList->Strings(B).compare(AList->Strings(A));
         });
       }},
  };
  // The fourth line is "été": beyond ASCII but within Latin-1.
  const QString text = QString::fromUtf8("d\r\nb\r\nk=1\r\n\xc3\xa9t\xc3\xa9\r\na");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList read;
    read.SetText(text);
    // The comparison means something only if this list starts out packed; otherwise two lists of
    // the same kind would be compared.
    ASSERT_TRUE(read.Lines().IsPacked());
    std::unique_ptr<TStringList> built(Make({"d", "b", "k=1", "\xc3\xa9t\xc3\xa9", "a"}));
    c.step(read);
    c.step(*built);
    EXPECT_EQ(Lines(read), Lines(*built));
    EXPECT_EQ(read.Text(), built->Text());
    EXPECT_GE(read.Capacity(), read.Count());
    for (int i = 0; i < read.Count(); ++i) EXPECT_EQ(read.Objects(i), built->Objects(i)) << i;
    // The last probe is "ÉTÉ", which matches "été" only if case is ignored beyond ASCII too. The
    // others cover lines that are there, missing or added by some of the steps.
    for (const char* probe : {"a", "k", "z", "\xc3\x89T\xc3\x89"}) {
      const QString s = QString::fromUtf8(probe);
      EXPECT_EQ(read.IndexOf(s), built->IndexOf(s)) << probe;
      int readAt = -1, builtAt = -1;
      // Many of these lists are not sorted, so no particular answer is expected from Find, just
      // the same result and the same index from both lists.
      EXPECT_EQ(read.Find(s, readAt), built->Find(s, builtAt)) << probe;
      EXPECT_EQ(readAt, builtAt) << probe;
    }
  }
}

// Lines handed on (to another list, to a holder of TTextLines) are shared, and no change of
// the list reaches them.
TEST(Strings, HandedOnLinesKeepWhatTheyWere) {
  TStringList source;
  source.SetText(QStringLiteral("one\r\ntwo\r\nthree"));
  // Taken before any change, so it has to go on showing the three lines of the text while source
  // and shared each go their own way.
  const TTextLines handed = source.Lines();
  TStringList shared;
  shared.AddLines(handed);
  EXPECT_TRUE(shared.Lines() == handed);
  source.SetStrings(0, QStringLiteral("ONE"));
  source.Delete(2);
  shared.Add(QStringLiteral("four"));
  EXPECT_EQ(handed.ToStringList(), QStringList({"one", "two", "three"}));
  EXPECT_EQ(Lines(source), QStringList({"ONE", "two"}));
  EXPECT_EQ(Lines(shared), QStringList({"one", "two", "three", "four"}));

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.AddLines(handed);  // goes to its places
  EXPECT_EQ(Lines(sorted), QStringList({"one", "three", "two"}));
  TStringList fromList;
  fromList.Add(QStringLiteral("x"));
  // Here both sides hold their lines as lists, and the new ones go behind the line already there.
  fromList.AddLines(TTextLines(QStringList({"y", "z"})));
  EXPECT_EQ(Lines(fromList), QStringList({"x", "y", "z"}));
}
