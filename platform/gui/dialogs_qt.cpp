// The dialog provider of the running program: Qt's message boxes and common dialogs.

#include "platform/gui/dialogs_qt.h"

#include "platform/gui/messages.h"
#include "platform/gui/widgetset.h"
#include "platform/gui/print_support.h"
#include "platform/gui/printers.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/script_code.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

namespace orv {

namespace {

// A script's dialog never belongs to a window of the host: it would hold that window.
QWidget* ScriptsOwn(QWidget* Window) {
  if (!Window || !Application || !Application->ScriptModalNow()) return Window;
  auto* form = Is<TCustomForm>(ControlOfWidget(Window));
  return form && Application->IsHostWindow(form) ? nullptr : Window;
}

}  // namespace

QWidget* DialogParent(HWND Owner) {
  TWinControl* owner = Owner ? FindControl(Owner) : nullptr;
  QWidget* widget = owner ? owner->Widget() : nullptr;
  return widget ? ScriptsOwn(widget->window()) : DialogParent();
}

QWidget* DialogParent() {
  if (TWinControl* owner = FindControl(DialogOwner()))
    if (QWidget* widget = owner->WidgetIfAllocated()) return ScriptsOwn(widget->window());
  return ScriptsOwn(QApplication::activeWindow());
}

int ExecModal(QDialog& Dialog) {
  if (Application && Application->ScriptModalNow()) {
    Dialog.setWindowModality(Qt::WindowModal);
    // Shown from a step the user gave in the host's window, the box would stay behind the
    // host, with the run waiting on it unseen.
    ws::BringForwardWhenMapped(&Dialog);
  }
  const TScriptCodeScope hostCode(false);
  return Dialog.exec();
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
    if (options.Contains(frShowHelp)) {
      auto* help = new QPushButton(QStringLiteral("&Help"));
      buttons->addWidget(help);
      connect(help, &QPushButton::clicked, this, [this] {
        if (TFindDialog* shown = Dialog()) Guarded(shown, [shown] { shown->AskHelp(); });
      });
    }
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
  ExecModal(dialog);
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
  const bool placesChanged = !Request.Places.isEmpty() || Request.HidePinnedPlaces;
  auto restore = ScopeExit([&Dialog, own, placesChanged] {
    if (placesChanged) Dialog.setSidebarUrls(own);
  });
  if (Request.OkButtonLabel.isEmpty() && Request.FileNameLabel.isEmpty() && !placesChanged)
    return restore;
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!Request.OkButtonLabel.isEmpty())
    Dialog.setLabelText(QFileDialog::Accept, Request.OkButtonLabel);
  if (!Request.FileNameLabel.isEmpty())
    Dialog.setLabelText(QFileDialog::FileName, Request.FileNameLabel);
  // Without the dialog's own places the side bar holds the favourites alone, or goes.
  QList<QUrl> places = Request.HidePinnedPlaces ? QList<QUrl>() : own;
  for (const String& place : Request.Places) {
    const QUrl url = place.contains(QLatin1String("://")) ? QUrl(place)
                                                           : QUrl::fromLocalFile(place);
    if (!places.contains(url)) places << url;
  }
  Dialog.setSidebarUrls(places);
  if (places.isEmpty())
    if (auto* sidebar = Dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) sidebar->hide();
  return restore;
}

// A Help button beside the dialog's own: it asks for help and leaves the dialog up.
void AddHelpButton(QDialog* Dialog, const std::function<void()>& Help) {
  auto* buttons = Help ? Dialog->findChild<QDialogButtonBox*>() : nullptr;
  if (!buttons) return;
  QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
  QObject::connect(help, &QPushButton::clicked, Dialog, [Help] { Guarded(nullptr, Help); });
}

// Gives the dialogs of one Qt class shown while this lives the Help button of AddHelpButton:
// for the dialogs the print module makes.
class THelpOnShow : public QObject {
public:
  THelpOnShow(const char* AClassName, std::function<void()> AHelp)
      : FClassName(AClassName), FHelp(std::move(AHelp)) {
    if (FHelp) qApp->installEventFilter(this);
  }
  ~THelpOnShow() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show && AObject->inherits(FClassName) &&
        !FGiven.contains(AObject)) {
      FGiven << AObject;
      AddHelpButton(static_cast<QDialog*>(AObject), FHelp);
    }
    return false;
  }

private:
  const char* FClassName;
  std::function<void()> FHelp;
  QList<QObject*> FGiven;
};

// Qt's file dialog that asks the request while it is up: as the user presses OK (a refusal
// keeps it open) and as the user goes to another folder (a refusal goes back). The desktop's
// own dialog cannot be asked, so a request that asks is Qt's own.
class TFileWindow : public QFileDialog {
public:
  TFileWindow(TFileRequest& ARequest, const String& AFolder)
      : QFileDialog(DialogParent(ARequest.Owner), ARequest.Title, AFolder), FRequest(ARequest) {
    setAcceptMode(ARequest.Save ? AcceptSave : AcceptOpen);
    if (ARequest.PickFolders) {
      setFileMode(Directory);
      setOption(ShowDirsOnly);
    } else {
      setFileMode(!ARequest.Save && ARequest.Options.Contains(ofAllowMultiSelect) ? ExistingFiles
                                                                                 : AnyFile);
    }
    // The request's checks ask the overwrite question, after the script's OnOverwrite.
    if (ARequest.Accept || !ARequest.Options.Contains(ofOverwritePrompt))
      setOption(DontConfirmOverwrite);
    if (ARequest.Options.Contains(ofForceShowHidden)) setFilter(filter() | QDir::Hidden);
    if (ARequest.NameHistory && !ARequest.History.isEmpty()) {
      setOption(DontUseNativeDialog);
      if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        auto* names = new QCompleter(ARequest.History, name);
        names->setCaseSensitivity(Qt::CaseInsensitive);
        names->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        name->setCompleter(names);
      }
    }
    if (ARequest.Options.Contains(ofNoDereferenceLinks)) setOption(DontResolveSymlinks);
    if (ARequest.Accept || ARequest.FolderChanging) setOption(DontUseNativeDialog);
    if (ARequest.Help) {
      setOption(DontUseNativeDialog);
      AddHelpButton(this, ARequest.Help);
    }
    if (ARequest.TypeChanged) {
      setOption(DontUseNativeDialog);
      connect(this, &QFileDialog::filterSelected, this, [this](const QString& Filter) {
        if (!FStarted) return;
        // The box shows the names without their masks.
        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        const int index = (types ? types->currentIndex() : int(nameFilters().indexOf(Filter))) + 1;
        Guarded(nullptr, [&] { FRequest.TypeChanged(index); });
      });
    }
    if (ARequest.SelectionChanged) {
      setOption(DontUseNativeDialog);
      connect(this, &QFileDialog::currentChanged, this, [this](const QString& Path) {
        if (!FStarted || FGoingBack || Path.isEmpty() || QFileInfo(Path).isDir()) return;
        // The name box follows the list only after this.
        QStringList names = selectedFiles();
        if (!names.contains(Path)) names = QStringList{Path};
        Guarded(nullptr, [&] { FRequest.SelectionChanged(names); });
      });
    }
    if (!ARequest.Save && !ARequest.Options.Contains(ofHideReadOnly)) {
      setOption(DontUseNativeDialog);
      FReadOnly = new QCheckBox(QStringLiteral("Open as &read-only"), this);
      FReadOnly->setObjectName(QStringLiteral("readOnly"));
      FReadOnly->setChecked(ARequest.ReadOnly);
      if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(FReadOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The list, the side bar, the folder box and the Back, Forward and Up buttons enter a
    // folder this way; a folder typed in the name box comes through accept.
    if (ARequest.FolderChanging)
      connect(this, &QFileDialog::directoryEntered, this, [this](const QString& Folder) {
        if (!FGoingBack && !MayGoTo(Folder)) {
          const auto back = ScopedValue(FGoingBack, true);
          setDirectory(FFolder);
        }
      });
  }
  // The folder the dialog shows once it is set up is where the user starts.
  void Started() {
    FFolder = directory().absolutePath();
    FStarted = true;
  }
  bool ReadOnlyTicked() const { return FReadOnly ? FReadOnly->isChecked() : FRequest.ReadOnly; }

  void accept() override {
    const QStringList names = selectedFiles();
    // A folder typed or picked in a dialog for files is gone into, as Qt does.
    if (!FRequest.PickFolders && names.size() == 1 && QFileInfo(names.first()).isDir()) {
      if (MayGoTo(names.first())) QFileDialog::accept();
      return;
    }
    if (!FRequest.Accept || names.isEmpty()) {
      QFileDialog::accept();
      return;
    }
    FRequest.FileNames = names;
    FRequest.FilterIndex = int(nameFilters().indexOf(selectedNameFilter())) + 1;
    bool accepted = false;
    Guarded(nullptr, [&] { accepted = FRequest.Accept(FRequest); });
    if (accepted) QDialog::accept();
  }

private:
  // Asks the request whether the user may go to the folder; the folder gone to is the one
  // the dialog goes back to.
  bool MayGoTo(const String& AFolder) {
    if (!FRequest.FolderChanging || QDir(AFolder) == QDir(FFolder)) return true;
    bool canChange = true;
    Guarded(nullptr, [&] { canChange = FRequest.FolderChanging(AFolder); });
    if (canChange) FFolder = QDir(AFolder).absolutePath();
    return canChange;
  }

  TFileRequest& FRequest;
  QCheckBox* FReadOnly = nullptr;
  String FFolder;
  bool FGoingBack = false, FStarted = false;
};

// Qt's font dialog that asks the request while it is up: as the user presses OK (a refusal
// keeps it open) and by its Apply button.
class TFontWindow : public QFontDialog {
public:
  explicit TFontWindow(TFontRequest& ARequest) : QFontDialog(DialogParent()), FRequest(ARequest) {
    // The desktop's own dialog cannot be asked.
    setOption(DontUseNativeDialog);
    const TFontDialogOptions options = ARequest.Options;
    if (options.Contains(fdFixedPitchOnly)) setOption(MonospacedFonts);
    // The outline fonts are the scalable ones here, TrueType and OpenType alike.
    if (options.Contains(fdScalableOnly) || options.Contains(fdTrueTypeOnly))
      setOption(ScalableFonts);
    // Underline and strike-out, the effects the dialog has, show with fdEffects only.
    if (!options.Contains(fdEffects))
      for (QCheckBox* effect : findChildren<QCheckBox*>()) effect->parentWidget()->hide();
    QFont initial(ARequest.Font->QtFont());
    initial.setPointSize(std::max(1, ARequest.Font->Size()));
    // A face the machine lacks shows as the one drawn in its place, in that face's own style
    // nearest the font's weight, slant and width: the dialog would otherwise pick any style.
    initial.setFamily(QFontInfo(initial).family());
    QString nearest;
    int distance = INT_MAX;
    for (const QString& style : QFontDatabase::styles(initial.family())) {
      const QFont face = QFontDatabase::font(initial.family(), style, initial.pointSize());
      // Widths are not told by every face: among styles alike, the plainest name ("Book",
      // not "Condensed") wins.
      const int d = (face.italic() != initial.italic()) * 1000000 +
                    std::abs(face.weight() - initial.weight()) * 1000 + int(style.size());
      if (d < distance) {
        distance = d;
        nearest = style;
      }
    }
    if (!nearest.isEmpty()) initial.setStyleName(nearest);
    setCurrentFont(initial);
    FShown = currentFont();
    // The face, style and size boxes in the order the dialog makes them; one left without a
    // choice keeps the font's own.
    const QList<QLineEdit*> boxes = findChildren<QLineEdit*>();
    const QList<QListView*> lists = findChildren<QListView*>();
    const TFontDialogOption unselected[] = {fdNoFaceSel, fdNoStyleSel, fdNoSizeSel};
    for (int i = 0; i < 3 && i < boxes.size() && i < lists.size(); ++i) {
      FBoxes[i] = boxes[i];
      if (!options.Contains(unselected[i])) continue;
      const QSignalBlocker quiet(lists[i]->selectionModel()), quietBox(boxes[i]);
      lists[i]->clearSelection();
      lists[i]->setCurrentIndex(QModelIndex());
      boxes[i]->clear();
    }
    AddHelpButton(this, ARequest.Help);
    if (ARequest.Apply)
      if (auto* buttons = findChild<QDialogButtonBox*>()) {
        QPushButton* apply = buttons->addButton(QDialogButtonBox::Apply);
        connect(apply, &QPushButton::clicked, this, [this] {
          Take(currentFont());
          Guarded(nullptr, [&] { FRequest.Apply(); });
        });
      }
  }

  // The request's font as the dialog's choice. The dialog shows the nearest face and style it has
  // to the font's: what the user leaves as shown stays as the font had it, so OK with nothing
  // changed changes nothing.
  void Take(const QFont& AChosen) {
    TFont* font = FRequest.Font;
    const auto chosen = [this](int ABox) {
      return !FBoxes[ABox] || !FBoxes[ABox]->text().isEmpty();
    };
    if (chosen(0) && AChosen.family() != FShown.family()) font->SetName(AChosen.family());
    if (chosen(2) && (AChosen.pointSize() != FShown.pointSize() ||
                      AChosen.pixelSize() != FShown.pixelSize()))
      font->SetSize(AChosen.pointSize() > 0 ? AChosen.pointSize()
                                            : AChosen.pixelSize() * 72 / ScreenLogPixels);
    TFontStyles style = font->Style();
    const auto take = [&](TFontStyle AStyle, bool AChosenOn, bool AShownOn) {
      if (AChosenOn == AShownOn) return;
      if (AChosenOn) style.Include(AStyle);
      else style.Exclude(AStyle);
    };
    if (chosen(1)) {
      take(fsBold, AChosen.bold(), FShown.bold());
      take(fsItalic, AChosen.italic(), FShown.italic());
    }
    if (FRequest.Options.Contains(fdEffects)) {
      take(fsUnderline, AChosen.underline(), FShown.underline());
      take(fsStrikeOut, AChosen.strikeOut(), FShown.strikeOut());
    }
    font->SetStyle(style);
  }

  void accept() override {
    if (FRequest.Accept) {
      Take(currentFont());
      bool accepted = false;
      Guarded(nullptr, [&] { accepted = FRequest.Accept(); });
      if (!accepted) return;
    }
    QFontDialog::accept();
  }

private:
  TFontRequest& FRequest;
  QPointer<QLineEdit> FBoxes[3];
  QFont FShown;  // the font as the dialog first showed it
};

// The print module shows the page set-up dialog; while this lives, the dialog's parts are
// disabled as the request says as it shows, and its sample page asks the request before it is
// drawn.
class TPageSetupLook : public QObject {
public:
  TPageSetupLook(const TPageSetupRequest& ARequest, const QPageLayout& ALayout)
      : FRequest(ARequest), FLayout(ALayout) {
    qApp->installEventFilter(this);
  }
  ~TPageSetupLook() override { qApp->removeEventFilter(this); }

protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() == QEvent::Show && AObject->inherits("QPageSetupDialog")) {
      auto* dialog = static_cast<QWidget*>(AObject);
      // Each part is the group of one of its fields.
      const std::pair<const char*, bool> parts[] = {{"pageSizeCombo", FRequest.DisablePaper},
                                                    {"portrait", FRequest.DisableOrientation},
                                                    {"topMargin", FRequest.DisableMargins}};
      for (const auto& [field, disabled] : parts)
        if (auto* part = dialog->findChild<QWidget*>(QLatin1String(field)); part && disabled)
          part->parentWidget()->setEnabled(false);
      // The sample page is drawn by the widget in the frame named preview.
      if (QWidget* preview = dialog->findChild<QWidget*>(QStringLiteral("preview"));
          preview && FRequest.BeforePaint) {
        FSample = preview->findChild<QWidget*>();
        if (!FSample) FSample = preview;
        FSample->installEventFilter(this);
      }
      FDialog = dialog;
    } else if (AEvent->type() == QEvent::Paint && FDialog && AObject == FSample) {
      bool doneDrawing = false;
      Guarded(nullptr,
              [&] { doneDrawing = FRequest.BeforePaint(Paper(), Landscape(), Envelope()); });
      if (doneDrawing) {
        auto* preview = static_cast<QWidget*>(AObject);
        QPainter(preview).fillRect(preview->rect(), preview->palette().window());
        return true;
      }
    }
    return false;
  }

private:
  // The paper and orientation the dialog shows now.
  QPageSize Shown() const {
    auto* sizes =
        FDialog ? FDialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo")) : nullptr;
    if (sizes && sizes->currentData().canConvert<QPageSize>())
      return sizes->currentData().value<QPageSize>();
    return FLayout.pageSize();
  }
  int16_t Paper() const { return int16_t(Shown().windowsId()); }
  bool Envelope() const { return Shown().key().startsWith(QLatin1String("Env")); }
  int Landscape() const {
    for (const char* name : {"landscape", "reverseLandscape"})
      if (auto* radio = FDialog->findChild<QRadioButton*>(QLatin1String(name));
          radio && radio->isChecked())
        return 1;
    return 0;
  }

  const TPageSetupRequest& FRequest;
  QPageLayout FLayout;
  QPointer<QWidget> FDialog, FSample;
};

class TQtDialogs : public TDialogProvider {
public:
  TModalResult MessageDlg(const TMessageRequest& Request) override {
    QMessageBox box(DialogParent(Request.Owner));
    if (const TFont* font = MessageBoxFont()) box.setFont(font->QtFont());
    box.setWindowTitle(Request.Caption);
    box.setText(Request.Text);
    switch (Request.DlgType) {
      case mtWarning: box.setIcon(QMessageBox::Warning); break;
      case mtError: box.setIcon(QMessageBox::Critical); break;
      case mtInformation: box.setIcon(QMessageBox::Information); break;
      case mtConfirmation: box.setIcon(QMessageBox::Question); break;
      default: box.setIcon(QMessageBox::NoIcon); break;
    }
    if (Request.StayOnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QHash<QAbstractButton*, TModalResult> results;
    QAbstractButton* escape = nullptr;
    std::vector<TMsgDlgBtn> order = Request.Order;
    if (order.empty())
      for (int b = mbYes; b <= mbClose; ++b) order.push_back(TMsgDlgBtn(b));
    for (const TMsgDlgBtn button : order) {
      if (!Request.Buttons.Contains(button)) continue;
      if (button == mbHelp && Request.Help) {
        // Help asks for help and leaves the box up: the box does not hear its clicks.
        QPushButton* help = box.addButton(ButtonCaption(button), QMessageBox::HelpRole);
        QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::connect(help, &QAbstractButton::clicked, &box,
                         [&Request] { Guarded(nullptr, [&] { Request.Help(); }); });
        continue;
      }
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
    if (Request.Position.X >= 0 && Request.Position.Y >= 0)
      ws::PlaceFrameAt(&box, Request.Position);
    ExecModal(box);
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
    if (ExecModal(dialog) != QDialog::Accepted) return false;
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
    TFileWindow dialog(Request, folder);
    const auto ownPlaces = ApplyLabelsAndPlaces(dialog, Request);
    const QStringList filters = QtFileFilter(Request.Filter).split(QStringLiteral(";;"),
                                                                   Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
      dialog.setOption(QFileDialog::HideNameFilterDetails);
      dialog.setNameFilters(filters);
      dialog.selectNameFilter(filters.value(std::max(0, Request.FilterIndex - 1)));
    }
    if (!Request.FileNames.isEmpty()) dialog.selectFile(Request.FileNames.first());
    // The dialog keeps a history of folders: those of the earlier names.
    if (!Request.History.isEmpty()) {
      QStringList folders;
      for (const String& name : Request.History) folders << QFileInfo(name).absolutePath();
      folders.removeDuplicates();
      dialog.setHistory(folders);
    }
    // A kept state takes the folder and the view the last dialog of its key was left with.
    // (Qt's own state takes the folder of the last dialog of all: the key's comes after.)
    if (!Request.StateKey.isEmpty() && FStates.contains(Request.StateKey)) {
      dialog.restoreState(FStates.value(Request.StateKey));
      dialog.setDirectory(FStateFolders.value(Request.StateKey));
    }
    dialog.Started();
    const bool accepted = ExecModal(dialog) == QDialog::Accepted;
    if (!Request.StateKey.isEmpty()) {
      FStates.insert(Request.StateKey, dialog.saveState());
      FStateFolders.insert(Request.StateKey, dialog.directory().absolutePath());
    }
    if (!accepted) return false;
    if (!Request.Accept) Request.FileNames = dialog.selectedFiles();
    // The next dialog starts here, unless the choice is not to be remembered.
    if (!Request.FileNames.isEmpty() && !Request.Options.Contains(ofDontAddToRecent))
      FLastFolder = QFileInfo(Request.FileNames.first()).absolutePath();
    Request.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    Request.ReadOnly = dialog.ReadOnlyTicked();
    return !Request.FileNames.isEmpty();
  }

  bool SelectFont(TFontRequest& Request) override {
    TFontWindow dialog(Request);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    dialog.Take(dialog.selectedFont());
    return true;
  }

  bool SelectColor(TColor& Color, QStringList& CustomColors, TColorDialogOptions Options,
                   const std::function<void()>& Help) override {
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
    QColorDialog dialog(ColorToQColor(Color), DialogParent());
    // Without the part that defines custom colours, the user picks among the colours shown.
    if (Options.Contains(cdPreventFullOpen))
      for (QWidget* part : dialog.findChildren<QWidget*>())
        if (part->inherits("QColorPicker") || part->inherits("QColorLuminancePicker") ||
            part->inherits("QColorShower") ||
            // "Pick Screen Color" and "Add to Custom Colors"; OK and Cancel stay.
            (qobject_cast<QPushButton*>(part) &&
             !qobject_cast<QDialogButtonBox*>(part->parentWidget())))
          part->hide();
    AddHelpButton(&dialog, Help);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    const QColor chosen = dialog.selectedColor();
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
    // Qt offers printing to a file as a printer, which cannot be shown greyed: a disabled
    // choice is left out.
    choice.OfferPrintToFile = Request.Options.Contains(poPrintToFile) &&
                              !Request.Options.Contains(poDisablePrintToFile);
    choice.Copies = Request.Copies;
    choice.Collate = Request.Collate;
    choice.PrintToFile = Request.PrintToFile && choice.OfferPrintToFile;
    THelpOnShow help("QPrintDialog", Request.Help);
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
    TPageSetupLook look(Request, pages->pageLayout());
    THelpOnShow help("QPageSetupDialog", Request.Help);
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

  bool FindPosition(TFindDialog* Dialog, TPoint& At) override {
    const QPointer<TFindWindow> window = FWindows.value(ObjectToHandle(Dialog));
    if (!window) return false;
    At = {window->x(), window->y()};
    return true;
  }

  void MoveFind(TFindDialog* Dialog, TPoint At) override {
    if (const QPointer<TFindWindow> window = FWindows.value(ObjectToHandle(Dialog)))
      window->move(At.X, At.Y);
  }

  void CloseFind(TFindDialog* Dialog) override {
    const int handle = ObjectToHandle(Dialog);
    if (QPointer<TFindWindow> window = FWindows.take(handle)) window->close();
  }

private:
  QHash<int, QPointer<TFindWindow>> FWindows;
  String FLastFolder;
  QHash<String, QByteArray> FStates;
  QHash<String, String> FStateFolders;
};

}  // namespace

void UseQtDialogs() { SetDialogProvider(std::make_unique<TQtDialogs>()); }

}  // namespace orv
