// Compiled scripts and the libraries their code reaches: a library that one script's uses clause
// bound serves every script of the scripter, so a script compiled there may call it without
// naming it; its compiled file must still run in a scripter that never saw that uses clause. So
// must a file whose registry took in a class through a library routine's result.

#include "languages/basic/basic_script.h"
#include "languages/pascal/pascal_script.h"
#include "platform/classes/rtti.h"
#include "platform/classes/streams.h"
#include "platform/classes/strings.h"
#include "source/core/script.h"
#include "source/core/script_exceptions.h"
#include "source/core/script_library.h"
#include "source/core/scripter.h"
#include "tests/platform/fixtures/qt_printers.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

class TPcuWidget : public TObject {
  ORV_CLASS(TPcuWidget, TObject)
public:
  TPcuWidget() = default;
  explicit TPcuWidget(int32_t ASize) : FSize(ASize) {}
  int32_t Twice() const { return 2 * FSize; }
  int32_t FSize = 0;
};
ORV_IMPLEMENT_CLASS(TPcuWidget, "CompiledLibrariesTest")
ORV_RTTI_CLASS(TPcuWidget, RttiConstructor<TPcuWidget, int32_t>("Create", {"ASize"}),
               RttiMethod<&TPcuWidget::Twice>("Twice"))

// Registered by no library: the registry takes it in when a routine's result has it.
class TPcuGadget : public TObject {
  ORV_CLASS(TPcuGadget, TObject)
public:
  TPcuGadget() = default;
};
ORV_IMPLEMENT_CLASS(TPcuGadget, "CompiledLibrariesTest")

// Loads the library it builds on before defining its own class, as the binding libraries do.
class TatPcuWidgetsLibrary : public TatScripterLibrary {
  ORV_LIBRARY_CLASS(TatPcuWidgetsLibrary, TatScripterLibrary)
public:
  using TatScripterLibrary::TatScripterLibrary;
  static String LibraryName() { return QStringLiteral("PcuWidgets"); }
  void Init() override {
    Scripter()->LoadLibrary(QStringLiteral("VBScript"), false, false);
    Scripter()->DefineClassByRTTI(TPcuWidget::StaticClass());
    TatClass* library = Scripter()->DefineClass(ClassType());
    library->DefineMethod(QStringLiteral("MakeGadget"), 0, tkClass, TPcuGadget::StaticClass(),
                          MachineProc<&TatPcuWidgetsLibrary::MakeGadget>(this));
  }
  void MakeGadget(TatVirtualMachine* AMachine) {
    AMachine->ReturnOutputArg(ObjectToVar(&FGadget));
  }

private:
  TPcuGadget FGadget;
};
ORV_IMPLEMENT_CLASS(TatPcuWidgetsLibrary, "CompiledLibrariesTest")

class CompiledLibraries : public testing::Test {
protected:
  CompiledLibraries() {
    RegisterPascalScript();
    RegisterBasicScript();
    RegisterScripterLibrary<TatPcuWidgetsLibrary>(true);
  }
  ~CompiledLibraries() override { LibraryList().Remove(TatPcuWidgetsLibrary::LibraryClass()); }

  static void SetSource(TatScript* AScript, const char* ASource) {
    TStringList lines;
    lines.SetText(QString::fromUtf8(ASource));
    AScript->SetSourceCode(&lines);
  }

  // The compiled image of AScript, compiled in a scripter where ABinder was compiled first.
  static QByteArray CompileAfter(TScriptLanguage ALanguage, const char* ABinder,
                                 const char* AScript) {
    TatScripter writer(nullptr);
    TatScript* binder = writer.AddScript(ALanguage);
    SetSource(binder, ABinder);
    binder->Compile();
    TatScript* script = writer.AddScript(ALanguage);
    SetSource(script, AScript);
    script->Compile();
    TMemoryStream image;
    script->SaveCodeToStream(&image);
    return image.Bytes();
  }

  static Variant RunInNewScripter(const QByteArray& AImage) {
    TatScripter loader(nullptr);
    TMemoryStream stream(AImage);
    loader.LoadCodeFromStream(&stream);
    return loader.Execute();
  }
};

TEST_F(CompiledLibraries, RunInAScripterThatNeverBoundTheirLibraries) {
  struct TCase {
    const char* Name;
    TScriptLanguage Language;
    const char* Binder;
    const char* Script;
    Variant Expected;
  };
  const TCase cases[] = {
      {"a routine of a library another script bound", slPascal, "uses VBScript;\nbegin end.",
       "begin\n  Result := StrReverse('abc');\nend.", Variant(QStringLiteral("cba"))},
      {"the same in Basic", slBasic, "Uses VBScript\nMain = 0\n",
       "Main = StrReverse(\"abc\")\n", Variant(QStringLiteral("cba"))},
      {"a class of a library defined after that library loaded another", slPascal,
       "uses PcuWidgets;\nbegin end.",
       "var w;\nbegin\n  w := TPcuWidget.Create(4);\n  Result := w.Twice;\n  w.Free;\nend.",
       Variant(int32_t(8))},
      {"the same in Basic", slBasic, "Uses PcuWidgets\nMain = 0\n",
       "Dim w\nw = TPcuWidget.Create(5)\nMain = w.Twice\nw.Free\n", Variant(int32_t(10))},
      {"a library named by the script, where the writer bound another before it", slPascal,
       "uses PcuWidgets;\nbegin end.",
       "uses VBScript;\nbegin\n  Result := StrReverse('abc');\nend.",
       Variant(QStringLiteral("cba"))},
      {"an object of a class only a library routine's result registers", slPascal,
       "begin end.", "uses PcuWidgets;\nbegin\n  Result := MakeGadget <> nil;\nend.",
       Variant(true)},
      {"a script compiled where another script's library call registered such a class",
       slPascal, "uses PcuWidgets;\nbegin\n  MakeGadget;\nend.", "begin\n  Result := 1;\nend.",
       Variant(int32_t(1))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray image = CompileAfter(c.Language, c.Binder, c.Script);
    try {
      EXPECT_EQ(RunInNewScripter(image), c.Expected);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
    }
  }
}

TEST_F(CompiledLibraries, ALibraryThisHostLacksIsNamedWhenLoading) {
  const QByteArray image =
      CompileAfter(slPascal, "uses PcuWidgets;\nbegin end.",
                   "var w;\nbegin\n  w := TPcuWidget.Create(4);\n  Result := w.Twice;\nend.");
  LibraryList().Remove(TatPcuWidgetsLibrary::LibraryClass());
  try {
    RunInNewScripter(image);
    ADD_FAILURE() << "loaded without its library";
  } catch (const EatInternalError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("INTERNAL ERROR\r\nLibrary 'PcuWidgets' not found"));
  }
}

}  // namespace
}  // namespace orv
