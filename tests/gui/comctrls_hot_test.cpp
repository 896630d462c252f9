// Header sections dragged to a new place, and the hot item of headers and tab controls.

#include "tests/control_input.h"
#include "tests/gui/control_fixtures.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tabs.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Drives header controls and tab controls with simulated mouse input, then checks the section
// order, the logged events or the pixels of a snapshot. TDragLog stands behind the header's drag,
// end and click events and writes each call as text, while its Allow flag is the answer it gives
// to a drag. HotControls wires that log to a header of three sections, each 100 pixels wide, so x
// = 50, 150 and 250 hit the first, second and third. Input and drawing come after Show, and the
// log or snapshot is read last.
struct TDragLog : TObject {
  std::vector<String> Events;
  bool Allow = true;
  void Drag(TObject*, THeaderSection* From, THeaderSection* To, bool& AllowDrag) {
    Events.push_back(From->Text() + QStringLiteral(" to ") + To->Text());
    AllowDrag = Allow;
  }
  void EndDrag(TObject*) { Events.push_back(QStringLiteral("end")); }
  void Clicked(TCustomHeaderControl*, THeaderSection* Section) {
    Events.push_back(Section->Text() + QStringLiteral(" click"));
  }
};

class HotControls : public FormFixture {
protected:
  HotControls() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
  }
  THeaderControl* Header() {
    auto* header = Add<THeaderControl>("Header", 0, 0);
    for (const char* text : {"Name", "Size", "Date"}) {
      THeaderSection* s = header->Sections()->Add();
      s->SetText(QString::fromLatin1(text));
      s->SetWidth(100);
    }
    header->OnSectionDrag = Bind<&TDragLog::Drag>(&log);
    header->OnSectionEndDrag = Bind<&TDragLog::EndDrag>(&log);
    header->OnSectionClick = Bind<&TDragLog::Clicked>(&log);
    return header;
  }
  QStringList Order(THeaderControl* Header) {
    QStringList texts;
    for (int i = 0; i < Header->Sections()->Count(); ++i)
      texts << Header->Sections()->Items(i)->Text();
    return texts;
  }
  void Drag(QWidget* W, int From, int To) {
    QTest::mousePress(W, Qt::LeftButton, {}, QPoint(From, 8));
    // The stop half way makes the drag a path of two moves with the button held, not one jump: 50
    // to 250 goes by way of 150.
    MoveMouse(W, QPoint((From + To) / 2, 8), Qt::LeftButton);
    MoveMouse(W, QPoint(To, 8), Qt::LeftButton);
    QTest::mouseRelease(W, Qt::LeftButton, {}, QPoint(To, 8));
  }
  // Pixels of the hot colour's hue: the text is otherwise grey or black on grey.
  static int Count(const QImage& Shot, const TRect& R, QRgb Color) {
    const int hue = QColor(Color).hsvHue();
    int n = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
      for (int x = R.Left; x < R.Right; ++x) {
        const QColor c = Shot.pixelColor(x, y);
        // Grey has no saturation, so the first test drops it. Blending with grey keeps the hue, so
        // the softened edges of letters can still count: for a hue of 210, 191 to 229 pass.
        if (c.hsvSaturation() > 80 && std::abs(c.hsvHue() - hue) < 20) ++n;
      }
    return n;
  }
  TDragLog log;
};

TEST_F(HotControls, DragReorderMovesASectionWhereOnSectionDragAllows) {
  THeaderControl* header = Header();
  header->SetDragReorder(true);
  Show();
  Drag(header->Widget(), 50, 250);
  EXPECT_EQ(Order(header).join(','), QStringLiteral("Size,Date,Name"));
  EXPECT_EQ(log.Events, (std::vector<String>{"Name to Date", "end"}));
  // Refused: the sections stay, the end is still reported; no click either way.
  log.Allow = false;
  log.Events.clear();
  // Name now stands last, so the press at 250 picks it up and the release at 50 lands on Size, the
  // new first section.
  Drag(header->Widget(), 250, 50);
  EXPECT_EQ(Order(header).join(','), QStringLiteral("Size,Date,Name"));
  EXPECT_EQ(log.Events, (std::vector<String>{"Name to Size", "end"}));
  // Without DragReorder the press is a click.
  header->SetDragReorder(false);
  log.Events.clear();
  Drag(header->Widget(), 50, 250);
  EXPECT_EQ(Order(header).join(','), QStringLiteral("Size,Date,Name"));
  // The press is on Size and the release on Name, and the log stays empty: no drag, no end and no
  // click.
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(HotControls, HeadersAndTabsDrawTheSectionOrTabUnderTheMouseHot) {
  THeaderControl* header = Header();
  header->SetHotTrack(true);
  auto* tabs = Add<TTabControl>("Tabs", 8, 60, 300, 100);
  tabs->Tabs()->Add(QStringLiteral("First"));
  tabs->Tabs()->Add(QStringLiteral("Second"));
  tabs->SetHotTrack(true);
  Show();
  const QRgb hot = ColorToQColor(clHotLight).rgb();
  MoveMouse(header->Widget(), QPoint(150, 8));
  EXPECT_EQ(header->HotSection(), 1);
  QImage shot = Snapshot(header);
  EXPECT_GT(Count(shot, Rect(100, 0, 200, header->Height()), hot), 5);
  // The neighbour must show no hot pixel at all. The rectangles share no column, because Count
  // leaves out Right.
  EXPECT_EQ(Count(shot, Rect(0, 0, 100, header->Height()), hot), 0);
  const TRect second = tabs->TabRect(1);
  MoveMouse(tabs->Widget(), QPoint((second.Left + second.Right) / 2,
                                          (second.Top + second.Bottom) / 2));
  EXPECT_EQ(tabs->HotTab(), 1);
  shot = Snapshot(tabs);
  EXPECT_GT(Count(shot, second, hot), 5);
  EXPECT_EQ(Count(shot, tabs->TabRect(0), hot), 0);
}

}  // namespace
