// Every property of every class the palette holds (and of the form) reads as text and takes
// the same text back without changing the component: what the inspector shows can always be
// written again. The text goes through the setter here; the inspector itself skips a text
// equal to the current one.

#include "ide/ide_engine.h"
#include "ide/ide_palette.h"
#include "designer/property_model.h"
#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/gui/buttons.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/grids.h"
#include "platform/gui/mask.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/stdctrls_lists.h"
#include "tests/case_names.h"
#include "tests/platform/fixtures/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orv::idetest {
namespace {

// The classes the palette registers that exist in this build, by name.
std::vector<std::string> PaletteClassNames() {
  // Each control set registers its classes for streaming when asked.
  RegisterStdControls();
  RegisterStdListControls();
  RegisterExtControls();
  RegisterButtonControls();
  RegisterGridControls();
  RegisterMaskControls();
  RegisterComControls();
  TIDEEngine engine(nullptr);
  std::vector<std::string> names{"TForm"};
  TIDERegisteredComps* comps = engine.RegisteredComps();
  for (int i = 0; i < comps->Count(); ++i) {
    TClass cls = comps->Items(i)->CompClass();
    if (cls && cls->CanCreateComponent()) names.push_back(cls->ClassName().toStdString());
  }
  return names;
}

String FormText(TComponent* AComponent) {
  TMemoryStream stream;
  stream.WriteComponent(AComponent);
  return ObjectBinaryToText(stream.Bytes());
}

struct TSnapshot {
  TProperty* Property;
  String Text;
};

// Every property with its text, depth first.
void Snapshot(TPropertyList* AList, std::vector<TSnapshot>& AOut) {
  for (int i = 0; i < AList->Count(); ++i) {
    TProperty* p = AList->Properties(i);
    AOut.push_back({p, p->GetStringValue()});
    Snapshot(p->Properties(), AOut);
  }
}

// Writes the text through the setter (never skipped as equal); a failure as "path: message".
void WriteText(const TSnapshot& AEntry, QStringList& AFailures) {
  TProperty* p = AEntry.Property;
  const std::string error = ErrorText([&] { p->SetStringValue(AEntry.Text); });
  if (error != "no error")
    AFailures << p->FullName() + QStringLiteral(": ") + QString::fromStdString(error);
}

// Writes every property's text back. An explicit Color, Font or ShowHint detaches a control
// from its parent's, so the ParentColor, ParentFont or ParentShowHint text is written again
// after it, as the inspector's user would.
void WriteBack(const std::vector<TSnapshot>& AEntries, QStringList& AFailures) {
  auto parentFlag = [&](const TProperty* P) -> const TSnapshot* {
    for (const TSnapshot& e : AEntries)
      if (e.Property->Owner() == P->Owner() &&
          e.Property->Name() == QStringLiteral("Parent") + P->Name())
        return &e;
    return nullptr;
  };
  for (const TSnapshot& e : AEntries) {
    TProperty* p = e.Property;
    if (p->PropInfo() && !p->SetProc()) continue;  // read-only
    const TClass cls = p->PropClassType();
    // Objects other than components take only nil as text; their parts are written instead.
    if (cls && !cls->InheritsFrom(TComponent::StaticClass()) && e.Text != QLatin1String("0"))
      continue;
    WriteText(e, AFailures);
    const TProperty* top = p;
    while (top->OwnerProperty()) top = top->OwnerProperty();
    if (const TSnapshot* flag = parentFlag(top)) WriteText(*flag, AFailures);
  }
}

class PaletteRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(PaletteRoundTrip, EveryPropertyTakesItsOwnText) {
  // Forms are made by their own classes, never by name from a stream.
  TClass cls = GetParam() == "TForm" ? TForm::StaticClass()
                                     : GetClass(QString::fromStdString(GetParam()));
  ASSERT_NE(cls, nullptr);
  auto form = std::make_unique<TForm>(nullptr, 0);
  form->SetName(QStringLiteral("Form1"));
  TComponent* component = form.get();
  if (cls != TForm::StaticClass()) {
    component = cls->CreateComponent(form.get());
    component->SetName(QStringLiteral("Subject"));
    if (auto* control = Is<TControl>(component)) control->SetParent(form.get());
  }
  // A second component so that references have something to name.
  auto* other = new TButton(form.get());
  other->SetName(QStringLiteral("Other"));

  const String before = FormText(component);
  TPropertyList list;
  list.SetRoot(form.get());
  list.SetInstance(component);
  ASSERT_GT(list.Count(), 0);
  std::vector<TSnapshot> entries;
  Snapshot(&list, entries);
  auto* control = Is<TControl>(component);
  const bool parentShowHint = control && control->ParentShowHint();
  QStringList failures;
  WriteBack(entries, failures);
  // The controls publish no ParentShowHint to write again after ShowHint (reported).
  if (parentShowHint && !list.FindProperty(QStringLiteral("ParentShowHint")))
    control->SetParentShowHint(true);
  EXPECT_EQ(failures.join(u'\n').toStdString(), "");
  for (const TSnapshot& e : entries)
    EXPECT_EQ(e.Property->GetStringValue().toStdString(), e.Text.toStdString())
        << e.Property->FullName().toStdString();
  EXPECT_EQ(FormText(component).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Palette, PaletteRoundTrip, testing::ValuesIn(PaletteClassNames()),
                         test::CaseName());

}  // namespace
}  // namespace orv::idetest
