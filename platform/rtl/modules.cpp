#include "platform/rtl/modules.h"

#include "platform/rtl/exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace orv {

namespace {

[[noreturn]] void ThrowLoadError() {
  const char* problem = dlerror();
  throw Exception(QString::fromLocal8Bit(problem ? problem : "unknown reason"));
}

}  // namespace

String OtherInterfaceReason(std::uint64_t AFound, std::uint64_t AExpected) {
  return QStringLiteral("it was built for another version of the program (interface %1, not %2)")
      .arg(QString::number(AFound, 16), QString::number(AExpected, 16));
}

String ProgramFolder() {
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

void* LoadModule(const String& APath, const char* AEntry, void** AModule) {
  // Bound at once: a module that lacks a symbol fails here with its name, not at a later call.
  void* module = dlopen(QFile::encodeName(APath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) ThrowLoadError();
  dlerror();
  void* entry = dlsym(module, AEntry);
  if (!entry) {
    // The reason first: closing may overwrite it.
    const char* problem = dlerror();
    const String reason = QString::fromLocal8Bit(problem ? problem : "unknown reason");
    dlclose(module);
    throw Exception(reason);
  }
  if (AModule) *AModule = module;
  return entry;
}

void* LoadModuleBesideProgram(const String& AName, const char* AEntry, void** AModule) {
  return LoadModule(ProgramFolder() + QLatin1Char('/') + AName, AEntry, AModule);
}

void* ModuleEntry(void* AModule, const char* AEntry) {
  dlerror();
  void* entry = dlsym(AModule, AEntry);
  if (!entry) ThrowLoadError();
  return entry;
}

}  // namespace orv
