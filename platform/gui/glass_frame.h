#pragma once
// The glass frame of a form: how far the window frame's glass reaches into the client area, or
// the whole client area as one sheet of glass. This platform composes no glass; the frame is
// kept, streamed and answered, and the form paints the area as its client area.

#include "platform/classes/persistent.h"
#include "platform/rtl/geometry.h"

namespace orv {

class TControl;
class TCustomForm;

class TGlassFrame : public TPersistent {
  ORV_CLASS(TGlassFrame, TPersistent)
public:
  explicit TGlassFrame(TCustomForm* Client) : FClient(Client) {}
  void Assign(TPersistent* Source) override;

  // Enabled with some glass: a sheet of glass or a margin of any width.
  bool FrameExtended() const;
  // Whether Control (a control of the client form) reaches into the glass.
  bool IntersectsControl(TControl* Control) const;

  TCustomForm* Client() const { return FClient; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  int Left() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  int Top() const { return FTop; }
  void SetTop(int Value) { FTop = Value; }
  int Right() const { return FRight; }
  void SetRight(int Value) { FRight = Value; }
  int Bottom() const { return FBottom; }
  void SetBottom(int Value) { FBottom = Value; }
  bool SheetOfGlass() const { return FSheetOfGlass; }
  void SetSheetOfGlass(bool Value) { FSheetOfGlass = Value; }

private:
  TCustomForm* FClient;
  bool FEnabled = false;
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  bool FSheetOfGlass = false;
};

}  // namespace orv
