// Rich edits: the attributes and paragraphs read and written on the QTextEdit's document, the
// document in and out as RTF.

#include "platform/gui/comctrls_richedit.h"

#include "platform/classes/interfaces.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "platform/gui/printers.h"
#include "platform/gui/rtf.h"
#include "platform/gui/text_edit_qt.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/textcodec.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QtMath>
#include <functional>
#include <memory>

namespace orv {

namespace {
// A rich edit streams its document with its formatting, not only its lines as a memo does.
const TStreamPersistMethods RichEditDocument{
    [](TObject* Self, TStream* Stream) {
      // The cast has no check of its own: it relies on the registration below, which ties this
      // table to TCustomRichEdit.
      static_cast<TCustomRichEdit*>(Self)->LoadFromStream(*Stream);
    },
    [](TObject* Self, TStream* Stream) {
      static_cast<TCustomRichEdit*>(Self)->SaveToStream(*Stream);
    }};
// The flag exists so that the registration runs as part of this namespace's static initialization.
// Nothing reads it, hence maybe_unused.
[[maybe_unused]] const bool RichEditPersists = RegisterImplementation(
    &IStreamPersistTypeInfo, TCustomRichEdit::StaticClass(), &RichEditDocument);
}  // namespace

// The quoted names follow the parameter order of the ORV_EVENT signatures in the header, so a
// parameter added or moved there has to be changed here too.
ORV_IMPLEMENT_EVENT(TRichEditProtectChange, "Sender", "StartPos", "EndPos", "AllowChange")
ORV_IMPLEMENT_EVENT(TRichEditSaveClipboard, "Sender", "NumObjects", "NumChars", "SaveClipboard")
ORV_IMPLEMENT_EVENT(TRichEditResizeEvent, "Sender", "Rect")

namespace {
// Null when the control's widget is missing or is no QTextEdit. Callers test for that: getters
// then answer with a default and setters do nothing.
QTextEdit* EditOf(TCustomRichEdit* RichEdit) {
  return qobject_cast<QTextEdit*>(RichEdit->Widget());
}

// The format of the first selected character, or the one typing would use.
QTextCharFormat SelectionFormat(QTextEdit* Edit) {
  const QTextCursor c = Edit->textCursor();
  // Without a selection the edit's own current format counts, which includes attributes set at the
  // caret before anything is typed with them.
  if (!c.hasSelection()) return Edit->currentCharFormat();
  QTextCursor first(Edit->document());
  // A cursor's charFormat describes the character before it, so the cursor goes one past the
  // selection's start. With 4 to 9 selected it stands at 5 and reads character 4.
  first.setPosition(c.selectionStart() + 1);
  return first.charFormat();
}

// Every character format in the selection (at least the first).
void ForEachSelectedFormat(QTextEdit* Edit, const std::function<void(const QTextCharFormat&)>& Do) {
  const QTextCursor c = Edit->textCursor();
  // The first format is reported before the walk and, with a selection, again during it. Callers
  // must therefore tolerate seeing the same format more than once.
  Do(SelectionFormat(Edit));
  if (!c.hasSelection()) return;
  const int start = c.selectionStart(), end = c.selectionEnd();
  // Walks blocks from the one holding the start, and the fragments inside each; a fragment is a
  // run of characters sharing one format.
  for (QTextBlock b = Edit->document()->findBlock(start); b.isValid() && b.position() < end;
       b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      // Both ends are half open, so a run that merely touches the selection is left out. With 3 to
      // 6 selected, a run at 0 of length 3 ends at 3 and is skipped, while one at 5 is reported.
      if (f.position() + f.length() > start && f.position() < end) Do(f.charFormat());
    }
}

// Calls Do with each block under the selection.
void ForEachSelectedBlock(QTextEdit* Edit, const std::function<void(QTextCursor&)>& Do) {
  // Without a selection start and end are the same position, so the caret's block alone is
  // visited. A selection that ends at the very start of a paragraph includes that paragraph too.
  const QTextCursor c = Edit->textCursor();
  QTextDocument* doc = Edit->document();
  QTextBlock b = doc->findBlock(c.selectionStart());
  const QTextBlock last = doc->findBlock(c.selectionEnd());
  for (; b.isValid(); b = b.next()) {
    // Do gets a fresh cursor at the block's start with no selection, so what it sets applies to
    // this block alone. The user's own cursor is not moved.
    QTextCursor cursor(b);
    Do(cursor);
    if (b == last) break;
  }
}

// Qt calls a font bold when its weight is above Medium, so a demi-bold face also reports fsBold.
TFontStyles StylesOf(const QFont& Font) {
  TFontStyles s;
  if (Font.bold()) s.Include(fsBold);
  if (Font.italic()) s.Include(fsItalic);
  if (Font.underline()) s.Include(fsUnderline);
  if (Font.strikeOut()) s.Include(fsStrikeOut);
  return s;
}
}  // namespace

// ---- Text attributes -----------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TTextAttributes, "ComCtrls",
  ORV_PROPERTY(Charset, Charset, SetCharset),
  ORV_PROPERTY(Color, Color, SetColor),
  ORV_PROPERTY(Name, Name, SetName),
  ORV_PROPERTY(Pitch, Pitch, SetPitch),
  ORV_PROPERTY(Protected, Protected, SetProtected),
  ORV_PROPERTY(Size, Size, SetSize),
  ORV_PROPERTY(Style, Style, SetStyle),
  ORV_PROPERTY(Height, Height, SetHeight))

TTextAttributes::TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AttributeType)
    : FRichEdit(AOwner), FType(AttributeType) {}

// One attribute changed: the selection (or what typing will use) or the document's defaults.
#define ORV_CHANGE_FORMAT(Setter)                                                              \
  QTextEdit* edit = EditOf(FRichEdit);                                                         \
  if (!edit) return;                                                                           \
  if (FType == atDefaultText) {                                                                \
    QTextCharFormat f;                                                                         \
    f.setFont(edit->document()->defaultFont());                                                \
    f.Setter;                                                                                  \
    edit->document()->setDefaultFont(f.font());                                                \
  } else {                                                                                     \
    QTextCharFormat f;                                                                         \
    f.Setter;                                                                                  \
    MergeSelected(edit, f);                                                                    \
  }

// The selected text takes the format, and so does what is typed next.
void MergeSelected(QTextEdit* Edit, const QTextCharFormat& Format) {
  // Merging touches just the properties present in Format, which is why callers fill an empty
  // format with what they change and the rest of each character's look survives. The second merge
  // covers the case without a selection, where the format waits for the next typed character.
  QTextCursor c = Edit->textCursor();
  if (c.hasSelection()) c.mergeCharFormat(Format);
  Edit->mergeCurrentCharFormat(Format);
}

// Gives a complete font for either kind of attributes, so Name, Size and Style need no case of
// their own for properties a character leaves unset.
QFont DefaultOrSelected(QTextEdit* Edit, TAttributeType Type) {
  if (Type == atDefaultText) return Edit->document()->defaultFont();
  const QTextCharFormat f = SelectionFormat(Edit);
  QFont font = Edit->document()->defaultFont();
  // resolve fills in what the character format does not set from the document's default font. Text
  // that carries bold alone thus still reports the default face and size.
  return f.font().resolve(font);
}

// The default text's colour lives in the control's Font, because the document's default font is a
// QFont and has no colour. Selected text has a brush of its own, or none.
TColor TTextAttributes::Color() const {
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit) return clWindowText;
  const QTextCharFormat f = FType == atDefaultText ? QTextCharFormat() : SelectionFormat(edit);
  // No brush means the characters were never given a colour: they are drawn in the palette's text
  // colour, and that is what is reported.
  if (FType == atDefaultText || f.foreground().style() == Qt::NoBrush) {
    const TColor fontColor = FRichEdit->Font()->Color();
    return FType == atDefaultText ? fontColor : QColorToColor(edit->palette().text().color());
  }
  return QColorToColor(f.foreground().color());
}

// The default case leaves before the macro, whose default branch passes the change through a QFont
// and would lose a colour on the way. It also needs no widget.
void TTextAttributes::SetColor(TColor Value) {
  if (FType == atDefaultText) {
    FRichEdit->Font()->SetColor(Value);
    return;
  }
  ORV_CHANGE_FORMAT(setForeground(ColorToQColor(Value)))
}

// Empty while there is no widget to read from.
String TTextAttributes::Name() const {
  QTextEdit* edit = EditOf(FRichEdit);
  return edit ? DefaultOrSelected(edit, FType).family() : String();
}

// Sets a list with one family. ConsistentAttributes compares these lists, not the family a font
// finally resolves to.
void TTextAttributes::SetName(const String& Value) { ORV_CHANGE_FORMAT(setFontFamilies({Value})) }

// Fractions of a point are rounded to the nearest whole one: 10.5 reads as 11. Without a widget
// the size is 0, which SetSize ignores when it is assigned on.
int TTextAttributes::Size() const {
  QTextEdit* edit = EditOf(FRichEdit);
  return edit ? qRound(DefaultOrSelected(edit, FType).pointSizeF()) : 0;
}

void TTextAttributes::SetSize(int Value) {
  // Zero and negative sizes leave the text as it is; SetHeight relies on this when its result
  // rounds down to 0.
  if (Value <= 0) return;
  ORV_CHANGE_FORMAT(setFontPointSize(Value))
}

// Protection travels with the characters as a property of their format.
constexpr int ProtectedProperty = QTextFormat::UserProperty + 1;

// For the default text the field is the whole truth. For the selection the field answers just
// while there is no widget; otherwise the characters are asked.
bool TTextAttributes::Protected() const {
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit || FType == atDefaultText) return FProtected;
  const QTextCharFormat f = SelectionFormat(edit);
  // Characters never marked either way are as protected as the default text.
  if (!f.hasProperty(ProtectedProperty)) return FRichEdit->DefAttributes()->Protected();
  return f.boolProperty(ProtectedProperty);
}

void TTextAttributes::SetProtected(bool Value) {
  FProtected = Value;
  // The default is not written into the document: unmarked characters look it up whenever they are
  // tested, so changing it takes effect on all of them at once.
  if (FType == atDefaultText) return;
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit) return;
  QTextCharFormat f;
  // False is stored as well, not left out. A character marked false stays free when the default
  // text is protected, while one without the property follows the default.
  f.setProperty(ProtectedProperty, Value);
  MergeSelected(edit, f);
}

// Holds the exact TFontPitch, as the font flags set beside it tell no more than fixed or not. The
// number must differ from ProtectedProperty, since both live in the same format.
constexpr int PitchProperty = QTextFormat::UserProperty + 2;

// Works as Protected does: the field for the default text, the characters' property for the
// selection, and the default's value for characters without one.
TFontPitch TTextAttributes::Pitch() const {
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit || FType == atDefaultText) return FPitch;
  const QTextCharFormat f = SelectionFormat(edit);
  // Characters never given a pitch have the default text's.
  if (!f.hasProperty(PitchProperty)) return FRichEdit->DefAttributes()->Pitch();
  return TFontPitch(f.intProperty(PitchProperty));
}

void TTextAttributes::SetPitch(TFontPitch Value) {
  QTextEdit* edit = EditOf(FRichEdit);
  // Remembered before the widget is tested, so a default pitch set early is kept. A selection's
  // pitch has nowhere to go without a document.
  if (FType == atDefaultText) FPitch = Value;
  if (!edit) return;
  QTextCharFormat f;
  f.setProperty(PitchProperty, int(Value));
  // These two affect how the font is matched: the Monospace hint steers the choice when the named
  // family cannot be found. Any other pitch clears both again.
  f.setFontFixedPitch(Value == fpFixed);
  f.setFontStyleHint(Value == fpFixed ? QFont::Monospace : QFont::AnyStyle);
  if (FType == atDefaultText) {
    // The default font is copied, changed and set back, which keeps its face, size and style. It
    // cannot hold PitchProperty, so FPitch stays the source for reading.
    QFont font = edit->document()->defaultFont();
    font.setFixedPitch(Value == fpFixed);
    font.setStyleHint(Value == fpFixed ? QFont::Monospace : QFont::AnyStyle);
    edit->document()->setDefaultFont(font);
    return;
  }
  MergeSelected(edit, f);
}

// Pixels at 96 DPI, as the platform's Height of text attributes.
int TTextAttributes::Height() const { return (Size() * 96 + 36) / 72; }

// The sign is dropped, so -16 and 16 ask for the same size. Both conversions round in whole
// numbers: 16 pixels give (1152 + 48) / 96 = 12 points, and Height turns 12 points back into (1152
// + 36) / 72 = 16. A height of 0 gives size 0, which SetSize ignores.
void TTextAttributes::SetHeight(int Value) { SetSize((std::abs(Value) * 72 + 48) / 96); }

TFontStyles TTextAttributes::Style() const {
  QTextEdit* edit = EditOf(FRichEdit);
  return edit ? StylesOf(DefaultOrSelected(edit, FType)) : TFontStyles{};
}

void TTextAttributes::SetStyle(TFontStyles Value) {
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit) return;
  QTextCharFormat f;
  // All four styles are written, set or not, so Value replaces the style as a whole. Leaving out
  // the absent ones would let a merge keep, say, an old underline.
  f.setFontWeight(Value.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(Value.Contains(fsItalic));
  f.setFontUnderline(Value.Contains(fsUnderline));
  f.setFontStrikeOut(Value.Contains(fsStrikeOut));
  // The document's default is a font, not a character format, so the same four styles are applied
  // to a copy of it and the merge is skipped.
  if (FType == atDefaultText) {
    QFont font = edit->document()->defaultFont();
    font.setBold(Value.Contains(fsBold));
    font.setItalic(Value.Contains(fsItalic));
    font.setUnderline(Value.Contains(fsUnderline));
    font.setStrikeOut(Value.Contains(fsStrikeOut));
    edit->document()->setDefaultFont(font);
    return;
  }
  MergeSelected(edit, f);
}
#undef ORV_CHANGE_FORMAT

// Starts from the full set and takes out each attribute in which some run differs from the first
// selected character. Without a selection, without a widget or for the default text nothing can
// differ, so the full set comes back.
TConsistentAttributes TTextAttributes::ConsistentAttributes() const {
  TConsistentAttributes result{caBold, caColor, caFace, caItalic, caSize, caStrikeOut,
                               caUnderline, caProtected};
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit || FType == atDefaultText) return result;
  // The yardstick for the whole walk. Comparing each run with the first one is enough: if all
  // equal it, they equal each other.
  const QTextCharFormat first = SelectionFormat(edit);
  ForEachSelectedFormat(edit, [&](const QTextCharFormat& f) {
    if (f.fontWeight() != first.fontWeight()) result.Exclude(caBold);
    if (f.fontItalic() != first.fontItalic()) result.Exclude(caItalic);
    if (f.fontUnderline() != first.fontUnderline()) result.Exclude(caUnderline);
    if (f.fontStrikeOut() != first.fontStrikeOut()) result.Exclude(caStrikeOut);
    if (f.fontPointSize() != first.fontPointSize()) result.Exclude(caSize);
    if (f.fontFamilies() != first.fontFamilies()) result.Exclude(caFace);
    // Compares whole brushes, so a pattern or an unset brush counts as a difference as well as
    // another colour.
    if (f.foreground() != first.foreground()) result.Exclude(caColor);
    if (f.boolProperty(ProtectedProperty) != first.boolProperty(ProtectedProperty))
      result.Exclude(caProtected);
  });
  return result;
}

void TTextAttributes::Assign(TPersistent* Source) {
  // From a font come name, size, style, colour and pitch; Charset and protection stay as they
  // were. Each setter applies itself to the selection or the defaults, depending on FType.
  if (auto* font = Is<TFont>(Source)) {
    SetName(font->Name());
    SetSize(font->Size());
    SetStyle(font->Style());
    SetColor(font->Color());
    SetPitch(font->Pitch());
    return;
  }
  if (auto* other = Is<TTextAttributes>(Source)) {
    SetName(other->Name());
    SetSize(other->Size());
    SetStyle(other->Style());
    SetColor(other->Color());
    FCharset = other->FCharset;
    SetPitch(other->Pitch());
    FProtected = other->FProtected;
    return;
  }
  TPersistent::Assign(Source);
}

// The other direction of Assign: a TFont takes the values as the getters report them, with unset
// properties already filled in. Charset and protection are not passed on.
void TTextAttributes::AssignTo(TPersistent* Dest) {
  if (auto* font = Is<TFont>(Dest)) {
    font->SetName(Name());
    font->SetSize(Size());
    font->SetStyle(Style());
    font->SetColor(Color());
    font->SetPitch(Pitch());
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- Paragraph attributes ------------------------------------------------------------------

ORV_IMPLEMENT_PUBLISHED(TParaAttributes, "ComCtrls",
  ORV_PROPERTY(Alignment, Alignment, SetAlignment),
  ORV_PROPERTY(FirstIndent, FirstIndent, SetFirstIndent),
  ORV_PROPERTY(LeftIndent, LeftIndent, SetLeftIndent),
  ORV_PROPERTY(Numbering, Numbering, SetNumbering),
  ORV_PROPERTY(RightIndent, RightIndent, SetRightIndent),
  ORV_PROPERTY(TabCount, TabCount, SetTabCount))

namespace {
// The getters below read the paragraph the caret is in, while the setters change each paragraph
// under the selection. Without a widget they see an empty format: left aligned, indents 0, no
// tabs.
QTextBlockFormat CurrentBlock(TCustomRichEdit* RichEdit) {
  QTextEdit* edit = EditOf(RichEdit);
  return edit ? edit->textCursor().blockFormat() : QTextBlockFormat();
}

// Each paragraph's format is read, changed by Do and set back. setBlockFormat replaces the whole
// format, so starting from the paragraph's own keeps whatever Do does not touch, even when the
// selected paragraphs differ.
void ChangeBlocks(TCustomRichEdit* RichEdit, const std::function<void(QTextBlockFormat&)>& Do) {
  QTextEdit* edit = EditOf(RichEdit);
  if (!edit) return;
  ForEachSelectedBlock(edit, [&](QTextCursor& c) {
    QTextBlockFormat f = c.blockFormat();
    Do(f);
    c.setBlockFormat(f);
  });
}
}  // namespace

// The alignment is a set of flags, so it is tested bit by bit. Anything neither centred nor right
// aligned, justified text included, reports as taLeftJustify.
TAlignment TParaAttributes::Alignment() const {
  const Qt::Alignment a = CurrentBlock(FRichEdit).alignment();
  if (a & Qt::AlignHCenter) return taCenter;
  if (a & Qt::AlignRight) return taRightJustify;
  return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment Value) {
  ChangeBlocks(FRichEdit, [Value](QTextBlockFormat& f) {
    f.setAlignment(Value == taCenter ? Qt::AlignHCenter
                   : Value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
  });
}

// The first line's indent counts from the left margin, not from the page edge, and may be
// negative. LeftIndent 40 with FirstIndent -20 starts the first line at 20 and the others at 40.
// Fractions are cut off.
int TParaAttributes::FirstIndent() const { return int(CurrentBlock(FRichEdit).textIndent()); }
void TParaAttributes::SetFirstIndent(int Value) {
  ChangeBlocks(FRichEdit, [Value](QTextBlockFormat& f) { f.setTextIndent(Value); });
}
// The left margin moves all lines of the paragraph, the first one included.
int TParaAttributes::LeftIndent() const { return int(CurrentBlock(FRichEdit).leftMargin()); }
void TParaAttributes::SetLeftIndent(int Value) {
  ChangeBlocks(FRichEdit, [Value](QTextBlockFormat& f) { f.setLeftMargin(Value); });
}
int TParaAttributes::RightIndent() const { return int(CurrentBlock(FRichEdit).rightMargin()); }
void TParaAttributes::SetRightIndent(int Value) {
  ChangeBlocks(FRichEdit, [Value](QTextBlockFormat& f) { f.setRightMargin(Value); });
}

// Membership in a list of whatever style counts as a bullet, so numbered lists from a loaded
// document report nsBullet too.
TNumberingStyle TParaAttributes::Numbering() const {
  QTextEdit* edit = EditOf(FRichEdit);
  return edit && edit->textCursor().currentList() ? nsBullet : nsNone;
}

void TParaAttributes::SetNumbering(TNumberingStyle Value) {
  QTextEdit* edit = EditOf(FRichEdit);
  if (!edit) return;
  QTextCursor c = edit->textCursor();
  // A caret already in a list keeps it, so setting nsBullet twice does not start a second list.
  // createList takes in the paragraphs under the cursor's selection.
  if (Value == nsBullet && !c.currentList()) {
    c.createList(QTextListFormat::ListDisc);
  } else if (Value == nsNone) {
    ForEachSelectedBlock(edit, [](QTextCursor& bc) {
      // A paragraph leaving its list is given the list's indent by Qt so that it stays in place;
      // setting the indent to 0 below brings it back to the margin.
      if (QTextList* list = bc.currentList()) list->remove(bc.block());
      // Must be read after the removal: a block format also records which list the block belongs
      // to, and setting an older copy would put the paragraph back into it.
      QTextBlockFormat f = bc.blockFormat();
      f.setIndent(0);
      bc.setBlockFormat(f);
    });
  }
}

int TParaAttributes::TabCount() const {
  return int(CurrentBlock(FRichEdit).tabPositions().size());
}

void TParaAttributes::SetTabCount(int Value) {
  // The limit of 32 is the one SetTab checks its index against. Negative counts become 0, which
  // removes the paragraph's tabs.
  Value = std::clamp(Value, 0, 32);
  ChangeBlocks(FRichEdit, [Value](QTextBlockFormat& f) {
    // Each paragraph grows or shrinks from its own tabs. With a single tab at 30 and Value 3, the
    // tabs become 30, 78 and 126; shrinking drops them from the end.
    QList<QTextOption::Tab> tabs = f.tabPositions();
    while (tabs.size() > Value) tabs.removeLast();
    // New tabs every half inch after the last.
    while (tabs.size() < Value)
      tabs.append(QTextOption::Tab((tabs.isEmpty() ? 0 : tabs.last().position) + 48,
                                   QTextOption::LeftTab));
    f.setTabPositions(tabs);
  });
}

int TParaAttributes::Tab(int Index) const {
  const QList<QTextOption::Tab> tabs = CurrentBlock(FRichEdit).tabPositions();
  // Reading is bounded by the tabs the paragraph has, whereas SetTab accepts any index below 32
  // and creates what is missing.
  if (Index < 0 || Index >= tabs.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return int(tabs[Index].position);
}

void TParaAttributes::SetTab(int Index, int Value) {
  // Checked before any paragraph is touched, so a bad index changes nothing.
  if (Index < 0 || Index >= 32)
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  ChangeBlocks(FRichEdit, [Index, Value](QTextBlockFormat& f) {
    QList<QTextOption::Tab> tabs = f.tabPositions();
    // Fills the gap up to Index with tabs 48 pixels apart. SetTab(2, 200) on a paragraph without
    // tabs adds 48, 96 and 144, then moves the third to 200.
    while (tabs.size() <= Index)
      tabs.append(QTextOption::Tab((tabs.isEmpty() ? 0 : tabs.last().position) + 48,
                                   QTextOption::LeftTab));
    // Only the position changes; an existing tab keeps its kind, and the list is not sorted again.
    tabs[Index].position = Value;
    f.setTabPositions(tabs);
  });
}

void TParaAttributes::Assign(TPersistent* Source) {
  auto* other = Is<TParaAttributes>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  SetAlignment(other->Alignment());
  SetFirstIndent(other->FirstIndent());
  SetLeftIndent(other->LeftIndent());
  SetRightIndent(other->RightIndent());
  SetNumbering(other->Numbering());
  // The count goes first so that surplus tabs disappear; the loop then puts the positions in
  // place.
  SetTabCount(other->TabCount());
  for (int i = 0; i < other->TabCount(); ++i) SetTab(i, other->Tab(i));
}

ORV_IMPLEMENT_CLASS(TConversion, "ComCtrls")

// ---- Rich edits ----------------------------------------------------------------------------

ORV_IMPLEMENT_CLASS(TCustomRichEdit, "ComCtrls")
ORV_IMPLEMENT_PUBLISHED(TRichEdit, "ComCtrls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Alignment, Alignment, SetAlignment).Default(taLeftJustify),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(BorderStyle, BorderStyle, SetBorderStyle).Default(bsSingle),
  ORV_PROPERTY(Color, Color, SetColor).Default(clWindow),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(HideScrollBars, HideScrollBars, SetHideScrollBars).Default(true),
  ORV_PROPERTY(HideSelection, HideSelection, SetHideSelection).Default(true),
  ORV_PROPERTY(Lines, Lines, SetLines),
  ORV_PROPERTY(MaxLength, MaxLength, SetMaxLength).Default(0),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PlainText, PlainText, SetPlainText).Default(false),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(ReadOnly, ReadOnly, SetReadOnly).Default(false),
  ORV_PROPERTY(ScrollBars, ScrollBars, SetScrollBars).Default(ssNone),
  ORV_PROPERTY(ShowHint, ShowHint, SetShowHint).StoredBy<&TControl::IsShowHintStored>(),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(TabStop, TabStop, SetTabStop).Default(true),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(WantReturns, WantReturns, SetWantReturns).Default(true),
  ORV_PROPERTY(WantTabs, WantTabs, SetWantTabs).Default(false),
  ORV_PROPERTY(WordWrap, WordWrap, SetWordWrap).Default(true),
  ORV_PROPERTY(OnChange, OnChange, OnChange),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnEnter, OnEnter, OnEnter),
  ORV_PROPERTY(OnExit, OnExit, OnExit),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown),
  ORV_PROPERTY(OnKeyPress, OnKeyPress, OnKeyPress),
  ORV_PROPERTY(OnKeyUp, OnKeyUp, OnKeyUp),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnMouseMove, OnMouseMove, OnMouseMove),
  ORV_PROPERTY(OnMouseUp, OnMouseUp, OnMouseUp),
  ORV_PROPERTY(OnProtectChange, OnProtectChange, OnProtectChange),
  ORV_PROPERTY(OnResizeRequest, OnResizeRequest, OnResizeRequest),
  ORV_PROPERTY(OnSaveClipboard, OnSaveClipboard, OnSaveClipboard),
  ORV_PROPERTY(OnSelectionChange, OnSelectionChange, OnSelectionChange),
  ORV_POINTER_EVENTS)

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner),
      FSelAttributes(new TTextAttributes(this, atSelected)),
      FDefAttributes(new TTextAttributes(this, atDefaultText)),
      FParagraph(new TParaAttributes(this)) {}

TCustomRichEdit::~TCustomRichEdit() {
  // While the control is still a rich edit: its widget's clipboard is asked about.
  DestroyHandle();
  // The attributes outlive the widget on purpose: while it exists, it reads DefAttributes to find
  // out whether text is protected.
  delete FSelAttributes;
  delete FDefAttributes;
  delete FParagraph;
}

namespace {

// The rich edit's widget: asks the control before the user changes protected text, and
// remembers what it put on the clipboard.
class TRichTextWidget : public QTextEdit {
public:
  // The widget keeps a plain pointer to its control and calls back through it, so the control has
  // to outlive the widget; its destructor takes the handle down first.
  TRichTextWidget(TCustomRichEdit* RichEdit, QWidget* Parent)
      : QTextEdit(Parent), FRichEdit(RichEdit) {}

  // The height of the text last reported through RequestResize.
  int RequestedHeight = -1;

  // The text is laid out (and so drawn, hit and scrolled) for a device of Percent times the
  // screen's resolution: its point sizes come out that much larger.
  void SetZoom(int Percent) {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    if (Percent == 100) {
      // A null device makes the layout use the screen's own resolution again.
      layout->setPaintDevice(nullptr);
    } else {
      // 150 percent on a 96 DPI screen gives 144 DPI. QImage takes dots per metre, hence the
      // division by 0.0254 metres per inch: 144 becomes 5669.
      const double dpi = logicalDpiY() * Percent / 100.0;
      FZoomDevice = QImage(1, 1, QImage::Format_RGB32);
      FZoomDevice.setDotsPerMeterX(qRound(logicalDpiX() * Percent / 100.0 / 0.0254));
      FZoomDevice.setDotsPerMeterY(qRound(dpi / 0.0254));
      // The layout keeps this pointer rather than a copy, so the image has to be a member; a local
      // one would leave the layout pointing at freed memory.
      layout->setPaintDevice(&FZoomDevice);
    }
    // A new paint device does not by itself lay out the text again; marking all of it dirty does,
    // and the update then repaints it.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
  }

  // The characters it copied, while they are still what the clipboard holds; else -1.
  int ClipboardChars() const {
    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    // Compares objects, not contents: once another copy replaces the clipboard's data, the
    // pointers differ and the answer is -1. The test for null keeps an empty clipboard from
    // matching a FCopied that has gone.
    return FCopied && now == FCopied ? int(FCopied->text().size()) : -1;
  }

protected:
  void keyPressEvent(QKeyEvent* Event) override {
    // MayChange comes last because it can call the program's handler, which should not be asked
    // about keys that change nothing or about a read-only text.
    if (!isReadOnly() && ChangesText(Event) && !MayChange(RangeOf(Event))) {
      // Accepting the refused key ends it here; an ignored one would travel on to the parent
      // widget.
      Event->accept();
      return;
    }
    QTextEdit::keyPressEvent(Event);
  }

  void insertFromMimeData(const QMimeData* Source) override {
    // Paste and drop both arrive here, however they were started, so the keyboard and the menu
    // need no check for paste of their own.
    if (MayChange(SelectionRange())) QTextEdit::insertFromMimeData(Source);
  }

  QMimeData* createMimeDataFromSelection() const override {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    // Qt calls this for drags as well as for copy and cut. Data made for a drag never becomes the
    // clipboard's, so ClipboardChars does not count it.
    FCopied = data;
    return data;
  }

  // Cut and Delete of the standard menu ask first, as the keys do.
  void contextMenuEvent(QContextMenuEvent* Event) override {
    // The caller owns the menu Qt builds; the pointer deletes it when the event is done.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(Event->pos()));
    for (QAction* action : menu->actions()) {
      // Qt names these actions for lookup; unlike their captions, the names are not translated.
      // Paste needs no entry, as it passes insertFromMimeData.
      const QString name = action->objectName();
      if (name != QLatin1String("edit-cut") && name != QLatin1String("edit-delete")) continue;
      // Qt's own connection has to go, or the text would be removed whatever the new handler
      // decides.
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      const bool cut = name == QLatin1String("edit-cut");
      QObject::connect(action, &QAction::triggered, this, [this, cut] {
        if (!MayChange(SelectionRange())) return;
        if (cut) this->cut();
        else textCursor().removeSelectedText();
      });
    }
    // exec returns after the menu closes, so the handlers above run while the menu and its actions
    // still exist.
    menu->exec(Event->globalPos());
  }

private:
  // The device SetZoom lays the text out for. Its one pixel is never drawn on; just its resolution
  // matters.
  QImage FZoomDevice;
  struct TRange {
    int Start, End;  // widget positions; Start == End: an insertion point
  };

  static bool ChangesText(QKeyEvent* Event) {
    // The deleting keys are tested before the modifiers, because many of them, such as
    // Ctrl+Delete, would otherwise be taken for commands below. Backspace counts with any
    // modifier.
    if (Event->matches(QKeySequence::Cut) || Event->matches(QKeySequence::Delete) ||
        Event->matches(QKeySequence::DeleteStartOfWord) ||
        Event->matches(QKeySequence::DeleteEndOfWord) ||
        Event->matches(QKeySequence::DeleteEndOfLine) || Event->key() == Qt::Key_Backspace)
      return true;
    // Other Ctrl and Meta combinations are commands. Ctrl+V is among them, and its text is checked
    // in insertFromMimeData.
    if (Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = Event->text();
    // Arrow and function keys carry no text, and Escape carries a control character, so they pass
    // freely. Return and Tab are control characters as well but do change the text, hence their
    // own tests.
    return !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\r' ||
                               text.at(0) == u'\t');
  }

  TRange SelectionRange() const {
    const QTextCursor c = textCursor();
    return {c.selectionStart(), c.selectionEnd()};
  }

  // What the key would change: the selection, else the character it deletes or the point it
  // types at.
  TRange RangeOf(QKeyEvent* Event) const {
    const TRange selection = SelectionRange();
    if (selection.Start != selection.End) return selection;
    const int at = selection.Start;
    // At position 5 the range is 4 to 5. At 0 it collapses to an insertion point with nothing
    // before it, which IsProtected never counts as protected.
    if (Event->key() == Qt::Key_Backspace || Event->matches(QKeySequence::DeleteStartOfWord))
      return {std::max(at - 1, 0), at};
    // The character count includes the document's closing paragraph separator, so the last usable
    // position is one less. At the end of the text the range collapses to an insertion point.
    if (Event->matches(QKeySequence::Delete) || Event->matches(QKeySequence::DeleteEndOfWord) ||
        Event->matches(QKeySequence::DeleteEndOfLine))
      return {at, std::min(at + 1, document()->characterCount() - 1)};
    return {at, at};
  }

  bool IsProtectedAt(int Position) const {
    // Positions outside the text, the closing separator among them, are unprotected. IsProtected
    // relies on this when it looks one before the start or at the very end.
    if (Position < 0 || Position >= document()->characterCount() - 1) return false;
    QTextCursor c(document());
    // Again one past the character, as a cursor's format is that of the character before it.
    c.setPosition(Position + 1);
    const QTextCharFormat f = c.charFormat();
    // The same rule as TTextAttributes::Protected, so the user's edits and the program's reading
    // agree on unmarked text.
    if (!f.hasProperty(ProtectedProperty)) return FRichEdit->DefAttributes()->Protected();
    return f.boolProperty(ProtectedProperty);
  }

  // A range holding a protected character, or an insertion point inside protected text.
  bool IsProtected(TRange Range) const {
    // Both neighbours must be protected, so typing right before or right after a protected run is
    // allowed. With characters 4 to 7 protected, position 4 and position 8 are free and position 5
    // is not.
    if (Range.Start == Range.End)
      return IsProtectedAt(Range.Start - 1) && IsProtectedAt(Range.Start);
    // One protected character is enough to put the whole range to the question.
    for (int p = Range.Start; p < Range.End; ++p)
      if (IsProtectedAt(p)) return true;
    return false;
  }

  bool MayChange(TRange Range) const {
    // Unprotected text leaves here, before the plain text is built or the program is asked.
    if (!IsProtected(Range)) return true;
    // The control counts a line break as two characters.
    const QString text = toPlainText();
    const auto controlPosition = [&](int Position) {
      // Adds one for each line break before the position. In "ab", break, "cd" the widget's
      // position 4, before the d, becomes 5 for the control.
      return Position + int(text.left(Position).count(u'\n'));
    };
    // Stays false when the handler throws, so the change is then refused. The exception is caught
    // here because it must not pass through Qt's event handling.
    bool allowed = false;
    try {
      allowed = FRichEdit->AllowProtectChange(controlPosition(Range.Start),
                                              controlPosition(Range.End));
    } catch (...) {
      HandleMessageException(FRichEdit);
    }
    return allowed;
  }

  TCustomRichEdit* FRichEdit;
  // Becomes null by itself when the clipboard deletes the data. Mutable because
  // createMimeDataFromSelection is const.
  mutable QPointer<QMimeData> FCopied;
};

}  // namespace

QWidget* TCustomRichEdit::CreateWidget(QWidget* ParentWidget) {
  auto* w = new TRichTextWidget(this, ParentWidget);
  // Pasted and dropped text comes in plain and takes the format at the caret. Documents loaded
  // through SetRtfText are not affected.
  w->setAcceptRichText(false);
  // The text's height, laid out at once, after each change; a new height asks for its size.
  QObject::connect(w->document(), &QTextDocument::contentsChanged, w, [this, w]() {
    // Rounded up, so that a height of 40.2 asks for 41 pixels and the last line is not cut.
    const int height = qCeil(w->document()->size().height());
    if (height == w->RequestedHeight) return;
    // Stored before the program is told: if its handler changes the text without changing the
    // height, the nested signal stops at the comparison above.
    w->RequestedHeight = height;
    try {
      RequestResize(Rect(0, 0, w->viewport()->width(), height));
    } catch (...) {
      HandleMessageException(this);
    }
  });
  QObject::connect(w, &QTextEdit::textChanged, w, [this, w]() {
    try {
      // Qt also sends this signal when just the formatting changes, so WidgetTextChanged may
      // receive the same text again. FromWidgetText converts to the control's form of the text.
      WidgetTextChanged(FromWidgetText(w->toPlainText()));
    } catch (...) {
      HandleMessageException(this);
    }
  });
  QObject::connect(w, &QTextEdit::selectionChanged, w, [this]() {
    try {
      WidgetSelectionChanged();
    } catch (...) {
      HandleMessageException(this);
    }
  });
  return w;
}

void TCustomRichEdit::InitializeWidget() {
  TCustomMemo::InitializeWidget();
  // Font and zoom come after the base class has set up the widget. A zoom chosen while there was
  // no widget takes effect here.
  ApplyDocumentFont();
  PushZoom();
}

void TCustomRichEdit::SetZoomPercent(int Percent) {
  if (FZoomPercent == Percent) return;
  // Stored even without a widget; PushZoom then does nothing and InitializeWidget applies the
  // value later.
  FZoomPercent = Percent;
  PushZoom();
}

void TCustomRichEdit::PushZoom() {
  // dynamic_cast because TRichTextWidget declares no Q_OBJECT, so qobject_cast cannot tell it from
  // a plain QTextEdit.
  auto* w = dynamic_cast<TRichTextWidget*>(WidgetIfAllocated());
  if (!w) return;
  // The font comes first: whether it is given in pixels or points depends on the zoom, and the
  // layout that follows should find the right one.
  ApplyDocumentFont();
  w->SetZoom(FZoomPercent);
}

void TCustomRichEdit::ApplyDocumentFont() {
  auto* w = qobject_cast<QTextEdit*>(WidgetIfAllocated());
  if (!w) return;
  // At 150 percent on 96 DPI, a font of 16 pixels becomes 16 * 72 / 96 = 12 points, which the 144
  // DPI layout draws 24 pixels high. At 100 percent it stays in pixels.
  QFont font = Font()->QtFont();
  // A size in pixels ignores the resolution the text is laid out for: zoomed, the same size
  // is given in points.
  if (FZoomPercent != 100 && font.pixelSize() > 0)
    font.setPointSizeF(font.pixelSize() * 72.0 / w->logicalDpiY());
  // Replaces the document's default font as a whole. Characters with a face, size or style of
  // their own keep those.
  w->document()->setDefaultFont(font);
}

void TCustomRichEdit::PushText() {
  if (auto* w = qobject_cast<QTextEdit*>(WidgetIfAllocated())) {
    const String text = ToWidgetText(Text());
    // setPlainText drops formatting, caret and undo history, so it is called just when the text
    // really differs. Otherwise pushing the same text would strip a formatted document.
    if (w->toPlainText() != text) w->setPlainText(text);
  }
}

void TCustomRichEdit::PushOptions() {
  auto* w = qobject_cast<QTextEdit*>(WidgetIfAllocated());
  if (!w) return;
  w->setReadOnly(ReadOnly());
  w->setFrameShape(BorderStyle() == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  const bool horizontal = ScrollBars() == scrollstyle::ssHorizontal || ScrollBars() == ssBoth;
  const bool vertical = ScrollBars() == ssVertical || ScrollBars() == ssBoth;
  // A horizontal scroll bar wins over WordWrap: text wrapped to the widget's width would leave it
  // nothing to scroll.
  w->setLineWrapMode(WordWrap() && !horizontal ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  // Applies to the bars ScrollBars asks for; the others stay off even when the text is larger than
  // the view.
  const Qt::ScrollBarPolicy shown = FHideScrollBars ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOn;
  w->setHorizontalScrollBarPolicy(horizontal ? shown : Qt::ScrollBarAlwaysOff);
  w->setVerticalScrollBarPolicy(vertical ? shown : Qt::ScrollBarAlwaysOff);
}

void TCustomRichEdit::SetHideScrollBars(bool Value) {
  // Without a widget the value is just kept, since PushOptions returns early.
  FHideScrollBars = Value;
  PushOptions();
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

// The widget's way in to the protected virtual ProtectChange, which a descendant overrides to
// decide without an event. RequestResize and KeepClipboard are built the same way.
bool TCustomRichEdit::AllowProtectChange(int StartPos, int EndPos) {
  return ProtectChange(StartPos, EndPos);
}

bool TCustomRichEdit::ProtectChange(int StartPos, int EndPos) {
  // The handler receives false and has to set it to true; one that leaves it alone refuses the
  // change.
  bool allow = false;
  if (OnProtectChange) OnProtectChange(this, StartPos, EndPos, allow);
  return allow;
}

void TCustomRichEdit::RequestResize(const TRect& Rect) { RequestSize(Rect); }

void TCustomRichEdit::RequestSize(const TRect& Rect) {
  if (OnResizeRequest) OnResizeRequest(this, Rect);
}

// The object count is passed as 0; the widget keeps track of characters alone.
bool TCustomRichEdit::KeepClipboard(int Chars) { return SaveClipboard(0, Chars); }

bool TCustomRichEdit::SaveClipboard(int NumObjects, int NumChars) {
  // The opposite default of ProtectChange: without a handler the copied text stays on the
  // clipboard.
  bool save = true;
  if (OnSaveClipboard) OnSaveClipboard(this, NumObjects, NumChars, save);
  return save;
}

void TCustomRichEdit::DestroyWnd() {
  if (auto* w = dynamic_cast<TRichTextWidget*>(WidgetIfAllocated())) {
    // Asked before the base class destroys the widget, which holds the record of what was copied.
    // A result of -1 means the clipboard holds something else, which is then left alone.
    const int chars = w->ClipboardChars();
    if (chars >= 0 && !KeepClipboard(chars)) QGuiApplication::clipboard()->clear();
  }
  TCustomMemo::DestroyWnd();
}

int TCustomRichEdit::ActiveLineNo() { return CaretPos().Y; }

void TCustomRichEdit::Clear() {
  SetText(String());
  // The widget is cleared on its own as well, because PushText leaves a document alone whose plain
  // text already matches.
  if (QTextEdit* w = EditOf(this)) w->clear();
}

int TCustomRichEdit::FindText(const String& SearchStr, int StartPos, int Length,
                              TSearchTypes Options) {
  // An empty search string would otherwise match at any position.
  if (SearchStr.isEmpty()) return -1;
  const String text = Text();
  const int start = std::clamp(StartPos, 0, int(text.size()));
  // A negative Length searches to the end of the text. A match has to lie wholly before end, not
  // just begin there.
  const int end = Length < 0 ? int(text.size()) : std::min(int(text.size()), start + Length);
  const Qt::CaseSensitivity cs =
      Options.Contains(stMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  auto wordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  // The search goes on one character after a rejected match, so overlapping candidates are tried
  // too. Looking for the whole word "one" in "one stone one" from 1 finds 6 first, rejects it for
  // the t before it, and returns 10.
  for (qsizetype at = text.indexOf(SearchStr, start, cs);
       at >= 0 && at + SearchStr.size() <= end; at = text.indexOf(SearchStr, at + 1, cs)) {
    if (Options.Contains(stWholeWord)) {
      const qsizetype after = at + SearchStr.size();
      // The neighbours are looked up in the whole text, so the edge of the searched range does not
      // pass for the edge of a word.
      if ((at > 0 && wordChar(text[at - 1])) || (after < text.size() && wordChar(text[after])))
        continue;
    }
    return int(at);
  }
  return -1;
}

void TCustomRichEdit::Print(const String& Caption) {
  // The document lives in the widget, so a control that has not been shown yet needs its handle
  // first.
  HandleNeeded();
  QTextEdit* w = EditOf(this);
  if (!w) return;
  TPrinter* printer = Printer();
  printer->SetTitle(Caption);
  printer->BeginDoc();
  // A failed drawing drops the job rather than leave the printer inside it.
  auto failed = ScopeExit([printer] { printer->Abort(); });
  // PageRect is in printer pixels; an empty one stands for the printable page.
  TRect area = FPageRect;
  // An area without width or height would also leave no page to lay out.
  if (area.Width() <= 0 || area.Height() <= 0)
    area = TRect{0, 0, printer->PageWidth(), printer->PageHeight()};
  // Laid out as on screen, then scaled to the printer's resolution.
  const double scale = double(printer->Resolution()) / w->logicalDpiY();
  // The page is measured in screen pixels because the text is laid out in them. A 600 DPI printer
  // and a 96 DPI screen give a scale of 6.25, so an area 4800 wide holds lines of 768.
  const QSizeF page(area.Width() / scale, area.Height() / scale);
  // A copy, since setting a page size lays the document out in pages and would disturb the one on
  // screen.
  const std::unique_ptr<QTextDocument> pages(w->document()->clone());
  pages->setPageSize(page);
  QPainter* painter = printer->Canvas()->Painter();
  for (int index = 0; index < pages->pageCount(); ++index) {
    if (index > 0) printer->NewPage();
    // Saved and restored per page, as the shifts and the scaling would otherwise add up from one
    // page to the next.
    painter->save();
    painter->translate(area.Left, area.Top);
    painter->scale(scale, scale);
    // The pages lie below each other in one document. With a page height of 1000, page index 2
    // starts at 2000 and is moved up by that much; the rectangle below limits drawing to this
    // page.
    painter->translate(0, -index * page.height());
    pages->drawContents(painter, QRectF(QPointF(0, index * page.height()), page));
    painter->restore();
  }
  // Once all pages are drawn the job is to be finished, so the guard must no longer abort it on
  // leaving.
  failed.Dismiss();
  printer->EndDoc();
}

int TCustomRichEdit::GetSelTextBuf(String& Buffer, int BufSize) {
  // Copies at most BufSize - 1 characters: 10 gives up to 9, while 1, 0 or a negative size gives
  // an empty string. The result is the number copied.
  Buffer = SelText().left(std::max(BufSize - 1, 0));
  return int(Buffer.size());
}

QByteArray TCustomRichEdit::RtfText() {
  QTextEdit* w = EditOf(this);
  // Built from the live document at each call; without a widget there is nothing to convert and
  // the result is empty.
  return w ? DocumentToRtf(*w->document()) : QByteArray();
}

void TCustomRichEdit::SetRtfText(const QByteArray& Value) {
  QTextEdit* w = EditOf(this);
  if (!w) return;
  QTextDocument scratch;
  // The same default font as the widget's document, so text that names no font is read on the same
  // basis.
  scratch.setDefaultFont(w->document()->defaultFont());
  RtfToDocument(Value, scratch);
  // Fills the existing document rather than swapping in the scratch one, which keeps the signals
  // connected in CreateWidget working.
  w->document()->setHtml(scratch.toHtml());
}

void TCustomRichEdit::LoadFromStream(TStream& Stream) {
  const int64_t start = Stream.Position();
  QByteArray head(5, '\0');
  // A stream with fewer than five bytes left shortens head to what was really read, so the test
  // does not see padding. The position then goes back, as both ways of loading start from there.
  head.resize(int(Stream.Read(head.data(), 5)));
  Stream.SetPosition(start);
  // With PlainText set, RTF data is not interpreted and its source loads as ordinary text.
  if (!FPlainText && IsRtf(head)) {
    // Takes everything from the current position to the stream's end, so RTF has to be the last
    // thing in the stream.
    QByteArray data(Stream.Size() - start, Qt::Uninitialized);
    Stream.ReadBuffer(data.data(), data.size());
    SetRtfText(data);
    return;
  }
  Lines()->LoadFromStream(&Stream);
}

void TCustomRichEdit::SaveToStream(TStream& Stream) {
  if (FPlainText) {
    Lines()->SaveToStream(&Stream);
    return;
  }
  // The whole document is converted before the first byte is written.
  const QByteArray rtf = RtfText();
  Stream.WriteBuffer(rtf.constData(), rtf.size());
}

void TCustomRichEdit::LoadFromFile(const String& FileName) {
  // The file is read into memory first, so RTF and plain text are told apart by the same code as
  // for streams.
  TMemoryStream stream(ReadFileBytes(FileName));
  LoadFromStream(stream);
}

void TCustomRichEdit::SaveToFile(const String& FileName) {
  // Chooses the format as SaveToStream does, by PlainText alone and not by the file's extension.
  if (FPlainText) Lines()->SaveToFile(FileName);
  else WriteFileAtomic(FileName, RtfText());
}

void RegisterRichEdits() {
  // Later calls return at once, so the class is registered a single time however often this is
  // called.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TRichEdit::StaticClass()});
}

}  // namespace orv
