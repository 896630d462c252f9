#pragma once
// Rotation of an NC line's XY coordinates about the origin: the end point X, Y and the arc
// centre I, J turn counter-clockwise by an angle in degrees.

#include "platform/rtl/types.h"

namespace orv {

// The last X and Y a rotation read, before turning them: the point a line that names only one
// of them moves to the other of (the control's modal value).
struct TNCModalPoint {
  double X = 0;
  double Y = 0;
};

// Rotates (X, Y) about (CentreX, CentreY) by Angle degrees; products and sums rounded so that
// no binary noise reaches the digits a word is written with.
void RotatePoint(double& X, double& Y, double CentreX, double CentreY, double Angle);

// Line with X/Y and I/J rotated and written with FormatNumber; comments stay as they are. A
// line with an X, Y, I or J that has no number comes back unchanged, one whose value is a
// parameter raises EConvertError. A line with one of X and Y takes the other from Modal and
// gets it added after its words; a line with neither turns only its I and J. Modal keeps the
// X and Y the line names.
String Rotate_S(double Angle, const String& Line, TNCModalPoint& Modal);

}  // namespace orv
