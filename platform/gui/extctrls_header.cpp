/*
 * Draws a row of captioned sections and lets the user drag their right edges. Captions live in a
 * string list and widths in a parallel vector, which SectionsChanged keeps in step by position. A
 * drag starts in MouseDown, which stores the section and its left edge; MouseMove derives the new
 * width from these, and MouseUp ends the drag. FSizing is -1 outside a drag, and the mouse methods
 * choose their path by it.
 */
#include "platform/gui/extctrls_header.h"

#include "platform/classes/filer.h"
#include "platform/classes/strings.h"
#include "platform/gui/graphics.h"
#include "platform/rtl/exceptions.h"

#include <algorithm>

namespace orv {

namespace {
// Also decides in DefineProperties whether widths are written. Forms saved without widths take on
// whatever value stands here, so changing it changes how they look.
constexpr int DefaultSectionWidth = 100;
// Pixels on either side of an edge that still count as a hit.
constexpr int EdgeSlack = 3;
}  // namespace

ORV_IMPLEMENT_EVENT(TSectionEvent, "Sender", "ASection", "AWidth")

ORV_IMPLEMENT_PUBLISHED(THeader, "ExtCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(AllowResize, AllowResize, SetAllowResize).Default(true),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(ParentShowHint, ParentShowHint, SetParentShowHint).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(Sections, Sections, SetSections),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(false),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnSized, OnSized, OnSized),
  ORV_PROPERTY(OnSizing, OnSizing, OnSizing),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_DRAG_PROPERTIES)

THeader::THeader(TComponent* AOwner) : TCustomControl(AOwner), FSections(new TStringList) {
  // csOpaque fits Paint, which fills the whole client area. csCaptureMouse keeps the moves of a
  // drag coming when the pointer leaves the control.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  // Edits to the captions reach the widths through this event, including those made directly on
  // the list returned by Sections.
  FSections->OnChange = Bind<&THeader::SectionsChanged>(this);
  InitColor(clBtnFace, false);
  SetBounds(0, 0, 250, 25);
}

THeader::~THeader() { delete FSections; }

TStrings* THeader::Sections() const { return FSections; }
void THeader::SetSections(TStrings* Value) { FSections->Assign(Value); }

// Widths follow the number of sections; new sections start at the default width.
void THeader::SectionsChanged(TObject*) {
  // Widths belong to positions, not captions: with widths 50, 60 and 70, deleting the first
  // caption leaves 50 and 60 for the two that remain.
  FWidths.resize(size_t(FSections->Count()), DefaultSectionWidth);
  Invalidate();
}

// Checks against the captions, since FWidths may be longer for a while during loading.
void THeader::CheckSection(int Index) const {
  if (Index < 0 || Index >= FSections->Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

int THeader::SectionWidth(int Index) const {
  CheckSection(Index);
  return FWidths[size_t(Index)];
}

void THeader::SetSectionWidth(int Index, int Value) {
  CheckSection(Index);
  // A negative width becomes 0, so the edges that EdgeAt and Paint add up never run backwards.
  FWidths[size_t(Index)] = std::max(Value, 0);
  Invalidate();
}

void THeader::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Invalidate();
}

void THeader::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  const bool sized = std::any_of(FWidths.begin(), FWidths.end(),
                                 [](int w) { return w != DefaultSectionWidth; });
  Filer->DefineProperty(
      QStringLiteral("SectionWidths"),
      [this](TReader& Reader) {
        // Read before or after the sections: keep every width read.
        std::vector<int> widths;
        Reader.ReadListBegin();
        while (!Reader.EndOfList()) widths.push_back(std::max(Reader.ReadInteger(), 0));
        Reader.ReadListEnd();
        // Grows but never shrinks: the copy below needs room for each width read, and sections
        // beyond those read keep the width they have.
        if (FWidths.size() < widths.size()) FWidths.resize(widths.size(), DefaultSectionWidth);
        std::copy(widths.begin(), widths.end(), FWidths.begin());
      },
      [this](TWriter& Writer) {
        Writer.WriteListBegin();
        for (int w : FWidths) Writer.WriteInteger(w);
        Writer.WriteListEnd();
      },
      sized);
}

// Adds up widths to get the right edges. With two sections of 100, X = 102 hits section 0, X = 104
// hits none and X = 198 hits section 1. When several edges are in reach, the lowest index is
// returned.
int THeader::EdgeAt(int X) const {
  int right = 0;
  for (size_t i = 0; i < FWidths.size(); ++i) {
    right += FWidths[i];
    if (std::abs(X - right) <= EdgeSlack) return int(i);
  }
  return -1;
}

void THeader::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !FAllowResize) return;
  // A press away from an edge gives -1, so the loop below does not run and no drag begins.
  FSizing = EdgeAt(X);
  FSizingLeft = 0;
  for (int i = 0; i < FSizing; ++i) FSizingLeft += FWidths[size_t(i)];
}

void THeader::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // No drag in progress: just show by the cursor whether a press here would start one.
  if (FSizing < 0) {
    SetCursor(FAllowResize && EdgeAt(X) >= 0 ? crHSplit : crDefault);
    return;
  }
  // Measured from the section's fixed left edge, not from the previous move, so no error builds
  // up. With sections of 100 and 100, dragging the second to X = 250 gives 250 - 100 = 150. Left
  // of that edge the width stays 0.
  const int width = std::max(0, X - FSizingLeft);
  FWidths[size_t(FSizing)] = width;
  Invalidate();
  if (OnSizing) OnSizing(this, FSizing, width);
}

void THeader::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FSizing < 0) return;
  const int section = FSizing;
  // Cleared before OnSized is called, so the handler runs with the drag already over; the index is
  // kept in section for the call.
  FSizing = -1;
  if (OnSized) OnSized(this, section, FWidths[size_t(section)]);
}

// Raised buttons side by side; what is left of the width stays plain.
void THeader::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  int left = 0;
  for (int i = 0; i < FSections->Count(); ++i) {
    const TRect r = Rect(left, 0, left + FWidths[size_t(i)], ClientHeight());
    left = r.Right;
    // The light line runs from the bottom left up and across the top. The dark one continues from
    // the pen position reached there, down the right side and back along the bottom, which makes
    // the section look raised.
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->Pen()->SetColor(clBtnShadow);
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
    TRect text = Rect(r.Left + 4, r.Top, r.Right - 4, r.Bottom);
    // A clear brush keeps the text from painting a background over the button; it must be solid
    // again for the next fill.
    c->Brush()->SetStyle(bsClear);
    // The height of a fixed sample is used, so captions with and without descenders sit on the
    // same line.
    c->TextRect(text, text.Left, (ClientHeight() - c->TextHeight(QStringLiteral("Ag"))) / 2,
                FSections->Strings(i));
    c->Brush()->SetStyle(bsSolid);
  }
  // Drawn last so that the sections do not cover the frame. FrameRect draws with the brush, hence
  // the brush colour.
  if (FBorderStyle == bsSingle) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(ClientRect());
  }
}

void RegisterHeader() {
  // Makes repeated calls harmless: the class is registered on the first one.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({THeader::StaticClass()});
}

}  // namespace orv
