#include "ncops/nc_words.h"

#include "ncops/nc_numbers.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace orv {

namespace {

constexpr QChar CommentOpener = u'(';
constexpr QChar CommentCloser = u')';

// The comment's first and one-past-last index; Start < 0 when the line has none.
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

// Index of the first occurrence of a non-empty Address, or -1 (an empty address is never found).
qsizetype FindAddress(const String& Line, const String& Address) {
  return Address.isEmpty() ? -1 : Line.indexOf(Address);
}

// Index one past the run of number characters that starts at From.
qsizetype NumberRunEnd(const String& Line, qsizetype From) {
  while (From < Line.size() && IsNCNumberChar(Line.at(From))) ++From;
  return From;
}

String RemoveBlanks(String Text) {
  Text.remove(u' ');
  return Text;
}

// A line split into the comment and the rest, as the editing operations take it apart.
struct TSplitLine {
  String Rest;
  String Comment;
  explicit TSplitLine(const String& Line)
      : Rest(RemoveComment(Line)), Comment(ExtractComment(Line)) {}
};

}  // namespace

bool IsNCNumberChar(QChar C) {
  const char16_t c = C.unicode();
  return (c >= u'0' && c <= u'9') || c == u'\t' || c == u'*' || c == u'+' || c == u'-' ||
         c == u'.' || c == u'/';
}

bool HasComment(const String& Line) { return Line.contains(CommentOpener); }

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
  if (Address.isEmpty()) return AbsentWordValue;
  const String rest = RemoveComment(Line);
  if (rest.isEmpty()) return AbsentWordValue;
  const String address = AnsiUpperCase(Address);
  const String words = StripSpaces_S(rest);
  const qsizetype at = words.indexOf(address);
  if (at < 0) return AbsentWordValue;
  const qsizetype start = at + address.size();
  const qsizetype end = NumberRunEnd(words, start);
  if (end == start) return AbsentWordValue;
  return EvaluateExpression(words.mid(start, end - start));
}

bool HasAddress_S(const String& Address, const String& Line) {
  return FindAddress(RemoveComment(Line), AnsiUpperCase(Address)) >= 0;
}

String Front_S(const String& S, const String& Line) { return S + Line; }

String Rear_S(const String& S, const String& Line) { return Line + S; }

String StripComment_S(const String& Line) { return RemoveComment(Line); }

String StripSpaces_S(const String& Line) {
  if (Line.isEmpty()) return Line;
  return RemoveBlanks(RemoveComment(Line)) + ExtractComment(Line);
}

String AddSpaces_S(const String& Line) {
  if (Line.isEmpty()) return Line;
  const TSplitLine line(Line);
  String text = line.Rest;
  for (qsizetype i = text.size() - 1; i >= 1; --i) {
    const char16_t c = text.at(i).unicode();
    if (c >= u'A' && c <= u'Z' && text.at(i - 1) != u' ') text.insert(i, u' ');
  }
  // Runs of blanks become one; a run at the very start keeps two blanks at most.
  qsizetype lead = 0;
  while (lead < text.size() && text.at(lead) == u' ') ++lead;
  String spaced(std::min<qsizetype>(lead, 2), u' ');
  spaced.reserve(text.size());
  for (qsizetype i = lead; i < text.size(); ++i) {
    if (text.at(i) == u' ' && text.at(i - 1) == u' ') continue;
    spaced += text.at(i);
  }
  return spaced + line.Comment;
}

String Remove_S(const String& Address, const String& Line) {
  const TSplitLine line(Line);
  if (Address == QStringLiteral("(")) return line.Rest;
  const qsizetype at = FindAddress(line.Rest, Address);
  if (at < 0) return Line;
  String before = line.Rest.left(at);
  // Only a separating blank goes with the word, never the end of the word before it.
  if (before.endsWith(u' ')) before.chop(1);
  const qsizetype end = NumberRunEnd(line.Rest, at + Address.size());
  return (before + line.Rest.mid(end) + line.Comment).trimmed();
}

String ReplaceValue_S(const String& Address, double Value, const String& Line) {
  if (Address.isEmpty()) return Line;
  const TCommentSpan comment = FindComment(Line);
  qsizetype at = Line.indexOf(Address);
  // The word is looked for outside the comment only.
  while (at >= 0 && comment.Start >= 0 && at + Address.size() > comment.Start &&
         at < comment.End)
    at = Line.indexOf(Address, at + 1);
  if (at < 0) return Line;
  const qsizetype start = at + Address.size();
  return Line.left(start) + FormatNumber(Value) + Line.mid(NumberRunEnd(Line, start));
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
  String line = S;
  String comment;
  if (mode != 4 && HasComment(S)) {
    comment = ExtractComment(S);
    line = RemoveComment(S);
  }
  const qsizetype at = FindAddress(line, Address);
  if (at < 0 || (mode != 4 && line.contains(CommentOpener))) return line + comment;

  const qsizetype start = at + Address.size();
  const qsizetype end = NumberRunEnd(line, start);
  const double current = EvaluateExpression(line.mid(start, end - start));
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
  if (!replace) return line + comment;
  String number;
  if (decimals < 0) {
    number = FormatGeneralWord(value);
  } else {
    number = FormatFixed(value, decimals);
    number.remove(u'.');
  }
  return line.left(start) + number + line.mid(end) + comment;
}

namespace {

// Scale and Offset: the word's number read as a plain number, combined with Value, written
// back in the general form. Lines they cannot edit come back unchanged.
template <class TCombine>
String ChangeWordNumber(const String& Address, double Value, const String& Line,
                        TCombine ACombine) {
  if (Address.isEmpty() || Value == 0) return Line;
  const TSplitLine line(Line);
  if (line.Rest.contains(CommentOpener)) return Line;
  const qsizetype at = FindAddress(line.Rest, Address);
  if (at < 0) return Line;
  const qsizetype start = at + Address.size();
  const qsizetype end = NumberRunEnd(line.Rest, start);
  const double number = StrToFloat(line.Rest.mid(start, end - start));
  String result;
  if (!ACombine(number, result)) return Line;
  return line.Rest.left(start) + result + line.Rest.mid(end) + line.Comment;
}

}  // namespace

String Scale_S(const String& Address, double Value, const String& Line) {
  return ChangeWordNumber(Address, Value, Line, [Value](double number, String& text) {
    if (number == 0) return false;
    text = FormatGeneralWord(StrToFloat(FormatFixed(number * Value, 4)));
    return true;
  });
}

String Offset_S(const String& Address, double Value, const String& Line) {
  return ChangeWordNumber(Address, Value, Line, [Value](double number, String& text) {
    text = FormatGeneralWord(number + Value);
    return true;
  });
}

}  // namespace orv
