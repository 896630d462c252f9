#pragma once
// Icons of non-visual components: while the form designer is active, each component of the
// designed form that is not a control (a timer, a dialog, a menu, an image list) is stood for
// by a 28 by 28 icon control on the form, which the designer selects, drags, copies and deletes
// like a control. The icon's position lives in the component's design information (left in
// the low word, top in the high word), so it survives saving and loading the form.

#include "platform/gui/controls.h"

class QImage;

namespace orv {

class TAdvCustomFormDesigner;
class TBitmap;
class TStaticText;

class TComponentContainer : public TCustomControl {
  ORV_CLASS(TComponentContainer, TCustomControl)
public:
  TComponentContainer(TComponent* AOwner, TComponent* AComponent,
                      TAdvCustomFormDesigner* ADesigner, bool AVisible);
  ~TComponentContainer() override;

  TComponent* Component() const { return FComponent; }
  // The component has gone: the icon stays until the designer frees it, standing for nothing.
  void ForgetComponent();
  TBitmap* Bitmap() const { return FBitmap; }
  TStaticText* CaptionLabel() const { return FCaption; }
  // The name label follows the icon.
  void UpdateContainer();
  void HideContainer();
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
  void Paint() override;
  void BoundsChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TAdvCustomFormDesigner* FDesigner;
  TComponent* FComponent;
  TBitmap* FBitmap = nullptr;
  TStaticText* FCaption = nullptr;
};

inline constexpr int ContainerSize = 28;

// The program's icon of a class, by its upper-case name ("TTIMER"), and the icon of every
// class without one ("CONTAINER", drawn by the designer unless registered).
void RegisterComponentBitmap(const String& AName, const QImage& AImage);
bool LoadComponentBitmap(const String& AName, TBitmap* ABitmap);

// The icon position kept in a component's design information (unsigned words).
int DesignLeftOf(const TComponent* AComponent);
int DesignTopOf(const TComponent* AComponent);
void SetDesignPositionOf(TComponent* AComponent, int ALeft, int ATop);

}  // namespace orv
