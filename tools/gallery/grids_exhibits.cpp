// Exhibit of the grids: a string grid of tool offsets with fixed header row and column, the
// current cell focused, and a draw grid painting its cells through OnDrawCell.

#include "tools/gallery/gallery.h"

#include "platform/gui/forms.h"
#include "platform/gui/grids.h"
#include "platform/gui/images.h"

namespace {

using namespace orv;

// Paints each cell of a draw grid in a shade by its position.
struct TShadePainter : TObject {
  void Draw(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State) {
    if (State.Contains(gdFixed)) return;
    TCanvas* c = static_cast<TDrawGrid*>(Sender)->Canvas();
    c->Brush()->SetColor(TColor(RGB(255 - ACol * 30, 230 - ARow * 20, 200)));
    c->FillRect(Rect);
  }
};

}  // namespace

ORV_EXHIBIT(grids) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  static TShadePainter painter;
  form->SetCaption(QStringLiteral("Grids"));
  form->SetBounds(0, 0, 560, 220);
  auto* offsets = new TStringGrid(form);
  offsets->SetParent(form);
  offsets->SetBounds(8, 8, 330, 150);
  offsets->SetColCount(5);
  offsets->SetRowCount(6);
  offsets->SetDefaultRowHeight(20);
  offsets->Rows(0)->SetCommaText(QStringLiteral("Tool,Length,Radius,Wear,Type"));
  const char* rows[] = {"T1,125.400,25.000,0.012,Face mill", "T2,98.150,4.250,0.000,Drill",
                        "T3,101.300,5.000,0.004,Tap", "T4,110.020,6.000,0.021,End mill",
                        "T5,87.500,0.000,0.000,Chamfer"};
  for (int r = 0; r < 5; ++r) {
    TStrings* row = offsets->Rows(r + 1);
    row->SetStrictDelimiter(true);
    row->SetCommaText(QString::fromLatin1(rows[r]));
  }
  offsets->SetCol(2);
  offsets->SetRow(2);
  auto* shades = new TDrawGrid(form);
  shades->SetParent(form);
  shades->SetBounds(350, 8, 200, 150);
  shades->SetDefaultColWidth(36);
  shades->SetDefaultRowHeight(20);
  shades->OnDrawCell = Bind<&TShadePainter::Draw>(&painter);
  return form->Widget();
}

// A string grid of 200 rows and 20 columns with both scroll bars, scrolled down and right.
ORV_EXHIBIT(grids_scrolling) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Grid with scroll bars"));
  form->SetBounds(0, 0, 420, 260);
  auto* grid = new TStringGrid(form);
  grid->SetParent(form);
  grid->SetBounds(8, 8, 400, 210);
  grid->SetColCount(20);
  grid->SetRowCount(200);
  grid->SetDefaultRowHeight(20);
  grid->SetScrollBars(ssBoth);
  for (int c = 1; c < 20; ++c) grid->SetCells(c, 0, QStringLiteral("Axis %1").arg(c));
  for (int r = 1; r < 200; ++r) {
    grid->SetCells(0, r, QStringLiteral("N%1").arg(r * 10));
    for (int c = 1; c < 20; ++c) grid->SetCells(c, r, QString::number(r * 0.5 + c, 'f', 3));
  }
  grid->SetRow(45);
  grid->SetCol(5);
  grid->SetTopRow(40);
  grid->SetLeftCol(3);
  return form->Widget();
}

// The fixed cells in each drawing style, the middle grid with a range selected.
ORV_EXHIBIT(grids_styles) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Grid drawing styles"));
  form->SetBounds(0, 0, 620, 150);
  int left = 8;
  for (TGridDrawingStyle style : {gdsClassic, gdsThemed, gdsGradient}) {
    auto* grid = new TStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(left, 8, 196, 100);
    grid->SetDefaultColWidth(44);
    grid->SetDefaultRowHeight(18);
    grid->SetDrawingStyle(style);
    grid->Rows(0)->SetCommaText(QStringLiteral("N,X,Y,Z,F"));
    for (int r = 1; r < 5; ++r) grid->SetCells(0, r, QStringLiteral("N%1").arg(r * 10));
    if (style == gdsThemed) {
      grid->SetOptions(grid->Options() + TGridOptions{goDrawFocusSelected});
      grid->SetSelection({1, 1, 3, 3});
    }
    left += 204;
  }
  return form->Widget();
}

// A grid worked by the mouse: column 1 widened and row 2 made taller by dragging their lines, a
// range selected by Shift+click, and column 2's fixed cell dragged towards column 4, where the
// line shows it will land.
ORV_EXHIBIT(grids_mouse) {
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Grid sized, selected and moved by the mouse"));
  form->SetBounds(0, 0, 420, 200);
  auto* grid = new TStringGrid(form);
  grid->SetParent(form);
  grid->SetBounds(8, 8, 400, 180);
  grid->SetDefaultRowHeight(20);
  grid->SetOptions(grid->Options() + TGridOptions{goColSizing, goRowSizing, goColMoving,
                                                  goRowMoving, goRangeSelect});
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r)
      grid->SetCells(c, r, r == 0 ? QStringLiteral("Col %1").arg(c)
                                  : QStringLiteral("%1.%2").arg(c).arg(r));
  form->Show();
  QWidget* w = grid->Widget();
  auto drag = [w](QPoint From, QPoint To, bool Release) {
    gallery::SendMouse(w, QEvent::MouseButtonPress, From, Qt::LeftButton);
    gallery::SendMouse(w, QEvent::MouseMove, (From + To) / 2, Qt::LeftButton);
    gallery::SendMouse(w, QEvent::MouseMove, To, Qt::LeftButton);
    if (Release) gallery::SendMouse(w, QEvent::MouseButtonRelease, To, Qt::NoButton);
  };
  auto middle = [grid](int ACol, int ARow) {
    const TRect r = grid->CellRect(ACol, ARow);
    return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  };
  const TRect col1 = grid->CellRect(1, 0), row2 = grid->CellRect(0, 2);
  drag(QPoint(col1.Right, 10), QPoint(col1.Right + 30, 10), true);
  drag(QPoint(20, row2.Bottom), QPoint(20, row2.Bottom + 12), true);
  drag(middle(1, 1), middle(1, 1), true);
  gallery::SendMouse(w, QEvent::MouseButtonPress, middle(2, 3), Qt::LeftButton,
                     Qt::ShiftModifier);
  gallery::SendMouse(w, QEvent::MouseButtonRelease, middle(2, 3), Qt::NoButton,
                     Qt::ShiftModifier);
  drag(middle(2, 0), middle(4, 0), false);
  auto* shot = Scope.Own(new TBitmap);
  shot->SetImage(form->GrabImage());
  // Let go where the drag began: nothing moves.
  gallery::SendMouse(w, QEvent::MouseMove, middle(2, 0), Qt::LeftButton);
  gallery::SendMouse(w, QEvent::MouseButtonRelease, middle(2, 0), Qt::NoButton);
  return Scope.Show(shot);
}
