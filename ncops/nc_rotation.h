#pragma once
// Rotation of an NC line's XY coordinates about the origin: the end point X, Y and the arc
// centre I, J turn counter-clockwise by an angle in degrees.

#include "platform/rtl/types.h"

namespace orv {

// Rotates (X, Y) about (CentreX, CentreY) by Angle degrees.
void RotatePoint(double& X, double& Y, double CentreX, double CentreY, double Angle);

// Line with X/Y and I/J rotated and written with FormatNumber. A line with a second comment, or
// with an X, Y, I or J that has no number, comes back unchanged; a line without X and Y turns
// only its I and J; a line with one of X and Y gets the other appended.
String Rotate_S(double Angle, const String& Line);

}  // namespace orv
