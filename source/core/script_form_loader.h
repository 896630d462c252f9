#pragma once
// Script forms seen from the engine: the interface a script form class offers, and the loader
// that reads a form unit's form text into a live form.
//
// The form class of scripts has no compiled methods, so the reader cannot resolve the handler
// names the form text gives its events. The loader lets each such failure pass, records the
// binding as "Component.Event=Handler" in the form's saved-events list, and once the form's
// state has been read binds every recorded event to the script routine of that name through
// the scripter's event broker. It also holds back "Position" and "BorderStyle" from the saved
// properties until the whole form is read: set early, they would disturb the window.
//
//   TScriptFormLoader loader(form);  // form: an IScriptBasedForm
//   loader.LoadFormResource(script->ScriptInfo()->FormResource(), scripter->LoadFormEvents());

#include "platform/classes/component.h"
#include "platform/classes/object.h"
#include "platform/rtl/types.h"
#include "source/core/script_based_form.h"

namespace orv {

class TStrings;
class TReader;
class TatScript;

class TScriptFormLoader : public TObject {
  ORV_CLASS(TScriptFormLoader, TObject)
public:
  // Installs the loader as the form's read-state handler (removed again with the loader).
  explicit TScriptFormLoader(IScriptBasedForm* AForm);
  ~TScriptFormLoader() override;

  // Reads the form text into the form. ALoadEvents: handler names in the text become saved
  // events bound to script routines; without it they are reading errors, as the platform's
  // reader has them. Errors of the text (EParserError, EReadError ...) propagate.
  void LoadFormResource(const String& AFormRes, bool ALoadEvents);

  // Sets the form's published property AName from its saved text. A property the form does not
  // publish goes to the reader's error handling ("Property %s does not exist"); a value that
  // does not convert raises the conversion's error.
  void ApplySavedProperty(const String& AName, const String& AValue);

  // A set's text ("[akLeft,akTop]") as a mask of its members, bit (value mod 32) each; a text
  // shorter than three characters is the empty set. EPropertyConvertError names an element the
  // set's type does not know.
  static int64_t SetTextToMask(PTypeInfo ASetType, const String& AText);

  // Binds the form's saved events to the run script's routines. While that script compiles, an
  // event whose type no loaded library has an adapter for yet is left for a later call.
  void BindSavedEvents();

private:
  void ReadStateHandler(TObject* Sender);
  void ApplySavedProperties(bool AHeldBack);
  // A failure through the reader's error handling when reading, else raised as EReadError.
  void ReportError(const String& AMessage);

  IScriptBasedForm* FForm;
  String FLastSearchedMethod;
  TReader* FReader = nullptr;
};

// The component and the property a reading error names: "Error reading Button1.OnClick: ..."
// gives Button1 and OnClick (both empty when the message names none).
void SplitFailingProperty(const String& AMessage, String& AComponent, String& AEvent);

// Loads the form text of a form unit into its form (the engine's ScriptFormLoaderHook, which the
// GUI adapter installs): its saved event bindings run the unit's routines; handlers named in
// the text are bound too when the scripter's LoadFormEvents is set.
void LoadScriptFormResource(TatScript* AScript, TComponent* AForm);
// Binds the saved events of a form unit's form once the unit is compiled.
void BindScriptFormEvents(TatScript* AScript, TComponent* AForm);

}  // namespace orv
