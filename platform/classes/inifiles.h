#pragma once
// INI files: sections of "key=value" lines.
//
//   TCustomIniFile  the typed reads and writes on top of ReadString/WriteString.
//   TMemIniFile     the whole file in memory: lines are trimmed, keys and values trimmed around
//                   the first "=", blank and ";" comment lines dropped; UpdateFile writes it back.
//   TIniFile        file-backed, every write goes to the file at once (rewritten whole); the
//                   file's other lines, comments and order are kept; a value enclosed in single
//                   or double quotes is read without them.
// Section and key names match without regard to case (TMemIniFile: unless CaseSensitive). A
// value is everything after the first "=".

#include "platform/classes/strings.h"

#include <QDateTime>
#include <memory>

namespace orv {

class TStream;

class TCustomIniFile : public TObject {
  ORV_CLASS(TCustomIniFile, TObject)
public:
  explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}

  const String& FileName() const { return FFileName; }

  virtual String ReadString(const String& Section, const String& Ident,
                            const String& Default) const = 0;
  virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
  // Decimal, "$" hexadecimal or "0x" hexadecimal; Default when the value is no integer.
  int ReadInteger(const String& Section, const String& Ident, int Default) const;
  void WriteInteger(const String& Section, const String& Ident, int Value);
  // An integer value: False when 0, True otherwise; Default when the value is no integer.
  bool ReadBool(const String& Section, const String& Ident, bool Default) const;
  // Writes "1" or "0".
  void WriteBool(const String& Section, const String& Ident, bool Value);
  // Text in the process-wide format settings; Default when absent or not convertible.
  double ReadFloat(const String& Section, const String& Ident, double Default) const;
  void WriteFloat(const String& Section, const String& Ident, double Value);
  TDateTime ReadDate(const String& Section, const String& Ident, TDateTime Default) const;
  void WriteDate(const String& Section, const String& Ident, TDateTime Value);
  TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default) const;
  void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);
  TDateTime ReadTime(const String& Section, const String& Ident, TDateTime Default) const;
  void WriteTime(const String& Section, const String& Ident, TDateTime Value);
  // Binary data as hexadecimal text; returns the number of bytes written to Value.
  int ReadBinaryStream(const String& Section, const String& Name, TStream* Value) const;
  void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);

  // True when the section has at least one key.
  virtual bool SectionExists(const String& Section) const;
  virtual bool ValueExists(const String& Section, const String& Ident) const;
  // The section's key names.
  virtual void ReadSection(const String& Section, TStrings* Strings) const = 0;
  virtual void ReadSections(TStrings* Strings) const = 0;
  // The section's "key=value" lines.
  virtual void ReadSectionValues(const String& Section, TStrings* Strings) const = 0;
  virtual void EraseSection(const String& Section) = 0;
  virtual void DeleteKey(const String& Section, const String& Ident) = 0;
  virtual void UpdateFile() = 0;

protected:
  void SetFileName(const String& Value) { FFileName = Value; }

private:
  String FFileName;
};

class TMemIniFile : public TCustomIniFile {
  ORV_CLASS(TMemIniFile, TCustomIniFile)
public:
  // Loads the file when it exists (by byte-order mark, else UTF-8 with Windows-1252 fallback).
  explicit TMemIniFile(const String& FileName);
  TMemIniFile(const String& FileName, TTextEncoding Encoding);
  // Writes the file first when AutoSave is set and something changed (a failure is only
  // logged there: call UpdateFile to learn of it).
  ~TMemIniFile() override;

  String ReadString(const String& Section, const String& Ident,
                    const String& Default) const override;
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) const override;
  void ReadSections(TStrings* Strings) const override;
  void ReadSectionValues(const String& Section, TStrings* Strings) const override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes every section, each followed by a blank line, whole or not at all.
  void UpdateFile() override;

  void Clear();
  // The file's text as lines, and back (parsed as a file's lines are).
  void GetStrings(TStrings* List) const;
  void SetStrings(TStrings* List);
  // Changes the file name, and with Reload reads that file (clearing when it does not exist).
  void Rename(const String& FileName, bool Reload);

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  TTextEncoding Encoding() const { return FEncoding; }
  void SetEncoding(TTextEncoding Value) { FEncoding = Value; }
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool Value) { FAutoSave = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

private:
  struct TSection {
    String Name;
    std::unique_ptr<TStringList> Lines;
  };
  void LoadValues();
  int IndexOfSection(const String& Section) const;
  TStringList* AddSection(const String& Section);
  bool SameName(const String& A, const String& B) const;

  std::vector<TSection> FSections;
  TTextEncoding FEncoding = teUTF8;
  bool FWriteBOM = false;
  bool FCaseSensitive = false;
  bool FAutoSave = false;
  bool FModified = false;
};

class TIniFile : public TCustomIniFile {
  ORV_CLASS(TIniFile, TCustomIniFile)
public:
  explicit TIniFile(const String& FileName);

  String ReadString(const String& Section, const String& Ident,
                    const String& Default) const override;
  // EIniFileException "Unable to write to %s" when the file cannot be written.
  void WriteString(const String& Section, const String& Ident, const String& Value) override;
  void ReadSection(const String& Section, TStrings* Strings) const override;
  void ReadSections(TStrings* Strings) const override;
  void ReadSectionValues(const String& Section, TStrings* Strings) const override;
  void EraseSection(const String& Section) override;
  void DeleteKey(const String& Section, const String& Ident) override;
  // Writes go to the file at once; nothing is pending.
  void UpdateFile() override {}

private:
  // The file's lines as they are, re-read when the file changed since the last look.
  struct TLines {
    QStringList Lines;
    TTextEncoding Encoding = teUTF8;
    bool HasBOM = false;
  };
  const TLines& Load() const;
  void Save(const TLines& Lines);
  TLines& Edit();

  mutable TLines FCache;
  mutable QDateTime FCacheTime;
  mutable qint64 FCacheSize = -1;
  mutable bool FCacheValid = false;
};

}  // namespace orv
