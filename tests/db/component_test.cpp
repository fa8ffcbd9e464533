#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/Component.h"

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
        if (op == opRemove && c == Ref) Ref = nullptr;
    }
};
}  // namespace

TEST(Component, OwnershipNamesAndFreeOrder) {
    freed.clear();
    auto* form = new Probe(nullptr, "Form1");
    auto* a = new Probe(form, "Edit1");
    new Probe(form, "Edit2");
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(form->FindComponent("EDIT1"), a);
    EXPECT_EQ(form->FindComponent("nothing"), nullptr);
    EXPECT_EQ(a->Owner(), form);
    EXPECT_EQ(a->ComponentIndex(), 0);
    EXPECT_THROW(a->SetName("edit2"), EComponentError);
    EXPECT_THROW(a->SetName("1abc"), EComponentError);
    EXPECT_EQ(a->Name(), "Edit1");
    EXPECT_TRUE(a->InheritsFrom("TComponent"));
    delete form;
    EXPECT_EQ(freed, (std::vector<std::string>{"Form1", "Edit2", "Edit1"}));
}

TEST(Component, FreeNotificationClearsReferences) {
    freed.clear();
    auto* owner1 = new Probe(nullptr, "F1");
    auto* owner2 = new Probe(nullptr, "F2");
    auto* src = new Probe(owner1, "Src");
    auto* user = new Probe(owner2, "User");
    user->SetRef(src);
    delete src;  // a component of another owner: only the free notification reaches `user`
    EXPECT_EQ(user->Ref, nullptr);
    EXPECT_EQ(owner1->ComponentCount(), 0);

    auto* sibling = new Probe(owner2, "Sib");
    user->Ref = sibling;  // no FreeNotification: siblings are told by the owner
    owner2->RemoveComponent(sibling);
    EXPECT_EQ(user->Ref, nullptr);
    delete sibling;

    auto* other = new Probe(owner1, "Other");
    user->SetRef(other);
    delete user;  // the link is mutual: freeing the user leaves nothing dangling in `other`
    delete owner1;
    delete owner2;
}

TEST(Component, InsertMovesOwnershipAndLoading) {
    TComponent a, b;
    auto* c = new TComponent(&a);
    c->SetName("X");
    b.InsertComponent(c);
    EXPECT_EQ(a.ComponentCount(), 0);
    EXPECT_EQ(b.Components(0), c);
    EXPECT_THROW(b.Components(1), EComponentError);
    auto* d = new TComponent(&a);
    d->SetName("x");
    EXPECT_THROW(b.InsertComponent(d), EComponentError);
    EXPECT_EQ(d->Owner(), &a);
    c->SetLoading(true);
    EXPECT_TRUE(c->ComponentState().Contains(csLoading));
    c->SetLoading(false);
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
}
