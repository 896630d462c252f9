#pragma once
// The editor's two pop-ups: the completion list (narrowed as the user types, the chosen entry
// inserted in place of the word at the caret) and the parameter hint (the routine's header
// with the argument under the caret in bold). Both are painted by us, as children of the
// editor placed at the caret, so they move and go with it.

#include "platform/gui/controls.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orv {

class TScrCustomMemo;
class TStringList;

class TMemoCompletion : public TCustomControl {
  ORV_CLASS(TMemoCompletion, TCustomControl)
public:
  explicit TMemoCompletion(TScrCustomMemo* Memo);
  ~TMemoCompletion() override;

  // Opens at the caret with the candidates for the word there; False (and hidden) when none.
  bool Start();
  void Hide();
  // Narrows to the word typed since the list opened; hides when nothing is left.
  void Refilter();
  // A key while open: True when the list took it.
  bool HandleKey(uint16_t Key, TShiftState Shift);
  // A typed character while open: True when the list took it (the editor then types nothing).
  bool HandleChar(QChar Ch);
  // Inserts the chosen entry ("Name()" with the caret inside for a routine with arguments).
  void InsertEntry(bool AllowBrackets);

  // Shown entries (as listed: "kind Name(args)") and the chosen one.
  int Count() const;
  String Items(int Index) const;
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  String Prefix() const { return FPrefix; }
  int ItemHeight() const { return FItemHeight; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;

private:
  void Fill();
  void Place();
  String WordTyped() const;

  TScrCustomMemo* FMemo;
  std::unique_ptr<TStringList> FCandidates;  // all, with their insert texts as objects' index
  QStringList FInsertTexts;                  // parallel to FCandidates when given
  std::vector<int> FShown;                   // candidate indexes that match the prefix
  String FPrefix;
  int FStartX = 0, FStartY = 0;  // where the completed word starts
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 16;
  int FVisibleItems = 8;
};

class TMemoParameterHint : public TCustomControl {
  ORV_CLASS(TMemoParameterHint, TCustomControl)
public:
  explicit TMemoParameterHint(TScrCustomMemo* Memo);

  // The header split around the argument ParamIndex (0-based; -1: none in bold).
  void SetHint(const String& Header, int ParamIndex);
  const String& Part1() const { return FPart1; }
  const String& Part2() const { return FPart2; }  // the current argument, drawn bold
  const String& Part3() const { return FPart3; }
  void ShowAt(int X, int Y);

  // The routine whose bracket the caret stands in: its name and the 0-based argument index
  // (commas at the bracket's own depth counted, strings skipped); False when none.
  static bool FindRoutineBeforeCaret(const String& Line, int Col, String& Name, int& ParamIndex);

protected:
  void Paint() override;

private:
  TScrCustomMemo* FMemo;
  String FPart1, FPart2, FPart3;
};

}  // namespace orv
