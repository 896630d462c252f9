// The form undo stack.

#include "ide/ide_undo.h"

#include "ide/ide_engine.h"
#include "platform/classes/streams.h"

namespace orv {

// Keeps a form's history as whole-form snapshots, with FCurrent marking the one that matches the
// form. PushState streams the form into a new last snapshot, while Undo and Redo load the
// neighbouring one back and then move FCurrent. Reset records the starting state, which Undo needs
// as the snapshot to return to after the first change.
ORV_IMPLEMENT_CLASS(TDesignerUndoItem, "IDEEngine")
ORV_IMPLEMENT_CLASS(TDesignerUndoStack, "IDEEngine")

TDesignerUndoItem::TDesignerUndoItem(TCollection* Collection)
    : TCollectionItem(Collection), FState(std::make_unique<TMemoryStream>()) {}

TDesignerUndoItem::~TDesignerUndoItem() = default;

TDesignerUndoStack::TDesignerUndoStack(TIDEProjectFile* AFile)
    : TCollection(TDesignerUndoItem::StaticClass()), FFile(AFile) {}

void TDesignerUndoStack::Reset() {
  Clear();
  FCurrent = -1;
  PushState(String());
}

void TDesignerUndoStack::PushState(const String& AActionName) {
  for (int i = Count() - 1; i > FCurrent; --i) Delete(i);
  if (FUndoLevel <= 0) return;
  auto* item = static_cast<TDesignerUndoItem*>(Add());
  item->SetActionName(AActionName);
  if (FFile && FFile->IsForm()) FFile->SaveFormToStream(item->State(), dfmBinary);
  ++FCurrent;
  // With level 10, the twelfth snapshot makes Count 12, so the oldest goes and FCurrent drops from
  // 11 to 10, still on the newest.
  if (Count() > FUndoLevel + 1) {
    Delete(0);
    --FCurrent;
  }
}

void TDesignerUndoStack::Restore(int AIndex) {
  TMemoryStream* state = Items(AIndex)->State();
  state->SetPosition(0);
  // A snapshot that fails to read leaves the form as it was and the index unchanged.
  if (FFile) FFile->LoadFormFromStream(state, dfmBinary);
}

void TDesignerUndoStack::Undo() {
  if (FCurrent < 1) return;
  Restore(FCurrent - 1);
  --FCurrent;
}

void TDesignerUndoStack::Redo() {
  if (FCurrent >= Count() - 1) return;
  Restore(FCurrent + 1);
  ++FCurrent;
}

String TDesignerUndoStack::NextUndoAction() const {
  // The current snapshot's label names the change that led to it, which is the change Undo takes
  // back.
  if (FCurrent >= 1 && FCurrent < Count()) return Items(FCurrent)->ActionName();
  return {};
}

String TDesignerUndoStack::NextRedoAction() const {
  if (FCurrent < Count() - 1) return Items(FCurrent + 1)->ActionName();
  return {};
}

}  // namespace orv
