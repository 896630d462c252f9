#pragma once
// TScrMemoStrings: the code editor's line list, also the text of the NC view and of every shared
// document. A string list (TStrings) with
//   - per-line properties (TLineProp: breakpoint, executable and modified marks, bookmark, error
//     ranges, fold state, cached tokenizer state, the user's object), created only for lines
//     that carry one, so that a million loaded lines allocate no million property objects;
//   - storage in chunks of a few hundred lines with per-chunk sums (lines, characters,
//     word-wrap continuations, widest line) kept in a segment tree, so that line <-> character
//     offset, the widest line and display-row mapping cost O(log n) and the editor's Insert and
//     Delete O(chunk), not O(n);
//   - file loading and saving that keep the file's encoding and byte-order mark, each line's
//     line break (CR LF, LF or CR) and the presence or absence of the final one, so that a file
//     saved without edits is byte for byte the one loaded, mixed line breaks and bytes that are
//     no character of the encoding included; a changed line keeps its break, a new line gets
//     the file's (the first one found);
//   - knowledge of the editor attached to it (a TScrMemoLinesLink): while one is attached, tabs
//     entering the list become TabSize blanks (a loaded line shows them so, but keeps them for
//     saving) and inserting, deleting, loading and saving keep the editor's caret, selection,
//     bookmarks, markers and modified marks in step.
//
// A loaded line whose text cannot give its bytes back (tabs shown as blanks, bytes that are no
// character of the file's encoding) is kept in its bytes; a change keeps the bytes of what it
// leaves alone. FileText and SetFileText give and take a line's text with its tabs, as the
// file has it (the NC operations: an edited NC line keeps its tabs); LineState and
// SetLineState all that saving writes of it (an undo step that gives lines back exactly).
//
// Character offsets count a line break as two characters, except before a continuation line
// (a line flagged Wrapped), which has none.
//
// Headless users (the NC operations) use Count, FileText/SetFileText, InsertFileText, Delete,
// AddFileText, LoadFromFile and SaveToFile; a BeginUpdate/EndUpdate bracket fires no change
// events at all.

#include "platform/classes/strings.h"
#include "platform/rtl/bulk_memory.h"
#include "source/memo/memo_types.h"

#include <memory>
#include <variant>
#include <vector>

namespace orv {

class TScrMemoStrings;

// What the line list asks of the editor attached to it. Every call comes from the list while
// it changes; the editor must not change the list's chunk layout in the calls marked so.
class TScrMemoLinesLink {
public:
  virtual ~TScrMemoLinesLink() = default;
  virtual int LinkTabSize() const = 0;
  virtual void LinkClearSelection() = 0;
  // After Insert: the caret setters clamp the caret to the text again.
  virtual void LinkReclampCaret() = 0;
  // Lines from Index on moved down by Delta (bookmarks: only DoInsert; markers: Insert).
  virtual void LinkShiftBookmarks(int Index, int Delta) = 0;
  virtual void LinkShiftMarkers(int Index, int Delta) = 0;
  // A line above the top line changed: the painter's cached top-line state is stale.
  virtual void LinkLineChanged(int Index) = 0;
  // Delete through the editor: the editor removes line Index without recording undo (it calls
  // Delete again, which then only removes the line) and keeps its marks in step.
  virtual void LinkDeleteLine(int Index) = 0;
  virtual void LinkCleared() = 0;
  virtual void LinkBeforeLoad() = 0;
  virtual void LinkAfterLoad() = 0;
  virtual void LinkBeforeSave() = 0;
  // Written: the file was written (modified marks become saved); False after a failure.
  virtual void LinkAfterSave(bool Written) = 0;
  virtual void LinkRepaint() = 0;
};

// The properties of one line; absent for most lines.
class TLineProp {
public:
  TLineProp() = default;
  ~TLineProp();
  TLineProp(const TLineProp&) = delete;
  TLineProp& operator=(const TLineProp&) = delete;

  TObject* FObject = nullptr;  // the list user's object for the line
  TIntList* FErrStart = nullptr;
  TIntList* FErrLen = nullptr;
  bool FExpanded = true;
  int FLastChildOfParents = 0;
  bool FHasParent = false;
  bool FHasChildren = false;
  intptr_t FTag = 0;
  bool BreakPoint = false;
  bool Executable = false;
  TLineModifiedState Modified = lmUnmodified;
  int ImageIndex = -1;
  bool Bookmark = false;
  int BookmarkIndex = 0;
  TStyle Style;
  bool CachedStyle = false;
  bool ByCode = false;

  bool HasErrorInfo() const { return FErrStart != nullptr; }
  void CreateErrorInfo();
  TIntList* ErrStart() const { return FErrStart; }
  TIntList* ErrLen() const { return FErrLen; }
  bool HasParent() const { return FHasParent; }
  void SetHasParent(bool Value) { FHasParent = Value; }
  bool HasChildren() const { return FHasChildren; }
  void SetHasChildren(bool Value) { FHasChildren = Value; }
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value) { FExpanded = Value; }
  int LastChildOfParents() const { return FLastChildOfParents; }
  void SetLastChildOfParents(int Value) {
    if (Value >= 0) FLastChildOfParents = Value;
  }
  bool LastChild() const { return FLastChildOfParents > 0; }
  intptr_t Tag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }
  // A property that says nothing a fresh line would not say.
  bool IsDefault() const;
};

// How a file's text was stored; kept from loading for saving.
struct TTextFileFormat {
  TTextEncoding Encoding = teUTF8;
  bool WriteBOM = false;
  String LineBreak = QStringLiteral("\r\n");
  bool TrailingLineBreak = true;
};

// A line's text (with its tabs) as it was at one moment, taken without making a string: a loaded
// line that is plain ASCII and unchanged is a view into the file's bytes (held shared, so later
// edits of the list leave it as it was), any other line its string.
struct TLineSnapshot {
  QByteArray Bytes;  // null unless the line is a view into them
  qsizetype At = 0;
  qsizetype Length = 0;
  String Text;

  String ToString() const {
    return Bytes.isNull() ? Text : String::fromLatin1(Bytes.constData() + At, Length);
  }
};

class TScrMemoStrings : public TStrings {
  ORV_CLASS(TScrMemoStrings, TStrings)
public:
  // The line break a line ends with when saved: the file's, or one of its own.
  enum TLineBreak : uint8_t { lbFile = 0, lbCRLF = 1, lbLF = 2, lbCR = 3 };
  // All of a line that saving writes: its text, or the bytes of a line kept in them, and its
  // line break. What gives a line back exactly (an undo step).
  struct TLineState {
    std::variant<String, QByteArray> Content;
    TLineBreak Break = lbFile;
    bool operator==(const TLineState&) const = default;
  };

  TScrMemoStrings();
  ~TScrMemoStrings() override;

  // ---- the editor attached (nil for a plain list)
  TScrMemoLinesLink* Memo() const { return FMemo; }
  // The first editor attached fixes how kept lines show their tabs.
  void SetMemo(TScrMemoLinesLink* Value);

  // ---- TStrings
  int Count() const override { return FCount; }
  // With an editor: tabs expanded; a lone LF is dropped and each CR ends a line, so one Add may
  // add several lines. Returns the index of the last line added.
  int Add(const String& S) override;
  // No tab expansion. Creates a TLineProp only for a non-nil AObject (unless NoObjCreate).
  int AddObject(const String& S, TObject* AObject) override;
  // With an editor: S split at CR LF into lines; clears the selection, keeps the caret clamped,
  // and moves markers on or below Index down by the number of lines inserted.
  void Insert(int Index, const String& S) override;
  // One line; with an editor tabs are expanded and bookmarks on or below Index move down.
  void DoInsert(int Index, const String& S);
  // Out-of-range indexes are ignored. With an editor the editor's line deletion runs (an only
  // line is emptied instead) and the caret keeps its place.
  void Delete(int Index) override;
  // Removes the line without asking the editor (its own line deletion uses this).
  void DeleteLineOnly(int Index);
  void Clear() override;
  // With an editor: tab-expanded lines with the source's objects, one change at the end.
  // Without one: the lines as they are.
  void AddStrings(TStrings* Strings) override;
  void Assign(TPersistent* Source) override;

  // ---- per-line state
  // nil outside 0..Count-1 or for a line without properties.
  TLineProp* GetLineProp(int Index) const;
  // Takes ownership of Prop (the line's old properties are freed); ignored outside the list.
  void SetLineProp(int Index, TLineProp* Prop);
  // The line's properties, created when absent. EStringListError outside the list.
  TLineProp* CreateLineProp(int Index);
  // Frees every line's properties.
  void FreeLineProps();
  // Calls AVisit(TLineProp&) for each line that has properties, in line order; lines without
  // any cost nothing (a freshly loaded file has none).
  template <class TVisit>
  void ForEachLineProp(TVisit AVisit) {
    for (auto& chunk : FChunks)
      for (auto& prop : chunk->Props)
        if (prop) AVisit(*prop);
  }
  bool IsWrapped(int Index) const;
  void SetWrapped(int Index, bool Value);
  int LineLength(int Index) const;
  // Line Index as FileText gives it, into Out (a filter run takes every line this way).
  void Snapshot(int Index, TLineSnapshot& Out) const;

  // ---- lines as the file keeps them
  // The text of line Index with its tabs (which Strings shows as blanks while an editor is
  // attached). EStringListError outside the list.
  String FileText(int Index) const;
  // Line Index := Text, its tabs kept for saving (and shown as blanks while an editor is
  // attached); what the change leaves alone of a line kept in its bytes keeps them.
  void SetFileText(int Index, const String& Text);
  // Insert and Add with the tabs of S kept.
  void InsertFileText(int Index, const String& S);
  int AddFileText(const String& S);
  TLineState LineState(int Index) const;
  void SetLineState(int Index, const TLineState& State);
  void InsertLineState(int Index, const TLineState& State);

  // ---- sums (O(log n))
  // Length of the longest line; 0 for an empty list.
  int MaxLength() const;
  // Character offset of column X of line Y (a column past the end counts as the end; lines past
  // the last add nothing).
  int64_t TextFromPos(int X, int Y) const;
  // Column and line of a character offset; (0, 0) outside the text. An offset on a line break
  // gives the end of the line, or one past it for the break's second character.
  void PosFromText(int64_t TextPos, int& X, int& Y) const;
  // Total characters with the line breaks counted as above.
  int64_t TextLength() const;
  // Continuation lines among lines 0..Index.
  int WrappedBefore(int Index) const;

  // ---- text and files
  // 0 for an empty text or a text that is one line break; else Count.
  int RealCount() const;
  // Lines joined by CR LF (with a final one when TrailingLineBreak).
  String Text() const;
  void SetText(const String& Value);
  TNotifyEvent OnSetText;
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;
  // The attached editor's line-change handler, called before OnChange.
  TNotifyEvent OnMemoChange;

  // Loading replaces the lines; the file's format is kept in FileFormat. EFOpenError when the
  // file cannot be read (the lines are then unchanged).
  void LoadFromFile(const String& FileName);
  void LoadFromBytes(const QByteArray& Bytes);
  // Writes the whole file in FileFormat or leaves the old one (EFCreateError).
  void SaveToFile(const String& FileName);
  QByteArray SaveToBytes() const;
  const TTextFileFormat& FileFormat() const { return FFileFormat; }
  // Another encoding takes the lines kept in their bytes over as their text.
  void SetFileFormat(const TTextFileFormat& Value);

  // ---- the editor's bookkeeping
  bool Deleting() const { return FDeleting; }
  int LockCount() const { return FLockCount; }
  bool NoObjCreate() const { return FNoObjCreate; }
  void SetNoObjCreate(bool Value) { FNoObjCreate = Value; }
  // Fires OnChange unless inside an update bracket.
  void Changed();

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;

private:
  // Where a line's text lies: Offset << 2 | kind. A line loaded from a file and not changed
  // since, when it is plain ASCII, stays in the file's bytes (lkRaw, at Offset of its chunk's
  // RawBytes); a changed or added ASCII line is kept in its chunk's Narrow pool (lkNarrow); a
  // line with other characters is a string of its chunk's Wide list (lkWide, string number
  // Offset). Raw and narrow lines become strings only when read: a million loaded lines cost
  // 12 bytes each and a filter that edits each of them no string apiece. A line whose text
  // cannot give back its bytes in the file's encoding, or whose tabs show as blanks, is kept
  // in its bytes (lkKept, entry Offset of its chunk's Kept list) and decoded when read, so
  // that saving gives back its bytes.
  enum TLineKind : uint64_t { lkRaw = 0, lkNarrow = 1, lkWide = 2, lkKept = 3 };
  static String LineBreakText(uint8_t Break);
  // What a line is given: its text, or the bytes of a line kept in them and the length it shows.
  struct TLineValue {
    String Text;
    QByteArray Kept;  // null for a line of text
    int Length = 0;
  };
  struct TChunk {
    std::vector<uint64_t> Where;
    // Length << 1 | wrapped of each line: the lengths are kept here (of every kind of line),
    // and the offset scans inside a chunk read only these.
    std::vector<uint32_t> Meta;
    // Empty while no line of the chunk has properties, else one entry per line.
    std::vector<std::unique_ptr<TLineProp>> Props;
    // Empty while every line of the chunk ends with the file's line break, else one TLineBreak
    // per line: a file with mixed breaks pays a byte a line where they mix, others nothing.
    std::vector<uint8_t> Breaks;
    QByteArray RawBytes;  // shared with the loaded file's bytes; dropped with the last raw line
    TBulkVector<char> Narrow;  // grows without being zeroed first
    std::vector<String> Wide;
    std::vector<QByteArray> Kept;
    int RawCount = 0;
    size_t NarrowWaste = 0;  // characters of Narrow no line refers to
    size_t WideFree = 0;     // strings of Wide no line refers to
    size_t KeptFree = 0;     // entries of Kept no line refers to
    int64_t Chars = 0;
    int Wrapped = 0;
    int MaxLength = 0;

    int Count() const { return int(Meta.size()); }
    int Length(size_t Local) const { return int(Meta[Local] >> 1); }
    bool IsWrapped(size_t Local) const { return Meta[Local] & 1; }
    bool IsKept(size_t Local) const { return (Where[Local] & 3) == lkKept; }
    const QByteArray& KeptBytes(size_t Local) const { return Kept[size_t(Where[Local] >> 2)]; }
    // The text of a line that is not kept.
    String LineString(size_t Local) const;
    TLineProp* Prop(size_t Local) const { return Props.empty() ? nullptr : Props[Local].get(); }
    // The break after the last line, where it is not the file's (while loading).
    void SetLastBreak(uint8_t Break);
    std::unique_ptr<TLineProp>& PropSlot(size_t Local);
    // Keeps S as the text of a new or changed line; its Where.
    uint64_t Store(const String& S);
    uint64_t Store(const TLineValue& Value);
    // The text of line Local is given up (before the line is changed or removed).
    void Release(size_t Local);
    void InsertLine(size_t Local, const TLineValue& Value, std::unique_ptr<TLineProp> Prop);
    void EraseLine(size_t Local);
    // Appends line Local of Other, text and properties (raw lines must share RawBytes).
    void TakeLine(TChunk& Other, size_t Local);
    // Raw lines become narrow ones: the chunk no longer needs RawBytes.
    void OwnRawLines();
    // Pools rebuilt with only the text in use, once the waste outgrows it.
    void RepackIfWasteful();
    void Repack();
    void Recount();
  };
  struct TNode {
    int Lines = 0;
    int64_t Chars = 0;
    int Wrapped = 0;
    int MaxLength = 0;
  };

  // Chunk and position of line Index (0 <= Index < Count). Sequential access (a filter run
  // over every line) nearly always finds it in the chunk of the access before.
  void Locate(int Index, int& Chunk, int& Local) const {
    if (FCacheChunk >= 0 && Index >= FCacheFirst &&
        Index - FCacheFirst < FChunks[size_t(FCacheChunk)]->Count()) {
      Chunk = FCacheChunk;
      Local = Index - FCacheFirst;
      return;
    }
    LocateInTree(Index, Chunk, Local);
  }
  void LocateInTree(int Index, int& Chunk, int& Local) const;
  TChunk& ChunkOf(int Index, int& Local);
  const TChunk& ChunkOf(int Index, int& Local) const;
  bool WrappedAt(int Index) const;
  int FirstLineOf(int Chunk) const;
  void InsertLine(int Index, const TLineValue& Value, std::unique_ptr<TLineProp> Prop);
  // Line Index := Value (or Text), with the change events a changed line fires.
  void Replace(int Index, const TLineValue& Value);
  void ReplaceText(int Index, const String& Text);
  template <class TStore> void ReplaceWith(int Index, int Length, TStore Store);
  // The value of a text given with its tabs, and of a line's bytes in the file's encoding.
  TLineValue ValueOfText(const String& Text) const;
  TLineValue ValueOfBytes(QByteArray Bytes) const;
  static TLineValue LineValue(QByteArrayView Bytes, TTextEncoding Encoding, int TabSize);
  TLineValue ValueOfState(const TLineState& State) const;
  void SetBreak(int Index, TLineBreak Break);
  // A kept line's text, and as it shows.
  String KeptText(const TChunk& Chunk, size_t Local) const;
  String ShownString(const TChunk& Chunk, size_t Local) const;
  // Inserts one line through the editor, as Insert does for each line it makes.
  void InsertValue(int Index, const TLineValue& Value);
  int AddValue(const TLineValue& Value, TObject* AObject);
  // Insert and Add: S split into lines as each of them splits it; KeepTabs: tabs kept as in
  // SetFileText, else expanded as the editor expands them.
  void InsertLines(int Index, const String& S, bool KeepTabs);
  int AddLines(String Text, bool KeepTabs);
  // The kept lines show their tabs as TabSize blanks (-1: as tabs).
  void SetKeptTabSize(int TabSize);
  void RemoveLine(int Index);
  void UpdateNode(int Chunk);
  void RebuildTree();
  void SplitChunk(int Chunk);
  void MergeChunk(int Chunk);
  // Lines, characters and continuations of the lines before Index.
  void SumsBefore(int Index, int64_t& Chars, int& Wrapped) const;
  void ClearLines();

  std::vector<std::unique_ptr<TChunk>> FChunks;
  std::vector<TNode> FTree;  // segment tree over the chunks; leaves from FLeaves
  int FLeaves = 0;
  int FCount = 0;
  // Sequential access (a filter run over every line) hits the chunk of the last access.
  mutable int FCacheChunk = -1;
  mutable int FCacheFirst = 0;

  TScrMemoLinesLink* FMemo = nullptr;
  // The blanks a kept line shows for a tab: the editor's tab size when the lines were loaded or
  // it was attached; -1 (tabs shown as they are) without one.
  int FTabbedTabSize = -1;
  int FLockCount = 0;
  bool FDeleting = false;
  bool FNoObjCreate = false;
  TTextFileFormat FFileFormat;
};

}  // namespace orv
