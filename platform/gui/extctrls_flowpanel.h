#pragma once
// Flow panels: children placed one after another, wrapping at the edge.

#include "platform/gui/extctrls.h"

#include <vector>

namespace orv {

ORV_ENUM(TFlowStyle, fsLeftRightTopBottom, fsRightLeftTopBottom, fsLeftRightBottomTop,
         fsRightLeftBottomTop, fsTopBottomLeftRight, fsBottomTopLeftRight,
         fsTopBottomRightLeft, fsBottomTopRightLeft)

class TCustomFlowPanel : public TCustomPanel {
  ORV_CLASS(TCustomFlowPanel, TCustomPanel)
public:
  explicit TCustomFlowPanel(TComponent* AOwner);

  bool AutoWrap() const { return FAutoWrap; }
  void SetAutoWrap(bool Value);
  TFlowStyle FlowStyle() const { return FFlowStyle; }
  void SetFlowStyle(TFlowStyle Value);
  // Order of the children in the flow (-1 for a control that is no child).
  int GetControlIndex(TControl* AControl) const;
  void SetControlIndex(TControl* AControl, int Index);

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  std::vector<TControl*> Flow() const;
  bool FAutoWrap = true;
  TFlowStyle FFlowStyle = fsLeftRightTopBottom;
  // Children moved by SetControlIndex; the rest follow in child order.
  mutable std::vector<TControl*> FOrder;
};

class TFlowPanel : public TCustomFlowPanel {
  ORV_CLASS(TFlowPanel, TCustomFlowPanel)
public:
  using TCustomFlowPanel::TCustomFlowPanel;
};

}  // namespace orv
