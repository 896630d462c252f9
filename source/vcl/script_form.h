#pragma once
// TScriptForm: the form class of form scripts. A form made by a script ("TForm1.Create(...)")
// runs its own copy of the form unit's code, with the form as Self, and reads the unit's form
// text through the form loader, its events bound to the script's routines. A form made with the
// owner alone is a template (the form unit's own, from which the script's form class is
// defined): it stays invisible after its form text is read.
//
// While its script is paused in the debugger and the form is shown modally, F7, F8 and F9 drive
// the debugger (trace into, step over, run) instead of reaching the form.

#include "platform/gui/forms.h"
#include "source/core/script_form_loader.h"

namespace orv {

class TStrings;
class TatScript;
class TatVirtualMachine;

// The class library's failed assertion (the form factory's, for a script form class that is not
// a TScriptForm).
ORV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

class TScriptForm : public TForm, public IScriptBasedForm {
  ORV_CLASS(TScriptForm, TForm)
public:
  // A template form (what the class reference's plain constructor makes, unless the factory
  // is making a form for a machine).
  explicit TScriptForm(TComponent* AOwner);
  // A form of the script running on AMachine: the script's run-time error "IScriptBasedForm not
  // found in ScriptFormClass" when the class does not offer the interface, else the machine's
  // errors of making the form's script and the form text's reading errors.
  TScriptForm(TComponent* AOwner, TatVirtualMachine* AMachine);
  // A form without form text, neither template nor scripted.
  TScriptForm(TComponent* AOwner, int Dummy);
  ~TScriptForm() override;
  void AfterConstruction() override;

  // Makes a form of AClass (TScriptForm or a descendant) for the script running on AMachine.
  static TScriptForm* CreateForMachine(TClass AClass, TComponent* AOwner,
                                       TatVirtualMachine* AMachine);

  // ---- IScriptBasedForm ----
  TatScript* GetScript() override { return RunScript(); }
  TStrings* GetSaveProps() override { return FSaveProps; }
  TStrings* GetSaveEvents() override { return FSaveEvents; }
  TComponent* GetForm() override { return this; }
  TatScript* GetRunScript() override { return RunScript(); }
  void SetRunScript(TatScript* AScript) override;
  void SetOnReadState(const TNotifyEvent& AHandler) override { FOnReadState = AHandler; }

  // The form's own script (freed with the form); nil once its scripter has freed it.
  TatScript* RunScript() const;
  TatScript* DesignScript() const { return FDesignScript; }
  void SetDesignScript(TatScript* AScript) { FDesignScript = AScript; }
  TStrings* SaveProps() const { return FSaveProps; }
  void SetSaveProps(TStrings* Value);
  TStrings* SaveEvents() const { return FSaveEvents; }
  void SetSaveEvents(TStrings* Value);
  bool TemplateForm() const { return FTemplateForm; }

  bool IsShortCut(TWMKey& Message) override;

protected:
  void ReadState(TReader* Reader) override;
  void VisibleChanging() override;

private:
  void CreateLists();
  void LoadForMachine(TatVirtualMachine* AMachine);

  // By handle: the scripter may free the script before the form goes.
  int FRunScript = 0;
  TatScript* FDesignScript = nullptr;
  TStrings* FSaveProps = nullptr;
  TStrings* FSaveEvents = nullptr;
  TNotifyEvent FOnReadState;
  bool FTemplateForm = false;
  TatVirtualMachine* FPendingMachine = nullptr;
};

// The script form factory of the GUI adapter: forms of the scripter's script form class.
class TVCLScriptFormFactory : public TObject {
  ORV_CLASS(TVCLScriptFormFactory, TObject)
public:
  // The scripter's ScriptFormClass must descend from TScriptForm (else EAssertionFailed
  // "Assertion failure").
  TComponent* CreateScriptForm(TComponent* AOwner, TatVirtualMachine* AMachine);
};

}  // namespace orv
