#pragma once
// What the user sees of a form, to tell whether a run changed the form being designed: where it
// stands, its caption, the captions of its Button1 and Label1 and how many components it has.

#include "platform/gui/controls.h"
#include "platform/gui/forms.h"

#include <ostream>

namespace orv::test {

struct TFormLook {
  int Left, Top;
  String Caption, Button, Label;
  int Components;
  bool operator==(const TFormLook&) const = default;
};

inline TFormLook LookOf(TForm* AForm) {
  auto caption = [AForm](const char* AName) {
    auto* control = Is<TControl>(AForm->FindComponent(QString::fromLatin1(AName)));
    return control ? control->Caption() : String();
  };
  return {AForm->Left(),     AForm->Top(),           AForm->Caption(), caption("Button1"),
          caption("Label1"), AForm->ComponentCount()};
}

inline void PrintTo(const TFormLook& ALook, std::ostream* AOut) {
  *AOut << ALook.Left << ',' << ALook.Top << " '" << ALook.Caption.toStdString() << "' '"
        << ALook.Button.toStdString() << "' '" << ALook.Label.toStdString() << "' "
        << ALook.Components << " components";
}

}  // namespace orv::test
