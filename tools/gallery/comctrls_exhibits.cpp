// Exhibit of the first common controls: progress bars, track bars with their ticks, and an
// up-down button beside the edit it steps.

#include "tools/gallery/gallery.h"

#include "platform/gui/comctrls.h"

ORV_EXHIBIT(comctrls_bars) {
  using namespace orv;
  auto* form = Scope.Own(new TForm(nullptr, 0));
  form->SetCaption(QStringLiteral("Bars"));
  form->SetBounds(0, 0, 360, 200);
  auto* progress = new TProgressBar(form);
  progress->SetParent(form);
  progress->SetBounds(8, 8, 200, 17);
  progress->SetPosition(60);
  auto* vertical = new TProgressBar(form);
  vertical->SetParent(form);
  vertical->SetOrientation(pbVertical);
  vertical->SetBounds(320, 8, 17, 150);
  vertical->SetPosition(35);
  auto* track = new TTrackBar(form);
  track->SetParent(form);
  track->SetBounds(8, 40, 200, 45);
  track->SetPosition(7);
  auto* both = new TTrackBar(form);
  both->SetParent(form);
  both->SetBounds(8, 90, 200, 45);
  both->SetMax(20);
  both->SetFrequency(5);
  both->SetTickMarks(tmBoth);
  both->SetPosition(12);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(220, 40, 60, 21);
  auto* updown = new TUpDown(form);
  updown->SetParent(form);
  updown->SetBounds(280, 40, 17, 21);
  updown->SetMax(5000);
  updown->SetAssociate(edit);
  updown->SetPosition(1200);
  return form->Widget();
}
