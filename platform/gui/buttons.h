#pragma once
// Speed buttons (painted by their parent, grouped so that one of a group stays down) and bitmap
// buttons (push buttons with a glyph and a kind that gives caption, result and glyph).
//
// The glyph of a bitmap button's kind is the style's standard icon for it, not a bitmap of the
// platform's. DrawButtonFace draws bsWin31 with a dark frame, rounded or not.

#include "platform/gui/stdctrls.h"

namespace orv {

class TBitmap;

ORV_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
ORV_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)
// The platform's bitmap-button style shares its name with the push button's style; it lives in
// its own namespace, its values brought in by name.
namespace buttonstyle {
ORV_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew)
}
using buttonstyle::bsAutoDetect;
using buttonstyle::bsWin31;
using buttonstyle::bsNew;
ORV_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
         bkIgnore, bkAll)
using TNumGlyphs = int;

// Draws a button's face (raised, or sunken when down) in Client; the rectangle inside it.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth,
                     buttonstyle::TButtonStyle Style, bool IsRounded, bool IsDown,
                     bool IsFocused);

// ---- Speed buttons -------------------------------------------------------------------------

// A button without a window. With a GroupIndex it stays down when clicked, and pressing one
// button of a group (the buttons of one parent with the same GroupIndex) releases the others;
// AllowAllUp lets a click release the one that is down.
class TCustomSpeedButton : public TGraphicControl {
  ORV_CLASS(TCustomSpeedButton, TGraphicControl)
  ORV_MESSAGES
public:
  explicit TCustomSpeedButton(TComponent* AOwner);
  ~TCustomSpeedButton() override;

  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Up, disabled, down and stay-down images side by side, NumGlyphs of them.
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // -1: glyph and caption centred together.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TButtonState State() const { return FState; }
  bool IsGlyphStored() const;
  void Click() override;
  TClass GetActionLinkClass() const override;

protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMButtonPressed(TMessage& Message);
  void CMMouseEnterSpeed(TMessage& Message);
  void CMMouseLeaveSpeed(TMessage& Message);

private:
  friend class TSpeedButtonActionLink;
  void GlyphChanged(TObject*) { Invalidate(); }
  // Up again, whatever the group says (another of the group went down, or the action that
  // keeps the button down was unchecked).
  void Release();
  // Tells the other buttons of the group that this one went down (or that AllowAllUp changed).
  void UpdateExclusive();
  bool FAllowAllUp = false;
  int FGroupIndex = 0;
  bool FDown = false;
  bool FFlat = false;
  bool FDragging = false;
  bool FMouseInControl = false;
  TBitmap* FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FTransparent = true;
  TButtonState FState = bsUp;
};

// Speed buttons stay down while their action is checked and join the action's group.
class TSpeedButtonActionLink : public TControlActionLink {
  ORV_CLASS(TSpeedButtonActionLink, TControlActionLink)
public:
  explicit TSpeedButtonActionLink(TControl* AClient);
  bool IsCheckedLinked() const override;
  bool IsGroupIndexLinked() const override;
  void SetChecked(bool Value) override;
  void SetGroupIndex(int Value) override;

protected:
  // A speed button's caption is its own though a new one takes no name as its caption.
  bool TakesCaption() const override { return true; }
  void ApplyAction(TCustomAction* Action, bool CheckDefaults) override;

private:
  void ShowChecked(bool Value);
  TCustomSpeedButton* FButton;
};

class TSpeedButton : public TCustomSpeedButton {
  ORV_CLASS(TSpeedButton, TCustomSpeedButton)
public:
  using TCustomSpeedButton::TCustomSpeedButton;
};

// ---- Bitmap buttons ------------------------------------------------------------------------

class TBitBtn : public TCustomButton {
  ORV_CLASS(TBitBtn, TCustomButton)
public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  // A kind gives the button its caption, modal result, default or cancel role and glyph;
  // a bkClose button closes its form instead of firing OnClick, as on the platform.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  buttonstyle::TButtonStyle Style() const { return FStyle; }
  // bsWin31 draws the old face (a frame with cut corners round a thick bevel); bsAutoDetect
  // and bsNew the desktop's.
  void SetStyle(buttonstyle::TButtonStyle Value);
  void Click() override;
  TClass GetActionLinkClass() const override;

  // What the form file keeps: a caption or result the kind gives is not written.
  bool IsCustomCaption() const;
  bool IsCustomModalResult() const;
  bool IsCustomDefault() const;
  bool IsCustomCancel() const;
  bool IsGlyphStored() const;

protected:
  void InitializeWidget() override;
  void PushCaption() override;
  void PushLook() override;
  // The glyph strip's up, disabled and down images (or the kind's icon), the layout, margin
  // and spacing as the widget shows them.
  void PushGlyph();

private:
  void GlyphChanged(TObject*) { PushGlyph(); }
  TBitBtnKind FKind = bkCustom;
  TBitmap* FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  buttonstyle::TButtonStyle FStyle = bsAutoDetect;
};

// Bitmap buttons show the action's image from their Images.
class TBitBtnActionLink : public TControlActionLink {
  ORV_CLASS(TBitBtnActionLink, TControlActionLink)
public:
  using TControlActionLink::TControlActionLink;
  bool IsImageIndexLinked() const override;
  void SetImageIndex(int Value) override;

protected:
  void ApplyAction(TCustomAction* Action, bool CheckDefaults) override;
};

void RegisterButtonControls();

}  // namespace orv
