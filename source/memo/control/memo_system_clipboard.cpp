/*
 * Connects the editor's clipboard interface to the class library's clipboard. SetContent writes
 * the plain text, RTF and HTML forms between one Open and Close, so that they stand together as
 * one content, and the two registered format numbers are obtained on first use and then kept.
 */
#include "source/memo/control/memo_system_clipboard.h"

#include "platform/gui/clipboard.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

uint16_t TMemoSystemClipboard::RtfFormat() {
  static const uint16_t format = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
  return format;
}

uint16_t TMemoSystemClipboard::HtmlFormat() {
  static const uint16_t format = RegisterClipboardFormat(QStringLiteral("HTML Format"));
  return format;
}

bool TMemoSystemClipboard::HasText() const {
  return Clipboard()->HasFormat(CF_UNICODETEXT) || Clipboard()->HasFormat(CF_TEXT);
}

String TMemoSystemClipboard::GetText() const { return Clipboard()->AsText(); }

void TMemoSystemClipboard::SetContent(const String& Text, const QByteArray& Rtf,
                                      const QByteArray& Html) {
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  // The guard closes the clipboard on each way out, including an exception from one of the writes.
  auto closed = ScopeExit([clipboard] { clipboard->Close(); });
  // Empty text is left out when RTF or HTML is present, but written when all three are empty, so
  // the call still replaces the old content.
  if (!Text.isEmpty() || (Rtf.isEmpty() && Html.isEmpty())) clipboard->SetAsText(Text);
  // The receivers read the formats as zero-terminated data.
  if (!Rtf.isEmpty()) clipboard->SetAsBytes(RtfFormat(), Rtf + '\0');
  if (!Html.isEmpty()) clipboard->SetAsBytes(HtmlFormat(), Html + '\0');
}

TMemoSystemClipboard& SystemMemoClipboard() {
  static TMemoSystemClipboard clipboard;
  return clipboard;
}

}  // namespace orv
