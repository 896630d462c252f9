#pragma once
// TIDEMemo: the IDE's code editor, bound to one TIDEEngine. It shows the active unit, reports
// edits to the engine, toggles breakpoints from gutter clicks, shows a compile error's line in
// red until the user acts, and takes its completion lists and parameter hints from the engine's
// code insight.

#include "source/memo/control/memo_control.h"

namespace orv {

class TIDEEngine;
class TStringList;
struct TCodeCompletionItem;

// A code-insight item as the IDE's completion lists show it: the kind's prefix ("procedure ")
// before the text; AImage receives the kind's image.
String CompletionEntryText(const TCodeCompletionItem& AItem, int& AImage);
// The bare name of a chosen entry: no kind prefix, no parameters, index or type.
String CompletionEntryName(String AEntry);

class TIDEMemo : public TScrMemo {
  ORV_CLASS(TIDEMemo, TScrMemo)
public:
  explicit TIDEMemo(TComponent* AOwner = nullptr);
  ~TIDEMemo() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);

  // The gutter's breakpoint mark of a line index.
  bool BreakPoint(int ALine) const;
  void SetBreakPoint(int ALine, bool Value);

  // The active line shows a compile error (red) until the next key, click or loss of focus;
  // its gutter tool-tip is the error's message meanwhile.
  bool TempActiveLine() const { return FTempActiveLine; }
  void ShowErrorLine(int ALine, const String& AMessage = {});
  void DropErrorLine();

  // Only "." starts completion here, whatever the editor's start token says; "(" and "["
  // ask for a parameter hint; the characters that end an identifier take the chosen entry.
  bool IsCompletionStartChar(QChar Ch) override { return Ch == u'.'; }
  bool IsParameterHintStartChar(QChar Ch) override { return Ch == u'(' || Ch == u'['; }
  bool IsCompletionAcceptChar(QChar Ch) override;

  // Code insight answers the editor's completion and hint questions.
  void DoGetAutoCompletionListIndex(const String& Token, TStringList* List,
                                    int& Index) override;
  void DoGetParameterHint(const String& Token, String& Hint, bool& Handled) override;
  void DoGetParameterHintInfo(String& Token, int& ParamIndex, bool& Handled,
                              bool& Show) override;
  void DoInsertAutoCompletionEntry(String& Entry) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoGutterClick(int LineNo) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoExit() override;

private:
  void LinesChanged(TObject* Sender);
  // The tool-tips: a name's value while paused or its declaration; on the gutter, the error
  // of the error line or the breakpoint of a line.
  void WordHint(TObject* Sender, int X, int Y, const String& AWord, String& AHint, bool& Show);
  void GutterHint(TObject* Sender, int Line, String& AHint, bool& Show);

  TIDEEngine* FEngine = nullptr;
  bool FTempActiveLine = false;
  String FErrorText;
};

}  // namespace orv
