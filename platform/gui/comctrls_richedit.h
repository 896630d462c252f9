#pragma once
// Rich edits on Qt's QTextEdit: a memo whose characters and paragraphs carry attributes. The
// selection's attributes (SelAttributes), the default ones (DefAttributes) and the paragraph
// attributes read and write the document under the selection; FindText searches the text;
// the document goes in and out as RTF (see rtf.h for what travels) or plain text.
//
// Positions count a line break as two characters, as the memo's SelStart does. Lines and Text
// are the plain text; setting them replaces the document and its attributes.
//
// Protected text: characters whose attributes say Protected cannot be changed by the user
// (typing, deleting, cutting, pasting, dropping) unless OnProtectChange allows it; the program
// changes them freely. OnResizeRequest reports the size the text needs whenever that changes;
// OnSaveClipboard asks, as the control goes, whether what it put on the clipboard stays there.
//
// Members that mean nothing here: Charset is kept as given. Print lays the pages
// out in PageRect (printer pixels) when it is not empty.

#include "platform/gui/graphics.h"
#include "platform/gui/stdctrls.h"

namespace orv {

class TCustomRichEdit;
class TStream;

ORV_ENUM(TAttributeType, atSelected, atDefaultText)
ORV_ENUM(TConsistentAttribute, caBold, caColor, caFace, caItalic, caSize, caStrikeOut,
         caUnderline, caProtected)
using TConsistentAttributes = TSet<TConsistentAttribute>;
ORV_SET_TYPEINFO(TConsistentAttributes, TConsistentAttribute)
ORV_ENUM(TNumberingStyle, nsNone, nsBullet)
ORV_ENUM(TSearchType, stWholeWord, stMatchCase)
using TSearchTypes = TSet<TSearchType>;
ORV_SET_TYPEINFO(TSearchTypes, TSearchType)

ORV_EVENT(TRichEditProtectChange,
          void(TObject* Sender, int StartPos, int EndPos, bool& AllowChange))
ORV_EVENT(TRichEditSaveClipboard,
          void(TObject* Sender, int NumObjects, int NumChars, bool& SaveClipboard))
ORV_EVENT(TRichEditResizeEvent, void(TObject* Sender, TRect Rect))

class TTextAttributes : public TPersistent {
  ORV_CLASS(TTextAttributes, TPersistent)
public:
  TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType);

  void Assign(TPersistent* Source) override;
  int Charset() const { return FCharset; }
  void SetCharset(int Value) { FCharset = Value; }
  TColor Color() const;
  void SetColor(TColor Value);
  // Which attributes are the same over the whole selection.
  TConsistentAttributes ConsistentAttributes() const;
  String Name() const;
  void SetName(const String& Value);
  // Travels with the characters; a fixed pitch asks for a monospaced face where the named one
  // is missing.
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch Value);
  bool Protected() const;
  void SetProtected(bool Value);
  int Size() const;
  void SetSize(int Value);
  int Height() const;
  void SetHeight(int Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);

protected:
  void AssignTo(TPersistent* Dest) override;

private:
  TCustomRichEdit* FRichEdit;
  TAttributeType FType;
  int FCharset = 1;
  TFontPitch FPitch = fpDefault;
  bool FProtected = false;
};

class TParaAttributes : public TPersistent {
  ORV_CLASS(TParaAttributes, TPersistent)
public:
  explicit TParaAttributes(TCustomRichEdit* AOwner) : FRichEdit(AOwner) {}

  void Assign(TPersistent* Source) override;
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  // In pixels.
  int FirstIndent() const;
  void SetFirstIndent(int Value);
  int LeftIndent() const;
  void SetLeftIndent(int Value);
  int RightIndent() const;
  void SetRightIndent(int Value);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle Value);
  int Tab(int Index) const;
  void SetTab(int Index, int Value);
  int TabCount() const;
  void SetTabCount(int Value);

private:
  TCustomRichEdit* FRichEdit;
};

// Stands for the platform's format converter classes; this platform converts RTF and text.
class TConversion : public TObject {
  ORV_CLASS(TConversion, TObject)
public:
  TConversion() = default;
};

class TCustomRichEdit : public TCustomMemo {
  ORV_CLASS(TCustomRichEdit, TCustomMemo)
public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  TTextAttributes* SelAttributes() const { return FSelAttributes; }
  void SetSelAttributes(TTextAttributes* Value) { FSelAttributes->Assign(Value); }
  TTextAttributes* DefAttributes() const { return FDefAttributes; }
  void SetDefAttributes(TTextAttributes* Value) { FDefAttributes->Assign(Value); }
  TParaAttributes* Paragraph() const { return FParagraph; }
  bool HideScrollBars() const { return FHideScrollBars; }
  void SetHideScrollBars(bool Value);
  // Streams read and write plain text instead of RTF.
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }
  TRect PageRect() const { return FPageRect; }
  void SetPageRect(const TRect& Value) { FPageRect = Value; }
  int ActiveLineNo();

  void Clear();
  // The position of the first match at or after StartPos within Length characters, or -1.
  int FindText(const String& SearchStr, int StartPos, int Length, TSearchTypes Options);
  // Prints the document through the platform's printer, Caption as the job's title.
  void Print(const String& Caption);
  int GetSelTextBuf(String& Buffer, int BufSize);

  // The document as RTF, or as plain text with PlainText; reading takes RTF when the data
  // starts as RTF does.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  QByteArray RtfText();
  void SetRtfText(const QByteArray& Value);

  TRichEditProtectChange OnProtectChange;
  TRichEditResizeEvent OnResizeRequest;
  TRichEditSaveClipboard OnSaveClipboard;
  TNotifyEvent OnSelectionChange;

  // Internal to the backend, in the control's positions (a line break counts two).
  // Whether the user may change StartPos .. EndPos, which holds protected text: OnProtectChange
  // decides; without a handler the change is refused.
  bool AllowProtectChange(int StartPos, int EndPos);
  // The text now needs Rect.
  void RequestResize(const TRect& Rect);
  // The control put Chars characters on the clipboard and goes: whether they stay there.
  bool KeepClipboard(int Chars);

protected:
  QWidget* CreateWidget(QWidget* ParentWidget) override;
  void InitializeWidget() override;
  void DestroyWnd() override;
  // The text shows magnified by Percent (for the classes that offer it); what the document
  // holds stays as it is.
  int ZoomPercent() const { return FZoomPercent; }
  void SetZoomPercent(int Percent);
  void PushText() override;
  void PushOptions() override;
  virtual void SelectionChange();
  virtual bool ProtectChange(int StartPos, int EndPos);
  virtual void RequestSize(const TRect& Rect);
  virtual bool SaveClipboard(int NumObjects, int NumChars);

private:
  friend class TTextAttributes;
  friend class TParaAttributes;
  void ApplyDocumentFont();

  TTextAttributes* FSelAttributes;
  TTextAttributes* FDefAttributes;
  TParaAttributes* FParagraph;
  bool FHideScrollBars = true, FPlainText = false;
  TRect FPageRect;
  int FZoomPercent = 100;
  void PushZoom();

public:
  // Internal to the backend.
  void WidgetSelectionChanged() { SelectionChange(); }
};

class TRichEdit : public TCustomRichEdit {
  ORV_CLASS(TRichEdit, TCustomRichEdit)
public:
  using TCustomRichEdit::TCustomRichEdit;
};

void RegisterRichEdits();

}  // namespace orv
