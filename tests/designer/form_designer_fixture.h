#pragma once
// A live form in design mode for the form designer tests, and synthesized mouse and keys.
//
//   Form1 (400 x 300 client)
//     Button1 (10, 10, 75, 25)   Button2 (100, 10, 75, 25)   Label1 (10, 250)
//     Panel1 (10, 60, 200, 150)
//       Button3 (10, 10, 75, 25)   Edit1 (10, 50, 100, 23)
//     Timer1 (non-visual)

#include "designer/form_designer.h"
#include "designer/nonvisual_icons.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "platform/gui/timer.h"

#include <QPoint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orv::test {

// Mouse and keys as Qt delivers them to a control's window.
void MousePress(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods = {},
                Qt::MouseButton AButton = Qt::LeftButton);
void MouseMove(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods = {},
               Qt::MouseButtons AButtons = Qt::LeftButton);
void MouseRelease(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods = {},
                  Qt::MouseButton AButton = Qt::LeftButton);
void MouseDoubleClick(TWinControl* AControl, QPoint APos);
void Click(TWinControl* AControl, QPoint APos, Qt::KeyboardModifiers AMods = {},
           Qt::MouseButton AButton = Qt::LeftButton);
// Press at From, move in two steps to To, release at To (all in AControl's coordinates).
void Drag(TWinControl* AControl, QPoint AFrom, QPoint ATo, Qt::KeyboardModifiers AMods = {});
void Key(TWinControl* AControl, int AKey, Qt::KeyboardModifiers AMods = {});

// Records the designer's events as text.
struct TDesignerLog : TObject {
  std::vector<std::string> Events;
  void SelectionChanged(TObject*) { Events.push_back("selection"); }
  void Changed(TObject*) { Events.push_back("change"); }
  void ControlSelected(TObject*, TComponent* AComponent) {
    Events.push_back("select " + (AComponent ? AComponent->Name().toStdString() : "nil"));
  }
  int Count(const std::string& AEvent) const;
};

// The engine's view of the designer: every change with its label.
class TRecordingDesigner : public TBaseAdvFormDesigner {
  ORV_CLASS(TRecordingDesigner, TBaseAdvFormDesigner)
public:
  explicit TRecordingDesigner(TComponent* AOwner) : TBaseAdvFormDesigner(AOwner) {}
  std::vector<std::string> Operations;
  void NotifyChange(const String& OperationName) override {
    Operations.push_back(OperationName.toStdString());
    TBaseAdvFormDesigner::NotifyChange(OperationName);
  }
};

class DesignerFixture : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Names of the selected controls (components behind icons), in selection order.
  std::vector<std::string> Selection() const;
  template <class T>
  T* Add(const char* AName, TWinControl* AParent, int ALeft, int ATop, int AWidth, int AHeight) {
    auto* control = new T(Form);
    control->SetName(QString::fromLatin1(AName));
    control->SetParent(AParent);
    control->SetBounds(ALeft, ATop, AWidth, AHeight);
    return control;
  }

  TForm* Form = nullptr;
  TRecordingDesigner* Designer = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TLabel* Label1 = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* Button3 = nullptr;
  TEdit* Edit1 = nullptr;
  TTimer* Timer1 = nullptr;
  TDesignerLog* Log = nullptr;
};

}  // namespace orv::test
