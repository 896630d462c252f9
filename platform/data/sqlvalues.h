#pragma once
// Values between the platform's Variants and Qt SQL's QVariants, for the data layer's own
// sources. Integers keep 64 bits both ways; dates travel as QDateTime.

#include "platform/rtl/variant.h"

#include <QVariant>

namespace orv {

QVariant VariantToSqlValue(const Variant& Value);
Variant SqlValueToVariant(const QVariant& Value);

}  // namespace orv
