/*
 * Gives tests a scripter whose compile and run outcomes come back as plain strings that can be
 * compared. The runner registers TTestItems with the scripter, so a script's use of that class
 * lands in the runner's host routines, which take their arguments from the virtual machine and
 * hand results back through it. Errors travel by a side path: two handlers store message, row and
 * column, and Compile and Run build their text from those fields once the exception arrives.
 * Compile and Run work on the scripter's current script, so a unit has to be added and current
 * before either is called.
 */
#include "tests/languages/basic_test_support.h"

#include "languages/basic/basic_script.h"
#include "platform/classes/strings.h"
#include "source/core/class_registry.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_values.h"
#include "source/core/virtual_machine.h"

namespace orv::basictest {

ORV_IMPLEMENT_CLASS(TTestItems, "BasicTest")

namespace {

// The message without what the engine appends: the source position, the instruction and the
// stack of a run-time error.
String PlainMessage(const String& AMsg) {
  // Works on a copy, because the cuts below change the text in place.
  String text = AMsg;
  // Each tail is cut at its first occurrence, together with what follows it. The first one starts
  // with the period, so "Bad value.\r\nSource position: 1,2" becomes "Bad value".
  for (const char* tail : {".\r\nSource position:", " when evaluating instruction "}) {
    const int at = text.indexOf(QLatin1String(tail));
    if (at >= 0) text.truncate(at);
  }
  // Line breaks left inside the message become a backslash and an n, which keeps an expected text
  // on one line.
  return text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
}

}  // namespace

TBasicRunner::TBasicRunner() {
  // Comes first because AddBasic later asks the scripter for an slBasic script.
  RegisterBasicScript();
  FScripter = std::make_unique<TatScripter>(nullptr);
  // Both handlers are bound to this runner, so the scripter must not outlive it.
  FScripter->OnCompileError = Bind<&TBasicRunner::CompileErrorHandler>(this);
  FScripter->OnRuntimeError = Bind<&TBasicRunner::RuntimeErrorHandler>(this);
  RegisterHost();
}

TBasicRunner::~TBasicRunner() {
  // The scripter goes first, since its variables can still hold plain pointers to the objects in
  // FObjects. Default member destruction would run the other way round, because FObjects is
  // declared after FScripter.
  FScripter.reset();
  FObjects.clear();
}

// Keeps the latest report for Compile to read; a second error overwrites the first.
void TBasicRunner::CompileErrorHandler(TObject*, String& AMsg, int ARow, int ACol, bool&) {
  ErrorMsg = AMsg;
  ErrorRow = ARow;
  ErrorCol = ACol;
}

void TBasicRunner::RuntimeErrorHandler(TObject*, String& AMsg, int ARow, int ACol, bool&) {
  ErrorMsg = AMsg;
  ErrorRow = ARow;
  ErrorCol = ACol;
}

TatScript* TBasicRunner::AddBasic(const String& ASource, const String& AUnitName) {
  TatScript* script = FScripter->AddScript(slBasic);
  // With an empty name the unit keeps the one the scripter gave it.
  if (!AUnitName.isEmpty()) script->SetUnitName(AUnitName);
  TStringList lines;
  lines.SetText(ASource);
  script->SetSourceCode(&lines);
  // The scripter's own first unit is a Pascal one; the first Basic unit takes its place.
  if (FScripter->CurrentScript() == FScripter->Scripts()->Items(0))
    FScripter->SetCurrentScript(script);
  // Once a Basic unit is current, adding another leaves it current, so a test that wants the later
  // unit selects it itself.
  return script;
}

String TBasicRunner::Compile() {
  try {
    FScripter->CurrentScript()->Compile();
  } catch (const EatCompileError&) {
    // The message goes in last, so a percent sign followed by a digit inside it is not taken for a
    // placeholder.
    return QStringLiteral("%1,%2: %3").arg(ErrorRow).arg(ErrorCol).arg(PlainMessage(ErrorMsg));
  }
  return {};
}

String TBasicRunner::Run() {
  // A unit that is already compiled is run as it stands, so running it twice compiles it once.
  if (!FScripter->CurrentScript()->Compiled()) {
    const String error = Compile();
    if (!error.isEmpty()) return QStringLiteral("error ") + error;
  }
  try {
    // Exceptions other than EatScripterRuntime pass through to the test.
    return FormatValue(FScripter->Execute());
  } catch (const EatScripterRuntime&) {
    return QStringLiteral("runtime %1,%2: %3")
        .arg(ErrorRow)
        .arg(ErrorCol)
        .arg(PlainMessage(ErrorMsg));
  }
}

// ---- The host class --------------------------------------------------------------------------

void TBasicRunner::RegisterHost() {
  TatClass* cls = FScripter->DefineClass(TTestItems::StaticClass());
  // The last argument is the number of parameters a call may leave out: one here, so Create works
  // with or without a name.
  cls->DefineMethod(QStringLiteral("Create"), 1, tkClass, TTestItems::StaticClass(),
                    MachineProc<&TBasicRunner::Create>(this), true, 1);
  cls->DefineMethod(QStringLiteral("Add"), 1, tkInteger, nullptr,
                    MachineProc<&TBasicRunner::Add>(this));
  // Both parameters are by reference; without this the values Swap writes back would not reach the
  // caller's variables.
  cls->DefineMethod(QStringLiteral("Swap"), 2, tkNone, nullptr,
                    MachineProc<&TBasicRunner::Swap>(this))
      ->SetVarArgs({0, 1});
  // Three parameters of which the last two may be left out, so a call passes one to three.
  cls->DefineMethod(QStringLiteral("Sum"), 3, tkInteger, nullptr,
                    MachineProc<&TBasicRunner::Sum>(this), false, 2);
  cls->DefineMethod(QStringLiteral("Clear"), 0, tkNone, nullptr,
                    MachineProc<&TBasicRunner::Clear>(this));
  cls->DefineMethod(QStringLiteral("Join"), 1, tkString, nullptr,
                    MachineProc<&TBasicRunner::Join>(this));
  cls->DefineProp(QStringLiteral("Count"), tkInteger, MachineProc<&TBasicRunner::GetCount>(this));
  cls->DefineProp(QStringLiteral("Name"), tkUString, MachineProc<&TBasicRunner::GetName>(this),
                  MachineProc<&TBasicRunner::SetName>(this));
  cls->DefineProp(QStringLiteral("Child"), tkClass, MachineProc<&TBasicRunner::GetChild>(this), {},
                  TTestItems::StaticClass());
  // Has a setter and no getter, which makes it the write-only property of the set.
  cls->DefineProp(QStringLiteral("Sink"), tkVariant, {}, MachineProc<&TBasicRunner::SetSink>(this));
  TatProperty* items =
      cls->DefineProp(QStringLiteral("Items"), tkVariant, MachineProc<&TBasicRunner::GetItem>(this),
                      MachineProc<&TBasicRunner::SetItem>(this), nullptr, false, 1);
  // As the default property, Items can be indexed directly on the object without its name.
  cls->SetDefaultProperty(items);
}

// Throws when the current object is missing or of another class, so the callers use the result
// without a null check.
TTestItems* TBasicRunner::Target(TatVirtualMachine* AMachine) {
  auto* items = dynamic_cast<TTestItems*>(AMachine->CurrentObject());
  if (!items) throw Exception(QStringLiteral("No test object"));
  return items;
}

void TBasicRunner::Create(TatVirtualMachine* AMachine) {
  auto items = std::make_unique<TTestItems>();
  if (AMachine->InputArgCount() > 0) items->Name = AMachine->GetInputArg(0).AsString();
  // The result is taken from the pointer before the move below, which leaves items null.
  AMachine->ReturnOutputArg(ObjectToVar(items.get()));
  // The runner owns the object until it is destroyed; scripts hold a plain pointer to it.
  FObjects.push_back(std::move(items));
}

void TBasicRunner::Add(TatVirtualMachine* AMachine) {
  TTestItems* items = Target(AMachine);
  items->Values.push_back(AMachine->GetInputArg(0));
  // Returns the index of the value just added, so the first Add gives 0.
  AMachine->ReturnOutputArg(Variant(int32_t(items->Values.size() - 1)));
}

void TBasicRunner::GetCount(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Variant(int32_t(Target(AMachine)->Values.size())));
}

void TBasicRunner::GetName(TatVirtualMachine* AMachine) {
  AMachine->ReturnOutputArg(Target(AMachine)->Name);
}

void TBasicRunner::SetName(TatVirtualMachine* AMachine) {
  Target(AMachine)->Name = AMachine->GetInputArg(0).AsString();
}

void TBasicRunner::GetItem(TatVirtualMachine* AMachine) {
  TTestItems* items = Target(AMachine);
  const int32_t i = AMachine->GetArrayIndexAsInteger(0);
  // Valid indexes run from 0 to size minus 1; with two values, index 2 throws.
  if (i < 0 || size_t(i) >= items->Values.size())
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(i));
  AMachine->ReturnOutputArg(items->Values[size_t(i)]);
}

void TBasicRunner::SetItem(TatVirtualMachine* AMachine) {
  TTestItems* items = Target(AMachine);
  // The index comes from the array index, while input argument 0 is the new value. Assignment
  // replaces an existing item and does not extend the list.
  const int32_t i = AMachine->GetArrayIndexAsInteger(0);
  if (i < 0 || size_t(i) >= items->Values.size())
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(i));
  items->Values[size_t(i)] = AMachine->GetInputArg(0);
}

// A child list made on first use, so chains like a.Child.Child.Name work.
void TBasicRunner::GetChild(TatVirtualMachine* AMachine) {
  TTestItems* items = Target(AMachine);
  if (!items->Child) {
    FObjects.push_back(std::make_unique<TTestItems>());
    // The pointer stays good when FObjects grows, as the vector moves the owners and not the
    // objects. For a list named "a" the names run "a.child", then "a.child.child".
    items->Child = FObjects.back().get();
    items->Child->Name = items->Name + QStringLiteral(".child");
  }
  AMachine->ReturnOutputArg(ObjectToVar(items->Child));
}

void TBasicRunner::SetSink(TatVirtualMachine* AMachine) {
  Target(AMachine)->Sink = AMachine->GetInputArg(0);
}

void TBasicRunner::Swap(TatVirtualMachine* AMachine) {
  // Both values are copied before either is written; otherwise the second write would hand back
  // the value the first one had just stored.
  const Variant a = AMachine->GetInputArg(0);
  const Variant b = AMachine->GetInputArg(1);
  AMachine->SetInputArg(0, b);
  AMachine->SetInputArg(1, a);
}

// Sum(a [, b [, c]]): the arguments given, added.
void TBasicRunner::Sum(TatVirtualMachine* AMachine) {
  int64_t sum = 0;
  // Loops over the arguments actually passed, so those left out add nothing.
  for (int i = 0; i < AMachine->InputArgCount(); ++i) sum += AMachine->GetInputArgAsInt64(i);
  AMachine->ReturnOutputArg(Variant(static_cast<long long>(sum)));
}

// Empties the values and leaves Name, Child and Sink as they are.
void TBasicRunner::Clear(TatVirtualMachine* AMachine) { Target(AMachine)->Values.clear(); }

void TBasicRunner::Join(TatVirtualMachine* AMachine) {
  TTestItems* items = Target(AMachine);
  QStringList parts;
  for (const Variant& v : items->Values) parts << v.AsString();
  AMachine->ReturnOutputArg(parts.join(AMachine->GetInputArg(0).AsString()));
}

// ---- Text forms ------------------------------------------------------------------------------

String FormatValue(const Variant& AValue) {
  // Empty and Null are told apart by name before the later tests, which look at the kind of a real
  // value.
  if (AValue.IsEmpty()) return QStringLiteral("Empty");
  if (AValue.IsNull()) return QStringLiteral("Null");
  if (AValue.IsArray()) {
    QStringList parts;
    // Elements go through this same function, so a nested array prints as [1, [2, 3]].
    for (const Variant& element : AValue.ArrayElements()) parts << FormatValue(element);
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
  }
  // The quotes tell the string "4" from the number 4. Quotes inside the string are not doubled.
  if (AValue.IsString()) return QLatin1Char('"') + AValue.AsString() + QLatin1Char('"');
  if (AValue.BaseType() == varBoolean)
    return AValue.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  return AValue.AsString();
}

QStringList SourceLines(const String& AText) {
  QStringList lines = AText.split(u'\n');
  // A final line break leaves an empty last part, which is dropped: "a\nb\n" gives two lines. An
  // empty text keeps its single empty line.
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace orv::basictest
