// Late-bound calls through the automation entry points: argument order, the named argument of
// a property put, references written through, the 64-argument limit and the status messages.

#include "platform/rtl/automation.h"
#include "platform/rtl/dispatch.h"
#include "platform/rtl/exceptions.h"
#include "tests/platform/fixtures/error_text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace orv {
namespace {

// An object with its own automation entry points: it knows two members and records what the
// invocation handed it.
class TSheet : public TInterfacedDispatch {
public:
  // One entry for each InvokeByID call, written before the outcome is decided, so failing calls
  // are recorded too.
  QStringList Log;
  // Neither logs nor returns "ok", so a call that came this way instead of by id would fail the
  // tests' expectations.
  Variant Invoke(const String&, TDispatchKind, std::span<const Variant>) override {
    return Variant();
  }
  // Case is ignored, so "cell" and "Cell" both give 7. For an unknown name ADispID is left as it
  // was and just the status tells the caller.
  int32_t GetIDsOfNames(const String& AName, TDispID& ADispID) override {
    if (AName.compare(QLatin1String("Cell"), Qt::CaseInsensitive) == 0) ADispID = 7;
    else if (AName.compare(QLatin1String("Fail"), Qt::CaseInsensitive) == 0) ADispID = 8;
    else return DISP_E_UNKNOWNNAME;
    return S_OK;
  }
  int32_t InvokeByID(TDispID ADispID, uint16_t AFlags, TDispParams& AParams, Variant* AResult,
                     TExcepInfo* AExcepInfo) override {
    QStringList args;
    // Logged in the order received, which lets the test see the reversal: a call written (1, 2)
    // appears as "2,1".
    for (int i = 0; i < AParams.ArgCount; ++i) args << AParams.Args[i].AsString();
    QStringList named;
    for (int i = 0; i < AParams.NamedArgCount; ++i) named << QString::number(AParams.NamedArgs[i]);
    Log << QStringLiteral("%1 flags %2 args [%3] named [%4]")
               .arg(ADispID)
               .arg(AFlags)
               .arg(args.join(QLatin1Char(',')), named.join(QLatin1Char(',')));
    // Member 8 fails after being logged: it fills in the source and description that the caller is
    // to report, and leaves AResult untouched.
    if (ADispID == 8) {
      AExcepInfo->Source = QStringLiteral("Sheet Server");
      AExcepInfo->Description = QStringLiteral("The cell is locked.");
      return DISP_E_EXCEPTION;
    }
    *AResult = Variant(QStringLiteral("ok"));
    return S_OK;
  }
};

// An object on the name-based interface only, which doubles a by-reference argument.
class TDoubler : public TInterfacedDispatch {
public:
  QStringList Log;
  // Logs the values behind references before acting on them, so "Twice" on 21 is recorded with 21
  // and not with the doubled 42.
  Variant Invoke(const String& AName, TDispatchKind AKind, std::span<const Variant> AArgs) override {
    QStringList args;
    for (const Variant& a : AArgs) args << a.Deref().AsString();
    Log << QStringLiteral("%1 kind %2 (%3)").arg(AName).arg(int(AKind)).arg(args.join(u','));
    if (AName == QLatin1String("Twice")) {
      // The span is const, but the variant that the argument refers to belongs to the caller.
      // Assigning through Deref changes that one, which is how the result gets back.
      const_cast<Variant&>(AArgs[0]).Deref() = Variant(AArgs[0].Deref().AsInteger() * 2);
      return Variant();
    }
    // An ordinary C++ exception, which the caller is expected to turn into the same kind of status
    // message a failing id-based object gives.
    if (AName == QLatin1String("Boom")) throw EConvertError(QStringLiteral("no number"));
    // Other names answer with the number of arguments received, which the limit test compares with
    // 64.
    return Variant(AArgs.size());
  }
};

std::vector<Variant> Values(std::initializer_list<const char*> ATexts) {
  std::vector<Variant> values;
  for (const char* text : ATexts) values.emplace_back(text);
  return values;
}

TEST(AutomationCalls, ArgumentsGoFromTheLastToTheFirstAndAPutNamesItsValue) {
  TSheet* sheet = new TSheet;
  // Holds the object for the whole test, so the raw pointer can still be used to read Log after
  // the calls.
  const Variant hold(static_cast<IDispatch*>(sheet));
  EXPECT_EQ(CallDispatchByName(sheet, QStringLiteral("cell"), DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                               Values({"1", "2"})),
            Variant(QStringLiteral("ok")));
  // The value to assign is written last and so arrives first. It is the one named argument, with
  // the id -3 (DISPID_PROPERTYPUT); the indexes 2 and 1 follow unnamed.
  CallDispatchByName(sheet, QStringLiteral("Cell"), DISPATCH_PROPERTYPUT, Values({"1", "2", "v"}));
  CallDispatchByName(sheet, QStringLiteral("Cell"), DISPATCH_PROPERTYGET, {});
  // Flags are passed on unchanged: method 1 and get 2 combine to 3, put is 4, and a plain get is
  // 2.
  EXPECT_EQ(sheet->Log, QStringList({"7 flags 3 args [2,1] named []",
                                     "7 flags 4 args [v,2,1] named [-3]",
                                     "7 flags 2 args [] named []"}));
}

// The status is printed as a signed 32-bit number: -2147352567 is 0x80020009 (DISP_E_EXCEPTION),
// and -2147352570 is 0x80020006 (DISP_E_UNKNOWNNAME).
TEST(AutomationCalls, FailuresAreReportedWithStatusSourceAndDescription) {
  TSheet* sheet = new TSheet;
  const Variant hold(static_cast<IDispatch*>(sheet));
  EXPECT_EQ(ErrorText([&] { CallDispatchByName(sheet, QStringLiteral("Fail"), DISPATCH_METHOD, {}); }),
            "Exception: Status code: -2147352567\r\nSource: Sheet Server\r\n"
            "Description: The cell is locked.");
  EXPECT_EQ(ErrorText([&] { CallDispatchByName(sheet, QStringLiteral("Rows"), DISPATCH_METHOD, {}); }),
            "Exception: Status code: -2147352570\r\nSource: \r\nDescription: Unknown name: Rows");
  EXPECT_EQ(sheet->Log.size(), 1) << "an unknown name is not invoked";

  TDoubler* doubler = new TDoubler;
  const Variant hold2(static_cast<IDispatch*>(doubler));
  // For a thrown exception the source is its class name and the description its message.
  EXPECT_EQ(ErrorText([&] { CallDispatchByName(doubler, QStringLiteral("Boom"), DISPATCH_METHOD, {}); }),
            "Exception: Status code: -2147352567\r\nSource: EConvertError\r\n"
            "Description: no number");
  // An id that no name lookup here gave out yields 0x80020003 (DISP_E_MEMBERNOTFOUND), with source
  // and description left empty.
  EXPECT_EQ(ErrorText([&] { InvokeDispatch(doubler, 1 << 30, DISPATCH_METHOD, {}); }),
            "Exception: Status code: -2147352573\r\nSource: \r\nDescription: ");
}

TEST(AutomationCalls, NameBasedObjectsGetTheirArgumentsInWrittenOrder) {
  TDoubler* doubler = new TDoubler;
  const Variant hold(static_cast<IDispatch*>(doubler));
  Variant n(21);
  // The vector holds a reference to n, not its value, so n has to outlive the call.
  std::vector<Variant> byRef{Variant::MakeRef(n)};
  CallDispatchByName(doubler, QStringLiteral("Twice"), DISPATCH_METHOD, byRef);
  EXPECT_EQ(n, Variant(42)) << "a reference is written through";
  CallDispatchByName(doubler, QStringLiteral("Cells"), DISPATCH_PROPERTYPUT, Values({"1", "2", "v"}));
  CallDispatchByName(doubler, QStringLiteral("Cells"), DISPATCH_PROPERTYGET, Values({"1", "2"}));
  // With both flags set, as when the call could be either, the object sees a method call, kind 0,
  // and not a get, kind 1.
  CallDispatchByName(doubler, QStringLiteral("Run"), DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                     Values({"a"}));
  EXPECT_EQ(doubler->Log, QStringList({"Twice kind 0 (21)", "Cells kind 2 (1,2,v)",
                                       "Cells kind 1 (1,2)", "Run kind 0 (a)"}));
}

TEST(AutomationCalls, AtMostSixtyFourArguments) {
  TDoubler* doubler = new TDoubler;
  const Variant hold(static_cast<IDispatch*>(doubler));
  std::vector<Variant> args(64, Variant(1));
  EXPECT_EQ(CallDispatchByName(doubler, QStringLiteral("Count"), DISPATCH_METHOD, args),
            Variant(size_t(64)));
  // The same vector grows to 65, one past the limit.
  args.emplace_back(1);
  EXPECT_EQ(ErrorText([&] { CallDispatchByName(doubler, QStringLiteral("Count"), DISPATCH_METHOD, args); }),
            "EOleError: Too many arguments for an automation call: 65 (at most 64)");
  // Just the call with 64 arguments was logged, so the longer one was refused before it reached
  // the object.
  EXPECT_EQ(doubler->Log.size(), 1);
}

}  // namespace
}  // namespace orv
