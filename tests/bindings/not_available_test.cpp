// The members of the system, run-time, graphics and control libraries whose wrapper answers
// "not available on this platform". Only what the libraries' own descriptions say cannot be
// offered belongs here, each with its reason; today they name none, so every member does what
// it says.

#include "bindings/buttons_library.h"
#include "bindings/classes_library.h"
#include "bindings/comctrls_library.h"
#include "bindings/commdlg_library.h"
#include "bindings/controls_library.h"
#include "bindings/dialogs_library.h"
#include "bindings/extctrls_library.h"
#include "bindings/forms_library.h"
#include "bindings/graphics_library.h"
#include "bindings/grids_library.h"
#include "bindings/imglist_library.h"
#include "bindings/mask_library.h"
#include "bindings/menus_library.h"
#include "bindings/messages_library.h"
#include "bindings/stdctrls_library.h"
#include "bindings/system_library.h"
#include "bindings/sysutils_library.h"
#include "bindings/types_library.h"
#include "bindings/windows_library.h"

#include <gtest/gtest.h>

#include <span>

namespace orv {
namespace {

QStringList NotAvailableRows(std::span<const binding::TBindingRow> ARows) {
  QStringList rows;
  for (const binding::TBindingRow& row : ARows)
    if (row.NotAvailable)
      rows << QStringLiteral("%1.%2").arg(QLatin1String(row.ClassName), QLatin1String(row.Name));
  return rows;
}

TEST(NotAvailable, OnlyWhatCannotBeAnswersNotAvailable) {
  const std::span<const binding::TBindingRow> libraries[] = {
      TatTypesLibrary::Registrations(),    TatMessagesLibrary::Registrations(),
      TatWindowsLibrary::Registrations(),  TatRuntimeSystemLibrary::Registrations(),
      TatSysUtilsLibrary::Registrations(), TatClassesLibrary::Registrations(),
      TatGraphicsLibrary::Registrations(), TatControlsLibrary::Registrations(),
      TatFormsLibrary::Registrations(),    TatMaskLibrary::Registrations(),
      TatButtonsLibrary::Registrations(),  TatGridsLibrary::Registrations(),
      TatCommDlgLibrary::Registrations(),  TatDialogsLibrary::Registrations(),
      TatStdCtrlsLibrary::Registrations(), TatMenusLibrary::Registrations(),
      TatImgListLibrary::Registrations(),  TatExtCtrlsLibrary::Registrations(),
      TatComCtrlsLibrary::Registrations()};
  QStringList found;
  for (std::span<const binding::TBindingRow> rows : libraries) found << NotAvailableRows(rows);
  // What may stand here, each with the reason its description gives: nothing.
  const QStringList expected;
  EXPECT_EQ(found, expected) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace orv
