#pragma once
// What the host's message box and file dialogs show, apart from the widgets: the button sets
// of the message box and the filters of the open and save dialogs.

#include "platform/rtl/types.h"

namespace orv {

enum TMessageImage { miWarning, miStop, miQuestion };

// One of the three buttons (left, middle, right); an empty caption keeps it hidden. Results
// are the platform's modal results (OK 1, Cancel 2, Yes 6, No 7).
struct TMessageButton {
  String Caption;
  int Result = 0;
};

struct TMessageBoxLayout {
  TMessageButton Buttons[3];
  TMessageImage Image = miWarning;
};

// MessageType 0 OK, 1 Yes No, 2 Yes No Cancel, 3 Yes Cancel, 4 OK Cancel; any other value OK.
TMessageBoxLayout MessageBoxLayout(int MessageType);
// A blank before every backslash, so that a long path can wrap there.
String BreakBeforeBackslashes(const String& Body);
// The result of a box closed with Result: a shown button's, else Cancel.
int MessageBoxResult(const TMessageBoxLayout& Layout, int Result);

// The filter, default extension and title of the host's file dialogs.
struct TFileDialogSetup {
  String Filter;      // the platform's "Name Files (*.ext)|*.ext|All Files (*.*)|*.*"
  String DefaultExt;  // "" for none
  String Title;
};

TFileDialogSetup OpenDialogSetup(const String& Name, const String& Ext);
// Open Script lists Pascal and Basic scripts together first, whatever the default language,
// whose extension is the default one.
TFileDialogSetup OpenScriptDialogSetup(bool Basic);
TFileDialogSetup SaveDialogSetup(const String& Name, const String& Ext);

}  // namespace orv
