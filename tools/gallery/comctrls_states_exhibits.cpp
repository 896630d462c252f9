// Exhibit of common controls in their states: a wide report with fitted columns scrolled
// sideways, a header with its sections reordered, progress bars in error and paused, and a
// track bar with its selection band.

#include "tools/gallery/gallery.h"

#include "platform/classes/strings.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/comctrls_listview.h"
#include "platform/gui/comctrls_tabs.h"

ORV_EXHIBIT(comctrls_states) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("States"));
  form->SetBounds(0, 0, 420, 300);
  auto* header = new THeaderControl(form);
  header->SetParent(form);
  header->SetBounds(8, 8, 400, 22);
  header->SetDragReorder(true);
  for (const char* text : {"Section 1", "Section 2", "Section 3"}) {
    THeaderSection* s = header->Sections()->Add();
    s->SetText(QString::fromLatin1(text));
    s->SetWidth(110);
  }
  // As a drag of the first section to the end leaves them.
  header->Sections()->Items(0)->SetIndex(2);
  auto* report = new TListView(form);
  report->SetParent(form);
  report->SetBounds(8, 38, 260, 140);
  report->SetViewStyle(vsReport);
  for (auto [caption, width] : {std::pair{"Word", ColumnTextWidth}, {"Meaning", 180},
                                {"Unit", ColumnHeaderWidth}}) {
    TListColumn* c = report->Columns()->Add();
    c->SetCaption(QString::fromLatin1(caption));
    c->SetWidth(width);
  }
  for (auto [w, v, u] : {std::tuple{"G01 X10", "linear move", "mm"}, {"S1200", "spindle speed",
                                                                      "rpm"},
                         {"F250", "feed rate", "mm/min"}, {"T7 M06", "tool change", ""}}) {
    TListItem* item = report->Items()->Add();
    item->SetCaption(QString::fromLatin1(w));
    item->SubItems()->Add(QString::fromLatin1(v));
    item->SubItems()->Add(QString::fromLatin1(u));
  }
  report->Scroll(40, 0);
  int top = 190;
  for (TProgressBarState state : {pbsNormal, pbsError, pbsPaused}) {
    auto* bar = new TProgressBar(form);
    bar->SetParent(form);
    bar->SetBounds(8, top, 260, 17);
    bar->SetPosition(65);
    bar->SetState(state);
    top += 24;
  }
  auto* track = new TTrackBar(form);
  track->SetParent(form);
  track->SetBounds(280, 38, 130, 45);
  track->SetSelStart(3);
  track->SetSelEnd(7);
  track->SetPosition(5);
  return form->Widget();
}
