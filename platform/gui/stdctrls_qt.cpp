// The Qt widgets behind the standard controls: a QLineEdit for edits, a QPlainTextEdit for
// memos, a QPushButton, QCheckBox and QRadioButton for buttons. Each widget reports the user's
// changes to its control; the control pushes its state to the widget.

#include "platform/gui/stdctrls.h"

#include "platform/gui/button_widget_qt.h"
#include "platform/gui/controls_qt.h"
#include "platform/gui/imglist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QLineEdit>
#include "platform/gui/text_edit_qt.h"

#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace orv {

namespace {

// Qt's radio buttons exclude each other within one parent widget by themselves; ours do it by
// their parent's controls, so the widgets must not.
template <class W>
W* MakeButton(TButtonControl* Control, QWidget* ParentWidget) {
  auto* w = new W(ParentWidget);
  w->setAutoExclusive(false);
  // The widget is the connection's context, so the link to the control ends when the widget goes.
  // The clicked signal reports a press by the user and not a setChecked or setCheckState, so
  // PushState sets off no click.
  QObject::connect(w, &QAbstractButton::clicked, w, [Control]() {
    try {
      Control->WidgetClicked();
    } catch (...) {
      // An exception from the program's handler must not unwind through Qt's signal and event
      // code, so it ends here. The other callbacks below are wrapped for the same reason.
      HandleMessageException(Control);
    }
  });
  return w;
}

// Gives a vertical part as well as a horizontal one. Callers that want a different vertical
// placement mask it out: memos keep the horizontal bits, static text puts AlignTop in its place.
Qt::Alignment QtAlignment(TAlignment Value) {
  switch (Value) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Qt draws one password character of its style's choosing; the platform lets the edit choose.
class TPasswordStyle : public QProxyStyle {
public:
  // The character travels as a dynamic property of the edit, which lets one style object serve
  // edits with different characters.
  static constexpr const char* Property = "orvPasswordChar";
  int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* Return) const override {
    // Styles may be asked without a widget, and an edit may lack the property; both cases fall
    // through to the base style's character.
    if (Hint == SH_LineEdit_PasswordCharacter && Widget) {
      const QVariant ch = Widget->property(Property);
      if (ch.isValid()) return ch.toInt();
    }
    return QProxyStyle::styleHint(Hint, Option, Widget, Return);
  }
};

// Made at first use and then shared, since setStyle does not take ownership of a style. If the
// style object is destroyed the QPointer becomes null, and the next call makes a new one instead
// of returning a dangling pointer.
QStyle* PasswordStyle() {
  static QPointer<QStyle> style;
  if (!style) style = new TPasswordStyle;
  return style;
}

}  // namespace

// ---- Edits ---------------------------------------------------------------------------------

QWidget* TCustomEdit::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QLineEdit(ParentWidget);
  // textChanged, unlike textEdited, also fires when the program sets the text. This is how
  // SetSelText and paste reach the control without a report of their own, and it means PushText's
  // setText comes back through here too.
  QObject::connect(w, &QLineEdit::textChanged, w, [this](const QString& text) {
    try {
      WidgetTextChanged(text);
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

void TCustomEdit::PushText() {
  // Setting even an equal text would move the cursor to the end and drop the selection and the
  // undo history. The comparison keeps a push that follows the user's typing from disturbing the
  // edit.
  if (auto* w = qobject_cast<QLineEdit*>(FWidget))
    if (w->text() != FText) w->setText(FText);
}

void TCustomEdit::PushOptions() {
  auto* w = qobject_cast<QLineEdit*>(FWidget);
  if (!w) return;
  w->setReadOnly(FReadOnly);
  // Zero or less means no limit of the control's own, and QLineEdit's default of 32767 applies: 0
  // gives 32767, 10 gives 10.
  w->setMaxLength(ShownMaxLength() > 0 ? ShownMaxLength() : 32767);
  if (!FPasswordChar.isNull()) {
    // The character is put on the widget before the style and the password echo mode are set, so
    // that the style finds it as soon as the edit asks.
    w->setProperty(TPasswordStyle::Property, int(FPasswordChar.unicode()));
    if (w->style() != PasswordStyle()) w->setStyle(PasswordStyle());
  }
  w->setEchoMode(FPasswordChar.isNull() ? QLineEdit::Normal : QLineEdit::Password);
  w->setPlaceholderText(FTextHint);
  Qt::Alignment alignment = QtAlignment(ShownAlignment());
  if (TextAtTop()) {
    // At the top, Qt's line edit writes its text two pixels higher than a grid's cell does.
    alignment = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    // The margins are read back and the top is set to a fixed value, so the other three sides stay
    // as they were and repeated pushes do not add up.
    QMargins margins = w->textMargins();
    margins.setTop(3);
    w->setTextMargins(margins);
  }
  w->setAlignment(alignment);
  w->setFrame(FBorderStyle != bsNone);
}

namespace {
// The selection of an edit or memo widget as start and length in characters.
void WidgetSelection(QWidget* Widget, int& Start, int& Length) {
  // Without a selection a line edit has no selection start to give, so the cursor position stands
  // in for it. A text cursor needs no such case: its selection start is then its position, and the
  // length comes out as 0.
  if (auto* line = qobject_cast<QLineEdit*>(Widget)) {
    Start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    Length = line->hasSelectedText() ? line->selectionLength() : 0;
  } else {
    WithTextEdit(Widget, [&](auto* edit) {
      const QTextCursor c = edit->textCursor();
      Start = c.selectionStart();
      Length = c.selectionEnd() - c.selectionStart();
    });
  }
}

// Takes positions in the widget's own counting and brings them into range instead of failing. The
// start is limited first, because the room for the length depends on it: in a text of 10
// characters, start 8 with length 5 becomes start 8 with length 2.
void SetWidgetSelection(QWidget* Widget, int Start, int Length) {
  if (auto* line = qobject_cast<QLineEdit*>(Widget)) {
    const int size = int(line->text().size());
    Start = std::clamp(Start, 0, size);
    Length = std::clamp(Length, 0, size - Start);
    // A length of zero has to clear an existing selection, which moving the cursor does.
    if (Length > 0) line->setSelection(Start, Length);
    else line->setCursorPosition(Start);
  } else {
    WithTextEdit(Widget, [&](auto* edit) {
      QTextCursor c = edit->textCursor();
      // The document's count includes the closing paragraph separator, so the last cursor position
      // is one less. An empty document counts 1 and gives 0.
      const int size = edit->document()->characterCount() - 1;
      Start = std::clamp(Start, 0, size);
      c.setPosition(Start);
      // The first setPosition drops the anchor at the start, and this one moves the cursor while
      // the anchor stays, which makes the selection. A negative length is limited to the start and
      // selects nothing.
      c.setPosition(std::clamp(Start + Length, Start, size), QTextCursor::KeepAnchor);
      edit->setTextCursor(c);
    });
  }
}
}  // namespace

// Positions in the memo count a line break as two characters, as the platform's do; the
// widget's count it as one.
int TCustomEdit::SelStart() {
  // For a memo, one is added for each line break before the widget's position. With "ab", a break
  // and "cd", a caret before "c" is at 3 in the widget; one break lies to its left, so the result
  // is 4.
  int start = 0, length = 0;
  WidgetSelection(Widget(), start, length);
  if (Is<TCustomMemo>(this)) start += int(ToWidgetText(FText).left(start).count(u'\n'));
  return start;
}

int TCustomEdit::SelLength() {
  int start = 0, length = 0;
  WidgetSelection(Widget(), start, length);
  // The breaks are counted in the widget's form of the text, using the widget's start and length,
  // so SelStart's converted value would not do here. Selecting from "b" to "c" across one break is
  // 3 characters in the widget and 4 in the result.
  if (Is<TCustomMemo>(this))
    length += int(ToWidgetText(FText).mid(start, length).count(u'\n'));
  return length;
}

namespace {
// A position in the control's text (CR LF) as one in the widget's (LF).
int WidgetPosition(const String& Text, int Position) {
  // The reverse of what SelStart adds. With "ab", CR LF and "cd", position 4 has one whole pair
  // before it and gives 3. Position 3, between CR and LF, has no whole pair before it and also
  // gives 3, the start of the next line.
  return Position - int(Text.left(Position).count(QStringLiteral("\r\n")));
}
}  // namespace

// Collapses the selection to a caret, so a caller who wants a selection sets the start first and
// the length after it.
void TCustomEdit::SetSelStart(int Value) {
  const int p = Is<TCustomMemo>(this) ? WidgetPosition(FText, Value) : Value;
  SetWidgetSelection(Widget(), p, 0);
}

// Keeps the present start and moves the end. In a memo both ends are converted and subtracted,
// since the breaks inside the selection shorten it in the widget. With "ab", CR LF and "cd", start
// 1 and length 4 end at 5, which is 4 in the widget, so 3 characters are selected.
void TCustomEdit::SetSelLength(int Value) {
  const int start = SelStart();
  if (Is<TCustomMemo>(this)) {
    const int p = WidgetPosition(FText, start);
    SetWidgetSelection(Widget(), p, WidgetPosition(FText, start + Value) - p);
  } else {
    SetWidgetSelection(Widget(), start, Value);
  }
}

String TCustomEdit::SelText() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) return line->selectedText();
  String text;
  WithTextEdit(Widget(), [&](auto* edit) {
    // Going through the document fragment gives line breaks as plain newlines, which
    // FromWidgetText can convert. The cursor's selectedText would hold Unicode paragraph
    // separators instead.
    text = FromWidgetText(edit->textCursor().selection().toPlainText());
  });
  return text;
}

// Replaces the selection, or inserts at the cursor when nothing is selected. The control learns
// the new text from the widget's change signal.
void TCustomEdit::SetSelText(const String& Value) {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->insert(Value);
  else WithTextEdit(Widget(), [&](auto* edit) { edit->textCursor().insertText(ToWidgetText(Value)); });
}

void TCustomEdit::SelectAll() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->selectAll();
  else WithTextEdit(Widget(), [](auto* edit) { edit->selectAll(); });
}

// Forms a whole method body. It relies on the line edit and the text edits naming these operations
// alike, so Call must be a method without arguments that both kinds have.
#define ORV_EDIT_CALL(Call)                                                                    \
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) line->Call();                          \
  else WithTextEdit(Widget(), [](auto* edit) { edit->Call(); });

void TCustomEdit::CopyToClipboard() { ORV_EDIT_CALL(copy) }
void TCustomEdit::CutToClipboard() { ORV_EDIT_CALL(cut) }
void TCustomEdit::PasteFromClipboard() { ORV_EDIT_CALL(paste) }
void TCustomEdit::Undo() { ORV_EDIT_CALL(undo) }

bool TCustomEdit::CanUndo() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) return line->isUndoAvailable();
  bool available = false;
  // The undo history of a text edit belongs to its document, so the question goes there.
  WithTextEdit(Widget(), [&](auto* edit) { available = edit->document()->isUndoAvailable(); });
  return available;
}

void TCustomEdit::ClearUndo() {
  if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
    // A line edit forgets its undo history when its text is set.
    const int pos = line->cursorPosition();
    // setText leaves the cursor at the end, so the position saved before it is restored
    // afterwards. A selection does not survive this; a plain cursor remains.
    line->setText(line->text());
    line->setCursorPosition(pos);
  } else {
    WithTextEdit(Widget(), [](auto* edit) { edit->document()->clearUndoRedoStacks(); });
  }
}

// ---- Memos ---------------------------------------------------------------------------------

QWidget* TCustomMemo::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QPlainTextEdit(ParentWidget);
  // This signal carries no text, unlike the line edit's, so the whole text is read back and
  // converted to the control's line breaks on each change.
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w]() {
    try {
      WidgetTextChanged(FromWidgetText(w->toPlainText()));
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

void TCustomMemo::PushText() {
  if (auto* w = qobject_cast<QPlainTextEdit*>(FWidget)) {
    // The comparison is made in the widget's form. Against FText itself, a text with CR LF breaks
    // would differ each time, and setPlainText would needlessly reset the cursor and the undo
    // history.
    const String text = ToWidgetText(FText);
    if (w->toPlainText() != text) w->setPlainText(text);
  }
}

void TCustomMemo::PushOptions() {
  auto* w = qobject_cast<QPlainTextEdit*>(FWidget);
  if (!w) return;
  w->setReadOnly(ReadOnly());
  w->setPlaceholderText(FTextHint);
  w->setFrameShape(BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  // Only a memo without a horizontal scroll bar wraps.
  const bool horizontal = FScrollBars == scrollstyle::ssHorizontal || FScrollBars == ssBoth;
  const bool vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
  w->setLineWrapMode(FWordWrap && !horizontal ? QPlainTextEdit::WidgetWidth
                                              : QPlainTextEdit::NoWrap);
  // The bars follow the property and not the length of the text: one that was asked for stays
  // visible with nothing to scroll, and one that was not asked for stays hidden however long the
  // text is.
  w->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  w->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // The option is read, changed and written back whole, which keeps its other settings. The
  // vertical bits of the alignment are masked off because they place nothing within a paragraph.
  QTextOption option = w->document()->defaultTextOption();
  option.setAlignment(QtAlignment(ShownAlignment()) & Qt::AlignHorizontal_Mask);
  w->document()->setDefaultTextOption(option);
  QPalette palette = w->palette();
  // Base is the palette role text widgets fill their background with, so this is what shows the
  // control's colour.
  palette.setColor(QPalette::Base, ColorToQColor(Color()));
  w->setPalette(palette);
}

// Both parts count from 0. Y is the number of the text block, so a line that is merely wrapped on
// screen does not add to it, and X is the offset within that block.
TPoint TCustomMemo::CaretPos() {
  TPoint pos;
  WithTextEdit(Widget(), [&](auto* edit) {
    const QTextCursor c = edit->textCursor();
    pos = {c.positionInBlock(), c.blockNumber()};
  });
  return pos;
}

// The line is limited first, as the range of columns depends on it. A block's length includes its
// separator, so the last column is one less: "cd" has length 3 and allows 0 to 2, and an empty
// line allows just 0. The new cursor has no anchor elsewhere, so a selection is dropped.
void TCustomMemo::SetCaretPos(TPoint Value) {
  WithTextEdit(Widget(), [&](auto* edit) {
    QTextDocument* doc = edit->document();
    const QTextBlock block =
        doc->findBlockByNumber(std::clamp(Value.Y, 0, doc->blockCount() - 1));
    QTextCursor c(block);
    c.setPosition(block.position() + std::clamp(Value.X, 0, block.length() - 1));
    edit->setTextCursor(c);
  });
}

// ---- Buttons -------------------------------------------------------------------------------

void TButtonControl::PushCaption() {
  if (auto* w = qobject_cast<QAbstractButton*>(FWidget)) {
    w->setText(Caption());
    // Check boxes and radio buttons get their caption on the left by mirroring the whole widget,
    // which moves the mark to the right. Push buttons have no mark to move and keep the normal
    // direction.
    w->setLayoutDirection(FAlignment == taLeftJustify && !Is<TCustomButton>(this)
                              ? Qt::RightToLeft
                              : Qt::LeftToRight);
  }
}

// A push button matches neither cast and is left alone. A radio button has two states, so anything
// but cbChecked, including cbGrayed, shows as off.
void TButtonControl::PushState() {
  if (auto* box = qobject_cast<QCheckBox*>(FWidget)) {
    box->setCheckState(FState == cbChecked   ? Qt::Checked
                       : FState == cbGrayed ? Qt::PartiallyChecked
                                            : Qt::Unchecked);
  } else if (auto* radio = qobject_cast<QRadioButton*>(FWidget)) {
    radio->setChecked(FState == cbChecked);
  }
}

QWidget* TCustomButton::CreateWidget(QWidget* ParentWidget) {
  auto* w = MakeButton<TButtonWidget>(this, ParentWidget);
  // A plain callback, not a signal, so MakeButton's wrapper does not cover it and it catches
  // exceptions itself.
  w->OnDropDown = [this] {
    try {
      DropDownClick();
    } catch (...) {
      HandleMessageException(this);
    }
  };
  return w;
}

// The default flag and the look may be set before there is a widget, when SetDefault and PushLook
// can only leave the values in the fields. They are brought to the new widget here.
void TCustomButton::InitializeWidget() {
  TButtonControl::InitializeWidget();
  static_cast<QPushButton*>(FWidget)->setDefault(FDefault);
  PushLook();
}

// Builds the complete look from the control's fields and hands it over in one call, so a change to
// one property sends the others again with it.
void TCustomButton::PushLook() {
  auto* button = dynamic_cast<TButtonWidget*>(FWidget);
  if (!button) return;
  TButtonLook look;
  look.Kind = FStyle == bsCommandLink   ? TButtonLook::CommandLink
              : FStyle == bsSplitButton ? TButtonLook::Split
                                        : TButtonLook::Push;
  look.Hint = FCommandLinkHint;
  look.WordWrap = FWordWrap;
  look.Shield = FElevationRequired;
  // Indexed by the value of FImageAlignment, so the entries must stay in the order of that
  // enumeration and there must be one for each of its values.
  static constexpr TButtonLook::TPlace places[] = {TButtonLook::Left, TButtonLook::Right,
                                                   TButtonLook::Top, TButtonLook::Bottom,
                                                   TButtonLook::Center};
  look.Place = places[size_t(FImageAlignment)];
  // Without an image list the count is 0, so picture rejects any index and the button has no
  // pictures.
  const int count = FImages ? FImages->Count() : 0;
  // The picture of an index, inside its margins; null for an index the list lacks.
  auto picture = [&](int AIndex) -> QPixmap {
    if (AIndex < 0 || AIndex >= count) return {};
    const QImage image = FImages->Image(AIndex);
    // The margins become part of the picture: an image 16 wide with margins of 2 left and 3 right
    // gives a pixmap 21 wide, with the image drawn at 2.
    QPixmap padded(image.width() + FImageMargins->Left() + FImageMargins->Right(),
                   image.height() + FImageMargins->Top() + FImageMargins->Bottom());
    // A new pixmap's contents are undefined, so the margins would show garbage without this.
    padded.fill(Qt::transparent);
    QPainter painter(&padded);
    painter.drawImage(FImageMargins->Left(), FImageMargins->Top(), image);
    return padded;
  };
  look.Normal = picture(FImageIndex);
  // The normal picture decides whether there are pictures: without it the other states' indexes
  // are not looked at, and their pixmaps stay null.
  if (!look.Normal.isNull()) {
    look.Hot = picture(FHotImageIndex);
    look.Pressed = picture(FPressedImageIndex);
    look.Disabled = picture(FDisabledImageIndex);
    look.Selected = picture(FSelectedImageIndex);
    look.StylusHot = picture(FStylusHotImageIndex);
    // Qt sizes the button's contents by it.
    button->setIconSize(look.Normal.size());
  }
  button->SetLook(look);
}

void TCustomButton::PushCaption() { TButtonControl::PushCaption(); }

void TCustomButton::SetDefault(bool Value) {
  FDefault = Value;
  if (auto* w = qobject_cast<QPushButton*>(FWidget)) w->setDefault(Value);
}

namespace {
// Qt's check box lays its caption out on one line; a wrapping one draws the box and breaks the
// caption into lines beside it, and takes a click anywhere on it.
class TCheckBoxWidget : public QCheckBox {
public:
  using QCheckBox::QCheckBox;
  // A plain member, so changing it repaints nothing; PushWrap calls update after setting it.
  bool Wrap = false;

protected:
  bool hitButton(const QPoint& Pos) const override {
    return Wrap ? rect().contains(Pos) : QCheckBox::hitButton(Pos);
  }
  void paintEvent(QPaintEvent* Event) override {
    if (!Wrap) {
      QCheckBox::paintEvent(Event);
      return;
    }
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the size of this rectangle is used. The place is worked out below, so that the box is
    // centred on the full height of a caption of several lines.
    const QRect box = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    QStyleOptionButton indicator = option;
    // visualRect mirrors the rectangle when the direction is right to left, as PushCaption sets it
    // for a caption on the left. Box and text must both go through it or they would overlap. In a
    // height of 40, a box 14 high starts at 13.
    indicator.rect = QStyle::visualRect(option.direction, rect(),
                                        QRect(0, (height() - box.height()) / 2, box.width(),
                                              box.height()));
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, &painter, this);
    // The text starts after the box and the style's spacing: 14 and 6 give 20. In a mirrored
    // widget 200 wide the text then covers 0 to 180 and the box sits at the right edge.
    const int gap = box.width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    const QRect text =
        QStyle::visualRect(option.direction, rect(), rect().adjusted(gap, 0, 0, 0));
    style()->drawItemText(&painter, text,
                          int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap |
                              Qt::TextShowMnemonic),
                          option.palette, isEnabled(), this->text(), QPalette::WindowText);
    // The focus frame surrounds the caption's area and leaves out the box.
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = text;
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
};
}  // namespace

QWidget* TCustomCheckBox::CreateWidget(QWidget* ParentWidget) {
  auto* w = MakeButton<TCheckBoxWidget>(this, ParentWidget);
  // The widget must be able to show the partly checked state, since PushState uses it for
  // cbGrayed.
  w->setTristate(true);
  return w;
}

void TCustomCheckBox::InitializeWidget() {
  TButtonControl::InitializeWidget();
  PushWrap();
}

void TCustomCheckBox::SetWrapsCaption(bool Value) {
  if (FWrapsCaption == Value) return;
  FWrapsCaption = Value;
  PushWrap();
}

// Does nothing while there is no widget. The field keeps the value, and InitializeWidget calls
// this again once the widget is made.
void TCustomCheckBox::PushWrap() {
  if (auto* w = dynamic_cast<TCheckBoxWidget*>(WidgetIfAllocated())) {
    w->Wrap = FWrapsCaption;
    w->update();
  }
}

QWidget* TRadioButton::CreateWidget(QWidget* ParentWidget) {
  return MakeButton<QRadioButton>(this, ParentWidget);
}

// ---- Group boxes ---------------------------------------------------------------------------

namespace {
// Qt draws the frame and title; the group box's own painting (graphic children, OnPaint) follows.
class TGroupBoxWidget : public QGroupBox {
public:
  TGroupBoxWidget(TWinControl* Control, QWidget* Parent) : QGroupBox(Parent), FControl(Control) {}
  // When false, Qt's painting is skipped altogether, so the title disappears along with the frame.
  bool Framed = true;

protected:
  void paintEvent(QPaintEvent* Event) override {
    if (Framed) QGroupBox::paintEvent(Event);
    // Runs with or without the frame, and after it, so that what the control paints lies on top.
    DispatchPaint(FControl, this, Event->region(), false);
  }

private:
  TWinControl* FControl;
};
}  // namespace

QWidget* TCustomGroupBox::CreateWidget(QWidget* ParentWidget) {
  return new TGroupBoxWidget(this, ParentWidget);
}

void TCustomGroupBox::InitializeWidget() {
  TCustomControl::InitializeWidget();
  PushCaption();
  // Passes the field to its own setter, which brings a value set before the widget existed to the
  // new widget.
  SetFrameShown(FFrameShown);
}

void TCustomGroupBox::SetFrameShown(bool Value) {
  FFrameShown = Value;
  if (auto* w = dynamic_cast<TGroupBoxWidget*>(WidgetIfAllocated())) {
    w->Framed = Value;
    w->update();
  }
}

void TCustomGroupBox::PushCaption() {
  if (auto* w = qobject_cast<QGroupBox*>(FWidget)) w->setTitle(FText);
}

// ---- Static text ---------------------------------------------------------------------------

QWidget* TCustomStaticText::CreateWidget(QWidget* ParentWidget) {
  auto* w = new QLabel(ParentWidget);
  // By default a label guesses the format and would render a caption containing markup as rich
  // text; this shows it as written.
  w->setTextFormat(Qt::PlainText);
  // Qt indents the text of a framed label; the platform's border sits close around it.
  w->setIndent(0);
  return w;
}

void TCustomStaticText::InitializeWidget() {
  TWinControl::InitializeWidget();
  PushOptions();
}

void TCustomStaticText::PushOptions() {
  auto* w = qobject_cast<QLabel*>(FWidget);
  if (!w) return;
  w->setText(DisplayText());
  // QtAlignment centres vertically, so its vertical bits are removed before the top is asked for;
  // both together would conflict.
  w->setAlignment((QtAlignment(FAlignment) & ~Qt::AlignVertical_Mask) | Qt::AlignTop);
  w->setFrameShape(FBorderStyle == sbsNone ? QFrame::NoFrame : QFrame::Box);
  // Overrides the Box chosen just above. The result is no frame for sbsNone, a sunken panel for
  // sbsSunken and a plain box for any other style.
  if (FBorderStyle == sbsSunken) w->setFrameShape(QFrame::Panel);
  w->setFrameShadow(FBorderStyle == sbsSunken ? QFrame::Sunken : QFrame::Plain);
  w->setMargin(FBorderStyle == sbsNone ? 0 : 1);
  w->setAutoFillBackground(!FTransparent);
}

// ---- Scroll bars ---------------------------------------------------------------------------

namespace {
// Takes an int because that is what actionTriggered delivers. A drag of the thumb has no case of
// its own and becomes scTrack by the default.
TScrollCode ScrollCodeOf(int Action) {
  switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: return scLineUp;
    case QAbstractSlider::SliderSingleStepAdd: return scLineDown;
    case QAbstractSlider::SliderPageStepSub: return scPageUp;
    case QAbstractSlider::SliderPageStepAdd: return scPageDown;
    case QAbstractSlider::SliderToMinimum: return scTop;
    case QAbstractSlider::SliderToMaximum: return scBottom;
    default: return scTrack;
  }
}


// Qt's scroll bar takes Right and Down as steps back; the platform's keys scroll forward.
class TScrollBarWidget : public QScrollBar {
public:
  TScrollBarWidget(TScrollBar* Control, QWidget* Parent) : QScrollBar(Parent), FControl(Control) {}

protected:
  // The keys handled here do not reach Qt, so no actionTriggered follows and the control is told
  // directly. It gets its position as it stands, whereas the handler in CreateWidget passes the
  // place Qt has already moved the thumb to. The position is read again for scEndScroll because
  // the first call may have changed it.
  void keyPressEvent(QKeyEvent* Event) override {
    TScrollCode code;
    switch (Event->key()) {
      case Qt::Key_Left: case Qt::Key_Up: code = scLineUp; break;
      case Qt::Key_Right: case Qt::Key_Down: code = scLineDown; break;
      case Qt::Key_PageUp: code = scPageUp; break;
      case Qt::Key_PageDown: code = scPageDown; break;
      case Qt::Key_Home: code = scTop; break;
      case Qt::Key_End: code = scBottom; break;
      default: QScrollBar::keyPressEvent(Event); return;
    }
    Event->accept();
    try {
      FControl->WidgetScrolled(code, FControl->Position());
      FControl->WidgetScrolled(scEndScroll, FControl->Position());
    } catch (...) {
      HandleMessageException(FControl);
    }
  }

private:
  TScrollBar* FControl;
};
}  // namespace

// Qt moves the thumb by the action first; the control decides where it ends and puts it there
// before Qt passes the value on.
QWidget* TScrollBar::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TScrollBarWidget(this, ParentWidget);
  QObject::connect(w, &QAbstractSlider::actionTriggered, w, [this, w](int action) {
    // While PushRange writes to the widget, an action would be the control's own doing and must
    // not be reported as the user's.
    if (action == QAbstractSlider::SliderNoAction || FPushing) return;
    try {
      WidgetScrolled(ScrollCodeOf(action), w->sliderPosition());
      // FPosition now holds what the control settled on. If Qt stepped from 5 to 6 and the control
      // stayed at 5, the thumb goes back to 5 before Qt takes over the value.
      w->setSliderPosition(FPosition);
      // A step or page is finished at once, so its end is reported here. A drag goes on until the
      // thumb is let go, and sliderReleased reports its end.
      if (action != QAbstractSlider::SliderMove) WidgetScrolled(scEndScroll, FPosition);
    } catch (...) {
      HandleMessageException(this);
    }
  });
  QObject::connect(w, &QAbstractSlider::sliderReleased, w, [this, w]() {
    try {
      WidgetScrolled(scPosition, w->sliderPosition());
      // Passes FPosition and not the slider's position, since the call before it may have settled
      // on another value.
      WidgetScrolled(scEndScroll, FPosition);
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

void TScrollBar::InitializeWidget() {
  TWinControl::InitializeWidget();
  PushRange();
}

void TScrollBar::PushRange() {
  auto* w = qobject_cast<QScrollBar*>(FWidget);
  if (!w) return;
  FPushing = true;
  w->setOrientation(FKind == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
  // The upper end is kept from falling below the lower: with FMin 0 and a highest position of -3
  // the range is 0 to 0. The range must be set before the value, because setValue limits the value
  // to the range in force.
  w->setRange(FMin, std::max(FMin, HighestPosition()));
  // Qt uses the page step both for the length of the thumb and for the distance of a page. Without
  // a page size the large change is used, and at least 1: a page size of 0 with a large change of
  // 10 gives 10.
  w->setPageStep(FPageSize > 0 ? FPageSize : std::max(FLargeChange, 1));
  w->setSingleStep(std::max(FSmallChange, 1));
  w->setValue(FPosition);
  FPushing = false;
}

}  // namespace orv
