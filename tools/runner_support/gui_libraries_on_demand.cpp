#include "tools/runner_support/gui_libraries_on_demand.h"

#include "app/start/core_script_libraries.h"
#include "bindings/libraries/binding_library_names.h"
#include "platform/classes/object.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/modules.h"
#include "source/core/script_form_provider.h"
#include "source/core/script_library.h"

namespace orv::tools {

namespace {

int* ArgumentCount = nullptr;
char** Arguments = nullptr;

bool IsBindingLibraryName(const String& AName) {
  for (std::string_view name : BindingLibraryNames)
    if (AName.compare(QLatin1String(name.data(), qsizetype(name.size())),
                      Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Loads the module beside the program the first time, registering what it holds, and gives its
// entry of that name. AWhat is what the script asked for, for the error when the module cannot
// be loaded.
void* GuiModuleEntry(const char* AEntry, const String& AWhat) {
  static void* module = nullptr;
  const auto fail = [&AWhat](const Exception& AProblem) {
    throw Exception(QStringLiteral("%1: the GUI libraries (%2) failed to load: %3")
                        .arg(AWhat, ProgramFolder() + QStringLiteral("/" ORV_GUI_MODULE),
                             AProblem.Message()));
  };
  if (!module) {
    using TRegister = void (*)(int*, char**);
    TRegister registerLibraries = nullptr;
    void* loaded = nullptr;
    try {
      registerLibraries = reinterpret_cast<TRegister>(LoadModuleBesideProgram(
          QStringLiteral(ORV_GUI_MODULE), "OrvRegisterGuiLibraries", &loaded));
    } catch (const Exception& e) {
      fail(e);
    }
    module = loaded;
    static int noArguments = 0;
    static char* noArgument[] = {nullptr};
    registerLibraries(ArgumentCount ? ArgumentCount : &noArguments,
                      Arguments ? Arguments : noArgument);
  }
  try {
    return ModuleEntry(module, AEntry);
  } catch (const Exception& e) {
    fail(e);
  }
  return nullptr;
}

// Starts the GUI once: the application and, when asked, the script forms. True when this call
// loaded the module.
bool StartGui(const String& AWhat, bool AScriptForms) {
  static bool started = false, scriptForms = false;
  if (started && (scriptForms || !AScriptForms)) return false;
  using TStart = void (*)(int);
  reinterpret_cast<TStart>(GuiModuleEntry("OrvStartGui", AWhat))(AScriptForms ? 1 : 0);
  started = true;
  scriptForms = scriptForms || AScriptForms;
  return true;
}

bool LoadGuiLibrary(const String& AName) {
  if (!IsBindingLibraryName(AName)) return false;
  static bool loaded = false;
  if (loaded) return false;
  GuiModuleEntry("OrvRegisterGuiLibraries", QStringLiteral("Cannot load library %1").arg(AName));
  loaded = true;
  return true;
}

// A form file read while its unit compiles names its components' classes before any uses
// clause has loaded the module.
bool LoadGuiClass(const String& AName) {
  return StartGui(QStringLiteral("Class %1 not found").arg(AName), false);
}

// A form unit needs the script form class, before any uses clause has loaded the module.
bool StartScriptForms() {
  return StartGui(QStringLiteral("Cannot create the script's form"), true);
}

}  // namespace

void RegisterLibrariesWithGuiOnDemand(int& argc, char** argv) {
  ArgumentCount = &argc;
  Arguments = argv;
  RegisterCoreScriptLibraries();
  SetLibraryProvider(&LoadGuiLibrary);
  SetClassProvider(&LoadGuiClass);
  SetScriptFormProvider(&StartScriptForms);
}

}  // namespace orv::tools
