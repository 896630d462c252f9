#pragma once
// Hint components: a hint with a title, a description and an image that a program shows at a
// point, below a control or at the mouse, in a window painted here (a plain box, or a balloon
// with a stem pointing at the spot).

#include "platform/gui/controls.h"

namespace orv {

class TCustomHint;

ORV_ENUM(TBalloonHintStyle, bhsStandard, bhsBalloon)

// The window a hint component shows itself in: a frameless tool window the hint paints.
class TCustomHintWindow : public TCustomControl {
  ORV_CLASS(TCustomHintWindow, TCustomControl)
public:
  explicit TCustomHintWindow(TComponent* AOwner);

  // The hint sizes the window to its title, description and image.
  void AutoSize();
  // Puts the window's stem (or top-left corner) at a screen point: below it, or above it
  // (PopAbove) when the window would leave the screen at the bottom.
  void PositionAt(TPoint Point);
  // Below the control, centred on it.
  void PositionAt(TControl* Control);
  void PositionAtCursor();

  TCustomHint* HintParent() const { return FHintParent; }
  void SetHintParent(TCustomHint* Value);
  bool PopAbove() const { return FPopAbove; }
  // What the hint shows.
  String Title() const;
  String Description() const;
  int ImageIndex() const;
  // The screen point the stem points at.
  TPoint StemPoint() const { return FStemPoint; }

protected:
  void CreateWnd() override;
  bool HasOwnWindow() const override { return true; }
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TCustomHint* FHintParent = nullptr;
  TPoint FStemPoint{};
  bool FPopAbove = false;
};

class TCustomHint : public TComponent {
  ORV_CLASS(TCustomHint, TComponent)
public:
  explicit TCustomHint(TComponent* AOwner);
  ~TCustomHint() override;

  // At the mouse, at a screen point, or below a control; the window goes after HideAfter
  // milliseconds (never when -1) or on HideHint.
  void ShowHint();
  void ShowHint(TPoint Point);
  void ShowHint(TControl* Control);
  void HideHint();
  bool ShowingHint() const;

  // How the window looks: its size for the texts, its face and its frame.
  virtual void SetHintSize(TCustomHintWindow* HintWindow);
  virtual void PaintHint(TCustomHintWindow* HintWindow);
  virtual void NCPaintHint(TCustomHintWindow* HintWindow, TCanvas* Canvas);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value) { FDescription = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  // An image list (TCustomImageList) the image comes from.
  TComponent* Images() const { return FImages; }
  void SetImages(TComponent* Value);
  TBalloonHintStyle Style() const { return FStyle; }
  void SetStyle(TBalloonHintStyle Value) { FStyle = Value; }
  int Delay() const { return FDelay; }
  void SetDelay(int Value) { FDelay = Value; }
  int HideAfter() const { return FHideAfter; }
  void SetHideAfter(int Value) { FHideAfter = Value; }
  // The window the hint shows in (made on first use; the hint owns it).
  TCustomHintWindow* HintWindow();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Show(TCustomHintWindow* Window);

  String FTitle;
  String FDescription;
  int FImageIndex = -1;
  TComponent* FImages = nullptr;
  TBalloonHintStyle FStyle = bhsStandard;
  int FDelay = 500;
  int FHideAfter = -1;

private:
  TCustomHintWindow* FWindow = nullptr;
};

// A hint that shows as a balloon unless told otherwise.
class TBalloonHint : public TCustomHint {
  ORV_CLASS(TBalloonHint, TCustomHint)
public:
  explicit TBalloonHint(TComponent* AOwner);
  void SetHintSize(TCustomHintWindow* HintWindow) override;
  void PaintHint(TCustomHintWindow* HintWindow) override;
};

}  // namespace orv
