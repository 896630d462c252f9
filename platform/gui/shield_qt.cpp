/*
 * Draws the quartered shield with vector painting at whatever pixel size is asked for, and
 * collects four small sizes into one icon, so that these are each drawn afresh and not scaled down
 * from a larger picture.
 */
#include "platform/gui/shield_qt.h"

#include <QPainter>
#include <QPainterPath>

namespace orv {

QPixmap ShieldPixmap(int ASize) {
  QPixmap pixmap(ASize, ASize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // From here on coordinates run from 0 to 100, whatever ASize is.
  painter.scale(ASize / 100.0, ASize / 100.0);
  QPainterPath shield;
  shield.moveTo(50, 4);
  shield.cubicTo(64, 12, 78, 14, 92, 14);
  shield.lineTo(92, 50);
  shield.cubicTo(92, 74, 72, 88, 50, 97);
  shield.cubicTo(28, 88, 8, 74, 8, 50);
  shield.lineTo(8, 14);
  shield.cubicTo(22, 14, 36, 12, 50, 4);
  shield.closeSubpath();
  const QColor blue(0x1F, 0x5F, 0xC8), gold(0xF4, 0xC2, 0x1B);
  painter.save();
  painter.setClipPath(shield);
  painter.fillRect(QRectF(0, 0, 50, 50), blue);
  painter.fillRect(QRectF(50, 0, 50, 50), gold);
  painter.fillRect(QRectF(0, 50, 50, 50), gold);
  painter.fillRect(QRectF(50, 50, 50, 50), blue);
  // Drops the clip, which would otherwise cut off the outer half of the outline.
  painter.restore();
  painter.setPen(QPen(QColor(0x1B, 0x2A, 0x44), 6));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shield);
  return pixmap;
}

QIcon ShieldIcon() {
  QIcon icon;
  for (int size : {16, 20, 24, 32}) icon.addPixmap(ShieldPixmap(size));
  return icon;
}

}  // namespace orv
