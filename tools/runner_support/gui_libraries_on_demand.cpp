#include "tools/runner_support/gui_libraries_on_demand.h"

#include "app/start/core_script_libraries.h"
#include "bindings/libraries/binding_library_names.h"
#include "platform/rtl/exceptions.h"
#include "source/core/script_library.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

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

// The module lies beside the program that loads it.
String GuiModulePath() {
  const String program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  return QFileInfo(program).absolutePath() + QStringLiteral("/" ORV_GUI_MODULE);
}

bool LoadGuiLibraries(const String& AName) {
  static bool loaded = false;
  if (loaded || !IsBindingLibraryName(AName)) return false;
  const String path = GuiModulePath();
  void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  const char* problem = module ? nullptr : dlerror();
  using TRegister = void (*)(int*, char**);
  auto registerLibraries =
      module ? reinterpret_cast<TRegister>(dlsym(module, "OrvRegisterGuiLibraries")) : nullptr;
  if (module && !registerLibraries) problem = dlerror();
  if (!registerLibraries)
    throw Exception(QStringLiteral("Cannot load library %1: the GUI libraries (%2) failed to "
                                   "load: %3")
                        .arg(AName, path, QString::fromLocal8Bit(problem ? problem : "")));
  loaded = true;
  static int noArguments = 0;
  static char* noArgument[] = {nullptr};
  registerLibraries(ArgumentCount ? ArgumentCount : &noArguments,
                    Arguments ? Arguments : noArgument);
  return true;
}

}  // namespace

void RegisterLibrariesWithGuiOnDemand(int& argc, char** argv) {
  ArgumentCount = &argc;
  Arguments = argv;
  RegisterCoreScriptLibraries();
  SetLibraryProvider(&LoadGuiLibraries);
}

}  // namespace orv::tools
