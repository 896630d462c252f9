// Exhibits of menus and of the Qt dialogs behind the dialog provider.

#include "tools/gallery/gallery.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/dialogs_task.h"
#include "platform/gui/images.h"
#include "platform/gui/menus.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace orv;

TMenuItem* NewItem(TComponent* Owner, TMenuItem* Parent, const char* Caption,
                   TShortCut Key = 0) {
  auto* item = new TMenuItem(Owner);
  item->SetCaption(QString::fromUtf8(Caption));
  item->SetShortCut(Key);
  Parent->Add(item);
  return item;
}

// A picture of the modal dialog that Open shows: taken once it is up (and has had AWait ms to
// fill itself), then the dialog closes.
QWidget* SnapshotOfModal(const std::function<void()>& Open, int AWait = 100) {
  auto* label = new QLabel;
  QTimer::singleShot(AWait, label, [label] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      label->setPixmap(dialog->grab());
      dialog->close();
    }
  });
  Open();
  // adjustSize would hold a window to two thirds of the screen.
  label->setFixedSize(label->pixmap().size());
  return label;
}

// A folder of NC programs and two folders for the file dialogs below; it goes with the exhibit.
std::shared_ptr<QTemporaryDir> ProgramsFolder() {
  auto root = std::make_shared<QTemporaryDir>();
  for (const char* folder : {"machines", "posts"})
    QDir(root->path()).mkpath(QLatin1String(folder));
  for (const char* file : {"O1001.nc", "O1002.nc"}) {
    QFile program(QDir(root->path()).filePath(QLatin1String(file)));
    program.open(QIODevice::WriteOnly);
  }
  return root;
}

}  // namespace

ORV_EXHIBIT(main_menu) {
  auto* owner = Scope.Own(new TComponent);
  auto* menu = new TMainMenu(owner);
  TMenuItem* file = NewItem(owner, menu->Items(), "&File");
  NewItem(owner, file, "&New", ShortCut('N', {ssCtrl}));
  NewItem(owner, file, "&Open...", ShortCut('O', {ssCtrl}));
  NewItem(owner, file, "&Save", ShortCut('S', {ssCtrl}))->SetDefault(true);
  NewItem(owner, file, "-");
  TMenuItem* recent = NewItem(owner, file, "&Recent files");
  NewItem(owner, recent, "part1.nc");
  NewItem(owner, file, "-");
  NewItem(owner, file, "E&xit", ShortCut('X', {ssAlt}));
  TMenuItem* run = NewItem(owner, menu->Items(), "&Run");
  NewItem(owner, run, "Run Script &Once", ShortCut(VK_F9, {}));
  NewItem(owner, run, "Run &Filter On File", ShortCut(VK_F9, {ssCtrl}));
  TMenuItem* step = NewItem(owner, run, "&Single step");
  step->SetAutoCheck(true);
  step->SetChecked(true);
  NewItem(owner, run, "&Stop")->SetEnabled(false);
  NewItem(owner, menu->Items(), "&Help");

  auto* window = new QWidget;
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(menu->CreateMenuBar(window));
  // The File and Run menus drawn open below the bar.
  auto* row = new QHBoxLayout;
  for (TMenuItem* item : {file, run}) {
    auto* open = new QMenu(window);
    item->FillQtMenu(open);
    open->setWindowFlags(Qt::Widget);
    row->addWidget(open, 0, Qt::AlignTop);
  }
  row->addStretch();
  layout->addLayout(row);
  layout->addStretch();
  window->resize(480, 260);
  return window;
}

ORV_EXHIBIT(message_dialog) {
  return SnapshotOfModal([] {
    MessageDlg(QStringLiteral("The script has changed. Save it before closing?"),
               mtConfirmation, mbYesNoCancel);
  });
}

ORV_EXHIBIT(input_query) {
  return SnapshotOfModal([] {
    QStringList values{QStringLiteral("10"), QStringLiteral("2.5")};
    InputQuery(QStringLiteral("Rotate"), {QStringLiteral("Angle:"), QStringLiteral("Step:")},
               values);
  });
}

ORV_EXHIBIT(replace_dialog) {
  auto* owner = Scope.Own(new TComponent);
  auto* dialog = new TReplaceDialog(owner);
  dialog->SetFindText(QStringLiteral("G01"));
  dialog->SetReplaceText(QStringLiteral("G00"));
  dialog->Execute();
  auto* label = new QLabel;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(w) && w->isVisible()) label->setPixmap(w->grab());
  dialog->CloseDialog();
  label->adjustSize();
  return label;
}

// A task dialog with all its parts: a custom main icon, buttons (one that needs elevation,
// with its shield), radio buttons, the progress bar part way, the expanded text open, the
// verification box and a footer with its icon.
ORV_EXHIBIT(task_dialog) {
  auto* dialog = Scope.Own(new TTaskDialog(nullptr));
  dialog->SetCaption(QStringLiteral("Orvantis"));
  dialog->SetTitle(QStringLiteral("Run the filter over O1001.nc?"));
  dialog->SetText(QStringLiteral("The filter rewrites the feed rates of 1,240 blocks. The "
                                 "original stays as O1001.bak."));
  dialog->SetExpandedText(QStringLiteral("Blocks N120 to N180 move below Z-80; they are "
                                         "kept as they are."));
  dialog->SetExpandButtonCaption(QStringLiteral("Blocks left alone"));
  dialog->SetFooterText(QStringLiteral("Output: /home/user/nc/O1001.nc"));
  dialog->SetFooterIcon(tdiInformation);
  dialog->SetVerificationText(QStringLiteral("Do not ask again"));
  dialog->SetFlags({tfAllowDialogCancellation, tfShowProgressBar, tfExpandedByDefault,
                    tfUseHiconMain});
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(10, 17, 14, 22);
    painter.drawLine(14, 22, 23, 10);
  }
  dialog->CustomMainIcon()->SetImage(icon);
  dialog->ProgressBar()->SetPosition(40);
  dialog->SetCommonButtons({tcbOk, tcbCancel});
  auto* later = static_cast<TTaskDialogButtonItem*>(dialog->Buttons()->Add());
  later->SetCaption(QStringLiteral("Later"));
  later->SetEnabled(false);
  dialog->Buttons()->Add()->SetCaption(QStringLiteral("Preview"));
  auto* install = static_cast<TTaskDialogButtonItem*>(dialog->Buttons()->Add());
  install->SetCaption(QStringLiteral("Install post"));
  install->SetElevationRequired(true);
  dialog->SetDefaultButton(tcbOk);
  dialog->RadioButtons()->Add()->SetCaption(QStringLiteral("This program"));
  dialog->RadioButtons()->Add()->SetCaption(QStringLiteral("Every program of the folder"));
  return SnapshotOfModal([dialog] { dialog->Execute(); });
}

// A save dialog with its own captions and two favourite folders beside the files.
ORV_EXHIBIT(file_dialog_places) {
  auto root = std::make_shared<QTemporaryDir>();
  for (const char* folder : {"machines", "posts", "programs"})
    QDir(root->path()).mkpath(QLatin1String(folder));
  auto* dialog = Scope.Own(new TFileSaveDialog(nullptr));
  dialog->SetTitle(QStringLiteral("Write the filtered program"));
  dialog->SetOkButtonLabel(QStringLiteral("Write"));
  dialog->SetFileNameLabel(QStringLiteral("Program:"));
  dialog->SetDefaultFolder(root->path());
  dialog->SetFileName(QStringLiteral("O1001.nc"));
  for (const char* folder : {"machines", "posts"})
    static_cast<TFavoriteLinkItem*>(dialog->FavoriteLinks()->Add())
        ->SetLocation(QDir(root->path()).filePath(QLatin1String(folder)));
  TFileTypeItem* nc = dialog->FileTypes()->Add();
  nc->SetDisplayName(QStringLiteral("NC programs"));
  nc->SetFileMask(QStringLiteral("*.nc;*.tap"));
  return SnapshotOfModal([dialog, root] { dialog->Execute(); }, 400);
}


// An open dialog with the read-only box, ticked; its name box offers the earlier names.
ORV_EXHIBIT(open_dialog_read_only) {
  auto root = ProgramsFolder();
  auto* dialog = Scope.Own(new TOpenDialog);
  dialog->SetTitle(QStringLiteral("Open an NC program"));
  dialog->SetInitialDir(root->path());
  dialog->SetFilter(QStringLiteral("NC programs (*.nc)|*.nc|All files|*.*"));
  dialog->SetOptions({ofReadOnly, ofFileMustExist});
  dialog->SetFileEditStyle(fsComboBox);
  return SnapshotOfModal([dialog, root] { dialog->Execute(); }, 400);
}

// A file dialog that picks a folder.
ORV_EXHIBIT(file_dialog_pick_folder) {
  auto root = ProgramsFolder();
  auto* dialog = Scope.Own(new TFileOpenDialog(nullptr));
  dialog->SetTitle(QStringLiteral("Folder of the machine's programs"));
  dialog->SetDefaultFolder(root->path());
  dialog->SetOptions({fdoPickFolders});
  return SnapshotOfModal([dialog, root] { dialog->Execute(); }, 400);
}

// A message box with a Help button, which asks for help and leaves the box up.
ORV_EXHIBIT(message_dialog_help) {
  return SnapshotOfModal([] {
    MessageDlgPos(QStringLiteral("The feed rate F12000 is above the machine's limit."),
                  mtWarning, {mbOK, mbHelp}, 120, 40, 40);
  });
}

// A font dialog with its Apply button, its size held to 8 to 24 points.
ORV_EXHIBIT(font_dialog_apply) {
  auto* dialog = Scope.Own(new TFontDialog);
  dialog->SetOptions({fdApplyButton, fdLimitSize, fdEffects});
  dialog->SetMinFontSize(8);
  dialog->SetMaxFontSize(24);
  dialog->Font()->SetSize(12);
  return SnapshotOfModal([dialog] { dialog->Execute(); }, 200);
}

// The page set-up dialog with its paper and orientation parts disabled.
ORV_EXHIBIT(page_setup_disabled_parts) {
  auto* dialog = Scope.Own(new TPageSetupDialog(nullptr));
  dialog->SetOptions({psoDisablePaper, psoDisableOrientation});
  return SnapshotOfModal([dialog] { dialog->Execute(); }, 200);
}
