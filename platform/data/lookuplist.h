#pragma once
// Lists of key and value pairs: a lookup field keeps the values of its lookup dataset in one.

#include "platform/classes/object.h"
#include "platform/rtl/variant.h"

#include <utility>
#include <vector>

namespace orv {

// A list of key and value pairs: its three methods are abstract (EAbstractError);
// TDefaultLookupList keeps the pairs.
class TLookupList : public TObject {
  ORV_CLASS(TLookupList, TObject)
public:
  virtual void Add(const Variant& AKey, const Variant& AValue);
  virtual void Clear();
  virtual Variant ValueOfKey(const Variant& AKey);
};

class TDefaultLookupList : public TLookupList {
  ORV_CLASS(TDefaultLookupList, TLookupList)
public:
  void Add(const Variant& AKey, const Variant& AValue) override;
  void Clear() override { FPairs.clear(); }
  // The value of the first pair whose key equals AKey (Null and Empty match only themselves,
  // a text key only a text); Null when none does.
  Variant ValueOfKey(const Variant& AKey) override;

private:
  std::vector<std::pair<Variant, Variant>> FPairs;
};

}  // namespace orv
