/*
 * Supplies the controls, form fixture and helpers that the GUI tests share. A test's SetUp makes a
 * form, the test adds controls and calls Show, and TearDown deletes the form. The panel keeps a
 * copy of each message that reaches it, which Only then filters by number. Snapshot and PixelColor
 * let tests check what was painted, while DialogText and RegisterTestControls serve tests that
 * work with forms as text and with classes by name.
 */
#include "tests/gui/control_fixtures.h"

#include "platform/classes/object.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>

namespace orv {
// GoogleTest finds this by argument lookup, so it has to be in the namespace of TRect; elsewhere a
// failed check would print raw bytes.
void PrintTo(const TRect& R, std::ostream* os) {
  *os << "(" << R.Left << "," << R.Top << ")-(" << R.Right << "," << R.Bottom << ")";
}
void PrintTo(const TPoint& P, std::ostream* os) { *os << "(" << P.X << "," << P.Y << ")"; }
}  // namespace orv

namespace orv::test {

// The default given for Color is the one the constructor sets, so the two have to change together.
ORV_IMPLEMENT_PUBLISHED(TTestPanel, "TestControls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Anchors, Anchors, SetAnchors).StoredBy<&TControl::IsAnchorsStored>(),
  ORV_PROPERTY(Caption, Caption, SetCaption),
  ORV_PROPERTY(Color, Color, SetColor).Default(clBtnFace).StoredBy<&TControl::IsColorStored>(),
  ORV_PROPERTY(Constraints, Constraints, SetConstraints),
  ORV_PROPERTY(Enabled, Enabled, SetEnabled).Default(true),
  ORV_PROPERTY(Font, Font, SetFont).StoredBy<&TControl::IsFontStored>(),
  ORV_PROPERTY(ParentColor, ParentColor, SetParentColor).Default(false),
  ORV_PROPERTY(ParentFont, ParentFont, SetParentFont).Default(true),
  ORV_PROPERTY(PopupMenu, PopupMenu, SetPopupMenu),
  ORV_PROPERTY(TabOrder, TabOrder, SetTabOrder).Default(-1),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick),
  ORV_PROPERTY(OnMouseDown, OnMouseDown, OnMouseDown),
  ORV_PROPERTY(OnKeyDown, OnKeyDown, OnKeyDown))

ORV_MESSAGE_MAP(TTestPanel, TWinControl, ORV_MESSAGE(CM_BUTTONPRESSED, CMButtonPressed))

TTestPanel::TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // Added to the inherited styles instead of replacing them; it lets the panel be the parent of
  // other controls.
  FControlStyle += TControlStyle{csAcceptsControls};
  InitColor(clBtnFace, false);
  Brush()->SetColor(clBtnFace);
  SetBounds(0, 0, 185, 41);
}

// Stores the message before passing it on, so the copy holds it as it arrived, without the Result
// a handler sets later.
void TTestPanel::WndProc(TMessage& Message) {
  Messages.push_back(Message.Msg);
  Records.push_back(Message);
  TCustomControl::WndProc(Message);
}

// Counts the calls and answers with a distinctive value, so a test can check that the handler's
// Result gets back to the sender.
void TTestPanel::CMButtonPressed(TMessage& Message) {
  ++ButtonPressed;
  Message.Result = 42;
}

void TTestPanel::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  // The canvas has a font of its own, so the control's font is copied to it before the text is
  // drawn.
  c->Font()->Assign(Font());
  DrawControlText(c, ClientRect(), Caption(), Enabled(),
                  {tfCenter, tfVerticalCenter, tfSingleLine});
}

ORV_IMPLEMENT_PUBLISHED(TTestShape, "TestControls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Color, Color, SetColor),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true),
  ORV_PROPERTY(OnClick, OnClick, OnClick))

TTestShape::TTestShape(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 20, 20);
  InitColor(clRed, false);
}

void TTestShape::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

ORV_IMPLEMENT_PUBLISHED(TTestImage, "TestControls",
  ORV_PROPERTY(Align, Align, SetAlign).Default(alNone),
  ORV_PROPERTY(Picture, Picture, SetPicture),
  ORV_PROPERTY(Visible, Visible, SetVisible).Default(true))

TTestImage::TTestImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FPicture = new TPicture;
  // Bound before any picture is loaded, so that the first change is noticed too.
  FPicture->OnChange = Bind<&TTestImage::PictureChanged>(this);
  SetBounds(0, 0, 105, 105);
}

// The control owns the picture made in its constructor.
TTestImage::~TTestImage() { delete FPicture; }

void TTestImage::Paint() {
  // A new picture holds no graphic, and then nothing is painted.
  if (FPicture->Graphic()) Canvas()->Draw(0, 0, FPicture->Graphic());
}

// Returns copies in the order of arrival, or an empty list when no message matches.
std::vector<TMessage> Only(const std::vector<TMessage>& Records, UINT Msg) {
  std::vector<TMessage> result;
  for (const TMessage& m : Records)
    if (m.Msg == Msg) result.push_back(m);
  return result;
}

// Handles waiting events first, so that pending layout and repainting are done before the image is
// taken.
QImage Snapshot(TWinControl* Control) {
  QCoreApplication::processEvents();
  return Control->GrabImage();
}

// Gives the colour with red in the lowest byte, the order of the cl constants and the reverse of
// QRgb. Pure red gives 0x0000FF and pure blue 0xFF0000; alpha is dropped.
int32_t PixelColor(const QImage& Image, int X, int Y) {
  const QRgb p = Image.pixel(X, Y);
  return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

// Sender has to be a component, as the cast is not checked. A sender named Tree with "click" is
// logged as "Tree click".
void TEventLog::Add(TObject* Sender, const char* What) {
  Events.push_back(static_cast<TComponent*>(Sender)->Name() + QLatin1Char(' ') +
                   QLatin1String(What));
}

// Compares whole entries, so the sender's name has to be part of Event.
int TEventLog::Count(const String& Event) const {
  return int(std::count(Events.begin(), Events.end(), Event));
}

void FormFixture::SetUp() {
  Form = new TForm(nullptr, 0);
  Form->SetBounds(0, 0, FWidth, FHeight);
}

void FormFixture::TearDown() { delete Form; }

// Waits until the window is on screen. A failed ASSERT leaves only this method, so the test itself
// goes on after it.
void FormFixture::Show() {
  Form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form->Widget()));
}

// Builds the text of a form file around Body, which goes in as it is and so needs its own
// indentation and \r\n line ends. Caption goes between single quotes unchanged, so an apostrophe
// in it has to be doubled by the caller. The height comes before the width.
std::string DialogText(const char* Caption, int ClientHeight, int ClientWidth, const char* Body) {
  std::string text = "object Dialog: TForm\r\n"
                     "  Left = 0\r\n"
                     "  Top = 0\r\n";
  text += std::string("  Caption = '") + Caption + "'\r\n";
  text += "  ClientHeight = " + std::to_string(ClientHeight) + "\r\n";
  text += "  ClientWidth = " + std::to_string(ClientWidth) + "\r\n";
  text += "  Font.Charset = DEFAULT_CHARSET\r\n"
          "  Font.Color = clWindowText\r\n"
          "  Font.Height = -11\r\n"
          "  Font.Name = 'Tahoma'\r\n"
          "  Font.Style = []\r\n"
          "  OldCreateOrder = False\r\n"
          "  PixelsPerInch = 96\r\n"
          "  TextHeight = 13\r\n";
  return text + Body + "end\r\n";
}

void RegisterTestControls() {
  // Lets any test call this without knowing whether another has; only the first call registers the
  // classes.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterClasses({TTestPanel::StaticClass(), TTestShape::StaticClass(), TTestImage::StaticClass(),
                   TForm::StaticClass()});
}

}  // namespace orv::test
