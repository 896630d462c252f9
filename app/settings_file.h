#pragma once
// The settings file Orvantis.ini in the user-files folder, and the settings dialog's behaviour
// apart from its widgets: which language new scripts get, whether the last files are reopened,
// and the last NC file, script and project.

#include "platform/rtl/types.h"

namespace orv {

// What the settings act on: the scripter, the NC view and the main window.
class TSettingsTarget {
public:
  virtual ~TSettingsTarget() = default;
  virtual bool DefaultLanguageIsBasic() const = 0;
  virtual void SetDefaultLanguageBasic(bool Basic) = 0;
  virtual bool OptionExplicit() const = 0;
  virtual void SetOptionExplicit(bool Value) = 0;
  // Loads the file into the NC view, marked not modified.
  virtual void LoadNCFile(const String& FileName) = 0;
  virtual void DisplayFileName(const String& Text) = 0;
  virtual void SetTitle() = 0;
  // A settings file or last NC file that could not be read, a settings write that failed while
  // the main window closes.
  virtual void ReportError(const String& Message) = 0;
};

// The user-files folder + "Orvantis.ini".
String SettingsFileName(const String& UserFilesFolder);

// The dialog's state and its commands; the form shows BasicRadio, PascalRadio, the invisible
// Option Explicit box and "Load Last Files".
class TSettingsModel {
public:
  TSettingsModel(TSettingsTarget* Target, String FileName);

  bool BasicRadio = true;
  bool PascalRadio = false;
  bool OptionExplicitBox = false;
  bool LoadLastFilesBox = false;

  const String& FileName() const { return FFileName; }

  // Reads the file into the scripter, the boxes and the host state. A file that cannot be read,
  // or a last NC file that cannot be loaded, is reported through the target and left out.
  void load_settings();
  // Writes section "Orvantis" whole; the platform's file error when it cannot.
  void save_settings();
  void set_settings_display();
  void FormCreate();
  // OK: the boxes go to the scripter and the file.
  void BitBtn1Click();
  // At the main window's close: a failed write is reported and the close goes on. A file that
  // could not be read is left as it is unless the user changed a setting since.
  void SaveAtExit();

private:
  TSettingsTarget* FTarget;
  String FFileName;
  bool FUnreadable = false;
};

// 1 when new scripts are Basic, 2 when Pascal.
int ScriptLanguageCode(bool DefaultLanguageIsBasic);

}  // namespace orv
