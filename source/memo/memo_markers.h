#pragma once
// Line markers (named line marks with an image that the gutter draws and the editor can jump
// to), the word auto-correct lists, and the base of the pluggable line and word checker.

#include "platform/classes/component.h"
#include "platform/classes/strings.h"

#include <memory>
#include <vector>

namespace orv {

class TScrMemoCore;

class TAdvMarker {
public:
  String Text;
  int ImageIndex = 0;
  int LineNumber = 0;  // 0-based
};

// The markers of one editor, in the order they were added.
class TAdvMarkers {
public:
  int Count() const { return int(FItems.size()); }
  int MarkerCount() const { return Count(); }
  TAdvMarker& Items(int Index) { return FItems.at(size_t(Index)); }
  const TAdvMarker& Items(int Index) const { return FItems.at(size_t(Index)); }
  TAdvMarker& Add() { return FItems.emplace_back(); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
  void Clear() { FItems.clear(); }
  void Assign(const TAdvMarkers& Source) { FItems = Source.FItems; }

  // Nothing when a marker already sits at LineIndex.
  void AddMarker(int LineIndex, int ImageIndex, const String& MarkerText = {});
  void RemoveMarker(int LineNo);
  bool MarkerAtLine(int LineNo) const { return IndexAtLine(LineNo) >= 0; }
  bool HigherMarkerThanLine(int LineNo) const;
  // The first marker at the line, or nil.
  TAdvMarker* GetMarkerAtLine(int LineNo);
  int GetMarkerImageIndex(int LineNo) const;
  void AdjustMarkerLinePlus(int StartIndex) { Shift(StartIndex, 1); }
  void AdjustMarkerLineMinus(int StartIndex) { Shift(StartIndex, -1); }
  // Every marker at or below StartIndex moves by Delta lines.
  void Shift(int StartIndex, int Delta);
  bool GetMarkers(TAdvMarkers& Markers) const;
  bool HasMarkers() const { return !FItems.empty(); }

private:
  int IndexAtLine(int LineNo) const;
  std::vector<TAdvMarker> FItems;
};

// An editor's marker settings; the images themselves belong to the view.
class TAdvMarkerList {
public:
  TAdvMarkers& Markers() { return FMarkers; }
  const TAdvMarkers& Markers() const { return FMarkers; }
  void SetMarkers(const TAdvMarkers& Value) { FMarkers.Assign(Value); }
  int DefaultMarkerImageIndex = -1;
  bool UseDefaultMarkerImageIndex = false;

private:
  TAdvMarkers FMarkers;
};

// Words replaced when they are completed: OldValue[i] becomes NewValue[i] (case counts).
class TScrACorrect {
public:
  TScrACorrect();
  bool Active = true;
  TStringList* OldValue() const { return FOldValue.get(); }
  TStringList* NewValue() const { return FNewValue.get(); }
  void SetOldValue(TStrings* Value) { FOldValue->Assign(Value); }
  void SetNewValue(TStrings* Value) { FNewValue->Assign(Value); }
  void Assign(const TScrACorrect& Source);

private:
  std::unique_ptr<TStringList> FOldValue;
  std::unique_ptr<TStringList> FNewValue;
};

enum TAutoCorrectType : uint8_t { acNone, acLineCorrect, acLineCheck, acWordCorrect, acWordCheck };

// Base of the line and word checkers an editor calls while the user types. The base checks
// nothing and corrects nothing; checking a line clears its error marks.
class TScrMemoChecker : public TComponent {
  ORV_CLASS(TScrMemoChecker, TComponent)
public:
  explicit TScrMemoChecker(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  // The editor checked; forgotten when it is freed.
  TScrMemoCore* Memo() const { return FMemo; }
  void SetMemo(TScrMemoCore* Value);
  TAutoCorrectType AutoCorrectType = acNone;

  virtual void CheckLine(int LineNo);
  virtual void CheckWord(int LineNo, int LinePos, const String& S);
  virtual void CorrectLine(int LineNo);
  virtual void CorrectWord(int LineNo, int LinePos, String& S);
  void CheckAllLines();
  void CorrectAllLines();
  // Records the line's text before a correction as an undoable step in the editor's active
  // undo list (the shared document's when one is attached).
  void AddCorrectUndo(int LineNo, const String& OldText);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TScrMemoCore* FMemo = nullptr;
};

}  // namespace orv
