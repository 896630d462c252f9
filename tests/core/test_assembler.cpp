/*
 * Turns instruction text into instruction records in two passes. The TAssembler constructor splits
 * the whole text into lines and maps each label to an instruction index; Emit then asks the
 * callback for one record per instruction and Fill sets its fields from the operands. Labels must
 * be complete before Emit runs, which is what lets an operand name a label further down. The
 * instruction table decides which field a bare operand reaches.
 */
#include "tests/core/test_assembler.h"

#include <QHash>
#include <QStringList>
#include <stdexcept>

namespace orv {

namespace {

struct TLine {
  int Number = 0;    // 1-based
  int Position = 0;  // character position of the line start, CR LF between lines
  // Without the leading @ and the closing colon; empty when the line has none.
  QString Label;
  QString Mnemonic;
  // Raw tokens: strings still carry their quotes, which is how Fill tells them from numbers and
  // keys.
  QStringList Operands;
};

// Being noreturn, it can end a function that returns a value, as in OpCodeOf.
[[noreturn]] void Fail(const TLine& ALine, const QString& AWhat) {
  throw std::runtime_error(
      QStringLiteral("line %1: %2").arg(ALine.Number).arg(AWhat).toStdString());
}

// Splits an operand list at blanks, keeping quoted strings whole.
QStringList Tokens(const TLine& ALine, const QString& AText) {
  QStringList tokens;
  QString current;
  bool quoted = false;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (quoted) {
      current += c;
      if (c == QLatin1Char('\'')) {
        // A doubled quote does not close the string. Both characters stay in the token for Unquote
        // to reduce, so 'a''b c' is one token.
        if (i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\'')) {
          current += AText[++i];
        } else {
          quoted = false;
        }
      }
    } else if (c == QLatin1Char(';')) {
      break;
    } else if (c.isSpace()) {
      if (!current.isEmpty()) tokens << current;
      current.clear();
    } else {
      if (c == QLatin1Char('\'')) quoted = true;
      current += c;
    }
  }
  // Strings cannot run over a line end, since each line is split separately.
  if (quoted) Fail(ALine, QStringLiteral("unterminated string"));
  if (!current.isEmpty()) tokens << current;
  return tokens;
}

// Expects the quotes Tokens kept at both ends: 'it''s' becomes it's, and '' becomes an empty
// string.
QString Unquote(const QString& AToken) {
  QString inner = AToken.mid(1, AToken.size() - 2);
  inner.replace(QStringLiteral("''"), QStringLiteral("'"));
  return inner;
}

// The table index is the opcode. Adding 2 to the name skips its "in" prefix, and case is ignored.
int OpCodeOf(const TLine& ALine) {
  for (int op = 0; op < InstructionCount; ++op)
    if (ALine.Mnemonic.compare(QLatin1String(InstructionInfos[op].Name + 2), Qt::CaseInsensitive) == 0)
      return op;
  Fail(ALine, QStringLiteral("unknown instruction '%1'").arg(ALine.Mnemonic));
}

class TAssembler {
public:
  TAssembler(const String& AText, const TAssemblerOptions& AOptions) : FOptions(AOptions) {
    const QStringList lines = AText.split(QLatin1Char('\n'));
    int position = 0;
    for (int n = 0; n < lines.size(); ++n) {
      QString text = lines[n];
      if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
      TLine line;
      line.Number = n + 1;
      line.Position = position;
      // Two characters are counted for each line end even if the text has a bare LF: after a first
      // line "ab" the second starts at 4.
      position += int(text.size()) + 2;
      QStringList tokens = Tokens(line, text);
      if (!tokens.isEmpty() && tokens[0].startsWith(QLatin1Char('@')) &&
          tokens[0].endsWith(QLatin1Char(':'))) {
        // "@Loop:" gives "Loop"; the map key is lower case, so references match in any case.
        line.Label = tokens.takeFirst().mid(1).chopped(1);
        if (FLabels.contains(line.Label.toLower()))
          Fail(line, QStringLiteral("label %1 defined twice").arg(line.Label));
        // The current size of FLines is the index the next stored instruction will get.
        FLabels.insert(line.Label.toLower(), int(FLines.size()));
      }
      if (tokens.isEmpty()) {
        if (!line.Label.isEmpty()) FPendingLabels << line.Label;
        continue;
      }
      line.Mnemonic = tokens.takeFirst();
      line.Operands = tokens;
      // Labels on lines of their own stand before the next instruction.
      for (const QString& label : FPendingLabels) FLabels.insert(label.toLower(), int(FLines.size()));
      FPendingLabels.clear();
      FLines.push_back(line);
    }
    // Labels after the last instruction get the index one past it.
    for (const QString& label : FPendingLabels) FLabels.insert(label.toLower(), int(FLines.size()));
  }

  void Emit(const std::function<TSimplifiedCode*(TInstruction)>& AAppend) {
    for (const TLine& line : FLines) {
      // Looked up before AAppend, so an unknown mnemonic adds no record of its own.
      const int op = OpCodeOf(line);
      TSimplifiedCode* code = AAppend(TInstruction(op));
      // Character positions are stored from 1, so a line starting at 4 gives 5.
      code->SetVDebugInfo(FOptions.CharacterPositions ? line.Position + 1
                                                      : PackSourcePosition(line.Number, 1));
      Fill(line, *code, InstructionInfos[op]);
    }
  }

private:
  // Reads a decimal 32-bit integer, or turns @label into its instruction index; a value out of
  // range fails.
  int Number(const TLine& ALine, const QString& AToken) const {
    if (AToken.startsWith(QLatin1Char('@'))) {
      auto it = FLabels.find(AToken.mid(1).toLower());
      if (it == FLabels.end()) Fail(ALine, QStringLiteral("unknown label %1").arg(AToken));
      return it.value();
    }
    bool ok = false;
    const int value = AToken.toInt(&ok);
    if (!ok) Fail(ALine, QStringLiteral("not a number: %1").arg(AToken));
    return value;
  }

  int64_t Int64(const TLine& ALine, const QString& AToken) const {
    bool ok = false;
    const int64_t value = AToken.toLongLong(&ok);
    if (!ok) {
      // Values above the signed maximum are read as unsigned and keep their bits:
      // 18446744073709551615 is stored as -1, and the u operand marks it unsigned.
      const uint64_t u = AToken.toULongLong(&ok);
      if (!ok) Fail(ALine, QStringLiteral("not an integer: %1").arg(AToken));
      return int64_t(u);
    }
    return value;
  }

  double Real(const TLine& ALine, const QString& AToken) const {
    bool ok = false;
    const double value = AToken.toDouble(&ok);
    if (!ok) Fail(ALine, QStringLiteral("not a number: %1").arg(AToken));
    return value;
  }

  // Without a colon the value is taken as an already encoded number, as in m=5. Otherwise the text
  // after the last colon selects the kind, and the text before it is "late" or Class.Member.
  int32_t Member(const TLine& ALine, const QString& AValue, TSimplifiedCode& ACode) const {
    const int colon = int(AValue.lastIndexOf(QLatin1Char(':')));
    if (colon < 0) return Number(ALine, AValue);
    const QString what = AValue.left(colon);
    const QString kindText = AValue.mid(colon + 1).toLower();
    // Fail never returns; mkNone only gives the last branch a value of the right type.
    const TMemberKind kind = kindText == QLatin1String("get")   ? mkGetter
                             : kindText == QLatin1String("set") ? mkSetter
                             : kindText == QLatin1String("call")
                                 ? mkMethod
                                 : (Fail(ALine, QStringLiteral("member kind %1").arg(kindText)),
                                    mkNone);
    // Late binding stores the bare kind and needs no resolver.
    if (what.compare(QLatin1String("late"), Qt::CaseInsensitive) == 0) return kind;
    const int dot = int(what.indexOf(QLatin1Char('.')));
    if (dot < 0 || !FOptions.ResolveMember) Fail(ALine, QStringLiteral("cannot bind %1").arg(what));
    int classIndex = 0, memberIndex = 0;
    if (!FOptions.ResolveMember(what.left(dot), what.mid(dot + 1), kind == mkMethod, classIndex,
                                memberIndex))
      Fail(ALine, QStringLiteral("unknown member %1").arg(what));
    // Names given as quoted strings win, which relies on Fill storing the strings before it
    // handles m=.
    if (ACode.vString2().isEmpty()) ACode.SetVString2(what.left(dot));
    if (ACode.vString().isEmpty()) ACode.SetVString(what.mid(dot + 1));
    return EncodeMember(classIndex, memberIndex, kind);
  }

  // Sorts operands by form first, so strings and keys may stand anywhere among the bare ones; only
  // the bare ones depend on order.
  void Fill(const TLine& ALine, TSimplifiedCode& ACode, const TInstructionInfo& AInfo) const {
    QStringList bare, strings;
    QList<QPair<QString, QString>> named;
    for (const QString& token : ALine.Operands) {
      if (token.startsWith(QLatin1Char('\''))) {
        strings << Unquote(token);
      } else if (token.contains(QLatin1Char('=')) && !token.startsWith(QLatin1Char('@'))) {
        const int eq = int(token.indexOf(QLatin1Char('=')));
        named.append({token.left(eq).toLower(), token.mid(eq + 1)});
      } else if (token.compare(QLatin1String("u"), Qt::CaseInsensitive) == 0) {
        ACode.vByte = 1;
      } else {
        bare << token;
      }
    }
    if (!strings.isEmpty()) ACode.SetVString(strings[0]);
    if (strings.size() > 1) ACode.SetVString2(strings[1]);
    int next = 0;
    // Returns null once the bare operands run out, leaving the field as AAppend delivered it.
    auto take = [&]() -> const QString* { return next < bare.size() ? &bare[next++] : nullptr; };
    if (AInfo.Integer != ioNone)
      if (const QString* t = take()) ACode.vInteger = Number(ALine, *t);
    if (AInfo.Integer1 == i1Local)
      if (const QString* t = take()) ACode.SetVInteger1(Number(ALine, *t));
    switch (AInfo.Value) {
      case voInt64:
        if (const QString* t = take()) ACode.valueInt64 = Int64(ALine, *t);
        break;
      case voDouble:
        if (const QString* t = take()) ACode.vDouble = Real(ALine, *t);
        break;
      case voLength:
      case voTestString:
        if (AInfo.Value == voTestString)
          if (const QString* t = take()) ACode.vInteger2 = Number(ALine, *t);
        // Length after unquoting, so 'it''s' counts 4; a later len= replaces it.
        ACode.vInteger3 = strings.isEmpty() ? 0 : int(strings[0].size());
        break;
      case voLocalCopy:
      case voGlobalCopy:
      case voTestVar:
      case voTryEnd:
        if (const QString* t = take()) ACode.vInteger2 = Number(ALine, *t);
        break;
      case voTestInteger:
      case voTestLocal:
        // With an integer slot and no local slot, bare operands 12 0 7 give vInteger 12, vInteger2
        // 0 and vInteger3 7.
        if (const QString* t = take()) ACode.vInteger2 = Number(ALine, *t);
        if (const QString* t = take()) ACode.vInteger3 = Number(ALine, *t);
        break;
      case voMember:
      case voNone:
        break;
    }
    // An unsigned flag takes no bare number; the u operand sets it.
    if (AInfo.Byte != boNone && AInfo.Byte != boUnsigned)
      if (const QString* t = take()) ACode.vByte = uint8_t(Number(ALine, *t));
    if (next < bare.size()) Fail(ALine, QStringLiteral("too many operands"));
    // Keys come last and override positional values; a repeated key keeps its last value. The keys
    // i3, len and m share vInteger3.
    for (const auto& [key, value] : named) {
      // The cast keeps the low 8 bits: 255 stays 255, 256 becomes 0.
      if (key == QLatin1String("b")) ACode.vByte = uint8_t(Number(ALine, value));
      else if (key == QLatin1String("s")) ACode.SetVSmallInt(int16_t(Number(ALine, value)));
      else if (key == QLatin1String("i")) ACode.vInteger = Number(ALine, value);
      else if (key == QLatin1String("i1")) ACode.SetVInteger1(Number(ALine, value));
      else if (key == QLatin1String("i2")) ACode.vInteger2 = Number(ALine, value);
      else if (key == QLatin1String("i3")) ACode.vInteger3 = Number(ALine, value);
      else if (key == QLatin1String("len")) ACode.vInteger3 = Number(ALine, value);
      else if (key == QLatin1String("d")) ACode.vDouble = Real(ALine, value);
      else if (key == QLatin1String("n")) ACode.valueInt64 = Int64(ALine, value);
      else if (key == QLatin1String("m")) ACode.vInteger3 = Member(ALine, value, ACode);
      else Fail(ALine, QStringLiteral("unknown operand %1").arg(key));
    }
    // Host calls name no instance unless told.
    if ((ACode.OpCode == inCallProc || ACode.OpCode == inCallClassProc || ACode.OpCode == inPushClass ||
         ACode.OpCode == inCastClass) &&
        AInfo.Integer != ioNone && bare.isEmpty() &&
        std::none_of(named.begin(), named.end(), [](const auto& p) { return p.first == QLatin1String("i"); }))
      ACode.vInteger = -1;
  }

  TAssemblerOptions FOptions;
  // Position here is the value a label stands for.
  std::vector<TLine> FLines;
  QHash<QString, int> FLabels;
  QStringList FPendingLabels;
};

}  // namespace

// Label and string errors throw before anything is appended; mnemonic and operand errors can leave
// earlier records behind. Labels count from this text's first instruction, so they match positions
// only in a target that starts empty.
void Assemble(const String& AText, const std::function<TSimplifiedCode*(TInstruction)>& AAppend,
              const TAssemblerOptions& AOptions) {
  TAssembler assembler(AText, AOptions);
  assembler.Emit(AAppend);
}

void Assemble(const String& AText, TSimplifiedCodeList& AList, const TAssemblerOptions& AOptions) {
  // Clearing makes label indexes equal list positions.
  AList.Clear();
  Assemble(AText, [&](TInstruction AOpCode) { return AList.Append(AOpCode); }, AOptions);
}

}  // namespace orv
