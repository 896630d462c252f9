#pragma once
// A scripter and main window for the settings to act on, recording what they were told.

#include "app/settings_file.h"

#include <QStringList>

namespace orv {

struct TRecordingTarget : TSettingsTarget {
  bool Basic = true;
  bool Explicit = false;
  QStringList Calls;
  bool DefaultLanguageIsBasic() const override { return Basic; }
  void SetDefaultLanguageBasic(bool Value) override { Basic = Value; }
  bool OptionExplicit() const override { return Explicit; }
  void SetOptionExplicit(bool Value) override { Explicit = Value; }
  void LoadNCFile(const String& FileName) override { Calls << QStringLiteral("load ") + FileName; }
  void DisplayFileName(const String& Text) override { Calls << QStringLiteral("name ") + Text; }
  void SetTitle() override { Calls << QStringLiteral("title"); }
  void ReportError(const String& Message) override { Calls << QStringLiteral("error ") + Message; }
};

}  // namespace orv
