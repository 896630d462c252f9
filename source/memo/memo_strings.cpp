/*
 * Stores an editor's text as chunks of a few hundred lines, under a binary tree that sums line
 * counts, lengths and wrap flags, so that a line or a text offset is found without walking the
 * whole text. A line is held as a view into the loaded file's bytes, as ASCII in a pool, as a
 * string, or in its file bytes when its shown text would differ from them. A change of text alters
 * the chunk first, then its totals, then the tree, which is rebuilt when the number of chunks
 * changes. Loading builds the chunks aside and then puts them in place; saving walks them in
 * order. A linked memo, where there is one, hears of edits, and change events wait while the
 * update count is above zero.
 */
#include "source/memo/memo_strings.h"

#include "platform/rtl/bulk_memory.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/textcodec.h"
#include "source/memo/memo_kept_line.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

// The events are published so that scripts bind routines to them; the editor's own handler is
// apart (OnMemoChange), so a script's runs beside it.
ORV_IMPLEMENT_PUBLISHED(TScrMemoStrings, "ScrMemo", ORV_PROPERTY(OnChange, OnChange, OnChange),
                        ORV_PROPERTY(OnChanging, OnChanging, OnChanging),
                        ORV_PROPERTY(OnSetText, OnSetText, OnSetText))

namespace {

// A chunk is split when it reaches ChunkMax lines and merged with a neighbour below ChunkMin:
// inserts and deletes move at most a few hundred entries, and a million lines make a tree of
// a few thousand leaves.
constexpr int ChunkTarget = 256;
// Twice ChunkTarget: a split at 512 leaves 256 and 256 lines, far enough from both limits that the
// next few edits neither split nor merge them again.
constexpr int ChunkMax = 512;
constexpr int ChunkMin = 64;

// Gathers the bits of all units and tests them once, with no early exit, which suits short lines
// and lets the loop be vectorised. An empty text counts as ASCII and so takes no string slot.
bool IsAscii(const char16_t* p, qsizetype n) {
  char16_t any = 0;
  for (qsizetype i = 0; i < n; ++i) any |= p[i];
  return any < 0x80;
}

}  // namespace

// ---- TLineProp ------------------------------------------------------------------------------

TLineProp::~TLineProp() {
  delete FErrStart;
  delete FErrLen;
}

// Either list may exist already; it is then kept with its entries, so repeated calls lose nothing.
void TLineProp::CreateErrorInfo() {
  if (!FErrStart) FErrStart = new TIntList;
  if (!FErrLen) FErrLen = new TIntList;
}

// The defaults are not all zero: a line starts expanded and with image index -1. An error list
// that exists but is empty counts as no errors.
bool TLineProp::IsDefault() const {
  return !FObject && (!FErrStart || FErrStart->Count() == 0) && FExpanded &&
         FLastChildOfParents == 0 && !FHasParent && !FHasChildren && FTag == 0 && !BreakPoint &&
         !Executable && Modified == lmUnmodified && ImageIndex == -1 && !Bookmark &&
         !CachedStyle && !ByCode;
}

// ---- chunks and the tree ----------------------------------------------------------------------

namespace {

// A Where entry holds the kind of storage in its two low bits and a position above them: a byte
// offset for raw and narrow lines, a slot number for wide and kept ones. Narrow text at offset 100
// is 100 << 2 | lkNarrow.
constexpr uint64_t KindMask = 3;

// A chunk's pools are repacked once their waste outgrows the text in use and this floor.
constexpr size_t NarrowWasteFloor = 4096;
// Counted in freed slots rather than bytes, for the string and the kept-bytes pools alike.
constexpr size_t WideFreeFloor = 16;

}  // namespace

String TScrMemoStrings::LineBreakText(uint8_t Break) {
  switch (Break) {
    case lbLF: return QStringLiteral("\n");
    case lbCR: return QStringLiteral("\r");
    default: return QStringLiteral("\r\n");
  }
}

// Works out the totals anew from Where and Meta, for callers that move or add many lines without
// counting them one by one. A Meta entry is the shown length shifted left by one, with the wrap
// flag in bit 0: a wrapped line of 20 characters is 41.
void TScrMemoStrings::TChunk::Recount() {
  Chars = 0;
  Wrapped = 0;
  MaxLength = 0;
  RawCount = int(std::count_if(Where.begin(), Where.end(),
                               [](uint64_t w) { return (w & KindMask) == lkRaw; }));
  // Dropping the reference lets the file's buffer be freed once no other chunk or snapshot holds
  // it.
  if (RawCount == 0) RawBytes.clear();
  for (const uint32_t m : Meta) {
    const int n = int(m >> 1);
    Chars += n;
    Wrapped += int(m & 1);
    MaxLength = std::max(MaxLength, n);
  }
}

// Not for kept lines: their slot number would be taken as an index into Wide. Callers test IsKept
// or the kind first, since decoding kept bytes needs the file's encoding, which a chunk does not
// have.
String TScrMemoStrings::TChunk::LineString(size_t Local) const {
  const uint64_t where = Where[Local];
  const size_t at = size_t(where >> 2);
  switch (where & KindMask) {
    case lkRaw: return String::fromLatin1(RawBytes.constData() + at, Length(Local));
    case lkNarrow: return String::fromLatin1(Narrow.data() + at, Length(Local));
    default: return Wide[at];
  }
}

// The chunk must hold at least one line. An empty Breaks means that every line ends with the
// file's own break, so the array is made only for the first exception.
void TScrMemoStrings::TChunk::SetLastBreak(uint8_t Break) {
  if (Breaks.empty()) Breaks.resize(Meta.size(), lbFile);
  Breaks.back() = Break;
}

// Makes slots for all lines of the chunk on first use, so that Props is either empty or as long as
// Meta. The slot returned may be null; callers that only want to clear something test Prop first
// and spare the array.
std::unique_ptr<TLineProp>& TScrMemoStrings::TChunk::PropSlot(size_t Local) {
  if (Props.empty()) Props.resize(Meta.size());
  return Props[Local];
}

// Appends the text to a pool and returns the Where entry for it. Nothing else is updated: the
// caller puts the entry in Where and the length in Meta.
uint64_t TScrMemoStrings::TChunk::Store(const String& S) {
  const auto* p = reinterpret_cast<const char16_t*>(S.constData());
  const size_t n = size_t(S.size());
  if (IsAscii(p, qsizetype(n))) {
    // The first edit of a loaded chunk makes room for all of its lines at once.
    if (Narrow.empty() && RawCount > 0) Narrow.reserve(size_t(Chars) + size_t(Chars) / 4 + n);
    const size_t at = Narrow.size();
    Narrow.resize(at + n);
    char* d = Narrow.data() + at;
    for (size_t i = 0; i < n; ++i) d[i] = char(p[i]);
    return uint64_t(at) << 2 | lkNarrow;
  }
  Wide.push_back(S);
  return uint64_t(Wide.size() - 1) << 2 | lkWide;
}

// A null Kept marks a plain text value; otherwise the bytes are stored and Text is not looked at.
uint64_t TScrMemoStrings::TChunk::Store(const TLineValue& Value) {
  if (Value.Kept.isNull()) return Store(Value.Text);
  Kept.push_back(Value.Kept);
  return uint64_t(Kept.size() - 1) << 2 | lkKept;
}

// Gives up the storage of a line but leaves its Where and Meta entries. It must run before Meta
// changes, because the size of the narrow text is read from there.
void TScrMemoStrings::TChunk::Release(size_t Local) {
  const uint64_t where = Where[Local];
  const size_t at = size_t(where >> 2);
  switch (where & KindMask) {
    case lkRaw:
      if (--RawCount == 0) RawBytes.clear();
      break;
    case lkNarrow:
      // Text at the end of the pool goes back to it: a line changed again and again (typing)
      // leaves no waste.
      if (at + size_t(Length(Local)) == Narrow.size()) Narrow.resize(at);
      else NarrowWaste += size_t(Length(Local));
      break;
    case lkWide:
      Wide[at] = String();
      ++WideFree;
      break;
    default:
      Kept[at] = QByteArray();
      ++KeptFree;
      break;
  }
}

// Keeps the parallel arrays in step. Props is sized by the old Meta before Meta grows, and the new
// line gets the file's break. Chars, MaxLength and the tree are left to the caller.
void TScrMemoStrings::TChunk::InsertLine(size_t Local, const TLineValue& Value,
                                         std::unique_ptr<TLineProp> Prop) {
  const uint64_t where = Store(Value);
  if (Prop && Props.empty()) Props.resize(Meta.size());
  if (Prop || !Props.empty()) Props.insert(Props.begin() + qsizetype(Local), std::move(Prop));
  Where.insert(Where.begin() + qsizetype(Local), where);
  Meta.insert(Meta.begin() + qsizetype(Local), uint32_t(Value.Length) << 1);
  if (!Breaks.empty()) Breaks.insert(Breaks.begin() + qsizetype(Local), lbFile);
}

void TScrMemoStrings::TChunk::EraseLine(size_t Local) {
  Release(Local);
  Where.erase(Where.begin() + qsizetype(Local));
  Meta.erase(Meta.begin() + qsizetype(Local));
  if (!Props.empty()) Props.erase(Props.begin() + qsizetype(Local));
  if (!Breaks.empty()) Breaks.erase(Breaks.begin() + qsizetype(Local));
  // Only now do Where and Meta list just the live lines, which is what Repack copies.
  RepackIfWasteful();
}

// Appends a line of Other to this chunk, moving its string, bytes and properties out. Other keeps
// its entries, now hollow, so the caller must cut or drop them, and must call Recount here since
// no totals are touched.
void TScrMemoStrings::TChunk::TakeLine(TChunk& Other, size_t Local) {
  const uint64_t where = Other.Where[Local];
  const size_t at = size_t(where >> 2);
  const size_t n = size_t(Other.Length(Local));
  switch (where & KindMask) {
    case lkRaw:
      // The offset is copied as it is, so both chunks must refer to the same RawBytes before a raw
      // line is taken.
      Where.push_back(where);
      break;
    case lkNarrow:
      Where.push_back(uint64_t(Narrow.size()) << 2 | lkNarrow);
      Narrow.insert(Narrow.end(), Other.Narrow.data() + at, Other.Narrow.data() + at + n);
      break;
    case lkWide:
      Where.push_back(uint64_t(Wide.size()) << 2 | lkWide);
      Wide.push_back(std::move(Other.Wide[at]));
      break;
    default:
      Where.push_back(uint64_t(Kept.size()) << 2 | lkKept);
      Kept.push_back(std::move(Other.Kept[at]));
      break;
  }
  Meta.push_back(Other.Meta[Local]);
  std::unique_ptr<TLineProp> prop =
      Other.Props.empty() ? nullptr : std::move(Other.Props[Local]);
  // Meta has its new entry already, so the slots made here are for the lines before it; the push
  // below adds the last one.
  if (prop && Props.empty()) Props.resize(Meta.size() - 1);
  if (prop || !Props.empty()) Props.push_back(std::move(prop));
  const uint8_t lineBreak = Other.Breaks.empty() ? uint8_t(lbFile) : Other.Breaks[Local];
  if (!Breaks.empty()) Breaks.push_back(lineBreak);
  else if (lineBreak != lbFile) SetLastBreak(lineBreak);
}

// Copies the raw lines into the narrow pool, so that the chunk no longer needs the file's buffer.
// Raw bytes are plain ASCII, or the chunk could not hold them one byte to a character.
void TScrMemoStrings::TChunk::OwnRawLines() {
  if (RawCount == 0) return;
  for (size_t k = 0; k < Where.size(); ++k) {
    if ((Where[k] & KindMask) != lkRaw) continue;
    const size_t at = Narrow.size();
    const char* from = RawBytes.constData() + (Where[k] >> 2);
    Narrow.insert(Narrow.end(), from, from + Length(k));
    Where[k] = uint64_t(at) << 2 | lkNarrow;
  }
  RawCount = 0;
  RawBytes.clear();
}

// Both tests must hold: a narrow pool of 10000 bytes is repacked at 5000 wasted, one of 6000 only
// at 4096. Where and Meta must match the pools when this is called, as Repack reads lengths from
// Meta.
inline __attribute__((always_inline)) void TScrMemoStrings::TChunk::RepackIfWasteful() {
  if ((NarrowWaste >= NarrowWasteFloor && NarrowWaste * 2 >= Narrow.size()) ||
      (WideFree >= WideFreeFloor && WideFree * 2 >= Wide.size()) ||
      (KeptFree >= WideFreeFloor && KeptFree * 2 >= Kept.size()))
    Repack();
}

// Copies what the Where entries still point to into new pools, in line order, and rewrites the
// entries. Text that no entry names is dropped, whether or not it was counted as waste. Raw lines
// stay as they are.
void TScrMemoStrings::TChunk::Repack() {
  // Room to spare: a chunk whose lines are all being replaced in turn repacks again only after
  // as much text again, not after every few lines.
  const size_t inUse = Narrow.size() - std::min(NarrowWaste, Narrow.size());
  TBulkVector<char> narrow;
  narrow.reserve(inUse + inUse / 2);
  std::vector<String> wide;
  wide.reserve(Wide.size() - std::min(WideFree, Wide.size()));
  std::vector<QByteArray> kept;
  kept.reserve(Kept.size() - std::min(KeptFree, Kept.size()));
  for (size_t k = 0; k < Where.size(); ++k) {
    const size_t at = size_t(Where[k] >> 2);
    switch (Where[k] & KindMask) {
      case lkNarrow:
        Where[k] = uint64_t(narrow.size()) << 2 | lkNarrow;
        narrow.insert(narrow.end(), Narrow.data() + at, Narrow.data() + at + Length(k));
        break;
      case lkWide:
        Where[k] = uint64_t(wide.size()) << 2 | lkWide;
        wide.push_back(std::move(Wide[at]));
        break;
      case lkKept:
        Where[k] = uint64_t(kept.size()) << 2 | lkKept;
        kept.push_back(std::move(Kept[at]));
        break;
      default: break;
    }
  }
  Narrow.swap(narrow);
  Wide.swap(wide);
  Kept.swap(kept);
  NarrowWaste = 0;
  WideFree = 0;
  KeptFree = 0;
}

TScrMemoStrings::TScrMemoStrings() { RebuildTree(); }

TScrMemoStrings::~TScrMemoStrings() = default;

// Rounds the number of leaves up to a power of two and fills the sums from the bottom. Five chunks
// give 8 leaves and 16 nodes: node 0 is unused, node 1 is the root, chunk c is node 8 + c, and the
// spare leaves stay zero. With no chunks the root still exists, so totals can be read without a
// test.
void TScrMemoStrings::RebuildTree() {
  int leaves = 1;
  while (leaves < int(FChunks.size())) leaves *= 2;
  FLeaves = leaves;
  FTree.assign(size_t(2 * leaves), TNode{});
  for (size_t c = 0; c < FChunks.size(); ++c) {
    const TChunk& chunk = *FChunks[c];
    FTree[size_t(leaves) + c] = {chunk.Count(), chunk.Chars, chunk.Wrapped,
                                 chunk.MaxLength};
  }
  for (int n = leaves - 1; n >= 1; --n) {
    const TNode& l = FTree[size_t(2 * n)];
    const TNode& r = FTree[size_t(2 * n + 1)];
    FTree[size_t(n)] = {l.Lines + r.Lines, l.Chars + r.Chars, l.Wrapped + r.Wrapped,
                        std::max(l.MaxLength, r.MaxLength)};
  }
  // Chunk numbers may have shifted, so the remembered chunk no longer holds.
  FCacheChunk = -1;
}

// Refreshes one leaf and the nodes above it, enough while the number of chunks is the same. The
// chunk's own totals must be right beforehand.
void TScrMemoStrings::UpdateNode(int Chunk) {
  const TChunk& chunk = *FChunks[size_t(Chunk)];
  size_t n = size_t(FLeaves + Chunk);
  FTree[n] = {chunk.Count(), chunk.Chars, chunk.Wrapped, chunk.MaxLength};
  for (n /= 2; n >= 1; n /= 2) {
    const TNode& l = FTree[2 * n];
    const TNode& r = FTree[2 * n + 1];
    FTree[n] = {l.Lines + r.Lines, l.Chars + r.Chars, l.Wrapped + r.Wrapped,
                std::max(l.MaxLength, r.MaxLength)};
  }
}

void TScrMemoStrings::LocateInTree(int Index, int& Chunk, int& Local) const {
  size_t node = 1;
  int rest = Index;
  while (node < size_t(FLeaves)) {
    const TNode& left = FTree[2 * node];
    if (rest < left.Lines) {
      node = 2 * node;
    } else {
      rest -= left.Lines;
      node = 2 * node + 1;
    }
  }
  Chunk = int(node) - FLeaves;
  Local = rest;
  FCacheChunk = Chunk;
  FCacheFirst = Index - rest;
}

// Climbs from the leaf and adds the left sibling wherever the node is a right child (an odd
// number). With 8 leaves, chunk 5 is node 13: it adds node 12 (chunk 4), then node 2 (chunks 0 to
// 3).
int TScrMemoStrings::FirstLineOf(int Chunk) const {
  int lines = 0;
  for (size_t n = size_t(FLeaves + Chunk); n > 1; n /= 2)
    if (n & 1) lines += FTree[n - 1].Lines;
  return lines;
}

TScrMemoStrings::TChunk& TScrMemoStrings::ChunkOf(int Index, int& Local) {
  int c;
  Locate(Index, c, Local);
  return *FChunks[size_t(c)];
}

const TScrMemoStrings::TChunk& TScrMemoStrings::ChunkOf(int Index, int& Local) const {
  int c;
  Locate(Index, c, Local);
  return *FChunks[size_t(c)];
}

bool TScrMemoStrings::WrappedAt(int Index) const {
  int l;
  return ChunkOf(Index, l).IsWrapped(size_t(l));
}

// Puts a line before Index, or at the end when Index equals FCount. Callers check the range and
// fire the events; this keeps the chunk, the tree and the count in agreement.
void TScrMemoStrings::InsertLine(int Index, const TLineValue& Value,
                                 std::unique_ptr<TLineProp> Prop) {
  if (FChunks.empty()) {
    FChunks.push_back(std::make_unique<TChunk>());
    RebuildTree();
  }
  int c, l;
  // The tree knows no line FCount, so an append goes straight to the end of the last chunk.
  if (Index == FCount) {
    c = int(FChunks.size()) - 1;
    l = FChunks[size_t(c)]->Count();
  } else {
    Locate(Index, c, l);
  }
  TChunk& chunk = *FChunks[size_t(c)];
  const int n = Value.Length;
  chunk.InsertLine(size_t(l), Value, std::move(Prop));
  chunk.Chars += n;
  chunk.MaxLength = std::max(chunk.MaxLength, n);
  ++FCount;
  // The remembered chunk lies after this one, so its first line has moved by one. A split below
  // forgets it altogether.
  if (FCacheChunk > c) ++FCacheFirst;
  if (chunk.Count() >= ChunkMax) SplitChunk(c);
  else UpdateNode(c);
}

void TScrMemoStrings::RemoveLine(int Index) {
  int c, l;
  Locate(Index, c, l);
  TChunk& chunk = *FChunks[size_t(c)];
  // Length and wrap flag are read before EraseLine, which removes the entry they come from.
  const int n = chunk.Length(size_t(l));
  chunk.Chars -= n;
  chunk.Wrapped -= int(chunk.IsWrapped(size_t(l)));
  chunk.EraseLine(size_t(l));
  // Only the loss of a longest line can lower the maximum; then the chunk is searched again.
  if (n == chunk.MaxLength) {
    chunk.MaxLength = 0;
    for (const uint32_t m : chunk.Meta) chunk.MaxLength = std::max(chunk.MaxLength, int(m >> 1));
  }
  --FCount;
  if (FCacheChunk > c) --FCacheFirst;
  // A small chunk stays when it is the only one, but an empty one is always removed.
  if (chunk.Count() == 0 || (chunk.Count() < ChunkMin && FChunks.size() > 1))
    MergeChunk(c);
  else
    UpdateNode(c);
}

// Moves the lines from ChunkTarget on into a new chunk right after this one. At 512 lines both get
// 256.
void TScrMemoStrings::SplitChunk(int Chunk) {
  TChunk& chunk = *FChunks[size_t(Chunk)];
  auto tail = std::make_unique<TChunk>();
  // Shared before any line is taken, since raw lines carry only their offsets over. If the tail
  // gets no raw line, its Recount lets go of the buffer again.
  tail->RawBytes = chunk.RawBytes;
  for (size_t k = ChunkTarget; k < size_t(chunk.Count()); ++k) tail->TakeLine(chunk, k);
  chunk.Where.resize(ChunkTarget);
  chunk.Meta.resize(ChunkTarget);
  if (!chunk.Props.empty()) chunk.Props.resize(ChunkTarget);
  if (!chunk.Breaks.empty()) chunk.Breaks.resize(ChunkTarget);
  // Called outright: the text of the lines moved away was not counted as waste, so the usual test
  // would miss it.
  chunk.Repack();
  chunk.Recount();
  tail->Recount();
  FChunks.insert(FChunks.begin() + Chunk + 1, std::move(tail));
  RebuildTree();
}

// Removes an empty chunk or joins a small one with a neighbour. For one that is not empty there
// must be a second chunk. The result always stands in the left of the two, which keeps the line
// order.
void TScrMemoStrings::MergeChunk(int Chunk) {
  if (FChunks[size_t(Chunk)]->Count() == 0) {
    FChunks.erase(FChunks.begin() + Chunk);
    if (FChunks.empty()) FCount = 0;
    RebuildTree();
    return;
  }
  // Into the smaller neighbour, splitting again should the result be too long.
  int other = Chunk + 1;
  if (other >= int(FChunks.size()) ||
      (Chunk > 0 && FChunks[size_t(Chunk - 1)]->Count() < FChunks[size_t(other)]->Count()))
    other = Chunk - 1;
  const int first = std::min(Chunk, other);
  TChunk& a = *FChunks[size_t(first)];
  TChunk& b = *FChunks[size_t(first + 1)];
  // Raw lines of both must refer to one buffer: the chunk without raw lines takes the other's.
  if (a.RawBytes.constData() != b.RawBytes.constData()) {
    TChunk& keep = a.RawCount > 0 ? a : b;
    TChunk& own = &keep == &a ? b : a;
    // When neither side can keep its offsets in a common buffer, one copies its raw lines out. If
    // a has no raw lines it is the one to change over, and there is nothing to copy.
    own.OwnRawLines();
    own.RawBytes = keep.RawBytes;
  }
  for (size_t k = 0; k < size_t(b.Count()); ++k) a.TakeLine(b, k);
  a.Recount();
  FChunks.erase(FChunks.begin() + first + 1);
  // A chunk of 63 lines joined to one of 500 gives 563, which is split again into 256 and 307.
  if (a.Count() >= ChunkMax) SplitChunk(first);
  else RebuildTree();
}

// Adds up lengths and wrap flags of the lines before Index: whole chunks from the tree, as in
// FirstLineOf, then the lines before it in its own chunk one by one. Zero or less gives zeros,
// FCount or more gives the totals.
void TScrMemoStrings::SumsBefore(int Index, int64_t& Chars, int& Wrapped) const {
  Chars = 0;
  Wrapped = 0;
  if (Index <= 0) return;
  if (Index >= FCount) {
    Chars = FTree[1].Chars;
    Wrapped = FTree[1].Wrapped;
    return;
  }
  int c, l;
  Locate(Index, c, l);
  for (size_t n = size_t(FLeaves + c); n > 1; n /= 2) {
    if (n & 1) {
      Chars += FTree[n - 1].Chars;
      Wrapped += FTree[n - 1].Wrapped;
    }
  }
  const uint32_t* meta = FChunks[size_t(c)]->Meta.data();
  int64_t chars = 0;
  int wrapped = 0;
  for (int i = 0; i < l; ++i) {
    chars += meta[i] >> 1;
    wrapped += int(meta[i] & 1);
  }
  Chars += chars;
  Wrapped += wrapped;
}

// Drops the lines and their properties without telling the memo or firing events; callers do that.
void TScrMemoStrings::ClearLines() {
  FChunks.clear();
  FCount = 0;
  RebuildTree();
}

// ---- TStrings --------------------------------------------------------------------------------

String TScrMemoStrings::Get(int Index) const {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  int c, l;
  Locate(Index, c, l);
  return ShownString(*FChunks[size_t(c)], size_t(l));
}

// Decodes by the present file encoding, so FFileFormat must belong to the lines now held.
String TScrMemoStrings::KeptText(const TChunk& Chunk, size_t Local) const {
  return DecodeTextPieces(Chunk.KeptBytes(Local), FFileFormat.Encoding, nullptr);
}

// The text as the editor shows it. Other kinds are stored as shown; a kept line is decoded on each
// call, its tabs turned into blanks once a tab size is known.
String TScrMemoStrings::ShownString(const TChunk& Chunk, size_t Local) const {
  if (!Chunk.IsKept(Local)) return Chunk.LineString(Local);
  const String text = KeptText(Chunk, Local);
  return FTabbedTabSize >= 0 ? ExpandTabs(text, FTabbedTabSize) : text;
}

// Differs from Get for kept lines only: their tabs stay tabs.
String TScrMemoStrings::FileText(int Index) const {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  int c, l;
  Locate(Index, c, l);
  const TChunk& chunk = *FChunks[size_t(c)];
  return chunk.IsKept(size_t(l)) ? KeptText(chunk, size_t(l)) : chunk.LineString(size_t(l));
}

// Gives the line without building a string where it is raw: Bytes, At and Length then describe it,
// and Text is null. Otherwise Bytes is null, Text holds the file text, and At and Length are left
// as they were. Bytes holds its own reference, so a snapshot outlives later edits.
void TScrMemoStrings::Snapshot(int Index, TLineSnapshot& Out) const {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  int c, l;
  Locate(Index, c, l);
  const TChunk& chunk = *FChunks[size_t(c)];
  const uint64_t where = chunk.Where[size_t(l)];
  if ((where & KindMask) != lkRaw) {
    Out.Bytes = QByteArray();
    Out.Text = chunk.IsKept(size_t(l)) ? KeptText(chunk, size_t(l)) : chunk.LineString(size_t(l));
    return;
  }
  // The raw lines of a loaded file all share its bytes: a filter run going from line to line
  // keeps them without counting a reference on each.
  if (!Out.Bytes.isSharedWith(chunk.RawBytes)) Out.Bytes = chunk.RawBytes;
  Out.At = qsizetype(where >> 2);
  Out.Length = chunk.Length(size_t(l));
  if (!Out.Text.isNull()) Out.Text = String();
}

// Takes shown text. A kept line has its file bytes edited to match the new text, rather than being
// replaced by blanks where it had tabs.
void TScrMemoStrings::Put(int Index, const String& S) {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  const String text = FMemo ? ExpandTabs(S, FMemo->LinkTabSize()) : S;
  int c, l;
  Locate(Index, c, l);
  const TChunk& chunk = *FChunks[size_t(c)];
  if (!chunk.IsKept(size_t(l))) {
    ReplaceText(Index, text);
    return;
  }
  // The text it shows already: the line stays as it is.
  if (chunk.Length(size_t(l)) == text.size() && ShownString(chunk, size_t(l)) == text) return;
  Replace(Index, ValueOfBytes(EditedLineBytes(chunk.KeptBytes(size_t(l)), FFileFormat.Encoding,
                                              FTabbedTabSize, text)));
}

// The counterpart of Put for file text, where tabs are tabs: the edit works with tab size -1. If
// the bytes come out equal, nothing is replaced and no event fires.
void TScrMemoStrings::SetFileText(int Index, const String& Text) {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  int c, l;
  Locate(Index, c, l);
  const TChunk& chunk = *FChunks[size_t(c)];
  if (!chunk.IsKept(size_t(l))) {
    // A filter's edit of a plain NC line: no value to build.
    if (FTabbedTabSize < 0 || !Text.contains(u'\t')) ReplaceText(Index, Text);
    else Replace(Index, ValueOfText(Text));
    return;
  }
  const QByteArray& old = chunk.KeptBytes(size_t(l));
  QByteArray bytes = EditedLineBytes(old, FFileFormat.Encoding, -1, Text);
  if (bytes == old) return;
  Replace(Index, ValueOfBytes(std::move(bytes)));
}

TScrMemoStrings::TLineValue TScrMemoStrings::ValueOfText(const String& Text) const {
  // Tabs shown as blanks: the text cannot be its own shown line.
  if (FTabbedTabSize >= 0 && Text.contains(u'\t'))
    return ValueOfBytes(EncodeText(Text, FFileFormat.Encoding));
  return {Text, {}, int(Text.size())};
}

TScrMemoStrings::TLineValue TScrMemoStrings::ValueOfBytes(QByteArray Bytes) const {
  return LineValue(Bytes, FFileFormat.Encoding, FTabbedTabSize);
}

// Chooses between plain text and kept bytes. Bytes are kept when decoding had to fall back or when
// there are tabs and TabSize is not negative. Length is the shown one: 10 characters with 2 tabs
// at tab size 4 give 10 + 2 * 3 = 16. Encoding and tab size are parameters because a load calls
// this while the members still describe the old text.
TScrMemoStrings::TLineValue TScrMemoStrings::LineValue(QByteArrayView Bytes,
                                                       TTextEncoding Encoding, int TabSize) {
  bool fallback = false;
  String text = DecodeTextPieces(Bytes, Encoding, &fallback);
  const qsizetype tabs = TabSize >= 0 ? text.count(u'\t') : 0;
  const int length = int(text.size());
  if (!fallback && tabs == 0) return {std::move(text), {}, length};
  return {{}, Bytes.toByteArray(), int(length + tabs * (TabSize - 1))};
}

void TScrMemoStrings::SetMemo(TScrMemoLinesLink* Value) {
  FMemo = Value;
  // A negative size means that no memo has set one yet; lines loaded earlier then get the shown
  // lengths they need. A later memo does not change the size here.
  if (Value && FTabbedTabSize < 0) SetKeptTabSize(Value->LinkTabSize());
}

// Set first, because ShownString expands with it. The shown length of each kept line is then
// measured anew, its wrap flag preserved.
void TScrMemoStrings::SetKeptTabSize(int TabSize) {
  FTabbedTabSize = TabSize;
  bool kept = false;
  for (auto& chunk : FChunks) {
    // Every slot is a freed one, so the chunk has no kept line to look for.
    if (chunk->Kept.size() == chunk->KeptFree) continue;
    for (size_t k = 0; k < chunk->Where.size(); ++k) {
      if (!chunk->IsKept(k)) continue;
      chunk->Meta[k] = uint32_t(ShownString(*chunk, k).size()) << 1 | (chunk->Meta[k] & 1);
      kept = true;
    }
    chunk->Recount();
  }
  if (kept) RebuildTree();
}

// Only kept lines depend on the encoding in memory; others are encoded when saved. Each kept line
// is decoded by the old encoding and encoded by the new, and may become plain text if nothing
// calls for keeping it. No change event is fired.
void TScrMemoStrings::SetFileFormat(const TTextFileFormat& Value) {
  const TTextEncoding old = FFileFormat.Encoding;
  FFileFormat = Value;
  if (Value.Encoding == old) return;
  bool kept = false;
  for (auto& chunk : FChunks) {
    for (size_t k = 0; k < chunk->Where.size(); ++k) {
      if (!chunk->IsKept(k)) continue;
      const String text = DecodeTextPieces(chunk->KeptBytes(k), old, nullptr);
      // Built before Release, which empties the slot the bytes come from. FFileFormat must already
      // hold the new encoding, since ValueOfBytes decodes with it.
      const TLineValue value = ValueOfBytes(EncodeText(text, Value.Encoding));
      chunk->Release(k);
      chunk->Where[k] = chunk->Store(value);
      chunk->Meta[k] = uint32_t(value.Length) << 1 | (chunk->Meta[k] & 1);
      kept = true;
    }
    chunk->Recount();
  }
  if (kept) RebuildTree();
}

// What is needed to put the line back exactly: its text, or its file bytes if it is kept, and its
// own break. Properties and the wrap flag are not part of it.
TScrMemoStrings::TLineState TScrMemoStrings::LineState(int Index) const {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  int l;
  const TChunk& chunk = ChunkOf(Index, l);
  const size_t local = size_t(l);
  const TLineBreak lineBreak = chunk.Breaks.empty() ? lbFile : TLineBreak(chunk.Breaks[local]);
  if (chunk.IsKept(local)) return {chunk.KeptBytes(local), lineBreak};
  return {chunk.LineString(local), lineBreak};
}

// Bytes are judged again by the present encoding and tab size; a string is taken as plain text as
// it stands.
TScrMemoStrings::TLineValue TScrMemoStrings::ValueOfState(const TLineState& State) const {
  if (const auto* text = std::get_if<String>(&State.Content))
    return {*text, {}, int(text->size())};
  return ValueOfBytes(std::get<QByteArray>(State.Content));
}

void TScrMemoStrings::SetBreak(int Index, TLineBreak Break) {
  int l;
  TChunk& chunk = ChunkOf(Index, l);
  // Nothing to store: without the array the line has the file's break already.
  if (chunk.Breaks.empty() && Break == lbFile) return;
  if (chunk.Breaks.empty()) chunk.Breaks.resize(chunk.Meta.size(), lbFile);
  chunk.Breaks[size_t(l)] = Break;
}

void TScrMemoStrings::SetLineState(int Index, const TLineState& State) {
  // An equal content is not stored again, so a change of the break alone fires no event.
  if (LineState(Index).Content != State.Content) Replace(Index, ValueOfState(State));
  SetBreak(Index, State.Break);
}

void TScrMemoStrings::InsertLineState(int Index, const TLineState& State) {
  if (Index < 0 || Index > FCount) IndexError(Index);
  if (FMemo) FMemo->LinkClearSelection();
  InsertValue(Index, ValueOfState(State));
  SetBreak(Index, State.Break);
  if (FMemo) {
    FMemo->LinkReclampCaret();
    FMemo->LinkShiftMarkers(Index, 1);
    FMemo->LinkRepaint();
  }
}

template <class TStore>
void TScrMemoStrings::ReplaceWith(int Index, int Length, TStore Store) {
  if (FMemo && FLockCount == 0 && OnChanging) OnChanging(this);
  // Looked up after OnChanging, so that the place found is the one the handler left.
  int c, l;
  Locate(Index, c, l);
  TChunk& chunk = *FChunks[size_t(c)];
  const size_t local = size_t(l);
  const int oldLength = chunk.Length(local);
  // Release, Store, Meta, repack, in this order. Release needs the old length, and frees room at
  // the pool's end for Store: a last text of 10 bytes at offset 100 is cut off, and 11 new bytes
  // go to 100 again. Repacking needs the new length.
  chunk.Release(local);
  chunk.Where[local] = Store(chunk);
  const int newLength = Length;
  chunk.Meta[local] = uint32_t(newLength) << 1 | (chunk.Meta[local] & 1);
  chunk.RepackIfWasteful();
  chunk.Chars += newLength - oldLength;
  if (newLength >= chunk.MaxLength) {
    chunk.MaxLength = newLength;
  } else if (oldLength == chunk.MaxLength) {
    chunk.MaxLength = 0;
    for (const uint32_t m : chunk.Meta) chunk.MaxLength = std::max(chunk.MaxLength, int(m >> 1));
  }
  UpdateNode(c);
  if (FMemo) FMemo->LinkLineChanged(Index);
  Changed();
}

void TScrMemoStrings::Replace(int Index, const TLineValue& Value) {
  if (Value.Kept.isNull()) {
    ReplaceText(Index, Value.Text);
    return;
  }
  ReplaceWith(Index, Value.Length, [&](TChunk& Chunk) { return Chunk.Store(Value); });
}

void TScrMemoStrings::ReplaceText(int Index, const String& Text) {
  ReplaceWith(Index, int(Text.size()), [&](TChunk& Chunk) { return Chunk.Store(Text); });
}

TObject* TScrMemoStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= FCount) return nullptr;
  const TLineProp* prop = GetLineProp(Index);
  return prop ? prop->FObject : nullptr;
}

void TScrMemoStrings::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= FCount) return;
  int l;
  TChunk& chunk = ChunkOf(Index, l);
  // Clearing an object that was never set makes no record.
  if (!AObject && !chunk.Prop(size_t(l))) return;
  std::unique_ptr<TLineProp>& prop = chunk.PropSlot(size_t(l));
  if (!prop) prop = std::make_unique<TLineProp>();
  // The pointer is only held: deleting the record does not delete the object.
  prop->FObject = AObject;
}

// Brackets nest, and an end without a beginning is ignored, so the count cannot fall below zero.
void TScrMemoStrings::SetUpdateState(bool Updating) {
  // An update bracket only stops painting; it fires no change events, not even at its end.
  if (Updating) ++FLockCount;
  else if (FLockCount > 0) --FLockCount;
}

void TScrMemoStrings::Changed() {
  if (FLockCount > 0) return;
  if (OnMemoChange) OnMemoChange(this);
  if (OnChange) OnChange(this);
}

// Without a memo the text becomes one line as it is, breaks included; with one it has its tabs
// expanded and is split. The index returned is that of the last line added.
int TScrMemoStrings::Add(const String& S) {
  if (!FMemo) return AddObject(S, nullptr);
  return AddLines(ExpandTabs(S, FMemo->LinkTabSize()), false);
}

int TScrMemoStrings::AddFileText(const String& S) {
  if (!FMemo) return AddValue(ValueOfText(S), nullptr);
  return AddLines(S, true);
}

// Removes every LF and splits at CR, so "a\r\nb" gives two lines and "a\nb" the single line "ab".
// Text ending in CR adds an empty last line, and an empty text adds one empty line.
int TScrMemoStrings::AddLines(String Text, bool KeepTabs) {
  Text.remove(u'\n');
  const auto add = [&](const String& line) {
    return AddValue(KeepTabs ? ValueOfText(line) : TLineValue{line, {}, int(line.size())},
                    nullptr);
  };
  qsizetype from = 0;
  for (;;) {
    const qsizetype cr = Text.indexOf(u'\r', from);
    if (cr < 0) break;
    add(Text.mid(from, cr - from));
    from = cr + 1;
  }
  return add(from == 0 ? Text : Text.mid(from));
}

int TScrMemoStrings::AddObject(const String& S, TObject* AObject) {
  return AddValue({S, {}, int(S.size())}, AObject);
}

int TScrMemoStrings::AddValue(const TLineValue& Value, TObject* AObject) {
  if (FMemo && FLockCount == 0 && OnChanging) OnChanging(this);
  std::unique_ptr<TLineProp> prop;
  // With FNoObjCreate set the object is dropped and the line gets no record.
  if (AObject && !FNoObjCreate) {
    prop = std::make_unique<TLineProp>();
    prop->FObject = AObject;
  }
  InsertLine(FCount, Value, std::move(prop));
  Changed();
  return FCount - 1;
}

// Takes one line of shown text and does not look for breaks; InsertLines has split it by then.
void TScrMemoStrings::DoInsert(int Index, const String& S) {
  if (Index < 0 || Index > FCount) IndexError(Index);
  const String text = FMemo ? ExpandTabs(S, FMemo->LinkTabSize()) : S;
  InsertValue(Index, {text, {}, int(text.size())});
}

void TScrMemoStrings::InsertValue(int Index, const TLineValue& Value) {
  if (FMemo) {
    FMemo->LinkLineChanged(Index);
    FMemo->LinkShiftBookmarks(Index, 1);
  }
  InsertLine(Index, Value, nullptr);
  Changed();
}

void TScrMemoStrings::Insert(int Index, const String& S) { InsertLines(Index, S, false); }

void TScrMemoStrings::InsertFileText(int Index, const String& S) {
  InsertLines(Index, S, true);
}

// Splits at CR LF pairs only, unlike AddLines; a lone CR or LF stays in its line. Each piece goes
// one line below the one before.
void TScrMemoStrings::InsertLines(int Index, const String& S, bool KeepTabs) {
  if (Index < 0 || Index > FCount) IndexError(Index);
  if (FMemo) FMemo->LinkClearSelection();
  int at = Index;
  const auto insert = [&](const String& line) {
    if (KeepTabs) InsertValue(at++, ValueOfText(line));
    else DoInsert(at++, line);
  };
  qsizetype from = 0;
  for (;;) {
    const qsizetype br = S.indexOf(QLatin1String("\r\n"), from);
    if (br < 0) break;
    insert(S.mid(from, br - from));
    from = br + 2;
  }
  insert(from == 0 ? S : S.mid(from));
  if (FMemo) {
    FMemo->LinkReclampCaret();
    // Markers move once, by the number of lines put in: at has advanced by one for each.
    FMemo->LinkShiftMarkers(Index, at - Index);
    FMemo->LinkRepaint();
  }
}

// With a memo the deletion is the memo's to carry out. FDeleting is set meanwhile, so that a call
// of Delete from within it removes the line here instead of going round again; it is reset on
// leaving, also by an exception.
void TScrMemoStrings::Delete(int Index) {
  if (Index < 0 || Index >= FCount) return;
  if (FMemo && !FDeleting) {
    auto deleting = ScopedValue(FDeleting, true);
    FMemo->LinkDeleteLine(Index);
    return;
  }
  DeleteLineOnly(Index);
}

void TScrMemoStrings::DeleteLineOnly(int Index) {
  if (Index < 0 || Index >= FCount) return;
  if (FMemo && FLockCount == 0 && OnChanging) OnChanging(this);
  RemoveLine(Index);
  Changed();
}

void TScrMemoStrings::Clear() {
  // The memo is told while the old lines are still there.
  if (FMemo) FMemo->LinkCleared();
  ClearLines();
  Changed();
}

void TScrMemoStrings::FreeLineProps() {
  // An empty array means no properties; it is made again when a line next needs one.
  for (auto& chunk : FChunks) chunk->Props.clear();
}

// The bracket holds back the events of the single lines, and its end fires none, so one Changed
// follows it. Inside an outer bracket that one is silent too.
void TScrMemoStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  UpdateBlock(*this, [&] {
    const int tab = FMemo ? FMemo->LinkTabSize() : 0;
    for (int i = 0; i < Strings->Count(); ++i) {
      const String s = Strings->Strings(i);
      AddObject(FMemo ? ExpandTabs(s, tab) : s, Strings->Objects(i));
    }
  });
  Changed();
}

void TScrMemoStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (!source) {
    TStrings::Assign(Source);
    return;
  }
  // Assigning to itself would clear the lines before they could be copied.
  if (source == this) return;
  UpdateBlock(*this, [this] {
    if (FMemo) FMemo->LinkCleared();
    ClearLines();
  });
  // Fires the one change event for clearing and filling together. Texts and objects are copied;
  // the file format stays.
  AddStrings(source);
}

// ---- per-line state --------------------------------------------------------------------------

TLineProp* TScrMemoStrings::GetLineProp(int Index) const {
  if (Index < 0 || Index >= FCount) return nullptr;
  int l;
  return ChunkOf(Index, l).Prop(size_t(l));
}

// Takes ownership of Prop in every case, and so deletes it when the index is out of range.
void TScrMemoStrings::SetLineProp(int Index, TLineProp* Prop) {
  if (Index < 0 || Index >= FCount) {
    delete Prop;
    return;
  }
  int l;
  TChunk& chunk = ChunkOf(Index, l);
  if (!Prop && !chunk.Prop(size_t(l))) return;
  std::unique_ptr<TLineProp>& slot = chunk.PropSlot(size_t(l));
  // Setting the record a line already has must do nothing: reset with the same pointer would
  // delete it and leave the slot pointing to it.
  if (slot.get() != Prop) slot.reset(Prop);
}

TLineProp* TScrMemoStrings::CreateLineProp(int Index) {
  if (Index < 0 || Index >= FCount) IndexError(Index);
  int l;
  std::unique_ptr<TLineProp>& slot = ChunkOf(Index, l).PropSlot(size_t(l));
  if (!slot) slot = std::make_unique<TLineProp>();
  return slot.get();
}

bool TScrMemoStrings::IsWrapped(int Index) const {
  return Index >= 0 && Index < FCount && WrappedAt(Index);
}

void TScrMemoStrings::SetWrapped(int Index, bool Value) {
  if (Index < 0 || Index >= FCount) return;
  int c, l;
  Locate(Index, c, l);
  TChunk& chunk = *FChunks[size_t(c)];
  if (chunk.IsWrapped(size_t(l)) == Value) return;
  // The flag is known to differ here, so flipping bit 0 sets it and leaves the length above it
  // alone.
  chunk.Meta[size_t(l)] ^= 1;
  chunk.Wrapped += Value ? 1 : -1;
  UpdateNode(c);
}

int TScrMemoStrings::LineLength(int Index) const {
  if (Index < 0 || Index >= FCount) return 0;
  int c, l;
  Locate(Index, c, l);
  return int(FChunks[size_t(c)]->Meta[size_t(l)] >> 1);
}

// ---- sums -----------------------------------------------------------------------------------

int TScrMemoStrings::MaxLength() const { return FTree[1].MaxLength; }

// Counts two characters for each break. Lines of 10, 5 and 7 characters, the second a continuation
// of the first, give 22 + 2 * (3 - 1 - 1) = 24.
int64_t TScrMemoStrings::TextLength() const {
  if (FCount == 0) return 0;
  // A break before every line but the first, except before continuation lines.
  const int continuations = FTree[1].Wrapped - (WrappedAt(0) ? 1 : 0);
  return FTree[1].Chars + 2 * int64_t(FCount - 1 - continuations);
}

int TScrMemoStrings::WrappedBefore(int Index) const {
  int64_t chars;
  int wrapped;
  SumsBefore(Index, chars, wrapped);
  return wrapped;
}

int64_t TScrMemoStrings::TextFromPos(int X, int Y) const {
  if (FCount == 0 || Y < 0) return 0;
  if (Y >= FCount) return TextLength();
  int64_t chars;
  int wrapped;
  SumsBefore(Y, chars, wrapped);
  const int first = WrappedAt(0) ? 1 : 0;
  const int continuations = wrapped + (WrappedAt(Y) ? 1 : 0) - first;  // among lines 1..Y
  const int length = LineLength(Y);
  return chars + 2 * int64_t(Y - continuations) + std::clamp(X, 0, length);
}

void TScrMemoStrings::PosFromText(int64_t TextPos, int& X, int& Y) const {
  X = 0;
  Y = 0;
  const int64_t total = TextLength();
  if (TextPos < 0 || TextPos > total || FCount == 0) return;
  if (TextPos == total) {
    // The end of the text is the end of its last line, where a caret can stand.
    Y = FCount - 1;
    X = LineLength(Y);
    return;
  }
  // Each line weighs its length plus 2 unless it is a continuation; the weights before line Y
  // exceed its start offset by at most 2, so the last line whose weights fit under
  // TextPos + 2 (less 2 when line 0 is flagged) is the answer or lies just above it.
  const int64_t limit = TextPos + 2 - (WrappedAt(0) ? 2 : 0);
  size_t node = 1;
  int64_t weight = 0;
  int line = 0;
  while (node < size_t(FLeaves)) {
    const TNode& left = FTree[2 * node];
    const TNode& right = FTree[2 * node + 1];
    const int64_t w = left.Chars + 2 * int64_t(left.Lines - left.Wrapped);
    // Without the test for lines on the right, the descent could end in a spare leaf that has no
    // chunk.
    if (right.Lines > 0 && weight + w <= limit) {
      weight += w;
      line += left.Lines;
      node = 2 * node + 1;
    } else {
      node = 2 * node;
    }
  }
  const TChunk& chunk = *FChunks[node - size_t(FLeaves)];
  for (const uint32_t m : chunk.Meta) {
    const int64_t w = (m >> 1) + ((m & 1) ? 0 : 2);
    if (weight + w > limit) break;
    weight += w;
    ++line;
  }
  // When all the weights fit, the count runs one past the last line.
  line = std::min(line, FCount - 1);
  int64_t start = TextFromPos(0, line);
  while (line > 0 && start > TextPos) start = TextFromPos(0, --line);
  Y = line;
  X = int(TextPos - start);
}

// ---- text ---------------------------------------------------------------------------------

int TScrMemoStrings::RealCount() const {
  if (FCount == 0 || (FCount == 1 && LineLength(0) == 0)) return 0;
  return FCount;
}

String TScrMemoStrings::Text() const {
  String out;
  out.reserve(qsizetype(FTree[1].Chars + 2 * int64_t(FCount)));
  for (const auto& chunk : FChunks) {
    for (size_t i = 0; i < size_t(chunk->Count()); ++i) {
      out += ShownString(*chunk, i);
      out += QLatin1String("\r\n");
    }
  }
  // The loop puts a break after each line, so the last one is taken off again when the file does
  // not end with one.
  if (!TrailingLineBreak() && FCount > 0) out.chop(2);
  return out;
}

void TScrMemoStrings::SetText(const String& Value) {
  UpdateBlock(*this, [&] {
    if (FMemo) FMemo->LinkCleared();
    ClearLines();
    const int tab = FMemo ? FMemo->LinkTabSize() : 0;
    for (const String& line : SplitLines(Value))
      AddObject(FMemo ? ExpandTabs(line, tab) : line, nullptr);
  });
  Changed();
  // Fires even inside an outer update bracket, where Changed stays silent.
  if (OnSetText) OnSetText(this);
}

// ---- files ----------------------------------------------------------------------------------

void TScrMemoStrings::LoadFromFile(const String& FileName) {
  // The file is read in full before the present lines are touched.
  LoadFromBytes(ReadFileBytes(FileName));
}

// Splits the bytes into new chunks first and replaces the old ones only at the end, so an
// exception while splitting leaves the old text whole. The members still belong to the old text
// until then, hence the local format and tab size.
void TScrMemoStrings::LoadFromBytes(const QByteArray& Bytes) {
  TTextFileFormat format;
  // The loaded lines in chunks of ChunkTarget lines.
  std::vector<std::unique_ptr<TChunk>> chunks;
  QByteArray rawBytes;
  TChunk* open = nullptr;  // the last chunk, while it takes more lines
  // Gives the chunk for the next line, opening one when the last has 256. rawBytes must be set
  // before the first call, as each chunk takes its reference when made.
  auto current = [&]() __attribute__((always_inline)) -> TChunk& {
    if (!open || open->Count() >= ChunkTarget) {
      auto chunk = std::make_unique<TChunk>();
      chunk->RawBytes = rawBytes;
      chunk->Where.reserve(ChunkTarget);
      chunk->Meta.reserve(ChunkTarget);
      open = chunk.get();
      chunks.push_back(std::move(chunk));
    }
    return *open;
  };
  uint8_t fileBreak = lbFile;  // the first break found: the file's
  bool endsWithBreak = false;
  bool empty = true;
  // Without a memo, tabs stay in plain lines; -1 tells LineValue not to keep a line on their
  // account.
  const int tab = FMemo ? FMemo->LinkTabSize() : -1;

  // The break after the line just taken; a line whose break is not the file's keeps its own.
  auto noteBreak = [&](bool crlf, bool cr) {
    // In a file whose first break is CR LF, a line ending in LF alone is recorded as lbLF and is
    // saved that way again.
    const uint8_t lineBreak = crlf ? lbCRLF : cr ? lbCR : lbLF;
    if (lineBreak != fileBreak) [[unlikely]] {
      if (fileBreak == lbFile) fileBreak = lineBreak;
      else open->SetLastBreak(lineBreak);
    }
  };
  // A line that is not a view into the file's bytes: its text, or kept in its bytes.
  auto addBytes = [&](QByteArrayView line) {
    TChunk& chunk = current();
    chunk.InsertLine(size_t(chunk.Count()), LineValue(line, format.Encoding, tab), nullptr);
  };

  const bool utf16le = Bytes.size() >= 2 && Bytes[0] == '\xFF' && Bytes[1] == '\xFE';
  const bool utf16be = Bytes.size() >= 2 && Bytes[0] == '\xFE' && Bytes[1] == '\xFF';
  if (utf16le || utf16be) {
    format.Encoding = utf16le ? teUTF16LE : teUTF16BE;
    format.WriteBOM = true;
    // Lines are found in the bytes, so that a stray last byte stays with the last line.
    const auto* p = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    const auto unitAt = [&](qsizetype i) {
      return utf16le ? char16_t(p[i + 1] << 8 | p[i]) : char16_t(p[i] << 8 | p[i + 1]);
    };
    const QByteArrayView bytes(Bytes);
    // Starts after the two-byte mark and steps by whole units. No view into the bytes is possible
    // here, since a raw line needs one byte to a character.
    qsizetype start = 2;
    for (qsizetype i = 2; i + 1 < n; i += 2) {
      const char16_t c = unitAt(i);
      if (c != u'\r' && c != u'\n') continue;
      addBytes(bytes.sliced(start, i - start));
      const bool crlf = c == u'\r' && i + 3 < n && unitAt(i + 2) == u'\n';
      noteBreak(crlf, c == u'\r');
      // Steps over the LF, so that the pair ends one line and not two.
      if (crlf) i += 2;
      start = i + 2;
    }
    endsWithBreak = start == n && n > 2;
    // Only the mark is there: the text has no lines at all.
    empty = n == 2;
    // The rest after the last break, including an odd last byte.
    if (start < n) addBytes(bytes.sliced(start));
  } else {
    qsizetype begin = 0;
    if (Bytes.size() >= 3 && std::memcmp(Bytes.constData(), "\xEF\xBB\xBF", 3) == 0) {
      format.WriteBOM = true;
      begin = 3;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(Bytes.constData());
    const qsizetype n = Bytes.size();
    // A shared reference, not a copy. Raw offsets count from the start of the file, so after a
    // UTF-8 mark the first line is at 3.
    rawBytes = Bytes;
    qsizetype start = begin;
    uint8_t high = 0;
    bool hasTab = false;
    bool encodingKnown = false;
    // A line that becomes a string, or is kept in its bytes.
    auto takeString = [&](qsizetype end) __attribute__((noinline)) {
      if (high >= 0x80 && !encodingKnown) [[unlikely]] {
        // A file that is not valid UTF-8 was written in the 8-bit code page: read and write it
        // so, byte for byte, rather than saving its accented letters as UTF-8 sequences. The
        // lines before this one are plain ASCII, so that its first byte above 0x7F is the
        // file's first. (After a UTF-8 mark, a byte that is no UTF-8 keeps its line in its
        // bytes.)
        encodingKnown = true;
        // The search ends within the line, because high has shown that such a byte is there.
        qsizetype firstHigh = start;
        while (p[firstHigh] < 0x80) ++firstHigh;
        if (!format.WriteBOM && !QByteArrayView(Bytes).sliced(firstHigh).isValidUtf8())
          format.Encoding = teWindows1252;
      }
      addBytes(QByteArrayView(Bytes).sliced(start, end - start));
    };
    // Nearly every line of an NC file is a view into the bytes: that path stays in the loop.
    auto take = [&](qsizetype end) __attribute__((always_inline)) {
      if (high >= 0x80 || (hasTab && FMemo)) [[unlikely]] {
        takeString(end);
      } else {
        TChunk& chunk = current();
        chunk.Where.push_back(uint64_t(start) << 2 | lkRaw);
        chunk.Meta.push_back(uint32_t(end - start) << 1);
        if (!chunk.Breaks.empty()) chunk.Breaks.push_back(lbFile);
      }
      high = 0;
      hasTab = false;
    };
    // The bytes that are not plain (a line break, a tab, a byte above 0x7F) of each block of 64
    // are found at once as the bits of a mask; the loop then goes from one to the next, and an
    // NC line costs its two breaks rather than a step per byte or per word.
    const auto isSpecial = [](uint8_t b) { return b == '\r' || b == '\n' || b == '\t' || b >= 0x80; };
    for (qsizetype base = begin; base < n; base += 64) {
      uint64_t special = 0;
#if defined(__SSE2__)
      if (n - base >= 64) {
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                      tabs = _mm_set1_epi8('\t');
        for (int k = 0; k < 4; ++k) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + base + 16 * k));
          // The mask takes the top bit of each byte. A matching comparison sets it, and v itself
          // is added as it is because its own top bit marks the bytes from 0x80 up.
          const unsigned bits = unsigned(_mm_movemask_epi8(
              _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                           _mm_or_si128(_mm_cmpeq_epi8(v, tabs), v))));
          special |= uint64_t(bits) << (16 * k);
        }
      } else
#endif
      {
        // Builds the same mask byte by byte where fewer than 64 bytes are left, so nothing past
        // the end is read; without SSE2 it does every block.
        const qsizetype count = std::min<qsizetype>(64, n - base);
        for (qsizetype k = 0; k < count; ++k)
          special |= uint64_t(isSpecial(p[base + k])) << k;
      }
      // Takes the lowest set bit and then clears it: with bits 2 and 4 set, i is base + 2, then
      // base + 4.
      for (; special; special &= special - 1) {
        const qsizetype i = base + std::countr_zero(special);
        const uint8_t b = p[i];
        if (b != '\r' && b != '\n') {
          high |= b;
          hasTab |= b == '\t';
          continue;
        }
        // Holds across blocks too: when the CR is the last byte of one block, start already lies
        // past the LF that opens the next.
        if (i < start) continue;  // the LF of a CR LF, taken with the CR
        take(i);
        const bool crlf = b == '\r' && i + 1 < n && p[i + 1] == '\n';
        noteBreak(crlf, b == '\r');
        start = i + (crlf ? 2 : 1);
      }
    }
    endsWithBreak = start == n && n > begin;
    empty = n == begin;
    // The last line has no break; high and hasTab still describe it.
    if (start < n) take(n);
  }
  if (fileBreak != lbFile) format.LineBreak = LineBreakText(fileBreak);
  // An empty file counts as ending with a break, so lines typed into it later are each saved with
  // one.
  format.TrailingLineBreak = empty || endsWithBreak;

  if (FMemo) FMemo->LinkBeforeLoad();
  BeginUpdate();
  ClearLines();
  for (auto& chunk : chunks) {
    // The lines were added without counting, so each chunk's totals must be made before the tree
    // sums them.
    chunk->Recount();
    FCount += chunk->Count();
  }
  FChunks = std::move(chunks);
  FTabbedTabSize = tab;
  RebuildTree();
  EndUpdate();
  // Set before the memo reads the new lines, since kept ones are decoded by this encoding. With a
  // memo, LinkAfterLoad takes the place of the change event.
  FFileFormat = format;
  if (FMemo) FMemo->LinkAfterLoad();
  else Changed();
}

// Writes the lines in order. Kept lines go out as the bytes they hold, plain ones are copied or
// encoded. Tabs shown as blanks are thus saved as tabs.
QByteArray TScrMemoStrings::SaveToBytes() const {
  const TTextFileFormat& f = FFileFormat;
  QByteArray out;
  const int unit = f.Encoding == teUTF16LE || f.Encoding == teUTF16BE ? 2 : 1;
  // An estimate that spares growth for plain text: one or two bytes to a character, the breaks,
  // and room for the mark. Longer encodings just make the array grow.
  out.reserve(qsizetype((FTree[1].Chars + int64_t(FCount) * f.LineBreak.size()) * unit + 4));
  AdviseHugePages(out.data(), size_t(out.capacity()));
  if (f.WriteBOM) out += ByteOrderMark(f.Encoding);
  // Indexed by a line's break code, so the order must follow the values lbFile, lbCRLF, lbLF and
  // lbCR. Encoding them once saves doing it for each line.
  const QByteArray lineBreaks[] = {EncodeText(f.LineBreak, f.Encoding),
                                   EncodeText(LineBreakText(lbCRLF), f.Encoding),
                                   EncodeText(LineBreakText(lbLF), f.Encoding),
                                   EncodeText(LineBreakText(lbCR), f.Encoding)};
  int written = 0;
  for (const auto& chunk : FChunks) {
    for (size_t k = 0; k < size_t(chunk->Count()); ++k) {
      const uint64_t where = chunk->Where[k];
      const uint64_t kind = where & KindMask;
      if (unit == 1 && (kind == lkRaw || kind == lkNarrow)) {
        // Plain ASCII: the same bytes in UTF-8 and in the 8-bit code page.
        const char* pool = kind == lkRaw ? chunk->RawBytes.constData() : chunk->Narrow.data();
        out.append(pool + (where >> 2), chunk->Length(k));
      } else if (kind == lkKept) {
        out += chunk->KeptBytes(k);
      } else {
        out += EncodeText(chunk->LineString(k), f.Encoding);
      }
      // Three lines without a trailing break get breaks after the first two only; the last line's
      // own break is then left out.
      if (++written < FCount || f.TrailingLineBreak)
        out += lineBreaks[chunk->Breaks.empty() ? uint8_t(lbFile) : chunk->Breaks[k]];
    }
  }
  return out;
}

void TScrMemoStrings::SaveToFile(const String& FileName) {
  if (FMemo) FMemo->LinkBeforeSave();
  try {
    // The whole content is built before the file is written, so a failure in encoding does not
    // touch the file.
    WriteFileAtomic(FileName, SaveToBytes());
  } catch (...) {
    // The memo hears of the failure before the exception goes on to the caller, so each save it
    // was told of also ends for it.
    if (FMemo) FMemo->LinkAfterSave(false);
    throw;
  }
  if (FMemo) FMemo->LinkAfterSave(true);
}

}  // namespace orv
