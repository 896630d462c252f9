// Arbitrary bytes as a form file (text, or binary when they begin with "TPF0") read into a form
// of the GUI layer's controls, which is then shown, scaled and painted offscreen. Sizes and
// positions of any value, from bounds, constraints, alignment, anchors and auto-size, are held to
// what the platform can show and painting stays within what is visible: bad input ends in one of
// the platform's exceptions, never in a crash, a hang or an unbounded allocation. The form's Tag
// and HelpContext, when set, are the factor it is scaled by, so that scaling gets any value too.

#include "platform/classes/filer.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/grids.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/exceptions.h"

#include <QApplication>
#include <QWidget>
#include <cstddef>
#include <cstdint>

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at exit Qt's own statics may already be gone.
  [[maybe_unused]] static auto* app = new QApplication(*argc, *argv);
  RegisterStdControls();
  RegisterStdListControls();
  RegisterExtControls();
  RegisterButtonControls();
  RegisterGridControls();
  RegisterComControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QByteArray binary = bytes;
  if (!bytes.startsWith("TPF0")) {
    try {
      binary = ObjectTextToBinary(String::fromUtf8(bytes));
    } catch (const Exception&) {
      return 0;
    }
  }
  auto* form = new TForm(nullptr, 0);
  try {
    ReadForm(form, binary);
    form->Show();
    if (form->Tag() != 0 && form->HelpContext() != 0)
      form->ScaleBy(form->Tag(), form->HelpContext());
    form->Canvas()->TextOut(form->ClientWidth() / 2, form->ClientHeight() / 2, QStringLiteral("x"));
    form->Widget()->repaint();
    QCoreApplication::processEvents();
  } catch (const Exception&) {
  }
  form->Free();
  return 0;
}
