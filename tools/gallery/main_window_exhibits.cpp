// Exhibits of the host's main window: a script beside a loaded NC part program, before and
// after a filter run that moves every X by 10, and a form unit in the "Form" view with the
// designer, the inspector and the palette beside the NC view.

#include "tools/gallery/gallery.h"

#include "app/gui/host_start.h"
#include "app/gui/main_form.h"
#include "ide/ide_engine.h"
#include "ncops/nc_folder_list.h"
#include "ncops/nc_host.h"
#include "platform/gui/actions.h"
#include "platform/gui/comctrls_tabs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace orv;

constexpr const char* OffsetScript =
    "// Moves every X by 10 and lists the lines that had one.\r\n"
    "var\r\n"
    "  Line: string;\r\n"
    "begin\r\n"
    "  Line := CurrentLine;\r\n"
    "  if HasAddress('X') then\r\n"
    "  begin\r\n"
    "    Offset('X', 10);\r\n"
    "    SetIOLine(CurrentLine);\r\n"
    "  end\r\n"
    "  else\r\n"
    "    SetIOLine('');\r\n"
    "end.\r\n";

QByteArray PartProgram() {
  QByteArray text = "%\r\nO1001 (BRACKET OP10)\r\nN10 G90 G21 G17\r\nN20 T1 M06 (10MM END MILL)\r\n"
                    "N30 S2400 M03\r\nN40 G00 X0. Y0. Z5.\r\nN50 G01 Z-2. F150.\r\n";
  int n = 60;
  for (int i = 0; i < 24; ++i, n += 10) {
    const double x = 12.5 * (i % 6), y = 8.0 * (i / 6);
    text += "N" + QByteArray::number(n) + (i % 2 ? " G01 X" : " G02 X") +
            QByteArray::number(x, 'f', 3) + " Y" + QByteArray::number(y, 'f', 3) +
            (i % 2 ? "" : " I4. J0.") + "\r\n";
  }
  text += "N" + QByteArray::number(n) + " G00 Z50.\r\nN" + QByteArray::number(n + 10) +
          " M30\r\n%\r\n";
  return text;
}

TMainForm* BuildWindow(gallery::TScope& Scope) {
  InitializeHostScripting();
  static QTemporaryDir folder;
  const QString base = folder.path() + u'/';
  const auto write = [&](const char* Name, const QByteArray& Bytes) {
    QFile file(base + QString::fromLatin1(Name));
    file.open(QIODevice::WriteOnly);
    file.write(Bytes);
    return file.fileName();
  };
  const QString script = write("offset_x.psc", OffsetScript);
  const QString part = write("bracket_op10.nc", PartProgram());
  write("bracket_op20.nc", "%\r\nM30\r\n%\r\n");
  QDir(base).mkdir(QStringLiteral("archive"));

  auto* form = Scope.Own(new TMainForm(nullptr, base));
  HostState().FileType = 2;
  // As Open Script does: the script in a project of its own.
  form->IDEEngine1->NewProject();
  form->IDEEngine1->OpenFile(script);
  form->set_title();
  form->set_form_tab();
  form->LoadNCFile(part);
  form->display_filename(part);
  HostState().LastNCFile = part;
  form->Folder()->SetFolder(base);
  form->display_status(QStringLiteral("Ready"));
  return form;
}

}  // namespace

ORV_EXHIBIT(app_main_window) {
  return BuildWindow(Scope)->Widget();
}

// The status bar and the busy indicator while a filter runs: the window as it is painted from
// inside the run (a slow script, so that the run keeps the window alive for a while).
ORV_EXHIBIT(app_main_window_running) {
  TMainForm* form = BuildWindow(Scope);
  form->Action(QStringLiteral("Select All"))->Execute();
  // A loop that ends only when stopped: the picture is taken while it runs, then Stop ends it.
  form->SetScriptText(QStringLiteral("var i, j: integer;\r\n"
                                     "begin for i := 1 to 4000000000000 do j := i; end;\r\n"));
  form->Show();
  QPixmap shot;
  QTimer::singleShot(150, form->Widget(), [&] {
    shot = form->Widget()->grab();
    form->Action(QStringLiteral("Stop Script"))->Execute();
  });
  form->Action(QStringLiteral("Run Filter On File"))->Execute();
  auto* label = new QLabel;
  label->setPixmap(shot);
  label->setFixedSize(shot.size());
  return label;
}

ORV_EXHIBIT(app_main_window_after_filter) {
  TMainForm* form = BuildWindow(Scope);
  form->Action(QStringLiteral("Run Filter On File"))->Execute();
  return form->Widget();
}

// A 1,000,000-line part program loaded and the NC view at its last line (Ctrl+End).
ORV_EXHIBIT(app_main_window_nc_million) {
  TMainForm* form = BuildWindow(Scope);
  static QTemporaryDir folder;
  QFile file(folder.path() + QStringLiteral("/million.nc"));
  file.open(QIODevice::WriteOnly);
  QByteArray text;
  text.reserve(1000000 * 24);
  for (int i = 1; i <= 1000000; ++i)
    text += "N" + QByteArray::number(i * 10) + " G01 X" +
            QByteArray::number(i % 400 * 1.5, 'f', 3) + "\r\n";
  file.write(text);
  file.close();
  form->LoadNCFile(file.fileName());
  form->display_filename(file.fileName());
  form->Show();
  form->Memo1->SetFocus();
  form->Memo1->SetCursor(0, form->NCLineCount() - 1);
  QCoreApplication::processEvents();
  return form->Widget();
}

// The "File List" page: the parent folder's row, folders, and two files the user picked.
ORV_EXHIBIT(app_main_window_file_list) {
  TMainForm* form = BuildWindow(Scope);
  form->AdvOfficePager1->SetActivePage(form->AdvOfficePager1->Pages(1));
  TNCFolderList* folder = form->Folder();
  for (int i = 0; i < folder->Count(); ++i)
    if (folder->Entry(i).Name.endsWith(QStringLiteral(".nc"))) folder->SetItemSelected(i, true);
  QCoreApplication::processEvents();
  return form->Widget();
}

ORV_EXHIBIT(app_main_window_form_design) {
  TMainForm* form = BuildWindow(Scope);
  TIDEEngine* engine = form->IDEEngine1;
  TIDEProjectFile* unit = engine->NewFormUnit(slPascal);
  auto* designed = static_cast<TForm*>(unit->Form());
  designed->SetCaption(QStringLiteral("Offset"));
  designed->SetClientWidth(300);
  designed->SetClientHeight(150);
  const auto place = [designed](TControl* Control, const char* Name, int Left, int Top,
                                int Width) {
    Control->SetName(QString::fromLatin1(Name));
    Control->SetParent(designed);
    Control->SetBounds(Left, Top, Width, 25);
    return Control;
  };
  place(new TLabel(designed), "Label1", 16, 20, 70)->SetCaption(QStringLiteral("X offset:"));
  static_cast<TEdit*>(place(new TEdit(designed), "Edit1", 90, 16, 100))
      ->SetText(QStringLiteral("10"));
  place(new TButton(designed), "Button1", 16, 100, 90)->SetCaption(QStringLiteral("Apply"));
  engine->UpdateIDE(unit);
  unit->SetViewMode(vmForm);
  engine->SetSelectedComponent(designed->FindComponent(QStringLiteral("Button1")));
  QCoreApplication::processEvents();
  return form->Widget();
}
