#pragma once
// The client libraries of SQLite and PostgreSQL as Qt's drivers loaded them: their functions
// are looked up in that copy (never another one loaded of our own), so that programs that open
// no database do not load them at start.

#include <dlfcn.h>

namespace orv {

// The client library a driver of Qt loaded, by its soname (ORV_SQLITE_LIBRARY,
// ORV_PQ_LIBRARY); null when no driver loaded it.
inline void* LoadedClientLibrary(const char* Soname) {
  return dlopen(Soname, RTLD_LAZY | RTLD_NOLOAD);
}

// A function of that library by name, typed as its declaration; null when missing.
template <class TFunction> TFunction* ClientEntry(void* Library, const char* Name) {
  return Library ? reinterpret_cast<TFunction*>(dlsym(Library, Name)) : nullptr;
}

}  // namespace orv
