// The input-method routines: per-window input contexts and what they change on Qt's input
// method of the window's widget, and honest answers for handles that name nothing.

#include "tests/gui/control_fixtures.h"

#include "platform/gui/extctrls.h"
#include "platform/gui/ime.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace orv::test {
namespace {

class InputContexts : public FormFixture {
protected:
  InputContexts() : FormFixture(200, 100) {}
  // The base class has to set up first, because Add needs its form. The handle is stored
  // separately so that a test can still use the number after freeing the panel.
  void SetUp() override {
    FormFixture::SetUp();
    Box = Add<TPanel>("Box", 10, 10, 80, 30);
    Window = Box->Handle();
  }
  // A plain pointer to a control of the form; the test that frees the panel resets it to null.
  TPanel* Box = nullptr;
  HWND Window = 0;
};

TEST_F(InputContexts, AWindowKeepsOneContextWithItsModesAndFont) {
  const HIMC context = Imm32GetContext(Window);
  ASSERT_NE(context, 0);
  EXPECT_EQ(Imm32GetContext(Window), context);
  // Releasing does not end the context: the same handle goes on working through the rest of this
  // test.
  EXPECT_TRUE(Imm32ReleaseContext(Window, context));
  EXPECT_FALSE(Imm32ReleaseContext(Window, context + 1000));
  // 77 is neither of the expected answers, so both variables must really have been written.
  uint32_t conversion = 77, sentence = 77;
  ASSERT_TRUE(Imm32GetConversionStatus(context, conversion, sentence));
  EXPECT_EQ(conversion, IME_CMODE_NATIVE);
  EXPECT_EQ(sentence, 0u);
  // Leaving the native mode prefers Latin input on the window.
  ASSERT_TRUE(Imm32SetConversionStatus(context, IME_CMODE_ALPHANUMERIC, 8));
  EXPECT_TRUE(Box->Widget()->inputMethodHints() & Qt::ImhPreferLatin);
  ASSERT_TRUE(Imm32GetConversionStatus(context, conversion, sentence));
  EXPECT_EQ(conversion, IME_CMODE_ALPHANUMERIC);
  EXPECT_EQ(sentence, 8u);
  // With the native bit back, the Latin preference goes away, even though another mode bit is set
  // beside it.
  ASSERT_TRUE(Imm32SetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, 0));
  EXPECT_FALSE(Box->Widget()->inputMethodHints() & Qt::ImhPreferLatin);
  // Closing the context turns the window's input method off.
  ASSERT_TRUE(Imm32SetOpenStatus(context, false));
  EXPECT_FALSE(Imm32GetOpenStatus(context));
  EXPECT_FALSE(Box->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  ASSERT_TRUE(Imm32SetOpenStatus(context, true));
  EXPECT_TRUE(Box->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  TImeCompositionFont font;
  // A negative height gives the character size in pixels, so -16 becomes a pixel size of 16 in the
  // font Qt is told about below.
  font.Height = -16;
  font.Weight = 700;
  font.Italic = 1;
  font.FaceName = QStringLiteral("Sans");
  ASSERT_TRUE(Imm32SetCompositionFont(context, font));
  TImeCompositionFont back;
  ASSERT_TRUE(Imm32GetCompositionFont(context, back));
  EXPECT_EQ(back.Height, -16);
  EXPECT_EQ(back.Weight, 700);
  EXPECT_EQ(back.Italic, 1);
  EXPECT_EQ(back.FaceName, QStringLiteral("Sans"));
  // The input method asks the window for the font and hears the composition font; the other
  // answers stay the window's.
  QInputMethodQueryEvent query(Qt::ImFont | Qt::ImEnabled);
  // sendEvent delivers at once, so the answers are in the query when it returns. The font must be
  // the composition font, while the enabled state still comes from the widget.
  QApplication::sendEvent(Box->Widget(), &query);
  const QFont asked = query.value(Qt::ImFont).value<QFont>();
  EXPECT_EQ(asked.pixelSize(), 16);
  EXPECT_EQ(asked.weight(), QFont::Bold);
  EXPECT_TRUE(asked.italic());
  EXPECT_EQ(asked.family(), QStringLiteral("Sans"));
  EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
}

TEST_F(InputContexts, HandlesOfNoWindowOrContextAnswerFalseAndChangeNothing) {
  EXPECT_EQ(Imm32GetContext(0), 0);
  EXPECT_EQ(Imm32GetContext(987654), 0);
  // Two different start values show that a refused call leaves both outputs alone.
  uint32_t conversion = 5, sentence = 6;
  EXPECT_FALSE(Imm32GetConversionStatus(424242, conversion, sentence));
  EXPECT_EQ(conversion, 5u);
  EXPECT_EQ(sentence, 6u);
  EXPECT_FALSE(Imm32SetConversionStatus(424242, 0, 0));
  EXPECT_FALSE(Imm32SetOpenStatus(424242, true));
  EXPECT_FALSE(Imm32SetCompositionFont(424242, {}));
  EXPECT_FALSE(Imm32NotifyIME(424242, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  EXPECT_FALSE(Win32NLSEnableIME(987654, true));
  // A freed window's context is gone with it.
  const HIMC context = Imm32GetContext(Window);
  // The context was valid until this point. Afterwards Window and context are mere numbers, and
  // the calls below have to recognise that they name nothing.
  Box->Free();
  Box = nullptr;
  EXPECT_FALSE(Imm32SetOpenStatus(context, false));
  EXPECT_FALSE(Imm32ReleaseContext(Window, context));
  // Offscreen no input method serves the program.
  EXPECT_FALSE(Imm32IsIME(0));
}

TEST_F(InputContexts, NotificationsNeedTheFocusAndAKnownAction) {
  const HIMC context = Imm32GetContext(Window);
  EXPECT_FALSE(Imm32NotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));  // no focus
  // The panel must be able to take the focus and its form must be shown before SetFocus; the
  // assertion stops the test if the focus did not arrive.
  Box->SetTabStop(true);
  Show();
  Box->SetFocus();
  ASSERT_TRUE(Box->Widget()->hasFocus());
  EXPECT_TRUE(Imm32NotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
  EXPECT_TRUE(Imm32NotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
  // The focus is still held, so these two refusals are due to the values: first an unknown index
  // for a known action, then an unknown action.
  EXPECT_FALSE(Imm32NotifyIME(context, NI_COMPOSITIONSTR, 0x77, 0));
  EXPECT_FALSE(Imm32NotifyIME(context, 0x99, 0, 0));
}

TEST_F(InputContexts, ModeNameAndEnablingGoThroughTheWindow) {
  SetImeMode(Window, imAlpha);
  EXPECT_EQ(Box->ImeMode(), imAlpha);
  EXPECT_TRUE(Box->Widget()->inputMethodHints() & Qt::ImhPreferLatin);
  // A handle that names no window is ignored silently, since this routine has no result to report
  // it with.
  SetImeMode(987654, imHira);  // no window: nothing
  SetImeName(QStringLiteral("Japanese"));
  EXPECT_EQ(ImeName(), QStringLiteral("Japanese"));
  Box->Widget()->setAttribute(Qt::WA_InputMethodEnabled, false);
  // The result is the state before the call, not success: false here although the input method is
  // now on, and true below although it is then switched off.
  EXPECT_FALSE(Win32NLSEnableIME(Window, true));  // it was off
  EXPECT_TRUE(Box->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(Win32NLSEnableIME(Window, false));
  EXPECT_FALSE(Box->Widget()->testAttribute(Qt::WA_InputMethodEnabled));
}

}  // namespace
}  // namespace orv::test
