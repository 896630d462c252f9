#include "source/core/simplified_code.h"

#include "source/core/reuse_shelf.h"
#include "source/core/script_exceptions.h"

#include <QStringList>

#include <cstdlib>
#include <new>
#include <unordered_map>

#include <sys/mman.h>

namespace orv {

// Member entries of one instruction list, by record.
class TCodeMembers {
public:
  const TSimplifiedCodeMember* Find(const TSimplifiedCode* ACode) const {
    const auto found = FEntries.find(ACode);
    return found == FEntries.end() ? nullptr : &found->second;
  }
  TSimplifiedCodeMember& Make(const TSimplifiedCode* ACode) { return FEntries[ACode]; }
  void Erase(const TSimplifiedCode* ACode) { FEntries.erase(ACode); }

private:
  std::unordered_map<const TSimplifiedCode*, TSimplifiedCodeMember> FEntries;
};

TCodeStrings::TCodeStrings() {
  AddChunk();
  new (FChunks.back().get()) String();  // 0: the empty text
  FCount = 1;
}

TCodeStrings::~TCodeStrings() {
  for (uint32_t id = 0; id < FCount; ++id)
    FChunks[id >> ChunkBits].get()[id & ChunkMask].~String();
}

void TCodeStrings::TChunkFree::operator()(String* AChunk) const {
  ::operator delete(static_cast<void*>(AChunk));
}

void TCodeStrings::AddChunk() {
  FChunks.emplace_back(static_cast<String*>(::operator new(sizeof(String) * (ChunkMask + 1))));
}

void TCodeStrings::BuildIndex(size_t ASize) {
  std::vector<uint32_t> index(ASize, 0);
  const size_t mask = ASize - 1;
  for (uint32_t id = 1; id < FCount; ++id) {
    size_t slot = qHash(At(id)) & mask;
    while (index[slot]) slot = (slot + 1) & mask;
    index[slot] = id;
  }
  FIndex.swap(index);
}

uint32_t TCodeStrings::Intern(const String& AText) {
  if (AText.isEmpty()) return 0;
  // The held texts never change, so the same characters of the same length are the same text.
  uint32_t& recent = FRecent[(quintptr(AText.constData()) >> 4) & (RecentSlots - 1)];
  if (recent && At(recent).constData() == AText.constData() && At(recent).size() == AText.size())
    return recent;
  if (FIndex.empty()) {
    size_t size = 64;
    while (size < size_t(FCount) * 2) size *= 2;
    BuildIndex(size);
  }
  const size_t mask = FIndex.size() - 1;
  size_t slot = qHash(AText) & mask;
  for (uint32_t id; (id = FIndex[slot]) != 0; slot = (slot + 1) & mask)
    if (At(id) == AText) {
      if (At(id).constData() == AText.constData()) recent = id;
      return id;
    }
  // A record's text word holds flags beside the number.
  if (FCount > TSimplifiedCode::TextMask)
    RaiseInternalError(QStringLiteral("Too many texts in one instruction list"));
  if ((FCount >> ChunkBits) == FChunks.size()) AddChunk();
  const uint32_t id = FCount;
  new (FChunks[id >> ChunkBits].get() + (id & ChunkMask)) String(AText);
  ++FCount;
  FIndex[slot] = id;
  // The held copy shares the text's storage.
  if (At(id).constData() == AText.constData()) recent = id;
  // Texts other than the empty one, FCount - 1, fill at most half of the slots.
  if (size_t(FCount - 1) * 2 > FIndex.size()) BuildIndex(FIndex.size() * 2);
  return id;
}

TCodeProcs::TCodeProcs()
    : FProcs(1), FIds(std::make_unique<QHash<std::pair<quintptr, quintptr>, uint32_t>>()) {}

TCodeProcs::~TCodeProcs() = default;

uint32_t TCodeProcs::Intern(const TMachineProc& AProc) {
  if (!AProc) return 0;
  const std::pair<quintptr, quintptr> key(quintptr(AProc.Code), quintptr(AProc.Data));
  auto found = FIds->constFind(key);
  if (found != FIds->constEnd()) return found.value();
  const auto id = uint32_t(FProcs.size());
  FProcs.push_back(AProc);
  FIds->insert(key, id);
  return id;
}

void TSimplifiedCode::SetVProc(const TMachineProc& AProc) {
  if (CarriesProc(OpCode))
    vInteger2 = int32_t(Procs().Intern(AProc));
  else if (AProc)
    RaiseInternalError(QStringLiteral("Only host calls and breakpoints take a bound routine"));
}

void TSimplifiedCode::SetVString(const String& AText) {
  const uint32_t id = Strings().Intern(AText);
  uint32_t& text = TextWord();
  text = (text & MemberFlag) | id;
}

const TSimplifiedCodeMember* TSimplifiedCode::Member() const {
  return TextWord() & MemberFlag ? Members().Find(this) : nullptr;
}

TSimplifiedCodeMember& TSimplifiedCode::MakeMember() {
  TextWord() |= MemberFlag;
  return Members().Make(this);
}

const String& TSimplifiedCode::vString2() const {
  const TSimplifiedCodeMember* member = Member();
  return Strings().At(member ? member->String2 : 0);
}

void TSimplifiedCode::SetVString2(const String& AText) {
  const uint32_t text = Strings().Intern(AText);
  if (text || Member()) MakeMember().String2 = text;
}

int16_t TSimplifiedCode::vSmallInt() const {
  const TSimplifiedCodeMember* member = Member();
  return member ? member->SmallInt : 0;
}

void TSimplifiedCode::SetVSmallInt(int16_t AValue) {
  if (AValue || Member()) MakeMember().SmallInt = AValue;
}

TSimplifiedCodeExtension& TSimplifiedCode::Extension() {
  TBlockHeader& header = Header();
  if (!(FText & ExtensionFlag)) {
    std::vector<TSimplifiedCodeExtension>& table = *header.ExtensionsOwner;
    table.push_back({nullptr, FText, 0});
    header.Extensions = table.data();
    FText = ExtensionFlag | uint32_t(table.size() - 1);
  }
  return ExtensionEntry();
}

void TSimplifiedCode::SetVPointer2(void* APointer) {
  if (APointer || (FText & ExtensionFlag)) Extension().Pointer = APointer;
}

void TSimplifiedCode::SetVInteger1(int32_t AValue) {
  if (AValue || (FText & ExtensionFlag)) Extension().Integer1 = AValue;
}

TSimplifiedCode& TSimplifiedCode::operator=(const TSimplifiedCode& ASource) {
  if (this == &ASource) return *this;
  OpCode = ASource.OpCode;
  vByte = ASource.vByte;
  vFused = ASource.vFused;
  vFallback = ASource.vFallback;
  vInteger = ASource.vInteger;
  valueInt64 = ASource.valueInt64;
  vPointer = ASource.vPointer;
  SetVPointer2(ASource.vPointer2());
  SetVInteger1(ASource.vInteger1());
  // Routine numbers belong to the list that holds the record.
  if (CarriesProc(OpCode) && &Procs() != &ASource.Procs()) SetVProc(ASource.vProc());
  FDebugInfo = ASource.FDebugInfo;
  SetVSmallInt(ASource.vSmallInt());
  if (&Strings() == &ASource.Strings()) {
    uint32_t& text = TextWord();
    text = (text & MemberFlag) | (ASource.TextWord() & TextMask);
    if (const TSimplifiedCodeMember* member = ASource.Member())
      MakeMember().String2 = member->String2;
    else if (Member())
      MakeMember().String2 = 0;
  } else {
    SetVString(ASource.vString());
    SetVString2(ASource.vString2());
  }
  return *this;
}

namespace {

// Single blocks of lists that went, kept for the next lists: a block is aligned to its size,
// which the allocator serves by mapping twice the size and unmapping it again at free, and a
// script's first block cost more that way than compiling a short script.
TReuseShelf<8>& BlockShelf() {
  static auto* shelf = new TReuseShelf<8>;  // outlives every list, even static ones
  return *shelf;
}

}  // namespace

void TSimplifiedCodeList::TBlockFree::operator()(void* ABlock) const {
  if (Single && BlockShelf().Put(ABlock)) return;
  std::free(ABlock);
}

TSimplifiedCodeList::TSimplifiedCodeList()
    : FStrings(std::make_unique<TCodeStrings>()),
      FMembers(std::make_unique<TCodeMembers>()),
      FProcs(std::make_unique<TCodeProcs>()) {}

TSimplifiedCodeList::~TSimplifiedCodeList() { FGeneration.fetch_add(1, std::memory_order_relaxed); }

void* TSimplifiedCodeList::NewBlock() {
  constexpr uintptr_t blockBytes = TSimplifiedCode::CodeBlockBytes;
  // Blocks are aligned to their size, so that a record finds its block (and its cold fields)
  // from its own address. Pages of a block are touched only as records fill it.
  if (FBlocks.size() < BlocksPerRegion) {
    void* block = BlockShelf().Take();
    if (!block) block = std::aligned_alloc(blockBytes, blockBytes);
    if (!block) throw std::bad_alloc();
    FStorage.emplace_back(block, TBlockFree{true});
    return block;
  }
  // A unit this large takes its blocks from regions the size of a huge page: a page fault for
  // each 4 KB of a large unit's code cost more than building the code.
  if (FRegionBlocksLeft == 0) {
    void* region = std::aligned_alloc(RegionBytes, RegionBytes);
    if (!region) throw std::bad_alloc();
    FStorage.emplace_back(region, TBlockFree{false});
#ifdef MADV_HUGEPAGE
    madvise(region, RegionBytes, MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
#endif
    FRegionBlocksLeft = BlocksPerRegion;
  }
  auto* region = static_cast<char*>(FStorage.back().get());
  return region + (BlocksPerRegion - FRegionBlocksLeft--) * blockBytes;
}

void TSimplifiedCodeList::MakeLink(TSimplifiedCode* ACode, TSimplifiedCode* ATarget) {
  ACode->OpCode = inJump;
  ACode->vByte = TSimplifiedCode::LinkMark;
  ACode->vFused = 0;
  ACode->vFallback = 0;
  ACode->vInteger = 0;
  ACode->FText = 0;
  ACode->valueInt64 = 0;
  ACode->vPointer = ATarget;
  ACode->FDebugInfo = 0;
}

TSimplifiedCode* TSimplifiedCodeList::Append(TInstruction AOpCode) {
  constexpr int perBlock = TSimplifiedCode::CodesPerBlock;
  constexpr size_t recordBytes = TSimplifiedCode::RecordBytes;
  if (FUsedInLastBlock == perBlock) {
    void* block = FSpareBlock ? std::exchange(FSpareBlock, nullptr) : NewBlock();
    FBlocks.push_back(block);
    if (FSpareExtensions) {
      FSpareExtensions->clear();
      FExtensionTables.push_back(std::move(FSpareExtensions));
    } else {
      FExtensionTables.push_back(std::make_unique<std::vector<TSimplifiedCodeExtension>>());
    }
    auto* header = static_cast<TSimplifiedCode::TBlockHeader*>(block);
    header->Strings = FStrings.get();
    header->Members = FMembers.get();
    header->Procs = FProcs.get();
    header->ExtensionsOwner = FExtensionTables.back().get();
    header->Extensions = header->ExtensionsOwner->data();
    header->FirstPosition = FFirstPosition + FCount;
    FUsedInLastBlock = 0;
  }
  auto* base = static_cast<char*>(FBlocks.back());
  const int slot = FUsedInLastBlock++;
  auto* code =
      new (base + TSimplifiedCode::CodeBlockHeader + size_t(slot) * recordBytes) TSimplifiedCode;
  code->OpCode = AOpCode;
  Link(code);
  return code;
}

void TSimplifiedCodeList::Link(TSimplifiedCode* ACode) {
  ++FCount;
  if (FLast) {
    // The end link after the last record becomes the block's link when a new block begins;
    // it stands on the line of the record before it.
    if (ACode != FLast + 1) {
      MakeLink(FLast + 1, ACode);
      FLast[1].FDebugInfo = FLast->FDebugInfo;
    }
  } else {
    FFirst = ACode;
  }
  FLast = ACode;
  // A slot of the block is always free after the last record: the block's link at worst.
  MakeLink(ACode + 1, FFollowing);
}

void TSimplifiedCodeList::SetFollowing(TSimplifiedCode* AFollowing) {
  FFollowing = AFollowing;
  if (!FLast) return;
  MakeLink(FLast + 1, AFollowing);
  // A tick on the link reports the line of the record before it.
  FLast[1].FDebugInfo = FLast->FDebugInfo;
}

TSimplifiedCode* TSimplifiedCodeList::Slot(int AIndex) const {
  constexpr int perBlock = TSimplifiedCode::CodesPerBlock;
  return reinterpret_cast<TSimplifiedCode*>(static_cast<char*>(FBlocks[size_t(AIndex / perBlock)]) +
                                            TSimplifiedCode::CodeBlockHeader +
                                            size_t(AIndex % perBlock) * TSimplifiedCode::RecordBytes);
}

TSimplifiedCode* TSimplifiedCodeList::ExtractLast() {
  if (FCount < 2) return nullptr;
  if (!FSpares) FSpares = std::make_unique<TSimplifiedCodeList>();
  TSimplifiedCode* copy = FSpares->Append(FLast->OpCode);
  *copy = *FLast;
  // The last slot goes back to the list: positions follow the slots, so the next record
  // appended takes it.
  FMembers->Erase(FLast);
  if (FUsedInLastBlock == 0) {
    // A block left empty by an extraction before: its slots come after the record's. It waits
    // for the next block to begin rather than staying allocated beside a new one.
    FSpareBlock = FBlocks.back();
    FBlocks.pop_back();
    FSpareExtensions = std::move(FExtensionTables.back());
    FExtensionTables.pop_back();
    FUsedInLastBlock = TSimplifiedCode::CodesPerBlock;
  }
  --FUsedInLastBlock;
  --FCount;
  FLast = Slot(FCount - 1);
  MakeLink(FLast + 1, FFollowing);
  return copy;
}

TSimplifiedCode* TSimplifiedCodeList::At(int AIndex) const {
  if (AIndex < 0 || AIndex >= FCount) return nullptr;
  return Slot(AIndex);
}

TSimplifiedCode* TSimplifiedCodeList::AppendRecord(TSimplifiedCode* ACode) {
  if (!ACode) return nullptr;
  TSimplifiedCode* code = Append(ACode->OpCode);
  *code = *ACode;
  return code;
}

void TSimplifiedCodeList::Renumber(int AFirst) {
  FFirstPosition = AFirst;
  for (size_t i = 0; i < FBlocks.size(); ++i)
    static_cast<TSimplifiedCode::TBlockHeader*>(FBlocks[i])->FirstPosition =
        AFirst + int(i) * TSimplifiedCode::CodesPerBlock;
}

void TSimplifiedCodeList::Clear() {
  FGeneration.fetch_add(1, std::memory_order_relaxed);
  FFirst = FLast = nullptr;
  FFollowing = nullptr;
  FCount = 0;
  FSpares.reset();
  FExtensionTables.clear();
  FSpareBlock = nullptr;
  FSpareExtensions.reset();
  // Records and their cold fields hold nothing to destroy (texts live in FStrings).
  FBlocks.clear();
  FStorage.clear();
  FRegionBlocksLeft = 0;
  FUsedInLastBlock = TSimplifiedCode::CodesPerBlock;
  FStrings = std::make_unique<TCodeStrings>();
  FMembers = std::make_unique<TCodeMembers>();
  FProcs = std::make_unique<TCodeProcs>();
}

TCodePositions::TCodePositions(TSimplifiedCode* AFirst) {
  for (TSimplifiedCode* code = AFirst; code; code = code->Next()) {
    if (FStretches.empty() ||
        code != FStretches.back().First + (FCount - FStretches.back().Start))
      FStretches.push_back({code, FCount});
    ++FCount;
  }
  FStretches.push_back({nullptr, FCount});
  FStretches.shrink_to_fit();
  FBuckets.resize((FCount >> BucketBits) + 1);
  size_t stretch = 0;
  for (size_t bucket = 0; bucket < FBuckets.size(); ++bucket) {
    const size_t first = bucket << BucketBits;
    while (stretch + 2 < FStretches.size() && FStretches[stretch + 1].Start <= first) ++stretch;
    FBuckets[bucket] = uint32_t(stretch);
  }
}

namespace {

QString Quoted(const QString& AText) { return QLatin1Char('\'') + AText + QLatin1Char('\''); }

}  // namespace

String InstructionText(const TSimplifiedCode& ACode) {
  if (!IsValidOpCode(ACode.OpCode)) return QStringLiteral("%1: <invalid %2>").arg(ACode.vPosition()).arg(int(ACode.OpCode));
  const TInstructionInfo& info = InstructionInfo(ACode.OpCode);
  QStringList parts;
  parts << QString::number(ACode.vPosition()) + QLatin1Char(':') << QString::fromLatin1(info.Name + 2);
  if (info.Integer != ioNone) parts << QString::number(ACode.vInteger);
  if (info.Integer1 != i1None) parts << QStringLiteral("i1=%1").arg(ACode.vInteger1());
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
  if (ACode.vSmallInt()) parts << QStringLiteral("s=%1").arg(ACode.vSmallInt());
  if (!ACode.vString().isEmpty()) parts << Quoted(ACode.vString());
  if (!ACode.vString2().isEmpty()) parts << Quoted(ACode.vString2());
  return parts.join(QLatin1Char(' '));
}

String ListingText(const TSimplifiedCodeList& AList) {
  QStringList lines;
  for (TSimplifiedCode* code : AList) lines << InstructionText(*code);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace orv
