#pragma once
// Undo and redo of the code editor: one TUndo object per change, holding the caret before and
// after and only the text the change inserted or removed, kept newest first in a TAdvUndoList
// whose position separates the done steps from the undone ones. Typed runs merge into one step,
// a step can be linked to the one before it so both go together, and modified-line marks ride
// with the edit that set them. The list also decides the editor's modified state.

#include "platform/rtl/types.h"

#include <memory>
#include <vector>

namespace orv {

class TScrMemoCore;

class TUndo {
public:
  TUndo(int ACurX0, int ACurY0, int ACurX, int ACurY, const String& AText);
  virtual ~TUndo() = default;
  TUndo(const TUndo&) = delete;
  TUndo& operator=(const TUndo&) = delete;

  TScrMemoCore* Memo = nullptr;  // set by TAdvUndoList::Add
  int FUndoCurX0, FUndoCurY0;    // caret before the change
  int FUndoCurX, FUndoCurY;      // caret after it; FUndoCurY -1: the step moves no caret
  String FUndoText;
  bool FLinkedUndo = false;  // undone and redone together with the next older step

  int UndoCurX0() const { return FUndoCurX0; }
  int UndoCurY0() const { return FUndoCurY0; }
  int UndoCurX() const { return FUndoCurX; }
  int UndoCurY() const { return FUndoCurY; }
  const String& UndoText() const { return FUndoText; }
  bool LinkedUndo() const { return FLinkedUndo; }
  void SetLinkedUndo(bool Value) { FLinkedUndo = Value; }

  // Takes NewUndo's change into this step; True when it did (NewUndo is then dropped).
  virtual bool Append(TUndo* NewUndo);
  virtual void PerformUndo() = 0;
  virtual void PerformRedo() = 0;
  // The caret handling around the perform operations.
  void Undo();
  void Redo();

protected:
  bool StartsWhereThisEnds(const TUndo* Other) const {
    return Other->FUndoCurX0 == FUndoCurX && Other->FUndoCurY0 == FUndoCurY;
  }
};

// Typing in insert mode; Enter while UndoLineByLine is off (CR plus the new line's indent).
class TInsertCharUndo : public TUndo {
public:
  using TUndo::TUndo;
  bool Append(TUndo* NewUndo) override;
  void PerformUndo() override;
  void PerformRedo() override;
};

// Enter while UndoLineByLine is on.
class TNewLineUndo : public TInsertCharUndo {
public:
  using TInsertCharUndo::TInsertCharUndo;
  bool Append(TUndo* NewUndo) override;
  void PerformRedo() override;
};

// Typing in overwrite mode; the text is the replaced character.
class TOverwriteCharUndo : public TUndo {
public:
  using TUndo::TUndo;
  void PerformUndo() override;
  void PerformRedo() override;
};

// Delete (FIsBackspace False) and Backspace; the text is what was removed, CR for a joined line.
class TDeleteCharUndo : public TUndo {
public:
  TDeleteCharUndo(int ACurX0, int ACurY0, int ACurX, int ACurY, const String& AText,
                  bool AIsBackspace)
      : TUndo(ACurX0, ACurY0, ACurX, ACurY, AText), FIsBackspace(AIsBackspace) {}
  bool FIsBackspace;
  bool Append(TUndo* NewUndo) override;
  void PerformUndo() override;
  void PerformRedo() override;
};

class TDeleteLineUndo : public TUndo {
public:
  TDeleteLineUndo(int ACurX0, int ACurY0, int ACurX, int ACurY, const String& AText,
                  int ALineIndex, bool AEmptied)
      : TUndo(ACurX0, ACurY0, ACurX, ACurY, AText), FLineIndex(ALineIndex), FEmptied(AEmptied) {}
  int FLineIndex;  // where the line stood
  bool FEmptied;   // it was the only line and was emptied rather than deleted
  void PerformUndo() override;
  void PerformRedo() override;
};

class TSelUndo : public TUndo {
public:
  using TUndo::TUndo;
  int FUndoSelStartX = 0, FUndoSelStartY = 0, FUndoSelEndX = 0, FUndoSelEndY = 0;
  void SetRange(int StartX, int StartY, int EndX, int EndY) {
    FUndoSelStartX = StartX, FUndoSelStartY = StartY, FUndoSelEndX = EndX, FUndoSelEndY = EndY;
  }
};

// A deleted selection or span; the range fields hold what was removed.
class TDeleteBufUndo : public TSelUndo {
public:
  using TSelUndo::TSelUndo;
  void PerformUndo() override;
  void PerformRedo() override;
};

// A line marked modified while the gutter shows the marks; rides with the edit next to it.
class TModifiedUndo : public TUndo {
public:
  explicit TModifiedUndo(int ALineIndex) : TUndo(-1, -1, -1, -1, {}), FLineIndex(ALineIndex) {}
  int FLineIndex;
  void PerformUndo() override;
  void PerformRedo() override;
};

// Text inserted at the caret; linked when it replaced a selection deleted just before.
class TPasteUndo : public TUndo {
public:
  TPasteUndo(int ACurX0, int ACurY0, int ACurX, int ACurY, const String& AText, bool IsLinked)
      : TUndo(ACurX0, ACurY0, ACurX, ACurY, AText) {
    FLinkedUndo = IsLinked;
  }
  void PerformUndo() override;
  void PerformRedo() override;
};

// The Insert key; FInsertMode is the overwrite mode before it.
class TInsertOverwriteUndo : public TUndo {
public:
  // Moves no caret: undoing the Insert key leaves the caret where it is.
  explicit TInsertOverwriteUndo(bool AInsertMode)
      : TUndo(-1, -1, -1, -1, {}), FInsertMode(AInsertMode) {}
  bool FInsertMode;
  void PerformUndo() override;
  void PerformRedo() override;
};

class TIndentUndo : public TUndo {
public:
  TIndentUndo(int ACurX, int ACurY, int SelFrom, int SelTo, int Indent)
      : TUndo(ACurX, ACurY, 0, 0, {}), FIndent(Indent), FSelRowFrom(SelFrom), FSelRowTo(SelTo) {}
  int FIndent, FSelRowFrom, FSelRowTo;
  // An unindent removes up to -FIndent blanks per line: how many each line lost, so that undo
  // gives back exactly those.
  std::vector<int> FRemoved;
  void PerformUndo() override;
  void PerformRedo() override;
};

// A corrected line; undo and redo exchange the line and the text held. It moves no caret, so
// that undoing a correction leaves the caret after the word.
class TCorrectUndo : public TUndo {
public:
  TCorrectUndo(int LineNo, const String& UndoLine)
      : TUndo(-1, -1, -1, -1, UndoLine), FLineNo(LineNo) {}
  int FLineNo;
  void PerformUndo() override;
  void PerformRedo() override;

private:
  void Exchange();
};

// Several steps taken back and done again as one (a replace-all); moves no caret itself.
class TGroupUndo : public TUndo {
public:
  TGroupUndo() : TUndo(-1, -1, -1, -1, {}) {}
  std::vector<std::unique_ptr<TUndo>> FSteps;  // in the order they were made
  void PerformUndo() override;
  void PerformRedo() override;
};

class TAdvUndoList {
public:
  TAdvUndoList() = default;
  ~TAdvUndoList();
  TAdvUndoList(const TAdvUndoList&) = delete;
  TAdvUndoList& operator=(const TAdvUndoList&) = delete;

  int Count() const { return int(FSteps.size()); }
  // Index 0 is the newest step.
  TUndo* Items(int Index) const { return FSteps[FSteps.size() - 1 - size_t(Index)].get(); }
  int Pos() const { return FPos; }
  TScrMemoCore* Memo() const { return FMemo; }
  void SetMemo(TScrMemoCore* Value) { FMemo = Value; }
  bool IsPerforming() const { return FIsPerforming; }
  void SetIsPerforming(bool Value) { FIsPerforming = Value; }
  int Limit() const { return FLimit; }
  // Below 1 stores 10; a change empties the list.
  void SetLimit(int Value);
  bool CanUndo() const { return FPos < Count(); }
  bool CanRedo() const { return FPos > 0; }

  // Takes ownership. 0 when stored, -1 when dropped (merged, or during an undo or redo).
  int Add(TUndo* Item);
  // Without the rules of Add (the modified-mark steps go to index 1).
  void Insert(int Index, TUndo* Item);
  void Delete(int Index);
  void Clear();
  // Moves Source's steps here through Add, oldest first.
  void TakeSteps(TAdvUndoList& Source);
  // Between these, added steps gather in one group step, which EndGroup adds (when it holds
  // any): one undo then takes them all back. Groups do not nest.
  void BeginGroup();
  void EndGroup();
  void Undo();
  void Redo();

private:
  void Notify();

  std::vector<std::unique_ptr<TUndo>> FSteps;  // oldest first
  std::unique_ptr<TGroupUndo> FGroup;
  int FPos = 0;
  TScrMemoCore* FMemo = nullptr;
  bool FIsPerforming = false;
  int FLimit = 100;
};

// One undo group for the lifetime of the guard.
class TUndoGroupGuard {
public:
  explicit TUndoGroupGuard(TAdvUndoList* List) : FList(List) { FList->BeginGroup(); }
  ~TUndoGroupGuard() { FList->EndGroup(); }
  TUndoGroupGuard(const TUndoGroupGuard&) = delete;
  TUndoGroupGuard& operator=(const TUndoGroupGuard&) = delete;

private:
  TAdvUndoList* FList;
};

}  // namespace orv
