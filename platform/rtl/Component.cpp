#include "rtl/Component.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {
bool IsValidIdent(std::string_view s) {
    if (s.empty()) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(s[0])) return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

template <class T>
void Erase(std::vector<T*>& list, T* c) {
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) list.erase(it);
}
}  // namespace

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    if constexpr (CheckedBuild) {
        // A component whose constructor raised is ended by the unwinding, not by Free.
        if (!freeing_ && std::uncaught_exceptions() == 0) {
            std::fprintf(stderr,
                         "component '%s' destroyed without Free (a delete through TObject*, or a component "
                         "on the stack or held by value)\n",
                         name_.c_str());
            std::abort();
        }
    }
    ClearReferences();
    Destroying();
    RemoveFreeNotifications();
    DestroyComponents();
    if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_) c->Destroying();
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        c->owner_ = nullptr;
        // The remaining components may hold pointers to this one without a free notification.
        NotifyOwned(c, opRemove);
        c->Free();
    }
}

void TComponent::RemoveFreeNotifications() {
    while (!freeNotifies_.empty()) {
        TComponent* partner = freeNotifies_.back();
        freeNotifies_.pop_back();
        Erase(partner->freeNotifies_, this);
        partner->Notification(this, opRemove);
    }
}

void TComponent::SetName(const String& value) {
    if (value == name_) return;
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError("'" + value + "' is not a valid component name");
    if (owner_ != nullptr && !value.empty()) {
        TComponent* other = owner_->FindComponent(value);
        if (other != nullptr && other != this)
            throw EComponentError("A component named " + value + " already exists");
    }
    name_ = value;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
    return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (owner_ == nullptr) return -1;
    auto it = std::find(owner_->components_.begin(), owner_->components_.end(), this);
    return static_cast<int>(it - owner_->components_.begin());
}

void TComponent::InsertComponent(TComponent* component) {
    if (component == nullptr || component->owner_ == this) return;
    if (!component->name_.empty()) {
        TComponent* other = FindComponent(component->name_);
        if (other != nullptr)
            throw EComponentError("A component named " + component->name_ + " already exists");
    }
    if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component == nullptr || component->owner_ != this) return;
    Erase(components_, component);
    component->owner_ = nullptr;
    Notification(component, opRemove);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameAsciiText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr) return;
    Erase(freeNotifies_, component);
    Erase(component->freeNotifies_, this);
}

void TComponent::SetLoading(bool loading) {
    if (loading) {
        state_.Include(csLoading);
    } else if (state_.Contains(csLoading)) {
        state_.Exclude(csLoading);
        Loaded();
    }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // An insertion is the owner's news only; a removal reaches every owned component, which may
    // hold a pointer to the one that goes.
    if (operation != opRemove) return;
    // the links are mutual: without one of its own, no partner holds one to this component
    if (component != nullptr && !freeNotifies_.empty()) RemoveFreeNotification(component);
    NotifyOwned(component, operation);
}

void TComponent::NotifyOwned(TComponent* component, TOperation operation) {
    // Index loop: a handler may free or move components.
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i] != component) components_[i]->Notification(component, operation);
}

void TComponent::FreeInstance() {
    freeing_ = true;
    ClearReferences();
    delete this;
}

void TComponent::ClearReferences() {
    for (TComponentRefBase* r : refs_) r->target_ = nullptr;
    refs_.clear();
}

void TComponentRefBase::Attach(TComponent* target) {
    if (target == target_) return;
    if (target_ != nullptr) Erase(target_->refs_, this);
    target_ = target;
    if (target_ != nullptr) target_->refs_.push_back(this);
}
