#pragma once
// TDesignerUndoStack: the undo history of one unit's designed form, a list of whole-form
// snapshots (binary form streams), each labelled with the operation that produced it. The
// stack holds the current snapshot and at most UndoLevel earlier ones.

#include "platform/classes/collections.h"

#include <memory>

namespace orv {

class TMemoryStream;
class TIDEProjectFile;

class TDesignerUndoItem : public TCollectionItem {
  ORV_CLASS(TDesignerUndoItem, TCollectionItem)
public:
  explicit TDesignerUndoItem(TCollection* Collection);
  ~TDesignerUndoItem() override;

  const String& ActionName() const { return FActionName; }
  void SetActionName(const String& Value) { FActionName = Value; }
  TMemoryStream* State() const { return FState.get(); }
  // A free slot for a caller's object; the stack neither sets nor reads it.
  TObject* Obj() const { return FObj; }
  void SetObj(TObject* Value) { FObj = Value; }

private:
  String FActionName;
  std::unique_ptr<TMemoryStream> FState;
  TObject* FObj = nullptr;
};

class TDesignerUndoStack : public TCollection {
  ORV_CLASS(TDesignerUndoStack, TCollection)
public:
  explicit TDesignerUndoStack(TIDEProjectFile* AFile);

  TDesignerUndoItem* Items(int Index) const {
    return static_cast<TDesignerUndoItem*>(TCollection::Items(Index));
  }
  int Current() const { return FCurrent; }
  int UndoLevel() const { return FUndoLevel; }
  void SetUndoLevel(int Value) { FUndoLevel = Value; }

  // Empties the history and records the form as it is now, unlabelled.
  void Reset();
  // Drops the redo history and records the form after a change named AActionName.
  void PushState(const String& AActionName);
  void Undo();
  void Redo();
  String NextUndoAction() const;
  String NextRedoAction() const;

private:
  void Restore(int AIndex);
  int FCurrent = -1;
  TIDEProjectFile* FFile;
  int FUndoLevel = 10;
};

}  // namespace orv
