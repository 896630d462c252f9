// The task dialog of the running program, laid out as the platform's: the main icon beside the
// title, the text, command links, radio buttons and the progress bar on the content's colour;
// below, the expand button and the buttons, the verification box, then the footer.

#include "platform/gui/dialogs_qt.h"
#include "platform/gui/dialogs_task.h"
#include "platform/rtl/scope_guard.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

constexpr int MainIconSize = 32, FooterIconSize = 16;
// The text column is as wide as its longest line, within these bounds; longer lines wrap.
constexpr int NarrowestText = 300, WidestText = 520;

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
    case tdiShield:
      // Styles off the original platform draw no shield; the warning sign says as much.
      icon = style->standardIcon(QStyle::SP_VistaShield);
      if (icon.isNull()) icon = style->standardIcon(QStyle::SP_MessageBoxWarning);
      break;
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

class TTaskDialogWindow : public QDialog {
public:
  explicit TTaskDialogWindow(TTaskRequest& ARequest)
      : QDialog(DialogParent()), FRequest(ARequest) {
    setWindowTitle(FRequest.Caption);
    if (FRequest.CanBeMinimized) setWindowFlag(Qt::WindowMinimizeButtonHint);
    if (FRequest.RightToLeft) setLayoutDirection(Qt::RightToLeft);
    FTextWidth = TextWidth();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->addWidget(BuildContent());
    outer->addWidget(BuildButtonBand());
    if (QWidget* footer = BuildFooter()) outer->addWidget(footer);
    if (FExpandButton) ShowExpanded(FRequest.Expanded, false);
    ApplyState();
    if (QAbstractButton* focus = DefaultButton()) focus->setFocus();
  }

  // Runs the dialog until a button or the window's close ends it.
  void Run() {
    FRequest.Refresh = [this] { ApplyState(); };
    FRequest.Click = [this](int AModalResult) {
      for (QAbstractButton* button : FButtons)
        if (FResults.value(button) == AModalResult && button->isEnabled()) {
          button->click();
          return;
        }
    };
    auto detach = ScopeExit([this] {
      FRequest.Refresh = nullptr;
      FRequest.Click = nullptr;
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
    exec();
    timer.stop();
    FRequest.ModalResult = FResults.value(FClicked, mrCancel);
    FRequest.Radio = -1;
    for (int i = 0; i < FRadios.size(); ++i)
      if (FRadios[i]->isChecked()) FRequest.Radio = i;
    if (FVerification) FRequest.VerificationChecked = FVerification->isChecked();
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

  // A wrapping text of the dialog; links in it are the script's when hyperlinks are on.
  QLabel* TextLabel(const String& AText, const char* AName, int AWidth, bool ALinks) {
    auto* label = new QLabel(AText);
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
    label->setVisible(!AText.isEmpty());
    return label;
  }

  QWidget* BuildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("mainIcon"));
    icon->setPixmap(TaskIcon(FRequest.MainIcon, FRequest.CustomMainIcon, MainIconSize));
    icon->setVisible(!icon->pixmap().isNull());
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    row->addLayout(column);
    QLabel* title = TextLabel(FRequest.Title, "title", FTextWidth, false);
    title->setFont(TitleFont());
    column->addWidget(title);
    column->addWidget(TextLabel(FRequest.Text, "text", FTextWidth, true));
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
      FRadios << radio;
    }
    FProgress = new QProgressBar;
    FProgress->setObjectName(QStringLiteral("progressBar"));
    FProgress->setTextVisible(false);
    FProgress->setFixedWidth(FTextWidth);
    column->addWidget(FProgress);
    if (!FRequest.ExpandInFooter) {
      FExpandedText = TextLabel(FRequest.ExpandedText, "expandedText", FTextWidth, true);
      column->addWidget(FExpandedText);
    }
    return content;
  }

  QWidget* BuildButtonBand() {
    auto* band = new QWidget;
    band->setObjectName(QStringLiteral("buttonBand"));
    auto* rows = new QVBoxLayout(band);
    rows->setContentsMargins(12, 8, 12, 8);
    auto* buttons = new QHBoxLayout;
    rows->addLayout(buttons);
    if (!FRequest.ExpandedText.isEmpty()) {
      FExpandButton = new QToolButton;
      FExpandButton->setObjectName(QStringLiteral("expandButton"));
      FExpandButton->setAutoRaise(true);
      FExpandButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      // A flat arrow that turns, as the platform draws it, not a button that stays down.
      connect(FExpandButton, &QToolButton::clicked, this,
              [this] { ShowExpanded(!FExpandedText->isVisibleTo(this), true); });
      buttons->addWidget(FExpandButton);
    }
    buttons->addStretch();
    if (!FRequest.CommandLinks)
      for (int i = 0; i < FRequest.Buttons.size(); ++i) {
        auto* push = new QPushButton(FRequest.Buttons[i]);
        buttons->addWidget(push);
        AddButton(push, FRequest.ButtonResults.value(i, mrOk), i);
      }
    static constexpr TMsgDlgBtn kCommon[] = {mbOK, mbYes, mbNo, mbCancel, mbRetry, mbClose};
    for (int i = 0; i < 6; ++i)
      if (FRequest.CommonButtons & (1 << i)) {
        auto* push = new QPushButton(ButtonCaption(kCommon[i]));
        buttons->addWidget(push);
        AddButton(push, ModalResultOf(kCommon[i]), -1);
      }
    if (!FRequest.VerificationText.isEmpty()) {
      FVerification = new QCheckBox(FRequest.VerificationText);
      FVerification->setObjectName(QStringLiteral("verification"));
      FVerification->setChecked(FRequest.VerificationChecked);
      rows->addWidget(FVerification);
    }
    return band;
  }

  QWidget* BuildFooter() {
    const QPixmap icon =
        TaskIcon(FRequest.FooterIcon, FRequest.CustomFooterIcon, FooterIconSize);
    const bool expandedHere = FRequest.ExpandInFooter && !FRequest.ExpandedText.isEmpty();
    if (FRequest.FooterText.isEmpty() && icon.isNull() && !expandedHere) return nullptr;
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("footer"));
    auto* rows = new QVBoxLayout(footer);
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
    auto* iconLabel = new QLabel;
    iconLabel->setObjectName(QStringLiteral("footerIcon"));
    iconLabel->setPixmap(icon);
    iconLabel->setVisible(!icon.isNull());
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addWidget(TextLabel(FRequest.FooterText, "footerText",
                             width - (icon.isNull() ? 0 : FooterIconSize + 6), true));
    if (FRequest.ExpandInFooter) {
      FExpandedText = TextLabel(FRequest.ExpandedText, "expandedText", width, true);
      inner->addWidget(FExpandedText);
    }
    return footer;
  }

  void AddButton(QAbstractButton* AButton, int AModalResult, int ACustomIndex) {
    FButtons << AButton;
    FResults.insert(AButton, AModalResult);
    if (ACustomIndex >= 0) FCustom.insert(ACustomIndex, AButton);
    connect(AButton, &QAbstractButton::clicked, this, [this, AButton] {
      FClicked = AButton;
      accept();
    });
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
    const String own = AExpanded ? QStringLiteral("Hide details") : QStringLiteral("See details");
    FExpandButton->setText(FRequest.ExpandButtonCaption.isEmpty() ? own
                                                                   : FRequest.ExpandButtonCaption);
    if (!ANotify || FRequest.Expanded == AExpanded) return;
    FRequest.Expanded = AExpanded;
    if (FRequest.ExpandedChanged) Guarded(nullptr, [&] { FRequest.ExpandedChanged(AExpanded); });
  }

  // What may change while the dialog shows: the bar, and the buttons' state.
  void ApplyState() {
    const TTaskProgress& progress = FRequest.Progress;
    FProgress->setVisible(progress.Shown);
    if (progress.Marquee) {
      FProgress->setRange(0, 0);
    } else {
      FProgress->setRange(progress.Min, std::max(progress.Max, progress.Min));
      FProgress->setValue(std::clamp(progress.Position, progress.Min,
                                     std::max(progress.Max, progress.Min)));
    }
    QPalette palette = FProgress->palette();
    const QColor state = ProgressStateColor(progress.State);
    palette.setColor(QPalette::Highlight,
                     state.isValid() ? state : this->palette().color(QPalette::Highlight));
    FProgress->setPalette(palette);
    for (auto it = FCustom.cbegin(); it != FCustom.cend(); ++it)
      it.value()->setEnabled(FRequest.ButtonsEnabled.value(it.key(), true));
    for (int i = 0; i < FRadios.size(); ++i)
      FRadios[i]->setEnabled(FRequest.RadioButtonsEnabled.value(i, true));
    QAbstractButton* chosen = DefaultButton();
    for (QAbstractButton* button : FButtons)
      if (auto* push = qobject_cast<QPushButton*>(button)) push->setDefault(button == chosen);
  }

  TTaskRequest& FRequest;
  int FTextWidth = NarrowestText;
  QList<QAbstractButton*> FButtons;       // custom ones first, in their order, then common ones
  QHash<QAbstractButton*, int> FResults;  // the modal result each gives
  QHash<int, QAbstractButton*> FCustom;   // the custom buttons by their index
  QAbstractButton* FClicked = nullptr;
  QList<QRadioButton*> FRadios;
  QProgressBar* FProgress = nullptr;
  QToolButton* FExpandButton = nullptr;
  QLabel* FExpandedText = nullptr;
  QCheckBox* FVerification = nullptr;
};

}  // namespace

void RunQtTaskDialog(TTaskRequest& Request) {
  TTaskDialogWindow window(Request);
  window.Run();
}

}  // namespace orv
