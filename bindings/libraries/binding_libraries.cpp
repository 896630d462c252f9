/*
 * Holds the ordered list of binding library classes, enters it into the global library list, and
 * offers a second registration for the component classes that form files name. The two
 * registrations are independent: a static initialiser at the bottom enters the libraries while the
 * program starts, but the component classes wait for an explicit call. Both functions may be
 * called repeatedly, since a function-local static runs each body to completion only once.
 */
#include "bindings/libraries/binding_libraries.h"

#include "bindings/adodb_library.h"
#include "bindings/buttons_library.h"
#include "bindings/classes_library.h"
#include "bindings/db_library.h"
#include "bindings/dbctrls_library.h"
#include "bindings/dbgrids_library.h"
#include "bindings/dialogs_library.h"
#include "bindings/extctrls_library.h"
#include "bindings/fmtbcd_library.h"
#include "bindings/comctrls_library.h"
#include "bindings/commdlg_library.h"
#include "bindings/controls_library.h"
#include "bindings/forms_library.h"
#include "bindings/graphics_library.h"
#include "bindings/grids_library.h"
#include "bindings/imglist_library.h"
#include "bindings/mask_library.h"
#include "bindings/scrmemo_library.h"
#include "bindings/menus_library.h"
#include "bindings/messages_library.h"
#include "bindings/sqltimst_library.h"
#include "bindings/stdctrls_library.h"
#include "bindings/sysutils_library.h"
#include "bindings/system_library.h"
#include "bindings/types_library.h"
#include "bindings/windows_library.h"
#include "platform/classes/datamodule.h"
#include "platform/data/adodataset.h"
#include "platform/data/adodb.h"
#include "platform/data/fields.h"
#include "platform/data/fields_aggregate.h"
#include "platform/data/fields_object.h"
#include "platform/dbctrls/dbctrls.h"
#include "platform/dbctrls/dblookup.h"
#include "platform/dbctrls/dbnavigator.h"
#include "platform/gui/controls.h"
#include "platform/gui/custom_hints.h"
#include "platform/gui/drag.h"
#include "platform/gui/extctrls_labelededit.h"
#include "platform/gui/forms.h"
#include "platform/gui/gestures.h"
#include "platform/gui/grids.h"
#include "platform/gui/hints.h"
#include "platform/gui/timer.h"
#include "source/memo/control/memo_adv_find_dialog.h"
#include "source/memo/control/memo_adv_replace_dialog.h"
#include "source/memo/control/memo_app_styler.h"
#include "source/memo/control/memo_control.h"

namespace orv {

// The list is built on the first call, so it is there even when the static initialiser at the
// bottom asks for it before main has started. Callers get a reference to the one const vector,
// which does not change after it is built.
const std::vector<TatScripterLibraryClass>& BindingLibraryClasses() {
  // The order matches BindingLibraryNames in binding_library_names.h, 26 entries each, from Types
  // to ScrMemo. A class added here needs its name and a larger array size there: a program that
  // uses only the names does not link this list, so nothing compares the two.
  static const std::vector<TatScripterLibraryClass> classes{
      LibraryClassOf<TatTypesLibrary>(),
      LibraryClassOf<TatSysUtilsLibrary>(),
      LibraryClassOf<TatClassesLibrary>(),
      LibraryClassOf<TatWindowsLibrary>(),
      LibraryClassOf<TatMessagesLibrary>(),
      LibraryClassOf<TatRuntimeSystemLibrary>(),
      LibraryClassOf<TatGraphicsLibrary>(),
      LibraryClassOf<TatControlsLibrary>(),
      LibraryClassOf<TatFormsLibrary>(),
      LibraryClassOf<TatCommDlgLibrary>(),
      LibraryClassOf<TatDialogsLibrary>(),
      LibraryClassOf<TatStdCtrlsLibrary>(),
      LibraryClassOf<TatExtCtrlsLibrary>(),
      LibraryClassOf<TatComCtrlsLibrary>(),
      LibraryClassOf<TatMenusLibrary>(),
      LibraryClassOf<TatButtonsLibrary>(),
      LibraryClassOf<TatImgListLibrary>(),
      LibraryClassOf<TatFMTBcdLibrary>(),
      LibraryClassOf<TatSqlTimStLibrary>(),
      LibraryClassOf<TatDBLibrary>(),
      LibraryClassOf<TatGridsLibrary>(),
      LibraryClassOf<TatMaskLibrary>(),
      LibraryClassOf<TatADODBLibrary>(),
      LibraryClassOf<TatDBGridsLibrary>(),
      LibraryClassOf<TatDBCtrlsLibrary>(),
      LibraryClassOf<TatScrMemoLibrary>(),
  };
  return classes;
}

// A linker may leave this object file out of a static library when nothing refers to it, and the
// initialiser at the bottom then does not run; a direct call from the host pulls it in. When both
// happen, the second call finds the static already set and adds nothing.
void RegisterBindingLibraries() {
  // If a registration throws, the static still counts as uninitialised, and the next call starts
  // the loop again from the first class.
  static const bool registered = [] {
    for (TatScripterLibraryClass libraryClass : BindingLibraryClasses())
      RegisterScripterLibrary(libraryClass, true);
    return true;
  }();
  (void)registered;
}

// Unlike the libraries, these classes are not registered by the static initialiser below, so
// loading the binding libraries alone does not make them known; the host has to make this call
// itself.
void RegisterComponentClasses() {
  static const bool registered = [] {
    RegisterControlClasses();
    RegisterDBControls();
    RegisterMemoControls();
    // The other component classes scripts make: a form file may name them too.
    RegisterClasses(
        {TDataModule::StaticClass(), TCustomGestureManager::StaticClass(),
         THintWindow::StaticClass(), TCustomPanningWindow::StaticClass(),
         TCustomHintWindow::StaticClass(), TCustomHint::StaticClass(),
         TBalloonHint::StaticClass(), TCustomForm::StaticClass(),
         TCustomActiveForm::StaticClass(), TForm::StaticClass(), TCustomDockForm::StaticClass(),
         TScreen::StaticClass(), TApplication::StaticClass(), TTimer::StaticClass(),
         TBoundLabel::StaticClass(), TInplaceEdit::StaticClass(),
         TInplaceEditList::StaticClass(), TNavButton::StaticClass(),
         TPopupDataList::StaticClass(), TAdvFindDialog::StaticClass(),
         TAdvReplaceDialog::StaticClass(), TScrFormStyler::StaticClass(),
         TScrAppStyler::StaticClass()});
    // Connections, commands and datasets are listed one by one, base classes included. A new ADO
    // component needs its own StaticClass entry before a form file can name it.
    RegisterClasses(
        {TCustomConnection::StaticClass(), TDataSet::StaticClass(),
         TADOConnection::StaticClass(), TRDSConnection::StaticClass(),
         TADOCommand::StaticClass(), TCustomADODataSet::StaticClass(),
         TADODataSet::StaticClass(), TADOTable::StaticClass(), TADOQuery::StaticClass(),
         TADOStoredProc::StaticClass()});
    // Field classes belong here because a form file can store a dataset's persistent fields as
    // components, each under its class name.
    RegisterClasses(
        {TField::StaticClass(), TStringField::StaticClass(), TWideStringField::StaticClass(),
         TNumericField::StaticClass(), TIntegerField::StaticClass(),
         TLongWordField::StaticClass(), TSmallintField::StaticClass(),
         TShortintField::StaticClass(), TByteField::StaticClass(),
         TLargeintField::StaticClass(), TWordField::StaticClass(), TAutoIncField::StaticClass(),
         TUnsignedAutoIncField::StaticClass(), TFloatField::StaticClass(),
         TSingleField::StaticClass(), TCurrencyField::StaticClass(),
         TExtendedField::StaticClass(), TBooleanField::StaticClass(),
         TDateTimeField::StaticClass(), TSQLTimeStampField::StaticClass(),
         TSQLTimeStampOffsetField::StaticClass(), TDateField::StaticClass(),
         TTimeField::StaticClass(), TBinaryField::StaticClass(), TBytesField::StaticClass(),
         TVarBytesField::StaticClass(), TBCDField::StaticClass(), TFMTBCDField::StaticClass(),
         TBlobField::StaticClass(), TMemoField::StaticClass(), TWideMemoField::StaticClass(),
         TGraphicField::StaticClass(), TObjectField::StaticClass(), TADTField::StaticClass(),
         TArrayField::StaticClass(), TDataSetField::StaticClass(),
         TReferenceField::StaticClass(), TVariantField::StaticClass(),
         TInterfaceField::StaticClass(), TIDispatchField::StaticClass(),
         TGuidField::StaticClass(), TAggregateField::StaticClass()});
    // The value itself is not used: it gives the static something to be initialised with, and the
    // cast to void below keeps the compiler from warning about an unused variable.
    return true;
  }();
  (void)registered;
}

namespace {
// The units register themselves while the program starts, as every library unit does.
const bool BindingLibrariesRegistered = (RegisterBindingLibraries(), true);
}  // namespace

}  // namespace orv
