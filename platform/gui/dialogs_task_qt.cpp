// The task dialog of the running program, laid out as the platform's: the main icon beside the
// title, the text, command links, radio buttons and the progress bar on the content's colour;
// below, the expand button and the buttons, the verification box, then the footer.

#include "platform/gui/dialogs_qt.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/shield_qt.h"
#include "platform/rtl/scope_guard.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int MainIconSize = 32, FooterIconSize = 16;
// The text column is as wide as its longest line, within these bounds; longer lines wrap.
constexpr int NarrowestText = 300, WidestText = 520;
// A marquee steps this far each tick, every MarqueeSpeed ms (the platform's 30 when 0).
constexpr int MarqueeStep = 4, DefaultMarqueeSpeed = 30;

QPixmap TaskIcon(int ANumber, const QImage& ACustom, int ASize) {
  if (!ACustom.isNull())
    return QPixmap::fromImage(ACustom.size() == QSize(ASize, ASize)
                                  ? ACustom
                                  : ACustom.scaled(ASize, ASize, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
  QStyle* style = QApplication::style();
  QIcon icon;
  switch (ANumber) {
    case tdiWarning: icon = style->standardIcon(QStyle::SP_MessageBoxWarning); break;
    case tdiError: icon = style->standardIcon(QStyle::SP_MessageBoxCritical); break;
    case tdiInformation: icon = style->standardIcon(QStyle::SP_MessageBoxInformation); break;
    case tdiShield: return ShieldPixmap(ASize);
    default: return {};
  }
  return icon.pixmap(ASize, ASize);
}

// The colours of a bar that stopped on an error or is paused, as the platform shows them.
QColor ProgressStateColor(int AState) {
  switch (AState) {
    case 1: return QColor(0xDA, 0x26, 0x26);
    case 2: return QColor(0xDA, 0xB0, 0x1A);
    default: return {};
  }
}

// The dialog's progress bar. As a marquee it draws a block that slides along the groove, a
// step at each tick of its own timer, at the pace the dialog asks (Qt's busy bar keeps its
// own).
class TTaskProgressBar : public QProgressBar {
public:
  TTaskProgressBar() : FTimer(new QTimer(this)) {
    FTimer->setObjectName(QStringLiteral("marqueeTimer"));
    connect(FTimer, &QTimer::timeout, this, [this] { Step(); });
  }

  void SetMarquee(bool AOn, int ASpeed) {
    // Setting the interval restarts the timer: refreshes faster than the pace would stop it.
    const int interval = ASpeed > 0 ? ASpeed : DefaultMarqueeSpeed;
    if (FTimer->interval() != interval) FTimer->setInterval(interval);
    if (AOn == FMarquee) return;
    FMarquee = AOn;
    FOffset = 0;
    if (AOn) FTimer->start();
    else FTimer->stop();
    update();
  }

protected:
  void paintEvent(QPaintEvent* AEvent) override {
    if (!FMarquee) {
      QProgressBar::paintEvent(AEvent);
      return;
    }
    QPainter painter(this);
    QStyleOptionProgressBar option = EmptyGroove();
    style()->drawControl(QStyle::CE_ProgressBarGroove, &option, &painter, this);
    const QRect inside = Inside(option);
    const int block = BlockWidth(inside);
    QRect chunk(inside.left() + FOffset - block, inside.top(), block, inside.height());
    if (isRightToLeft()) chunk.moveLeft(inside.left() + inside.right() - chunk.right());
    painter.fillRect(chunk & inside, palette().color(QPalette::Highlight));
  }

private:
  QStyleOptionProgressBar EmptyGroove() const {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.progress = option.minimum;
    return option;
  }

  QRect Inside(const QStyleOptionProgressBar& AOption) const {
    return style()->subElementRect(QStyle::SE_ProgressBarContents, &AOption, this);
  }

  static int BlockWidth(const QRect& AInside) { return std::max(AInside.width() / 4, 8); }

  // The block comes in at one end and leaves at the other, then comes in again.
  void Step() {
    const QRect inside = Inside(EmptyGroove());
    FOffset = (FOffset + MarqueeStep) % (inside.width() + BlockWidth(inside));
    update();
  }

  QTimer* FTimer;
  bool FMarquee = false;
  int FOffset = 0;
};

class TTaskDialogWindow : public QDialog {
public:
  explicit TTaskDialogWindow(TTaskRequest& ARequest) : QDialog(DialogParent()), FRequest(ARequest) {
    if (FRequest.CanBeMinimized) setWindowFlag(Qt::WindowMinimizeButtonHint);
    if (FRequest.RightToLeft) setLayoutDirection(Qt::RightToLeft);
    FTextWidth = TextWidth();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(BuildContent());
    outer->addWidget(BuildButtonBand());
    outer->addWidget(BuildFooter());
    // Neither Escape nor the window's frame can end a dialog that may not be cancelled.
    if (!Cancellable())
      setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint |
                     Qt::WindowTitleHint);
    ApplyState();
    if (QAbstractButton* focus = DefaultButton()) focus->setFocus();
  }

  // Runs the dialog until a button, or a cancel the dialog allows, ends it.
  void Run() {
    FRequest.Refresh = [this] { ApplyState(); };
    FRequest.Click = [this](int AModalResult) {
      for (QAbstractButton* button : FButtons)
        if (FResults.value(button) == AModalResult && button->isEnabled()) {
          button->click();
          return;
        }
    };
    FRequest.ClickRadio = [this](int AIndex) {
      if (QRadioButton* radio = FRadios.value(AIndex); radio && radio->isEnabled()) radio->click();
    };
    FRequest.FocusButton = [this](int AIndex) {
      if (QAbstractButton* button = FCustom.value(AIndex); button && button->isEnabled())
        button->setFocus(Qt::OtherFocusReason);
    };
    auto detach = ScopeExit([this] {
      FRequest.Refresh = nullptr;
      FRequest.Click = nullptr;
      FRequest.ClickRadio = nullptr;
      FRequest.FocusButton = nullptr;
    });
    // The dialog's timer: the milliseconds since it opened or since the handler asked for a
    // reset.
    QTimer timer;
    QElapsedTimer since;
    if (FRequest.Timer) {
      since.start();
      connect(&timer, &QTimer::timeout, this, [&] {
        Guarded(nullptr, [&] {
          if (FRequest.Timer(uint32_t(since.elapsed()))) since.restart();
        });
      });
      timer.start(200);
    }
    // Once the loop runs the dialog is on the screen, with its window's handle.
    if (FRequest.Created)
      QTimer::singleShot(0, this, [this] { Guarded(nullptr, [&] { FRequest.Created(); }); });
    Place();
    ExecModal(*this);
    timer.stop();
    FRequest.ModalResult = FAnswer;
    FRequest.Radio = -1;
    for (int i = 0; i < FRadios.size(); ++i)
      if (FRadios[i]->isChecked()) FRequest.Radio = i;
    if (FVerification) FRequest.VerificationChecked = FVerification->isChecked();
  }

  // Escape and the window's close button come here.
  void reject() override {
    if (!Cancellable() || !MayClose(mrCancel)) return;
    FAnswer = mrCancel;
    QDialog::reject();
  }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override {
    if (AEvent->key() == Qt::Key_F1 && AEvent->modifiers() == Qt::NoModifier) {
      if (FRequest.Help) Guarded(nullptr, [&] { FRequest.Help(); });
      AEvent->accept();
      return;
    }
    QDialog::keyPressEvent(AEvent);
  }

private:
  // The widest line of the title and the text, within the column's bounds.
  int TextWidth() const {
    QFont title = TitleFont();
    int widest = 0;
    for (const String& line : FRequest.Title.split(u'\n'))
      widest = std::max(widest, QFontMetrics(title).horizontalAdvance(line));
    for (const String& line : FRequest.Text.split(u'\n'))
      widest = std::max(widest, fontMetrics().horizontalAdvance(line));
    return std::clamp(widest + 2, NarrowestText, WidestText);
  }

  QFont TitleFont() const {
    QFont title = font();
    title.setBold(true);
    title.setPointSizeF(title.pointSizeF() > 0 ? title.pointSizeF() * 1.25 : 12);
    return title;
  }

  // A wrapping text of the dialog; links in it are the script's when hyperlinks are on. It
  // shows only while it has a text.
  QLabel* TextLabel(const char* AName, int AWidth, bool ALinks) {
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(AName));
    label->setWordWrap(true);
    label->setFixedWidth(AWidth);
    if (ALinks && FRequest.EnableHyperlinks) {
      label->setTextFormat(Qt::RichText);
      label->setTextInteractionFlags(Qt::TextBrowserInteraction);
      label->setOpenExternalLinks(false);
      connect(label, &QLabel::linkActivated, this, [this](const QString& AURL) {
        if (FRequest.HyperlinkClicked) Guarded(nullptr, [&] { FRequest.HyperlinkClicked(AURL); });
      });
    } else {
      label->setTextFormat(Qt::PlainText);
    }
    return label;
  }

  static void ShowText(QLabel* ALabel, const String& AText) {
    ALabel->setText(AText);
    ALabel->setVisible(!AText.isEmpty());
  }

  static void ShowIcon(QLabel* ALabel, const QPixmap& AIcon) {
    ALabel->setPixmap(AIcon);
    ALabel->setVisible(!AIcon.isNull());
  }

  QWidget* BuildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    FMainIcon = new QLabel;
    FMainIcon->setObjectName(QStringLiteral("mainIcon"));
    row->addWidget(FMainIcon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    row->addLayout(column);
    // A button band wider than the text leaves the room to the right, not between the icon
    // and the text.
    row->addStretch();
    FTitle = TextLabel("title", FTextWidth, false);
    FTitle->setFont(TitleFont());
    column->addWidget(FTitle);
    FText = TextLabel("text", FTextWidth, true);
    column->addWidget(FText);
    if (FRequest.CommandLinks)
      for (int i = 0; i < FRequest.Buttons.size(); ++i) {
        auto* link = new QCommandLinkButton(FRequest.Buttons[i], FRequest.ButtonHints.value(i));
        link->setFixedWidth(FTextWidth);
        if (!FRequest.CommandLinkIcons) link->setIcon(QIcon());
        column->addWidget(link);
        AddButton(link, FRequest.ButtonResults.value(i, mrOk), i);
      }
    for (int i = 0; i < FRequest.RadioButtons.size(); ++i) {
      auto* radio = new QRadioButton(FRequest.RadioButtons[i]);
      radio->setChecked(i == FRequest.DefaultRadio);
      column->addWidget(radio);
      connect(radio, &QRadioButton::clicked, this, [this, i] {
        if (FRequest.RadioClicked) Guarded(nullptr, [&] { FRequest.RadioClicked(i); });
      });
      FRadios << radio;
    }
    FProgress = new TTaskProgressBar;
    FProgress->setObjectName(QStringLiteral("progressBar"));
    FProgress->setTextVisible(false);
    FProgress->setFixedWidth(FTextWidth);
    column->addWidget(FProgress);
    if (!FRequest.ExpandInFooter) {
      FExpandedText = TextLabel("expandedText", FTextWidth, true);
      FExpandedText->setText(FRequest.ExpandedText);
      column->addWidget(FExpandedText);
    }
    return content;
  }

  // The expand button and the verification box come when they first have a text
  // (ApplyState); the common buttons follow CommonButtons.
  QWidget* BuildButtonBand() {
    auto* band = new QWidget;
    band->setObjectName(QStringLiteral("buttonBand"));
    FBandRows = new QVBoxLayout(band);
    FBandRows->setContentsMargins(12, 8, 12, 8);
    FBandButtons = new QHBoxLayout;
    FBandRows->addLayout(FBandButtons);
    FBandButtons->addStretch();
    if (!FRequest.CommandLinks)
      for (int i = 0; i < FRequest.Buttons.size(); ++i) {
        auto* push = new QPushButton(FRequest.Buttons[i]);
        FBandButtons->addWidget(push);
        AddButton(push, FRequest.ButtonResults.value(i, mrOk), i);
      }
    BuildCommonButtons();
    return band;
  }

  // The common buttons CommonButtons asks for, after the custom ones, in place of those shown.
  void BuildCommonButtons() {
    for (QPushButton* gone : std::as_const(FCommon)) {
      FButtons.removeOne(gone);
      FResults.remove(gone);
      FBandButtons->removeWidget(gone);
      // It may be the button whose click is running.
      gone->hide();
      gone->setParent(nullptr);
      gone->deleteLater();
    }
    FCommon.clear();
    static constexpr TMsgDlgBtn kCommon[] = {mbOK, mbYes, mbNo, mbCancel, mbRetry, mbClose};
    for (int i = 0; i < 6; ++i)
      if (FRequest.CommonButtons & (1 << i)) {
        auto* push = new QPushButton(ButtonCaption(kCommon[i]));
        FBandButtons->addWidget(push);
        // At once on a dialog that is up (the layout would show it later).
        push->show();
        AddButton(push, ModalResultOf(kCommon[i]), -1);
        FCommon << push;
      }
    FCommonShown = FRequest.CommonButtons;
  }

  void ShowExpandButton() {
    const bool shown = !FRequest.ExpandedText.isEmpty();
    FExpandedText->setText(FRequest.ExpandedText);
    if (!FExpandButton && shown) {
      FExpandButton = new QToolButton;
      FExpandButton->setObjectName(QStringLiteral("expandButton"));
      FExpandButton->setAutoRaise(true);
      FExpandButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      // A flat arrow that turns, as the platform draws it, not a button that stays down.
      connect(FExpandButton, &QToolButton::clicked, this,
              [this] { ShowExpanded(!FExpandedText->isVisibleTo(this), true); });
      FBandButtons->insertWidget(0, FExpandButton);
      ShowExpanded(FRequest.Expanded, false);
    }
    // The expanded text shows as its button says; without a text there is neither.
    if (!FExpandButton) {
      FExpandedText->hide();
      return;
    }
    FExpandButton->setVisible(shown);
    FExpandedText->setVisible(shown && FExpandButton->arrowType() == Qt::DownArrow);
    ShowExpandCaption();
  }

  void ShowVerification() {
    if (!FVerification) {
      if (FRequest.VerificationText.isEmpty()) return;
      FVerification = new QCheckBox;
      FVerification->setObjectName(QStringLiteral("verification"));
      connect(FVerification, &QCheckBox::clicked, this, [this](bool AChecked) {
        FRequest.VerificationChecked = AChecked;
        if (FRequest.VerificationClicked)
          Guarded(nullptr, [&] { FRequest.VerificationClicked(AChecked); });
      });
      FBandRows->addWidget(FVerification);
    }
    FVerification->setVisible(!FRequest.VerificationText.isEmpty());
    FVerification->setText(FRequest.VerificationText);
    FVerification->setChecked(FRequest.VerificationChecked);
  }

  // Shows only while it has something to show (ApplyState).
  QWidget* BuildFooter() {
    FFooter = new QWidget;
    FFooter->setObjectName(QStringLiteral("footer"));
    auto* rows = new QVBoxLayout(FFooter);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    rows->addWidget(line);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(12, 4, 12, 10);
    rows->addLayout(inner);
    // The footer spans the content's icon column and its text column.
    const int width = FTextWidth + (FRequest.MainIcon || !FRequest.CustomMainIcon.isNull()
                                        ? MainIconSize + 10 : 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    inner->addLayout(row);
    FFooterIcon = new QLabel;
    FFooterIcon->setObjectName(QStringLiteral("footerIcon"));
    row->addWidget(FFooterIcon, 0, Qt::AlignTop);
    const bool footerIcon =
        !TaskIcon(FRequest.FooterIcon, FRequest.CustomFooterIcon, FooterIconSize).isNull();
    FFooterText = TextLabel("footerText", width - (footerIcon ? FooterIconSize + 6 : 0), true);
    row->addWidget(FFooterText);
    // A button band wider than the text leaves the room to the right, not between the two.
    row->addStretch();
    if (FRequest.ExpandInFooter) {
      FExpandedText = TextLabel("expandedText", width, true);
      FExpandedText->setText(FRequest.ExpandedText);
      inner->addWidget(FExpandedText);
    }
    return FFooter;
  }

  void AddButton(QAbstractButton* AButton, int AModalResult, int ACustomIndex) {
    FButtons << AButton;
    FResults.insert(AButton, AModalResult);
    if (ACustomIndex >= 0) {
      FCustom.insert(ACustomIndex, AButton);
      FPlainIcons.insert(AButton, AButton->icon());
    }
    connect(AButton, &QAbstractButton::clicked, this, [this, AButton] {
      // The handler may take the button away (with CommonButtons) and still let the dialog
      // close on its answer.
      const int answer = FResults.value(AButton);
      if (!MayClose(answer)) return;
      FAnswer = answer;
      accept();
    });
  }

  // The caller's handler lets the dialog close on this answer (a handler that fails lets it).
  bool MayClose(int AModalResult) {
    bool may = true;
    if (FRequest.ButtonClicked)
      Guarded(nullptr, [&] { may = FRequest.ButtonClicked(AModalResult); });
    return may;
  }

  // Escape and the window's close button work with the flag, or with a button that cancels.
  bool Cancellable() const {
    if (FRequest.AllowCancellation) return true;
    for (QAbstractButton* button : FButtons)
      if (FResults.value(button) == mrCancel) return true;
    return false;
  }

  // Over the window the dialog belongs to with PositionRelativeToWindow, else in the middle of
  // the screen; on the screen in either case.
  void Place() {
    adjustSize();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect around = FRequest.PositionRelativeToWindow && owner ? owner->frameGeometry() : area;
    const QPoint centred = around.center() - QPoint(width() / 2, height() / 2);
    move(std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() - width() + 1)),
         std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() - height() + 1)));
  }

  const QIcon& Shield() {
    if (FShield.isNull()) FShield = ShieldIcon();
    return FShield;
  }

  // The default one, else the first.
  QAbstractButton* DefaultButton() const {
    for (QAbstractButton* button : FButtons)
      if (FRequest.DefaultButton != 0 && FResults.value(button) == FRequest.DefaultButton)
        return button;
    return FButtons.value(0);
  }

  void ShowExpanded(bool AExpanded, bool ANotify) {
    FExpandedText->setVisible(AExpanded);
    FExpandButton->setArrowType(AExpanded ? Qt::DownArrow : Qt::RightArrow);
    ShowExpandCaption();
    if (!ANotify || FRequest.Expanded == AExpanded) return;
    FRequest.Expanded = AExpanded;
    if (FRequest.ExpandedChanged) Guarded(nullptr, [&] { FRequest.ExpandedChanged(AExpanded); });
  }

  void ShowExpandCaption() {
    const String own = FExpandButton->arrowType() == Qt::DownArrow ? QStringLiteral("Hide details")
                                                                   : QStringLiteral("See details");
    FExpandButton->setText(FRequest.ExpandButtonCaption.isEmpty() ? own
                                                                  : FRequest.ExpandButtonCaption);
  }

  // What may change while the dialog shows: the caption, texts and icons, the bar, and the
  // buttons' state.
  void ApplyState() {
    setWindowTitle(FRequest.Caption);
    ShowIcon(FMainIcon, TaskIcon(FRequest.MainIcon, FRequest.CustomMainIcon, MainIconSize));
    ShowText(FTitle, FRequest.Title);
    ShowText(FText, FRequest.Text);
    ShowExpandButton();
    ShowVerification();
    if (FRequest.CommonButtons != FCommonShown) BuildCommonButtons();
    ShowIcon(FFooterIcon, TaskIcon(FRequest.FooterIcon, FRequest.CustomFooterIcon, FooterIconSize));
    ShowText(FFooterText, FRequest.FooterText);
    FFooter->setVisible(!FFooterText->isHidden() || !FFooterIcon->isHidden() ||
                        (FRequest.ExpandInFooter && FExpandButton && !FExpandButton->isHidden()));
    const TTaskProgress& progress = FRequest.Progress;
    FProgress->setVisible(progress.Shown);
    FProgress->setRange(progress.Min, std::max(progress.Max, progress.Min));
    FProgress->setValue(
        std::clamp(progress.Position, progress.Min, std::max(progress.Max, progress.Min)));
    FProgress->SetMarquee(progress.Shown && progress.Marquee, progress.MarqueeSpeed);
    QPalette palette = FProgress->palette();
    const QColor state = ProgressStateColor(progress.State);
    palette.setColor(QPalette::Highlight,
                     state.isValid() ? state : this->palette().color(QPalette::Highlight));
    FProgress->setPalette(palette);
    for (auto it = FCustom.cbegin(); it != FCustom.cend(); ++it) {
      it.value()->setText(FRequest.Buttons.value(it.key()));
      FResults[it.value()] = FRequest.ButtonResults.value(it.key(), FResults.value(it.value()));
      if (auto* link = qobject_cast<QCommandLinkButton*>(it.value()))
        link->setDescription(FRequest.ButtonHints.value(it.key()));
      it.value()->setEnabled(FRequest.ButtonsEnabled.value(it.key(), true));
      it.value()->setIcon(FRequest.ButtonsElevated.value(it.key(), false)
                              ? Shield()
                              : FPlainIcons.value(it.value()));
    }
    for (int i = 0; i < FRadios.size(); ++i) {
      FRadios[i]->setText(FRequest.RadioButtons.value(i));
      FRadios[i]->setEnabled(FRequest.RadioButtonsEnabled.value(i, true));
    }
    QAbstractButton* chosen = DefaultButton();
    for (QAbstractButton* button : FButtons)
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(button == chosen);
  }

  TTaskRequest& FRequest;
  int FTextWidth = NarrowestText;
  QList<QAbstractButton*> FButtons;       // custom ones first, in their order, then common ones
  QHash<QAbstractButton*, int> FResults;  // the modal result each gives
  QHash<int, QAbstractButton*> FCustom;   // the custom buttons by their index
  QHash<QAbstractButton*, QIcon> FPlainIcons;  // a custom button's icon without the shield
  QIcon FShield;
  QList<QPushButton*> FCommon;           // the common buttons shown, in their order
  uint8_t FCommonShown = 0;               // and the CommonButtons they stand for
  int FAnswer = mrCancel;                 // the modal result that ended the dialog
  QList<QRadioButton*> FRadios;
  QLabel* FMainIcon = nullptr;
  QLabel* FTitle = nullptr;
  QLabel* FText = nullptr;
  TTaskProgressBar* FProgress = nullptr;
  QVBoxLayout* FBandRows = nullptr;       // the button band's row of buttons, then the box
  QHBoxLayout* FBandButtons = nullptr;
  QToolButton* FExpandButton = nullptr;
  QLabel* FExpandedText = nullptr;
  QCheckBox* FVerification = nullptr;
  QWidget* FFooter = nullptr;
  QLabel* FFooterIcon = nullptr;
  QLabel* FFooterText = nullptr;
};

}  // namespace

void RunQtTaskDialog(TTaskRequest& Request) {
  TTaskDialogWindow window(Request);
  if (const TFont* font = MessageBoxFont()) window.setFont(font->QtFont());
  window.Run();
}

}  // namespace orv
