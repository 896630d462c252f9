// Exhibits of the graphics unit: shapes, pen modes, text and colours drawn on bitmaps.

#include "tools/gallery/gallery.h"

#include "platform/gui/images.h"

namespace {

using namespace orv;

// Draws three test pictures on off-screen bitmaps owned by the exhibit's scope. Each exhibit gets
// a white bitmap from the helper, draws through its canvas and hands the bitmap to the scope's
// Show. The canvas keeps its pen, brush and font between calls, so the order of setters and
// drawing calls matters.
TBitmap* NewBitmap(gallery::TScope& Scope, int Width, int Height) {
  auto* bitmap = Scope.Own(new TBitmap(Width, Height));
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
  return bitmap;
}

}  // namespace

ORV_EXHIBIT(canvas_shapes) {
  TBitmap* bitmap = NewBitmap(Scope, 360, 200);
  TCanvas* c = bitmap->Canvas();
  c->Pen()->SetColor(clNavy);
  c->Brush()->SetColor(clYellow);
  c->Rectangle(10, 10, 90, 70);
  c->Brush()->SetColor(clLime);
  c->Ellipse(100, 10, 180, 70);
  c->Brush()->SetColor(clAqua);
  c->RoundRect(190, 10, 270, 70, 20, 20);
  c->Brush()->SetColor(clFuchsia);
  c->Pie(280, 10, 350, 70, 350, 40, 315, 10);
  c->Pen()->SetWidth(3);
  c->Pen()->SetColor(clRed);
  c->MoveTo(10, 90);
  c->LineTo(170, 90);
  c->Pen()->SetWidth(1);
  for (TPenStyle style : {psSolid, psDash, psDot, psDashDot, psDashDotDot}) {
    c->Pen()->SetStyle(style);
    c->MoveTo(10, 100 + 8 * int(style));
    c->LineTo(170, 100 + 8 * int(style));
  }
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clBlack);
  TBrushStyle styles[] = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
                          bsDiagCross};
  // Six boxes 24 wide at a step of 28, so the last spans x 320 to 344 and stays inside the
  // 360-pixel bitmap. The count must match the array above.
  for (int i = 0; i < 6; ++i) {
    c->Brush()->SetColor(clTeal);
    c->Brush()->SetStyle(styles[i]);
    c->Rectangle(180 + 28 * i, 90, 204 + 28 * i, 114);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clGray);
  c->FillRect(Rect(10, 150, 170, 190));
  // Xor with white inverts what lies beneath: the top edge at y 140 crosses the white ground and
  // turns black, while the sides run on into the gray box from y 150. The clear brush leaves the
  // inside alone.
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clWhite);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(30, 140, 150, 180);
  c->Pen()->SetMode(pmCopy);
  c->Brush()->SetColor(clWhite);
  c->DrawFocusRect(Rect(180, 130, 350, 190));
  c->Font()->SetColor(clMaroon);
  c->TextOut(190, 150, QStringLiteral("Pen modes, focus rectangle"));
  return Scope.Show(bitmap);
}

ORV_EXHIBIT(canvas_text) {
  TBitmap* bitmap = NewBitmap(Scope, 360, 220);
  TCanvas* c = bitmap->Canvas();
  int y = 6;
  struct TSample {
    const char* Name;
    int Size;
    TFontStyles Style;
  };
  const TSample samples[] = {{"Tahoma", 8, {}},
                             {"Tahoma", 10, {fsBold}},
                             {"Times New Roman", 12, {fsItalic}},
                             {"Courier New", 10, {}},
                             {"Tahoma", 9, {fsUnderline, fsStrikeOut}}};
  for (const TSample& s : samples) {
    c->Font()->SetName(QString::fromLatin1(s.Name));
    c->Font()->SetSize(s.Size);
    c->Font()->SetStyle(s.Style);
    const QString text = QStringLiteral("%1 %2pt: NC block N10 G01 X12.5").arg(s.Name).arg(s.Size);
    c->TextOut(6, y, text);
    c->Pen()->SetColor(clRed);
    // The outline takes its size from TextWidth and TextHeight, so the picture shows how the
    // measured size fits the drawn text. A filled rectangle would cover that text.
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(6, y, 6 + c->TextWidth(text), y + c->TextHeight(text));
    c->Brush()->SetStyle(bsSolid);
    y += c->TextHeight(text) + 6;
  }
  c->Font()->SetName(QStringLiteral("Tahoma"));
  c->Font()->SetSize(8);
  c->Font()->SetStyle({});
  TRect box = Rect(6, y + 4, 200, y + 60);
  c->Brush()->SetColor(clInfoBk);
  c->FillRect(box);
  String text = QStringLiteral("Word-broken text in a rectangle, centred, &with a prefix.");
  c->TextRect(box, text, {tfWordBreak, tfCenter});
  TRect one = Rect(210, y + 4, 350, y + 24);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(one);
  String longText = QStringLiteral("A line that is too long for its box");
  c->TextRect(one, longText, {tfSingleLine, tfEndEllipsis, tfVerticalCenter});
  return Scope.Show(bitmap);
}

ORV_EXHIBIT(colors) {
  const auto idents = ColorIdents();
  const int columns = 3, rowHeight = 18, width = 150;
  // Rounds up so that leftover names still get a row: 7 names in 3 columns give (7 + 2) / 3 = 3
  // rows.
  const int rows = (int(idents.size()) + columns - 1) / columns;
  TBitmap* bitmap = NewBitmap(Scope, columns * width, rows * rowHeight + 4);
  TCanvas* c = bitmap->Canvas();
  for (int i = 0; i < int(idents.size()); ++i) {
    // Fills column by column: with 3 rows, i = 4 lands in column 1, row 1, at x 152, y 20. An
    // empty list gives 0 rows but never enters the loop, so nothing is divided by zero.
    const int x = (i / rows) * width + 2, y = (i % rows) * rowHeight + 2;
    c->Brush()->SetColor(TColor(idents[i].Value));
    c->Pen()->SetColor(clBlack);
    c->Rectangle(x, y, x + 24, y + rowHeight - 2);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x + 30, y + 1, QString::fromLatin1(idents[i].Name));
  }
  return Scope.Show(bitmap);
}
