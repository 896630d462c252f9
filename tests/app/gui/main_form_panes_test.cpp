// The main window's panes as the user sizes the window and drags its splitters: none is left at
// nothing, and each comes back at a usable size when the window grows again.

#include "ide/ide_watch_list.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "source/memo/control/memo_control.h"
#include "tests/app/gui/main_form_fixture.h"
#include "tests/control_input.h"

namespace orv {
namespace {

using test::DragSplitter;

class MainFormPanesTest : public MainFormShownTest {
protected:
  // The window's frame dragged to a size, as the window manager resizes it.
  void ResizeWindow(int Width, int Height) {
    Form->Widget()->resize(Width, Height);
    QApplication::processEvents();
  }
  TSplitter* ResultSplitter() const {
    for (int i = 0; i < Form->NCPanel->ControlCount(); ++i)
      if (auto* splitter = Is<TSplitter>(Form->NCPanel->Controls(i))) return splitter;
    return nullptr;
  }
  // The panes the user works in, by name.
  std::vector<std::pair<std::string, TControl*>> Panes() const {
    return {{"script side", Form->ScriptPanel},
            {"unit tabs", Form->UnitTabControl1},
            {"code editor", Form->ScriptEditor()},
            {"watch list", Form->IDEWatchListView1},
            {"NC side", Form->NCPanel},
            {"NC view", Form->NCView()},
            {"result list", Form->ResultMemo}};
  }
};

TEST_F(MainFormPanesTest, EveryPaneComesBackWhenTheWindowGrowsAfterBeingMadeSmall) {
  const int scriptWidth = Form->ScriptPanel->Width();
  std::vector<TRect> before;
  for (const auto& [name, pane] : Panes()) before.push_back(pane->BoundsRect());

  ResizeWindow(300, 200);
  // Even then neither side is squeezed to nothing.
  EXPECT_GE(Form->ScriptPanel->Width(), 100);
  EXPECT_GE(Form->NCPanel->Width(), 100);

  ResizeWindow(1240, 760);
  EXPECT_EQ(Form->ScriptPanel->Width(), scriptWidth);
  int i = 0;
  for (const auto& [name, pane] : Panes()) {
    const TRect was = before[size_t(i++)];
    EXPECT_GE(pane->Width(), std::min(was.Width(), 100)) << name;
    EXPECT_GE(pane->Height(), std::min(was.Height(), 60)) << name;
  }
}

// Dragged as far as it goes, a splitter leaves the pane a strip; a pane snapped shut would stay
// out of sight, however large the window is made.
TEST_F(MainFormPanesTest, NoSplitterDragClosesAPane) {
  struct TDrag {
    const char* Name;
    TSplitter* Splitter;
    int DX, DY;
    std::function<int()> Size;
  } drags[] = {
      {"script side", Form->Splitter1, -2000, 0, [&] { return Form->ScriptPanel->Width(); }},
      {"NC side", Form->Splitter1, 2000, 0, [&] { return Form->NCPanel->Width(); }},
      {"result list", ResultSplitter(), 0, 2000,
       [&] { return Form->ResultMemo->Parent()->Height(); }},
  };
  for (const TDrag& drag : drags) {
    ASSERT_NE(drag.Splitter, nullptr) << drag.Name;
    DragSplitter(drag.Splitter, drag.DX, drag.DY);
    EXPECT_GE(drag.Size(), 30) << drag.Name;
    ResizeWindow(300, 200);
    ResizeWindow(1240, 760);
    EXPECT_GE(drag.Size(), 30) << drag.Name;
  }
  // The width the user dragged the script side to is the one it keeps.
  DragSplitter(Form->Splitter1, 300 - Form->ScriptPanel->Width(), 0);
  EXPECT_EQ(Form->ScriptPanel->Width(), 300);
  ResizeWindow(350, 300);
  ResizeWindow(1240, 760);
  EXPECT_EQ(Form->ScriptPanel->Width(), 300);
}

}  // namespace
}  // namespace orv
