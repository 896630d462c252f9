// Page controls switched by clicks and keys with OnChanging able to refuse, tab controls, status
// bars with panels, header sections clicked and resized by the mouse, and their form text.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Checks page controls, tab controls, status bars and header controls by sending Qt mouse and key
// events to their widgets and comparing what the controls then report or paint. A log bound to
// their events records entries in call order, so a test can tell what fired, in which order, and
// what stayed silent; its Allow flag lets the same handler accept or refuse a tab change. The
// status bar tests extend the common fixture with hinted panels and also go through the global
// application hint. The last test reads a form from text and expects the same bytes when it is
// written again.
struct TTabLog : TObject {
  std::vector<String> Events;
  bool Allow = true;
  // Logs the question before answering it, so a refused change still leaves a "changing" entry,
  // with no "change" after it. The cast holds for senders that are components, as the page and tab
  // controls bound here are.
  void Changing(TObject* Sender, bool& AllowChange) {
    Events.push_back(static_cast<TComponent*>(Sender)->Name() + QStringLiteral(" changing"));
    AllowChange = Allow;
  }
  void Changed(TObject* Sender) {
    Events.push_back(static_cast<TComponent*>(Sender)->Name() + QStringLiteral(" change"));
  }
  void Shown(TObject* Sender) {
    Events.push_back(static_cast<TComponent*>(Sender)->Name() + QStringLiteral(" show"));
  }
  void Hidden(TObject* Sender) {
    Events.push_back(static_cast<TComponent*>(Sender)->Name() + QStringLiteral(" hide"));
  }
  void SectionClicked(TCustomHeaderControl*, THeaderSection* Section) {
    Events.push_back(Section->Text() + QStringLiteral(" click"));
  }
  // The width is read from the section when the event arrives, so the entry shows whether the new
  // width was already in place by then.
  void SectionResized(TCustomHeaderControl*, THeaderSection* Section) {
    Events.push_back(Section->Text() + QStringLiteral(" resize %1").arg(Section->Width()));
  }
  // Logs the width offered by the event, not the section's own, which may still be the old one
  // during a drag. The state is written as its number: in the mouse test 0 comes with the press, 1
  // with a move and 2 with the release.
  void SectionTracked(TCustomHeaderControl*, THeaderSection* Section, int& Width,
                      TSectionTrackState State) {
    Events.push_back(Section->Text() + QStringLiteral(" track %1 %2").arg(int(State)).arg(Width));
  }
};

// Supplies a 400 by 300 form, the registered common controls and one event log for each test. The
// log is a member, so handlers bound to it must not be called after the fixture is gone.
class TabControls : public FormFixture {
protected:
  TabControls() : FormFixture(400, 300) {}
  void SetUp() override {
    FormFixture::SetUp();
    RegisterComControls();
  }
  // A page control with pages "Feed", "Speed" and "Tool".
  TPageControl* ThreePages() {
    // The form owns the sheets, while SetPageControl makes them pages of the control, in the order
    // of the names: Feed is 0, Speed 1 and Tool 2. The page events are bound as each sheet is
    // added and the control's own events last, so OnChanging cannot refuse anything while the
    // pages are being added.
    auto* pages = Add<TPageControl>("Pages", 8, 8, 300, 200);
    for (const char* name : {"Feed", "Speed", "Tool"}) {
      auto* sheet = new TTabSheet(Form);
      sheet->SetName(QString::fromLatin1(name));
      sheet->SetCaption(QString::fromLatin1(name));
      sheet->SetPageControl(pages);
      sheet->OnShow = Bind<&TTabLog::Shown>(&log);
      sheet->OnHide = Bind<&TTabLog::Hidden>(&log);
    }
    pages->OnChanging = Bind<&TTabLog::Changing>(&log);
    pages->OnChange = Bind<&TTabLog::Changed>(&log);
    return pages;
  }
  // Takes a rectangle in the control's client coordinates, as TabRect returns it, and clicks its
  // middle, away from edges shared with a neighbouring tab.
  void Click(TWinControl* Control, const TRect& R) {
    QTest::mouseClick(Control->Widget(), Qt::LeftButton, {},
                      QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2));
  }
  TTabLog log;
};

TEST_F(TabControls, ClickingATabSwitchesPagesAfterOnChangingAllowsIt) {
  TPageControl* pages = ThreePages();
  pages->SetActivePageIndex(0);
  Show();
  // Choosing the first page and showing the form may log events of their own; clearing here leaves
  // only those of the click.
  log.Events.clear();
  Click(pages, pages->TabRect(2));
  EXPECT_EQ(pages->ActivePage()->Name(), QStringLiteral("Tool"));
  // The order is part of the contract: the question comes first, the new page is shown before the
  // old one is hidden, and OnChange comes last.
  EXPECT_EQ(log.Events, (std::vector<String>{QStringLiteral("Pages changing"),
                                              QStringLiteral("Tool show"),
                                              QStringLiteral("Feed hide"),
                                              QStringLiteral("Pages change")}));
  EXPECT_TRUE(pages->Pages(2)->Visible());
  EXPECT_FALSE(pages->Pages(0)->Visible());
  // The page fills the display area.
  const TRect display = pages->DisplayRect();
  EXPECT_EQ(pages->Pages(2)->BoundsRect(), display);
  // Refused: nothing changes and no OnChange.
  log.Allow = false;
  log.Events.clear();
  Click(pages, pages->TabRect(1));
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  // The tab index is checked besides the page index, since a refusal must not leave the strip
  // marking one tab while another page shows.
  EXPECT_EQ(pages->TabIndex(), 2);
  EXPECT_EQ(log.Events, std::vector<String>{QStringLiteral("Pages changing")});
  // A click on the active tab asks nothing.
  log.Events.clear();
  Click(pages, pages->TabRect(2));
  // Allow is still false here, so the empty log shows that OnChanging was not even called, rather
  // than that it agreed.
  EXPECT_TRUE(log.Events.empty());
}

TEST_F(TabControls, ArrowKeysAndCtrlTabMoveBetweenPages) {
  TPageControl* pages = ThreePages();
  pages->SetActivePageIndex(0);
  Show();
  pages->SetFocus();
  // The steps run on from one another: Right goes from 0 to 1, End to the last page, 2, Ctrl+Tab
  // wraps from 2 to 0, and SelectNextPage(false) wraps backwards from 0 to 2.
  QTest::keyClick(pages->Widget(), Qt::Key_Right);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  QTest::keyClick(pages->Widget(), Qt::Key_End);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  QTest::keyClick(pages->Widget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages->ActivePageIndex(), 0) << "round the end";
  pages->SelectNextPage(false);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
}

TEST_F(TabControls, HiddenTabsAreSkippedAndTabIndexesCountOnlyShownTabs) {
  TPageControl* pages = ThreePages();
  pages->Pages(1)->SetTabVisible(false);
  // Page indexes count all pages, tab indexes only the shown ones. With Speed hidden, Tool stays
  // page 2 but becomes tab 1, and Speed has no tab, which reads as -1.
  EXPECT_EQ(pages->TabCount(), 2);
  EXPECT_EQ(pages->Pages(1)->TabIndex(), -1);
  EXPECT_EQ(pages->Pages(2)->TabIndex(), 1);
  // The last argument decides whether hidden tabs are passed over: from Feed the next page is Tool
  // with it and Speed without it. A null starting page going forward gives the first page.
  EXPECT_EQ(pages->FindNextPage(pages->Pages(0), true, true), pages->Pages(2));
  EXPECT_EQ(pages->FindNextPage(pages->Pages(0), true, false), pages->Pages(1));
  EXPECT_EQ(pages->FindNextPage(nullptr, true, true), pages->Pages(0));
  EXPECT_EQ(pages->TabCaption(1), QStringLiteral("Tool"));
  // Both indexes are one past the end, but of different ranges: there are three pages and only two
  // tabs.
  EXPECT_THROW(pages->Pages(3), EListError);
  EXPECT_THROW(pages->TabRect(2), EListError);
}

TEST_F(TabControls, TabRectsAndHitTestsAgree) {
  TPageControl* pages = ThreePages();
  pages->SetActivePageIndex(1);
  for (int i = 0; i < pages->TabCount(); ++i) {
    // Probes three pixels inside each tab's corner, so that the rectangles and the hit test must
    // agree on the same layout for the active tab and the others.
    const TRect r = pages->TabRect(i);
    EXPECT_EQ(pages->IndexOfTabAt(r.Left + 3, r.Top + 3), i);
    EXPECT_TRUE(pages->GetHitTestInfoAt(r.Left + 3, r.Top + 3).Contains(htOnItem));
  }
  // Right is exclusive: a tab's right edge is the left edge of the next, with neither gap nor
  // overlap.
  EXPECT_EQ(pages->TabRect(0).Right, pages->TabRect(1).Left);
  // The point (150, 150) lies in the page area of the 300 by 200 control, below the strip, so it
  // belongs to no tab.
  EXPECT_EQ(pages->IndexOfTabAt(150, 150), -1);
  EXPECT_EQ(pages->GetHitTestInfoAt(150, 150), THitTests{htNowhere});
  EXPECT_EQ(pages->RowCount(), 1);
  // Tabs below: the strip moves to the bottom, the display area to the top.
  pages->SetTabPosition(tpBottom);
  EXPECT_GT(pages->TabRect(0).Top, pages->DisplayRect().Bottom);
  // Many tabs on narrow control: MultiLine makes rows.
  pages->SetTabPosition(tpTop);
  // At 90 pixels the three captions no longer fit beside each other, which forces a second row
  // once MultiLine is on.
  pages->SetWidth(90);
  pages->SetMultiLine(true);
  EXPECT_GT(pages->RowCount(), 1);
}

// Tab widths follow their captions and the font, however often the tabs are laid out.
TEST_F(TabControls, TabWidthsFollowCaptionsAndFont) {
  auto* tabs = Add<TTabControl>("Axes", 8, 8, 300, 100);
  tabs->Tabs()->Add(QStringLiteral("X"));
  tabs->Tabs()->Add(QStringLiteral("Spindle"));
  const int narrow = tabs->TabRect(0).Width();
  const int wide = tabs->TabRect(1).Width();
  EXPECT_GT(wide, narrow);
  tabs->SetWidth(280);
  EXPECT_EQ(tabs->TabRect(1).Width(), wide) << "a resize measures nothing anew";
  // Swapping the two captions must swap the two widths exactly. A width remembered from the old
  // caption would show up here.
  tabs->Tabs()->SetStrings(0, QStringLiteral("Spindle"));
  EXPECT_EQ(tabs->TabRect(0).Width(), wide);
  tabs->Tabs()->SetStrings(1, QStringLiteral("X"));
  EXPECT_EQ(tabs->TabRect(1).Width(), narrow);
  // Doubling and then halving the font size returns to the starting size, so the first width has
  // to come back to the pixel; a width still kept from the larger font would fail.
  tabs->Font()->SetSize(tabs->Font()->Size() * 2);
  EXPECT_GT(tabs->TabRect(0).Width(), wide);
  EXPECT_GT(tabs->TabRect(1).Width(), narrow);
  tabs->Font()->SetSize(tabs->Font()->Size() / 2);
  EXPECT_EQ(tabs->TabRect(0).Width(), wide);
}

// Rows of a multi-line strip fill the width unless RaggedRight leaves them as wide as their
// tabs.
TEST_F(TabControls, MultiLineRowsFillTheWidthUnlessRaggedRight) {
  auto* tabs = Add<TTabControl>("Axes", 8, 8, 200, 120);
  for (const char* t : {"X", "Spindle", "Feed", "Coolant", "Tool", "Z"})
    tabs->Tabs()->Add(QString::fromLatin1(t));
  // Natural widths are taken while the tabs are still in a single row, before any stretching, and
  // serve as the measure for both settings below.
  std::vector<int> natural;
  for (int i = 0; i < tabs->TabCount(); ++i) natural.push_back(tabs->TabRect(i).Width());
  tabs->SetMultiLine(true);
  ASSERT_GT(tabs->RowCount(), 1);
  // The strip is taken to have the same margin on both sides, so a full row ends at the control's
  // width less the first tab's left edge.
  const int left = tabs->TabRect(0).Left, right = tabs->Width() - left;
  for (bool ragged : {false, true}) {
    tabs->SetRaggedRight(ragged);
    bool shortRow = false;
    for (int i = 0; i < tabs->TabCount(); ++i) {
      const TRect r = tabs->TabRect(i);
      // A tab ends its row if it is the last one or the next has a different top. The test for the
      // last comes first, since TabRect throws for an index past the end.
      const bool endsRow = i + 1 == tabs->TabCount() || tabs->TabRect(i + 1).Top != r.Top;
      if (i > 0 && tabs->TabRect(i - 1).Top == r.Top)
        EXPECT_EQ(tabs->TabRect(i - 1).Right, r.Left) << "tab " << i;
      if (ragged) EXPECT_EQ(r.Width(), natural[size_t(i)]) << "tab " << i;
      else EXPECT_GE(r.Width(), natural[size_t(i)]) << "tab " << i;
      if (endsRow && !ragged) EXPECT_EQ(r.Right, right) << "tab " << i;
      // One row ending early is enough. With RaggedRight at least one must do so; without it none
      // may.
      if (endsRow && r.Right < right) shortRow = true;
    }
    EXPECT_EQ(shortRow, ragged);
  }
}

// ScrollOpposite: selecting a tab of a row away from the display moves the rows between to the
// other side, so the selected row meets the display; without it the rows stay.
TEST_F(TabControls, ScrollOppositeMovesTheRowsBeforeTheSelectedOneAcrossTheDisplay) {
  struct TCase {
    const char* Name;
    TTabPosition Position;
    bool ScrollOpposite;
  };
  const TCase cases[] = {{"top", tpTop, false},
                         {"top, opposite", tpTop, true},
                         {"bottom", tpBottom, false},
                         {"bottom, opposite", tpBottom, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* tabs = Add<TTabControl>("Axes", 8, 8, 200, 160);
    for (const char* t : {"X", "Spindle", "Feed", "Coolant", "Tool", "Z"})
      tabs->Tabs()->Add(QString::fromLatin1(t));
    tabs->SetTabPosition(c.Position);
    tabs->SetMultiLine(true);
    tabs->SetScrollOpposite(c.ScrollOpposite);
    ASSERT_GT(tabs->RowCount(), 1);
    const int last = tabs->TabCount() - 1;  // in the row farthest from the display
    tabs->SetTabIndex(last);
    // The rectangles are read after the selection changed, since moving rows across also moves the
    // display area between them.
    const TRect display = tabs->DisplayRect(), first = tabs->TabRect(0);
    const TRect selected = tabs->TabRect(last);
    // The same checks serve both positions: with tabs on top, the tabs' side is above the display,
    // and with tabs at the bottom it is below, so each comparison has a mirrored form.
    const bool top = c.Position == tpTop;
    // The first row: on the tabs' side, or across the display.
    EXPECT_EQ(top ? first.Bottom <= display.Top : first.Top >= display.Bottom, !c.ScrollOpposite);
    // The selected row meets the display.
    const int gap = top ? display.Top - selected.Bottom : selected.Top - display.Bottom;
    // The gap runs from the selected tab to the display. Less than one tab's height means no other
    // row fits between them; without ScrollOpposite the rows in front of the selected one keep it
    // at least that far away.
    EXPECT_EQ(gap < selected.Height(), c.ScrollOpposite) << gap;
    // Back to the first tab: every row on the tabs' side again.
    tabs->SetTabIndex(0);
    EXPECT_TRUE(top ? tabs->TabRect(last).Bottom <= tabs->DisplayRect().Top
                    : tabs->TabRect(last).Top >= tabs->DisplayRect().Bottom);
    // Freed at the end of each case, so the next one can add a control with the same name to the
    // same form.
    tabs->Free();
  }
}

// A highlighted page's tab is filled with the highlight colour.
TEST_F(TabControls, AHighlightedPagesTabIsFilledWithTheHighlightColour) {
  TPageControl* pages = ThreePages();
  Show();
  const QColor highlight = ColorToQColor(clHighlight);
  // Counts pixels of exactly the highlight colour inside the third tab, leaving out a one-pixel
  // border so that the frame does not count. Each call grabs a new image and so sees the current
  // state.
  const auto highlighted = [&] {
    const QImage image = pages->GrabImage();
    const TRect r = pages->TabRect(2);
    int n = 0;
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
      for (int x = r.Left + 1; x < r.Right - 1; ++x) n += image.pixelColor(x, y) == highlight;
    return n;
  };
  EXPECT_EQ(highlighted(), 0);
  pages->Pages(2)->SetHighlighted(true);
  // A third of the tab's area is enough, as the caption and the frame cover part of the fill.
  EXPECT_GT(highlighted(), pages->TabRect(2).Width() * pages->TabRect(2).Height() / 3);
  pages->Pages(2)->SetHighlighted(false);
  EXPECT_EQ(highlighted(), 0);
}

TEST_F(TabControls, FreeingTheActivePageActivatesTheNext) {
  TPageControl* pages = ThreePages();
  pages->SetActivePageIndex(1);
  pages->Pages(1)->Free();
  EXPECT_EQ(pages->PageCount(), 2);
  // Tool moves from index 2 to 1 when Speed goes, so the active page changes while the index stays
  // 1.
  EXPECT_EQ(pages->ActivePage()->Name(), QStringLiteral("Tool"));
  EXPECT_EQ(pages->TabIndex(), 1);
  // A page moved to another position keeps being the active one.
  pages->ActivePage()->SetPageIndex(0);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  EXPECT_EQ(pages->TabIndex(), 0);
}

TEST_F(TabControls, ATabControlSelectsItsTabsAndMayBeRefused) {
  auto* tabs = Add<TTabControl>("Axes", 8, 8, 200, 100);
  tabs->Tabs()->Add(QStringLiteral("X"));
  tabs->Tabs()->Add(QStringLiteral("Y"));
  tabs->Tabs()->Add(QStringLiteral("Z"));
  // The first tab is selected before the handlers are bound, so the log starts with the first
  // click.
  tabs->SetTabIndex(0);
  tabs->OnChanging = Bind<&TTabLog::Changing>(&log);
  tabs->OnChange = Bind<&TTabLog::Changed>(&log);
  Show();
  Click(tabs, tabs->TabRect(1));
  EXPECT_EQ(tabs->TabIndex(), 1);
  log.Allow = false;
  Click(tabs, tabs->TabRect(2));
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(log.Events,
            (std::vector<String>{QStringLiteral("Axes changing"), QStringLiteral("Axes change"),
                                 QStringLiteral("Axes changing")}));
  // Tabs going away take the selection with them.
  tabs->Tabs()->Delete(2);
  tabs->Tabs()->Delete(1);
  // Deleting tab 2 leaves the selection at 1; deleting the selected tab 1 moves it to 0. Allow is
  // still false, so taking tabs away is not held back by the refusing handler.
  EXPECT_EQ(tabs->TabIndex(), 0);
  // Selecting past the end clears the selection instead of throwing, unlike asking for the
  // rectangle of such a tab.
  tabs->SetTabIndex(7);
  EXPECT_EQ(tabs->TabIndex(), -1);
}

// With MultiSelect, Ctrl+click presses a button besides the selected one (drawn down, the
// selection staying); a plain click lets it go. Without MultiSelect Ctrl+click selects.
TEST_F(TabControls, MultiSelectButtonsArePressedByCtrlClick) {
  auto* tabs = Add<TTabControl>("Axes", 8, 8, 200, 100);
  tabs->SetStyle(tsButtons);
  for (const char* t : {"X", "Y", "Z"}) tabs->Tabs()->Add(QString::fromLatin1(t));
  tabs->SetTabIndex(0);
  Show();
  // Cuts the button's rectangle from a fresh picture of the control, so a change in how it is
  // drawn can be seen even though the tab index stays the same.
  const auto look = [&](int Index) {
    const TRect r = tabs->TabRect(Index);
    return tabs->GrabImage().copy(r.Left, r.Top, r.Width(), r.Height());
  };
  // Both looks are taken before any button is pressed: Z is up, and X is down because it is
  // selected.
  const QImage up = look(2), down = look(0);
  const auto ctrlClick = [&](int Index) {
    const TRect r = tabs->TabRect(Index);
    QTest::mouseClick(tabs->Widget(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  };
  tabs->SetMultiSelect(true);
  ctrlClick(2);
  EXPECT_EQ(tabs->TabIndex(), 0);
  EXPECT_NE(look(2), up);
  // Only the corner pixel is compared, since the pictures of X and Z also differ in their
  // captions.
  EXPECT_EQ(look(2).pixel(0, 0), down.pixel(0, 0)) << "its frame is drawn down";
  ctrlClick(2);
  EXPECT_EQ(look(2), up) << "a second Ctrl+click lets it go";
  // Presses Z once more, so that the plain click on Y has a pressed button to let go.
  ctrlClick(2);
  Click(tabs, tabs->TabRect(1));
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(look(2), up) << "a plain click lets it go";
  tabs->SetMultiSelect(false);
  ctrlClick(2);
  EXPECT_EQ(tabs->TabIndex(), 2);
}

TEST_F(TabControls, StatusPanelsSitSideBySideAndTheLastTakesTheRest) {
  auto* bar = Add<TStatusBar>("Status", 0, 0);
  EXPECT_EQ(bar->Align(), alBottom);
  bar->Panels()->Add()->SetText(QStringLiteral("Line 1"));
  TStatusPanel* second = bar->Panels()->Add();
  second->SetWidth(80);
  second->SetText(QStringLiteral("INS"));
  Show();
  EXPECT_EQ(bar->Width(), Form->ClientWidth());
  // The first panel was given no width and takes the default of 50. The second asks for 80 but,
  // being last, runs from 50 to the right end of the bar.
  EXPECT_EQ(bar->PanelRect(0), Rect(0, 0, 50, bar->Height()));
  EXPECT_EQ(bar->PanelRect(1), Rect(50, 0, Form->ClientWidth(), bar->Height()));
  EXPECT_THROW(bar->PanelRect(2), EListError);
  // The panel returned stands at index 0 and carries the text of the one handed in.
  TStatusPanel* inserted = bar->Panels()->AddItem(second, 0);
  EXPECT_EQ(inserted->Index(), 0);
  EXPECT_EQ(inserted->Text(), QStringLiteral("INS"));
  bar->SetSimplePanel(true);
  bar->SetSimpleText(QStringLiteral("Ready"));
  EXPECT_EQ(bar->SimpleText(), QStringLiteral("Ready"));
}

// The bar shows the screen's message font until a font is set or taken from its parent.
TEST_F(TabControls, AStatusBarUsesTheSystemFontUntilItIsGivenItsOwn) {
  const auto kept = std::make_unique<TFont>();
  kept->Assign(Screen->MessageFont());
  // The message font belongs to the global Screen, so it is put back even if the test leaves
  // early. The saved copy is declared before the guard and therefore outlives it, as locals are
  // destroyed in reverse order.
  auto restore = ScopeExit([&] { Screen->MessageFont()->Assign(kept.get()); });
  Screen->MessageFont()->SetSize(15);
  Screen->MessageFont()->SetStyle({fsItalic});
  auto* bar = Add<TStatusBar>("Status", 0, 0);
  bar->SetSimplePanel(true);
  EXPECT_TRUE(bar->UseSystemFont());
  EXPECT_EQ(bar->Font()->Size(), 15);
  EXPECT_EQ(bar->Font()->Style(), TFontStyles{fsItalic});
  // Any change to the bar's own font ends the use of the system font; turning that on again brings
  // back 15 points.
  bar->Font()->SetSize(8);
  EXPECT_FALSE(bar->UseSystemFont());
  bar->SetUseSystemFont(true);
  EXPECT_EQ(bar->Font()->Size(), 15);
  EXPECT_FALSE(bar->ParentFont());
  Form->Font()->SetSize(11);
  // The parent's font and the system font exclude each other: choosing the parent's turns
  // UseSystemFont off, and the bar takes the form's 11 points.
  bar->SetParentFont(true);
  EXPECT_FALSE(bar->UseSystemFont());
  EXPECT_EQ(bar->Font()->Size(), 11);
}

// A form with a status bar showing the application's hints, and two panels to point at: one
// with a short and a long hint, one without.
class StatusBarHints : public TabControls {
protected:
  void SetUp() override {
    TabControls::SetUp();
    // The application's hint is global, so a hint left by an earlier test is cleared here before
    // the mouse moves.
    Application->SetHint(String());
    Feed = Add<TTestPanel>("Feed", 10, 10, 100, 100);
    Feed->SetHint(QStringLiteral("Feed|Feed rate in mm per minute"));
    Plain = Add<TTestPanel>("Plain", 150, 10, 100, 100);
    Bar = Add<TStatusBar>("Status", 0, 0);
    Bar->SetAutoHint(true);
  }
  void TearDown() override {
    // OnHint may still be bound to the Hints member of this fixture; left set, it would later call
    // into a destroyed object.
    Application->OnHint = {};
    Application->SetHint(String());
    TabControls::TearDown();
  }
  // A move of the mouse over a control, at its client coordinates.
  static void MoveOver(TWinControl* Over, int X, int Y) {
    QWidget* w = Over->Widget();
    QMouseEvent move(QEvent::MouseMove, QPointF(X, Y), w->mapToGlobal(QPointF(X, Y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
  }
  static void Leave(TWinControl* Control) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Control->Widget(), &leave);
  }
  // Dark pixels (text) in a part of the status bar as the screen shows it.
  int InkIn(const TRect& Part) {
    const QImage shot = Snapshot(Form);
    int ink = 0;
    for (int y = Bar->Top() + Part.Top; y < Bar->Top() + Part.Bottom; ++y)
      for (int x = Bar->Left() + Part.Left; x < Bar->Left() + Part.Right; ++x)
        if (qGray(shot.pixel(x, y)) < 100) ++ink;
    return ink;
  }
  struct THintLog : TObject {
    int Heard = 0;
    void Hinted(TObject*) { ++Heard; }
  };

  TTestPanel* Feed = nullptr;
  TTestPanel* Plain = nullptr;
  TStatusBar* Bar = nullptr;
  THintLog Hints;
};

TEST_F(StatusBarHints, TheBarShowsTheLongHintOfTheControlUnderTheMouseUntilItLeaves) {
  Show();
  // Starts two pixels in from the bar's edges to keep the frame out of the count.
  const TRect text = Rect(2, 2, 200, Bar->Height() - 2);
  EXPECT_EQ(InkIn(text), 0);
  MoveOver(Feed, 20, 20);
  EXPECT_EQ(Bar->SimpleText(), QStringLiteral("Feed rate in mm per minute"));
  EXPECT_EQ(Application->Hint(), QStringLiteral("Feed rate in mm per minute"));
  EXPECT_GT(InkIn(text), 20) << "the hint is drawn in the bar";
  // A control without a hint of its own shows its parent's: the form has none.
  MoveOver(Plain, 20, 20);
  EXPECT_EQ(Bar->SimpleText(), QString());
  EXPECT_EQ(InkIn(text), 0);
  MoveOver(Feed, 30, 30);
  EXPECT_EQ(Bar->SimpleText(), QStringLiteral("Feed rate in mm per minute"));
  Leave(Form);
  EXPECT_EQ(Bar->SimpleText(), QString());
  // A hint without a bar: the short part is the long one too.
  Feed->SetHint(QStringLiteral("Spindle"));
  // A hint with no "|" serves as both the short and the long form.
  MoveOver(Feed, 20, 20);
  EXPECT_EQ(Bar->SimpleText(), QStringLiteral("Spindle"));
}

// A button's widget leaves plain moves to the form's: the mouse is still over the button, and
// so is its hint, disabled or not.
TEST_F(StatusBarHints, TheHintStaysWhileTheMouseMovesOverAButton) {
  auto* button = Add<TButton>("Go", 10, 130, 90, 25);
  button->SetHint(QStringLiteral("Go|Start the program"));
  Show();
  for (bool enabled : {true, false}) {
    button->SetEnabled(enabled);
    // Clears the bar at the start of each round, so the text seen over the button cannot be left
    // over from the previous one.
    MoveOver(Plain, 20, 20);
    EXPECT_EQ(Bar->SimpleText(), QString());
    for (int x : {20, 30, 40}) {
      MoveOver(button, x, 10);
      EXPECT_EQ(Bar->SimpleText(), QStringLiteral("Start the program")) << enabled << " " << x;
      EXPECT_EQ(GetMouseControl(), button);
    }
  }
}

TEST_F(StatusBarHints, WithPanelsTheFirstPanelTakesTheHint) {
  Bar->Panels()->Add()->SetText(QStringLiteral("Line 1"));
  Bar->Panels()->Add()->SetText(QStringLiteral("INS"));
  Bar->Panels()->Items(0)->SetWidth(200);
  Show();
  MoveOver(Feed, 20, 20);
  EXPECT_EQ(Bar->Panels()->Items(0)->Text(), QStringLiteral("Feed rate in mm per minute"));
  EXPECT_EQ(Bar->Panels()->Items(1)->Text(), QStringLiteral("INS"));
  EXPECT_EQ(Bar->SimpleText(), QString());
  MoveOver(Plain, 20, 20);
  EXPECT_EQ(Bar->Panels()->Items(0)->Text(), QString());
}

TEST_F(StatusBarHints, OnHintOfTheBarOrOfTheApplicationTakesTheHintInstead) {
  Bar->OnHint = Bind<&THintLog::Hinted>(&Hints);
  Show();
  MoveOver(Feed, 20, 20);
  EXPECT_EQ(Hints.Heard, 1);
  EXPECT_EQ(Bar->SimpleText(), QString());
  Bar->OnHint = {};
  Application->OnHint = Bind<&THintLog::Hinted>(&Hints);
  MoveOver(Plain, 20, 20);
  MoveOver(Feed, 20, 20);
  // One call from the bar's handler and two from the application's: moving to the control without
  // a hint counts as a change as well.
  EXPECT_EQ(Hints.Heard, 3);
  EXPECT_EQ(Bar->SimpleText(), QString());
  // Without AutoHint the bar keeps its text.
  Application->OnHint = {};
  Bar->SetAutoHint(false);
  Bar->SetSimpleText(QStringLiteral("Ready"));
  // Moving onto the control without a hint would have emptied a bar with AutoHint on.
  MoveOver(Plain, 20, 20);
  EXPECT_EQ(Bar->SimpleText(), QStringLiteral("Ready"));
}

TEST_F(StatusBarHints, ExecuteActionTakesOnlyAHintActionWithAutoHintOn) {
  struct TCase {
    const char* Name;
    bool AutoHint, SimplePanel, Panels, OwnHandler, HintAction;
    bool Taken;
    const char* Simple;
    const char* First;
  };
  const TCase cases[] = {
      {"no panels", true, false, false, false, true, true, "Tool change", ""},
      {"simple panel over panels", true, true, true, false, true, true, "Tool change", "Line 1"},
      {"first panel", true, false, true, false, true, true, "", "Tool change"},
      {"AutoHint off", false, false, false, false, true, false, "", ""},
      {"the bar's OnHint", true, false, false, true, true, false, "", ""},
      {"another action", true, false, false, false, false, false, "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* bar = new TStatusBar(Form);
    bar->SetAutoHint(c.AutoHint);
    bar->SetSimplePanel(c.SimplePanel);
    if (c.Panels) bar->Panels()->Add()->SetText(QStringLiteral("Line 1"));
    if (c.OwnHandler) bar->OnHint = Bind<&THintLog::Hinted>(&Hints);
    THintAction hint;
    TAction plain;
    // The cast gives both branches of the conditional one common type; the plain action then
    // converts by itself.
    TCustomAction* action = c.HintAction ? static_cast<TCustomAction*>(&hint) : &plain;
    action->SetHint(QStringLiteral("Tool change"));
    EXPECT_EQ(bar->ExecuteAction(action), c.Taken);
    EXPECT_EQ(bar->SimpleText(), QString::fromLatin1(c.Simple));
    if (c.Panels) {
      EXPECT_EQ(bar->Panels()->Items(0)->Text(), QString::fromLatin1(c.First));
    }
    delete bar;
  }
  // Hints is shared by all rows, so one call in total means that only the row with its own handler
  // reached it.
  EXPECT_EQ(Hints.Heard, 1);
}

// A hint action executed on its own finds the bar of the showing form.
TEST_F(StatusBarHints, AHintActionReachesTheBarOfTheShowingForm) {
  THintAction action;
  action.SetHint(QStringLiteral("Coolant on"));
  EXPECT_FALSE(action.Execute()) << "no form shows yet";
  Show();
  Form->SetActiveControl(Feed);
  EXPECT_TRUE(action.Execute());
  EXPECT_EQ(Bar->SimpleText(), QStringLiteral("Coolant on"));
  // A bar being designed on the form (as in the form designer) is no bar of the program.
  auto* designed = Add<TStatusBar>("Designed", 0, 0);
  designed->SetAutoHint(true);
  designed->SetDesigning(true);
  Bar->SetAutoHint(false);
  action.SetHint(QStringLiteral("Coolant off"));
  // The designed bar is the only one left with AutoHint on, so false here means that it was passed
  // over.
  EXPECT_FALSE(action.Execute());
  EXPECT_EQ(designed->SimpleText(), QString());
}

TEST_F(TabControls, HeaderSectionsAreClickedAndResizedByTheMouse) {
  auto* header = Add<THeaderControl>("Header", 0, 0);
  for (const char* text : {"Name", "Size"}) {
    THeaderSection* s = header->Sections()->Add();
    s->SetText(QString::fromLatin1(text));
    s->SetWidth(100);
  }
  header->Sections()->Items(0)->SetMinWidth(40);
  header->OnSectionClick = Bind<&TTabLog::SectionClicked>(&log);
  header->OnSectionResize = Bind<&TTabLog::SectionResized>(&log);
  header->OnSectionTrack = Bind<&TTabLog::SectionTracked>(&log);
  Show();
  QWidget* w = header->Widget();
  // With two sections of 100 the edges are at 100 and 200, so 150 falls in the middle of Size and
  // is a click, not a drag.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(150, 8));
  // Drag the first section's right edge from 100 to 20: MinWidth stops it at 40.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 8));
  QTest::mouseMove(w, QPoint(130, 8));
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_EQ(header->Sections()->Items(0)->Width(), 40);
  EXPECT_EQ(header->Sections()->Items(1)->Left(), 40);
  // Size keeps its width of 100 and only moves: its right edge goes from 200 to 40 + 100 = 140.
  EXPECT_EQ(header->Sections()->Items(1)->Right(), 140);
  EXPECT_EQ(log.Events,
            (std::vector<String>{QStringLiteral("Size click"), QStringLiteral("Name track 0 100"),
                                 QStringLiteral("Name track 1 130"),
                                 QStringLiteral("Name track 2 40"),
                                 QStringLiteral("Name resize 40")}));
  // A section that allows no click reports none.
  header->Sections()->Items(1)->SetAllowClick(false);
  log.Events.clear();
  // Size now spans 40 to 140, so 100 is inside it and clear of both edges.
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(100, 8));
  EXPECT_TRUE(log.Events.empty());
  // A section's right edge is exclusive: 39 is the last pixel of the first section. A point past
  // all sections gives -1.
  EXPECT_EQ(header->SectionAt(39), 0);
  EXPECT_EQ(header->SectionAt(500), -1);
}

// Without FullDrag the section keeps its width while it is sized; a line shows where its edge
// would go, and letting go gives it the width. With FullDrag it follows the mouse.
TEST_F(TabControls, WithoutFullDragASectionIsSizedWhenTheMouseIsLetGo) {
  auto* header = Add<THeaderControl>("Header", 0, 0);
  for (const char* text : {"Name", "Size"}) {
    THeaderSection* s = header->Sections()->Add();
    s->SetText(QString::fromLatin1(text));
    s->SetWidth(100);
  }
  Show();
  QWidget* w = header->Widget();
  const QColor line = ColorToQColor(clWindowText);
  for (bool fullDrag : {true, false}) {
    header->SetFullDrag(fullDrag);
    // Back to 100 each round, so that the press at 100 finds the edge again after the previous
    // drag left it at 160.
    header->Sections()->Items(0)->SetWidth(100);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 8));
    QTest::mouseMove(w, QPoint(160, 8));
    EXPECT_EQ(header->Sections()->Items(0)->Width(), fullDrag ? 160 : 100);
    // The line is looked for at the mouse's x, near the bottom of the header. With FullDrag the
    // section's real edge is already there and no line is drawn.
    EXPECT_EQ(header->GrabImage().pixelColor(160, header->Height() - 3) == line, !fullDrag);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(160, 8));
    EXPECT_EQ(header->Sections()->Items(0)->Width(), 160);
    EXPECT_NE(header->GrabImage().pixelColor(160, header->Height() - 3), line);
  }
}

// The text has to be exactly what the writer produces, including the order of properties and the
// absence of those it leaves out, such as the second panel's empty text. The sizes fit together:
// the bar's 181 + 19 gives the form's 200, and each sheet's 4 + 272 + 4 gives the page control's
// 280. ActivePage names a sheet that appears only further down, so the reader has to resolve it
// after the sheets exist.
const std::string TabsForm = DialogText("Tabs", 200, 300,
    "  object Pages: TPageControl\r\n"
    "    Left = 8\r\n"
    "    Top = 8\r\n"
    "    Width = 280\r\n"
    "    Height = 150\r\n"
    "    ActivePage = Speed\r\n"
    "    TabOrder = 0\r\n"
    "    object Feed: TTabSheet\r\n"
    "      Left = 4\r\n"
    "      Top = 25\r\n"
    "      Width = 272\r\n"
    "      Height = 121\r\n"
    "      Caption = 'Feed'\r\n"
    "    end\r\n"
    "    object Speed: TTabSheet\r\n"
    "      Left = 4\r\n"
    "      Top = 25\r\n"
    "      Width = 272\r\n"
    "      Height = 121\r\n"
    "      Caption = 'Speed'\r\n"
    "      ImageIndex = 1\r\n"
    "      object Rpm: TEdit\r\n"
    "        Left = 8\r\n"
    "        Top = 8\r\n"
    "        Width = 121\r\n"
    "        Height = 21\r\n"
    "        TabOrder = 0\r\n"
    "        Text = '1200'\r\n"
    "      end\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Status: TStatusBar\r\n"
    "    Left = 0\r\n"
    "    Top = 181\r\n"
    "    Width = 300\r\n"
    "    Height = 19\r\n"
    "    Panels = <\r\n"
    "      item\r\n"
    "        Text = 'Line 1'\r\n"
    "        Width = 50\r\n"
    "      end\r\n"
    "      item\r\n"
    "        Alignment = taCenter\r\n"
    "        Bevel = pbRaised\r\n"
    "        Width = 80\r\n"
    "      end>\r\n"
    "    TabOrder = 1\r\n"
    "  end\r\n");

TEST(TabControlsStreaming, PagesPanelsAndTheActivePageReadAndWriteBackByteForByte) {
  // Both sets of classes are needed because the form text names them: the tabs and the bar from
  // one, the edit on the Speed page from the other.
  RegisterComControls();
  RegisterStdControls();
  TForm form(nullptr, 0);
  ReadForm(&form, QByteArray::fromStdString(TabsForm));
  auto* pages = As<TPageControl>(form.FindComponent(QStringLiteral("Pages")));
  auto* status = As<TStatusBar>(form.FindComponent(QStringLiteral("Status")));
  ASSERT_TRUE(pages && status);
  EXPECT_EQ(pages->PageCount(), 2);
  EXPECT_EQ(pages->ActivePage()->Name(), QStringLiteral("Speed"));
  EXPECT_EQ(pages->TabIndex(), 1);
  // Feed comes first in the text, but only the page named by ActivePage may show.
  EXPECT_FALSE(pages->Pages(0)->Visible());
  EXPECT_EQ(status->Panels()->Count(), 2);
  EXPECT_EQ(status->Panels()->Items(1)->Bevel(), pbRaised);
  // Compares the whole text, so a property that is lost, added or moved fails here even if no
  // check above looks at it.
  EXPECT_EQ(WriteFormText(&form).toStdString(), TabsForm);
}

}  // namespace
