#pragma once
// The palette registry: which component classes a designed form may hold, on which palette
// page each appears, and which script units a form using the class needs in its uses clause.

#include "platform/classes/collections.h"

namespace orv {

class TStrings;
class TIDEEngine;

class TIDERegisteredComp : public TCollectionItem {
  ORV_CLASS(TIDERegisteredComp, TCollectionItem)
public:
  explicit TIDERegisteredComp(TCollection* Collection) : TCollectionItem(Collection) {}

  const String& Page() const { return FPage; }
  void SetPage(const String& Value) { FPage = Value; }
  // Comma-separated unit names.
  const String& Units() const { return FUnits; }
  void SetUnits(const String& Value) { FUnits = Value; }
  // The class; one registered by name is looked up in the platform's class registry on first
  // use, and stays nil until the class is registered there.
  TClass CompClass() const;
  // Also registers the class with the platform's class registry, so form streams create it.
  void SetCompClass(TClass Value);
  const String& CompClassName() const { return FClassName; }
  void SetCompClassName(const String& Value);

private:
  String FPage;
  String FUnits;
  mutable TClass FCompClass = nullptr;
  String FClassName;
};

class TIDERegisteredComps : public TOwnedCollection {
  ORV_CLASS(TIDERegisteredComps, TOwnedCollection)
public:
  explicit TIDERegisteredComps(TPersistent* AOwner);

  TIDERegisteredComp* Add() { return static_cast<TIDERegisteredComp*>(TCollection::Add()); }
  TIDERegisteredComp* Items(int Index) const {
    return static_cast<TIDERegisteredComp*>(TCollection::Items(Index));
  }
  TIDERegisteredComp* operator[](int Index) const { return Items(Index); }
  // The first registration of exactly this class (a descendant does not match).
  TIDERegisteredComp* FindByClass(TClass AClass) const;
  TIDERegisteredComp* FindByClassName(const String& AClassName) const;
  // AUnits' comma text becomes the registration's units; left alone without a registration.
  void GetClassUnits(TClass AClass, TStrings* AUnits) const;
  // Page names in order of first registration; with an engine, only pages that hold a class
  // the engine's filter admits.
  void GetPageNames(TStrings* AStrings, const TIDEEngine* AEngine) const;
};

}  // namespace orv
