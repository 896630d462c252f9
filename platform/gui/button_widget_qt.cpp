/*
 * Draws a push, split or command link button from the look given to SetLook, and divides mouse
 * presses between the button and a split button's arrow. On each paint, paintEvent takes the
 * picture for the current state, puts it in a style option and passes that to the routine for the
 * kind. The style draws the label where it can; PaintLabel lays out the rest. The hover and stylus
 * flags set in event choose the picture, and FArrowPressed carries a press on the arrow over to
 * its release.
 */
#include "platform/gui/button_widget_qt.h"

#include "platform/gui/shield_qt.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace orv {

namespace {

// Between a picture and the caption, as Qt's own button label keeps it.
constexpr int PictureGap = 4;
// A command link's layout, as Qt's command link lays it out.
constexpr int LinkLeft = 7, LinkTop = 10, LinkRight = 4, LinkGap = 6;
constexpr QSize LinkArrowSize(20, 20);
constexpr int ShieldSize = 16;

}  // namespace

TButtonWidget::TButtonWidget(QWidget* AParent) : QPushButton(AParent) {
  // With this attribute Qt repaints the widget when the mouse enters or leaves it.
  setAttribute(Qt::WA_Hover);
}

void TButtonWidget::SetLook(const TButtonLook& ALook) {
  FLook = ALook;
  update();
}

bool TButtonWidget::event(QEvent* AEvent) {
  switch (AEvent->type()) {
    case QEvent::Enter: {
      const QPointingDevice* device = static_cast<QEnterEvent*>(AEvent)->pointingDevice();
      FHover = true;
      // The device is checked for null first; without one the hover counts as a mouse's.
      FStylus = device && (device->type() == QInputDevice::DeviceType::Stylus ||
                           device->type() == QInputDevice::DeviceType::Airbrush);
      update();
      break;
    }
    case QEvent::Leave:
      FHover = FStylus = false;
      update();
      break;
    default:
      break;
  }
  // The event is passed on in every case, so QPushButton's own handling still runs.
  return QPushButton::event(AEvent);
}

// The platform's order: disabled, pressed, hot (for a pen its own), the default or focused
// button, then the normal picture.
QPixmap TButtonWidget::Picture() const {
  // The shield outranks the look's pictures in every state. After it, Normal is the base: while it
  // is null, none of the other pictures is shown.
  if (FLook.Shield) return ShieldPixmap(ShieldSize);
  if (FLook.Normal.isNull()) return {};
  auto orNormal = [this](const QPixmap& APicture) {
    return APicture.isNull() ? FLook.Normal : APicture;
  };
  if (!isEnabled()) return orNormal(FLook.Disabled);
  if (isDown()) return orNormal(FLook.Pressed);
  // A pen with no picture of its own falls back to Normal, not to Hot.
  if (FHover) return orNormal(FStylus ? FLook.StylusHot : FLook.Hot);
  if (hasFocus() || isDefault()) return orNormal(FLook.Selected);
  return FLook.Normal;
}

QRect TButtonWidget::ArrowRect() const {
  // Painting and hit testing both take the arrow's zone from here, so what is drawn and what
  // reacts stay the same.
  const int arrow = style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this) + 8;
  return QRect(width() - arrow, 0, arrow, height());
}

bool TButtonWidget::OwnLabel() const {
  const bool beside = FLook.Place == TButtonLook::Left || FLook.Place == TButtonLook::Right;
  // A negative Margin or Spacing means unset. Wrapping, a set distance, or a picture above, below
  // or behind the caption needs PaintLabel; a picture at the side with default distances is left
  // to the style.
  return FLook.WordWrap || FLook.Margin >= 0 || FLook.Spacing >= 0 ||
         (!beside && (FLook.Shield || !FLook.Normal.isNull()));
}

void TButtonWidget::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  if (FHover) option.state |= QStyle::State_MouseOver;
  if (const QPixmap picture = Picture(); !picture.isNull()) {
    QIcon icon;
    // Picture has already chosen for the state, so each mode gets the same pixmap and the style
    // does not derive a variant of its own.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
      icon.addPixmap(picture, mode);
    // Without a disabled picture of its own, the style greys the normal one.
    if (!FLook.Shield && !FLook.Disabled.isNull()) icon.addPixmap(picture, QIcon::Disabled);
    option.icon = icon;
    option.iconSize = picture.deviceIndependentSize().toSize();
  }
  // Qt's label puts the picture on the side its direction starts from.
  if (FLook.Place == TButtonLook::Right) option.direction = Qt::RightToLeft;
  switch (FLook.Kind) {
    case TButtonLook::CommandLink: PaintCommandLink(painter, option); break;
    case TButtonLook::Split: PaintSplit(painter, option); break;
    default: PaintPush(painter, option); break;
  }
}

void TButtonWidget::PaintFace(QStylePainter& APainter, const QStyleOptionButton& AOption) {
  // A Face callback replaces the style's bevel and is told whether the button is down or checked,
  // and whether it has the focus.
  if (FLook.Face) {
    FLook.Face(APainter, AOption.rect, AOption.state & (QStyle::State_Sunken | QStyle::State_On),
               AOption.state & QStyle::State_HasFocus);
    return;
  }
  QStyleOptionButton face = AOption;
  // Caption and picture are cleared so that only the bevel is drawn; the caller draws them over it
  // afterwards.
  face.text.clear();
  face.icon = QIcon();
  APainter.drawControl(QStyle::CE_PushButton, face);
}

namespace {
// Where a button's caption and picture go: inside the bevel, moved as the style moves a
// pressed button's.
QRect ContentsOf(const QStyleOptionButton& AOption, const QWidget* AWidget) {
  QStyle* style = AWidget->style();
  QRect area = style->subElementRect(QStyle::SE_PushButtonContents, &AOption, AWidget);
  if (AOption.state & (QStyle::State_Sunken | QStyle::State_On))
    area.translate(style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &AOption, AWidget),
                   style->pixelMetric(QStyle::PM_ButtonShiftVertical, &AOption, AWidget));
  return area;
}
}  // namespace

void TButtonWidget::PaintPush(QStylePainter& APainter, const QStyleOptionButton& AOption) {
  // With no special label and no custom face, the style draws bevel and label in one call.
  if (!OwnLabel() && !FLook.Face) {
    APainter.drawControl(QStyle::CE_PushButton, AOption);
    return;
  }
  PaintFace(APainter, AOption);
  if (OwnLabel()) {
    PaintLabel(APainter, AOption, ContentsOf(AOption, this));
    return;
  }
  QStyleOptionButton label = AOption;
  label.rect = ContentsOf(AOption, this);
  APainter.drawControl(QStyle::CE_PushButtonLabel, label);
}

void TButtonWidget::PaintSplit(QStylePainter& APainter, const QStyleOptionButton& AOption) {
  PaintFace(APainter, AOption);
  const QRect arrow = ArrowRect();
  QRect area = ContentsOf(AOption, this);
  // The label ends one pixel before the arrow's zone: if that starts at x = 80, the area reaches
  // 79 at most.
  area.setRight(std::min(area.right(), arrow.left() - 1));
  if (OwnLabel()) {
    PaintLabel(APainter, AOption, area);
  } else {
    QStyleOptionButton label = AOption;
    label.rect = area;
    APainter.drawControl(QStyle::CE_PushButtonLabel, label);
  }
  APainter.setPen(AOption.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                        QPalette::Mid));
  APainter.drawLine(arrow.left(), arrow.top() + 4, arrow.left(), arrow.bottom() - 4);
  QStyleOption indicator = AOption;
  // The arrow keeps 6 pixels clear on each side of the zone's shorter dimension: a zone of 20 by
  // 30 gives 20 - 12 = 8. It never gets smaller than 4.
  const int side = std::max(4, std::min(arrow.width(), arrow.height()) - 12);
  indicator.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(side, side),
                                       arrow.adjusted(1, 0, 0, 0));
  APainter.drawPrimitive(QStyle::PE_IndicatorArrowDown, indicator);
}

// Flat until the mouse is over it or it is pressed; the picture (else the link's arrow) at the
// top left, the caption in bold beside it and the hint under the caption.
void TButtonWidget::PaintCommandLink(QStylePainter& APainter, const QStyleOptionButton& AOption) {
  QStyleOptionButton panel = AOption;
  panel.features |= QStyleOptionButton::CommandLinkButton;
  // The default flags go, so that a link which is the default button is not given a default
  // button's frame.
  panel.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
  panel.text.clear();
  panel.icon = QIcon();
  APainter.drawControl(QStyle::CE_PushButton, panel);
  QPoint shift;
  if (AOption.state & QStyle::State_Sunken)
    shift = {style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &AOption, this),
             style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &AOption, this)};
  const bool own = !AOption.icon.isNull();
  const QIcon icon = own ? AOption.icon : style()->standardIcon(QStyle::SP_CommandLink, nullptr, this);
  const QSize iconSize = own ? AOption.iconSize : LinkArrowSize;
  APainter.drawPixmap(QPoint(LinkLeft, LinkTop) + shift,
                      icon.pixmap(iconSize, devicePixelRatioF(),
                                  isEnabled() ? QIcon::Normal : QIcon::Disabled));
  // With the 20 pixel arrow the text starts at 7 + 20 + 6 = 33.
  const int textLeft = LinkLeft + iconSize.width() + LinkGap;
  QRect text(textLeft, LinkTop, width() - textLeft - LinkRight, height() - LinkTop);
  text.translate(shift);
  constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  QFont title = font();
  title.setBold(true);
  APainter.setFont(title);
  // Measured after the bold font is set and with the flags used for drawing, so a caption that
  // wraps pushes the hint down by its real height.
  const QRect titleShown = APainter.boundingRect(text, flags | Qt::TextShowMnemonic, AOption.text);
  style()->drawItemText(&APainter, text, flags | Qt::TextShowMnemonic, AOption.palette,
                        isEnabled(), AOption.text, QPalette::ButtonText);
  if (FLook.Hint.isEmpty()) return;
  APainter.setFont(font());
  text.setTop(titleShown.bottom() + 1 + PictureGap);
  // The hint is drawn without the mnemonic flag, so an ampersand in it shows as it is.
  style()->drawItemText(&APainter, text, flags, AOption.palette, isEnabled(), FLook.Hint,
                        QPalette::ButtonText);
}

// Works in three steps: the caption is measured in the room beside the picture, both are joined
// into a block that is centred or moved to the margin, and each is then placed inside that block.
void TButtonWidget::PaintLabel(QStylePainter& APainter, const QStyleOptionButton& AOption,
                               QRect AArea) {
  const int flags = Qt::TextShowMnemonic | (FLook.WordWrap ? Qt::TextWordWrap : 0);
  const bool hasText = !AOption.text.isEmpty();
  // Without a picture the caption is simply centred, and Margin and Spacing play no part.
  if (AOption.icon.isNull()) {
    style()->drawItemText(&APainter, AArea, flags | Qt::AlignCenter, AOption.palette, isEnabled(),
                          AOption.text, QPalette::ButtonText);
    return;
  }
  const QSize picture = AOption.iconSize;
  const bool beside = FLook.Place == TButtonLook::Left || FLook.Place == TButtonLook::Right;
  const bool stacked = FLook.Place == TButtonLook::Top || FLook.Place == TButtonLook::Bottom;
  // The caption takes the room the picture leaves; the two are centred as one block.
  QRect room = AArea;
  if (beside) room.setWidth(std::max(0, AArea.width() - picture.width() - PictureGap));
  if (stacked) room.setHeight(std::max(0, AArea.height() - picture.height() - PictureGap));
  const QSize text =
      hasText ? AOption.fontMetrics.boundingRect(room, flags | Qt::AlignCenter, AOption.text).size()
              : QSize();
  // Without a caption the gap is zero, so the picture alone is centred exactly.
  const int gap = !hasText ? 0 : FLook.Spacing >= 0 ? FLook.Spacing : PictureGap;
  // A 16 by 16 picture beside a 50 by 14 caption with a gap of 4 makes a block of 70 by 16;
  // stacked, it is 50 by 34. For Center the block is the caption alone.
  QSize block = text;
  if (beside)
    block = {picture.width() + gap + text.width(), std::max(picture.height(), text.height())};
  else if (stacked)
    block = {std::max(picture.width(), text.width()), picture.height() + gap + text.height()};
  QRect around = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, block, AArea);
  // A margin puts the picture that far from its own edge, the caption after it.
  if (FLook.Margin >= 0) {
    // The block moves only along the axis of its place and stays centred on the other.
    switch (FLook.Place) {
      case TButtonLook::Left: around.moveLeft(AArea.left() + FLook.Margin); break;
      case TButtonLook::Right: around.moveRight(AArea.right() - FLook.Margin); break;
      case TButtonLook::Top: around.moveTop(AArea.top() + FLook.Margin); break;
      case TButtonLook::Bottom: around.moveBottom(AArea.bottom() - FLook.Margin); break;
      case TButtonLook::Center: break;
    }
  }
  QRect pictureAt(QPoint(), picture), textAt = AArea;
  // A little slack, so that the caption wraps where it was measured.
  const QSize textBox = text + QSize(2, 0);
  switch (FLook.Place) {
    case TButtonLook::Left:
      pictureAt.moveTopLeft({around.left(), around.center().y() - picture.height() / 2});
      textAt = QRect(QPoint(pictureAt.right() + 1 + gap, around.top()), textBox);
      break;
    case TButtonLook::Right:
      // QRect's right() is the last pixel inside, hence the 1: a block at 10 that is 70 wide has
      // right() 79, and a 16 wide picture starts at 80 - 16 = 64.
      pictureAt.moveTopLeft({around.right() + 1 - picture.width(),
                             around.center().y() - picture.height() / 2});
      textAt = QRect(around.topLeft(), textBox);
      break;
    case TButtonLook::Top:
      pictureAt.moveTopLeft({around.center().x() - picture.width() / 2, around.top()});
      textAt = QRect(around.left(), pictureAt.bottom() + 1 + gap, around.width(), text.height());
      break;
    case TButtonLook::Bottom:
      textAt = QRect(around.left(), around.top(), around.width(), text.height());
      pictureAt.moveTopLeft({around.center().x() - picture.width() / 2,
                             around.bottom() + 1 - picture.height()});
      break;
    case TButtonLook::Center:
      // Picture and caption share the centre of the area; the picture is drawn first, so the
      // caption lies over it.
      pictureAt.moveCenter(AArea.center());
      break;
  }
  // The caption's box takes the block's full height, so that centring lines it up with a taller
  // picture.
  if (beside) textAt.setHeight(around.height());
  APainter.drawPixmap(pictureAt.topLeft(),
                      AOption.icon.pixmap(picture, devicePixelRatioF(),
                                          isEnabled() ? QIcon::Normal : QIcon::Disabled));
  if (hasText)
    style()->drawItemText(&APainter, textAt, flags | Qt::AlignCenter, AOption.palette, isEnabled(),
                          AOption.text, QPalette::ButtonText);
}

bool TButtonWidget::OnArrow(const QMouseEvent* AEvent) const {
  return FLook.Kind == TButtonLook::Split && AEvent->button() == Qt::LeftButton &&
         ArrowRect().contains(AEvent->position().toPoint());
}

void TButtonWidget::mousePressEvent(QMouseEvent* AEvent) {
  FArrowPressed = OnArrow(AEvent);
  // A press on the arrow is kept from QPushButton, so the button does not go down and no click
  // follows.
  if (!FArrowPressed) QPushButton::mousePressEvent(AEvent);
}

// The menu drops once the press is over: a menu that came up under a held button would take
// its release, and the press would stay with the button, costing the next click elsewhere.
void TButtonWidget::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (!FArrowPressed) {
    QPushButton::mouseReleaseEvent(AEvent);
    return;
  }
  // Cleared before the handler is called, so the press is already over whatever OnDropDown does.
  FArrowPressed = false;
  // The release must land on the arrow too; dragging off it first cancels the menu.
  if (OnArrow(AEvent) && OnDropDown) OnDropDown();
}

}  // namespace orv
