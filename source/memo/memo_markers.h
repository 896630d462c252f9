#pragma once
// Line markers (named line marks with an image that the gutter draws and the editor can jump
// to), the word auto-correct lists, and the base of the pluggable line and word checker.

#include "platform/classes/collections.h"
#include "platform/classes/component.h"
#include "platform/classes/strings.h"
#include "platform/rtl/geometry.h"

#include <memory>
#include <vector>

namespace orv {

class TScrMemoCore;

// A named mark on a line, drawn in the gutter with a picture of the editor's marker images.
// Changing one repaints the editor that holds it.
class TAdvMarker : public TCollectionItem {
  ORV_CLASS(TAdvMarker, TCollectionItem)
public:
  explicit TAdvMarker(TCollection* Collection) : TCollectionItem(Collection) {}
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int LineNumber() const { return FLineNumber; }  // 0-based
  void SetLineNumber(int Value);
  // Text, picture and line of another marker.
  void Assign(TPersistent* Source) override;

protected:
  String GetDisplayName() const override;

private:
  friend class TAdvMarkers;
  String FText;
  int FImageIndex = 0;
  int FLineNumber = 0;
};

// The markers of one editor, in the order they were added.
class TAdvMarkers : public TCollection {
  ORV_CLASS(TAdvMarkers, TCollection)
public:
  // The editor the markers belong to (none for a loose list), repainted when one changes.
  explicit TAdvMarkers(TScrMemoCore* AMemo = nullptr);
  ~TAdvMarkers() override;
  TPersistent* GetOwner() const override;
  int MarkerCount() const { return Count(); }
  TAdvMarker* Items(int Index) const { return static_cast<TAdvMarker*>(TCollection::Items(Index)); }
  TAdvMarker* Add() { return static_cast<TAdvMarker*>(TCollection::Add()); }

  // Nothing when a marker already sits at LineIndex.
  void AddMarker(int LineIndex, int ImageIndex, const String& MarkerText = {});
  void RemoveMarker(int LineNo);
  bool MarkerAtLine(int LineNo) const { return IndexAtLine(LineNo) >= 0; }
  bool HigherMarkerThanLine(int LineNo) const;
  // The first marker at the line, or nil.
  TAdvMarker* GetMarkerAtLine(int LineNo) const;
  int GetMarkerImageIndex(int LineNo) const;
  void AdjustMarkerLinePlus(int StartIndex) { Shift(StartIndex, 1); }
  void AdjustMarkerLineMinus(int StartIndex) { Shift(StartIndex, -1); }
  // Every marker at or below StartIndex moves by Delta lines.
  void Shift(int StartIndex, int Delta);
  // Copies every marker into Markers; True when there are any.
  bool GetMarkers(TAdvMarkers& Markers) const;
  bool HasMarkers() const { return Count() > 0; }

protected:
  void Update(TCollectionItem* Item) override;

private:
  int IndexAtLine(int LineNo) const;
  TScrMemoCore* FMemo;
};

// An editor's marker settings; the images themselves belong to the view.
class TAdvMarkerList {
public:
  explicit TAdvMarkerList(TScrMemoCore* AMemo = nullptr) : FMemo(AMemo), FMarkers(AMemo) {}
  TAdvMarkers& Markers() { return FMarkers; }
  const TAdvMarkers& Markers() const { return FMarkers; }
  void SetMarkers(TAdvMarkers* Value) { FMarkers.Assign(Value); }
  int DefaultMarkerImageIndex = -1;
  bool UseDefaultMarkerImageIndex = false;
  // Empties the markers without an event per marker; the editor's gutter repaints.
  void FastDeleteAll();

private:
  TScrMemoCore* FMemo;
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
  // The client point at the left-bottom corner of the editor's cell at column X, line Y:
  // where a checker places a pop-up under a word.
  TPoint CurrentWordPos(int X, int Y) const;
  // Records the line's text before a correction as an undoable step in the editor's active
  // undo list (the shared document's when one is attached).
  void AddCorrectUndo(int LineNo, const String& OldText);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TScrMemoCore* FMemo = nullptr;
};

}  // namespace orv
