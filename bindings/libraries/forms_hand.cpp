// The Forms wrappers that are not mechanical.

#include "bindings/forms_library.h"
#include "bindings/windows_library.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/scope_guard.h"

#include <QImage>
#include <memory>

namespace orv {

Variant TatEventValue<Exception*>::ToVariant(Exception* AValue) {
  thread_local std::unique_ptr<sysobj::Exception> last;
  if (!AValue) return ObjectToVar(nullptr);
  last = std::make_unique<sysobj::Exception>(AValue->Message());
  return ObjectToVar(last.get());
}

Variant TatEventValue<TMsg>::ToVariant(const TMsg& AValue) {
  thread_local std::unique_ptr<tagMSGWrapper> last;
  last = std::make_unique<tagMSGWrapper>(win::WinMsgOf(AValue));
  return ObjectToVar(last.get());
}

// A wrapper a nested message has replaced meanwhile names nothing any more: the message stays
// as it is.
void TatEventValue<TMsg>::FromVariant(const Variant& AValue, TMsg& ATarget) {
  auto* wrapper = static_cast<tagMSGWrapper*>(
      HandleToObject(VarToInteger(AValue), tagMSGWrapper::StaticClass()));
  if (!wrapper) return;
  ATarget.message = wrapper->message;
  ATarget.wParam = int32_t(wrapper->wParam);
  ATarget.lParam = wrapper->lParam;
}

namespace binding {

TBitmap* FormImage(TCustomForm* AForm) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetImage(AForm->GetFormImage());
  return bitmap.release();
}

int32_t ApplicationMessageBox(const String& AText, const String& ACaption, int32_t AFlags) {
  return MessageBox(AText, ACaption, uint32_t(AFlags));
}

void ShowScriptException(TApplication* AApplication, sysobj::Exception* AException) {
  if (!AException) return;
  Exception error(AException->Message());
  AApplication->ShowException(&error);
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
  auto drop = ScopeExit([form] { form->Free(); });
  form->AfterConstruction();
  drop.Dismiss();
  M->ReturnOutputArg(ObjectToVar(form));
}

}  // namespace orv
