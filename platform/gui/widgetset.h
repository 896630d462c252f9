#pragma once
// The few calls through which the controls reach their Qt widgets (controls_qt.cpp, and
// windows_qt.cpp for top-level windows). Private to the GUI layer; the signatures name Qt types
// only as opaque pointers.

#include "platform/gui/controls.h"
#include "platform/gui/forms.h"

#include <QPointer>
#include <functional>

class QFont;
class QMenuBar;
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
// Forgets the tie and leaves the widget to whoever made it.
void DetachWidget(TWinControl* Control, QWidget* Widget, HWND Handle);
void SetParentWidget(QWidget* Widget, QWidget* ParentWidget);

void SetGeometry(QWidget* Widget, const TRect& Bounds);
TRect Geometry(QWidget* Widget);
void SetVisible(QWidget* Widget, bool Visible);
bool IsVisible(QWidget* Widget);
void SetEnabled(QWidget* Widget, bool Enabled);
// A widget the mouse passes through, to what lies beneath.
void SetMouseTransparent(QWidget* Widget, bool Transparent);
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
// Whether a mouse button is held anywhere on the screen, over other programs' windows and the
// window manager's frames too (False where the window system cannot tell).
bool PointerButtonsDown();
// Whether the mouse is over the title bar of the window manager's frame of a top-level Widget.
bool PointerOnTitleBar(QWidget* Widget);
// Tests answer for the pointer's buttons (an empty function gives the question back).
void SetPointerButtonsProbe(std::function<bool()> Probe);
// The mouse capture of the platform: while a button is held, every mouse event goes to Widget
// (nullptr gives it back). Without it Qt drops the rest of a press whose widget was hidden.
void CaptureMouse(QWidget* Widget);

// Painting.
void Invalidate(QWidget* Widget, const TRect* Rect);
// Takes Rect (nullptr: the whole widget) back out of the pending paint, as ValidateRect does.
void Validate(QWidget* Widget, const TRect* Rect);
void UpdateNow(QWidget* Widget);
void FillRect(QPainter* Painter, const TRect& Rect, TColor Color);
void BeginChildPaint(QPainter* Painter, const TRect& Bounds);
void EndChildPaint(QPainter* Painter);
// Whether Bounds meets what the painter is asked to paint.
bool NeedsPaint(QPainter* Painter, const TRect& Bounds);
QImage Grab(QWidget* Widget);
void RenderTo(QWidget* Widget, QPainter* Painter, TPoint Offset);
// Paints Source (widget coordinates) of what the widget paints behind its children, windowed or
// not, with Source's top left at Offset.
void RenderBackground(QWidget* Widget, QPainter* Painter, const TRect& Source, TPoint Offset);
// Whether the paint under way is one of RenderBackground: the children stay out of it.
bool RenderingBackground();

// Sends a message that input makes as the message loop hands input out: the application's
// OnMessage first, then the control's window procedure. False when OnMessage took it.
bool SendInputMessage(TWinControl* Control, TMessage& Message);
// Lets Qt do its own work for the input event being translated into Message.
void DefaultWindowProc(TWinControl* Control, TMessage& Message);
// Width of a shown scroll bar of the control's own (SB_VERT) or height (SB_HORZ); 0 when hidden.
int ScrollBarExtent(const TWinControl* Control, int Bar);
void LayoutScrollBars(HWND Handle);
// A window's own bar: its thickness (0: the style's) and look (flat ones light the thumb under
// the mouse when HotTrack).
void SetScrollBarLook(HWND Handle, int Bar, int Size, bool Flat, bool HotTrack);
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

// Input methods: whether the widget takes composed input, and whether it prefers Latin input.
bool InputMethodEnabled(QWidget* Widget);
void SetInputMethodEnabled(QWidget* Widget, bool Enabled);
void SetPreferLatin(QWidget* Widget, bool Latin);
// The font the input method composes in, as the widget answers Qt's input-method queries.
void SetCompositionFont(QWidget* Widget, const QFont& Font);

// ---- Top-level windows (windows_qt.cpp) ----

// The frame of a form's window from its border style and icons; a shown window stays shown.
void SetWindowFrame(QWidget* Widget, TFormBorderStyle BorderStyle, TBorderIcons BorderIcons,
                    bool StayOnTop, bool Owned = false);
// A frameless window over the others that shows without taking the activation (hints).
void MakeToolTipWindow(QWidget* Widget);
// A form's widget paints its whole background itself and takes files dropped on it when asked.
void PrepareFormWidget(QWidget* Widget, bool AcceptDrops);
// Closing the window hides it; the form decides what else happens.
void KeepOnClose(QWidget* Widget);
void SetWindowTitle(QWidget* Widget, const String& Title);
void SetAcceptDrops(QWidget* Widget, bool Accept);
// Whether the window blocks input to the application's other windows.
void SetWindowModal(QWidget* Widget, bool Modal);
// The window blocks input to Over's window and the windows above that one only (none when Over
// is null); Over stays its owner until the window is made modeless again.
void SetWindowModalOver(QWidget* Widget, QWidget* Over);
// Shows the window in a state (wsNormal: as it was last shown); ChangeWindowState restores a
// minimized or maximized window for wsNormal.
void ShowWindow(QWidget* Widget, TWindowState State);
void ChangeWindowState(QWidget* Widget, TWindowState State);
void Activate(QWidget* Widget);
// Raises and activates the window once the window manager has taken it on: one shown from a
// click into another window is otherwise kept behind that window.
void BringForwardWhenMapped(QWidget* Window);
// The top-level window that owns Window (it stays over its owner and goes with it), or
// nullptr. Setting one (Owner's window; nullptr: none) keeps a shown window shown.
QWidget* WindowOwner(QWidget* Window);
void SetWindowOwner(QWidget* Window, QWidget* Owner);
// The window manager chooses where Window first shows.
// The window manager's frame around a shown top-level window: its width on each side.
TRect FrameMargins(QWidget* Window);
// Stands in for the window manager's frames (an empty function: the real ones again), for
// tests on a window system that draws none.
void SetFrameMarginsProbe(std::function<TRect(QWidget*)> Probe);
// Puts the frame of Window, about to show, at At: the client area first goes there, and moves
// in by the frame once the window manager has framed the window, as a form's frame stands at
// its place.
void PlaceFrameAt(QWidget* Window, TPoint At);
void LeavePlacement(QWidget* Window);
// The window the window system keeps Window above (none for nullptr); nothing else ties them.
void SetPopupOwner(QWidget* Window, QWidget* Owner);

// The form's menu bar showing Menu along the top of Window, Width wide: made when missing,
// dropped when there is no menu or no window. Returns its height (0 without a bar).
int UpdateMenuBar(QPointer<QMenuBar>& Bar, TMainMenu* Menu, QWidget* Window, int Width);
void ResizeMenuBar(const QPointer<QMenuBar>& Bar, int Width, int Height);

// ---- Application-wide ----

// The cursor shown over every window until restored (the calls nest as Qt's do).
void SetOverrideCursor(TCursor Cursor);
void ChangeOverrideCursor(TCursor Cursor);
void RestoreOverrideCursor();
void Beep();
int WheelScrollLines();
// The pause (milliseconds) after which typed keys start a new incremental search.
int KeyboardSearchPause();

}  // namespace orv::ws
