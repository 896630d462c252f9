/*
 * Implements assignment as a double dispatch and builds dotted name paths: the base Assign hands
 * over to Source's AssignTo, whose base version calls AssignError on the destination, so the
 * message can name both classes.
 */
#include "platform/classes/persistent.h"

#include "platform/rtl/exceptions.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TPersistent, "Classes")

void TPersistent::Assign(TPersistent* Source) {
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  String sourceName = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

String TPersistent::GetNamePath() const {
  String result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    String path = owner->GetNamePath();
    // An owner whose path is empty adds no dot, so the class name stands alone.
    if (!path.isEmpty()) result = path + QLatin1Char('.') + result;
  }
  return result;
}

void TPersistent::DefineProperties(TFiler*) {}

}  // namespace orv
