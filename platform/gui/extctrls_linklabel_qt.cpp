// The Qt side of link labels: a QLabel showing the caption as rich text.

#include "platform/gui/extctrls_linklabel.h"

#include <QLabel>
#include <QRegularExpression>

#include <functional>

namespace orv {

namespace {
// Tells when the mouse leaves: the label itself says nothing of a link left that way.
class TLinkLabelWidget : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnLeave;

protected:
  void leaveEvent(QEvent* AEvent) override {
    QLabel::leaveEvent(AEvent);
    if (OnLeave) OnLeave();
  }
};
}  // namespace

QWidget* TCustomLinkLabel::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TLinkLabelWidget(ParentWidget);
  w->setTextFormat(Qt::RichText);
  w->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  QObject::connect(w, &QLabel::linkActivated, w, [this](const QString& href) {
    try {
      const std::vector<TLink> links = ParseLinks();
      for (int i = 0; i < int(links.size()); ++i)
        if (links[size_t(i)].Href == href || QStringLiteral("#%1").arg(i) == href) {
          ClickLink(i);
          return;
        }
    } catch (...) {
      HandleMessageException(this);
    }
  });
  auto hover = [this](const QString& href) {
    if (FHotLink == href) return;
    FHotLink = href;
    if (FUseVisualStyle) PushCaption();
  };
  QObject::connect(w, &QLabel::linkHovered, w, hover);
  w->OnLeave = [hover] { hover(QString()); };
  return w;
}

// Links without an href get "#index" so that a click still tells which one it was.
void TCustomLinkLabel::PushCaption() {
  auto* w = qobject_cast<QLabel*>(WidgetIfAllocated());
  if (!w) return;
  String html = Caption().toHtmlEscaped();
  static const QRegularExpression open(QStringLiteral("&lt;a(?:\\s+href\\s*=\\s*&quot;([^&]*)&quot;)?\\s*&gt;"),
                                       QRegularExpression::CaseInsensitiveOption);
  int index = 0;
  String out;
  qsizetype last = 0;
  for (auto it = open.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += html.mid(last, m.capturedStart() - last);
    const String href = m.captured(1).isEmpty() ? QStringLiteral("#%1").arg(index)
                                                : m.captured(1);
    // A themed link is underlined only while the mouse is over it.
    const bool plain = FUseVisualStyle && href != FHotLink;
    out += plain ? QStringLiteral("<a href=\"%1\" style=\"text-decoration:none\">").arg(href)
                 : QStringLiteral("<a href=\"%1\">").arg(href);
    last = m.capturedEnd();
    ++index;
  }
  out += html.mid(last);
  out.replace(QStringLiteral("&lt;/a&gt;"), QStringLiteral("</a>"), Qt::CaseInsensitive);
  w->setText(out);
  w->setAlignment(FAlignment == taCenter ? Qt::AlignHCenter
                  : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
}

}  // namespace orv
