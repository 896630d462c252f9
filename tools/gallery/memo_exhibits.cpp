// Exhibits of the code editor: a Pascal script with a breakpoint, the execution point, a
// collapsed region and the completion list open; the NC view's plain mode; the editor's own
// find and replace windows, a word's tool-tip, the completion list with its kind pictures, the
// gutter numbering every ten lines, the editor under two application styles, with the 3-D
// frame and under a dark palette.

#include "tools/gallery/gallery.h"

#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/hints.h"
#include "platform/gui/images.h"
#include "source/memo/control/memo_adv_replace_dialog.h"
#include "source/memo/control/memo_app_styler.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_styler.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace {

const char* const PascalScript[] = {
    "program Drilling;",
    "{ Drills a row of holes }",
    "var",
    "  I, Count: Integer;",
    "",
    "procedure Log(const Text: string);",
    "begin",
    "  ShowMessage('Hole: ' + Text);",
    "end;",
    "",
    "function Depth(Hole: Integer): Double;",
    "begin",
    "  Result := 2.5 * Hole; // millimetres",
    "end;",
    "",
    "begin",
    "  Count := 12;",
    "  for I := 1 to Count do",
    "  begin",
    "    Log(IntToStr(I));",
    "    Depth(I).",
    "  end;",
    "end.",
};

}  // namespace

ORV_EXHIBIT(memo_pascal_editor) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 560, 380);
  auto* styler = Scope.Own(new TScrPascalMemoStyler(nullptr));
  styler->AutoCompletion()->Add(QStringLiteral("function Depth(Hole: Integer): Double"));
  styler->AutoCompletion()->Add(QStringLiteral("procedure Log(const Text: string)"));
  styler->AutoCompletion()->Add(QStringLiteral("var Count: Integer"));
  styler->AutoCompletion()->Add(QStringLiteral("function IntToStr(Value: Integer): string"));
  auto* memo = new TScrMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetSyntaxStyles(styler);
  QStringList text;
  for (const char* line : PascalScript) text << QString::fromUtf8(line);
  memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  memo->Core()->CodeFolding().SetEnabled(true);
  memo->Core()->SetExpandNode(10, false);
  memo->Core()->SetBreakPoint(16, true);
  memo->Core()->SetExecutable(17, true);
  memo->Core()->SetExecutable(19, true);
  memo->Settings().ActiveLineSettings.ShowActiveLine = true;
  memo->Settings().ActiveLineSettings.ShowActiveLineIndicator = true;
  memo->SetActiveLine(17);
  form->Show();
  memo->SetCursor(int(QString::fromUtf8(PascalScript[20]).size()), 20);
  memo->ShowCompletionList();
  QCoreApplication::processEvents();
  return form->Widget();
}

namespace {
// An NC view as the main window shows one: no styler, the caret's line highlighted.
orv::TScrMemo* NCViewMemo(orv::gallery::TScope& Scope) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 480, 240);
  auto* memo = new TScrMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetUseStyler(false);
  memo->SetActiveLineAtCursor(true);
  memo->Settings().ActiveLineSettings.ShowActiveLine = true;
  memo->Settings().ActiveLineSettings.ActiveLineColor = clSkyBlue;
  memo->Settings().ActiveLineSettings.ActiveLineTextColor = clBlack;
  return memo;
}
}  // namespace

ORV_EXHIBIT(memo_nc_view) {
  using namespace orv;
  auto* memo = NCViewMemo(Scope);
  auto* form = GetParentForm(memo);
  memo->Lines()->Clear();
  for (int i = 0; i < 400; ++i)
    memo->Lines()->Add(QStringLiteral("N%1 G01 X%2 Y%3 F200")
                           .arg((i + 1) * 10)
                           .arg(i * 1.5, 0, 'f', 3)
                           .arg(100 - i * 0.25, 0, 'f', 3));
  form->Show();
  memo->SetCursor(0, 5);
  QCoreApplication::processEvents();
  return form->Widget();
}

// A 1,000,000-line NC program at its end: the gutter holds the seven-digit numbers.
ORV_EXHIBIT(memo_nc_view_million) {
  using namespace orv;
  auto* memo = NCViewMemo(Scope);
  auto* form = GetParentForm(memo);
  QByteArray text;
  text.reserve(1000000 * 24);
  for (int i = 0; i < 1000000; ++i)
    text += "N" + QByteArray::number((i + 1) * 10) + " G01 X" +
            QByteArray::number(i % 400 * 1.5, 'f', 3) + "\r\n";
  memo->Lines()->LoadFromBytes(text);
  form->Show();
  memo->SetCursor(0, memo->Lines()->Count() - 1);
  QCoreApplication::processEvents();
  return form->Widget();
}

// ---- the editor's own find and replace windows --------------------------------------------------

ORV_EXHIBIT(memo_find_dialog) {
  using namespace orv;
  auto* dialog = Scope.Own(new TAdvFindDialog(nullptr));
  dialog->SetUILanguage(TFindUILanguage::Defaults());
  auto visible = dialog->VisibleOptions();
  visible.Include(TAdvFindDialog::fdovMore);
  visible.Include(TAdvFindDialog::fdovSetMarker);
  dialog->SetVisibleOptions(visible);
  auto options = dialog->Options();
  options.Include(TAdvFindDialog::fdoWholeWordOnly);
  dialog->SetOptions(options);
  dialog->FindList()->Add(QStringLiteral("Depth"));
  dialog->FindList()->Add(QStringLiteral("Count"));
  dialog->SetFindText(QStringLiteral("Depth"));
  dialog->Execute();
  QCoreApplication::processEvents();
  return dialog->Frm()->Widget();
}

ORV_EXHIBIT(memo_replace_dialog) {
  using namespace orv;
  auto* dialog = Scope.Own(new TAdvReplaceDialog(nullptr));
  dialog->SetUILanguage(TReplaceUILanguage::Defaults());
  dialog->SetFindText(QStringLiteral("G00"));
  dialog->SetReplaceText(QStringLiteral("G01"));
  dialog->Execute();
  QCoreApplication::processEvents();
  return dialog->Frm()->Widget();
}

namespace {

// An editor on a form, showing the drilling script with the Pascal styler.
orv::TScrMemo* ScriptEditor(orv::gallery::TScope& Scope, int Width, int Height) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, Width, Height);
  auto* styler = Scope.Own(new TScrPascalMemoStyler(nullptr));
  auto* memo = new TScrMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetSyntaxStyles(styler);
  QStringList text;
  for (const char* line : PascalScript) text << QString::fromUtf8(line);
  memo->Lines()->SetText(text.join(QStringLiteral("\r\n")));
  return memo;
}

struct TWordHints : orv::TObject {
  void Word(orv::TObject*, int, int, const orv::String& Value, orv::String& Hint, bool& Show) {
    Show = Value == QLatin1String("Depth");
    Hint = QStringLiteral("function Depth(Hole: Integer): Double");
  }
};

}  // namespace

// The tool-tip of a word under the mouse, drawn over the editor where it shows.
ORV_EXHIBIT(memo_word_tooltip) {
  using namespace orv;
  TScrMemo* memo = ScriptEditor(Scope, 460, 260);
  auto* hints = Scope.Own(new TWordHints);
  memo->OnHintForWord = Bind<&TWordHints::Word>(hints);
  memo->SetShowHint(true);
  TForm* form = static_cast<TForm*>(memo->Owner());
  form->Show();
  QCoreApplication::processEvents();
  // "Depth" in "function Depth(Hole: Integer): Double;" (a line without a comment).
  const TRect row = memo->RowRect(memo->LineToRow(10));
  const TPoint at = memo->ClientToScreen(
      TPoint(memo->GetTextRect().Left + 2 + 11 * memo->CellWidth(), row.Top + 4));
  Application->ShowHintFor(memo, at);
  THintWindow* tip = Application->HintWindow();
  QImage picture = form->Widget()->grab().toImage();
  if (tip && tip->Active()) {
    const TPoint origin = form->ClientToScreen(TPoint(0, 0));
    QPainter painter(&picture);
    painter.drawImage(tip->Left() - origin.X, tip->Top() - origin.Y,
                      tip->Widget()->grab().toImage());
  }
  Application->HideHint();
  auto* bitmap = Scope.Own(new TBitmap());
  bitmap->SetImage(picture);
  return Scope.Show(bitmap);
}

ORV_EXHIBIT(memo_completion_images) {
  using namespace orv;
  TScrMemo* memo = ScriptEditor(Scope, 520, 330);
  TStringList* words = memo->SyntaxStyles()->AutoCompletion();
  words->Clear();
  const std::pair<const char*, intptr_t> entries[] = {
      {"var Count: Integer", 1},          {"property Caption: string", 2},
      {"event OnClick: TNotifyEvent", 3}, {"method Refresh", 4},
      {"function Depth(Hole: Integer): Double", 5}, {"procedure Log(const Text: string)", 6}};
  for (const auto& [text, kind] : entries)
    words->AddObject(QString::fromLatin1(text), reinterpret_cast<TObject*>(kind));
  memo->Settings().AutoCompletion.ShowImages = true;
  memo->Settings().AutoCompletion.Height = 110;
  TForm* form = static_cast<TForm*>(memo->Owner());
  form->Show();
  memo->SetCursor(0, 9);  // an empty line: every entry is offered
  memo->ShowCompletionList();
  QCoreApplication::processEvents();
  return form->Widget();
}

// Numbers every 10 lines with ticks between, the caret line numbered, bookmarks (one with its
// number) and modified lines.
ORV_EXHIBIT(memo_gutter_every_ten) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 420, 420);
  auto* memo = new TScrMemo(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetUseStyler(false);
  memo->Settings().Gutter.LineNumberAt = 10;
  memo->Lines()->Clear();
  for (int i = 0; i < 60; ++i)
    memo->Lines()->Add(QStringLiteral("N%1 G01 X%2 F300").arg((i + 1) * 10).arg(i * 2.5, 0, 'f', 1));
  memo->Core()->SetBookmark(4, true);
  memo->Core()->SetBookmarkIndex(12, 3);
  memo->Core()->ShowModified = true;
  memo->Core()->SetModifiedStateInt(7, lmModified);
  memo->Core()->SetModifiedStateInt(8, lmSaved);
  form->Show();
  memo->SetCursor(0, 16);
  QCoreApplication::processEvents();
  return form->Widget();
}

namespace {

// A form with an editor and a form styler that an application styler drives.
QWidget* StyledEditor(orv::gallery::TScope& Scope, orv::TVeskarnStyle Style) {
  using namespace orv;
  TScrMemo* memo = ScriptEditor(Scope, 420, 220);
  TForm* form = static_cast<TForm*>(memo->Owner());
  auto* formStyler = new TScrFormStyler(form);
  auto* appStyler = Scope.Own(new TScrAppStyler(nullptr));
  formStyler->SetAppStyle(appStyler);
  appStyler->SetStyle(Style);
  form->Show();
  memo->SetCursor(0, 6);
  QCoreApplication::processEvents();
  return form->Widget();
}

}  // namespace

ORV_EXHIBIT(memo_app_style_office2003_blue) {
  return StyledEditor(Scope, orv::tsOffice2003Blue);
}

ORV_EXHIBIT(memo_app_style_office2019_black) {
  return StyledEditor(Scope, orv::tsOffice2019Black);
}

// The 3-D frame: two pixels of sunken edge and the gutter's second, white line.
ORV_EXHIBIT(memo_ctl3d) {
  using namespace orv;
  TScrMemo* memo = ScriptEditor(Scope, 420, 220);
  memo->SetCtl3D(true);
  memo->Core()->SetBreakPoint(16, true);
  auto* form = static_cast<TForm*>(memo->Owner());
  form->Show();
  memo->SetCursor(0, 6);
  QCoreApplication::processEvents();
  return form->Widget();
}

namespace {

// Puts the application's palette back when the exhibit has been rendered.
struct TPaletteRestorer : orv::TObject {
  ~TPaletteRestorer() override {
    QApplication::setPalette(QApplication::style()->standardPalette());
  }
};

}  // namespace

// A dark palette set while the program runs: the editor takes its background, text,
// selection, frame and gutter colours from it at once.
ORV_EXHIBIT(memo_dark_palette) {
  using namespace orv;
  TScrMemo* memo = ScriptEditor(Scope, 420, 220);
  auto* form = static_cast<TForm*>(memo->Owner());
  form->Show();
  memo->SetCursor(0, 6);
  memo->Core()->SetSelStart(memo->Core()->TextFromPos(2, 7));
  memo->Core()->SetSelLength(12);
  Scope.Own(new TPaletteRestorer);
  QPalette dark = QApplication::style()->standardPalette();
  const std::pair<QPalette::ColorRole, QColor> roles[] = {
      {QPalette::Window, QColor(0x2D, 0x2D, 0x30)}, {QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0)},
      {QPalette::Base, QColor(0x1E, 0x1E, 0x1E)},   {QPalette::Text, QColor(0xDC, 0xDC, 0xDC)},
      {QPalette::Mid, QColor(0x3F, 0x3F, 0x46)},    {QPalette::Button, QColor(0x3C, 0x3C, 0x3C)},
      {QPalette::Highlight, QColor(0x26, 0x4F, 0x78)}, {QPalette::HighlightedText, Qt::white}};
  for (const auto& [role, color] : roles) dark.setColor(role, color);
  QApplication::setPalette(dark);
  QCoreApplication::processEvents();
  return form->Widget();
}
