// The Dialogs wrappers that are not mechanical.

#include "bindings/dialogs_library.h"

#include <memory>

namespace orv {

namespace dialogsobj {
ORV_IMPLEMENT_CLASS(EPlatformVersionException, "Dialogs")
ORV_IMPLEMENT_CLASS(TCollectionItemsEnumerator, "Dialogs")
ORV_IMPLEMENT_CLASS(TFavoriteLinkItemsEnumerator, "Dialogs")
ORV_IMPLEMENT_CLASS(TTaskDialogButtonsEnumerator, "Dialogs")

// Past the last item there is no current one (nil), as after a failed MoveNext.
TCollectionItem* TCollectionItemsEnumerator::GetCurrent() const {
  return FIndex >= 0 && FIndex < FCollection->Count() ? FCollection->Items(FIndex) : nullptr;
}

bool TCollectionItemsEnumerator::MoveNext() {
  if (FIndex < FCollection->Count()) ++FIndex;
  return FIndex < FCollection->Count();
}
}  // namespace dialogsobj

namespace binding {
bool UseLatestCommonDialogs = true;
}  // namespace binding

// A common dialog is made of the class the script named; TCommonDialog itself is abstract.
void TatDialogsLibrary::__TCommonDialogCreate(TatVirtualMachine* M) {
  TComponent* owner = binding::ArgObject<TComponent>(M, 0);
  const TClass ref = binding::ClassToBuild(M, TCommonDialog::StaticClass());
  if (ref == TCommonDialog::StaticClass() || !ref->CanCreateComponent())
    throw EInvalidOperation(
        QStringLiteral("Abstract error: %1 cannot be created").arg(ref->ClassName()));
  M->ReturnOutputArg(ObjectToVar(ref->CreateComponent(owner)));
}

// An open or save dialog with the arguments given; the file name goes back whether or not
// one was chosen.
void TatDialogsLibrary::__PromptForFileName(TatVirtualMachine* M) {
  const int count = M->InputArgCount();
  String fileName = binding::ArgString(M, 0);
  auto text = [&](int AIndex) { return count > AIndex ? binding::ArgString(M, AIndex) : String(); };
  const bool save = count > 5 && binding::ArgBoolean(M, 5);
  std::unique_ptr<TOpenDialog> dialog =
      save ? std::make_unique<TSaveDialog>(nullptr) : std::make_unique<TOpenDialog>(nullptr);
  dialog->SetFileName(fileName);
  dialog->SetFilter(text(1));
  dialog->SetDefaultExt(text(2));
  dialog->SetTitle(text(3));
  dialog->SetInitialDir(text(4));
  const bool chosen = dialog->Execute();
  if (chosen) fileName = dialog->FileName();
  M->ReturnOutputArg(Variant(chosen));
  M->SetInputArg(0, Variant(fileName));
}

}  // namespace orv
