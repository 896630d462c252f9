/*
 * Paints small tool bar pictures with QPainter and appends them to an image list. The shape
 * helpers each draw one motif on a 16 x 16 grid, GlyphOf combines them into the picture for an
 * index, and AddGlyph renders a picture on a transparent image and adds it. An image's place in
 * the list is its index, so the adding order matters and unused indices are still filled. The
 * helpers leave their pen and brush set on the painter, so code that draws after one sets its own.
 */
#include "ide/ide_action_images.h"

#include "platform/gui/images.h"
#include "platform/gui/imglist.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <memory>

namespace orv {

namespace {

using TGlyph = std::function<void(QPainter&)>;

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 80);
const QColor kDisk(60, 90, 170);
const QColor kGo(40, 150, 60);
const QColor kStop(200, 50, 40);
const QColor kBlue(40, 90, 200);

// Coordinates end in .5 so that a one-pixel outline falls on whole pixels and stays sharp under
// antialiasing. The slanted edge from 10.5, 1.5 to 13.5, 4.5 is the cut corner.
void Page(QPainter& P, const QColor& Fill = kPaper) {
  QPainterPath path;
  path.moveTo(3.5, 1.5);
  path.lineTo(10.5, 1.5);
  path.lineTo(13.5, 4.5);
  path.lineTo(13.5, 14.5);
  path.lineTo(3.5, 14.5);
  path.closeSubpath();
  P.setPen(kInk);
  P.setBrush(Fill);
  P.drawPath(path);
}

void Lines(QPainter& P, int From = 5) {
  P.setPen(QColor(120, 120, 120));
  // From the default 5 this draws rows 5, 7, 9 and 11, between x 5 and 11, which keeps them inside
  // the outline of Page.
  for (int y = From; y <= 12; y += 2) P.drawLine(5, y, 11, y);
}

void Folder(QPainter& P) {
  P.setPen(kInk);
  P.setBrush(kFolder);
  P.drawRect(QRectF(1.5, 4.5, 13, 9));
  // Drawn after the body, so the tab covers the body's top edge where they overlap, between y 4.5
  // and 5.5.
  P.drawRect(QRectF(1.5, 3.5, 5, 2));
}

// X and Y shift the whole drawing, which lets a caller stack several disks without touching the
// painter's transform.
void Disk(QPainter& P, double X = 0, double Y = 0) {
  P.setPen(kInk);
  P.setBrush(kDisk);
  P.drawRect(QRectF(X + 2.5, Y + 2.5, 11, 11));
  P.setBrush(kPaper);
  P.drawRect(QRectF(X + 4.5, Y + 2.5, 7, 4));
  P.setBrush(QColor(200, 200, 200));
  P.drawRect(QRectF(X + 5.5, Y + 9.5, 5, 4));
}

// A small yellow disc in the lower right corner. Callers draw it last so it lies on top of the
// page, folder or form.
void Star(QPainter& P) {
  P.setPen(QColor(200, 150, 0));
  P.setBrush(QColor(255, 220, 40));
  P.drawEllipse(QRectF(9.5, 9.5, 5, 5));
}

void Play(QPainter& P, const QColor& Color = kGo) {
  // The painter is left without a pen, so lines added after this need a pen of their own, as run
  // to cursor sets one.
  P.setPen(Qt::NoPen);
  P.setBrush(Color);
  P.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
}

void Arrow(QPainter& P, QPointF From, QPointF To, const QColor& Color = kBlue) {
  P.setPen(QPen(Color, 1.6));
  P.drawLine(From, To);
  // The lower bound of 1 keeps the division defined when From and To coincide. For 2, 10 to 14, 10
  // the length is 12, d is 1, 0 and n is 0, 1, which puts the head's corners at 14, 10, then 10.5,
  // 12.5 and 10.5, 7.5.
  const QPointF d = (To - From) / std::max(1.0, std::hypot((To - From).x(), (To - From).y()));
  const QPointF n(-d.y(), d.x());
  P.setBrush(Color);
  P.drawPolygon(QPolygonF({To, To - 3.5 * d + 2.5 * n, To - 3.5 * d - 2.5 * n}));
}

void Scissors(QPainter& P) {
  P.setPen(QPen(kInk, 1.2));
  P.drawLine(QPointF(4, 2), QPointF(11, 10));
  P.drawLine(QPointF(12, 2), QPointF(5, 10));
  // The brush is cleared so both handles stay rings rather than taking the fill of an earlier
  // shape.
  P.setBrush(Qt::NoBrush);
  P.drawEllipse(QRectF(2, 10, 4, 4));
  P.drawEllipse(QRectF(10, 10, 4, 4));
}

// The two directions mirror each other about x = 8: the tip at 2 becomes 14 and the curve's start
// at 12 becomes 4. Change both branches together.
void Curl(QPainter& P, bool Back) {
  P.setPen(QPen(kBlue, 1.8));
  P.setBrush(Qt::NoBrush);
  QPainterPath path;
  if (Back) {
    path.moveTo(12, 12);
    path.cubicTo(14, 6, 9, 3, 4, 6);
  } else {
    path.moveTo(4, 12);
    path.cubicTo(2, 6, 7, 3, 12, 6);
  }
  P.drawPath(path);
  P.setBrush(kBlue);
  P.setPen(Qt::NoPen);
  if (Back)
    P.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(7, 2.5), QPointF(7, 9)}));
  else
    P.drawPolygon(QPolygonF({QPointF(14, 6), QPointF(9, 2.5), QPointF(9, 9)}));
}

// X and Y are the corner of the lens; the handle reaches 9.5 further, so at 3, 3 the drawing ends
// at 12.5.
void Glasses(QPainter& P, double X, double Y) {
  P.setPen(QPen(kInk, 1.4));
  P.setBrush(QColor(200, 230, 255));
  P.drawEllipse(QRectF(X, Y, 7, 7));
  P.drawLine(QPointF(X + 6, Y + 6), QPointF(X + 9.5, Y + 9.5));
}

// The glyph of each image index the actions use; the others stay empty.
TGlyph GlyphOf(int Index) {
  // The case numbers must agree with the image numbers in TdmIDEActions::CreateActions, where
  // acRun for instance asks for 9. An index without a case returns an empty function, which
  // AddGlyph turns into a blank image.
  switch (Index) {
    case 4: return [](QPainter& P) {  // toggle breakpoint
        P.setPen(QColor(130, 20, 20));
        P.setBrush(kStop);
        P.drawEllipse(QRectF(3.5, 3.5, 9, 9));
      };
    case 5: return [](QPainter& P) {  // add watch
        Glasses(P, 2, 2);
        P.setPen(QPen(kGo, 2));
        P.drawLine(11, 11, 15, 11);
        P.drawLine(13, 9, 13, 13);
      };
    case 6: return [](QPainter& P) { Glasses(P, 3, 3); };  // evaluate
    case 7: return [](QPainter& P) {  // pause
        P.setPen(Qt::NoPen);
        P.setBrush(kBlue);
        P.drawRect(QRectF(4, 3, 3, 10));
        P.drawRect(QRectF(9, 3, 3, 10));
      };
    case 8: return [](QPainter& P) {  // reset
        P.setPen(Qt::NoPen);
        P.setBrush(kStop);
        P.drawRect(QRectF(4, 4, 8, 8));
      };
    case 9: return [](QPainter& P) { Play(P); };  // run
    case 11: return [](QPainter& P) {  // step over
        Arrow(P, QPointF(2, 10), QPointF(14, 10));
        P.setPen(QPen(kInk, 1));
        P.drawLine(6, 4, 10, 4);
        P.drawLine(6, 6, 10, 6);
      };
    case 12: return [](QPainter& P) {  // trace into
        Arrow(P, QPointF(8, 1), QPointF(8, 13));
        P.setPen(QPen(kInk, 1));
        P.drawLine(3, 14, 13, 14);
      };
    case 13: return [](QPainter& P) {  // run until return
        Arrow(P, QPointF(8, 14), QPointF(8, 3));
        P.setPen(QPen(kInk, 1));
        P.drawLine(3, 1, 13, 1);
      };
    case 16: return [](QPainter& P) {  // run to cursor
        Play(P);
        P.setPen(QPen(kInk, 1.5));
        P.drawLine(13, 2, 13, 14);
      };
    case 20: return [](QPainter& P) { Scissors(P); };  // cut
    case 21: return [](QPainter& P) {  // copy
        P.translate(-2, -1);
        Page(P);
        // Translations add up: -2, -1 followed by 4, 2 leaves 2, 1. The rear page spans x 1.5 to
        // 11.5 and the front one 5.5 to 15.5, so both fit the image.
        P.translate(4, 2);
        Page(P);
      };
    case 22: return [](QPainter& P) {  // paste
        P.setPen(kInk);
        P.setBrush(QColor(180, 130, 70));
        P.drawRect(QRectF(2.5, 2.5, 9, 12));
        P.translate(4, 1);
        Page(P);
      };
    case 28: return [](QPainter& P) {  // save project as
        Disk(P);
        Star(P);
      };
    case 29: return [](QPainter& P) {  // close all
        Page(P);
        P.setPen(QPen(kStop, 2));
        P.drawLine(6, 6, 12, 12);
        P.drawLine(12, 6, 6, 12);
      };
    case 30: return [](QPainter& P) {  // close file
        Page(P);
        P.setPen(QPen(kStop, 1.6));
        P.drawLine(6, 7, 11, 12);
        P.drawLine(11, 7, 6, 12);
      };
    case 31: return [](QPainter& P) {  // new form
        P.setPen(kInk);
        P.setBrush(QColor(236, 233, 216));
        P.drawRect(QRectF(1.5, 2.5, 12, 10));
        P.setBrush(kBlue);
        P.drawRect(QRectF(1.5, 2.5, 12, 3));
        Star(P);
      };
    case 32: return [](QPainter& P) {  // new project
        Folder(P);
        Star(P);
      };
    case 33: return [](QPainter& P) {  // new unit
        Page(P);
        Lines(P);
        Star(P);
      };
    case 34: return [](QPainter& P) {  // open file
        Page(P);
        Lines(P);
        Arrow(P, QPointF(14, 14), QPointF(9, 9), kGo);
      };
    case 35: return [](QPainter& P) {  // save all
        // The first disk spans 1 to 12 and the second 4 to 15, so both fit and the second covers
        // part of the first.
        Disk(P, -1.5, -1.5);
        Disk(P, 1.5, 1.5);
      };
    case 36: return [](QPainter& P) { Disk(P); };  // save
    case 37: return [](QPainter& P) { Folder(P); };  // open project
    case 38: return [](QPainter& P) { Curl(P, true); };  // undo
    case 39: return [](QPainter& P) { Glasses(P, 2, 2); };  // find, save as
    case 40: return [](QPainter& P) {  // replace
        Glasses(P, 1, 1);
        Arrow(P, QPointF(9, 14), QPointF(15, 14), kGo);
      };
    case 41: return [](QPainter& P) { Curl(P, false); };  // redo
    default: return {};
  }
}

void AddGlyph(TCustomImageList* AImages, const TGlyph& AGlyph) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared even when no glyph is drawn.
  image.fill(Qt::transparent);
  if (AGlyph) {
    // The inner block ends the painter before the image is handed on; each image gets a new
    // painter, so a glyph's translations do not carry over.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    AGlyph(painter);
  }
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(image);
  // The bitmap is freed when this function returns, so the list has its use only during the call.
  AImages->Add(bitmap.get(), nullptr);
}

}  // namespace

void AddIDEActionImages(TCustomImageList* AImages) {
  // The bound must stay one above the highest case in GlyphOf, now 41; a case 42 would not be
  // drawn until it is raised. Index and position agree only if the list is empty on entry.
  for (int i = 0; i < 42; ++i) AddGlyph(AImages, GlyphOf(i));
}

void AddToolPaletteImages(TCustomImageList* AImages) {
  AddGlyph(AImages, [](QPainter& P) {  // the mouse pointer: no class armed
    P.setPen(QPen(kInk, 1));
    P.setBrush(kPaper);
    P.drawPolygon(QPolygonF({QPointF(4.5, 1.5), QPointF(4.5, 13.5), QPointF(7.5, 10.5),
                             QPointF(9.5, 14.5), QPointF(11.5, 13.5), QPointF(9.5, 9.5),
                             QPointF(13.5, 9.5)}));
  });
  AddGlyph(AImages, [](QPainter& P) {  // a funnel: filter
    P.setPen(QPen(kInk, 1));
    P.setBrush(kBlue);
    P.drawPolygon(QPolygonF({QPointF(1.5, 2.5), QPointF(14.5, 2.5), QPointF(9.5, 8.5),
                             QPointF(9.5, 14.5), QPointF(6.5, 12.5), QPointF(6.5, 8.5)}));
  });
}

}  // namespace orv
