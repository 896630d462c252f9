/*
 * Lets an object that implements only Invoke by name be called by number. GetIDsOfNames gives a
 * name its number from a table shared by the whole process, and InvokeByID turns that number back
 * into the name, restores the written argument order and calls Invoke. Numbers are not removed
 * once given, so a caller may keep one and use it on another object that relies on these defaults.
 */
#include "platform/rtl/dispatch.h"

#include "platform/rtl/exceptions.h"

#include <QHash>
#include <mutex>
#include <vector>

namespace orv {

namespace {

// Member numbers of the objects that only know names: one table for the process, so that a
// number means the same name on every object.
struct TDispatchNames {
  std::mutex Lock;
  QHash<String, TDispID> Numbers;  // by case-folded name
  std::vector<String> Names;       // by number - 1
};

TDispatchNames& DispatchNames() {
  static TDispatchNames names;
  return names;
}

// Copies the name out under the lock, which is released on return, so Invoke runs unlocked and may
// itself look up names without deadlocking.
bool NameOfDispID(TDispID ADispID, String& AName) {
  if (ADispID == DISPID_VALUE) {
    AName.clear();
    return true;
  }
  TDispatchNames& names = DispatchNames();
  std::lock_guard guard(names.Lock);
  if (ADispID < 1 || size_t(ADispID) > names.Names.size()) return false;
  AName = names.Names[size_t(ADispID) - 1];
  return true;
}

}  // namespace

int32_t IDispatch::GetIDsOfNames(const String& AName, TDispID& ADispID) {
  if (AName.isEmpty()) {
    ADispID = DISPID_VALUE;
    return S_OK;
  }
  TDispatchNames& names = DispatchNames();
  std::lock_guard guard(names.Lock);
  const String key = AName.toCaseFolded();
  auto it = names.Numbers.constFind(key);
  if (it == names.Numbers.cend()) {
    // Appending first makes the new size the number: the first name gets 1, leaving 0 for
    // DISPID_VALUE. The first spelling seen is kept, so after "Count", "COUNT" also yields 1 and
    // Invoke receives "Count".
    names.Names.push_back(AName);
    it = names.Numbers.insert(key, TDispID(names.Names.size()));
  }
  ADispID = *it;
  return S_OK;
}

int32_t IDispatch::InvokeByID(TDispID ADispID, uint16_t AFlags, TDispParams& AParams,
                              Variant* AResult, TExcepInfo* AExcepInfo) {
  String name;
  if (!NameOfDispID(ADispID, name)) return DISP_E_MEMBERNOTFOUND;
  if (AParams.ArgCount < 0 || AParams.NamedArgCount < 0 ||
      AParams.NamedArgCount > AParams.ArgCount || (AParams.ArgCount > 0 && !AParams.Args))
    return DISP_E_BADPARAMCOUNT;
  const bool put = (AFlags & DISPATCH_PROPERTYPUT) != 0;
  const TDispatchKind kind = put ? dkPropertyPut
                             : AFlags == DISPATCH_PROPERTYGET ? dkPropertyGet
                                                              : dkMethod;
  std::vector<Variant> args;
  args.reserve(size_t(AParams.ArgCount));
  // For a put with Args {9, 2, 1} and one named argument, this collects 1, 2; the value 9 is
  // appended below.
  for (int i = AParams.ArgCount - 1; i >= AParams.NamedArgCount; --i)
    args.push_back(AParams.Args[i]);
  if (put) {
    int value = -1;
    for (int i = 0; i < AParams.NamedArgCount; ++i)
      if (AParams.NamedArgs && AParams.NamedArgs[i] == DISPID_PROPERTYPUT) value = i;
    if (value < 0) return DISP_E_PARAMNOTFOUND;
    args.push_back(AParams.Args[value]);
  }
  try {
    Variant result = Invoke(name, kind, args);
    if (AResult) *AResult = std::move(result);
  } catch (const Exception& e) {
    if (AExcepInfo) {
      AExcepInfo->Source = e.ClassName();
      AExcepInfo->Description = e.Message();
    }
    return DISP_E_EXCEPTION;
  }
  return S_OK;
}

}  // namespace orv
