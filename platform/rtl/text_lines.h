#pragma once
// TTextLines, the lines of a text as a shared, unchanging value. It holds them in one of two
// ways: as a QStringList handed to it (shared, not copied), or packed in one buffer with a
// 32-bit start per line and one byte a character when every character fits in Latin-1.
// A million-line script costs 24 bytes a line in a QStringList and two bytes a character in
// QStrings; packed it costs 4 bytes a line and one a character. Packed lines are made into
// strings when asked for.

#include "platform/rtl/types.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orv {

class TTextLines {
public:
  TTextLines() = default;
  // Shares the list.
  TTextLines(const QStringList& ALines) : FList(ALines) {}  // NOLINT: a list is lines

  // The lines of a text split at CR LF, LF or CR, a final break ending the last line rather
  // than adding one. A text beyond the reach of 32-bit starts comes back as a list.
  static TTextLines Split(QStringView AText);
  // The end of the line that starts at AFrom: its first CR or LF, or AEnd. AFrom moves past the
  // line and its break (CR LF, LF or CR).
  static const char16_t* NextLine(const char16_t*& AFrom, const char16_t* AEnd) {
    const char16_t* stop = AFrom;
    while (stop < AEnd && *stop != u'\n' && *stop != u'\r') ++stop;
    AFrom = stop;
    if (AFrom < AEnd && *AFrom == u'\r') ++AFrom;
    if (AFrom < AEnd && *AFrom == u'\n') ++AFrom;
    return stop;
  }

  bool IsPacked() const { return FPacked != nullptr; }
  int Count() const {
    return FPacked ? int(FPacked->Starts.size()) - 1 : int(FList.size());
  }
  bool IsEmpty() const { return Count() == 0; }
  // Index must be within 0 .. Count() - 1.
  qsizetype LineLength(int AIndex) const {
    if (!FPacked) return FList.at(AIndex).size();
    return qsizetype(FPacked->Starts[size_t(AIndex) + 1] - FPacked->Starts[size_t(AIndex)]);
  }
  String Line(int AIndex) const;
  // Writes the line's characters at AOut and returns the end of what it wrote.
  QChar* CopyLine(int AIndex, QChar* AOut) const;
  // Makes AOut the line, reusing its buffer where it is its own: a search reads every line
  // without a new string for each.
  void ReadLine(int AIndex, String& AOut) const;
  // The lines, each but the last followed by ABreak, the last too when ATrailing. Sized once:
  // a string per line would cost as much as the join.
  String Join(QStringView ABreak, bool ATrailing) const;
  // Writes the lines from the first on, each followed by ABreak, until AStop is reached or
  // passed; returns the end of what it wrote.
  QChar* WriteJoined(QChar* AOut, const QChar* AStop, QStringView ABreak) const;
  // The characters of all lines, no line ends counted.
  qsizetype TextLength() const;

  // The list itself when the lines are held as one, else null.
  const QStringList* List() const { return FPacked ? nullptr : &FList; }
  // The lines as a list: the one held, or new strings for packed lines.
  QStringList ToStringList() const;

  // Same lines, compared exactly.
  friend bool operator==(const TTextLines& A, const TTextLines& B);

private:
  struct TPacked {
    std::vector<uint32_t> Starts;  // one per line and one past the last
    std::string Latin1;            // the characters when all fit in one byte
    std::u16string Wide;           // else these
  };

  std::shared_ptr<const TPacked> FPacked;
  QStringList FList;
};

}  // namespace orv
