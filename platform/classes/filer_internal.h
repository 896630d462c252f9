#pragma once
// What the reader and the kept references of other forms share.

#include "platform/classes/filer.h"

#include <vector>

namespace orv {

class TObject;

// A component or interface reference property set to the component read for it.
void AssignReference(TObject* instance, PPropInfo info, TComponent* target);
// Loaded for every component read that still lives, in reading order.
void CallLoaded(const std::vector<int>& handles);
// The component path names inside container ("Owner" is container itself).
TComponent* FindInContainer(TComponent* container, const String& path);
// Keeps a reference of instance (read for root) to path in the form or data module rootName.
void KeepGlobalFixup(TComponent* root, TObject* instance, PPropInfo prop, const String& rootName,
                     const String& path);
// While global loading is on, the handles wait for NotifyGlobalLoading: true when kept.
bool KeepGlobalLoaded(const std::vector<int>& handles);

}  // namespace orv
