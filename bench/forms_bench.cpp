// A form of 1,000 controls (250 windowed panels, each holding three non-windowed shapes):
// the time to create and show it, to lay it out again after a resize, and to paint it whole.
// Runs offscreen unless a platform is chosen.

#include "platform/gui/forms.h"

#include <QTest>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

class TBenchPanel : public TCustomControl {
  ORV_CLASS(TBenchPanel, TCustomControl)
public:
  explicit TBenchPanel(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    Canvas()->TextOut(2, 2, Caption());
  }
};

class TBenchShape : public TGraphicControl {
  ORV_CLASS(TBenchShape, TGraphicControl)
public:
  explicit TBenchShape(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->Rectangle(ClientRect());
  }
};

// 250 panels with 3 shapes each give 250 * (1 + 3) = 1000 controls, the form itself not counted.
constexpr int Panels = 250;
constexpr int ShapesPerPanel = 3;

// Returns the form not yet shown. The form is passed as owner to every control, and callers free
// only the form.
TForm* BuildForm() {
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(0, 0, 1000, 800);
  // Alignment is held back while the controls are added, so the layout is not redone for each one;
  // EnableAlign below must balance this call.
  form->DisableAlign();
  for (int i = 0; i < Panels; ++i) {
    auto* panel = new TBenchPanel(form);
    // 25 columns of 40 by 10 rows of 80 fill the 1000 x 800 bounds. Panel 26 lands at left 40, top
    // 80.
    panel->SetBounds((i % 25) * 40, (i / 25) * 80, 38, 78);
    panel->SetCaption(QString::number(i));
    // Gives each panel its own colour; from i = 64 on the sum carries into the next byte, giving
    // 0x00C0C100.
    panel->SetColor(TColor(0x00C0C0C0 + i));
    // These 25 panels are anchored on both sides, so a change of the form's width changes theirs
    // too.
    if (i % 10 == 0) panel->SetAnchors({akLeft, akTop, akRight});
    panel->SetParent(form);
    for (int j = 0; j < ShapesPerPanel; ++j) {
      auto* shape = new TBenchShape(form);
      // Tops are 16, 36 and 56, below the caption; the last shape ends at 72, inside the panel's
      // 78.
      shape->SetBounds(4, 16 + 20 * j, 30, 16);
      shape->SetColor(clYellow);
      shape->SetParent(panel);
    }
  }
  form->EnableAlign();
  return form;
}

void ShowAndWait(TForm* form) {
  form->Show();
  // A timeout only warns, and the benchmark carries on.
  if (!QTest::qWaitForWindowExposed(form->Widget())) qWarning("form not exposed");
  QCoreApplication::processEvents();
}

void BM_CreateAndShowForm1000(benchmark::State& State) {
  for (auto _ : State) {
    TForm* form = BuildForm();
    ShowAndWait(form);
    // Freeing the form and handling the events that follow stay out of the measured time.
    State.PauseTiming();
    form->Free();
    QCoreApplication::processEvents();
    State.ResumeTiming();
  }
  State.counters["controls"] = Panels * (1 + ShapesPerPanel);
}
BENCHMARK(BM_CreateAndShowForm1000)->Unit(benchmark::kMillisecond);

void BM_PaintForm1000(benchmark::State& State) {
  TForm* form = BuildForm();
  ShowAndWait(form);
  for (auto _ : State) {
    form->Invalidate();
    for (int i = 0; i < form->ControlCount(); ++i) form->Controls(i)->Invalidate();
    // Paints at once, within the timed iteration, rather than waiting for the event loop.
    form->Widget()->repaint();
  }
  form->Free();
}
BENCHMARK(BM_PaintForm1000)->Unit(benchmark::kMillisecond);

void BM_ResizeRealignForm1000(benchmark::State& State) {
  TForm* form = BuildForm();
  ShowAndWait(form);
  int w = 1000;
  for (auto _ : State) {
    // Alternates between 1100 and 1000 so that each iteration really changes the size.
    w = w == 1000 ? 1100 : 1000;
    form->SetBounds(0, 0, w, 800);
  }
  form->Free();
}
BENCHMARK(BM_ResizeRealignForm1000)->Unit(benchmark::kMillisecond);

}  // namespace

ORV_IMPLEMENT_CLASS(TBenchPanel, "Bench")
ORV_IMPLEMENT_CLASS(TBenchShape, "Bench")
