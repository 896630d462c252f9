#pragma once
// The form designer in the IDE window as a user works it: the window that build/bin/ide opens,
// classes placed from the tool palette with a click on the form, and what the designer holds
// checked against the form.

#include "platform/rtl/geometry.h"
#include "platform/rtl/types.h"

#include <QPoint>

#include <memory>
#include <string>

namespace orv {
class TAdvCustomFormDesigner;
class TComponent;
class TControl;
class TForm;
class TIDEEditorForm;
class TDialogProvider;
class TIDEProgram;
class TMetaClass;
class TWinControl;
}  // namespace orv

namespace orv::idetest {

class TRuleDialogs;

// The program build/bin/ide over AFolder on a new project, its window shown, every dialog
// answered by a rule (Yes, save dialogs naming files in AFolder). Going, it closes the window
// without questions.
class TShownIDE {
public:
  explicit TShownIDE(const String& AFolder);
  ~TShownIDE();
  TIDEProgram& Program() const { return *FProgram; }
  TIDEEditorForm* Window() const { return FWindow; }
  TRuleDialogs& Dialogs() const { return *FDialogs; }
  TAdvCustomFormDesigner* Designer() const;

private:
  TRuleDialogs* FDialogs = nullptr;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
  std::unique_ptr<TIDEProgram> FProgram;
  TIDEEditorForm* FWindow = nullptr;
};

// A SQLite file at APath with the table parts (part_no integer, name text) of two rows:
// 1 Flange, 2 Bolt.
void WritePartsDatabase(const String& APath);

// The form of the active unit, shown in form view through its unit tab and the Design tab.
TForm* UserShowsForm(TIDEEditorForm* AWindow, int AUnitTab);
// Arms AClass from its palette button (through the designer for a class the palette does not
// show, as a component editor or a host would) and clicks AOn at AAt. The new component, or
// nullptr when none was placed.
TComponent* UserPlaces(TIDEEditorForm* AWindow, const TMetaClass* AClass, TControl* AOn,
                       QPoint AAt);
// What is wrong with the designer's selection and the inspector's object: empty when every
// selected item is one of AForm's own components (or stands for one) and the inspector shows
// one of them or the form.
std::string SelectionFault(TIDEEditorForm* AWindow, TForm* AForm);
// The point at the centre of a rectangle of a control's client area.
QPoint CentreOf(const TRect& ARect);

}  // namespace orv::idetest
