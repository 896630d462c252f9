#pragma once
// TatScriptFormsLibrary: what a form script needs of its form, loaded automatically: Show,
// ShowModal, Close, Hide and Release, and ModalResult, on every form class. Where the Forms
// binding library is registered (programs that link the bindings) it loads that library instead,
// which offers these members and the rest of the form classes'.

#include "source/core/script_library.h"

namespace orv {

class TatScriptFormsLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatScriptFormsLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("ScriptForms"); }

  void Init() override;

private:
  void __Show(TatVirtualMachine* AMachine);
  void __ShowModal(TatVirtualMachine* AMachine);
  void __Close(TatVirtualMachine* AMachine);
  void __Hide(TatVirtualMachine* AMachine);
  void __Release(TatVirtualMachine* AMachine);
  void __GetModalResult(TatVirtualMachine* AMachine);
  void __SetModalResult(TatVirtualMachine* AMachine);
};

}  // namespace orv
