#pragma once
// A program that keeps the script forms out of its start (the form class, its controls and the
// GUI application live in a module loaded on demand) sets a provider: a form unit run by a
// scripter without a script form class asks it first. The provider installs the forms (the
// default script form class and form factory) and returns whether it did; its errors reach the
// script.

#include "platform/classes/object.h"

namespace orv {

class TatCustomScripter;

using TScriptFormProvider = bool (*)();
void SetScriptFormProvider(TScriptFormProvider AProvider);

// The scripter's script form class, after asking the provider for the default one when it has
// none; raises "DefaultScriptFormClass class not specified ..." when there is still none.
TClass RequireScriptFormClass(TatCustomScripter& AScripter);
// Asks the provider, when the form factory is not installed yet; false when it is still missing.
bool ProvideScriptForms();

}  // namespace orv
