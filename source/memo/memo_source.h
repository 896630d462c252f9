#pragma once
// TScrMemoSource: the shared document of one file, living apart from any editor: its lines, its
// undo history, its styler, and what the last editor that showed it left behind (caret,
// selection, scroll position, the ten bookmarks, read-only state). One editor at a time is
// attached; switching an editor to another document parks this state here and restores the
// other's, so each file keeps its text, undo history, caret and bookmarks.
//
// Headless use (the NC view's text): Lines() is the document's line list (see
// memo_strings.h); Lines()->LoadFromFile and SaveToFile keep the file's format.

#include "platform/classes/component.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_types.h"

#include <memory>

namespace orv {

class TScrMemoStrings;
class TAdvUndoList;
class TScrMemoCore;
class TScrCustomMemoStyler;
class TStrings;

class TScrMemoSource : public TComponent, public TStylerClient {
  ORV_CLASS(TScrMemoSource, TComponent)
public:
  explicit TScrMemoSource(TComponent* AOwner = nullptr);
  ~TScrMemoSource() override;

  TScrMemoStrings* Lines() const { return FLines.get(); }
  // Empties the lines, then adds the given ones.
  void SetLines(TStrings* Value);
  TAdvUndoList* UndoList() const { return FUndoList.get(); }
  // Empties the undo list, then moves the given list's steps into it, oldest first, through
  // Add (the given list is left empty).
  void SetUndoList(TAdvUndoList* Value);
  TScrCustomMemoStyler* SyntaxStyler() const { return FSyntaxStyler; }
  void SetSyntaxStyler(TScrCustomMemoStyler* Value);
  TScrMemoCore* Memo() const { return FMemo; }

  // The attached editor's read-only setting, else the document's own.
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // Attached: the editor's Modified. Detached: the undo list holds a step.
  bool Modified() const;
  void SetModified(bool Value);

  // What the last editor left.
  const TAdvMemoSavePos& CaretInfo() const { return FCaretInfo; }
  const TIntList& BookmarkList() const { return FBookmarkList; }

  // The one way editors attach (an editor) and detach (nil).
  void AttachMemo(TScrMemoCore* Editor);

  // Passes a change of its styler on to the editor that shows it.
  void StylerChanged(TScrCustomMemoStyler* Styler) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TScrCustomMemoStyler* FSyntaxStyler = nullptr;
  std::unique_ptr<TScrMemoStrings> FLines;
  std::unique_ptr<TAdvUndoList> FUndoList;
  TScrMemoCore* FMemo = nullptr;
  bool FModified = false;
  bool FReadOnly = false;
  TAdvMemoSavePos FCaretInfo;
  TIntList FBookmarkList;
};

}  // namespace orv
