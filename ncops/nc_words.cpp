#include "ncops/nc_words.h"

#include "ncops/nc_numbers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace orv {

namespace {

constexpr QChar CommentOpener = u'(';
constexpr QChar CommentCloser = u')';

bool IsBlank(QChar C) { return C == u' ' || C == u'\t'; }

bool IsNumberChar(QChar C) {
  const char16_t c = C.unicode();
  return (c >= u'0' && c <= u'9') || c == u'*' || c == u'+' || c == u'-' || c == u'.' ||
         c == u'/';
}

bool IsLetter(QChar C) {
  const char16_t c = C.unicode();
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Whether the Length characters at At can be an address: letters that are part of a longer run
// of letters belong to a keyword of the control (endif, GOTO, FMAX), not to a word.
bool IsWordStart(QStringView Line, qsizetype At, qsizetype Length) {
  const qsizetype end = At + Length;
  return (At == 0 || !IsLetter(Line[At - 1]) || !IsLetter(Line[At])) &&
         (end >= Line.size() || !IsLetter(Line[end]) || !IsLetter(Line[end - 1]));
}

// One past the "]" that closes the bracket at At, nested brackets included; the end of the
// line when it is not closed.
qsizetype BracketEnd(QStringView Line, qsizetype At) {
  int depth = 0;
  for (qsizetype i = At; i < Line.size(); ++i) {
    if (Line[i] == u'[') ++depth;
    else if (Line[i] == u']' && --depth == 0) return i + 1;
  }
  return Line.size();
}

qsizetype ClosingEnd(QStringView Line, qsizetype At, QChar Closer) {
  const qsizetype close = Line.indexOf(Closer, At + 1);
  return close < 0 ? Line.size() : close + 1;
}

// Whether the "<" at At opens the name of a named O-word (o<probe_z> sub): an O that is a word
// of its own right before it. The name is the O-word's value, and no place for words.
bool IsNamedOWord(QStringView Line, qsizetype At) {
  if (At == 0 || (Line[At - 1] != u'o' && Line[At - 1] != u'O')) return false;
  return At == 1 || !IsLetter(Line[At - 2]);
}

// One past what starts at At when it is no place for words: a comment, an expression in
// brackets or a named parameter; -1 otherwise.
qsizetype SkippedEnd(QStringView Line, qsizetype At) {
  switch (Line[At].unicode()) {
    case u'(': return ClosingEnd(Line, At, CommentCloser);
    case u';': return Line.size();
    case u'[': return BracketEnd(Line, At);
    case u'#':
      return At + 1 < Line.size() && Line[At + 1] == u'<' ? ClosingEnd(Line, At, u'>') : -1;
    case u'<': return IsNamedOWord(Line, At) ? ClosingEnd(Line, At, u'>') : -1;
    default: return -1;
  }
}

bool IsComment(QStringView Line, qsizetype At) {
  return Line[At] == CommentOpener || Line[At] == u';';
}

// Calls Visit(Start, End) for each stretch of Line where words stand, left to right, until it
// answers True; OnSkipped(Start, End) for each stretch between them.
template <class TVisit, class TSkipped>
void ForEachWordStretch(QStringView Line, TVisit Visit, TSkipped OnSkipped) {
  qsizetype start = 0;
  qsizetype i = 0;
  while (i < Line.size()) {
    const char16_t c = Line[i].unicode();
    const qsizetype skipped =
        c == u'(' || c == u';' || c == u'[' || c == u'#' || c == u'<' ? SkippedEnd(Line, i) : -1;
    if (skipped < 0) {
      ++i;
      continue;
    }
    if (i > start && Visit(start, i)) return;
    OnSkipped(i, skipped);
    start = i = skipped;
  }
  if (start < Line.size()) Visit(start, Line.size());
}

template <class TVisit> void ForEachWordStretch(QStringView Line, TVisit Visit) {
  ForEachWordStretch(Line, Visit, [](qsizetype, qsizetype) {});
}

// One past a parameter or expression of the control that starts at At: "#" and a number, a
// name in angle brackets, an expression in brackets or another parameter (indirection); or an
// expression in brackets.
qsizetype ParameterEnd(QStringView Line, qsizetype At) {
  qsizetype i = At;
  while (i < Line.size() && Line[i] == u'#') ++i;
  if (i < Line.size() && Line[i] == u'[') return BracketEnd(Line, i);
  if (i < Line.size() && Line[i] == u'<') return ClosingEnd(Line, i, u'>');
  while (i < Line.size() && Line[i].unicode() >= u'0' && Line[i].unicode() <= u'9') ++i;
  return i;
}

// The value that follows an address ending before From.
void ReadValue(QStringView Line, qsizetype From, TNCWord& Word) {
  Word.ValueStart = Word.ValueEnd = From;
  if (From < Line.size() && Line[From] == u'<' && IsNamedOWord(Line, From)) {
    Word.Parameter = true;
    Word.ValueEnd = ClosingEnd(Line, From, u'>');
    return;
  }
  qsizetype start = From;
  while (start < Line.size() && IsBlank(Line[start])) ++start;
  qsizetype i = start;
  // A sign belongs to the parameter or expression after it, blanks between them or not (Z- #4).
  if (i < Line.size() && (Line[i] == u'+' || Line[i] == u'-')) {
    ++i;
    while (i < Line.size() && IsBlank(Line[i])) ++i;
  }
  if (i < Line.size() && (Line[i] == u'#' || Line[i] == u'[')) {
    Word.Parameter = true;
    Word.ValueStart = start;
    Word.ValueEnd = ParameterEnd(Line, i);
    return;
  }
  i = start;
  while (i < Line.size() && IsNumberChar(Line[i])) ++i;
  if (i == start) return;
  Word.ValueStart = start;
  Word.ValueEnd = i;
}

QStringView ValueText(QStringView Line, const TNCWord& Word) {
  return Line.sliced(Word.ValueStart, Word.ValueEnd - Word.ValueStart);
}

// Line with the value of Word replaced by Text.
String WithValue(const String& Line, const TNCWord& Word, const String& Text) {
  return Line.left(Word.ValueStart) + Text + Line.mid(Word.ValueEnd);
}

// The first parenthesised comment's first and one-past-last index; Start < 0 when there is none.
struct TCommentSpan {
  qsizetype Start = -1;
  qsizetype End = -1;
};

TCommentSpan FindComment(const String& Line) {
  const qsizetype open = Line.indexOf(CommentOpener);
  if (open < 0) return {};
  const qsizetype close = Line.indexOf(CommentCloser);
  if (close >= 0 && close < open) return {};
  return {open, close >= 0 ? close + 1 : Line.size()};
}

}  // namespace

TNCWord FindWord(QStringView Line, QStringView Address) {
  TNCWord word;
  if (Address.isEmpty()) return word;
  const QChar lower = Address[0].toLower();
  const QChar upper = Address[0].toUpper();
  const qsizetype length = Address.size();
  ForEachWordStretch(Line, [&](qsizetype Start, qsizetype End) {
    for (qsizetype at = Start; at + length <= End; ++at) {
      if (Line[at] != lower && Line[at] != upper) continue;
      if (length > 1 &&
          Line.sliced(at + 1, length - 1).compare(Address.sliced(1), Qt::CaseInsensitive) != 0)
        continue;
      if (IsWordStart(Line, at, length)) {
        word.At = at;
        return true;
      }
    }
    return false;
  });
  if (word.Found()) ReadValue(Line, word.At + Address.size(), word);
  return word;
}

void RaiseNotANumber(QStringView Line, const TNCWord& Word) {
  const QStringView text = Line.sliced(Word.At, Word.ValueEnd - Word.At);
  throw EConvertError(
      QStringLiteral("Cannot compute with %1: its value is a parameter, a name or an expression "
                     "of the control, not a number")
          .arg(QuotedExcerpt(text)));
}

String QuotedExcerpt(QStringView Text, QStringView Quote) {
  constexpr qsizetype Whole = 64, Shown = 60;
  const bool whole = Text.size() <= Whole;
  qsizetype shown = whole ? Text.size() : Shown;
  if (!whole && Text[shown - 1].isHighSurrogate()) --shown;
  String quoted = Quote.toString();
  quoted.append(Text.first(shown));
  if (!whole) quoted.append(QChar(0x2026));
  quoted.append(Quote);
  if (!whole) quoted.append(QStringLiteral(" (%1 characters)").arg(Text.size()));
  return quoted;
}

double WordNumber(QStringView Line, const TNCWord& Word) {
  if (Word.Parameter) RaiseNotANumber(Line, Word);
  if (!Word.HasValue()) return AbsentWordValue;
  return EvaluateExpression(ValueText(Line, Word));
}

qsizetype WordsEnd(QStringView Line) {
  qsizetype end = 0;
  ForEachWordStretch(
      Line,
      [&](qsizetype Start, qsizetype End) {
        for (qsizetype i = Start; i < End; ++i)
          if (!IsBlank(Line[i])) end = i + 1;
        return false;
      },
      [&](qsizetype Start, qsizetype End) {
        if (!IsComment(Line, Start)) end = End;
      });
  return end;
}

String ExtractComment(const String& Line) {
  const TCommentSpan span = FindComment(Line);
  return span.Start < 0 ? String() : Line.mid(span.Start, span.End - span.Start);
}

String RemoveComment(const String& Line) {
  const TCommentSpan span = FindComment(Line);
  if (span.Start < 0) return Line;
  return Line.left(span.Start) + Line.mid(span.End);
}

double GetAddressValue(const String& Address, const String& Line) {
  const TNCWord word = FindWord(Line, Address);
  return word.Found() ? WordNumber(Line, word) : AbsentWordValue;
}

bool HasAddress_S(const String& Address, const String& Line) {
  return FindWord(Line, Address).Found();
}

String Front_S(const String& S, const String& Line) { return S + Line; }

String Rear_S(const String& S, const String& Line) { return Line + S; }

String StripComment_S(const String& Line) { return RemoveComment(Line); }

String StripSpaces_S(const String& Line) {
  String text;
  text.reserve(Line.size());
  ForEachWordStretch(
      Line,
      [&](qsizetype Start, qsizetype End) {
        for (qsizetype i = Start; i < End; ++i)
          if (Line.at(i) != u' ') text += Line.at(i);
        return false;
      },
      [&](qsizetype Start, qsizetype End) { text += QStringView(Line).sliced(Start, End - Start); });
  return text;
}

String AddSpaces_S(const String& Line) {
  if (Line.isEmpty()) return Line;
  // A run of blanks at the very start keeps two blanks at most.
  qsizetype lead = 0;
  while (lead < Line.size() && Line.at(lead) == u' ') ++lead;
  String text(std::min<qsizetype>(lead, 2), u' ');
  text.reserve(Line.size() + Line.size() / 2);
  const QStringView line(Line);
  ForEachWordStretch(
      line.sliced(lead),
      [&](qsizetype Start, qsizetype End) {
        for (qsizetype i = lead + Start; i < lead + End; ++i) {
          const QChar c = line[i];
          const bool afterBlank = !text.isEmpty() && IsBlank(text.back());
          if (c == u' ' && afterBlank) continue;
          // A letter that starts a word; letters of a keyword stay together.
          if (IsLetter(c) && i > 0 && !afterBlank && !IsLetter(line[i - 1])) text += u' ';
          text += c;
        }
        return false;
      },
      [&](qsizetype Start, qsizetype End) { text += line.sliced(lead + Start, End - Start); });
  return text;
}

String Remove_S(const String& Address, const String& Line) {
  if (Address == QStringLiteral("(")) return RemoveComment(Line);
  const TNCWord word = FindWord(Line, Address);
  if (!word.Found()) return Line;
  String before = Line.left(word.At);
  String after = Line.mid(word.ValueEnd);
  // The blank or tab that separates the word from the word before it goes with it, never the
  // end of that word; a first word takes the one after it instead, so that the line's
  // indentation stays.
  const bool firstWord = std::all_of(before.cbegin(), before.cend(), IsBlank);
  if (!firstWord && IsBlank(before.back())) before.chop(1);
  else if (firstWord && !after.isEmpty() && IsBlank(after.front())) after.remove(0, 1);
  // Blanks at the ends go; tabs are no blanks and stay.
  const String line = before + after;
  qsizetype start = 0, end = line.size();
  while (start < end && line.at(start) == u' ') ++start;
  while (end > start && line.at(end - 1) == u' ') --end;
  return line.mid(start, end - start);
}

String ReplaceValue_S(const String& Address, double Value, const String& Line) {
  const TNCWord word = FindWord(Line, Address);
  return word.Found() ? WithValue(Line, word, FormatNumber(Value)) : Line;
}

String ChangeV_S(const String& Address, double OldValue, double NewValue, int NumFormat,
                 const String& S) {
  int decimals = -1;  // the general format
  int mode = NumFormat;
  if (NumFormat >= 900) {
    decimals = 0;
    mode = NumFormat - 900;
  } else if (NumFormat >= 400) {
    decimals = 4;
    mode = NumFormat - 400;
  } else if (NumFormat >= 100) {
    decimals = NumFormat / 100;
    mode = NumFormat % 100;
  }
  const TNCWord word = FindWord(S, Address);
  if (!word.Found()) return S;
  if (word.Parameter) RaiseNotANumber(S, word);
  const double current = EvaluateExpression(ValueText(S, word));
  bool replace = false;
  double value = NewValue;
  switch (mode) {
    case 0: replace = current == OldValue; break;
    case 1: case 4: replace = true; break;
    case 2: replace = current < OldValue; break;
    case 3: replace = current > OldValue; break;
    case 5: replace = true; value = current; break;
    default: break;
  }
  if (!replace) return S;
  String number;
  if (decimals < 0) {
    number = FormatGeneralWord(value);
  } else {
    number = FormatFixed(value, decimals);
    number.remove(u'.');
  }
  return WithValue(S, word, number);
}

namespace {

// Scale and Offset: the word's number read as a plain number, combined with Value, written
// back in the general form. Lines they cannot edit come back unchanged.
template <class TCombine>
String ChangeWordNumber(const String& Address, double Value, const String& Line,
                        TCombine ACombine) {
  if (Value == 0) return Line;
  const TNCWord word = FindWord(Line, Address);
  if (!word.Found()) return Line;
  if (word.Parameter) RaiseNotANumber(Line, word);
  const String value = ValueText(Line, word).toString();
  double number;
  if (!TryStrToFloat(value, number))
    throw EConvertError(QStringLiteral("%1 is not a valid floating point value")
                            .arg(QuotedExcerpt(value, u"'")));
  String result;
  if (!ACombine(number, result)) return Line;
  return WithValue(Line, word, result);
}

}  // namespace

String Scale_S(const String& Address, double Value, const String& Line) {
  return ChangeWordNumber(Address, Value, Line, [Value](double number, String& text) {
    if (number == 0) return false;
    text = FormatGeneralWord(StrToFloat(FormatFixed(RoundSignificant(number * Value), 4)));
    return true;
  });
}

String Offset_S(const String& Address, double Value, const String& Line) {
  return ChangeWordNumber(Address, Value, Line, [Value](double number, String& text) {
    text = FormatGeneralWord(AddRounded(number, Value));
    return true;
  });
}

}  // namespace orv
