#pragma once
// The editor's two pop-ups: the completion list (narrowed as the user types, the chosen entry
// inserted in place of the word at the caret) and the parameter hint (the routine's parameter
// list with the parameter under the caret in bold). Both are painted by us, as pop-up windows
// of their own at the screen point below the caret, which take no focus: keys go on reaching
// the editor. The editor owns them. What they show and when is the editor's
// (memo_control_completion.cpp); these classes draw and take the mouse.

#include "platform/gui/controls.h"

#include <memory>

namespace orv {

class TScrCustomMemo;
class TStringList;

// Entries are "kind Name(args)" texts; the object of an entry is its kind number (1 variable,
// 2 property, 3 event, 4 method, 5 function, 6 procedure; 0 none).
class TMemoCompletion : public TCustomControl {
  ORV_CLASS(TMemoCompletion, TCustomControl)
public:
  explicit TMemoCompletion(TScrCustomMemo* Memo);
  ~TMemoCompletion() override;

  TStringList* Items() const { return FItems.get(); }
  int Count() const;
  String Item(int Index) const;
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int ItemHeight() const { return FItemHeight; }
  // The width the entries need (kind pictures, prefixes and names measured).
  int AutoAdaptWidth();
  // After the items changed: the widest kind prefix and the item height.
  void Measure();
  // A key while open: True when the list took it (arrows, pages).
  bool HandleKey(uint16_t Key);

protected:
  // A window of its own, not a child of the editor.
  bool HasOwnWindow() const override { return true; }
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
  int VisibleItems() const;
  // The sizing grip at the bottom-right corner (a sizeable list only).
  TRect GripRect() const;

  TScrCustomMemo* FMemo;
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 16;
  int FIdentifierWidth = 0;  // the widest kind prefix
  bool FSizing = false;
  TPoint FSizeOrigin;
  TRect FSizeStart;
};

// The parameter hint: Part1, Part2 (the current parameter) and Part3; Active names the part
// drawn bold (0 none).
class TMemoParameterHint : public TCustomControl {
  ORV_CLASS(TMemoParameterHint, TCustomControl)
public:
  explicit TMemoParameterHint(TScrCustomMemo* Memo);

  void SetParts(const String& Part1, const String& Part2, const String& Part3, int Active);
  const String& Part1() const { return FPart1; }
  const String& Part2() const { return FPart2; }
  const String& Part3() const { return FPart3; }
  int Active() const { return FActive; }
  // The size the text needs: the plain parts and the bold one measured in their styles.
  TSize Extent();

protected:
  bool HasOwnWindow() const override { return true; }
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  TScrCustomMemo* FMemo;
  String FPart1, FPart2, FPart3;
  int FActive = 0;
};

}  // namespace orv
