#pragma once
// An engine with its design surface, inspector and picker on a host form, as the main window
// holds them, and a form unit in design:
//
//   Form1 (400 x 300)   Button1 (10, 10)   Button2 (100, 10)   Edit1 (10, 60)
//
// Input reaches the designed controls as synthesized mouse events.

#include "tests/ide/ide_fixture.h"

#include <QPoint>

#include <functional>
#include <string>
#include <vector>

namespace orv {
class TAdvCustomFormDesigner;
class TButton;
class TEdit;
class TForm;
class TIDEComponentComboBox;
class TIDEFormDesignControl;
class TIDEInspector;
}  // namespace orv

namespace orv::idetest {

class TNotificationLog : public TIDEEngineNotifier {
public:
  void Notification(TIDENotificationType AOperation) override { Log.push_back(AOperation); }
  int Count(TIDENotificationType AOperation) const;
  std::vector<TIDENotificationType> Log;
};

class BoundViews : public IdeFixture {
protected:
  BoundViews();
  ~BoundViews() override;

  // A new form unit of the language, with its controls, shown on the design surface.
  void OpenFormUnit(TScriptLanguage ALanguage);
  TAdvCustomFormDesigner* Designer() const;
  void ClickControl(TWinControl* AControl, Qt::KeyboardModifiers AMods = {});
  void ClickControl(TWinControl* AControl, QPoint APos);
  void DoubleClickControl(TWinControl* AControl, QPoint APos);
  void DragControl(TWinControl* AControl, QPoint AFrom, QPoint ATo);
  // The active form's event bindings, and setting them, as lines joined by "|".
  std::string Events() const;
  void SetEvents(const char* ALines);
  // Enters AValue into the inspector's row of that name, as the row's editor does.
  void SetRow(const char* AName, const char* AValue);
  // Runs a script that calls AProbe from inside its run.
  void RunProbe(std::function<void()> AProbe);

  TForm* Host = nullptr;
  TIDEFormDesignControl* Surface = nullptr;
  TIDEInspector* Inspector = nullptr;
  TIDEComponentComboBox* Picker = nullptr;
  TForm* Form = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TEdit* Edit1 = nullptr;
  TNotificationLog Listener;
};

}  // namespace orv::idetest
