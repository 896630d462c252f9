// The old header control: section widths, resizing a section by dragging its right edge with
// synthesized mouse input (OnSizing on the way, OnSized once at the end), and the widths in form
// files.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_header.h"
#include "platform/rtl/exceptions.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct TSizes : TObject {
  std::vector<std::pair<int, int>> Sizing, Sized;
  void OnSizing(TObject*, int Section, int Width) { Sizing.emplace_back(Section, Width); }
  void OnSized(TObject*, int Section, int Width) { Sized.emplace_back(Section, Width); }
};

class Headers : public FormFixture {
protected:
  Headers() : FormFixture(360, 120) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterExtControls();
  }
};

TEST_F(Headers, DraggingASectionsEdgeResizesIt) {
  auto* header = Add<THeader>("Header", 0, 0, 340, 25);
  for (const char* s : {"Block", "Code", "Comment"})
    header->Sections()->Add(QString::fromLatin1(s));
  EXPECT_EQ(header->SectionWidth(2), 100);
  header->SetSectionWidth(0, 60);
  TSizes sizes;
  header->OnSizing = Bind<&TSizes::OnSizing>(&sizes);
  header->OnSized = Bind<&TSizes::OnSized>(&sizes);
  Show();
  QWidget* w = header->Widget();
  // The edge of "Code" is at 60 + 100.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(160, 12));
  QTest::mouseMove(w, QPoint(190, 12));
  QTest::mouseMove(w, QPoint(210, 12));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(210, 12));
  EXPECT_EQ(header->SectionWidth(1), 150);
  EXPECT_EQ(sizes.Sizing.back(), std::make_pair(1, 150));
  EXPECT_EQ(sizes.Sized, (std::vector<std::pair<int, int>>{{1, 150}}));
  // Away from an edge, or with AllowResize off, nothing is resized.
  header->SetAllowResize(false);
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(210, 12));
  QTest::mouseMove(w, QPoint(260, 12));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(260, 12));
  EXPECT_EQ(header->SectionWidth(1), 150);
  EXPECT_EQ(sizes.Sized.size(), 1u);
  EXPECT_THROW(header->SectionWidth(3), EListError);
  EXPECT_THROW(header->SetSectionWidth(-1, 5), EListError);
}

const std::string HeaderForm = DialogText("Header", 60, 300,
    "  object Header: THeader\r\n"
    "    Left = 0\r\n"
    "    Top = 0\r\n"
    "    Width = 300\r\n"
    "    Height = 25\r\n"
    "    Sections.Strings = (\r\n"
    "      'Block'\r\n"
    "      'Code')\r\n"
    "    TabOrder = 0\r\n"
    "    SectionWidths = (\r\n"
    "      60\r\n"
    "      100)\r\n"
    "  end\r\n");

TEST(HeaderStreaming, SectionsAndTheirWidthsLoadAndWriteBack) {
  RegisterExtControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(HeaderForm));
  auto* header = As<THeader>(form.FindComponent(QStringLiteral("Header")));
  ASSERT_TRUE(header);
  ASSERT_EQ(header->Sections()->Count(), 2);
  EXPECT_EQ(header->SectionWidth(0), 60);
  EXPECT_EQ(WriteFormText(&form).toStdString(), HeaderForm);
  // Widths all at their default are not written.
  header->SetSectionWidth(0, 100);
  EXPECT_EQ(WriteFormText(&form).indexOf("SectionWidths"), -1);
}

}  // namespace
