// Exhibits of the host program's dialogs: settings, utilities, About and the message form.

#include "tools/gallery/gallery.h"

#include "app/gui/about_form.h"
#include "app/gui/message_form.h"
#include "app/gui/settings_form.h"
#include "app/gui/utilities_form.h"
#include "app/settings_file.h"
#include "app/utilities_list.h"

namespace {

using namespace orv;

// Settings acting on nothing: the exhibit shows the dialog as a fresh start has it.
struct TExhibitSettingsTarget : TSettingsTarget {
  bool DefaultLanguageIsBasic() const override { return false; }
  void SetDefaultLanguageBasic(bool) override {}
  bool OptionExplicit() const override { return false; }
  void SetOptionExplicit(bool) override {}
  void LoadNCFile(const String&) override {}
  void DisplayFileName(const String&) override {}
  void SetTitle() override {}
  void ReportError(const String&) override {}
};

// The exhibits' models live as long as the gallery runs.
TExhibitSettingsTarget ExhibitTarget;
TSettingsModel ExhibitSettings(&ExhibitTarget, String());
TUtilitiesModel ExhibitUtilities({}, {});

}  // namespace

ORV_EXHIBIT(app_settings_dialog) {
  ExhibitSettings.set_settings_display();
  ExhibitSettings.LoadLastFilesBox = true;
  auto* form = Scope.Own(new TSettingsForm(nullptr, &ExhibitSettings));
  return form->Widget();
}

ORV_EXHIBIT(app_utilities_dialog) {
  ExhibitUtilities.Rows[0] = {QStringLiteral("Drill cycles"),
                              QStringLiteral("/home/cnc/Quandor/Orvantis/drill.pcu"), String()};
  ExhibitUtilities.Rows[1] = {QStringLiteral("Tap"), QStringLiteral("/home/cnc/utils/tap.pcu"),
                              QStringLiteral("G84")};
  ExhibitUtilities.Rows[3] = {QStringLiteral("Renumber"),
                              QStringLiteral("/home/cnc/utils/renumber.pcu"),
                              QStringLiteral("N")};
  auto* form = Scope.Own(new TUtilitiesForm(nullptr, &ExhibitUtilities));
  return form->Widget();
}

ORV_EXHIBIT(app_about_box) {
  auto* form = Scope.Own(new TAboutBoxWL(nullptr, [](const String&, bool) {}));
  return form->Widget();
}

// What the application's exception handling shows for a script's run-time error.
ORV_EXHIBIT(app_error_box) {
  auto* form = Scope.Own(new TMy(nullptr));
  form->Prepare(QStringLiteral("Run-time Error"),
                QStringLiteral("Division by zero\r\nUnit offset_x, line 12, column 9"), 0);
  return form->Widget();
}

ORV_EXHIBIT(app_message_box) {
  auto* form = Scope.Own(new TMy(nullptr));
  form->Prepare(QStringLiteral("Save the changes to the NC file?"),
                QStringLiteral("/home/cnc/parts/bracket/op10_rough_with_long_name.nc has been "
                               "changed since it was loaded."),
                2);
  return form->Widget();
}
