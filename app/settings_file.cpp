/*
 * Carries the settings between Orvantis.ini, the scripter behind FTarget, the dialog's boxes and
 * the shared host state. Loading hands the file's values out to them. Saving collects them again,
 * taking language and Option Explicit from the target and the last files from the host state, so a
 * language button counts only after BitBtn1Click has passed it on. FUnreadable links the two
 * directions: set by a failed read, it holds back the write at exit until the user presses OK.
 */
#include "app/settings_file.h"

#include "ncops/nc_host.h"
#include "platform/classes/inifiles.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filenames.h"

#include <memory>

namespace orv {

namespace {
const String Section = QStringLiteral("Orvantis");
}

String SettingsFileName(const String& UserFilesFolder) {
  return IncludeTrailingPathDelimiter(UserFilesFolder) + QStringLiteral("Orvantis.ini");
}

// These codes differ from the LanguageType key, where save_settings writes 1 for Basic and 0 for
// Pascal.
int ScriptLanguageCode(bool DefaultLanguageIsBasic) { return DefaultLanguageIsBasic ? 1 : 2; }

TSettingsModel::TSettingsModel(TSettingsTarget* Target, String FileName)
    : FTarget(Target), FFileName(std::move(FileName)) {}

void TSettingsModel::load_settings() {
  // Settings that cannot be read are reported once and the defaults apply; the file is not
  // written over until the user changes a setting, so nothing in it is lost.
  std::unique_ptr<TMemIniFile> file;
  try {
    file = std::make_unique<TMemIniFile>(FFileName);
  } catch (const Exception& E) {
    // The flag also remembers that the error was reported, so a second load of the same bad file
    // stays silent.
    if (!FUnreadable) FTarget->ReportError(E.Message());
    FUnreadable = true;
    file = std::make_unique<TMemIniFile>(String());
  }
  const TMemIniFile& ini = *file;
  // A missing key means Basic, and a number other than 1 means Pascal.
  const bool basic = ini.ReadInteger(Section, QStringLiteral("LanguageType"), 1) == 1;
  FTarget->SetDefaultLanguageBasic(basic);
  BasicRadio = basic;
  PascalRadio = !basic;
  LoadLastFilesBox = ini.ReadBool(Section, QStringLiteral("LoadLastFiles"), false);
  FTarget->SetOptionExplicit(ini.ReadBool(Section, QStringLiteral("OptionExplicit"), false));
  TNCHostState& host = HostState();
  host.LastScriptFile = ini.ReadString(Section, QStringLiteral("LastScriptFile"), String());
  host.LastProjectFile = ini.ReadString(Section, QStringLiteral("LastProjectFile"), String());
  host.FileType = ini.ReadInteger(Section, QStringLiteral("FileType"), 0);
  if (LoadLastFilesBox) {
    const String last = ini.ReadString(Section, QStringLiteral("LastNCFile"), String());
    if (!last.isEmpty() && FileExists(last)) {
      try {
        FTarget->LoadNCFile(last);
        // Stored only after the load has returned, so a file that throws does not become the
        // remembered one.
        host.LastNCFile = last;
        // The name box shows what was loaded, not the "---" of an empty view.
        FTarget->DisplayFileName(last);
      } catch (const Exception& E) {
        // Start-up goes on without it.
        FTarget->ReportError(E.Message());
      }
    }
  }
  set_settings_display();
}

void TSettingsModel::save_settings() {
  // Opening the existing file first keeps its other sections through the rewrite of this one.
  TMemIniFile ini(FFileName);
  const TNCHostState& host = HostState();
  // The section is written whole so that its keys always stand in this order.
  ini.EraseSection(Section);
  ini.WriteInteger(Section, QStringLiteral("LanguageType"),
                   FTarget->DefaultLanguageIsBasic() ? 1 : 0);
  ini.WriteBool(Section, QStringLiteral("OptionExplicit"), FTarget->OptionExplicit());
  ini.WriteBool(Section, QStringLiteral("LoadLastFiles"), LoadLastFilesBox);
  ini.WriteString(Section, QStringLiteral("LastNCFile"), host.LastNCFile);
  ini.WriteString(Section, QStringLiteral("LastScriptFile"), host.LastScriptFile);
  ini.WriteString(Section, QStringLiteral("LastProjectFile"), host.LastProjectFile);
  ini.WriteInteger(Section, QStringLiteral("FileType"), host.FileType);
  ini.UpdateFile();
}

void TSettingsModel::set_settings_display() {
  BasicRadio = FTarget->DefaultLanguageIsBasic();
  PascalRadio = !BasicRadio;
  OptionExplicitBox = false;
}

void TSettingsModel::FormCreate() {
  load_settings();
  set_settings_display();
  FTarget->SetTitle();
}

void TSettingsModel::BitBtn1Click() {
  // Pressing OK counts as a change by the user, so SaveAtExit may write again.
  FUnreadable = false;
  FTarget->SetOptionExplicit(OptionExplicitBox);
  FTarget->SetDefaultLanguageBasic(!PascalRadio);
  // The save reads language and option back from the target, so both setters must run before it.
  save_settings();
  set_settings_display();
  FTarget->SetTitle();
}

void TSettingsModel::SaveAtExit() {
  if (FUnreadable) return;
  try {
    save_settings();
  } catch (const Exception& E) {
    FTarget->ReportError(E.Message());
  }
}

}  // namespace orv
