// Exhibits of the extended controls and the boxes of the standard set: panels with their
// bevels, a splitter between two panels and splitters held by the mouse, shapes, bevels, an
// image, radio groups (wrapping or not), a group box, static text with each border, masked edits
// and scroll bars.

#include "tools/gallery/gallery.h"

#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_buttonededit.h"
#include "platform/gui/extctrls_colorbox.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/gui/extctrls_flowpanel.h"
#include "platform/gui/extctrls_header.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/extctrls_linklabel.h"
#include "platform/gui/extctrls_notebook.h"
#include "platform/classes/strings.h"
#include "platform/gui/images.h"
#include "platform/gui/forms.h"
#include "platform/gui/mask.h"

#include <QPainter>

namespace {

using namespace orv;

// Builds forms of sample controls, each returned as a widget for the gallery to render. Place
// creates a control, parents it and sets its bounds in one step; exhibits that need another order
// of calls, or an owner named outright, do these steps by hand. Each form belongs to Scope and
// owns the controls on it, so nothing here is freed singly. The splitter exhibit differs: it
// paints two forms into one image during a drag and returns a label showing that image.
template <class T>
T* Place(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  // A control nested in a panel gets the panel's owner, the form. The forms here are made without
  // an owner, so a control placed directly on one is owned by that form.
  auto* c = new T(Parent->Owner() ? Parent->Owner() : Parent);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

}  // namespace

ORV_EXHIBIT(extctrls_panels) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Panels"));
  form->SetBounds(0, 0, 520, 300);
  auto* tools = Place<TPanel>(form, 0, 0, 150, 300);
  tools->SetAlign(alLeft);
  tools->SetCaption(QStringLiteral("Tools"));
  tools->SetVerticalAlignment(taAlignTop);
  // The splitter starts at 150, where the Tools panel ends, and its 5 pixels lead to the work
  // panel at 155. Aligned controls on one side are ordered by position, so these numbers matter.
  Place<TSplitter>(form, 150, 0, 5, 300)->SetBeveled(true);
  auto* work = Place<TPanel>(form, 155, 0, 365, 300);
  work->SetAlign(alClient);
  work->SetBevelOuter(bvNone);
  struct TBevelRow {
    TBevelCut Outer, Inner;
    int Width;
    const char* Caption;
  };
  int top = 8;
  for (const TBevelRow& row : {TBevelRow{bvRaised, bvNone, 1, "Raised"},
                               TBevelRow{bvLowered, bvNone, 1, "Lowered"},
                               TBevelRow{bvRaised, bvLowered, 2, "Raised, lowered inside"}}) {
    auto* p = Place<TPanel>(work, 8, top, 180, 36);
    p->SetBevelOuter(row.Outer);
    p->SetBevelInner(row.Inner);
    p->SetBevelWidth(row.Width);
    p->SetCaption(QString::fromLatin1(row.Caption));
    // A panel is 36 high and 8 pixels of gap follow, which puts the rows at 8, 52 and 96.
    top += 44;
  }
  auto* plane = Place<TRadioGroup>(work, 200, 8, 155, 124);
  plane->SetCaption(QStringLiteral("Plane"));
  for (const char* item : {"G17 XY", "G18 ZX", "G19 YZ"})
    plane->Items()->Add(QString::fromLatin1(item));
  // Selecting comes after the items are added, since index 0 needs an item to refer to.
  plane->SetItemIndex(0);
  int left = 8;
  for (TShapeType shape : {stRectangle, stRoundRect, stEllipse, stCircle}) {
    auto* s = Place<TShape>(work, left, 148, 60, 40);
    s->SetShape(shape);
    s->Brush()->SetColor(clSkyBlue);
    s->Pen()->SetColor(clNavy);
    // Shapes of 60 pixels with gaps of 8 stand at 8, 76, 144 and 212; the last ends at 272, clear
    // of the image at 288.
    left += 68;
  }
  auto* image = Place<TImage>(work, 288, 148, 64, 40);
  TBitmap bitmap(16, 16);
  bitmap.Canvas()->Brush()->SetColor(clYellow);
  bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->Ellipse(2, 2, 14, 14);
  image->Picture()->SetBitmap(&bitmap);
  // Stretching alone would distort the square bitmap. Kept proportional, 16 by 16 grows by the
  // smaller of 64/16 = 4 and 40/16 = 2.5, giving 40 by 40, and centring leaves 12 pixels free on
  // either side.
  image->SetStretch(true);
  image->SetProportional(true);
  image->SetCenter(true);
  left = 8;
  for (TBevelShape shape : {bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine}) {
    auto* b = Place<TBevel>(work, left, 200, 48, 32);
    b->SetShape(shape);
    left += 56;
  }
  // The loop leaves left at 8 + 6 * 56 = 344, so this narrow bevel continues the row and ends at
  // 356, inside the 365 pixels of the work panel.
  auto* raised = Place<TBevel>(work, left, 200, 12, 32);
  raised->SetStyle(bsRaised);
  return form->Widget();
}

ORV_EXHIBIT(stdctrls_boxes) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Boxes"));
  form->SetBounds(0, 0, 420, 220);
  auto* group = Place<TGroupBox>(form, 8, 8, 190, 110);
  group->SetCaption(QStringLiteral("Coolant"));
  Place<TRadioButton>(group, 10, 22, 150, 17)->SetCaption(QStringLiteral("Flood (M08)"));
  auto* mist = Place<TRadioButton>(group, 10, 44, 150, 17);
  mist->SetCaption(QStringLiteral("Mist (M07)"));
  // Radio buttons exclude each other within one parent, so both must sit in the group box for this
  // to leave Flood unchecked.
  mist->SetChecked(true);
  Place<TCheckBox>(group, 10, 70, 150, 17)->SetCaption(QStringLiteral("Through spindle"));
  int top = 8;
  for (TStaticBorderStyle border : {sbsNone, sbsSingle, sbsSunken}) {
    auto* text = Place<TStaticText>(form, 210, top, 100, 17);
    // The ampersand marks the next letter as the accelerator, to be drawn underlined and not as a
    // character of its own.
    text->SetCaption(QStringLiteral("&Static text"));
    text->SetBorderStyle(border);
    top += 28;
  }
  auto* time = Place<TMaskEdit>(form, 210, 100, 100, 21);
  // A mask has three parts split by semicolons: the pattern, whether literals belong to the text
  // (1 is yes), and the character shown for blanks. In the pattern 9 is an optional digit and 0 a
  // required one, so the single digit set below leaves positions blank.
  time->SetEditMask(QStringLiteral("!90:00;1;_"));
  time->SetText(QStringLiteral("9"));
  auto* phone = Place<TMaskEdit>(form, 210, 128, 100, 21);
  // The doubled backslashes reach the mask as single ones and make the brackets literal. With 0 in
  // the second part the text carries no literals, so six bare digits fill the first six of ten
  // places: 555 in the brackets, then 123, with four blanks left.
  phone->SetEditMask(QStringLiteral("\\(999\\)_000-0000;0;_"));
  phone->SetText(QStringLiteral("555123"));
  auto* horizontal = Place<TScrollBar>(form, 8, 130, 190, 17);
  horizontal->SetPageSize(20);
  horizontal->SetPosition(30);
  auto* vertical = Place<TScrollBar>(form, 330, 8, 17, 190);
  vertical->SetKind(sbVertical);
  // The bounds are given again because a change of kind can swap width and height; set last, they
  // leave the bar 17 wide and 190 high in either case.
  vertical->SetBounds(330, 8, 17, 190);
  vertical->SetPosition(60);
  return form->Widget();
}

// A flow panel of buttons wrapping, labeled edits with their labels above and left, a colour
// box with pretty names and a link label.
ORV_EXHIBIT(extctrls_more) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("More extended controls"));
  form->SetBounds(0, 0, 420, 240);
  auto* flow = new TFlowPanel(form);
  flow->SetParent(form);
  flow->SetBounds(8, 8, 180, 90);
  for (const char* caption : {"G00", "G01", "G02", "G03", "G17", "G90"}) {
    auto* b = new TButton(form);
    b->SetCaption(QString::fromLatin1(caption));
    b->SetBounds(0, 0, 52, 25);
    // The parent is set last, so the flow panel receives each button at its final size. Three
    // buttons of 52 take 156 of the 180 pixels and a fourth would need 208, so the six wrap into
    // two rows.
    b->SetParent(flow);
  }
  auto* feed = new TLabeledEdit(form);
  feed->SetParent(form);
  feed->SetBounds(200, 24, 120, 21);
  feed->EditLabel()->SetCaption(QStringLiteral("Feed rate"));
  feed->SetText(QStringLiteral("250"));
  auto* speed = new TLabeledEdit(form);
  speed->SetParent(form);
  speed->SetLabelPosition(TLabelPosition::lpLeft);
  speed->EditLabel()->SetCaption(QStringLiteral("Speed"));
  // The edit starts at 250, not at 200 like the one above, because its label needs the room to its
  // left.
  speed->SetBounds(250, 60, 70, 21);
  speed->SetText(QStringLiteral("1200"));
  auto* colors = new TColorBox(form);
  colors->SetParent(form);
  // The style decides which colours are listed, so it is set before the selection; clTeal is one
  // of the standard colours.
  colors->SetStyle(TColorBoxStyle{cbStandardColors, cbPrettyNames});
  colors->SetBounds(8, 110, 180, 22);
  colors->SetSelected(clTeal);
  auto* link = new TLinkLabel(form);
  link->SetParent(form);
  link->SetLeft(8);
  link->SetTop(150);
  link->SetCaption(QStringLiteral("Open the <a href=\"https://example.org\">manual</a> or the "
                                  "<a>settings</a>."));
  link->SetUseVisualStyle(true);
  auto* search = new TButtonedEdit(form);
  search->SetParent(form);
  search->SetBounds(200, 100, 200, 22);
  search->SetTextHint(QStringLiteral("Search blocks"));
  auto* bar = new TControlBar(form);
  bar->SetParent(form);
  bar->SetBounds(8, 175, 280, 52);
  bar->SetDrawingStyle(bandstyle::dsGradient);
  bar->SetCornerEdge(ceLarge);
  bar->SetGradientStartColor(clWindow);
  bar->SetGradientEndColor(clSkyBlue);
  for (const char* text : {"X0", "Y0", "Z5"}) {
    auto* e = new TEdit(form);
    e->SetText(QString::fromLatin1(text));
    // The edit joins the bar only on the next line, so the count is still that of the edits before
    // it: 0, 1 and 2 give lefts of 0, 100 and 200.
    e->SetBounds(bar->ControlCount() * 100, 0, 70, 21);
    e->SetParent(bar);
  }
  auto* colours = new TColorListBox(form);
  colours->SetParent(form);
  colours->SetBounds(300, 130, 110, 95);
  colours->SetSelected(clNavy);
  return form->Widget();
}

// A notebook showing its second page (a label and an edit on it) beside a bevel frame.
ORV_EXHIBIT(extctrls_notebook) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Notebook"));
  form->SetBounds(0, 0, 260, 170);
  auto* book = new TNotebook(form);
  book->SetParent(form);
  book->SetBounds(12, 12, 220, 110);
  // Index 0 is a page the new notebook already has, so this renames it, and the Add below makes
  // the second page that PageAt(1) relies on.
  book->Pages()->SetStrings(0, QStringLiteral("Setup"));
  book->Pages()->Add(QStringLiteral("Tools"));
  auto* label = new TLabel(form);
  label->SetParent(book->PageAt(1));
  label->SetBounds(8, 12, 100, 16);
  label->SetCaption(QStringLiteral("Tool count:"));
  auto* count = new TEdit(form);
  count->SetParent(book->PageAt(1));
  count->SetBounds(90, 8, 60, 21);
  count->SetText(QStringLiteral("12"));
  // The page is chosen by name, so the string must match the one added above.
  book->SetActivePage(QStringLiteral("Tools"));
  auto* frame = new TBevel(form);
  frame->SetParent(form);
  // The frame lies 2 pixels outside the notebook on each side: it starts at 10 instead of 12, and
  // 224 by 114 is 220 by 110 plus 4.
  frame->SetBounds(10, 10, 224, 114);
  return form->Widget();
}

// The old header control with sections of different widths.
ORV_EXHIBIT(extctrls_header) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Header"));
  form->SetBounds(0, 0, 340, 90);
  auto* header = new THeader(form);
  header->SetParent(form);
  header->SetBounds(10, 10, 310, 24);
  for (const char* s : {"Block", "Code", "Comment"})
    header->Sections()->Add(QString::fromLatin1(s));
  // Widths are set by index, so the sections must exist first. The third gets none of its own; 310
  // - 60 - 120 leaves 130 pixels beside the other two.
  header->SetSectionWidth(0, 60);
  header->SetSectionWidth(1, 120);
  return form->Widget();
}

// Splitters held by the mouse: on the left a vertical one in rsPattern shows a halftone band
// where it will land, on the right a horizontal one in rsLine a dark line. Each picture is taken
// while its button is still down.
ORV_EXHIBIT(extctrls_splitter_drag) {
  // Two forms of 210 pixels and a white gap of 4 make 424; the second is drawn at 214.
  QImage picture(424, 180, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  int left = 0;
  for (TResizeStyle style : {rsPattern, rsLine}) {
    auto* form = Scope.Own(new TForm(nullptr, 0));
    form->SetBounds(0, 0, 210, 180);
    const bool vertical = style == rsPattern;
    auto* first = Place<TPanel>(form, 0, 0, 80, 80);
    first->SetAlign(vertical ? alLeft : alTop);
    first->SetCaption(QStringLiteral("Tools"));
    auto* splitter = Place<TSplitter>(form, vertical ? 80 : 0, vertical ? 0 : 80, 5, 180);
    splitter->SetAlign(vertical ? alLeft : alTop);
    splitter->SetResizeStyle(style);
    Place<TPanel>(form, 0, 0, 10, 10)->SetAlign(alClient);
    form->Show();
    // The first panel is 80 pixels deep and the splitter 5, so a press at 82 lands on the
    // splitter. The drag then runs 60 pixels to the right or 50 down.
    const QPoint from = vertical ? QPoint(82, 90) : QPoint(100, 82);
    const QPoint to = vertical ? QPoint(142, 90) : QPoint(100, 132);
    QWidget* w = form->Widget();
    gallery::SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A stop halfway, at (112, 90) or (100, 107), makes the drag arrive in steps as it would from
    // a real mouse.
    gallery::SendMouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    gallery::SendMouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    // The grab has to come before the release, which ends the drag and with it the band or line.
    painter.drawImage(left, 0, form->GrabImage());
    gallery::SendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    left += 214;
  }
  // Painting must be finished before the image is handed to the bitmap.
  painter.end();
  auto* shot = Scope.Own(new TBitmap);
  shot->SetImage(picture);
  return Scope.Show(shot);
}

// Radio groups with long captions in a narrow column: one cut at its edge, one wrapping them.
ORV_EXHIBIT(extctrls_radio_group_wrap) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Radio groups"));
  form->SetBounds(0, 0, 330, 150);
  int left = 8;
  for (bool wrap : {false, true}) {
    auto* group = Place<TRadioGroup>(form, left, 8, 150, 130);
    group->SetCaption(wrap ? QStringLiteral("WordWrap") : QStringLiteral("No wrap"));
    // Comma text also splits at spaces, so the quotes are what keeps each long caption one item;
    // this gives two items, not nine.
    group->Items()->SetCommaText(
        QStringLiteral("\"Rapid moves at the machine's limit\",\"Feed moves with override\""));
    group->SetItemIndex(0);
    group->SetWordWrap(wrap);
    // A group is 150 wide with a gap of 12, so the second stands at 170 and ends at 320 on the
    // 330-pixel form.
    left += 162;
  }
  return form->Widget();
}
