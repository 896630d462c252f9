#include "ncops/nc_rotation.h"

#include "ncops/nc_numbers.h"
#include "ncops/nc_words.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace orv {

void RotatePoint(double& X, double& Y, double CentreX, double CentreY, double Angle) {
  if (Angle == 0) return;
  const double radians = Angle * std::numbers::pi / 180;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double dx = AddRounded(X, -CentreX);
  const double dy = AddRounded(Y, -CentreY);
  X = AddRounded(CentreX, AddRounded(RoundSignificant(dx * c), RoundSignificant(-dy * s)));
  Y = AddRounded(CentreY, AddRounded(RoundSignificant(dx * s), RoundSignificant(dy * c)));
}

String Rotate_S(double Angle, const String& Line, TNCModalPoint& Modal) {
  struct TCoordinate {
    char16_t Letter;
    TNCWord Word;
    double Value = 0;
  };
  TCoordinate coordinates[4] = {{u'X', {}}, {u'Y', {}}, {u'I', {}}, {u'J', {}}};
  bool any = false;
  for (TCoordinate& c : coordinates) {
    c.Word = FindWord(Line, QStringView(&c.Letter, 1));
    if (!c.Word.Found()) continue;
    // A letter without a number is no coordinate to turn.
    if (!c.Word.Parameter && !c.Word.HasValue()) return Line;
    c.Value = WordNumber(Line, c.Word);
    any = true;
  }
  if (!any) return Line;
  TCoordinate& x = coordinates[0];
  TCoordinate& y = coordinates[1];
  TCoordinate& i = coordinates[2];
  TCoordinate& j = coordinates[3];

  // Edits from the end of the line backwards, so that each one's place stays valid.
  struct TEdit {
    qsizetype Start;
    qsizetype End;
    String Text;
  };
  std::vector<TEdit> edits;
  const auto rewrite = [&](const TCoordinate& c, double Value) {
    if (c.Word.Found()) edits.push_back({c.Word.ValueStart, c.Word.ValueEnd, FormatNumber(Value)});
  };
  if (x.Word.Found() || y.Word.Found()) {
    if (!x.Word.Found()) x.Value = Modal.X;
    if (!y.Word.Found()) y.Value = Modal.Y;
    // Modal keeps the point before turning. After X10 Y0, a line with just Y5 turned by 90 degrees
    // works from (10, 5) and gets Y10.0 and X-5.0; a stored turned point would be turned twice.
    Modal = {x.Value, y.Value};
    double rx = x.Value;
    double ry = y.Value;
    RotatePoint(rx, ry, 0, 0, Angle);
    rewrite(x, rx);
    rewrite(y, ry);
    // The coordinate the line did not name goes after its words, in the case of the other.
    const TCoordinate& named = x.Word.Found() ? x : y;
    const TCoordinate& added = x.Word.Found() ? y : x;
    if (!added.Word.Found()) {
      const QChar letter = Line.at(named.Word.At).isLower() ? QChar(added.Letter).toLower()
                                                            : QChar(added.Letter);
      const qsizetype at = WordsEnd(Line);
      edits.push_back({at, at, letter + FormatNumber(&added == &x ? rx : ry)});
    }
  }
  double ri = i.Value;
  double rj = j.Value;
  RotatePoint(ri, rj, 0, 0, Angle);
  rewrite(i, ri);
  rewrite(j, rj);

  std::sort(edits.begin(), edits.end(),
            [](const TEdit& a, const TEdit& b) { return a.Start > b.Start; });
  String result = Line;
  for (const TEdit& e : edits) result.replace(e.Start, e.End - e.Start, e.Text);
  return result;
}

}  // namespace orv
