#pragma once
// Shared pieces of the Basic tests: a scripter with a Basic unit, a host class that exercises
// every kind of element (class method, properties, default indexed property, by-reference and
// default arguments, object results), and the text forms of results and errors the tests compare.

#include "platform/classes/object.h"
#include "platform/rtl/variant.h"
#include "source/core/scripter.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace orv::basictest {

// A small list of values with a name, owned by the fixture that created it.
class TTestItems : public TObject {
  ORV_CLASS(TTestItems, TObject)
public:
  TTestItems() = default;
  String Name;
  std::vector<Variant> Values;
  TTestItems* Child = nullptr;
  Variant Sink;
};

// The scripter of one test: OptionExplicit as given, the host class registered, the errors the
// scripter reports kept with their row and column.
class TBasicRunner : public TObject {
public:
  TBasicRunner();
  ~TBasicRunner() override;

  TatScripter& Scripter() { return *FScripter; }
  // A new Basic unit (made current when it is the first added).
  TatScript* AddBasic(const String& ASource, const String& AUnitName = {});
  // Compiles the current unit; the error text ("row,col: message") or empty.
  String Compile();
  // Compiles when needed and runs the current unit's main block: the result as FormatValue
  // gives it, or "error row,col: message" for a compile error, "runtime row,col: message" for a
  // run-time error.
  String Run();

  String ErrorMsg;
  int ErrorRow = 0;
  int ErrorCol = 0;

private:
  void CompileErrorHandler(TObject* Sender, String& AMsg, int ARow, int ACol, bool& AShow);
  void RuntimeErrorHandler(TObject* Sender, String& AMsg, int ARow, int ACol, bool& AShow);
  void RegisterHost();
  // Host routines of TTestItems.
  TTestItems* Target(TatVirtualMachine* AMachine);
  void Create(TatVirtualMachine* AMachine);
  void Add(TatVirtualMachine* AMachine);
  void GetCount(TatVirtualMachine* AMachine);
  void GetName(TatVirtualMachine* AMachine);
  void SetName(TatVirtualMachine* AMachine);
  void GetItem(TatVirtualMachine* AMachine);
  void SetItem(TatVirtualMachine* AMachine);
  void GetChild(TatVirtualMachine* AMachine);
  void SetSink(TatVirtualMachine* AMachine);
  void Swap(TatVirtualMachine* AMachine);
  void Sum(TatVirtualMachine* AMachine);
  void Clear(TatVirtualMachine* AMachine);
  void Join(TatVirtualMachine* AMachine);

  std::unique_ptr<TatScripter> FScripter;
  std::vector<std::unique_ptr<TTestItems>> FObjects;
};

// A result as the tests write it: Null, Empty, True, False, numbers as they are, strings in
// double quotes, arrays as [a, b], objects as <ClassName>.
String FormatValue(const Variant& AValue);

// Source lines of a text written with "\n" line ends.
QStringList SourceLines(const String& AText);

}  // namespace orv::basictest
