// The editor core's settings file, its HTML and RTF exports and its clipboard copies.

#include "source/memo/memo_core.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/memo_clipboard.h"
#include "source/memo/memo_export.h"
#include "source/memo/memo_rtf.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_styler.h"

namespace orv {

namespace {

// Writing failures of the save operations are answered with False; other errors propagate.
template <class F>
bool Saved(F&& Write) {
  // The callers build their content before coming here and pass in just the writing, so an error
  // raised while building still reaches them as an exception and is not turned into False.
  try {
    Write();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

QByteArray JoinedUtf8(const QStringList& Lines) { return Lines.join(u"\r\n").toUtf8(); }

}  // namespace

// ---- settings --------------------------------------------------------------------------------

TScrMemoSettings TScrMemoCore::Settings() const {
  // The stored record is copied first, then the fields the editor keeps as live members are
  // overwritten from those members. ApplySettings holds the reverse list: a field added to one
  // list must be added to the other, or a later save would write a stale value.
  TScrMemoSettings s = *FViewSettings;
  s.AutoIndent = AutoIndent;
  s.DelErase = DelErase;
  s.ReadOnly = FReadOnly;
  s.RightMargin = RightMargin;
  s.SmartTabs = SmartTabs;
  s.TabSize = FTabSize;
  s.TrimTrailingSpaces = TrimTrailingSpaces;
  s.UndoLimit = FUndoLimit;
  s.WordWrap = FWordWrap;
  s.DefaultMarkerImageIndex = FMarkerList.DefaultMarkerImageIndex;
  s.UseDefaultMarkerImageIndex = FMarkerList.UseDefaultMarkerImageIndex;
  return s;
}

void TScrMemoCore::ApplySettings(const TScrMemoSettings& Value) {
  *FViewSettings = Value;
  AutoIndent = Value.AutoIndent;
  DelErase = Value.DelErase;
  FReadOnly = Value.ReadOnly;
  RightMargin = Value.RightMargin;
  SmartTabs = Value.SmartTabs;
  FTabSize = Value.TabSize;
  TrimTrailingSpaces = Value.TrimTrailingSpaces;
  // The undo list must learn its new depth; the setter does nothing else.
  SetUndoLimit(Value.UndoLimit);
  FWordWrap = Value.WordWrap;
  FMarkerList.DefaultMarkerImageIndex = Value.DefaultMarkerImageIndex;
  FMarkerList.UseDefaultMarkerImageIndex = Value.UseDefaultMarkerImageIndex;
  Invalidate();
}

void TScrMemoCore::SaveMemoSettingsToFile(const String& FileName) const {
  orv::SaveMemoSettingsToFile(Settings(), FileName);
}

void TScrMemoCore::LoadMemoSettingsFromFile(const String& FileName) {
  // The loader works on a copy of the current settings, and the editor is changed only when it
  // answers True.
  TScrMemoSettings s = Settings();
  if (orv::LoadMemoSettingsFromFile(s, FileName)) ApplySettings(s);
}

// ---- exports ---------------------------------------------------------------------------------

QStringList TScrMemoCore::ExportLines(int From, int To, int FirstCol, int LastCol) const {
  const TScrMemoStrings* lines = Lines();
  QStringList out;
  if (lines->Count() == 0) return out;
  // A negative From asks for the whole text and overrides To. A From past the last line leaves the
  // loop below with nothing to do, so the result is an empty list.
  if (From < 0) {
    From = 0;
    To = lines->Count() - 1;
  }
  if (From > To) std::swap(From, To);
  To = std::min(To, lines->Count() - 1);
  for (int y = From; y <= To; ++y) {
    String text = LineText(y);
    // The right cut comes before the left one because both columns count from the start of the
    // uncut line. With "abcdef" on a single line, FirstCol 2 and LastCol 4 give "abcd" and then
    // "cd"; the other order would give "cdef". A negative LastCol means no right cut.
    if (y == To && LastCol >= 0) text = text.left(LastCol);
    if (y == From) text = text.mid(FirstCol);
    // A wrapped row is glued to the row before it, so the export shows the line as it was before
    // wrapping. The first row starts an entry even when it is wrapped itself, which keeps last()
    // off an empty list.
    if (y > From && lines->IsWrapped(y)) out.last() += text;
    else out << text;
  }
  return out;
}

QStringList TScrMemoCore::BuildHtml(bool FixedFonts, int FromLine, bool Fragment,
                                    int ToLine) const {
  // With UseStyler off the exporter gets a null styler, and ResolveRunStyle then gives every run
  // the editor's own font and colours.
  TMemoExporter exporter(FViewSettings->UseStyler ? ActiveStyler() : nullptr,
                         TMemoExportStyle::FromSettings(Settings()));
  return exporter.BuildHtml(ExportLines(FromLine, ToLine, 0, -1), FixedFonts, Fragment);
}

void TScrMemoCore::BuildRtf(TRTFEngine* Engine, bool, int FromLine, int ToLine) const {
  if (!Engine) return;
  TMemoExporter exporter(FViewSettings->UseStyler ? ActiveStyler() : nullptr,
                         TMemoExportStyle::FromSettings(Settings()));
  exporter.BuildRtf(*Engine, ExportLines(FromLine, ToLine, 0, -1));
}

std::vector<TMemoLineParts> TScrMemoCore::BuildLineParts(int FromLine, int ToLine) const {
  TMemoExporter exporter(FViewSettings->UseStyler ? ActiveStyler() : nullptr,
                         TMemoExportStyle::FromSettings(Settings()));
  return exporter.BuildLineParts(ExportLines(FromLine, ToLine, 0, -1));
}

bool TScrMemoCore::SaveToHTML(const String& FileName, bool FixedFonts) const {
  const QStringList html = BuildHtml(FixedFonts, -1, false, -1);
  return Saved([&] {
    TStringList list;
    for (const String& line : html) list.Add(line);
    list.SaveToFile(FileName);
  });
}

bool TScrMemoCore::SaveToHTMLStream(TStream* AStream, bool FixedFonts) const {
  if (!AStream) return false;
  const QStringList html = BuildHtml(FixedFonts, -1, false, -1);
  return Saved([&] {
    TStringList list;
    for (const String& line : html) list.Add(line);
    list.SaveToStream(AStream);
  });
}

bool TScrMemoCore::SaveToRTF(const String& FileName, bool FixedFonts) const {
  TRTFEngine engine;
  BuildRtf(&engine, FixedFonts, -1, -1);
  return Saved([&] { engine.SaveToFile(FileName); });
}

bool TScrMemoCore::SaveToRTFStream(TStream* AStream, bool FixedFonts) const {
  if (!AStream) return false;
  TRTFEngine engine;
  BuildRtf(&engine, FixedFonts, -1, -1);
  return Saved([&] {
    // The RTF goes to the start of the stream, and the stream is rewound afterwards so that the
    // caller can read it at once. Both moves sit inside Saved, so a failing seek also answers
    // False.
    AStream->SetPosition(0);
    engine.SaveToStream(AStream);
    AStream->SetPosition(0);
  });
}

// ---- clipboard -------------------------------------------------------------------------------

void TScrMemoCore::CopyToClipBoard() {
  if (!FClipboard) return;
  QByteArray rtf, html;
  // In the other selection modes rtf and html stay empty and only the plain text can be offered.
  if (FSelectionMode == smText && (ClipboardFormats & (cfRTF | cfHTML))) {
    int sx, sy, ex, ey;
    NormalizeSelection(sx, sy, ex, ey);
    const QStringList lines = ExportLines(sy, ey, sx, ex);
    const TScrCustomMemoStyler* styler = FViewSettings->UseStyler ? ActiveStyler() : nullptr;
    const TMemoExportStyle style = TMemoExportStyle::FromSettings(Settings());
    if (ClipboardFormats & cfHTML) {
      TMemoExporter exporter(styler, style);
      // The fragment form leaves out the HTML and BODY tags, since HtmlClipboardFragment puts its
      // own around the text.
      html = HtmlClipboardFragment(JoinedUtf8(exporter.BuildHtml(lines, true, true)));
    }
    // RTF is made only for a selection that spans more than one line; a selection within one line
    // goes out as text and HTML.
    if ((ClipboardFormats & cfRTF) && ey > sy) {
      TRTFEngine engine;
      TMemoExporter exporter(styler, style);
      exporter.BuildRtf(engine, lines);
      // One byte per character, as the engine writes its files.
      rtf = engine.GetText().toLatin1();
    }
  }
  FClipboard->SetContent(ClipboardFormats & cfText ? Selection() : String(), rtf, html);
  Invalidate();
}

void TScrMemoCore::CopyHTMLToClipboard() {
  if (!FClipboard) return;
  // The whole document is copied, whatever is selected and whatever ClipboardFormats says. The
  // markup itself also serves as the plain text.
  const String page = BuildHtml(false, -1, false, -1).join(u"\r\n");
  FClipboard->SetContent(page, {}, HtmlClipboardPage(page));
}

}  // namespace orv
