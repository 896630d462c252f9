/*
 * Holds the widget-independent half of a link label. Links and plain text are parsed from the
 * caption on every request, so no stored list can fall out of step with it. A changed caption,
 * alignment or visual style goes to the widget through PushCaption, and a changed caption or
 * auto-size flag re-measures the label in AdjustSize. ClickLink turns a link's index into the
 * OnLinkClick event.
 */
#include "platform/gui/extctrls_linklabel.h"

#include "platform/rtl/exceptions.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace orv {

ORV_IMPLEMENT_EVENT(TSysLinkEvent, "Sender", "Link", "LinkType")

ORV_IMPLEMENT_CLASS(TCustomLinkLabel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TLinkLabel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(true),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(UseVisualStyle, UseVisualStyle, SetUseVisualStyle).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnLinkClick, OnLinkClick, OnLinkClick),
  ORV_POINTER_EVENTS)

TCustomLinkLabel::TCustomLinkLabel(TComponent* AOwner) : TWinControl(AOwner) {
  InitColor(clBtnFace, true);
  SetBounds(0, 0, 53, 17);
}

// The lazy second group stops at the nearest closing tag, so neighbouring links stay separate
// entries. A caption with a link to u around x and then a bare link around y gives {u, x} and
// {empty, y}.
std::vector<TCustomLinkLabel::TLink> TCustomLinkLabel::ParseLinks() const {
  static const QRegularExpression link(
      QStringLiteral("<a(?:\\s+href\\s*=\\s*\"([^\"]*)\")?\\s*>(.*?)</a>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  std::vector<TLink> links;
  for (auto it = link.globalMatch(Caption()); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    links.push_back({m.captured(1), m.captured(2)});
  }
  return links;
}

String TCustomLinkLabel::PlainText() const {
  String text = Caption();
  static const QRegularExpression tags(QStringLiteral("</?a[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
  text.remove(tags);
  return text;
}

int TCustomLinkLabel::LinkCount() const { return int(ParseLinks().size()); }

String TCustomLinkLabel::Links(int Index) const {
  const std::vector<TLink> links = ParseLinks();
  // A bad index raises here, while ClickLink ignores one.
  if (Index < 0 || Index >= int(links.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return links[size_t(Index)].Href.isEmpty() ? links[size_t(Index)].Text
                                             : links[size_t(Index)].Href;
}

// A link with an href is a URL; one without names an ID, as the platform's link labels do.
void TCustomLinkLabel::ClickLink(int Index) {
  const std::vector<TLink> links = ParseLinks();
  if (Index < 0 || Index >= int(links.size())) return;
  const TLink& l = links[size_t(Index)];
  if (OnLinkClick) OnLinkClick(this, l.Href.isEmpty() ? l.Text : l.Href,
                               l.Href.isEmpty() ? sltID : sltURL);
}

void TCustomLinkLabel::InitializeWidget() {
  TWinControl::InitializeWidget();
  // PushCaption does nothing without a widget, so a caption set earlier reaches the label only
  // through this call.
  PushCaption();
}

void TCustomLinkLabel::TextChanged() {
  TWinControl::TextChanged();
  PushCaption();
  AdjustSize();
}

void TCustomLinkLabel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  PushCaption();
}

void TCustomLinkLabel::SetUseVisualStyle(bool Value) {
  // Each push rebuilds the label's whole HTML, so an unchanged value stops here.
  if (FUseVisualStyle == Value) return;
  FUseVisualStyle = Value;
  PushCaption();
}

void TCustomLinkLabel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  AdjustSize();
}

// The size of the plain text, with or without a widget, so that a label sizes alike before and
// after it shows.
void TCustomLinkLabel::AdjustSize() {
  // While loading, the bounds are left as they are.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  const QFontMetrics metrics(Font()->QtFont());
  // The width is widened to 64 bits before the 2 is added, so the sum cannot overflow an int
  // before ClampedExtent has seen it.
  SetBounds(Left(), Top(), ClampedExtent(int64_t(metrics.horizontalAdvance(PlainText())) + 2),
            metrics.height());
}

}  // namespace orv
