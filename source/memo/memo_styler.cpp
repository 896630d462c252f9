#include "source/memo/memo_styler.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TScrCustomMemoStyler, "ScrMemo")

}  // namespace orv
