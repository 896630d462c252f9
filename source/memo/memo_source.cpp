/*
 * Keeps a document's lines, undo steps and view state alive while editors come and go. AttachMemo
 * is the hub: it parks the state of the editor that leaves and hands lines, caret, bookmarks and
 * read-only flag to the one that arrives. While an editor is attached, the read-only and modified
 * calls go to it; otherwise the document answers from its own members. A styler is linked in two
 * ways, as a client for its changes and by free notification for its end.
 */
#include "source/memo/memo_source.h"

#include "source/memo/memo_core.h"
#include "source/memo/memo_styler.h"
#include "source/memo/memo_strings.h"
#include "source/memo/memo_undo.h"

namespace orv {

ORV_IMPLEMENT_PUBLISHED(TScrMemoSource, "ScrMemo",
  ORV_PROPERTY(Lines, Lines, SetLines),
  ORV_PROPERTY(SyntaxStyler, SyntaxStyler, SetSyntaxStyler),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false))

TScrMemoSource::TScrMemoSource(TComponent* AOwner)
    : TComponent(AOwner), FLines(std::make_unique<TScrMemoStrings>()),
      FUndoList(std::make_unique<TAdvUndoList>()) {}

TScrMemoSource::~TScrMemoSource() {
  if (FSyntaxStyler) FSyntaxStyler->RemoveClient(this);
  if (FMemo) {
    // The editor is released while FLines and FUndoList still exist, as members are destroyed only
    // after this body.
    TScrMemoCore* memo = FMemo;
    memo->SetMemoSource(nullptr);
  }
}

void TScrMemoSource::SetLines(TStrings* Value) {
  FLines->Clear();
  FLines->AddStrings(Value);
}

void TScrMemoSource::SetUndoList(TAdvUndoList* Value) {
  FUndoList->Clear();
  if (Value && Value != FUndoList.get()) FUndoList->TakeSteps(*Value);
}

void TScrMemoSource::SetSyntaxStyler(TScrCustomMemoStyler* Value) {
  // Setting the same styler again would otherwise register this client twice.
  if (Value == FSyntaxStyler) return;
  if (FSyntaxStyler) {
    FSyntaxStyler->RemoveFreeNotification(this);
    FSyntaxStyler->RemoveClient(this);
  }
  FSyntaxStyler = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->AddClient(this);
  }
}

void TScrMemoSource::StylerChanged(TScrCustomMemoStyler* Styler) {
  if (FMemo) FMemo->StylerChanged(Styler);
}

bool TScrMemoSource::ReadOnly() const { return FMemo ? FMemo->ReadOnly() : FReadOnly; }

void TScrMemoSource::SetReadOnly(bool Value) {
  if (FMemo) FMemo->SetReadOnly(Value);
  else FReadOnly = Value;
}

bool TScrMemoSource::Modified() const {
  return FMemo ? FMemo->Modified() : FUndoList->Count() > 0;
}

void TScrMemoSource::SetModified(bool Value) {
  if (FMemo) FMemo->SetModified(Value);
  else FModified = Value;
}

void TScrMemoSource::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FSyntaxStyler) {
      // The styler is being destroyed, so the pointer is just dropped, without RemoveClient.
      FSyntaxStyler = nullptr;
      if (FMemo) FMemo->Invalidate();
    }
  }
  TComponent::Notification(AComponent, Operation);
}

void TScrMemoSource::AttachMemo(TScrMemoCore* Editor) {
  if (Editor == FMemo) return;
  if (FMemo) {
    TScrMemoCore* old = FMemo;
    // The parked state is read from the old editor before LinkSource cuts its tie to this
    // document.
    old->DetachLines(FLines.get());
    FModified = old->Modified();
    FReadOnly = old->ReadOnly();
    FCaretInfo = old->SavePos();
    FBookmarkList.Clear();
    // Bookmarks are kept only as a full set of ten; otherwise the list stays empty and the next
    // editor's bookmarks aren't touched.
    if (old->BookmarkList().Count() == 10)
      for (int k = 0; k < 10; ++k) FBookmarkList.Add(old->BookmarkList().Items(k));
    FUndoList->SetMemo(nullptr);
    old->LinkSource(nullptr);
    old->Invalidate();
  }
  FMemo = Editor;
  if (!Editor) {
    FLines->SetMemo(nullptr);
    FLines->OnMemoChange = {};
    FUndoList->SetMemo(nullptr);
    return;
  }
  Editor->LinkSource(this);
  // The lines come before the caret and bookmarks, which refer to places in them.
  Editor->AttachLines(FLines.get());
  Editor->RestorePos(FCaretInfo);
  if (FBookmarkList.Count() == 10)
    for (int k = 0; k < 10; ++k) Editor->BookmarkList().SetItems(k, FBookmarkList.Items(k));
  FUndoList->SetMemo(Editor);
  Editor->SetReadOnly(FReadOnly);
  Editor->Invalidate();
}

}  // namespace orv
