/*
 * Implements shapes, paint boxes, images, bevels, panels, splitters and radio groups, and
 * registers them together with related control classes. The published tables tie property names to
 * getters, setters and defaults. Setters that change only the look store the value and invalidate,
 * and Paint later draws from the fields; those that change the room for children lay out again as
 * well. A splitter keeps the state of a drag from MouseDown through MouseMove to MouseUp. A radio
 * group derives its buttons from its item list and puts that off until loading has finished.
 */
#include "platform/gui/extctrls_header.h"
#include "platform/gui/extctrls_notebook.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/extctrls_category.h"
#include "platform/gui/extctrls_buttonededit.h"
#include "platform/gui/extctrls_colorbox.h"
#include "platform/gui/extctrls_controlbar.h"
#include "platform/gui/extctrls_flowpanel.h"
#include "platform/gui/extctrls_gridpanel.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/extctrls_linklabel.h"
#include "platform/gui/extctrls_trayicon.h"

#include "platform/classes/lists.h"
#include "platform/classes/strings.h"
#include "platform/gui/images.h"

#include <algorithm>
#include <array>

namespace orv {

ORV_IMPLEMENT_EVENT(TSplitterCanResizeEvent, "Sender", "NewSize", "Accept")

// The mouse and visibility members every graphic control here publishes.
#define ORV_GRAPHIC_EVENTS                                                                     \
  ORV_PROPERTY(OnClick, OnClick, OnClick),                                                     \
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),                                            \
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),                                         \
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),                                         \
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp)

// ---- Shapes --------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TShape, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Brush, Brush, SetBrush),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(Pen, Pen, SetPen),
  ORV_PROPERTY(Shape, Shape, SetShape).Default(stRectangle),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FBrush(new TBrush), FPen(new TPen) {
  FControlStyle.Include(csReplicatable);
  // A pen or brush can be edited in place without passing through a setter of the shape, so its
  // own change event has to ask for the repaint.
  FBrush->OnChange = Bind<&TShape::StyleChanged>(this);
  FPen->OnChange = Bind<&TShape::StyleChanged>(this);
  SetBounds(0, 0, 65, 65);
}

TShape::~TShape() {
  delete FBrush;
  delete FPen;
}

void TShape::SetShape(TShapeType Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

// The outline runs inside the bounds by half the pen; squares and circles take the shorter
// side and are centred.
void TShape::Paint() {
  TCanvas* c = Canvas();
  c->Pen()->Assign(FPen);
  c->Brush()->Assign(FBrush);
  // With Width 65, a pen of 1 gives x 0 and w 65; a pen of 4 gives x 2 and w 62, so the right side
  // lands at 64 and the thick line has room on both sides.
  const int pen = FPen->Width();
  int x = pen / 2, y = x;
  int w = Width() - pen + 1, h = Height() - pen + 1;
  // A pen width of 0 is drawn like one of 1: 65 - 0 + 1 would be 66, one too many, and the
  // decrement brings it back to 65.
  if (pen == 0) {
    --w;
    --h;
  }
  // The shorter side is taken after the pen has been allowed for. A circle in a 105 by 65 shape
  // with a pen of 1 has s 65 and starts at x 20, which is (105 - 65) / 2.
  const int s = std::min(w, h);
  if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  switch (FShape) {
    case stRectangle: case stSquare: c->Rectangle(x, y, x + w, y + h); break;
    // The corners scale with the shorter side, so they stay in proportion as the shape is resized:
    // for s 65 they measure 16.
    case stRoundRect: case stRoundSquare: c->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
    case stEllipse: case stCircle: c->Ellipse(x, y, x + w, y + h); break;
  }
}

// ---- Paint boxes ---------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TPaintBox, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_GRAPHIC_EVENTS,
  ORV_PROPERTY(OnPaint, OnPaint, OnPaint),
  ORV_DRAG_PROPERTIES)

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 105, 105);
}

// A designer shows where the box is; the program draws it in OnPaint.
void TPaintBox::Paint() {
  TCanvas* c = Canvas();
  // Font and brush are set up before OnPaint, so that a handler starts out with the box's own font
  // and colour.
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  if (ComponentState().Contains(csDesigning)) {
    c->Pen()->SetStyle(psDash);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
  }
  // The handler comes last and so draws over the designer's outline.
  if (OnPaint) OnPaint(this);
}

// ---- Images --------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TImage, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoSize, AutoSize, SetAutoSize).Default(false),
  ORV_PROPERTY(Center, Center, SetCenter).Default(false),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(IncrementalDisplay, IncrementalDisplay, SetIncrementalDisplay).Default(false),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(Picture, Picture, SetPicture),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Proportional, Proportional, SetProportional).Default(false),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Stretch, Stretch, SetStretch).Default(false),
  ORV_PROPERTY(Transparent, Transparent, SetTransparent).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_GRAPHIC_EVENTS,
  ORV_DRAG_PROPERTIES)

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(new TPicture) {
  FControlStyle.Include(csReplicatable);
  FPicture->OnChange = Bind<&TImage::PictureChanged>(this);
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  // The handler is unhooked first, so that no change reported while the picture is torn down can
  // call back into a control that is itself being destroyed.
  FPicture->OnChange = {};
  delete FPicture;
}

// The contents are assigned to the picture the control already owns. The object itself is not
// replaced, so its OnChange binding stays in place.
void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

// The canvas of the picture's bitmap, for drawing into the image itself, not the one the control
// paints on. Without a graphic, a bitmap of the control's present size is put in first; a graphic
// of another kind raises EInvalidOperation.
TCanvas* TImage::Canvas() {
  if (!FPicture->Graphic()) {
    TBitmap bitmap(Width(), Height());
    FPicture->SetGraphic(&bitmap);
  }
  // The graphic is read back from the picture, since the local bitmap above is gone once its block
  // ends.
  auto* bitmap = Is<TBitmap>(FPicture->Graphic());
  if (!bitmap)
    throw EInvalidOperation(QStringLiteral("Can only modify an image if it contains a bitmap"));
  return bitmap->Canvas();
}

// The common path for a new picture, a changed flag and the end of loading. AutoSize leaves the
// bounds alone while the picture has no size, so an empty image does not collapse to nothing.
void TImage::PictureChanged(TObject*) {
  if (FAutoSize && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  // Transparency is a setting of the image but is carried out by the graphic, so it is handed on
  // again whenever the graphic may have been replaced.
  if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(FTransparent);
  Invalidate();
}

void TImage::Loaded() {
  TGraphicControl::Loaded();
  // Run again once the properties are in, so that the bounds and transparency follow from the
  // complete set, in whatever order they were read.
  PictureChanged(this);
}

// Any of these flags may alter the bounds, the transparency or the placement, so they share a body
// that ends in PictureChanged rather than in a bare Invalidate.
#define ORV_IMAGE_SETTER(Name, Field)                                                          \
  void TImage::Set##Name(bool Value) {                                                         \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    PictureChanged(this);                                                                      \
  }
ORV_IMAGE_SETTER(AutoSize, FAutoSize)
ORV_IMAGE_SETTER(Center, FCenter)
ORV_IMAGE_SETTER(Proportional, FProportional)
ORV_IMAGE_SETTER(Stretch, FStretch)
ORV_IMAGE_SETTER(Transparent, FTransparent)
#undef ORV_IMAGE_SETTER

// Stretched to the client area, or (Proportional) scaled down to fit keeping its shape, and
// centred when asked.
TRect TImage::DestRect() const {
  int w = FPicture->Width(), h = FPicture->Height();
  const int cw = Width(), ch = Height();
  // A 200 by 100 picture in a 100 by 100 control with Proportional gets scale 0.5 and becomes 100
  // by 50. A 50 by 25 picture keeps its size there, unless Stretch is on too: then scale 2
  // enlarges it to 100 by 50.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional && w > 0 && h > 0) {
      const double scale = std::min(double(cw) / w, double(ch) / h);
      w = int(w * scale);
      h = int(h * scale);
    } else {
      // Plain stretching, and also the way out for a picture without width or height, whose ratio
      // would mean dividing by zero.
      w = cw;
      h = ch;
    }
  }
  TRect r = Rect(0, 0, w, h);
  // The offset is negative for a picture larger than the control: 300 wide in 100 starts at -100,
  // so it overhangs equally on both sides.
  if (FCenter) OffsetRect(r, (cw - w) / 2, (ch - h) / 2);
  return r;
}

void TImage::Paint() {
  // The base class has to be named here: TImage's own Canvas gives the bitmap's canvas, and would
  // create a bitmap just because the image was painted.
  TCanvas* c = TGraphicControl::Canvas();
  if (ComponentState().Contains(csDesigning)) {
    c->Pen()->SetStyle(psDash);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(0, 0, Width(), Height());
  }
  if (TGraphic* g = FPicture->Graphic()) c->StretchDraw(DestRect(), g);
}

// ---- Bevels --------------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TBevel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(Shape, Shape, SetShape).Default(bsBox),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(Style, Style, SetStyle).Default(bsLowered),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true))

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  if (FShape == Value) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Invalidate();
}

// A lowered bevel is shadow at the top and left, highlight at the bottom and right; a raised
// one the other way round.
void TBevel::Paint() {
  TCanvas* c = Canvas();
  TColor light = clBtnHighlight, dark = clBtnShadow;
  // The shapes below are written for the lowered style alone; swapping the two colours turns them
  // into raised ones.
  if (FStyle == bsRaised) std::swap(light, dark);
  c->Pen()->SetWidth(1);
  c->Pen()->SetStyle(psSolid);
  auto line = [c](TColor Color, int X1, int Y1, int X2, int Y2) {
    c->Pen()->SetColor(Color);
    c->MoveTo(X1, Y1);
    c->LineTo(X2, Y2);
  };
  // Two strokes that meet at the top right and bottom left corners: the first runs up the left
  // side and along the top, the second down the right side and back along the bottom.
  auto box = [c](TColor TopLeft, TColor BottomRight, const TRect& R) {
    c->Pen()->SetColor(TopLeft);
    const std::array<TPoint, 3> first{TPoint{R.Left, R.Bottom}, {R.Left, R.Top},
                                      {R.Right, R.Top}};
    c->Polyline(first);
    c->Pen()->SetColor(BottomRight);
    const std::array<TPoint, 3> second{TPoint{R.Right, R.Top}, {R.Right, R.Bottom},
                                       {R.Left, R.Bottom}};
    c->Polyline(second);
  };
  const int w = Width(), h = Height();
  switch (FShape) {
    // The last pixel column and row are w - 1 and h - 1, so a 50 by 50 bevel has its corners at 0
    // and 49.
    case bsBox: box(dark, light, Rect(0, 0, w - 1, h - 1)); break;
    case bsFrame:
      // Two one-colour boxes, one pixel apart, make a groove or a ridge. The dark box is drawn
      // second and wins where they cross: at 50 by 50 the light one spans 1 to 49 and the dark one
      // 0 to 48.
      box(light, light, Rect(1, 1, w - 1, h - 1));
      box(dark, dark, Rect(0, 0, w - 2, h - 2));
      break;
    case bsTopLine:
      line(dark, 0, 0, w, 0);
      line(light, 0, 1, w, 1);
      break;
    case bsBottomLine:
      // The pair of lines takes the last two rows, 48 and 49 when the height is 50.
      line(dark, 0, h - 2, w, h - 2);
      line(light, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(dark, 0, 0, 0, h);
      line(light, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(dark, w - 2, 0, w - 2, h);
      line(light, w - 1, 0, w - 1, h);
      break;
    case bsSpacer: break;
  }
}

// ---- Panels --------------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomPanel, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TPanel, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taCenter),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BevelInner, BevelInner, SetBevelInner).Default(bvNone),
  ORV_PROPERTY(BevelOuter, BevelOuter, SetBevelOuter).Default(bvRaised),
  ORV_PROPERTY(BevelWidth, BevelWidth, SetBevelWidth).Default(1),
  ORV_PROPERTY(BorderWidth, BorderWidth, SetBorderWidth).Default(0),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsNone),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(FullRepaint, FullRepaint, SetFullRepaint).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(Locked, Locked, SetLocked).Default(false),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowCaption, ShowCaption, SetShowCaption).Default(true),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(VerticalAlignment, VerticalAlignment, SetVerticalAlignment)
      .Default(taVerticalCenter),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_GRAPHIC_EVENTS,
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnResize, OnResize, OnResize),
  ORV_DRAG_PROPERTIES,
  ORV_DOCK_SITE_PROPERTIES)

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The set is assigned whole, not added to, so a style given by a base class survives only if it
  // is listed here.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                                csOpaque, csDoubleClicks, csReplicatable, csParentBackground};
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

// For changes that move the inner edge of the frame. The children are aligned within the rectangle
// AdjustClientRect gives, so they are laid out again before the repaint; caption settings leave
// that rectangle alone and only invalidate.
void TCustomPanel::FrameChanged() {
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  if (FVerticalAlignment == Value) return;
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

#define ORV_PANEL_SETTER(Name, Type, Field)                                                    \
  void TCustomPanel::Set##Name(Type Value) {                                                   \
    if (Field == Value) return;                                                                \
    Field = Value;                                                                             \
    FrameChanged();                                                                            \
  }
ORV_PANEL_SETTER(BevelInner, TBevelCut, FBevelInner)
ORV_PANEL_SETTER(BevelOuter, TBevelCut, FBevelOuter)
ORV_PANEL_SETTER(BorderStyle, TBorderStyle, FBorderStyle)
#undef ORV_PANEL_SETTER

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // The limit is applied before the comparison, so that setting 0 while the width is 1 counts as
  // no change.
  Value = std::max(Value, 1);
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(int Value) {
  Value = std::max(Value, 0);
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  FrameChanged();
}

// Inside the single border, the outer bevel, the border width and the inner bevel.
void TCustomPanel::AdjustClientRect(TRect& Rect) {
  // The inset has to equal what Paint draws, or aligned children would cover the frame or leave a
  // gap beside it. A single border, an outer bevel of width 2, a BorderWidth of 3 and no inner
  // bevel take 3 + 1 + 2 = 6 from each side.
  TCustomControl::AdjustClientRect(Rect);
  int inset = FBorderWidth + (FBorderStyle == bsSingle ? 1 : 0);
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  Rect.Left += inset;
  Rect.Top += inset;
  Rect.Right -= inset;
  Rect.Bottom -= inset;
}

namespace {
// Every cut but bvLowered gets the raised colours, bvNone included, so the caller has to rule that
// one out first.
void BevelColors(TBevelCut Bevel, TColor& Top, TColor& Bottom) {
  Top = Bevel == bvLowered ? clBtnShadow : clBtnHighlight;
  Bottom = Bevel == bvLowered ? clBtnHighlight : clBtnShadow;
}
}  // namespace

// The frame is drawn from the outside in. Each step relies on Frame3D having moved r inside the
// band it just drew, so the order of the calls is the order of the rings, and what remains of r is
// the area for the fill and the caption.
void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  TColor top, bottom;
  if (FBorderStyle == bsSingle) Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
  if (FBevelOuter != bvNone) {
    BevelColors(FBevelOuter, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  // The border width is a ring in the panel's own colour; it sets the outer bevel apart from the
  // inner one.
  if (FBorderWidth > 0) Frame3D(c, r, Color(), Color(), FBorderWidth);
  if (FBevelInner != bvNone) {
    BevelColors(FBevelInner, top, bottom);
    Frame3D(c, r, top, bottom, FBevelWidth);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (!FShowCaption || FText.isEmpty()) return;
  // Left and top have no flag of their own here: they are what remains when none is added.
  TTextFormat format{tfSingleLine, tfExpandTabs};
  if (FAlignment == taCenter) format.Include(tfCenter);
  else if (FAlignment == taRightJustify) format.Include(tfRight);
  if (FVerticalAlignment == taVerticalCenter) format.Include(tfVerticalCenter);
  else if (FVerticalAlignment == taAlignBottom) format.Include(tfBottom);
  c->Font()->Assign(Font());
  // The background has been filled by now, so the text goes on with a clear brush.
  c->Brush()->SetStyle(bsClear);
  DrawControlText(c, r, FText, Enabled(), format);
}

// ---- Splitters -----------------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TSplitter, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alLeft),
  ORV_PROPERTY(AutoSnap, AutoSnap, SetAutoSnap).Default(true),
  ORV_PROPERTY(Beveled, Beveled, SetBeveled).Default(false),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Cursor, Cursor, SetCursor).Default(crHSplit),
  ORV_PROPERTY(MinSize, MinSize, SetMinSize).Default(30),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ResizeStyle, ResizeStyle, SetResizeStyle).Default(rsPattern),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnCanResize, OnCanResize, OnCanResize),
  ORV_PROPERTY(OnMoved, OnMoved, OnMoved),
  ORV_PROPERTY(OnPaint, OnPaint, OnPaint))

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

void TSplitter::SetBeveled(bool Value) {
  if (FBeveled == Value) return;
  FBeveled = Value;
  Invalidate();
}

// The cursor follows the direction the splitter moves in.
void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  // Only the two split cursors are switched; a cursor of the program's own choice stays as it is.
  if (Cursor() == crHSplit || Cursor() == crVSplit) SetCursor(Horizontal() ? crHSplit : crVSplit);
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->FillRect(r);
  if (FBeveled) {
    // The bevel is a strip three pixels wide in the middle of the splitter: at a width of 7 it
    // runs from 2 to 5.
    if (Horizontal()) r.Left += (r.Width() - 3) / 2, r.Right = r.Left + 3;
    else r.Top += (r.Height() - 3) / 2, r.Bottom = r.Top + 3;
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
  }
  if (OnPaint) OnPaint(this);
}

// The visible control touching the splitter on the side it is aligned to.
TControl* TSplitter::FindResizedControl() const {
  TWinControl* parent = Parent();
  if (!parent) return nullptr;
  // One probe point just outside the splitter picks the neighbour. A left-aligned splitter at Left
  // 100 probes x 99; a right-aligned one probes Left + Width, the first pixel past it. Any other
  // alignment has no side to resize and gives null.
  TPoint p{Left(), Top()};
  switch (Align()) {
    case alLeft: --p.X; break;
    case alRight: p.X += Width(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += Height(); break;
    default: return nullptr;
  }
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Disabled controls are passed over as well as hidden ones, so a program can exempt a
    // neighbour by disabling it.
    if (c == this || !c->Visible() || !c->Enabled()) continue;
    // With a splitter at Left 0 beside a control of width 0 at 0, the probe is x -1; widening this
    // copy of the bounds to start at -1 lets the test hit, so a snapped-shut neighbour can be
    // dragged open again.
    TRect r = c->BoundsRect();
    // A control closed to nothing is still found at its edge.
    if (r.Width() == 0) (Align() == alLeft || Align() == alTop) ? --r.Left : ++r.Right;
    if (r.Height() == 0) (Align() == alLeft || Align() == alTop) ? --r.Top : ++r.Bottom;
    if (PtInRect(r, p)) return c;
  }
  return nullptr;
}

// The handler gets NewSize by reference and may change it, so the snap is tested afterwards on the
// size it leaves. With MinSize 30, a 14 becomes 0 and a 15 stays.
bool TSplitter::DoCanResize(int& NewSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, NewSize, accept);
  if (accept && FAutoSnap && NewSize < FMinSize / 2) NewSize = 0;
  return accept;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A control held here means that a drag is under way: MouseMove and MouseUp do nothing to sizes
  // while it is null.
  FControl = FindResizedControl();
  if (!FControl) return;
  FDownPos = {X, Y};
  // What the other controls aligned the same way leave, less MinSize for the far side.
  TWinControl* parent = Parent();
  // In a parent 400 wide with MinSize 30, a left panel of 100, a right panel of 50 and this
  // splitter of 3, 370 less 153 leaves 217; adding back the left panel's own 100 makes its limit
  // 317. The loop counts the splitter too, as it is aligned the same way.
  FMaxSize = (Horizontal() ? parent->ClientWidth() : parent->ClientHeight()) - FMinSize;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible()) continue;
    if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) FMaxSize -= c->Width();
    if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom))
      FMaxSize -= c->Height();
  }
  FMaxSize += Horizontal() ? FControl->Width() : FControl->Height();
  // Starting from the present size makes a click without any movement change nothing on release.
  FNewSize = Horizontal() ? FControl->Width() : FControl->Height();
}

// The mouse is measured from where it went down on the splitter, which moves with a neighbour
// that follows the mouse: the distance adds to the neighbour's size now.
int TSplitter::NewSizeAt(int X, int Y) const {
  const int delta = Horizontal() ? X - FDownPos.X : Y - FDownPos.Y;
  int size = Horizontal() ? FControl->Width() : FControl->Height();
  switch (Align()) {
    case alLeft: case alTop: size += delta; break;
    // A neighbour on the right or at the bottom grows as the mouse moves towards the left or top,
    // so the distance counts against it.
    default: size -= delta; break;
  }
  // With MinSize 30 and AutoSnap, a neighbour of 100 dragged by -80 would be 20 and is held at 30;
  // dragged by -90 it would be 10, below 15, and closes to 0.
  if (size < FMinSize) size = FAutoSnap && size < FMinSize / 2 ? 0 : FMinSize;
  // The maximum is applied last and so beats MinSize when the parent is too small for both. It is
  // raised to at least 0 because std::clamp needs an upper bound not below the lower one.
  return std::clamp(size, 0, std::max(FMaxSize, 0));
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FControl) return;
  int size = NewSizeAt(X, Y);
  // A refused size leaves FNewSize at the last accepted one, and that is what the release will
  // apply.
  if (!DoCanResize(size)) return;
  FNewSize = size;
  // rsUpdate resizes the neighbour at once, while the line styles only move a marker; with any
  // other style nothing shows until the button is released.
  if (FResizeStyle == rsUpdate) UpdateControlSize();
  else if (FResizeStyle == rsLine || FResizeStyle == rsPattern) ShowDragLine();
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  HideDragLine();
  if (!FControl) return;
  // After a drag with rsUpdate the neighbour normally has this size already; the early return in
  // UpdateControlSize then spares it a second OnMoved.
  UpdateControlSize();
  FControl = nullptr;
}

namespace {
// A dark line, or a halftone band for rsPattern, over the splitter's parent.
class TSplitterLine : public TCustomControl {
public:
  TSplitterLine(TComponent* AOwner, bool Pattern) : TCustomControl(AOwner), FPattern(Pattern) {}

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    if (FPattern) c->Brush()->SetBitmap(AllocPatternBitmap(clWindowFrame, clBtnFace));
    else c->Brush()->SetColor(clWindowFrame);
    c->FillRect(ClientRect());
    // The pattern is taken off the brush again, so the canvas does not go on referring to a bitmap
    // this class did not create.
    c->Brush()->SetBitmap(nullptr);
  }

private:
  bool FPattern;
};
}  // namespace

void TSplitter::ShowDragLine() {
  // Made on the first move of a drag and reused for the rest of it. The line has no owner;
  // HideDragLine deletes it.
  if (!FLine) {
    FLine = new TSplitterLine(nullptr, FResizeStyle == rsPattern);
    FLine->SetParent(Parent());
  }
  TControl* c = FControl;
  int x = Left(), y = Top();
  switch (Align()) {
    case alLeft: x = c->Left() + FNewSize; break;
    // The marker stands where the splitter would end up. For a neighbour at Left 300 with width
    // 100, a new size of 80 and a splitter of 3, that is 400 - 80 - 3 = 317.
    case alRight: x = c->Left() + c->Width() - FNewSize - Width(); break;
    case alTop: y = c->Top() + FNewSize; break;
    case alBottom: y = c->Top() + c->Height() - FNewSize - Height(); break;
    default: break;
  }
  FLine->SetBounds(x, y, Width(), Height());
  FLine->BringToFront();
  FLine->Update();
}

// Covers a splitter destroyed in the middle of a drag, while its line is still on the parent.
TSplitter::~TSplitter() { HideDragLine(); }

void TSplitter::HideDragLine() {
  // FLine is null before the deletion starts, and deleting null does nothing, so this may be
  // called with or without a line showing.
  delete std::exchange(FLine, nullptr);
}

// The neighbour takes its new size; one on the far side keeps its far edge.
void TSplitter::UpdateControlSize() {
  if (!FControl) return;
  const int current = Horizontal() ? FControl->Width() : FControl->Height();
  // OnMoved therefore reports real changes only; with rsUpdate that can be many times in one drag.
  if (FNewSize == current) return;
  TControl* c = FControl;
  switch (Align()) {
    case alLeft: c->SetWidth(FNewSize); break;
    case alTop: c->SetHeight(FNewSize); break;
    case alRight:
      // Position and size change in one call. Going from 100 to 80 at Left 300 moves Left to 320,
      // and the right edge stays at 400; SetWidth would have moved that edge instead.
      c->SetBounds(c->Left() + c->Width() - FNewSize, c->Top(), FNewSize, c->Height());
      break;
    case alBottom:
      c->SetBounds(c->Left(), c->Top() + c->Height() - FNewSize, c->Width(), FNewSize);
      break;
    default: break;
  }
  if (OnMoved) OnMoved(this);
}

// ---- Radio groups --------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomRadioGroup, "ExtCtrls")
ORV_IMPLEMENT_PUBLISHED(TRadioGroup, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Columns, Columns, SetColumns).Default(1),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ItemIndex, ItemIndex, SetItemIndex).Default(-1),
  ORV_PROPERTY(Items, Items, SetItems),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(true),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(false),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_DRAG_PROPERTIES)

ORV_MESSAGE_MAP(TCustomRadioGroup, TCustomGroupBox,
  ORV_MESSAGE(CM_FONTCHANGED, CMFontChangedRadio))

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner)
    : TCustomGroupBox(AOwner), FItems(new TStringList) {
  // Unlike a panel's set, this one has no csAcceptsControls: the buttons inside are the group's
  // own.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csParentBackground};
  FItems->OnChange = Bind<&TCustomRadioGroup::ItemsChanged>(this);
  SetTabStop(true);
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The binding goes first: a change reported during the deletion would otherwise run
  // UpdateButtons on a group that is half destroyed.
  FItems->OnChange = {};
  delete FItems;
}

TStrings* TCustomRadioGroup::Items() const { return FItems; }
// FItems stays the same object, so changes to the strings, by this or directly through Items,
// arrive at ItemsChanged.
void TCustomRadioGroup::SetItems(TStrings* Value) { FItems->Assign(Value); }

TRadioButton* TCustomRadioGroup::Buttons(int Index) const {
  if (Index < 0 || Index >= int(FButtons.size())) ListIndexError(Index);
  return FButtons[size_t(Index)];
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // While loading, the buttons for the items do not exist yet, so clamping would lose the value.
  // It is kept as read, and UpdateButtons drops it later if it lies past the last button.
  if (ComponentState().Contains(csLoading)) {
    FItemIndex = Value;
    return;
  }
  // With three buttons, 7 becomes 2 and -5 becomes -1; with no buttons every value becomes -1.
  Value = std::clamp(Value, -1, int(FButtons.size()) - 1);
  if (Value == FItemIndex) return;
  // FItemIndex is not set on this path. Checking the button leads to ButtonClicked, which stores
  // the index and calls Click, so a choice made in code is reported like one made by the user.
  if (Value >= 0) {
    // The button's click reports the choice.
    FButtons[size_t(Value)]->SetChecked(true);
    return;
  }
  // Clearing the choice is silent: the flag makes ButtonClicked ignore whatever the button
  // reports, and the index is then set by hand.
  FUpdating = true;
  FButtons[size_t(FItemIndex)]->SetChecked(false);
  FUpdating = false;
  FItemIndex = -1;
}

// Finds the sender's place in FButtons, which is also its item's index. Calls made while the group
// changes its buttons itself are ignored, as is a button that ends up unchecked.
void TCustomRadioGroup::ButtonClicked(TObject* Sender) {
  if (FUpdating) return;
  auto it = std::find(FButtons.begin(), FButtons.end(), Sender);
  if (it == FButtons.end() || !(*it)->Checked()) return;
  FItemIndex = int(it - FButtons.begin());
  if (!ComponentState().Contains(csLoading)) Click();
}

void TCustomRadioGroup::SetColumns(int Value) {
  // The lower limit matters beyond looks: ArrangeButtons divides by FColumns.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
}

void TCustomRadioGroup::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  ArrangeButtons();
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
  // Loaded builds the buttons once when everything has been read, instead of once for each line
  // added.
  if (ComponentState().Contains(csLoading)) return;
  UpdateButtons();
}

// One button per item, captions from the items, the chosen one checked; no events.
void TCustomRadioGroup::UpdateButtons() {
  // FUpdating stays set while buttons are made and checked, so none of it reaches ButtonClicked as
  // a user's choice.
  FUpdating = true;
  // Buttons are added and removed at the end only, and the others are reused. A button thus
  // belongs to an index, not to a text: inserting an item above the chosen one leaves the index
  // alone and so selects a different caption.
  while (int(FButtons.size()) > FItems->Count()) {
    FButtons.back()->Free();
    FButtons.pop_back();
  }
  while (int(FButtons.size()) < FItems->Count()) {
    auto* button = new TRadioButton(this);
    button->OnClick = Bind<&TCustomRadioGroup::ButtonClicked>(this);
    button->SetParent(this);
    FButtons.push_back(button);
  }
  for (TRadioButton* button : FButtons) button->SetEnabled(Enabled());
  // If the third of three items was chosen and the list shrinks to two, index 2 no longer exists
  // and the group ends up with no choice.
  if (FItemIndex >= int(FButtons.size())) FItemIndex = -1;
  for (size_t i = 0; i < FButtons.size(); ++i)
    FButtons[i]->SetChecked(int(i) == FItemIndex);
  FUpdating = false;
  // The captions are set there, so this call is needed even when only an item's text has changed.
  ArrangeButtons();
}

namespace {
// What a radio button's indicator and the gap after it take of its width.
constexpr int RadioIndicatorRoom = 24;

// The text broken into lines at spaces so that each line fits Width; a word wider than Width
// stands on a line of its own.
String WrapToWidth(TCanvas* Canvas, const String& Text, int Width) {
  // Where ten characters fit, "one two three four" gives "one two" and "three four": adding
  // "three" would make 13, so the line is closed first. Runs of spaces shrink to one, since empty
  // parts are skipped.
  String wrapped, line;
  for (const String& word : Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const String longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && Canvas->TextWidth(longer) > Width) {
      wrapped += line + QLatin1Char('\n');
      line = word;
    } else {
      line = longer;
    }
  }
  return wrapped + line;
}
}  // namespace

// Columns of equal width; the rows share the height below the caption. With WordWrap a
// caption wider than its column breaks into lines.
void TCustomRadioGroup::ArrangeButtons() {
  // Without buttons perColumn would be 0 and the divisions below would fail; while loading, the
  // item list and the buttons may not match yet.
  if (FButtons.empty() || ComponentState().Contains(csLoading)) return;
  // A throwaway bitmap lends its canvas for measuring, so the layout does not depend on the group
  // having something to draw on.
  TBitmap measure(1, 1);
  measure.Canvas()->Font()->Assign(Font());
  const int textHeight = measure.Canvas()->TextHeight(QStringLiteral("0"));
  const int count = int(FButtons.size());
  // Rounded up: seven items in three columns make three rows, filled as 3, 3 and 1.
  const int perColumn = (count + FColumns - 1) / FColumns;
  const int buttonWidth = (Width() - 10) / FColumns;
  const int space = Height() - textHeight - 5;
  // With Height 107 and a text height of 13, space is 89. Three rows get 29 each, and half of the
  // 2 left over pushes them down, giving a topMargin of 15. A group too low for its rows still
  // gives each button a height of 1.
  const int buttonHeight = std::max(space / perColumn, 1);
  const int topMargin = textHeight + 1 + (space % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    const String item = FItems->Strings(i);
    FButtons[size_t(i)]->SetCaption(
        FWordWrap ? WrapToWidth(measure.Canvas(), item, buttonWidth - RadioIndicatorRoom) : item);
    // Items run down a column before starting the next. With three rows, item 4 stands in column
    // 1, row 1; flipped, item 6 moves from column 2 to column 0 and keeps its row.
    const int column = FColumnsFlipped ? FColumns - 1 - i / perColumn : i / perColumn;
    FButtons[size_t(i)]->SetBounds(column * buttonWidth + 8,
                                   (i % perColumn) * buttonHeight + topMargin, buttonWidth,
                                   buttonHeight);
  }
}

// The buttons are not moved one by one: the flag reverses the column order and the layout is
// worked out anew, so a second flip restores the first arrangement.
void TCustomRadioGroup::FlipChildren(bool) {
  FColumnsFlipped = !FColumnsFlipped;
  ArrangeButtons();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // By now the items, the index and the columns have all been read, so the buttons can be made and
  // the stored index checked against them.
  UpdateButtons();
}

void TCustomRadioGroup::BoundsChanged() {
  TCustomGroupBox::BoundsChanged();
  ArrangeButtons();
}

void TCustomRadioGroup::CMFontChangedRadio(TMessage& Message) {
  // The inherited handling comes first, so the group has dealt with its new font before the text
  // height, the rows and any wrapping are measured from it.
  DispatchInherited(TCustomGroupBox::OrvMessageMap, Message);
  ArrangeButtons();
}

// Reports no children, so the buttons are not written out with the form. They are rebuilt from
// Items after loading; stored ones would come back in addition to those.
void TCustomRadioGroup::GetChildren(const TGetChildProc&, TComponent*) {}

void RegisterExtControls() {
  // Makes repeated calls harmless. The flag is set before the work starts, so a call that came
  // back here from one of the registrations would return at once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterStdControls();
  RegisterNotebook();
  RegisterHeader();
  RegisterClasses({TShape::StaticClass(), TPaintBox::StaticClass(), TImage::StaticClass(),
                   TBevel::StaticClass(), TPanel::StaticClass(), TSplitter::StaticClass(),
                   TRadioGroup::StaticClass()});
  RegisterClasses({TFlowPanel::StaticClass(), TLabeledEdit::StaticClass(),
                   TColorBox::StaticClass(), TColorListBox::StaticClass(),
                   TButtonedEdit::StaticClass(), TControlBar::StaticClass(),
                   TGridPanel::StaticClass(), TLinkLabel::StaticClass(),
                   TTrayIcon::StaticClass()});
  RegisterCategoryPanels();
}

}  // namespace orv
