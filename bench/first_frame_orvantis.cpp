// The program's start as orvantis makes it, to the first frame of its main window (see
// first_frame.h).

#include "app/gui/host_start.h"
#include "app/gui/main_form.h"
#include "bench/first_frame.h"
#include "platform/gui/forms.h"
#include "source/vcl/scripter_init.h"

using namespace orv;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TFirstFrameWatch watch;
  app.installEventFilter(&watch);
  InitializeHostScripting();
  Application->SetTitle(QStringLiteral("Quandor Orvantis"));
  TMainForm* mainForm = nullptr;
  Application->CreateForm(mainForm);
  Application->Run();
  return 1;
}
