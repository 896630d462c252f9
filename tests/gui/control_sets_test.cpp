// One form holding a control of every standard, extended, button, mask and grid class: written
// as form text, read into a new form (shown, so every widget exists) and written again, the text
// is the same.

#include "tests/gui/control_fixtures.h"

#include "platform/classes/filer.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_dates.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_richedit.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_category.h"
#include "platform/gui/extctrls_buttonededit.h"
#include "platform/gui/extctrls_colorbox.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/gui/extctrls_flowpanel.h"
#include "platform/gui/extctrls_gridpanel.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/extctrls_linklabel.h"
#include "platform/gui/extctrls_trayicon.h"
#include "platform/gui/grids.h"
#include "platform/gui/imglist.h"
#include "platform/gui/stdctrls_lists.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Both tests call this before they build a form, because reading a form back has to find a class
// by the name in its text. It runs once per test, so the registrations must bear being repeated in
// one process.
void RegisterAll() {
  RegisterStdListControls();
  RegisterExtControls();
  RegisterButtonControls();
  RegisterGridControls();
  RegisterComControls();
}

// Every class with a property or two away from its default.
void Fill(TForm* Form) {
  // One running number for everything Fill makes, parts and dialogs included. It ends each name,
  // which keeps names unique within the form, and for controls made through add it also picks the
  // place.
  int n = 0;
  // Creates the control through its metaclass, with the form as owner and parent. The cast holds
  // only for descendants of TControl; components that have no parent or bounds are made with new
  // further down.
  auto add = [&](TClass Class) {
    auto* c = static_cast<TControl*>(Class->CreateComponent(Form));
    // The class name loses its leading T and gains the number, so the first call gives Label1. n
    // goes up here, before the bounds are worked out, so they use the new value.
    c->SetName(QStringLiteral("%1%2").arg(String(Class->ClassName()).mid(1)).arg(++n));
    c->SetParent(Form);
    // Five columns 120 apart and rows 90 apart. Number 1 lands at 128, 8 and number 5 at 8, 98. At
    // 110 x 80 the controls leave a gap of 10 between them.
    c->SetBounds(8 + (n % 5) * 120, 8 + (n / 5) * 90, 110, 80);
    return c;
  };
  As<TLabel>(add(TLabel::StaticClass()))->SetCaption(QStringLiteral("Feed"));
  As<TEdit>(add(TEdit::StaticClass()))->SetText(QStringLiteral("F100"));
  As<TMemo>(add(TMemo::StaticClass()))->Lines()->Add(QStringLiteral("G00 X0"));
  As<TButton>(add(TButton::StaticClass()))->SetModalResult(mrOk);
  As<TCheckBox>(add(TCheckBox::StaticClass()))->SetChecked(true);
  As<TRadioButton>(add(TRadioButton::StaticClass()))->SetCaption(QStringLiteral("Abs"));
  auto* list = As<TListBox>(add(TListBox::StaticClass()));
  list->Items()->Add(QStringLiteral("T1"));
  list->SetMultiSelect(true);
  auto* combo = As<TComboBox>(add(TComboBox::StaticClass()));
  combo->SetStyle(csDropDownList);
  combo->Items()->Add(QStringLiteral("mm"));
  // The index needs an item to point at, so the item is added first. The radio group and the tab
  // control below keep the same order.
  combo->SetItemIndex(0);
  As<TGroupBox>(add(TGroupBox::StaticClass()))->SetCaption(QStringLiteral("Group"));
  As<TStaticText>(add(TStaticText::StaticClass()))->SetBorderStyle(sbsSunken);
  As<TScrollBar>(add(TScrollBar::StaticClass()))->SetPosition(40);
  As<TPanel>(add(TPanel::StaticClass()))->SetBevelInner(bvLowered);
  As<TShape>(add(TShape::StaticClass()))->SetShape(stCircle);
  // Nothing but the name, parent and bounds is set here; the paint box is in the form so that its
  // class goes through the round trip too.
  add(TPaintBox::StaticClass());
  As<TImage>(add(TImage::StaticClass()))->SetStretch(true);
  As<TBevel>(add(TBevel::StaticClass()))->SetShape(bsFrame);
  auto* splitter = As<TSplitter>(add(TSplitter::StaticClass()));
  splitter->SetMinSize(50);
  auto* group = As<TRadioGroup>(add(TRadioGroup::StaticClass()));
  group->Items()->Add(QStringLiteral("G17"));
  group->SetItemIndex(0);
  // An edit mask has three parts split by semicolons: the pattern, whether its literals are kept
  // in the text (1 keeps them), and the character shown for a blank.
  As<TMaskEdit>(add(TMaskEdit::StaticClass()))->SetEditMask(QStringLiteral("00:00;1;_"));
  auto* speed = As<TSpeedButton>(add(TSpeedButton::StaticClass()));
  speed->SetGroupIndex(1);
  // A speed button stays down only as a member of a group, so the nonzero group index has to be
  // set before this.
  speed->SetDown(true);
  As<TBitBtn>(add(TBitBtn::StaticClass()))->SetKind(bkCancel);
  As<TDrawGrid>(add(TDrawGrid::StaticClass()))->SetColCount(3);
  As<TStringGrid>(add(TStringGrid::StaticClass()))->SetFixedRows(0);
  As<TProgressBar>(add(TProgressBar::StaticClass()))->SetPosition(30);
  As<TTrackBar>(add(TTrackBar::StaticClass()))->SetPosition(4);
  As<TUpDown>(add(TUpDown::StaticClass()))->SetWrap(true);
  auto* pages = As<TPageControl>(add(TPageControl::StaticClass()));
  // The sheet is made by hand because it belongs inside the page control, not on the form's grid.
  // SetPageControl puts it there, and only then can it become the active page.
  auto* sheet = new TTabSheet(Form);
  sheet->SetName(QStringLiteral("TabSheet%1").arg(++n));
  sheet->SetCaption(QStringLiteral("Feed"));
  sheet->SetPageControl(pages);
  pages->SetActivePage(sheet);
  auto* tabs = As<TTabControl>(add(TTabControl::StaticClass()));
  tabs->Tabs()->Add(QStringLiteral("X"));
  tabs->SetTabIndex(0);
  As<TStatusBar>(add(TStatusBar::StaticClass()))->Panels()->Add()->SetText(QStringLiteral("Ln"));
  As<THeaderControl>(add(THeaderControl::StaticClass()))->Sections()->Add()->SetWidth(60);
  auto* tree = As<TTreeView>(add(TTreeView::StaticClass()));
  // The inner Add makes the root node Program and returns it, and AddChild hangs Tools below it,
  // so the tree's text has to carry two levels.
  tree->Items()->AddChild(tree->Items()->Add(nullptr, QStringLiteral("Program")),
                          QStringLiteral("Tools"));
  tree->SetShowLines(false);
  auto* view = As<TListView>(add(TListView::StaticClass()));
  view->SetViewStyle(vsReport);
  view->Columns()->Add()->SetCaption(QStringLiteral("Name"));
  view->Items()->Add()->SetCaption(QStringLiteral("Feed"));
  // The sub-item belongs to the row added just above. Only one column exists, so 250 has none of
  // its own and must come through the round trip as part of the item's data.
  view->Items()->Item(0)->SubItems()->Add(QStringLiteral("250"));
  auto* rich = As<TRichEdit>(add(TRichEdit::StaticClass()));
  rich->Lines()->Add(QStringLiteral("Notes"));
  rich->SetPlainText(true);
  auto* bar = As<TToolBar>(add(TToolBar::StaticClass()));
  for (int i = 0; i < 2; ++i) {
    auto* b = new TToolButton(Form);
    b->SetName(QStringLiteral("ToolButton%1").arg(++n));
    // Left is set before the parent, so the second button already lies at 50, right of the first
    // at 0, when the bar receives it.
    b->SetLeft(i * 50);
    b->SetParent(bar);
    b->SetStyle(i ? tbsCheck : tbsButton);
  }
  auto* cool = As<TCoolBar>(add(TCoolBar::StaticClass()));
  cool->Bands()->Add()->SetText(QStringLiteral("Go"));
  As<TDateTimePicker>(add(TDateTimePicker::StaticClass()))->SetKind(dtkTime);
  As<TMonthCalendar>(add(TMonthCalendar::StaticClass()))->SetWeekNumbers(true);
  As<THotKey>(add(THotKey::StaticClass()))->SetHotKey(scCtrl | 'K');
  As<TAnimate>(add(TAnimate::StaticClass()))->SetRepetitions(2);
  // The dialogs, the tray icon and the image list are not controls, so add cannot make them. They
  // hang on the form by ownership alone, yet still take a number from n.
  auto* pageSetup = new TPageSetupDialog(Form);
  pageSetup->SetName(QStringLiteral("PageSetupDialog%1").arg(++n));
  pageSetup->SetMarginLeft(25000);
  auto* task = new TTaskDialog(Form);
  task->SetName(QStringLiteral("TaskDialog%1").arg(++n));
  task->SetTitle(QStringLiteral("Overwrite?"));
  task->Buttons()->Add()->SetCaption(QStringLiteral("Keep"));
  auto* open = new TFileOpenDialog(Form);
  open->SetName(QStringLiteral("FileOpenDialog%1").arg(++n));
  open->FileTypes()->Add()->SetFileMask(QStringLiteral("*.nc"));
  As<TFlowPanel>(add(TFlowPanel::StaticClass()))->SetFlowStyle(fsTopBottomLeftRight);
  auto* labeled = As<TLabeledEdit>(add(TLabeledEdit::StaticClass()));
  // The label is a part of the labeled edit, not a component named here. Its properties are
  // written among the edit's own with the prefix EditLabel, which the second test allows for.
  labeled->EditLabel()->SetCaption(QStringLiteral("Feed"));
  labeled->SetLabelPosition(TLabelPosition::lpLeft);
  As<TColorBox>(add(TColorBox::StaticClass()))->SetSelected(clRed);
  As<TColorListBox>(add(TColorListBox::StaticClass()))->SetSelected(clBlue);
  As<TButtonedEdit>(add(TButtonedEdit::StaticClass()))->RightButton()->SetVisible(true);
  As<TControlBar>(add(TControlBar::StaticClass()))->SetRowSize(30);
  auto* grid = As<TGridPanel>(add(TGridPanel::StaticClass()));
  auto* cell = new TEdit(Form);
  cell->SetName(QStringLiteral("GridEdit%1").arg(++n));
  cell->SetBounds(0, 0, 40, 21);
  // The parent is the grid panel while the owner stays the form, so the edit is written nested in
  // the grid's object and must return to the same place.
  cell->SetParent(grid);
  // The quotes and angle brackets in the caption have to survive the text format's own quoting.
  As<TLinkLabel>(add(TLinkLabel::StaticClass()))
      ->SetCaption(QStringLiteral("<a href=\"x\">Help</a>"));
  auto* categories = As<TCategoryPanelGroup>(add(TCategoryPanelGroup::StaticClass()));
  // Without an alignment the group keeps the bounds that add gave it.
  categories->SetAlign(alNone);
  categories->SetHeaderStyle(hsGradient);
  for (int i = 0; i < 2; ++i) {
    // The group makes the panel itself and the argument only names the owner, so there is no
    // SetParent call here.
    TCustomCategoryPanel* panel = categories->CreatePanel(Form);
    panel->SetName(QStringLiteral("CategoryPanel%1").arg(++n));
    panel->SetCaption(QStringLiteral("Tools"));
    panel->SetHeight(40);
    // Only the second panel is collapsed. Its height of 40 is set while it is still open, so the
    // round trip covers the height of an open panel and that of a closed one.
    panel->SetCollapsed(i == 1);
  }
  auto* tray = new TTrayIcon(Form);
  tray->SetName(QStringLiteral("TrayIcon%1").arg(++n));
  tray->SetHint(QStringLiteral("Running"));
  auto* images = new TImageList(Form);
  images->SetName(QStringLiteral("ImageList%1").arg(++n));
  // The image size has to be known before a bitmap is added: at 8 x 8, the bitmap of 16 x 8 is a
  // strip of two images. Only the left one is painted red.
  images->SetSize(8, 8);
  TBitmap bitmap(16, 8);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 8, 8));
  images->AddMasked(&bitmap, clWhite);
}

TEST(ControlSets, AFormWithEveryClassStreamsThroughALiveFormUnchanged) {
  RegisterAll();
  TForm original(nullptr, 0);
  original.SetName(QStringLiteral("Everything"));
  // High enough for every row: the last control placed by add has number 55, so it starts at 8 +
  // 11 * 90 = 998 and ends at 1078.
  original.SetBounds(0, 0, 640, 1100);
  Fill(&original);
  // Taken before anything is shown. This text is the reference for both comparisons below.
  const QByteArray text = WriteFormText(&original);
  TForm live(nullptr, 0);
  ReadForm(&live, text);
  live.Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(live.Widget()));
  // The image is dropped; the call is there to make the controls paint, so that a change painting
  // makes to a streamed property shows up in the text.
  Snapshot(&live);
  // Showing a form can give a control the focus. The original was never shown and has no active
  // control, so this and the Hide below undo what showing alone adds before the form is written.
  live.SetActiveControl(nullptr);
  live.Hide();
  EXPECT_EQ(WriteFormText(&live).toStdString(), text.toStdString());
  // Read back through the binary form format too.
  TForm binary(nullptr, 0);
  // ReadForm takes the binary form as well as text. This form is never shown, so a difference here
  // that the live form lacks points to the binary conversion.
  ReadForm(&binary, ObjectTextToBinary(String::fromUtf8(text)));
  EXPECT_EQ(WriteFormText(&binary).toStdString(), text.toStdString());
}

TEST(ControlSets, ControlsAtTheirDefaultsWriteNothingButBoundsAndTabOrder) {
  RegisterAll();
  TForm form(nullptr, 0);
  int n = 0;
  // A narrower list than the one in Fill: TDateTimePicker, TMonthCalendar and TGridPanel, for
  // example, are not in it. A class added here must write no property outside the allowed names
  // below.
  for (TClass cls : {TListBox::StaticClass(), TComboBox::StaticClass(),
                     TGroupBox::StaticClass(), TStaticText::StaticClass(),
                     TScrollBar::StaticClass(), TPanel::StaticClass(), TShape::StaticClass(),
                     TPaintBox::StaticClass(), TImage::StaticClass(), TBevel::StaticClass(),
                     TSplitter::StaticClass(), TRadioGroup::StaticClass(),
                     TMaskEdit::StaticClass(), TSpeedButton::StaticClass(),
                     TBitBtn::StaticClass(), TDrawGrid::StaticClass(),
                     TStringGrid::StaticClass(), TProgressBar::StaticClass(),
                     TTrackBar::StaticClass(), TUpDown::StaticClass(),
                     TPageControl::StaticClass(), TTabControl::StaticClass(),
                     TStatusBar::StaticClass(), THeaderControl::StaticClass(),
                     TTreeView::StaticClass(), TListView::StaticClass(),
                     TRichEdit::StaticClass(), TToolBar::StaticClass(),
                     TCoolBar::StaticClass(), THotKey::StaticClass(),
                     TAnimate::StaticClass(), TFlowPanel::StaticClass(),
                     TLabeledEdit::StaticClass(), TColorBox::StaticClass(),
                     TColorListBox::StaticClass(), TButtonedEdit::StaticClass(),
                     TControlBar::StaticClass(), TLinkLabel::StaticClass(),
                     TCategoryPanelGroup::StaticClass()}) {
    auto* c = static_cast<TControl*>(cls->CreateComponent(&form));
    // Streaming needs a name, so it is the one property set. A control that takes its caption from
    // its name then has a Caption to write, hence that entry in the allowed list.
    c->SetName(QStringLiteral("C%1").arg(++n));
    c->SetParent(&form);
  }
  const QStringList lines = String::fromUtf8(WriteFormText(&form)).split(QStringLiteral("\r\n"));
  const QStringList allowed{QStringLiteral("Left"), QStringLiteral("Top"),
                            QStringLiteral("Width"), QStringLiteral("Height"),
                            QStringLiteral("TabOrder"), QStringLiteral("Align"),
                            QStringLiteral("Caption")};
  for (const String& line : lines) {
    // Each nesting level indents by two, so exactly four spaces mark what lies directly inside a
    // control's object. The form's own properties, with two, and continued values or deeper
    // levels, with more, are skipped.
    if (!line.startsWith(QStringLiteral("    ")) || line.startsWith(QStringLiteral("     ")))
      continue;
    // The first word of the line: "Left = 8" gives Left. A nested object would give the word
    // object, which is not allowed either, so a default control that streams a child fails here.
    const String name = line.trimmed().section(u' ', 0, 0);
    // Collections are written even when empty, as the platform writes them, and a labeled
    // edit's label with its bounds.
    if (line.endsWith(QStringLiteral(" = <>"))) continue;
    // Everything after the first dot must be an allowed name: EditLabel.Width passes as Width,
    // while EditLabel.Font.Name would be looked up as Font.Name and reported.
    if (name.startsWith(QStringLiteral("EditLabel.")) &&
        allowed.contains(name.section(u'.', 1)))
      continue;
    // EXPECT rather than ASSERT, so one run lists every property that should not have been
    // written.
    EXPECT_TRUE(allowed.contains(name)) << line.toStdString();
  }
}

}  // namespace
