// The compiled-script image: exact header, save/load/run round trips, re-linking by name, and
// rejection of truncated, corrupted and hostile input.

#include "platform/classes/streams.h"
#include "source/core/compiled_file.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "tools/build_paths.h"
#include "tests/core/script_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace orv {
namespace {

// total := 100; Add(a, b) returns a + b; the main block returns Add(5, 3) & 'ab' & total.
const char* const Program =
    ".global total\n"
    ".routine ___MAIN___ function\n"
    ".local i\n"
    ".local s\n"
    ".main ___MAIN___\n"
    ".routine Add function\n"
    ".arg a\n"
    ".arg b\n"
    ".local r\n"
    "GlobalPrepare 1\n"
    "PushInteger 100\n"
    "StoreGlobalVar 0 'total'\n"
    "Prepare 2 '___MAIN___'\n"
    "StoreVarInteger 0 5 'i'\n"
    "StoreVarString 1 'ab'\n"
    "PushVar 0 'i'\n"
    "PushInteger 3\n"
    "Call @add b=2 'Add'\n"
    "PushOutput 0\n"
    "PushVar 1 's'\n"
    "OperConcat\n"
    "PushGlobalVar 0 'total'\n"
    "OperConcat\n"
    "Ret\n"
    "@add: Prepare 1 'Add'\n"
    "PushVar -2 'a'\n"
    "PushVar -1 'b'\n"
    "OperAdd\n"
    "StoreVar 0 'r'\n"
    "PushVar 0 'r'\n"
    "Ret\n";

// Saves the unit into memory and hands back its whole image. A unit that is not compiled yet gets
// compiled by the save, so the call can change AScript; a unit that was itself loaded writes back
// the image it keeps.
QByteArray Image(TatScript* AScript) {
  TMemoryStream stream;
  AScript->SaveCodeToStream(&stream);
  return stream.Bytes();
}

// Copies the four bytes out because record offsets follow texts and symbol information of varying
// length and need not be aligned for an int32_t. The value is taken in the machine's byte order,
// and AOffset + 4 must lie within the array, as nothing is checked here.
int32_t ReadInt32(const QByteArray& ABytes, int AOffset) {
  int32_t value;
  std::memcpy(&value, ABytes.constData() + AOffset, 4);
  return value;
}

// Calling data() on a non-const QByteArray detaches it from shared storage first, so patching a
// copy of a good image leaves the good one as it was. Four bytes are overwritten in place and the
// array keeps its size.
void WriteInt32(QByteArray& ABytes, int AOffset, int32_t AValue) {
  std::memcpy(ABytes.data() + AOffset, &AValue, 4);
}

// Offsets of the instruction records of an image without implicit classes and used units.
std::vector<int> InstructionOffsets(const QByteArray& ABytes) {
  // Walks the records by their own length fields, so the image must be well formed: the tests take
  // the offsets from the good image before they damage a length.
  std::vector<int> offsets;
  // Code starts right after the header and the symbol information, whose size the header keeps at
  // offset 60. Implicit classes or used units would lie in between and shift the start.
  int offset = CompiledFileHeaderSize + ReadInt32(ABytes, 60);
  // Stopping one byte short of the end leaves a single stray byte uncounted, just as the loader
  // ignores it.
  while (offset < ABytes.size() - 1) {
    offsets.push_back(offset);
    // The two leading fields count UTF-16 units, so each unit adds two bytes to the fixed part.
    // For StoreVarString 1 'ab' the lengths are 2 and 0, which adds 2 * (2 + 0) = 4 bytes.
    offset += InstructionRecordSize + 2 * (ReadInt32(ABytes, offset) + ReadInt32(ABytes, offset + 4));
  }
  return offsets;
}

class CompiledFileTest : public ::testing::Test {
protected:
  // S is built from F, which works because F is declared before S and members are initialized in
  // the order of their declaration; swapping the two fields would call NewScript on an
  // unconstructed fixture.
  CompiledFileTest() : S(F.NewScript(QString::fromLatin1(Program))) { S->Compile(); }

  // Loads ABytes into a new unit; returns the error message ("" when it loads) and checks that a
  // failed load leaves the unit cleared.
  String LoadError(const QByteArray& ABytes, TTestScript** ALoaded = nullptr) {
    // Each call gets a fresh unit, so nothing left by an earlier load can affect the result. The
    // pointer is handed out before loading starts, which lets a caller look at the unit after a
    // refused load too.
    TTestScript* target = F.NewScript();
    if (ALoaded) *ALoaded = target;
    TMemoryStream stream(ABytes);
    try {
      target->LoadCodeFromStream(&stream);
    } catch (const Exception& e) {
      // These are EXPECT checks because GoogleTest's ASSERT macros return without a value and
      // cannot be used in a function that returns a String.
      EXPECT_EQ(target->Instructions().Count(), 0);
      EXPECT_FALSE(target->Compiled());
      EXPECT_EQ(target->ScriptInfo()->Routines()->Count(), 0);
      EXPECT_EQ(target->UsedUnits()->Count(), 0);
      return e.Message();
    }
    return {};
  }

  // Must stay declared ahead of S, whose initializer uses it.
  TScriptFixture F;
  TTestScript* S;
};

TEST_F(CompiledFileTest, HeaderBytesAreExact) {
  const QByteArray bytes = Image(S);
  ASSERT_GT(bytes.size(), CompiledFileHeaderSize + 4);
  // The text has 24 characters and the 0x1A marker makes 25, stored as UTF-16 with the low byte
  // first. They fill bytes 0 to 49; the literal's closing null is not part of the header, so the
  // loop stops at 25.
  const char16_t signature[] = u"atPascal Executable File\x1A";
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(uint8_t(bytes[2 * i]), signature[i] & 0xFF) << i;
    EXPECT_EQ(uint8_t(bytes[2 * i + 1]), signature[i] >> 8) << i;
  }
  // The version sits in byte 50. Byte 51 is padding that a save writes as zero and a load does not
  // check.
  EXPECT_EQ(bytes[50], 4);
  EXPECT_EQ(bytes[51], 0);
  EXPECT_EQ(ReadInt32(bytes, 52), 0);  // implicit classes
  EXPECT_EQ(ReadInt32(bytes, 56), 0);  // used units
  const int32_t infoSize = ReadInt32(bytes, 60);
  // The size includes the four signature bytes TPF0, so a value above 4 means that real content
  // follows them.
  EXPECT_GT(infoSize, 4);
  for (int i = 64; i < 92; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(bytes.mid(92, 4), QByteArray("TPF0"));
  // The instruction records follow the symbol information, one per instruction.
  EXPECT_EQ(int(InstructionOffsets(bytes).size()), S->Instructions().Count());
}

TEST_F(CompiledFileTest, InstructionRecordLayout) {
  const QByteArray bytes = Image(S);
  const std::vector<int> offsets = InstructionOffsets(bytes);
  // Instructions count from 0 and the assembler's dot lines are not among them: GlobalPrepare is
  // 0, the main block's Prepare is 3 and this one is 5. The same numbering serves the other tests
  // that patch records of this program.
  const int storeString = offsets[5];  // StoreVarString 1 'ab'
  const TSimplifiedCode* code = S->Instructions()[5];
  // Stops the test if the program above is edited and index 5 is another instruction, since the
  // offsets checked below would then describe the wrong record.
  ASSERT_EQ(code->OpCode, inStoreVarString);
  EXPECT_EQ(ReadInt32(bytes, storeString), 2);      // length of vString
  EXPECT_EQ(ReadInt32(bytes, storeString + 4), 0);  // length of vString2
  // The opcode takes one byte at offset 8. The instruction's vByte follows at offset 9, where the
  // test of a jump's unused byte patches it.
  EXPECT_EQ(uint8_t(bytes[storeString + 8]), uint8_t(inStoreVarString));
  EXPECT_EQ(ReadInt32(bytes, storeString + 12), code->vDebugInfo());
  EXPECT_EQ(ReadInt32(bytes, storeString + 16), 1);   // vInteger
  EXPECT_EQ(ReadInt32(bytes, storeString + 28), 2);   // vInteger3: the constant's length
  // The text comes straight after the fixed fields, two bytes for each character and without a
  // terminating null, so the lengths at the front are the sole way to find its end.
  EXPECT_EQ(bytes.mid(storeString + 32, 4), QByteArray("a\0b\0", 4));
  // Positions are packed (row 15, column 1) when written.
  EXPECT_EQ(code->vDebugInfo(), (1 << 20) + 15);
}

TEST_F(CompiledFileTest, SavedCodeLoadsIntoANewUnitAndRunsAlike) {
  // Add(5, 3) gives 8, 'ab' is joined to it and then the global total, 100, which makes "8ab100".
  const Variant expected = S->VirtualMachine()->Execute();
  EXPECT_EQ(VarToStr(expected), QStringLiteral("8ab100"));
  TTestScript* loaded = nullptr;
  ASSERT_EQ(LoadError(Image(S), &loaded), QString());
  EXPECT_TRUE(loaded->Compiled());
  EXPECT_TRUE(loaded->SilentCompiled());
  EXPECT_TRUE(loaded->ExpandedDebugInfo());
  // Comparing listings covers the operands and names of all instructions at once; the positions
  // are compared separately below.
  EXPECT_EQ(Listing(loaded), Listing(S));
  for (int i = 0; i < S->Instructions().Count(); ++i)
    EXPECT_EQ(loaded->Instructions()[i]->vDebugInfo(), S->Instructions()[i]->vDebugInfo()) << i;
  TatScriptInfo* info = loaded->ScriptInfo();
  ASSERT_EQ(info->Routines()->Count(), 2);
  EXPECT_EQ(info->MainRoutineName(), QStringLiteral("___MAIN___"));
  TatRoutineInfo* add = info->RoutineByName(QStringLiteral("Add"));
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->IsFunction());
  EXPECT_EQ(add->ArgCount(), 2);
  // Arguments count as variables: a and b plus the local r make three.
  EXPECT_EQ(add->Variables()->Count(), 3);
  // Arguments lie below the routine's frame and locals start at 0. With two arguments the first is
  // at -2 and the second at -1, which matches the PushVar operands in Add.
  EXPECT_EQ(add->VariableByName(QStringLiteral("a"))->VarIndex(), -2);
  // Instruction 15 is Add's Prepare, the first one after the main block's Ret at 14. The info
  // holds a pointer to a record of the loaded unit, so it has to be linked anew on loading.
  EXPECT_EQ(add->DeclarationInstruction(), loaded->Instructions()[15]);
  EXPECT_EQ(info->Globals()->Items(0)->VarName(), QStringLiteral("total"));
  EXPECT_EQ(info->CodeSize(), S->Instructions().Count());
  EXPECT_EQ(VarToStr(loaded->VirtualMachine()->Execute()), VarToStr(expected));
  // The loaded unit keeps the image, so saving it again writes the same bytes.
  EXPECT_EQ(Image(loaded), Image(S));
}

TEST_F(CompiledFileTest, AJumpsUnusedByteIsDropped) {
  TTestScript* jumps = F.NewScript(QStringLiteral(".routine ___MAIN___ function\n"
                                                  ".main ___MAIN___\n"
                                                  "Prepare 0 '___MAIN___'\n"
                                                  "Jump @x\n"
                                                  "PushInteger 1\n"
                                                  "@x: PushInteger 2\n"
                                                  "Ret\n"));
  jumps->Compile();
  const QByteArray good = Image(jumps);
  QByteArray marked = good;
  // Record 1 is the jump, after Prepare at 0. Only the byte at offset 9 changes, so all lengths
  // and offsets stay valid and the image is still well formed.
  marked[InstructionOffsets(marked)[1] + 9] = 1;
  TTestScript* loaded = nullptr;
  ASSERT_EQ(LoadError(marked, &loaded), QString());
  // Every record is listed and runs, the jump as a jump of the program.
  EXPECT_EQ(Listing(loaded), Listing(jumps));
  EXPECT_EQ(loaded->Instructions()[1]->vByte, 0);
  EXPECT_EQ(VarToStr(loaded->VirtualMachine()->Execute()), QStringLiteral("2"));
  // The result equals the image from before the mark, not the marked input, so the byte is gone
  // from what the unit saves as well as from its instruction.
  EXPECT_EQ(Image(loaded), good);
}

TEST_F(CompiledFileTest, FilesRoundTrip) {
  QTemporaryDir dir;
  const String path = dir.filePath(QStringLiteral("prog.pcu"));
  S->SaveCodeToFile(path);
  TTestScript* loaded = F.NewScript();
  loaded->LoadCodeFromFile(path);
  EXPECT_EQ(VarToStr(loaded->VirtualMachine()->Execute()), QStringLiteral("8ab100"));
  // The save error says why the file could not be written.
  const String missing = dir.filePath(QStringLiteral("missing/prog.pcu"));
  try {
    S->SaveCodeToFile(missing);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EatInternalError& e) {
    // The expected text holds %1 twice, and one arg call replaces both with the path.
    EXPECT_EQ(e.Message(),
              QStringLiteral("INTERNAL ERROR\r\nUnable to save file %1 (Cannot create file \"%1\". "
                             "No such file or directory)")
                  .arg(missing));
  }
}

// A damaged image raises an internal error like any other, to scripts and hosts alike, that a
// program can tell apart and that names the file it came from; an image of another version is
// not damaged.
TEST_F(CompiledFileTest, DamagedImagesAreToldApart) {
  const QByteArray good = Image(S);
  QByteArray signature = good;
  signature[0] = 'A';
  QByteArray version3 = good;
  version3[50] = 3;
  QByteArray opcode = good;
  // Puts an opcode that does not exist into the main block's Prepare, in an image whose header and
  // symbol information are intact, so the failure comes from reading the code.
  opcode[InstructionOffsets(good)[3] + 8] = char(0xFF);
  const struct {
    const char* Name;
    QByteArray Bytes;
    bool Damaged;
  } cases[] = {{"signature", signature, true},      {"cut short", good.left(100), true},
               {"opcode", opcode, true},            {"empty", QByteArray(), true},
               {"version", version3, false}};
  for (const auto& c : cases) {
    TTestScript* target = F.NewScript();
    TMemoryStream stream(c.Bytes);
    try {
      target->LoadCodeFromStream(&stream);
      ADD_FAILURE() << c.Name << " loaded";
    } catch (const EatDamagedCode& e) {
      // EatDamagedCode is a kind of EatInternalError, so its handler must stand first. With the
      // order reversed the general handler would take the damaged images too and report them as
      // failures.
      EXPECT_TRUE(c.Damaged) << c.Name;
      // The class name reported is that of the general error, so code that goes by the name sees
      // no difference; a C++ host tells the two apart by type.
      EXPECT_EQ(e.ClassName(), QStringLiteral("EatInternalError")) << c.Name;
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("INTERNAL ERROR\r\n"))) << c.Name;
      // A stream has no file to name. The path is filled in when the load goes through
      // LoadCodeFromFile, as the end of this test checks.
      EXPECT_EQ(e.FileName(), QString()) << c.Name;
    } catch (const EatInternalError& e) {
      EXPECT_FALSE(c.Damaged) << c.Name << ": " << e.Message().toStdString();
    }
  }
  QTemporaryDir dir;
  const String path = dir.filePath(QStringLiteral("cut.pcu"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first 100 bytes are the 92-byte header and 8 bytes of the symbol information, so the
  // header passes and the read runs out of data inside the next part.
  file.write(good.left(100));
  // Closing writes out what QFile still buffers; the load below opens the file again by its path.
  file.close();
  try {
    F.NewScript()->LoadCodeFromFile(path);
    ADD_FAILURE() << "a cut file loaded";
  } catch (const EatDamagedCode& e) {
    EXPECT_EQ(e.FileName(), path);
    EXPECT_TRUE(DamagedCodeText(e).startsWith(
        QStringLiteral("The compiled script \"%1\" is damaged: Unable to read stream (").arg(path)))
        << DamagedCodeText(e).toStdString();
  }
}

TEST_F(CompiledFileTest, SavingAnUncompiledUnitCompilesThatUnit) {
  TTestScript* other = F.NewScript(QString::fromLatin1(Program));
  // S is made the current script and then cleared, so a save that compiled the current script
  // instead of its own unit would show up as S being compiled and the other unit not.
  F.Scripter->SetCurrentScript(S);
  S->Clear();
  ASSERT_FALSE(other->Compiled());
  const QByteArray bytes = Image(other);
  EXPECT_TRUE(other->Compiled());
  EXPECT_FALSE(S->Compiled());
  EXPECT_EQ(bytes.mid(92, 4), QByteArray("TPF0"));
}

TEST_F(CompiledFileTest, WrongSignatureAndVersion) {
  QByteArray bytes = Image(S);
  QByteArray version3 = bytes;
  version3[50] = 3;
  EXPECT_EQ(LoadError(version3),
            QStringLiteral("INTERNAL ERROR\r\n3 not is a valid executable file version, expected 4"));
  QByteArray signature = bytes;
  signature[0] = 'A';
  EXPECT_EQ(LoadError(signature), QStringLiteral("INTERNAL ERROR\r\nInvalid executable file signature"));
  QByteArray marker = bytes;
  // Byte 48 is the low byte of the signature's last character, the 0x1A marker. Changing it shows
  // that the comparison reaches the end of the signature and not just its readable text.
  marker[48] = 0x1B;
  EXPECT_EQ(LoadError(marker), QStringLiteral("INTERNAL ERROR\r\nInvalid executable file signature"));
  // Padding is ignored.
  QByteArray padded = bytes;
  // Bytes 51 and 70 both lie in parts of the header that a save writes as zero.
  padded[51] = 0x55;
  padded[70] = 0x55;
  EXPECT_EQ(LoadError(padded), QString());
  // Sixty bytes hold a whole signature and version but not the whole header. The failure is
  // therefore reported as a stream that cannot be read and not as a wrong signature.
  EXPECT_TRUE(LoadError(bytes.left(60)).startsWith(
      QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (")));
}

TEST_F(CompiledFileTest, TrailingByteIsIgnored) {
  const QByteArray bytes = Image(S);
  TTestScript* loaded = nullptr;
  // One extra byte is too little to begin another record and is dropped, while the two extra bytes
  // tried below are read as the start of a record and fail.
  EXPECT_EQ(LoadError(bytes + QByteArray(1, '\x07'), &loaded), QString());
  EXPECT_EQ(Listing(loaded), Listing(S));
  EXPECT_TRUE(LoadError(bytes + QByteArray(2, '\x07'))
                  .startsWith(QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (")));
}

TEST_F(CompiledFileTest, WithoutSymbolInformationRoutinesComeFromTheCode) {
  const QByteArray bytes = Image(S);
  const int32_t infoSize = ReadInt32(bytes, 60);
  // Cutting out the block and setting its size to 0 belong together. With the old size left in the
  // header, the loader would take instruction records for symbol information.
  QByteArray stripped = bytes.left(CompiledFileHeaderSize) + bytes.mid(CompiledFileHeaderSize + infoSize);
  WriteInt32(stripped, 60, 0);
  TTestScript* loaded = nullptr;
  ASSERT_EQ(LoadError(stripped, &loaded), QString());
  QStringList names;
  loaded->ScriptInfo()->Routines()->GetNames(names);
  // Each routine opens with a Prepare that carries its name as text, so the names can be recovered
  // in the order of the code. Nothing does the same for globals, hence the count of 0 below.
  EXPECT_EQ(names, (QStringList{QStringLiteral("___MAIN___"), QStringLiteral("Add")}));
  EXPECT_EQ(loaded->ScriptInfo()->Globals()->Count(), 0);
  // The code addresses variables by slot number, so losing their names does not change the result.
  EXPECT_EQ(VarToStr(loaded->VirtualMachine()->Execute()), QStringLiteral("8ab100"));
}

// ---- Hostile input ---------------------------------------------------------------------------

// Code cut after a whole instruction passes every operand check; it must not load as a shorter
// program.
TEST_F(CompiledFileTest, EveryTruncationIsRejected) {
  const QByteArray bytes = Image(S);
  for (int size = 0; size < bytes.size(); ++size)
    EXPECT_TRUE(LoadError(bytes.left(size))
                    .startsWith(QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (")))
        << size;
}

TEST_F(CompiledFileTest, CodeMustCloseEveryRoutine) {
  const QByteArray good = Image(S);
  const std::vector<int> at = InstructionOffsets(good);
  // The main block's return (instruction 14) becomes another instruction: the routine after it
  // then opens before the main block is closed.
  QByteArray unclosed = good;
  // Only the opcode byte is replaced. The record keeps its length, so the offsets of all later
  // records still hold and the loader meets Add's Prepare while the main block is open.
  unclosed[at[14] + 8] = char(inDuplicate);
  EXPECT_TRUE(LoadError(unclosed).startsWith(QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (")));
  // Without its last routine the code still ends with a return, but the symbol information
  // names a routine that has no code.
  // (Its call becomes another instruction, which the operand checks would refuse first.)
  QByteArray shortened = good.left(at[15]);
  // Record 8 is the call to Add, whose target, instruction 15, no longer exists.
  shortened[at[8] + 8] = char(inDuplicate);
  EXPECT_EQ(LoadError(shortened),
            QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (Invalid compiled code: "
                           "routine Add without code)"));
}

TEST_F(CompiledFileTest, HostileFieldsAreRejected) {
  const QByteArray good = Image(S);
  // Taken once from the good image. The cases rely on these offsets while they damage their own
  // copies, whose length fields could not be walked any more.
  const std::vector<int> at = InstructionOffsets(good);
  struct TCase {
    const char* Name;
    std::function<void(QByteArray&)> Change;
  };
  // The returned function runs after this call has ended, so the offset and value are captured by
  // copy; a reference would point to parameters that are gone.
  auto setInt = [](int AOffset, int32_t AValue) {
    return [AOffset, AValue](QByteArray& ABytes) { WriteInt32(ABytes, AOffset, AValue); };
  };
  auto setByte = [](int AOffset, uint8_t AValue) {
    return [AOffset, AValue](QByteArray& ABytes) { ABytes[AOffset] = char(AValue); };
  };
  // The limits come from the program. It has 22 instructions, so call target 999 is outside, while
  // target 2 exists but is a StoreGlobalVar and not a Prepare. The main block's locals i and s use
  // slots 0 and 1, so slot 2 is the first one too many. 'ab' has two characters, so a constant
  // length of 3 reads past it.
  const TCase cases[] = {
      {"negative implicit-class count", setInt(52, -1)},
      {"huge used-unit count", setInt(56, 0x7FFFFFFF)},
      {"negative symbol-information size", setInt(60, -8)},
      {"symbol-information size past the end", setInt(60, 0x40000000)},
      {"opcode 83", setByte(at[0] + 8, 83)},
      {"opcode 255", setByte(at[0] + 8, 255)},
      {"breakpoint opcode", setByte(at[0] + 8, uint8_t(inBreakPoint))},
      {"negative string length", setInt(at[2], -5)},
      {"string length past the data", setInt(at[2], 0x3FFFFFFF)},
      {"second string length past the data", setInt(at[2] + 4, 1000)},
      {"call target outside the list", setInt(at[8] + 16, 999)},
      {"call target not a routine entry", setInt(at[8] + 16, 2)},
      {"global slot past the stack", setInt(at[2] + 16, 3000)},
      {"local slot past the routine's locals", setInt(at[6] + 16, 2)},
      {"argument slot below any frame", setInt(at[16] + 16, -1000)},
      {"constant length past the string", setInt(at[5] + 28, 3)},
      {"negative global count", setInt(at[0] + 16, -1)},
      {"default instance of the lowest integer", [&](QByteArray& ABytes) {
         // The lowest 32-bit integer has no positive counterpart, so negating it overflows. The
         // case makes sure such an instance number is refused before arithmetic like that can
         // matter.
         ABytes[at[1] + 8] = char(inCallProc);
         WriteInt32(ABytes, at[1] + 16, std::numeric_limits<int32_t>::min());
         WriteInt32(ABytes, at[1] + 20, 0);
         WriteInt32(ABytes, at[1] + 24, 0);
         WriteInt32(ABytes, at[1] + 28, 3);  // a method bound late
       }},
      {"jump into nowhere", [&](QByteArray& ABytes) {
         // Instructions are numbered 0 to 21, so target 23 is past the end even if the position
         // just behind the last instruction is counted.
         ABytes[at[14] + 8] = char(inJump);
         WriteInt32(ABytes, at[14] + 16, 23);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from an undamaged copy, so one change is tested at a time.
    QByteArray bytes = good;
    c.Change(bytes);
    EXPECT_TRUE(LoadError(bytes).startsWith(QStringLiteral("INTERNAL ERROR\r\nUnable to read stream (")));
  }
}

// The symbol information's own name (its component name) replaced by ANameBytes.
QByteArray WithInfoName(const QByteArray& AImage, const QByteArray& ANameBytes) {
  // The symbol information is a component stream: after the signature come the class name and then
  // the component's name, each as one length byte followed by its text.
  const int classNameAt = CompiledFileHeaderSize + 4;  // after "TPF0"
  const int nameAt = classNameAt + 1 + uint8_t(AImage[classNameAt]);
  // Without the cast to uint8_t a length above 127 would turn negative where char is signed. The 1
  // counts the length byte, which is replaced together with the text.
  const int oldSize = 1 + uint8_t(AImage[nameAt]);
  QByteArray bytes = AImage;
  // The length has to fit in one byte, so ANameBytes may hold at most 255 bytes.
  bytes.replace(nameAt, oldSize, char(ANameBytes.size()) + ANameBytes);
  // The header's size must follow the change or the code would be looked for in the wrong place.
  // Replacing an empty name (1 byte in all) by "Kept" adds 4 + 1 - 1 = 4.
  WriteInt32(bytes, 60, ReadInt32(AImage, 60) + int32_t(ANameBytes.size()) + 1 - oldSize);
  return bytes;
}

// Names are read as UTF-8 or, where the bytes are not UTF-8, as Windows-1252, whose characters
// can take more bytes when written again. A file whose names could not be saved again is refused
// as it is read, and the unit it was read into keeps nothing of it.
TEST_F(CompiledFileTest, NamesThatCouldNotBeSavedAgainAreRefused) {
  const QByteArray good = Image(S);
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    String Loaded;  // the name the unit has after loading; empty when the file is refused
  };
  // A byte 0xFF is not valid UTF-8, so it is read as Windows-1252, where it is the letter U+00FF.
  // That letter takes two bytes in UTF-8.
  const String y = QString(QChar(0xFF));
  // A saved name may take 255 bytes. 255 ASCII letters just fit, and 85 of the other letters need
  // 170 bytes. 128 of them need 256, one too many, although they were read from only 128 bytes.
  const TCase cases[] = {
      {"255 ASCII bytes", QByteArray(255, 'A'), QString(255, u'A')},
      {"85 Windows-1252 letters", QByteArray(85, '\xFF'), y.repeated(85)},
      {"128 Windows-1252 letters", QByteArray(128, '\xFF'), {}},
      {"255 Windows-1252 letters", QByteArray(255, '\xFF'), {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestScript* loaded = nullptr;
    const String error = LoadError(WithInfoName(good, c.Bytes), &loaded);
    if (c.Loaded.isEmpty()) {
      EXPECT_TRUE(error.startsWith(QStringLiteral(
          "INTERNAL ERROR\r\nUnable to read stream (Name too long to be streamed: ")))
          << qPrintable(error);
      EXPECT_EQ(loaded->CodeStream()->Size(), 0);
      continue;
    }
    ASSERT_EQ(error, QString());
    EXPECT_EQ(loaded->ScriptInfo()->Name(), c.Loaded);
    // What loaded saves, and the saved image loads again as the same unit.
    TTestScript* again = nullptr;
    ASSERT_EQ(LoadError(Image(loaded), &again), QString());
    EXPECT_EQ(Image(again), Image(loaded));
  }
}

// A unit that held code keeps none of it after a file is refused: neither the saved image nor the
// symbol information's name, which a later file without symbol information would otherwise keep.
TEST_F(CompiledFileTest, ARefusedFileLeavesNothingBehind) {
  const QByteArray named = WithInfoName(Image(S), "Kept");
  TTestScript* unit = nullptr;
  ASSERT_EQ(LoadError(named, &unit), QString());
  ASSERT_EQ(unit->ScriptInfo()->Name(), QStringLiteral("Kept"));
  ASSERT_GT(unit->CodeStream()->Size(), 0);
  // Named, then cut inside its code.
  TMemoryStream cut(named.left(named.size() - 3));
  EXPECT_THROW(unit->LoadCodeFromStream(&cut), EatInternalError);
  EXPECT_EQ(unit->Instructions().Count(), 0);
  EXPECT_FALSE(unit->Compiled());
  EXPECT_EQ(unit->ScriptInfo()->Name(), QString());
  EXPECT_EQ(unit->CodeStream()->Size(), 0);
}

QByteArray SeedFile(const char* AName) {
  QFile file(orv::build::Path("ORV_TEST_DATA_DIR") +
             QStringLiteral("/fuzz/corpus/pcu_loader_fuzz/") + QLatin1String(AName));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName;
  return file.readAll();
}

// The loader fuzz target's finding: a file with a name too long to be written again failed only
// later, and the next file, code without symbol information, loaded with that name and could
// not be saved.
TEST_F(CompiledFileTest, AFileAfterARefusedOneLoadsAndSaves) {
  const QByteArray seed = SeedFile("name_too_long_to_save.pcu");
  // The test depends on this seed having no symbol information: then nothing in it would overwrite
  // a name left behind by the first file.
  ASSERT_EQ(ReadInt32(seed, 60), 0);
  const QByteArray named = WithInfoName(Image(S), QByteArray(255, '\xFF'));
  // Both files go into this one unit. LoadError would not do here, because it makes a new unit for
  // each load and would hide anything left over.
  TTestScript* unit = F.NewScript();
  TMemoryStream first(named.left(named.size() - 3));
  EXPECT_THROW(unit->LoadCodeFromStream(&first), EatInternalError);
  TMemoryStream second(seed);
  unit->LoadCodeFromStream(&second);
  EXPECT_TRUE(unit->Compiled());
  TTestScript* again = nullptr;
  ASSERT_EQ(LoadError(Image(unit), &again), QString());
  EXPECT_EQ(Listing(again), Listing(unit));
}

TEST_F(CompiledFileTest, RandomCorruptionNeverCrashes) {
  const QByteArray good = Image(S);
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = good;
    // One to four bytes are changed. Positions may repeat, and a byte may be given the value it
    // had already.
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) bytes[int(random() % uint32_t(bytes.size()))] = char(random());
    const String error = LoadError(bytes);
    // Loading is a valid outcome, since a change may hit padding or an operand that stays within
    // its limits. What does fail must fail with an internal error and not with some other
    // exception.
    if (!error.isEmpty()) {
      EXPECT_TRUE(error.startsWith(QStringLiteral("INTERNAL ERROR\r\n")));
    }
  }
}

// ---- Re-linking by name ----------------------------------------------------------------------

class THostMath : public TObject {
  ORV_CLASS(THostMath, TObject)
};
// Used to shift the class positions in one test and as the class that is registered implicitly in
// the next.
class THostOther : public TObject {
  ORV_CLASS(THostOther, TObject)
};
ORV_IMPLEMENT_CLASS(THostMath, "CompiledFileTest")
ORV_IMPLEMENT_CLASS(THostOther, "CompiledFileTest")

void TwiceProc(void*, TatVirtualMachine* AMachine) {
  // Reads the first argument as an integer and returns its double, so the script's 21 comes back
  // as 42.
  AMachine->ReturnOutputArg(Variant(AMachine->GetInputArgAsInteger(0) * 2));
}
// A body for methods that are registered for their position or result type and that no script here
// calls.
void NoProc(void*, TatVirtualMachine*) {}

TEST(CompiledFileRelinkTest, ClassesAndMembersAreFoundByNameInAnotherRegistry) {
  TScriptFixture writer;
  // Registering another class and an unused method first pushes both THostMath and Twice to later
  // positions than they get in the reader, so the numbers in the saved code are wrong there.
  writer.Scripter->DefineClass(THostOther::StaticClass());
  TatClass* math = writer.Scripter->DefineClass(THostMath::StaticClass());
  math->DefineMethod(QStringLiteral("Unused"), 0, tkNone, nullptr, TMachineProc(&NoProc, nullptr), true);
  math->DefineMethod(QStringLiteral("Twice"), 1, tkInteger, nullptr,
                     TMachineProc(&TwiceProc, nullptr), true);
  TTestScript* s = writer.NewScript(
      QStringLiteral(".routine ___MAIN___ function\n"
                     "Prepare 0 '___MAIN___'\n"
                     "PushInteger 21\n"
                     "CallClassProc %1 'Twice' 'THostMath' b=1 s=1 m=THostMath.Twice:call\n"
                     "PushOutput 0\n"
                     "Ret")
          .arg(math->Index()));
  s->Compile();
  // Checks that the call works where it was compiled, so a failure after loading can be put down
  // to the linking.
  ASSERT_EQ(s->VirtualMachine()->Execute().AsInteger(), 42);
  TMemoryStream image;
  s->SaveCodeToStream(&image);

  TScriptFixture reader;  // the same class, at another position, its method too
  TatClass* readerMath = reader.Scripter->DefineClass(THostMath::StaticClass());
  readerMath->DefineMethod(QStringLiteral("Twice"), 1, tkInteger, nullptr,
                           TMachineProc(&TwiceProc, nullptr), true);
  reader.Scripter->DefineClass(THostOther::StaticClass());
  // If both registries gave the class the same index, the loaded code would run even without being
  // linked by name and the test would prove nothing.
  ASSERT_NE(readerMath->Index(), math->Index());
  TTestScript* loaded = reader.NewScript();
  // Saving leaves the stream's position at its end; the load reads from the current position.
  image.SetPosition(0);
  loaded->LoadCodeFromStream(&image);
  EXPECT_EQ(loaded->VirtualMachine()->Execute().AsInteger(), 42);
}

TEST(CompiledFileRelinkTest, ImplicitClassesAreRegisteredAgain) {
  TScriptFixture writer;
  TatClass* math = writer.Scripter->DefineClass(THostMath::StaticClass());
  TatMethod* make = math->DefineMethod(QStringLiteral("MakeOther"), 0, tkClass,
                                       THostOther::StaticClass(), TMachineProc(&NoProc, nullptr));
  TatClass* other = writer.Scripter->DefineClass(THostOther::StaticClass());
  // Marks THostOther as a class that came in through MakeOther, which is what makes the save write
  // a record for it.
  other->SetImplicitElement(make);
  TTestScript* s = writer.NewScript(QStringLiteral(".routine ___MAIN___\nPrepare 0 '___MAIN___'\nRet"));
  s->Compile();
  TMemoryStream image;
  s->SaveCodeToStream(&image);
  const QByteArray bytes = image.Bytes();
  ASSERT_EQ(ReadInt32(bytes, 52), 1);
  // The record starts right after the header. Its fixed part runs to byte 119: the class, the
  // element that brought it in and the class that owns the element, by index and by name length.
  // The three names follow as UTF-16, beginning with THostOther at 120.
  EXPECT_EQ(ReadInt32(bytes, 92), other->Index());
  EXPECT_EQ(ReadInt32(bytes, 96), make->Index());
  EXPECT_EQ(bytes[100], 1);  // a method
  EXPECT_EQ(ReadInt32(bytes, 104), 10);  // "THostOther"
  EXPECT_EQ(ReadInt32(bytes, 108), 9);   // "MakeOther"
  EXPECT_EQ(ReadInt32(bytes, 112), math->Index());
  EXPECT_EQ(ReadInt32(bytes, 116), 9);   // "THostMath"
  EXPECT_EQ(bytes.mid(120, 4), QByteArray("T\0H\0", 4));

  TScriptFixture reader;
  reader.Scripter->DefineClass(THostMath::StaticClass())
      ->DefineMethod(QStringLiteral("MakeOther"), 0, tkClass, THostOther::StaticClass(),
                     TMachineProc(&NoProc, nullptr));
  // Declaring a method that returns THostOther does not register that class by itself, so finding
  // it after the load is the load's doing.
  ASSERT_EQ(reader.Scripter->ClassByName(QStringLiteral("THostOther")), nullptr);
  TTestScript* loaded = reader.NewScript();
  image.SetPosition(0);
  loaded->LoadCodeFromStream(&image);
  EXPECT_NE(reader.Scripter->ClassByName(QStringLiteral("THostOther")), nullptr);
}

class TTestUnitLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TTestUnitLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("TestUnitLib"); }
  // Nothing needs to be registered, as the test only asks whether the library is present.
  void Init() override {}
};
ORV_IMPLEMENT_CLASS(TTestUnitLibrary, "CompiledFileTest")

TEST(CompiledFileRelinkTest, UsedUnitsAreLoadedAgainByName) {
  // A static local is initialized once in the process, so running the test repeatedly does not
  // register the library again.
  static const bool registered = [] {
    RegisterScripterLibrary(TTestUnitLibrary::LibraryClass(), true);
    return true;
  }();
  (void)registered;
  TScriptFixture writer;
  TTestScript* s = writer.NewScript(QStringLiteral(".routine ___MAIN___\nPrepare 0 '___MAIN___'\nRet"));
  s->Compile();
  TatUsedUnit* unit = s->UsedUnits()->Add();
  // Spelled in lower case, unlike the library's own "TestUnitLib", so the load also has to find
  // the library regardless of case.
  unit->UnitName = QStringLiteral("testunitlib");
  unit->IsDefault = true;
  unit->DeclSourcePos = 17;
  TMemoryStream image;
  // Writes the unit as it stands, including the used unit that was added by hand after compiling.
  TatCompiledFile::Write(*s, image);
  const QByteArray bytes = image.Bytes();
  EXPECT_EQ(ReadInt32(bytes, 56), 1);
  // The record has a fixed part of 12 bytes, from 92 to 103: the name's length, the two flags and
  // the position. The name's 11 characters follow at 104 as UTF-16.
  EXPECT_EQ(ReadInt32(bytes, 92), 11);             // name length
  EXPECT_EQ(bytes[96], 1);                         // IsDefault
  EXPECT_EQ(bytes[97], 0);                         // IsScript
  EXPECT_EQ(ReadInt32(bytes, 100), 17);            // DeclSourcePos
  EXPECT_EQ(bytes.mid(104, 4), QByteArray("t\0e\0", 4));

  TScriptFixture reader;
  ASSERT_EQ(reader.Scripter->FindLibraryByClass(TTestUnitLibrary::LibraryClass()), nullptr);
  TTestScript* loaded = reader.NewScript();
  image.SetPosition(0);
  loaded->LoadCodeFromStream(&image);
  EXPECT_NE(reader.Scripter->FindLibraryByClass(TTestUnitLibrary::LibraryClass()), nullptr);
  ASSERT_EQ(loaded->UsedUnits()->Count(), 1);
  EXPECT_EQ(loaded->UsedUnits()->Items(0)->UnitName, QStringLiteral("testunitlib"));

  // A unit that names a library nobody registered does not load.
  QByteArray unknown = bytes;
  // Replaces the low byte of the name's first character. The length stays 11, so the image is well
  // formed and just the lookup of "xestunitlib" can fail.
  unknown[104] = 'x';
  TTestScript* failed = reader.NewScript();
  TMemoryStream stream(unknown);
  try {
    failed->LoadCodeFromStream(&stream);
    ADD_FAILURE() << "loaded";
  } catch (const EatInternalError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("INTERNAL ERROR\r\nLibrary 'xestunitlib' not found"));
  }
  // The missing library must leave the unit empty, as a damaged image does.
  EXPECT_EQ(failed->Instructions().Count(), 0);
}

}  // namespace
}  // namespace orv
