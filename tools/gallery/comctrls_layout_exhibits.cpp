// Exhibit of common controls laying out their parts: a multi-line tab strip whose rows fill the
// width with a highlighted page, icons arranged in columns from the left and scrolled sideways,
// and a status bar in the screen's message font.

#include "tools/gallery/gallery.h"

#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"

ORV_EXHIBIT(comctrls_layout) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Layout"));
  form->SetBounds(0, 0, 440, 330);
  auto* pages = new TPageControl(form);
  pages->SetParent(form);
  pages->SetBounds(8, 8, 220, 110);
  pages->SetMultiLine(true);
  for (const char* caption : {"Feed", "Spindle speed", "Tool", "Coolant", "Offsets", "Z"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(QString::fromLatin1(caption));
    sheet->SetPageControl(pages);
  }
  pages->SetActivePageIndex(0);
  pages->Pages(2)->SetHighlighted(true);
  auto* icons = new TListView(form);
  icons->SetParent(form);
  icons->SetBounds(8, 126, 420, 160);
  icons->SetViewStyle(vsIcon);
  icons->IconOptions()->SetArrangement(iaLeft);
  for (int i = 1; i <= 40; ++i)
    icons->Items()->Add()->SetCaption(QStringLiteral("O%1").arg(1000 + i));
  icons->Scroll(38, 0);
  auto* status = new TStatusBar(form);
  status->SetParent(form);
  status->SetSimplePanel(true);
  status->SetSimpleText(QStringLiteral("Ready"));
  return form->Widget();
}
