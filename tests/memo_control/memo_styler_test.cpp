// The style interface and the stylers: the style list, tones from an accent colour, the style
// the desktop suggests (office themes in the registry, else the desktop's own light or dark
// look), and form and application stylers pushing a style into the editors of their forms.

#include "tests/memo_control/memo_fixture.h"

#include "platform/classes/registry_store.h"
#include "platform/classes/strings.h"
#include "platform/gui/forms.h"
#include "platform/gui/images.h"
#include "platform/gui/stdctrls_lists.h"
#include "platform/rtl/exceptions.h"
#include "source/memo/control/memo_app_styler.h"
#include "source/memo/memo_styler.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

TEST(MemoStyles, TheStyleListNamesEachStyleWithItsOrdinal) {
  // The caller owns the list it gets, so a unique_ptr frees it when the test ends.
  std::unique_ptr<TStringList> styles(GetStyles());
  ASSERT_EQ(styles->Count(), 26);
  EXPECT_EQ(styles->Strings(0), QStringLiteral("Office 2003 Blue"));
  EXPECT_EQ(styles->Strings(5), QStringLiteral("Office 2007 Silver"));
  // The object slot carries the style's ordinal as a plain number in pointer form. It is cast back
  // for the comparison and must not be dereferenced or freed.
  EXPECT_EQ(intptr_t(styles->Objects(5)), intptr_t(tsOffice2007Silver));
  EXPECT_EQ(styles->Strings(25), QStringLiteral("Custom"));
  EXPECT_EQ(intptr_t(styles->Objects(25)), intptr_t(tsCustom));
}

// A control's scale is its form's resolution over 96 when the form scales, else 1; a control
// outside any form goes by the screen.
TEST(MemoStyles, AControlsScaleComesFromItsForm) {
  TForm form(nullptr, 0);
  auto* memo = new TScrMemo(&form);
  memo->SetParent(&form);
  // 144 over 96 gives the 1.5 expected below. With scaling off, the same resolution counts for
  // nothing and the scale is 1.
  form.SetPixelsPerInch(144);
  form.SetScaled(true);
  EXPECT_FLOAT_EQ(GetControlDpiScale(memo, nullptr), 1.5f);
  form.SetScaled(false);
  EXPECT_FLOAT_EQ(GetControlDpiScale(memo, nullptr), 1.0f);
  // This editor has neither owner nor parent, so no form can be found. The expected value is
  // computed from the screen, which keeps the test independent of the machine's resolution.
  TScrMemo alone(nullptr);
  EXPECT_FLOAT_EQ(GetControlDpiScale(&alone, nullptr), float(Screen->PixelsPerInch()) / 96.0f);
}

TEST(MemoStyles, TonesFromAnAccentColour) {
  // Each channel loses 20 percent, fractions dropped: 0xFF (255) becomes 204 or 0xCC, 0x80 (128)
  // becomes 102 or 0x66, and 0x40 (64) becomes 51 or 0x33.
  EXPECT_EQ(DarkerColor(TColor(0xFF8040), 20), TColor(0xCC6633));
  // The flag picks a white or a black background, while the accent goes unchanged into the
  // selected tone. The hover tone is the accent darkened by 20 percent, here 0x0078D7 to 0x0060AC.
  const TColorTones light = CreateMetroTones(true, TColor(0x0078D7));
  EXPECT_EQ(light.Background.BrushColor, clWhite);
  EXPECT_EQ(light.Selected.BrushColor, TColor(0x0078D7));
  EXPECT_EQ(light.Hover.BrushColor, DarkerColor(TColor(0x0078D7), 20));
  const TColorTones dark = CreateMetroTones(false, TColor(0x0078D7));
  EXPECT_EQ(dark.Background.BrushColor, clBlack);
  EXPECT_EQ(dark.Background.TextColor, clWhite);
}

// The font scale of a resolution is the digit's height there over its height at 96 dots per
// inch, measured, not computed from the points.
TEST(MemoStyles, FontScaleAndDigitHeights) {
  const int base = DigitHeight(96, 9);
  // The height at 96 dots is the divisor of the scales below, so the test stops here if it is
  // zero.
  ASSERT_GT(base, 0);
  EXPECT_NEAR(DigitHeight(192, 9), 2 * base, 2) << "twice the resolution, twice the height";
  EXPECT_LT(DigitHeight(96, 9), DigitHeight(96, 20));
  EXPECT_FLOAT_EQ(GetDpiFontScale(96, true), 1.0f);
  // With the second argument false the scale is 1 even at 144 dots per inch; the ratio is taken
  // when it is true.
  EXPECT_FLOAT_EQ(GetDpiFontScale(144, false), 1.0f);
  EXPECT_FLOAT_EQ(GetDpiFontScale(144, true), float(DigitHeight(144, 9)) / float(base));
  EXPECT_FLOAT_EQ(GetDpiFontScale(0, true), GetDpiFontScale(Screen->PixelsPerInch(), true))
      << "no resolution given: the screen's";
}

TEST(MemoStyles, ScaleCanvasFontCopiesTheFontAtTheScaledHeight) {
  TBitmap bitmap;
  TFont font;
  font.SetName(QStringLiteral("Courier New"));
  font.SetHeight(-20);
  font.SetStyle(TFontStyles{fsBold});
  font.SetColor(clRed);
  // The height of -20 times 1.5 gives -30 on the canvas, sign kept. The return value is the point
  // size the canvas font ends up with, so a caller need not ask for it again.
  const int size = ScaleCanvasFont(bitmap.Canvas(), &font, 1.5f);
  TFont* scaled = bitmap.Canvas()->Font();
  EXPECT_EQ(scaled->Height(), -30);
  EXPECT_EQ(size, scaled->Size());
  EXPECT_EQ(scaled->Name(), font.Name());
  EXPECT_EQ(scaled->Style(), font.Style());
  EXPECT_EQ(scaled->Color(), clRed);
  EXPECT_EQ(font.Height(), -20) << "the given font stays as it was";
}

// The style services are the application's style; "Windows" is the plain one.
TEST(MemoStyles, StyledServicesFollowTheApplicationsStyle) {
  // A service that has nothing but a name. It lets IsStyledServices be tried with style names that
  // the application's own style does not bear.
  struct TNamed : TCustomStyleServices {
    explicit TNamed(const char* AName) : FName(QString::fromLatin1(AName)) {}
    String Name() const override { return FName; }
    String FName;
  };
  // The name is kept rather than the style object, because QApplication deletes the old style when
  // a new one is set. The last line of the test sets the style again by this name, so later tests
  // find the look they expect.
  const String previous = StyleServices()->Name();
  ASSERT_TRUE(StyleServices()->Enabled());
  QApplication::setStyle(QStringLiteral("Fusion"));
  EXPECT_EQ(StyleServices()->Name(), QStringLiteral("Fusion"));
  EXPECT_TRUE(IsStyledServices(StyleServices(), false));
  QApplication::setStyle(QStringLiteral("Windows"));
  EXPECT_EQ(StyleServices()->Name(), QStringLiteral("Windows"));
  EXPECT_FALSE(IsStyledServices(StyleServices(), false));
  // The strict flag changes the answer for "Windows", which then counts as a style. "Windows10"
  // and "Mountain_Mist" are still turned down when strict, and "Carbon" passes.
  TNamed windows10("Windows10"), mist("Mountain_Mist"), carbon("Carbon");
  EXPECT_FALSE(IsStyledServices(&windows10, true));
  EXPECT_FALSE(IsStyledServices(&mist, true));
  EXPECT_TRUE(IsStyledServices(&carbon, true));
  EXPECT_TRUE(IsStyledServices(StyleServices(), true)) << "Windows is a style when strict";
  QApplication::setStyle(previous);
}

// Gives each test an empty registry in a temporary folder and a palette it may change. The
// registry store and the application palette are shared by the whole process, so both are saved
// before a test and put back after it.
class MemoSystemStyle : public ::testing::Test {
protected:
  void SetUp() override {
    TRegistryStore& store = TRegistryStore::Instance();
    OldFolder = store.Folder();
    // The folder is switched before writing is allowed, so a write can't land in the folder used
    // before. TearDown goes the other way round for the same reason: writing off first, then the
    // old folder.
    store.SetFolder(Dir.path());
    store.SetWritable(true);
    Palette = QApplication::palette();
  }
  void TearDown() override {
    TRegistryStore& store = TRegistryStore::Instance();
    store.SetWritable(false);
    store.SetFolder(OldFolder);
    QApplication::setPalette(Palette);
  }
  void Set(const char* Key, const char* Name, const char* Text) {
    TRegistryStore& store = TRegistryStore::Instance();
    int32_t key = 0;
    // A failed assertion leaves this helper but not the test that called it. Setting a name again
    // under the same key replaces its text, which the tests use to change a theme or a colour
    // midway.
    ASSERT_EQ(store.CreateKey(HKEY_CURRENT_USER, QString::fromLatin1(Key), key), ERROR_SUCCESS);
    store.SetValue(key, QString::fromLatin1(Name),
                   TRegistryValue::OfText(QString::fromLatin1(Text)));
    store.CloseKey(key);
  }
  // Changes the window colour alone and leaves the other palette roles as they are. The tests'
  // light and dark cases therefore differ in nothing but a grey of 240 against one of 30.
  static void Dark(bool Value) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, Value ? QColor(30, 30, 30) : QColor(240, 240, 240));
    QApplication::setPalette(p);
  }
  QTemporaryDir Dir;
  String OldFolder;
  QPalette Palette;
};

TEST_F(MemoSystemStyle, TheDesktopsLookWithoutAnyOfficeTheme) {
  Dark(false);
  EXPECT_EQ(DetectSystemStyle(false), tsWindows10);
  Dark(true);
  EXPECT_EQ(DetectSystemStyle(false), tsOffice2019Black);
  // The palette is still dark here, so the argument alone turns the answer from the black style to
  // the classic one.
  EXPECT_EQ(DetectSystemStyle(true), tsOffice2003Classic);
}

TEST_F(MemoSystemStyle, TheDesktopGenerationQueriesAnswerForTheNewestGeneration) {
  EXPECT_TRUE(IsWinXP());
  EXPECT_TRUE(IsVista());
  EXPECT_TRUE(IsComCtl6());
  EXPECT_EQ(GetWindowsVersionClass(), 3);
  EXPECT_EQ(CurrentXPTheme(), 0);
}

TEST_F(MemoSystemStyle, AnOfficeThemeInTheRegistryComesFirst) {
  Set("Software\\Microsoft\\Office\\15.0\\Common", "UI Theme", "1");
  EXPECT_EQ(DetectSystemStyle(false), tsOffice2013LightGray);
  // The 15.0 key stays in place with its value 1, so this step shows that 16.0 is preferred when
  // both are there.
  Set("Software\\Microsoft\\Office\\16.0\\Common", "UI Theme", "4");
  EXPECT_EQ(DetectSystemStyle(false), tsOffice2019Black);
  Set("Software\\Microsoft\\Office\\16.0\\Common", "UI Theme", "x");
  // A text that is no number counts as the white theme. The search doesn't go back to the 15.0
  // key, which would have given light gray.
  EXPECT_EQ(DetectSystemStyle(false), tsOffice2019White);
}

// The Pascal styler takes its colours from the newest environment whose highlight settings the
// user's registry holds; a value that names no colour stops it with the conversion error,
// keeping what it took before.
TEST_F(MemoSystemStyle, ThePascalStylerTakesAnEnvironmentsHighlightColours) {
  TScrMemo memo(nullptr);  // an editor installs the colour names
  TScrPascalMemoStyler styler;
  // A second styler that never loads settings serves as the measure of what must stay unchanged.
  const TScrPascalMemoStyler defaults;
  styler.LoadFromIdeSettings();
  EXPECT_EQ(styler.AllStyles()->Items(0)->FontColor(), defaults.AllStyles()->Items(0)->FontColor())
      << "without settings nothing changes";

  // The two versions are chosen so that order matters: compared as text, "9.0" would come after
  // "19.0" and the older settings would win.
  const char* older = "Software\\Embarcadero\\BDS\\9.0\\Editor\\Highlight\\";
  const char* newer = "Software\\Embarcadero\\BDS\\19.0\\Editor\\Highlight\\";
  auto set = [&](const char* Base, const char* Element, const char* Fore, const char* Back) {
    const std::string key = std::string(Base) + Element;
    Set(key.c_str(), "Foreground Color New", Fore);
    Set(key.c_str(), "Background Color New", Back);
  };
  set(older, "Reserved Word", "clYellow", "clBlack");
  // All five elements start as red on white and three are then overwritten. Reserved Word and
  // Comment keep the red, which differs from the yellow stored under the older version.
  for (const char* element : {"Reserved Word", "Symbol", "String", "Comment", "Number"})
    set(newer, element, "clRed", "clWhite");
  set(newer, "Symbol", "clBlue", "clSilver");
  set(newer, "String", "$00008080", "clWhite");
  set(newer, "Number", "clFuchsia", "clAqua");
  styler.LoadFromIdeSettings();
  // Item 0 takes the reserved words' colours, item 3 the symbols' and item 1 the strings'.
  // Comments and numbers have style objects of their own and are checked through those.
  EXPECT_EQ(styler.AllStyles()->Items(0)->FontColor(), int32_t(clRed)) << "the newest version wins";
  EXPECT_EQ(styler.AllStyles()->Items(0)->BGColor(), clWhite);
  EXPECT_EQ(styler.AllStyles()->Items(3)->FontColor(), int32_t(clBlue));
  EXPECT_EQ(styler.AllStyles()->Items(3)->BGColor(), clSilver);
  // The registry text may also be a hexadecimal number: "$00008080" becomes the colour 0x008080.
  EXPECT_EQ(styler.AllStyles()->Items(1)->FontColor(), 0x008080);
  for (int untouched : {2, 4}) {
    EXPECT_EQ(styler.AllStyles()->Items(untouched)->FontColor(),
              defaults.AllStyles()->Items(untouched)->FontColor());
    EXPECT_EQ(styler.AllStyles()->Items(untouched)->BGColor(),
              defaults.AllStyles()->Items(untouched)->BGColor());
  }
  EXPECT_EQ(styler.CommentStyle()->TextColor(), clRed);
  EXPECT_EQ(styler.NumberStyle()->TextColor(), clFuchsia);
  EXPECT_EQ(styler.NumberStyle()->BkColor(), clAqua);

  TScrPascalMemoStyler broken;
  set(newer, "Comment", "clGreen", "no colour");
  EXPECT_THROW(broken.LoadFromIdeSettings(), EConvertError);
  // The outcome shows the order of reading. Reserved words come first, then the comment's
  // foreground clGreen, then its background, where the conversion fails; numbers come later and
  // keep their defaults. Reordering the reads would change what survives an error.
  EXPECT_EQ(broken.AllStyles()->Items(0)->FontColor(), int32_t(clRed)) << "taken before the bad value";
  EXPECT_EQ(broken.CommentStyle()->TextColor(), clGreen);
  EXPECT_EQ(broken.NumberStyle()->TextColor(), defaults.NumberStyle()->TextColor()) << "not reached";
}

TEST_F(MemoSystemStyle, AFormStylerFollowsTheDesktopsThemeWhenAsked) {
  Dark(false);
  TForm form(nullptr, 0);
  auto* memo = new TScrMemo(&form);
  memo->SetParent(&form);
  auto* styler = new TScrFormStyler(&form);
  // Switching adaptation on takes the desktop's style at once, without a SetStyle call. The
  // palette is therefore made light beforehand, so that the first answer is known.
  styler->SetAutoThemeAdapt(true);
  EXPECT_EQ(styler->Style(), tsWindows10);
  EXPECT_EQ(memo->UIStyle(), tsWindows10);
  Dark(true);  // the palette changes: the notifier tells the styler
  // Pending events are run before the style is read, so that a notice of the new palette still in
  // the queue has arrived.
  QCoreApplication::processEvents();
  EXPECT_EQ(styler->Style(), tsOffice2019Black);
  EXPECT_EQ(memo->UIStyle(), tsOffice2019Black);
}

// ---- the stylers ------------------------------------------------------------------------------------

struct TStyleLog : TObject {
  QStringList Applied;
  // The component whose styling is to be refused; while it is null, Apply lets every component
  // through.
  TComponent* Refuse = nullptr;
  void Apply(TObject*, TComponent* C, bool& Allow) { Allow = C != Refuse; }
  void Done(TObject*, TComponent* C) { Applied << C->Name(); }
};

class MemoStylers : public MemoFixture {};

TEST_F(MemoStylers, AFormStylerStylesEveryEditorOnItsForm) {
  Memo->SetName(QStringLiteral("First"));
  auto* second = new TScrMemo(Form);
  second->SetName(QStringLiteral("Second"));
  auto* styler = new TScrFormStyler(Form);
  TStyleLog log;
  styler->OnApplyStyle = Bind<&TStyleLog::Apply>(&log);
  styler->OnAppliedStyle = Bind<&TStyleLog::Done>(&log);
  // The refusal is in place before the first SetStyle, so the second editor keeps the tsCustom it
  // started with. It is also missing from the log, as the applied event comes after a style was
  // really taken.
  log.Refuse = second;
  styler->SetStyle(tsOffice2003Blue);
  EXPECT_EQ(Memo->UIStyle(), tsOffice2003Blue);
  EXPECT_EQ(Memo->Settings().Gutter.GutterColor, 0xFCE1CB);
  EXPECT_EQ(second->UIStyle(), tsCustom);  // refused
  EXPECT_EQ(log.Applied, (QStringList{"First"}));
  EXPECT_EQ(Form->Color(), clBtnFace);
  styler->SetStyle(tsOffice2003Blue);  // the same again: nothing applied
  EXPECT_EQ(log.Applied.size(), 1);
  styler->SetStyle(tsOffice2019White);
  EXPECT_EQ(Form->Color(), clWhite);
  styler->SetStyle(tsCustom);  // keeps what shows
  EXPECT_EQ(Memo->UIStyle(), tsOffice2019White);
}

// The form's walk descends into a frame, whose walk descends into the frame inside it: an
// editor two frames down takes the style and the tones.
TEST_F(MemoStylers, AnEditorInAFrameInAFrameIsStyled) {
  // The chain is built from owners alone, with no SetParent call: the form owns the outer frame,
  // that one the inner frame, and that one the editor. A walk over parents would find nothing
  // here.
  auto* outer = new TFrame(Form);
  auto* inner = new TFrame(outer);
  auto* deep = new TScrMemo(inner);
  auto* styler = new TScrFormStyler(Form);
  styler->SetStyle(tsOffice2003Olive);
  EXPECT_EQ(deep->UIStyle(), tsOffice2003Olive);
  EXPECT_EQ(deep->Settings().Gutter.GutterColor, 0xCFF0EA);
  styler->SetColorTones(CreateMetroTones(false, TColor(0x2050A0)));
  EXPECT_EQ(deep->Settings().Gutter.GutterColor, 0x2050A0);
  EXPECT_EQ(deep->Color(), clBlack);
}

TEST_F(MemoStylers, TonesReachTheEditorsAndTheStyleBecomesCustom) {
  auto* styler = new TScrFormStyler(Form);
  styler->SetStyle(tsOffice2003Blue);
  const TColorTones tones = CreateMetroTones(true, TColor(0x0078D7));
  styler->SetColorTones(tones);
  // Free tones match no entry of the style list, so the styler reports tsCustom and marks itself
  // as metro. The accent colour fills the gutter and draws its border too.
  EXPECT_EQ(styler->Style(), tsCustom);
  EXPECT_TRUE(styler->Metro());
  EXPECT_EQ(Memo->Settings().Gutter.GutterColor, 0x0078D7);
  EXPECT_EQ(Memo->Settings().Gutter.BorderColor, 0x0078D7);
}

TEST_F(MemoStylers, AnApplicationStylerDrivesItsFormStylers) {
  TScrAppStyler app(nullptr);
  auto* styler = new TScrFormStyler(Form);
  styler->SetAppStyle(&app);
  EXPECT_EQ(app.FormStylerCount(), 1);
  // The style goes down in two steps, from the application styler to the form styler and from
  // there to the editor.
  app.SetStyle(tsOffice2016Black);
  EXPECT_EQ(styler->Style(), tsOffice2016Black);
  EXPECT_EQ(Memo->UIStyle(), tsOffice2016Black);
  EXPECT_EQ(Memo->Settings().Gutter.LineNumberTextColor, 0xDADADA);
  delete styler;
  // A deleted form styler leaves the application styler's count, so a later style change has no
  // freed object to reach.
  EXPECT_EQ(app.FormStylerCount(), 0);
}

TEST_F(MemoStylers, AStyleBoxListsTheStylesAndChoosesOne) {
  auto* styler = new TScrFormStyler(Form);
  styler->SetStyle(tsWindows7);
  auto* box = new TComboBox(Form);
  box->SetParent(Form);
  styler->SetComboBox(box);
  EXPECT_EQ(box->Items()->Count(), 26);
  EXPECT_EQ(box->Items()->Strings(box->ItemIndex()), QStringLiteral("Windows 7"));
  box->SetItemIndex(0);
  // The handler is called directly with the box as its sender. It goes by the chosen index, and
  // entry 0 is Office 2003 Blue, which then passes to the editor like any other style.
  styler->HandleStyleSelect(box);
  EXPECT_EQ(styler->Style(), tsOffice2003Blue);
  EXPECT_EQ(Memo->UIStyle(), tsOffice2003Blue);
}

// An editor a designer places takes the style of its form's styler, or Office 2019 White, and
// keeps it as its own colours; an editor made at run time keeps its colours.
TEST(MemoPlacedStyle, ANewlyPlacedEditorTakesItsFormsStyle) {
  for (bool withStyler : {false, true}) {
    TForm form(nullptr, 0);
    if (withStyler) (new TScrFormStyler(&form))->SetStyle(tsOffice2003Blue);
    // The form is put into design mode before the editor is created, and the colours are read
    // after the handle exists. The second half of the test leaves design mode out and expects the
    // gutter colour to stay.
    form.SetDesigning(true);
    auto* memo = new TScrMemo(&form);
    memo->SetParent(&form);
    memo->HandleNeeded();
    const TMemoGutterSettings& g = memo->Settings().Gutter;
    EXPECT_EQ(g.GutterColor, withStyler ? 0xFCE1CB : int32_t(clWhite)) << withStyler;
    EXPECT_EQ(g.BorderColor, withStyler ? 0x962D00 : 0xA3A3A3) << withStyler;
    EXPECT_EQ(memo->UIStyle(), tsCustom);
  }
  TForm form(nullptr, 0);
  auto* memo = new TScrMemo(&form);
  const int32_t before = memo->Settings().Gutter.GutterColor;
  memo->SetParent(&form);
  memo->HandleNeeded();
  EXPECT_EQ(memo->Settings().Gutter.GutterColor, before);
}

TEST_F(MemoStylers, WithAutoThemeAdaptTheGutterFollowsTheDesktopsTheme) {
  SetText({"x"});
  TMemoGutterSettings& g = Memo->Settings().Gutter;
  const TRect gutter = Memo->GetGutterRect();
  // Samples one pixel inside the gutter's left edge at the top of row 3. The text has a single
  // line, so no line number can lie under the sample.
  auto left = [&] { return Pixel(Shot(), gutter.Left + 1, Memo->RowRect(3).Top); };
  auto themeChanges = [&] {
    // The event is sent rather than posted, so the editor has handled it when this helper returns.
    QEvent change(QEvent::ThemeChange);
    QCoreApplication::sendEvent(Memo->Widget(), &change);
  };
  g.GutterColor = g.GutterColorTo = 0x203040;
  Memo->SettingsChanged();
  themeChanges();
  EXPECT_EQ(left(), 0x203040);  // not adapting
  Memo->SetAutoThemeAdapt(true);
  EXPECT_EQ(g.GutterColor, int32_t(clWhite));
  EXPECT_EQ(g.GutterColorTo, int32_t(clBtnFace));
  EXPECT_EQ(left(), int32_t(clWhite));
  // Colours the host sets while adaptation is on last until the next theme change, which writes
  // the theme's colours over them.
  g.GutterColor = g.GutterColorTo = 0x203040;
  Memo->SettingsChanged();
  themeChanges();
  EXPECT_EQ(left(), int32_t(clWhite));
}

}  // namespace
