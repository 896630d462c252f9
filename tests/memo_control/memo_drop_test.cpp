// Drops from other programs: text at the drop point, files loaded or handed to OnFileDrop.

#include "tests/memo_control/memo_fixture.h"

#include "source/memo/memo_strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace orv;
using namespace orv::test;

namespace {

class MemoDrop : public MemoFixture {
protected:
  // Drags Data over the editor to P and drops it; True when the editor took it.
  bool DropAt(QMimeData* Data, QPoint P) {
    QWidget* w = Memo->Widget();
    QDragEnterEvent enter(P, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    QDragMoveEvent move(P, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
    QDropEvent drop(QPointF(P), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &drop);
    return drop.isAccepted();
  }
  static String WriteFile(const QTemporaryDir& Dir, const char* Name, const char* Text) {
    const String path = Dir.filePath(QString::fromLatin1(Name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Text);
    return path;
  }
};

struct TDropLog : TObject {
  QStringList Files;
  bool Load = true;
  void Dropped(TObject*, const String& Name, bool& Default) {
    Files << Name;
    Default = Load;
  }
};

TEST_F(MemoDrop, TextGoesInAtTheDropPointOnlyWhenWanted) {
  SetText({"one three"});
  QMimeData data;
  data.setText(QStringLiteral("two "));
  EXPECT_FALSE(DropAt(&data, CellPoint(4, 0)));
  EXPECT_EQ(Text(), QStringLiteral("one three"));
  Memo->SetOleDropTarget(TOleDropTarget{odtText});
  EXPECT_TRUE(DropAt(&data, CellPoint(4, 0)));
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
  Memo->SetReadOnly(true);
  EXPECT_FALSE(DropAt(&data, CellPoint(0, 0)));
  EXPECT_EQ(Text(), QStringLiteral("one two three"));
}

TEST_F(MemoDrop, DroppedFilesLoadInTurnTheLastOneStays) {
  QTemporaryDir dir;
  const String a = WriteFile(dir, "a.nc", "N10 G00\r\n");
  const String b = WriteFile(dir, "b.nc", "N20 G01\r\nN30 M30\r\n");
  Memo->SetAcceptFiles(true);
  TDropLog log;
  Memo->OnFileDrop = Bind<&TDropLog::Dropped>(&log);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  EXPECT_TRUE(DropAt(&data, CellPoint(0, 0)));
  EXPECT_EQ(log.Files, (QStringList{a, b}));
  EXPECT_EQ(Text(), QStringLiteral("N20 G01|N30 M30"));
  // A handler that answers False keeps the text.
  log.Load = false;
  QMimeData first;
  first.setUrls({QUrl::fromLocalFile(a)});
  EXPECT_TRUE(DropAt(&first, CellPoint(0, 0)));
  EXPECT_EQ(Text(), QStringLiteral("N20 G01|N30 M30"));
}

struct TFileVeto : TObject {
  QStringList Seen;
  bool Allow = true;
  void Drop(TObject*, int X, int Y, const String& Name, bool& AAllow) {
    Seen << QStringLiteral("%1,%2 %3").arg(X).arg(Y).arg(QFileInfo(Name).fileName());
    AAllow = Allow;
  }
};

TEST_F(MemoDrop, AFileDroppedOnADropTargetIsOfferedToTheHostFirst) {
  QTemporaryDir dir;
  const String part = WriteFile(dir, "part.nc", "N10 G00 X0\r\nN20 M30\r\n");
  SetText({"one", "two"});
  TFileVeto veto;
  Memo->OnOleDropFile = Bind<&TFileVeto::Drop>(&veto);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(part)});
  EXPECT_FALSE(DropAt(&data, CellPoint(1, 1)));  // files are not wanted yet
  EXPECT_TRUE(veto.Seen.isEmpty());
  Memo->SetOleDropTarget(TOleDropTarget{odtFile});
  veto.Allow = false;
  EXPECT_TRUE(DropAt(&data, CellPoint(1, 1)));
  EXPECT_EQ(veto.Seen, (QStringList{"1,1 part.nc"}));
  EXPECT_EQ(Text(), QStringLiteral("one|two"));
  veto.Allow = true;
  EXPECT_TRUE(DropAt(&data, CellPoint(2, 0)));
  EXPECT_EQ(veto.Seen.last(), QStringLiteral("2,0 part.nc"));
  EXPECT_EQ(Text(), QStringLiteral("N10 G00 X0|N20 M30"));
  EXPECT_EQ(Memo->CurY(), 0);
}

// A read-only editor takes no file, as it takes no text: neither from the desktop's file
// manager (AcceptFiles) nor as a drop target for files; a host's OnOleDropFile is not asked.
TEST_F(MemoDrop, AReadOnlyEditorRefusesDroppedFiles) {
  QTemporaryDir dir;
  const String part = WriteFile(dir, "part.nc", "N10 G00 X0\r\n");
  SetText({"one", "two"});
  Memo->SetReadOnly(true);
  TFileVeto veto;
  Memo->OnOleDropFile = Bind<&TFileVeto::Drop>(&veto);
  TDropLog log;
  Memo->OnFileDrop = Bind<&TDropLog::Dropped>(&log);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(part)});
  for (bool ole : {false, true}) {
    Memo->SetAcceptFiles(!ole);
    Memo->SetOleDropTarget(ole ? TOleDropTarget{odtFile} : TOleDropTarget{});
    EXPECT_FALSE(DropAt(&data, CellPoint(0, 0))) << ole;
    EXPECT_EQ(Text(), QStringLiteral("one|two")) << ole;
  }
  EXPECT_TRUE(veto.Seen.isEmpty());
  EXPECT_TRUE(log.Files.isEmpty());
  // Called straight, the drop still leaves the text alone.
  Memo->DoOleDropFile(0, 0, part);
  EXPECT_EQ(Text(), QStringLiteral("one|two"));
  // Writable again, the same drop loads the file.
  Memo->SetReadOnly(false);
  EXPECT_TRUE(DropAt(&data, CellPoint(0, 0)));
  EXPECT_EQ(Text(), QStringLiteral("N10 G00 X0"));
}

}  // namespace

// A link dragged from a browser carries its URL as well as its text: it is text, not a file, so
// it goes in where text drops are wanted and nowhere else.
TEST_F(MemoDrop, ALinkFromABrowserIsATextDrop) {
  const struct {
    const char* Name;
    TOleDropTarget Target;
    bool AcceptFiles;
    bool Taken;
    const char* After;
  } cases[] = {
      {"text wanted", TOleDropTarget{odtText}, false, true, "see http://x.org/a here"},
      {"text and files wanted", TOleDropTarget{odtText, odtFile}, true, true,
       "see http://x.org/a here"},
      {"files only", TOleDropTarget{odtFile}, true, false, "see here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SetText({"see here"});
    Memo->SetOleDropTarget(c.Target);
    Memo->SetAcceptFiles(c.AcceptFiles);
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("http://x.org/a"))});
    data.setText(QStringLiteral("http://x.org/a "));
    EXPECT_EQ(DropAt(&data, CellPoint(4, 0)), c.Taken);
    EXPECT_EQ(Text(), QString::fromLatin1(c.After));
  }
}
