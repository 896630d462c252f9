/*
 * Supplies the class implementations of the styled-text collections and gives each line item its
 * own parts collection, which lives exactly as long as the item.
 */
#include "source/memo/control/memo_lines.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TMemoPartItem, "ScrMemo")
ORV_IMPLEMENT_CLASS(TMemoParts, "ScrMemo")
ORV_IMPLEMENT_CLASS(TMemoLineItem, "ScrMemo")
ORV_IMPLEMENT_CLASS(TMemoLines, "ScrMemo")

TMemoLineItem::TMemoLineItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FParts(std::make_unique<TMemoParts>()) {}

TMemoLineItem::~TMemoLineItem() = default;

}  // namespace orv
