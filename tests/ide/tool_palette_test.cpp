// The tool palettes: pages and buttons from the engine's registry, arming the designer, the
// category palette's filter with its bold match, and the two-way link with the engine.

#include "designer/form_designer.h"
#include "ide/ide_designer.h"
#include "ide/ide_engine.h"
#include "ide/ide_palette.h"
#include "ide/ide_palette_glyphs.h"
#include "ide/ide_panel_forms.h"
#include "ide/ide_tool_palette.h"
#include "platform/classes/strings.h"
#include "platform/gui/actions.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tree.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/gui/mask.h"
#include "platform/gui/menus.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "tests/ide/ide_fixture.h"

#include <QApplication>
#include <algorithm>
#include <QMenu>  // before the menus
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace orv::idetest {
namespace {


// Press and release go to the same point, given in the control's own coordinates.
void ClickAt(TWinControl* AControl, QPoint APos) {
  LeftMouse(AControl, QEvent::MouseButtonPress, APos);
  LeftMouse(AControl, QEvent::MouseButtonRelease, APos);
}

// Halves are rounded down for positive coordinates: edges 34 and 63 give 48, still inside the
// button.
QPoint Centre(const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

// A class the registry can offer that has no glyph of its own.
class TFancyButton : public TButton {
  ORV_CLASS(TFancyButton, TButton)
public:
  using TButton::TButton;
};

}  // namespace

// The unnamed namespace is closed before this macro and opened again after it, so the macro's
// definitions stand directly in orv::idetest.
ORV_IMPLEMENT_CLASS(TFancyButton, "ToolPaletteTests")

namespace {

// The IDE's window with both palettes, and a designed form in design mode whose designer is
// the engine's free-standing one.
class ToolPalette : public testing::Test {
protected:
  // The palettes are built into a visible window, since a hidden one would put off filling its
  // pages. The engine is joined to the designer first and to the palettes last, so the palettes
  // find a designer to arm as soon as they know the engine.
  ToolPalette() {
    FEngine = new TIDEEngine(nullptr);
    FHost = new TForm(nullptr, 0);
    FHost->SetBounds(0, 0, 500, 400);
    FToolbar = new TIDEPaletteToolbar(FHost);
    FToolbar->SetParent(FHost);
    FToolbar->SetAlign(alTop);
    FButtons = new TIDEPaletteButtons(FHost);
    FButtons->SetParent(FHost);
    FButtons->SetAlign(alLeft);
    FButtons->SetWidth(180);
    FHost->Show();
    FDesigned = new TForm(nullptr, 0);
    FDesigned->SetName(QStringLiteral("Form1"));
    FDesigned->SetBounds(520, 0, 300, 200);
    FDesigned->Show();
    QApplication::processEvents();
    // The designer works on the designed form only; the host window with the palettes stays an
    // ordinary live form.
    FDesigner = new TIDEFormDesigner(FDesigned);
    FDesigner->SetActive(true);
    FEngine->SetFormDesigner(FDesigner);
    FToolbar->SetEngine(FEngine);
    FButtons->SetEngine(FEngine);
    QApplication::processEvents();
  }
  // The windows go before the engine, so the palettes are destroyed while the engine they point to
  // still exists.
  ~ToolPalette() override {
    FDesigned->Free();
    FHost->Free();
    // Null when a test has already freed the engine to watch the palettes let go of it.
    if (FEngine) FEngine->Free();
    QApplication::processEvents();
  }

  // The captions in order with commas between them and none in front, so an empty category gives
  // an empty string.
  static std::string Captions(TButtonCategory* ACategory) {
    std::string text;
    for (int i = 0; i < ACategory->Items()->Count(); ++i)
      text += std::string(i ? "," : "") + ACategory->Items()->Items(i)->Caption().toStdString();
    return text;
  }
  std::string CategoryCaptions() const {
    std::string text;
    for (int i = 0; i < FButtons->Categories()->Count(); ++i)
      text += std::string(i ? "," : "") + FButtons->Categories()->Items(i)->Caption().toStdString();
    return text;
  }
  // A button without a class is written as arrow; it is the one that cancels placing.
  std::string ToolbarClasses() const {
    std::string text;
    for (int i = 0; i < FToolbar->ButtonCount(); ++i) {
      TClass cls = FToolbar->Buttons(i)->ToolClass();
      text += std::string(i ? "," : "") + (cls ? cls->ClassName().toStdString() : "arrow");
    }
    return text;
  }
  // The designer holds the armed class, and both palettes follow it. Null means that nothing is
  // waiting to be placed.
  TClass Armed() const { return FDesigner->PlacedComponentClass(); }
  // Dark pixels in the caption part of a category button, as painted.
  int InkInCaption(TButtonItem* AItem) {
    // Taken from the widget as it is painted now, so the count reflects the current filter and
    // selection.
    const QImage image = FButtons->Widget()->grab().toImage();
    const TRect r = FButtons->GetButtonRect(AItem);
    int dark = 0;
    // The first 30 columns are skipped to leave out the glyph, and 3 pixels at the other edges to
    // leave out the frame.
    for (int y = r.Top + 3; y < r.Bottom - 3; ++y)
      for (int x = r.Left + 30; x < r.Right - 3; ++x)
        if (qGray(image.pixel(x, y)) < 96) ++dark;
    return dark;
  }

  TIDEEngine* FEngine;
  TForm* FHost;
  TIDEPaletteToolbar* FToolbar;
  TIDEPaletteButtons* FButtons;
  TForm* FDesigned;
  TIDEFormDesigner* FDesigner;
};

// ---- Tabbed palette ----------------------------------------------------------------------------

TEST_F(ToolPalette, TheToolbarShowsOneTabPerPageAndTheFirstPagesButtons) {
  // Asserted, because the captions of tabs 0 and 3 are read next.
  ASSERT_EQ(FToolbar->TabCount(), 4);
  EXPECT_EQ(FToolbar->TabCaption(0), "Standard");
  EXPECT_EQ(FToolbar->TabCaption(3), "Dialogs");
  EXPECT_EQ(FToolbar->TabIndex(), 0);
  EXPECT_EQ(ToolbarClasses(),
            "arrow,TMainMenu,TPopupMenu,TLabel,TEdit,TMemo,TButton,TCheckBox,TRadioButton,"
            "TListBox,TComboBox,TGroupBox,TPanel,TRadioGroup");
  // One row of buttons under the tabs.
  const TRect display = FToolbar->DisplayRect();
  // The terms cancel down to one demand: the display area is exactly 29 pixels high, the height of
  // one button.
  EXPECT_EQ(FToolbar->Height(), 29 + display.Top + (FToolbar->Height() - display.Bottom));
}

// A hidden palette leaves its glyphs undrawn until it shows or its buttons are asked for; what it
// shows then is what it would have shown at once.
TEST_F(ToolPalette, AHiddenToolbarFillsItsPagesWhenShownOrAskedForItsButtons) {
  // The visible toolbar's contents and height serve as the yardstick for the hidden one.
  const std::string shown = ToolbarClasses();
  const int height = FToolbar->Height();
  auto* hidden = new TIDEPaletteToolbar(FHost);
  // Hidden before it gets a parent and an engine, so that nothing can trigger a first fill.
  hidden->SetVisible(false);
  hidden->SetParent(FHost);
  hidden->SetAlign(alTop);
  hidden->SetEngine(FEngine);
  QApplication::processEvents();
  // The window already exists, so the missing tabs below come from its being hidden and not from a
  // missing handle.
  ASSERT_TRUE(hidden->HandleAllocated());
  EXPECT_EQ(hidden->TabCount(), 0) << "nothing built while hidden";
  hidden->SetVisible(true);
  EXPECT_EQ(hidden->TabCount(), 4);
  EXPECT_EQ(hidden->Height(), height);
  TStringList filter;
  filter.Add(QStringLiteral("TButton"));
  FEngine->SetComponentsFilter(&filter);
  hidden->SetVisible(false);
  // Only notes that a rebuild is due. The four tabs of the earlier fill stay until something needs
  // the buttons.
  hidden->UpdatePalette();
  EXPECT_EQ(hidden->TabCount(), 4) << "the update waits";
  // Asking for the button count carries out the waiting rebuild: the arrow and TButton make 2. The
  // tab count was read before this on purpose, as it does not start the rebuild and would show 1
  // afterwards.
  ASSERT_EQ(hidden->ButtonCount(), 2);
  EXPECT_EQ(hidden->Buttons(1)->ToolClass(), GetClass(QStringLiteral("TButton")));
  EXPECT_EQ(hidden->TabCount(), 1);
  // Null removes the filter. It also means the engine no longer refers to the local list.
  FEngine->SetComponentsFilter(nullptr);
  hidden->UpdatePalette();
  // Looking a button up fills the hidden palette too, just as asking for the count does.
  EXPECT_NE(hidden->FindButton(GetClass(QStringLiteral("TEdit"))), nullptr);
  hidden->SetVisible(true);
  // The list has one comma fewer than entries: 13 commas stand for 14 buttons, the arrow among
  // them.
  EXPECT_EQ(hidden->ButtonCount(), int(std::count(shown.begin(), shown.end(), ',')) + 1);
  hidden->Free();
}

// The filter names the classes to keep. Pages left with none of them lose their tab, so one of the
// four remains.
TEST_F(ToolPalette, WithAComponentsFilterOnlyThoseClassesAndTheirPageShow) {
  TStringList filter;
  filter.Add(QStringLiteral("TButton"));
  filter.Add(QStringLiteral("TLabel"));
  FEngine->SetComponentsFilter(&filter);
  // Setting the filter on the engine does not refresh the toolbar by itself; this call does.
  FToolbar->UpdatePalette();
  ASSERT_EQ(FToolbar->TabCount(), 1);
  EXPECT_EQ(FToolbar->TabCaption(0), "Standard");
  // Registry order, not the filter's.
  EXPECT_EQ(ToolbarClasses(), "arrow,TLabel,TButton");
  EXPECT_EQ(FToolbar->Buttons(0)->Left(), 0);
  // The arrow is 29 wide and followed by a gap of 5, so the first class starts at 34. The next
  // follows without a gap at 63.
  EXPECT_EQ(FToolbar->Buttons(1)->Left(), 29 + 5);
  EXPECT_EQ(FToolbar->Buttons(2)->Left(), 29 * 2 + 5);
  EXPECT_EQ(FToolbar->Buttons(2)->Hint(), "TButton");
}

TEST_F(ToolPalette, AnArmedToolbarButtonStaysDownUntilTheComponentIsPlaced) {
  TPaletteButton* edit = FToolbar->FindButton(GetClass(QStringLiteral("TEdit")));
  ASSERT_NE(edit, nullptr);
  // The button's bounds are relative to the panel it sits on, so the click goes to the panel and
  // not to the toolbar.
  ClickAt(FToolbar->Panel(), Centre(edit->BoundsRect()));
  EXPECT_EQ(Armed(), edit->ToolClass());
  // The buttons take their state from the designer at idle time. The second round shows that a
  // repeated update does not release the button.
  for (int idle = 0; idle < 2; ++idle) {
    Application->Idle();
    EXPECT_TRUE(edit->Down());
    EXPECT_FALSE(FToolbar->Buttons(0)->Down());
  }
  // The click on the designed form places the armed class, and the new component gets the first
  // free name, Edit1.
  ClickAt(FDesigned, QPoint(40, 40));
  EXPECT_NE(FDesigned->FindComponent(QStringLiteral("Edit1")), nullptr);
  // The designer is disarmed by now, but the buttons show it only after the next idle.
  Application->Idle();
  EXPECT_FALSE(edit->Down());
  EXPECT_TRUE(FToolbar->Buttons(0)->Down());
}

TEST_F(ToolPalette, TheArrowCancelsPlacing) {
  TPaletteButton* memo = FToolbar->FindButton(GetClass(QStringLiteral("TMemo")));
  ClickAt(FToolbar->Panel(), Centre(memo->BoundsRect()));
  ASSERT_NE(Armed(), nullptr);
  // A click on the arrow disarms the designer at once; only the look of the buttons waits for
  // idle.
  ClickAt(FToolbar->Panel(), Centre(FToolbar->Buttons(0)->BoundsRect()));
  EXPECT_EQ(Armed(), nullptr);
  Application->Idle();
  EXPECT_TRUE(FToolbar->Buttons(0)->Down());
  EXPECT_FALSE(memo->Down());
}

TEST_F(ToolPalette, ClickingATabShowsThatPagesClasses) {
  // The tab rectangle is relative to the toolbar itself, so this click goes there and not to the
  // panel.
  ClickAt(FToolbar, Centre(FToolbar->TabRect(3)));
  EXPECT_EQ(FToolbar->TabIndex(), 3);
  EXPECT_EQ(ToolbarClasses(), "arrow,TOpenDialog,TSaveDialog,TFontDialog,TColorDialog,"
                              "TPrintDialog,TPrinterSetupDialog");
}

TEST_F(ToolPalette, AClassWithoutAGlyphOfItsOwnShowsItsAncestors) {
  // Registering rebuilds the toolbar, so both buttons are looked up after it and not before.
  FEngine->RegisterComponent(QStringLiteral("Standard"), TFancyButton::StaticClass(),
                             QStringLiteral("StdCtrls"));
  TPaletteButton* fancy = FToolbar->FindButton(TFancyButton::StaticClass());
  TPaletteButton* button = FToolbar->FindButton(GetClass(QStringLiteral("TButton")));
  ASSERT_NE(fancy, nullptr);
  ASSERT_FALSE(button->Glyph()->Empty());
  EXPECT_EQ(button->Glyph()->Width(), 24);
  // The very same picture is expected: TFancyButton has none, so the search goes on to its parent
  // class TButton.
  EXPECT_EQ(fancy->Glyph()->Image(), button->Glyph()->Image());
  EXPECT_FALSE(FToolbar->Buttons(0)->Glyph()->Empty());  // the arrow
  // The arrow has its own picture, so the equality above does not come from every button sharing
  // one.
  EXPECT_EQ(FToolbar->Buttons(0)->Glyph()->Image() == button->Glyph()->Image(), false);
}

TEST_F(ToolPalette, ButtonHintsNameTheClassUnlessGiven) {
  TStringList hints;
  // An entry has the form class name, equals sign, hint. A class without an entry, such as TMemo,
  // shows its name.
  hints.Add(QStringLiteral("TEdit=Single-line edit"));
  FToolbar->SetButtonHints(&hints);
  FToolbar->UpdatePalette();
  EXPECT_EQ(FToolbar->FindButton(GetClass(QStringLiteral("TEdit")))->Hint(), "Single-line edit");
  EXPECT_EQ(FToolbar->FindButton(GetClass(QStringLiteral("TMemo")))->Hint(), "TMemo");
}

// ---- Category palette --------------------------------------------------------------------------

TEST_F(ToolPalette, TheCategoryPaletteHasOneExpandedCategoryPerPage) {
  // One category stands for each page, in the order in which the pages were registered.
  EXPECT_EQ(CategoryCaptions(), "Standard,Additional,Win32,Dialogs");
  TButtonCategory* dialogs = FButtons->Categories()->Items(3);
  EXPECT_FALSE(dialogs->Collapsed());
  EXPECT_EQ(Captions(dialogs),
            "TOpenDialog,TSaveDialog,TFontDialog,TColorDialog,TPrintDialog,TPrinterSetupDialog");
  // Every class has a 24 x 24 glyph (its own or an ancestor's).
  for (int i = 0; i < dialogs->Items()->Count(); ++i)
    EXPECT_GE(dialogs->Items()->Items(i)->ImageIndex(), 0);
  EXPECT_EQ(FButtons->GlyphList()->Width(), 24);
}

// The engine makes every class of its pages known by itself (a program that registers none of
// them gets them all): each has a button on its page's category, with a picture; so has the
// stand-alone IDE's System and data pages, whose classes have pictures of their own.
TEST_F(ToolPalette, EveryRegisteredClassHasAButtonWithAPictureOnItsPage) {
  // These pages are not there by default. They are added first, so that the checks below cover
  // them as well.
  FEngine->RegisterSystemTab();
  FEngine->RegisterDataTabs();
  TIDERegisteredComps* comps = FEngine->RegisteredComps();
  ASSERT_GE(comps->Count(), 54);
  EXPECT_EQ(CategoryCaptions(),
            "Standard,Additional,Win32,Dialogs,System,Data Access,Data Controls");
  for (int i = 0; i < comps->Count(); ++i) {
    // A fresh bitmap for each class, so a picture loaded for the one before cannot pass for this
    // one's.
    TBitmap own;
    if (comps->Items(i)->Page() == QLatin1String("System") ||
        comps->Items(i)->Page().startsWith(QLatin1String("Data"))) {
      // Asks for the picture by the class's own name. The later image index check is weaker, since
      // an ancestor's picture would satisfy it.
      EXPECT_TRUE(LoadPaletteGlyph(comps->Items(i)->CompClassName(), &own))
          << comps->Items(i)->CompClassName().toStdString() << " has a picture of its own";
    }
  }
  for (int i = 0; i < comps->Count(); ++i) {
    TIDERegisteredComp* reg = comps->Items(i);
    TClass cls = reg->CompClass();
    ASSERT_NE(cls, nullptr) << reg->CompClassName().toStdString() << " is unknown";
    TIDEPaletteButtonItem* item = FButtons->FindButton(cls);
    ASSERT_NE(item, nullptr) << reg->CompClassName().toStdString();
    // Being in the palette is not enough: the button must sit in the category named after the page
    // it was registered on.
    EXPECT_EQ(item->Category()->Caption(), reg->Page()) << reg->CompClassName().toStdString();
    EXPECT_GE(item->ImageIndex(), 0) << reg->CompClassName().toStdString();
  }
}

TEST_F(ToolPalette, TheFilterNarrowsTheClassesFocusesTheFirstAndArmsIt) {
  FButtons->SetFiltered(true);
  // The match ignores case and may lie anywhere in the name, so but finds TRadioButton as well as
  // TButton. Win32 and Dialogs have no match and disappear.
  FButtons->SetFilter(QStringLiteral("but"));
  EXPECT_EQ(CategoryCaptions(), "Standard,Additional");
  EXPECT_EQ(Captions(FButtons->Categories()->Items(0)), "TButton,TRadioButton");
  // TBitBtn holds no "but".
  EXPECT_EQ(Captions(FButtons->Categories()->Items(1)), "TSpeedButton");
  ASSERT_NE(FButtons->FocusedItem(), nullptr);
  EXPECT_EQ(FButtons->FocusedItem()->Caption(), "TButton");
  // Filtering arms the first match without a click, so it can be placed straight away.
  EXPECT_EQ(Armed(), GetClass(QStringLiteral("TButton")));
  // The selected item follows the armed class at idle, so it is compared only after this.
  Application->Idle();
  EXPECT_EQ(FButtons->SelectedItem(), FButtons->FocusedItem());
}

TEST_F(ToolPalette, TheMatchingPartOfEachCaptionIsBold) {
  TIDEPaletteButtonItem* button = FButtons->FindButton(GetClass(QStringLiteral("TButton")));
  // Measured before filtering, while no letter is bold, as the base for the comparison.
  const int regular = InkInCaption(button);
  FButtons->SetFiltered(true);
  FButtons->SetFilter(QStringLiteral("BUT"));
  // Filtering rebuilds the items, so the earlier pointer must not be used again.
  button = FButtons->FindButton(GetClass(QStringLiteral("TButton")));
  FDesigner->CancelPlacing();
  Application->Idle();  // nothing selected: the backgrounds compare alike
  const int matched = InkInCaption(button);
  EXPECT_GT(matched, regular);
  // Only "But" is bold: a filter of the whole name inks more still.
  FButtons->SetFilter(QStringLiteral("TButton"));
  // Setting a filter arms its first match, which would paint the button as selected and change the
  // count of dark pixels.
  FDesigner->CancelPlacing();
  Application->Idle();
  EXPECT_GT(InkInCaption(FButtons->FindButton(GetClass(QStringLiteral("TButton")))), matched);
}

TEST_F(ToolPalette, AFilterThatMatchesNothingIsRefused) {
  FButtons->SetFiltered(true);
  FButtons->SetFilter(QStringLiteral("Edit"));
  // Kept to show that the refused filter leaves the categories alone: a rebuild would put other
  // objects in their place.
  TButtonCategory* before = FButtons->Categories()->Items(0);
  FButtons->SetFilter(QStringLiteral("NoSuchClass"));
  // The last filter that matched stays in force, so the list is never filtered down to nothing.
  EXPECT_EQ(FButtons->Filter(), "Edit");
  EXPECT_EQ(FButtons->Categories()->Items(0), before);
  EXPECT_EQ(Captions(before), "TEdit");
  EXPECT_EQ(Captions(FButtons->Categories()->Items(1)), "TMaskEdit");
}

TEST_F(ToolPalette, TurningFilteringOffShowsEveryPageAndCancelsPlacing) {
  FButtons->SetFiltered(true);
  FButtons->SetFilter(QStringLiteral("Memo"));
  EXPECT_EQ(CategoryCaptions(), "Standard");
  // The filter has armed TMemo. That must be so here, or the null after switching off would prove
  // nothing.
  EXPECT_NE(Armed(), nullptr);
  FButtons->SetFiltered(false);
  EXPECT_EQ(Armed(), nullptr);
  // The filter text stays, but hides nothing while filtering is off.
  EXPECT_EQ(FButtons->Filter(), "Memo");
  EXPECT_EQ(CategoryCaptions(), "Standard,Additional,Win32,Dialogs");
  // The toolbar's first page has 14 buttons; the category has no arrow, which leaves 13.
  EXPECT_EQ(FButtons->Categories()->Items(0)->Items()->Count(), 13);
}

TEST_F(ToolPalette, ClickingACategoryButtonArmsItUntilPlacedWhichClearsTheFilter) {
  FButtons->SetFiltered(true);
  // Box matches TCheckBox first and arms it, so TListBox being armed later must come from the
  // click.
  FButtons->SetFilter(QStringLiteral("Box"));
  TIDEPaletteButtonItem* listBox = FButtons->FindButton(GetClass(QStringLiteral("TListBox")));
  ASSERT_NE(listBox, nullptr);
  // Button rectangles in this palette are relative to the palette itself, so the click goes
  // straight to it.
  ClickAt(FButtons, Centre(FButtons->GetButtonRect(listBox)));
  EXPECT_EQ(Armed(), listBox->ComponentClass());
  Application->Idle();
  EXPECT_EQ(FButtons->SelectedItem(), listBox);
  ClickAt(FDesigned, QPoint(30, 30));
  ASSERT_NE(FDesigned->FindComponent(QStringLiteral("ListBox1")), nullptr);
  // Placing ends the search: filtering is switched off and the text is cleared, unlike switching
  // it off by hand, which keeps the text.
  EXPECT_FALSE(FButtons->Filtered());
  EXPECT_EQ(FButtons->Filter(), "");
  Application->Idle();
  EXPECT_EQ(FButtons->SelectedItem(), nullptr);
}

TEST_F(ToolPalette, ClickingACaptionCollapsesItsCategory) {
  TButtonCategory* standard = FButtons->Categories()->Items(0);
  const TRect caption = FButtons->GetCategoryCaptionRect(standard);
  ClickAt(FButtons, Centre(caption));
  EXPECT_TRUE(standard->Collapsed());
  // Items of a collapsed category take no space. Their empty rectangle must not be used as a place
  // to click.
  EXPECT_TRUE(FButtons->GetButtonRect(standard->Items()->Items(0)).IsEmpty());
  // The caption's place is asked for again, since collapsing lays the palette out anew.
  ClickAt(FButtons, Centre(FButtons->GetCategoryCaptionRect(standard)));
  EXPECT_FALSE(standard->Collapsed());
}

TEST_F(ToolPalette, CategoryColoursReachEveryCategory) {
  FButtons->SetCategoryColor(clYellow);
  FButtons->SetCategoryColorTo(clWhite);
  for (int i = 0; i < FButtons->Categories()->Count(); ++i) {
    EXPECT_EQ(FButtons->Categories()->Items(i)->Color(), clYellow);
    EXPECT_EQ(FButtons->Categories()->Items(i)->GradientColor(), clWhite);
  }
  // Populate builds the categories again, so the colours have to be kept by the palette and given
  // to the new ones.
  FButtons->Populate();
  EXPECT_EQ(FButtons->Categories()->Items(2)->Color(), clYellow);
}

namespace {
// Stands in for a program that draws its own glyphs. Asked counts the requests and Size sets the
// edge of the square picture.
struct TImageSupplier : TObject {
  int Size = 24;
  int Asked = 0;
  void Supply(TObject*, TIDERegisteredComp* AComp, TBitmap* ABitmap, bool& AHandled) {
    ++Asked;
    // For other classes AHandled stays as it came in, and only the request is counted.
    if (AComp->CompClassName() != QLatin1String("TEdit")) return;
    // Fuchsia around (the bottom-left pixel: transparent), red inside.
    ABitmap->SetSize(Size, Size);
    ABitmap->Canvas()->Brush()->SetColor(clFuchsia);
    ABitmap->Canvas()->FillRect(TRect{0, 0, Size, Size});
    ABitmap->Canvas()->Brush()->SetColor(clRed);
    // The border is 4 pixels wide, so at size 24 the red reaches from 4 up to but not including 20
    // and covers the centre pixel at 12, 12.
    ABitmap->Canvas()->FillRect(TRect{4, 4, Size - 4, Size - 4});
    AHandled = true;
  }
};
}  // namespace

TEST_F(ToolPalette, TheEnginesImageEventSuppliesGlyphsOfTheRightSizeOnly) {
  TImageSupplier supplier;
  FEngine->OnGetComponentImage = Bind<&TImageSupplier::Supply>(&supplier);
  // The pictures are requested while the palette is being filled, so it has to be filled again
  // after the event is set.
  FButtons->Populate();
  EXPECT_GT(supplier.Asked, 0);
  TIDEPaletteButtonItem* edit = FButtons->FindButton(GetClass(QStringLiteral("TEdit")));
  TBitmap glyph;
  ASSERT_TRUE(FButtons->GlyphList()->GetBitmap(edit->ImageIndex(), &glyph));
  // Red at the centre proves that the supplied picture is used and not the built-in one.
  EXPECT_EQ(glyph.Canvas()->Pixels(12, 12), clRed);
  supplier.Size = 16;
  FButtons->Populate();
  // A 16 pixel picture is not stretched to 24 and the built-in one does not step in: the button is
  // left without an image.
  EXPECT_EQ(FButtons->FindButton(GetClass(QStringLiteral("TEdit")))->ImageIndex(), -1);
}

// ---- The IDE window's tool palette panel ------------------------------------------------------

TEST_F(ToolPalette, ThePanelsKeysSearchTakeBackAndEndTheSearch) {
  auto* panel = new TfmToolPalette(nullptr);
  panel->Show();
  panel->SetEngine(FEngine);
  EXPECT_EQ(panel->Engine(), FEngine);
  // An engine has one button palette at a time, so the panel's palette takes the place of the
  // fixture's.
  EXPECT_EQ(FEngine->PaletteButtons(), panel->PaletteButtons());
  // The menu has one entry for each of the four pages, in page order.
  ASSERT_EQ(panel->PopupMenu1->Items()->Count(), 4);
  EXPECT_EQ(panel->PopupMenu1->Items()->Items(3)->Caption(), "Dialogs");
  TIDEPaletteButtons* palette = panel->PaletteButtons();
  // Letters typed in the palette build up the filter, and the first one switches filtering on.
  PressKey(palette, Qt::Key_M);
  PressKey(palette, Qt::Key_E);
  EXPECT_TRUE(palette->Filtered());
  EXPECT_EQ(palette->Filter(), "ME");
  EXPECT_EQ(Captions(palette->Categories()->Items(0)), "TMainMenu,TPopupMenu,TMemo");
  // The first match is armed after every key, so the target can change while the user types.
  EXPECT_EQ(Armed(), GetClass(QStringLiteral("TMainMenu")));
  PressKey(palette, Qt::Key_Q);  // no class holds "MEQ": refused
  EXPECT_EQ(palette->Filter(), "ME");
  // Takes back one letter only. The refused Q was never added, so ME becomes M.
  PressKey(palette, Qt::Key_Backspace);
  EXPECT_EQ(palette->Filter(), "M");
  // Escape ends the search in one step, whatever the length of the text.
  PressKey(palette, Qt::Key_Escape);
  EXPECT_FALSE(palette->Filtered());
  EXPECT_EQ(palette->Filter(), "");
  // Enter places the armed class in the middle of the form.
  FDesigner->PlaceComponentClass(GetClass(QStringLiteral("TButton")));
  // Enter takes the class from the designer, so it works without a search and without a click on
  // the form.
  PressKey(palette, Qt::Key_Return);
  EXPECT_NE(FDesigned->FindComponent(QStringLiteral("Button1")), nullptr);
  // The action is a switch: running it twice ends where it began.
  panel->acFilter->Execute();
  EXPECT_TRUE(palette->Filtered());
  panel->acFilter->Execute();
  EXPECT_FALSE(palette->Filtered());
  panel->Free();
}

// ---- The link with the engine --------------------------------------------------------------------

TEST_F(ToolPalette, RegisteringAClassRebuildsBothPalettes) {
  // The page Extra does not exist yet, so registering creates it, behind the others. Neither
  // palette is told to refresh; the engine sees to that.
  FEngine->RegisterComponent(QStringLiteral("Extra"), TFancyButton::StaticClass(),
                             QStringLiteral("StdCtrls"));
  EXPECT_EQ(FToolbar->TabCaption(FToolbar->TabCount() - 1), "Extra");
  EXPECT_EQ(CategoryCaptions(), "Standard,Additional,Win32,Dialogs,Extra");
}

TEST_F(ToolPalette, EngineAndPalettesKnowEachOtherBothWays) {
  EXPECT_EQ(FEngine->PaletteToolbar(), FToolbar);
  EXPECT_EQ(FEngine->PaletteButtons(), FButtons);
  auto* other = new TIDEPaletteToolbar(FHost);
  other->SetParent(FHost);
  // Setting the link on the engine also sets it on the new toolbar and clears it on the old one,
  // so two toolbars never claim the same engine.
  FEngine->SetPaletteToolbar(other);
  EXPECT_EQ(other->Engine(), FEngine);
  EXPECT_EQ(FToolbar->Engine(), nullptr);
  // A toolbar that is destroyed signs off from the engine, which would otherwise keep a dangling
  // pointer.
  other->Free();
  EXPECT_EQ(FEngine->PaletteToolbar(), nullptr);
  // Linked again, so that freeing the engine has both palettes to let go of.
  FToolbar->SetEngine(FEngine);
  FEngine->Free();
  // Tells the fixture's destructor that the engine is gone, so that it is not freed twice.
  FEngine = nullptr;
  EXPECT_EQ(FToolbar->Engine(), nullptr);
  EXPECT_EQ(FButtons->Engine(), nullptr);
  // The button list only forgot the engine: its buttons stay.
  EXPECT_EQ(FButtons->Categories()->Count(), 4);
}

}  // namespace
}  // namespace orv::idetest
