// Notebooks: pages added and removed through the Pages strings, the page showing by index and
// by caption, OnPageChanged, and the pages with their controls in form files.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_notebook.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/exceptions.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Which pages are visible, in order.
std::vector<bool> Showing(TNotebook* Book) {
  // Reads the Visible property of the pages, so it also works on a form that has not been shown,
  // as in the streaming test.
  std::vector<bool> out;
  for (int i = 0; i < Book->PageCount(); ++i) out.push_back(Book->PageAt(i)->Visible());
  return out;
}

class Notebooks : public FormFixture {
protected:
  Notebooks() : FormFixture(300, 220) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterExtControls();
  }
};

TEST_F(Notebooks, OnePageShowsChosenByIndexOrCaption) {
  auto* book = Add<TNotebook>("Book", 8, 8, 200, 150);
  // A new book already holds one page, so the lines below rename that one and add two, which makes
  // three pages and not four.
  EXPECT_EQ(book->Pages()->Count(), 1);
  EXPECT_EQ(book->ActivePage(), QStringLiteral("Default"));
  book->Pages()->SetStrings(0, QStringLiteral("Setup"));
  book->Pages()->Add(QStringLiteral("Tools"));
  book->Pages()->Add(QStringLiteral("Offsets"));
  book->OnPageChanged = Bind<&TEventLog::Changed>(&Log);
  Show();
  EXPECT_EQ(Showing(book), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(book->PageAt(0)->BoundsRect(), Rect(0, 0, 200, 150)) << "a page fills the book";
  book->SetActivePage(QStringLiteral("Offsets"));
  EXPECT_EQ(book->PageIndex(), 2);
  EXPECT_EQ(Showing(book), (std::vector<bool>{false, false, true}));
  // Qt reports a child widget as visible only while its parents are, so this check depends on the
  // Show() above.
  EXPECT_TRUE(book->PageAt(2)->Widget()->isVisible());
  EXPECT_EQ(Log.Count(QStringLiteral("Book change")), 1);
  // No such page, or the same one: nothing changes and no event fires.
  book->SetActivePage(QStringLiteral("Nothing"));
  // With three pages, 7 is out of range and is ignored, whereas Pages()->Delete(3) further down
  // throws.
  book->SetPageIndex(7);
  book->SetPageIndex(2);
  EXPECT_EQ(Log.Count(QStringLiteral("Book change")), 1);
  // Inserting before the page showing keeps that page showing.
  book->Pages()->Insert(0, QStringLiteral("Program"));
  EXPECT_EQ(book->Pages()->Strings(0), QStringLiteral("Program"));
  // The strings are now Program, Setup, Tools, Offsets: index 2 stood for Offsets before the
  // insert and stands for Tools after it.
  EXPECT_EQ(book->ActivePage(), QStringLiteral("Tools")) << "the index stays, the page moves";
  // Deleting a page before the one showing keeps that one showing.
  book->Pages()->Delete(0);
  EXPECT_EQ(book->PageCount(), 3);
  // The list is back to Setup, Tools, Offsets, and the index drops from 2 to 1 to stay with Tools.
  EXPECT_EQ(book->ActivePage(), QStringLiteral("Tools"));
  EXPECT_EQ(Showing(book), (std::vector<bool>{false, true, false}));
  EXPECT_THROW(book->Pages()->Delete(3), EStringListError);
  book->Pages()->Clear();
  EXPECT_EQ(book->PageCount(), 0);
  // Clear does not bring the default page back, and with no page ActivePage gives an empty string
  // instead of throwing.
  EXPECT_EQ(book->ActivePage(), String());
}

// PageIndex stands before the TPage objects, so it is read before these pages exist and has to
// hold until they are loaded.
const std::string BookForm = DialogText("Book", 160, 220,
    "  object Book: TNotebook\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 200\r\n"
    "    Height = 140\r\n"
    "    PageIndex = 1\r\n"
    "    TabOrder = 0\r\n"
    "    object TPage\r\n"
    "      Left = 0\r\n"
    "      Top = 0\r\n"
    "      Width = 200\r\n"
    "      Height = 140\r\n"
    "      Caption = 'Setup'\r\n"
    "    end\r\n"
    "    object TPage\r\n"
    "      Left = 0\r\n"
    "      Top = 0\r\n"
    "      Width = 200\r\n"
    "      Height = 140\r\n"
    "      Caption = 'Tools'\r\n"
    "      object Count: TEdit\r\n"
    "        Left = 8\r\n"
    "        Top = 8\r\n"
    "        Width = 121\r\n"
    "        Height = 21\r\n"
    "        TabOrder = 0\r\n"
    "        Text = '12'\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n");

TEST(NotebookStreaming, ThePagesAndTheirControlsLoadAndWriteBackByteForByte) {
  RegisterExtControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(BookForm));
  auto* book = As<TNotebook>(form.FindComponent(QStringLiteral("Book")));
  ASSERT_TRUE(book);
  ASSERT_EQ(book->PageCount(), 2) << "the default page gives way to the file's pages";
  EXPECT_EQ(book->ActivePage(), QStringLiteral("Tools"));
  EXPECT_EQ(Showing(book), (std::vector<bool>{false, true}));
  auto* count = As<TEdit>(form.FindComponent(QStringLiteral("Count")));
  ASSERT_TRUE(count);
  // The form finds Count by name although its parent is the page: owner and parent are separate
  // relations.
  EXPECT_EQ(count->Parent(), book->PageAt(1));
  EXPECT_EQ(WriteFormText(&form).toStdString(), BookForm);
}

}  // namespace
