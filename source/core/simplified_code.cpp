#include "source/core/simplified_code.h"

#include <QStringList>

namespace orv {

TSimplifiedCodeList::~TSimplifiedCodeList() = default;

TSimplifiedCode* TSimplifiedCodeList::Append(TInstruction AOpCode) {
  if (FUsedInLastBlock == BlockSize) {
    FBlocks.emplace_back(new TSimplifiedCode[BlockSize]);
    FUsedInLastBlock = 0;
  }
  TSimplifiedCode* code = &FBlocks.back()[FUsedInLastBlock++];
  code->OpCode = AOpCode;
  code->vPosition = Count();
  if (!FOrder.empty()) FOrder.back()->Next = code;
  FOrder.push_back(code);
  return code;
}

TSimplifiedCode* TSimplifiedCodeList::ExtractLast() {
  if (FOrder.size() < 2) return nullptr;
  TSimplifiedCode* last = FOrder.back();
  FOrder.pop_back();
  FOrder.back()->Next = nullptr;
  FSpare.push_back(last);
  return last;
}

void TSimplifiedCodeList::AppendRecord(TSimplifiedCode* ACode) {
  if (!ACode) return;
  for (auto it = FSpare.begin(); it != FSpare.end(); ++it) {
    if (*it == ACode) {
      FSpare.erase(it);
      break;
    }
  }
  ACode->Next = nullptr;
  ACode->vPosition = Count();
  if (!FOrder.empty()) FOrder.back()->Next = ACode;
  FOrder.push_back(ACode);
}

void TSimplifiedCodeList::Clear() {
  FOrder.clear();
  FSpare.clear();
  FBlocks.clear();
  FUsedInLastBlock = BlockSize;
}

namespace {

QString Quoted(const QString& AText) { return QLatin1Char('\'') + AText + QLatin1Char('\''); }

}  // namespace

String InstructionText(const TSimplifiedCode& ACode) {
  if (!IsValidOpCode(ACode.OpCode)) return QStringLiteral("%1: <invalid %2>").arg(ACode.vPosition).arg(int(ACode.OpCode));
  const TInstructionInfo& info = InstructionInfo(ACode.OpCode);
  QStringList parts;
  parts << QString::number(ACode.vPosition) + QLatin1Char(':') << QString::fromLatin1(info.Name + 2);
  if (info.Integer != ioNone) parts << QString::number(ACode.vInteger);
  if (info.Integer1 != i1None) parts << QStringLiteral("i1=%1").arg(ACode.vInteger1);
  switch (info.Value) {
    case voNone: break;
    case voInt64:
      parts << (ACode.vByte ? QString::number(ACode.valueUInt64) : QString::number(ACode.valueInt64));
      break;
    case voDouble: parts << QString::number(ACode.vDouble, 'g', 17); break;
    case voLength: parts << QStringLiteral("len=%1").arg(ACode.vInteger3); break;
    case voLocalCopy:
    case voGlobalCopy: parts << QStringLiteral("to=%1").arg(ACode.vInteger2); break;
    case voTestVar: parts << QStringLiteral("var=%1").arg(ACode.vInteger2); break;
    case voTestInteger:
      parts << QStringLiteral("var=%1 value=%2").arg(ACode.vInteger2).arg(ACode.vInteger3);
      break;
    case voTestString:
      parts << QStringLiteral("var=%1 len=%2").arg(ACode.vInteger2).arg(ACode.vInteger3);
      break;
    case voTestLocal:
      parts << QStringLiteral("var=%1 with=%2").arg(ACode.vInteger2).arg(ACode.vInteger3);
      break;
    case voTryEnd: parts << QStringLiteral("end=%1").arg(ACode.vInteger2); break;
    case voMember:
      parts << QStringLiteral("member=%1:%2:%3")
                   .arg(MemberClassIndex(ACode.vInteger3))
                   .arg(MemberIndex(ACode.vInteger3))
                   .arg(int(MemberKind(ACode.vInteger3)));
      break;
  }
  if (info.Byte != boNone) parts << QStringLiteral("b=%1").arg(ACode.vByte);
  if (ACode.vSmallInt) parts << QStringLiteral("s=%1").arg(ACode.vSmallInt);
  if (!ACode.vString.isEmpty()) parts << Quoted(ACode.vString);
  if (!ACode.vString2.isEmpty()) parts << Quoted(ACode.vString2);
  return parts.join(QLatin1Char(' '));
}

String ListingText(const TSimplifiedCodeList& AList) {
  QStringList lines;
  for (TSimplifiedCode* code : AList) lines << InstructionText(*code);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace orv
