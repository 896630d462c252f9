#include "source/memo/memo_markers.h"

#include "source/memo/memo_core.h"
#include "source/memo/memo_undo.h"

namespace orv {

ORV_IMPLEMENT_CLASS(TScrMemoChecker, "ScrMemo")

int TAdvMarkers::IndexAtLine(int LineNo) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].LineNumber == LineNo) return int(i);
  return -1;
}

void TAdvMarkers::AddMarker(int LineIndex, int ImageIndex, const String& MarkerText) {
  if (MarkerAtLine(LineIndex)) return;
  TAdvMarker& m = Add();
  m.LineNumber = LineIndex;
  m.ImageIndex = ImageIndex;
  m.Text = MarkerText;
}

void TAdvMarkers::RemoveMarker(int LineNo) {
  const int i = IndexAtLine(LineNo);
  if (i >= 0) Delete(i);
}

bool TAdvMarkers::HigherMarkerThanLine(int LineNo) const {
  for (const TAdvMarker& m : FItems)
    if (m.LineNumber > LineNo) return true;
  return false;
}

TAdvMarker* TAdvMarkers::GetMarkerAtLine(int LineNo) {
  const int i = IndexAtLine(LineNo);
  return i >= 0 ? &FItems[size_t(i)] : nullptr;
}

int TAdvMarkers::GetMarkerImageIndex(int LineNo) const {
  const int i = IndexAtLine(LineNo);
  return i >= 0 ? FItems[size_t(i)].ImageIndex : -1;
}

void TAdvMarkers::Shift(int StartIndex, int Delta) {
  for (TAdvMarker& m : FItems)
    if (m.LineNumber >= StartIndex) m.LineNumber += Delta;
}

bool TAdvMarkers::GetMarkers(TAdvMarkers& Markers) const {
  Markers.Assign(*this);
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
