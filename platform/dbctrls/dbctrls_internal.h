#pragma once
// What the data-aware controls' sources share: making their link, the text they show without
// a field, and the data source and notification members every one of them has.

#include "platform/dbctrls/dbctrls.h"

#include <QScopedValueRollback>
#include <memory>

namespace orv {

std::unique_ptr<TFieldDataLink> NewLink(TComponent* Control, TNotifyEvent OnDataChange);
// The text a control shows without a field: its name while designing, else nothing.
String NoFieldText(const TComponent* Control);
// Puts the dataset in edit mode for text already typed: the record's change that follows
// must not show the field's old text over it.
bool StartEdit(TFieldDataLink& Link, bool& KeepText);

// A data-aware memo's record change: the field's contents when shown automatically, else an
// empty control until LoadMemo.
template <class TMemoControl>
void MemoDataChange(TMemoControl* Memo, TFieldDataLink& Link, TMemoFieldState& State) {
  if (State.KeepText) return;
  State.Loaded = false;
  if (Link.Field() && State.AutoDisplay) {
    Memo->LoadMemo();
    return;
  }
  const QScopedValueRollback<bool> guard(State.Showing, true);
  Memo->SetText(Link.Field() ? String() : NoFieldText(Memo));
}

// A data-aware memo's own text change: starts the edit of the record; false when the change
// was refused and the control shows the field again (the base class hears nothing of it).
bool MemoChangeGoesOn(TFieldDataLink& Link, TMemoFieldState& State);

#define ORV_IMPLEMENT_DB_SOURCE(Class)                                                         \
  void Class::SetDataSource(TDataSource* Value) { AttachDataSource(this, *FDataLink, Value); } \
  bool Class::ExecuteAction(TBasicAction* Action) {                                            \
    return DataLinkAction(*FDataLink, Action, true) || inherited::ExecuteAction(Action);       \
  }                                                                                            \
  bool Class::UpdateAction(TBasicAction* Action) {                                             \
    return DataLinkAction(*FDataLink, Action, false);                                          \
  }                                                                                            \
  void Class::SetDesigning(bool Value, bool SetChildren) {                                     \
    const bool changed = Value != ComponentState().Contains(csDesigning);                      \
    inherited::SetDesigning(Value, SetChildren);                                               \
    if (changed && FDataLink->OnDataChange) FDataLink->OnDataChange(this);                     \
  }

#define ORV_IMPLEMENT_DB_CONTROL(Class, Base)                                                  \
  ORV_IMPLEMENT_DB_SOURCE(Class)                                                               \
  void Class::Notification(TComponent* AComponent, TOperation Operation) {                     \
    Base::Notification(AComponent, Operation);                                                 \
    if (FDataLink) ReleaseDataSource(*FDataLink, AComponent, Operation);                       \
  }                                                                                            \
  Class::~Class() { FDataLink.reset(); }

}  // namespace orv
