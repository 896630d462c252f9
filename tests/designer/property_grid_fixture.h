#pragma once
// A shown form with two buttons and a label, and an object inspector on another shown form;
// helpers that drive them with synthesized keys and mouse input.

#include "designer/property_grid.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

#include <functional>
#include <memory>

namespace orv::inspectortest {

class InspectorFixture {
public:
  InspectorFixture();
  ~InspectorFixture();

  TForm* Designed() const { return FDesigned; }
  TButton* Button1() const { return FButton1; }
  TButton* Button2() const { return FButton2; }
  TLabel* Label1() const { return FLabel1; }
  TForm* Host() const { return FHost; }
  TAdvComponentInspector* Inspector() const { return FInspector; }
  TScriptedDialogs* Dialogs() const { return FDialogs; }
  // Frees the designed form (its components with it) before the fixture ends.
  void FreeDesigned();

  // The row showing the full name (Font.Style), failing the test when there is none.
  int Row(const char* AFullName) const;
  // Selects the row of a full name.
  int Select(const char* AFullName) const;
  // Types text into the in-place edit and presses Enter.
  void Enter(const char* AFullName, const String& AText) const;

private:
  TForm* FDesigned;
  TButton* FButton1;
  TButton* FButton2;
  TLabel* FLabel1;
  TForm* FHost;
  TAdvComponentInspector* FInspector;
  TScriptedDialogs* FDialogs;
  std::unique_ptr<TDialogProvider> FPreviousDialogs;
};

void PressKey(TWinControl* AControl, int AKey, Qt::KeyboardModifiers AModifiers = {});
void TypeText(TWinControl* AControl, const String& AText);
void Click(TWinControl* AControl, TPoint APoint = {-1, -1});
void MouseDrag(TWinControl* AControl, TPoint AFrom, TPoint ATo);
// Runs AInput once the next modal form shows (from the event loop).
void WhenModalShows(std::function<void(TCustomForm*)> AInput);
// A counter an event can bump.
class TCounter : public TObject {
  ORV_CLASS(TCounter, TObject)
public:
  TCounter() = default;
  int Count = 0;
  int Last = -1;
  static void Notify(TObject* Self, TObject*, int TheIndex);
};

}  // namespace orv::inspectortest
