// Basic scripts that use a host class: creation with New, properties, methods, by-reference and
// default arguments, default indexed properties, casts, late binding, With objects and the
// compile errors of each. TTestItems (basic_test_support.h) is the host class: Create(name),
// Add(v), Swap(ByRef a, ByRef b), Sum(a [, b [, c]]), Clear, Join(sep), Count (read only), Name,
// Child (an object), Sink (write only) and the default indexed property Items[i].
// Expected outcomes as TBasicRunner::Run gives them.

#include "tests/languages/basic_test_support.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace basictest;

// Expected holds the whole outcome as one string, so a case can't mix a result with an error. A
// text result keeps its quotes, as in "L", while numbers and booleans are bare, as in 10 or True.
// A compile error reads "error row,column: message" and a run-time error "runtime row,column:
// message". Name serves only as a label in the failure output, and the area before its colon has
// no effect.
struct THostCase {
  const char* Name;
  const char* Source;
  const char* Expected;
};

// Each source begins right after R"( because a line break there would count as row 1 and shift the
// expected rows. Columns count from 1 and often name the place the parser has reached, not the
// start of the faulty name: in "Main = list.Nothing1 & ..." the unknown member ends at column 20,
// but the error gives 22, the "&" after it. The prefix also records when a member is resolved: a
// variable declared As TTestItems fails with "error" at compile time, an untyped one with
// "runtime". Some results show several steps at once: the three Sum calls give 1 + 3 + 6 = 10.
const THostCase HostCases[] = {
      {"declarations: a declared type names the class of the variable",
       R"(Dim list As TTestItems
list = New TTestItems("L")
Main = list.Name
)",
       R"("L")"},
      {"elements: new calls the class method Create with its arguments",
       R"(Dim list As TTestItems
list = New TTestItems("first")
Main = list.Name
)",
       R"("first")"},
      {"elements: new without arguments takes the default argument",
       R"(Dim list As TTestItems
list = New TTestItems
Main = "[" & list.Name & "]"
)",
       R"("[]")"},
      {"elements: new of an unknown class",
       R"(Dim v
v = New Nowhere(1)
)",
       R"(error 2,18: Unknown class or create method not found in class: 'Nowhere')"},
      {"elements: properties read and written, methods called as statements and in expressions",
       R"(Dim list As TTestItems
list = New TTestItems("p")
list.Name = list.Name & "q"
list.Add(10)
Main = list.Add(20) & ":" & list.Count & ":" & list.Name
)",
       R"("1:2:pq")"},
      {"elements: the default indexed property takes the indexes of the object",
       R"(Dim list As TTestItems
list = New TTestItems("d")
list.Add("a")
list.Add("b")
list[1] = list[0] & list[1]
Main = list[1] & list.Items[0]
)",
       R"("aba")"},
      {"elements: a chain of object properties",
       R"(Dim list As TTestItems
list = New TTestItems("root")
list.Child.Child.Name = "deep"
Main = list.Child.Name & "/" & list.Child.Child.Name
)",
       R"("root.child/deep")"},
      {"elements: plain variables go by reference to by-reference parameters only",
       R"(Dim list As TTestItems
Dim a = "x", b = "y"
list = New TTestItems("s")
list.Swap(a, b)
list.Add(a)
Main = a & b & list.Join(",")
)",
       R"("yxy")"},
      {"elements: an expression to a by-reference parameter of a method",
       R"(Dim list As TTestItems
Dim a
list = New TTestItems("s")
list.Swap(a, a & "")
)",
       R"(error 4,14: Method 'Swap' expects variable reference)"},
      {"elements: default arguments of a method",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Sum(1) + list.Sum(1, 2) + list.Sum(1, 2, 3)
)",
       R"(10)"},
      {"elements: too few arguments for a method with default arguments",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Sum()
)",
       R"(error 3,17: Not enough actual parameters for method 'Sum'. Expected 1 to 3 parameters)"},
      {"elements: too few arguments for a method",
       R"(Dim list As TTestItems
list = New TTestItems("s")
list.Swap(list)
)",
       R"(error 3,15: Not enough actual parameters for method 'Swap'. Expected 2 parameters)"},
      {"elements: too many arguments for a method",
       R"(Dim list As TTestItems
list = New TTestItems("s")
list.Add(1, 2)
)",
       R"(error 3,14: Too many parameters for method 'Add'. Expected 1 parameters)"},
      {"elements: a method without a result used as a value",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Clear()
)",
       R"(error 3,19: Method 'Clear' not result any value)"},
      {"elements: a method whose result is no object followed by a member",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Join(",").Length
)",
       R"(error 3,23: Method 'Join' not result an object)"},
      {"elements: assigning a method",
       R"(Dim list As TTestItems
list = New TTestItems("s")
list.Add(1) = 2
)",
       R"(error 3,13: Assign to method 'Add' is not allowed)"},
      {"elements: a read-only property written",
       R"(Dim list As TTestItems
list = New TTestItems("s")
list.Count = 3
)",
       R"(error 3,12: Property 'Count' cannot be written)"},
      {"elements: a write-only property read",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Sink
)",
       R"(error 3,16: Property 'Sink' cannot be readed)"},
      {"elements: a property called as a method",
       R"(Dim list As TTestItems
list = New TTestItems("s")
list.Count
)",
       R"(error 3,10: Property 'Count' cannot be called as a method)"},
      {"elements: a property with the wrong number of indexes",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Items[1, 2]
)",
       R"(error 3,23: Invalid array indexing for property 'Items'. Expected 1 dimensions)"},
      {"elements: an unknown member of a known class",
       R"(Dim list As TTestItems
list = New TTestItems("s")
Main = list.Nothing1 & list.Nothing2(1)
)",
       R"(error 3,22: Unknown member identifier: 'Nothing1')"},
      {"elements: an unknown member method of a known class",
       R"(Dim list As TTestItems
list = New TTestItems("s")
list.Nothing2(1)
)",
       R"(error 3,16: Unknown member method: 'Nothing2')"},
      {"elements: a member of a routine's result",
       R"(Function Make
  Make = New TTestItems("m")
End Function
Main = Make().Name
)",
       R"(error 4,18: Object required to access member: 'Name')"},
      {"elements: a cast names the class of a value",
       R"(Function Make
  Make = New TTestItems("m")
End Function
Main = TTestItems(Make()).Name
)",
       R"("m")"},
      {"elements: members of an untyped variable are bound when the script runs",
       R"(Dim v
v = New TTestItems("late")
v.Add(5)
Main = v.Name & v.Count & v[0]
)",
       R"("late15")"},
      {"elements: a late-bound method called by its bare name needs its arguments",
       R"(Dim v
v = New TTestItems("late")
v.Add
)",
       R"(runtime 3,6: Not enough actual parameters for method 'Add'. Expected 1 parameters)"},
      {"elements: a late-bound method with default arguments called by its bare name",
       R"(Dim v
v = New TTestItems("late")
Main = v.Sum
)",
       R"(runtime 3,13: Not enough actual parameters for method 'Sum'. Expected 1 to 3 parameters)"},
      {"elements: a late-bound method that takes no arguments runs by its bare name",
       R"(Dim v
v = New TTestItems("late")
v.Add(1)
v.Clear
Main = v.Count
)",
       R"(0)"},
      {"elements: a late-bound member that does not exist",
       R"(Dim v
v = New TTestItems("late")
Main = v.Nothing1
)",
       R"(runtime 3,18: Unknown property or method: 'Nothing1')"},
      {"elements: reserved words after a dot are member names",
       R"(Dim v
Main = v.Select
)",
       R"(runtime 2,16: Object or Record required to access property: 'Select')"},
      {"elements: a class name is a value",
       R"(Main = TTestItems = TTestItems
)",
       R"(True)"},
      {"elements: a class name as a statement is no class reference",
       R"(TTestItems
)",
       R"(error 1,10: Unknown identifier or variable is not declared: 'TTestItems')"},
      {"elements: class methods called on the class",
       R"(Dim list As TTestItems
list = TTestItems.Create("c")
Main = list.Name
)",
       R"("c")"},
      {"expressions: is compares with the comparisons",
       R"(Dim list As TTestItems
list = New TTestItems("i")
Main = list Is TTestItems = True
)",
       R"(True)"},
      {"routines: a typed function completes its prototype",
       R"(Function Make(n) As TTestItems Forward
Function Make(n) As TTestItems
  Make = New TTestItems(n)
End Function
Dim made As TTestItems
made = Make("m")
Main = made.Name
)",
       R"("m")"},
      {"statements: with gives the object's members to the names inside",
       R"(Dim list As TTestItems
list = New TTestItems("w")
With list
  Add(1)
  Add(2)
  Name = Name & Count
End With
Main = list.Name
)",
       R"("w2")"},
      {"statements: with on a new object",
       R"(Dim s
With New TTestItems("n")
  Add("a")
  s = Name & Count
End With
Main = s
)",
       R"("n1")"},
      {"statements: assignment with an optional Set",
       R"(Dim list As TTestItems
Set list = New TTestItems("set")
set list.Name = list.Name & "!"
Main = list.Name
)",
       R"("set!")"},
};

// All cases share one test, so the test runner reports a single pass or failure for the table, and
// the label printed with each mismatch tells the cases apart. A new case needs only an entry in
// the table. An exception that leaves Run would end the loop and keep the later cases from
// running.
TEST(BasicHostElements, ScriptsGiveTheirExpectedOutcome) {
  // Taken by reference, as the entries only point to literals and nothing is changed.
  for (const THostCase& c : HostCases) {
    // A new runner for each case keeps scripts, variables and compile errors apart. Many cases
    // declare the same names, list and v above all, and several end in an error on purpose, so a
    // shared runner would let one case influence the next and make the result depend on the
    // table's order.
    TBasicRunner runner;
    // The sources are UTF-8 literals and are converted here. Nothing else is configured, so every
    // case runs with the runner's default options; one that needs another setting would need a
    // further field in THostCase.
    runner.AddBasic(QString::fromUtf8(c.Source));
    // Run compiles and executes, and reports errors as text instead of throwing, which lets one
    // comparison serve results, compile errors and run-time errors alike. The match is exact, so
    // rewording a message or moving its reported column breaks the case. EXPECT_EQ lets the loop
    // continue after a mismatch, and the source is printed so that rows and columns can be checked
    // against it.
    EXPECT_EQ(runner.Run().toStdString(), c.Expected) << c.Name << "\n" << c.Source;
  }
}

}  // namespace
}  // namespace orv
