// The Controls wrappers that are not mechanical.

#include "bindings/controls_library.h"
#include "platform/gui/graphics.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace binding {

TWinControl* CreationControl = nullptr;
bool NewStyleControls = true;

int32_t ControlTextBuf(TControl* AControl, const String& ABuffer, int32_t ABufSize) {
  if (ABufSize <= 0) return 0;
  const size_t size = std::max<size_t>(size_t(ABufSize), size_t(AControl->GetTextLen()) + 1);
  std::vector<QChar> scratch(std::max<size_t>(size, size_t(ABuffer.size()) + 1));
  std::copy(ABuffer.begin(), ABuffer.end(), scratch.begin());
  return AControl->GetTextBuf(scratch.data(), ABufSize);
}

void PaintToDC(TWinControl* AControl, int32_t ADC, int32_t AX, int32_t AY) {
  if (auto* canvas = static_cast<TCanvas*>(HandleToObject(ADC, TCanvas::StaticClass())))
    AControl->PaintTo(canvas, AX, AY);
}

}  // namespace binding

namespace {

// The class the script named, placed in a foreign parent window.
Variant ParentedControl(TatVirtualMachine* M) {
  const TClass ref = binding::ClassToBuild(M, TWinControl::StaticClass());
  return ObjectToVar(TWinControl::CreateParentedControl(ref, binding::ArgInteger(M, 0)));
}

}  // namespace

void TatControlsLibrary::__TWinControlCreateParented(TatVirtualMachine* M) {
  M->ReturnOutputArg(ParentedControl(M));
}

void TatControlsLibrary::__TWinControlCreateParentedControl(TatVirtualMachine* M) {
  M->ReturnOutputArg(ParentedControl(M));
}

}  // namespace orv
