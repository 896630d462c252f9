#pragma once
// Component streaming: the binary form format ("TPF0") read by TReader and written by TWriter,
// and its conversion to and from the text form ("object Button1: TButton" ... "end").
//
// Binary form layout:
//   "TPF0" component
//   component  = [prefix] ClassName:str Name:str property* 0 component* 0
//   prefix     = byte $F0 | flags (ffInherited 1, ffChildPos 2, ffInline 4), then the child
//                position as an integer value when ffChildPos is set
//   property   = Name:str value          (Name may be a path: "Font.Name")
//   str        = length byte + that many UTF-8 bytes
//   value      = value-type byte (TValueType) + data, little-endian

#include "platform/classes/streams.h"

#include <functional>
#include <memory>
#include <vector>

namespace orv {

class TComponent;
class TPersistent;
class Variant;
class TParser;
class TCollection;
class TStrings;
class TReader;
class TWriter;

enum TValueType : uint8_t {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
  vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
  vaInt64, vaUTF8String, vaDouble
};

// Filer flags of a component header, as bits of the prefix byte.
enum TFilerFlag : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };
using TFilerFlags = uint8_t;

// Forms nest components, lists and collections; deeper input than this is refused with a clear
// error instead of exhausting the native stack.
constexpr int MaxFormNesting = 200;
// The longest short string (names, identifiers, set elements) in UTF-8 bytes.
constexpr int MaxShortStringBytes = 255;

using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;
using TStreamProc = std::function<void(TStream&)>;

class TFiler {
public:
  explicit TFiler(TStream& stream) : FStream(stream) {}
  TFiler(const TFiler&) = delete;
  TFiler& operator=(const TFiler&) = delete;
  virtual ~TFiler() = default;

  // Called from TPersistent::DefineProperties: a property the class streams itself. The reader
  // calls readData when the property being read has this name; the writer writes the property
  // through writeData when hasData is true.
  virtual void DefineProperty(const String& name, const TReaderProc& readData,
                              const TWriterProc& writeData, bool hasData) = 0;
  virtual void DefineBinaryProperty(const String& name, const TStreamProc& readData,
                                    const TStreamProc& writeData, bool hasData) = 0;

  TStream& Stream() { return FStream; }
  TComponent* Root() const { return FRoot; }
  virtual void SetRoot(TComponent* root) { FRoot = root; }
  TComponent* LookupRoot() const { return FLookupRoot; }
  // The object the one being written descends from (WriteDescendent); without one, "has data"
  // decisions compare with the property defaults.
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* ancestor) { FAncestor = ancestor; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool value) { FIgnoreChildren = value; }

protected:
  // Scope guard counting nesting levels; raises once MaxFormNesting is passed.
  class TNesting {
  public:
    explicit TNesting(TFiler& filer);
    ~TNesting() { --FFiler.FNesting; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

  private:
    TFiler& FFiler;
  };
  [[noreturn]] virtual void NestingError();

  TStream& FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
  int FNesting = 0;
};

// Reads the binary form format. Reads ahead through a buffer and puts the stream back to the
// end of what it consumed when destroyed.
class TReader : public TFiler {
public:
  // OnError: an error while reading a property; set handled to skip it and go on.
  using TReaderError = std::function<void(TReader& reader, const String& message, bool& handled)>;
  // OnFindMethod: resolve an event handler by name. method comes in as what the root publishes
  // under that name (empty when nothing); set error false to accept an empty result.
  using TFindMethodEvent = std::function<void(TReader& reader, const String& methodName,
                                              TMethod& method, bool& error)>;
  // OnFindComponentClass: supply the class of a component by class name.
  using TFindComponentClassEvent =
      std::function<void(TReader& reader, const String& className, TClass& cls)>;
  // OnCreateComponent: create the component yourself (leave null for the usual creation).
  using TCreateComponentEvent = std::function<void(TReader& reader, TClass cls,
                                                   TComponent*& component)>;
  // OnSetName: change the name a component read gets.
  using TSetNameEvent =
      std::function<void(TReader& reader, TComponent* component, String& name)>;
  // OnReferenceName: change the name a component reference is resolved by.
  using TReferenceNameEvent = std::function<void(TReader& reader, String& name)>;

  explicit TReader(TStream& stream, int bufferSize = 4096);
  ~TReader() override;

  void DefineProperty(const String& name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(const String& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  // ---- the value level ----
  void Read(void* buffer, int64_t count);
  // Bytes left to read (buffer and stream); a length read from the stream beyond this is
  // corrupt input.
  int64_t Remaining();
  // The stream position of the next byte the reader hands out (what it read ahead not counted).
  int64_t Position() const { return FStream.Position() - (FBufEnd - FBufPos); }
  void SetPosition(int64_t position);
  // Gives back what was read ahead: the stream then stands at Position.
  void FlushBuffer();
  // References read between these two are resolved together by FixupReferences, so that a
  // reference may name a component read later.
  void BeginReferences();
  void FixupReferences();
  void EndReferences();
  TValueType ReadValue();
  TValueType NextValue();
  bool EndOfList() { return NextValue() == vaNull; }
  void CheckValue(TValueType value);
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  void ReadSignature();
  void ReadPrefix(TFilerFlags& flags, int& childPos);
  // A short string: length byte and UTF-8 bytes (names, identifiers, set elements). One that
  // would be longer than MaxShortStringBytes written back raises EReadError.
  String ReadStr();
  String ReadIdent();
  int32_t ReadInteger();
  int64_t ReadInt64();
  bool ReadBoolean();
  QChar ReadChar();
  // Any string form (vaString, vaLString, vaWString, vaUTF8String).
  String ReadString();
  String ReadWideString() { return ReadString(); }
  // Any floating or integer form.
  double ReadFloat();
  double ReadDouble() { return ReadFloat(); }
  float ReadSingle();
  Currency ReadCurrency();
  TDateTime ReadDate();
  // vaBinary data.
  QByteArray ReadBinary();
  // Any scalar value as its variant type (vaNil Unassigned, vaNull Null, a list an array).
  Variant ReadVariant();
  // A set's element names up to its empty terminator (after vaSet).
  std::vector<String> ReadSetElements();
  void SkipValue();
  void SkipProperty();
  void SkipSetBody();
  void SkipComponent(bool skipHeader);

  // ---- the object level (filer_components.cpp) ----
  // Reads the form into root, or creates the root from the stream's class when root is null.
  TComponent* ReadRootComponent(TComponent* root);
  // Several components, each with its own signature, up to an end-of-list marker (what a
  // designer's clipboard holds): each is created owned by owner with parent as its parent and
  // handed to proc; references among them are resolved at the end.
  void ReadComponents(TComponent* owner, TComponent* parent,
                      const std::function<void(TComponent*)>& proc);
  // Reads one component header and body; component null creates it as the current owner's.
  TComponent* ReadComponent(TComponent* component);
  // Properties and children of instance (TComponent::ReadState calls this).
  void ReadData(TComponent* instance);
  void ReadProperty(TPersistent* instance);
  void ReadCollection(TCollection* collection);
  // Hands message to OnError; true when handled.
  bool Error(const String& message);
  // Resolves a handler name: the root's published method, then OnFindMethod; raises
  // "Invalid property value" when the name stays unresolved.
  TMethod FindMethod(TComponent* root, const String& methodName);

  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* owner) { FOwner = owner; }
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* parent) { FParent = parent; }
  // The property path being read (for messages).
  const String& PropName() const { return FPropName; }

  TReaderError OnError;
  TFindMethodEvent OnFindMethod;
  TFindComponentClassEvent OnFindComponentClass;
  TCreateComponentEvent OnCreateComponent;
  TSetNameEvent OnSetName;
  TReferenceNameEvent OnReferenceName;

  [[noreturn]] static void PropValueError();
  [[noreturn]] static void ReadError(const String& message);

protected:
  [[noreturn]] void NestingError() override;

private:
  // A component reference read before its target may exist; resolved when the root is done.
  // The instance is kept by handle, so one freed meanwhile is noticed rather than touched.
  struct TFixup {
    int Instance = 0;
    PPropInfo Prop = nullptr;
    String Name;
  };
  void FillBuffer();
  void SkipBytes(int64_t count);
  // Length prefix of a counted value, checked against what the stream still holds.
  int64_t ReadCount(int64_t unitSize);
  void ReadDataInner(TComponent* instance);
  void ReadPropValue(TPersistent* instance, PPropInfo propInfo);
  int64_t ReadSet(PTypeInfo setType);
  TClass FindComponentClass(const String& className);
  [[noreturn]] void PropertyError(const String& name);
  void DoFixupReferences();
  // The component a reference names, once OnReferenceName has had its say.
  TComponent* ResolveReference(String name);
  TComponent* FindReference(const String& name) const;
  // An unresolved reference (its name as OnReferenceName left it) into a form or data module
  // not made yet is kept for it: true.
  bool KeepsForOtherRoot(TObject* instance, PPropInfo prop, const String& name);

  std::vector<char> FBuffer;
  int FBufPos = 0;
  int FBufEnd = 0;
  TComponent* FOwner = nullptr;
  TComponent* FParent = nullptr;
  String FPropName;
  bool FCanHandleExcepts = false;
  std::vector<int>* FLoaded = nullptr;  // handles of the components read, for Loaded
  std::vector<TFixup>* FFixups = nullptr;
  std::unique_ptr<std::vector<TFixup>> FOwnFixups;  // the list of BeginReferences
};

// Writes the binary form format.
class TWriter : public TFiler {
public:
  // OnFindMethodName: the name to write for a method value (empty: not written).
  using TFindMethodNameEvent =
      std::function<void(TWriter& writer, const TMethod& method, String& name)>;

  explicit TWriter(TStream& stream) : TFiler(stream) {}

  void DefineProperty(const String& name, const TReaderProc& readData,
                      const TWriterProc& writeData, bool hasData) override;
  void DefineBinaryProperty(const String& name, const TStreamProc& readData,
                            const TStreamProc& writeData, bool hasData) override;

  // ---- the value level ----
  void Write(const void* buffer, int64_t count) { FStream.WriteBuffer(buffer, count); }
  int64_t Position() { return FStream.Position(); }
  void SetPosition(int64_t position) { FStream.SetPosition(position); }
  void WriteValue(TValueType value);
  void WriteSignature();
  void WritePrefix(TFilerFlags flags, int childPos);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // A short string (at most MaxShortStringBytes UTF-8 bytes; longer raises EWriteError).
  void WriteStr(const String& value);
  void WriteUTF8Str(const String& value) { WriteStr(value); }
  // An identifier; False, True, nil and Null get their own value types.
  void WriteIdent(const String& ident);
  // The smallest of vaInt8, vaInt16, vaInt32 (vaInt64 beyond 32 bits).
  void WriteInteger(int64_t value);
  void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
  void WriteChar(QChar value) { WriteString(String(value)); }
  // UTF-8 (vaString, vaLString or vaUTF8String) when shorter than UTF-16, else vaWString.
  void WriteString(const String& value);
  void WriteWideString(const String& value);
  // vaExtended: 80-bit extended precision.
  void WriteFloat(double value);
  void WriteDouble(double value);
  void WriteSingle(float value);
  void WriteCurrency(Currency value);
  void WriteDate(TDateTime value);
  void WriteBinary(const TStreamProc& writeData);
  void WriteBinary(const QByteArray& data);
  void WriteSet(const std::vector<String>& elements);
  // By the value's type; a one-dimensional array as a list. Other arrays and values with no
  // text raise EWriteError.
  void WriteVariant(const Variant& value);
  void WritePropName(const String& name);

  // ---- the object level (filer_components.cpp) ----
  void WriteDescendent(TComponent* root, TComponent* ancestor);
  void WriteRootComponent(TComponent* root) { WriteDescendent(root, nullptr); }
  TComponent* RootAncestor() const { return FRootAncestor; }
  void SetRootAncestor(TComponent* value) { FRootAncestor = value; }
  void WriteComponent(TComponent* component);
  void WriteProperties(TPersistent* instance);
  void WriteCollection(TCollection* collection);
  // Header, properties and children of instance (TComponent::WriteState calls this).
  void WriteData(TComponent* instance);

  TFindMethodNameEvent OnFindMethodName;

private:
  void WriteProperty(TPersistent* instance, PPropInfo propInfo);
  // Whether the property holds its default (or, with an ancestor, the ancestor's value).
  bool IsDefaultValue(TPersistent* instance, PPropInfo propInfo);
  TComponent* FindAncestorComponent(TComponent* component) const;
  bool SameReference(TObject* value, TObject* ancestorValue) const;
  String ComponentReference(TComponent* component) const;
  String MethodReference(const TMethod& method);

  String FPropPath;
  TComponent* FRootAncestor = nullptr;
};

// Integer properties of some types (colours, cursors) are streamed by name when the value has
// one: RegisterIntegerConsts pairs such a type with its two lookups.
using TIdentToInt = bool (*)(const String& ident, int64_t& value);
using TIntToIdent = bool (*)(int64_t value, String& ident);
void RegisterIntegerConsts(PTypeInfo intType, TIdentToInt identToInt, TIntToIdent intToIdent);
TIdentToInt FindIdentToInt(PTypeInfo intType);
TIntToIdent FindIntToIdent(PTypeInfo intType);

// Components outside the form being read that references may name ("DataModule1.Table1"):
// each registered lookup is asked in turn for a top-level component by name.
using TFindGlobalComponent = TComponent* (*)(const String& name);
void RegisterFindGlobalComponentProc(TFindGlobalComponent proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent proc);
TComponent* FindGlobalComponent(const String& name);

// References to a component of a form or data module not made yet ("DataModule2.DataSource1"):
// the reader keeps them, with the root it read them for, until that one exists. Reading a form
// or data module resolves what it can (GlobalFixupReferences); the others list, redirect and
// drop kept references. A null root or instance stands for every one, an empty name for any.
void GlobalFixupReferences();
// The names of the forms and data modules root's kept references wait for.
void GetFixupReferenceNames(TComponent* root, TStrings* names);
// The component names root's kept references name in the one called referenceRootName.
void GetFixupInstanceNames(TComponent* root, const String& referenceRootName, TStrings* names);
// Root's references to oldRootName now wait for newRootName (and are resolved when it exists).
void RedirectFixupReferences(TComponent* root, const String& oldRootName,
                             const String& newRootName);
void RemoveFixupReferences(TComponent* root, const String& rootName);
void RemoveFixups(TPersistent* instance);
// Between these, the forms read are told Loaded by NotifyGlobalLoading rather than each at its
// own end, so that they may refer to each other; the outermost end tells those not yet told.
void BeginGlobalLoading();
void NotifyGlobalLoading();
void EndGlobalLoading();

// Extended precision (80-bit, as stored in vaExtended) from and to double.
void DoubleToExtended(double value, unsigned char out[10]);
double ExtendedToDouble(const unsigned char in[10]);

// ---- text form conversion (filer_text.cpp) ----

enum TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofUTF8Text };

// Whether the stream from its position holds a binary form ("TPF0") or form text (optionally
// after a UTF-8 byte-order mark). The position is left unchanged.
TStreamOriginalFormat TestStreamFormat(TStream& stream);
// Binary form at input's position to form text (CR LF lines, UTF-8) at output's position.
// Nothing is written to output when the input is bad.
void ObjectBinaryToText(TStream& input, TStream& output);
// Form text (byte-order mark, else UTF-8, falling back to Windows-1252) to binary form. The
// text is read to the end of input: for several objects in one text use the TParser form.
void ObjectTextToBinary(TStream& input, TStream& output);
// One object of form text from the parser's current token (several "object ... end" texts in a
// row, as a clipboard holds them, are converted one call each); the parser is left on the token
// after the object's "end".
QByteArray ObjectTextToBinary(TParser& parser);
// Convenience forms over whole byte arrays and strings.
String ObjectBinaryToText(const QByteArray& binary);
QByteArray ObjectTextToBinary(const String& text);

}  // namespace orv
