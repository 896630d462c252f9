// The shared document: attaching and detaching an editor parks and restores its state, the
// document keeps its undo history, and loading and saving through an editor move the marks.

#include "source/memo/memo_source.h"
#include "tests/memo/memo_test_support.h"

#include <QFile>
#include <QTemporaryDir>

namespace orv {
namespace {

using namespace memotest;

using MemoDocument = MemoTest;

// The document has no parked state yet, so attaching must not keep the caret at 2,1, a position
// the one-line document does not have.
TEST_F(MemoDocument, AFreshDocumentPutsTheCaretAtTheStart) {
  SetText({"own", "text"});
  M.SetBookmarks(2, 1);
  Caret(2, 1);
  TScrMemoSource doc;
  doc.Lines()->Add("document");
  M.SetMemoSource(&doc);
  EXPECT_EQ(Text(), QStringList({"document"}));
  EXPECT_EQ(M.CurX(), 0);
  EXPECT_EQ(M.CurY(), 0);
  EXPECT_FALSE(M.HasSelection());
  EXPECT_EQ(M.Bookmarks(2), 1) << "the editor's bookmarks stay as they are";
}

TEST_F(MemoDocument, SwitchingDocumentsParksAndRestoresEachOnesState) {
  TScrMemoSource doc1, doc2;
  doc1.Lines()->SetText("one\r\ntwo\r\nthree\r\n");
  doc2.Lines()->SetText("other\r\n");
  M.SetMemoSource(&doc1);
  Caret(1, 2);
  Type("xy");
  M.SelectRange(0, 1, 2, 1);
  M.SetBookmarks(4, 2);
  M.SetTopLine(1);
  // Parks caret, selection, bookmarks, top line and undo history in doc1 before taking over those
  // of doc2.
  M.SetMemoSource(&doc2);
  EXPECT_EQ(Text(), QStringList({"other"}));
  EXPECT_FALSE(M.CanUndo()) << "the other document's history";
  Type("z");
  // The same bookmark number is set in both documents, so a value carried across would show when
  // doc1 comes back.
  M.SetBookmarks(4, 0);
  M.SetMemoSource(&doc1);
  EXPECT_EQ(Text(), QStringList({"one", "two", "txyhree"}));
  EXPECT_EQ(M.CurX(), 3);
  EXPECT_EQ(M.CurY(), 2);
  EXPECT_EQ(M.SelStartY(), 1);
  EXPECT_EQ(M.SelEndX(), 2);
  EXPECT_EQ(M.TopLine(), 1);
  EXPECT_EQ(M.Bookmarks(4), 2);
  ASSERT_TRUE(M.CanUndo());
  M.Undo();
  EXPECT_EQ(Text(), QStringList({"one", "two", "three"})) << "re-attaching restores the history";
  M.SetMemoSource(nullptr);
  EXPECT_EQ(doc1.Memo(), nullptr);
  // After detaching, the caret position stays readable in the document.
  EXPECT_EQ(doc1.CaretInfo().CurY, 2);
}

// The history holds a single undone step in both checks. The answer changes just because the
// editor is detached, so Modified has to be read with that in mind.
TEST_F(MemoDocument, ModifiedAttachedAndDetached) {
  TScrMemoSource doc;
  doc.Lines()->SetText("abc\r\n");
  M.SetMemoSource(&doc);
  Type("x");
  M.Undo();
  EXPECT_FALSE(doc.Modified()) << "attached: only steps not undone count";
  M.SetMemoSource(nullptr);
  EXPECT_TRUE(doc.Modified()) << "detached: any step counts";
}

// On attaching, the document's flag goes to the editor. While attached, setting it on the document
// reaches the editor, and on detaching the editor's flag is stored back.
TEST_F(MemoDocument, ReadOnlyFollowsTheEditorWhileAttached) {
  TScrMemoSource doc;
  doc.SetReadOnly(true);
  EXPECT_TRUE(doc.ReadOnly());
  M.SetMemoSource(&doc);
  EXPECT_TRUE(M.ReadOnly());
  doc.SetReadOnly(false);
  EXPECT_FALSE(M.ReadOnly());
  M.SetReadOnly(true);
  M.SetMemoSource(nullptr);
  EXPECT_TRUE(doc.ReadOnly());
}

TEST_F(MemoDocument, AttachingTheSameEditorAgainChangesNothing) {
  TScrMemoSource doc;
  doc.Lines()->SetText("abc\r\ndef\r\n");
  M.SetMemoSource(&doc);
  Caret(2, 1);
  // Treated as a new attachment, this would put back a parked state and move the caret away from
  // 2,1.
  doc.AttachMemo(&M);
  EXPECT_EQ(M.CurX(), 2);
  EXPECT_EQ(M.CurY(), 1);
}

// Document and editor point at each other, so whichever is destroyed first has to clear the
// other's pointer. The first block frees the document and then types into the editor, the second
// frees the editor and then uses the document.
TEST_F(MemoDocument, FreeingAttachedPartnersDetaches) {
  {
    TScrMemoSource doc;
    doc.Lines()->SetText("doc\r\n");
    M.SetMemoSource(&doc);
  }
  EXPECT_EQ(M.MemoSource(), nullptr);
  Type("x");
  EXPECT_EQ(Text().size(), 1);
  TScrMemoSource doc;
  {
    TScrMemoCore editor;
    editor.SetMemoSource(&doc);
  }
  EXPECT_EQ(doc.Memo(), nullptr);
  doc.Lines()->Add("still usable");
}

TEST_F(MemoDocument, UndoListMovesBetweenDocuments) {
  TScrMemoSource a, b;
  a.Lines()->SetText("abc\r\n");
  M.SetMemoSource(&a);
  Type("x");
  M.SetMemoSource(nullptr);
  // The steps move instead of being copied: the first document is left with an empty history and
  // the second has the one step.
  b.SetUndoList(a.UndoList());
  EXPECT_EQ(a.UndoList()->Count(), 0);
  EXPECT_EQ(b.UndoList()->Count(), 1);
}

class MemoDocumentFiles : public MemoTest {
protected:
  QTemporaryDir Dir;
  // The bytes are written unchanged, so a test chooses the line ends. Each call overwrites the
  // same doc.psc.
  QString File(const QByteArray& Bytes) {
    const QString name = Dir.filePath("doc.psc");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return name;
  }
};

TEST_F(MemoDocumentFiles, SavingMovesModifiedMarksToSavedAndLoadingResetsThem) {
  TScrMemoSource doc;
  M.SetMemoSource(&doc);
  doc.Lines()->LoadFromFile(File("a\r\nb\r\n"));
  Caret(1, 1);
  Type("x");
  EXPECT_EQ(M.GetModifiedStateInt(1), lmModified);
  doc.Lines()->SaveToFile(Dir.filePath("out.psc"));
  EXPECT_EQ(M.GetModifiedStateInt(1), lmSaved);
  EXPECT_EQ(M.GetModifiedStateInt(0), lmUnmodified);
  Caret(0, 0);
  doc.Lines()->LoadFromFile(Dir.filePath("out.psc"));
  EXPECT_EQ(Text(), QStringList({"a", "bx"}));
  EXPECT_EQ(M.GetModifiedStateInt(1), lmUnmodified);
  EXPECT_FALSE(M.CanUndo()) << "loading empties the undo list";
  EXPECT_EQ(M.CurY(), 0);
}

TEST_F(MemoDocumentFiles, TrimTrailingSpacesOnSave) {
  M.TrimTrailingSpaces = true;
  M.Lines()->LoadFromFile(File("a  \nb\n"));
  M.Lines()->SaveToFile(Dir.filePath("out"));
  QFile f(Dir.filePath("out"));
  f.open(QIODevice::ReadOnly);
  // The two spaces after a are gone, and the file keeps the bare \n line ends it was loaded with.
  EXPECT_EQ(f.readAll(), QByteArray("a\nb\n"));
}

}  // namespace
}  // namespace orv
