// A pop-up form's window has its owner, which the window system keeps it above: the popup
// parent, the active form, or none, as PopupMode and the application's ModalPopupMode say.

#include "tests/gui/control_fixtures.h"

#include "platform/rtl/scope_guard.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

QWindow* OwnerWindow(TCustomForm& Form) { return Form.Widget()->windowHandle()->transientParent(); }

enum class TOwner { None, Parent, Active };

struct TPopupCase {
  const char* Name;
  TPopupMode Mode;
  bool WithParent;  // PopupParent set (which makes pmNone pmExplicit)
  bool ByHandle;    // through RecreateAsPopup, the form on the screen
  TOwner Expected;
};

class PopupForms : public ::testing::TestWithParam<TPopupCase> {};

TEST_P(PopupForms, TheWindowHasTheOwnerTheModeSays) {
  const TPopupCase& c = GetParam();
  TForm parent(nullptr, 0), active(nullptr, 0), popup(nullptr, 0);
  parent.Show();
  active.Show();
  ASSERT_EQ(Screen->ActiveCustomForm(), &active);
  popup.SetPopupMode(c.Mode);
  if (c.WithParent && !c.ByHandle) popup.SetPopupParent(&parent);
  popup.Show();
  if (c.ByHandle) popup.RecreateAsPopup(parent.Handle());
  QWindow* expected = c.Expected == TOwner::Parent ? parent.Widget()->windowHandle()
                      : c.Expected == TOwner::Active ? active.Widget()->windowHandle()
                                                     : nullptr;
  EXPECT_EQ(OwnerWindow(popup), expected);
  EXPECT_EQ(popup.Widget()->windowType() == Qt::Dialog, expected != nullptr)
      << "the window system keeps only a dialog over its owner";
}

const TPopupCase PopupCases[] = {
    {"ExplicitHasItsPopupParent", pmExplicit, true, false, TOwner::Parent},
    {"APopupParentMakesNoneExplicit", pmNone, true, false, TOwner::Parent},
    {"RecreateAsPopupOwnsAFormOnTheScreen", pmNone, true, true, TOwner::Parent},
    {"AutoHasTheActiveForm", pmAuto, false, false, TOwner::Active},
    {"NoneHasNoOwner", pmNone, false, false, TOwner::None},
};

INSTANTIATE_TEST_SUITE_P(Modes, PopupForms, ::testing::ValuesIn(PopupCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A modal form without a mode of its own takes the application's ModalPopupMode; it is looked
// at as the form shows, when the owner is set.
struct TModalProbe : TObject {
  TCustomForm* Form = nullptr;
  QWindow* Owner = nullptr;
  void Shown(TObject*) {
    Owner = OwnerWindow(*Form);
    Form->SetModalResult(mrOk);
  }
};

TEST(PopupForms, AModalFormTakesTheApplicationsModalPopupMode) {
  TForm active(nullptr, 0), modal(nullptr, 0);
  active.Show();
  const TPopupMode old = Application->ModalPopupMode();
  auto restore = ScopeExit([old] { Application->SetModalPopupMode(old); });
  Application->SetModalPopupMode(pmAuto);
  TModalProbe probe;
  probe.Form = &modal;
  modal.OnShow = Bind<&TModalProbe::Shown>(&probe);
  EXPECT_EQ(modal.ShowModal(), mrOk);
  EXPECT_EQ(probe.Owner, active.Widget()->windowHandle());
}

}  // namespace
