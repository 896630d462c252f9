/*
 * Holds ordered lists of text lines, each with an optional object, and converts them to and from
 * joined text, delimited text and encoded bytes. The base class builds its operations on a few
 * virtual calls such as Get, Insert and Delete, which the list class overrides with real storage.
 * That storage is either FStrings or the packed FPacked, and edits to single lines unpack it
 * first; FObjects is empty or runs parallel to the lines. Edits call Changing before and Changed
 * after, and both stay silent while the update count is above zero. Loading decodes bytes,
 * remembers their encoding and hands the text to SetText; saving without a given encoding uses the
 * remembered one.
 */
#include "platform/classes/strings.h"

#include "platform/classes/streams.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/process_vars.h"
#include "platform/rtl/scope_guard.h"
#include "platform/rtl/sysutils.h"

#include <QStringList>

#include <algorithm>
#include <climits>

namespace orv {

ORV_IMPLEMENT_CLASS(TStrings, "Classes")
// The change events are published so that scripts can bind routines to them.
ORV_IMPLEMENT_PUBLISHED(TStringList, "Classes", ORV_PROPERTY(OnChange, OnChange, OnChange),
                        ORV_PROPERTY(OnChanging, OnChanging, OnChanging))

// ---- TStrings ------------------------------------------------------------------------------

void TStrings::Error(const char* Format, int Data) {
  throw EStringListError(QString::fromLatin1(Format).arg(Data));
}

void TStrings::IndexError(int Index) { Error("List index out of bounds (%1)", Index); }

int TStrings::Add(const String& S) {
  int index = Count();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

int TStrings::AddPair(const String& Name, const String& Value) {
  return Add(Name + FNameValueSeparator + Value);
}

void TStrings::AddStrings(TStrings* Strings) {
  UpdateBlock(*this, [&] {
    // Counted once: a list given its own lines adds them once instead of without end.
    const int count = Strings->Count();
    // The objects travel with their lines as pointers; nothing is cloned.
    for (int i = 0; i < count; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  });
}

void TStrings::AddStrings(const QStringList& Strings) {
  UpdateBlock(*this, [&] {
    for (const String& s : Strings) Add(s);
  });
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Put(int Index, const String& S) {
  // The object is fetched first because Delete removes it together with the line.
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

// The base class stores no objects: reading gives null and PutObject ignores what it is given.
TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

void TStrings::Exchange(int Index1, int Index2) {
  UpdateBlock(*this, [&] {
    // The first line and its object are saved because the Put below overwrites them before they
    // reach the second place.
    String s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  });
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  UpdateBlock(*this, [&] {
    String s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    // The object is detached before Delete, which in a list that owns its objects would free the
    // one about to be inserted again.
    PutObject(CurIndex, nullptr);
    Delete(CurIndex);
    // NewIndex refers to the list after the removal: moving 0 to 2 in A, B, C leaves B, C, then
    // inserts A at 2, giving B, C, A.
    InsertObject(NewIndex, s, o);
  });
}

int TStrings::CompareStrings(const String& S1, const String& S2) const {
  return AnsiCompareText(S1, S2);
}

int TStrings::IndexOf(const String& S) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  for (int i = 0; i < Count(); ++i) {
    String s = Get(i);
    qsizetype p = s.indexOf(FNameValueSeparator);
    // Lines without a separator are passed over, and only the first separator splits a line: with
    // = as separator, a=b=c has the name a.
    if (p >= 0 && CompareStrings(s.left(p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0; i < Count(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Lines are compared exactly, not with CompareStrings, so case matters here even where IndexOf
// ignores it. Objects are not compared.
bool TStrings::Equals(TStrings* Strings) const {
  if (Count() != Strings->Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

QStringList TStrings::ToStringList() const {
  QStringList result;
  result.reserve(Count());
  for (int i = 0; i < Count(); ++i) result.append(Get(i));
  return result;
}

void TStrings::BeginUpdate() {
  // Called while the count is still 0, because TStringList::Changing fires only then. Nested calls
  // just raise the count.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  // Lowered before the test so that the count is already 0 when SetUpdateState(false) leads to
  // Changed, which would otherwise stay silent.
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

String TStrings::Names(int Index) const {
  String s = Get(Index);
  qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.left(p) : String();
}

String TStrings::Values(const String& Name) const {
  int i = IndexOfName(Name);
  // An empty result can mean a missing name as well as a line with nothing after the separator.
  return i >= 0 ? ValueFromIndex(i) : String();
}

void TStrings::SetValues(const String& Name, const String& Value) {
  int i = IndexOfName(Name);
  // An empty value removes the line instead of storing a name with nothing after it; if the name
  // is missing too, nothing happens.
  if (!Value.isEmpty()) {
    if (i < 0) i = Add(String());
    Put(i, Name + FNameValueSeparator + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

String TStrings::ValueFromIndex(int Index) const {
  if (Index < 0) return {};
  String s = Get(Index);
  qsizetype p = s.indexOf(FNameValueSeparator);
  return p >= 0 ? s.mid(p + 1) : String();
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  if (!Value.isEmpty()) {
    // A negative index appends a line with an empty name, so with = as separator the value x
    // becomes the line =x.
    if (Index < 0) Index = Add(String());
    Put(Index, Names(Index) + FNameValueSeparator + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

String TStrings::Text() const { return JoinedText(); }

String TStrings::JoinedText() const {
  String result;
  int n = Count();
  for (int i = 0; i < n; ++i) {
    result += Get(i);
    // With CR LF as the break, the lines A and B give A CR LF B, and one more CR LF at the end
    // when FTrailingLineBreak is set.
    if (FTrailingLineBreak || i + 1 < n) result += FLineBreak;
  }
  return result;
}

void TStrings::SetText(const String& Value) {
  UpdateBlock(*this, [&] {
    Clear();
    const QChar* p = Value.constData();
    const QChar* end = p + Value.size();
    const bool usualBreak = FLineBreak == QLatin1String("\r\n");
    // A list class may take the whole text at once. Clear has to run first, since TStringList
    // declines unless it is empty. The return leaves only the lambda.
    if (usualBreak && SetSplitText(Value)) return;
    if (usualBreak) {
      // The usual break: CR LF, LF and CR all end a line. Counting the lines first saves the
      // slack of a growing list, a third of it on a large script.
      qsizetype lines = 1;
      // A CR directly before an LF is not counted, so the pair counts once. Starting from 1 covers
      // a last line without a break; a text that does end in a break merely reserves one slot too
      // many.
      for (const QChar* q = p; q < end; ++q)
        if (*q == QLatin1Char('\n') ||
            (*q == QLatin1Char('\r') && (q + 1 == end || q[1] != QLatin1Char('\n'))))
          ++lines;
      if (lines <= INT_MAX) SetCapacity(int(lines));
      // The lines share one block, each ended by a NUL there as it would be in a block of its
      // own: a large script is a million short lines, and a block per line costs more than its
      // text. A line that is changed gets a block of its own, as any shared string does.
      String block(Value.size() + 1, Qt::Uninitialized);
      // Each line needs its length plus one NUL. A break supplies at least one character for that,
      // and only the last line may lack a break, hence the one extra character: a LF b is 3 long
      // and fills 4 as a NUL b NUL.
      QChar* out = block.data();
      auto* header = block.data_ptr().d_ptr();
      const auto* from = reinterpret_cast<const char16_t*>(p);
      const auto* const fromEnd = reinterpret_cast<const char16_t*>(end);
      while (from < fromEnd) {
        const char16_t* start = from;
        const char16_t* stop = TTextLines::NextLine(from, fromEnd);
        const qsizetype length = stop - start;
        std::copy(start, stop, reinterpret_cast<char16_t*>(out));
        out[length] = QChar(0);
        // Each line holds its own reference to the shared block. The DataPointer built below takes
        // one over without adding it, so without this the block would be freed while lines still
        // point into it.
        header->ref();
        Add(String(String::DataPointer(header, reinterpret_cast<char16_t*>(out), length)));
        out += length + 1;
      }
    } else if (!Value.isEmpty()) {
      qsizetype pos = 0;
      while (pos < Value.size()) {
        // An empty break makes the whole text one line; searching for an empty string would match
        // at pos and not advance. With | as the break, a|b| gives a and b, with no empty line
        // after the last break.
        qsizetype next = FLineBreak.isEmpty() ? -1 : Value.indexOf(FLineBreak, pos);
        if (next < 0) {
          Add(Value.mid(pos));
          break;
        }
        Add(Value.mid(pos, next - pos));
        pos = next + FLineBreak.size();
      }
    }
  });
}

String TStrings::CommaText() const {
  return JoinDelimited(QLatin1Char(','), QLatin1Char('"'));
}

void TStrings::SetCommaText(const String& Value) {
  // SetDelimitedText reads both fields, so they are replaced for the length of the call. The
  // guards must be named variables, as unnamed temporaries would end before the call is made.
  auto delimiter = ScopedValue(FDelimiter, QLatin1Char(','));
  auto quote = ScopedValue(FQuoteChar, QLatin1Char('"'));
  SetDelimitedText(Value);
}

namespace {
// NUL is left out because the parser below uses it to stand for the end of the text; its
// blank-skipping loops stop there.
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }
}  // namespace

String TStrings::DelimitedText() const { return JoinDelimited(FDelimiter, FQuoteChar); }

String TStrings::JoinDelimited(QChar Delimiter, QChar Quote) const {
  int n = Count();
  // A single empty line is written as two quote characters, since empty text would be read back as
  // a list with no lines.
  if (n == 1 && Get(0).isEmpty()) return String(2, Quote);
  String result;
  for (int i = 0; i < n; ++i) {
    String s = Get(i);
    // The text is read up to an embedded NUL, as the platform's scan of it does.
    bool quote = false;
    for (QChar c : s) {
      if (c.unicode() == 0) break;
      if (c == Quote || c == Delimiter || (!FStrictDelimiter && IsBlank(c))) {
        quote = true;
        break;
      }
    }
    if (i > 0) result += Delimiter;
    // With a comma and double quotes, the lines a b and c become "a b",c. Under FStrictDelimiter a
    // blank needs no quotes, and the result is a b,c.
    result += quote ? AnsiQuotedStr(s, Quote) : s;
  }
  return result;
}

void TStrings::SetDelimitedText(const String& Value) {
  // Text after an embedded NUL is not read, as on the platform.
  qsizetype nul = Value.indexOf(QChar(0));
  const String text = nul >= 0 ? Value.left(nul) : Value;
  const qsizetype size = text.size();
  auto at = [&](qsizetype i) { return i < size ? text[i] : QChar(0); };
  UpdateBlock(*this, [&] {
    Clear();
    qsizetype p = 0;
    if (!FStrictDelimiter)
      while (IsBlank(at(p))) ++p;
    while (p < size) {
      String s;
      // A quote character matters only at the start of a field; inside bare text it is kept like
      // any other character.
      if (at(p) == FQuoteChar) {
        s = AnsiExtractQuotedStr(text, p, FQuoteChar);
      } else {
        // Unless FStrictDelimiter is set, a blank ends a field as the delimiter does: a b,c gives
        // the three lines a, b and c, while strict parsing gives a b and c.
        qsizetype start = p;
        while (p < size && (FStrictDelimiter || at(p).unicode() > ' ') && at(p) != FDelimiter) ++p;
        s = text.mid(start, p - start);
      }
      Add(s);
      if (!FStrictDelimiter)
        while (IsBlank(at(p))) ++p;
      if (p < size && at(p) == FDelimiter) {
        // A delimiter at the very end stands for one more, empty field: a, gives a and an empty
        // line. The loop would end without adding it.
        if (p + 1 == size) Add(String());
        do {
          ++p;
        } while (!FStrictDelimiter && IsBlank(at(p)));
      }
    }
  });
}

namespace {
// The system code page when it is not UTF-8, else 0.
int AnsiCodePage() {
  const int codePage = ProcessVars().DefaultSystemCodePage;
  return codePage == 65001 ? 0 : codePage;
}
}  // namespace

void TStrings::SetDefaultEncoding(std::optional<TTextEncoding> Value) {
  FDefaultEncoding = Value;
  // Once something has been loaded, its encoding is kept for saving and a new default affects only
  // later loads.
  if (!FLoadedEncoding) SetEncoding(Value.value_or(teUTF8), FEncodingBOM);
}

int TStrings::EncodingCodePage() const {
  // After a load, the code page that load used counts, even if 0. Before one, an explicit default
  // rules out the system code page.
  if (FLoadedEncoding) return FLoadedCodePage;
  return FDefaultEncoding ? 0 : AnsiCodePage();
}

void TStrings::Load(QByteArrayView Bytes) {
  TDecodedText decoded = DecodeText(Bytes);
  int codePage = 0;
  // A byte order mark outranks both the default and the system code page. Without one, a default
  // other than UTF-8 decodes the bytes again, and with no default the system code page does, if it
  // is not UTF-8.
  if (!decoded.HasBOM && FDefaultEncoding && *FDefaultEncoding != teUTF8) {
    decoded.Text = DecodeText(Bytes, *FDefaultEncoding);
    decoded.Encoding = *FDefaultEncoding;
  } else if (!decoded.HasBOM && !FDefaultEncoding && AnsiCodePage() != 0) {
    codePage = AnsiCodePage();
    decoded.Text = DecodeCodePage(Bytes, codePage);
  }
  // The encoding is recorded before SetText, which can fire the change events, so a handler that
  // saves the list uses the encoding of the new text.
  FEncoding = decoded.Encoding;
  FEncodingBOM = decoded.HasBOM;
  FLoadedEncoding = decoded.Encoding;
  FLoadedCodePage = codePage;
  SetText(decoded.Text);
}

QByteArray TStrings::EncodedText() const {
  const int codePage = EncodingCodePage();
  return codePage != 0 ? EncodeCodePage(Text(), codePage)
                       : EncodeText(Text(), FEncoding, FEncodingBOM);
}

void TStrings::LoadFromFile(const String& FileName) { Load(ReadFileBytes(FileName)); }

void TStrings::LoadFromStream(TStream* Stream) {
  // Reads from the current position to the end without rewinding, unlike
  // TMemoryStream::LoadFromStream.
  int64_t size = Stream->Size() - Stream->Position();
  Load(Stream->ReadBytes(size > 0 ? size : 0));
}

void TStrings::SaveToFile(const String& FileName) const {
  WriteFileAtomic(FileName, EncodedText());
}

void TStrings::SaveToFile(const String& FileName, TTextEncoding Encoding, bool WriteBOM) const {
  // The encoding given applies to this save only; the one remembered from loading is left as it
  // is.
  WriteFileAtomic(FileName, EncodeText(Text(), Encoding, WriteBOM));
}

void TStrings::SaveToStream(TStream* Stream) const { Stream->WriteBytes(EncodedText()); }

void TStrings::SaveToStream(TStream* Stream, TTextEncoding Encoding, bool WriteBOM) const {
  Stream->WriteBytes(EncodeText(Text(), Encoding, WriteBOM));
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = Is<TStrings>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Assigning a list to itself must stop here, because Clear would empty the source before it is
  // copied.
  if (source == this) return;
  UpdateBlock(*this, [&] {
    Clear();
    // The formatting settings come along with the lines, but the encoding fields do not.
    FNameValueSeparator = source->FNameValueSeparator;
    FQuoteChar = source->FQuoteChar;
    FDelimiter = source->FDelimiter;
    FLineBreak = source->FLineBreak;
    FStrictDelimiter = source->FStrictDelimiter;
    FTrailingLineBreak = source->FTrailingLineBreak;
    AddStrings(source);
  });
}

// ---- TStringList ---------------------------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are dropped first, so nothing that happens while the objects are freed can call
  // one with a list being destroyed.
  OnChange = {};
  OnChanging = {};
  FreeObjects(FObjects);
}

void TStringList::FreeObjects(std::vector<TObject*>& AObjects) {
  if (FOwnsObjects)
    for (TObject* object : AObjects)
      if (object) object->Free();
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int index = Count();
  // In a sorted list Find sets index to where S belongs, whether or not it is there; in an
  // unsorted one it is not called and index stays at the end.
  if (FSorted && Find(S, index)) {
    // The index of the line already present is returned, and AObject is neither stored nor freed.
    if (FDuplicates == dupIgnore) return index;
    if (FDuplicates == dupError) Error("String list does not allow duplicates", 0);
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::AddStrings(TStrings* Strings) {
  auto* source = dynamic_cast<TStringList*>(Strings);
  // Copying in bulk is possible only when the lines can go at the end unchanged: a sorted list
  // must place each one, and adding a list to itself would read what is being changed.
  if (!source || FSorted || source == this) {
    TStrings::AddStrings(Strings);
    return;
  }
  UpdateBlock(*this, [&] {
    const int count = Count();
    // FObjects must end up empty or as long as the list. Adding 2 lines with objects to 3 without
    // first makes 3 nulls, then appends the 2 pointers; in the opposite case nulls are added at
    // the end.
    if (!source->FObjects.empty() || !FObjects.empty()) {
      FObjects.resize(size_t(count));
      if (source->FObjects.empty())
        FObjects.resize(size_t(count) + size_t(source->Count()));
      else
        FObjects.insert(FObjects.end(), source->FObjects.begin(), source->FObjects.end());
    }
    if (count == 0) {
      // Both forms are copied, so a packed source leaves this list packed as well.
      FStrings = source->FStrings;
      FPacked = source->FPacked;
    } else {
      Unpack();
      FStrings.append(source->ToStringList());
    }
  });
}

void TStringList::AddLines(const TTextLines& ALines) {
  if (ALines.IsEmpty()) return;
  UpdateBlock(*this, [&] {
    if (Count() == 0 && !FSorted) {
      TakeLines(ALines);
    } else {
      for (int i = 0; i < ALines.Count(); ++i) Add(ALines.Line(i));
    }
  });
}

bool TStringList::SetSplitText(QStringView AText) {
  // Returning false makes SetText split the text itself and add line by line. True means the text
  // was dealt with, even when it held no lines.
  if (FSorted || Count() != 0) return false;
  const TTextLines lines = TTextLines::Split(AText);
  if (!lines.IsEmpty()) TakeLines(lines);
  return true;
}

void TStringList::TakeLines(const TTextLines& ALines) {
  Changing();
  FObjects.clear();
  // Only one of the two forms is filled, which relies on both callers having checked that the list
  // is empty.
  if (ALines.IsPacked()) FPacked = ALines;
  else FStrings = *ALines.List();
  Changed();
}

String TStringList::JoinedText() const { return Lines().Join(LineBreak(), TrailingLineBreak()); }

void TStringList::Unpack() {
  if (!FPacked.IsPacked()) return;
  // The strings are made before FPacked is reset, because they are read from it. Afterwards only
  // FStrings holds lines, which code that indexes or changes it directly depends on.
  FStrings = FPacked.ToStringList();
  FPacked = TTextLines();
}

QStringList TStringList::ToStringList() const {
  return FPacked.IsPacked() ? FPacked.ToStringList() : FStrings;
}

void TStringList::Insert(int Index, const String& S) {
  if (FSorted) Error("Operation not allowed on sorted list", 0);
  if (Index < 0 || Index > Count()) IndexError(Index);
  InsertItem(Index, S, nullptr);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  Unpack();
  if (AObject || !FObjects.empty()) {
    // Brings FObjects to the length of the list before the new line goes in. The first object
    // added to a list of 3 lines creates 3 nulls, then takes its place among them.
    FObjects.resize(FStrings.size());
    FObjects.insert(FObjects.begin() + Index, AObject);
  }
  FStrings.insert(Index, S);
  Changed();
}

void TStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Changing();
  Unpack();
  TObject* object = nullptr;
  if (!FObjects.empty()) {
    object = FObjects[size_t(Index)];
    FObjects.erase(FObjects.begin() + Index);
  }
  FStrings.removeAt(Index);
  // The object is freed only after the line and its pointer are gone, so code run by its
  // destruction finds the list consistent.
  if (FOwnsObjects && object) object->Free();
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (Count() == 0) return;
  Changing();
  std::vector<TObject*> objects;
  // The pointers are moved to a local vector so that the list is already empty while the objects
  // are being freed.
  objects.swap(FObjects);
  FStrings = QStringList();
  FPacked = TTextLines();
  FreeObjects(objects);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) IndexError(Index1);
  if (Index2 < 0 || Index2 >= Count()) IndexError(Index2);
  Changing();
  Unpack();
  ExchangeItems(Index1, Index2);
  Changed();
}

// Checks no bounds and fires no events, so that sorting can call it for each swap. The list must
// be unpacked beforehand.
void TStringList::ExchangeItems(int Index1, int Index2) {
  FStrings.swapItemsAt(Index1, Index2);
  if (!FObjects.empty()) std::swap(FObjects[size_t(Index1)], FObjects[size_t(Index2)]);
}

String TStringList::Get(int Index) const {
  // A packed list has no strings in FStrings: one comparison serves the usual list.
  if (size_t(Index) < size_t(FStrings.size())) return FStrings.at(Index);
  // A negative index turns into a huge size_t in the test above, so it arrives here too. An index
  // that passes this check belongs to a packed line.
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FPacked.Line(Index);
}

void TStringList::Put(int Index, const String& S) {
  // A replaced line could break the order that Find depends on. In an unsorted list the line
  // changes in place and its object stays.
  if (FSorted) Error("Operation not allowed on sorted list", 0);
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Changing();
  Unpack();
  FStrings[Index] = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  return FObjects.empty() ? nullptr : FObjects[size_t(Index)];
}

void TStringList::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= Count()) IndexError(Index);
  Changing();
  if (AObject && FObjects.empty()) FObjects.resize(size_t(Count()));
  // The former object is not freed, even if the list owns its objects; TStrings::Move depends on
  // this when it detaches one. Storing null in a list without objects allocates nothing.
  if (!FObjects.empty()) FObjects[size_t(Index)] = AObject;
  Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

int TStringList::IndexOf(const String& S) const {
  if (FSorted) {
    int index;
    return Find(S, index) ? index : -1;
  }
  if (!FPacked.IsPacked()) return TStrings::IndexOf(S);
  String line;
  // One string is reused for the lines read, instead of unpacking the list for a search.
  for (int i = 0; i < FPacked.Count(); ++i) {
    FPacked.ReadLine(i, line);
    if (CompareStrings(line, S) == 0) return i;
  }
  return -1;
}

bool TStringList::Find(const String& S, int& Index) const {
  // Packed lines are never sorted; a search of them is answered all the same.
  const auto compareAt = [&](int i) {
    return FPacked.IsPacked() ? CompareStrings(FPacked.Line(i), S)
                              : CompareStrings(FStrings.at(i), S);
  };
  bool found = false;
  // In an empty list h starts at -1, so the loop is skipped, Index becomes 0 and the result is
  // false.
  int l = 0, h = Count() - 1;
  while (l <= h) {
    int i = (l + h) >> 1;
    int c = compareAt(i);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        found = true;
        // Setting l to i ends the search at this match. With dupAccept it goes on to the first
        // equal line: looking for b in b, b, c hits index 1, then continues left and returns 0.
        if (FDuplicates != dupAccept) l = i;
      }
    }
  }
  Index = l;
  return found;
}

namespace {
int CompareListStrings(TStringList* List, int Index1, int Index2) {
  return List->CompareStrings(List->Strings(Index1), List->Strings(Index2));
}
}  // namespace

void TStringList::Sort() { CustomSort(&CompareListStrings); }

void TStringList::CustomSort(TStringListSortCompare Compare) {
  // A sorted list is left alone, because another order would break the binary search in Find.
  if (FSorted || Count() <= 1) return;
  Changing();
  Unpack();
  QuickSort(0, Count() - 1, Compare);
  Changed();
}

void TStringList::QuickSort(int L, int R, TStringListSortCompare Compare) {
  // The platform's quicksort, so that equal strings end in the same order; the bounds checks
  // only matter for a Compare that is not consistent, which must not run off the list.
  int i, j;
  do {
    i = L;
    j = R;
    // The pivot is followed by its index, since Compare takes indexes and not strings.
    int p = (L + R) >> 1;
    do {
      while (i < R && Compare(this, i, p) < 0) ++i;
      while (j > L && Compare(this, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) ExchangeItems(i, j);
        // When the swap moved the pivot line, p follows it. With i = 0 and p = j = 2, the pivot
        // now lies at 0, so p becomes 0.
        if (p == i) p = j;
        else if (p == j) p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part is sorted by recursion, the right part by the next turn of the outer loop.
    if (L < j) QuickSort(L, j, Compare);
    L = i;
  } while (i < R);
}

void TStringList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) Error("List capacity out of bounds (%1)", NewCapacity);
  if (NewCapacity <= Capacity()) return;
  // Reserving concerns FStrings, so packed lines are turned into strings first. A request within
  // the present capacity returns earlier and leaves them packed.
  Unpack();
  FStrings.reserve(NewCapacity);
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag is set, because CustomSort does nothing once FSorted is true.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  if (FSorted) {
    // The order depends on case sensitivity, so the list must be sorted again. Turning the flag
    // off first is needed because SetSorted(true) returns at once on a list already marked sorted.
    SetSorted(false);
    SetSorted(true);
  }
}

}  // namespace orv
