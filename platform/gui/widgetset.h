#pragma once
// The few calls through which the controls reach their Qt widgets (controls_qt.cpp). Private to
// the GUI layer; the signatures name Qt types only as opaque pointers.

#include "platform/gui/controls.h"

#include <functional>

class QPainter;

namespace orv {
class TControlCanvas;
}

namespace orv::ws {

// The plain widget of a windowed control, painted through WM_PAINT.
QWidget* CreateControlWidget(TWinControl* Control, QWidget* ParentWidget);
// Ties a widget to its control: message translation and the handle table. Returns the handle.
HWND AttachWidget(TWinControl* Control, QWidget* Widget);
// Forgets the tie and deletes the widget.
void DestroyWidget(TWinControl* Control, QWidget* Widget, HWND Handle);
void SetParentWidget(QWidget* Widget, QWidget* ParentWidget);

void SetGeometry(QWidget* Widget, const TRect& Bounds);
TRect Geometry(QWidget* Widget);
void SetVisible(QWidget* Widget, bool Visible);
bool IsVisible(QWidget* Widget);
void SetEnabled(QWidget* Widget, bool Enabled);
void SetFont(QWidget* Widget, TFont* Font);
void SetCursor(QWidget* Widget, TCursor Cursor);
void SetToolTip(QWidget* Widget, const String& Text);
void SetFocusPolicy(QWidget* Widget, bool TabStop);
void SetImeMode(QWidget* Widget, TImeMode Mode);
void SetFocus(QWidget* Widget);
bool HasFocus(QWidget* Widget);
bool IsUnderMouse(QWidget* Widget);
void SetTabOrder(const std::vector<QWidget*>& Chain);
void Raise(QWidget* Widget);
void Lower(QWidget* Widget);
void StackUnder(QWidget* Widget, QWidget* Above);
TPoint MapToGlobal(QWidget* Widget, TPoint Point);
TPoint CursorPos();

// Painting.
void Invalidate(QWidget* Widget, const TRect* Rect);
void UpdateNow(QWidget* Widget);
void FillRect(QPainter* Painter, const TRect& Rect, TColor Color);
void BeginChildPaint(QPainter* Painter, const TRect& Bounds);
void EndChildPaint(QPainter* Painter);
// Whether Bounds meets what the painter is asked to paint.
bool NeedsPaint(QPainter* Painter, const TRect& Bounds);
QImage Grab(QWidget* Widget);
void RenderTo(QWidget* Widget, QPainter* Painter, TPoint Offset);

// Lets Qt do its own work for the input event being translated into Message.
void DefaultWindowProc(TWinControl* Control, TMessage& Message);
// Width of a shown scroll bar of the control's own (SB_VERT) or height (SB_HORZ); 0 when hidden.
int ScrollBarExtent(const TWinControl* Control, int Bar);
void LayoutScrollBars(HWND Handle);
void ForgetScrollBars(HWND Handle);
// Draws the caret over its window's painting when it is on.
void PaintCaret(TWinControl* Control, QPainter* Painter);
void ForgetCaret(HWND Handle);

// The largest a top-level window may be: Qt keeps a backing store of a window's whole size, and
// what lies beyond the screens is never seen.
TPoint MaxWindowSize();
// The backing image of a canvas drawing outside a paint: the visible part of the control only.
QPainter* OpenBacking(TControlCanvas* Canvas, TControl* Control);
// Forgets what was drawn outside a paint (the control is to paint itself anew).
void DropBacking(TControlCanvas* Canvas);
// Shows what was drawn outside a paint over the paint.
void FlushBacking(TControlCanvas* Canvas, QPainter* Painter);
// Lends a paint message's painter to Canvas while Paint draws (locked, and given back also when
// Paint raises), then shows what was drawn outside paint events over it. Nothing happens when
// the message carries no painter.
void PaintThroughCanvas(TControlCanvas* Canvas, HDC DC, const std::function<void()>& Paint);

// The modifiers and buttons of the last input event.
TShiftState InputShiftState();

}  // namespace orv::ws
