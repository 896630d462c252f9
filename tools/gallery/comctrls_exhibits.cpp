// Exhibit of the first common controls: progress bars, track bars with their ticks, and an
// up-down button beside the edit it steps.

#include "tools/gallery/gallery.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/comctrls_comboex.h"
#include "platform/gui/comctrls_dates.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_pager.h"
#include "platform/gui/comctrls_richedit.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/images.h"
#include "platform/gui/imglist.h"
#include "platform/rtl/dateutils.h"

#include <QPainter>

// Builds sample windows of common controls with fixed texts, dates and positions, one function to
// a window. The usual path is to give a new form to Scope, create the controls with the form as
// owner, set their parent and state, and return the form's widget; the image list exhibit paints
// on a bitmap instead and returns it through Scope.Show. Views, tool bar and combo boxes take
// their pictures from SquareImages, whose lists hold indexes 0 to 3 and belong to Scope, not to
// the control using them. Ranges, items and pages are set up before the position or index that
// refers to them.
ORV_EXHIBIT(comctrls_bars) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Bars"));
  form->SetBounds(0, 0, 360, 200);
  auto* progress = new TProgressBar(form);
  progress->SetParent(form);
  progress->SetBounds(8, 8, 200, 17);
  progress->SetPosition(60);
  auto* vertical = new TProgressBar(form);
  vertical->SetParent(form);
  vertical->SetOrientation(pbVertical);
  vertical->SetBounds(320, 8, 17, 150);
  vertical->SetPosition(35);
  auto* track = new TTrackBar(form);
  track->SetParent(form);
  track->SetBounds(8, 40, 200, 45);
  track->SetPosition(7);
  auto* both = new TTrackBar(form);
  both->SetParent(form);
  both->SetBounds(8, 90, 200, 45);
  // The range is widened before the position is set, since a track bar holds its position within
  // its range. With a tick at every 5, position 12 stands between the ticks at 10 and 15.
  both->SetMax(20);
  both->SetFrequency(5);
  both->SetTickMarks(tmBoth);
  both->SetPosition(12);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(220, 40, 60, 21);
  auto* updown = new TUpDown(form);
  updown->SetParent(form);
  updown->SetBounds(280, 40, 17, 21);
  // The maximum goes up first so that 1200 lies within the range. The edit gets no text of its own
  // here: it is associated before the position is set and shows that position.
  updown->SetMax(5000);
  updown->SetAssociate(edit);
  updown->SetPosition(1200);
  return form->Widget();
}

// An image list of four painted images drawn normal, disabled, focused, selected, with an
// overlay and as its mask.
ORV_EXHIBIT(comctrls_image_list) {
  using namespace orv;
  auto* images = Scope.Own(new TImageList(nullptr));
  images->SetSize(24, 24);
  auto* strip = Scope.Own(new TBitmap(96, 24));
  TCanvas* c = strip->Canvas();
  // Fuchsia is the mask colour given to AddMasked below, so whatever the shapes leave uncovered
  // becomes transparent. No shape may use it.
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 96, 24));
  const TColor colors[] = {clRed, clGreen, clBlue, clOlive};
  for (int i = 0; i < 4; ++i) {
    c->Brush()->SetColor(colors[i]);
    c->Pen()->SetColor(clBlack);
    // Even images are discs and odd ones squares, drawn inside their own 24-pixel cell. For i = 1
    // the cell starts at 24 and the square runs from 28 to 44.
    if (i % 2 == 0) c->Ellipse(i * 24 + 2, 2, i * 24 + 22, 22);
    else c->Rectangle(i * 24 + 4, 4, i * 24 + 20, 20);
  }
  // The 96-pixel strip is cut by the list's width of 24 into four images, indexes 0 to 3.
  images->AddMasked(strip, clFuchsia);
  auto* overlay = Scope.Own(new TBitmap(24, 24));
  overlay->Canvas()->Brush()->SetColor(clFuchsia);
  overlay->Canvas()->FillRect(Rect(0, 0, 24, 24));
  overlay->Canvas()->Brush()->SetColor(clYellow);
  overlay->Canvas()->Rectangle(0, 14, 10, 24);
  // AddMasked returns the index of the image it appended, here 4 after the four of the strip, and
  // that image is registered as overlay 0. The loop below stops at index 3, so the mark is seen
  // only on top of other images.
  images->Overlay(images->AddMasked(overlay, clFuchsia), 0);
  // Six columns and four rows of 32 pixels plus a margin make 200 by 136. The images are 24 wide,
  // which leaves 8 pixels between neighbours.
  auto* bitmap = Scope.Own(new TBitmap(6 * 32 + 8, 4 * 32 + 8));
  TCanvas* out = bitmap->Canvas();
  out->Brush()->SetColor(clBtnFace);
  out->FillRect(Rect(0, 0, bitmap->Width(), bitmap->Height()));
  for (int i = 0; i < 4; ++i) {
    const int y = 4 + i * 32;
    images->Draw(out, 4, y, i);
    // The last argument is the enabled flag; false draws the disabled look.
    images->Draw(out, 36, y, i, false);
    images->Draw(out, 68, y, i, dsFocus, itImage);
    images->Draw(out, 100, y, i, dsSelected, itImage);
    images->DrawOverlay(out, 132, y, i, 0);
    images->Draw(out, 164, y, i, dsNormal, itMask);
  }
  return Scope.Show(bitmap);
}

// A page control with three pages (the second active, an edit on it), a tab control with its
// tabs below, a header with sections and a status bar with panels.
ORV_EXHIBIT(comctrls_tabs) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Tabs"));
  form->SetBounds(0, 0, 420, 330);
  auto* header = new THeaderControl(form);
  header->SetParent(form);
  for (const char* text : {"Name", "Size", "Modified"}) {
    THeaderSection* s = header->Sections()->Add();
    s->SetText(QString::fromLatin1(text));
    s->SetWidth(110);
  }
  auto* pages = new TPageControl(form);
  pages->SetParent(form);
  pages->SetBounds(8, 28, 250, 160);
  for (const char* caption : {"Feed", "Speed", "Tool"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(QString::fromLatin1(caption));
    // Joining the page control gives the sheet its page index, so the order of this loop makes
    // "Speed" page 1, which the calls below rely on.
    sheet->SetPageControl(pages);
  }
  pages->SetActivePageIndex(1);
  auto* edit = new TEdit(form);
  // The parent is the sheet, not the page control: the edit shows only while that page is active,
  // and its bounds count from the sheet's corner.
  edit->SetParent(pages->Pages(1));
  edit->SetBounds(8, 8, 120, 21);
  edit->SetText(QStringLiteral("1200"));
  auto* tabs = new TTabControl(form);
  tabs->SetParent(form);
  tabs->SetBounds(8, 196, 250, 80);
  tabs->SetTabPosition(tpBottom);
  for (const char* axis : {"X axis", "Y axis", "Z axis"}) tabs->Tabs()->Add(QString::fromLatin1(axis));
  // Set once the tabs exist; index 2 is "Z axis".
  tabs->SetTabIndex(2);
  auto* buttons = new TTabControl(form);
  buttons->SetParent(form);
  buttons->SetBounds(266, 28, 140, 80);
  buttons->SetStyle(tsButtons);
  // Lets the tabs go on in another row when they do not fit in the 140 pixels of width.
  buttons->SetMultiLine(true);
  for (const char* t : {"G0", "G1", "G2", "G3"}) buttons->Tabs()->Add(QString::fromLatin1(t));
  buttons->SetTabIndex(1);
  auto* status = new TStatusBar(form);
  status->SetParent(form);
  status->Panels()->Add()->SetText(QStringLiteral("Line 12"));
  TStatusPanel* mode = status->Panels()->Add();
  mode->SetText(QStringLiteral("INS"));
  mode->SetAlignment(taCenter);
  status->Panels()->Add()->SetText(QStringLiteral("Ready"));
  return form->Widget();
}

namespace {
// Small coloured squares for the views' images.
orv::TImageList* SquareImages(orv::gallery::TScope& Scope, int Size) {
  using namespace orv;
  // A new list is made on each call, so an overlay added to one, as the combo box exhibit does,
  // does not show up in another.
  auto* images = Scope.Own(new TImageList(nullptr));
  images->SetSize(Size, Size);
  auto* strip = Scope.Own(new TBitmap(Size * 4, Size));
  const TColor colors[] = {clNavy, clTeal, clMaroon, clOlive};
  for (int i = 0; i < 4; ++i) {
    strip->Canvas()->Brush()->SetColor(colors[i]);
    // The square is inset by 2 pixels in its cell: with Size 16 and i = 1 it covers 18 to 30
    // across and 2 to 14 down. None of the four colours is black, the mask colour below, so the
    // squares stay opaque.
    strip->Canvas()->FillRect(Rect(i * Size + 2, 2, i * Size + Size - 2, Size - 2));
  }
  images->AddMasked(strip, clBlack);
  return images;
}
}  // namespace

// A tree view with images, lines and buttons, one node selected; list views in report view
// with columns, check boxes and grid lines, and in icon view.
ORV_EXHIBIT(comctrls_views) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Views"));
  form->SetBounds(0, 0, 620, 330);
  auto* tree = new TTreeView(form);
  tree->SetParent(form);
  tree->SetBounds(8, 8, 180, 280);
  tree->SetImages(SquareImages(Scope, 16));
  TTreeNodes* n = tree->Items();
  // A null first argument makes a top-level node; AddChild hangs the new node under the one given.
  TTreeNode* program = n->Add(nullptr, QStringLiteral("Program"));
  TTreeNode* tools = n->AddChild(program, QStringLiteral("Tools"));
  for (const char* t : {"T1 Drill 6", "T2 Mill 10", "T3 Tap M8"})
    n->AddChild(tools, QString::fromLatin1(t))->SetImageIndex(2);
  n->AddChild(program, QStringLiteral("Offsets"))->SetImageIndex(1);
  TTreeNode* setup = n->Add(nullptr, QStringLiteral("Setup"));
  n->AddChild(setup, QStringLiteral("Fixture"));
  n->Add(nullptr, QStringLiteral("Notes"))->SetImageIndex(3);
  // True expands the whole branch, so "Tools" under it opens too, while "Setup" stays closed. The
  // children have to be there already.
  program->Expand(true);
  // Without this the selected node would lose its highlight whenever the tree is not focused.
  tree->SetHideSelection(false);
  // Children count from 0, so this is "T2 Mill 10".
  tree->SetSelected(tools->Item(1));
  auto* report = new TListView(form);
  report->SetParent(form);
  report->SetBounds(196, 8, 410, 150);
  report->SetViewStyle(vsReport);
  report->SetCheckboxes(true);
  report->SetGridLines(true);
  report->SetRowSelect(true);
  report->SetHideSelection(false);
  report->SetSmallImages(SquareImages(Scope, 16));
  // The first entry names the pair type, and the bare braces after it are converted to that type.
  for (auto [caption, width] : {std::pair{"Word", 120}, {"Value", 80}, {"Unit", 80}}) {
    TListColumn* c = report->Columns()->Add();
    c->SetCaption(QString::fromLatin1(caption));
    c->SetWidth(width);
  }
  report->Columns()->Items(1)->SetAlignment(taRightJustify);
  for (auto [w, v, u] : {std::tuple{"Feed", "250", "mm/min"}, {"Speed", "1200", "rpm"},
                         {"Tool", "7", ""}, {"Depth", "2.5", "mm"}}) {
    TListItem* item = report->Items()->Add();
    // The caption fills column 0 and the subitems fill columns 1 and 2 in the order added, so an
    // empty unit is still added as text.
    item->SetCaption(QString::fromLatin1(w));
    item->SubItems()->Add(QString::fromLatin1(v));
    item->SubItems()->Add(QString::fromLatin1(u));
    // Count already includes the new item, so the four rows get images 1, 2, 3 and 0. The
    // remainder keeps the index within the four pictures.
    item->SetImageIndex(report->Items()->Count() % 4);
  }
  report->Items()->Item(1)->SetChecked(true);
  report->SetItemIndex(2);
  auto* icons = new TListView(form);
  icons->SetParent(form);
  icons->SetBounds(196, 166, 410, 122);
  // No view style is set, so the list keeps the default icon view, which draws from the large
  // images.
  icons->SetLargeImages(SquareImages(Scope, 32));
  for (const char* caption : {"Drill", "Mill", "Tap", "Probe", "Chamfer cutter"}) {
    TListItem* item = icons->Items()->Add();
    item->SetCaption(QString::fromLatin1(caption));
    item->SetImageIndex(icons->Items()->Count() % 4);
  }
  return form->Widget();
}

// List views by group: a report with a footer and a collapsed group, icons under their group
// headers, and icons arranged in two framed work areas.
ORV_EXHIBIT(comctrls_list_groups) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("List groups"));
  form->SetBounds(0, 0, 640, 420);
  // Shared by the report and the icon list. The groups are made in header order before any item
  // names one, so items use 0 for "Drilling", 1 for "Milling" and 2 for "Threading".
  const auto addGroups = [](TListView* View) {
    const char* headers[] = {"Drilling", "Milling", "Threading"};
    for (const char* header : headers)
      View->Groups()->Add()->SetHeader(QString::fromLatin1(header));
    View->SetGroupView(true);
  };
  auto* report = new TListView(form);
  report->SetParent(form);
  report->SetBounds(8, 8, 300, 400);
  report->SetViewStyle(vsReport);
  report->SetSmallImages(SquareImages(Scope, 16));
  for (auto [caption, width] : {std::pair{"Tool", 140}, {"Diameter", 70}, {"Speed", 70}}) {
    TListColumn* c = report->Columns()->Add();
    c->SetCaption(QString::fromLatin1(caption));
    c->SetWidth(width);
  }
  addGroups(report);
  report->Groups()->Items(1)->SetFooter(QStringLiteral("2 cutters"));
  report->Groups()->Items(1)->SetState(TListGroupStateSet{lgsCollapsible});
  // "Milling" above can be collapsed but starts open; with both states set, "Threading" starts
  // closed and its row "T5 Tap M8" is hidden.
  report->Groups()->Items(2)->SetState(TListGroupStateSet{lgsCollapsible, lgsCollapsed});
  report->Groups()->Items(2)->SetHeaderAlign(taLeftJustify);
  // The last entry names group 9 although only three groups were added, so the data includes an
  // item that belongs to none of them.
  for (auto [tool, d, rpm, group] :
       {std::tuple{"T1 Center drill", "3", "2400", 0}, {"T2 Drill", "6.8", "1800", 0},
        {"T3 End mill", "10", "3200", 1}, {"T4 Face mill", "50", "900", 1},
        {"T5 Tap M8", "8", "400", 2}, {"T9 Probe", "", "", 9}}) {
    TListItem* item = report->Items()->Add();
    item->SetCaption(QString::fromLatin1(tool));
    item->SubItems()->Add(QString::fromLatin1(d));
    item->SubItems()->Add(QString::fromLatin1(rpm));
    item->SetGroupID(group);
    // The remainder keeps the unmatched group within the four pictures: 9 gives image 1.
    item->SetImageIndex(group % 4);
  }
  report->Columns()->Items(1)->SetAlignment(taRightJustify);
  report->Columns()->Items(2)->SetAlignment(taRightJustify);
  auto* icons = new TListView(form);
  icons->SetParent(form);
  icons->SetBounds(316, 8, 316, 196);
  icons->SetLargeImages(SquareImages(Scope, 32));
  addGroups(icons);
  icons->Groups()->Items(2)->SetHeaderAlign(taCenter);
  for (auto [caption, group] : {std::pair{"Spot", 0}, {"Drill", 0}, {"Ream", 0}, {"Rough", 1},
                                {"Finish", 1}, {"Tap", 2}}) {
    TListItem* item = icons->Items()->Add();
    item->SetCaption(QString::fromLatin1(caption));
    item->SetGroupID(group);
    // No remainder is needed, as the groups used here run only from 0 to 2.
    item->SetImageIndex(group);
  }
  auto* areas = new TListView(form);
  areas->SetParent(form);
  areas->SetBounds(316, 212, 316, 196);
  areas->SetLargeImages(SquareImages(Scope, 32));
  TWorkArea* ready = areas->WorkAreas()->Add();
  // Rectangles count from the list's own corner. This one ends at 156 and the next begins at 160,
  // so the frames stay 4 pixels apart.
  ready->SetRect(Rect(4, 4, 156, 140));
  ready->SetDisplayName(QStringLiteral("Ready"));
  ready->SetColor(clGreen);
  TWorkArea* worn = areas->WorkAreas()->Add();
  worn->SetRect(Rect(160, 4, 308, 188));
  worn->SetDisplayName(QStringLiteral("Worn"));
  worn->SetColor(clMaroon);
  areas->SetShowWorkAreas(true);
  for (const char* caption : {"T1", "T2", "T3", "T4", "T5", "T6"}) {
    TListItem* item = areas->Items()->Add();
    item->SetCaption(QString::fromLatin1(caption));
    item->SetImageIndex(areas->Items()->Count() % 4);
  }
  return form->Widget();
}

// A rich edit with bold, coloured, larger and underlined text, a centred heading and a
// bulleted paragraph.
ORV_EXHIBIT(comctrls_rich_edit) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Rich edit"));
  form->SetBounds(0, 0, 360, 220);
  auto* edit = new TRichEdit(form);
  edit->SetParent(form);
  edit->SetAlign(alClient);
  edit->Lines()->Add(QStringLiteral("Setup sheet"));
  edit->Lines()->Add(QStringLiteral("Clamp the part, then probe X and Y."));
  edit->Lines()->Add(QStringLiteral("Tool T7 needs coolant."));
  edit->Lines()->Add(QStringLiteral("Feed F250, speed S1200."));
  // The start is set before the length, because moving the start drops the selection there was.
  // Positions count from 0 through the whole text, with two characters for each line break.
  auto select = [edit](int Start, int Length) {
    edit->SetSelStart(Start);
    edit->SetSelLength(Length);
  };
  // Covers "Setup sheet", 11 characters. The second line therefore starts at 11 + 2 = 13.
  select(0, 11);
  edit->SelAttributes()->SetSize(16);
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold});
  edit->Paragraph()->SetAlignment(taCenter);
  // "probe" is 21 characters into the second line, 13 + 21 = 34. Changing any text above a
  // selection means working out these numbers again.
  select(34, 5);
  edit->SelAttributes()->SetColor(clRed);
  edit->SelAttributes()->SetStyle(TFontStyles{fsUnderline});
  // The second line has 35 characters, so the third starts at 13 + 35 + 2 = 50, and this selects
  // "Tool". The bullet applies to the whole paragraph, the bold italic only to the selected word.
  select(50, 4);
  edit->Paragraph()->SetNumbering(nsBullet);
  edit->SelAttributes()->SetStyle(TFontStyles{fsBold, fsItalic});
  // The third line has 22 characters, so the fourth starts at 74, and "F250" is 5 further on.
  select(79, 4);
  edit->SelAttributes()->SetColor(clBlue);
  // Drops the selection so that no text is drawn highlighted.
  select(0, 0);
  return form->Widget();
}

// A tool bar in gradient style with image buttons, a separator, a grouped pair of check buttons
// (one down) and a drop-down button; a cool bar with two bands; a date picker, a time picker, a month calendar,
// a hot key and an animation on its second frame.
ORV_EXHIBIT(comctrls_bars_dates) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Bars and dates"));
  form->SetBounds(0, 0, 460, 330);
  auto* bar = new TToolBar(form);
  bar->SetParent(form);
  bar->SetImages(SquareImages(Scope, 16));
  bar->SetFlat(false);
  bar->SetDrawingStyle(dsGradient);
  int left = 0;
  // Left grows by 100 a call, from 100 to 700 for the seven buttons, and is set before the parent,
  // so each one joins to the right of those before it. Image -1 means no picture, as for the
  // separator and divider.
  auto button = [&](TToolButtonStyle Style, int Image) {
    auto* b = new TToolButton(form);
    b->SetLeft(left += 100);
    b->SetParent(bar);
    b->SetStyle(Style);
    b->SetImageIndex(Image);
    return b;
  };
  button(tbsButton, 0);
  button(tbsButton, 1);
  button(tbsSeparator, -1);
  TToolButton* abs = button(tbsCheck, 2);
  TToolButton* inc = button(tbsCheck, 3);
  // Neighbouring grouped check buttons release one another, so only one of the two is down. The
  // separator before and the divider after bound the group.
  abs->SetGrouped(true);
  inc->SetGrouped(true);
  inc->SetDown(true);
  button(tbsDivider, -1);
  button(tbsDropDown, 1);
  auto* cool = new TCoolBar(form);
  cool->SetParent(form);
  cool->SetAutoSize(true);
  auto* address = new TEdit(form);
  address->SetText(QStringLiteral("/home/nc/part1.nc"));
  TCoolBand* band = cool->Bands()->Add();
  band->SetText(QStringLiteral("File"));
  // The edit has no parent set here; it is placed by the band that takes it as its control.
  band->SetControl(address);
  band->SetWidth(260);
  auto* zoom = new TEdit(form);
  zoom->SetText(QStringLiteral("100%"));
  TCoolBand* second = cool->Bands()->Add();
  second->SetText(QStringLiteral("Zoom"));
  second->SetControl(zoom);
  // Without a break the band stays on the same row as the one before it.
  second->SetBreak(false);
  auto* date = new TDateTimePicker(form);
  date->SetParent(form);
  date->SetBounds(8, 100, 150, 21);
  date->SetDate(EncodeDate(2026, 12, 12));
  auto* time = new TDateTimePicker(form);
  time->SetParent(form);
  time->SetBounds(8, 128, 150, 21);
  // A picker shows a date unless told otherwise, so the kind is changed before the time is given.
  time->SetKind(dtkTime);
  time->SetTime(EncodeTime(14, 30, 0, 0));
  auto* hot = new THotKey(form);
  hot->SetParent(form);
  hot->SetBounds(8, 156, 150, 21);
  // The modifier flags are combined with the key code into one value, here Ctrl+Shift+S.
  hot->SetHotKey(scCtrl | scShift | 'S');
  auto* anim = new TAnimate(form);
  anim->SetParent(form);
  anim->SetBounds(8, 190, 48, 48);
  std::vector<QImage> frames;
  for (int i = 0; i < 4; ++i) {
    QImage frame(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted.
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    p.setBrush(QColor::fromHsv(i * 90, 200, 220));
    // Qt measures pie angles in sixteenths of a degree. Frame 1 starts at 90 degrees, passed as
    // 1440, and spans 270, passed as 4320; the gap moves on by a quarter turn with each frame.
    p.drawPie(QRect(2, 2, 28, 28), i * 90 * 16, 270 * 16);
    frames.push_back(frame);
  }
  anim->SetFrames(frames);
  anim->Seek(2);
  // A vertical cool bar: its bands' texts read downwards.
  auto* side = new TCoolBar(form);
  side->SetParent(form);
  // An aligned bar would be stretched along its form's edge, so alignment is taken off before the
  // bounds are set.
  side->SetAlign(alNone);
  side->SetVertical(true);
  side->SetBounds(80, 190, 34, 130);
  for (const char* text : {"Spindle", "Coolant"}) {
    TCoolBand* b = side->Bands()->Add();
    b->SetText(QString::fromLatin1(text));
    // In a vertical bar a band's width runs downwards, so two bands of 64 fill 128 of the 130
    // pixels of height.
    b->SetWidth(64);
    b->SetBreak(false);
  }
  auto* calendar = new TMonthCalendar(form);
  calendar->SetParent(form);
  calendar->SetBounds(170, 100, 270, 200);
  calendar->SetDate(EncodeDate(2026, 12, 12));
  // Service days drawn bold: every Monday's date in the month, for the exhibit.
  struct TServiceDays : TObject {
    // Bit 0 of Bold stands for day 1, so a month's 31 days fit in the 32 bits. DayOfWeek counts
    // from Sunday as 1, which makes Monday 2. For December 2026 the Mondays are 7, 14, 21 and 28,
    // setting bits 6, 13, 20 and 27.
    void Info(TObject*, uint32_t Month, uint32_t Year, uint32_t& Bold) {
      for (int day = 1; day <= DaysInAMonth(int(Year), int(Month)); ++day)
        if (DayOfWeek(EncodeDate(int(Year), int(Month), day)) == 2)
          Bold |= uint32_t(1) << (day - 1);
    }
  };
  // Static, since the calendar's event still points at it after this function has returned.
  static TServiceDays serviceDays;
  calendar->OnGetMonthBoldInfo = Bind<&TServiceDays::Info>(&serviceDays);
  return form->Widget();
}

// Extended combo boxes of each style (the simple one with its list open below the edit):
// pictures from an image list, indented items, the chosen item's selected image in the edit part,
// an overlay laid over the picture of the worn tap.
ORV_EXHIBIT(comctrls_comboex) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Extended combo boxes"));
  form->SetBounds(0, 0, 300, 254);
  TImageList* images = SquareImages(Scope, 16);
  auto* mark = Scope.Own(new TBitmap(16, 16));
  // Black is the mask colour for this picture, so only the red square in the lower left corner
  // covers the image beneath.
  mark->Canvas()->Brush()->SetColor(clBlack);
  mark->Canvas()->FillRect(Rect(0, 0, 16, 16));
  mark->Canvas()->Brush()->SetColor(clRed);
  mark->Canvas()->FillRect(Rect(0, 9, 7, 16));
  // The mark is appended after the four squares, and the index returned for it is registered as
  // overlay 1, the number the worn tap's item passes.
  images->Overlay(images->AddMasked(mark, clBlack), 1);
  int top = 12;
  for (TComboBoxExStyle style : {csExDropDown, csExSimple, csExDropDownList}) {
    auto* combo = new TComboBoxEx(form);
    combo->SetParent(form);
    // The simple style needs room for its open list. The three tops come to 12, 48 and 178, so the
    // last box ends at 202.
    const int height = style == csExSimple ? 118 : 24;
    combo->SetBounds(12, top, 260, height);
    combo->SetStyle(style);
    combo->SetImages(images);
    TComboExItems* items = combo->ItemsEx();
    // After the caption come the image, the selected image, the overlay, the indent and a data
    // pointer; -1 stands for none.
    items->AddItem(QStringLiteral("Program O1000"), 0, -1, -1, 0, nullptr);
    items->AddItem(QStringLiteral("T1 face mill 50"), 2, 3, -1, 1, nullptr);
    items->AddItem(QStringLiteral("T2 drill 8.5"), 2, 3, -1, 1, nullptr);
    items->AddItem(QStringLiteral("Offsets"), 1, -1, -1, 0, nullptr);
    items->AddItem(QStringLiteral("T3 tap M10 (worn)"), 2, -1, 1, 1, nullptr);
    // Set after the items are added. The drop-down shows "Program O1000", the simple one
    // "Offsets", and the drop-down list "T1 face mill 50", whose selected image 3 differs from its
    // normal image 2.
    combo->SetItemIndex(style == csExDropDownList ? 1 : style == csExSimple ? 3 : 0);
    top += height + 12;
  }
  return form->Widget();
}

// Page scrollers holding a strip of buttons wider (and taller) than themselves, scrolled part
// way, with both arrow buttons showing.
ORV_EXHIBIT(comctrls_pagescroller) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Page scrollers"));
  form->SetBounds(0, 0, 320, 200);
  for (TPageScrollerOrientation orientation : {soHorizontal, soVertical}) {
    const bool horizontal = orientation == soHorizontal;
    auto* pager = new TPageScroller(form);
    pager->SetParent(form);
    pager->SetOrientation(orientation);
    pager->SetBounds(horizontal ? 12 : 230, 12, horizontal ? 200 : 70, horizontal ? 32 : 140);
    auto* strip = new TPanel(form);
    // The strip exceeds the scroller in the scrolling direction only: 420 against 200 across, or
    // 300 against 140 down.
    strip->SetBounds(0, 0, horizontal ? 420 : 70, horizontal ? 32 : 300);
    pager->SetControl(strip);
    const char* names[] = {"Open", "Save", "Run", "Step", "Stop", "Find"};
    for (int i = 0; i < 6; ++i) {
      auto* button = new TButton(form);
      button->SetParent(strip);
      button->SetCaption(QString::fromLatin1(names[i]));
      // The last of the six buttons ends at 408 of 420 across, or at 284 of 300 down, so all fit
      // on the strip.
      if (horizontal) button->SetBounds(4 + i * 68, 4, 64, 24);
      else button->SetBounds(4, 4 + i * 48, 60, 40);
    }
    // Set after the control, whose size gives the scroll range. The strip overhangs by 220 or 160
    // pixels, so 60 leaves something hidden at both ends and both arrows show.
    pager->SetPosition(60);
  }
  return form->Widget();
}
