#pragma once
// TComponent: named objects in an ownership tree. An owner frees what it owns, finds it by name
// and tells it about insertions and removals; components that refer to components of another
// owner ask for free notification so they never keep a pointer to a freed one.

#include "platform/classes/persistent.h"

#include <functional>
#include <vector>

namespace orv {

class TReader;
class TWriter;

ORV_ENUM(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning,
         csAncestor, csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance)
using TComponentState = TSet<TComponentStateItem>;
ORV_SET_TYPEINFO(TComponentState, TComponentStateItem)

ORV_ENUM(TComponentStyleItem, csInheritable, csCheckPropAvail, csSubComponent, csTransient)
using TComponentStyle = TSet<TComponentStyleItem>;
ORV_SET_TYPEINFO(TComponentStyle, TComponentStyleItem)

ORV_ENUM(TOperation, opInsert, opRemove)

class TComponent : public TPersistent {
  ORV_CLASS(TComponent, TPersistent)
public:
  using TGetChildProc = std::function<void(TComponent* Child)>;

  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;
  void BeforeDestruction() override;

  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }
  String GetNamePath() const override { return FName; }

  const String& Name() const { return FName; }
  // Raises EComponentError "'%s' is not a valid component name" for a name that is not an
  // identifier, and "A component named %s already exists" when the owner has one of that name
  // (without regard to case).
  virtual void SetName(const String& NewName);
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }

  // Owned components, in insertion order.
  int ComponentCount() const { return int(FComponents.size()); }
  // Raises EListError "List index out of bounds (%d)".
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int Value);
  // The owned component of that name (without regard to case); nullptr when none or empty.
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component (the last first).
  void DestroyComponents();
  void Destroying();

  // Asks to be told (Notification with opRemove) when AComponent is freed, and tells
  // AComponent likewise. Not needed between components of one owner.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  void SetSubComponent(bool IsSubComponent);
  // Virtual: a control that shows something else while designed follows the change.
  virtual void SetDesigning(bool Value, bool SetChildren = true);
  void SetDesignInstance(bool Value);
  void SetInline(bool Value);
  void SetAncestor(bool Value);
  // Marks the start and the end of a change of the component made by its streaming or designer.
  virtual void Updating();
  virtual void Updated();
  intptr_t DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(intptr_t Value) { FDesignInfo = Value; }

  // Streaming hooks: the children streamed with this component (Proc for each), the component
  // that owns children read into this one, the one that parents them, and their order.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  virtual TComponent* GetChildOwner();
  virtual TComponent* GetChildParent();
  virtual void SetChildOrder(TComponent* Child, int Order);
  // Components that sit inside another (controls): the parent streamed with them.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent* Value);
  // Called once a component and all its children have been read.
  virtual void Loaded();
  // Reads or writes the component's properties and children through the component streaming
  // (bodies with the filer); controls take their parent from the reader here.
  virtual void ReadState(TReader* Reader);
  virtual void WriteState(TWriter* Writer);
  // A component without a position of its own streams its design position (where a designer
  // shows its icon) as "Left" and "Top", kept in DesignInfo (left in the low word, top in the
  // high word).
  void DefineProperties(TFiler* Filer) override;

  // Component-state changes the streaming makes while reading and writing.
  void IncludeState(TComponentStateItem Item) { FComponentState.Include(Item); }
  void ExcludeState(TComponentStateItem Item) { FComponentState.Exclude(Item); }

protected:
  // Tells of AComponent's insertion into or removal from this component's owner (or this
  // component), and of the freeing of a component this one asked free notification of. An
  // insertion reaches only the owned components that hear insertions (below) and those that
  // own such a one; a removal reaches every one.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  // Called by the constructor of a class whose Notification acts on opInsert: without it, the
  // owner's other insertions pass this component by. Most components only forget what is
  // removed, and a form owning hundreds would otherwise tell each of them of every newcomer.
  void HearInsertions();
  virtual void ValidateRename(TComponent* AComponent, const String& CurName,
                              const String& NewName);
  virtual void ValidateContainer(TComponent* AComponent);
  virtual void ValidateInsert(TComponent* AComponent);
  virtual void ChangeName(const String& NewName) { FName = NewName; }
  // Sets (or clears) the owner's published field named like this component.
  void SetReference(bool Enable);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void RemoveFreeNotifications();
  bool InsertionsReach() const { return FHearsInsertions || FInsertListeners > 0; }
  void CountInsertListeners(int Delta);

  TComponent* FOwner = nullptr;
  String FName;
  int FTag = 0;
  intptr_t FDesignInfo = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
  // Owned components an insertion reaches (InsertionsReach).
  int FInsertListeners = 0;
  bool FHearsInsertions = false;
};

}  // namespace orv
