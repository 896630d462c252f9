#pragma once
// The gallery's exhibits: each layer registers, by name, a function that builds a widget (a
// control, a form, a painted image) to be rendered offscreen to NAME.png.
//
//   ORV_EXHIBIT(canvas_shapes) {
//     auto* bitmap = Scope.Own(new orv::TBitmap(200, 100));
//     ...
//     return Scope.Show(bitmap);   // or any QWidget*
//   }

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace orv {
class TObject;
class TBitmap;
}

namespace orv::gallery {

// What an exhibit leaves behind: objects freed after rendering, in reverse order.
class TScope {
public:
  TScope() = default;
  TScope(const TScope&) = delete;
  TScope& operator=(const TScope&) = delete;
  ~TScope();

  template <class T>
  T* Own(T* object) {
    FObjects.push_back(object);
    return object;
  }
  // A widget that shows the bitmap's pixels at their size.
  QWidget* Show(TBitmap* bitmap);

private:
  std::vector<TObject*> FObjects;
};

using TBuilder = std::function<QWidget*(TScope& Scope)>;

struct TExhibit {
  const char* Name;
  TBuilder Build;
};

// A mouse event sent straight to a widget, as the user's press, move or release with Buttons
// held (the button of a move is none).
void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint At, Qt::MouseButtons Buttons,
               Qt::KeyboardModifiers Modifiers = Qt::NoModifier);

// Adds an exhibit; names are file names (letters, digits, underscores).
bool RegisterExhibit(const char* Name, TBuilder Build);
const std::vector<TExhibit>& Exhibits();

}  // namespace orv::gallery

#define ORV_EXHIBIT(Name)                                                                      \
  static QWidget* OrvExhibit_##Name(::orv::gallery::TScope& Scope);                            \
  [[maybe_unused]] static const bool OrvExhibitRegistered_##Name =                             \
      ::orv::gallery::RegisterExhibit(#Name, &OrvExhibit_##Name);                              \
  static QWidget* OrvExhibit_##Name([[maybe_unused]] ::orv::gallery::TScope& Scope)
