#pragma once
// Small control classes for the controls and forms tests: a panel that paints its colour and
// caption and records the messages it gets, and a non-windowed shape.

#include "platform/gui/forms.h"
#include "platform/gui/timer.h"
#include "platform/gui/images.h"
#include "platform/classes/strings.h"

#include <QImage>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace orv {
// Readable rectangles and points in failure messages.
void PrintTo(const TRect& R, std::ostream* os);
void PrintTo(const TPoint& P, std::ostream* os);
}  // namespace orv

namespace orv::test {

// Records the number of every message that reaches WndProc.
class TTestPanel : public TCustomControl {
  ORV_CLASS(TTestPanel, TCustomControl)
  ORV_MESSAGES
public:
  explicit TTestPanel(TComponent* AOwner);
  std::vector<UINT> Messages;
  std::vector<TMessage> Records;
  // CM_BUTTONPRESSED reaches this handler (a control message of the class's own table).
  int ButtonPressed = 0;
  void WndProc(TMessage& Message) override;

protected:
  void Paint() override;
  void CMButtonPressed(TMessage& Message);
};

// A non-windowed control that fills its bounds with its colour.
class TTestShape : public TGraphicControl {
  ORV_CLASS(TTestShape, TGraphicControl)
public:
  explicit TTestShape(TComponent* AOwner);

protected:
  void Paint() override;
};

// A non-windowed control showing a picture at its top-left corner.
class TTestImage : public TGraphicControl {
  ORV_CLASS(TTestImage, TGraphicControl)
public:
  explicit TTestImage(TComponent* AOwner);
  ~TTestImage() override;
  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

protected:
  void Paint() override;

private:
  void PictureChanged(TObject*) { Invalidate(); }
  TPicture* FPicture;
};

// Records the events controls fire, in order, as "Name event".
struct TEventLog : TObject {
  std::vector<String> Events;
  void Changed(TObject* Sender) { Add(Sender, "change"); }
  void Clicked(TObject* Sender) { Add(Sender, "click"); }
  void DoubleClicked(TObject* Sender) { Add(Sender, "dblclick"); }
  void Selected(TObject* Sender) { Add(Sender, "select"); }
  void DroppedDown(TObject* Sender) { Add(Sender, "dropdown"); }
  void ClosedUp(TObject* Sender) { Add(Sender, "closeup"); }
  void Add(TObject* Sender, const char* What);
  int Count(const String& Event) const;
};

// A form of a given size to put controls on (freed after the test); Show waits until it shows.
class FormFixture : public ::testing::Test {
protected:
  FormFixture(int Width, int Height) : FWidth(Width), FHeight(Height) {}
  void SetUp() override;
  void TearDown() override;
  // A control of class T named Name on the form, at Left, Top (and of a size when given).
  template <class T>
  T* Add(const char* Name, int Left, int Top, int Width = -1, int Height = -1) {
    auto* c = new T(Form);
    c->SetName(QString::fromLatin1(Name));
    c->SetParent(Form);
    c->SetBounds(Left, Top, Width < 0 ? c->Width() : Width, Height < 0 ? c->Height() : Height);
    return c;
  }
  void Show();

  TForm* Form = nullptr;
  TEventLog Log;

private:
  int FWidth, FHeight;
};

// The text of a form "Dialog" with the standard font, a caption and a client size, holding the
// objects of Body (each line ended by CR LF and indented by two).
std::string DialogText(const char* Caption, int ClientHeight, int ClientWidth, const char* Body);

// The messages of one kind (WM_KEYDOWN ...) in a recorded list.
std::vector<TMessage> Only(const std::vector<TMessage>& Records, UINT Msg);

// A form's client area as the screen would show it.
QImage Snapshot(TWinControl* Control);
// The colour of a pixel of an image as $00BBGGRR.
int32_t PixelColor(const QImage& Image, int X, int Y);

void RegisterTestControls();

}  // namespace orv::test
