// TComponent: the owned, named object of the original class library. A component is owned by
// another (its Owner frees it), has a Name unique among its owner's components, a Tag, and can ask
// to be told when a component it refers to is freed (FreeNotification / Notification(opRemove)).
#pragma once

#include <vector>

#include "rtl/SysUtils.h"
#include "rtl/System.h"

enum TOperation { opInsert, opRemove };

// Alignment of text in a control or a field (the original's Classes unit).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TComponentStateItem : unsigned {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
    csUpdating = 1u << 5,
};

// A set of TComponentStateItem, used as the original's set: State.Contains(csDestroying).
struct TComponentState {
    unsigned Bits = 0;
    bool Contains(TComponentStateItem item) const { return (Bits & item) != 0; }
    void Include(TComponentStateItem item) { Bits |= item; }
    void Exclude(TComponentStateItem item) { Bits &= ~static_cast<unsigned>(item); }
    bool Empty() const { return Bits == 0; }
};

class TComponent : public TObject {
    TORVA_CLASS(TComponent, TObject)
public:
    // AOwner (may be null) takes ownership: the component is freed with its owner.
    explicit TComponent(TComponent* AOwner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const String& Name() const { return name_; }
    // Raises EComponentError when the name is not a valid identifier (empty is allowed) or another
    // component of the same owner already has it (compared without regard to case).
    virtual void SetName(const String& value);

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;  // raises EListError-like Exception when out of range
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    int ComponentIndex() const;  // position in the owner's list, -1 without owner

    // Moves ownership. InsertComponent takes a component from its current owner; RemoveComponent
    // leaves it without owner (the caller must free it then).
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // The owned component with that name (case-insensitive), or null.
    TComponent* FindComponent(std::string_view name) const;

    // X->FreeNotification(Y): Y->Notification(X, opRemove) runs when X is freed, and the other way
    // round (the link is mutual, as in the original). Call it whenever a component keeps a pointer
    // to another one. RemoveFreeNotification undoes the link.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    const TComponentState& ComponentState() const { return state_; }
    void SetLoading(bool loading);  // csLoading on/off; Loaded() runs when it goes off

    // Marks this component and every owned one csDestroying (runs once). The destructor calls it;
    // a descendant may call it first thing in its own destructor.
    void Destroying();
    // Frees the owned components, last created first. The destructor calls it after telling the
    // free-notification partners; a descendant whose owned components must go while it is still
    // whole calls it from its own destructor.
    void DestroyComponents();

    Int64 Tag = 0;

protected:
    // Called on the owner when a component is inserted/removed from it, and on every component that
    // asked FreeNotification when the other one is freed. Override to clear references; call the
    // inherited one.
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void Loaded() {}

private:
    void InsertInto(TComponent* component);
    void RemoveFrom(TComponent* component);
    void NotifyOwned(TComponent* component, TOperation operation);
    void RemoveFreeNotifications();

    String name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    TComponentState state_;
};

class EComponentError : public Exception {
    TORVA_CLASS(EComponentError, Exception)
public:
    using Exception::Exception;
};
