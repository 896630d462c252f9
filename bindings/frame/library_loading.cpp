/*
 * Keeps one process-wide hook that LibraryLoading calls each time, doing nothing while it is null.
 */
#include "bindings/frame/library_loading.h"

namespace orv::binding {

namespace {
TLibraryLoadingHook LoadingHook = nullptr;
}  // namespace

void SetLibraryLoadingHook(TLibraryLoadingHook AHook) { LoadingHook = AHook; }

void LibraryLoading() {
  if (LoadingHook) LoadingHook();
}

}  // namespace orv::binding
