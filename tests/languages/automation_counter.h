#pragma once
// A late-bound counter for the automation tests: Add(n) adds and answers the total, Value reads
// and writes it; any other name is an EOleError that names it.

#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"

#include <span>

namespace orv {

class TCounter : public TInterfacedDispatch {
 public:
  Variant Invoke(const String& Name, TDispatchKind Kind, std::span<const Variant> Args) override {
    if (Name.compare(QLatin1String("Add"), Qt::CaseInsensitive) == 0 && Kind == dkMethod)
      return Variant(FValue += Args[0].AsInteger());
    if (Name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0) {
      if (Kind == dkPropertyPut) FValue = Args.back().AsInteger();
      return Variant(FValue);
    }
    throw EOleError(QStringLiteral("Unknown name: ") + Name);
  }

 private:
  int FValue = 0;
};

}  // namespace orv
