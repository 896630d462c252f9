// The Forms wrappers that are not mechanical.

#include "bindings/forms_library.h"
#include "platform/gui/dialogs.h"

#include <QImage>

namespace orv {

namespace binding {

TBitmap* FormImage(TCustomForm* AForm) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(AForm->GetFormImage());
  return bitmap.release();
}

int32_t ApplicationMessageBox(const String& AText, const String& ACaption, int32_t AFlags) {
  return MessageBox(AText, ACaption, uint32_t(AFlags));
}

}  // namespace binding

// CreateNew makes a form that reads no form file, of the class the script named where this
// platform can (TForm and TCustomForm); Dummy is 0 when left out.
void TatFormsLibrary::__TCustomFormCreateNew(TatVirtualMachine* M) {
  TComponent* owner = binding::ArgObject<TComponent>(M, 0);
  const int32_t dummy = M->InputArgCount() > 1 ? binding::ArgInteger(M, 1) : 0;
  const TClass ref = binding::ClassToBuild(M, TCustomForm::StaticClass());
  TCustomForm* form = ref->InheritsFrom(TForm::StaticClass())
                          ? new TForm(owner, dummy)
                          : new TCustomForm(owner, dummy);
  try {
    form->AfterConstruction();
  } catch (...) {
    form->Free();
    throw;
  }
  M->ReturnOutputArg(ObjectToVar(form));
}

}  // namespace orv
