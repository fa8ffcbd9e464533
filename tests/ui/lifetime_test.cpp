// Component lifetime: one way in (New), one way out (Free, the owner, FreeAndNil, Release, TOwned),
// self-clearing references, and the checks that stop the program when a component or a form is
// misused (debug and sanitizer builds).
#include <thread>

#include "Fixture.h"

namespace {

// A form whose OnCreate and OnDestroy handlers are members of the derived form and read its own
// fields: each run is recorded with the class it ran in.
class TF_Ciclo : public TForm {
    TORVA_CLASS(TF_Ciclo, TForm)
  public:
    TF_Ciclo(TComponent* AOwner, std::vector<String>& log) : TForm(AOwner), log_(log), marca_("inteiro") {
        SetName("F_Ciclo");
        OnCreate = [this](TObject*) { FormCreate(); };
        OnDestroy = [this](TObject*) { FormDestroy(); };
    }
    virtual void FormCreate() { log_.push_back("create " + ClassName() + " " + marca_); }
    virtual void FormDestroy() { log_.push_back("destroy " + ClassName() + " " + marca_); }

  private:
    std::vector<String>& log_;
    String marca_;
};

class TF_CicloFalho : public TF_Ciclo {
    TORVA_CLASS(TF_CicloFalho, TF_Ciclo)
  public:
    using TF_Ciclo::TF_Ciclo;
    void FormCreate() override { throw Exception("falhou"); }
};

}  // namespace

TEST_F(UiTest, EveryWayOutRunsOnDestroyOnceOnTheWholeForm) {
    std::vector<String> log;
    const std::vector<String> ciclo = {"create TF_Ciclo inteiro", "destroy TF_Ciclo inteiro"};

    auto* f = New<TF_Ciclo>(nullptr, log);  // OnCreate runs at creation, not at the first show
    EXPECT_EQ(log, std::vector<String>{"create TF_Ciclo inteiro"});
    f->Show();
    f->Free();
    EXPECT_EQ(log, ciclo);

    log.clear();
    f = New<TF_Ciclo>(nullptr, log);
    FreeAndNil(f);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(log, ciclo);

    log.clear();
    { TOwned<TF_Ciclo> dono = NewOwned<TF_Ciclo>(nullptr, log); }
    EXPECT_EQ(log, ciclo);

    log.clear();
    auto* owner = New<TForm>(nullptr);
    New<TF_Ciclo>(owner, log);
    owner->Free();  // the owner frees it
    EXPECT_EQ(log, ciclo);

    log.clear();
    f = New<TF_Ciclo>(nullptr, log);
    Application->Dispatch(f, [f] { f->Release(); });  // freed once the action is over
    EXPECT_EQ(log, ciclo);
}

// A form released by an action inside a modal form's loop (a preview opened from a dialog) is freed
// once that action is over, while the modal form stays open: the next one takes the same name.
TEST_F(UiTest, AFormReleasedInsideAModalLoopIsFreedWhenItsActionEnds) {
    std::vector<String> log;
    TUiDriver ui([](const String& m) { ADD_FAILURE() << m; });
    auto* dialogo = New<TForm>(nullptr);
    dialogo->SetName("F_Dialogo");
    auto* botao = Place<TButton>(dialogo, "B_Visualiza");
    std::vector<String> nomes;
    botao->OnClick = [&](TObject*) {
        auto* f = New<TF_Ciclo>(Application, log);
        nomes.push_back(f->Name());
        f->Release();
    };
    ui.OnModal("F_Dialogo", [&](TCustomForm& form) {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ui.Click(botao));
            EXPECT_EQ(log.size(), 2u * (i + 1)) << "released and freed";
            EXPECT_TRUE(form.Visible());
        }
        form.Close();
    });
    Application->Dispatch(nullptr, [&] { dialogo->ShowModal(); });
    EXPECT_EQ(nomes, (std::vector<String>{"F_Ciclo", "F_Ciclo"}));
    dialogo->Free();
}

TEST_F(UiTest, OnCreateThatRaisesFreesTheForm) {
    std::vector<String> log;
    EXPECT_THROW(New<TF_CicloFalho>(nullptr, log), Exception);
    EXPECT_EQ(log, std::vector<String>{"destroy TF_CicloFalho inteiro"});
    EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(UiTest, AFormCreatedAgainWithTheSameOwnerGetsAFreeName) {
    std::vector<String> log;
    auto* owner = New<TForm>(nullptr);
    auto* a = New<TF_Ciclo>(owner, log);
    auto* b = New<TF_Ciclo>(owner, log);
    auto* c = New<TF_Ciclo>(owner, log);
    EXPECT_EQ(a->Name(), "F_Ciclo");
    EXPECT_EQ(b->Name(), "F_Ciclo_1");
    EXPECT_EQ(c->Name(), "F_Ciclo_2");
    EXPECT_THROW(c->SetName("F_Ciclo"), EComponentError);  // once built, a taken name raises
    b->Free();
    EXPECT_EQ(New<TF_Ciclo>(owner, log)->Name(), "F_Ciclo_1");
    owner->Free();
}

TEST_F(UiTest, ComponentReferencesClearThemselvesWhenTheComponentGoes) {
    std::vector<String> log;
    auto* owner = New<TForm>(nullptr);
    auto* f = New<TF_Ciclo>(owner, log);
    TComponentRef<TF_Ciclo> ref = f;
    TComponentRef<TF_Ciclo> copia = ref;
    std::vector<TComponentRef<TForm>> lista;
    for (int i = 0; i < 20; ++i) lista.emplace_back(f);  // moved while the vector grows
    TF_Ciclo* visto = nullptr;
    f->OnDestroy = [&](TObject*) { visto = ref; };  // OnDestroy still sees the reference set
    ref->SetCaption("vivo");
    EXPECT_EQ(copia->Caption(), "vivo");

    owner->Free();  // freed by its owner
    EXPECT_EQ(visto, f);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(copia, nullptr);
    for (const auto& r : lista) EXPECT_EQ(r, nullptr);

    // Pointed elsewhere, a reference stops following the first component.
    auto* g = New<TForm>(nullptr);
    auto* h = New<TForm>(nullptr);
    TComponentRef<TForm> r = g;
    r = h;
    g->Free();
    EXPECT_EQ(r, h);
    Application->Dispatch(h, [h] { h->Release(); });
    EXPECT_EQ(r, nullptr);

    // A reference that goes first leaves nothing behind in the component.
    auto* k = New<TForm>(nullptr);
    { TComponentRef<TForm> curta = k; }
    k->Free();
}

TEST_F(UiTest, TextsOwningObjectsFreeThem) {
    // A list that owns its objects frees them through Free: components may be kept there too.
    std::vector<String> log;
    {
        TStringList lista(true);
        lista.AddObject("f", New<TF_Ciclo>(nullptr, log));
        lista.AddObject("g", New<TF_Ciclo>(nullptr, log));
        lista.Delete(0);
    }
    EXPECT_EQ(log, (std::vector<String>{"create TF_Ciclo inteiro", "create TF_Ciclo inteiro",
                                        "destroy TF_Ciclo inteiro", "destroy TF_Ciclo inteiro"}));
}

using UiDeathTest = UiTest;

TEST_F(UiDeathTest, AComponentEndedWithoutFreeStopsTheProgram) {
    if (!CheckedBuild) GTEST_SKIP() << "checked in debug and sanitizer builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TObject* o = New<TEdit>(nullptr);
            delete o;  // through TObject*: compiles, but the component did not go through Free
        },
        "destroyed without Free");
    EXPECT_DEATH({ TForm f(nullptr); }, "destroyed without Free");
}

TEST_F(UiDeathTest, DispatchOutsideTheUiThreadStopsTheProgram) {
    if (!CheckedBuild) GTEST_SKIP() << "checked in debug and sanitizer builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread t([] { Application->Dispatch(nullptr, [] {}); });
            t.join();
        },
        "outside the UI thread");
}
