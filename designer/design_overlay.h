#pragma once
// What the form designer shows over the designed form outside paint events: the drag frames,
// the rubber band, the placing rectangle, alignment lines and the corner marks of a multiple
// selection. The platform drew them in XOR straight on the screen; here a transparent widget
// over the form paints them, and drawing a frame a second time takes it away, as XOR did.

#include "platform/gui/graphics.h"
#include "platform/rtl/geometry.h"

#include <QPointer>
#include <memory>
#include <vector>

class QImage;
class QWidget;

namespace orv {

class TBitmap;
class TWinControl;

ORV_ENUM(TOverlayShape, osFrame, osRubberBand, osLine)

struct TOverlayItem {
  TOverlayShape Shape = osFrame;
  TRect Rect;  // form client coordinates; a line runs from TopLeft to BottomRight
  TColor Color = clGray;
  bool operator==(const TOverlayItem&) const = default;
};

class TDesignOverlay {
public:
  // Covers Host's window (the designed form), above every child window.
  explicit TDesignOverlay(TWinControl* Host);
  ~TDesignOverlay();
  TDesignOverlay(const TDesignOverlay&) = delete;
  TDesignOverlay& operator=(const TDesignOverlay&) = delete;

  // Shows the item, or takes it away when it shows already.
  void Toggle(const TOverlayItem& Item);
  void ToggleFrame(const TRect& R) { Toggle({osFrame, R, TColor(0x808080)}); }
  void Clear();
  const std::vector<TOverlayItem>& Items() const { return FItems; }
  // The corner marks of a multiple selection: the Size by Size mark image in each inner corner
  // of every rectangle (its transparent pixels let the control show through).
  void SetMarks(const std::vector<TRect>& Rects, int Size, const TBitmap* Mark,
                TColor Transparent);
  const std::vector<TRect>& Marks() const { return FMarks; }
  // Keeps the overlay over the host's whole window and above its children.
  void Raise();
  QWidget* Widget() const;
  TWinControl* Host() const { return FHost; }

private:
  friend class TOverlayWidget;
  void Changed();
  TWinControl* FHost;
  QPointer<QObject> FWidget;
  std::vector<TOverlayItem> FItems;
  std::vector<TRect> FMarks;
  int FMarkSize = 5;
  std::unique_ptr<QImage> FMark;
};

// A designed control's window shown or enabled for design, whatever the control says.
void SetWindowVisible(TWinControl* Control, bool Value);
void SetWindowEnabled(TWinControl* Control, bool Value);
// Mouse moves without a button reach the control's window (and so the designer).
void SetWindowMouseTracking(TWinControl* Control);
// Takes the keyboard focus away from the form's controls (a designed edit shows no caret).
void ClearChildFocus(TWinControl* Form);
// The control's window takes the shape of the glyph's pixels that are not of the transparent
// colour (the platform's window region); a nil or empty glyph gives it back its rectangle.
void SetWindowShape(TWinControl* Control, const TBitmap* Glyph, TColor Transparent);
// The glyph with its pixels of the transparent colour see-through.
QImage TransparentImage(const TBitmap* Glyph, TColor Transparent);

}  // namespace orv
