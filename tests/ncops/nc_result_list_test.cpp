// The pooled result list against a plain list of strings: every edit, texts in and out of
// Latin-1, objects, and the compaction of replaced text.

#include "ncops/nc_result_list.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <random>

namespace orv {
namespace {

QByteArray Utf8Of(const TNCResultList& L) {
  QByteArray out;
  for (int i = 0; i < L.Count(); ++i) {
    L.AppendUtf8(i, out);
    out += '\n';
  }
  return out;
}

QByteArray Utf8Of(const QStringList& L) {
  QByteArray out;
  for (const QString& s : L) out += s.toUtf8() + '\n';
  return out;
}

TEST(NCResultList, KeepsEveryKindOfText) {
  const QStringList texts = {"", "G01 X10.5", QString::fromUtf8("Stra\u00DFe \u00E9"),
                             QString::fromUtf8("\u20AC 5"), QString::fromUtf8("\u6F22\u5B57"),
                             QString(1, QChar(0xFF)), QString(1, QChar(0x100))};
  TNCResultList list;
  for (const QString& s : texts) list.Add(s);
  EXPECT_EQ(list.ToStringList(), texts);
  EXPECT_EQ(Utf8Of(list), Utf8Of(texts));
}

// Long replaced and deleted lines leave waste that is compacted away; what the lines say must
// not change through it, nor through inserts and deletes anywhere.
// The lines written in blocks are the lines one by one, also where a line with characters
// beyond ASCII or a line longer than a block falls on a block's edge; every block is written
// once and none is empty.
TEST(NCResultList, WritesTheSameUtf8InBlocks) {
  const QString latin = QString::fromUtf8("N10 X\u00E9\u00FF");
  const QString wide = QString::fromUtf8("\u20AC \u6F22");
  struct TListCase {
    const char* Name;
    QStringList Lines;
  };
  QStringList many, longLine;
  for (int i = 0; i < 30000; ++i)
    many << (i % 7 == 0 ? latin : i % 11 == 0 ? wide : QStringLiteral("G1 X%1").arg(i));
  longLine << "first" << QString(100000, u'x') << latin << QString(70000, QChar(0xE9)) << "last";
  const TListCase cases[] = {
      {"empty", {}},
      // Empty lines alone leave the text pools unallocated: nothing may be copied from them
      // (the sanitizers stop at a null source even for no bytes).
      {"one empty line", {""}},
      {"only empty lines", {"", "", ""}},
      {"every kind of text", {"", "G01 X10.5", latin, wide, QString(1, QChar(0x100))}},
      {"many blocks", many},
      {"lines longer than a block", longLine},
  };
  for (const TListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNCResultList list;
    for (const QString& s : c.Lines) list.Add(s);
    QByteArray written;
    int emptyBlocks = 0;
    list.WriteUtf8Lines([&](const char* AData, size_t ASize) {
      emptyBlocks += ASize == 0;
      written.append(AData, qsizetype(ASize));
    });
    EXPECT_EQ(written, Utf8Of(c.Lines));
    EXPECT_EQ(emptyBlocks, 0);
  }
}

TEST(NCResultList, AgreesWithAPlainListThroughRandomEdits) {
  std::mt19937 rng(11);
  TNCResultList list;
  QStringList plain;
  auto randomText = [&] {
    const int n = int(rng() % 3000);
    const char16_t alphabet[] = {u'G', u'1', u' ', u'X', u'\u00E9', u'\u20AC'};
    QString s(n, QChar(alphabet[rng() % (rng() % 7 == 0 ? 6 : 4)]));
    return s;
  };
  for (int step = 0; step < 5000; ++step) {
    const int n = int(plain.size());
    const int op = int(rng() % 10);
    if (op < 3 || n == 0) {
      const QString s = randomText();
      list.Add(s);
      plain << s;
    } else if (op < 5) {
      const int at = int(rng() % (n + 1));
      const QString s = randomText();
      list.Insert(at, s);
      plain.insert(at, s);
    } else if (op < 7) {
      const int at = int(rng() % n);
      list.Delete(at);
      plain.removeAt(at);
    } else if (op < 9) {
      const int at = int(rng() % n);
      const QString s = randomText();
      list.SetStrings(at, s);
      plain[at] = s;
    } else {
      // As the Output routine does: the last line grows.
      const QString s = list.Strings(n - 1) + "+";
      list.SetStrings(n - 1, s);
      plain[n - 1] = s;
    }
    if (step % 250 == 0) {
      ASSERT_EQ(list.ToStringList(), plain) << "step " << step;
    }
  }
  EXPECT_EQ(list.ToStringList(), plain);
  EXPECT_EQ(Utf8Of(list), Utf8Of(plain));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add("after");
  EXPECT_EQ(list.ToStringList(), QStringList{"after"});
}

TEST(NCResultList, ObjectsRideWithTheirLines) {
  TNCResultList list;
  TObject a, b;
  list.Add("0");
  list.AddObject("1", &a);
  list.Add("2");
  list.InsertObject(0, "first", &b);
  EXPECT_EQ(list.Objects(0), &b);
  EXPECT_EQ(list.Objects(1), nullptr);
  EXPECT_EQ(list.Objects(2), &a);
  list.Delete(0);
  EXPECT_EQ(list.Objects(1), &a);
  EXPECT_EQ(list.IndexOfObject(&a), 1);
}

TEST(NCResultList, IndexErrorsAndCapacity) {
  TNCResultList list;
  list.Add("a");
  EXPECT_THROW(list.Strings(1), EStringListError);
  EXPECT_THROW(list.Strings(-1), EStringListError);
  EXPECT_THROW(list.SetStrings(1, "x"), EStringListError);
  EXPECT_THROW(list.Insert(2, "x"), EStringListError);
  EXPECT_THROW(list.Delete(1), EStringListError);
  EXPECT_THROW(list.Objects(1), EStringListError);
  QByteArray out;
  EXPECT_THROW(list.AppendUtf8(1, out), EStringListError);
  EXPECT_THROW(list.SetCapacity(0), EStringListError);
  list.SetCapacity(100);
  EXPECT_GE(list.Capacity(), 100);
  EXPECT_EQ(list.ToStringList(), QStringList{"a"});
}

TEST(NCResultList, ChangesAreReportedOutsideAnUpdate) {
  struct TCounter : TObject {
    int Changes = 0;
    void Change(TObject*) { ++Changes; }
  } counter;
  TNCResultList list;
  int& changes = counter.Changes;
  list.OnChange = Bind<&TCounter::Change>(&counter);
  list.Add("a");
  list.SetStrings(0, "b");
  EXPECT_EQ(changes, 2);
  list.BeginUpdate();
  list.Add("c");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace orv
