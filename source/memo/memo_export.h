#pragma once
// The editor's text, coloured as on screen, as an HTML page or fragment, into an RTF document,
// and as styled parts per line; and the "HTML Format" clipboard blocks that carry HTML with the
// byte offsets of the page and the fragment in a header. The tokenizer cuts each line into runs;
// a run's colours and font style come from the styler's element styles and the editor's font,
// background and URL style.

#include "source/memo/memo_tokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <array>
#include <vector>

namespace orv {

class TRTFEngine;
struct TScrMemoSettings;

// What the exports take from the editor.
struct TMemoExportStyle {
  String FontName = QStringLiteral("Courier New");
  int FontSize = 10;  // points
  int32_t FontColor = 0;
  uint8_t FontStyle = 0;
  int32_t BkColor = 0xFFFFFF;
  TCharStyleValue UrlStyle{0xFF0000, 0xFFFFFF, mfsUnderline};
  int32_t ControlColor = 0xFFFFFF;  // the RTF highlight where a run has no background
  bool CaseSensitive = false;
  bool UrlAware = true;

  static TMemoExportStyle FromSettings(const TScrMemoSettings& Settings);
};

struct TResolvedStyle {
  int32_t Color = 0;
  int32_t BkColor = 0;
  uint8_t FontStyle = 0;
  bool operator==(const TResolvedStyle&) const = default;
};

// The colours and font style of a run in State. Styler nil: the editor's own.
TResolvedStyle ResolveRunStyle(const TStyle& State, const TScrCustomMemoStyler* Styler,
                               const TMemoExportStyle& Style);

// "#RRGGBB" of the colour's low three bytes ($00BBGGRR); system colours are not resolved.
String HtmlColor(int32_t Color);

// One styled piece of a line (the line-parts export).
struct TMemoLinePart {
  int32_t Color = 0;
  int32_t BkgColor = 0x1FFFFFFF;
  String Text;
  bool URL = false;
  uint8_t FontStyle = 0;
  bool operator==(const TMemoLinePart&) const = default;
};
using TMemoLineParts = std::vector<TMemoLinePart>;

class TMemoExporter {
public:
  // Styler nil: every line is one run in the editor's font.
  TMemoExporter(const TScrCustomMemoStyler* Styler, const TMemoExportStyle& Style);

  // The lines of a range (the tokenizer starts afresh at its first line) as HTML lines: a full
  // page, or with Fragment the PRE block only. FixedFonts adds the font size.
  QStringList BuildHtml(const QStringList& Lines, bool FixedFonts, bool Fragment);
  // The lines into Engine: the font, its size and colour first, a new line after each line.
  void BuildRtf(TRTFEngine& Engine, const QStringList& Lines);
  std::vector<TMemoLineParts> BuildLineParts(const QStringList& Lines);

private:
  void AddHtmlPart(QStringList& Html, const String& Text, const TStyle& State);
  const String& HtmlTag(const TResolvedStyle& Style);
  void AddRtfPart(TRTFEngine& Engine, const String& Text, const TStyle& State);

  const TScrCustomMemoStyler* FStyler;
  TMemoExportStyle FStyle;
  TScrMemoTokenizer FTokenizer;
  String FHtmlFont;  // the FONT tag open on the output
  std::array<QHash<uint64_t, String>, 16> FHtmlTags;  // by font style, then colours
  std::vector<TLineRun> FRuns;
};

// The "HTML Format" block of a whole page P (the editor's CopyHTMLToClipboard): a five-line
// header "Version:1.0", "StartHTML:", "EndHTML:", "StartFragment:", "EndFragment:" with
// 8-digit byte offsets, the doctype line, the page's head and body start, P, and its end.
// UTF-8 throughout; offsets count bytes.
QByteArray HtmlClipboardPage(const String& PageText);
// The "HTML Format" block of a copied fragment F (UTF-8 bytes): header "Version:0.9" with
// 10-digit byte offsets, a small page around F; every line ends with CR LF.
QByteArray HtmlClipboardFragment(const QByteArray& Fragment);

// The header of an "HTML Format" block: -1 for an offset it lacks.
struct THtmlClipboardOffsets {
  int StartHTML = -1, EndHTML = -1, StartFragment = -1, EndFragment = -1;
};
THtmlClipboardOffsets ReadHtmlClipboardOffsets(const QByteArray& Block);

}  // namespace orv
