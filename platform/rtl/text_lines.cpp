/*
 * Splits a text into lines, stores them compactly and gives them back singly, joined or as a list.
 * Split measures the text first, then fills one buffer of exact size together with a table of line
 * starts; a text too long for 32-bit starts becomes a string list instead. The readers first ask
 * which of the two forms is held, and in the packed form cut a line out between two neighbouring
 * starts. Join sizes its result from TextLength and lets WriteJoined fill it through CopyLine.
 * Packed data is not changed once Split has returned, so copies of the value can share it.
 */
#include "platform/rtl/text_lines.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

// Narrows or copies a run of characters; plain loops the compiler turns into vector code.
char* Narrow(const char16_t* AFrom, const char16_t* ATo, char* AOut) {
  // Keeps only the low byte, so it may run only on text already found to have no unit above 0xFF.
  for (; AFrom < ATo; ++AFrom, ++AOut) *AOut = char(*AFrom);
  return AOut;
}

char16_t* Widen(const char* AFrom, const char* ATo, char16_t* AOut) {
  // The step through uchar matters where char is signed: byte 0xE9 must become 0x00E9, not 0xFFE9.
  for (; AFrom < ATo; ++AFrom, ++AOut) *AOut = char16_t(uchar(*AFrom));
  return AOut;
}

}  // namespace

TTextLines TTextLines::Split(QStringView AText) {
  const auto* text = reinterpret_cast<const char16_t*>(AText.data());
  const size_t size = size_t(AText.size());
  // One pass to size the buffers exactly (grown buffers would keep up to half their size as
  // slack), free of branches so that it runs as vector code.
  size_t lineFeeds = 0, returns = 0, pairs = 0;
  // The OR of all units; a bit set in its upper byte means that at least one character needs more
  // than Latin-1.
  char16_t highBits = 0;
  for (size_t i = 0; i < size; ++i) {
    const char16_t c = text[i];
    highBits |= c;
    lineFeeds += c == u'\n';
    returns += c == u'\r';
  }
  for (size_t i = 0; i + 1 < size; ++i) pairs += (text[i] == u'\r') & (text[i + 1] == u'\n');
  const bool endsWithBreak = size > 0 && (text[size - 1] == u'\n' || text[size - 1] == u'\r');
  // A CR LF pair is counted once as LF and once as CR, so pairs are taken off again. For
  // "a\r\nb\n\nc" that is 3 + 1 - 1, plus 1 for the unended last line: 4 lines, one of them empty.
  const size_t lines = lineFeeds + returns - pairs + (size > 0 && !endsWithBreak ? 1 : 0);
  const size_t characters = size - lineFeeds - returns;
  const bool wide = (highBits & 0xFF00) != 0;

  const char16_t* p = text;
  const char16_t* const end = text + size;
  // Starts are offsets into the stored characters, so the limit applies to the count without line
  // breaks.
  if (characters > size_t(std::numeric_limits<uint32_t>::max())) {
    QStringList list;
    list.reserve(qsizetype(lines));
    while (p < end) {
      const char16_t* start = p;
      const char16_t* stop = NextLine(p, end);
      list.append(String(reinterpret_cast<const QChar*>(start), stop - start));
    }
    return TTextLines(list);
  }
  auto packed = std::make_shared<TPacked>();
  packed->Starts.reserve(lines + 1);
  if (wide) packed->Wide.resize(characters);
  else packed->Latin1.resize(characters);
  // The write pointers are taken after the resize and stay valid because neither buffer grows
  // again.
  char16_t* wideOut = packed->Wide.data();
  char* latin1Out = packed->Latin1.data();
  const auto put = [&](const char16_t* AFrom, const char16_t* ATo) {
    // The start is recorded before the copy moves the write pointer, so it is the offset of the
    // line's first character.
    packed->Starts.push_back(uint32_t(wide ? wideOut - packed->Wide.data()
                                           : latin1Out - packed->Latin1.data()));
    if (wide) wideOut = std::copy(AFrom, ATo, wideOut);
    else latin1Out = Narrow(AFrom, ATo, latin1Out);
  };
  if (returns == pairs) {
    // Every CR is part of a CR LF (or there is none): lines end at line feeds, found by the
    // library's vector search.
    while (p < end) {
      qsizetype at = AText.indexOf(u'\n', p - text);
      const char16_t* lineEnd = at < 0 ? end : text + at;
      const char16_t* next = at < 0 ? end : lineEnd + 1;
      // The lineEnd > p test keeps an empty line from looking back at a character before its own
      // start.
      if (lineEnd > p && lineEnd[-1] == u'\r') --lineEnd;
      put(p, lineEnd);
      p = next;
    }
  } else {
    while (p < end) {
      const char16_t* start = p;
      put(start, NextLine(p, end));
    }
  }
  packed->Starts.push_back(uint32_t(characters));
  TTextLines result;
  result.FPacked = std::move(packed);
  return result;
}

String TTextLines::Line(int AIndex) const {
  if (!FPacked) return FList.at(AIndex);
  const uint32_t start = FPacked->Starts[size_t(AIndex)];
  const qsizetype length = qsizetype(FPacked->Starts[size_t(AIndex) + 1] - start);
  // A non-empty Wide is enough to tell the forms apart: wide text holds at least one character
  // above 0xFF, which cannot be a line break and is therefore stored.
  if (!FPacked->Wide.empty())
    return String(reinterpret_cast<const QChar*>(FPacked->Wide.data() + start), length);
  return String::fromLatin1(FPacked->Latin1.data() + start, length);
}

// The caller provides room for LineLength(AIndex) characters; no terminator is written.
QChar* TTextLines::CopyLine(int AIndex, QChar* AOut) const {
  if (!FPacked) {
    const String& line = FList.at(AIndex);
    return std::copy(line.cbegin(), line.cend(), AOut);
  }
  const size_t start = FPacked->Starts[size_t(AIndex)];
  const size_t stop = FPacked->Starts[size_t(AIndex) + 1];
  if (!FPacked->Wide.empty())
    return std::copy(reinterpret_cast<const QChar*>(FPacked->Wide.data() + start),
                     reinterpret_cast<const QChar*>(FPacked->Wide.data() + stop), AOut);
  const char* latin1 = FPacked->Latin1.data();
  return reinterpret_cast<QChar*>(
      Widen(latin1 + start, latin1 + stop, reinterpret_cast<char16_t*>(AOut)));
}

void TTextLines::ReadLine(int AIndex, String& AOut) const {
  if (!FPacked) {
    AOut = FList.at(AIndex);
    return;
  }
  AOut.resize(LineLength(AIndex));
  CopyLine(AIndex, AOut.data());
}

String TTextLines::Join(QStringView ABreak, bool ATrailing) const {
  const qsizetype count = Count();
  if (count == 0) return String();
  // Written with a break after every line; the last one is cut off when not wanted.
  const qsizetype size = TextLength() + ABreak.size() * count;
  String text(size, Qt::Uninitialized);
  WriteJoined(text.data(), text.constData() + size, ABreak);
  // "ab" and "c" joined by CR LF take 3 + 2 * 2 = 7 units, cut to 5 without the trailing break.
  if (!ATrailing) text.truncate(size - ABreak.size());
  return text;
}

QChar* TTextLines::WriteJoined(QChar* AOut, const QChar* AStop, QStringView ABreak) const {
  const int count = Count();
  // AStop is tested only between lines, so the last line written and its break can run past it.
  // The buffer needs room for that, or AStop must be the exact end, as in Join.
  for (int i = 0; i < count && AOut < AStop; ++i) {
    AOut = CopyLine(i, AOut);
    AOut = std::copy(ABreak.begin(), ABreak.end(), AOut);
  }
  return AOut;
}

qsizetype TTextLines::TextLength() const {
  if (FPacked) return qsizetype(FPacked->Starts.back());
  qsizetype length = 0;
  for (const String& line : FList) length += line.size();
  return length;
}

QStringList TTextLines::ToStringList() const {
  if (!FPacked) return FList;
  QStringList list;
  const int n = Count();
  list.reserve(n);
  for (int i = 0; i < n; ++i) list.append(Line(i));
  return list;
}

bool operator==(const TTextLines& A, const TTextLines& B) {
  // Copies sharing one packed block are equal without looking at any line.
  if (A.FPacked && A.FPacked == B.FPacked) return true;
  if (!A.FPacked && !B.FPacked) return A.FList == B.FList;
  const int n = A.Count();
  if (n != B.Count()) return false;
  // Comparing lengths first avoids building two strings for lines that cannot match. This loop
  // also serves a packed value against a list.
  for (int i = 0; i < n; ++i)
    if (A.LineLength(i) != B.LineLength(i) || A.Line(i) != B.Line(i)) return false;
  return true;
}

}  // namespace orv
