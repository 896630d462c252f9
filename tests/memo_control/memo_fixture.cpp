/*
 * Puts a real editor on a shown form, drives it with simulated keys, and reads back its text and
 * pixels for the tests. The fixture methods share Form and Memo, which SetUp creates anew for each
 * test. Input helpers run the event loop before they return, so a test can check the result at
 * once. The free functions in the second half do the same work for tests that know the editor only
 * by a forward declaration, and take the editor as an argument instead.
 */
#include "tests/memo_control/memo_fixture.h"

#include "source/memo/memo_strings.h"

#include <QCoreApplication>

namespace orv::test {

void MemoFixture::SetUp() {
  Form = new TForm(nullptr, 0);
  Form->SetBounds(0, 0, 640, 400);
  Memo = new TScrMemo(Form);
  Memo->SetParent(Form);
  Memo->SetBounds(0, 0, 600, 360);
  Form->Show();
  // Focus and key input need a window that is on screen. On failure SetUp stops here, with Form
  // already set for TearDown to delete.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
  Memo->SetFocus();
  QCoreApplication::processEvents();
}

// Memo was created with Form as its owner and goes with it.
void MemoFixture::TearDown() { delete Form; }

void MemoFixture::SetText(std::initializer_list<const char*> Lines) {
  QStringList text;
  for (const char* line : Lines) text << QString::fromUtf8(line);
  Memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  // Cleared after the text is set, so that a test's first undo cannot take back the setup.
  Memo->Core()->ClearUndoList();
  Memo->SetCursor(0, 0);
  QCoreApplication::processEvents();
}

String MemoFixture::Text() const {
  QStringList lines;
  for (int i = 0; i < Memo->Lines()->Count(); ++i) lines << Memo->Lines()->Strings(i);
  // A "|" within a line would look like a line break here, so test texts should not contain one.
  return lines.join(u'|');
}

void MemoFixture::Key(Qt::Key K, Qt::KeyboardModifiers Mods) {
  QTest::keyClick(Memo->Widget(), K, Mods);
  QCoreApplication::processEvents();
}

void MemoFixture::Type(const char* Text) {
  QTest::keyClicks(Memo->Widget(), QString::fromUtf8(Text));
  QCoreApplication::processEvents();
}

QPoint MemoFixture::CellPoint(int Col, int Line) const {
  const TRect r = Memo->RowRect(Memo->LineToRow(Line));
  // Aims a quarter into the cell, nearer to its left edge than to its right. With cells 8 wide,
  // LeftCol 0 and Col 4 this gives Left + 2 + 32 + 2 = Left + 36.
  const int x = r.Left + 2 + (Col - Memo->LeftCol()) * Memo->CellWidth() + Memo->CellWidth() / 4;
  return QPoint(x, r.Top + r.Height() / 2);
}

QImage MemoFixture::Shot() {
  // The caret blinks: hidden, so that it never covers what a test reads.
  HideCaret(Memo->Handle());
  QCoreApplication::processEvents();
  return Memo->GrabImage();
}

QImage MemoFixture::PopupShot(TWinControl* Popup) {
  QCoreApplication::processEvents();
  return Popup->GrabImage();
}

int32_t MemoFixture::Pixel(const QImage& Image, int X, int Y) {
  const QRgb p = Image.pixel(X, Y);
  // Packs red into the lowest byte and drops alpha: pure red is 0x0000FF, pure blue 0xFF0000.
  return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

// Right and Bottom are exclusive, so an empty rectangle gives false. Colours must match exactly,
// and R must lie within the image.
bool MemoFixture::HasColor(const QImage& Image, const TRect& R, int32_t Color) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x)
      if (Pixel(Image, x, y) == Color) return true;
  return false;
}

}  // namespace orv::test

// ---- the find tests' view of the editor --------------------------------------------------------

#include "tests/memo_control/memo_find_fixture.h"

namespace orv::test::find {

TScrCustomMemo* CreateMemo(TForm*& Form, const QStringList& Lines) {
  // Overwrites Form without freeing it, so the caller must free an earlier form first.
  Form = new TForm(nullptr, 0);
  Form->SetBounds(0, 0, 500, 300);
  auto* memo = new TScrMemo(Form);
  memo->SetParent(Form);
  memo->SetAlign(alClient);
  memo->Lines()->SetText(Lines.join(QStringLiteral("\r\n")));
  Form->Show();
  memo->SetCursor(0, 0);
  QCoreApplication::processEvents();
  return memo;
}

// Takes the pointer by value: the caller's Form and Memo still hold the old addresses afterwards.
// Null is allowed.
void FreeForm(TForm* Form) { delete Form; }

String Text(TScrCustomMemo* Memo) {
  QStringList lines;
  for (int i = 0; i < Memo->Lines()->Count(); ++i) lines << Memo->Lines()->Strings(i);
  return lines.join(u'|');
}

String Selection(TScrCustomMemo* Memo) { return Memo->Selection(); }
void SetCaret(TScrCustomMemo* Memo, int X, int Y) { Memo->SetCursor(X, Y); }
void Caret(TScrCustomMemo* Memo, int& X, int& Y) {
  X = Memo->CurX();
  Y = Memo->CurY();
}
void Select(TScrCustomMemo* Memo, int X0, int Y0, int X1, int Y1) {
  Memo->Core()->SelectRange(X0, Y0, X1, Y1);
}
void Find(TScrCustomMemo* Memo) { Memo->Find(); }
void Replace(TScrCustomMemo* Memo) { Memo->Replace(); }
void FindNext(TScrCustomMemo* Memo) { Memo->FindNext(); }
TScrMemoFindDialog* FindDialog(TScrCustomMemo* Memo) { return Memo->FindDialog(); }
TScrMemoFindReplaceDialog* ReplaceDialog(TScrCustomMemo* Memo) {
  return Memo->ReplaceDialog();
}
void SetReadOnly(TScrCustomMemo* Memo, bool Value) { Memo->SetReadOnly(Value); }
String HighlightText(TScrCustomMemo* Memo) { return Memo->HighlightText(); }
bool Searching(TScrCustomMemo* Memo) { return Memo->Searching(); }
bool Bookmarked(TScrCustomMemo* Memo, int Line) { return Memo->Core()->GetBookmark(Line); }

}  // namespace orv::test::find
