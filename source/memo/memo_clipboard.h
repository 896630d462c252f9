#pragma once
// The clipboard as the editor core sees it. The GUI layer puts the system clipboard behind it;
// headless users and tests use TMemoClipboardBuffer.

#include "platform/rtl/types.h"

#include <QByteArray>

namespace orv {

class TMemoClipboard {
public:
  virtual ~TMemoClipboard() = default;
  virtual bool HasText() const = 0;
  virtual String GetText() const = 0;
  // One transaction: the text and, when not empty, the RTF and HTML forms of the same content
  // (the "Rich Text Format" and "HTML Format" data, zero-terminated by the receiver).
  virtual void SetContent(const String& Text, const QByteArray& Rtf, const QByteArray& Html) = 0;
};

// An in-memory clipboard.
class TMemoClipboardBuffer : public TMemoClipboard {
public:
  bool HasText() const override { return FHasText && !FText.isEmpty(); }
  String GetText() const override { return FText; }
  void SetContent(const String& Text, const QByteArray& Rtf, const QByteArray& Html) override {
    FText = Text;
    FHasText = true;
    FRtf = Rtf;
    FHtml = Html;
  }
  void SetText(const String& Text) { SetContent(Text, {}, {}); }
  const QByteArray& Rtf() const { return FRtf; }
  const QByteArray& Html() const { return FHtml; }

private:
  String FText;
  bool FHasText = false;
  QByteArray FRtf, FHtml;
};

}  // namespace orv
