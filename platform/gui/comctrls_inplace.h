#pragma once
// Editing an item's caption in place, shared by tree views and list views: an edit box over
// the caption that Enter commits, Escape cancels and leaving commits; and the delayed start
// of a click on the caption of the item already selected, which a double click calls off.

#include "platform/gui/stdctrls.h"

#include <functional>
#include <memory>

namespace orv {

class TTimer;

class TInplaceCaptionEdit : public TCustomEdit {
  ORV_CLASS(TInplaceCaptionEdit, TCustomEdit)
public:
  explicit TInplaceCaptionEdit(TComponent* AOwner);
  // Called once per edit when it ends, with whether it was cancelled.
  std::function<void(bool Cancel)> OnFinish;

protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DoExit() override;

private:
  void Finish(bool Cancel);
};

class TCaptionEditing : public TObject {
public:
  explicit TCaptionEditing(TWinControl* View);
  ~TCaptionEditing() override;
  TCaptionEditing(const TCaptionEditing&) = delete;
  TCaptionEditing& operator=(const TCaptionEditing&) = delete;

  bool Active() const { return FActive; }
  // The edit box (nullptr until the first edit).
  TCustomEdit* Editor() const { return FEditor; }
  // Shows the box over Rect (view client coordinates) with Text, all selected and focused;
  // Done runs when Enter, Escape or leaving the box ends the edit.
  void Begin(const TRect& Rect, const String& Text, std::function<void(bool Cancel)> Done);
  // Ends the edit from code: the text the box holds; the box hides and the view gets the focus.
  String End();
  // A click on the selected item's caption: Start runs after the double-click time unless
  // Disarm comes first.
  void Arm(std::function<void()> Start);
  void Disarm();
  // For tests: runs an armed start now.
  void FireArmed();
  // The view is going away: no more callbacks.
  void Detach();

private:
  void TimerFired(TObject*) { FireArmed(); }
  TWinControl* FView;
  TInplaceCaptionEdit* FEditor = nullptr;
  std::unique_ptr<TTimer> FTimer;
  std::function<void()> FArmed;
  bool FActive = false;
};

}  // namespace orv
