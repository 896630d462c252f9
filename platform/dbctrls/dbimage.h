#pragma once
// Data-aware controls over a field's bytes or rich text: the picture of a BLOB field and the
// rich edit of a memo field. Both load their field when the record changes (or on request,
// without AutoDisplay) and give the edited contents back when the record is stored.

#include "platform/classes/rtti.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/gui/comctrls_richedit.h"
#include "platform/gui/images.h"

#include <algorithm>

namespace orv {

class TPicture;
class TStream;

// Asked when a field's bytes are of no picture kind known by their first bytes: the handler
// may name the graphic class that reads them (GraphicClass comes nil).
ORV_EVENT(TFindGraphicClassEvent, void(TObject* Sender, TStream* Stream,
                                       TGraphicClass& GraphicClass))

class TDBImage : public TCustomControl {
  ORV_CLASS(TDBImage, TCustomControl)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBImage(TComponent* AOwner);
  ~TDBImage() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TPicture* Picture() const { return FPicture; }
  // A copy of Value; the record goes to edit mode as for any change of the picture.
  void SetPicture(TPicture* Value);
  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool QuickDraw() const { return FQuickDraw; }
  void SetQuickDraw(bool Value) { FQuickDraw = Value; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  // Reads the field's bytes into the picture (a picture not auto-displaying loads only so),
  // between OnProgress at psStarting and at psEnding; OnLoadPicture follows. Bytes no picture
  // kind reads (nor the class OnFindGraphicClass names) raise EInvalidGraphic and leave the
  // picture empty.
  void LoadPicture();
  void CopyToClipboard();
  // Copies, then empties the picture (and so the field, once stored).
  void CutToClipboard();
  void PasteFromClipboard();
  // Where the picture is drawn in the client area.
  TRect PictureRect() const;

  TNotifyEvent OnLoadPicture;
  TFindGraphicClassEvent OnFindGraphicClass;
  TProgressEvent OnProgress;

protected:
  void Paint() override;
  void DblClick() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  void PictureChanged(TObject* Sender);
  void ReadPicture(TStream& Stream);
  void Progress(TProgressStage Stage, uint8_t PercentDone);
  TPicture* FPicture;
  TBorderStyle FBorderStyle = bsSingle;
  bool FAutoDisplay = true;
  bool FCenter = true;
  bool FProportional = false;
  bool FQuickDraw = true;
  bool FStretch = false;
  bool FPictureLoaded = false;
  bool FShowing = false;
};

// A rich edit bound to a memo field: RTF in the field shows formatted, other text plain; with
// PlainText the field gets plain text back, else RTF.
class TDBRichEdit : public TCustomRichEdit {
  ORV_CLASS(TDBRichEdit, TCustomRichEdit)
  ORV_DB_CONTROL_MEMBERS
public:
  explicit TDBRichEdit(TComponent* AOwner);
  ~TDBRichEdit() override;
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value);
  bool AutoDisplay() const { return FState.AutoDisplay; }
  void SetAutoDisplay(bool Value);
  // Loads the field's contents (a rich edit not auto-displaying shows them only when asked).
  virtual void LoadMemo();
  // The magnification in percent the text shows at.
  int Zoom() const { return ZoomPercent(); }
  void SetZoom(int Value) { SetZoomPercent(std::clamp(Value, 10, 500)); }

protected:
  void Change() override;
  void DoExit() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TMemoFieldState FState;
};

}  // namespace orv
