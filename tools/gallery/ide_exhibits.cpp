// Exhibits of the IDE engine's forms: the language and the main-unit selection forms as the
// file commands show them.

#include "tools/gallery/gallery.h"

#include "ide/ide_select_forms.h"
#include "platform/classes/strings.h"
#include "platform/gui/stdctrls_lists.h"

ORV_EXHIBIT(ide_select_language) {
  auto* form = Scope.Own(new orv::TfmSelectLanguage(nullptr));
  form->SetItemName(QStringLiteral("unit"));
  form->SetItemIndex(0);
  return form->Widget();
}

ORV_EXHIBIT(ide_select_unit) {
  auto* form = Scope.Own(new orv::TfmSelectUnit(nullptr));
  form->lbSelect()->SetCaption(QStringLiteral("Select main unit of the project"));
  for (const char* name : {"Drilling", "Main", "Unit2"})
    form->cbItems()->Items()->Add(QString::fromLatin1(name));
  form->SetItemIndex(1);
  return form->Widget();
}
