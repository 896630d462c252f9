// Writer and reader of the compiled-script image.

#include "source/core/compiled_file.h"

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "source/core/class_registry.h"
#include "source/core/debugger.h"
#include "source/core/linker.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_info.h"
#include "source/core/script_library.h"
#include "source/core/scripter.h"
#include "source/core/simplified_code.h"
#include "source/core/virtual_machine.h"

#include <QSet>

#include <cstring>
#include <vector>

namespace orv {

String CompiledFileSignature() {
  return QStringLiteral("atPascal Executable File") + QChar(0x1A);
}

namespace {

constexpr int64_t CopyBufferSize = 1 << 20;

// The machine's slot array: operands that address slots must stay inside it.
constexpr int32_t SlotCount = 3000;
// Arguments a call can pass (vByte), and so the deepest argument slot below a frame.
constexpr int32_t MaxArgSlots = 255;

void WriteText(TStream& AStream, const String& AText) {
  if (AText.isEmpty()) return;
  QByteArray bytes(AText.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char16_t c = AText.at(i).unicode();
    bytes[2 * i] = char(c & 0xFF);
    bytes[2 * i + 1] = char(c >> 8);
  }
  AStream.WriteBytes(bytes);
}

void WritePadding(TStream& AStream, int ACount) {
  static const char zeros[32] = {};
  AStream.WriteBuffer(zeros, ACount);
}

// Reads the image's scalars and strings, refusing lengths and counts that the data left in the
// stream cannot hold, so corrupt input never makes it allocate or read past the end.
class TImageReader {
public:
  explicit TImageReader(TStream& AStream) : FStream(AStream) {}

  [[noreturn]] static void Corrupt(const String& AWhat) {
    throw EReadError(QStringLiteral("Invalid compiled code: %1").arg(AWhat));
  }

  int32_t Int32() { return FStream.ReadInt32(); }
  uint8_t Byte() { return FStream.ReadByte(); }
  int16_t Int16() { return FStream.ReadInt16(); }
  void Skip(int ACount) {
    char buffer[32];
    FStream.ReadBuffer(buffer, ACount);
  }
  int64_t Remaining() { return FStream.Remaining(); }

  // A count of records of at least ARecordSize bytes each.
  int32_t Count(int32_t AValue, int ARecordSize, const char* AWhat) {
    if (AValue < 0 || int64_t(AValue) * ARecordSize > Remaining())
      Corrupt(QStringLiteral("%1 count %2").arg(QLatin1String(AWhat)).arg(AValue));
    return AValue;
  }
  // A registry position: classes and members never go beyond what a bound operand can hold.
  int32_t Position(int32_t AValue) {
    if (AValue < 0 || AValue > MaxMemberIndex)
      Corrupt(QStringLiteral("registry position %1").arg(AValue));
    return AValue;
  }
  int32_t Length(int32_t AValue) {
    if (AValue < 0 || int64_t(AValue) * 2 > Remaining())
      Corrupt(QStringLiteral("string length %1").arg(AValue));
    return AValue;
  }
  String Text(int32_t ALength) {
    if (ALength == 0) return {};
    const QByteArray bytes = FStream.ReadBytes(int64_t(ALength) * 2);
    String text(ALength, Qt::Uninitialized);
    QChar* out = text.data();
    for (int32_t i = 0; i < ALength; ++i)
      out[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
    return text;
  }

private:
  TStream& FStream;
};

struct TImplicitClassRecord {
  int32_t ClassIndex = 0;
  int32_t ElementIndex = 0;
  bool ElementIsMethod = false;
  int32_t ElementClassIndex = 0;
  String ClassName;
  String ElementName;
  String ElementClassName;
};

bool LocalSlotValid(int32_t ASlot, bool AInRoutine, int32_t ALocalCount) {
  if (!AInRoutine) return ASlot >= 0 && ASlot < SlotCount;
  return ASlot >= -MaxArgSlots && ASlot < ALocalCount;
}

bool GlobalSlotValid(int32_t ASlot) { return ASlot >= 0 && ASlot < SlotCount; }

// Checks every operand the instruction table describes against the list it stands in, so that
// the linker and the machine only ever see positions, slots and lengths that exist.
void ValidateInstructions(const TSimplifiedCodeList& AList) {
  const int count = AList.Count();
  bool inRoutine = false;
  int32_t localCount = 0;
  auto fail = [](const TSimplifiedCode* ACode, int APos, const char* AWhat) {
    TImageReader::Corrupt(QStringLiteral("%1 of instruction %2 (%3)")
                              .arg(QLatin1String(AWhat))
                              .arg(APos)
                              .arg(QLatin1String(InstructionName(ACode->OpCode))));
  };
  auto target = [count](int32_t APos) { return APos >= 0 && APos <= count; };
  for (int pos = 0; pos < count; ++pos) {
    const TSimplifiedCode* code = AList[pos];
    const TInstructionInfo& info = InstructionInfo(code->OpCode);
    const int32_t length = int32_t(code->vString().size());
    if (code->OpCode == inPrepare) {
      inRoutine = true;
      localCount = code->vInteger;
    }
    switch (info.Integer) {
      case ioLocal:
        if (!LocalSlotValid(code->vInteger, inRoutine, localCount)) fail(code, pos, "slot");
        break;
      case ioGlobal:
        if (!GlobalSlotValid(code->vInteger)) fail(code, pos, "global slot");
        break;
      case ioTarget:
        if (code->OpCode == inCall) {
          if (code->vInteger < 0 || code->vInteger >= count ||
              AList[code->vInteger]->OpCode != inPrepare)
            fail(code, pos, "routine entry");
        } else if (!target(code->vInteger)) {
          fail(code, pos, "jump target");
        }
        break;
      case ioCount:
      case ioOutput:
        if (code->vInteger < 0 || code->vInteger >= SlotCount) fail(code, pos, "count");
        break;
      case ioClass:
        if (code->vInteger < -1 || code->vInteger > MaxMemberIndex) fail(code, pos, "class index");
        break;
      case ioNone:
      case ioInstance:  // checked once the unit's instances are known
        break;
    }
    if (info.Integer1 == i1Local && !LocalSlotValid(code->vInteger1(), inRoutine, localCount))
      fail(code, pos, "slot");
    if (info.Integer1 == i1IndexCount && (code->vInteger1() < 0 || code->vInteger1() >= SlotCount))
      fail(code, pos, "index count");
    switch (info.Value) {
      case voLength:
        if (code->vInteger3 < 0 || code->vInteger3 > length) fail(code, pos, "string length");
        break;
      case voLocalCopy:
        if (!LocalSlotValid(code->vInteger2, inRoutine, localCount) || code->vInteger3 < 0 ||
            code->vInteger3 > length)
          fail(code, pos, "copy operand");
        break;
      case voGlobalCopy:
        if (!GlobalSlotValid(code->vInteger2)) fail(code, pos, "global slot");
        break;
      case voTestVar:
      case voTestInteger:
        if (!LocalSlotValid(code->vInteger2, inRoutine, localCount)) fail(code, pos, "slot");
        break;
      case voTestString:
        if (!LocalSlotValid(code->vInteger2, inRoutine, localCount) || code->vInteger3 < 0 ||
            code->vInteger3 > length)
          fail(code, pos, "test operand");
        break;
      case voTestLocal:
        if (!LocalSlotValid(code->vInteger2, inRoutine, localCount) ||
            !LocalSlotValid(code->vInteger3, inRoutine, localCount))
          fail(code, pos, "slot");
        break;
      case voTryEnd:
        if (!target(code->vInteger2)) fail(code, pos, "block end");
        break;
      case voMember:
        if (code->vInteger2 != 0 || MemberKind(code->vInteger3) == mkNone)
          fail(code, pos, "member operand");
        break;
      case voNone:
      case voInt64:
      case voDouble:
        break;
    }
    if (info.Byte == boConst && code->vByte >= EngineConstantCount) fail(code, pos, "constant");
  }
}

// A file cut after a whole instruction passes every operand check, so the code's shape is
// checked as well: it ends where a compiler ends it, every routine (the main block included)
// closed by its return.
void ValidateRoutineEnds(const TSimplifiedCodeList& AList) {
  const int count = AList.Count();
  if (count == 0 || AList[count - 1]->OpCode != inRet)
    TImageReader::Corrupt(QStringLiteral("code that does not end with a return"));
  bool inRoutine = false;
  for (int pos = 0; pos < count; ++pos) {
    if (AList[pos]->OpCode != inPrepare) continue;
    if (inRoutine && AList[pos - 1]->OpCode != inRet)
      TImageReader::Corrupt(
          QStringLiteral("routine before instruction %1 without its return").arg(pos));
    inRoutine = true;
  }
}

// Every routine of the symbol information has its code, except DLL routines and the prototypes
// that forward declarations leave behind (named "#" and the routine's name).
void ValidateRoutineCode(const TatScriptInfo& AInfo) {
  const TatRoutinesInfo* routines = AInfo.Routines();
  for (int i = 0; i < routines->Count(); ++i) {
    const TatRoutineInfo* routine = routines->Items(i);
    if (!routine->DeclarationInstruction() && routine->ExternalDll().isEmpty() &&
        !routine->Name().startsWith(u'#'))
      TImageReader::Corrupt(QStringLiteral("routine %1 without code").arg(routine->Name()));
  }
}

// Default-instance operands of host calls: -1 none, -2 and below the unit's own instances,
// 0 and above the scripter's.
void ValidateInstances(TatScript& AScript) {
  const int own = AScript.DefInstances() ? AScript.DefInstances()->Count() : 0;
  const int shared = AScript.Scripter() ? AScript.Scripter()->DefaultInstances()->Count() : 0;
  const TSimplifiedCodeList& list = AScript.Instructions();
  for (int pos = 0; pos < list.Count(); ++pos) {
    const TSimplifiedCode* code = list[pos];
    if (InstructionInfo(code->OpCode).Integer != ioInstance) continue;
    const int32_t index = code->vInteger;
    const bool valid = index == -1 || (index >= 0 && index < shared) ||
                       (index <= -2 && -int64_t(index) - 2 < own);
    if (!valid)
      TImageReader::Corrupt(
          QStringLiteral("default instance %1 of instruction %2").arg(index).arg(pos));
  }
}

// A breakpoint set since the compile stands in for its instruction: the image holds the
// instruction.
const TSimplifiedCode& StoredCode(const TSimplifiedCode* AListed) {
  if (AListed->OpCode == inBreakPoint && AListed->vPointer)
    return static_cast<const TatScriptBreakPoint*>(AListed->vPointer)->OriginalInst();
  return *AListed;
}

// The names of the libraries that defined the registry entries the image refers to, looked up
// as the linker of a loading host does: by position and name.
class TLibraryContexts {
public:
  explicit TLibraryContexts(TatClasses* AClasses) : FClasses(AClasses) {}

  bool Contains(const String& ALibraryName) const {
    return FNames.contains(ALibraryName.toCaseFolded());
  }

  void AddInstruction(const TSimplifiedCode& ACode) {
    switch (ACode.OpCode) {
      case inPushClass:
      case inCastClass:
        AddClass(FindClassByHint(FClasses, ACode.vInteger, ACode.vString()));
        return;
      case inCallProc:
      case inCallClassProc:
        break;
      default:
        return;
    }
    const int32_t operand = ACode.vInteger3;
    if (IsLateMember(operand) || MemberKind(operand) == mkNone) return;
    AddMember(MemberClassIndex(operand), ACode.vString2(), MemberIndex(operand), ACode.vString(),
              MemberKind(operand) == mkMethod);
  }

  // The member an implicit class was found through: its library must be there for the loader
  // to define the class again.
  void AddImplicitClass(const TatClassRef& ARef) {
    AddMember(int(ARef.ElementClassIndex()), ARef.ElementClassName(), int(ARef.ElementIndex()),
              ARef.ElementName(), ARef.ElementIsMethod());
  }

private:
  void Add(const String& AContext) {
    if (!AContext.isEmpty()) FNames.insert(AContext.toCaseFolded());
  }
  void AddClass(const TatClass* AClass) {
    if (AClass) Add(AClass->LibContext());
  }
  void AddMember(int AClassIndex, const String& AClassName, int AMemberIndex,
                 const String& AMemberName, bool AIsMethod) {
    TatClass* cls = FindClassByHint(FClasses, AClassIndex, AClassName);
    if (!cls) return;
    AddClass(cls);
    if (AIsMethod) {
      if (const TatMethod* method = FindMethodByHint(cls, AMemberIndex, AMemberName))
        Add(method->LibContext());
    } else if (const TatProperty* property = FindPropertyByHint(cls, AMemberIndex, AMemberName)) {
      Add(property->LibContext());
    }
  }

  TatClasses* FClasses;
  QSet<String> FNames;  // case-folded
};

struct TUsedUnitRecord {
  String UnitName;
  bool IsDefault = false;
  bool IsScript = false;
  int32_t DeclSourcePos = 0;
};

std::vector<TUsedUnitRecord> ImpliedLibraries(TatScript& AScript) {
  TatCustomScripter* scripter = AScript.Scripter();
  if (!scripter) return {};
  const TatObjects* instances = scripter->DefaultInstances();
  TLibraryContexts contexts(scripter->Classes());
  QSet<const TObject*> instancesUsed;
  for (const TSimplifiedCode* listed : AScript.Instructions()) {
    const TSimplifiedCode& code = StoredCode(listed);
    if (code.OpCode == inCallProc && code.vInteger >= 0 && code.vInteger < instances->Count())
      instancesUsed.insert(instances->Items(code.vInteger)->Instance());
    contexts.AddInstruction(code);
  }
  for (const TatClass* cls : *scripter->Classes())
    if (cls->IsImplicit()) contexts.AddImplicitClass(*cls->ImplicitClassRef());

  std::vector<TUsedUnitRecord> result;
  for (TatScripterLibrary* library : scripter->LibInstances()) {
    if (Is<TatDLL>(library)) continue;  // the unit's DLL routines name their own
    auto* scriptLibrary = Is<TatScriptBasedLibrary>(library);
    if (scriptLibrary && scriptLibrary->InternalScript() == &AScript) continue;
    const String name = scriptLibrary ? scriptLibrary->Name() : library->GetLibraryName();
    const bool viaInstance = instancesUsed.contains(library);
    if (!viaInstance && !contexts.Contains(name)) continue;
    if (AScript.UsedUnits()->FindByName(name)) continue;
    if (!scriptLibrary) {
      // Only what a uses clause could load by this name: automatic libraries come with every
      // scripter, and one a host added under a name of its own is the host's to add again.
      const TatLibraryListItem* item = LibraryList().FindByLibraryName(name);
      if (!item || !item->FExplicitLoad || item->FLibraryClass->ClassRef != library->ClassType())
        continue;
    }
    // -1: named by no uses clause of the source.
    result.push_back({name, viaInstance, scriptLibrary != nullptr, -1});
  }
  return result;
}

void WriteUsedUnit(TStream& AStream, const TUsedUnitRecord& AUnit) {
  AStream.WriteInt32(int32_t(AUnit.UnitName.size()));
  AStream.WriteByte(AUnit.IsDefault ? 1 : 0);
  AStream.WriteByte(AUnit.IsScript ? 1 : 0);
  WritePadding(AStream, 2);
  AStream.WriteInt32(AUnit.DeclSourcePos);
  WriteText(AStream, AUnit.UnitName);
}

// Default-instance operands are positions in the writing scripter's list, which holds the
// libraries in the order that scripter happened to bind them. A call whose position here holds
// no instance of the member's class goes to the instance that has it.
void RebindDefaultInstances(TatScript& AScript) {
  const TatObjects* instances = AScript.Scripter()->DefaultInstances();
  auto serves = [instances](int AIndex, const String& AClassName) {
    const TatClass* cls = instances->Items(AIndex)->atClass();
    return cls && const_cast<TatClass*>(cls)->CastFromString(AClassName);
  };
  for (TSimplifiedCode* code : AScript.Instructions()) {
    if (code->OpCode != inCallProc || code->vInteger < 0 || IsLateMember(code->vInteger3) ||
        MemberKind(code->vInteger3) == mkNone)
      continue;
    const String& className = code->vString2();
    // The writer's internal class is re-bound to this unit's own by the linker.
    if (className.startsWith(QLatin1String("TatInternalObject"), Qt::CaseInsensitive)) continue;
    if (code->vInteger < instances->Count() && serves(code->vInteger, className)) continue;
    for (int i = 0; i < instances->Count(); ++i)
      if (serves(i, className)) {
        code->vInteger = i;
        break;
      }
  }
}

}  // namespace

// ---- Writing ---------------------------------------------------------------------------------

void TatCompiledFile::Write(TatScript& AScript, TStream& AStream) {
  try {
    AScript.ExpandDebugInfo(false);

    TMemoryStream info;
    info.WriteComponent(AScript.ScriptInfo());

    std::vector<TatClass*> implicitClasses;
    if (TatCustomScripter* scripter = AScript.Scripter())
      for (TatClass* cls : *scripter->Classes())
        if (cls->IsImplicit()) implicitClasses.push_back(cls);
    TatUsedUnits* units = AScript.UsedUnits();
    const std::vector<TUsedUnitRecord> implied = ImpliedLibraries(AScript);

    AStream.SetPosition(0);
    AStream.SetSize(0);

    WriteText(AStream, CompiledFileSignature());
    AStream.WriteByte(CompiledFileVersion);
    WritePadding(AStream, 1);
    AStream.WriteInt32(int32_t(implicitClasses.size()));
    AStream.WriteInt32(units->Count() + int32_t(implied.size()));
    AStream.WriteInt32(int32_t(info.Size()));
    WritePadding(AStream, 28);

    for (TatClass* cls : implicitClasses) {
      const TatClassRef* ref = cls->ImplicitClassRef();
      AStream.WriteInt32(cls->Index());
      AStream.WriteInt32(int32_t(ref->ElementIndex()));
      AStream.WriteByte(ref->ElementIsMethod() ? 1 : 0);
      WritePadding(AStream, 3);
      AStream.WriteInt32(int32_t(cls->Name().size()));
      AStream.WriteInt32(int32_t(ref->ElementName().size()));
      AStream.WriteInt32(int32_t(ref->ElementClassIndex()));
      AStream.WriteInt32(int32_t(ref->ElementClassName().size()));
      WriteText(AStream, cls->Name());
      WriteText(AStream, ref->ElementName());
      WriteText(AStream, ref->ElementClassName());
    }

    for (int i = 0; i < units->Count(); ++i) {
      const TatUsedUnit* unit = units->Items(i);
      WriteUsedUnit(AStream,
                    {unit->UnitName, unit->IsDefault, unit->IsScript, unit->DeclSourcePos});
    }
    for (const TUsedUnitRecord& unit : implied) WriteUsedUnit(AStream, unit);

    info.SetPosition(0);
    if (info.Size() > 0) AStream.CopyFrom(info, info.Size(), CopyBufferSize);

    for (const TSimplifiedCode* listed : AScript.Instructions()) {
      const TSimplifiedCode* code = &StoredCode(listed);
      AStream.WriteInt32(int32_t(code->vString().size()));
      AStream.WriteInt32(int32_t(code->vString2().size()));
      AStream.WriteByte(code->OpCode);
      AStream.WriteByte(code->vByte);
      AStream.WriteInt16(code->vSmallInt());
      AStream.WriteInt32(code->vDebugInfo());
      AStream.WriteInt32(code->vInteger);
      AStream.WriteInt32(code->vInteger1());
      AStream.WriteInt32(code->StoredInteger2());
      AStream.WriteInt32(code->vInteger3);
      WriteText(AStream, code->vString());
      WriteText(AStream, code->vString2());
    }
  } catch (const Exception& e) {
    RaiseInternalError(QStringLiteral("Unable to write stream (%1)").arg(e.Message()));
  }
}

// ---- Reading ---------------------------------------------------------------------------------

void TatCompiledFile::Read(TatScript& AScript, TStream& AStream, bool ARegisterBehavior) {
  AScript.CheckMachine();
  if (AScript.MachineRunning())
    RaiseFatalError(
        QStringLiteral("Cannot load code from stream while script is running."));
  AScript.Clear();
  TatCustomScripter* scripter = AScript.Scripter();
  if (scripter) scripter->BeforeLoadCode();

  // Whatever fails, the unit is left cleared: half-loaded code must never be run or linked.
  // The clear cannot be refused here (the machine exists and is not running); should it fail
  // all the same, the load error is the one to report.
  auto clearAfterFailure = [&AScript] {
    try {
      AScript.Clear();
      AScript.CodeStream()->SetSize(0);
    } catch (const Exception&) {
    }
  };
  try {
    TImageReader in(AStream);
    // The whole header is read before it is judged: a short stream is a read error.
    TMemoryStream headerStream(AStream.ReadBytes(CompiledFileHeaderSize));
    TImageReader header(headerStream);
    if (header.Text(CompiledFileSignatureLength) != CompiledFileSignature())
      RaiseDamagedCode(QStringLiteral("Invalid executable file signature"));
    const uint8_t version = header.Byte();
    if (version != CompiledFileVersion)
      RaiseInternalError(QStringLiteral("%1 not is a valid executable file version, "
                                            "expected %2")
                                 .arg(version)
                                 .arg(CompiledFileVersion));
    header.Skip(1);
    const int32_t implicitCount = header.Int32();
    const int32_t unitCount = header.Int32();
    const int32_t infoSize = header.Int32();
    in.Count(implicitCount, ImplicitClassRecordSize, "implicit class");
    in.Count(unitCount, UsedUnitRecordSize, "used unit");
    in.Count(infoSize, 1, "symbol information size");

    std::vector<TImplicitClassRecord> implicitClasses(static_cast<size_t>(implicitCount));
    for (TImplicitClassRecord& record : implicitClasses) {
      record.ClassIndex = in.Position(in.Int32());
      record.ElementIndex = in.Position(in.Int32());
      record.ElementIsMethod = in.Byte() != 0;
      in.Skip(3);
      const int32_t classNameLength = in.Length(in.Int32());
      const int32_t elementNameLength = in.Length(in.Int32());
      record.ElementClassIndex = in.Position(in.Int32());
      const int32_t elementClassNameLength = in.Length(in.Int32());
      record.ClassName = in.Text(classNameLength);
      record.ElementName = in.Text(elementNameLength);
      record.ElementClassName = in.Text(elementClassNameLength);
    }

    for (int32_t i = 0; i < unitCount; ++i) {
      const int32_t nameLength = in.Length(in.Int32());
      TatUsedUnit* unit = AScript.UsedUnits()->Add();
      unit->IsDefault = in.Byte() != 0;
      unit->IsScript = in.Byte() != 0;
      in.Skip(2);
      unit->DeclSourcePos = in.Int32();
      unit->UnitName = in.Text(nameLength);
    }

    if (infoSize > 0) {
      TMemoryStream info(AStream.ReadBytes(infoSize));
      info.ReadComponent(AScript.ScriptInfo());
      if (ARegisterBehavior) AScript.RegisterBehavior();
    }

    // The libraries first: an implicit class is defined again from a member of one of them.
    if (scripter)
      for (int i = 0; i < AScript.UsedUnits()->Count(); ++i) {
        const TatUsedUnit* unit = AScript.UsedUnits()->Items(i);
        AScript.LoadLibrary(unit->UnitName, unit->IsDefault);
      }

    if (scripter) {
      TatClassRefs refs(&AScript);
      for (const TImplicitClassRecord& r : implicitClasses)
        refs.Add(uint32_t(r.ClassIndex), uint32_t(r.ElementIndex), r.ElementClassName,
                 r.ElementName, r.ClassName, r.ElementIsMethod, uint32_t(r.ElementClassIndex));
      for (int i = 0; i < refs.Count(); ++i) refs.Items(i)->CheckLoaded();
    }

    while (AStream.Position() < AStream.Size() - 1) {
      const int32_t stringLength = in.Int32();
      const int32_t string2Length = in.Int32();
      const uint8_t opCode = in.Byte();
      if (!IsValidOpCode(opCode) || opCode == inBreakPoint)
        TImageReader::Corrupt(QStringLiteral("opcode %1").arg(opCode));
      TSimplifiedCode* code = AScript.AppendInstruction(TInstruction(opCode));
      code->vByte = in.Byte();
      // A jump has no use for the byte; the list marks its own links with it.
      if (code->OpCode == inJump) code->vByte = 0;
      code->SetVSmallInt(in.Int16());
      code->SetVDebugInfo(in.Int32());
      code->vInteger = in.Int32();
      code->SetVInteger1(in.Int32());
      code->vInteger2 = in.Int32();
      code->vInteger3 = in.Int32();
      code->SetVString(in.Text(in.Length(stringLength)));
      code->SetVString2(in.Text(in.Length(string2Length)));
    }
    ValidateInstructions(AScript.Instructions());
    ValidateRoutineEnds(AScript.Instructions());

    if (scripter) RebindDefaultInstances(AScript);
    ValidateInstances(AScript);

    AScript.FSolvedAddressing = false;
    AScript.FCompiled = true;
    AScript.FSilentCompiled = true;
    AScript.FExpandedDebugInfo = true;
    AScript.ScriptInfo()->BindRoutinesToCode(AScript.FirstInstruction());
    ValidateRoutineCode(*AScript.ScriptInfo());
    AScript.PrepareExternalRoutines();
    // The unit's own image is written from what was loaded; a unit that could not be saved
    // again must not stay loaded either.
    Write(AScript, *AScript.CodeStream());
  } catch (const EatInternalError&) {
    clearAfterFailure();
    throw;
  } catch (const EStreamError& e) {
    // Cut short, or records the checks or the component stream refuse: the image is damaged.
    clearAfterFailure();
    RaiseDamagedCode(QStringLiteral("Unable to read stream (%1)").arg(e.Message()));
  } catch (const Exception& e) {
    clearAfterFailure();
    RaiseInternalError(QStringLiteral("Unable to read stream (%1)").arg(e.Message()));
  } catch (const std::exception& e) {
    clearAfterFailure();
    RaiseInternalError(
        QStringLiteral("Unable to read stream (%1)").arg(QString::fromUtf8(e.what())));
  }
  if (TatVirtualMachine* machine = AScript.VirtualMachine()) machine->SetFastSolving(false);
}

}  // namespace orv
