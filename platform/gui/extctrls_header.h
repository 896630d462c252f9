#pragma once
// The old header control: captions side by side, each section as wide as SectionWidth says;
// with AllowResize the user drags a section's right edge (OnSizing on the way, OnSized at the
// end). The widths are written with the form as "SectionWidths" when any differs from 100.

#include "platform/gui/controls.h"

#include <vector>

namespace orv {

class TStringList;
class TStrings;

ORV_EVENT(TSectionEvent, void(TObject* Sender, int ASection, int AWidth))

class THeader : public TCustomControl {
  ORV_CLASS(THeader, TCustomControl)
public:
  explicit THeader(TComponent* AOwner);
  ~THeader() override;

  TStrings* Sections() const;
  void SetSections(TStrings* Value);
  // 100 for a section never sized; EListError "List index out of bounds (%d)" outside the
  // sections.
  int SectionWidth(int Index) const;
  void SetSectionWidth(int Index, int Value);
  bool AllowResize() const { return FAllowResize; }
  void SetAllowResize(bool Value) { FAllowResize = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  TSectionEvent OnSizing;
  TSectionEvent OnSized;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DefineProperties(TFiler* Filer) override;

private:
  void CheckSection(int Index) const;
  void SectionsChanged(TObject* Sender);
  // The section whose right edge is within a few pixels of X, or -1.
  int EdgeAt(int X) const;
  TStringList* FSections;
  std::vector<int> FWidths;
  bool FAllowResize = true;
  TBorderStyle FBorderStyle = bsSingle;
  int FSizing = -1, FSizingLeft = 0;
};

void RegisterHeader();

}  // namespace orv
