// Exhibits of menus and of the Qt dialogs behind the dialog provider.

#include "tools/gallery/gallery.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/menus.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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

// A picture of the modal dialog that Open shows: taken once it is up, then the dialog closes.
QWidget* SnapshotOfModal(const std::function<void()>& Open) {
  auto* label = new QLabel;
  QTimer::singleShot(100, label, [label] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      label->setPixmap(dialog->grab());
      dialog->close();
    }
  });
  Open();
  label->adjustSize();
  return label;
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
