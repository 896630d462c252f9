// The dialog provider of the running program: Qt's message boxes and common dialogs.

#include "platform/gui/dialogs_qt.h"

#include "platform/gui/print_support.h"
#include "platform/gui/printers.h"
#include "platform/rtl/scope_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

QWidget* DialogParent(HWND Owner) {
  TWinControl* owner = Owner ? FindControl(Owner) : nullptr;
  QWidget* widget = owner ? owner->Widget() : nullptr;
  return widget ? widget->window() : DialogParent();
}

namespace {

int MessageBoxTitleWidth(const String& Caption, const QFont& BoxFont) {
  // Title bars draw their caption bold and somewhat larger than the dialog's text; the icon
  // and the window's buttons (close, and often minimize and maximize) take about 140 pixels.
  constexpr int TitleBarDecorations = 140;
  QFont title = BoxFont;
  title.setBold(true);
  title.setPointSizeF(BoxFont.pointSizeF() > 0 ? BoxFont.pointSizeF() * 1.15 : 11);
  return QFontMetrics(title).horizontalAdvance(Caption) + TitleBarDecorations;
}

// The find or replace window of one dialog component.
class TFindWindow : public QDialog {
public:
  explicit TFindWindow(TFindDialog* dialog) : QDialog(DialogParent()), FHandle(ObjectToHandle(dialog)) {
    const bool replace = Is<TReplaceDialog>(dialog) != nullptr;
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    auto* grid = new QGridLayout(this);
    FFind = new QLineEdit(dialog->FindText());
    // A label's "&" marks its key only with a buddy to take the focus; without one it shows.
    const auto labelled = [grid](const QString& Caption, QLineEdit* Edit, int Row) {
      auto* label = new QLabel(Caption);
      label->setBuddy(Edit);
      grid->addWidget(label, Row, 0);
      grid->addWidget(Edit, Row, 1);
    };
    labelled(QStringLiteral("Fi&nd what:"), FFind, 0);
    if (replace) {
      FReplace = new QLineEdit(static_cast<TReplaceDialog*>(dialog)->ReplaceText());
      labelled(QStringLiteral("Re&place with:"), FReplace, 1);
    }
    const TFindOptions options = dialog->Options();
    FWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"));
    FWholeWord->setChecked(options.Contains(frWholeWord));
    FWholeWord->setVisible(!options.Contains(frHideWholeWord));
    FWholeWord->setEnabled(!options.Contains(frDisableWholeWord));
    FMatchCase = new QCheckBox(QStringLiteral("Match &case"));
    FMatchCase->setChecked(options.Contains(frMatchCase));
    FMatchCase->setVisible(!options.Contains(frHideMatchCase));
    FMatchCase->setEnabled(!options.Contains(frDisableMatchCase));
    grid->addWidget(FWholeWord, 2, 0, 1, 2);
    grid->addWidget(FMatchCase, 3, 0, 1, 2);
    FDown = new QRadioButton(QStringLiteral("&Down"));
    auto* up = new QRadioButton(QStringLiteral("&Up"));
    FDown->setChecked(options.Contains(frDown));
    up->setChecked(!options.Contains(frDown));
    const bool showDirection = !replace && !options.Contains(frHideUpDown);
    FDown->setVisible(showDirection);
    up->setVisible(showDirection);
    FDown->setEnabled(!options.Contains(frDisableUpDown));
    up->setEnabled(!options.Contains(frDisableUpDown));
    grid->addWidget(up, 4, 0);
    grid->addWidget(FDown, 4, 1);
    auto* buttons = new QVBoxLayout;
    auto* findNext = new QPushButton(QStringLiteral("&Find Next"));
    findNext->setDefault(true);
    buttons->addWidget(findNext);
    connect(findNext, &QPushButton::clicked, this, [this] { Fire(frFindNext); });
    if (replace) {
      auto* one = new QPushButton(QStringLiteral("&Replace"));
      auto* all = new QPushButton(QStringLiteral("Replace &All"));
      buttons->addWidget(one);
      buttons->addWidget(all);
      connect(one, &QPushButton::clicked, this, [this] { Fire(frReplace); });
      connect(all, &QPushButton::clicked, this, [this] { Fire(frReplaceAll); });
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    buttons->addWidget(cancel);
    buttons->addStretch();
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    grid->addLayout(buttons, 0, 2, 5, 1);
    const TPoint at = dialog->Position();
    if (at.X >= 0 && at.Y >= 0) move(at.X, at.Y);
  }

protected:
  void closeEvent(QCloseEvent* event) override {
    if (TFindDialog* dialog = Dialog()) Guarded(dialog, [&] { dialog->DoDialogClosed(); });
    QDialog::closeEvent(event);
  }

private:
  TFindDialog* Dialog() const {
    return static_cast<TFindDialog*>(HandleToObject(FHandle, TFindDialog::StaticClass()));
  }
  void Fire(TFindOption action) {
    TFindDialog* dialog = Dialog();
    if (!dialog) return;
    Guarded(dialog, [&] {
      TFindOptions options = dialog->Options();
      options -= TFindOptions{frFindNext, frReplace, frReplaceAll, frMatchCase, frWholeWord,
                              frDown};
      options.Include(action);
      if (FMatchCase->isChecked()) options.Include(frMatchCase);
      if (FWholeWord->isChecked()) options.Include(frWholeWord);
      if (FDown->isChecked() || FReplace) options.Include(frDown);
      dialog->SetFindText(FFind->text());
      dialog->SetOptions(options);
      if (FReplace) static_cast<TReplaceDialog*>(dialog)->SetReplaceText(FReplace->text());
      if (action == frFindNext) dialog->DoFind();
      else dialog->DoReplace();
    });
  }

  int FHandle;
  QLineEdit* FFind;
  QLineEdit* FReplace = nullptr;
  QCheckBox* FWholeWord;
  QCheckBox* FMatchCase;
  QRadioButton* FDown;
};

// The tool bar's customize dialog: the buttons that may be added on the left, those on the
// bar on the right, and the buttons that move between and within them. Every step is done on
// the bar at once; the lists are read back after each.
bool RunCustomizeToolBar(TToolBarCustomizeRequest& Request) {
  QDialog dialog(DialogParent());
  dialog.setWindowTitle(Request.Caption.isEmpty() ? QStringLiteral("Customize Toolbar")
                                                  : Request.Caption);
  auto* grid = new QGridLayout(&dialog);
  auto* available = new QListWidget(&dialog);
  auto* current = new QListWidget(&dialog);
  grid->addWidget(new QLabel(QStringLiteral("Available toolbar buttons:"), &dialog), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Current toolbar buttons:"), &dialog), 0, 2);
  grid->addWidget(available, 1, 0, 4, 1);
  grid->addWidget(current, 1, 2, 4, 1);
  auto* add = new QPushButton(QStringLiteral("Add ->"), &dialog);
  auto* remove = new QPushButton(QStringLiteral("<- Remove"), &dialog);
  grid->addWidget(add, 1, 1);
  grid->addWidget(remove, 2, 1);
  auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
  auto* reset = new QPushButton(QStringLiteral("Reset"), &dialog);
  auto* up = new QPushButton(QStringLiteral("Move Up"), &dialog);
  auto* down = new QPushButton(QStringLiteral("Move Down"), &dialog);
  grid->addWidget(close, 1, 3);
  grid->addWidget(reset, 2, 3);
  grid->addWidget(up, 3, 3);
  grid->addWidget(down, 4, 3);
  auto refill = [&](int currentRow) {
    available->clear();
    available->addItems(Request.Available());
    current->clear();
    current->addItems(Request.Current());
    current->setCurrentRow(std::min(currentRow, current->count() - 1));
  };
  refill(0);
  QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
    Guarded(nullptr, [&] {
      const int at = std::max(current->currentRow(), 0);
      if (available->currentRow() >= 0 && Request.Insert(available->currentRow(), at))
        refill(at);
    });
  });
  QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
    Guarded(nullptr, [&] {
      const int at = current->currentRow();
      if (at >= 0 && Request.Remove(at)) refill(at);
    });
  });
  auto move = [&](int by) {
    Guarded(nullptr, [&] {
      const int at = current->currentRow();
      if (at >= 0 && Request.Move(at, at + by)) refill(at + by);
    });
  };
  QObject::connect(up, &QPushButton::clicked, &dialog, [&] { move(-1); });
  QObject::connect(down, &QPushButton::clicked, &dialog, [&] { move(1); });
  QObject::connect(reset, &QPushButton::clicked, &dialog, [&] {
    Guarded(nullptr, [&] {
      Request.Reset();
      refill(0);
    });
  });
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  dialog.exec();
  return true;
}

// A short message makes a narrow box, and the window manager then cuts its caption ("Q...is").
// Qt leaves room for the title in the box's own font only; the title bar draws it larger and
// bold, beside the window's icon and buttons. A spacer across the box's grid keeps that room.
void KeepRoomForTheTitle(QMessageBox& Box) {
  auto* grid = qobject_cast<QGridLayout*>(Box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(MessageBoxTitleWidth(Box.windowTitle(), Box.font()), 0,
                                QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The desktop's own file dialog takes neither captions nor places: a dialog that has them is
// Qt's. Qt keeps the places of the last dialog for the next ones: the favourites of this one
// go again when it ends.
[[nodiscard]] auto ApplyLabelsAndPlaces(QFileDialog& Dialog, const TFileRequest& Request) {
  const QList<QUrl> own = Dialog.sidebarUrls();
  auto restore = ScopeExit([&Dialog, own, places = !Request.Places.isEmpty()] {
    if (places) Dialog.setSidebarUrls(own);
  });
  if (Request.OkButtonLabel.isEmpty() && Request.FileNameLabel.isEmpty() &&
      Request.Places.isEmpty())
    return restore;
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!Request.OkButtonLabel.isEmpty())
    Dialog.setLabelText(QFileDialog::Accept, Request.OkButtonLabel);
  if (!Request.FileNameLabel.isEmpty())
    Dialog.setLabelText(QFileDialog::FileName, Request.FileNameLabel);
  QList<QUrl> places = own;
  for (const String& place : Request.Places) {
    const QUrl url = place.contains(QLatin1String("://")) ? QUrl(place)
                                                           : QUrl::fromLocalFile(place);
    if (!places.contains(url)) places << url;
  }
  Dialog.setSidebarUrls(places);
  return restore;
}

class TQtDialogs : public TDialogProvider {
public:
  TModalResult MessageDlg(const TMessageRequest& Request) override {
    QMessageBox box(DialogParent());
    box.setWindowTitle(Request.Caption);
    box.setText(Request.Text);
    switch (Request.DlgType) {
      case mtWarning: box.setIcon(QMessageBox::Warning); break;
      case mtError: box.setIcon(QMessageBox::Critical); break;
      case mtInformation: box.setIcon(QMessageBox::Information); break;
      case mtConfirmation: box.setIcon(QMessageBox::Question); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QHash<QAbstractButton*, TModalResult> results;
    QAbstractButton* escape = nullptr;
    for (int b = mbYes; b <= mbClose; ++b) {
      const auto button = TMsgDlgBtn(b);
      if (!Request.Buttons.Contains(button)) continue;
      QPushButton* push = box.addButton(ButtonCaption(button), QMessageBox::ActionRole);
      results.insert(push, ModalResultOf(button));
      if (button == Request.DefaultButton) box.setDefaultButton(push);
      if (button == mbCancel || (!escape && (button == mbNo || button == mbOK))) escape = push;
    }
    // Without a button of its own the box would show Qt's OK, which answers nothing here.
    if (results.isEmpty()) {
      QPushButton* ok = box.addButton(ButtonCaption(mbOK), QMessageBox::ActionRole);
      results.insert(ok, mrOk);
      escape = ok;
    }
    if (escape) box.setEscapeButton(escape);
    KeepRoomForTheTitle(box);
    box.exec();
    return results.value(box.clickedButton(), mrCancel);
  }

  bool InputQuery(TInputRequest& Request) override {
    QDialog dialog(DialogParent(Request.Owner));
    dialog.setWindowTitle(Request.Caption);
    auto* form = new QFormLayout(&dialog);
    std::vector<QLineEdit*> edits;
    for (int i = 0; i < Request.Prompts.size(); ++i) {
      auto* edit = new QLineEdit(Request.Values.value(i));
      if (Request.Hidden.value(i, Request.Password)) edit->setEchoMode(QLineEdit::Password);
      form->addRow(Request.Prompts[i], edit);
      edits.push_back(edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return false;
    for (size_t i = 0; i < edits.size(); ++i) Request.Values[int(i)] = edits[i]->text();
    return true;
  }

  bool SelectFile(TFileRequest& Request) override {
    // A dialog given no folder starts where the program's last file dialog chose its file, as
    // the platform's own dialogs do, not in the folder the program was started from.
    String folder = Request.InitialDir;
    if (folder.isEmpty() &&
        (Request.FileNames.isEmpty() || QFileInfo(Request.FileNames.first()).isRelative()))
      folder = FLastFolder;
    QFileDialog dialog(DialogParent(Request.Owner), Request.Title, folder);
    dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (Request.Save) dialog.setFileMode(QFileDialog::AnyFile);
    else if (Request.Options.Contains(ofAllowMultiSelect))
      dialog.setFileMode(QFileDialog::ExistingFiles);
    else
      dialog.setFileMode(Request.Options.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                                    : QFileDialog::AnyFile);
    if (Request.Save && !Request.Options.Contains(ofOverwritePrompt))
      dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (Request.Options.Contains(ofForceShowHidden)) dialog.setFilter(dialog.filter() | QDir::Hidden);
    const auto ownPlaces = ApplyLabelsAndPlaces(dialog, Request);
    const QStringList filters = QtFileFilter(Request.Filter).split(QStringLiteral(";;"),
                                                                   Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
      dialog.setOption(QFileDialog::HideNameFilterDetails);
      dialog.setNameFilters(filters);
      dialog.selectNameFilter(filters.value(std::max(0, Request.FilterIndex - 1)));
    }
    // An open dialog leaves the default extension to TOpenDialog, which adds it only when the
    // name as typed is no file ("O1001" opens O1001 when it exists).
    if (Request.Save && !Request.DefaultExt.isEmpty()) dialog.setDefaultSuffix(Request.DefaultExt);
    if (!Request.FileNames.isEmpty()) dialog.selectFile(Request.FileNames.first());
    // The dialog keeps a history of folders: those of the earlier names.
    if (!Request.History.isEmpty()) {
      QStringList folders;
      for (const String& name : Request.History) folders << QFileInfo(name).absolutePath();
      folders.removeDuplicates();
      dialog.setHistory(folders);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    Request.FileNames = dialog.selectedFiles();
    if (!Request.FileNames.isEmpty())
      FLastFolder = QFileInfo(Request.FileNames.first()).absolutePath();
    Request.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return !Request.FileNames.isEmpty();
  }

  // The dialog shows the nearest face and style it has to the font's: what the user leaves as
  // shown stays as the font had it, so OK with nothing changed changes nothing.
  bool SelectFont(TFont* Font, TFontDialogOptions Options) override {
    QFont initial(Font->QtFont());
    initial.setPointSize(std::max(1, Font->Size()));
    QFontDialog dialog(DialogParent());
    if (Options.Contains(fdFixedPitchOnly)) dialog.setOption(QFontDialog::MonospacedFonts);
    dialog.setCurrentFont(initial);
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    if (chosen.family() != shown.family()) Font->SetName(chosen.family());
    if (chosen.pointSize() != shown.pointSize() || chosen.pixelSize() != shown.pixelSize())
      Font->SetSize(chosen.pointSize() > 0 ? chosen.pointSize()
                                           : chosen.pixelSize() * 72 / ScreenLogPixels);
    TFontStyles style = Font->Style();
    auto take = [&](TFontStyle AStyle, bool AChosen, bool AShown) {
      if (AChosen == AShown) return;
      if (AChosen) style.Include(AStyle);
      else style.Exclude(AStyle);
    };
    take(fsBold, chosen.bold(), shown.bold());
    take(fsItalic, chosen.italic(), shown.italic());
    if (Options.Contains(fdEffects)) {
      take(fsUnderline, chosen.underline(), shown.underline());
      take(fsStrikeOut, chosen.strikeOut(), shown.strikeOut());
    }
    Font->SetStyle(style);
    return true;
  }

  bool SelectColor(TColor& Color, QStringList& CustomColors, TColorDialogOptions) override {
    // Custom colours are "ColorA=<hex colour>" ... "ColorP=" lines.
    for (const String& line : CustomColors) {
      const int eq = int(line.indexOf(QLatin1Char('=')));
      if (eq != 6 || !line.startsWith(QLatin1String("Color"))) continue;
      const int index = line[5].toUpper().unicode() - 'A';
      bool ok = false;
      const int value = line.mid(eq + 1).toInt(&ok, 16);
      if (ok && index >= 0 && index < QColorDialog::customCount())
        QColorDialog::setCustomColor(index, ColorToQColor(TColor(value)));
    }
    const QColor chosen = QColorDialog::getColor(ColorToQColor(Color), DialogParent());
    if (!chosen.isValid()) return false;
    Color = QColorToColor(chosen);
    CustomColors.clear();
    for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i)
      CustomColors << QStringLiteral("Color%1=%2")
                          .arg(QChar('A' + i))
                          .arg(QColorToColor(QColorDialog::customColor(i)), 6, 16,
                               QLatin1Char('0'))
                          .toUpper();
    return true;
  }

  bool Print(TPrintRequest& Request) override {
    print::TPrintChoice choice;
    choice.MinPage = Request.MinPage;
    choice.MaxPage = Request.MaxPage;
    choice.FromPage = Request.FromPage;
    choice.ToPage = Request.ToPage;
    choice.OfferPageRange = Request.Options.Contains(poPageNums);
    choice.OfferSelection = Request.Options.Contains(poSelection);
    choice.OfferPrintToFile = !Request.Options.Contains(poDisablePrintToFile);
    choice.Copies = Request.Copies;
    choice.Collate = Request.Collate;
    if (!Printer()->PrintDevice()->ExecPrintDialog(choice, DialogParent())) return false;
    Request.Copies = choice.Copies;
    Request.Collate = choice.Collate;
    Request.FromPage = choice.FromPage;
    Request.ToPage = choice.ToPage;
    switch (choice.Range) {
      case print::TPrintChoice::Selection: Request.PrintRange = prSelection; break;
      case print::TPrintChoice::PageRange: Request.PrintRange = prPageNums; break;
      default: Request.PrintRange = prAllPages; break;
    }
    Request.PrintToFile = choice.PrintToFile;
    return true;
  }

  bool PrinterSetup() override {
    return Printer()->PrintDevice()->ExecPageSetupDialog(DialogParent());
  }

  // Margins in thousandths of millimetres or inches, as the page set-up dialog keeps them.
  bool PageSetup(TPageSetupRequest& Request) override {
    TPrinter* printer = Printer();
    QPagedPaintDevice* pages = printer->PageDevice();
    const bool inches = Request.Units == pmInches;
    const QPageLayout::Unit unit = inches ? QPageLayout::Inch : QPageLayout::Millimeter;
    pages->setPageMargins(QMarginsF(Request.MarginLeft / 1000.0, Request.MarginTop / 1000.0,
                                    Request.MarginRight / 1000.0, Request.MarginBottom / 1000.0),
                          unit);
    if (!printer->PrintDevice()->ExecPageSetupDialog(DialogParent())) return false;
    const QPageLayout layout = pages->pageLayout();
    const QMarginsF m = layout.margins(unit);
    Request.MarginLeft = qRound(m.left() * 1000);
    Request.MarginTop = qRound(m.top() * 1000);
    Request.MarginRight = qRound(m.right() * 1000);
    Request.MarginBottom = qRound(m.bottom() * 1000);
    const QSizeF size = layout.pageSize().size(inches ? QPageSize::Inch : QPageSize::Millimeter);
    Request.PageWidth = qRound(size.width() * 1000);
    Request.PageHeight = qRound(size.height() * 1000);
    return true;
  }

  bool CustomizeToolBar(TToolBarCustomizeRequest& Request) override {
    return RunCustomizeToolBar(Request);
  }

  void TaskDialog(TTaskRequest& Request) override { RunQtTaskDialog(Request); }

  // Every dialog above is a modal Qt dialog while it shows. Ended as cancelled without asking
  // the dialog: one that refuses Escape (a task dialog without a cancelling button, or whose
  // script's handler keeps it open) would otherwise stand under a stopped run for ever.
  void EndDialogs() override {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(window);
          dialog && dialog->isVisible() && dialog->isModal())
        dialog->done(QDialog::Rejected);
  }

  bool ShowFind(TFindDialog* Dialog) override {
    QPointer<TFindWindow>& window = FWindows[ObjectToHandle(Dialog)];
    if (!window) {
      window = new TFindWindow(Dialog);
      window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
  }

  void CloseFind(TFindDialog* Dialog) override {
    const int handle = ObjectToHandle(Dialog);
    if (QPointer<TFindWindow> window = FWindows.take(handle)) window->close();
  }

private:
  QHash<int, QPointer<TFindWindow>> FWindows;
  String FLastFolder;
};

}  // namespace

void UseQtDialogs() { SetDialogProvider(std::make_unique<TQtDialogs>()); }

}  // namespace orv
