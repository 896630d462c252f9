#pragma once
// TStrings, the abstract list of strings with associated objects, and TStringList, its
// in-memory implementation (optionally sorted, with change events).
//
// Text forms:
//   Text           each line followed by LineBreak (CR LF); read back splitting at CR LF, LF
//                  or CR, a final line break ending the last line rather than adding one.
//   DelimitedText  lines joined by Delimiter; a line holding QuoteChar, Delimiter or (unless
//                  StrictDelimiter) a character up to blank is quoted with QuoteChar, inner
//                  quotes doubled; a single empty line is QuoteChar twice. Reading splits at
//                  Delimiter and (unless StrictDelimiter) at blanks, undoing the quoting.
//   CommaText      DelimitedText with Delimiter "," and QuoteChar '"'.
// Names and values: a line "name=value" (NameValueSeparator "=") has Names "name" and Values
// "value"; lookups of names ignore case (TStringList: unless CaseSensitive).

#include "platform/classes/persistent.h"
#include "platform/rtl/text_lines.h"
#include "platform/rtl/textcodec.h"

#include <QStringList>

#include <optional>
#include <vector>



namespace orv {

class TStream;

ORV_ENUM(TDuplicates, dupIgnore, dupAccept, dupError)

class TStrings : public TPersistent {
  ORV_CLASS(TStrings, TPersistent)
public:
  TStrings() = default;

  // ---- the list; index errors raise EStringListError "List index out of bounds (%d)"
  virtual int Count() const = 0;
  String Strings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const String& S) { Put(Index, S); }
  TObject* Objects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
  virtual int Add(const String& S);
  virtual int AddObject(const String& S, TObject* AObject);
  int AddPair(const String& Name, const String& Value);
  void Append(const String& S) { Add(S); }
  virtual void AddStrings(TStrings* Strings);
  void AddStrings(const QStringList& Strings);
  virtual void Insert(int Index, const String& S) = 0;
  void InsertObject(int Index, const String& S, TObject* AObject);
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;
  virtual void Exchange(int Index1, int Index2);
  virtual void Move(int CurIndex, int NewIndex);
  virtual int IndexOf(const String& S) const;
  int IndexOfName(const String& Name) const;
  int IndexOfObject(TObject* AObject) const;
  // Same count and the same strings, compared exactly.
  bool Equals(TStrings* Strings) const;
  virtual QStringList ToStringList() const;

  // TStrings have no storage of their own, so these are only hints.
  virtual int Capacity() const { return Count(); }
  virtual void SetCapacity(int) {}

  // Changes between BeginUpdate and EndUpdate are reported once (see TStringList).
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // ---- names and values
  String Names(int Index) const;
  String Values(const String& Name) const;
  // Sets the line of Name to "Name=Value"; an empty Value deletes the line.
  void SetValues(const String& Name, const String& Value);
  // The text after the first separator; empty for a line without one.
  String ValueFromIndex(int Index) const;
  void SetValueFromIndex(int Index, const String& Value);
  QChar NameValueSeparator() const { return FNameValueSeparator; }
  void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }

  // ---- text forms
  String Text() const;
  void SetText(const String& Value);
  String CommaText() const;
  void SetCommaText(const String& Value);
  String DelimitedText() const;
  void SetDelimitedText(const String& Value);
  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar Value) { FDelimiter = Value; }
  QChar QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool Value) { FStrictDelimiter = Value; }
  const String& LineBreak() const { return FLineBreak; }
  void SetLineBreak(const String& Value) { FLineBreak = Value; }
  // Whether Text ends with a line break after the last line (the default).
  bool TrailingLineBreak() const { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool Value) { FTrailingLineBreak = Value; }

  // ---- files and streams. Reading decodes by byte-order mark, else in DefaultEncoding (UTF-8
  // with Windows-1252 for invalid bytes, or the system code page), and remembers the encoding;
  // writing without an encoding uses the one read (DefaultEncoding without a mark for a new
  // list), each line ended by LineBreak. Files are written whole or not at all.
  void LoadFromFile(const String& FileName);
  void LoadFromStream(TStream* Stream);
  void SaveToFile(const String& FileName) const;
  void SaveToFile(const String& FileName, TTextEncoding Encoding, bool WriteBOM) const;
  void SaveToStream(TStream* Stream) const;
  void SaveToStream(TStream* Stream, TTextEncoding Encoding, bool WriteBOM) const;
  TTextEncoding Encoding() const { return FEncoding; }
  bool EncodingHasBOM() const { return FEncodingBOM; }
  // The encoding the last load found; none before the first load.
  std::optional<TTextEncoding> LoadedEncoding() const { return FLoadedEncoding; }
  // The encoding and mark that saves without an encoding use, until a load sets them anew.
  void SetEncoding(TTextEncoding Encoding, bool WithBOM) {
    FEncoding = Encoding;
    FEncodingBOM = WithBOM && Encoding != teWindows1252;
  }
  // The encoding of bytes without a byte-order mark (none: the system code page, as for the
  // lists scripts make); a load never changes it. Until a load finds another, saves use it too.
  std::optional<TTextEncoding> DefaultEncoding() const { return FDefaultEncoding; }
  void SetDefaultEncoding(std::optional<TTextEncoding> Value);
  // The system code page that saves without an encoding use (0: Encoding() instead), the one
  // the last load read bytes without a mark in, or the one of DefaultEncoding before a load.
  int EncodingCodePage() const;
  // Whether saves write a byte-order mark; an encoding without one (Windows-1252, a system
  // code page) writes none.
  void SetWriteBOM(bool Value) { SetEncoding(FEncoding, Value); }

  void Assign(TPersistent* Source) override;
  // Form streaming stores the lines as the property "Strings" (body in strings_filer.cpp).
  void DefineProperties(TFiler* Filer) override;

protected:
  virtual String Get(int Index) const = 0;
  virtual void Put(int Index, const String& S);
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  // Called when the first BeginUpdate starts and the last EndUpdate ends an update.
  virtual void SetUpdateState(bool Updating);
  // Name comparisons and IndexOf: without regard to case here.
  virtual int CompareStrings(const String& S1, const String& S2) const;
  [[noreturn]] static void Error(const char* Format, int Data);
  [[noreturn]] static void IndexError(int Index);
  // Takes the lines of a text split at the usual line breaks, on an empty list inside an
  // update; false leaves them to be added one by one.
  virtual bool SetSplitText(QStringView) { return false; }
  // The lines joined as Text gives them.
  virtual String JoinedText() const;

private:
  String JoinDelimited(QChar Delimiter, QChar Quote) const;

  int FUpdateCount = 0;
  QChar FNameValueSeparator = QLatin1Char('=');
  QChar FDelimiter = QLatin1Char(',');
  QChar FQuoteChar = QLatin1Char('"');
  bool FStrictDelimiter = false;
  bool FTrailingLineBreak = true;
  String FLineBreak = QStringLiteral("\r\n");
  TTextEncoding FEncoding = teUTF8;
  bool FEncodingBOM = false;
  std::optional<TTextEncoding> FLoadedEncoding;
  std::optional<TTextEncoding> FDefaultEncoding = teUTF8;
  int FLoadedCodePage = 0;
  void Load(QByteArrayView Bytes);
  QByteArray EncodedText() const;
};

class TStringList;
// Negative, zero or positive as the string at Index1 sorts before, with or after Index2.
using TStringListSortCompare = int (*)(TStringList* List, int Index1, int Index2);

class TStringList : public TStrings {
  ORV_CLASS(TStringList, TStrings)
public:
  TStringList() = default;
  explicit TStringList(bool OwnsObjects) : FOwnsObjects(OwnsObjects) {}
  ~TStringList() override;

  int Count() const override { return FPacked.IsPacked() ? FPacked.Count() : int(FStrings.size()); }
  // On a sorted list the string goes to its place; a duplicate is ignored (dupIgnore: the
  // existing index is returned), accepted, or refused with EStringListError "String list does
  // not allow duplicates" (dupError).
  int Add(const String& S) override;
  int AddObject(const String& S, TObject* AObject) override;
  // EStringListError "Operation not allowed on sorted list" on a sorted list.
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  // Lines of another TStringList are shared with it until either list changes them.
  void AddStrings(TStrings* Strings) override;
  using TStrings::AddStrings;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const String& S) const override;
  // Binary search of a sorted list: true when found; Index is the position of S (the first of
  // equal strings with dupAccept) or where it would be inserted.
  virtual bool Find(const String& S, int& Index) const;
  virtual void Sort();
  virtual void CustomSort(TStringListSortCompare Compare);

  int Capacity() const override {
    return FPacked.IsPacked() ? FPacked.Count() : int(FStrings.capacity());
  }
  // EStringListError "List capacity out of bounds (%d)" below the count.
  void SetCapacity(int NewCapacity) override;
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  // Frees the objects of deleted lines.
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  // Fired after each change and before it, unless an update is in progress.
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  int CompareStrings(const String& S1, const String& S2) const override;
  // The lines themselves, shared rather than copied where they are held as a list.
  QStringList ToStringList() const override;
  // The lines as they are held, shared.
  TTextLines Lines() const { return FPacked.IsPacked() ? FPacked : TTextLines(FStrings); }
  // Appends the lines; an empty list that is not sorted shares them.
  void AddLines(const TTextLines& ALines);

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetUpdateState(bool Updating) override;
  virtual void Changed();
  virtual void Changing();
  virtual void InsertItem(int Index, const String& S, TObject* AObject);
  bool SetSplitText(QStringView AText) override;
  String JoinedText() const override;

private:
  // Packed lines become a list before any change.
  void Unpack();
  // An empty list takes the lines as they are held.
  void TakeLines(const TTextLines& ALines);
  void QuickSort(int L, int R, TStringListSortCompare Compare);
  void ExchangeItems(int Index1, int Index2);
  void FreeObjects(std::vector<TObject*>& AObjects);

  // Large lists (a script's source lines) seldom carry objects: the objects are held apart, and
  // not at all until a line gets one, and the lines can be handed on without copying. Lines
  // read from a text stay packed until the list changes; FStrings is empty then.
  QStringList FStrings;
  TTextLines FPacked;
  std::vector<TObject*> FObjects;  // empty, or one per line
  bool FSorted = false;
  bool FCaseSensitive = false;
  bool FOwnsObjects = false;
  TDuplicates FDuplicates = dupIgnore;
};

}  // namespace orv
