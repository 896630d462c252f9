#pragma once
// Link labels: text with <a> links.

#include "platform/gui/controls.h"

#include <vector>

namespace orv {

ORV_ENUM(TSysLinkType, sltURL, sltID)
ORV_EVENT(TSysLinkEvent, void(TObject* Sender, const String& Link, TSysLinkType LinkType))

// A caption whose <a href="...">parts</a> are links: they show underlined in the link colour
// and a click on one fires OnLinkClick with its href (or its text when it has none). With
// UseVisualStyle a link is underlined only while the mouse is over it, as themed links are.
class TCustomLinkLabel : public TWinControl {
  ORV_CLASS(TCustomLinkLabel, TWinControl)
public:
  explicit TCustomLinkLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool UseVisualStyle() const { return FUseVisualStyle; }
  void SetUseVisualStyle(bool Value);
  // The caption without its tags, and the links in it.
  String PlainText() const;
  int LinkCount() const;
  String Links(int Index) const;
  // As a click on the link at Index does.
  void ClickLink(int Index);

  TSysLinkEvent OnLinkClick;

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void TextChanged() override;
  void PushCaption();
  void AdjustSize();

private:
  struct TLink {
    String Href, Text;
  };
  std::vector<TLink> ParseLinks() const;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true, FUseVisualStyle = false;
  String FHotLink;  // the href under the mouse
};

class TLinkLabel : public TCustomLinkLabel {
  ORV_CLASS(TLinkLabel, TCustomLinkLabel)
public:
  using TCustomLinkLabel::TCustomLinkLabel;
};

}  // namespace orv
