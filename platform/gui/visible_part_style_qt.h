#pragma once
// For the Qt backends only: the style of widgets far larger than any window.
//
// Qt's style paints some widgets (push buttons, combo and spin boxes, sliders) through an image
// of their whole size. A control as large as sizes may be (16777215 pixels a side) would have it
// allocate gigabytes and fill them for minutes, for the few pixels that show. Under this style
// such a widget is painted as the part of it that can show, with a margin that keeps the edges
// out of sight; widgets of ordinary sizes paint exactly as under the application's style.

class QStyle;
class QWidget;

namespace orv::ws {

// Puts a widget that has grown that large under the style; widgets with a style of their own
// keep it.
void FitStyleToSize(QWidget* AWidget);

// The style itself, for tests.
QStyle* VisiblePartStyle();

}  // namespace orv::ws
