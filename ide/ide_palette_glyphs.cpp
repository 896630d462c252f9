// The program's palette glyphs, drawn once on first use.

#include "ide/ide_palette_glyphs.h"

#include "designer/nonvisual_icons.h"
#include "platform/classes/component.h"
#include "platform/gui/images.h"

#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace orv {

namespace {

// The transparent background: no glyph draws in it, and the bottom-left pixel stays it.
// Drawn without antialiasing, so that no edge blends into it.
const QColor Back(0xFF, 0x00, 0xFF);
// The drawing colours shared by the painters. A colour added here must differ from Back, or
// whatever is drawn in it turns transparent.
const QColor Ink(0x30, 0x30, 0x30);
const QColor Face(0xE8, 0xE8, 0xE8);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Blue(0x30, 0x60, 0xC0);
const QColor Sky(0xB8, 0xD0, 0xF0);
const QColor Green(0x20, 0x90, 0x40);
const QColor Amber(0xE0, 0xA0, 0x20);
const QColor Grey(0x90, 0x90, 0x90);

using TPainterFn = std::function<void(QPainter&)>;

// A raised face, the look of a button.
void RaisedBox(QPainter& p, int x, int y, int w, int h) {
  // The box covers w by h pixels: with x 3 and w 18 it fills columns 3 to 20. Line ends are
  // inclusive in QPainter, hence the - 1 terms. The grey edges start one pixel in, so the
  // top-right and bottom-left corners stay light.
  p.fillRect(x, y, w, h, Face);
  p.setPen(Paper);
  p.drawLine(x, y, x + w - 1, y);
  p.drawLine(x, y, x, y + h - 1);
  p.setPen(Grey);
  p.drawLine(x + w - 1, y + 1, x + w - 1, y + h - 1);
  p.drawLine(x + 1, y + h - 1, x + w - 1, y + h - 1);
}

// A sunken white field, the look of an edit.
void Field(QPainter& p, int x, int y, int w, int h) {
  p.fillRect(x, y, w, h, Paper);
  p.setPen(Grey);
  // An outline one pixel wide reaches one pixel past the given size, so w - 1 and h - 1 keep it
  // inside the field: x 2 and w 20 give columns 2 and 21. drawRect also fills with the painter's
  // current brush, so the inside stays Paper only while no brush is set.
  p.drawRect(x, y, w - 1, h - 1);
}

void TextLines(QPainter& p, int x, int y, int w, int count, int step = 3) {
  p.setPen(Ink);
  // Odd lines end three pixels earlier, which gives the ragged edge of text. With x 5, y 6, w 12
  // and count 5 the lines lie at y 6, 9, 12, 15 and 18 and end at x 17, 14, 17, 14 and 17.
  for (int i = 0; i < count; ++i) p.drawLine(x, y + i * step, x + w - (i % 2) * 3, y + i * step);
}

void Letter(QPainter& p, const QRect& r, const char* text, const QColor& color, int size = 11) {
  QFont font = p.font();
  // The size is given in pixels, not points, so the letter keeps its proportion to the glyph
  // whatever the screen resolution. The bold font and the pen stay set on the painter afterwards.
  font.setPixelSize(size);
  font.setBold(true);
  p.setFont(font);
  p.setPen(color);
  p.drawText(r, Qt::AlignCenter, QString::fromLatin1(text));
}

// A dialog's window: caption bar and body, with a mark inside.
void DialogWindow(QPainter& p, const std::function<void(QPainter&)>& mark) {
  // The caption takes rows 3 to 6 and the frame columns 2 and 21 and row 19, which leaves columns
  // 3 to 20 and rows 7 to 18 for the mark. The mark is drawn last, over the body.
  p.fillRect(2, 3, 20, 17, Face);
  p.fillRect(2, 3, 20, 4, Blue);
  p.setPen(Ink);
  p.drawRect(2, 3, 19, 16);
  mark(p);
}

// A page with its tab raised and a second tab beside it.
void TabbedPage(QPainter& p, const QColor& APage) {
  p.fillRect(2, 8, 20, 13, APage);
  p.setPen(Ink);
  p.drawRect(2, 8, 19, 12);
  // Filling the raised tab after the page's frame wipes the frame's top line at y 8 under the tab,
  // so the tab opens into the page. The three lines then redraw the tab's outline. The second tab
  // keeps its bottom edge on that line and so looks closed.
  p.fillRect(3, 4, 8, 5, APage);
  p.drawLine(3, 4, 10, 4);
  p.drawLine(3, 4, 3, 8);
  p.drawLine(10, 4, 10, 8);
  p.drawRect(11, 5, 7, 3);
}

void MenuBar(QPainter& p) {
  p.fillRect(2, 3, 20, 5, Face);
  p.setPen(Ink);
  p.drawRect(2, 3, 19, 4);
  p.drawLine(4, 5, 7, 5);
  p.drawLine(10, 5, 13, 5);
  // The open menu hangs directly below the bar, which ends at row 7, and under the second caption.
  p.fillRect(9, 8, 12, 12, Paper);
  p.drawRect(9, 8, 11, 11);
  for (int y = 11; y <= 17; y += 3) p.drawLine(11, y, 18, y);
}

// A database's drum: a cylinder with its top ring showing.
void Drum(QPainter& p, int x, int y, int w, int h) {
  // The rim is a quarter of the height but at least 3, so that small drums keep a visible ring:
  // height 18 gives 4, height 10 gives 3 instead of 2.
  const int rim = std::max(3, h / 4);
  p.setPen(Ink);
  p.setBrush(Amber);
  p.drawRect(x, y + rim / 2, w - 1, h - rim);
  p.drawEllipse(x, y + h - rim - 1, w - 1, rim);
  // Covers the seams inside the drum, namely the body's bottom line and the upper arc of the lower
  // ellipse, and leaves the side lines and the lowest curve. For y 3 and h 18 it fills rows 6 to
  // 19, and the curve's row 20 stays.
  p.setPen(Qt::NoPen);
  p.drawRect(x + 1, y + rim / 2 + 1, w - 2, h - rim);
  p.setPen(Ink);
  p.setBrush(QColor(0xF4, 0xD0, 0x80));
  // The lid goes on last, over the body's top edge. The painter is left with an Ink pen and the
  // light lid colour as its brush, which the drawing that follows inherits.
  p.drawEllipse(x, y, w - 1, rim);
}

// Declared ahead because the table and DataAware need each other: the table is built with
// DataAware, whose painters look into the table.
const QHash<String, TPainterFn>& Painters();

// A data-aware control: its plain control's picture with a small drum in the corner.
TPainterFn DataAware(const char* APlain) {
  // Only the name is kept, and the lookup waits until the glyph is drawn. Looking it up here would
  // re-enter Painters while its static table is still being built. APlain must be an upper-case
  // key of that table, since a missing one yields an empty function and calling that throws.
  const String plain = QString::fromLatin1(APlain);
  return [plain](QPainter& p) {
    Painters().value(plain)(p);
    Drum(p, 14, 13, 9, 10);
  };
}

// A dataset or connection: the drum with a mark beside it.
TPainterFn DataAccess(const std::function<void(QPainter&)>& AMark) {
  // The mark is captured by copy because the argument is usually a temporary that is gone once the
  // table is built. It runs after the drum, so it may overlap it, and it starts with the pen and
  // brush Drum left.
  return [AMark](QPainter& p) {
    Drum(p, 2, 3, 13, 18);
    AMark(p);
  };
}

const QHash<String, TPainterFn>& Painters() {
  // Built once, on the first call. The keys are upper case because LoadPaletteGlyph converts the
  // requested name before searching; a key in mixed case would never be found.
  static const QHash<String, TPainterFn> painters = {
      {QStringLiteral("EDITMODE"),
       [](QPainter& p) {
         QPolygon arrow;
         arrow << QPoint(7, 3) << QPoint(7, 19) << QPoint(11, 15) << QPoint(14, 21)
               << QPoint(16, 20) << QPoint(13, 14) << QPoint(18, 14);
         p.setBrush(Paper);
         p.setPen(Ink);
         p.drawPolygon(arrow);
       }},
      {QStringLiteral("TCOMPONENT"),
       [](QPainter& p) {
         // The last resort of LoadClassGlyph: a component class whose ancestors have no closer
         // picture ends up here.
         RaisedBox(p, 3, 4, 18, 16);
         p.fillRect(6, 7, 6, 5, Blue);
         TextLines(p, 6, 15, 11, 2);
       }},
      {QStringLiteral("TCONTROL"),
       [](QPainter& p) {
         // Serves controls without a picture of their own, as the ancestor walk meets it before
         // TCOMPONENT.
         Field(p, 2, 5, 20, 14);
         p.setPen(QPen(Blue, 1, Qt::DashLine));
         p.drawRect(5, 8, 13, 7);
       }},
      {QStringLiteral("TMAINMENU"), [](QPainter& p) { MenuBar(p); }},
      {QStringLiteral("TPOPUPMENU"),
       [](QPainter& p) {
         p.fillRect(6, 4, 14, 16, Paper);
         p.setPen(Ink);
         p.drawRect(6, 4, 13, 15);
         for (int y = 8; y <= 16; y += 4) p.drawLine(8, y, 17, y);
         QPolygon arrow;
         arrow << QPoint(2, 2) << QPoint(2, 10) << QPoint(4, 8) << QPoint(7, 8);
         p.setBrush(Ink);
         p.drawPolygon(arrow);
       }},
      {QStringLiteral("TLABEL"), [](QPainter& p) { Letter(p, QRect(1, 2, 22, 20), "A", Ink, 17); }},
      {QStringLiteral("TSTATICTEXT"),
       [](QPainter& p) {
         p.setPen(Grey);
         p.drawRect(2, 4, 19, 15);
         Letter(p, QRect(2, 4, 20, 16), "A", Ink, 13);
       }},
      {QStringLiteral("TEDIT"),
       [](QPainter& p) {
         Field(p, 1, 6, 22, 12);
         Letter(p, QRect(2, 6, 12, 12), "ab", Ink, 9);
         p.setPen(Ink);
         p.drawLine(16, 8, 16, 15);
       }},
      {QStringLiteral("TMASKEDIT"),
       [](QPainter& p) {
         Field(p, 1, 6, 22, 12);
         Letter(p, QRect(2, 6, 20, 12), "#-#", Blue, 9);
       }},
      {QStringLiteral("TSCRMEMO"),
       [](QPainter& p) {
         Field(p, 1, 2, 22, 20);
         p.fillRect(2, 3, 5, 18, Face);
         p.setPen(Grey);
         // The gutter's dots at y 6, 10, 14 and 18 share their rows with the four lines of code.
         for (int y = 6; y <= 18; y += 4) p.drawPoint(4, y);
         p.setPen(Blue);
         p.drawLine(9, 6, 15, 6);
         p.setPen(Ink);
         p.drawLine(11, 10, 20, 10);
         p.drawLine(11, 14, 18, 14);
         p.setPen(Blue);
         p.drawLine(9, 18, 13, 18);
       }},
      {QStringLiteral("TMEMO"),
       [](QPainter& p) {
         Field(p, 2, 2, 20, 20);
         TextLines(p, 5, 6, 12, 5);
       }},
      {QStringLiteral("TBUTTON"),
       [](QPainter& p) {
         p.setPen(Ink);
         // This outline lies one pixel outside the raised box on all sides: columns 1 and 22
         // around a box from 2 to 21.
         p.drawRect(1, 5, 21, 13);
         RaisedBox(p, 2, 6, 20, 12);
         Letter(p, QRect(2, 6, 20, 12), "OK", Ink, 8);
       }},
      {QStringLiteral("TBITBTN"),
       [](QPainter& p) {
         RaisedBox(p, 1, 5, 22, 14);
         p.setPen(QPen(Green, 2));
         p.drawLine(4, 12, 7, 15);
         p.drawLine(7, 15, 12, 8);
         TextLines(p, 14, 11, 6, 2);
       }},
      {QStringLiteral("TSPEEDBUTTON"),
       [](QPainter& p) {
         RaisedBox(p, 4, 4, 16, 16);
         p.setBrush(Amber);
         p.setPen(Ink);
         p.drawEllipse(8, 8, 7, 7);
       }},
      {QStringLiteral("TCHECKBOX"),
       [](QPainter& p) {
         Field(p, 3, 6, 12, 12);
         p.setPen(QPen(Ink, 2));
         p.drawLine(5, 12, 8, 15);
         p.drawLine(8, 15, 13, 8);
         TextLines(p, 17, 10, 4, 2);
       }},
      {QStringLiteral("TRADIOBUTTON"),
       [](QPainter& p) {
         p.setBrush(Paper);
         p.setPen(Grey);
         p.drawEllipse(3, 6, 12, 12);
         p.setBrush(Ink);
         p.setPen(Qt::NoPen);
         p.drawEllipse(6, 9, 6, 6);
         TextLines(p, 17, 10, 4, 2);
       }},
      {QStringLiteral("TLISTBOX"),
       [](QPainter& p) {
         Field(p, 2, 2, 20, 20);
         // The selection bar goes in before the text, so the lines at y 8 and 11 stay visible on
         // it.
         p.fillRect(4, 8, 16, 4, Sky);
         TextLines(p, 5, 5, 12, 5, 3);
       }},
      {QStringLiteral("TCOMBOBOX"),
       [](QPainter& p) {
         Field(p, 1, 6, 22, 12);
         RaisedBox(p, 14, 7, 8, 10);
         p.setBrush(Ink);
         // Drops the outline so that the arrow keeps its small size. TextLines sets its own pen,
         // so the line after it still shows.
         p.setPen(Qt::NoPen);
         p.drawPolygon(QPolygon({QPoint(15, 11), QPoint(21, 11), QPoint(18, 14)}));
         TextLines(p, 3, 12, 8, 1);
       }},
      {QStringLiteral("TGROUPBOX"),
       [](QPainter& p) {
         p.setPen(Grey);
         p.drawRect(2, 6, 19, 15);
         // Erases the frame's top line at y 6 from x 5 to 13 by painting the background back,
         // which leaves the gap for the caption.
         p.fillRect(5, 4, 9, 5, Back);
         TextLines(p, 6, 6, 6, 1);
       }},
      {QStringLiteral("TRADIOGROUP"),
       [](QPainter& p) {
         p.setPen(Grey);
         p.drawRect(2, 3, 19, 18);
         p.setPen(Ink);
         p.setBrush(Paper);
         p.drawEllipse(5, 7, 5, 5);
         p.drawEllipse(5, 14, 5, 5);
         // The smaller filled dot marks the upper of the two buttons as chosen.
         p.setBrush(Ink);
         p.drawEllipse(6, 8, 3, 3);
         TextLines(p, 12, 9, 6, 1);
         TextLines(p, 12, 16, 6, 1);
       }},
      {QStringLiteral("TPANEL"),
       [](QPainter& p) {
         RaisedBox(p, 2, 4, 20, 16);
         p.setPen(Grey);
         p.drawRect(4, 6, 15, 11);
       }},
      {QStringLiteral("TIMAGE"),
       [](QPainter& p) {
         Field(p, 2, 3, 20, 18);
         p.fillRect(3, 4, 18, 10, Sky);
         p.setBrush(Green);
         p.setPen(Qt::NoPen);
         p.drawPolygon(QPolygon({QPoint(3, 19), QPoint(10, 10), QPoint(15, 16), QPoint(17, 13),
                                 QPoint(21, 19)}));
         p.setBrush(Amber);
         p.drawEllipse(15, 5, 4, 4);
       }},
      {QStringLiteral("TSHAPE"),
       [](QPainter& p) {
         p.setPen(Ink);
         p.setBrush(Sky);
         p.drawEllipse(2, 3, 12, 12);
         p.setBrush(Amber);
         p.drawRect(10, 10, 11, 10);
       }},
      {QStringLiteral("TBEVEL"),
       [](QPainter& p) {
         p.setPen(Grey);
         p.drawRect(3, 4, 17, 15);
         // The same frame again in white, shifted one pixel right and down, gives the etched look.
         p.setPen(Paper);
         p.drawRect(4, 5, 17, 15);
       }},
      {QStringLiteral("TSPLITTER"),
       [](QPainter& p) {
         p.fillRect(10, 2, 4, 20, Face);
         p.setPen(Ink);
         p.drawLine(2, 12, 8, 12);
         p.drawLine(2, 12, 5, 9);
         p.drawLine(2, 12, 5, 15);
         p.drawLine(15, 12, 21, 12);
         p.drawLine(21, 12, 18, 9);
         p.drawLine(21, 12, 18, 15);
       }},
      {QStringLiteral("TTABCONTROL"), [](QPainter& p) { TabbedPage(p, Face); }},
      {QStringLiteral("TPAGECONTROL"),
       [](QPainter& p) {
         TabbedPage(p, Paper);
         TextLines(p, 5, 12, 12, 3);
       }},
      {QStringLiteral("TIMAGELIST"),
       [](QPainter& p) {
         // The three pictures step right and up, from (2, 10) over (6, 6) to (10, 2). Later ones
         // cover earlier ones, so the one in front is the last and gets the Sky fill.
         for (int i = 0; i < 3; ++i) {
           Field(p, 2 + i * 4, 10 - i * 4, 12, 11);
           p.fillRect(3 + i * 4, 11 - i * 4, 10, 5, i == 2 ? Sky : Face);
         }
       }},
      {QStringLiteral("TPROGRESSBAR"),
       [](QPainter& p) {
         Field(p, 1, 8, 22, 9);
         // Draws blocks at x 3, 7 and 11, leaving the right part of the trough empty as a bar
         // still in progress.
         for (int x = 3; x < 15; x += 4) p.fillRect(x, 10, 3, 5, Green);
       }},
      {QStringLiteral("TTREEVIEW"),
       [](QPainter& p) {
         Field(p, 2, 2, 20, 20);
         p.setPen(Grey);
         // The connecting lines come first, so the root's box covers the upper end of the trunk.
         // The branches stop at x 10, where the child boxes begin at 11.
         p.drawLine(6, 7, 6, 17);
         p.drawLine(6, 12, 10, 12);
         p.drawLine(6, 17, 10, 17);
         p.fillRect(4, 4, 5, 5, Blue);
         p.fillRect(11, 10, 5, 4, Amber);
         p.fillRect(11, 15, 5, 4, Amber);
       }},
      {QStringLiteral("TLISTVIEW"),
       [](QPainter& p) {
         Field(p, 2, 2, 20, 20);
         // Gives three rows, at y 5, 10 and 15.
         for (int y = 5; y < 19; y += 5) {
           p.fillRect(4, y, 4, 3, Blue);
           TextLines(p, 10, y + 1, 9, 1);
         }
       }},
      {QStringLiteral("TDATETIMEPICKER"),
       [](QPainter& p) {
         Field(p, 2, 4, 20, 17);
         p.fillRect(3, 5, 18, 4, Blue);
         p.setPen(Grey);
         for (int x = 5; x < 20; x += 4)
           for (int y = 11; y < 20; y += 3) p.drawPoint(x, y);
         // Painted after the grid of dots, so it covers the one at (13, 14) and stands out as the
         // chosen day.
         p.fillRect(12, 13, 3, 2, Amber);
       }},
      {QStringLiteral("TCOMMONDIALOG"), [](QPainter& p) { DialogWindow(p, [](QPainter&) {}); }},
      {QStringLiteral("TOPENDIALOG"),
       [](QPainter& p) {
         DialogWindow(p, [](QPainter& q) {
           q.fillRect(6, 10, 12, 8, Amber);
           q.fillRect(6, 9, 5, 2, Amber);
         });
       }},
      {QStringLiteral("TSAVEDIALOG"),
       [](QPainter& p) {
         DialogWindow(p, [](QPainter& q) {
           q.fillRect(7, 9, 10, 9, Blue);
           q.fillRect(9, 9, 6, 3, Paper);
         });
       }},
      {QStringLiteral("TFONTDIALOG"),
       [](QPainter& p) { DialogWindow(p, [](QPainter& q) { Letter(q, QRect(3, 7, 18, 12), "F", Ink); }); }},
      {QStringLiteral("TCOLORDIALOG"),
       [](QPainter& p) {
         DialogWindow(p, [](QPainter& q) {
           q.fillRect(5, 10, 4, 4, QColor(0xD0, 0x30, 0x30));
           q.fillRect(10, 10, 4, 4, Green);
           q.fillRect(15, 10, 4, 4, Blue);
           q.fillRect(5, 15, 4, 3, Amber);
           q.fillRect(10, 15, 4, 3, Sky);
         });
       }},
      {QStringLiteral("TPRINTDIALOG"),
       [](QPainter& p) {
         DialogWindow(p, [](QPainter& q) {
           q.fillRect(8, 9, 8, 4, Paper);
           // The printer's body starts at row 12 and covers the sheet's last row, so the paper
           // appears to stick out of it.
           q.fillRect(5, 12, 14, 5, Grey);
         });
       }},
      {QStringLiteral("TPRINTERSETUPDIALOG"),
       [](QPainter& p) {
         DialogWindow(p, [](QPainter& q) {
           q.fillRect(5, 12, 14, 5, Grey);
           q.setPen(Ink);
           q.drawEllipse(13, 8, 5, 5);
         });
       }},
      {QStringLiteral("TFILELINK"),
       [](QPainter& p) {
         // A page with its corner turned, and a link of two rings below it.
         p.setPen(Ink);
         p.setBrush(Paper);
         p.drawPolygon(QPolygon({QPoint(3, 2), QPoint(12, 2), QPoint(16, 6), QPoint(16, 15),
                                 QPoint(3, 15)}));
         p.drawPolyline(QPolygon({QPoint(12, 2), QPoint(12, 6), QPoint(16, 6)}));
         TextLines(p, 5, 8, 8, 3);
         // The page's Paper brush is still set; with it the rounded rectangles would be filled and
         // would no longer look like open rings.
         p.setBrush(Qt::NoBrush);
         p.setPen(QPen(Blue, 2));
         p.drawRoundedRect(8, 15, 8, 6, 3, 3);
         p.drawRoundedRect(13, 17, 8, 6, 3, 3);
       }},
      {QStringLiteral("TDATASOURCE"),
       [](QPainter& p) {
         // This drum ends at column 12, so the arrow starting at x 13 leads out of it.
         Drum(p, 2, 3, 11, 16);
         p.setPen(QPen(Blue, 2));
         p.drawLine(13, 12, 20, 12);
         p.drawLine(17, 9, 20, 12);
         p.drawLine(17, 15, 20, 12);
       }},
      {QStringLiteral("TADOCONNECTION"), DataAccess([](QPainter& p) {
         // A plug.
         p.fillRect(16, 10, 6, 6, Grey);
         p.setPen(Ink);
         p.drawLine(18, 6, 18, 10);
         p.drawLine(20, 6, 20, 10);
         p.drawLine(19, 16, 19, 21);
       })},
      {QStringLiteral("TADOCOMMAND"), DataAccess([](QPainter& p) {
         Letter(p, QRect(14, 4, 10, 16), "!", QColor(0xD0, 0x30, 0x30), 14);
       })},
      {QStringLiteral("TADODATASET"), DataAccess([](QPainter& p) {
         Field(p, 13, 8, 10, 13);
         TextLines(p, 15, 11, 6, 3);
       })},
      {QStringLiteral("TADOTABLE"), DataAccess([](QPainter& p) {
         Field(p, 12, 8, 11, 13);
         p.fillRect(13, 9, 9, 3, Sky);
         p.setPen(Grey);
         p.drawLine(17, 9, 17, 19);
         p.drawLine(13, 15, 21, 15);
       })},
      {QStringLiteral("TADOQUERY"), DataAccess([](QPainter& p) {
         Letter(p, QRect(11, 6, 13, 14), "?", Blue, 14);
       })},
      {QStringLiteral("TDBGRID"),
       [](QPainter& p) {
         Field(p, 1, 2, 22, 20);
         p.fillRect(2, 3, 20, 4, Face);
         // Header row and header column are filled before the grid lines, which must stay visible
         // across them. The drum comes last and covers the lower right cells.
         p.fillRect(2, 3, 4, 18, Face);
         p.setPen(Grey);
         for (int x = 6; x < 22; x += 6) p.drawLine(x, 3, x, 20);
         for (int y = 7; y < 21; y += 4) p.drawLine(2, y, 21, y);
         Drum(p, 14, 13, 9, 10);
       }},
      {QStringLiteral("TDBNAVIGATOR"),
       [](QPainter& p) {
         RaisedBox(p, 1, 7, 22, 11);
         p.setPen(Ink);
         p.setBrush(Ink);
         p.drawPolygon(QPolygon({QPoint(8, 9), QPoint(8, 15), QPoint(4, 12)}));
         p.drawPolygon(QPolygon({QPoint(15, 9), QPoint(15, 15), QPoint(19, 12)}));
         p.setPen(Grey);
         p.drawLine(12, 8, 12, 16);
       }},
      {QStringLiteral("TDBTEXT"), DataAware("TLABEL")},
      {QStringLiteral("TDBEDIT"), DataAware("TEDIT")},
      {QStringLiteral("TDBMEMO"), DataAware("TMEMO")},
      {QStringLiteral("TDBIMAGE"), DataAware("TIMAGE")},
      {QStringLiteral("TDBLISTBOX"), DataAware("TLISTBOX")},
      {QStringLiteral("TDBCOMBOBOX"), DataAware("TCOMBOBOX")},
      {QStringLiteral("TDBCHECKBOX"), DataAware("TCHECKBOX")},
      {QStringLiteral("TDBRADIOGROUP"), DataAware("TRADIOGROUP")},
      {QStringLiteral("TDBLOOKUPLISTBOX"),
       [](QPainter& p) {
         // Starts from the list box's picture, as TDBLISTBOX does; the second drum tells the two
         // apart.
         Painters().value(QStringLiteral("TLISTBOX"))(p);
         Drum(p, 2, 13, 9, 10);
         Drum(p, 14, 13, 9, 10);
       }},
      {QStringLiteral("TDBLOOKUPCOMBOBOX"),
       [](QPainter& p) {
         Painters().value(QStringLiteral("TCOMBOBOX"))(p);
         // The second drum sits in the upper left corner and is smaller, so that more of the combo
         // box's field remains visible.
         Drum(p, 1, 1, 8, 8);
         Drum(p, 14, 13, 9, 10);
       }},
      {QStringLiteral("TDBRICHEDIT"),
       [](QPainter& p) {
         // Drawn in full because the table has no plain rich edit entry for DataAware to build on.
         Field(p, 2, 2, 20, 20);
         Letter(p, QRect(3, 3, 10, 10), "R", QColor(0xD0, 0x30, 0x30), 9);
         TextLines(p, 5, 14, 8, 3);
         Drum(p, 14, 13, 9, 10);
       }},
      {QStringLiteral("TTIMER"),
       [](QPainter& p) {
         p.setBrush(Paper);
         p.setPen(QPen(Ink, 1.5));
         p.drawEllipse(3, 3, 18, 18);
         p.drawLine(12, 12, 12, 6);
         p.drawLine(12, 12, 16, 14);
       }},
  };
  return painters;
}

QImage DrawGlyph(const TPainterFn& APaint) {
  QImage image(PaletteGlyphSize, PaletteGlyphSize, QImage::Format_RGB32);
  // A new QImage has undefined contents, so the background must be filled in before anything is
  // painted. The format carries no alpha, which is why transparency depends on the Back colour.
  image.fill(Back);
  QPainter painter(&image);
  APaint(painter);
  painter.end();
  // Done after the painter has ended, and last, so that the corner holds the background colour
  // whatever the painter drew there.
  image.setPixelColor(0, PaletteGlyphSize - 1, Back);
  return image;
}

}  // namespace

bool LoadPaletteGlyph(const String& AName, TBitmap* ABitmap) {
  // Pictures from the designer's set take precedence over the ones drawn here. The upper-case name
  // serves as the key for the set, the cache and the table, so the case of AName does not matter.
  const String name = AName.toUpper();
  // The designer's stand-in icon is not a class's glyph.
  if (name != QLatin1String("CONTAINER") && LoadComponentBitmap(name, ABitmap)) return true;
  static QHash<String, QImage> drawn;
  auto it = drawn.constFind(name);
  if (it == drawn.constEnd()) {
    auto painter = Painters().constFind(name);
    // An unknown name is an ordinary result: LoadClassGlyph relies on it to move on to the parent
    // class. Misses are not cached.
    if (painter == Painters().constEnd()) return false;
    // The finished image is kept for the life of the program, so each glyph is painted once
    // however many bitmaps ask for it.
    it = drawn.insert(name, DrawGlyph(*painter));
  }
  ABitmap->SetImage(*it);
  return true;
}

bool LoadClassGlyph(TClass AClass, TBitmap* ABitmap, const std::function<bool()>& AAsk) {
  for (TClass cls = AClass; cls; cls = cls->ClassParent()) {
    // AAsk gets its turn before the built-in glyph at each step of the walk. When it returns true
    // the search ends and nothing here touches ABitmap.
    if (AAsk && AAsk()) return true;
    if (LoadPaletteGlyph(cls->ClassName(), ABitmap)) return true;
    // Tested after the lookup, so TComponent itself is still tried. As the table has an entry for
    // it, the walk finds a picture for any component class.
    if (cls == TComponent::StaticClass()) break;
  }
  // Reached with a null class, or with one that does not descend from TComponent and has no
  // picture along its ancestors.
  return false;
}

}  // namespace orv
