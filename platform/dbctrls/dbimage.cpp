/*
 * Shows one dataset field as a picture or as rich text and writes the edited contents back to it.
 * The data link drives both ways: DataChange reacts to a new record, and UpdateData stores the
 * contents in the field. Two flags keep the directions apart. A "showing" flag is true while the
 * control itself changes its contents, so that loading is not taken for an edit, and a "loaded"
 * flag makes a second load of the same record do nothing. Both flags must be set around a load in
 * the order used here, or showing a record would put it in edit mode.
 */
#include "platform/dbctrls/dbimage.h"

#include "platform/dbctrls/dbctrls_internal.h"

#include "platform/classes/streams.h"
#include "platform/data/fields.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/graphics.h"
#include "platform/gui/images.h"
#include "platform/rtl/scope_guard.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace orv {

ORV_IMPLEMENT_EVENT(TFindGraphicClassEvent, "Sender", "Stream", "GraphicClass")
ORV_IMPLEMENT_PUBLISHED(TDBImage, "DBCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoDisplay, AutoDisplay, SetAutoDisplay).Default(true),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Center, Center, SetCenter).Default(true),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DataField, DataField, SetDataField),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Proportional, Proportional, SetProportional).Default(false),
  ORV_PROPERTY(QuickDraw, QuickDraw, SetQuickDraw).Default(true),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(Stretch, Stretch, SetStretch).Default(false),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnDblClick, OnDblClick, OnDblClick),
  ORV_PROPERTY(OnFindGraphicClass, OnFindGraphicClass, OnFindGraphicClass),
  ORV_PROPERTY(OnLoadPicture, OnLoadPicture, OnLoadPicture),
  ORV_PROPERTY(OnProgress, OnProgress, OnProgress))

ORV_IMPLEMENT_PUBLISHED(TDBRichEdit, "DBCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(AutoDisplay, AutoDisplay, SetAutoDisplay).Default(true),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(DataField, DataField, SetDataField),
  ORV_PROPERTY(DataSource, DataSource, SetDataSource),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(PlainText, PlainText, SetPlainText).Default(false),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(ScrollBars, ScrollBars, SetScrollBars).Default(ssNone),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WantReturns, WantReturns, SetWantReturns).Default(true),
  ORV_PROPERTY(WantTabs, WantTabs, SetWantTabs).Default(false),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(true),
  ORV_PROPERTY(Zoom, Zoom, SetZoom).Default(100),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnProtectChange, OnProtectChange, OnProtectChange),
  ORV_PROPERTY(OnResizeRequest, OnResizeRequest, OnResizeRequest),
  ORV_PROPERTY(OnSaveClipboard, OnSaveClipboard, OnSaveClipboard),
  ORV_PROPERTY(OnSelectionChange, OnSelectionChange, OnSelectionChange))

ORV_IMPLEMENT_DB_CONTROL(TDBImage, TCustomControl)
ORV_IMPLEMENT_DB_CONTROL(TDBRichEdit, TCustomRichEdit)

// ---- TDBImage --------------------------------------------------------------------------------

TDBImage::TDBImage(TComponent* AOwner) : TCustomControl(AOwner), FPicture(new TPicture) {
  SetBounds(Left(), Top(), 105, 105);
  SetColor(clWindow);
  SetTabStop(true);
  // PictureChanged uses FDataLink, so the picture must not change between this line and the
  // creation of the link below.
  FPicture->OnChange = Bind<&TDBImage::PictureChanged>(this);
  FDataLink = NewLink(this, Bind<&TDBImage::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBImage::UpdateData>(this);
}

// The assignment fires the picture's OnChange, so PictureChanged does the rest: edit mode, or a
// reload when the record cannot be edited.
void TDBImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

// Turning this on loads the current record's picture at once unless it is already loaded; turning
// it off leaves a shown picture in place.
void TDBImage::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadPicture();
}

void TDBImage::SetCenter(bool Value) {
  FCenter = Value;
  Invalidate();
}

void TDBImage::SetProportional(bool Value) {
  FProportional = Value;
  Invalidate();
}

// Only the drawing changes, since PictureRect reads the flag at each paint; the picture and the
// record stay untouched.
void TDBImage::SetStretch(bool Value) {
  FStretch = Value;
  Invalidate();
}

void TDBImage::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

void TDBImage::LoadPicture() {
  TField* field = FDataLink->Field();
  // FPictureLoaded is cleared by DataChange, so repeated double clicks or Enter presses on one
  // record read the field once.
  if (FPictureLoaded || !field) return;
  // Every change to the picture below fires PictureChanged; with FShowing set it only repaints
  // instead of asking for edit mode.
  const QScopedValueRollback<bool> guard(FShowing, true);
  const QByteArray bytes = field->IsNull() ? QByteArray() : field->AsBytes();
  // Set before the bytes are read, so bytes that fail to load are not tried again until the flag
  // is cleared, for example by the next DataChange.
  FPictureLoaded = true;
  // A null or empty field just empties the picture, with no OnProgress and no OnLoadPicture.
  if (bytes.isEmpty()) {
    FPicture->SetGraphic(nullptr);
    return;
  }
  TBytesStream stream(bytes);
  Progress(psStarting, 0);
  {
    // Runs only if ReadPicture throws. It empties the picture while FShowing is still true, so the
    // failure does not mark the record as edited; the exception then goes on to the caller, and
    // psEnding is not reported.
    auto failed = ScopeExit([this] { FPicture->SetGraphic(nullptr); });
    ReadPicture(stream);
    failed.Dismiss();
  }
  Progress(psEnding, 100);
  if (OnLoadPicture) OnLoadPicture(this);
}

// Tries the picture's own format detection first and asks OnFindGraphicClass only when that raises
// EInvalidGraphic; other exceptions pass straight through.
void TDBImage::ReadPicture(TStream& Stream) {
  try {
    FPicture->LoadFromStream(Stream);
    return;
  } catch (const EInvalidGraphic&) {
    if (!OnFindGraphicClass) throw;
  }
  // The failed attempt may have moved the stream, so the handler gets it from the start. It is
  // rewound again below because the handler may read the first bytes to recognise the format.
  Stream.SetPosition(0);
  TGraphicClass cls = nullptr;
  OnFindGraphicClass(this, &Stream, cls);
  std::unique_ptr<TObject> object(cls ? cls->Create() : nullptr);
  auto* graphic = Is<TGraphic>(object.get());
  // A named class that is not a TGraphic ends in the same exception type as bytes nobody
  // recognises.
  if (!graphic) throw EInvalidGraphic(QStringLiteral("Unknown picture format"));
  Stream.SetPosition(0);
  graphic->LoadFromStream(Stream);
  FPicture->SetGraphic(graphic);
}

void TDBImage::Progress(TProgressStage Stage, uint8_t PercentDone) {
  if (OnProgress) OnProgress(this, Stage, PercentDone, false, ClientRect(), String());
}

// Without AutoDisplay the picture stays empty until LoadPicture (a double click loads it).
void TDBImage::DataChange(TObject*) {
  {
    // Without the guard, emptying the old picture would put the new record in edit mode.
    const QScopedValueRollback<bool> guard(FShowing, true);
    FPicture->SetGraphic(nullptr);
  }
  // Must come before LoadPicture, which returns at once while the flag is true.
  FPictureLoaded = false;
  if (FAutoDisplay && FDataLink->Field()) LoadPicture();
  Invalidate();
}

// A changed picture puts the record in edit mode; one that cannot be edited is reloaded.
void TDBImage::PictureChanged(TObject*) {
  if (!FShowing) {
    // The new picture is now the record's pending value; marking it loaded stops a later
    // LoadPicture from overwriting it with the field's old bytes.
    if (FDataLink->Edit()) {
      FDataLink->Modified();
      FPictureLoaded = true;
    } else if (FDataLink->Field()) {
      // Editing was refused, so the flag is cleared to force a reload. LoadPicture sets FShowing,
      // which keeps its own changes from coming back into this branch.
      FPictureLoaded = false;
      LoadPicture();
    }
  }
  Invalidate();
}

void TDBImage::UpdateData(TObject*) {
  TField* field = FDataLink->Field();
  TGraphic* graphic = FPicture->Graphic();
  // No picture is stored as a null field rather than as zero bytes of data.
  if (!graphic || graphic->Empty()) {
    field->Clear();
    return;
  }
  TMemoryStream stream;
  FPicture->SaveToStream(stream);
  field->SetAsBytes(stream.Bytes());
}

void TDBImage::CopyToClipboard() {
  if (FPicture->Graphic()) Clipboard()->Assign(FPicture);
}

// Emptying the picture fires PictureChanged: an editable record goes to edit mode, while any other
// gets its picture back, so the cut then acts as a copy. With no picture the clipboard keeps its
// contents.
void TDBImage::CutToClipboard() {
  if (!FPicture->Graphic()) return;
  CopyToClipboard();
  FPicture->SetGraphic(nullptr);
}

void TDBImage::PasteFromClipboard() {
  // Edit mode is asked for before the clipboard is read, so a record that cannot be edited keeps
  // its picture without a reload.
  if (!FDataLink->Edit()) return;
  FPicture->Assign(Clipboard());
}

void TDBImage::DblClick() {
  LoadPicture();
  TCustomControl::DblClick();
}

// The inherited handler runs first and may set Key to 0, after which none of the tests match. Copy
// is tested first, so Ctrl+Shift+Insert copies rather than pastes.
void TDBImage::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  if ((ctrl && Key == 'C') || (ctrl && Key == VK_INSERT)) CopyToClipboard();
  else if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE)) CutToClipboard();
  else if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT)) PasteFromClipboard();
  else if (Key == VK_RETURN) LoadPicture();
  else if (Key == VK_ESCAPE) FDataLink->Reset();
  else return;
  // Reached for each recognised key, even if its action had nothing to do; other keys returned
  // above and stay unhandled.
  Key = 0;
}

// Stretched to the client area (keeping the aspect with Proportional), else at its size;
// Center puts a smaller picture in the middle.
TRect TDBImage::PictureRect() const {
  const TRect client = ClientRect();
  int w = FPicture->Width(), h = FPicture->Height();
  if (w <= 0 || h <= 0) return {client.Left, client.Top, client.Left, client.Top};
  const int cw = client.Width(), ch = client.Height();
  // Proportional alone only shrinks a picture that does not fit; together with Stretch it also
  // enlarges a small one.
  if (FStretch || (FProportional && (w > cw || h > ch))) {
    if (FProportional) {
      // The side with the larger ratio limits the size. A 200x100 picture in a 100x100 client has
      // ratios 2 and 1, so it becomes 100 wide and 100 * 100 / 200 = 50 high; Center then puts its
      // top at 25.
      if (double(w) / cw > double(h) / ch) {
        // The other side is computed first because it needs the unscaled w.
        h = h * cw / w;
        w = cw;
      } else {
        w = w * ch / h;
        h = ch;
      }
    } else {
      w = cw;
      h = ch;
    }
  }
  int x = client.Left, y = client.Top;
  // For a picture larger than the client the offset is negative: 300 wide in 100 gives -100, so
  // its middle part shows.
  if (FCenter) {
    x += (cw - w) / 2;
    y += (ch - h) / 2;
  }
  return {x, y, x + w, y + h};
}

void TDBImage::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(ClientRect());
  if (TGraphic* graphic = FPicture->Graphic(); graphic && !graphic->Empty())
    c->StretchDraw(PictureRect(), graphic);
  else if (ComponentState().Contains(csDesigning))
    c->TextOut(2, 2, Name());
  // Drawn last, with a clear brush, so the frame lies over the picture without covering it.
  if (FBorderStyle == bsSingle) {
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clBtnShadow);
    c->Rectangle(ClientRect());
  }
}

// ---- TDBRichEdit -----------------------------------------------------------------------------

TDBRichEdit::TDBRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {
  FDataLink = NewLink(this, Bind<&TDBRichEdit::DataChange>(this));
  FDataLink->OnUpdateData = Bind<&TDBRichEdit::UpdateData>(this);
}

// The link and the edit box each hold the setting: one governs edits to the record, the other
// typing. ReadOnly() reads the link's copy, so both must be set together.
void TDBRichEdit::SetReadOnly(bool Value) {
  FDataLink->SetReadOnly(Value);
  TCustomRichEdit::SetReadOnly(Value);
}

void TDBRichEdit::SetAutoDisplay(bool Value) {
  if (FState.AutoDisplay == Value) return;
  FState.AutoDisplay = Value;
  if (Value) LoadMemo();
}

// The field's bytes as RTF when they are RTF (the rich edit tells by their start), else text.
void TDBRichEdit::LoadMemo() {
  TField* field = FDataLink->Field();
  if (FState.Loaded || !field) return;
  {
    // Declared first and so undone last: PlainText is restored below while Showing is still true,
    // and a change it causes is not taken for typing.
    const QScopedValueRollback<bool> guard(FState.Showing, true);
    const bool plain = PlainText();
    // Switched off for the load so that RTF is read as formatting even when the control is set to
    // PlainText; the scope exit puts the setting back, also after an exception.
    SetPlainText(false);
    TBytesStream stream(field->AsBytes());
    auto restore = ScopeExit([this, plain] { SetPlainText(plain); });
    LoadFromStream(stream);
  }
  // Set only after a successful load, so a load that threw can be tried again.
  FState.Loaded = true;
  SetModified(false);
}

void TDBRichEdit::DataChange(TObject*) { MemoDataChange(this, *FDataLink, FState); }

// The shared memo helper decides from the link and FState whether this change counts; the
// inherited Change runs only when it says so.
void TDBRichEdit::Change() {
  if (MemoChangeGoesOn(*FDataLink, FState)) TCustomRichEdit::Change();
}

void TDBRichEdit::DoExit() {
  // The text goes to the record before the inherited exit handling; an exception here keeps that
  // handling from running.
  FDataLink->UpdateRecord();
  TCustomRichEdit::DoExit();
}

void TDBRichEdit::UpdateData(TObject*) {
  // Formatting is dropped here, as Text() holds characters only; without PlainText the whole
  // document is streamed and its bytes are stored as a UTF-8 string.
  if (PlainText()) {
    FDataLink->Field()->SetAsString(Text());
    return;
  }
  TMemoryStream stream;
  SaveToStream(stream);
  FDataLink->Field()->SetAsString(QString::fromUtf8(stream.Bytes()));
}

}  // namespace orv
