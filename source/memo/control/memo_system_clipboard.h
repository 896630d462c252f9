#pragma once
// The class library's clipboard behind the editor core's clipboard interface: text as plain
// text, RTF under "Rich Text Format" and HTML under "HTML Format", put there together.

#include "source/memo/memo_clipboard.h"

namespace orv {

class TMemoSystemClipboard : public TMemoClipboard {
public:
  bool HasText() const override;
  String GetText() const override;
  void SetContent(const String& Text, const QByteArray& Rtf, const QByteArray& Html) override;
  // The registered format numbers.
  static uint16_t RtfFormat();
  static uint16_t HtmlFormat();
};

TMemoSystemClipboard& SystemMemoClipboard();

}  // namespace orv
