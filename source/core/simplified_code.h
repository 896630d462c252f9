#pragma once
// TSimplifiedCode, one instruction of the script machine, and TSimplifiedCodeList, the
// instruction list of a script unit.
//
// The list keeps its records in large blocks (contiguous in memory, addresses stable while the
// list lives) in program order: the instruction after a record is the record after it in
// memory. Each block ends in a link, a jump to the next block's first record, and the record
// after the list's last one is an end link (a jump to nil, or to where a copy list goes on).
// The run loop steps to the next record and runs links as jumps; everything else asks Next(),
// which looks through them. The emitter may keep pointers to records it appended: they stay
// valid until Clear.

#include "platform/rtl/types.h"
#include "source/core/instructions.h"
#include "source/core/machine_proc.h"

#include <QHash>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace orv {

class TCodeStrings;
class TCodeMembers;
class TCodeProcs;

// What a record with a rare operand (a second pointer, index values of a member access, the
// local of a VarTestDouble) keeps in its block's extension table: those operands, and the
// record's text word (see TSimplifiedCode::FText), which the record's own field then leaves to
// the entry's number.
struct TSimplifiedCodeExtension {
  void* Pointer = nullptr;
  uint32_t Text = 0;
  int32_t Integer1 = 0;
};

// What a member access carries beside its record.
struct TSimplifiedCodeMember {
  uint32_t String2 = 0;  // number of vString2 in the list's texts
  int16_t SmallInt = 0;
};

// One instruction: 32 bytes. Operands that linking fills (vPointer, vPointer2, the bound
// routine) are not stored in compiled-code files; the position is where the record lies.
//
// Records live only inside a TSimplifiedCodeList's blocks (the position and the rare operands
// are found from the record's address), so a record cannot be made on its own or
// copy-constructed; assigning one record to another copies every field, texts and bound
// routine included.
struct TSimplifiedCode {
  TInstruction OpCode = inPrepare;
  uint8_t vByte = 0;      // argument count, index count, constant index, flag
  // Set by linking on the first instruction of a sequence that the machine runs as one step
  // (see TFusedKind in vm_internal.h); 0 otherwise.
  uint8_t vFused = 0;
  // The step the head of a number run takes when the run gives way (a value it does not take);
  // on the head of a fused host call, the records from it to the call's PushOutput; on a
  // FusedCall, 1 when the call's result is read once right after it (FusedMoveOutput 0).
  uint8_t vFallback = 0;
  int32_t vInteger = 0;   // slot, instruction position, count, class or instance index
private:
  // Source position: the parser's character position, or after expansion column shl 20 + row.
  int32_t FDebugInfo = 0;
  // The text word: the number of vString in the list's texts (0 the empty text) and MemberFlag,
  // when the record has an entry in the list's member table. A record with an extension entry
  // (few have one) keeps the word in the entry, and here ExtensionFlag and the entry's number.
  uint32_t FText = 0;

public:
  static constexpr uint32_t ExtensionFlag = 0x80000000u;
  static constexpr uint32_t MemberFlag = 0x40000000u;
  static constexpr uint32_t TextMask = MemberFlag - 1;

  // The 8-byte value slot: an integer or real constant, or two 32-bit operands (vInteger2 is the
  // low half, vInteger3 the high half, as compiled-code files store them). Host calls and
  // breakpoints keep the number of their bound routine in vInteger2 (their operand there is
  // always 0), so the bound member operand in vInteger3 stays readable after linking.
  union {
    double vDouble;
    int64_t valueInt64;
    uint64_t valueUInt64;
    struct {
      int32_t vInteger2;
      int32_t vInteger3;
    };
  };
  // Jump target, class record (TatClass), object, breakpoint, cut string constant of a store,
  // the compiled form of a fused sequence its head or PushOutput keeps.
  void* vPointer = nullptr;

  // End of a try block, cut string constant of a VarTestString, bound class of a host call,
  // the compiled run a host call heads. Few records have one, so it lies in a table of the
  // record's block.
  void* vPointer2() const {
    return FText & ExtensionFlag ? ExtensionEntry().Pointer : nullptr;
  }
  // Index values of a member access, or the local of a VarTestDouble; 0 for most records, which
  // keep it in the block's extension table.
  int32_t vInteger1() const {
    return FText & ExtensionFlag ? ExtensionEntry().Integer1 : 0;
  }
  void SetVInteger1(int32_t AValue);
  void SetVPointer2(void* APointer);
  // Position of this record in its list (0-based). The machine uses it to tell whether a jump
  // leaves a protected block. Records lie in their list in program order.
  int32_t vPosition() const {
    return Header().FirstPosition +
           int32_t((uintptr_t(this) - BlockBase() - CodeBlockHeader) / RecordBytes);
  }

  TSimplifiedCode(const TSimplifiedCode&) = delete;
  TSimplifiedCode& operator=(const TSimplifiedCode& ASource);

  // Does an instruction of AOpCode carry a bound routine (a host call, a breakpoint)?
  static constexpr bool CarriesProc(TInstruction AOpCode) {
    return AOpCode == inCallProc || AOpCode == inCallClassProc || AOpCode == inBreakPoint;
  }
  // The bound host routine of a host call, or the stop handler of a breakpoint; none for any
  // other instruction.
  TMachineProc vProc() const;
  // Binds AProc to a host call or breakpoint. Other instructions take only the empty routine.
  void SetVProc(const TMachineProc& AProc);
  // vInteger2 as compiled code holds it: 0 where the bound routine's number lies.
  int32_t StoredInteger2() const { return CarriesProc(OpCode) ? 0 : vInteger2; }

  // Routine, member or class name, string constant.
  const String& vString() const;
  void SetVString(const String& AText);
  // Class name of a member access.
  const String& vString2() const;
  void SetVString2(const String& AText);
  // Source position: the parser's character position, or after expansion column shl 20 + row.
  int32_t vDebugInfo() const { return FDebugInfo; }
  void SetVDebugInfo(int32_t AValue) { FDebugInfo = AValue; }
  // 1 on a member access marks a method call.
  int16_t vSmallInt() const;
  void SetVSmallInt(int16_t AValue);

  // Packed position after expansion: 1-based row and column.
  int Row() const { return vDebugInfo() & 0xFFFFF; }
  int Col() const { return int(uint32_t(vDebugInfo()) >> 20); }

  TSimplifiedCode* Target() const { return static_cast<TSimplifiedCode*>(vPointer); }
  TSimplifiedCode* Target2() const { return static_cast<TSimplifiedCode*>(vPointer2()); }

  // vByte of a link: a jump the list puts at the end of a block and after its last record.
  // Jumps of a program have none (their vByte is unused).
  static constexpr uint8_t LinkMark = 1;
  bool IsLink() const { return OpCode == inJump && vByte == LinkMark; }
  // ACode, or where it leads when it is a link (nil at the end of a list).
  static TSimplifiedCode* Resolved(TSimplifiedCode* ACode) {
    return ACode && ACode->IsLink() ? ACode->Target() : ACode;
  }
  // The instruction that runs after this one when it does not jump: the next record, through
  // a link; nil after the last. A breakpoint goes on to the copy of the instruction it replaced
  // (its vPointer2).
  TSimplifiedCode* Next() const {
    if (OpCode == inBreakPoint)
      if (TSimplifiedCode* copy = Target2()) return copy;
    return Resolved(const_cast<TSimplifiedCode*>(this) + 1);
  }

  // The list's storage: blocks of CodeBlockBytes, aligned to their size, each a header (the
  // list's texts, member table and bound routines, the block's extension table and first
  // position), then CodesPerBlock records and the block's link. The link's position is that of
  // the next block's first record, where it leads.
  static constexpr uintptr_t CodeBlockBytes = 256 * 1024;
  static constexpr uintptr_t CodeBlockHeader = 64;
  static constexpr uintptr_t RecordBytes = 32;
  static constexpr int CodesPerBlock =
      int((CodeBlockBytes - CodeBlockHeader) / RecordBytes) - 1;

private:
  friend class TSimplifiedCodeList;
  TSimplifiedCode() : valueInt64(0) {}

  // The head of a block.
  struct TBlockHeader {
    TCodeStrings* Strings;
    TCodeMembers* Members;
    TCodeProcs* Procs;
    TSimplifiedCodeExtension* Extensions;                 // the extension table's entries
    std::vector<TSimplifiedCodeExtension>* ExtensionsOwner;  // the table, owned by the list
    int32_t FirstPosition;                                // of the block's first record
  };
  static_assert(sizeof(TBlockHeader) <= CodeBlockHeader);
  uintptr_t BlockBase() const { return uintptr_t(this) & ~(CodeBlockBytes - 1); }
  const TBlockHeader& Header() const { return *reinterpret_cast<const TBlockHeader*>(BlockBase()); }
  TBlockHeader& Header() { return *reinterpret_cast<TBlockHeader*>(BlockBase()); }
  // The record's extension entry, made when it has none (held no longer than TextWord's).
  TSimplifiedCodeExtension& Extension();
  TCodeStrings& Strings() const { return *Header().Strings; }
  TCodeMembers& Members() const { return *Header().Members; }
  TCodeProcs& Procs() const { return *Header().Procs; }
  // The entry of a record that has one (ExtensionFlag set).
  TSimplifiedCodeExtension& ExtensionEntry() const {
    return Header().Extensions[FText & ~ExtensionFlag];
  }
  uint32_t TextWord() const { return FText & ExtensionFlag ? ExtensionEntry().Text : FText; }
  // Into the block's extension table, which a new entry of any record of the block may move:
  // not to be held across SetVPointer2, SetVInteger1 or Extension.
  uint32_t& TextWord() { return FText & ExtensionFlag ? ExtensionEntry().Text : FText; }
  // The member entry of this record, nil when it has none.
  const TSimplifiedCodeMember* Member() const;
  TSimplifiedCodeMember& MakeMember();
};
static_assert(sizeof(TSimplifiedCode) == TSimplifiedCode::RecordBytes, "records lie packed");

// The texts of one instruction list, each kept once; records hold their numbers.
class TCodeStrings {
public:
  TCodeStrings();
  ~TCodeStrings();
  TCodeStrings(const TCodeStrings&) = delete;
  TCodeStrings& operator=(const TCodeStrings&) = delete;

  // The number of AText, added when new; the empty text is 0.
  uint32_t Intern(const String& AText);
  const String& At(uint32_t AId) const {
    return FChunks[AId >> ChunkBits].get()[AId & ChunkMask];
  }
  int Count() const { return int(FCount); }
  // Lets go of the lookup by text (a large unit's is megabytes) once the list is complete;
  // the next Intern builds it again.
  void ReleaseIndex() { std::vector<uint32_t>().swap(FIndex); }

private:
  static constexpr uint32_t ChunkBits = 10;
  static constexpr uint32_t ChunkMask = (1u << ChunkBits) - 1;
  // Raw storage for ChunkMask + 1 texts; a slot is constructed when its text is added, so a
  // short script touches only the first page of a chunk.
  struct TChunkFree {
    void operator()(String* AChunk) const;
  };
  std::vector<std::unique_ptr<String, TChunkFree>> FChunks;
  void AddChunk();
  uint32_t FCount = 0;
  // The lookup by text: open addressing over the texts' numbers (0 a free slot), at most half
  // full, a power of two in size; empty after ReleaseIndex. Four bytes a slot, where a hash of
  // texts to numbers took several times that per text.
  std::vector<uint32_t> FIndex;
  void BuildIndex(size_t ASize);
  // Texts interned lately, by the address of their characters: a text that shares a held
  // text's storage is that text, found without hashing it (the names and operator words the
  // emitter passes are mostly the held texts themselves). A number of 0 is none.
  static constexpr size_t RecentSlots = 256;
  uint32_t FRecent[RecentSlots] = {};
};

// The bound routines of one instruction list, each kept once; host calls and breakpoints hold
// their numbers. Number 0 is no routine.
class TCodeProcs {
public:
  TCodeProcs();
  ~TCodeProcs();
  TCodeProcs(const TCodeProcs&) = delete;
  TCodeProcs& operator=(const TCodeProcs&) = delete;

  // The number of AProc, added when new.
  uint32_t Intern(const TMachineProc& AProc);
  // Numbers from outside the table (code read from a file) are no routine.
  TMachineProc At(uint32_t AId) const {
    return AId < FProcs.size() ? FProcs[AId] : TMachineProc();
  }

private:
  std::vector<TMachineProc> FProcs;
  std::unique_ptr<QHash<std::pair<quintptr, quintptr>, uint32_t>> FIds;
};

inline TMachineProc TSimplifiedCode::vProc() const {
  return CarriesProc(OpCode) ? Procs().At(uint32_t(vInteger2)) : TMachineProc();
}

inline const String& TSimplifiedCode::vString() const {
  return Strings().At(TextWord() & TextMask);
}

// Packs a 1-based row and column the way expanded instructions hold them.
inline constexpr int32_t PackSourcePosition(int ARow, int ACol) {
  return int32_t((uint32_t(ACol) << 20) + uint32_t(ARow));
}

// The instruction list of one script unit.
class TSimplifiedCodeList {
public:
  TSimplifiedCodeList();
  TSimplifiedCodeList(const TSimplifiedCodeList&) = delete;
  TSimplifiedCodeList& operator=(const TSimplifiedCodeList&) = delete;
  ~TSimplifiedCodeList();

  // A new zero-filled record with AOpCode, linked at the end. Its position is Count() - 1.
  TSimplifiedCode* Append(TInstruction AOpCode);
  // Takes the last record out and returns a copy of it, which the list keeps apart from its
  // program (its address is not one of the list's positions). Needs at least two records (the
  // emitter moves the last record behind one appended later).
  TSimplifiedCode* ExtractLast();
  // Appends a copy of a record returned by ExtractLast of this list at the end; returns the
  // appended record.
  TSimplifiedCode* AppendRecord(TSimplifiedCode* ACode);
  // Numbers the list's records from AFirst on: a list that holds the copy of a record of
  // another list (a breakpoint's) takes that record's position.
  void Renumber(int AFirst);
  void Clear();
  // Changes whenever any list lets its records go (Clear, destruction): what was remembered
  // about a record by its address holds while the value stays.
  static uint32_t Generation() { return FGeneration.load(std::memory_order_relaxed); }

  int Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  TSimplifiedCode* First() const { return FFirst; }
  TSimplifiedCode* Last() const { return FLast; }
  // The record at list position AIndex (0-based), nil outside the list.
  TSimplifiedCode* At(int AIndex) const;
  TSimplifiedCode* operator[](int AIndex) const { return At(AIndex); }

  // Where running on past the last record goes: nil (the run ends) unless set. A list that
  // holds the copy of a record of another list (a breakpoint's) goes back to that list.
  void SetFollowing(TSimplifiedCode* AFollowing);
  TSimplifiedCode* Following() const { return FFollowing; }

  // The list's records in program order (links left out).
  class TIterator {
  public:
    TIterator(TSimplifiedCode* ACode, int ALeft) : FCode(ACode), FLeft(ALeft) {}
    TSimplifiedCode* operator*() const { return FCode; }
    TIterator& operator++() {
      FCode = --FLeft > 0 ? TSimplifiedCode::Resolved(FCode + 1) : nullptr;
      return *this;
    }
    bool operator==(const TIterator& AOther) const { return FCode == AOther.FCode; }
    bool operator!=(const TIterator& AOther) const { return FCode != AOther.FCode; }

  private:
    TSimplifiedCode* FCode;
    int FLeft;
  };
  TIterator begin() const { return TIterator(FFirst, FCount); }
  TIterator end() const { return TIterator(nullptr, 0); }

  // The list's interned texts.
  TCodeStrings& Strings() const { return *FStrings; }

private:
  // Makes ACode a link to ATarget.
  static void MakeLink(TSimplifiedCode* ACode, TSimplifiedCode* ATarget);
  void Link(TSimplifiedCode* ACode);
  TSimplifiedCode* Slot(int AIndex) const;

  struct TBlockFree {
    bool Single = true;  // a block of its own, not a region of several
    void operator()(void* ABlock) const;
  };
  // The first blocks of a list are allocated one by one; a large list's later blocks are cut
  // from regions of BlocksPerRegion blocks (2 MB, a huge page).
  static constexpr size_t BlocksPerRegion = 8;
  static constexpr uintptr_t RegionBytes = BlocksPerRegion * TSimplifiedCode::CodeBlockBytes;
  void* NewBlock();
  std::vector<void*> FBlocks;                               // in order of use
  std::vector<std::unique_ptr<void, TBlockFree>> FStorage;  // blocks and regions
  size_t FRegionBlocksLeft = 0;                             // in the last region
  int FUsedInLastBlock = TSimplifiedCode::CodesPerBlock;
  static inline std::atomic<uint32_t> FGeneration{1};
  std::unique_ptr<TCodeStrings> FStrings;
  std::unique_ptr<TCodeMembers> FMembers;
  std::unique_ptr<TCodeProcs> FProcs;
  // The extension tables of the blocks, in order of use.
  std::vector<std::unique_ptr<std::vector<TSimplifiedCodeExtension>>> FExtensionTables;
  // A block emptied by ExtractLast, kept for the next block Append begins (its storage stays in
  // FStorage, so taking a new one would hold both until Clear).
  void* FSpareBlock = nullptr;
  std::unique_ptr<std::vector<TSimplifiedCodeExtension>> FSpareExtensions;
  int FFirstPosition = 0;
  // Program order is the chain, which follows the order of the records in the blocks: a record
  // finds its position from its address.
  TSimplifiedCode* FFirst = nullptr;
  TSimplifiedCode* FLast = nullptr;
  int FCount = 0;
  std::unique_ptr<TSimplifiedCodeList> FSpares;  // copies of extracted records
  TSimplifiedCode* FFollowing = nullptr;
};

// The records of a chain by position (0-based, along Next() from the first), for linking. The
// list allocates records one after the other, so a chain is long stretches of adjacent
// records: the table keeps one entry per stretch, not one per record (a large unit's
// pointer table was tens of megabytes).
class TCodePositions {
public:
  explicit TCodePositions(TSimplifiedCode* AFirst);

  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  // The record at APosition, which must be below size().
  TSimplifiedCode* operator[](size_t APosition) const {
    // Linking reads mostly near the position it read last: the stretch of that one first.
    size_t stretch = FLastStretch;
    if (APosition < FStretches[stretch].Start || APosition >= FStretches[stretch + 1].Start) {
      stretch = FBuckets[APosition >> BucketBits];
      while (FStretches[stretch + 1].Start <= APosition) ++stretch;
      FLastStretch = stretch;
    }
    return FStretches[stretch].First + (APosition - FStretches[stretch].Start);
  }
  // The record at APosition, nil outside the chain.
  TSimplifiedCode* At(int APosition) const {
    return APosition >= 0 && size_t(APosition) < FCount ? (*this)[size_t(APosition)] : nullptr;
  }
  // Whether the records from AFrom on, ACount of them (all in the chain), lie one after the
  // other in memory.
  bool Adjacent(size_t AFrom, size_t ACount) const {
    return ACount < 2 || AFrom + ACount <= StretchEnd(AFrom);
  }
  // The first position past the records that lie one after the other in memory from
  // APosition (below size()) on.
  size_t StretchEnd(size_t APosition) const {
    (*this)[APosition];  // settles FLastStretch on the stretch of APosition
    // A stretch ends exactly where the chain leaves memory order.
    return FStretches[FLastStretch + 1].Start;
  }
  // Stretches of adjacent records: at most one per block, and one more for each record the
  // chain takes out of allocation order.
  size_t StretchCount() const { return FStretches.size() - 1; }

  // Linking walks every record several times: the iterator keeps the record itself and where
  // its stretch ends, and looks at the stretches only when it leaves one.
  class TIterator {
  public:
    TIterator(const TCodePositions* AOwner, size_t AStretch, size_t APosition)
        : FOwner(AOwner), FStretch(AStretch), FPosition(APosition) {
      Settle();
    }
    TSimplifiedCode* operator*() const { return FCode; }
    TIterator& operator++() {
      ++FCode;
      if (++FPosition == FStretchEnd) {
        ++FStretch;
        Settle();
      }
      return *this;
    }
    bool operator!=(const TIterator& AOther) const { return FPosition != AOther.FPosition; }
    bool operator==(const TIterator& AOther) const { return FPosition == AOther.FPosition; }
    // The first position past the records that lie one after the other in memory from this one
    // on (StretchEnd of its position).
    size_t StretchEnd() const { return FStretchEnd; }

  private:
    void Settle() {
      if (FStretch + 1 >= FOwner->FStretches.size()) {
        FCode = nullptr;
        FStretchEnd = FPosition;
        return;
      }
      const TStretch& stretch = FOwner->FStretches[FStretch];
      FCode = stretch.First + (FPosition - stretch.Start);
      FStretchEnd = FOwner->FStretches[FStretch + 1].Start;
    }

    const TCodePositions* FOwner;
    size_t FStretch;
    size_t FPosition;
    TSimplifiedCode* FCode = nullptr;
    size_t FStretchEnd = 0;
  };
  TIterator begin() const { return TIterator(this, 0, 0); }
  TIterator end() const { return TIterator(this, StretchCount(), FCount); }

private:
  // A bucket of 2^BucketBits positions names the stretch its first position lies in; the
  // stretches of a bucket are few (a block holds more records than a bucket).
  static constexpr unsigned BucketBits = 12;
  struct TStretch {
    TSimplifiedCode* First;  // nil in the last entry, which follows the last stretch
    size_t Start;            // position of First; FCount in the last entry
  };
  size_t FCount = 0;
  std::vector<TStretch> FStretches;
  std::vector<uint32_t> FBuckets;
  mutable size_t FLastStretch = 0;
};

// One line of a listing: "12: PushVar 3 'x'" (position, name without "in", the operands the
// instruction uses). For debug dumps and test failures.
String InstructionText(const TSimplifiedCode& ACode);
// Every record of AList, one line each.
String ListingText(const TSimplifiedCodeList& AList);

}  // namespace orv
