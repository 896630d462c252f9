/*
 * Resolves functions in shared libraries by name and calls them through libffi with argument types
 * chosen at run time. ForeignFunction finds or loads the module and returns a symbol's address; a
 * TForeignSignature turns type codes into a call interface, and its Call runs such an address and
 * normalizes the result. The module table, the symbol table and the load count are shared by the
 * whole process under one mutex. libffi is opened separately on first use and is not counted as a
 * load. A failure to load, resolve or prepare is thrown as Exception.
 */
#include "platform/ffi/foreign_call.h"

#include "platform/rtl/exceptions.h"

#include <QHash>
#include <dlfcn.h>
#include <ffi.h>
#include <mutex>
#include <vector>

namespace orv {

namespace {

// Modules are never unloaded: a script may keep pointers into them, and the platform's loader
// keeps its libraries for the life of the process too.
struct TForeignModules {
  // Guards the three members below. It is not recursive, so code that already holds it must call
  // LoadModule, not ForeignLibrary.
  std::mutex Lock;
  QHash<String, void*> Modules;    // by name as given
  // An address can serve as the key because no module is closed, so it cannot come to mean another
  // library.
  QHash<QByteArray, void*> Entries;  // by module address and exported name
  int Loads = 0;
};

TForeignModules& Modules() {
  static TForeignModules modules;
  return modules;
}

// The caller must hold AModules.Lock. Only successful loads are stored, so a name that failed is
// tried afresh on the next call.
void* LoadModule(TForeignModules& AModules, const String& ALibraryName) {
  if (void* module = AModules.Modules.value(ALibraryName)) return module;
  const QByteArray name = ALibraryName.toUtf8();
  void* module = nullptr;
  if (!name.isEmpty()) {
    // RTLD_NOLOAD yields a handle only if the library is already in the process, which is how
    // Loads counts just the modules brought in here.
    module = dlopen(name.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) {
      // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a later call;
      // RTLD_LOCAL keeps the module's symbols from resolving references of libraries loaded
      // afterwards.
      module = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
      if (module) ++AModules.Loads;
    }
  }
  if (!module) throw Exception(QStringLiteral("Cannot load library %1").arg(ALibraryName));
  AModules.Modules.insert(ALibraryName, module);
  return module;
}

// libffi itself is loaded when the first call interface is prepared: most runs call no shared
// library, and a library loaded with the program costs every run its mapping and relocation.
struct TFfi {
  decltype(&ffi_prep_cif) PrepCif;
  decltype(&ffi_call) Call;
  // Indexed by TForeignType, 0 for foVoid to 12 for foPointer, so 13 slots. A new type code needs
  // a slot here, a line in LoadFfi and a case in Call.
  ffi_type* Types[foPointer + 1];
};

TFfi LoadFfi() {
  const String library = QStringLiteral(ORV_LIBFFI_LIBRARY);
  void* module = dlopen(ORV_LIBFFI_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!module) throw Exception(QStringLiteral("Cannot load library %1").arg(library));
  const auto entry = [&](const char* AName) {
    void* found = dlsym(module, AName);
    if (!found)
      throw Exception(QStringLiteral("Function %1 not found in library %2")
                          .arg(QLatin1String(AName), library));
    return found;
  };
  // These symbols are data, not functions: dlsym gives the address of libffi's own descriptor
  // object.
  const auto type = [&](const char* AName) { return static_cast<ffi_type*>(entry(AName)); };
  TFfi ffi;
  ffi.PrepCif = reinterpret_cast<decltype(&ffi_prep_cif)>(entry("ffi_prep_cif"));
  ffi.Call = reinterpret_cast<decltype(&ffi_call)>(entry("ffi_call"));
  ffi.Types[foVoid] = type("ffi_type_void");
  ffi.Types[foUInt8] = type("ffi_type_uint8");
  ffi.Types[foSInt8] = type("ffi_type_sint8");
  ffi.Types[foUInt16] = type("ffi_type_uint16");
  ffi.Types[foSInt16] = type("ffi_type_sint16");
  ffi.Types[foUInt32] = type("ffi_type_uint32");
  ffi.Types[foSInt32] = type("ffi_type_sint32");
  ffi.Types[foUInt64] = type("ffi_type_uint64");
  ffi.Types[foSInt64] = type("ffi_type_sint64");
  ffi.Types[foFloat] = type("ffi_type_float");
  ffi.Types[foDouble] = type("ffi_type_double");
  ffi.Types[foLongDouble] = type("ffi_type_longdouble");
  ffi.Types[foPointer] = type("ffi_type_pointer");
  return ffi;
}

// A failed load is tried again on the next use.
const TFfi& Ffi() {
  static const TFfi ffi = LoadFfi();
  return ffi;
}

ffi_type* FfiType(TForeignType AType) {
  return AType <= foPointer ? Ffi().Types[AType] : Ffi().Types[foVoid];
}

}  // namespace

void* ForeignLibrary(const String& ALibraryName) {
  TForeignModules& modules = Modules();
  std::lock_guard guard(modules.Lock);
  return LoadModule(modules, ALibraryName);
}

void* ForeignFunction(const String& ALibraryName, const String& AFunctionName) {
  TForeignModules& modules = Modules();
  std::lock_guard guard(modules.Lock);
  void* module = LoadModule(modules, ALibraryName);
  const QByteArray name = AFunctionName.toUtf8();
  // The key is the raw bytes of the handle followed by the name: with 8-byte pointers, "cos" makes
  // an 11-byte key. The fixed-length prefix keeps equal names in different modules apart.
  QByteArray key(reinterpret_cast<const char*>(&module), sizeof module);
  key += name;
  if (void* entry = modules.Entries.value(key)) return entry;
  void* entry = name.isEmpty() ? nullptr : dlsym(module, name.constData());
  if (!entry)
    throw Exception(
        QStringLiteral("Function %1 not found in library %2").arg(AFunctionName, ALibraryName));
  modules.Entries.insert(key, entry);
  return entry;
}

int ForeignLibraryLoadCount() {
  TForeignModules& modules = Modules();
  std::lock_guard guard(modules.Lock);
  return modules.Loads;
}

struct TForeignSignature::TImpl {
  // ffi_prep_cif stores the pointer to the Arguments buffer in Cif, so the vector must not change
  // after the constructor and must live as long as Cif.
  ffi_cif Cif;
  std::vector<ffi_type*> Arguments;
  TForeignType Result;
};

TForeignSignature::TForeignSignature(TForeignType AResult,
                                     std::span<const TForeignType> AArguments)
    : FImpl(std::make_unique<TImpl>()) {
  FImpl->Result = AResult;
  FImpl->Arguments.reserve(AArguments.size());
  for (TForeignType type : AArguments) {
    if (type == foVoid) throw Exception(QStringLiteral("A function argument cannot be void"));
    FImpl->Arguments.push_back(FfiType(type));
  }
  if (Ffi().PrepCif(&FImpl->Cif, FFI_DEFAULT_ABI, unsigned(FImpl->Arguments.size()),
                   FfiType(AResult), FImpl->Arguments.data()) != FFI_OK)
    throw Exception(QStringLiteral("Cannot prepare a call of %1 arguments")
                        .arg(FImpl->Arguments.size()));
}

TForeignSignature::~TForeignSignature() = default;

int TForeignSignature::ArgumentCount() const { return int(FImpl->Arguments.size()); }

TForeignValue TForeignSignature::Call(void* AEntry, void* const* AArgumentValues) const {
  // libffi widens integral results narrower than a register to a whole ffi_arg; the rest are
  // written at their own size. The buffer holds either.
  union {
    ffi_arg Integral;
    ffi_sarg SignedIntegral;
    TForeignValue Value;
  } raw{};
  Ffi().Call(&FImpl->Cif, FFI_FN(AEntry), &raw, const_cast<void**>(AArgumentValues));
  TForeignValue result{};
  // Narrow results are cut to their declared width, then extended: a low byte of 0xFF becomes -1
  // in Int64 for foSInt8 but 255 in UInt64 for foUInt8. A void result stays zero.
  switch (FImpl->Result) {
    case foVoid: break;
    case foUInt8: result.UInt64 = uint8_t(raw.Integral); break;
    case foSInt8: result.Int64 = int8_t(raw.Integral); break;
    case foUInt16: result.UInt64 = uint16_t(raw.Integral); break;
    case foSInt16: result.Int64 = int16_t(raw.Integral); break;
    case foUInt32: result.UInt64 = uint32_t(raw.Integral); break;
    case foSInt32: result.Int64 = int32_t(raw.Integral); break;
    case foUInt64:
    case foSInt64:
    case foPointer:
    case foFloat:
    case foDouble:
    case foLongDouble: result = raw.Value; break;
  }
  return result;
}

}  // namespace orv
