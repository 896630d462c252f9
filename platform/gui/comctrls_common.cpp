/*
 * Stands in for the common-control start-up and version calls, which here have nothing to start,
 * and adds the helpers that mirror bars.
 */
#include "platform/gui/comctrls_common.h"

#include "platform/classes/collections.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "platform/gui/comctrls_bars.h"
#include "platform/gui/controls.h"

namespace orv {

bool InitCommonControl(int32_t CC) {
  (void)CC;
  // The flags in CC are ignored, so the raise in CheckCommonControl is never reached.
  return true;
}

void CheckCommonControl(int32_t CC) {
  if (!InitCommonControl(CC))
    throw EComponentError(QStringLiteral("This control requires version 4.70 or greater of "
                                         "COMCTL32.DLL"));
}

int32_t GetComCtlVersion() { return ComCtlVersionIE6; }

void CheckToolMenuDropdown(TToolButton* ToolButton) {
  if (ToolButton) ToolButton->CheckMenuDropdown();
}

void ReverseItems(TCollection* Items) {
  Items->BeginUpdate();
  auto end = ScopeExit([Items] { Items->EndUpdate(); });
  // Each step moves the last item to place i: A B C becomes C A B, then C B A. An empty or
  // single-item collection is left as it is.
  for (int i = 0; i + 1 < Items->Count(); ++i) Items->Items(Items->Count() - 1)->SetIndex(i);
}

void FlipNestedChildren(TWinControl* Bar) {
  for (int i = 0; i < Bar->ControlCount(); ++i)
    if (auto* w = Is<TWinControl>(Bar->Controls(i))) w->FlipChildren(true);
}

}  // namespace orv
