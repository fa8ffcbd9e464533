// TComponent: the owned, named object of the original class library. A component is owned by
// another (its Owner frees it), has a Name unique among its owner's components, a Tag, and can ask
// to be told when a component it refers to is freed (FreeNotification / Notification(opRemove)).
//
// Lifetime, one way in and one way out:
//   auto* edit = New<TEdit>(form);          // the only way to create one (AfterConstruction runs)
//   TOwned<TQuery> q = NewOwned<TQuery>(nullptr);   // an owning pointer: frees it through Free
//   edit->Free();  FreeAndNil(edit);  form->Release();  // or its owner frees it
// `new TEdit(...)` does not compile, nor does `delete edit` outside the component classes' own
// code. A component ended any other way (on the stack, held by value, deleted through a TObject*)
// stops the program in debug and sanitizer builds. A component that points at another component or
// form holds a TComponentRef<T>.
#pragma once

#include <cstddef>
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

class TComponentRefBase;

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
    // asked FreeNotification when the other one is freed; the inherited one passes a removal on to
    // every owned component (an insertion goes to the owner only). Override to clear references; call
    // the inherited one.
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void Loaded() {}

    // The component classes' own deleting destructors use it; no one else can delete a component.
    static void operator delete(void* p) noexcept { ::operator delete(p); }
    // Clears the references to this component, then deletes it.
    void FreeInstance() final;

  private:
    // Only the creation routine allocates a component.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    template <class T, class... Args>
    friend T* New(Args&&... args);
    friend class TComponentRefBase;
    void ClearReferences();

    bool freeing_ = false;  // ended through Free
    std::vector<TComponentRefBase*> refs_;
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

// A reference to a component that clears itself when the component is freed (by whoever frees it):
// the one way for a form, a component or a holder to point at another form or component.
//   TComponentRef<TF_Filtro> filtro;  filtro = New<TF_Filtro>(Application);
//   ...  if (filtro) filtro->Show();     // null once the form has gone
// It is cleared after the component's BeforeDestruction (OnDestroy still sees it set) and before
// its destructors run. Copying gives a second reference to the same component. Not thread-safe:
// components belong to the UI thread.
class TComponentRefBase {
  public:
    TComponentRefBase(const TComponentRefBase& other) { Attach(other.target_); }
    TComponentRefBase& operator=(const TComponentRefBase& other) {
        if (this != &other) Attach(other.target_);
        return *this;
    }

  protected:
    TComponentRefBase() = default;
    explicit TComponentRefBase(TComponent* target) { Attach(target); }
    ~TComponentRefBase() { Attach(nullptr); }
    void Attach(TComponent* target);
    TComponent* target_ = nullptr;

  private:
    friend class TComponent;
};

template <class T>
class TComponentRef : public TComponentRefBase {
  public:
    TComponentRef() = default;
    TComponentRef(T* target) : TComponentRefBase(target) {}  // NOLINT(google-explicit-constructor)
    TComponentRef& operator=(T* target) {
        Attach(target);
        return *this;
    }
    T* Get() const { return static_cast<T*>(target_); }
    operator T*() const { return Get(); }  // NOLINT(google-explicit-constructor)
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
};
