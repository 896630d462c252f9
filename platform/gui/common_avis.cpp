/*
 * Paints short shell animations in code and returns them as a clip of 16 images. CommonAviClip
 * asks Frame for one image per step; Frame turns the step into a time from 0 to 1, picks the scene
 * and places its figures with the Draw helpers and Arc. Nothing is kept between frames, so each
 * depends only on the size, step and animation. The helpers leave the painter's pen and brush
 * changed, and each therefore sets its own before drawing.
 */
#include "platform/gui/common_avis.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace orv {

namespace {

constexpr int FrameCount = 16;

// The tab goes first, because the body starts at 18% of the height and covers the lower part of
// the 30% tall tab, making them look joined.
void DrawFolder(QPainter& P, const QRectF& R) {
  P.setPen(QColor(0x80, 0x60, 0x00));
  P.setBrush(QColor(0xF0, 0xC8, 0x40));
  QPainterPath tab;
  tab.addRoundedRect(QRectF(R.left(), R.top(), R.width() * 0.45, R.height() * 0.3), 2, 2);
  P.drawPath(tab);
  P.drawRoundedRect(QRectF(R.left(), R.top() + R.height() * 0.18, R.width(), R.height() * 0.82),
                    2, 2);
}

void DrawDocument(QPainter& P, const QRectF& R) {
  P.setPen(QColor(0x40, 0x40, 0x40));
  P.setBrush(Qt::white);
  // The top right corner is cut off by this amount both ways: a page 18 wide loses 5.4.
  const qreal fold = R.width() * 0.3;
  QPolygonF page;
  page << R.topLeft() << QPointF(R.right() - fold, R.top()) << QPointF(R.right(), R.top() + fold)
       << R.bottomRight() << R.bottomLeft();
  P.drawPolygon(page);
  P.setPen(QColor(0x30, 0x60, 0xC0));
  // Lines of text start at 35% of the height and stop 3 pixels above the bottom edge. A page 24
  // high gets four, at 8.4, 12.24, 16.08 and 19.92.
  for (qreal y = R.top() + R.height() * 0.35; y < R.bottom() - 3; y += R.height() * 0.16)
    P.drawLine(QPointF(R.left() + 3, y), QPointF(R.right() - 3, y));
}

void DrawComputer(QPainter& P, const QRectF& R) {
  P.setPen(QColor(0x30, 0x30, 0x30));
  P.setBrush(QColor(0xE0, 0xE0, 0xD8));
  // The screen takes the top 72% and the base the bottom 16%, which leaves a gap of 12% between
  // them.
  const QRectF screen(R.left(), R.top(), R.width(), R.height() * 0.72);
  P.drawRect(screen);
  P.setBrush(QColor(0x20, 0x50, 0x90));
  P.drawRect(screen.adjusted(3, 3, -3, -3));
  P.setBrush(QColor(0xE0, 0xE0, 0xD8));
  P.drawRect(QRectF(R.center().x() - R.width() * 0.3, R.bottom() - R.height() * 0.16,
                    R.width() * 0.6, R.height() * 0.16));
}

void DrawBin(QPainter& P, const QRectF& R) {
  P.setPen(QColor(0x30, 0x30, 0x30));
  P.setBrush(QColor(0x90, 0xA8, 0x90));
  QPolygonF body;
  body << QPointF(R.left() + R.width() * 0.08, R.top() + R.height() * 0.15)
       << QPointF(R.right() - R.width() * 0.08, R.top() + R.height() * 0.15)
       << QPointF(R.right() - R.width() * 0.18, R.bottom())
       << QPointF(R.left() + R.width() * 0.18, R.bottom());
  P.drawPolygon(body);
  P.drawRect(QRectF(R.left(), R.top(), R.width(), R.height() * 0.15));
  // The three ribs stand at 35%, 50% and 65% of the width, inside the narrow foot of the tapered
  // body.
  for (int i = 1; i < 4; ++i) {
    const qreal x = R.left() + R.width() * (0.2 + 0.15 * i);
    P.drawLine(QPointF(x, R.top() + R.height() * 0.3), QPointF(x, R.bottom() - 4));
  }
}

// The handle is drawn before the lens so that the rim covers its end. The lens is partly
// transparent, and what lies under it stays visible.
void DrawMagnifier(QPainter& P, const QPointF& Centre, qreal Radius) {
  P.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
  P.drawLine(Centre + QPointF(Radius * 0.7, Radius * 0.7),
             Centre + QPointF(Radius * 1.6, Radius * 1.6));
  P.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
  P.setBrush(QColor(0xD0, 0xE8, 0xFF, 0xC0));
  P.drawEllipse(Centre, Radius, Radius);
}

// Where a thing flying from A to B along an arc is at step T of 0 to 1.
QPointF Arc(const QPointF& A, const QPointF& B, qreal T) {
  // The sine is 0 at both ends, so the path starts at A and ends at B. Halfway it is 22 pixels
  // above the straight line; y grows downwards, hence the subtraction.
  const QPointF line = A + (B - A) * T;
  return {line.x(), line.y() - std::sin(T * std::numbers::pi) * 22};
}

QImage Frame(QSize Size, int Step, TCommonAnimation Animation) {
  QImage image(Size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be filled before anything is painted.
  image.fill(CommonAviBackground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Dividing by 15 and not 16 makes the last step exactly 1, so a flight that does not wrap
  // reaches its end.
  const qreal t = qreal(Step) / (FrameCount - 1);
  const qreal w = Size.width(), h = Size.height();
  switch (Animation) {
    case TCommonAnimation::FindFolder:
    case TCommonAnimation::FindFile:
    case TCommonAnimation::FindComputer: {
      const QRectF target(8, h * 0.25, 34, h * 0.55);
      if (Animation == TCommonAnimation::FindFolder) DrawFolder(p, target);
      else if (Animation == TCommonAnimation::FindFile)
        DrawDocument(p, target.adjusted(5, 0, -5, 0));
      else DrawComputer(p, target);
      // The glass sweeps to and fro over the area searched.
      const qreal swing = 0.5 - 0.5 * std::cos(t * 2 * std::numbers::pi);
      // The swing goes from 0 to 1 and back in one clip. At a width of 272 the lens moves from x =
      // 56 to 238 and returns.
      DrawMagnifier(p, QPointF(56 + swing * (w - 90), h * 0.42), 11);
      break;
    }
    case TCommonAnimation::CopyFiles:
    case TCommonAnimation::CopyFile:
      DrawFolder(p, QRectF(10, h * 0.35, 46, h * 0.5));
      DrawFolder(p, QRectF(w - 56, h * 0.35, 46, h * 0.5));
      for (int i = 0; i < (Animation == TCommonAnimation::CopyFiles ? 2 : 1); ++i) {
        // Two documents fly half a cycle apart: at t = 0.6 they are at 0.6 and 0.1 of the path. At
        // t = 1 the remainder wraps to 0, so the last frame matches the first.
        const qreal at = std::fmod(t + i * 0.5, 1.0);
        const QPointF c = Arc(QPointF(36, h * 0.5), QPointF(w - 36, h * 0.5), at);
        DrawDocument(p, QRectF(c.x() - 9, c.y() - 12, 18, 24));
      }
      break;
    case TCommonAnimation::RecycleFile:
    case TCommonAnimation::DeleteFile: {
      DrawFolder(p, QRectF(10, h * 0.35, 46, h * 0.5));
      DrawBin(p, QRectF(w - 52, h * 0.3, 38, h * 0.6));
      const QPointF c = Arc(QPointF(36, h * 0.45), QPointF(w - 33, h * 0.4), t);
      // Set after the folder and bin are painted, so only the document fades, down to 0.2 at the
      // end.
      if (Animation == TCommonAnimation::DeleteFile) p.setOpacity(1.0 - 0.8 * t);
      DrawDocument(p, QRectF(c.x() - 9, c.y() - 12, 18, 24));
      break;
    }
    case TCommonAnimation::EmptyRecycle: {
      DrawBin(p, QRectF(14, h * 0.3, 38, h * 0.6));
      for (int i = 0; i < 3; ++i) {
        // Three documents a third of a cycle apart leave the bin and fade out completely. Their
        // landing points are 12 pixels apart: 242, 230 and 218 for a width of 272.
        const qreal at = std::fmod(t + i / 3.0, 1.0);
        const QPointF c = Arc(QPointF(33, h * 0.4), QPointF(w - 30 - i * 12, h * 0.7), at);
        p.setOpacity(1.0 - at);
        DrawDocument(p, QRectF(c.x() - 7, c.y() - 9, 14, 18));
      }
      break;
    }
  }
  return image;
}

}  // namespace

TAviClip CommonAviClip(TCommonAnimation Animation) {
  // The scenes mix fixed pixel offsets with shares of the height. Below a width of 112, for
  // instance, the two folders of the copying scenes would overlap.
  const QSize size(272, 60);
  TAviClip clip;
  clip.FrameInterval = 80;
  for (int step = 0; step < FrameCount; ++step)
    clip.Frames.push_back(Frame(size, step, Animation));
  return clip;
}

}  // namespace orv
