// The fixture's editor side.
#include "ide/ide_memo.h"
#include "platform/classes/strings.h"
#include "tests/ide/window/window_memo.h"
#include "ide/ide_engine.h"
#include "source/memo/control/memo_popups.h"
#include "source/memo/memo_settings.h"
#include "source/memo/memo_source.h"

#include "platform/gui/forms.h"

#include <QApplication>
#include <QTest>

namespace orv::idetest {

// The host form owns the memo and frees it, so the returned pointer is valid only as long as the
// form.
TComponent* NewHostMemo(TForm* AHost, TIDEEngine* AEngine) {
  auto* memo = new TIDEMemo(AHost);
  memo->SetName(QStringLiteral("HostMemo"));
  memo->SetParent(AHost);
  memo->SetBounds(0, 0, 400, 200);
  AEngine->SetMemo(memo);
  return memo;
}

TComponent* EngineMemo(const TIDEEngine* AEngine) { return AEngine->Memo(); }

std::string MemoText(const TIDEEngine* AEngine) {
  if (!AEngine->Memo()) return "<none>";
  TStrings* lines = AEngine->Memo()->Lines();
  QStringList text;
  for (int i = 0; i < lines->Count(); ++i) text << lines->Strings(i);
  return text.join(u'|').toStdString();
}

void TypeInEditor(const TIDEEngine* AEngine, const char* AText) {
  TIDEMemo* memo = AEngine->Memo();
  QTest::keyClicks(memo->Widget(), QString::fromUtf8(AText));
  QApplication::processEvents();
}

bool EditorFocused(const TIDEEngine* AEngine) {
  TIDEMemo* memo = AEngine->Memo();
  return memo && QApplication::focusWidget() == memo->Widget();
}

void FocusEditor(const TIDEEngine* AEngine) {
  AEngine->Memo()->SetFocus();
  QApplication::processEvents();
}

void PlaceCaret(const TIDEEngine* AEngine, int AX, int AY) {
  AEngine->Memo()->SetCursor(AX, AY);
  QApplication::processEvents();
}

void PressInEditor(const TIDEEngine* AEngine, Qt::Key AKey, Qt::KeyboardModifiers AModifiers) {
  QTest::keyClick(AEngine->Memo()->Widget(), AKey, AModifiers);
  QApplication::processEvents();
}

std::string ShownParameterHint(const TIDEEngine* AEngine) {
  TIDEMemo* memo = AEngine->Memo();
  if (!memo->ParameterHintVisible()) return {};
  const TMemoParameterHint* hint = memo->ParameterHint();
  // The middle part stands in brackets: parts "x, ", "y" and ", z" give "x, [y], z".
  return (hint->Part1() + u'[' + hint->Part2() + u']' + hint->Part3()).toStdString();
}

// Replaces the whole text by keystrokes: Ctrl+Home, Ctrl+Shift+End and Delete empty the editor,
// then Return is pressed between lines but not after the last, so three lines take two Returns.
void TypeLines(const TIDEEngine* AEngine, const std::vector<const char*>& ALines) {
  FocusEditor(AEngine);
  PressInEditor(AEngine, Qt::Key_Home, Qt::ControlModifier);
  PressInEditor(AEngine, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  PressInEditor(AEngine, Qt::Key_Delete);
  bool first = true;
  for (const char* line : ALines) {
    if (!first) PressInEditor(AEngine, Qt::Key_Return);
    first = false;
    // If Return brought an indent along, Home and then Shift+Home can select it, and the typed
    // text replaces the selection instead of adding to it.
    PressInEditor(AEngine, Qt::Key_Home);
    PressInEditor(AEngine, Qt::Key_Home, Qt::ShiftModifier);
    TypeInEditor(AEngine, line);
  }
}

// "begin" on a line of its own would have the editor add its "end".
void TypeEndlessLoop(const TIDEEngine* AEngine) {
  // The counter runs from 0 to 999 and then (999 + 1) mod 1000 gives 0 again, so it never turns
  // negative and the loop ends only when the run is stopped from outside.
  TypeLines(AEngine, {EndlessLoopMarker, "var i: Integer;", "begin i := 0;", "while i >= 0 do",
                      "i := (i + 1) mod 1000;", "end;"});
}

bool BreakpointMarked(const TIDEEngine* AEngine, int ALine) {
  return AEngine->Memo()->BreakPoint(ALine);
}

int ShownExecutionLine(const TIDEEngine* AEngine) {
  TIDEMemo* memo = AEngine->Memo();
  // The active line counts only while its indicator is switched on; otherwise -1 is returned,
  // whatever line the memo holds.
  return memo->Settings().ActiveLineSettings.ShowActiveLineIndicator ? memo->ActiveLine() : -1;
}

int ShownErrorLine(const TIDEEngine* AEngine) {
  TIDEMemo* memo = AEngine->Memo();
  // The same active line is read as an error line only while the memo marks it as temporary.
  return memo->TempActiveLine() ? memo->ActiveLine() : -1;
}

// Reads the unit's own source rather than the engine's memo, in the same bar-joined form as
// MemoText.
std::string UnitText(const TIDEProjectFile* AFile) {
  TStrings* lines = AFile->MemoInfo()->Source()->Lines();
  QStringList text;
  for (int i = 0; i < lines->Count(); ++i) text << lines->Strings(i);
  return text.join(u'|').toStdString();
}

std::vector<std::string> ShownCompletion(const TIDEEngine* AEngine) {
  TIDEMemo* memo = AEngine->Memo();
  std::vector<std::string> entries;
  // A hidden list and a visible one without entries both give an empty result.
  if (!memo->CompletionListVisible()) return entries;
  for (int i = 0; i < memo->Completion()->Count(); ++i)
    entries.push_back(memo->Completion()->Item(i).trimmed().toStdString());
  return entries;
}

int EditorTopLine(const TIDEEngine* AEngine) { return AEngine->Memo()->TopLine(); }

int32_t RowColor(const TIDEEngine* AEngine, int ALine) {
  TIDEMemo* memo = AEngine->Memo();
  const TRect row = memo->RowRect(memo->LineToRow(ALine));
  // The sample is taken near the row's right edge, just under its top, where short lines leave
  // only background.
  const QRgb pixel = memo->GrabImage().pixel(row.Right - 4, row.Top + 1);
  // Red goes into the lowest byte, the reverse of QRgb: red 255, green 128, blue 0 gives 255 + 128
  // * 256 = 33023.
  return qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16);
}

int32_t ActiveLineColor(const TIDEEngine* AEngine) {
  return AEngine->Memo()->Settings().ActiveLineSettings.ActiveLineColor;
}

}  // namespace orv::idetest
