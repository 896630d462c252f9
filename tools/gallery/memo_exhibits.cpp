// Exhibits of the code editor: a Pascal script with a breakpoint, the execution point, a
// collapsed region and the completion list open; and the NC view's plain mode.

#include "tools/gallery/gallery.h"

#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "source/memo/control/memo_control.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_styler.h"

#include <QCoreApplication>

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

ORV_EXHIBIT(memo_nc_view) {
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
