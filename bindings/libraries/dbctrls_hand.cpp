// The DBCtrls library's helpers.

#include "bindings/libraries/dbctrls_platform.h"

#include "platform/rtl/exceptions.h"

namespace orv {

Variant TatEventValue<TClass>::ToVariant(TClass AValue) {
  return Variant(AValue ? AValue->ClassName() : String());
}

void TatEventValue<TClass>::FromVariant(const Variant& AValue, TClass& ATarget) {
  const String name = VarToString(AValue);
  // Clearing first makes an empty or unknown name end as null.
  ATarget = nullptr;
  // Only these five classes are matched, so any other class that ToVariant wrote by name reads
  // back as null.
  for (TClass cls : {TBitmap::StaticClass(), TPngImage::StaticClass(),
                     TJPEGImage::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass()})
    if (cls->ClassNameIs(name)) ATarget = cls;
}

}  // namespace orv

namespace orv::dbctrlsbind {

TNavigateBtn NavigateBtn(int32_t Value) {
  // Higher bytes are dropped before the check: 256 becomes kind 0 and passes, while -1 becomes 255
  // and throws.
  const int kind = Value & 0xFF;
  if (kind > int(nbCancelUpdates))
    throw EListError(QStringLiteral("Navigator button out of range (%1)").arg(kind));
  return TNavigateBtn(kind);
}

}  // namespace orv::dbctrlsbind
