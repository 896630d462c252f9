#include "ncops/nc_rotation.h"

#include "ncops/nc_numbers.h"
#include "ncops/nc_words.h"

#include <cmath>
#include <numbers>

namespace orv {

void RotatePoint(double& X, double& Y, double CentreX, double CentreY, double Angle) {
  if (Angle == 0) return;
  const double radians = Angle * std::numbers::pi / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double dx = X - CentreX;
  const double dy = Y - CentreY;
  X = CentreX + dx * c - dy * s;
  Y = CentreY + dx * s + dy * c;
}

String Rotate_S(double Angle, const String& Line) {
  if (Line.isEmpty()) return Line;
  String rest = RemoveComment(Line);
  const String comment = ExtractComment(Line);
  if (rest.contains(u'(')) return Line;

  struct TWord {
    char16_t Letter;
    bool Present = false;
    double Value = 0;
  };
  TWord words[4] = {{u'X'}, {u'Y'}, {u'I'}, {u'J'}};
  bool any = false;
  for (TWord& w : words) {
    w.Present = rest.contains(QChar(w.Letter));
    if (!w.Present) continue;
    any = true;
    w.Value = GetAddressValue(QString(QChar(w.Letter)), rest);
    // A letter without a number is no coordinate to turn.
    if (w.Value == AbsentWordValue) return Line;
  }
  if (!any) return rest + comment;
  TWord& x = words[0];
  TWord& y = words[1];
  TWord& i = words[2];
  TWord& j = words[3];

  if (x.Present || y.Present) {
    RotatePoint(x.Value, y.Value, 0, 0, Angle);
    if (x.Present) rest = ReplaceValue_S(QStringLiteral("X"), x.Value, rest);
    if (y.Present) rest = ReplaceValue_S(QStringLiteral("Y"), y.Value, rest);
    if (!x.Present) rest += u'X' + FormatNumber(x.Value);
    if (!y.Present) rest += u'Y' + FormatNumber(y.Value);
  }
  RotatePoint(i.Value, j.Value, 0, 0, Angle);
  if (i.Present) rest = ReplaceValue_S(QStringLiteral("I"), i.Value, rest);
  if (j.Present) rest = ReplaceValue_S(QStringLiteral("J"), j.Value, rest);
  return rest + comment;
}

}  // namespace orv
