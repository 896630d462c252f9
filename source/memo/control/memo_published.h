#pragma once
// The editor's settings objects as the inspector, form files and scripts see them (besides the
// gutter's and the active line's, memo_gutter.h): AutoCompletion, AutoCorrect, CodeFolding,
// PrintOptions, UILanguage and MarkerList (UrlStyle is the styler's TCharStyle viewing the
// settings). Each is a live view of the settings the editor paints and edits with
// (TScrMemoSettings, the editing core's own values), not a copy: writing a property changes the
// editor at once, and reading it after the editor changed shows the new value. Assigning one of
// them copies the given object's values, as the class library's persistent objects do.
//
// They live in the namespace scrmemo because the headless model already has classes of these
// names (TCodeFolding, TPrintOptions ...) as plain values; the class names the type information
// and form files carry are the system's own. Here too: TElementStyle, the element style with its
// font object.

#include "platform/classes/persistent.h"
#include "platform/gui/graphics.h"
#include "source/memo/control/memo_adv_find_dialog.h"
#include "source/memo/control/memo_adv_replace_dialog.h"
#include "source/memo/control/memo_styles.h"
#include "source/memo/control/memo_ui_language.h"
#include "source/memo/memo_settings.h"

#include <functional>
#include <memory>

namespace orv {

class TAdvMarkers;
class TCustomImageList;
class TScrCustomMemo;
class TStrings;

ORV_ENUM_TYPEINFO(TAutoHintParameters, hpAuto, hpManual, hpNone)
ORV_ENUM_TYPEINFO(TAutoHintParameterPosition, hpBelowCode, hpAboveCode)
ORV_ENUM_TYPEINFO(TScrollMode, smAuto, smStrict)
ORV_ENUM_TYPEINFO(TSelectionMode, smText, smBlock)
ORV_ENUM_TYPEINFO(TWordWrapStyle, wwNone, wwClientWidth, wwRightMargin)
// What the editor takes from drag and drop, and the formats a copy writes, as published sets.
ORV_ENUM(TOleDropTargetType, odtFile, odtText)
using TOleDropTarget = TSet<TOleDropTargetType>;
ORV_SET_TYPEINFO(TOleDropTarget, TOleDropTargetType)
namespace scrmemo {
// The formats as set members: member n is the core's format bit 1 << n.
enum TMemoClipboardFormat : uint8_t { cfTextMember, cfRTFMember, cfHTMLMember };
ORV_ENUM_TYPEINFO(TMemoClipboardFormat, cfText, cfRTF, cfHTML)
ORV_SET_TYPEINFO(TMemoClipboardFormats, TMemoClipboardFormat)
}  // namespace scrmemo
using TMemoClipboardFormats = TSet<scrmemo::TMemoClipboardFormat>;

// A component the editor only keeps a reference to (forgotten when it is freed).
class TSrcCustomMemoStylerManager : public TComponent {
  ORV_CLASS(TSrcCustomMemoStylerManager, TComponent)
public:
  explicit TSrcCustomMemoStylerManager(TComponent* AOwner) : TComponent(AOwner) {}
};

namespace scrmemo {

// A TFont that mirrors font settings kept elsewhere both ways: one of the editor's, or an
// element style's.
class TMemoFontLink : public TObject {
  ORV_CLASS(TMemoFontLink, TObject)
public:
  using TLocate = TMemoFontSettings& (*)(TScrMemoSettings&);
  using TRead = std::function<const TMemoFontSettings&()>;
  using TWrite = std::function<void(const TMemoFontSettings&)>;
  TMemoFontLink(TScrCustomMemo* Memo, TLocate Locate);
  TMemoFontLink(TRead Read, TWrite Write);
  ~TMemoFontLink();
  // The font, brought up to date with the settings first.
  TFont* Font() const;
  void SetFont(TFont* Value);

private:
  void FontChanged(TObject* Sender);
  TRead FRead;
  TWrite FWrite;
  std::unique_ptr<TFont> FFont;
  mutable bool FSyncing = false;
};

// Base of the settings views: the editor they belong to, which also names them
// ("ScrMemo1.Gutter") and repaints after each change.
class TMemoSettingsView : public TPersistent {
  ORV_CLASS(TMemoSettingsView, TPersistent)
public:
  explicit TMemoSettingsView(TScrCustomMemo* AMemo) : FMemo(AMemo) {}
  TPersistent* GetOwner() const override;
  void Assign(TPersistent* Source) override;

protected:
  TScrMemoSettings& S() const;
  // Recomputes the editor's metrics and repaints.
  void Changed() const;
  // Copies every published property from Source, a view of the same class.
  void CopyPublished(TPersistent* Source);
  TScrCustomMemo* FMemo;
};

class TAutoCompletion : public TMemoSettingsView {
  ORV_CLASS(TAutoCompletion, TMemoSettingsView)
public:
  explicit TAutoCompletion(TScrCustomMemo* AMemo);
  TMemoCompletionSettings& C() const { return S().AutoCompletion; }
  bool Active() const { return C().Active; }
  void SetActive(bool Value) { C().Active = Value; }
  bool AutoDisplay() const { return C().AutoDisplay; }
  void SetAutoDisplay(bool Value) { C().AutoDisplay = Value; }
  bool AutoWidth() const { return C().AutoWidth; }
  void SetAutoWidth(bool Value) { C().AutoWidth = Value; }
  TColor Color() const { return TColor(C().Color); }
  void SetColor(TColor Value);
  // Milliseconds from a start-token character to the list.
  int Delay() const { return C().Delay; }
  void SetDelay(int Value);
  TFont* Font() const { return FFont.Font(); }
  void SetFont(TFont* Value) { FFont.SetFont(Value); }
  TColor ColorVar() const { return TColor(C().ColorVar); }
  void SetColorVar(TColor Value) { C().ColorVar = Value; }
  TColor ColorProp() const { return TColor(C().ColorProp); }
  void SetColorProp(TColor Value) { C().ColorProp = Value; }
  TColor ColorMethod() const { return TColor(C().ColorMethod); }
  void SetColorMethod(TColor Value) { C().ColorMethod = Value; }
  TColor ColorFunc() const { return TColor(C().ColorFunc); }
  void SetColorFunc(TColor Value) { C().ColorFunc = Value; }
  TColor ColorProc() const { return TColor(C().ColorProc); }
  void SetColorProc(TColor Value) { C().ColorProc = Value; }
  TColor ColorEvent() const { return TColor(C().ColorEvent); }
  void SetColorEvent(TColor Value) { C().ColorEvent = Value; }
  TColor ColorIdentifier() const { return TColor(C().ColorIdentifier); }
  void SetColorIdentifier(TColor Value) { C().ColorIdentifier = Value; }
  bool FromFirstChar() const { return C().FromFirstChar; }
  void SetFromFirstChar(bool Value) { C().FromFirstChar = Value; }
  int Height() const { return C().Height; }
  void SetHeight(int Value) { C().Height = Value; }
  bool KeepLastSize() const { return C().KeepLastSize; }
  void SetKeepLastSize(bool Value) { C().KeepLastSize = Value; }
  bool ShowImages() const { return C().ShowImages; }
  void SetShowImages(bool Value) { C().ShowImages = Value; }
  bool SizeDropDown() const { return C().SizeDropDown; }
  void SetSizeDropDown(bool Value) { C().SizeDropDown = Value; }
  const String& StartToken() const { return C().StartToken; }
  void SetStartToken(const String& Value) { C().StartToken = Value; }
  int Width() const { return C().Width; }
  void SetWidth(int Value) { C().Width = Value; }
  // 0: no bound.
  int MaxWidth() const { return C().MaxWidth; }
  void SetMaxWidth(int Value) { C().MaxWidth = Value; }

private:
  TMemoFontLink FFont;
};

// Words replaced as they are completed: OldValue[i] becomes NewValue[i].
class TScrACorrect : public TMemoSettingsView {
  ORV_CLASS(TScrACorrect, TMemoSettingsView)
public:
  using TMemoSettingsView::TMemoSettingsView;
  bool Active() const;
  void SetActive(bool Value);
  TStrings* OldValue() const;
  void SetOldValue(TStrings* Value);
  TStrings* NewValue() const;
  void SetNewValue(TStrings* Value);
};

class TCodeFolding : public TMemoSettingsView {
  ORV_CLASS(TCodeFolding, TMemoSettingsView)
public:
  using TMemoSettingsView::TMemoSettingsView;
  bool Enabled() const;
  void SetEnabled(bool Value);
  TColor LineColor() const;
  void SetLineColor(TColor Value);
  // Pictures of collapsed and expanded nodes; empty: the plus and minus boxes.
  TBitmap* ExpandGlyph() const;
  void SetExpandGlyph(TBitmap* Value);
  TBitmap* CollapsedGlyph() const;
  void SetCollapsedGlyph(TBitmap* Value);
  // Enabled and LineColor only: the glyphs stay.
  void Assign(TPersistent* Source) override;
};

class TPrintOptions : public TMemoSettingsView {
  ORV_CLASS(TPrintOptions, TMemoSettingsView)
public:
  using TMemoSettingsView::TMemoSettingsView;
  orv::TPrintOptions& P() const { return S().PrintOptions; }
  const String& JobName() const { return P().JobName; }
  void SetJobName(const String& Value) { P().JobName = Value; }
  const String& Title() const { return P().Title; }
  void SetTitle(const String& Value) { P().Title = Value; }
  int MarginLeft() const { return P().MarginLeft; }
  void SetMarginLeft(int Value) { P().MarginLeft = Value; }
  int MarginRight() const { return P().MarginRight; }
  void SetMarginRight(int Value) { P().MarginRight = Value; }
  int MarginTop() const { return P().MarginTop; }
  void SetMarginTop(int Value) { P().MarginTop = Value; }
  int MarginBottom() const { return P().MarginBottom; }
  void SetMarginBottom(int Value) { P().MarginBottom = Value; }
  bool PageNr() const { return P().PageNr; }
  void SetPageNr(bool Value) { P().PageNr = Value; }
  const String& PagePrefix() const { return P().PagePrefix; }
  void SetPagePrefix(const String& Value) { P().PagePrefix = Value; }
  bool PrintLineNumbers() const { return P().PrintLineNumbers; }
  void SetPrintLineNumbers(bool Value) { P().PrintLineNumbers = Value; }
  // Only from print options: another class raises the invalid type-cast error.
  void Assign(TPersistent* Source) override;
};

class TUILanguage : public TMemoSettingsView {
  ORV_CLASS(TUILanguage, TMemoSettingsView)
public:
  using TMemoSettingsView::TMemoSettingsView;
  orv::TUILanguage& L() const;
#define ORV_MEMO_CAPTION(Name)                                                                 \
  const String& Name() const { return L().Name; }                                              \
  void Set##Name(const String& Value) { L().Name = Value; }
  ORV_MEMO_CAPTION(ScrollHint)
  ORV_MEMO_CAPTION(Undo)
  ORV_MEMO_CAPTION(Redo)
  ORV_MEMO_CAPTION(Copy)
  ORV_MEMO_CAPTION(Cut)
  ORV_MEMO_CAPTION(Paste)
  ORV_MEMO_CAPTION(Delete)
  ORV_MEMO_CAPTION(SelectAll)
};

class TAdvMarkerList : public TMemoSettingsView {
  ORV_CLASS(TAdvMarkerList, TMemoSettingsView)
public:
  using TMemoSettingsView::TMemoSettingsView;
  int DefaultMarkerImageIndex() const;
  void SetDefaultMarkerImageIndex(int Value);
  bool UseDefaultMarkerImageIndex() const;
  void SetUseDefaultMarkerImageIndex(bool Value);
  // The editor's marker pictures and the colour of their pixels that let the gutter through.
  TCustomImageList* MarkerImageList() const;
  void SetMarkerImageList(TCustomImageList* Value);
  TColor ImageTransparentColor() const;
  void SetImageTransparentColor(TColor Value);
  // The editor's markers themselves (not kept in form files); a write copies the given ones.
  TAdvMarkers* Markers() const;
  void SetMarkers(TAdvMarkers* Value);
  // Takes the settings of another editor's marker list; anything else is ignored.
  void Assign(TPersistent* Source) override;
};

// The find and replace dialogs' captions as published objects over the dialog's own texts, so
// that a write reaches what the dialog shows.
template <class TDialog, class TTexts>
class TDialogTextsView : public TPersistent {
public:
  explicit TDialogTextsView(TDialog* ADialog) : FDialog(ADialog) {}
  TTexts& L() const { return FDialog->UILanguage(); }
  TPersistent* GetOwner() const override { return FDialog; }
  void Assign(TPersistent* Source) override {
    if (auto* other = dynamic_cast<TDialogTextsView*>(Source)) L() = other->L();
    else TPersistent::Assign(Source);
  }

private:
  TDialog* FDialog;
};

class TFindUILanguage : public TDialogTextsView<TAdvFindDialog, orv::TFindUILanguage> {
  ORV_CLASS(TFindUILanguage, TPersistent)
public:
  using TDialogTextsView::TDialogTextsView;
  ORV_MEMO_CAPTION(FindCaption)
  ORV_MEMO_CAPTION(FindWhat)
  ORV_MEMO_CAPTION(CaseSensitive)
  ORV_MEMO_CAPTION(Expression)
  ORV_MEMO_CAPTION(CloseIfFound)
  ORV_MEMO_CAPTION(WholeWordOnly)
  ORV_MEMO_CAPTION(WrapAtEndOfFile)
  ORV_MEMO_CAPTION(ContinueToNextFile)
  ORV_MEMO_CAPTION(Find)
  ORV_MEMO_CAPTION(Previous)
  ORV_MEMO_CAPTION(SetMarker)
  ORV_MEMO_CAPTION(Close)
  ORV_MEMO_CAPTION(More)
  ORV_MEMO_CAPTION(Less)
  ORV_MEMO_CAPTION(Direction)
  ORV_MEMO_CAPTION(Up)
  ORV_MEMO_CAPTION(Down)
};

class TReplaceUILanguage : public TDialogTextsView<TAdvReplaceDialog, orv::TReplaceUILanguage> {
  ORV_CLASS(TReplaceUILanguage, TPersistent)
public:
  using TDialogTextsView::TDialogTextsView;
  ORV_MEMO_CAPTION(ReplaceCaption)
  ORV_MEMO_CAPTION(FindWhat)
  ORV_MEMO_CAPTION(ReplaceWith)
  ORV_MEMO_CAPTION(CaseSensitive)
  ORV_MEMO_CAPTION(Expression)
  ORV_MEMO_CAPTION(WholeWordOnly)
  ORV_MEMO_CAPTION(WrapAtEndOfFile)
  ORV_MEMO_CAPTION(Find)
  ORV_MEMO_CAPTION(Replace)
  ORV_MEMO_CAPTION(ReplaceAll)
  ORV_MEMO_CAPTION(ReplaceAllRange)
  ORV_MEMO_CAPTION(Close)
  ORV_MEMO_CAPTION(More)
  ORV_MEMO_CAPTION(Less)
  ORV_MEMO_CAPTION(CurrentFile)
  ORV_MEMO_CAPTION(Selection)
  ORV_MEMO_CAPTION(AllOpenFiles)
  ORV_MEMO_CAPTION(Direction)
  ORV_MEMO_CAPTION(Up)
  ORV_MEMO_CAPTION(Down)
};
#undef ORV_MEMO_CAPTION

}  // namespace scrmemo

// An element style as the inspector, form files and scripts see it: the model's item with its
// font as a TFont (a view of the item's font values).
class TElementStyle : public TCustomElementStyle {
  ORV_CLASS(TElementStyle, TCustomElementStyle)
public:
  explicit TElementStyle(TCollection* Collection);
  ~TElementStyle() override;
  TFont* Font() const { return FFont.Font(); }
  void SetFont(TFont* Value) { FFont.SetFont(Value); }

private:
  scrmemo::TMemoFontLink FFont;
};

}  // namespace orv
