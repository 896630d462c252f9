#pragma once
// The widget behind a push button: a QPushButton that draws the button's styles (push button,
// command link, split button), picks its picture by the state the user puts it in, wraps its
// caption and carries the elevation shield. Private to the GUI layer's backend.

#include <QPixmap>
#include <QPushButton>

#include <functional>

class QPainter;
class QStylePainter;
class QStyleOptionButton;

namespace orv {

// What the button shows besides its caption; a null picture of a state falls back to Normal.
// Without a Normal picture (and without the shield) the widget's own icon shows, as a bitmap
// button sets it.
struct TButtonLook {
  enum TKind { Push, CommandLink, Split };
  enum TPlace { Left, Right, Top, Bottom, Center };
  TKind Kind = Push;
  QString Hint;  // under a command link's caption
  bool WordWrap = false;
  bool Shield = false;  // in place of every picture (and of a command link's arrow)
  TPlace Place = Left;
  int Margin = -1;   // from the picture's edge to the picture; -1: picture and caption centred
  int Spacing = -1;  // between picture and caption; -1: the style's gap
  QPixmap Normal, Hot, Pressed, Disabled, Selected, StylusHot;
  // Paints the bevel in place of the style's (a bitmap button of the old style).
  std::function<void(QPainter& APainter, const QRect& ARect, bool ADown, bool AFocused)> Face;
};

class TButtonWidget : public QPushButton {
public:
  explicit TButtonWidget(QWidget* AParent);
  void SetLook(const TButtonLook& ALook);
  const TButtonLook& Look() const { return FLook; }
  // The split button's arrow was clicked.
  std::function<void()> OnDropDown;

protected:
  bool event(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  // The picture of the state the button is in; null for none of its own.
  QPixmap Picture() const;
  QRect ArrowRect() const;
  // A left button event on a split button's arrow part.
  bool OnArrow(const QMouseEvent* AEvent) const;
  void PaintPush(QStylePainter& APainter, const QStyleOptionButton& AOption);
  void PaintSplit(QStylePainter& APainter, const QStyleOptionButton& AOption);
  void PaintCommandLink(QStylePainter& APainter, const QStyleOptionButton& AOption);
  // The bevel and focus frame without the caption and picture.
  void PaintFace(QStylePainter& APainter, const QStyleOptionButton& AOption);
  // The picture where Place says and the caption, wrapped with WordWrap, in AArea.
  void PaintLabel(QStylePainter& APainter, const QStyleOptionButton& AOption, QRect AArea);
  // Qt's own label lays out a row only and never wraps.
  bool OwnLabel() const;

  TButtonLook FLook;
  bool FHover = false;
  bool FStylus = false;  // the pointer over the button is a pen
  bool FArrowPressed = false;
};

}  // namespace orv
