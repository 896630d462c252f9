#pragma once
// What the data-aware controls' sources share: making their link, the text they show without
// a field, and the data source and notification members every one of them has.

#include "platform/dbctrls/dbctrls.h"

#include <memory>

namespace orv {

std::unique_ptr<TFieldDataLink> NewLink(TComponent* Control, TNotifyEvent OnDataChange);
// The text a control shows without a field: its name while designing, else nothing.
String NoFieldText(const TComponent* Control);
// Puts the dataset in edit mode for text already typed: the record's change that follows
// must not show the field's old text over it.
bool StartEdit(TFieldDataLink& Link, bool& KeepText);

#define ORV_IMPLEMENT_DB_SOURCE(Class)                                                         \
  void Class::SetDataSource(TDataSource* Value) { AttachDataSource(this, *FDataLink, Value); } \
  bool Class::ExecuteAction(TBasicAction* Action) {                                            \
    return DataLinkAction(*FDataLink, Action, true);                                           \
  }                                                                                            \
  bool Class::UpdateAction(TBasicAction* Action) {                                             \
    return DataLinkAction(*FDataLink, Action, false);                                          \
  }

#define ORV_IMPLEMENT_DB_CONTROL(Class, Base)                                                  \
  ORV_IMPLEMENT_DB_SOURCE(Class)                                                               \
  void Class::Notification(TComponent* AComponent, TOperation Operation) {                     \
    Base::Notification(AComponent, Operation);                                                 \
    if (FDataLink) ReleaseDataSource(*FDataLink, AComponent, Operation);                       \
  }                                                                                            \
  Class::~Class() { FDataLink.reset(); }

}  // namespace orv
