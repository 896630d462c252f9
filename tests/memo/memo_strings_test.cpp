// The line list: line splitting and tab expansion on entry, per-line properties, offsets and
// sums over chunked storage, update brackets, and files kept byte for byte.

#include "source/memo/memo_strings.h"

#include "platform/rtl/exceptions.h"
#include "tests/memo/memo_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

// The length is found by scanning for the terminating zero, so a literal passed here ends at its
// first zero character.
QString U(const char16_t* S) { return QStringView(S).toString(); }

// Collects what Strings returns, which is the text as shown: for a line loaded through an editor a
// tab appears here as blanks, while FileText still gives the tab.
QStringList LinesOf(const TScrMemoStrings& L) {
  QStringList out;
  for (int i = 0; i < L.Count(); ++i) out << L.Strings(i);
  return out;
}

// Records what the list asks of an attached editor.
class TFakeLink : public TScrMemoLinesLink {
public:
  // Keeps a reference to the list because LinkDeleteLine calls back into it; the tests therefore
  // declare the list before the link.
  explicit TFakeLink(TScrMemoStrings& AList) : List(AList) {}
  TScrMemoStrings& List;
  // A tab becomes this many blanks wherever it stands, not a jump to the next tab stop: "a\tb"
  // turns into a, four blanks and b, although column 4 is only three columns after the a.
  int TabSize = 4;
  QStringList Calls;
  int LinkTabSize() const override { return TabSize; }
  void LinkClearSelection() override { Calls << "ClearSelection"; }
  void LinkReclampCaret() override { Calls << "Reclamp"; }
  void LinkShiftBookmarks(int I, int D) override {
    Calls << QString("Bookmarks %1 %2").arg(I).arg(D);
  }
  void LinkShiftMarkers(int I, int D) override { Calls << QString("Markers %1 %2").arg(I).arg(D); }
  // Not recorded, and neither is LinkRepaint, so the exact comparisons of Calls below say nothing
  // about how often these two are called.
  void LinkLineChanged(int) override {}
  // With an editor attached, the list hands a deletion to the link, and the link asks the list to
  // carry it out. The nested Delete has to remove the line itself: another trip through the link
  // would record a second DeleteLine.
  void LinkDeleteLine(int I) override {
    Calls << QString("DeleteLine %1").arg(I);
    List.Delete(I);
  }
  void LinkCleared() override { Calls << "Cleared"; }
  void LinkBeforeLoad() override { Calls << "BeforeLoad"; }
  void LinkAfterLoad() override { Calls << "AfterLoad"; }
  void LinkBeforeSave() override { Calls << "BeforeSave"; }
  void LinkAfterSave(bool W) override { Calls << (W ? "AfterSave" : "SaveFailed"); }
  void LinkRepaint() override {}
};

TEST(MemoStrings, AddSplitsAndExpandsTabsOnlyWithAnEditor) {
  struct Case { const char* Name; QString Input; bool Linked; QStringList Expected; };
  const Case cases[] = {
      {"tab expanded", "a\tb", true, {"a    b"}},
      {"tab kept without editor", "a\tb", false, {"a\tb"}},
      {"CR LF splits", "x\r\ny", true, {"x", "y"}},
      {"lone CR splits", "x\ry", true, {"x", "y"}},
      {"lone LF dropped", "x\ny", true, {"xy"}},
      {"plain list keeps breaks", "x\r\ny", false, {"x\r\ny"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TScrMemoStrings list;
    TFakeLink link(list);
    // Attached before the text is added, since splitting and tab expansion take place on entry and
    // depend on whether a link is there.
    if (c.Linked) list.SetMemo(&link);
    list.Add(c.Input);
    EXPECT_EQ(LinesOf(list), c.Expected);
  }
}

TEST(MemoStrings, InsertSplitsAtCrLfAndTellsTheEditor) {
  TScrMemoStrings list;
  // These lines are added before the link is attached, so Calls holds only what the Insert below
  // causes.
  for (const char* s : {"0", "1", "2", "3"}) list.Add(s);
  TFakeLink link(list);
  list.SetMemo(&link);
  list.Insert(2, "a\r\nb\tc");
  EXPECT_EQ(LinesOf(list), QStringList({"0", "1", "a", "b    c", "2", "3"}));
  // The two new lines shift bookmarks one line at a time, at 2 and then at 3, while markers are
  // shifted once for the whole block of two, after the caret has been put back in range.
  EXPECT_EQ(link.Calls, QStringList({"ClearSelection", "Bookmarks 2 1", "Bookmarks 3 1",
                                     "Reclamp", "Markers 2 2"}));
}

TEST(MemoStrings, PropertiesRideWithTheirLine) {
  TScrMemoStrings list;
  for (const char* s : {"a", "b", "c"}) list.Add(s);
  // The pointer is kept to check identity: each later step must leave this very record with its
  // line, not a copy with equal values.
  TLineProp* prop = list.CreateLineProp(1);
  prop->BreakPoint = true;
  prop->Modified = lmModified;
  list.SetStrings(1, "changed");
  EXPECT_EQ(list.GetLineProp(1), prop) << "Put keeps the line's properties";
  EXPECT_TRUE(list.GetLineProp(1)->BreakPoint);

  TObject object;
  // Setting an object on a line that already has properties must fill the existing record; a fresh
  // one would lose the breakpoint checked below.
  list.SetObjects(1, &object);
  EXPECT_EQ(list.GetLineProp(1), prop);
  EXPECT_EQ(list.Objects(1), &object);
  EXPECT_TRUE(prop->BreakPoint);

  list.Insert(0, "new");
  EXPECT_EQ(list.GetLineProp(2), prop);
  EXPECT_EQ(list.GetLineProp(0), nullptr) << "inserted lines have no properties";
  list.Delete(0);
  EXPECT_EQ(list.GetLineProp(1), prop);
  // With three lines left, reading outside 0 to 2 yields null for properties and objects alike,
  // whereas creating a record at index 3 throws.
  EXPECT_EQ(list.GetLineProp(-1), nullptr);
  EXPECT_EQ(list.GetLineProp(3), nullptr);
  EXPECT_EQ(list.Objects(7), nullptr);
  EXPECT_THROW(list.CreateLineProp(3), EStringListError);
}

TEST(MemoStrings, AddingWithoutObjectsCreatesNoProperties) {
  TScrMemoStrings list;
  for (int i = 0; i < 2000; ++i) list.Add(QString::number(i));
  // Looking up properties must not create them either. The assertion ends the test at the first
  // failure rather than reporting up to 2000 of them.
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(list.GetLineProp(i), nullptr);
}

TEST(MemoStrings, UpdateBracketFiresNoEvents) {
  struct TCounter : TObject {
    int Changes = 0;
    void Change(TObject*) { ++Changes; }
  } counter;
  TScrMemoStrings list;
  list.OnChange = Bind<&TCounter::Change>(&counter);
  // Both events feed the same counter, so the final value of 1 means that an Add outside a bracket
  // fires one of the two, not both.
  list.OnChanging = Bind<&TCounter::Change>(&counter);
  list.BeginUpdate();
  list.Add("a");
  list.Add("b");
  list.EndUpdate();
  // Checked after EndUpdate, so this covers the closing of the bracket as well as the two Adds
  // within it: no event is made up for afterwards.
  EXPECT_EQ(counter.Changes, 0);
  EXPECT_EQ(list.LockCount(), 0);
  list.Add("c");
  EXPECT_EQ(counter.Changes, 1);
}

TEST(MemoStrings, RealCountAndText) {
  TScrMemoStrings list;
  EXPECT_EQ(list.RealCount(), 0);
  list.Add("");
  // A single empty line counts as no text at all, but a single blank is already content and counts
  // as one line.
  EXPECT_EQ(list.RealCount(), 0);
  list.SetStrings(0, " ");
  EXPECT_EQ(list.RealCount(), 1);
  // SetText splits at a lone LF even without an editor, unlike Add. Text then joins with CR LF
  // whatever breaks came in, and puts one after the last line unless the trailing break is turned
  // off.
  list.SetText("a\nb\r\nc");
  EXPECT_EQ(LinesOf(list), QStringList({"a", "b", "c"}));
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n");
  list.SetTrailingLineBreak(false);
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc");
}

TEST(MemoStrings, DeleteThroughTheEditorAndOutOfRange) {
  TScrMemoStrings list;
  for (const char* s : {"a", "b"}) list.Add(s);
  // Deleting outside the range is ignored without an exception, unlike Strings and SetStrings,
  // which throw at the end of this test.
  list.Delete(5);
  list.Delete(-1);
  EXPECT_EQ(list.Count(), 2);
  TFakeLink link(list);
  list.SetMemo(&link);
  list.Delete(0);
  // Exactly one entry: the Delete made from within LinkDeleteLine removes the line without asking
  // the link again.
  EXPECT_EQ(link.Calls, QStringList({"DeleteLine 0"}));
  EXPECT_EQ(LinesOf(list), QStringList({"b"}));
  EXPECT_THROW(list.Strings(1), EStringListError);
  EXPECT_THROW(list.SetStrings(-1, "x"), EStringListError);
}

TEST(MemoStrings, OffsetsOfTwoShortLines) {
  TScrMemoStrings list;
  list.Add("ab");
  list.Add("cde");
  EXPECT_EQ(list.TextFromPos(1, 1), 5);
  EXPECT_EQ(list.TextFromPos(9, 0), 2) << "a column past the end counts as the end";
  EXPECT_EQ(list.TextFromPos(0, 7), 7) << "missing lines add nothing";
  struct Case { int64_t Pos; int X, Y; };
  for (const Case& c : {Case{5, 1, 1}, Case{2, 2, 0}, Case{3, 3, 0}, Case{9, 0, 0},
                        Case{-1, 0, 0}, Case{0, 0, 0}, Case{4, 0, 1}, Case{7, 3, 1}}) {
    // Starting from -1 shows that PosFromText writes both results even when it answers 0,0.
    int x = -1, y = -1;
    list.PosFromText(c.Pos, x, y);
    EXPECT_EQ(x, c.X) << "offset " << c.Pos;
    EXPECT_EQ(y, c.Y) << "offset " << c.Pos;
  }
}

TEST(MemoStrings, ContinuationLinesHaveNoLineBreak) {
  TScrMemoStrings list;
  list.Add(QString(80, 'a'));
  list.Add(QString(20, 'b'));
  list.Add("next");
  list.SetWrapped(1, true);
  EXPECT_EQ(list.TextFromPos(0, 2), 102);
  EXPECT_EQ(list.TextFromPos(0, 1), 80);
  int x, y;
  list.PosFromText(85, x, y);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(list.WrappedBefore(2), 1);
  EXPECT_EQ(list.TextLength(), 106);
}

// The sums must agree with a walk over a plain copy through any mix of edits that moves lines
// across chunk boundaries, splits and merges chunks.
TEST(MemoStrings, SumsAgreeWithAPlainWalkThroughRandomEdits) {
  // The fixed seed makes a failing run repeat with the same edits.
  std::mt19937 rng(17);
  TScrMemoStrings list;
  std::vector<QString> plain;
  std::vector<bool> wrapped;
  // Lengths run from 0 to 11, so empty lines, which share their offset with what follows, occur
  // too.
  auto randomText = [&] { return QString(int(rng() % 12), QChar('a' + int(rng() % 26))); };
  for (int step = 0; step < 6000; ++step) {
    // Of ten steps about five insert, three delete, one replaces and one sets the wrapped flag.
    // The list thus gains about one line in five steps and ends near 1200 lines.
    const int op = int(rng() % 10);
    const int n = int(plain.size());
    if (op < 5 || n == 0) {
      // One more than the last index is allowed, so that appending at the end is also tried.
      const int at = n ? int(rng() % (n + 1)) : 0;
      const QString s = randomText();
      list.DoInsert(at, s);
      plain.insert(plain.begin() + at, s);
      wrapped.insert(wrapped.begin() + at, false);
    } else if (op < 8) {
      const int at = int(rng() % n);
      list.Delete(at);
      plain.erase(plain.begin() + at);
      wrapped.erase(wrapped.begin() + at);
    } else if (op < 9) {
      const int at = int(rng() % n);
      const QString s = randomText();
      list.SetStrings(at, s);
      plain[size_t(at)] = s;
    } else {
      const int at = int(rng() % n);
      const bool w = rng() % 2;
      list.SetWrapped(at, w);
      wrapped[size_t(at)] = w;
    }
    // The check asks for the position of each character, so it runs on every 97th step only.
    if (step % 97 != 0) continue;
    ASSERT_EQ(list.Count(), int(plain.size()));
    int64_t offset = 0;
    int widest = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      if (i > 0 && !wrapped[i]) offset += 2;
      ASSERT_EQ(list.Strings(int(i)), plain[i]);
      ASSERT_EQ(list.TextFromPos(0, int(i)), offset) << "line " << i;
      // The offset of the line's end is not asked for: if the next line is a continuation, the
      // same offset is also that line's start.
      for (int x = 0; x < plain[i].size(); ++x) {
        int px, py;
        list.PosFromText(offset + x, px, py);
        ASSERT_EQ(py, int(i));
        ASSERT_EQ(px, x);
      }
      offset += plain[i].size();
      widest = std::max(widest, int(plain[i].size()));
    }
    ASSERT_EQ(list.TextLength(), offset);
    ASSERT_EQ(list.MaxLength(), widest);
  }
}

// Each test gets a fixture of its own and with it an empty temporary folder, which is removed when
// the fixture is destroyed.
class MemoFiles : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // The name is fixed, so a second call replaces the first file. Opened without the Text flag, the
  // file takes the breaks untranslated, and the QFile closes on return, so the bytes are written
  // before a list loads them.
  QString Write(const QByteArray& Bytes) {
    const QString name = Dir.filePath("f.nc");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return name;
  }
  QByteArray Read(const QString& Name) {
    QFile f(Name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};

TEST_F(MemoFiles, UneditedFilesAreSavedByteForByte) {
  struct Case { const char* Name; QByteArray Bytes; QStringList Lines; };
  // Without a mark, one sequence that is not valid UTF-8 makes the whole file Windows-1252: in
  // "Windows-1252 after UTF-8" the bytes C3 A9 of the first line read as two characters because of
  // the lone E9 below. The UTF-16 texts give their length explicitly, as a plain literal would end
  // at its first zero byte.
  const Case cases[] = {
      {"CR LF with final break", "G0 X1\r\nG1 Y2\r\n", {"G0 X1", "G1 Y2"}},
      {"CR LF without final break", "G0 X1\r\nG1 Y2", {"G0 X1", "G1 Y2"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"LF without final break", "a\nb", {"a", "b"}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"empty file", "", {}},
      {"one line break", "\r\n", {""}},
      {"empty last line", "a\r\n\r\n", {"a", ""}},
      {"tabs kept without editor", "a\tb\n", {"a\tb"}},
      {"UTF-8 with mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n", {"\u00E9t\u00E9"}},
      {"UTF-8 without mark", "\xC3\xA9\n", {"\u00E9"}},
      {"a mark inside is a character", "a\n\xEF\xBB\xBF\xEF\xBB\xBF" "b\n",
       {"a", QString(2, QChar(0xFEFF)) + "b"}},
      {"Windows-1252", "\xE9t\xE9 \x80\r\n", {"\u00E9t\u00E9 \u20AC"}},
      {"Windows-1252 after plain lines", "G0\r\nG1\r\n\xE9\r\n", {"G0", "G1", "\u00E9"}},
      {"UTF-8 after plain lines", "G0\r\nG1\r\n\xC3\xA9\r\n", {"G0", "G1", "\u00E9"}},
      {"Windows-1252 after UTF-8", "\xC3\xA9\n\xE9\n", {"\u00C3\u00A9", "\u00E9"}},
      {"UTF-16 LE", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0", 10), {"a", "b"}},
      {"UTF-16 BE", QByteArray("\xFE\xFF\0a\0\n", 6), {"a"}},
      {"mixed CR LF and LF", "a\r\nb\nc\r\nd\n", {"a", "b", "c", "d"}},
      {"mixed, LF first, no final break", "a\nb\r\n\r\nc", {"a", "b", "", "c"}},
      {"a CR among LFs", "a\nb\rc\n", {"a", "b", "c"}},
      {"mixed Windows-1252", "\xE9\r\nb\n\xE9\n", {"\u00E9", "b", "\u00E9"}},
      {"mixed UTF-16 LE", QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0\n\0", 12), {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = Write(c.Bytes);
    TScrMemoStrings list;
    list.LoadFromFile(name);
    EXPECT_EQ(LinesOf(list), c.Lines);
    // Saved under another name, so that reading it back cannot simply find the bytes of the
    // original file.
    const QString copy = Dir.filePath("copy.nc");
    list.SaveToFile(copy);
    EXPECT_EQ(Read(copy), c.Bytes);
  }
}

// Bytes that are no character of the file's encoding (after a UTF-8 mark, a byte that is no
// UTF-8; in UTF-16, a stray last byte) and tabs: saved as loaded, and an edited line keeps them
// where the edit leaves them, with or without an editor attached. Giving the line its old text
// back gives back its old bytes.
TEST_F(MemoFiles, AnEditedLineKeepsTheBytesItsEditLeavesInEveryEncoding) {
  struct Case {
    const char* Name;
    QByteArray Bytes;
    int Line;
    QString Text;    // the line as scripts read it
    QString Edited;  // the text it is given
    QByteArray Saved;
  };
  const QByteArray bom = "\xEF\xBB\xBF";
  // Bytes that never occur in UTF-8, an overlong form, a surrogate, a value above U+10FFFF, and
  // lead or continuation bytes without their partners. The blanks between them are valid and keep
  // the groups apart.
  const QByteArray invalid = "\xFF \xFE \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 \xC3 \x80 \xE2\x82";
  // Each invalid byte reads as one Windows-1252 character, so three bad bytes make three
  // characters: 0x80 shows as U+20AC and 0x82 as U+201A.
  const QString invalidText = QString::fromUtf16(
      u"\u00FF \u00FE \u00C0\u00AF \u00ED\u00A0\u20AC \u00F4\u0090\u20AC\u20AC \u00C3 \u20AC "
      u"\u00E2\u201A");
  // An octal escape takes at most three digits, so \0001 is a zero byte followed by the digit 1.
  // The lone A at the end is half a UTF-16 unit and reads as U+FFFD.
  const QByteArray le("\xFF\xFEX\0001\0\r\0\n\0Y\0" "A", 13);
  const QByteArray be("\xFE\xFF\0X\0001\0\n\0Y" "A", 11);
  // What counts is where a character came from, not how it looks. In the case with a new accented
  // letter, the first U+00FF was loaded from the byte FF and is saved as FF, while the same letter
  // typed behind it is saved as C3 BF. Literals are split where a hex escape would otherwise take
  // in the next letter, as in "\xFF" "B".
  const Case cases[] = {
      {"UTF-8 mark, 0xFF", bom + "G01 X1\nN2 \xFF Y1\n", 1, U(u"N2 \u00FF Y1"), U(u"N2 \u00FF Y2."),
       bom + "G01 X1\nN2 \xFF Y2.\n"},
      {"UTF-8 mark, every kind of invalid sequence", bom + "N3 (" + invalid + ") X5\r\n", 0,
       "N3 (" + invalidText + ") X5", "N3 (" + invalidText + ") X6.",
       bom + "N3 (" + invalid + ") X6.\r\n"},
      {"UTF-8 mark, blanks taken out between", bom + "A\xFF B\x80 C\xC3\xA9\n", 0,
       U(u"A\u00FF B\u20AC C\u00E9"), U(u"A\u00FFB\u20ACC\u00E9"), bom + "A\xFF" "B\x80" "C\xC3\xA9\n"},
      {"UTF-8 mark, a new accented letter is UTF-8", bom + "\xFF X1", 0, U(u"\u00FF X1"),
       U(u"\u00FF X1 \u00FF"), bom + "\xFF X1 \xC3\xBF"},
      {"UTF-8 mark, mixed line breaks", bom + "a\r\n\xFF\nb\r\xFE\r\n", 1, U(u"\u00FF"),
       U(u"\u00FF!"), bom + "a\r\n\xFF!\nb\r\xFE\r\n"},
      {"Windows-1252", "G0 \xE9\r\nX1 \x81\r\n", 1, U(u"X1 \u0081"), U(u"X2 \u0081"),
       "G0 \xE9\r\nX2 \x81\r\n"},
      {"UTF-16 LE, stray last byte", le, 1, U(u"Y\uFFFD"), U(u"Z\uFFFD"),
       QByteArray("\xFF\xFEX\0001\0\r\0\n\0Z\0" "A", 13)},
      {"UTF-16 BE, stray last byte", be, 1, U(u"Y\uFFFD"), U(u"YY\uFFFD"),
       QByteArray("\xFE\xFF\0X\0001\0\n\0Y\0Y" "A", 13)},
      {"tabs", "\tG0\tX1\t(A\tB)\n", 0, "\tG0\tX1\t(A\tB)", "\tG0\tX11.\t(A\tB)",
       "\tG0\tX11.\t(A\tB)\n"},
      {"UTF-8 mark, tab and 0xFF", bom + "\tX1 (\xFF)", 0, U(u"\tX1 (\u00FF)"),
       U(u"\tX2 (\u00FF)"), bom + "\tX2 (\xFF)"},
  };
  for (const Case& c : cases) {
    for (const bool withEditor : {false, true}) {
      SCOPED_TRACE(QString("%1%2").arg(c.Name, withEditor ? ", editor" : "").toStdString());
      TScrMemoStrings list;
      TFakeLink link(list);
      if (withEditor) list.SetMemo(&link);
      list.LoadFromBytes(c.Bytes);
      EXPECT_EQ(list.SaveToBytes(), c.Bytes);
      ASSERT_EQ(list.FileText(c.Line), c.Text);
      list.SetFileText(c.Line, c.Edited);
      EXPECT_EQ(list.FileText(c.Line), c.Edited);
      EXPECT_EQ(list.SaveToBytes(), c.Saved);
      // Putting back the text the line shows must change nothing. With an editor that text has
      // blanks in place of tabs, so storing it as given would lose the tabs.
      list.SetStrings(c.Line, list.Strings(c.Line));
      EXPECT_EQ(list.SaveToBytes(), c.Saved);
      list.SetFileText(c.Line, c.Text);
      EXPECT_EQ(list.SaveToBytes(), c.Bytes);
    }
  }
}

// What the editor puts into a line kept in its bytes (typing, an undo) is compared with what
// the line shows: the bytes of what it leaves stay.
TEST_F(MemoFiles, TypingInALineKeptInItsBytesKeepsTheRest) {
  TScrMemoStrings list;
  TFakeLink link(list);
  list.SetMemo(&link);
  list.LoadFromBytes("\xEF\xBB\xBF\tN2 \xFF Y1\tX1\n");
  const QString shown = list.Strings(0);
  EXPECT_EQ(shown, QString::fromUtf16(u"    N2 \u00FF Y1    X1"));
  // Two separate changes arrive in one call, with a tab between them. Comparing only the common
  // start and end of the old and new text would take that tab for changed and save it as four
  // blanks.
  list.SetStrings(0, QString(shown).replace("Y1", "Y22").replace("X1", "X3"));
  EXPECT_EQ(list.SaveToBytes(), QByteArray("\xEF\xBB\xBF\tN2 \xFF Y22\tX3\n"));
  list.SetStrings(0, shown);
  EXPECT_EQ(list.SaveToBytes(), QByteArray("\xEF\xBB\xBF\tN2 \xFF Y1\tX1\n"));
}

// A line's state gives it back exactly: bytes, tabs and its own line break, in place and
// inserted again after it was deleted.
TEST_F(MemoFiles, LineStatesGiveLinesBackExactly) {
  // Four lines with the breaks CR LF, LF, CR LF and CR; among them are tabs, a byte that is no
  // UTF-8 and a valid two-byte letter, so a state that drops one of these shows up in the saved
  // bytes.
  const QByteArray bytes = "\xEF\xBB\xBF" "a\r\n\tb \xFF\nc\xC3\xA9\r\n\td\r";
  for (const bool withEditor : {false, true}) {
    SCOPED_TRACE(withEditor ? "editor" : "no editor");
    TScrMemoStrings list;
    TFakeLink link(list);
    if (withEditor) list.SetMemo(&link);
    list.LoadFromBytes(bytes);
    QList<TScrMemoStrings::TLineState> states;
    for (int i = 0; i < list.Count(); ++i) states << list.LineState(i);
    list.SetFileText(1, "changed");
    list.SetFileText(2, "changed too");
    list.Delete(3);
    list.Delete(0);
    EXPECT_NE(list.SaveToBytes(), bytes);
    EXPECT_NE(list.LineState(0), states[1]);
    list.SetLineState(0, states[1]);
    list.SetLineState(1, states[2]);
    // Inserting at the top first brings the list back to three lines, so that index 3 is then the
    // end.
    list.InsertLineState(0, states[0]);
    list.InsertLineState(3, states[3]);
    EXPECT_EQ(list.SaveToBytes(), bytes);
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.LineState(i), states[i]) << i;
  }
}

TEST_F(MemoFiles, AnotherEncodingTakesKeptLinesOverAsText) {
  TScrMemoStrings list;
  list.LoadFromBytes("\xEF\xBB\xBFX \xFF\n");
  // Only the encoding is changed in the copy; the break found on loading stays, so the line still
  // ends in LF.
  TTextFileFormat format = list.FileFormat();
  format.Encoding = teUTF16LE;
  list.SetFileFormat(format);
  EXPECT_EQ(list.FileText(0), QString::fromUtf16(u"X \u00FF"));
  // The byte FF cannot be kept in UTF-16, so the character it was read as, U+00FF, is written as
  // the unit FF 00.
  EXPECT_EQ(list.SaveToBytes(), QByteArray("\xFF\xFEX\0 \0\xFF\0\n\0", 10));
}

// The loader steps over plain bytes a block at a time: a break, tab or 8-bit character at any
// place within a block or across two, or near the end of the file, must still be found where
// it is.
TEST_F(MemoFiles, BreaksTabsAndHighBytesAreFoundAtEveryPlaceInABlock) {
  struct Special { const char* Name; QByteArray Bytes; QString Text; bool Break; };
  const Special specials[] = {{"CR LF", "\r\n", "", true},
                              {"LF", "\n", "", true},
                              {"CR", "\r", "", true},
                              {"tab", "\t", "\t", false},
                              {"Windows-1252", "\xE9", "\u00E9", false}};
  for (const Special& special : specials) {
    for (int at = 0; at < 150; ++at) {
      SCOPED_TRACE(QString("%1 after %2 bytes").arg(special.Name).arg(at).toStdString());
      // The plain bytes before and after add up to 152, so the special moves through a file of
      // nearly constant length; at the last place, 149, only three bytes follow it.
      const QByteArray before(at, 'a'), after(152 - at, 'b');
      const QByteArray bytes = before + special.Bytes + after;
      // At place 0 a break still makes two lines, the first of them empty.
      const QStringList lines = special.Break ? QStringList{before, after}
                                              : QStringList{before + special.Text + after};
      TScrMemoStrings list;
      list.LoadFromFile(Write(bytes));
      EXPECT_EQ(LinesOf(list), lines);
      list.SaveToFile(Dir.filePath("copy.nc"));
      EXPECT_EQ(Read(Dir.filePath("copy.nc")), bytes);
    }
  }
}

// Lines kept in the file's bytes until changed must survive chunk splits and merges, and be
// saved as they are.
TEST_F(MemoFiles, LoadedLinesSurviveRandomEditsAndSaveExactly) {
  std::mt19937 rng(5);
  QByteArray bytes;
  QStringList plain;
  for (int i = 0; i < 3000; ++i) {
    const QString line = QString("N%1 X%2").arg(i).arg(int(rng() % 1000));
    plain << line;
    bytes += line.toLatin1() + "\n";
  }
  TScrMemoStrings list;
  list.LoadFromFile(Write(bytes));
  for (int step = 0; step < 4000; ++step) {
    const int at = int(rng() % plain.size());
    // Deleting and inserting are equally likely, so the list stays near its 3000 lines; a quarter
    // of the steps change nothing.
    switch (rng() % 4) {
      case 0: list.Delete(at); plain.removeAt(at); break;
      case 1: list.Insert(at, "new"); plain.insert(at, "new"); break;
      case 2: list.SetStrings(at, "put"); plain[at] = "put"; break;
      default: break;
    }
  }
  ASSERT_EQ(LinesOf(list), plain);
  list.SaveToFile(Dir.filePath("out"));
  EXPECT_EQ(Read(Dir.filePath("out")), (plain.join("\n") + "\n").toLatin1());
}

// In a file of mixed line breaks each line keeps its own through edits that split and merge
// chunks: a changed line its break, a new line the file's (the first found).
TEST_F(MemoFiles, MixedLineBreaksStayWithTheirLinesThroughEdits) {
  std::mt19937 rng(17);
  struct TLine {
    QString Text;
    QByteArray Break;
  };
  std::vector<TLine> plain;
  QByteArray bytes;
  for (int i = 0; i < 3000; ++i) {
    const QByteArray lineBreak = i == 0 || rng() % 3 ? "\r\n" : rng() % 2 ? "\n" : "\r";
    const QString text = i % 11 == 5 ? QString("N%1\t(\u00E9)").arg(i) : QString("N%1 X1").arg(i);
    plain.push_back({text, lineBreak});
    bytes += text.toUtf8() + lineBreak;
  }
  auto saved = [&] {
    QByteArray out;
    for (const TLine& line : plain) out += line.Text.toUtf8() + line.Break;
    return out;
  };
  TScrMemoStrings list;
  list.LoadFromFile(Write(bytes));
  list.SaveToFile(Dir.filePath("out"));
  ASSERT_EQ(Read(Dir.filePath("out")), bytes);
  for (int step = 0; step < 6000; ++step) {
    const int n = int(plain.size());
    // Half of the picks fall in the first eighth of the list, so edits pile up there. The lower
    // bound of 1 keeps the divisor from becoming zero.
    const int at = int(rng() % std::max(1, rng() % 2 ? n : n / 8));
    // In the first half the three edits are equally likely. In the second, two of three steps
    // delete and one inserts, so about 1000 lines go and chunks get the chance to merge.
    switch (step < 3000 ? rng() % 3 : rng() % 3 == 0 ? 1 : 0) {
      case 0:
        list.Delete(at);
        plain.erase(plain.begin() + at);
        break;
      case 1:
        list.Insert(at, "new");
        plain.insert(plain.begin() + at, {"new", "\r\n"});
        break;
      default:
        list.SetStrings(at, QString("put %1").arg(step));
        plain[size_t(at)].Text = QString("put %1").arg(step);
        break;
    }
  }
  list.SaveToFile(Dir.filePath("out"));
  EXPECT_EQ(Read(Dir.filePath("out")), saved());
}

// Loaded, edited ASCII, non-ASCII and long lines, and the properties of lines, through edits
// that split and merge chunks and repack the text they keep; then saved in the file's format.
TEST_F(MemoFiles, LinesOfEveryKindAndTheirPropertiesSurviveRandomEdits) {
  std::mt19937 rng(23);
  QByteArray bytes;
  QStringList plain;
  for (int i = 0; i < 2000; ++i) {
    const QString line = i % 7 == 3 ? QString("N%1 (\u00E9)").arg(i) : QString("N%1 X1").arg(i);
    plain << line;
    bytes += line.toUtf8() + "\r\n";
  }
  TScrMemoStrings list;
  list.LoadFromFile(Write(bytes));
  std::vector<intptr_t> tags(size_t(plain.size()), 0);
  // Gives long runs of up to 399 letters, short ASCII text, text outside Latin-1 and empty lines,
  // so that lines of very different size and kind lie side by side.
  auto randomText = [&]() -> QString {
    switch (rng() % 4) {
      case 0: return QString(int(rng() % 400), QChar('a' + int(rng() % 26)));
      case 1: return QString("G1 X%1").arg(int(rng() % 1000));
      case 2: return QString(int(rng() % 5), QChar(0x20AC)) + "Y";
      default: return QString();
    }
  };
  for (int step = 0; step < 20000; ++step) {
    // Inserts first, then deletes, half of them near the top: chunks split, then merge.
    const int n = int(plain.size());
    const int at = n ? int(rng() % (rng() % 2 ? n : std::max(1, n / 8))) : 0;
    int op = int(rng() % 6);
    // A third of the steps get here: about 3300 inserts in the first half, then about as many
    // deletes, taking the list from 2000 lines to some 5300 and back.
    if (op < 2) op = step < 10000 ? 1 : 0;
    switch (op) {
      case 0:
        if (n > 0) {
          list.Delete(at);
          plain.removeAt(at);
          tags.erase(tags.begin() + at);
        }
        break;
      case 1: {
        const QString s = randomText();
        list.Insert(at, s);
        plain.insert(at, s);
        tags.insert(tags.begin() + at, 0);
        break;
      }
      case 2:
      case 3:
        if (n > 0) {
          const QString s = randomText();
          // The tags are left as they are: replacing a line's text must keep its properties.
          list.SetStrings(at, s);
          plain[at] = s;
        }
        break;
      case 4:
        if (n > 0) {
          // One is added because 0 stands for a line without properties in the comparison below.
          list.CreateLineProp(at)->SetTag(step + 1);
          tags[size_t(at)] = step + 1;
        }
        break;
      default:
        if (n > 0) {
          list.SetLineProp(at, nullptr);
          tags[size_t(at)] = 0;
        }
        break;
    }
    if (step % 500 != 0) continue;
    ASSERT_EQ(LinesOf(list), plain) << "step " << step;
    for (int i = 0; i < list.Count(); ++i) {
      const TLineProp* prop = list.GetLineProp(i);
      ASSERT_EQ(prop ? prop->Tag() : 0, tags[size_t(i)]) << "line " << i << " step " << step;
    }
  }
  ASSERT_EQ(LinesOf(list), plain);
  list.SaveToFile(Dir.filePath("out"));
  EXPECT_EQ(Read(Dir.filePath("out")), (plain.join("\r\n") + "\r\n").toUtf8());
}

TEST_F(MemoFiles, EditsKeepTheFileFormat) {
  TScrMemoStrings list;
  // The lone E9 makes the file Windows-1252 and its break is LF. The edited line must therefore
  // save its new letter as E9, not as two UTF-8 bytes, and the added line must end in LF.
  list.LoadFromFile(Write("\xE9\na\n"));
  list.SetStrings(1, QString("b") + QChar(0xE9));
  list.Add("c");
  list.SaveToFile(Dir.filePath("out"));
  EXPECT_EQ(Read(Dir.filePath("out")), QByteArray("\xE9\nb\xE9\nc\n"));
}

TEST_F(MemoFiles, LoadingThroughAnEditorExpandsTabsAndTellsIt) {
  TScrMemoStrings list;
  TFakeLink link(list);
  list.SetMemo(&link);
  list.LoadFromFile(Write("a\tb\r\n"));
  EXPECT_EQ(LinesOf(list), QStringList({"a    b"}));
  // Nothing but this pair is recorded: a load reports no bookmark or marker shifts for the lines
  // it brings in.
  EXPECT_EQ(link.Calls, QStringList({"BeforeLoad", "AfterLoad"}));
  link.Calls.clear();
  list.SaveToFile(Dir.filePath("out"));
  EXPECT_EQ(link.Calls, QStringList({"BeforeSave", "AfterSave"}));
}

// The editor shows a loaded line's tabs as blanks; saved, the line keeps the tabs its changes
// leave alone. A change inside a tab's blanks makes the tab those blanks.
TEST_F(MemoFiles, ALoadedLineKeepsTheTabsItsChangesLeaveAlone) {
  TScrMemoStrings list;
  TFakeLink link(list);
  list.SetMemo(&link);
  list.LoadFromFile(Write("G0\tX1\r\n\t(TAB)\r\nG1\tY2\r\n\t\tX3\r\n"));
  EXPECT_EQ(LinesOf(list), QStringList({"G0    X1", "    (TAB)", "G1    Y2", "        X3"}));
  // LineLength counts the text as shown, four blanks and five characters, although the line holds
  // only six characters in the file.
  EXPECT_EQ(list.LineLength(1), 9);
  EXPECT_EQ(list.FileText(1), "\t(TAB)");
  list.SetStrings(0, list.Strings(0));  // the text it shows: nothing changes
  list.SetStrings(2, list.Strings(2) + "!");
  // The first tab covers columns 0 to 3 and the second 4 to 7. The Y lands in column 2, so the
  // first tab becomes two blanks, Y and a blank, and the second is saved as a tab.
  list.SetStrings(3, "  Y     X3");  // typed over the first tab's blanks
  EXPECT_EQ(list.Strings(3), "  Y     X3");
  list.Insert(0, "%");
  list.SaveToFile(Dir.filePath("out"));
  EXPECT_EQ(Read(Dir.filePath("out")),
            QByteArray("%\r\nG0\tX1\r\n\t(TAB)\r\nG1\tY2!\r\n  Y \tX3\r\n"));
}

TEST_F(MemoFiles, FailuresLeaveLinesAndFilesAlone) {
  TScrMemoStrings list;
  list.Add("keep");
  EXPECT_THROW(list.LoadFromFile(Dir.filePath("missing")), EFOpenError);
  // The file has to be opened before the old lines are dropped, or a missing file would empty the
  // list.
  EXPECT_EQ(LinesOf(list), QStringList({"keep"}));
  TFakeLink link(list);
  list.SetMemo(&link);
  EXPECT_THROW(list.SaveToFile(Dir.filePath("no/such/folder/f")), EFCreateError);
  // A failed save still closes what BeforeSave began, with false for success, before the exception
  // reaches the caller.
  EXPECT_EQ(link.Calls, QStringList({"BeforeSave", "SaveFailed"}));
}

}  // namespace
}  // namespace orv
