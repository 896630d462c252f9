/*
 * Wires the editor control to one engine: edits, gutter clicks and code-insight questions go to
 * the engine, and its answers come back as lists and hint texts. The link is two-way, so SetEngine
 * updates both ends and Notification forgets an engine that is being freed. A compile error
 * borrows the active-line settings, which the key, mouse and exit handlers give back once the base
 * class has done its work. Handlers that ask the engine first test that there is one.
 */
#include "ide/ide_memo.h"

#include "ide/ide_engine.h"
#include "platform/classes/strings.h"
#include "source/memo/memo_core.h"
#include "source/memo/memo_settings.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TIDEMemo, "IDEEngine")

namespace {
constexpr int32_t BreakpointBk = 0xFFC7C7;
constexpr int32_t ActiveLineBk = 0x9999CC;
constexpr int32_t ErrorLineBk = 0x0000FF;
constexpr int32_t ErrorLineText = 0xFFFFFF;

// Used at construction and again by DropErrorLine, so the text colour follows the font as it is at
// that moment.
void SetNormalActiveLineColors(TScrMemoSettings& S) {
  S.ActiveLineSettings.ActiveLineColor = ActiveLineBk;
  S.ActiveLineSettings.ActiveLineTextColor = S.Font.Color;
}
}  // namespace

TIDEMemo::TIDEMemo(TComponent* AOwner) : TScrMemo(AOwner) {
  TScrMemoSettings& s = Settings();
  s.BreakpointColor = BreakpointBk;
  s.BreakpointTextColor = s.Font.Color;
  SetNormalActiveLineColors(s);
  SetAutoHintParameters(hpManual);
  // The hint stays up until the caret leaves the call.
  SetAutoHintParameterDelay(0);
  Core()->OnChange = Bind<&TIDEMemo::LinesChanged>(this);
  OnHintForWord = Bind<&TIDEMemo::WordHint>(this);
  OnHintForGutter = Bind<&TIDEMemo::GutterHint>(this);
  SetShowHint(true);
}

TIDEMemo::~TIDEMemo() { SetEngine(nullptr); }

// FEngine gets its new value before either engine is told, so a call back into SetEngine with that
// same value ends at the first test instead of recursing.
void TIDEMemo::SetEngine(TIDEEngine* Value) {
  if (Value == FEngine) return;
  TIDEEngine* old = FEngine;
  FEngine = nullptr;
  if (old) {
    old->RemoveFreeNotification(this);
    if (old->Memo() == this) old->SetMemo(nullptr);
  }
  FEngine = Value;
  if (FEngine) {
    FEngine->FreeNotification(this);
    FEngine->SetMemo(this);
  }
}

void TIDEMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TScrMemo::Notification(AComponent, Operation);
  // Only the pointer is dropped: the engine is already going, so it must not be called to unlink.
  if (Operation == opRemove && AComponent == FEngine) FEngine = nullptr;
}

bool TIDEMemo::IsCompletionAcceptChar(QChar Ch) {
  if (Ch.unicode() > 255) return false;
  return QStringLiteral(" ()*+,-./:;<=>[]{}").contains(Ch);
}

bool TIDEMemo::BreakPoint(int ALine) const { return Core()->GetBreakPoint(ALine); }

void TIDEMemo::SetBreakPoint(int ALine, bool Value) {
  Core()->SetBreakPoint(ALine, Value);
  Invalidate();
}

void TIDEMemo::ShowErrorLine(int ALine, const String& AMessage) {
  FTempActiveLine = true;
  FErrorText = AMessage;
  TMemoActiveLineSettings& a = Settings().ActiveLineSettings;
  a.ActiveLineColor = ErrorLineBk;
  a.ActiveLineTextColor = ErrorLineText;
  a.ShowActiveLine = true;
  SetActiveLine(ALine);
  SettingsChanged();
}

// Does nothing unless an error is shown, so the input handlers can call it on every event.
// Afterwards the active line is hidden and has its normal colours again.
void TIDEMemo::DropErrorLine() {
  if (!FTempActiveLine) return;
  FTempActiveLine = false;
  FErrorText.clear();
  Settings().ActiveLineSettings.ShowActiveLine = false;
  SetNormalActiveLineColors(Settings());
  SettingsChanged();
}

void TIDEMemo::DoGutterClick(int LineNo) {
  if (FEngine) FEngine->DebugToggleBreak(LineNo + 1);
  TScrMemo::DoGutterClick(LineNo);
}

void TIDEMemo::KeyDown(uint16_t& Key, TShiftState Shift) {
  TScrMemo::KeyDown(Key, Shift);
  DropErrorLine();
}

void TIDEMemo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TScrMemo::MouseDown(Button, Shift, X, Y);
  DropErrorLine();
}

void TIDEMemo::DoExit() {
  TScrMemo::DoExit();
  DropErrorLine();
}

void TIDEMemo::LinesChanged(TObject*) {
  if (FEngine) FEngine->EditorChanged();
}

void TIDEMemo::WordHint(TObject*, int X, int Y, const String& AWord, String& AHint,
                        bool& Show) {
  Show = false;
  // AWord is the identifier around the cell; the cell just after it is no part of it. Code
  // insight looks at the text before the identifier's end.
  const String line = Core()->LineText(Y);
  if (!FEngine || X < 0 || X >= line.size() || Core()->IsWordDelimiter(line[X])) return;
  // Runs to the cell after the identifier: in "Foo + 1" with the mouse on index 1, end stops at 3,
  // the space.
  int end = X;
  while (end < line.size() && !Core()->IsWordDelimiter(line[end])) ++end;
  const String hint = FEngine->GetWordHint(AWord, Core()->TextFromPos(end, Y) + 1);
  if (hint.isEmpty()) return;
  AHint = hint;
  Show = true;
}

void TIDEMemo::GutterHint(TObject*, int Line, String& AHint, bool& Show) {
  // On a line with both an error and a breakpoint, the error text wins.
  if (FTempActiveLine && Line == ActiveLine() && !FErrorText.isEmpty())
    AHint = FErrorText;
  else if (BreakPoint(Line))
    AHint = QStringLiteral("Breakpoint on line %1").arg(Line + 1);
  Show = !AHint.isEmpty();
}

void TIDEMemo::DoGetAutoCompletionListIndex(const String& Token, TStringList* List,
                                            int& Index) {
  if (FEngine) FEngine->GetCompletionList(List, nullptr, Index);
  TScrMemo::DoGetAutoCompletionListIndex(Token, List, Index);
}

void TIDEMemo::DoInsertAutoCompletionEntry(String& Entry) {
  TScrMemo::DoInsertAutoCompletionEntry(Entry);
  // The engine remembers the choice, so that the list opens on it next time; the bare name
  // goes in.
  if (FEngine) FEngine->CompletionEntryInserted(Entry);
}

void TIDEMemo::DoGetParameterHint(const String& Token, String& Hint, bool& Handled) {
  // Handled is set before the base class is called, even without an engine; Hint then keeps the
  // text it came with.
  if (FEngine) Hint = FEngine->GetParameterHint(Token);
  Handled = true;
  TScrMemo::DoGetParameterHint(Token, Hint, Handled);
}

void TIDEMemo::DoGetParameterHintInfo(String& Token, int& ParamIndex, bool& Handled,
                                      bool& Show) {
  if (FEngine) Show = FEngine->GetParameterHintInfo(Token, ParamIndex);
  Handled = true;
  TScrMemo::DoGetParameterHintInfo(Token, ParamIndex, Handled, Show);
}

}  // namespace orv
