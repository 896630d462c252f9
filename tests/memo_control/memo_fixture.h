#pragma once
// An editor on a shown form, with helpers to load text, press keys and read pixels.

#include "platform/gui/forms.h"
#include "source/memo/control/memo_control.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <initializer_list>

namespace orv::test {

class MemoFixture : public ::testing::Test {
public:
  void SetUp() override;
  void TearDown() override;
  void SetText(std::initializer_list<const char*> Lines);
  String Text() const;
  void Key(Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier);
  void Type(const char* Text);
  // The client point at the middle of a text cell (column, line) on screen.
  QPoint CellPoint(int Col, int Line) const;
  QImage Shot();
  // A pop-up window of the editor (its completion list, its parameter hint) as it shows.
  static QImage PopupShot(TWinControl* Popup);
  // $00BBGGRR of a pixel.
  static int32_t Pixel(const QImage& Image, int X, int Y);
  // Whether some pixel of the rectangle has exactly the colour.
  static bool HasColor(const QImage& Image, const TRect& R, int32_t Color);

  TForm* Form = nullptr;
  TScrMemo* Memo = nullptr;
};

}  // namespace orv::test
