#pragma once
// TIDEWatchListView: the IDE's watch window. One row per watch of the engine's scripter with
// the expression, its value (or why there is none) and a check box enabling the watch. The
// engine refills it at each new execution point; the rows own no watch.

#include "platform/gui/comctrls_listview.h"
#include "platform/rtl/variant.h"

namespace orv {

class TIDEEngine;
class TatScripterWatch;

class TIDEWatchListView : public TCustomListView {
  ORV_CLASS(TIDEWatchListView, TCustomListView)
public:
  explicit TIDEWatchListView(TComponent* AOwner = nullptr);
  ~TIDEWatchListView() override;

  TIDEEngine* Engine() const { return FEngine; }
  void SetEngine(TIDEEngine* Value);

  void UpdateList();
  // A new enabled, not evaluated watch with a row of its own; nil without scripter.
  TatScripterWatch* AddWatch();
  // The watch dialog: a new watch, nil when cancelled (the watch is dropped again).
  TatScripterWatch* DlgAddWatch();
  bool DlgEditWatch(TatScripterWatch* AWatch);
  bool DlgEditSelectedWatch();
  void DeleteSelectedWatches();
  TListItem* FindItemByWatch(const TatScripterWatch* AWatch) const;
  void UpdateItem(TListItem* Item);
  static TatScripterWatch* WatchOf(const TListItem* Item);
  // The Value column's text for a watch as last evaluated.
  static String ValueText(const TatScripterWatch* AWatch);
  // An evaluated watch's value as text; its type's name when it has no text.
  static String ResultText(const Variant& AResult);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Change(TListItem* Item, TItemChange AChange) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DblClick() override;
  // A caption edited in place becomes the row's watch expression.
  void Edit(TListItem* Item, String& Text) override;

private:
  TIDEEngine* FEngine = nullptr;
  int FUpdatingItem = 0;
};

}  // namespace orv
