#pragma once
// The drawing of a metafile as a list of records of our own: filled or outlined polygons,
// lines, text and images, each with the pen, brush and font it is drawn with. A recording is
// made from anything drawn with a QPainter (RecordDrawing), played onto a QPainter, written as
// an enhanced metafile (EMF) and read from one; Windows metafiles (WMF) are read only.
//
// Of the two file formats only what these records express is read: polygons, polylines,
// rectangles, ellipses, moves and lines, text, 24- and 32-bit uncompressed images, pens,
// brushes, fonts and the window origin and extent of a WMF. Other records (clipping, paths,
// palettes, mapping modes of an EMF) are stepped over. A malformed file raises EInvalidGraphic
// "Metafile is not valid"; nothing is read outside the data.

#include "platform/gui/graphics.h"

#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <functional>
#include <vector>

class QPainter;

namespace orv {

struct TMetaRecord {
  enum TKind : uint8_t { mkPolygon, mkPolyline, mkText, mkImage };
  TKind Kind = mkPolygon;
  QPolygonF Points;
  // The pen (bsClear-like: PenNull draws no outline) and the brush of a polygon.
  TColor PenColor = clBlack;
  int PenWidth = 1;
  bool PenNull = false;
  TColor BrushColor = clWhite;
  bool BrushNull = false;
  // Text: drawn with its baseline's left end at Origin.
  String Text;
  QPointF Origin;
  QFont Font;
  TColor TextColor = clBlack;
  // Image: drawn into Target.
  QImage Image;
  QRectF Target;
};

struct TMetaRecording {
  std::vector<TMetaRecord> Records;
  // The frame, in pixels at 96 DPI.
  QSize Size;
  // An EMF's description: the program that made it and the picture's title.
  String CreatedBy, Description;
  // A placeable Windows metafile's units an inch (0 for the others).
  int Inch = 0;
};

// Records what Draw paints on a device of Size.
TMetaRecording RecordDrawing(QSize Size, const std::function<void(QPainter&)>& Draw);
void PlayRecording(const TMetaRecording& Recording, QPainter& Painter);

bool IsEnhancedMetafile(const QByteArray& Data);
bool IsWindowsMetafile(const QByteArray& Data);
QByteArray WriteEnhancedMetafile(const TMetaRecording& Recording);
TMetaRecording ReadEnhancedMetafile(const QByteArray& Data);
TMetaRecording ReadWindowsMetafile(const QByteArray& Data);

}  // namespace orv
