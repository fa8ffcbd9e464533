/*
 * Checks how components own, name and release one another. A probe type appends its name to a list
 * shared by the tests as it is destroyed, and drops its reference on hearing that the target is
 * being removed. The tests thus read both the order of destruction and the reach of removal
 * notices. Tests that build probes empty the list first, since it outlives each of them.
 */
#include "rtl/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> freed;

class Probe : public TComponent {
    TORVA_CLASS(Probe, TComponent)
  public:
    explicit Probe(TComponent* owner, const char* name) : TComponent(owner) { SetName(name); }
    ~Probe() override { freed.push_back(Name()); }
    TComponent* Ref = nullptr;
    void SetRef(TComponent* c) {
        Ref = c;
        if (c) c->FreeNotification(this);
    }

  protected:
    void Notification(TComponent* c, TOperation op) override {
        TComponent::Notification(c, op);
        // Only the pointer is compared, so nothing is read from the component that is going away.
        if (op == opRemove && c == Ref) Ref = nullptr;
    }
};
}  // namespace

TEST(Component, OwnershipNamesAndFreeOrder) {
    freed.clear();
    auto* form = New<Probe>(nullptr, "Form1");
    auto* a = New<Probe>(form, "Edit1");
    New<Probe>(form, "Edit2");
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->FindComponent("EDIT1"), a);
    EXPECT_EQ(form->FindComponent("nothing"), nullptr);
    EXPECT_EQ(a->Owner(), form);
    EXPECT_EQ(a->ComponentIndex(), 0);
    // Edit2 already belongs to the same owner and names are compared without regard to case; a
    // refused name leaves the old one in place.
    EXPECT_THROW(a->SetName("edit2"), EComponentError);
    EXPECT_THROW(a->SetName("1abc"), EComponentError);
    EXPECT_EQ(a->Name(), "Edit1");
    EXPECT_TRUE(a->InheritsFrom("TComponent"));
    form->Free();
    // The form's own destructor body logs before its children go, and these go last created first.
    EXPECT_EQ(freed, (std::vector<std::string>{"Form1", "Edit2", "Edit1"}));
}

TEST(Component, FreeNotificationClearsReferences) {
    freed.clear();
    auto* owner1 = New<Probe>(nullptr, "F1");
    auto* owner2 = New<Probe>(nullptr, "F2");
    auto* src = New<Probe>(owner1, "Src");
    auto* user = New<Probe>(owner2, "User");
    user->SetRef(src);
    src->Free();  // a component of another owner: only the free notification reaches `user`
    EXPECT_EQ(user->Ref, nullptr);
    EXPECT_EQ(owner1->ComponentCount(), 0);

    auto* sibling = New<Probe>(owner2, "Sib");
    user->Ref = sibling;  // no FreeNotification: siblings are told by the owner
    owner2->RemoveComponent(sibling);
    EXPECT_EQ(user->Ref, nullptr);
    // RemoveComponent only detached it, so no owner is left to free it.
    sibling->Free();

    auto* other = New<Probe>(owner1, "Other");
    user->SetRef(other);
    user->Free();  // the link is mutual: freeing the user leaves nothing dangling in `other`
    owner1->Free();
    owner2->Free();
}

TEST(Component, InsertMovesOwnershipAndLoading) {
    TOwned<TComponent> a = NewOwned<TComponent>(), b = NewOwned<TComponent>();
    auto* c = New<TComponent>(a.get());
    c->SetName("X");
    b->InsertComponent(c);
    EXPECT_EQ(a->ComponentCount(), 0);
    EXPECT_EQ(b->Components(0), c);
    EXPECT_THROW(b->Components(1), EComponentError);
    auto* d = New<TComponent>(a.get());
    d->SetName("x");
    // "x" clashes with the "X" that b holds; d stays with a.
    EXPECT_THROW(b->InsertComponent(d), EComponentError);
    EXPECT_EQ(d->Owner(), a.get());
    c->SetLoading(true);
    EXPECT_TRUE(c->ComponentState().Contains(csLoading));
    c->SetLoading(false);
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
}
