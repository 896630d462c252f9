// References kept for forms and data modules not made yet, and global loading.

#include "platform/classes/component.h"
#include "platform/classes/filer.h"
#include "platform/classes/filer_internal.h"
#include "platform/classes/strings.h"
#include "platform/rtl/identifiers.h"
#include "platform/rtl/scope_guard.h"

#include <algorithm>
#include <mutex>

namespace orv {

namespace {

// Instance and root are kept by handle: one freed meanwhile is noticed, not touched.
struct TGlobalFixup {
  int Root = 0;
  int Instance = 0;
  PPropInfo Prop = nullptr;
  String RootName;
  String Path;
};

// Guards the three variables below. It is not recursive, so code holding it must not call a
// function here that locks it again, and the functions below release it before they set
// properties, change component states or call Loaded.
std::mutex FixupLock;
std::vector<TGlobalFixup> KeptFixups;
// Counts nested BeginGlobalLoading calls; handles are queued in GlobalLoaded only while it is
// above zero.
int GlobalLoadingDepth = 0;
std::vector<int> GlobalLoaded;

// A null root is a wildcard that matches the references of every root.
bool RootMatches(const TGlobalFixup& fixup, TComponent* root) {
  return !root || fixup.Root == ObjectToHandle(root);
}

// Both ends are needed: the instance receives the reference, and the root is the form it was read
// for.
bool Alive(const TGlobalFixup& fixup) {
  return HandleToObject(fixup.Instance) && HandleToObject(fixup.Root);
}

// A root is in csFixups while it has references kept.
void UpdateFixupState(int rootHandle) {
  // A root freed since its handle was stored yields null here and has no state left to update.
  auto* root = static_cast<TComponent*>(HandleToObject(rootHandle, TComponent::StaticClass()));
  if (!root) return;
  bool pending;
  {
    // The lock covers only the scan, and the state is changed after its release.
    std::lock_guard lock(FixupLock);
    pending = std::any_of(KeptFixups.begin(), KeptFixups.end(),
                          [&](const TGlobalFixup& f) { return f.Root == rootHandle; });
  }
  if (pending) root->IncludeState(csFixups);
  else root->ExcludeState(csFixups);
}

// Takes a copy because it sorts it. Roots 7, 3, 7 become 3, 7, so the list is scanned once for
// each root and not once for each reference.
void UpdateFixupStates(std::vector<int> roots) {
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (int root : roots) UpdateFixupState(root);
}

// A null list is accepted and ignored; a name already present is not added twice.
void AddName(TStrings* names, const String& name) {
  if (names && names->IndexOf(name) < 0) names->Add(name);
}

// Drops the kept references that match, updating their roots' state.
template <typename Match>
void RemoveWhere(Match match) {
  std::vector<int> roots;
  {
    std::lock_guard lock(FixupLock);
    // A partition, unlike remove_if, leaves the dropped entries intact at the tail, so their roots
    // can still be read before the erase. Being stable, it also keeps the order of the survivors.
    // match runs under the lock and must not take it.
    auto keep = std::stable_partition(KeptFixups.begin(), KeptFixups.end(),
                                      [&](const TGlobalFixup& f) { return !match(f); });
    for (auto it = keep; it != KeptFixups.end(); ++it) roots.push_back(it->Root);
    KeptFixups.erase(keep, KeptFixups.end());
  }
  // Must follow the release of the lock, since UpdateFixupState takes it again for its scan.
  UpdateFixupStates(roots);
}

}  // namespace

void KeepGlobalFixup(TComponent* root, TObject* instance, PPropInfo prop, const String& rootName,
                     const String& path) {
  {
    std::lock_guard lock(FixupLock);
    KeptFixups.push_back({ObjectToHandle(root), ObjectToHandle(instance), prop, rootName, path});
  }
  // No scan is needed, because a reference for this root has just been added. root must not be
  // null.
  root->IncludeState(csFixups);
}

// False means nothing was queued, so the caller still has to see to Loaded itself.
bool KeepGlobalLoaded(const std::vector<int>& handles) {
  std::lock_guard lock(FixupLock);
  if (GlobalLoadingDepth == 0) return false;
  GlobalLoaded.insert(GlobalLoaded.end(), handles.begin(), handles.end());
  return true;
}

void GlobalFixupReferences() {
  std::vector<TGlobalFixup> fixups;
  {
    std::lock_guard lock(FixupLock);
    // Takes the whole list, so the lookups and property setters below run without the lock and may
    // themselves keep new references.
    fixups.swap(KeptFixups);
  }
  std::vector<TGlobalFixup> unresolved;
  std::vector<int> roots;
  size_t next = 0;
  // Those not reached (a property refused its component) stay kept; the refused one does not.
  auto putBack = ScopeExit([&] {
    // next already points past the reference being worked on. If the third of five throws, next is
    // 3: the last two go back with the unresolved ones, and the third is dropped.
    unresolved.insert(unresolved.end(), fixups.begin() + next, fixups.end());
    {
      std::lock_guard lock(FixupLock);
      // Older references go in front of those kept while the loop ran, which preserves their
      // order.
      KeptFixups.insert(KeptFixups.begin(), unresolved.begin(), unresolved.end());
    }
    // Roots whose references were all resolved are included too, as they have to lose csFixups.
    for (const TGlobalFixup& fixup : fixups) roots.push_back(fixup.Root);
    UpdateFixupStates(roots);
  });
  while (next < fixups.size()) {
    const TGlobalFixup& fixup = fixups[next++];
    // A reference whose instance or root is gone is dropped here for good, as it is not added to
    // unresolved.
    if (!Alive(fixup)) continue;
    TComponent* container = FindGlobalComponent(fixup.RootName);
    TComponent* target = container ? FindInContainer(container, fixup.Path) : nullptr;
    if (target) AssignReference(HandleToObject(fixup.Instance), fixup.Prop, target);
    else unresolved.push_back(fixup);
  }
}

void GetFixupReferenceNames(TComponent* root, TStrings* names) {
  // Names are copied under the lock and handed to the caller's list only after its release.
  std::vector<String> found;
  {
    std::lock_guard lock(FixupLock);
    for (const TGlobalFixup& fixup : KeptFixups)
      if (RootMatches(fixup, root) && Alive(fixup)) found.push_back(fixup.RootName);
  }
  for (const String& name : found) AddName(names, name);
}

void GetFixupInstanceNames(TComponent* root, const String& referenceRootName, TStrings* names) {
  std::vector<String> found;
  {
    std::lock_guard lock(FixupLock);
    for (const TGlobalFixup& fixup : KeptFixups)
      if (RootMatches(fixup, root) && Alive(fixup) &&
          SameIdentifier(fixup.RootName, referenceRootName))
        found.push_back(fixup.Path);
  }
  for (const String& name : found) AddName(names, name);
}

void RedirectFixupReferences(TComponent* root, const String& oldRootName,
                             const String& newRootName) {
  {
    std::lock_guard lock(FixupLock);
    for (TGlobalFixup& fixup : KeptFixups)
      if (RootMatches(fixup, root) && SameIdentifier(fixup.RootName, oldRootName))
        fixup.RootName = newRootName;
  }
  // Tries all kept references, not just the renamed ones, and drops those whose instance or root
  // has died.
  GlobalFixupReferences();
}

void RemoveFixupReferences(TComponent* root, const String& rootName) {
  RemoveWhere([&](const TGlobalFixup& f) {
    // An empty rootName matches references to whatever form, so a null root with an empty name
    // clears the whole list.
    return RootMatches(f, root) && (rootName.isEmpty() || SameIdentifier(f.RootName, rootName));
  });
}

void RemoveFixups(TPersistent* instance) {
  const int handle = instance ? ObjectToHandle(instance) : 0;
  // A null instance removes all kept references.
  RemoveWhere([&](const TGlobalFixup& f) { return !instance || f.Instance == handle; });
}

void BeginGlobalLoading() {
  std::lock_guard lock(FixupLock);
  ++GlobalLoadingDepth;
}

void NotifyGlobalLoading() {
  std::vector<int> loaded;
  {
    std::lock_guard lock(FixupLock);
    // Emptying the list first means a handle is passed on once, even if a Loaded method leads back
    // here.
    loaded.swap(GlobalLoaded);
  }
  CallLoaded(loaded);
}

void EndGlobalLoading() {
  {
    std::lock_guard lock(FixupLock);
    if (GlobalLoadingDepth == 0) return;
    // Only the outermost call goes on: with two Begin calls, the first End lowers the depth to 1
    // and returns. At depth zero KeepGlobalLoaded refuses handles, so nothing new is queued during
    // the final notification.
    if (--GlobalLoadingDepth > 0) return;
  }
  // Forms left without Loaded would stay loading for good.
  NotifyGlobalLoading();
}

}  // namespace orv
