/*
 * Keeps an editor's line markers in a collection and ties a checker to the editor it works on. A
 * marker setter that alters a value reports it through Changed, and the collection's Update passes
 * that on as a repaint of the whole editor. Lookups by line share one linear search, so markers
 * need no sorting. The checker's methods test the editor pointer before using it.
 */
#include "source/memo/memo_markers.h"

#include "source/memo/memo_core.h"
#include "source/memo/memo_undo.h"
#include "platform/rtl/scope_guard.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TScrMemoChecker, "ScrMemo")

ORV_IMPLEMENT_PUBLISHED(TAdvMarker, "ScrMemo",
  ORV_PROPERTY(Text, Text, SetText),
  ORV_PROPERTY(ImageIndex, ImageIndex, SetImageIndex),
  ORV_PROPERTY(LineNumber, LineNumber, SetLineNumber))
ORV_IMPLEMENT_CLASS(TAdvMarkers, "ScrMemo")

void TAdvMarker::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

void TAdvMarker::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

void TAdvMarker::SetLineNumber(int Value) {
  if (Value == FLineNumber) return;
  FLineNumber = Value;
  Changed(false);
}

// Copies the fields directly rather than through the setters, so the collection hears of one
// change, not three. A source that is no marker goes to the base class.
void TAdvMarker::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TAdvMarker*>(Source);
  if (!other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FText = other->FText;
  FImageIndex = other->FImageIndex;
  FLineNumber = other->FLineNumber;
  Changed(false);
}

String TAdvMarker::GetDisplayName() const {
  return FText.isEmpty() ? TCollectionItem::GetDisplayName() : FText;
}

TAdvMarkers::TAdvMarkers(TScrMemoCore* AMemo)
    : TCollection(TAdvMarker::StaticClass()), FMemo(AMemo) {}

TAdvMarkers::~TAdvMarkers() { Clear(); }

TPersistent* TAdvMarkers::GetOwner() const { return FMemo; }

void TAdvMarkers::Update(TCollectionItem*) {
  if (FMemo) FMemo->Invalidate();
}

int TAdvMarkers::IndexAtLine(int LineNo) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FLineNumber == LineNo) return i;
  return -1;
}

void TAdvMarkers::AddMarker(int LineIndex, int ImageIndex, const String& MarkerText) {
  if (MarkerAtLine(LineIndex)) return;
  // Holds back the reports of Add and the three setters until the guard ends the update, on an
  // exception too, so the editor repaints once.
  BeginUpdate();
  auto done = ScopeExit([this] { EndUpdate(); });
  TAdvMarker* m = Add();
  m->SetLineNumber(LineIndex);
  m->SetImageIndex(ImageIndex);
  m->SetText(MarkerText);
}

// Takes out just the first match in list order; another marker moved onto the same line stays.
void TAdvMarkers::RemoveMarker(int LineNo) {
  const int i = IndexAtLine(LineNo);
  if (i >= 0) Delete(i);
}

bool TAdvMarkers::HigherMarkerThanLine(int LineNo) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FLineNumber > LineNo) return true;
  return false;
}

TAdvMarker* TAdvMarkers::GetMarkerAtLine(int LineNo) const {
  const int i = IndexAtLine(LineNo);
  return i >= 0 ? Items(i) : nullptr;
}

// -1 means no marker, but a marker whose own index is -1 reads the same.
int TAdvMarkers::GetMarkerImageIndex(int LineNo) const {
  const int i = IndexAtLine(LineNo);
  return i >= 0 ? Items(i)->FImageIndex : -1;
}

// Lines move under the markers as text is inserted and deleted: the editor repaints for the
// edit itself.
void TAdvMarkers::Shift(int StartIndex, int Delta) {
  // Writes the field directly, so no change is reported. With StartIndex 5 and Delta 1, markers at
  // 4, 5 and 9 end at 4, 6 and 10. With Delta -1 the marker at 5 joins the one at 4, and lookups
  // then find whichever comes first in the list.
  for (int i = 0; i < Count(); ++i)
    if (TAdvMarker* m = Items(i); m->FLineNumber >= StartIndex) m->FLineNumber += Delta;
}

bool TAdvMarkers::GetMarkers(TAdvMarkers& Markers) const {
  Markers.Assign(const_cast<TAdvMarkers*>(this));
  return HasMarkers();
}

TScrACorrect::TScrACorrect()
    : FOldValue(std::make_unique<TStringList>()), FNewValue(std::make_unique<TStringList>()) {}

void TScrACorrect::Assign(const TScrACorrect& Source) {
  Active = Source.Active;
  FOldValue->Assign(Source.FOldValue.get());
  FNewValue->Assign(Source.FNewValue.get());
}

void TAdvMarkerList::FastDeleteAll() {
  FMarkers.Clear();
  if (FMemo) FMemo->Invalidate();
}

void TScrMemoChecker::SetMemo(TScrMemoCore* Value) {
  if (Value == FMemo) return;
  // Registration follows the pointer: the old editor drops this checker before the new one takes
  // it, and Notification relies on it to clear FMemo.
  if (FMemo) FMemo->RemoveFreeNotification(this);
  FMemo = Value;
  if (FMemo) FMemo->FreeNotification(this);
}

void TScrMemoChecker::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMemo) FMemo = nullptr;
}

void TScrMemoChecker::CheckLine(int LineNo) {
  if (FMemo) FMemo->ClearLineErrors(LineNo);
}

void TScrMemoChecker::CheckWord(int, int, const String&) {}
void TScrMemoChecker::CorrectLine(int) {}
void TScrMemoChecker::CorrectWord(int, int, String&) {}

void TScrMemoChecker::CheckAllLines() {
  if (!FMemo) return;
  // Count is read again on each pass because CheckLine is virtual and an override may change the
  // lines.
  for (int i = 0; i < FMemo->Lines()->Count(); ++i) CheckLine(i);
}

void TScrMemoChecker::CorrectAllLines() {
  if (!FMemo) return;
  for (int i = 0; i < FMemo->Lines()->Count(); ++i) CorrectLine(i);
}

TPoint TScrMemoChecker::CurrentWordPos(int X, int Y) const {
  return FMemo ? FMemo->CellBottomLeft(X, Y) : TPoint{0, 0};
}

void TScrMemoChecker::AddCorrectUndo(int LineNo, const String& OldText) {
  if (FMemo) FMemo->AddUndoStep(new TCorrectUndo(LineNo, OldText));
}

}  // namespace orv
